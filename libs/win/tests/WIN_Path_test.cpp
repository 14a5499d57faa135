/*
 * Tests the path, file and folder functions of the win library against a real file system,
 * together with file search and wildcard matching. Each test that changes the disk builds its own
 * temporary folder, calls the library with wide paths and then checks the result through
 * std::filesystem or stat. Several tests count the folder's entries at the end, which reveals
 * leftover temporary files. The failure style is part of what is tested: a false result with
 * GetLastError, a FileError_t, or an assertion for a broken precondition.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "win/WIN_BytesProcessed.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return p.wstring(); }
// The form with a closing slash; several library calls are tested with both forms.
std::wstring Folder(const fs::path& p) { return p.wstring() + L"/"; }

TEST(SplitPath, PartsOfPaths) {
  // The extension starts at the last dot and keeps it, so "archive.tar.gz" splits into
  // "archive.tar" and ".gz", and ".profile" is all extension with an empty name. The directory
  // keeps its closing slash, so the parts join up to the path again.
  struct Case {
    const wchar_t* path;
    const wchar_t* dir;
    const wchar_t* name;
    const wchar_t* ext;
  } cases[] = {
      {L"/x/a.png", L"/x/", L"a", L".png"},
      {L"/x/archive.tar.gz", L"/x/", L"archive.tar", L".gz"},
      {L"/x/y/", L"/x/y/", L"", L""},
      {L"name", L"", L"name", L""},
      {L"/x/.profile", L"/x/", L"", L".profile"},
      {L"sub/b.txt", L"sub/", L"b", L".txt"},
  };
  for (const auto& c : cases) {
    win::SplitPath_t s(c.path);
    EXPECT_EQ(s.GetDrive(), L"") << c.path;
    EXPECT_EQ(s.GetDirectory(), c.dir) << c.path;
    EXPECT_EQ(s.GetFileName(), c.name) << c.path;
    EXPECT_EQ(s.GetExtension(), c.ext) << c.path;
    EXPECT_EQ(s.GetFullPath(), c.path);
  }
  EXPECT_EQ(win::SplitPath_t(L"/x/a.png").GetFullFileName(), L"a.png");
}

TEST(Path, ExistenceAndRoot) {
  auto dir = vdtest::MakeTempDir("exist");
  vdtest::WriteFileBytes(dir / "f.txt", "x");
  EXPECT_TRUE(win::FileExists(W(dir / "f.txt")));
  EXPECT_FALSE(win::FolderExists(W(dir / "f.txt")));
  EXPECT_TRUE(win::FolderExists(W(dir)));
  EXPECT_TRUE(win::FolderExists(Folder(dir)));
  EXPECT_FALSE(win::FileExists(W(dir)));
  EXPECT_FALSE(win::FileExists(W(dir / "none")));
  // An empty path is simply no file here, but IsRootPath below treats it as a broken precondition.
  EXPECT_FALSE(win::FileExists(L""));
  EXPECT_TRUE(win::IsRootPath(L"/"));
  EXPECT_FALSE(win::IsRootPath(W(dir)));
  EXPECT_THROW(win::IsRootPath(L""), glo::Assert_t);
}

TEST(Path, RenameNeverReplaces) {
  auto dir = vdtest::MakeTempDir("rename");
  vdtest::WriteFileBytes(dir / "a", "A");
  vdtest::WriteFileBytes(dir / "b", "B");
  EXPECT_FALSE(win::RenameFile(W(dir / "a"), W(dir / "b")));
  // Read directly after the failing call, before another library call can change the stored code.
  EXPECT_EQ(win::GetLastError(), win::kErrorAlreadyExists);
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "b"), "B");
  EXPECT_TRUE(win::RenameFile(W(dir / "a"), W(dir / "c")));
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "c"), "A");
  EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST(Path, CopyFileHonoursOverwrite) {
  auto dir = vdtest::MakeTempDir("copy");
  vdtest::WriteFileBytes(dir / "src", "new contents");
  vdtest::WriteFileBytes(dir / "dst", "old");
  EXPECT_FALSE(win::CopyFile(W(dir / "src"), W(dir / "dst"), false));
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "dst"), "old");
  EXPECT_TRUE(win::CopyFile(W(dir / "src"), W(dir / "dst"), true));
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "dst"), "new contents");
  EXPECT_TRUE(win::CopyFile(W(dir / "src"), W(dir / "fresh"), false));
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "fresh"), "new contents");
  // Overwriting is allowed here, so only the missing source can make this fail, and no empty "x"
  // may appear.
  EXPECT_FALSE(win::CopyFile(W(dir / "missing"), W(dir / "x"), true));
  // Nothing but the three files: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// A PendingFile_t takes its bytes through GetFd into a separate file and moves them to the target
// only in Commit. The argument of Commit says whether an existing target may be replaced.
// Destruction without a commit throws the bytes away.
TEST(PendingFile, TargetUntouchedUntilCommit) {
  auto dir = vdtest::MakeTempDir("pending");
  vdtest::WriteFileBytes(dir / "t", "old");
  {
    win::PendingFile_t p(W(dir / "t"));
    ASSERT_EQ(write(p.GetFd(), "new", 3), 3);
    EXPECT_EQ(vdtest::ReadFileBytes(dir / "t"), "old");
  }  // discarded
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "t"), "old");
  // Only "t" remains, so the discarded file has been removed as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  {
    win::PendingFile_t p(W(dir / "t"));
    ASSERT_EQ(write(p.GetFd(), "new", 3), 3);
    // Refused because "t" exists and replacing was not allowed; the exception leaves the old text
    // in place.
    EXPECT_THROW(p.Commit(false), win::FileError_t);
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "t"), "old");
  win::PendingFile_t p(W(dir / "t"));
  ASSERT_EQ(write(p.GetFd(), "new", 3), 3);
  p.Commit(true);
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "t"), "new");
}

TEST(PendingFile, SavesThroughALinkToItsTarget) {
  // The link stays a link and the file it names is the one replaced; a link
  // to a link, a relative link and a dangling link are followed too.
  auto dir = vdtest::MakeTempDir("pendinglink");
  fs::create_directory(dir / "real");
  vdtest::WriteFileBytes(dir / "real" / "doc", "old");
  fs::create_symlink(dir / "real" / "doc", dir / "absolute");
  fs::create_symlink("real/doc", dir / "relative");
  fs::create_symlink("relative", dir / "chain");
  // The folder "real" exists and only the file is missing, so a commit through this link can
  // create it.
  fs::create_symlink("real/new", dir / "dangling");
  // A different text for each round, so that a result left from the round before cannot pass.
  const char* contents[] = {"one", "two", "three"};
  const char* links[] = {"absolute", "relative", "chain"};
  for (int i = 0; i < 3; ++i) {
    win::PendingFile_t p(W(dir / links[i]));
    ASSERT_EQ(write(p.GetFd(), contents[i], std::strlen(contents[i])), ssize_t(std::strlen(contents[i])));
    p.Commit(true);
    EXPECT_TRUE(fs::is_symlink(dir / links[i])) << links[i];
    EXPECT_EQ(vdtest::ReadFileBytes(dir / "real" / "doc"), contents[i]) << links[i];
  }
  win::PendingFile_t p(W(dir / "dangling"));
  // Nothing was written, yet the commit creates the file, which is then empty.
  p.Commit(true);
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "new"));
  // A loop of links is refused.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  // The constructor itself throws, so a caller learns of the loop before writing anything.
  EXPECT_THROW(win::PendingFile_t(W(dir / "loop1")), win::FileError_t);
}

TEST(PendingFile, TheRegularFileRuleRefusesEveryLinkAndWhatIsNoFileButReplacesAFileOrMakesANewOne) {
  auto dir = vdtest::MakeTempDir("pendingregular");
  vdtest::WriteFileBytes(dir / "doc", "old");
  fs::create_symlink(dir / "doc", dir / "absolute");
  fs::create_symlink("doc", dir / "relative");
  fs::create_symlink("gone", dir / "dangling");
  fs::create_directory(dir / "folder");
  // Opening a pipe for writing waits for a reader, so the kind of file has to be found out without
  // such an open, or this test would hang.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const char* name : {"absolute", "relative", "dangling", "folder", "pipe"}) {
    EXPECT_THROW(win::PendingFile_t(W(dir / name), win::LinkRule_t::kRegularFileOnly), win::FileError_t) << name;
    // The one-call save must obey the same rule as the class, even though replacing is allowed
    // here.
    EXPECT_THROW(win::SaveFileBytes(W(dir / name), "new", 3, true, win::LinkRule_t::kRegularFileOnly),
                 win::FileError_t)
        << name;
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "doc"), "old");
  // The refused save through the dangling link must not have created the file it names.
  EXPECT_FALSE(fs::exists(dir / "gone"));
  EXPECT_TRUE(fs::is_symlink(dir / "absolute"));
  win::SaveFileBytes(W(dir / "doc"), "new", 3, true, win::LinkRule_t::kRegularFileOnly);
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "doc"), "new");
  // A name that does not exist yet passes the rule; only existing things of the wrong kind are
  // refused.
  win::SaveFileBytes(W(dir / "fresh"), "made", 4, true, win::LinkRule_t::kRegularFileOnly);
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "fresh"), "made");
}

TEST(PendingFile, ReadOnlyFilesAndFoldersAreNotReplaced) {
  auto dir = vdtest::MakeTempDir("pendingro");
  vdtest::WriteFileBytes(dir / "ro", "old");
  // Renaming over a file needs write access to its folder, not to the file. The refusal therefore
  // has to come from a look at the file's own permissions.
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir / "folder");
  fs::create_symlink("ro", dir / "link-to-ro");
  for (const char* name : {"ro", "folder", "link-to-ro"}) {
    try {
      win::PendingFile_t p(W(dir / name));
      ADD_FAILURE() << name;
    } catch (const win::FileError_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorAccessDenied) << name;
      // The error names the path the caller gave, so for "link-to-ro" it is the link and not the
      // file behind it.
      EXPECT_EQ(e.GetPath(), W(dir / name));
    }
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "ro"), "old");
  EXPECT_FALSE(win::CopyFile(W(dir / "folder"), W(dir / "copy"), true));
  EXPECT_EQ(win::GetLastError(), win::kErrorAccessDenied);
  // The three entries are "ro", "folder" and "link-to-ro"; neither the refused saves nor the
  // failed copy added one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST(Folders, CreateFolderMakesEachLevelOnce) {
  auto dir = vdtest::MakeTempDir("mk");
  std::wstring path = Folder(dir) + L"a/b/c/";
  // True means that the call made the folder; the same call below gives false because nothing was
  // left to make.
  EXPECT_TRUE(win::CreateFolder(path));
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  EXPECT_FALSE(win::CreateFolder(path));
  // The path must end in a slash. The levels before the last slash are made before the assertion
  // fires, so "x" exists afterwards.
  EXPECT_THROW(win::CreateFolder(Folder(dir) + L"x/y"), glo::Assert_t);
  EXPECT_TRUE(fs::is_directory(dir / "x"));
}

TEST(Folders, CreateDirectoriesKeepsAFileInTheWay) {
  auto dir = vdtest::MakeTempDir("mk");
  vdtest::WriteFileBytes(dir / "taken", "keep me");
  EXPECT_TRUE(win::CreateDirectories(W(dir / "new")));
  EXPECT_FALSE(win::CreateDirectories(W(dir / "new")));
  // A file in the way is an error, not the false that stands for a folder already there.
  EXPECT_THROW(win::CreateDirectories(W(dir / "taken")), win::FileError_t);
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "taken"), "keep me");
  // The root gives true although it exists already, unlike the second call for "new".
  EXPECT_TRUE(win::CreateDirectories(L"/"));
  EXPECT_THROW(win::CreateDirectories(L""), glo::Assert_t);
}

TEST(Folders, EnsureParentFolder) {
  auto dir = vdtest::MakeTempDir("parent");
  // The last part is taken as a file name and is not created; only the folders above it are.
  win::EnsureParentFolder(W(dir / "p" / "q" / "file.txt"));
  EXPECT_TRUE(fs::is_directory(dir / "p" / "q"));
  EXPECT_FALSE(fs::exists(dir / "p" / "q" / "file.txt"));
}

// Adds up the reported counts, which works because each report is an increment and not a running
// total.
struct SumBytes_t : win::BytesProcessedIntf_t {
  std::uint64_t total = 0;
  void BytesProcessed(std::uint64_t count) override { total += count; }
};

TEST(Folders, DeleteFolderTreeClearsReadOnlyOnlyWhenAsked) {
  auto dir = vdtest::MakeTempDir("tree");
  fs::create_directories(dir / "t" / "sub");
  vdtest::WriteFileBytes(dir / "t" / "a.bin", std::string(100, 'a'));
  vdtest::WriteFileBytes(dir / "t" / "sub" / "ro.bin", std::string(20, 'r'));
  chmod((dir / "t" / "sub" / "ro.bin").c_str(), 0444);

  try {
    // The second argument lists the attributes that may be overridden; 0 means that a read-only
    // file stops the deletion.
    win::DeleteFolderTree(W(dir / "t"), 0);
    FAIL() << "a read-only file must stop the deletion";
  } catch (const win::FileError_t& e) {
    EXPECT_EQ(e.GetPath(), W(dir / "t" / "sub" / "ro.bin"));
  }
  EXPECT_TRUE(fs::exists(dir / "t" / "sub" / "ro.bin"));

  // The first attempt may have removed a.bin before it met the read-only file.
  const std::uint64_t expected = fs::exists(dir / "t" / "a.bin") ? 120u : 20u;
  SumBytes_t progress;
  // Progress is counted in file bytes: 100 + 20 = 120 if both files are left, or 20 if the first
  // attempt already took a.bin. The order in which a folder lists its entries is not fixed, so
  // both are correct.
  win::DeleteFolderTree(Folder(dir / "t"), win::kFileAttributeReadOnly, &progress);
  EXPECT_FALSE(fs::exists(dir / "t"));
  EXPECT_EQ(progress.total, expected);
}

TEST(Folders, DeleteFolderTreeNeverFollowsLinks) {
  auto dir = vdtest::MakeTempDir("links");
  fs::create_directories(dir / "outside");
  vdtest::WriteFileBytes(dir / "outside" / "precious", "p");
  fs::create_directories(dir / "t");
  fs::create_directory_symlink(dir / "outside", dir / "t" / "link");
  fs::create_symlink(dir / "outside" / "precious", dir / "t" / "filelink");
  // Both links point out of the tree. They have to be removed as links, or the deletion would
  // reach into "outside".
  win::DeleteFolderTree(W(dir / "t"), win::kFileAttributeReadOnly);
  EXPECT_FALSE(fs::exists(dir / "t"));
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "outside" / "precious"), "p");

  fs::create_directory_symlink(dir / "outside", dir / "alias");
  // When the given path is itself a link, only the link goes and the folder behind it keeps its
  // contents.
  win::DeleteFolderTree(W(dir / "alias"), 0);
  EXPECT_FALSE(fs::is_symlink(dir / "alias"));
  EXPECT_TRUE(fs::exists(dir / "outside" / "precious"));
}

TEST(Folders, DeleteFilesWithOrWithoutDot) {
  for (const wchar_t* ext : {L"TMP", L".TMP"}) {
    // A new folder for each spelling, since the first round deletes the files the second one
    // needs.
    auto dir = vdtest::MakeTempDir("del");
    vdtest::WriteFileBytes(dir / "a.tmp", "");
    vdtest::WriteFileBytes(dir / "b.TMP", "");
    vdtest::WriteFileBytes(dir / "c.txt", "");
    vdtest::WriteFileBytes(dir / "ro.tmp", "");
    chmod((dir / "ro.tmp").c_str(), 0444);
    // False reports that a matching file, the read-only one, could not be deleted.
    EXPECT_FALSE(win::DeleteFiles(W(dir), ext, 0));
    EXPECT_TRUE(fs::exists(dir / "ro.tmp"));
    EXPECT_TRUE(win::DeleteFiles(W(dir), ext, win::kFileAttributeReadOnly));
    EXPECT_FALSE(fs::exists(dir / "a.tmp"));
    EXPECT_FALSE(fs::exists(dir / "b.TMP"));
    EXPECT_FALSE(fs::exists(dir / "ro.tmp"));
    EXPECT_TRUE(fs::exists(dir / "c.txt"));
  }
}

TEST(Folders, WellKnownFoldersFollowXdg) {
  // XDG_DATA_HOME must be set by the test environment, because a std::string cannot be built from
  // a null pointer.
  const std::string data = getenv("XDG_DATA_HOME");
  EXPECT_EQ(win::GetUserDataFolder(), glo::FromUtf8(data) + L"/KORVEX/");
  EXPECT_EQ(win::GetUserDataFolder(L"Devices"), glo::FromUtf8(data) + L"/KORVEX/Devices/");
  EXPECT_TRUE(fs::is_directory(data + "/KORVEX/Devices"));
  EXPECT_EQ(win::GetAppUserDataFolder(L"TileCache"), glo::FromUtf8(data) + L"/KORVEX/Vardentis/TileCache/");
  std::wstring docs = win::GetMyDocumentsFolder();
  EXPECT_EQ(docs, glo::FromUtf8(getenv("HOME")) + L"/Documents/");
  EXPECT_TRUE(win::FolderExists(docs));

  struct stat st;
  std::wstring temp = win::GetTempFolder();
  ASSERT_EQ(stat(glo::ToUtf8(temp).c_str(), &st), 0);
  // The temporary folder is open to its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(FileSearch, WildcardsMatchWithoutCase) {
  // "*.*" matches a name without a dot, as on Windows, and '?' needs exactly one character, so
  // "fle.gpx" fails. For "abcabd" against "*abd" the first "ab" leads nowhere, and the star must
  // take in more text before the match succeeds.
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool match;
  } cases[] = {
      {L"a.tmp", L"*.TMP", true},   {L"A.TMP", L"*.tmp", true},   {L"a.tmpx", L"*.tmp", false},
      {L"noext", L"*.*", true},     {L"file.gpx", L"f?le.*", true}, {L"fle.gpx", L"f?le.*", false},
      {L"Ärger.txt", L"ä*", true},  {L"abc", L"*", true},          {L"", L"*", true},
      {L"abcabd", L"*abd", true},   {L"ab", L"a*b*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(win::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(FileSearch, FindsEntriesInNameOrder) {
  auto dir = vdtest::MakeTempDir("find");
  vdtest::WriteFileBytes(dir / "b.GPX", "12345");
  vdtest::WriteFileBytes(dir / "a.gpx", "1");
  vdtest::WriteFileBytes(dir / "c.txt", "1");
  fs::create_directories(dir / "Data");

  std::vector<std::wstring> names;
  // The constructor already finds the first entry, so the loop tests IsFound before it calls
  // FindNext.
  for (win::FoundFile_t f(Folder(dir) + L"*.gpx"); f.IsFound(); f.FindNext()) names.push_back(f.GetName());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a.gpx", L"b.GPX"}));

  names.clear();
  for (win::FoundFile_t f(Folder(dir) + L"*"); f.IsFound(); f.FindNext()) names.push_back(f.GetName());
  // A bare star also lists the entries for the folder itself and its parent. "Data" comes last
  // because the order ignores case; by character code it would stand before "a.gpx".
  EXPECT_EQ(names, (std::vector<std::wstring>{L".", L"..", L"a.gpx", L"b.GPX", L"c.txt", L"Data"}));

  // A path with a closing slash and no pattern finds the folder itself, not its contents.
  win::FoundFile_t folder(Folder(dir / "Data"));
  ASSERT_TRUE(folder.IsFound());
  EXPECT_EQ(folder.GetName(), L"Data");
  EXPECT_TRUE(folder.IsDirectory());

  win::FoundFile_t exactCase(Folder(dir) + L"B.gpx");
  ASSERT_TRUE(exactCase.IsFound());
  // The search ignores case, but the name returned is the one on disk.
  EXPECT_EQ(exactCase.GetName(), L"b.GPX");
  EXPECT_EQ(exactCase.GetSize(), 5u);
  EXPECT_EQ(win::GetFileSize(Folder(dir) + L"b.gpx"), 5u);
  EXPECT_THROW(win::GetFileSize(Folder(dir) + L"none"), glo::Exception_t);

  win::FoundFile_t none(Folder(dir) + L"none*");
  EXPECT_FALSE(none.IsFound());
  // No match and an unreachable place are told apart: the folder could be read here.
  EXPECT_TRUE(none.IsDriveReady());
  // Moving on without a current entry is a caller's mistake and asserts.
  EXPECT_THROW(none.FindNext(), glo::Assert_t);
  EXPECT_FALSE(win::FoundFile_t(L"").IsFound());
}

TEST(FileSearch, ListFilesRecursesWithSlashes) {
  auto dir = vdtest::MakeTempDir("list");
  fs::create_directories(dir / "sub" / "deeper");
  vdtest::WriteFileBytes(dir / "a.GPX", "");
  vdtest::WriteFileBytes(dir / "b.txt", "");
  vdtest::WriteFileBytes(dir / "sub" / "c.gpx", "");
  vdtest::WriteFileBytes(dir / "sub" / "deeper" / "d.gpx", "");
  // This link leads back to its own ancestor, so a listing that followed it would go round in
  // circles.
  fs::create_directory_symlink(dir / "sub", dir / "sub" / "deeper" / "loop");
  std::wstring prefix = Folder(dir);
  EXPECT_EQ(win::ListFiles(prefix, std::wstring(L".gpx")),
            (std::vector<std::wstring>{prefix + L"a.GPX", prefix + L"sub/c.gpx", prefix + L"sub/deeper/d.gpx"}));
  // Without an extension the four files are listed, but neither the folders nor the link.
  EXPECT_EQ(win::ListFiles(prefix).size(), 4u);
}

TEST(Path, DiskSpace) {
  auto [free, total] = win::GetDiskSpace(W(vdtest::RunRoot()));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  // Other programs can change the free space between the two calls, so only "some or none" is
  // compared, not the number of bytes.
  EXPECT_EQ(win::GetVolumeFreeSpaceOfPath(W(vdtest::RunRoot() / "x.txt")) > 0, free > 0);
  EXPECT_THROW(win::GetDiskSpace(L"/no/such/folder"), win::Error_t);
}

}  // namespace
