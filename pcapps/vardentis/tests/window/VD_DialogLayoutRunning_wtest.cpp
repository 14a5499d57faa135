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

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_CommandIds.h"
#include "VD_DialogLayoutTable.h"
#include "VD_TestBoxes.h"
#include "devsim/DevSimPackets.h"
#include "devsim/DevSimRecords.h"
#include "frame/VD_MainFrame.h"
#include "glo/GLO_StringConv.h"
#include "support/RealInput.h"
#include "tui/TUI_ProgressDlg.h"

namespace dialoglayoutrunning {

using dialoglayout::Case_t;
using dialoglayout::DialogLayout;
using dialoglayout::Step_t;
using vdapptest::SettleFrame;

struct RunningCase_t {
  Case_t c;
  // The dialog's class as its source spells it.
  const char* dialogClass;
};
void PrintTo(const RunningCase_t& c, std::ostream* out) { *out << c.c.name; }

void Send(wxWindow& window, unsigned command) {
  wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
  window.ProcessWindowEvent(event);
}

// A real click in the middle of the button, once the dialog offers it.
void ClickShown(wxDialog& dialog, int id) {
  auto* button = dynamic_cast<wxButton*>(dialog.FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  vdtest::PumpUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }, 15000);
  ASSERT_TRUE(button->IsShownOnScreen() && button->IsEnabled()) << id;
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());
  input.ClickMiddle(*button);
}
Step_t ClickOn(int id) {
  return [id](wxDialog& dialog) { ClickShown(dialog, id); };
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

// Left while the transfer runs, by a real click on Abort or by Escape: the
// dialog ends at once, says nothing more, and the program writes nothing
// more to the unit.
Step_t Leave(bool escape) {
  return [escape](wxDialog& dialog) {
    auto& progress = dynamic_cast<tui::ProgressDlgBase_t&>(dialog);
    ASSERT_FALSE(progress.IsDone()) << "the transfer ended before it was left";
    vdapptest::Boxes().clear();
    vdtest::RealInput_t input;
    ASSERT_TRUE(input.IsReady());
    const auto start = std::chrono::steady_clock::now();
    if (escape) {
      dialog.Raise();
      vdtest::PumpUntil([&] { return dialog.IsActive(); }, 3000);
      input.Stroke(WXK_ESCAPE);
    } else {
      ClickShown(dialog, tui::kIdcAbort);
    }
    vdtest::PumpUntil(
        [&] {
          wxTheApp->ProcessIdle();
          return !dialog.IsModal();
        },
        5000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_FALSE(dialog.IsModal()) << (escape ? "Escape" : "Abort") << " left the transfer running";
    EXPECT_LT(took.count(), 3000) << "the dialog took that long to end";
    const std::size_t frames = FramesFromProgram();
    vdtest::PumpFor(1500);
    EXPECT_EQ(FramesFromProgram(), frames) << "the program went on talking to the unit";
    for (const vdapptest::Box_t& box : vdapptest::Boxes())
      ADD_FAILURE() << "a box after " << (escape ? "Escape" : "Abort") << ": " << glo::ToUtf8(box.text);
  };
}

const std::vector<std::string> kAbort = {"Abort"};

const std::vector<RunningCase_t>& Cases() {
  static const std::vector<RunningCase_t> cases = {
      {{"ReceiveProgressRunning", kAbort,
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kReceiveFromDevice); }, UnitWithTrack,
        {ClickOn(wxID_OK)}, WhileTracksMove("Receiving tracks..."), Leave(false)},
       "kdx::GpsXferDialog_t"},
      {{"ReceiveProgressRunningEscape", kAbort,
        [](DialogLayout&, vd::MainFrame_t& frame) { Send(frame, vd::cmd::kReceiveFromDevice); }, UnitWithTrack,
        {ClickOn(wxID_OK)}, WhileTracksMove("Receiving tracks..."), Leave(true)},
       "kdx::GpsXferDialog_t"},
      {{"SendProgressRunning", kAbort, SendTrack, UnitWithTrack, {ClickOn(wxID_OK)},
        WhileTracksMove("Sending tracks..."), Leave(false)},
       "kdx::GpsXferDialog_t"},
  };
  return cases;
}

class RunningDialog : public DialogLayout, public ::testing::WithParamInterface<RunningCase_t> {
 public:
  static void TearDownTestSuite() {
    std::printf("layout check (running dialogs): %d dialogs, %d pages, %d buttons checked\n",
                dialoglayout::Figures().dialogs, dialoglayout::Figures().pages, dialoglayout::Figures().buttons);
  }
};

TEST_P(RunningDialog, ShowsEveryControlAndAbortWhollyWhileItsWorkRunsAndLeavingStopsTheWork) {
  EXPECT_EQ(RunCase(GetParam().c), GetParam().dialogClass) << GetParam().c.name << ": another dialog opened";
}

INSTANTIATE_TEST_SUITE_P(Running, RunningDialog, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RunningCase_t>& info) {
                           return std::string(info.param.c.name);
                         });

}  // namespace dialoglayoutrunning
