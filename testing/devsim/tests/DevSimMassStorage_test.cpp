// The mass-storage unit writer and the file fault injector.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "devsim/DevSimMassStorage.h"
#include "support/TestEnv.h"

namespace {

TEST(DevSimMassStorage, AUnitsDescriptionComesFromItsProfile) {
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitId = 3456789;
  profile.unitName = "Ridge";
  const devfile::Description d = devsim::MassStorageDescription(profile);
  EXPECT_EQ(d.unitId, 3456789u);
  ASSERT_TRUE(d.displayName.has_value());
  EXPECT_EQ(*d.displayName, "Ridge");
  EXPECT_EQ(d.description, profile.descriptions.front());
  const auto root = vdtest::MakeTempDir("unit");
  // The path comes back relative to the root given, and the file's bytes are compared with
  // devfile::Write(d), so the writer may add or change nothing on the way to disk.
  const auto path = devsim::WriteMassStorageUnit(root, d);
  EXPECT_EQ(path, root / "Korvex/KorvexDevice.xml");
  EXPECT_EQ(vdtest::ReadFileBytes(path), devfile::Write(d));
}

TEST(DevSimMassStorage, ATransferUnitTakesAndGivesGpxAndAnImage) {
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitName = "Proxy";
  const devfile::Description d = devsim::TransferUnitDescription(profile);
  EXPECT_EQ(d.version, 2);
  ASSERT_EQ(d.dataTypes.size(), 2u);
  EXPECT_EQ(d.dataTypes[0].name, "GPSData");
  EXPECT_EQ(d.dataTypes[0].files.at(0).identifier, "http://www.topografix.com/GPX/1/1");
  EXPECT_EQ(d.dataTypes[0].files.at(0).direction, "InputOutput");
  EXPECT_EQ(d.dataTypes[1].name, "SupplementalMaps");
  EXPECT_EQ(d.dataTypes[1].files.at(0).identifier, "IMG");
  const std::string text = devfile::Write(d);
  EXPECT_NE(text.find("<Name>SupplementalMaps</Name>"), std::string::npos);
  EXPECT_NE(text.find(devfile::MainNamespace(2)), std::string::npos);
}

// Occurrences count from 1, separately for each operation. Of the four writes the first passes,
// the second fails with EIO, the third is cut without an error and the fourth is whole again.
TEST(DevSimMassStorage, FaultsFallOnTheirOccurrence) {
  devsim::FileFaults faults;
  faults.FailWrite(2, EIO);
  faults.CutWrite(3);
  // The error comes first here and the occurrence second, the reverse of FailWrite: the first
  // search gives 0, the second ENOMEDIUM.
  faults.FailSearch(ENOMEDIUM, 2);
  EXPECT_EQ(faults.OnWrite().error, 0);
  EXPECT_EQ(faults.OnWrite().error, EIO);
  const auto third = faults.OnWrite();
  EXPECT_TRUE(third.cut);
  EXPECT_EQ(third.error, 0);
  EXPECT_FALSE(faults.OnWrite().cut);
  EXPECT_EQ(faults.Writes(), 4);
  EXPECT_EQ(faults.OnSearch(), 0);
  EXPECT_EQ(faults.OnSearch(), ENOMEDIUM);
  EXPECT_EQ(faults.OnRename(), 0);
  // Without an occurrence the fault stays: both renames after it fail, until Clear, which also
  // sets the count of writes back to 0.
  faults.FailRename(EIO);
  EXPECT_EQ(faults.OnRename(), EIO);
  EXPECT_EQ(faults.OnRename(), EIO);
  faults.Clear();
  EXPECT_EQ(faults.OnRename(), 0);
  EXPECT_EQ(faults.Writes(), 0);
}

}  // namespace
