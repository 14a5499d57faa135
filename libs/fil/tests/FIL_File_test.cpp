/*
 * Tests File_t and CachedReadFile_t against real files in temporary folders. Most cases write a
 * pattern file whose bytes follow from their position, then compare what reads and maps deliver
 * with the same formula. The rest cover refused opens, share modes and the eviction of cached
 * pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "fil/FIL_CachedReadFile.h"
#include "fil/FIL_File.h"
#include "fil/FIL_FileError.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Byte i of a pattern file is i mod 251, so any position's bytes are known.
std::wstring MakePatternFile(std::size_t size, const std::string& hint = "pattern") {
  auto path = vdtest::MakeTempDir(hint) / "data.bin";
  std::string bytes(size, '\0');
  // 251 does not divide 4096 (the remainder is 80), so equal offsets in neighbouring pages hold
  // different bytes and a mixed-up page shows.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  vdtest::WriteFileBytes(path, bytes);
  return path.wstring();
}

// The bytes a pattern file holds from the given position on.
std::string Expected(std::uint32_t from, std::uint32_t count) {
  std::string s(count, '\0');
  for (std::uint32_t i = 0; i < count; ++i) s[i] = static_cast<char>((from + i) % 251);
  return s;
}

TEST(File, OpenModesAndPositions) {
  auto name = MakePatternFile(6000);
  {
    fil::File_t f(name, 2, 0);
    EXPECT_EQ(f.Tell(), 6000u);
    EXPECT_EQ(f.GetSize(), 6000u);
    f.Seek(0);
    f.Write("xy", 2);  // append mode writes at the end whatever the position
    EXPECT_EQ(f.Tell(), 6002u);
    EXPECT_EQ(f.GetSize(), 6002u);
  }
  fil::File_t f(name, 0, 0);
  EXPECT_EQ(f.Tell(), 0u);
  std::string buf(10, '\0');
  // The file now has 6002 bytes, so 7 remain from 5995: five of the pattern and the two appended.
  EXPECT_EQ(f.ReadAt(5995, buf.data(), 10), 7u);
  EXPECT_EQ(buf.substr(0, 7), Expected(5995, 5) + "xy");
  EXPECT_EQ(f.Read(buf.data(), 10), 0u);  // at the end: 0, no exception
  EXPECT_THROW(f.Write("z", 1), fil::FileError_t);
  EXPECT_THROW(f.Seek(6003), fil::BadFilePosition_t);
  // The position is 6002, so this would land at -1. The refused moves leave it alone, which the
  // Skip to 6000 below confirms.
  EXPECT_THROW(f.Skip(-6003), fil::FileError_t);
  EXPECT_EQ(f.Skip(-2), 6000u);

  // f is still open here; its share mode 0 and that of w let both hold the file.
  fil::File_t w(name, 1, 0);  // "wb" empties the file
  EXPECT_EQ(w.GetSize(), 0u);
  w.Write("abc", 3);
  w.Seek(1);
  // Overwrites the byte at 1 without cutting off what follows, so the size stays 3.
  w.Write("Z", 1);
  EXPECT_EQ(w.GetSize(), 3u);
  w.Close();
  EXPECT_EQ(vdtest::ReadFileBytes(name), "aZc");
}

TEST(File, OpenFailures) {
  auto dir = vdtest::MakeTempDir("missing");
  std::wstring missing = (dir / "none.bin").wstring();
  try {
    fil::File_t f(missing, 0, 0);
    FAIL();
  } catch (const fil::FileNotFound_t& e) {
    EXPECT_EQ(e.GetMessage(), missing);
    EXPECT_EQ(e.GetFileName(), missing);
  }
  fil::File_t closed;
  EXPECT_THROW(closed.Open(missing, 0, 0), fil::FileNotFound_t);
  EXPECT_FALSE(closed.IsOpen());
  // The name survives the failed open although the object is closed.
  EXPECT_EQ(closed.GetName(), missing);

  // Arguments outside their range raise Assert_t before the file is looked for; otherwise the
  // missing file would give FileNotFound_t.
  struct Case {
    int mode, share;
    unsigned line;
  } bad[] = {{6, 0, 320}, {-1, 0, 320}, {0, 4, 339}};
  for (const auto& c : bad) {
    try {
      fil::File_t f(missing, c.mode, c.share);
      FAIL();
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "FIL_File");
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
}

TEST(File, OnlyRegularFilesOpen) {
  // A FIFO without a writer would block the open forever; a folder or device
  // is no file. Each is refused at once with access denied, naming the path.
  const fs::path dir = vdtest::MakeTempDir("special");
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::wstring paths[] = {fifo.wstring(), dir.wstring(), L"/dev/null"};
  for (const std::wstring& path : paths) {
    // The two modes are refused at different steps. Reading opens the folder and fails the
    // regular-file test, while mode 3 already fails in open with EISDIR, which is turned into
    // access denied.
    for (int mode : {0, 3}) {
      SCOPED_TRACE(testing::Message() << fs::path(path) << " mode " << mode);
      // Cleared so that the code checked below must come from this open.
      win::SetLastError(0);
      try {
        fil::File_t f(path, mode, 0);
        ADD_FAILURE() << "opened";
      } catch (const fil::FileNotFound_t& e) {
        EXPECT_EQ(e.GetMessage(), path);
        EXPECT_EQ(win::GetLastError(), win::kErrorAccessDenied);
      }
    }
  }
}

TEST(File, ShareModesKeepOthersOut) {
  auto name = MakePatternFile(100, "share");
  const std::wstring text =
      name + L" The process cannot access the file because it is being used by another process.\r\n";
  {
    fil::File_t exclusive(name, 3, 1);  // deny read and write
    // Neither reader denies anything to the holder that matters here; the holder's own share mode
    // 1 is what keeps them out.
    for (int share : {0, 2}) {
      try {
        fil::File_t other(name, 0, share);
        FAIL() << share;
      } catch (const fil::FileInUse_t& e) {
        EXPECT_EQ(e.GetMessage(), text);
        EXPECT_EQ(e.GetSourceFile(), "FIL_File");
        EXPECT_EQ(e.GetLine(), 352u);
      }
    }
    // The cached reader respects the same locks as File_t.
    EXPECT_THROW(fil::CachedReadFile_t cached(name), fil::FileInUse_t);
  }
  fil::File_t reader1(name, 0, 0);
  // Denying write is compatible with the other readers, since none of them writes.
  fil::File_t reader2(name, 0, 2);
  fil::CachedReadFile_t cached(name);
  // An exclusive open must fail as long as readers hold the file.
  EXPECT_THROW(fil::File_t(name, 3, 1), fil::FileInUse_t);
  // The refused "wb" open did not empty the file.
  EXPECT_THROW(fil::File_t(name, 1, 1), fil::FileInUse_t);
  EXPECT_EQ(vdtest::ReadFileBytes(name).size(), 100u);
}

TEST(File, MapWindow) {
  auto name = MakePatternFile(6000);
  fil::File_t f(name, 0, 0);
  f.Seek(5000);
  const std::uint8_t* data = nullptr;
  std::uint32_t before = 0;
  // The window covers 4096 to 5999, so 6000 - 5000 = 1000 bytes are left, and 5000 - 4096 + 1 =
  // 905 comes back in before.
  EXPECT_EQ(f.Map(data, &before), 1000u);
  EXPECT_EQ(before, 905u);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 3), Expected(5000, 3));
  // Map must leave the position alone although it reads from the block's start.
  EXPECT_EQ(f.Tell(), 5000u);
  f.Seek(10);
  // Another block, so the window is filled again; 4096 - 10 = 4086 bytes follow, not the rest of
  // the file.
  EXPECT_EQ(f.Map(data, nullptr), 4086u);
  EXPECT_EQ(data[0], 10);

  glo::SmartPtr_t<fil::FileIntf_t> clone;
  f.Clone(clone);
  EXPECT_EQ(clone->GetSize(), 6000u);
  // The clone does not take over the position 10 of f.
  EXPECT_EQ(clone->Tell(), 0u);
}

TEST(CachedReadFile, ReadsAcrossPages) {
  auto name = MakePatternFile(10000);
  fil::CachedReadFile_t f(name);
  EXPECT_EQ(f.GetSize(), 10000u);
  std::string buf(500, '\0');
  // Crosses the page border at 4096: 6 bytes come from the first page and 94 from the second,
  // hence two cached pages.
  EXPECT_EQ(f.ReadAt(4090, buf.data(), 100), 100u);
  EXPECT_EQ(buf.substr(0, 100), Expected(4090, 100));
  EXPECT_EQ(f.GetCachedPageCount(), 2u);
  EXPECT_EQ(f.Tell(), 4190u);

  // Only 100 bytes remain, so the read is short and stops at the end.
  EXPECT_EQ(f.ReadAt(9900, buf.data(), 500), 100u);
  EXPECT_EQ(buf.substr(0, 100), Expected(9900, 100));
  EXPECT_EQ(f.Tell(), 10000u);
  EXPECT_EQ(f.Read(buf.data(), 10), 0u);
  EXPECT_EQ(f.Read(buf.data(), 0), 0u);
}

TEST(CachedReadFile, MapAndPositions) {
  auto name = MakePatternFile(10000);
  fil::CachedReadFile_t f(name);
  f.Seek(8200);
  const std::uint8_t* data = nullptr;
  std::uint32_t before = 0;
  // The page starts at 8192, so the offset is 8 and before is 9; the file ends 1800 bytes after
  // the position.
  EXPECT_EQ(f.Map(data, &before), 1800u);
  EXPECT_EQ(before, 9u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 4), Expected(8200, 4));

  EXPECT_EQ(f.Seek(10000), 10000u);
  try {
    f.Seek(10001);
    FAIL();
  } catch (const fil::BadFilePosition_t& e) {
    EXPECT_EQ(e.GetPosition(), 10001u);
    EXPECT_EQ(e.GetSourceFile(), "FIL_CachedReadFile");
    EXPECT_EQ(e.GetLine(), 299u);
  }
  // The null buffer is never reached because the position is refused first.
  EXPECT_THROW(f.ReadAt(10001, nullptr, 1), fil::BadFilePosition_t);
  EXPECT_THROW(f.Skip(1), fil::FileError_t);
  // Reaches 0 only if the failed calls above left the position at 10000.
  EXPECT_EQ(f.Skip(-10000), 0u);
  EXPECT_THROW(f.Write("x", 1), glo::Assert_t);

  f.Close();
  // Unlike File_t, whose Tell gives 0 once closed, the cached reader throws.
  EXPECT_THROW(f.Tell(), fil::FileError_t);
  EXPECT_EQ(f.GetCachedPageCount(), 0u);
  EXPECT_THROW(fil::CachedReadFile_t((vdtest::RunRoot() / "none").wstring()), fil::FileNotFound_t);
}

TEST(CachedReadFile, ThirteenthPageEvictsTheFirst) {
  auto name = MakePatternFile(13 * 4096, "evict");
  auto readFirstByte = [](fil::CachedReadFile_t& f) {
    std::uint8_t b = 0;
    f.ReadAt(0, &b, 1);
    return b;
  };
  // Reads one byte from each of the pages 1 to count, leaving out page 0.
  auto touchPages = [](fil::CachedReadFile_t& f, int count) {
    std::uint8_t b;
    for (int page = 1; page <= count; ++page) f.ReadAt(page * 4096u, &b, 1);
  };
  auto overwriteFirstByte = [&](char value) {
    std::string bytes = vdtest::ReadFileBytes(name);
    bytes[0] = value;
    vdtest::WriteFileBytes(name, bytes);
  };

  // Twelve distinct pages fit: the first page is still served from memory.
  fil::CachedReadFile_t twelve(name);
  EXPECT_EQ(readFirstByte(twelve), 0);
  // Pages 1 to 11 and page 0 make twelve.
  touchPages(twelve, 11);
  // The file changes behind the reader, so the old value 0 proves that the byte came from memory
  // and 0x77 that it was read again.
  overwriteFirstByte('\x77');
  EXPECT_EQ(readFirstByte(twelve), 0);
  EXPECT_EQ(twelve.GetCachedPageCount(), 12u);

  // The thirteenth distinct page evicts it: it is read from the file again.
  overwriteFirstByte('\0');
  fil::CachedReadFile_t thirteen(name);
  EXPECT_EQ(readFirstByte(thirteen), 0);
  // Pages 0 to 12 are thirteen, one more than the cache holds, and page 0 is the oldest.
  touchPages(thirteen, 12);
  overwriteFirstByte('\x77');
  EXPECT_EQ(readFirstByte(thirteen), 0x77);
  EXPECT_EQ(thirteen.GetCachedPageCount(), 12u);
}

TEST(CachedReadFile, MappedPageOutlivesEviction) {
  auto name = MakePatternFile(14 * 4096, "mapped");
  fil::CachedReadFile_t f(name);
  f.Seek(5);
  const std::uint8_t* data = nullptr;
  ASSERT_EQ(f.Map(data, nullptr), 4091u);
  std::uint8_t b;
  // Reads thirteen further pages, enough to push page 0 out of the cache while data still points
  // into it.
  for (std::uint32_t page = 1; page < 14; ++page) f.ReadAt(page * 4096u, &b, 1);
  EXPECT_EQ(data[0], 5);  // still the mapped page's memory
}

}  // namespace
