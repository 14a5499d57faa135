// The document in the running program: the command-line file, the title,
// the recent-file menu and the undo keys.

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "VD_AppTest.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_Pump.h"
#include "VD_RecentFileList.h"
#include "vdb/doc/VDB_DocStream.h"
#include "win/WIN_RegKey.h"

namespace {

namespace fs = std::filesystem;

// A test writes any file it needs into m_dir, creates the application with MakeApp, checks
// InitInstance, works on the main frame and ends with ExitInstance. The recent-file list lives in
// a saved key that outlasts an application object, so SetUp empties it before the test body runs.
class DocumentWindow : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    // A clean recent-file list for each test.
    vd::RecentFileList_t(10).Save(vd::GetRecentFileKey());
    m_dir = vdtest::MakeTempDir("docwin");
  }
  // Stores one waypoint, so a loaded document can be told from a new one by its waypoint count,
  // and the stem "trip" is what the title checks expect.
  fs::path WriteTrip() {
    vdb::Database_t database(vdb::Name_t(L""), 32);
    database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Summit")), vdb::Waypoint_t(geo::Position_t(100, 200)));
    const fs::path path = m_dir / "trip.vdb";
    vdb::SaveDocumentFile(path.wstring(), database, vdb::GetCurrentDocInfo());
    return path;
  }
  static void Pump(const std::function<bool()>& done) { vdapptest::PumpUntil(done); }

  fs::path m_dir;
};

TEST_F(DocumentWindow, TheCommandLineFileGivesTheTitleAndTheRecentFileEntry) {
  const fs::path trip = WriteTrip();
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({trip.wstring()}));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  EXPECT_EQ(frame.GetTitle(), "trip - Vardentis");
  EXPECT_EQ(app.GetDocument().GetDatabase().GetWaypoints().size(), 1u);

  wxMenu& file = frame.GetFileMenu();
  const wxMenuItem* entry = file.FindItem(vd::ToWindowId(vd::cmd::kFileMru1));
  ASSERT_NE(entry, nullptr);
  // The menu shows the slot number as a mnemonic and the full path, while the title shows the stem
  // alone.
  EXPECT_EQ(entry->GetItemLabel().ToStdWstring(), L"&1 " + trip.wstring());
  // Slot ids run on from kFileMru1, so with one file opened the second id must have no item.
  EXPECT_EQ(file.FindItem(vd::ToWindowId(vd::cmd::kFileMru1 + 1)), nullptr);

  // New keeps the entry; the list is in the profile after exit.
  wxCommandEvent newCommand(wxEVT_MENU, vd::ToWindowId(vd::cmd::kFileNew));
  frame.ProcessWindowEvent(newCommand);
  EXPECT_EQ(frame.GetTitle(), "Untitled - Vardentis");
  EXPECT_NE(file.FindItem(vd::ToWindowId(vd::cmd::kFileMru1)), nullptr);
  // The saved value is read only after the frame is destroyed and ExitInstance has run, because it
  // is the state after exit that counts.
  frame.Destroy();
  app.ExitInstance();
  EXPECT_EQ(vd::GetRecentFileKey().GetStringValue(L"File1"), trip.wstring());

  // Chosen from the menu of the next run, it opens again.
  vdapptest::Boxes().clear();
  m_app.reset();
  // Destroy on a top-level window only queues its deletion. Idle processing deletes the old frame
  // before a second application is made.
  wxTheApp->ProcessIdle();
  vd::Application_t& again = MakeApp();
  // No file is passed, so the title "trip" can only come from the saved list.
  ASSERT_TRUE(again.InitInstance({}));
  wxCommandEvent recent(wxEVT_MENU, vd::ToWindowId(vd::cmd::kFileMru1));
  vd::GetMainFrame().ProcessWindowEvent(recent);
  EXPECT_EQ(vd::GetMainFrame().GetTitle(), "trip - Vardentis");
  EXPECT_TRUE(vdapptest::Boxes().empty());
  again.ExitInstance();
}

TEST_F(DocumentWindow, CtrlZAndCtrlYUndoAndRedoWhileTheirItemsFollowTheJournals) {
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vd::MainFrame_t& frame = vd::GetMainFrame();
  vdb::Database_t& database = app.GetDocument().GetDatabase();
  wxMenuItem* undo = frame.GetMenuBar()->FindItem(vd::ToWindowId(vd::cmd::kEditUndo));
  wxMenuItem* redo = frame.GetMenuBar()->FindItem(vd::ToWindowId(vd::cmd::kEditRedo));
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(undo->GetItemLabel(), "&Undo\tCtrl+Z");
  EXPECT_EQ(redo->GetItemLabel(), "R&edo\tCtrl+Y");
  // Sends the update events now instead of waiting for idle time, so the enabled states read next
  // are current.
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(undo->IsEnabled());
  EXPECT_FALSE(redo->IsEnabled());

  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Summit")), vdb::Waypoint_t(geo::Position_t(100, 200)));
  // Ends the insertion as one undo step, so a single Ctrl+Z empties the database again.
  database.EndTransaction();
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(undo->IsEnabled());
  EXPECT_FALSE(redo->IsEnabled());

  // Simulated keys go to whichever window has the focus, so the frame must be active before the
  // first key is sent.
  frame.Raise();
  frame.GetMapWindow().SetFocus();
  Pump([&] { return frame.IsActive(); });
  wxUIActionSimulator keys;
  keys.Char('z', wxMOD_CONTROL);
  // The key arrives through the event queue. Pump returns no result, so the condition is checked
  // again after it.
  Pump([&] { return database.IsEmpty(); });
  EXPECT_TRUE(database.IsEmpty());
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(undo->IsEnabled());
  EXPECT_TRUE(redo->IsEnabled());

  keys.Char('y', wxMOD_CONTROL);
  Pump([&] { return !database.IsEmpty(); });
  EXPECT_EQ(database.GetWaypoints().size(), 1u);
  frame.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(undo->IsEnabled());
  EXPECT_FALSE(redo->IsEnabled());
  app.ExitInstance();
}

TEST_F(DocumentWindow, ClosingAModifiedDocumentAsksAndCancelKeepsTheProgramRunning) {
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  vdb::Database_t& database = app.GetDocument().GetDatabase();
  database.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Summit")), vdb::Waypoint_t(geo::Position_t(100, 200)));
  database.EndTransaction();
  // The answers are used in order: Cancel stops the first Close, and No lets the second one
  // through without saving.
  vdapptest::BoxAnswers() = {win::kIdCancel, win::kIdNo};
  EXPECT_FALSE(vd::GetMainFrame().Close());
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, L"Save changes to Untitled?");
  EXPECT_NE(app.GetMainWnd(), nullptr);
  EXPECT_TRUE(vd::GetMainFrame().Close());
  EXPECT_EQ(vdapptest::Boxes().size(), 2u);
  app.ExitInstance();
}

}  // namespace
