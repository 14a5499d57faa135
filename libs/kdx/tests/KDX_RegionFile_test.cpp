// Region files, written by a writer of the test's own in python3's standard
// library, checked, walked and sent to devsim through the serial receiver.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bin/BIN_ifstream.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/mapset/KDX_RegionFile.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

using kdxtest::RecordingProgress_t;
using kdxtest::SerialUnit_t;

// Handed to the simulated unit whenever an Upload_t is built, so a change here alters the unit
// that each upload test talks to.
constexpr const char* kRegionUnitList = "L001 A010 A100 D108";

// The writer's data of a region.
std::string RegionBytes(int id, std::size_t size) {
  std::string bytes(size, '\0');
  // The start depends on the id and the step of 13 is odd, so the pattern runs through 256 bytes
  // before it repeats: region 3 begins 21, 34, 47 and region 12 begins 84, 97. A cut or swapped
  // region therefore fails the comparison. The formula must stay equal to the one the writer
  // script uses.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((id * 7 + i * 13) % 256);
  return bytes;
}

// Writes the file with the records (see kdx_rgn_writer.py) and returns its path.
std::wstring WriteRegionFile(const std::string& name, const std::vector<std::string>& records) {
  static const std::filesystem::path folder = vdtest::MakeTempDir("rgn");
  const std::filesystem::path path = folder / name;
  std::vector<std::string> args{KDX_PYTHON3, vdtest::SourcePath(KDX_RGN_WRITER).string(), path.string()};
  args.insert(args.end(), records.begin(), records.end());
  const vdtest::ProgramResult_t run = vdtest::RunProgram(args);
  // A fatal assertion can't be used in a function that returns a value, so a failed writer is
  // recorded and the path is still returned.
  EXPECT_TRUE(run.started && run.exitCode == 0) << run.errors;
  const std::string text = path.string();
  return std::wstring(text.begin(), text.end());
}

// Region files sent to devsim through the serial receiver.
struct Upload_t {
  Upload_t() : unit(9001, kRegionUnitList), gps(unit.MakeGps()) {}
  // Counts the packets with id 75 that came from the host; the tests expect one for each region
  // sent, and 0 when a file is refused before its first region.
  std::size_t RegionStarts() const { return unit.FromHost(75).size(); }
  // An empty optional means the unit holds no such region, while a region sent without data gives
  // an empty string.
  std::optional<std::string> Region(int id) const { return unit.receiver.File("region/" + std::to_string(id)); }

  // Declared before gps because members are initialised in this order and MakeGps is called on the
  // unit.
  SerialUnit_t unit;
  std::unique_ptr<kdx::SerialGps_t> gps;
  RecordingProgress_t progress;
};

// The .txt file holds a well-formed region 5, so its absence on the unit shows that the whole file
// was passed over, while the upper-case .RGN ending is accepted.
TEST(RegionFile, OnlyRegionFilesAreSentEachRegionUnderItsNumber) {
  Upload_t upload;
  const std::wstring text = WriteRegionFile("a.txt", {"R:5:0:40"});
  // A record R:id:delay:size writes a region and X:type:length some other record. Three of these
  // four are regions, which gives the count of 3 below.
  const std::wstring regions = WriteRegionFile("b.RGN", {"R:3:0:600", "X:Q:7", "R:9:0:0", "R:12:0:251"});
  upload.gps->SendRegionFiles({text, regions}, nullptr, upload.progress);
  EXPECT_FALSE(upload.Region(5).has_value());
  EXPECT_EQ(upload.Region(3), RegionBytes(3, 600));
  EXPECT_EQ(upload.Region(9), std::string());
  EXPECT_EQ(upload.Region(12), RegionBytes(12, 251));
  EXPECT_EQ(upload.RegionStarts(), 3u);
  EXPECT_TRUE(upload.unit.receiver.RegionProblems().empty());
  EXPECT_EQ(upload.progress.Phases().back(), static_cast<int>(ioa::Phase_t::kRegionFileEnd));
}

TEST(RegionFile, AUnitSoftwareUpdateIsNeverUploadedAsMapRegions) {
  Upload_t upload;
  const std::wstring update = WriteRegionFile("update.rgn", {"--signature", "5A714874", "R:4:0:30"});
  EXPECT_THROW(upload.gps->SendRegionFiles({update}, nullptr, upload.progress), kdx::BadRegionFile_t);
  EXPECT_FALSE(upload.Region(4).has_value());
  EXPECT_EQ(upload.RegionStarts(), 0u);
}

TEST(RegionFile, AWrongHeaderStopsTheUploadBeforeAnyRegion) {
  struct Case_t {
    const char* name;
    std::vector<std::string> records;
  };
  const std::vector<Case_t> cases{
      {"version.rgn", {"--version", "101", "R:3:0:10"}},
      {"dataversion.rgn", {"--data-version", "99", "R:3:0:10"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    Upload_t upload;
    const std::wstring bad = WriteRegionFile(c.name, c.records);
    // The sound file stands second in the list: a count of 0 shows that the refused first file
    // ends the whole call rather than being skipped.
    const std::wstring good = WriteRegionFile("good.rgn", {"R:4:0:10"});
    EXPECT_THROW(upload.gps->SendRegionFiles({bad, good}, nullptr, upload.progress), kdx::BadRegionFile_t);
    EXPECT_EQ(upload.RegionStarts(), 0u);
  }
  Upload_t upload;
  EXPECT_THROW(upload.gps->SendRegionFiles({L"/nonexistent/x.rgn"}, nullptr, upload.progress),
               kdx::BadRegionFile_t);
}

// Region 6 arriving intact shows that the walk passed exactly the 300 data bytes of region 0 and
// landed on the next record.
TEST(RegionFile, ARegionNumberedZeroIsSteppedOver) {
  Upload_t upload;
  const std::wstring path = WriteRegionFile("zero.rgn", {"R:0:0:300", "R:6:0:20"});
  upload.gps->SendRegionFiles({path}, nullptr, upload.progress);
  EXPECT_EQ(upload.RegionStarts(), 1u);
  EXPECT_FALSE(upload.Region(0).has_value());
  EXPECT_EQ(upload.Region(6), RegionBytes(6, 20));
}

TEST(RegionFile, AFileOfOnlyTheDataRecordEndsAtOnce) {
  Upload_t upload;
  upload.gps->SendRegionFiles({WriteRegionFile("empty.rgn", {})}, nullptr, upload.progress);
  EXPECT_EQ(upload.progress.Phases(), std::vector<int>{15});
  EXPECT_EQ(upload.unit.FromHost(254).size(), 0u);
}

// The delay is the second number: region 2 carries 5 and yields 4, 12, 16, while region 8 carries
// 0 and yields 4, 12 before the closing 15.
TEST(RegionFile, ADelayReportsItsPhaseAfterTheRegion) {
  Upload_t upload;
  upload.gps->SendRegionFiles({WriteRegionFile("delay.rgn", {"R:2:5:30", "R:8:0:30"})}, nullptr, upload.progress);
  // Each upload: 4 (preparing) and 12 (data); the delay after the first.
  EXPECT_EQ(upload.progress.Phases(), (std::vector<int>{4, 12, 16, 4, 12, 15}));
  EXPECT_EQ(upload.Region(8), RegionBytes(8, 30));
}

TEST(RegionFile, ARegionLargerThanTheRestOfTheFileIsRefusedBeforeItIsSent) {
  Upload_t upload;
  // The extra last field is the size the region header claims: region 2 has 30 bytes but claims
  // 31. The send finds this when it reaches that region, so region 1 is already on the unit when
  // it throws.
  const std::wstring path = WriteRegionFile("short.rgn", {"R:1:0:40", "R:2:0:30:31"});
  EXPECT_THROW(upload.gps->SendRegionFiles({path}, nullptr, upload.progress), kdx::BadRegionFile_t);
  EXPECT_EQ(upload.Region(1), RegionBytes(1, 40));
  EXPECT_EQ(upload.RegionStarts(), 1u);
}

TEST(RegionFile, TheWalkReadsRecordsAndRegionHeaders) {
  const std::wstring path = WriteRegionFile("walk.rgn", {"X:Q:3", "R:7:9:4", "R:0:0:2"});
  bin::ifstream in(path);
  kdx::CheckRegionFileHeader(in);
  std::vector<std::string> seen;
  kdx::RegionRecord_t record;
  for (int guard = 0; guard < 10 && kdx::ReadRecordHeader(in, record); ++guard) {
    std::string line(1, static_cast<char>(record.type));
    line += std::to_string(record.length);
    if (record.IsRegion()) {
      ASSERT_TRUE(kdx::ReadRegionHeader(in, record));
      line += ":" + std::to_string(record.regionId) + ":" + std::to_string(record.delay) + ":" +
              std::to_string(record.size);
    }
    // The skip must work both right after a record header and after the region header has been
    // read as well.
    kdx::SkipRecord(in, record);
    seen.push_back(line);
  }
  // A region's record length counts its 10-byte region header and the data: 10 + 4 = 14 for region
  // 7 and 10 + 2 = 12 for region 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"Q3", "R14:7:9:4", "R12:0:0:2"}));
}

TEST(RegionFile, AMapUploadTakesOnlyTheRegionSignatureAndTheUpdaterBoth) {
  using kdx::RegionSignatures_t;
  struct Case_t {
    const char* signature;  // empty: the writer's own, "KpGr"
    RegionSignatures_t accepted;
    bool taken;
  };
  const Case_t cases[] = {
      {"", RegionSignatures_t::kRegionOnly, true},
      {"5A714874", RegionSignatures_t::kRegionOnly, false},  // "ZqHt", a unit software update
      {"5A714875", RegionSignatures_t::kRegionOnly, false},
      {"00000000", RegionSignatures_t::kRegionOnly, false},
      {"", RegionSignatures_t::kRegionOrUnitUpdate, true},
      {"5A714874", RegionSignatures_t::kRegionOrUnitUpdate, true},
      {"5A714875", RegionSignatures_t::kRegionOrUnitUpdate, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::string(c.signature) + (c.accepted == RegionSignatures_t::kRegionOnly ? " map" : " updater"));
    std::vector<std::string> records{"R:7:0:5"};
    if (*c.signature) records.insert(records.begin(), {"--signature", c.signature});
    bin::ifstream in(WriteRegionFile(std::string("sig") + c.signature + ".rgn", records));
    if (c.taken) {
      EXPECT_NO_THROW(kdx::CheckRegionFile(in, c.accepted));
    } else {
      EXPECT_THROW(kdx::CheckRegionFileHeader(in, c.accepted), kdx::RegionFileSignature_t);
    }
  }
  // The other header faults are no signature fault.
  bin::ifstream version(WriteRegionFile("v101.rgn", {"--version", "101"}));
  // The signature type is caught ahead of the general one, so a version fault reported as a
  // signature fault fails the test.
  try {
    kdx::CheckRegionFileHeader(version);
    ADD_FAILURE();
  } catch (const kdx::RegionFileSignature_t&) {
    ADD_FAILURE() << "a version fault taken for a signature";
  } catch (const kdx::BadRegionFile_t&) {
  }
}

TEST(RegionFile, EveryRecordMustLieInsideTheFileBeforeAnyIsUsed) {
  struct Case_t {
    const char* name;
    std::vector<std::string> records;
    bool whole;
  };
  // Region 9 claims 11 bytes and has 10. A tail of 5 bytes makes a complete record header with
  // nothing after it, one of 3 breaks off inside the header, and an R record of length 4 is too
  // short for the 10-byte region header.
  const Case_t cases[] = {
      {"fine", {"R:3:0:600", "X:Q:7", "R:9:0:0"}, true},
      {"short region", {"R:3:0:600", "R:9:0:10:11"}, false},
      {"empty record last", {"R:3:0:6", "--tail", "5"}, true},
      {"cut header", {"R:3:0:6", "--tail", "3"}, false},
      {"cut region header", {"R:3:0:6", "X:R:4"}, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    bin::ifstream in(WriteRegionFile(std::string(c.name) + ".rgn", c.records));
    if (c.whole) {
      EXPECT_NO_THROW(kdx::CheckRegionFile(in));
    } else {
      EXPECT_THROW(kdx::CheckRegionFile(in), kdx::BadRegionFile_t);
    }
  }
}

}  // namespace
