// The receivers' transfer worker against devsim, without a window: the
// capability queries, the kinds it keeps and lists, the order of a send with
// maps, the region checks, the failures' messages, the serial rate change
// and the receive; the devices' dialog-side Send and Receive through the
// dialog seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "devsim/DevSimFrame.h"
#include "devsim/DevSimMapImage.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Exception.h"
#include "iok/tests/IOK_ChannelTestSupport.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_GpsXferThread.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "mapkit/MapKitImage.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Event.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;

std::wstring XferText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
std::wstring XferText(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// What the worker and its progress thread told the dialog, the message
// boxes and the error report; the threads write while the test reads.
struct XferRecorders_t {
  std::mutex lock;
  std::vector<std::wstring> titles;
  std::vector<std::wstring> rateLine;  // every text of line 5882, in order
  bool done = false;
  bool closed = false;
  std::vector<std::pair<std::wstring, unsigned>> messages;
  std::vector<int> answers;  // answers to give in turn; then 1
  int reports = 0;

  std::vector<std::pair<std::wstring, unsigned>> Messages() {
    std::lock_guard<std::mutex> g(lock);
    return messages;
  }
};

class XferDialog_t : public tui::ProgressDlgIntf_t {
 public:
  explicit XferDialog_t(std::shared_ptr<XferRecorders_t> r) : m_r(std::move(r)) {}
  void SetItemText(int id, const std::wstring& text) override {
    std::lock_guard<std::mutex> g(m_r->lock);
    if (id == tui::kIdcText2 && m_r->rateLine.size() < 64) m_r->rateLine.push_back(text);
  }
  void ShowItem(int, int) override {}
  void SetPosition(int) override {}
  void SetTitle(const std::wstring& text) override {
    std::lock_guard<std::mutex> g(m_r->lock);
    if (m_r->titles.size() < 64) m_r->titles.push_back(text);
  }
  void CenterOnParent() override {}
  void Collapse() override {}
  void ShowProgressBar() override {}
  void HideProgressBar() override {}
  void StartIndefinite() override {}
  void StopIndefinite() override {}
  void DisableCancel() override {}
  void EnableCancel() override {}
  void HideCancel() override {}
  void ShowCancel() override {}
  void ShowDone() override {
    std::lock_guard<std::mutex> g(m_r->lock);
    m_r->done = true;
  }
  void Close() override {
    std::lock_guard<std::mutex> g(m_r->lock);
    m_r->closed = true;
  }

 private:
  std::shared_ptr<XferRecorders_t> m_r;
};

class XferMessages_t : public tui::MessageBoxIntf_t {
 public:
  explicit XferMessages_t(std::shared_ptr<XferRecorders_t> r) : m_r(std::move(r)) {}
  int Show(const std::wstring& text, unsigned flags) override {
    std::lock_guard<std::mutex> g(m_r->lock);
    m_r->messages.emplace_back(text, flags);
    if (m_r->answers.empty()) return 1;
    const int answer = m_r->answers.front();
    m_r->answers.erase(m_r->answers.begin());
    return answer;
  }
  void ShowNoResult(const std::wstring& text, unsigned flags) override { Show(text, flags); }

 private:
  std::shared_ptr<XferRecorders_t> m_r;
};

class XferFatal_t : public err::FatalDialogIntf_t {
 public:
  explicit XferFatal_t(std::shared_ptr<XferRecorders_t> r) : m_r(std::move(r)) {}
  void Report(const std::string&, unsigned, const std::wstring&, const std::string&, const std::wstring&) override {
    std::lock_guard<std::mutex> g(m_r->lock);
    ++m_r->reports;
  }

 private:
  std::shared_ptr<XferRecorders_t> m_r;
};

class XferUi_t : public kdx::TransferUiIntf_t {
 public:
  explicit XferUi_t(const std::shared_ptr<XferRecorders_t>& r) : m_dialog(r), m_messages(r), m_fatal(r) {}
  tui::ProgressDlgIntf_t& GetProgressDlg() override { return m_dialog; }
  tui::MessageBoxIntf_t& GetMessageBox() override { return m_messages; }
  err::FatalDialogIntf_t& GetFatalDialog() override { return m_fatal; }

 private:
  XferDialog_t m_dialog;
  XferMessages_t m_messages;
  XferFatal_t m_fatal;
};

// Records the phases the transfer reports.
struct XferProgress_t : kdx::Progress_t {
  XferProgress_t() : kdx::Progress_t(0, ioa::Phase_t::kInitializing) {}
  void SetPhase(ioa::Phase_t phase, unsigned total) override {
    kdx::Progress_t::SetPhase(phase, total);
    std::lock_guard<std::mutex> g(lock);
    if (phases.empty() || phases.back() != static_cast<int>(phase)) phases.push_back(static_cast<int>(phase));
  }
  std::mutex lock;
  std::vector<int> phases;
};

// The worker's interfaces and its parameters, run on the test's thread as
// the dialog's worker thread would run it.
struct XferRun_t {
  XferRun_t() {
    params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    params.mapImagePath = glo::FromUtf8((vdtest::MakeTempDir("gpsxfer") / "image.tmp").string());
  }
  kdx::TransferUiFactory_t Factory() const {
    auto shared = recorders;
    return [shared](const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
      return std::make_unique<XferUi_t>(shared);
    };
  }
  void Run() {
    dio::LocalAccessPoint_t accessPoint;
    kdx::GpsXferThread_t::ThreadMain(params, accessPoint, stop, Factory());
  }
  // A worker over an open link and channel, with the kinds selected.
  std::unique_ptr<kdx::GpsXferThread_t> Worker(const ioa::Protocols_t& protocols) {
    factory = Factory();
    ui = std::make_unique<XferUi_t>(recorders);
    auto worker = std::make_unique<kdx::GpsXferThread_t>(params, accessPoint, *ui, factory);
    worker->SelectKinds(protocols);
    return worker;
  }

  std::shared_ptr<XferRecorders_t> recorders = std::make_shared<XferRecorders_t>();
  kdx::GpsXferParams_t params;
  win::Event_t stop{true, false};
  dio::LocalAccessPoint_t accessPoint;
  kdx::TransferUiFactory_t factory;
  std::unique_ptr<XferUi_t> ui;
};


void AddTiles(vdb::Database_t& database, int count) {
  for (int i = 0; i < count; ++i)
    database.InsertMap(vdb::Map_t(static_cast<std::uint32_t>(1001 + i), L"Tile " + std::to_wstring(i), 0x000C0001,
                                  L"Topo Test", L"Area of Topo Test"));
}

// A builder in place of the real one: the phases in the builder's order and
// an image holding the map set's directory file and one tile file.
struct XferBuilder_t {
  kdx::MapImageBuilder_t Make() {
    return [this](tui::MessageBoxIntf_t&, thr::Progress_t&, thr::CancelRequested_t&,
                  kdx::MapImagePhaseChangeIntf_t& phases, const std::wstring& destination,
                  const vdb::Database_t& database, const std::wstring& name,
                  const glo::Optional_t<std::uint64_t>& memory, bool elevation, bool fixedGeometry) {
      ++builds;
      destinationName = name;
      deviceMemory = memory.IsSet() ? memory.Get() : 0;
      includeElevation = elevation;
      fixed = fixedGeometry;
      if (link) timeoutWhileBuilding = link->GetDefaultTimeout();
      phases.IndexPhase();
      phases.TrafficPhase();
      phases.BuildPhase();
      mapkit::Image image;
      mapkit::ImagePartition partition;
      partition.files = {{devsim::kMapSetDirectoryName, Directory(database)},
                         {"00001001.TRE", std::string(tileBytes, 'T')}};
      image.partitions.push_back(partition);
      bytes = mapkit::ImageBytes(image);
      vdtest::WriteFileBytes(glo::ToUtf8(destination), bytes);
    };
  }
  // The directory file of the map set, written here (the program's writer
  // asks the installed products): a map record per tile, the name record.
  static std::string Directory(const vdb::Database_t& database) {
    std::string out;
    const auto record = [&out](char type, const std::string& payload) {
      devsim::Bytes head(1, type);
      devsim::Append16(head, payload.size());
      out += head + payload;
    };
    for (const vdb::Map_t& map : database.GetMaps()) {
      devsim::Bytes payload;
      devsim::Append32(payload, map.productId);
      devsim::Append32(payload, map.regionId);
      for (const std::wstring& text : std::vector<std::wstring>{map.productText, map.GetName().GetText(), map.mapText})
        payload += glo::ToUtf8(text) + std::string(1, '\0');
      devsim::Append32(payload, map.regionId);
      devsim::Append32(payload, 0);
      record('L', payload);
    }
    const vdb::VolumeLabel_t& label = database.GetVolumeLabel();
    record('V', glo::ToUtf8(label.text) + std::string(1, '\0') + std::string(1, label.automatic ? '\1' : '\0'));
    return out;
  }

  std::size_t tileBytes = 3000;
  int builds = 0;
  std::wstring destinationName;
  std::uint64_t deviceMemory = 0;
  bool includeElevation = false;
  bool fixed = false;
  iol::Link_t* link = nullptr;
  std::uint32_t timeoutWhileBuilding = 0;
  std::string bytes;
};

std::vector<devsim::LogEntry> HostPackets(const devsim::Log& log, int id = -1) {
  return log.Select([id](const devsim::LogEntry& e) {
    return e.layer == "packet" && e.dir == devsim::Dir::FromHost && (id < 0 || e.id == id);
  });
}

// The silence before the first records count (packet 27) after the packet
// of the id (-1: from the one before it), by devsim's time stamps.
long long PauseBeforeRecords(const devsim::Log& log, int after) {
  const auto packets = HostPackets(log);
  std::int64_t mark = -1;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (packets[i].id == after) mark = packets[i].micros;
    if (packets[i].id == 27) {
      const std::int64_t from = after < 0 ? (i > 0 ? packets[i - 1].micros : 0) : mark;
      return from < 0 ? -1 : (packets[i].micros - from) / 1000;
    }
  }
  return -1;
}

// devsim's USB unit with maps; its tracks go under A301 (the link sends
// none under A302).
devsim::Profile MapUnitProfile(std::uint16_t limit = 255, std::uint16_t status = 0) {
  devsim::Profile profile = devsim::UsbUnitProfile();
  profile.capabilities =
      devsim::Capabilities("L001 A010 A100 D110 A201 D202 D110 D210 A301 D312 D302 A400 D110 A600 A601 A900 A914");
  profile.regionInfo = {3, limit, 1u << 20, status};
  return profile;
}

constexpr const char* kNoKinds = "L001 A010";

}  // namespace

// ---- Capability queries ----------------------------------------------------

TEST(CapabilityQueries, ShortEntriesAreNotHeldAndTheFinderListHasOneFinder) {
  // A protocol without the data types its query needs is not held; the
  // route query goes on to A201.
  EXPECT_FALSE(kdx::CanTransferWaypoints(ioa::Protocols_t::FromText("L001 A010 A100")));
  EXPECT_TRUE(kdx::CanTransferRoutes(ioa::Protocols_t::FromText("L001 A200 D201 A201 D201 D108 D210")));
  EXPECT_TRUE(kdx::CanTransferRoutes(ioa::Protocols_t::FromText("L001 A201 D201 D108 D210")));
  const struct {
    const char* list;
    kdx::TransferKinds_t kinds;
  } cases[] = {{"A901 D902", {16, 17}}, {"A901 D901", {16}}, {"A100 D120", {}}, {"A916", {}}};
  for (const auto& c : cases) {
    kdx::TransferKinds_t kinds;
    kdx::CapabilitiesFinder_t().Find(kinds, ioa::Protocols_t::FromText(c.list));
    EXPECT_EQ(kinds, c.kinds) << c.list;
  }
  kdx::CapabilitiesFinderList_t& first = kdx::GetCapabilitiesFinders();
  kdx::CapabilitiesFinderList_t& second = kdx::GetCapabilitiesFinders();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.Size(), 1u);
}

// ---- Kinds -----------------------------------------------------------------

TEST(GpsWorker, RequestedKindsAllUnsupportedAreListedAndNothingIsSent) {
  kdxtest::SerialUnit_t unit(9001, kNoKinds);
  XferRun_t run;
  run.params.portName = glo::FromUtf8(unit.device.SlavePath());
  run.params.baudRate = 115200;
  run.params.kinds = {0, 1, 2, 3, 4};
  kdxtest::AddUserData(*run.params.database);
  run.Run();
  const auto shown = run.recorders->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, XferText(5733) + L"1" + XferText(5734) + L"2" + XferText(5735) + L"3" + XferText(5736) +
                                L"4" + XferText(5737) + L"5" + XferText(5738) +
                                XferText(5739, {win::GetAppMetaData().GetProductName()}));
  EXPECT_EQ(shown[0].second, 0x30u);
  EXPECT_TRUE(run.recorders->closed);
  EXPECT_FALSE(run.recorders->done);
  // Only the identification crossed the line.
  EXPECT_TRUE(unit.FromHost(27).empty());
  EXPECT_TRUE(unit.FromHost(75).empty());
  EXPECT_TRUE(unit.FromHost(10).empty());
}

TEST(GpsWorker, AReceiveWithoutA400ListsNoProximityLineAndStillReceivesWaypoints) {
  kdxtest::SerialUnit_t unit(9001, "L001 A010 A100 D108");
  unit.receiver.SetRecords("waypoints", {{35, ioktest::Encoded(ioktest::D108("PEAK"))}});
  XferRun_t run;
  run.params.portName = glo::FromUtf8(unit.device.SlavePath());
  run.params.baudRate = 115200;
  run.params.direction = 1;
  run.params.kinds = {1, 2, 3};
  run.Run();
  const auto shown = run.recorders->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first,
            XferText(5733) + L"1" + XferText(5737) + XferText(5739, {win::GetAppMetaData().GetProductName()}));
  EXPECT_EQ(run.params.database->GetWaypoints().size(), 1u);
  EXPECT_TRUE(run.recorders->done);
  // The worker's title, then the completion's.
  ASSERT_FALSE(run.recorders->titles.empty());
  EXPECT_EQ(run.recorders->titles[0], XferText(5782, {L"Handheld Software Version 2.10"}));
}

// ---- Sends -----------------------------------------------------------------

TEST(GpsSend, MapsGoAsRegionBuildUploadPauseThenWaypointsAndTheImageIsGone) {
  ioutest::UsbRig_t rig(MapUnitProfile());
  iou::UsbLink_t& link = rig.Open();
  const std::uint32_t before = link.GetDefaultTimeout();
  iok::Channel_t channel(link);
  XferRun_t run;
  run.params.kinds = {0, 1};
  AddTiles(*run.params.database, 1);
  kdxtest::AddUserData(*run.params.database);
  XferBuilder_t builder;
  builder.link = &link;
  run.params.buildImage = builder.Make();
  auto worker = run.Worker(channel.GetProtocols());
  XferProgress_t progress;
  thr::CancelRequestedFunctor_t cancel;
  worker->Send(cancel, channel, link, L"Roadster", progress);

  EXPECT_EQ(builder.builds, 1);
  EXPECT_EQ(builder.destinationName, L"Roadster");
  EXPECT_EQ(builder.deviceMemory, 1u << 20);
  EXPECT_TRUE(builder.includeElevation);  // the USB profile lists A914
  EXPECT_FALSE(builder.fixed);
  EXPECT_EQ(builder.timeoutWhileBuilding, 15000u);
  EXPECT_EQ(link.GetDefaultTimeout(), before);
  // Region information, build (2, 3, 1), upload (4, 12), then waypoints.
  const std::vector<int> phases = progress.phases;
  const std::vector<int> head(phases.begin(), phases.begin() + std::min<std::size_t>(phases.size(), 5));
  EXPECT_EQ(head, (std::vector<int>{2, 3, 1, 4, 12}));
  EXPECT_NE(std::find(phases.begin(), phases.end(), 7), phases.end());
  const auto packets = HostPackets(rig.log);
  ASSERT_FALSE(packets.empty());
  std::size_t info = packets.size(), start = packets.size();
  for (std::size_t i = 0; i < packets.size(); ++i) {
    if (packets[i].id == 10 && info == packets.size() && packets[i].data == devsim::Bytes("\x3f\x00", 2)) info = i;
    if (packets[i].id == 75 && start == packets.size()) start = i;
  }
  EXPECT_LT(info, start);
  EXPECT_GE(PauseBeforeRecords(rig.log, 45), 195);
  EXPECT_EQ(rig.receiver.File("region/3"), builder.bytes);
  EXPECT_EQ(rig.receiver.Records("waypoints").size(), 2u);
  EXPECT_FALSE(fs::exists(glo::ToUtf8(run.params.mapImagePath)));
  EXPECT_EQ(run.recorders->titles, (std::vector<std::wstring>{XferText(5781, {L"Roadster"})}));
}

TEST(GpsSend, WaypointsAloneHaveNoPause) {
  // The pause, where there is one, stands in every send; a busy machine can
  // open a gap as long in any one send, but not in all of them. So one send
  // of a few without the gap shows there is no pause.
  constexpr int kSends = 5;
  long long shortest = -1;
  for (int send = 0; send < kSends && (shortest < 0 || shortest >= 150); ++send) {
    ioutest::UsbRig_t rig(MapUnitProfile());
    iou::UsbLink_t& link = rig.Open();
    iok::Channel_t channel(link);
    XferRun_t run;
    run.params.kinds = {1};
    kdxtest::AddUserData(*run.params.database);
    auto worker = run.Worker(channel.GetProtocols());
    XferProgress_t progress;
    thr::CancelRequestedFunctor_t cancel;
    worker->Send(cancel, channel, link, L"Roadster", progress);
    const long long pause = PauseBeforeRecords(rig.log, -1);
    ASSERT_GE(pause, 0) << "no records were sent";
    if (shortest < 0 || pause < shortest) shortest = pause;
    EXPECT_TRUE(HostPackets(rig.log, 75).empty());
  }
  EXPECT_LT(shortest, 150);
}

TEST(GpsSend, MoreTilesThanTheRegionHoldsShow5780AndBuildNothing) {
  ioutest::UsbRig_t rig(MapUnitProfile(255));
  iou::UsbLink_t& link = rig.Open();
  iok::Channel_t channel(link);
  XferRun_t run;
  run.params.kinds = {0, 1};
  AddTiles(*run.params.database, 260);
  XferBuilder_t builder;
  run.params.buildImage = builder.Make();
  auto worker = run.Worker(channel.GetProtocols());
  XferProgress_t progress;
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_THROW(worker->Send(cancel, channel, link, L"Roadster", progress), glo::ExitThread_t);
  EXPECT_EQ(builder.builds, 0);
  const auto shown = run.recorders->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, XferText(5780, {L"5"}));
  EXPECT_TRUE(HostPackets(rig.log, 75).empty());
  EXPECT_TRUE(HostPackets(rig.log, 27).empty());
}

TEST(GpsSend, TheRegionStatusDecidesAndOnlyASendAsksBeforeErasing) {
  const struct {
    std::uint16_t status;
    std::int32_t direction;
    int answer;
    unsigned message;  // 0: none
    unsigned flags;
    bool goesOn;
  } cases[] = {
      {0, 0, 1, 0, 0, true},         {1, 0, 1, 5743, 0x30, false}, {2, 1, 1, 5743, 0x30, false},
      {3, 0, 1, 5744, 0x30, false},  {3, 1, 1, 5744, 0x30, false}, {4, 0, 7, 5742, 0x134, false},
      {4, 0, 6, 5742, 0x134, true},  {4, 1, 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("status " + std::to_string(c.status) + " direction " + std::to_string(c.direction) + " answer " +
                 std::to_string(c.answer));
    ioutest::UsbRig_t rig(MapUnitProfile(255, c.status));
    iou::UsbLink_t& link = rig.Open();
    iok::Channel_t channel(link);
    XferRun_t run;
    run.params.kinds = {0};
    run.params.direction = c.direction;
    AddTiles(*run.params.database, 1);
    run.recorders->answers = {c.answer};
    XferBuilder_t builder;
    run.params.buildImage = builder.Make();
    auto worker = run.Worker(channel.GetProtocols());
    XferProgress_t progress;
    thr::CancelRequestedFunctor_t cancel;
    bool ended = false;
    try {
      if (c.direction == 0)
        worker->Send(cancel, channel, link, L"Roadster", progress);
      else
        worker->CheckMapRegion(channel, false);
    } catch (const glo::ExitThread_t&) {
      ended = true;
    }
    EXPECT_EQ(ended, !c.goesOn);
    if (c.direction == 0) {
      EXPECT_EQ(builder.builds, c.goesOn ? 1 : 0);
    }
    const auto shown = run.recorders->Messages();
    if (c.message == 0) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    if (c.message != 5742) {
      EXPECT_EQ(shown[0].first, XferText(c.message));
    }
    EXPECT_NE(shown[0].first.find(L"pre-programmed"), c.message == 5742 ? std::wstring::npos : 0);
    EXPECT_EQ(shown[0].second, c.flags);
  }
}

// ---- Failures --------------------------------------------------------------

TEST(GpsFailures, EachShowsItsMessageOnceAndEndsWithoutSuccessLeavingTheUnitsOldData) {
  const struct {
    const char* name;
    std::function<void(devsim::Profile&)> profile;
    std::function<void(ioutest::UsbRig_t&)> arm;
    std::int32_t direction;
    std::wstring message;
    kdx::DataKinds_t kinds = {0, 4};
  } cases[] = {
      {"abort during the data", [](devsim::Profile& p) { p.regionStopAfter = 2000; }, nullptr, 0, XferText(5788)},
      {"refused region", [](devsim::Profile& p) { p.regionStatus = 1; }, nullptr, 0, XferText(5789)},
      {"unplugged", nullptr,
       [](ioutest::UsbRig_t& rig) {
         rig.faults.Add(devsim::FaultRule{devsim::Dir::FromHost, 36, 2, devsim::FaultKind::Disconnect});
       },
       0, XferText(5793)},
      {"unplugged amid the records", nullptr,
       [](ioutest::UsbRig_t& rig) {
         rig.faults.Add(devsim::FaultRule{devsim::Dir::FromHost, 34, 2, devsim::FaultKind::Disconnect});
       },
       0, XferText(5793), {4}},
      {"invalid waypoint", nullptr,
       [](ioutest::UsbRig_t& rig) {
         devsim::Record pole{110, {}};
         pole.Set("ident", "POLE").Set("lat", (std::int64_t{1} << 30) + 1).Set("lon", std::int64_t{2000});
         rig.receiver.SetRecords("waypoints", {{35, ioktest::Encoded(pole)}});
       },
       1, XferText(8427, {L"POLE"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    devsim::Profile profile = MapUnitProfile();
    if (c.profile) c.profile(profile);
    // Paced as a full-speed pipe, so the unit's stop comes while the host
    // still sends, as on the wire.
    devsim::UsbOptions options;
    options.pacing = true;
    ioutest::UsbRig_t rig(profile, options);
    rig.receiver.SetFile("region/3", "old region");
    rig.receiver.SetRecords("tracks", {{34, "old track"}});
    if (c.arm) c.arm(rig);
    XferRun_t run;
    run.params.usbPath = L"usb:1-1";
    run.params.direction = c.direction;
    run.params.kinds = c.direction == 0 ? c.kinds : kdx::DataKinds_t{1};
    AddTiles(*run.params.database, 1);
    kdxtest::AddUserData(*run.params.database);
    // Enough points that the host is still sending when the unit goes.
    vdb::Track_t track;
    for (int i = 0; i < 5000; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(10 * i, 7)));
    run.params.database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"LONG")), track);
    XferBuilder_t builder;
    builder.tileBytes = 200000;
    run.params.buildImage = builder.Make();
    run.Run();
    const auto shown = run.recorders->Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, c.message);
    EXPECT_EQ(shown[0].second, 0x30u);
    EXPECT_TRUE(run.recorders->closed);
    EXPECT_FALSE(run.recorders->done);
    EXPECT_EQ(run.recorders->reports, 0);
    EXPECT_EQ(rig.receiver.File("region/3"), std::optional<devsim::Bytes>("old region"));
    EXPECT_EQ(rig.receiver.Records("tracks").size(), 1u);
    EXPECT_FALSE(fs::exists(glo::ToUtf8(run.params.mapImagePath)));
  }
}

// On a line at 9600 baud the unit takes the second waypoint twice, answers
// the copy 20 ms late and loses the third: the late answer comes while the
// third crosses the line, and the send ends in the doubt about what the
// unit holds, with what to do, never in a success nor in the message of a
// unit that does not answer.
TEST(GpsFailures, ALateAnswerToADoubledWaypointEndsInTheDoubtAboutTheUnitsRecords) {
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver(ioatest::UnitProfile(9001, 100, "L001 A010 A100 D108"), log, faults);
  devsim::SerialOptions options;
  options.pacingRate = 9600;
  devsim::SerialDevice device(receiver, log, faults, options);
  ASSERT_EQ(devsim::ParseFaultScript("from-host 35 2 duplicate-frame 20\nfrom-host 35 3 drop-frame", faults), "");
  std::string error;
  ASSERT_TRUE(device.Start(&error)) << error;
  XferRun_t run;
  run.params.portName = glo::FromUtf8(device.SlavePath());
  run.params.baudRate = 9600;
  run.params.kinds = {1};
  for (const wchar_t* name : {L"CAMP", L"HARBOUR", L"SUMMIT", L"LAKE"})
    run.params.database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)),
                                        vdb::Waypoint_t(geo::Position_t(4000000, -1200000)));
  run.Run();
  device.Stop();
  const auto shown = run.recorders->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, XferText(5794));
  EXPECT_NE(shown[0].first.find(L"twice"), std::wstring::npos);
  EXPECT_NE(shown[0].first.find(L"send the data to the unit again"), std::wstring::npos);
  EXPECT_EQ(shown[0].second, 0x30u);
  EXPECT_TRUE(run.recorders->closed);
  EXPECT_FALSE(run.recorders->done);
  EXPECT_EQ(run.recorders->reports, 0);
}

TEST(GpsFailures, AUnitWithoutADescriptionIsNamedByNothingAndTheTransferGoesOn) {
  devsim::Profile profile = MapUnitProfile();
  profile.descriptions.clear();
  ioutest::UsbRig_t rig(profile);
  XferRun_t run;
  run.params.usbPath = L"usb:1-1";
  run.params.kinds = {1};
  kdxtest::AddUserData(*run.params.database);
  run.Run();
  EXPECT_EQ(run.recorders->reports, 0);
  EXPECT_TRUE(run.recorders->done);
  ASSERT_FALSE(run.recorders->titles.empty());
  EXPECT_EQ(run.recorders->titles[0], XferText(5781, {L""}));
  EXPECT_EQ(rig.receiver.Records("waypoints").size(), 2u);
}

// ---- Receive ---------------------------------------------------------------

TEST(GpsReceive, WhatWasSentComesBackAndAnEmptyUnitNamesTheKinds) {
  {
    ioutest::UsbRig_t rig(MapUnitProfile());
    {
    XferRun_t send;
    send.params.usbPath = L"usb:1-1";
    send.params.kinds = {0, 1, 3, 4};
    AddTiles(*send.params.database, 2);
    send.params.database->SetVolumeLabel(vdb::VolumeLabel_t(L"TRIP MAPS", false));
    kdxtest::AddUserData(*send.params.database);
    XferBuilder_t builder;
    send.params.buildImage = builder.Make();
      send.Run();
      ASSERT_TRUE(send.recorders->done);
    }
    XferRun_t receive;
    receive.params.usbPath = L"usb:1-1";
    receive.params.direction = 1;
    receive.params.kinds = {0, 1, 3, 4};
    receive.Run();
    EXPECT_TRUE(receive.recorders->done);
    const vdb::Database_t& got = *receive.params.database;
    EXPECT_EQ(got.GetMaps().size(), 2u);
    EXPECT_EQ(got.GetVolumeLabel().text, L"TRIP MAPS");
    EXPECT_EQ(got.GetWaypoints().size(), 2u);
    EXPECT_EQ(got.GetRoutes().size(), 1u);
    EXPECT_EQ(got.GetTracks().size(), 1u);
  }
  ioutest::UsbRig_t empty(MapUnitProfile());
  XferRun_t nothing;
  nothing.params.usbPath = L"usb:1-1";
  nothing.params.direction = 1;
  nothing.params.kinds = {1, 2, 4};
  nothing.Run();
  const auto shown = nothing.recorders->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, XferText(5763, {L"waypoints", L"tracks"}));
  EXPECT_TRUE(nothing.recorders->closed);
  EXPECT_FALSE(nothing.recorders->done);
}

// ---- Serial rates ----------------------------------------------------------

namespace {

// The starts of the link checks in the host's pieces of line bytes after
// `after` (log micros), in milliseconds after it. The simulated line reads a
// frame in as many pieces as its schedule allows, and a loaded machine may
// hold its reader between two of them: the checks are cut from the bytes by
// the line's framing, not by the gaps between pieces.
std::vector<long long> LinkCheckStarts(const std::vector<devsim::LogEntry>& pieces, std::int64_t after) {
  std::vector<long long> times;
  devsim::FrameDecoder decoder;
  std::vector<devsim::DecodedFrame> frames;
  std::int64_t start = -1;  // of the frame being read: its opening DLE's piece
  for (const devsim::LogEntry& e : pieces) {
    if (e.micros <= after) continue;
    for (char c : e.data) {
      if (start < 0 && static_cast<unsigned char>(c) == devsim::kDle) start = e.micros;
      frames.clear();
      decoder.Feed(devsim::Bytes(1, c), frames);
      if (frames.empty()) continue;
      for (const devsim::DecodedFrame& f : frames)
        if (f.good && f.id == 10 && f.data == devsim::Bytes("\x3a\x00", 2)) times.push_back((start - after) / 1000);
      start = -1;
    }
  }
  return times;
}

}  // namespace

TEST(GpsSerial, LinkChecksAreCountedByTheirFramesHoweverTheLineReadsThem) {
  // Link checks 10, 210 and 410 ms after the region's end; the second read
  // in two pieces 103 ms apart (a reader held by a loaded machine), the third with a stray ACK
  // of the host in front of it.
  const devsim::Bytes check = devsim::EncodeFrame(10, devsim::Bytes("\x3a\x00", 2));
  const devsim::Bytes ack = devsim::EncodeFrame(6, devsim::Bytes("\x0a\x00", 2));
  auto piece = [](std::int64_t ms, devsim::Bytes bytes) {
    devsim::LogEntry e;
    e.micros = 5000000 + ms * 1000;
    e.data = std::move(bytes);
    return e;
  };
  const std::vector<devsim::LogEntry> pieces{
      piece(-300, check),  // before the region's end
      piece(10, check),
      piece(210, check.substr(0, 3)),
      piece(313, check.substr(3)),
      piece(409, ack),
      piece(410, check),
  };
  EXPECT_EQ(LinkCheckStarts(pieces, 5000000), (std::vector<long long>{10, 210, 410}));
}

namespace {

struct SerialXfer_t {
  SerialXfer_t(const std::string& list, std::uint32_t rate, devsim::Profile profile = {})
      : unit(WithRegion(std::move(profile), list), list) {
    run.params.portName = glo::FromUtf8(unit.device.SlavePath());
    run.params.baudRate = rate;
    run.params.buildImage = builder.Make();
    AddTiles(*run.params.database, 1);
    kdxtest::AddUserData(*run.params.database);
  }
  static devsim::Profile WithRegion(devsim::Profile profile, const std::string& list) {
    if (profile.capabilities.empty()) profile = ioatest::UnitProfile(9001, 100, list);
    profile.regionInfo = {3, 255, 1u << 20, 0};
    return profile;
  }
  // The host's link checks (command 58) after the region's end, with their
  // times in milliseconds after it.
  std::vector<long long> ChecksAfterRegion() const {
    std::vector<long long> times;
    std::int64_t end = -1;
    for (const devsim::LogEntry& e : unit.FromHost()) {
      if (e.id == 45) end = e.micros;
      if (end >= 0 && e.id == 10 && e.data == devsim::Bytes("\x3a\x00", 2)) times.push_back((e.micros - end) / 1000);
    }
    return times;
  }
  // The starts of the host's link checks after the region's end (the unit
  // hears none of them), in milliseconds after it.
  std::vector<long long> LinkChecksAfterRegion() const {
    const auto ends = unit.FromHost(45);
    if (ends.empty()) return {};
    return LinkCheckStarts(unit.log.Of("bytes", devsim::Dir::FromHost), ends.front().micros);
  }
  // Line 5882's texts before the completion page's.
  std::vector<std::wstring> RateLine() {
    std::lock_guard<std::mutex> g(run.recorders->lock);
    std::vector<std::wstring> lines = run.recorders->rateLine;
    if (!lines.empty() && lines.back() == XferText(5712)) lines.pop_back();
    return lines;
  }
  std::wstring Rate(std::uint32_t rate) { return XferText(5740, {std::to_wstring(rate)}); }

  kdxtest::SerialUnit_t unit;
  XferRun_t run;
  XferBuilder_t builder;
};

constexpr const char* kSerialMaps = "L001 A010 A100 D108 A900 A001";

}  // namespace

TEST(GpsSerial, ARaisedRateCarriesTheUploadOnlyThenTheLineSettlesAt9600) {
  SerialXfer_t x(kSerialMaps, 57600);
  x.run.params.kinds = {0, 1};
  x.run.Run();
  ASSERT_TRUE(x.run.recorders->done) << (x.run.recorders->Messages().empty() ? L"" : x.run.recorders->Messages()[0].first);
  EXPECT_EQ(x.RateLine(),
            (std::vector<std::wstring>{x.Rate(9600), XferText(5745), x.Rate(57600), x.Rate(9600)}));
  EXPECT_TRUE(x.builder.fixed);
  // The region's data crossed at 57600, the waypoints at 9600.
  bool fastData = false;
  for (const devsim::LogEntry& e : x.unit.log.Of("bytes", devsim::Dir::FromHost))
    if (e.baud == 57600) fastData = true;
  EXPECT_TRUE(fastData);
  const auto checks = x.ChecksAfterRegion();
  ASSERT_FALSE(checks.empty());
  // 800 ms of quiet and the first check's own 200 ms.
  EXPECT_GE(checks[0], 990);
  EXPECT_EQ(x.unit.receiver.Records("waypoints").size(), 2u);
  EXPECT_EQ(x.unit.device.UnitRate(), 9600u);
}

// (A unit without A001 cannot be shown against devsim: the channel adds A001
// to every list a unit sends, and no unit of the fallback table has maps.)
TEST(GpsSerial, ASendWithoutMapsNeverChangesTheRate) {
  SerialXfer_t x(kSerialMaps, 57600);
  x.run.params.kinds = {1, 3, 4};
  x.run.Run();
  EXPECT_TRUE(x.run.recorders->done);
  EXPECT_EQ(x.RateLine(), (std::vector<std::wstring>{x.Rate(9600)}));
  EXPECT_TRUE(x.unit.FromHost(48).empty());
  for (const devsim::LogEntry& e : x.unit.log.Of("bytes", devsim::Dir::FromHost)) EXPECT_EQ(e.baud, 9600u);
  EXPECT_EQ(x.unit.receiver.Records("waypoints").size(), 2u);
}

TEST(GpsSerial, AUnitSilentAfterTheUploadIsCheckedEvery200MsFor10Seconds) {
  devsim::Profile profile = ioatest::UnitProfile(9001, 100, kSerialMaps);
  profile.dropOnRateMismatch = true;
  profile.rateAfterRegion = 57600;
  SerialXfer_t x(kSerialMaps, 57600, profile);
  x.run.params.kinds = {0, 1};
  const auto start = std::chrono::steady_clock::now();
  x.run.Run();
  const auto shown = x.run.recorders->Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, XferText(5793));
  const auto checks = x.LinkChecksAfterRegion();
  ASSERT_GE(checks.size(), 2u);
  // 800 ms of quiet and 200 ms before the first try; then a try at least
  // every 200 ms plus its wait for the answer.
  EXPECT_GE(checks[0], 990);
  for (std::size_t i = 1; i < checks.size(); ++i) {
    EXPECT_GE(checks[i] - checks[i - 1], 150) << i;
    EXPECT_LE(checks[i] - checks[i - 1], 700) << i;
  }
  EXPECT_GE(checks.back(), 10000);
  EXPECT_LE(checks.back(), 11800);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(x.unit.receiver.Records("waypoints").empty());
}

TEST(GpsSerial, ACancelWhileTheLineSettlesIsTheUsersCancellation) {
  SerialXfer_t x(kSerialMaps, 57600);
  x.run.params.kinds = {0, 1};
  std::atomic<bool> finished{false};
  std::thread watcher([&] {
    // Set the stop as soon as the region has ended: the worker is then in
    // its 800 ms of quiet.
    while (!finished) {
      if (!x.unit.FromHost(45).empty()) {
        x.run.stop.Set();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  x.run.Run();
  finished = true;
  watcher.join();
  EXPECT_TRUE(x.run.recorders->Messages().empty());
  EXPECT_FALSE(x.run.recorders->done);
  EXPECT_FALSE(x.run.recorders->closed);
  EXPECT_EQ(x.run.recorders->reports, 0);
  EXPECT_TRUE(x.ChecksAfterRegion().empty());
}

// ---- The devices' dialog side ----------------------------------------------

namespace {

// The dialog seam answered by the test: what the device handed the dialog.
struct XferSeam_t {
  XferSeam_t() {
    kdx::SetGpsTransferDialogRunner([this](const kdx::GpsXferParams_t& params) {
      calls.push_back(params);
      return result;
    });
  }
  ~XferSeam_t() { kdx::SetGpsTransferDialogRunner(nullptr); }
  std::vector<kdx::GpsXferParams_t> calls;
  int result = kdx::kTransferDialogOk;
};

}  // namespace

TEST(GpsDevices, SendAndReceiveRunTheDialogAndASecondReceiveDeletesTheFirstDatabase) {
  ioutest::UsbRig_t rig(MapUnitProfile());
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  XferSeam_t seam;
  vdb::Database_t document(vdb::Name_t(L""), 32);
  document.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"CAMP")), vdb::Waypoint_t(geo::Position_t(0, 0)));
  gps.Send(document, {1});
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].direction, 0);
  // The worker reads a copy of its own, which outlives the document.
  ASSERT_NE(seam.calls[0].database, nullptr);
  EXPECT_NE(seam.calls[0].database.get(), &document);
  EXPECT_EQ(seam.calls[0].database->GetWaypoints().size(), 1u);
  EXPECT_EQ(seam.calls[0].usbPath, std::optional<std::wstring>(L"usb:1-1"));
  EXPECT_FALSE(seam.calls[0].portName.has_value());
  // The image's temporary file is the transfer's only.
  EXPECT_FALSE(fs::exists(glo::ToUtf8(seam.calls[0].mapImagePath)));

  vdb::Database_t* first = gps.Receive({1});
  ASSERT_NE(first, nullptr);
  std::weak_ptr<vdb::Database_t> firstHeld = seam.calls[1].database;
  seam.calls.clear();
  vdb::Database_t* second = gps.Receive({1});
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(firstHeld.expired());
  EXPECT_EQ(seam.calls[0].direction, 1);

  seam.result = 2;
  EXPECT_THROW(gps.Send(document, {1}), kdx::IncompleteTransfer_t);
  EXPECT_THROW(gps.Receive({1}), kdx::IncompleteTransfer_t);
}

TEST(GpsDevices, WithoutTheOptionsWindowASerialTransferRunsAt115200AndSavesNoRate) {
  kdxtest::SerialUnit_t unit(9001, kSerialMaps);
  const auto gps = unit.MakeGps();
  kdx::DeviceSettings_t& settings = kdx::GetDeviceSettings();
  const std::wstring saved = settings.serialBaudRate.Get();
  settings.serialBaudRate.Set(L"38400");
  XferSeam_t seam;
  vdb::Database_t document(vdb::Name_t(L""), 32);
  gps->Send(document, {1});
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].baudRate, std::optional<std::uint32_t>(115200));
  EXPECT_EQ(seam.calls[0].portName, std::optional<std::wstring>(gps->GetPortName()));
  EXPECT_EQ(settings.serialBaudRate.Get(), L"38400");
  settings.serialBaudRate.Set(saved);
}

TEST(GpsDevices, UsbUnitsAreNamedByTheirOwnNameOrDescriptionAndUnitIdAndGiveTheirClock) {
  const struct {
    const char* list;
    const char* unitName;
    std::wstring name;
  } cases[] = {
      {"L001 A010 A100 D110 A601", "Trail Blazer", L"Trail Blazer"},
      {"L001 A010 A100 D110 A601", "", L"Roadster (Unit ID 123)"},
      {"L001 A010 A100 D110", "Trail Blazer", L"Roadster (Unit ID 123)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    devsim::Profile profile = devsim::UsbUnitProfile();
    profile.capabilities = devsim::Capabilities(c.list);
    profile.unitName = c.unitName;
    profile.unitId = 123;
    profile.time = devsim::TimeData{7, 4, 2026, 9, 30, 15};
    ioutest::UsbRig_t rig(profile);
    kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
    EXPECT_EQ(gps.GetName(), c.name);
    EXPECT_EQ(gps.GetTime().GetSeconds(), glo::Time_t(2026, 7, 4, 9, 30, 15).GetSeconds());
  }
}
