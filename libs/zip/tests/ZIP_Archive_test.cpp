/*
 * Tests the zip writer and the extractor against each other and against the zip and unzip
 * command-line tools, which must be installed. Some archives come from the writer, some from the
 * zip tool and some straight from MiniZip, depending on whether the output, the interchange or a
 * hostile name is under test. Besides results and exceptions, the tests look at what a refused or
 * broken job leaves on disk, and a recording monitor shows the order of the progress calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <minizip/zip.h>
#include <sys/stat.h>

#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "zip/ZIP_Exception.h"
#include "zip/ZIP_UnzipFile.h"
#include "zip/ZIP_ZipFile.h"
#include "zip/impl/ZIP_DosTime.h"

namespace fs = std::filesystem;

namespace {

// Returns what the command prints. The exit code is dropped, which is why some callers append
// "echo rc=$?" and search for "rc=0". The text goes through a shell, so callers put paths in
// single quotes.
std::string Shell(const std::string& command) {
  std::string out;
  // Names are UTF-8 for the tools too.
  FILE* p = popen(("export LC_ALL=C.UTF-8; " + command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// An archive with exactly these entry names, made by the zip layer itself,
// so tests can hold names our writer would never produce.
void WriteRawArchive(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The ASSERT macros return from the function at a failure, so a helper that uses them must
  // return void.
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Lists folders as well as files, as paths relative to dir. The iterator promises no order, so the
// names are sorted to be comparable with a fixed list; links to folders are listed but not
// entered.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::recursive_directory_iterator(dir)) names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Logs the monitor calls by name in the order they come. OnBytes only adds up and stays out of the
// log, because how often it is called depends on the block size. With failInBytes set it throws,
// which breaks a job while an entry is half written.
struct Recorder_t : zip::ProgressMonitorIntf_t {
  std::vector<std::string> calls;
  std::uint32_t files = 0;
  std::uint64_t total = 0, bytes = 0;
  bool failInBytes = false;
  void OnBegin() override { calls.push_back("begin"); }
  void OnTotals(std::uint32_t f, std::uint64_t t) override {
    calls.push_back("totals");
    files = f;
    total = t;
  }
  void OnStart() override { calls.push_back("start"); }
  void OnFinish() override { calls.push_back("finish"); }
  void OnFailure() override { calls.push_back("failure"); }
  void OnFileBegin(const zip::MonitorEntry_t&, std::uint64_t) override { calls.push_back("file"); }
  void OnBytes(std::uint32_t n) override {
    bytes += n;
    if (failInBytes) throw std::runtime_error("stop");
  }
  void OnFileEnd() override { calls.push_back("end"); }
};

TEST(DosTime, PacksTheHeaderFields) {
  std::tm t{};
  t.tm_year = 81;
  t.tm_mon = 0;
  t.tm_mday = 1;
  t.tm_sec = 2;
  // 1981-01-01 packs to 1 + 32 x 1 + 512 x 1 = 545 = 0x0221, and the two seconds are halved to 1.
  EXPECT_EQ(zip::impl::PackDosTime(t), (0x0221u << 16) | 0x0001u);
  t.tm_year = 70;  // before the format's first year
  // 1980-01-01 is 1 + 32 x 1 = 33 = 0x0021. The time part is 0 although tm_sec is still 2, since
  // the whole value is replaced and not just the year.
  EXPECT_EQ(zip::impl::PackDosTime(t), 0x0021u << 16);
}

TEST(ZipFile, WritesArchivesThatUnzipReads) {
  auto dir = vdtest::MakeTempDir("zip");
  vdtest::WriteFileBytes(dir / "doc.kml", "<kml/>");
  vdtest::WriteFileBytes(dir / "a.png", std::string(5000, 'p'));
  // A name outside ASCII, so the entry has to carry the UTF-8 flag for unzip to list it correctly.
  vdtest::WriteFileBytes(dir / "Zürich.txt", "grüezi");
  zip::ZipFile_t z((dir / "out.kmz").wstring());
  z.AddFile((dir / "doc.kml").wstring(), L"");
  z.AddFile((dir / "a.png").wstring(), L"files");
  z.AddFile(glo::FromUtf8((dir / "Zürich.txt").string()), L"files");
  Recorder_t monitor;
  z.monitor = &monitor;
  z.Create();
  // The totals must be known before the start, and each of the three files gives one pair of
  // "file" and "end".
  EXPECT_EQ(monitor.calls, (std::vector<std::string>{"begin", "totals", "start", "file", "end", "file", "end", "file",
                                                     "end", "finish"}));
  EXPECT_EQ(monitor.files, 3u);
  // "grüezi" counts 7 bytes, as the ü takes two in UTF-8.
  EXPECT_EQ(monitor.total, 6u + 5000u + 7u);

  std::string listing = Shell("unzip -Z1 '" + (dir / "out.kmz").string() + "'");
  // The entries stand in the order of the AddFile calls; a file added with an empty folder gets no
  // prefix.
  EXPECT_EQ(listing, "doc.kml\nfiles/a.png\nfiles/Zürich.txt\n");
  auto out = dir / "extracted";
  fs::create_directories(out);
  std::string result = Shell("unzip -q '" + (dir / "out.kmz").string() + "' -d '" + out.string() + "'; echo rc=$?");
  EXPECT_NE(result.find("rc=0"), std::string::npos) << result;
  EXPECT_EQ(vdtest::ReadFileBytes(out / "files" / "a.png"), std::string(5000, 'p'));
  EXPECT_EQ(vdtest::ReadFileBytes(out / "files" / "Zürich.txt"), "grüezi");

  // Level 0 stores entries as they are.
  zip::ZipFile_t stored((dir / "stored.zip").wstring());
  stored.level = 0;
  stored.AddFile((dir / "a.png").wstring(), L"");
  stored.Create();
  EXPECT_NE(Shell("unzip -v '" + (dir / "stored.zip").string() + "'").find("Stored"), std::string::npos);
}

TEST(ZipFile, ChecksBeforeWriting) {
  auto dir = vdtest::MakeTempDir("zipcheck");
  vdtest::WriteFileBytes(dir / "a.txt", "a");
  const std::wstring missing = (dir / "missing.txt").wstring();
  {
    // The same object runs twice: first it must fail on the missing file, then, with skipMissing,
    // drop it and write the other one.
    zip::ZipFile_t z((dir / "x.zip").wstring());
    z.AddFile((dir / "a.txt").wstring(), L"");
    z.AddFile(missing, L"");
    try {
      z.Create();
      FAIL();
    } catch (const zip::InvalidFileException_t& e) {
      EXPECT_EQ(e.GetPath(), missing);
    }
    // The first source was fine, so a writer that checked each file only when its turn came could
    // have left something here.
    EXPECT_FALSE(fs::exists(dir / "x.zip"));
    Recorder_t monitor;
    z.monitor = &monitor;
    z.skipMissing = true;
    z.Create();
    EXPECT_EQ(monitor.files, 1u);
    EXPECT_EQ(Shell("unzip -Z1 '" + (dir / "x.zip").string() + "'"), "a.txt\n");
  }
  zip::ZipFile_t again((dir / "x.zip").wstring());
  again.AddFile((dir / "a.txt").wstring(), L"");
  // x.zip exists from the block above, and overwrite is off by default.
  EXPECT_THROW(again.Create(), zip::FileAlreadyExistsException_t);
  again.overwrite = true;
  again.Create();

  zip::ZipFile_t folderSource((dir / "y.zip").wstring());
  folderSource.AddFile(dir.wstring(), L"");
  EXPECT_THROW(folderSource.Create(), zip::InvalidFileException_t);
  // There are no entries, so the loop over the sources passes and the check of the archive's
  // folder is reached.
  zip::ZipFile_t noFolder((dir / "none" / "y.zip").wstring());
  EXPECT_THROW(noFolder.Create(), zip::InvalidZipFileException_t);
  zip::ZipFile_t isFolder(dir.wstring());
  // With overwrite set, the refusal can only come from the path being a folder, not from its being
  // taken.
  isFolder.overwrite = true;
  EXPECT_THROW(isFolder.Create(), zip::InvalidZipFileException_t);
}

TEST(ZipFile, AFailedJobKeepsTheOldArchive) {
  auto dir = vdtest::MakeTempDir("zipfail");
  // More than one block of 16384 bytes, so the first OnBytes comes while most of the file is still
  // unwritten.
  vdtest::WriteFileBytes(dir / "a.txt", std::string(100000, 'a'));
  // Not a real archive: the writer never reads the old file, and the test only compares its bytes.
  vdtest::WriteFileBytes(dir / "old.zip", "old archive");
  zip::ZipFile_t z((dir / "old.zip").wstring());
  z.overwrite = true;
  z.AddFile((dir / "a.txt").wstring(), L"");
  Recorder_t monitor;
  monitor.failInBytes = true;
  z.monitor = &monitor;
  EXPECT_THROW(z.Create(), std::runtime_error);
  EXPECT_EQ(monitor.calls.back(), "failure");
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "old.zip"), "old archive");
  // The exact list also shows that no temporary file stays beside the archive.
  EXPECT_EQ(FilesBelow(dir), (std::vector<std::string>{"a.txt", "old.zip"}));
}

TEST(UnzipFile, ExtractsWhatZipMade) {
  auto dir = vdtest::MakeTempDir("unzip");
  fs::create_directories(dir / "src" / "sub");
  vdtest::WriteFileBytes(dir / "src" / "sub" / "b.txt", "bee");
  vdtest::WriteFileBytes(dir / "src" / "é.txt", "accent");
  // One time with odd seconds and one with even: DOS times count in steps of two seconds, so
  // 12:00:03 cannot be kept exactly. An empty result means that touch had nothing to complain
  // about.
  ASSERT_EQ(Shell("touch -d '2009-06-15 12:00:03' '" + (dir / "src" / "sub" / "b.txt").string() + "'"), "");
  ASSERT_EQ(Shell("touch -d '2011-02-01 08:30:10' '" + (dir / "src" / "é.txt").string() + "'"), "");
  std::string made = Shell("cd '" + (dir / "src").string() + "' && zip -qr ../made.zip sub é.txt; echo rc=$?");
  ASSERT_NE(made.find("rc=0"), std::string::npos) << made;

  auto out = dir / "out";
  fs::create_directories(out);
  zip::UnzipFile_t u((dir / "made.zip").wstring());
  Recorder_t monitor;
  u.monitor = &monitor;
  // The separator at the end is there on purpose; the output folder is accepted with it or
  // without.
  u.Extract(glo::FromUtf8(out.string()) + L"/");
  EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{"sub", "sub/b.txt", "é.txt"}));
  EXPECT_EQ(vdtest::ReadFileBytes(out / "sub" / "b.txt"), "bee");
  EXPECT_EQ(vdtest::ReadFileBytes(out / "é.txt"), "accent");
  // The zip tool writes an entry for the folder "sub" too, so there are three entries for two
  // files. The total is 3 bytes of "bee" and 6 of "accent".
  EXPECT_EQ(monitor.files, 3u);
  EXPECT_EQ(monitor.total, 9u);
  EXPECT_EQ(monitor.calls.back(), "finish");

  // Times to DOS precision: whole seconds rounded to even
  // (zip rounds odd seconds up, others down).
  for (const char* name : {"sub/b.txt", "é.txt"}) {
    struct stat extracted, src;
    ASSERT_EQ(stat((out / name).c_str(), &extracted), 0);
    ASSERT_EQ(stat((dir / "src" / name).c_str(), &src), 0);
    EXPECT_LE(std::llabs(extracted.st_mtime - src.st_mtime), 1) << name;
    // Even seconds on the extracted file show that its time came from the DOS field.
    EXPECT_EQ(extracted.st_mtime % 2, 0) << name;
  }
}

TEST(UnzipFile, RoundTripWithPassword) {
  auto dir = vdtest::MakeTempDir("secret");
  // 12 + 30000 = 30012 bytes, more than one block, so the compressor is fed more than once before
  // it is finished.
  vdtest::WriteFileBytes(dir / "s.txt", "secret text " + std::string(30000, 's'));
  zip::ZipFile_t z((dir / "s.zip").wstring());
  z.password = L"pw";
  z.AddFile((dir / "s.txt").wstring(), L"in");
  z.Create();
  fs::create_directories(dir / "out");
  zip::UnzipFile_t wrong((dir / "s.zip").wstring());
  wrong.password = L"nope";
  // A wrong password can match the single check byte by chance, about once in 256 tries.
  // Decompression or the CRC then has to refuse the entry, with the same exception.
  EXPECT_THROW(wrong.Extract((dir / "out").wstring()), zip::InvalidZipFileFormatException_t);
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  zip::UnzipFile_t u((dir / "s.zip").wstring());
  u.password = L"pw";
  u.Extract((dir / "out").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "out" / "in" / "s.txt"), "secret text " + std::string(30000, 's'));
  // The other tools read it, and we read theirs.
  EXPECT_EQ(Shell("unzip -P pw -p '" + (dir / "s.zip").string() + "' | wc -c"), "30012\n");
  fs::create_directories(dir / "theirs");
  // With -q the tool prints nothing on success, so the empty string stands for a good run.
  ASSERT_EQ(Shell("cd '" + dir.string() + "' && zip -q -P pw theirs.zip s.txt"), "");
  zip::UnzipFile_t theirs((dir / "theirs.zip").wstring());
  theirs.password = L"pw";
  theirs.Extract((dir / "theirs").wstring());
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "theirs" / "s.txt").size(), 30012u);
}

TEST(UnzipFile, RefusesNamesThatLeaveTheFolder) {
  auto dir = vdtest::MakeTempDir("evil");
  auto out = dir / "out";
  fs::create_directories(out);
  // The path begins with the same text as the output folder but lies beside it.
  const std::string sibling = (dir / "out2" / "evil.txt").string();  // the original's text-prefix test let this pass
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {{"parent", "../x.txt"},          {"nested parent", "a/../../x.txt"}, {"backslash parent", "a\\..\\..\\x.txt"},
               {"absolute", "/tmp/x.txt"},      {"sibling with a longer name", sibling},
               {"drive", "C:/x.txt"},           {"drive without separator", "C:x.txt"}};
  for (const auto& c : cases) {
    // The harmless entry comes first: an extractor that checked names only as it wrote would leave
    // good.txt behind, and the empty folder below shows that it did not.
    WriteRawArchive(dir / "evil.zip", {{"good.txt", "fine"}, {c.name, "bad"}});
    zip::UnzipFile_t u((dir / "evil.zip").wstring());
    EXPECT_THROW(u.Extract(out.wstring()), zip::InvalidZipFileFormatException_t) << c.what;
    EXPECT_TRUE(fs::is_empty(out)) << c.what;
    fs::remove(dir / "evil.zip");
  }
  EXPECT_FALSE(fs::exists(dir / "out2"));
  // "../x.txt" and "a/../../x.txt" would both land here, one level above the output folder.
  EXPECT_FALSE(fs::exists(dir / "x.txt"));

  // "." and empty components are harmless and dropped.
  WriteRawArchive(dir / "ok.zip", {{"./a//b.txt", "b"}, {"c\\d.txt", "d"}});
  zip::UnzipFile_t ok((dir / "ok.zip").wstring());
  ok.Extract(out.wstring());
  EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{"a", "a/b.txt", "c", "c/d.txt"}));
}

TEST(UnzipFile, NeverFollowsLinksInTheFolder) {
  auto dir = vdtest::MakeTempDir("links");
  auto out = dir / "out";
  fs::create_directories(out);
  fs::create_directories(dir / "elsewhere");
  vdtest::WriteFileBytes(dir / "elsewhere" / "target.txt", "untouched");
  // Two kinds of link are laid out: one where an entry needs a folder, which must end the job, and
  // one under an entry's own file name, which must be replaced.
  fs::create_directory_symlink(dir / "elsewhere", out / "sub");
  fs::create_symlink(dir / "elsewhere" / "target.txt", out / "f.txt");

  WriteRawArchive(dir / "a.zip", {{"sub/x.txt", "x"}});
  zip::UnzipFile_t u((dir / "a.zip").wstring());
  EXPECT_THROW(u.Extract(out.wstring()), zip::CreateDirectoryException_t);
  // The exception alone would not show that nothing was written through the link first.
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "x.txt"));

  WriteRawArchive(dir / "b.zip", {{"f.txt", "replaced"}});
  zip::UnzipFile_t b((dir / "b.zip").wstring());
  b.Extract(out.wstring());
  EXPECT_FALSE(fs::is_symlink(out / "f.txt"));
  EXPECT_EQ(vdtest::ReadFileBytes(out / "f.txt"), "replaced");
  // Had the file been written through the link, this one outside the folder would now hold
  // "replaced".
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "elsewhere" / "target.txt"), "untouched");
}

TEST(UnzipFile, ChecksBeforeWritingAnything) {
  auto dir = vdtest::MakeTempDir("unzipcheck");
  WriteRawArchive(dir / "big.zip", {{"sub/b.txt", std::string(100000, 'z')}});
  auto out = dir / "out";
  fs::create_directories(out);
  zip::UnzipFile_t u((dir / "big.zip").wstring());
  // One byte less than the 100000 the entry unpacks to. The archive itself is far smaller, so the
  // check has to count unpacked sizes to fail here.
  u.freeSpaceOf = [](const std::wstring&) { return std::uint64_t{99999}; };
  EXPECT_THROW(u.Extract(out.wstring()), zip::NotEnoughSpaceException_t);
  EXPECT_TRUE(fs::is_empty(out));
  // With the function taken away the same object extracts normally, so the failed attempt left
  // nothing in it that blocks a second one.
  u.freeSpaceOf = nullptr;
  u.Extract(out.wstring() + L"/");
  EXPECT_EQ(vdtest::ReadFileBytes(out / "sub" / "b.txt").size(), 100000u);

  EXPECT_THROW(zip::UnzipFile_t((dir / "none.zip").wstring()).Extract(out.wstring()), zip::InvalidZipFileException_t);
  // The archive is good here and only the output folder is missing, which has an exception type of
  // its own, apart from a missing archive and a damaged one.
  EXPECT_THROW(u.Extract((dir / "nowhere").wstring()), zip::InvalidOutputDirectoryException_t);
  vdtest::WriteFileBytes(dir / "junk.zip", "not an archive at all");
  EXPECT_THROW(zip::UnzipFile_t((dir / "junk.zip").wstring()).Extract(out.wstring()),
               zip::InvalidZipFileFormatException_t);
}

}  // namespace
