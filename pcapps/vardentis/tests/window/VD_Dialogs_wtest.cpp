// The application's dialogs under the X server: leaving the fields of a
// record dialog with the mouse, Tab and Enter; the colour swatch list; the
// About box and the Copyright Info dialog.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "dialogs/VD_AboutDialog.h"
#include "frame/VD_ColorImageList.h"
#include "VD_ColorStrip.h"
#include "dialogs/VD_DatabaseDialog.h"
#include "VD_Pump.h"
#include "jnl/JNL_UndoJournal.h"
#include "vdb/records/VDB_Color.h"
#include "vdres/CustomResources_app.h"
#include "win/WIN_AppMetaData.h"

namespace {

// Returns nothing, so a caller cannot tell from it whether the condition came true. Tests that
// depend on the outcome check it again afterwards, as Start does with the focus.
void Pump(const std::function<bool()>& done) { vdapptest::PumpUntil(done); }

// For moments with no condition to wait on: 20 rounds with a 5 ms sleep keep events flowing for at
// least 100 ms. That gives an unwanted second apply time to show up before a test counts them. The
// true argument lets Yield return quietly if a yield is already running.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

// Two fields, then Cancel and OK, in that tab order. A field stores its text
// as the comment of a waypoint of its own; "bad" is refused.
class FieldsDialog_t : public vd::DatabaseDialog_t {
 public:
  enum : int { kFirst = 1001, kSecond = 1002 };
  // One call of ApplyField. focusStillThere is taken during the call, which is how a test tells an
  // apply made before the focus moves from one made after it.
  struct Apply_t {
    int id;
    std::string value;
    bool focusStillThere;
  };

  // applyFields lists the ids that may be passed to ApplyField; an empty list switches applying
  // off while Tab and Enter keep their usual effect. The controls are children of the dialog and
  // die with it, so the raw pointers below must not be used after Dispose.
  FieldsDialog_t(vdb::Database_t& database, std::vector<int> applyFields)
      : vd::DatabaseDialog_t(database, 9001, nullptr, std::move(applyFields), {wxID_CANCEL}, "Fields") {
    SetClientSize(320, 120);
    // wx takes the tab order from the order of creation, so moving these four lines changes which
    // window each Tab in the tests reaches.
    first = new wxTextCtrl(this, kFirst, "", wxPoint(10, 10), wxSize(140, 28));
    second = new wxTextCtrl(this, kSecond, "", wxPoint(170, 10), wxSize(140, 28));
    cancel = new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(10, 70), wxSize(100, 32));
    auto* ok = new wxButton(this, wxID_OK, "OK", wxPoint(210, 70), wxSize(100, 32));
    // Enter in a text field presses the default button, and the tests see that press as a rise in
    // oks.
    ok->SetDefault();
    // Comes last, since the controls must exist by the time the initialisation event is handled.
    InitDialog();
  }

  // The call is recorded before the value is judged, so a refused "bad" still counts in applied
  // but leaves the database untouched. An accepted "good" in field 1001 becomes the comment of
  // waypoint "Field1001".
  bool ApplyField(int id) override {
    auto* field = static_cast<wxTextCtrl*>(FindWindow(id));
    const std::string value = field->GetValue().ToStdString();
    applied.push_back({id, value, wxWindow::FindFocus() == field});
    if (value == "bad") return false;
    const vdb::WaypointId_t key(vdb::Name_t(L"Field" + std::to_wstring(id)));
    vdb::Waypoint_t waypoint(geo::Position_t(100, 100));
    waypoint.comment = field->GetValue().ToStdWstring();
    // The same field can be applied more than once in a dialog's life; later values replace the
    // comment under the same key.
    if (GetDatabase().HasWaypoint(key)) {
      GetDatabase().UpdateWaypoint(key, waypoint);
    } else {
      GetDatabase().InsertWaypoint(key, waypoint);
    }
    GetDatabase().EndTransaction();
    return true;
  }
  // Only counts and does not call the base class, so pressing OK leaves the dialog as it was for
  // further checks.
  void OnOK() override { ++oks; }
  // Unlike OnOK this goes on to the base class, because the tests also check what cancelling does
  // to the database.
  void OnCancel() override {
    ++cancels;
    vd::DatabaseDialog_t::OnCancel();
  }

  wxTextCtrl* first;
  wxTextCtrl* second;
  wxButton* cancel;
  std::vector<Apply_t> applied;
  int oks = 0;
  int cancels = 0;
};

class RecordDialog : public testing::Test {
 protected:
  // The dialog goes now, while the database it records into still exists.
  static void Dispose(FieldsDialog_t* dialog) {
    dialog->Hide();
    // Deleted directly because Destroy on a top-level window puts the deletion off until later,
    // when the fixture's database could already be gone.
    delete dialog;
    Settle();
  }
  void SetUp() override { m_database.EndTransaction(); }
  // Shows the dialog with the focus in the field, types the text there.
  void Start(FieldsDialog_t& dialog, wxTextCtrl* field, const char* text) {
    dialog.Show();
    dialog.Raise();
    // Simulated keys go through the X server to whichever window holds the input, so the dialog
    // must be active before any typing.
    Pump([&] { return dialog.IsActive(); });
    field->SetFocus();
    Pump([&] { return wxWindow::FindFocus() == field; });
    ASSERT_EQ(wxWindow::FindFocus(), field);
    m_keys.Text(text);
    // The keystrokes arrive as events some time after Text returns; going on at once could press
    // Tab on half-typed text.
    Pump([&] { return field->GetValue() == text; });
    Settle();
    // Moving the focus here left the other field.
    dialog.applied.clear();
  }
  // Builds the key the same way as ApplyField. "(none)" separates a waypoint that was never stored
  // from one stored with an empty comment.
  std::wstring Stored(int id) const {
    const vdb::Waypoint_t* w = m_database.FindWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Field" + std::to_wstring(id))));
    return w == nullptr ? L"(none)" : w->comment;
  }

  vdb::Database_t m_database{vdb::Name_t(L""), 32};
  // Must stay below m_database: it is constructed from it, and members are destroyed in reverse
  // order.
  jnl::UndoJournal_t m_documentJournal{m_database};
  wxUIActionSimulator m_keys;
};

// Counterpart of the Tab test below: the focus goes to the same button, but by mouse it must cause
// no apply at all.
TEST_F(RecordDialog, AValueAbandonedByClickingCancelNeverReachesTheDatabase) {
  auto* dialog = new FieldsDialog_t(m_database, {FieldsDialog_t::kFirst, FieldsDialog_t::kSecond});
  Start(*dialog, dialog->first, "half");
  // MouseMove takes screen coordinates, hence GetScreenRect. The offset of 20, 12 falls inside the
  // 100 by 32 button.
  const wxPoint centre = dialog->cancel->GetScreenRect().GetPosition() + wxPoint(20, 12);
  m_keys.MouseMove(centre);
  m_keys.MouseClick();
  Pump([&] { return dialog->cancels > 0; });
  EXPECT_EQ(dialog->cancels, 1);
  EXPECT_TRUE(dialog->applied.empty());
  EXPECT_TRUE(m_database.GetWaypoints().empty());
  Dispose(dialog);
}

TEST_F(RecordDialog, TabOntoCancelAppliesOnceBeforeTheFocusArrivesAndOntoAFieldOnceAfter) {
  auto* dialog = new FieldsDialog_t(m_database, {FieldsDialog_t::kFirst, FieldsDialog_t::kSecond});
  Start(*dialog, dialog->first, "one");
  m_keys.Char(WXK_TAB);
  Pump([&] { return wxWindow::FindFocus() == dialog->second; });
  Settle();
  // An ASSERT, because the next line indexes the vector. The Settle before it means a late
  // duplicate apply would make the size 2 and fail here.
  ASSERT_EQ(dialog->applied.size(), 1u);
  EXPECT_EQ(dialog->applied[0].id, FieldsDialog_t::kFirst);
  EXPECT_EQ(Stored(FieldsDialog_t::kFirst), L"one");

  m_keys.Text("two");
  Pump([&] { return dialog->second->GetValue() == "two"; });
  m_keys.Char(WXK_TAB);
  Pump([&] { return wxWindow::FindFocus() == dialog->cancel; });
  Settle();
  ASSERT_EQ(dialog->applied.size(), 2u);
  EXPECT_EQ(dialog->applied[1].id, FieldsDialog_t::kSecond);
  // The focus was still in the second field while ApplyField ran, so the value was stored before
  // Cancel received the focus.
  EXPECT_TRUE(dialog->applied[1].focusStillThere);
  EXPECT_EQ(Stored(FieldsDialog_t::kSecond), L"two");

  // Cancel takes both back.
  dialog->OnCancel();
  EXPECT_TRUE(m_database.GetWaypoints().empty());
  // Cancelling must also leave the database attached to the fixture's journal, not to some other
  // one.
  EXPECT_EQ(m_database.GetJournal(), &m_documentJournal);
  Dispose(dialog);
}

TEST_F(RecordDialog, EnterAppliesAndPressesTheDefaultButtonOnlyForAnAcceptedValue) {
  auto* dialog = new FieldsDialog_t(m_database, {FieldsDialog_t::kFirst, FieldsDialog_t::kSecond});
  Start(*dialog, dialog->first, "bad");
  m_keys.Char(WXK_RETURN);
  Pump([&] { return !dialog->applied.empty(); });
  Settle();
  EXPECT_EQ(dialog->applied.size(), 1u);
  // A refused value stops Enter from going on to the default button, and the focus stays put so
  // the user can correct the text.
  EXPECT_EQ(dialog->oks, 0);
  EXPECT_EQ(wxWindow::FindFocus(), dialog->first);
  EXPECT_EQ(dialog->applied.back().value, "bad");
  // Holds both when no waypoint was stored and when one exists with another comment.
  EXPECT_NE(Stored(FieldsDialog_t::kFirst), L"bad");

  // Replaces the text without keystrokes; the focus is still in this field, so the next Return
  // applies it. applied then holds two entries, "bad" and "good".
  dialog->first->SetValue("good");
  m_keys.Char(WXK_RETURN);
  Pump([&] { return dialog->oks > 0; });
  EXPECT_EQ(dialog->oks, 1);
  ASSERT_EQ(dialog->applied.size(), 2u);
  EXPECT_EQ(Stored(FieldsDialog_t::kFirst), L"good");
  Dispose(dialog);
}

TEST_F(RecordDialog, CtrlTabRunsNoTabCommand) {
  auto* dialog = new FieldsDialog_t(m_database, {FieldsDialog_t::kFirst, FieldsDialog_t::kSecond});
  Start(*dialog, dialog->second, "two");
  m_keys.Char(WXK_TAB, wxMOD_CONTROL);
  // Nothing is expected to happen, so there is no condition to pump for; an apply would have to
  // turn up within this wait.
  Settle();
  EXPECT_TRUE(dialog->applied.empty());
  Dispose(dialog);
}

TEST_F(RecordDialog, WithoutApplyFieldsTabAndEnterApplyNothing) {
  auto* dialog = new FieldsDialog_t(m_database, {});
  Start(*dialog, dialog->first, "one");
  m_keys.Char(WXK_TAB);
  Pump([&] { return wxWindow::FindFocus() == dialog->second; });
  m_keys.Char(WXK_TAB);
  Pump([&] { return wxWindow::FindFocus() == dialog->cancel; });
  // Back to a text field first, since Return on the focused Cancel button would press that button
  // instead of the default one.
  dialog->second->SetFocus();
  Pump([&] { return wxWindow::FindFocus() == dialog->second; });
  m_keys.Char(WXK_RETURN);
  Pump([&] { return dialog->oks > 0; });
  EXPECT_EQ(dialog->oks, 1);
  EXPECT_TRUE(dialog->applied.empty());
  Dispose(dialog);
}

// A field whose focus is in an inner window of its control (as a composite
// control's is on this window system), then Cancel.
class NestedFieldDialog_t : public vd::DatabaseDialog_t {
 public:
  enum : int { kHolder = 1101 };

  explicit NestedFieldDialog_t(vdb::Database_t& database)
      : vd::DatabaseDialog_t(database, 9002, nullptr, {kHolder}, {wxID_CANCEL}, "Nested") {
    SetClientSize(320, 120);
    holder = new wxPanel(this, kHolder, wxPoint(10, 10), wxSize(160, 40));
    // Has no id of its own in the apply list; only the surrounding panel's kHolder is listed. The
    // dialog must therefore work out from the focused inner window which listed control it belongs
    // to.
    inner = new wxTextCtrl(holder, wxID_ANY, "", wxPoint(0, 0), wxSize(140, 28));
    cancel = new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(10, 70), wxSize(100, 32));
    InitDialog();
  }
  bool ApplyField(int id) override {
    applied.push_back(id);
    return true;
  }

  wxPanel* holder;
  wxTextCtrl* inner;
  wxButton* cancel;
  std::vector<int> applied;
};

TEST_F(RecordDialog, TabFromAControlsInnerWindowMovesOnAndAppliesThatControl) {
  auto* dialog = new NestedFieldDialog_t(m_database);
  dialog->Show();
  dialog->Raise();
  Pump([&] { return dialog->IsActive(); });
  dialog->inner->SetFocus();
  Pump([&] { return wxWindow::FindFocus() == dialog->inner; });
  ASSERT_EQ(wxWindow::FindFocus(), dialog->inner);
  m_keys.Char(WXK_TAB);
  Pump([&] { return wxWindow::FindFocus() == dialog->cancel; });
  Settle();
  EXPECT_EQ(wxWindow::FindFocus(), dialog->cancel);
  // Comparing whole vectors checks the id and the count together: exactly one apply, for 1101.
  EXPECT_EQ(dialog->applied, std::vector<int>{NestedFieldDialog_t::kHolder});
  dialog->Hide();
  delete dialog;
  Settle();
}

// Without a window manager a key reaches the dialog under the pointer while
// the focus stays in the window it was in (a user pressed Tab in a waypoint
// dialog opened from the map, and the program ended on a failed check). No
// real input sets up that split here, so the key is handed to the dialog.
TEST_F(RecordDialog, TabReachingTheDialogWhileTheFocusIsElsewhereAppliesNothing) {
  auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(400, 300), wxSize(200, 80));
  auto* elsewhere = new wxTextCtrl(other, wxID_ANY, "");
  other->Show();
  auto* dialog = new FieldsDialog_t(m_database, {FieldsDialog_t::kFirst, FieldsDialog_t::kSecond});
  dialog->Show();
  Settle();
  elsewhere->SetFocus();
  Pump([&] { return wxWindow::FindFocus() == elsewhere; });
  ASSERT_EQ(wxWindow::FindFocus(), elsewhere);
  // Both directions are tried, as Shift+Tab moves backwards.
  for (const bool shift : {false, true}) {
    // wx offers a key to the top-level window as this event type before the focused control sees
    // it. ProcessEvent runs the handlers before it returns, so applied can be checked without
    // pumping.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_TAB;
    key.SetShiftDown(shift);
    key.SetEventObject(dialog);
    EXPECT_NO_THROW(dialog->GetEventHandler()->ProcessEvent(key)) << shift;
  }
  EXPECT_TRUE(dialog->applied.empty());
  Dispose(dialog);
  other->Destroy();
  Settle();
}

TEST(ColorImageList, EighteenSwatchesAndAFailedBuildIsTriedAgain) {
  int calls = 0;
  // The builder throws on its first call only, so calls tells how often Get really tried to build.
  vd::ColorImageList_t list([&] {
    if (++calls == 1) throw glo::OutOfRange_t(__FILE__, __LINE__, L"");
    return vd::BuildColorStrip(vdb::GetColorTable());
  });
  EXPECT_THROW(list.Get(), glo::OutOfRange_t);
  EXPECT_FALSE(list.IsBuilt());
  wxImageList& images = list.Get();
  // The failed attempt was not remembered as a result: the second Get ran the builder again,
  // giving 2 calls.
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(images.GetImageCount(), 18);
  int w = 0, h = 0;
  images.GetSize(0, w, h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  const wxImage thirteen = images.GetBitmap(13).ConvertToImage();
  EXPECT_EQ(thirteen.GetRed(7, 7), 64);
  EXPECT_EQ(thirteen.GetGreen(7, 7), 64);
  EXPECT_EQ(thirteen.GetBlue(7, 7), 255);
  // Red is 64 inside the swatch but 0 at its left edge, so the edge is drawn in a different colour
  // from the fill.
  EXPECT_EQ(thirteen.GetRed(0, 7), 0);
  const wxImage seventeen = images.GetBitmap(17).ConvertToImage();
  // Channel values are never negative, so a sum of 0 means that all three are 0.
  EXPECT_EQ(seventeen.GetRed(7, 7) + seventeen.GetGreen(7, 7) + seventeen.GetBlue(7, 7), 0);
  // Once built, the same list object is handed out again, so references to it stay usable.
  EXPECT_EQ(&list.Get(), &images);
  EXPECT_EQ(vd::GetColorImageList().GetImageCount(), 18);
}

class AboutBox : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The PNG handler is added only if absent, because
  // wx keeps handlers in one list for the whole process.
  static void SetUpTestSuite() {
    vdres::RegisterCustomResources_app();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  }
};

TEST_F(AboutBox, AsWideAsThePictureAndTallerByItWithTheButtonsAtTheirCorner) {
  vd::AboutDialog_t about(nullptr);
  // Size and button gaps are measured before DoModal and compared with those of the shown dialog,
  // so the test checks how showing changes the layout without fixing the template's own height.
  const wxSize templateClient = about.GetClientSize();
  const int templateHeight = about.GetSize().GetHeight();
  const wxRect close = about.FindWindow(wxID_OK)->GetRect();
  const int rightGap = templateClient.x - close.GetRight();
  const int bottomGap = templateClient.y - close.GetBottom();
  // Has to be set up before DoModal, which does not return until the dialog is closed; the click
  // at the end of the callback closes it.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    EXPECT_EQ(d.GetSize().GetWidth(), 520);
    EXPECT_EQ(d.GetSize().GetHeight(), templateHeight + 327);
    const wxSize client = d.GetClientSize();
    for (int id : {int(wxID_OK), int(vd::AboutDialog_t::kCopyrightInfo), int(vd::AboutDialog_t::kUsbDriverVersions)}) {
      const wxRect r = d.FindWindow(id)->GetRect();
      // The gap was measured on the OK button alone, so this also requires all three buttons to
      // share one right edge.
      EXPECT_EQ(client.x - r.GetRight(), rightGap) << id;
    }
    EXPECT_EQ(client.y - d.FindWindow(wxID_OK)->GetRect().GetBottom(), bottomGap);
    vdwx::ClickButton(d, wxID_OK);
  });
  EXPECT_EQ(about.DoModal(), wxID_OK);
}

TEST_F(AboutBox, TheCopyrightDialogShowsTheNotice) {
  vd::CopyrightDialog_t dialog(nullptr);
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Copyright Info");
    const auto* notice = static_cast<wxTextCtrl*>(d.FindWindow(vd::CopyrightDialog_t::kNotice));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsMultiLine());
    EXPECT_FALSE(notice->IsEditable());
    const std::wstring text = notice->GetValue().ToStdWstring();
    EXPECT_EQ(text.substr(0, win::GetAppMetaData().GetLegalCopyright().size()),
              win::GetAppMetaData().GetLegalCopyright());
    EXPECT_NE(text.find(L"Portions use MiniZip."), std::wstring::npos);
    vdwx::ClickButton(d, wxID_OK);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_OK);
}

}  // namespace
