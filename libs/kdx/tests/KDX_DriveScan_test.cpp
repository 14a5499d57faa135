// The drive scan over a machine described by fake /proc and /sys trees whose
// mount points are folders of the test, the device search that lists the
// units it finds with the proxy folders and the mobile PC, and the lookup of
// one unit for the updater.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "err/ERR_RecordingReporter.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devices/KDX_DeviceFinder.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_FinderBackEnds.h"
#include "kdx/devices/KDX_FinderList.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "support/FakeRemovableDrives.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using kdxtest::WidePath;

// Five removable volumes: two units (a, e), a plain stick (b), a unit whose
// description is broken (c) and a card reader whose card is gone (d, whose
// search fails with ENOMEDIUM).
class FakeDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path machine = vdtest::MakeTempDir("machine");
    mounts = machine / "mnt";
    roots = vdtest::DescribeRemovableDrives(
        machine, {mounts / "a", mounts / "b", mounts / "c", mounts / "d", mounts / "e"});

    devfile::Description a;
    a.unitId = 111;
    a.displayName = "Trail Unit A";
    devsim::WriteMassStorageUnit(mounts / "a", a);
    devfile::Description e;
    e.unitId = 222;
    e.displayName = "Trail Unit E";
    devsim::WriteMassStorageUnit(mounts / "e", e, "KORVEX/KORVEXDEVICE.XML");
    fs::create_directories(mounts / "c/Korvex");
    vdtest::WriteFileBytes(mounts / "c/Korvex/KorvexDevice.xml", "<Device><broken");

    kdx::Drives_t::SetScanner([this](kdx::Drives_t& drives) {
      ++scans;
      files.faults.Clear();
      files.faults.FailSearch(ENOMEDIUM, 4);
      kdx::Drives_t::ScanRemovableDrives(drives, roots, &files);
    });
    kdx::Drives_t::Instance().Reset();
  }
  void TearDown() override {
    kdx::Drives_t::SetScanner({});
    kdx::Drives_t::Instance().Reset();
  }
  std::wstring Root(const std::string& letter) const { return WidePath(mounts / letter) + L"/"; }
  std::wstring Name(const std::string& letter) const {
    return L"Removable Media (" + WidePath(mounts / letter) + L")";
  }

  win::SystemRoots_t roots;
  fs::path mounts;
  kdxtest::FaultyFiles_t files;
  int scans = 0;
};

TEST_F(FakeDrives, TheScanSortsTheDrivesIntoTheirGroupsAndReportsABrokenDescriptionOnce) {
  err::RecordingReporter_t reporter;
  kdx::Drives_t& drives = kdx::Drives_t::Instance();
  drives.ScanIfNeeded();
  drives.ScanIfNeeded();
  EXPECT_EQ(scans, 1);
  using Group = kdx::Drives_t::Group_t;
  EXPECT_EQ(drives.Get(kdx::Drives_t::kKorvex), (Group{{Root("a"), Name("a")}, {Root("e"), Name("e")}}));
  EXPECT_EQ(drives.Get(kdx::Drives_t::kPlain), (Group{{Root("b"), Name("b")}}));
  EXPECT_EQ(drives.Get(kdx::Drives_t::kInvalid), (Group{{Root("c"), Name("c")}}));
  EXPECT_EQ(drives.Get(kdx::Drives_t::kEmpty), (Group{{Root("d"), Name("d")}}));
  const auto reports = reporter.GetReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].severity, err::Severity_t::kNonFatal);
  EXPECT_FALSE(reports[0].message.empty());
  EXPECT_EQ(kdx::Drives_t::DescriptionPath(Root("e")), Root("e") + L"KORVEX/KORVEXDEVICE.XML");

  // A description written since is seen only after a reset.
  devsim::WriteMassStorageUnit(mounts / "b", devfile::Description());
  drives.ScanIfNeeded();
  EXPECT_EQ(drives.Get(kdx::Drives_t::kPlain).size(), 1u);
  drives.Reset();
  EXPECT_TRUE(drives.Get(kdx::Drives_t::kKorvex).empty());
  drives.ScanIfNeeded();
  EXPECT_EQ(scans, 2);
  EXPECT_EQ(drives.Get(kdx::Drives_t::kKorvex).count(Root("b")), 1u);
  EXPECT_TRUE(drives.Get(kdx::Drives_t::kPlain).empty());
}

TEST_F(FakeDrives, TheSearchListsTheUnitsTheProxyFoldersAndTheMobilePc) {
  err::RecordingReporter_t reporter;
  const fs::path devices = fs::path(glo::ToUtf8(kdx::GetDevicesFolder()));
  devfile::Description foo;
  foo.displayName = "Proxy Foo";
  devsim::WriteMassStorageUnit(devices / "Foo", foo, "KorvexDevice.XML");
  devfile::Description mobile;
  mobile.version = 3;
  mobile.deviceExtension = false;
  devsim::WriteMassStorageUnit(devices / "Korvex Mobile PC", mobile, "KorvexDevice.XML");
  // A folder whose description does not open is no unit.
  fs::create_directories(devices / "Bar");
  struct Cleanup_t {
    fs::path devices;
    ~Cleanup_t() {
      std::error_code error;
      for (const char* name : {"Foo", "Bar", "Korvex Mobile PC"}) fs::remove_all(devices / name, error);
    }
  } cleanup{devices};

  glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
  finders->Add(new kdx::KorvexMassStorageFinder_t);
  finders->Add(new kdx::ProxyKorvexMassStorageFinder_t);
  finders->Add(new kdx::MobilePcDeviceFinder_t);
  kdxtest::RecordingMessageBox_t box;
  kdx::DeviceFinder_t finder;
  finder.Find(finders, box, true);
  const kdx::DeviceList_t& found = finder.GetDevices();
  EXPECT_EQ(kdxtest::DeviceNames(found), (std::vector<std::wstring>{L"Trail Unit A", L"Trail Unit E", L"Proxy Foo",
                                                                    L"Korvex Mobile PC", Name("c")}));
  ASSERT_EQ(found.size(), 5u);
  const auto* unit = dynamic_cast<const kdx::KorvexMassStorage_t*>(found[0]);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetDeviceRoot(), Root("a"));
  const auto* proxy = dynamic_cast<const kdx::KorvexMassStorage_t*>(found[2]);
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetDeviceRoot(), WidePath(devices / "Foo") + L"/");
  const auto* pc = dynamic_cast<const kdx::KorvexMassStorage_t*>(found[3]);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->GetStrategy().ToDevicePath(L"/Korvex/x"), L"/Korvex/x");
  EXPECT_NE(dynamic_cast<const kdx::RemovableMedia_t*>(found[4]), nullptr);
  // The broken drive was reported by the scan and warned of by the search.
  EXPECT_EQ(reporter.GetReports().size(), 1u);
  EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(FakeDrives, ThePlainStickIsRemovableMediaAndTheReaderWithoutACardOnlyWhenTheFinderAsks) {
  err::RecordingReporter_t reporter;
  kdxtest::RecordingMessageBox_t box;
  for (bool notReady : {false, true}) {
    kdx::RemovableMediaFinder_t finder(notReady);
    finder.Reset();
    kdx::DeviceList_t devices;
    finder.Find(devices, box);
    std::vector<std::wstring> expected{Name("b")};
    if (notReady) expected.push_back(Name("d"));
    EXPECT_EQ(kdxtest::DeviceNames(devices), expected);
    for (kdx::Device_t* device : devices) {
      auto* media = dynamic_cast<kdx::RemovableMedia_t*>(device);
      ASSERT_NE(media, nullptr);
      EXPECT_EQ(media->GetSupportedTransfers().count(0), 1u);
      delete device;
    }
  }
  // The program's list asks for the readers without a card.
  glo::SmartPtr_t<kdx::Finders_t> finders = kdx::CreateDefaultFinders(true);
  bool asks = false;
  for (kdx::FinderIntf_t* finder : finders->GetFinders())
    if (auto* media = dynamic_cast<kdx::RemovableMediaFinder_t*>(finder)) asks = media->IncludesNotReady();
  EXPECT_TRUE(asks);
}

TEST_F(FakeDrives, TheUpdatersLookupFindsTheFirstUnitOrTheOneWithItsUnitId) {
  err::RecordingReporter_t reporter;
  const auto first = kdx::FindMassStorageUnit();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetUnitId(), 111u);
  EXPECT_EQ(first->GetDeviceRoot(), Root("a"));
  const auto second = kdx::FindMassStorageUnit(222u);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetName(), L"Trail Unit E");
  EXPECT_EQ(kdx::FindMassStorageUnit(999u), nullptr);
}

// Drives listed as units that have no usable description by the time the
// updater looks (taken out after the scan, or the file now a link out of
// the drive): they are passed over without a failure, and a unit after them
// is still found.
TEST(DriveLookup, AListedDriveWithoutItsDescriptionIsPassedOverAndTheNextUnitFound) {
  const fs::path mounts = vdtest::MakeTempDir("lookup-mounts");
  const fs::path outside = vdtest::MakeTempDir("lookup-outside");
  devfile::Description good;
  good.unitId = 333;
  good.displayName = "Trail Unit G";
  devsim::WriteMassStorageUnit(mounts / "good", good);
  devsim::WriteMassStorageUnit(outside, good);
  fs::create_directories(mounts / "gone");
  fs::create_directories(mounts / "linked/Korvex");
  fs::create_symlink(outside / "Korvex/KorvexDevice.xml", mounts / "linked/Korvex/KorvexDevice.xml");
  const auto root = [&](const char* name) { return WidePath(mounts / name) + L"/"; };
  for (const bool withGood : {true, false}) {
    kdx::Drives_t::SetScanner([&](kdx::Drives_t& drives) {
      drives.Add(kdx::Drives_t::kKorvex, root("gone"), L"Gone (G:)");
      drives.Add(kdx::Drives_t::kKorvex, root("linked"), L"Linked (L:)");
      if (withGood) drives.Add(kdx::Drives_t::kKorvex, root("good"), L"Good (K:)");
    });
    kdx::Drives_t::Instance().Reset();
    std::unique_ptr<kdx::KorvexMassStorage_t> unit;
    EXPECT_NO_THROW(unit = kdx::FindMassStorageUnit());
    if (withGood) {
      ASSERT_NE(unit, nullptr);
      EXPECT_EQ(unit->GetDeviceRoot(), root("good"));
    } else {
      EXPECT_EQ(unit, nullptr);
    }
    EXPECT_NO_THROW(unit = kdx::FindMassStorageUnit(333u));
    EXPECT_EQ(unit != nullptr, withGood);
  }
  kdx::Drives_t::SetScanner({});
  kdx::Drives_t::Instance().Reset();
}

}  // namespace
