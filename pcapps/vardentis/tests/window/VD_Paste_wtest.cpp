// Paste in the running program: a database another process copied to the
// window system's clipboard comes into the document, and the Edit menu
// offers Paste while a copy is there.

#include <glib-unix.h>
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_Pump.h"
#include "frame/VD_MainFrame.h"
#include "frame/VD_SystemClipboard.h"
#include "support/RealInput.h"
#include "support/TestChild.h"
#include "vdb/doc/VDB_Clipboard.h"

namespace {

gboolean StopServingClipboard(gint, GIOCondition, gpointer loop) {
  static_cast<vdwx::MainLoop_t*>(loop)->Quit();
  return G_SOURCE_REMOVE;
}

// Paste as the Edit menu shows it, opened with a click on its title.
bool PasteShown(vdtest::RealInput_t& input, vd::MainFrame_t& frame) {
  const std::vector<vdtest::ShownItem_t> shown = input.ReadMenuOf(frame, L"Edit");
  for (const vdtest::ShownItem_t& item : shown) {
    if (item.id == vd::ToWindowId(vd::cmd::kEditPaste)) return item.enabled;
  }
  ADD_FAILURE() << "no Paste in the Edit menu";
  return false;
}

// The menu opened again until it shows Paste as wanted: the X server's word
// that the clipboard's owner changed comes a moment after the change.
bool PasteShownSoon(vdtest::RealInput_t& input, vd::MainFrame_t& frame, bool wanted) {
  for (int look = 0; look < 5; ++look) {
    if (PasteShown(input, frame) == wanted) return true;
    vdtest::PumpFor(200);
  }
  return false;
}

}  // namespace

// The other program: copies a database of two waypoints and a track, and
// serves the clipboard until told to stop. Runs only when started by the
// test below.
VD_CHILD_TEST(PastePeer, CopyDatabase) {
  {
    vdb::Database_t copied(vdb::Name_t(L""), 32);
    copied.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Ridge")), vdb::Waypoint_t(geo::Position_t(1000, 2000)));
    copied.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Tarn")), vdb::Waypoint_t(geo::Position_t(3000, 4000)));
    vdb::Track_t track;
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000, 2000)));
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(3000, 4000)));
    copied.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Climb")), track);
    vd::SystemClipboard_t clipboard(vd::SystemClipboard_t::Mode_t::kWrite);
    vdb::CopyDatabase(clipboard, copied);
  }
  vdwx::MainLoop_t loop;
  g_unix_fd_add(vdtest::GetPeerStopDescriptor(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                &StopServingClipboard, &loop);
  vdtest::SignalPeerReady();
  loop.Run();
}

namespace {

class PasteWindow : public vdapptest::AppTest_t {};

TEST_F(PasteWindow, ADatabaseCopiedByAnotherProgramPastesWithCtrlV) {
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  vdb::Database_t& database = app.GetDocument().GetDatabase();
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Home")), vdb::Waypoint_t(geo::Position_t(5, 5)));
  database.EndTransaction();

  vdtest::PeerChild_t peer("PastePeer.CopyDatabase");
  if (peer.IsReady()) {
    frame.Raise();
    frame.GetMapWindow().SetFocus();
    vdapptest::PumpUntil([&] { return frame.IsActive(); });
    wxUIActionSimulator keys;
    keys.Char('v', wxMOD_CONTROL);
    vdapptest::PumpUntil([&] { return database.GetWaypoints().size() >= 3; });
  }
  ASSERT_TRUE(peer.IsReady());
  EXPECT_EQ(peer.Stop(), 0);

  EXPECT_EQ(database.GetWaypoints().size(), 3u);
  EXPECT_TRUE(database.HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Tarn"))));
  EXPECT_TRUE(database.HasTrack(vdb::TrackId_t(vdb::Name_t(L"Climb"))));
  EXPECT_TRUE(vdapptest::Boxes().empty());
  // One step: Undo takes the paste back and leaves Home.
  app.GetDocument().OnEditUndo();
  EXPECT_EQ(database.GetWaypoints().size(), 1u);
  EXPECT_TRUE(database.GetTracks().empty());
  app.ExitInstance();
}

// The menu's question is answered once for each owner of the clipboard, so
// the answer must follow the owner: offered while another program holds a
// copy, withdrawn when that program ends, offered again for the next one.
TEST_F(PasteWindow, EditOffersPasteWhileAnotherProgramHoldsACopyAndNotOnceItHasEnded) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  frame.Raise();
  vdapptest::PumpUntil([&] { return frame.IsActive(); });

  for (int round = 0; round < 2; ++round) {
    vdtest::PeerChild_t peer("PastePeer.CopyDatabase");
    ASSERT_TRUE(peer.IsReady()) << round;
    EXPECT_TRUE(PasteShownSoon(input, frame, true)) << "a copy held by another program, round " << round;
    EXPECT_EQ(peer.Stop(), 0);
    EXPECT_TRUE(PasteShownSoon(input, frame, false)) << "its owner has ended, round " << round;
  }
  EXPECT_TRUE(vdapptest::Boxes().empty());
  app.ExitInstance();
}

}  // namespace
