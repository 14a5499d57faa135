// Unit update files written by the device library's test writer (python3's
// standard library), read by the updater's region readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PWY_RegionFiles.h"
#include "PWY_RegionWriter.h"
#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

// The writer's data of a region.
std::string RegionBytes(int id, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((id * 7 + i * 13) % 256);
  return bytes;
}

// A unit update file ("ZqHt") of the records; options of the writer may
// come first.
std::string Write(const std::string& name, const std::vector<std::string>& records) {
  static const fs::path folder = vdtest::MakeTempDir("updates");
  return pwytest::WriteRegionFile(folder / name, records);
}

struct Told_t {
  std::vector<unsigned> messages;
  app::Tell_t Tell() {
    return [this](unsigned message, unsigned) { messages.push_back(message); };
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(UnitUpdateFile, TheSizeOfTheFirstRegionOfAnIdAndRecordsOfOtherKindsSteppedOver) {
  const std::string path = Write("sizes.rgn", {"X:Q:9", "R:5:0:300", "X:Z:2", "R:7:100:40", "R:5:0:20"});
  Told_t told;
  EXPECT_EQ(app::GetRegionDataSize(5, path, told.Tell()), 300u);
  EXPECT_EQ(app::GetRegionDataSize(7, path, told.Tell()), 40u);
  EXPECT_TRUE(told.messages.empty());
  EXPECT_THROW(app::GetRegionDataSize(6, path, told.Tell()), app::InternalExit_t);
  EXPECT_EQ(told.messages, std::vector<unsigned>{app::kRegionNotFoundMessage});
}

TEST(UnitUpdateFile, ExtractionSkipsRegion12AndCopiesTheNextRegionWhole) {
  const std::string path = Write("extract.rgn", {"R:12:0:700", "X:Q:3", "R:49:0:2500", "R:50:0:10"});
  const std::string out = (fs::path(path).parent_path() / "region.bin").string();
  Told_t told;
  EXPECT_TRUE(app::ExtractRegion(path, out, told.Tell()));
  EXPECT_EQ(ReadAll(out), RegionBytes(49, 2500));
  EXPECT_FALSE(fs::exists(out + ".part"));
  // Nothing but the header: no region for the size, no file made.
  const std::string empty = Write("empty.rgn", {});
  const std::string none = (fs::path(path).parent_path() / "none.bin").string();
  EXPECT_FALSE(app::ExtractRegion(empty, none, told.Tell()));
  EXPECT_FALSE(fs::exists(none));
  EXPECT_THROW(app::GetRegionDataSize(49, empty, told.Tell()), app::InternalExit_t);
  EXPECT_EQ(told.messages, std::vector<unsigned>{app::kRegionNotFoundMessage});
}

TEST(UnitUpdateFile, AnotherKindOfFileOrOneThatRunsPastItsEndIsRefusedBeforeUse) {
  struct Case_t {
    const char* name;
    std::vector<std::string> records;
  };
  const Case_t cases[] = {
      {"signature.rgn", {"--signature", "11223344", "R:5:0:30"}},
      {"short.rgn", {"R:5:0:30", "R:6:0:30:31"}},
      {"cut.rgn", {"R:5:0:30", "--tail", "2"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.records);
    const std::string out = path + ".out";
    Told_t told;
    EXPECT_THROW(app::GetRegionDataSize(5, path, told.Tell()), app::InternalExit_t);
    EXPECT_THROW(app::ExtractRegion(path, out, told.Tell()), app::InternalExit_t);
    EXPECT_EQ(told.messages, (std::vector<unsigned>{app::kNotARegionFileMessage, app::kNotARegionFileMessage}));
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(UnitUpdateFile, OtherHeaderFaultsAreFailuresOfTheTransfer) {
  const std::vector<std::vector<std::string>> cases = {
      {"--version", "101", "R:5:0:3"}, {"--first", "R", "R:5:0:3"}, {"--data-version", "99", "R:5:0:3"}};
  int n = 0;
  for (const auto& records : cases) {
    SCOPED_TRACE(n);
    const std::string path = Write("header" + std::to_string(n++) + ".rgn", records);
    Told_t told;
    try {
      app::GetRegionDataSize(5, path, told.Tell());
      ADD_FAILURE();
    } catch (const app::InternalExit_t&) {
      ADD_FAILURE() << "taken for another kind of file";
    } catch (const glo::Exception_t&) {
    }
    EXPECT_TRUE(told.messages.empty());
  }
  Told_t told;
  EXPECT_THROW(app::GetRegionDataSize(5, "/nonexistent/update.rgn", told.Tell()), glo::Exception_t);
  EXPECT_TRUE(app::IsRegionFileName("a/Update.RGN"));
  EXPECT_FALSE(app::IsRegionFileName("a/update.rgn.bin"));
}

}  // namespace
