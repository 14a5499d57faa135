// The progress dialogs while their work runs, Abort offered: each opened
// the program's way and put to the layout check of VD_DialogLayout_wtest.cpp
// while the unit or the server at the other end is still busy, then left
// the way a user leaves it (a click on Abort, or Escape), which is to stop
// the work at once and quietly. The entries name the class of the dialog
// they reach, as the second table's do, for tools/check-dialog-classes.py.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_CommandIds.h"
#include "VD_DialogLayoutTable.h"
#include "VD_DialogLayoutUpdates.h"
#include "VD_TestBoxes.h"
#include "VD_UserDataDialogs.h"
#include "dialogs/VD_DouglasFilterDlg.h"
#include "dialogs/VD_TrackDialog.h"
#include "dialogs/VD_TrackFilterDialog.h"
#include "devsim/DevSimCardProgrammer.h"
#include "devsim/DevSimPackets.h"
#include "devsim/DevSimRecords.h"
#include "frame/VD_MainFrame.h"
#include "glo/GLO_StringConv.h"
#include "support/RealInput.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "upd/UPD_Installer.h"
#include "usb/tests/USB_SimRig.h"
#include "tui/TUI_ProgressDlg.h"

namespace dialoglayoutrunning {

using dialoglayout::Case_t;
using dialoglayout::DialogLayout;
using dialoglayout::Step_t;
using vdapptest::SettleFrame;

using RunningCase_t = dialoglayout::ClassCase_t;

void Send(wxWindow& window, unsigned command) {
  wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
  window.ProcessWindowEvent(event);
}

using dialoglayout::ClickButtonOf;
Step_t ClickOn(int id) {
  return [id](wxDialog& dialog) { ClickButtonOf(dialog, id); };
}

// The unit the case talks to, kept where the steps can reach it while the
// program runs.
dialoglayout::SerialUnit_t*& CurrentUnit() {
  static dialoglayout::SerialUnit_t* unit = nullptr;
  return unit;
}

// A track of that many points, as a walk leaves it on a unit: a few metres
// apart, a second between them.
constexpr int kTrackPoints = 1500;
std::vector<devsim::Packet> UnitTrack() {
  std::vector<devsim::Packet> packets;
  devsim::Record header{312, {}};
  header.Set("dspl", std::int64_t{1}).Set("color", std::int64_t{0}).Set("trk_ident", "RIVER WALK");
  packets.push_back({devsim::kTrackHeader, *devsim::EncodeRecord(header)});
  for (int i = 0; i < kTrackPoints; ++i) {
    devsim::Record point{302, {}};
    point.Set("lat", std::int64_t{dialoglayout::kLat + 40 * i})
        .Set("lon", std::int64_t{dialoglayout::kWest + 25 * i})
        .Set("time", std::int64_t{1000000000 + i})
        .Set("alt", 120.0 + i % 7)
        .Set("new_trk", std::int64_t{i == 0 ? 1 : 0});
    packets.push_back({devsim::kTrackPoint, *devsim::EncodeRecord(point)});
  }
  return packets;
}

// devsim's serial unit (the receiver of the device dialogs' cases), its
// track log holding a long walk, its bytes crossing at 9600 baud: the
// track's transfer runs for most of a minute either way.
std::shared_ptr<void> UnitWithTrack() {
  devsim::SerialOptions line;
  line.pacingRate = 9600;
  auto unit = std::make_shared<dialoglayout::SerialUnit_t>(line);
  unit->receiver.SetRecords("tracks", UnitTrack());
  CurrentUnit() = unit.get();
  return std::shared_ptr<void>(unit.get(), [unit](void*) { CurrentUnit() = nullptr; });
}

// The same walk in the document, to be sent.
void SendTrack(DialogLayout& test, vd::MainFrame_t& frame) {
  vdb::Track_t track;
  for (int i = 0; i < kTrackPoints; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(dialoglayout::kLat + 40 * i, dialoglayout::kWest + 25 * i)));
  test.Database().InsertTrack(vdb::TrackId_t(vdb::Name_t(L"River walk")), track);
  test.Database().EndTransaction();
  Send(frame, vd::cmd::kSendToDevice);
}

std::string Label(wxDialog& dialog, int id) {
  wxWindow* window = dialog.FindWindow(id);
  return window ? glo::ToUtf8(window->GetLabel().ToStdWstring()) : std::string();
}

// The transfer under way with its tracks: the bar has moved off its start
// while the records arrive (or go), Abort offered. The transfer goes on in
// the dialog's idle time, which the check's steps (run in an idle pass GTK
// does not enter again) give it here.
Step_t WhileTracksMove(const char* phase) {
  return [phase](wxDialog& dialog) {
    auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
    vdtest::PumpUntil(
        [&] {
          wxTheApp->ProcessIdle();
          return progress.GetBarPosition() > 0 && Label(dialog, tui::kIdcText1) == phase;
        },
        30000);
    EXPECT_EQ(Label(dialog, tui::kIdcText1), phase);
    EXPECT_GT(progress.GetBarPosition(), 0) << "the bar stayed at its start while the tracks moved: "
                                            << Label(dialog, tui::kIdcText3);
    EXPECT_FALSE(progress.IsDone());
    EXPECT_TRUE(dialog.FindWindow(tui::kIdcAbort)->IsEnabled());
  };
}

// The frames the program has sent the unit so far.
std::size_t FramesFromProgram() {
  std::size_t frames = 0;
  for (const devsim::LogEntry& entry : CurrentUnit()->log.Entries())
    if (entry.layer == "frame" && entry.dir == devsim::Dir::FromHost) ++frames;
  return frames;
}

// Left while the work runs, by a real click on Abort or by Escape: the
// dialog ends at once and says nothing more, and the work has stopped
// (stopped: what the case finds after, given the time to go on).
Step_t Leave(bool escape, std::function<void()> stopped) {
  return [escape, stopped](wxDialog& dialog) {
    auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
    ASSERT_FALSE(progress.IsDone()) << "the work ended before it was left";
    vdapptest::Boxes().clear();
    vdtest::RealInput_t input;
    ASSERT_TRUE(input.IsReady());
    const auto start = std::chrono::steady_clock::now();
    if (escape) {
      dialog.Raise();
      vdtest::PumpUntil([&] { return dialog.IsActive(); }, 3000);
      input.Stroke(WXK_ESCAPE);
    } else {
      ClickButtonOf(dialog, tui::kIdcAbort);
    }
    vdtest::PumpUntil(
        [&] {
          wxTheApp->ProcessIdle();
          return !dialog.IsModal();
        },
        5000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_FALSE(dialog.IsModal()) << (escape ? "Escape" : "Abort") << " left the work running";
    EXPECT_LT(took.count(), 3000) << "the dialog took that long to end";
    stopped();
    for (const vdapptest::Box_t& box : vdapptest::Boxes())
      ADD_FAILURE() << "a box after " << (escape ? "Escape" : "Abort") << ": " << glo::ToUtf8(box.text);
  };
}

// What the unit saw from that time on (its clock), frames and notes
// without their bytes: which frames came and when tells a late reader from
// a writer that went on.
constexpr std::int64_t kLogBefore = 200000;
std::string UnitLogFrom(std::int64_t micros) {
  std::string text;
  for (const devsim::LogEntry& entry : CurrentUnit()->log.Entries())
    if (entry.micros >= micros && entry.layer != "bytes") text += devsim::Log::Line(entry) + "\n";
  return text;
}

// The program writes nothing more to the unit.
void UnitLeftAlone() {
  // What the program wrote before the end may still wait in the line, which
  // the unit reads at its pace (late on a loaded machine): count from the
  // moment the unit has taken in all of it.
  // A line that never empties is a program still writing, not a count to
  // take.
  ASSERT_TRUE(vdtest::PumpUntil([] { return CurrentUnit()->device.LineBytesUnread() == 0; }, 3000))
      << CurrentUnit()->device.LineBytesUnread() << " bytes the program wrote never reached the unit";
  const std::size_t frames = FramesFromProgram();
  const std::int64_t counted = CurrentUnit()->log.Now();
  vdtest::PumpFor(1500);
  EXPECT_EQ(FramesFromProgram(), frames) << "the program went on talking to the unit:\n"
                                         << UnitLogFrom(counted - kLogBefore);
}
Step_t LeaveUnit(bool escape) { return Leave(escape, UnitLeftAlone); }

const std::vector<std::string> kAbort = {"Abort"};

// devsim's card programmer on the USB path the erase dialog lists, its card
// blank; from the Erase click on, the 40th bulk call waits with nothing
// moved until its pipe is aborted, as a programmer that stops answering.
struct StallingProgrammer_t {
  StallingProgrammer_t() { rig.Attach(usbtest::kPath, programmer); }
  devsim::CardProgrammer programmer{usbtest::ShapeOf(0xEC, 0x73)};
  usbtest::SimRig_t rig;
};
StallingProgrammer_t*& CurrentProgrammer() {
  static StallingProgrammer_t* programmer = nullptr;
  return programmer;
}
std::shared_ptr<void> Programmer() {
  auto programmer = std::make_shared<StallingProgrammer_t>();
  CurrentProgrammer() = programmer.get();
  return std::shared_ptr<void>(programmer.get(), [programmer](void*) { CurrentProgrammer() = nullptr; });
}
void EraseThatStalls(wxDialog& setup) {
  CurrentProgrammer()->programmer.StallBulk(40);
  ClickButtonOf(setup, wxID_OK);
}
constexpr int kCardStall = 3;
void WhileTheProgrammerStalls(wxDialog&) {
  vdtest::PumpUntil(
      [] {
        wxTheApp->ProcessIdle();
        return CurrentProgrammer()->programmer.Stalled();
      },
      15000);
  ASSERT_TRUE(CurrentProgrammer()->programmer.Stalled()) << "the erase never reached the stalled call";
}
// Abort ends the stalled call (the worker is not left waiting in it).
void ProgrammerLetGo() {
  const bool stalled = CurrentProgrammer()->programmer.Stalled();
  // A worker left waiting would hold up the programmer's teardown for good.
  if (stalled) CurrentProgrammer()->programmer.Abort(0);
  EXPECT_FALSE(stalled) << "the stalled call was never aborted: the worker was left running";
}

// A waypoint sent to the card programmer, whose bulk call stalls once the
// card's writing has begun.
void SendWaypointToAStallingCard(DialogLayout& test, vd::MainFrame_t& frame) {
  test.Database().InsertWaypoint(dialoglayout::Wpt(L"Mill"),
                                 vdb::Waypoint_t(geo::Position_t(dialoglayout::kLat, dialoglayout::kWest)));
  test.Database().EndTransaction();
  Send(frame, vd::cmd::kSendToDevice);
}
Step_t SendToStallingCard() {
  return [](wxDialog& dialog) {
    CurrentProgrammer()->programmer.StallBulk(kCardStall);
    dialoglayout::SendTo(L"USB Data Card Programmer")(dialog);
  };
}

// The maximum-points filter of a long track, as the user sees it run: the
// worker moves the bar a third of the way, then goes on until the dialog
// tells it to stop (which a filter of a real track does between two of its
// points). The document's track is never touched by a worker, held or not.
constexpr int kFilteredPoints = 60;
// The track dialog's Filter... button.
constexpr int kTrackFilter = vd::TrackDialog_t::kFilter;
constexpr std::chrono::seconds kFilterHeld{120};
class HeldFilter_t : public wxEventFilter {
 public:
  HeldFilter_t() { wxEvtHandler::AddFilter(this); }
  ~HeldFilter_t() override { wxEvtHandler::RemoveFilter(this); }
  // Before the dialog starts its worker, which it does as it opens.
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_INIT_DIALOG) return Event_Skip;
    auto* dialog = dynamic_cast<vd::DouglasFilterDlg_t*>(event.GetEventObject());
    if (dialog == nullptr) return Event_Skip;
    dialog->SetSimplify([this](vdb::Track_t&, vdb::Track_t::point_iterator, vdb::Track_t::point_iterator, unsigned,
                               thr::Progress_t* progress, const win::Event_t* stop) {
      started = true;
      progress->SetPosition(progress->GetTotal() / 3);
      const auto until = std::chrono::steady_clock::now() + kFilterHeld;
      while (!stop->Wait(20) && std::chrono::steady_clock::now() < until) {
      }
      stopped = stop->Wait(0);
    });
    return Event_Skip;
  }
  std::atomic<bool> started{false}, stopped{false};
};
HeldFilter_t*& CurrentFilter() {
  static HeldFilter_t* filter = nullptr;
  return filter;
}
std::shared_ptr<void> HeldFilter() {
  auto filter = std::make_shared<HeldFilter_t>();
  CurrentFilter() = filter.get();
  return std::shared_ptr<void>(filter.get(), [filter](void*) { CurrentFilter() = nullptr; });
}

// A zigzag walk of its own in the document, its dialog open.
const vdb::TrackId_t kLongWalk(vdb::Name_t(L"Long walk"));
DialogLayout*& FilteringTest() {
  static DialogLayout* test = nullptr;
  return test;
}
void OpenLongTrack(DialogLayout& test, vd::MainFrame_t&) {
  vdb::Track_t track;
  for (int i = 0; i < kFilteredPoints; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(
        geo::Position_t(dialoglayout::kLat + (i % 2) * 300, dialoglayout::kWest + 50 * i)));
  test.Database().InsertTrack(kLongWalk, track);
  test.Database().EndTransaction();
  FilteringTest() = &test;
  vd::GetUserDataDialogs().OpenTrack(kLongWalk, false);
}
std::size_t LongWalkPoints() {
  const vdb::Track_t* track = FilteringTest()->Database().FindTrack(kLongWalk);
  return track != nullptr ? track->GetPointCount() : 0;
}

// In the filter's dialog, as the user picks it: Maximum Points, 2 typed
// over the count offered, OK.
void FilterToTwoPoints(wxDialog& dialog) {
  using Filter_t = vd::TrackFilterDialog_t;
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());
  wxWindow* method = dialog.FindWindow(Filter_t::kMethodMaximumPoints);
  ASSERT_NE(method, nullptr);
  vdtest::PumpUntil([&] { return method->IsShownOnScreen(); }, 5000);
  input.ClickMiddle(*method);
  SettleFrame();
  wxWindow* count = dialog.FindWindow(Filter_t::kMaximumPoints);
  ASSERT_NE(count, nullptr);
  vdtest::PumpUntil([&] { return count->IsEnabled(); }, 5000);
  input.ClickMiddle(*count);
  SettleFrame();
  input.Stroke('a', wxMOD_CONTROL);
  input.Stroke('2');
  SettleFrame();
  auto* field = dynamic_cast<wxTextCtrl*>(count);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->GetValue(), "2");
  ClickButtonOf(dialog, Filter_t::kOk);

}

// The bar a third of the way, Abort offered, the worker still at it.
void WhileTheFilterRuns(wxDialog& dialog) {
  auto* running = dynamic_cast<tui::ProgressDlgBase_t*>(&dialog);
  ASSERT_NE(running, nullptr) << dialoglayout::ClassName(dialog) << " opened, not the filter's progress";
  auto& progress = *running;
  vdtest::PumpUntil(
      [&] {
        wxTheApp->ProcessIdle();
        return progress.GetBarPosition() > 0;
      },
      15000);
  ASSERT_TRUE(CurrentFilter()->started) << "the filter's worker never started";
  EXPECT_EQ(progress.GetBarPosition(), 33);
  EXPECT_FALSE(progress.IsDone());
  EXPECT_TRUE(dialog.FindWindow(tui::kIdcAbort)->IsEnabled());
}

// The worker was told to stop, and the track is as it was.
Step_t LeaveFilter(bool escape) {
  return Leave(escape, [] {
    vdtest::PumpUntil([] { return CurrentFilter()->stopped.load(); }, 3000);
    EXPECT_TRUE(CurrentFilter()->stopped) << "the filter's worker was left running";
    EXPECT_EQ(LongWalkPoints(), static_cast<std::size_t>(kFilteredPoints));
  });
}

const std::vector<RunningCase_t>& Cases() {
  static const std::vector<RunningCase_t> cases = {
      {{"ReceiveProgressRunning", kAbort,
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kReceiveFromDevice); }, UnitWithTrack,
        {ClickOn(wxID_OK)}, WhileTracksMove("Receiving tracks..."), LeaveUnit(false)},
       "kdx::GpsXferDialog_t"},
      {{"ReceiveProgressRunningEscape", kAbort,
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kReceiveFromDevice); }, UnitWithTrack,
        {ClickOn(wxID_OK)}, WhileTracksMove("Receiving tracks..."), LeaveUnit(true)},
       "kdx::GpsXferDialog_t"},
      {{"SendProgressRunning", kAbort, SendTrack, UnitWithTrack, {ClickOn(wxID_OK)},
        WhileTracksMove("Sending tracks..."), LeaveUnit(false)},
       "kdx::GpsXferDialog_t"},
      {{"EraseProgressRunning", kAbort,
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kEraseStorageCard); }, Programmer,
        {EraseThatStalls}, WhileTheProgrammerStalls, Leave(false, ProgrammerLetGo)},
       "vd::UsbEraseDialog_t"},
      {{"EraseProgressRunningEscape", kAbort,
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kEraseStorageCard); }, Programmer,
        {EraseThatStalls}, WhileTheProgrammerStalls, Leave(true, ProgrammerLetGo)},
       "vd::UsbEraseDialog_t"},
      {{"CardProgrammerProgressRunning", kAbort, SendWaypointToAStallingCard, Programmer, {SendToStallingCard()},
        WhileTheProgrammerStalls, Leave(false, ProgrammerLetGo)},
       "kdx::DcpXferDialog_t"},
      {{"CardProgrammerProgressRunningEscape", kAbort, SendWaypointToAStallingCard, Programmer, {SendToStallingCard()},
        WhileTheProgrammerStalls, Leave(true, ProgrammerLetGo)},
       "kdx::DcpXferDialog_t"},
      {{"FilterProgressRunning", kAbort, OpenLongTrack, HeldFilter, {ClickOn(kTrackFilter), FilterToTwoPoints},
        WhileTheFilterRuns, LeaveFilter(false)},
       "vd::DouglasFilterDlg_t"},
      {{"FilterProgressRunningEscape", kAbort, OpenLongTrack, HeldFilter, {ClickOn(kTrackFilter), FilterToTwoPoints},
        WhileTheFilterRuns, LeaveFilter(true)},
       "vd::DouglasFilterDlg_t"},
  };
  return cases;
}

class RunningDialog : public dialoglayout::ClassTable {
 public:
  static void TearDownTestSuite() { PrintFigures("running dialogs"); }
};

TEST_P(RunningDialog, ShowsEveryControlAndAbortWhollyWhileItsWorkRunsAndLeavingStopsTheWork) { CheckCase(); }

INSTANTIATE_TEST_SUITE_P(Running, RunningDialog, ::testing::ValuesIn(Cases()), dialoglayout::ClassCaseName);

// Help, Check for Software Updates against a loopback server that holds
// its answer (the check's request), or that sends half the installer and
// then holds the rest (the download after Software Updates' Yes).
constexpr std::chrono::seconds kHeld{120};

// The server in the child, where the steps can reach it.
vdtest::TestHttpServer_t*& CurrentServer() {
  static vdtest::TestHttpServer_t* server = nullptr;
  return server;
}

// The request's bar is a marquee: the dialog is under way once it shows
// with its button. The program has asked the server by then.
void WhileTheServerHolds(wxDialog& dialog) {
  vdtest::PumpUntil(
      [&] {
        wxTheApp->ProcessIdle();
        return dialog.IsShownOnScreen() && CurrentServer()->Recorded().size() >= 1;
      },
      15000);
  ASSERT_FALSE(CurrentServer()->Recorded().empty()) << "the program asked the server nothing";
  vdtest::PumpFor(300);
}

// The installer asked for and half of it sent, the rest held: the bar
// shows the half within a second or two of the request, though the half
// came in one burst inside the first update interval and nothing follows.
void WhileTheDownloadHolds(wxDialog& dialog) {
  const auto asked = [] {
    for (const std::string& path : CurrentServer()->Requests())
      if (path.rfind("/setup.exe", 0) == 0) return true;
    return false;
  };
  vdtest::PumpUntil(
      [&] {
        wxTheApp->ProcessIdle();
        return asked();
      },
      15000);
  ASSERT_TRUE(asked()) << "the program did not ask for the installer";
  auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
  const auto start = std::chrono::steady_clock::now();
  vdtest::PumpUntil(
      [&] {
        wxTheApp->ProcessIdle();
        // The bar and its line are two calls from the worker: a line read
        // between them still says the step before, so wait for the line
        // that names the bar's own position.
        const int bar = progress.GetBarPosition();
        return bar >= 50 && Label(dialog, tui::kIdcText3) == std::to_string(bar) + "% complete";
      },
      5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(progress.GetBarPosition(), 50) << "the bar is stale with half the installer in";
  EXPECT_EQ(Label(dialog, tui::kIdcText3), "50% complete");
  EXPECT_FALSE(progress.IsDone());
  vdtest::PumpFor(300);
}

// No dialog follows the one left (Software Updates, a failure's report);
// one shown on the way to it, which the toolkit's idle pass may offer
// again, is none.
void ArmFollower(const std::set<const wxWindow*>& shown, std::string& followed) {
  vdwx::WhenModalDialogShows([&shown, &followed](wxDialog& next) {
    if (shown.count(&next) != 0) {
      ArmFollower(shown, followed);
      return;
    }
    followed = dialoglayout::ClassName(next);
    next.EndModal(wxID_CANCEL);
  });
}
void NothingFollows() {
  std::string followed;
  const std::set<const wxWindow*> shown = vdwx::ShownTopLevels();
  ArmFollower(shown, followed);
  vdtest::PumpFor(1500);
  vdwx::ForgetModalDialogActions();
  EXPECT_EQ(followed, "") << "a dialog followed the one left";
}

// The program has let go of the connection the server held: the server,
// which takes one connection at a time, takes the next.
void ServerTakesTheNext() {
  const std::size_t before = CurrentServer()->Connections();
  const int next = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(next, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(CurrentServer()->Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(next, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  vdtest::PumpUntil([&] { return CurrentServer()->Connections() > before; }, 3000);
  close(next);
  EXPECT_GT(CurrentServer()->Connections(), before) << "the program still holds the server's connection";
}

void DownloadStopped() {
  NothingFollows();
  ServerTakesTheNext();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(upd::GetInstallerPath())))
      << "an installer was put in place after the download was left";
}

void CheckForUpdates(DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kCheckForUpdates); }

const std::vector<RunningCase_t>& UpdateCases() {
  static const std::vector<RunningCase_t> cases = {
      {{"UpdateCheckRunning", kAbort, CheckForUpdates, nullptr, {}, WhileTheServerHolds, Leave(false, NothingFollows)},
       "net::TextHttpXferDlg_t"},
      {{"UpdateCheckRunningEscape", kAbort, CheckForUpdates, nullptr, {}, WhileTheServerHolds,
        Leave(true, NothingFollows)},
       "net::TextHttpXferDlg_t"},
      {{"UpdateDownloadRunning", kAbort, CheckForUpdates, nullptr, {dialoglayout::UntilItEnds, ClickOn(win::kIdOk)},
        WhileTheDownloadHolds, Leave(false, DownloadStopped)},
       "net::HttpXferDialog_t"},
  };
  return cases;
}

VD_CHILD_TEST(DialogLayoutRunningUpdatesChild, EveryCase) {
  const char* only = std::getenv("VD_RUNNING_UPDATE_CASE");
  for (const RunningCase_t& c : UpdateCases()) {
    if (only == nullptr || std::string(only) != c.c.name) continue;
    vdtest::TestHttpServer_t server(vdtest::TestHttpServer_t::Mode_t::kTls);
    ASSERT_TRUE(server.IsReady());
    CurrentServer() = &server;
    const updtest::MachineSettings_t settings(server.Port(), server.CaFile());
    const bool download = std::string(c.c.name) == "UpdateDownloadRunning";
    // The offer gives the installer's size in kilobytes.
    vdtest::TestHttpServer_t::Reply_t half = vdtest::TestHttpServer_t::Reply_t::Ok(std::string(512 * 1024, 'v'));
    half.missingBytes = 512 * 1024;
    half.stall = true;
    dialoglayout::OfferNewerBuild(server, half, download ? std::chrono::milliseconds(0) : kHeld);
    dialoglayout::UpdatesRun_t run;
    run.Run(c.c, c.dialogClass);
    CurrentServer() = nullptr;
  }
}

class RunningUpdates : public ::testing::TestWithParam<RunningCase_t> {};

// Each case in a child of its own: the machine settings naming the server
// are read once a process.
TEST_P(RunningUpdates, ShowsEveryControlAndAbortWhollyWhileTheServerHoldsAndLeavingStopsTheTransfer) {
  const std::filesystem::path root = vdtest::MakeTempDir("layout-running-machine");
  vdtest::ChildEnvironment environment(
      "DialogLayoutRunningUpdatesChild.EveryCase",
      {"KORVEX_MACHINE_ROOT=" + root.string(), std::string("VD_RUNNING_UPDATE_CASE=") + GetParam().c.name},
      {"KORVEX_MACHINE_ROOT=", "VD_RUNNING_UPDATE_CASE="});
  EXPECT_EQ(vdtest::RunChild(environment), 0);
}

INSTANTIATE_TEST_SUITE_P(Running, RunningUpdates, ::testing::ValuesIn(UpdateCases()),
                         [](const ::testing::TestParamInfo<RunningCase_t>& info) {
                           return std::string(info.param.c.name);
                         });

}  // namespace dialoglayoutrunning
