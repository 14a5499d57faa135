// The File Location, Transfer, Time, Units, Waypoint and Waypoint
// Categories pages on a plain sheet under the X server: what the controls
// show, what they refuse, and that only OK after a change writes.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/VD_PreferencePages.h"
#include "VD_TestBoxes.h"
#include "afx/AFX_FolderBrowser.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_WindowSystem.h"
#include "geo/GEO_Settings.h"
#include "mat/MAT_Units.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_RegStore.h"

namespace {

// Puts a preference page on a property sheet over a registry file made for the test and works its
// controls by their ids. A test builds the page with Book() as parent, hands it to Add, changes
// controls and then calls PressOk or cancels the sheet. Refusals are read from the recorded
// message boxes, and the store's count of value writes shows whether an OK saved something.
// Settings are kept in the test's own key, so one test does not see another's values.
class PreferencePagesWindow : public testing::Test {
 protected:
  void SetUp() override {
    const auto path = vdtest::MakeTempDir("prefwindows") / "registry.sqlite";
    ASSERT_EQ(win::RegStore_t::Open(path.wstring(), false, m_store), 0u);
    m_key = win::RegKey_t(win::RegKey_t::MakeRoot(m_store, L"HKEY_CURRENT_USER", true),
                          L"Software\\Korvex\\Vardentis\\Settings");
    vdapptest::Boxes().clear();
    win::SetMessageBoxFunction(&vdapptest::RecordBox);
    m_sheet = new afx::PropertySheet_t(nullptr, "Preferences");
  }
  void TearDown() override {
    // Destroy puts off the deletion of a top-level window; processing the pending events carries
    // it out while the store and key are still there.
    m_sheet->Destroy();
    wxTheApp->ProcessPendingEvents();
    win::SetMessageBoxFunction(&afx::ShowWxMessageBox);
    afx::SetFolderDialog(nullptr);
  }
  wxWindow* Book() { return &m_sheet->GetBook(); }
  // Hands the page over to the sheet and shows it, then lets wx deal with waiting events, so the
  // controls are filled and enabled before the test reads them. The returned reference is good for
  // as long as the sheet lives.
  template <class Page_t>
  Page_t& Add(Page_t* page, const char* caption) {
    m_sheet->AddPage(page, caption);
    m_sheet->Show();
    wxTheApp->Yield(true);
    return *page;
  }
  // The sheet's OK as the framework runs it: the active page's exchange
  // first (a refusal keeps the sheet open), then every page's OnOK.
  bool PressOk() {
    const int active = m_sheet->GetActiveIndex();
    auto* page = dynamic_cast<afx::PropertyPage_t*>(m_sheet->GetBook().GetPage(static_cast<std::size_t>(active)));
    // A refusal returns before the first OnOK, so no page has saved anything by then.
    if (!page->OnKillActive()) return false;
    for (std::size_t i = 0; i < m_sheet->GetBook().GetPageCount(); ++i) {
      dynamic_cast<afx::PropertyPage_t*>(m_sheet->GetBook().GetPage(i))->OnOK();
    }
    return true;
  }
  // Useful as a difference between two calls, as setting up a test writes values too.
  std::uint64_t Writes() const { return m_store->GetStatistics().valueWrites; }
  // Throws on a wrong id or control type, so the test fails with the id in the message instead of
  // using a null pointer.
  template <class T>
  T& Control(int id) {
    T* control = dynamic_cast<T*>(m_sheet->FindWindow(id));
    if (control == nullptr) throw std::runtime_error("no control " + std::to_string(id));
    return *control;
  }
  // SetSelection changes the list without telling the page, so the event a user's choice would
  // cause is sent by hand. Click does the same for radio buttons. Text controls need no such help,
  // as their SetValue sends the change itself.
  void Choose(int id, int index) {
    wxChoice& choice = Control<wxChoice>(id);
    choice.SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetInt(index);
    event.SetEventObject(&choice);
    choice.ProcessWindowEvent(event);
  }
  void Click(int id) {
    wxRadioButton& button = Control<wxRadioButton>(id);
    button.SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, id);
    event.SetInt(1);
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
  }
  std::wstring Text(int id) { return Control<wxTextCtrl>(id).GetValue().ToStdWstring(); }
  std::wstring LastBox() const {
    return vdapptest::Boxes().empty() ? std::wstring() : vdapptest::Boxes().back().text;
  }

  std::shared_ptr<win::RegStore_t> m_store;
  win::RegKey_t m_key;
  afx::PropertySheet_t* m_sheet = nullptr;
};

TEST_F(PreferencePagesWindow, FileLocationRefusesAMissingFolderAndBrowseStartsAtTheAcceptedOne) {
  vd::Registry_t registry(m_key);
  const std::filesystem::path folder = vdtest::MakeTempDir("prefwindows-folder");
  registry.DefaultDirectory().Set(folder.wstring());
  auto& page = Add(new vd::FileLocationPreferencesPage_t(Book(), std::make_unique<vd::FileLocationPreferences_t>(registry)),
                   "File Location");
  EXPECT_EQ(Text(1175), folder.wstring());
  const std::uint64_t writes = Writes();
  ASSERT_TRUE(PressOk());
  // Nothing was changed on the page, so OK leaves the store alone.
  EXPECT_EQ(Writes(), writes);

  Control<wxTextCtrl>(1175).SetValue("maps");
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(LastBox(), L"Invalid directory: maps");
  // The refused text stays in the control, but the setting keeps the folder accepted last.
  EXPECT_EQ(registry.DefaultDirectory().Get(), folder.wstring());

  std::wstring start;
  const std::filesystem::path other = vdtest::MakeTempDir("prefwindows-other");
  afx::SetFolderDialog([&](wxWindow*, const std::wstring&, const std::wstring& initial) {
    start = initial;
    return other.wstring();
  });
  wxCommandEvent browse(wxEVT_BUTTON, 1266);
  page.ProcessWindowEvent(browse);
  EXPECT_EQ(start, folder.wstring());  // not the refused text
  EXPECT_EQ(Text(1175), other.wstring());
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(registry.DefaultDirectory().Get(), other.wstring());
}

// Ignoring serial ports is a setting of its own beside the port, so choosing it greys the list out
// and leaves the stored port untouched.
TEST_F(PreferencePagesWindow, TransferIgnoringSerialPortsDisablesTheListAndCancelWritesNothing) {
  spo::SerialPortSettings_t settings(m_key);
  settings.SerialPort().Set(L"/dev/ttyUSB0");
  auto model = std::make_unique<vd::SerialPortPreferences_t>(settings, std::vector<std::wstring>{L"/dev/ttyS0",
                                                                                                 L"/dev/ttyUSB0"});
  Add(new vd::SerialPortPreferencesPage_t(Book(), std::move(model)), "Transfer");
  wxChoice& list = Control<wxChoice>(1471);
  // The two ports given to the model plus the entry "Auto".
  EXPECT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetStringSelection(), "Auto");  // every port is searched
  EXPECT_TRUE(Control<wxRadioButton>(1470).GetValue());
  EXPECT_TRUE(list.IsEnabled());

  Click(1468);
  EXPECT_FALSE(list.IsEnabled());
  const std::uint64_t writes = Writes();
  m_sheet->CancelAllPages();
  EXPECT_EQ(Writes(), writes);
  // Cancel left the controls as they were, so OK still finds the change and makes exactly one
  // write. The last check reads it through a new settings object on the same key.
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(Writes(), writes + 1);
  EXPECT_FALSE(spo::SerialPortSettings_t(m_key).DoSerial().Get());
}

TEST_F(PreferencePagesWindow, TimeRefusesThirteenAndAHalfHours) {
  win::TimeSettings_t settings(m_key);
  Add(new vd::TimePreferencesPage_t(Book(), std::make_unique<vd::TimePreferences_t>(settings)), "Time");
  EXPECT_TRUE(Control<wxRadioButton>(8838).GetValue());
  EXPECT_FALSE(Control<wxTextCtrl>(8840).IsEnabled());
  Click(8839);
  EXPECT_TRUE(Control<wxTextCtrl>(8840).IsEnabled());
  // Half an hour past the upper limit of 13. The lower limit belongs to the range: -12 is taken
  // below and stored in seconds, -12 times 3600 being -43200.
  Control<wxTextCtrl>(8840).SetValue("13.5");
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(LastBox(), L"Please enter a UTC offset between -12 and 13 hours.");
  // Read through a new settings object, to show that the refused page did not store the switch to
  // a fixed offset either.
  EXPECT_TRUE(win::TimeSettings_t(m_key).UseLocalTime().Get());
  Control<wxTextCtrl>(8840).SetValue("-12");
  ASSERT_TRUE(PressOk());
  EXPECT_FALSE(settings.UseLocalTime().Get());
  EXPECT_DOUBLE_EQ(settings.UserUtcOffset().Get().GetSeconds(), -43200);
}

TEST_F(PreferencePagesWindow, UnitsUpperCasesTheVariationAndTrueDisablesIt) {
  mat::Units_t units(m_key);
  geo::Settings_t position(m_key);
  position.SetHeadingType(geo::kHeadingUserMag);
  position.SetUserMagVar(2);
  Add(new vd::UnitsPreferencesPage_t(Book(), std::make_unique<vd::UnitsPreferences_t>(units, position, [] { return 0.0; })),
      "Units");
  wxTextCtrl& edit = Control<wxTextCtrl>(8784);
  // A positive variation is shown as east, with one decimal.
  EXPECT_EQ(edit.GetValue(), "E2.0");
  EXPECT_TRUE(edit.IsEnabled());
  edit.SetValue(" e5");
  // Letters are raised as soon as the text changes, but the blank stays until OK reads the value
  // and writes it back as "E5.0".
  EXPECT_EQ(edit.GetValue(), " E5");
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(edit.GetValue(), "E5.0");
  EXPECT_DOUBLE_EQ(geo::GetUserMagVar(), 5);

  const geo::ComboItems_t headings = vd::UnitsPreferences_t::GetItems(vd::UnitsPreferences_t::kHeading);
  // The index in the list is looked up by value, so the test does not depend on the order of the
  // headings.
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].value == geo::kHeadingTrue) Choose(8777, static_cast<int>(i));
  }
  EXPECT_EQ(edit.GetValue(), "");
  EXPECT_FALSE(edit.IsEnabled());
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].value == geo::kHeadingUserMag) Choose(8777, static_cast<int>(i));
  }
  // The page remembered the 5 degrees while the control was empty and disabled, and shows them
  // again.
  EXPECT_EQ(edit.GetValue(), "E5.0");
  edit.SetValue("W");
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(LastBox(), L"The user mag var is missing a degrees value.");
}

TEST_F(PreferencePagesWindow, WaypointShowsTheExampleAndRefusesATooShortLength) {
  vdb::WaypointPreferences_t settings(m_key);
  settings.namePrefix.Set(L"WAYPOINT");
  settings.nameLength.Set(6);
  settings.display.Set(4);
  vdb::Database_t database(vdb::Name_t(L"WAYPOINT"), 6);
  vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  Add(new vd::WaypointPreferencesPage_t(
          Book(), std::make_unique<vd::WaypointPreferences_t>(settings, &database, images), images),
      "Waypoint");
  // Three digits take half of the six characters, so "WAYPOINT" is cut to its first three letters.
  EXPECT_EQ(Control<wxStaticText>(8831).GetLabel(), "WAY001");
  EXPECT_EQ(Control<wxChoice>(8759).GetStringSelection(), "Symbol & Name");
  wxComboBox& length = Control<wxComboBox>(8832);
  ASSERT_EQ(length.GetCount(), 2u);
  EXPECT_EQ(length.GetString(0), "6");
  EXPECT_EQ(length.GetString(1), "10");
  const std::uint64_t writes = Writes();
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(Writes(), writes);
  // The stored 4 is shown as "Symbol & Name" and survives an OK without changes. Once something on
  // the page has changed, OK stores the list entry's own value, which is 1, as checked at the end.
  EXPECT_EQ(settings.display.Get(), 4);

  length.SetValue("2");
  EXPECT_FALSE(Control<wxStaticText>(8831).IsEnabled());
  EXPECT_FALSE(PressOk());
  EXPECT_EQ(LastBox(), L"The minimum number of characters for feature name\nabbreviation is 3.");
  length.SetValue("10");
  Control<wxTextCtrl>(8745).SetValue("WPT");
  // Prefix and digits need six of the ten characters, so nothing is cut.
  EXPECT_EQ(Control<wxStaticText>(8831).GetLabel(), "WPT001");
  ASSERT_TRUE(PressOk());
  EXPECT_EQ(settings.display.Get(), 1);
  EXPECT_EQ(settings.nameLength.Get(), 10u);
  // The page was given the database, so OK passes the new prefix on to it as well as to the
  // settings.
  EXPECT_EQ(database.GetWaypointNamePrefix().GetText(), L"WPT");
}

TEST_F(PreferencePagesWindow, CategoryEditsTakeSixteenCharactersAndCancelTellsNobody) {
  vdb::WaypointCategoryNames_t names(m_key);
  struct Listener_t : vdb::WptCatNamesListener_t {
    void OnCategoryNamesChanged() override { ++calls; }
    int calls = 0;
  } listener;
  names.AddListener(&listener);
  std::vector<std::wstring> defaults;
  names.GetDefaultNames(defaults);
  Add(new vd::WaypointCategoryPreferencesPage_t(Book(), std::make_unique<vd::WaypointCategoryPreferences_t>(names)),
      "Waypoint Categories");
  wxTextCtrl& first = Control<wxTextCtrl>(9274);
  first.SetFocus();
  first.Clear();
  // Typed one character at a time: the edit stops taking them at 16.
  for (char c = 'A'; c <= 'T'; ++c) first.WriteText(wxString(c));
  EXPECT_EQ(first.GetValue().length(), 16u);
  // The last of the sixteen names is left empty. On OK it gets its default name back, both in the
  // store and in the control.
  Control<wxTextCtrl>(9289).SetValue("");
  const std::uint64_t writes = Writes();
  m_sheet->CancelAllPages();
  EXPECT_EQ(listener.calls, 0);
  EXPECT_EQ(Writes(), writes);

  ASSERT_TRUE(PressOk());
  std::vector<std::wstring> stored;
  names.GetNames(stored);
  EXPECT_EQ(stored[0], L"ABCDEFGHIJKLMNOP");
  EXPECT_EQ(stored[15], defaults[15]);
  EXPECT_EQ(Text(9289), defaults[15]);
  EXPECT_GT(listener.calls, 0);
  // The listener is a local object, so its address must be taken out of the list before the test
  // function ends.
  names.RemoveListener(&listener);
}

}  // namespace
