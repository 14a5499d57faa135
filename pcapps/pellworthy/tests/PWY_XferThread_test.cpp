// The unit software transfer against devsim's unit-software profile, on a
// pseudo-terminal and on its in-process USB device: what goes to the unit,
// what the user is told and how the transfer ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PWY_XferTestSupport.h"
#include "PWY_RegionWriter.h"
#include "PWY_XferThread.h"
#include "devsim/DevSimSerial.h"
#include "devsim/DevSimUnitSoftware.h"
#include "devsim/DevSimUsb.h"
#include "dio/DIO_AccessPoint.h"
#include "iou/IOU_FindDevices.h"
#include "kdx/devices/KDX_Drives.h"
#include "iou/tests/IOU_DevsimTransport.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"

namespace {

namespace fs = std::filesystem;
using pwytest::Text;

std::string RegionData(int id, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((id * 7 + i * 13) % 256);
  return bytes;
}

std::string WriteRegionFile(const std::string& name, const std::vector<std::string>& records) {
  static const fs::path folder = vdtest::MakeTempDir("xfer");
  return pwytest::WriteRegionFile(folder / name, records);
}

std::string WriteRawFile(const std::string& name, std::size_t size) {
  static const fs::path folder = vdtest::MakeTempDir("raw");
  const fs::path path = folder / name;
  std::ofstream(path, std::ios::binary) << RegionData(4, size);
  return path.string();
}

// devsim's unit on a pty or on USB, with the unit's waits recorded instead
// of waited for.
struct Unit_t {
  explicit Unit_t(devsim::Profile profile, bool onUsb = false) : receiver(std::move(profile), log, faults) {
    pwytest::UseUpdaterTexts();
    m_delay = app::SetXferDelay([this](unsigned ms, thr::CancelRequested_t&) { waits.push_back(ms); });
    if (onUsb) {
      usb = std::make_unique<devsim::UsbDevice>(receiver, log, faults);
      provider = std::make_unique<ioutest::DevsimProvider_t>(*usb);
      m_paths = iou::SetDevicePathsProvider([] { return std::vector<std::wstring>{L"usb:1-1"}; });
      receiver.SetReenumerate([this](bool plugged) { plugged ? usb->Replug() : usb->Unplug(); });
      usb->Start();
    } else {
      serial = std::make_unique<devsim::SerialDevice>(receiver, log, faults);
      std::string error;
      EXPECT_TRUE(serial->Start(&error)) << error;
    }
  }
  ~Unit_t() {
    if (serial) serial->Stop();
    if (usb) {
      receiver.SetReenumerate({});
      usb->Stop();
      iou::SetDevicePathsProvider(std::move(m_paths));
    }
    app::SetXferDelay(std::move(m_delay));
  }
  app::UnitConnection_t Connection(std::uint32_t rate = 9600) const {
    app::UnitConnection_t unit;
    unit.description = "Wayfarer";
    if (usb) {
      unit.kind = app::UnitConnection_t::Kind_t::kUsb;
      unit.unitId.Set(receiver.profile().unitId);
    } else {
      unit.portName.Set(serial->SlavePath());
      unit.baudRate.Set(rate);
    }
    return unit;
  }
  std::size_t FromHost(int id) const {
    return log.Select([id](const devsim::LogEntry& e) {
                return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == id;
              }).size();
  }
  std::vector<int> RegionsStarted() const {
    std::vector<int> ids;
    for (const auto& e : log.Select([](const devsim::LogEntry& e) {
           return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == devsim::kRegionStart;
         }))
      ids.push_back(static_cast<std::uint8_t>(e.data[0]) | static_cast<std::uint8_t>(e.data[1]) << 8);
    return ids;
  }

  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  std::unique_ptr<devsim::SerialDevice> serial;
  std::unique_ptr<devsim::UsbDevice> usb;
  std::unique_ptr<ioutest::DevsimProvider_t> provider;
  std::vector<unsigned> waits;

 private:
  app::XferDelay_t m_delay;
  iou::DevicePathsProvider_t m_paths;
};

// One run of the worker on the test's thread, as the dialog's thread runs it.
struct Run_t {
  Run_t(const app::UnitConnection_t& unit, const std::string& file) {
    params.unit = unit;
    candidates.SetExplicitFile(file);
  }
  Run_t& Go() {
    params.candidates = &candidates;
    params.endedWell = [this] { endedWell = true; };
    dio::LocalAccessPoint_t accessPoint;
    app::XferThread_t::ThreadMain(params, accessPoint, stop, pwytest::Factory(recorders));
    return *this;
  }
  bool Done() const { return recorders->dialog.Done(); }
  bool Closed() const { return recorders->dialog.Closed(); }
  std::vector<std::wstring> Messages() const { return recorders->Messages(); }

  app::XferParams_t params;
  app::Candidates_t candidates;
  std::shared_ptr<pwytest::XferRecorders_t> recorders = std::make_shared<pwytest::XferRecorders_t>();
  win::Event_t stop{true, false};
  bool endedWell = false;
};

std::vector<std::wstring> Texts(std::initializer_list<unsigned> ids) {
  std::vector<std::wstring> texts;
  for (unsigned id : ids) texts.push_back(Text(id));
  return texts;
}

TEST(XferThread, ARegionFileGoesRegionByRegionEachOnItsOwnLinkWithCancelHiddenForRegion12) {
  Unit_t unit(devsim::UnitSoftwareProfile());
  const std::string file = WriteRegionFile("three.rgn", {"R:0:0:100", "R:12:0:300", "R:3:0:600"});
  Run_t run(unit.Connection(), file);
  // Only region 3 has a checksum to compare: one check, after region 3.
  run.params.options.checksums[3] = devsim::RegionChecksum(RegionData(3, 600), 600);
  run.Go();
  EXPECT_TRUE(run.Done());
  EXPECT_TRUE(run.endedWell);
  EXPECT_TRUE(run.Messages().empty());
  EXPECT_EQ(unit.RegionsStarted(), (std::vector<int>{12, 3}));
  EXPECT_EQ(unit.receiver.File("region/12"), RegionData(12, 300));
  EXPECT_EQ(unit.receiver.File("region/3"), RegionData(3, 600));
  // The unit was opened for the product data, for each region and for the
  // check: four handshakes.
  EXPECT_EQ(unit.FromHost(devsim::kProductRequest), 4u);
  EXPECT_EQ(unit.FromHost(devsim::kChecksumRequest), 1u);
  EXPECT_EQ(unit.waits, (std::vector<unsigned>{app::kChecksumWait}));
  // The check comes after region 3 has ended.
  const auto ends = unit.log.Select([](const devsim::LogEntry& e) {
    return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == devsim::kRegionComplete;
  });
  const auto checks = unit.log.Select([](const devsim::LogEntry& e) {
    return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == devsim::kChecksumRequest;
  });
  ASSERT_EQ(ends.size(), 2u);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_GT(checks.front().micros, ends.back().micros);
  EXPECT_EQ(run.recorders->dialog.Title(), Text(app::kIdsCompleteTitle));
  EXPECT_EQ(run.recorders->dialog.Line(tui::kIdcText3), Text(app::kIdsComplete));
  // Cancel is hidden while region 12 goes and shown after it.
  std::vector<std::wstring> cancels;
  for (const std::wstring& note : run.recorders->dialog.Notes())
    if (note.find(L"cancel") != std::wstring::npos) cancels.push_back(note);
  EXPECT_EQ(cancels, (std::vector<std::wstring>{L"hide cancel", L"show cancel", L"show cancel"}));
  // The wake sentence reaches the unit before any frame.
  const auto fromHost = unit.log.Select(
      [](const devsim::LogEntry& e) { return e.layer == "bytes" && e.dir == devsim::Dir::FromHost; });
  ASSERT_FALSE(fromHost.empty());
  EXPECT_EQ(fromHost.front().data.find("$PKRVO,,G\r\n"), 0u) << devsim::Hex(fromHost.front().data);
}

TEST(XferThread, ADifferingChecksumIsToldAndTheLaterRegionsAreNotSent) {
  Unit_t unit(devsim::UnitSoftwareProfile());
  const std::string file = WriteRegionFile("differs.rgn", {"R:3:0:200", "R:14:0:200"});
  Run_t run(unit.Connection(), file);
  run.params.options.checksums[3] = 0x12345678;
  run.Go();
  EXPECT_FALSE(run.Done());
  EXPECT_TRUE(run.Closed());
  EXPECT_FALSE(run.endedWell);
  EXPECT_EQ(run.Messages(), Texts({app::kIdsChecksumDiffers}));
  EXPECT_EQ(unit.RegionsStarted(), (std::vector<int>{3}));
}

TEST(XferThread, TheCandidatesCodeDecidesWhetherAnythingIsSent) {
  Unit_t unit(devsim::UnitSoftwareProfile());  // product 67 at 2.50
  const fs::path folder = vdtest::MakeTempDir("candidates");
  const std::string same = (folder / "006702000250.rgn").string();
  fs::copy_file(WriteRegionFile("same.rgn", {"R:3:0:50"}), same);
  struct Case_t {
    std::string file;
    bool iFlag;
    std::vector<int> answers;
    std::vector<unsigned> told;
    bool sent, endedWell;
  };
  const std::string older = (folder / "006701000200.rgn").string();
  fs::copy_file(WriteRegionFile("older.rgn", {"R:3:0:50"}), older);
  const std::string other = (folder / "006802000260.rgn").string();
  fs::copy_file(WriteRegionFile("other.rgn", {"R:3:0:50"}), other);
  const std::string newer = (folder / "006703000350.rgn").string();
  fs::copy_file(WriteRegionFile("newer.rgn", {"R:3:0:50"}), newer);
  for (const Case_t& c : {Case_t{same, true, {}, {app::kIdsSameNotSent}, false, true},
                          Case_t{same, false, {7}, {app::kIdsSameAsk}, false, true},
                          Case_t{other, false, {}, {app::kIdsNoFileFits}, false, false},
                          Case_t{newer, false, {}, {app::kIdsNoFileFits}, false, false},
                          Case_t{older, true, {}, {app::kIdsNewerNotSent}, false, true},
                          Case_t{older, false, {6}, {app::kIdsNewerAsk}, true, true}}) {
    SCOPED_TRACE(c.file + (c.iFlag ? " /i" : ""));
    const std::size_t before = unit.RegionsStarted().size();
    Run_t run(unit.Connection(), c.file);
    run.candidates.SetExplicitFile({});
    app::Candidate_t candidate;
    ASSERT_TRUE(app::Candidates_t::FromFileName(c.file, candidate));
    run.candidates.Add(candidate);
    run.params.options.iFlag = c.iFlag;
    run.recorders->messages.answers = c.answers;
    run.Go();
    std::vector<unsigned> told = c.told;
    std::vector<std::wstring> expected;
    for (unsigned id : told) expected.push_back(Text(id));
    EXPECT_EQ(run.Messages(), expected);
    EXPECT_EQ(unit.RegionsStarted().size() > before, c.sent);
    EXPECT_EQ(run.Done(), c.sent);
    EXPECT_EQ(run.Closed(), !c.sent);
    EXPECT_EQ(run.endedWell, c.endedWell);
  }
}

TEST(XferThread, TheSerialRateFollowsTheRecordAndTheOldUnitsLimit) {
  struct Case_t {
    std::int16_t version;
    std::uint32_t record;
    std::uint32_t used;
  };
  for (const Case_t& c : {Case_t{201, 57600, 38400}, Case_t{202, 57600, 57600}, Case_t{201, 9600, 9600},
                          Case_t{260, 9600, 9600}}) {
    SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.record));
    devsim::Profile profile = devsim::UnitSoftwareProfile();
    profile.softwareVersion = c.version;
    Unit_t unit(profile);
    Run_t run(unit.Connection(c.record), WriteRegionFile("rate.rgn", {"R:3:0:40"}));
    run.Go();
    EXPECT_TRUE(run.Done());
    const std::wstring rate = win::ResourceString_t(app::kIdsLinkRate, __FILE__, __LINE__)
                                  .Format(std::to_wstring(c.used), __FILE__, __LINE__);
    const auto notes = run.recorders->dialog.Notes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), L"text 5881 " + rate), notes.end());
  }
}

TEST(XferThread, ARawFileGoesAsRegion4OrAsTheUploadRegionWhenItIsAnImg) {
  struct Case_t {
    std::string name;
    bool uploadRegion;
    int region;
  };
  for (const Case_t& c : {Case_t{"X.IMG", true, 49}, Case_t{"X.IMG", false, 4}, Case_t{"X.bin", true, 4}}) {
    SCOPED_TRACE(c.name);
    Unit_t unit(devsim::UnitSoftwareProfile());
    Run_t run(unit.Connection(), WriteRawFile(c.name, 700));
    if (c.uploadRegion) run.params.options.uploadRegion.Set(49);
    run.Go();
    EXPECT_TRUE(run.Done());
    EXPECT_EQ(unit.RegionsStarted(), (std::vector<int>{c.region}));
    EXPECT_EQ(unit.receiver.File("region/" + std::to_string(c.region)), RegionData(4, 700));
  }
}

TEST(XferThread, UpdateDataThatCannotBeReadIsToldAndTheDialogCloses) {
  devsim::Profile profile = devsim::UnitSoftwareProfile();
  profile.regionReadyDelayMs = 600;
  profile.softwareRegions.push_back({4, 100, 1u << 20, 5000, 110});
  Unit_t unit(profile);
  const std::string file = WriteRawFile("shrinks.bin", 5000);
  Run_t run(unit.Connection(), file);
  // The file loses its end while the unit prepares the region.
  std::thread transfer([&run] { run.Go(); });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (unit.FromHost(devsim::kRegionStart) == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  fs::resize_file(file, 1000);
  transfer.join();
  EXPECT_EQ(run.Messages(), Texts({app::kIdsUnreadable}));
  EXPECT_TRUE(run.Closed());
  EXPECT_FALSE(run.endedWell);
  // The region closed short: the unit keeps what it had.
  EXPECT_FALSE(unit.receiver.File("region/4").has_value());
  EXPECT_EQ(unit.receiver.RegionVersion(4), std::optional<std::uint16_t>(100));
}

TEST(XferThread, TheMapsRegionOptionAsksBeforeItErasesTheMaps) {
  for (int answer : {6, 7}) {
    SCOPED_TRACE(answer);
    devsim::Profile profile = devsim::UnitSoftwareProfile();
    profile.softwareRegions.push_back({9, 100, 100, 0, 110});
    Unit_t unit(profile);
    Run_t run(unit.Connection(), WriteRegionFile("maps.rgn", {"R:9:0:300"}));
    run.params.options.mapsRegion.Set(9);
    run.recorders->messages.answers = {answer};
    run.Go();
    EXPECT_EQ(run.Messages(), Texts({app::kIdsEraseMapsAsk}));
    if (answer == 6) {
      // The maps region of the unit's answer (5) sent empty, then the file.
      EXPECT_EQ(unit.RegionsStarted(), (std::vector<int>{5, 9}));
      EXPECT_EQ(unit.receiver.File("region/5"), std::string());
      EXPECT_TRUE(run.Done());
    } else {
      EXPECT_TRUE(unit.RegionsStarted().empty());
      EXPECT_TRUE(run.Closed());
    }
  }
}

TEST(XferThread, ADamagedRegionFileIsToldWith135BeforeAnythingGoesToTheUnit) {
  Unit_t unit(devsim::UnitSoftwareProfile());
  const std::string file = WriteRegionFile("short.rgn", {"R:3:0:200"});
  // The region's data runs past the end of the file.
  fs::resize_file(file, fs::file_size(file) - 50);
  Run_t run(unit.Connection(), file);
  run.Go();
  EXPECT_EQ(run.Messages(), Texts({135}));
  EXPECT_TRUE(run.Closed());
  EXPECT_TRUE(unit.RegionsStarted().empty());
}

TEST(XferThread, AUsbUnitThatRestartsWhileItPreparesARegionGetsTheDataOnANewLink) {
  devsim::Profile profile = devsim::UnitSoftwareProfile();
  profile.reenumerateRegion = 3;
  Unit_t unit(profile, true);
  Run_t run(unit.Connection(), WriteRegionFile("usb.rgn", {"R:3:0:3000"}));
  run.Go();
  EXPECT_TRUE(run.Done());
  EXPECT_EQ(unit.log.Select([](const devsim::LogEntry& e) { return e.text == "plugged in again"; }).size(), 1u);
  EXPECT_EQ(unit.receiver.File("region/3"), RegionData(3, 3000));
  EXPECT_EQ(unit.receiver.RegionVersion(3), std::optional<std::uint16_t>(260));
}

TEST(XferThread, ALinkLostOrDamagedPartWayThroughRegion14LeavesTheOldVersionUntilASecondRun) {
  const std::string file = WriteRegionFile("system.rgn", {"R:14:0:20000"});
  for (const bool storm : {false, true}) {
    SCOPED_TRACE(storm ? "a storm of damaged frames" : "the link dropped");
    // The unit installs region 14 only once its whole 20000 bytes came: the
    // end of a region broken off does not install what came before it.
    devsim::Profile profile = devsim::UnitSoftwareProfile();
    for (auto& region : profile.softwareRegions)
      if (region.id == 14) region.updateSize = 20000;
    Unit_t unit(profile);
    if (storm) {
      for (int occurrence = 3; occurrence < 200; ++occurrence)
        unit.faults.Add({devsim::Dir::FromHost, devsim::kRegionData, occurrence, devsim::FaultKind::FlipBytes});
    } else {
      unit.faults.Add({devsim::Dir::FromHost, devsim::kRegionData, 3, devsim::FaultKind::Disconnect});
    }
    Run_t first(unit.Connection(), file);
    first.Go();
    EXPECT_FALSE(first.Done());
    EXPECT_TRUE(first.Closed());
    EXPECT_FALSE(first.endedWell);
    // The handler table's message: a unit that no longer answers, or a port
    // that failed under the transfer.
    ASSERT_EQ(first.Messages().size(), 1u);
    const std::wstring told = first.Messages().front();
    const std::wstring portError = win::ResourceString_t(app::kIdsPortUnusable, __FILE__, __LINE__).Get();
    EXPECT_TRUE(told == Text(app::kIdsNoAnswer) || told.rfind(portError.substr(0, portError.find(L'%')), 0) == 0)
        << glo::ToUtf8(told);
    EXPECT_EQ(unit.receiver.RegionVersion(14), std::optional<std::uint16_t>(250));

    // The unit on a line of its own again, without faults.
    unit.serial->Stop();
    devsim::FaultInjector none;
    devsim::SerialDevice again(unit.receiver, unit.log, none);
    std::string error;
    ASSERT_TRUE(again.Start(&error)) << error;
    app::UnitConnection_t connection = unit.Connection();
    connection.portName.Set(again.SlavePath());
    Run_t second(connection, file);
    second.Go();
    EXPECT_TRUE(second.Done());
    EXPECT_TRUE(second.endedWell);
    EXPECT_EQ(unit.receiver.RegionVersion(14), std::optional<std::uint16_t>(260));
    again.Stop();
  }
}

TEST(XferThread, AUsbUnitThatIsNotOnTheLinkProtocolIsLookedForAsADriveAndWithoutOneDoesNotAnswer) {
  Unit_t unit(devsim::UnitSoftwareProfile(), true);
  // No removable drive at all.
  kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
  kdx::Drives_t::Instance().Reset();
  app::UnitConnection_t connection = unit.Connection();
  connection.unitId.Set(1);
  Run_t run(connection, WriteRegionFile("gone.rgn", {"R:3:0:20"}));
  run.params.options.partNumber.Set("006-B0150-00");
  run.Go();
  kdx::Drives_t::SetScanner({});
  kdx::Drives_t::Instance().Reset();
  EXPECT_EQ(run.Messages(), Texts({app::kIdsNoAnswer}));
  EXPECT_TRUE(run.Closed());
  EXPECT_EQ(unit.FromHost(devsim::kRegionStart), 0u);
}

}  // namespace
