// The media of map images: image files that wait for their removable disk,
// and card images with their first sector kept in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "fil/FIL_FileError.h"
#include "mpl/MPL_CardMedia.h"
#include "mpl/MPL_FileMedia.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_MessageBox.h"

namespace {

namespace fs = std::filesystem;

class CallbackPrompter_t : public dsk::MediaPrompterIntf_t {
 public:
  using Answer_t = std::function<int(const std::wstring& message, const std::wstring& drive)>;
  explicit CallbackPrompter_t(Answer_t answer) : m_answer(std::move(answer)) {}
  int Prompt(const std::wstring& message, const std::wstring& drive) override { return m_answer(message, drive); }

 private:
  Answer_t m_answer;
};

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

// Every path lies on a drive of this kind; sleeping takes no time.
dsk::MediaResolver_t::System_t OnDrive(unsigned type) {
  dsk::MediaResolver_t::System_t system = dsk::MediaResolver_t::System_t::Default();
  system.driveOf = [type](const std::wstring&) { return win::DriveOfPath_t{L"/media/u/CARD/", type}; };
  system.sleep = [](unsigned) {};
  return system;
}

glo::AutoPtr_t<thr::CancelRequested_t> NoCancel() {
  return glo::AutoPtr_t<thr::CancelRequested_t>(new thr::CancelRequestedFunctor_t());
}

TEST(FileMedia, AMissingFileOnAFixedDriveIsNotFoundWithoutAPrompt) {
  const std::wstring path = (vdtest::MakeTempDir("media") / "00001234.img").wstring();
  int asked = 0;
  auto prompter = std::make_unique<CallbackPrompter_t>([&](const std::wstring&, const std::wstring&) {
    ++asked;
    return win::kIdOk;
  });
  try {
    mpl::FileMedia_t media(path, true, L"Insert %s", std::move(prompter), NoCancel(), OnDrive(win::kDriveFixed));
    FAIL();
  } catch (const fil::FileNotFound_t& e) {
    EXPECT_EQ(e.GetFileName(), path);
    EXPECT_EQ(e.GetMessage(), path);
  }
  EXPECT_EQ(asked, 0);
}

TEST(FileMedia, OnRemovableMediaTheUserIsAskedUntilTheFileIsThereOrCancels) {
  const fs::path dir = vdtest::MakeTempDir("media");
  const std::wstring path = (dir / "00001234.img").wstring();
  std::vector<std::wstring> drives;
  // Cancel: the medium is unavailable, naming the drive.
  try {
    mpl::FileMedia_t media(
        path, true, L"Insert \" Topo\" into %s",
        std::make_unique<CallbackPrompter_t>([&](const std::wstring& message, const std::wstring& drive) {
          EXPECT_EQ(message, L"Insert \" Topo\" into %s");
          drives.push_back(drive);
          return win::kIdCancel;
        }),
        NoCancel(), OnDrive(win::kDriveRemovable));
    FAIL();
  } catch (const fil::MediaUnavailable_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Drive: /media/u/CARD/");
  }
  EXPECT_EQ(drives, std::vector<std::wstring>{L"/media/u/CARD/"});

  // OK after the disk went in: the open is tried again and succeeds.
  int asked = 0;
  mpl::FileMedia_t media(path, true, L"Insert %s",
                         std::make_unique<CallbackPrompter_t>([&](const std::wstring&, const std::wstring&) {
                           ++asked;
                           vdtest::WriteFileBytes(dir / "00001234.img", Pattern(100));
                           return win::kIdOk;
                         }),
                         NoCancel(), OnDrive(win::kDriveRemovable));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(media.GetSize(), 100u);
  EXPECT_EQ(media.GetName(), path);
}

TEST(FileMedia, ReadsSeeksAndWritesOfAnImageFile) {
  const fs::path dir = vdtest::MakeTempDir("media");
  const std::string bytes = Pattern(1000);
  vdtest::WriteFileBytes(dir / "a.img", bytes);
  mpl::FileMedia_t reader((dir / "a.img").wstring(), true, L"", thr::CancelRequestedFunctor_t());
  EXPECT_TRUE(reader.IsReadOnly());
  EXPECT_FALSE(reader.IsSlow());
  EXPECT_EQ(reader.GetSize(), 1000u);
  std::string got(16, '\0');
  reader.Seek(990);
  EXPECT_EQ(reader.Read(got.data(), 16), 10u);  // fewer at the end
  EXPECT_EQ(got.substr(0, 10), bytes.substr(990));
  EXPECT_EQ(reader.GetTransferred(), 10u);
  EXPECT_EQ(reader.Read(got.data(), 16), 0u);
  reader.Seek(5);
  EXPECT_EQ(reader.Read(got.data(), 16), 16u);
  EXPECT_EQ(got, bytes.substr(5, 16));
  EXPECT_THROW(reader.Write("x", 1), glo::Assert_t);

  // Read-write creates the file and keeps every other open out.
  const std::wstring fresh = (dir / "new.img").wstring();
  {
    mpl::FileMedia_t writer(fresh, false, L"", thr::CancelRequestedFunctor_t());
    EXPECT_FALSE(writer.IsReadOnly());
    writer.Write("hello", 5);
    writer.Seek(1);
    EXPECT_EQ(writer.Read(got.data(), 4), 4u);
    EXPECT_EQ(got.substr(0, 4), "ello");
    EXPECT_THROW(mpl::FileMedia_t(fresh, false, L"", thr::CancelRequestedFunctor_t()), win::Error_t);
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "new.img"), "hello");
}

// Reads of every length at every kind of place in a file larger than what
// is read ahead at once (within it, across its end, at the end of the file,
// longer than it), in a fixed random order, and positioned writes read
// back: each gives the file's bytes as they stand.
TEST(FileMedia, ScatteredReadsAndWritesGiveTheFilesBytes) {
  const fs::path dir = vdtest::MakeTempDir("media-scattered");
  std::string bytes = Pattern(300000);
  vdtest::WriteFileBytes(dir / "a.img", bytes);
  std::uint32_t state = 99;
  auto next = [&state](std::uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  const std::uint32_t lengths[] = {0, 1, 94, 512, 4096, 65535, 65536, 65537, 200000};
  std::string got;
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "read-write");
    mpl::FileMedia_t media((dir / "a.img").wstring(), readOnly, L"", thr::CancelRequestedFunctor_t());
    for (int i = 0; i < 400; ++i) {
      const std::uint32_t length = i % 3 == 0 ? lengths[next(9)] : next(3000);
      // Now and then the next bytes, the end of the file, or what was just read.
      const std::uint32_t at = i % 7 == 0 ? 300000 - next(2000) : next(300000);
      media.Seek(at);
      if (!readOnly && i % 5 == 0) {
        const std::string piece = Pattern(length % 5000 + 1).substr(0, std::min<std::size_t>(length % 5000 + 1, 300000 - at));
        media.Write(piece.data(), static_cast<std::uint32_t>(piece.size()));
        bytes.replace(at, piece.size(), piece);
        continue;
      }
      got.assign(length, '\0');
      const std::uint32_t n = media.Read(got.data(), length);
      ASSERT_EQ(n, std::min<std::size_t>(length, bytes.size() - at)) << at << " " << length;
      ASSERT_EQ(got.substr(0, n), bytes.substr(at, n)) << at << " " << length;
      // The position moved on by the bytes read.
      const std::uint32_t more = next(600);
      got.assign(more, '\0');
      const std::uint32_t m = media.Read(got.data(), more);
      ASSERT_EQ(got.substr(0, m), bytes.substr(std::min<std::size_t>(at + n, bytes.size()), more)) << at << " " << length;
    }
  }
  EXPECT_EQ(vdtest::ReadFileBytes(dir / "a.img"), bytes);
}

// Writes are gathered before they reach the file, and the bytes between two
// writes may be gathered as zeros: whatever the order, the file, its size
// and every read on the way are as if each write had gone to its own place
// at once. A model of the file takes each write at its place (growing with
// zeros); the writes follow an image's pattern (the next one a little past
// the last, often on the next block), with jumps back over bytes written
// before, long writes and reads and sizes between, in a fresh file and in
// one that held other bytes.
TEST(FileMedia, GatheredWritesLeaveTheFileAsWritesAtTheirOwnPlaces) {
  const fs::path dir = vdtest::MakeTempDir("media-gathered");
  for (const std::size_t heldBefore : {std::size_t(0), std::size_t(150000)}) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE("held " + std::to_string(heldBefore) + " seed " + std::to_string(seed));
      const fs::path path = dir / ("g" + std::to_string(heldBefore) + "-" + std::to_string(seed) + ".img");
      std::string model = Pattern(heldBefore);
      if (heldBefore != 0) vdtest::WriteFileBytes(path, model);
      std::uint32_t state = seed;
      auto next = [&state](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
      };
      {
        mpl::FileMedia_t media(path.wstring(), false, L"", thr::CancelRequestedFunctor_t());
        std::uint64_t end = 0;  // where the last write ended
        std::string got;
        for (int i = 0; i < 1500; ++i) {
          const std::uint32_t kind = next(20);
          if (kind == 0) {
            ASSERT_EQ(media.GetSize(), model.size()) << i;
            continue;
          }
          if (kind <= 2) {
            const std::uint32_t at = next(static_cast<std::uint32_t>(model.size()) + 1);
            const std::uint32_t length = next(kind == 1 ? 3000 : 70000);
            media.Seek(at);
            got.assign(length, '\0');
            const std::uint32_t n = media.Read(got.data(), length);
            ASSERT_EQ(n, std::min<std::size_t>(length, model.size() - at)) << i;
            ASSERT_EQ(got.substr(0, n), model.substr(at, n)) << i << " at " << at;
            continue;
          }
          std::uint64_t at = end;
          if (kind <= 10) at = (end + 1023) / 1024 * 1024;               // the next block
          else if (kind <= 12) at = end + next(100000);                   // further on
          else if (kind <= 15) at = next(static_cast<std::uint32_t>(end) + 1);  // back over what was written
          const std::uint32_t length = kind == 16 ? 200000 + next(200000) : 1 + next(kind == 17 ? 20000 : 2000);
          const std::string piece = Pattern(length + 1 + i % 251).substr(1 + i % 251);
          media.Seek(static_cast<std::uint32_t>(at));
          media.Write(piece.data(), length);
          ASSERT_EQ(media.GetTransferred(), length);
          if (model.size() < at + length) model.resize(at + length, '\0');
          model.replace(at, length, piece);
          end = at + length;
          if (end > 3000000) end = next(1000);
        }
        media.Flush();
        ASSERT_EQ(vdtest::ReadFileBytes(path), model);
      }
      EXPECT_EQ(vdtest::ReadFileBytes(path), model);
    }
  }
}

TEST(FileMedia, ACancelRequestEndsTheOperationAndAFunctorIsRequired) {
  const fs::path dir = vdtest::MakeTempDir("media");
  vdtest::WriteFileBytes(dir / "a.img", Pattern(64));
  auto* cancel = new thr::CancelRequestedFunctor_t();
  mpl::FileMedia_t media((dir / "a.img").wstring(), true, L"", std::make_unique<CallbackPrompter_t>(nullptr),
                         glo::AutoPtr_t<thr::CancelRequested_t>(cancel), OnDrive(win::kDriveFixed));
  cancel->Signal();
  char buffer[8];
  EXPECT_THROW(media.Read(buffer, 8), glo::Terminate_t);
  EXPECT_THROW(media.Seek(3), glo::Terminate_t);
  EXPECT_THROW(mpl::FileMedia_t((dir / "a.img").wstring(), true, L"", nullptr, glo::AutoPtr_t<thr::CancelRequested_t>(),
                                OnDrive(win::kDriveFixed)),
               glo::Assert_t);
}

TEST(CardMedia, TheFirstSectorComesFromMemoryOnceRead) {
  const fs::path dir = vdtest::MakeTempDir("card");
  const std::string bytes = Pattern(2048);
  for (bool caching : {true, false}) {
    vdtest::WriteFileBytes(dir / "card.img", bytes);
    mpl::CardMedia_t media((dir / "card.img").wstring(), caching);
    char first;
    ASSERT_EQ(media.Read(&first, 1), 1u);
    // The file changes under the medium: what the cache holds stays.
    {
      std::fstream f(dir / "card.img", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(500);
      f.write(std::string(20, '\xEE').data(), 20);
    }
    media.Seek(508);
    std::string got(10, '\0');
    ASSERT_EQ(media.Read(got.data(), 10), 10u);
    const std::string expected = caching ? bytes.substr(508, 4) + std::string(6, '\xEE') : std::string(10, '\xEE');
    EXPECT_EQ(got, expected) << "caching " << caching;
  }
}

TEST(CardMedia, PositionsUpToTheSizeAndNothingBeyond) {
  const fs::path dir = vdtest::MakeTempDir("card");
  for (std::size_t size : {2048u, 100u}) {
    const std::string bytes = Pattern(size);
    vdtest::WriteFileBytes(dir / "card.img", bytes);
    const std::wstring path = (dir / "card.img").wstring();
    mpl::CardMedia_t media(path, true);
    EXPECT_EQ(media.GetSize(), size);
    EXPECT_TRUE(media.IsReadOnly());
    EXPECT_FALSE(media.IsSlow());
    EXPECT_EQ(media.GetName(), path);
    std::string all(size + 10, '\0');
    EXPECT_EQ(media.Read(all.data(), static_cast<std::uint32_t>(all.size())),
              size);  // an image shorter than a sector too
    EXPECT_EQ(all.substr(0, size), bytes);
    media.Seek(static_cast<std::uint32_t>(size));
    EXPECT_EQ(media.Read(all.data(), 4), 0u);
    try {
      media.Seek(static_cast<std::uint32_t>(size + 1));
      FAIL();
    } catch (const fil::BadFilePosition_t& e) {
      EXPECT_EQ(e.GetFileName(), path);
      EXPECT_EQ(e.GetPosition(), size + 1);
    }
    EXPECT_THROW(media.Write("x", 1), glo::Assert_t);
  }
}

TEST(CardMedia, AMissingOrWriteLockedImageCannotBeOpened) {
  const fs::path dir = vdtest::MakeTempDir("card");
  const std::wstring path = (dir / "card.img").wstring();
  try {
    mpl::CardMedia_t media(path, false);
    FAIL();
  } catch (const fil::FileNotFound_t& e) {
    EXPECT_EQ(e.GetFileName(), path);
  }
  vdtest::WriteFileBytes(dir / "card.img", Pattern(600));
  win::File_t writer(path, win::kGenericWrite, win::kOpenExisting, 0, 0);
  try {
    mpl::CardMedia_t media(path, false);
    FAIL();
  } catch (const fil::FileInUse_t& e) {
    EXPECT_EQ(e.GetFileName(), path);
    EXPECT_EQ(e.GetMessage(), fil::SharingViolationMessage(path));
    EXPECT_EQ(e.GetMessage().rfind(path + L" ", 0), 0u);
  }
}

}  // namespace
