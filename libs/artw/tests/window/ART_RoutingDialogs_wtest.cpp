// The Routing page, the Driving Speeds dialog and the avoidance rename
// dialogs under the X server: what each control enables, what the page and
// the speeds dialog write (only changes, only on apply), and which names
// the rename dialogs take.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesEdits.h"
#include "art/ART_RoutePreferences.h"
#include "artw/ART_AvoidanceProperties.h"
#include "artw/ART_DrivingSpeedsDialog.h"
#include "artw/ART_PreferencesPage.h"
#include "mat/MAT_Units.h"
#include "win/WIN_MessageBox.h"

namespace {

// Drives real wx windows with synthetic clicks and typed text, then checks what reached the
// preferences, the avoidance editor and the avoidances database. A fixture owns a preferences
// object that counts writes, and hosts the page under test in a dialog that is built but not
// shown. Modal dialogs are steered by a callback registered before DoModal, because DoModal does
// not return until the dialog ends. Message boxes go to a recording function while a test runs, so
// a refused name shows up as text in a shared list. The rename tests build on the same fixture and
// add a database filled with two roads and two areas.
std::vector<std::wstring> g_boxes;

// Answers OK at once, so a refusal inside a modal dialog does not wait for a user and control goes
// straight back to the dialog. Only the text is kept; caption and flags are ignored.
int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  g_boxes.push_back(text);
  return win::kIdOk;
}

// Counts every write of the route preferences.
class CountingPreferences_t : public art::RoutePreferences_t {
 public:
  // Counts calls, not differences: writing a value equal to the stored one still adds one. That is
  // what lets a test prove that OK on an untouched page writes nothing at all.
  int writes = 0;
  std::vector<std::size_t> speedWrites;
  // Like the setters below, it counts and then forwards with a qualified call. The qualification
  // is needed, since a plain call would reach this override again and recurse without end, and
  // forwarding keeps the getters truthful for the page and the checks.
  void SetAvoidTollRoads(bool v) override { ++writes, art::RoutePreferences_t::SetAvoidTollRoads(v); }
  void SetAvoidUnpavedRoads(bool v) override { ++writes, art::RoutePreferences_t::SetAvoidUnpavedRoads(v); }
  void SetAvoidUTurns(bool v) override { ++writes, art::RoutePreferences_t::SetAvoidUTurns(v); }
  void SetAvoidCarpoolLanes(bool v) override { ++writes, art::RoutePreferences_t::SetAvoidCarpoolLanes(v); }
  void SetAvoidFerries(bool v) override { ++writes, art::RoutePreferences_t::SetAvoidFerries(v); }
  void SetAvoidSeasonalClosures(bool v) override { ++writes, art::RoutePreferences_t::SetAvoidSeasonalClosures(v); }
  void SetUseAutoroute(bool v) override { ++writes, art::RoutePreferences_t::SetUseAutoroute(v); }
  void SetCalcType(CalcType_t v) override { ++writes, art::RoutePreferences_t::SetCalcType(v); }
  void SetVehicleType(std::uint8_t v) override { ++writes, art::RoutePreferences_t::SetVehicleType(v); }
  void SetRoadsPref(RoadPref_t v) override { ++writes, art::RoutePreferences_t::SetRoadsPref(v); }
  void SetCustomSpeed(std::size_t i, double v) override {
    ++writes;
    // The index is logged in call order, so a test can tell which of the speeds was written and
    // not just how many.
    speedWrites.push_back(i);
    art::RoutePreferences_t::SetCustomSpeed(i, v);
  }
  // The state after construction counts as nothing written.
  void Forget() {
    writes = 0;
    speedWrites.clear();
  }
};

// Stands in for the avoidances editor, so the page's button can be tested without opening a second
// modal dialog. A test sets modifiedByRun to choose whether the next run leaves a change behind.
struct FakeEditor_t : art::AvoidancesEditorIntf_t {
  int runs = 0;
  int saves = 0;
  bool modified = false;
  bool modifiedByRun = false;
  int DoModal() override {
    ++runs;
    // A change from an earlier run survives a later run that changes nothing; only SaveAvoidances
    // clears it.
    modified = modified || modifiedByRun;
    return wxID_OK;
  }
  bool IsModified() const override { return modified; }
  void SaveAvoidances() override {
    ++saves;
    modified = false;
  }
};

class RoutingDialogs : public testing::Test {
 protected:
  void SetUp() override {
    g_boxes.clear();
    win::SetMessageBoxFunction(&RecordBox);
    // The unit settings are shared by the whole program, so they are set before each test. The
    // speed tests depend on it: their numbers and the prompt text are in mph.
    mat::GetUnitSettings().SetDistanceUnitsType(mat::kStatuteDistance);
  }
  // The page is a child of the host and is destroyed with it, so the plain pointer is dropped
  // first. The recording function is removed last, after the windows are gone.
  void TearDown() override {
    m_page = nullptr;
    m_host.reset();
    win::SetMessageBoxFunction(nullptr);
  }

  // Can be called again within a test: the assignment to m_host destroys the previous dialog
  // together with its page. The editor made by the factory belongs to the page, and editor_ only
  // observes it, so it is valid no longer than that page.
  art::PreferencesPage_t& OpenPage(bool routingProduct = true) {
    m_page = nullptr;
    m_host = std::make_unique<wxDialog>(nullptr, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(700, 500));
    m_page = new art::PreferencesPage_t(m_host.get(), preferences, [this] {
      auto editor = std::make_unique<FakeEditor_t>();
      editor_ = editor.get();
      return editor;
    }, routingProduct);
    // The setters a test calls to prepare its values are counted too, so the count restarts here,
    // after both the preparation and the page's construction.
    preferences.Forget();
    return *m_page;
  }
  // The page must be open and contain the id, as the pointer is used directly. wxWidgets also
  // reports a control as disabled when one of its parents is.
  bool Enabled(int id) { return m_page->FindWindow(id)->IsEnabled(); }
  // Setting a radio button or check box from code sends no event in wxWidgets, so the new state is
  // set first and the matching event is then sent by hand. A check box is toggled, so clicking it
  // twice restores it. The enabled state of the control is not consulted.
  void Click(int id) {
    wxWindow* control = m_page->FindWindow(id);
    wxCommandEvent click(wxEVT_NULL, id);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
      radio->SetValue(true);
      click.SetEventType(wxEVT_RADIOBUTTON);
    } else if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
      check->SetValue(!check->GetValue());
      click.SetEventType(wxEVT_CHECKBOX);
    } else {
      click.SetEventType(wxEVT_BUTTON);
    }
    click.SetEventObject(control);
    // The event enters at the control, and as a command event it travels up to its parents, so a
    // handler bound on the page receives it as it would for a real click.
    control->GetEventHandler()->ProcessEvent(click);
  }

  CountingPreferences_t preferences;
  FakeEditor_t* editor_ = nullptr;
  std::unique_ptr<wxDialog> m_host;
  art::PreferencesPage_t* m_page = nullptr;
};

using Page_t = art::PreferencesPage_t;

// The two route style buttons are left out, since they must stay usable to switch back. A new
// control that depends on automatic routing belongs in this list to be covered.
constexpr int kBelowRouteStyle[] = {Page_t::kVehicleLabelId,     Page_t::kVehicleId,      Page_t::kAvoidGroupId,
                                    Page_t::kTollRoadsId,        Page_t::kUnpavedRoadsId, Page_t::kUTurnsId,
                                    Page_t::kCarpoolLanesId,     Page_t::kFerriesId,      Page_t::kSeasonalClosuresId,
                                    Page_t::kAdvancedId,         Page_t::kCalculationGroupId, Page_t::kFasterTimeId,
                                    Page_t::kShorterDistanceId,  Page_t::kRoadGroupId,    Page_t::kRoadSliderId,
                                    Page_t::kMinorRoadsId,       Page_t::kHighwaysId,     Page_t::kDrivingSpeedsId};
// A subset of the list above: what loses its meaning for a pedestrian even while automatic routing
// is on.
constexpr int kPedestrianOff[] = {Page_t::kCalculationGroupId, Page_t::kFasterTimeId, Page_t::kShorterDistanceId,
                                  Page_t::kRoadGroupId,        Page_t::kRoadSliderId, Page_t::kMinorRoadsId,
                                  Page_t::kHighwaysId,         Page_t::kDrivingSpeedsId};

TEST_F(RoutingDialogs, DirectRoutesDisablesEverythingBelowAndApplyingWritesTheValuesBackWithAutoRoutingOff) {
  preferences.SetUseAutoroute(true);
  preferences.SetAvoidTollRoads(true);
  preferences.SetAvoidFerries(true);
  preferences.SetCalcType(vdb::RoutePreferencesIntf_t::kShorterDistance);
  preferences.SetRoadsPref(-1);
  preferences.SetVehicleType(6);
  // A copy of the base part alone, taken before the page opens, so later writes to preferences
  // cannot change what the result is compared with.
  const art::RoutePreferences_t before(preferences);
  Page_t& page = OpenPage();
  // Checked before the click as well, so that the disabled state found afterwards is known to come
  // from the click.
  for (const int id : kBelowRouteStyle) EXPECT_TRUE(Enabled(id)) << id;
  Click(Page_t::kDirectRoutesId);
  for (const int id : kBelowRouteStyle) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(page.IsModified());
  page.OnOK();
  EXPECT_FALSE(preferences.GetUseAutoroute());
  EXPECT_EQ(preferences.GetAvoidTollRoads(), before.GetAvoidTollRoads());
  EXPECT_EQ(preferences.GetAvoidUnpavedRoads(), before.GetAvoidUnpavedRoads());
  EXPECT_EQ(preferences.GetAvoidUTurns(), before.GetAvoidUTurns());
  EXPECT_EQ(preferences.GetAvoidCarpoolLanes(), before.GetAvoidCarpoolLanes());
  EXPECT_EQ(preferences.GetAvoidFerries(), before.GetAvoidFerries());
  EXPECT_EQ(preferences.GetAvoidSeasonalClosures(), before.GetAvoidSeasonalClosures());
  EXPECT_EQ(preferences.GetCalcType(), before.GetCalcType());
  EXPECT_EQ(preferences.GetRoadsPref(), -1);
  EXPECT_EQ(preferences.GetVehicleType(), 6);
  // The editor was not run in this test, yet applying a modified page still asks it to save. On an
  // unmodified page it is not asked, as the test of an untouched OK shows.
  EXPECT_EQ(editor_->saves, 1);
  EXPECT_FALSE(page.IsModified());
}

TEST_F(RoutingDialogs, PedestrianDisablesStyleRoadsAndSpeedsButNotTheAvoidBoxesOrTheVehicles) {
  preferences.SetUseAutoroute(true);
  OpenPage();
  vdwx::ChooseListItem(*m_page, Page_t::kVehicleId, "Pedestrian");
  for (const int id : kPedestrianOff) EXPECT_FALSE(Enabled(id)) << id;
  for (const int id : {Page_t::kVehicleId, Page_t::kTollRoadsId, Page_t::kUnpavedRoadsId, Page_t::kUTurnsId,
                       Page_t::kCarpoolLanesId, Page_t::kFerriesId, Page_t::kSeasonalClosuresId, Page_t::kAdvancedId})
    EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(m_page->IsModified());
  // Choosing another vehicle has to undo the disabling, not just leave it in place.
  vdwx::ChooseListItem(*m_page, Page_t::kVehicleId, "Truck");
  for (const int id : kPedestrianOff) EXPECT_TRUE(Enabled(id)) << id;
  m_page->OnOK();
  // The stored number is not the position in the list: Truck stands last, at index 7 of the eight
  // sorted names, but is stored as 6.
  EXPECT_EQ(preferences.GetVehicleType(), 6);
}

TEST_F(RoutingDialogs, AdvancedIsOfferedOnlyWhenAProductRoutesAndItsChangesMarkThePage) {
  preferences.SetUseAutoroute(true);
  OpenPage(false);
  EXPECT_FALSE(Enabled(Page_t::kAdvancedId));
  // Switching the style away and back makes the page work out its enabled controls again, and this
  // must not turn Advanced on when no product supports routing.
  Click(Page_t::kDirectRoutesId);
  Click(Page_t::kAutoRoutingId);
  EXPECT_FALSE(Enabled(Page_t::kAdvancedId));
  OpenPage(true);
  EXPECT_TRUE(Enabled(Page_t::kAdvancedId));
  Click(Page_t::kAdvancedId);
  EXPECT_EQ(editor_->runs, 1);
  EXPECT_FALSE(m_page->IsModified());
  // Set on the editor that already ran once. The second click has to run the same object, because
  // a fresh one would start with this flag false and leave the page unmodified.
  editor_->modifiedByRun = true;
  Click(Page_t::kAdvancedId);
  EXPECT_TRUE(m_page->IsModified());
}

TEST_F(RoutingDialogs, AStoredVehicleTheListLacksShowsNoSelectionAndApplyingKeepsIt) {
  preferences.SetUseAutoroute(true);
  for (const std::uint8_t vehicle : {3, 7}) {
    SCOPED_TRACE(vehicle);
    preferences.SetVehicleType(vehicle);
    OpenPage();
    EXPECT_EQ(m_page->FindWindow(Page_t::kVehicleId) != nullptr, true);
    EXPECT_EQ(dynamic_cast<wxChoice&>(*m_page->FindWindow(Page_t::kVehicleId)).GetSelection(), wxNOT_FOUND);
    // Some other control must change, because OK on an unmodified page writes nothing and the
    // vehicle would then be kept without being tested.
    Click(Page_t::kFerriesId);
    m_page->OnOK();
    EXPECT_EQ(preferences.GetVehicleType(), vehicle);
    EXPECT_TRUE(preferences.GetAvoidFerries());
    // Click toggles the box, so leaving it ticked would make the second round untick it and fail
    // the check above.
    preferences.SetAvoidFerries(false);
  }
}

TEST_F(RoutingDialogs, OkWithoutTouchingAControlWritesNothing) {
  preferences.SetUseAutoroute(true);
  preferences.SetVehicleType(4);
  Page_t& page = OpenPage();
  EXPECT_FALSE(page.IsModified());
  page.OnOK();
  EXPECT_EQ(preferences.writes, 0);
  EXPECT_EQ(editor_->saves, 0);
}

TEST_F(RoutingDialogs, TheVehicleListShowsTheEightVehiclesAlphabetically) {
  OpenPage();
  auto& list = dynamic_cast<wxChoice&>(*m_page->FindWindow(Page_t::kVehicleId));
  std::vector<std::string> shown;
  for (unsigned i = 0; i < list.GetCount(); ++i) shown.push_back(list.GetString(i).ToStdString());
  // The whole list is compared, order included, so a missing, extra or renamed vehicle fails here.
  // Other tests pick vehicles by these same labels.
  EXPECT_EQ(shown, (std::vector<std::string>{"Bicycle", "Bus", "Car/Motorcycle", "Delivery", "Emergency", "Pedestrian",
                                             "Taxi", "Truck"}));
}

// ---- Driving Speeds --------------------------------------------------------
using Speeds_t = art::DrivingSpeedsDialog_t;

// Relies on the numbering of the controls: the edit field of a speed has the id just below that of
// its spin button. The index runs from 0 to 4.
wxTextCtrl& SpeedEdit(wxDialog& d, std::size_t index) {
  return vdwx::FindControl<wxTextCtrl>(d, Speeds_t::kSpinIds[index] - 1);
}

std::array<std::string, 5> ShownSpeeds(wxDialog& d) {
  std::array<std::string, 5> shown;
  for (std::size_t i = 0; i < 5; ++i) shown[i] = SpeedEdit(d, i).GetValue().ToStdString();
  return shown;
}

TEST_F(RoutingDialogs, DrivingSpeedsInStatuteUnitsShowTheDefaultsResetBringsThemBackAndOnlyAChangeIsWritten) {
  Speeds_t dialog(preferences);
  EXPECT_EQ(dialog.GetSpeeds(), (std::array<int, 5>{25, 35, 45, 58, 67}));
  std::array<std::string, 5> shown;
  std::string prompt;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // The fields are read while the dialog is open and compared after DoModal has returned.
    shown = ShownSpeeds(d);
    prompt = vdwx::FindControl<wxStaticText>(d, Speeds_t::kTextId).GetLabel().ToStdString();
    vdwx::ClickButton(d, wxID_OK);
  });
  dialog.DoModal();
  EXPECT_EQ(shown, (std::array<std::string, 5>{"25", "35", "45", "58", "67"}));
  EXPECT_EQ(prompt, "Enter your average driving speeds in mph.");
  EXPECT_FALSE(dialog.IsModified());
  dialog.ApplySpeeds();
  EXPECT_TRUE(preferences.speedWrites.empty());

  // Reset over the same values, then apply: still nothing to write.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    vdwx::ClickButton(d, Speeds_t::kResetId);
    vdwx::ClickButton(d, wxID_OK);
  });
  dialog.DoModal();
  // Reset marks the dialog as modified even though the numbers are the same. ApplySpeeds compares
  // the values itself, so it writes nothing and still clears the mark.
  EXPECT_TRUE(dialog.IsModified());
  dialog.ApplySpeeds();
  EXPECT_TRUE(preferences.speedWrites.empty());
  EXPECT_FALSE(dialog.IsModified());

  // 70 mph on interstates; a residential speed of 0 is no speed.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    SpeedEdit(d, 4).SetValue("70");
    SpeedEdit(d, 0).SetValue("0");
    vdwx::ClickButton(d, wxID_OK);
  });
  dialog.DoModal();
  EXPECT_EQ(dialog.GetSpeeds(), (std::array<int, 5>{25, 35, 45, 58, 70}));
  dialog.ApplySpeeds();
  // Only index 4 is written. The 0 typed at index 0 was dropped on OK and the speed stayed at 25,
  // so there is no difference to write for it.
  EXPECT_EQ(preferences.speedWrites, (std::vector<std::size_t>{4}));
  // Speeds are stored in tenths of a metre per second: 70 mph is 70 x 0.44704 = 31.2928 m/s,
  // stored as 312.928.
  EXPECT_NEAR(preferences.GetCustomSpeed(4), 312.928, 1e-9);

  // Escape does not take what was typed; Reset brings the defaults back
  // over changed speeds.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // Read before 80 is typed, so it shows that reopening the dialog starts from the accepted 70.
    shown = ShownSpeeds(d);
    SpeedEdit(d, 4).SetValue("80");
    d.EndModal(wxID_CANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(shown[4], "70");
  EXPECT_EQ(dialog.GetSpeeds()[4], 70);
  std::array<std::string, 5> reset;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    vdwx::ClickButton(d, Speeds_t::kResetId);
    // Reset fills the fields at once, before OK is clicked.
    reset = ShownSpeeds(d);
    vdwx::ClickButton(d, wxID_OK);
  });
  dialog.DoModal();
  EXPECT_EQ(reset, (std::array<std::string, 5>{"25", "35", "45", "58", "67"}));
  dialog.ApplySpeeds();
  // 67 mph as the dialog shows it, not the engine's 29.9 m/s.
  EXPECT_NEAR(preferences.GetCustomSpeed(4), 299.5168, 1e-9);
}

TEST_F(RoutingDialogs, TheSpeedsDialogReportsItsChangeToThePageWhichAppliesIt) {
  preferences.SetUseAutoroute(true);
  Page_t& page = OpenPage();
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    SpeedEdit(d, 2).SetValue("50");
    vdwx::ClickButton(d, wxID_OK);
  });
  Click(Page_t::kDrivingSpeedsId);
  EXPECT_TRUE(page.IsModified());
  // OK in the speeds dialog only marks the page; the preferences stay untouched until the page
  // itself is applied.
  EXPECT_TRUE(preferences.speedWrites.empty());
  page.OnOK();
  EXPECT_EQ(preferences.speedWrites, (std::vector<std::size_t>{2}));
  // Converts the stored value back the way the dialog does, so the check covers the round trip
  // from 50 mph to the stored unit and back.
  EXPECT_EQ(art::ToShownSpeed(preferences.GetCustomSpeed(2), mat::GetUnitSettings().GetSpeedConverter()), 50);
}

// ---- Rename dialogs --------------------------------------------------------
using Props_t = art::AvoidancePropertiesBase_t;

wxTextCtrl& NameField(wxDialog& d) { return vdwx::FindControl<wxTextCtrl>(d, Props_t::kNameId); }

// Runs the dialog: the user's steps, then Cancel if it is still open.
int RunRename(Props_t& dialog, const std::function<void(Props_t&)>& steps) {
  vdwx::WhenModalDialogShows([&](wxDialog&) {
    steps(dialog);
    // A refused name leaves the dialog open, and without this DoModal would not return. It is also
    // why the refused cases expect wxID_CANCEL, while an accepted name has already ended the
    // dialog with wxID_OK.
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
  return dialog.DoModal();
}

void TypeAndOk(Props_t& d, const std::wstring& text) {
  // ChangeValue replaces the text without sending a text event, so the dialog has to read the
  // field when OK is clicked.
  NameField(d).ChangeValue(wxString(text));
  vdwx::ClickButton(d, wxID_OK);
}

// Logs each key change as old name, a > sign and new name, for example Elm Street>Birch. Counting
// the entries shows whether a rename happened once, several times or not at all.
class RouteKeyLog_t : public art::AvoidancesDatabaseListener_t {
 public:
  std::vector<std::wstring> changes;
  void OnRteKeyChanged(const vdb::RouteId_t& a, const vdb::RouteId_t& b) override {
    changes.push_back(a.GetName().GetText() + L">" + b.GetName().GetText());
  }
};

class RenameDialogs : public RoutingDialogs {
 protected:
  RenameDialogs() : database(vdb::Name_t(L"AV"), 10) {}
  void SetUp() override {
    RoutingDialogs::SetUp();
    for (const wchar_t* name : {L"Elm Street", L"Oak"}) {
      // Each road gets four waypoints, two at either end of its line. Both roads lie on the same
      // ground, as only their names matter to these tests.
      const auto a = art::CreateAvoidanceWaypoint(database, geo::Position_t(1000, 1000));
      const auto b = art::CreateAvoidanceWaypoint(database, geo::Position_t(1000, 1000));
      const auto c = art::CreateAvoidanceWaypoint(database, geo::Position_t(3000, 3000));
      const auto e = art::CreateAvoidanceWaypoint(database, geo::Position_t(3000, 3000));
      geo::Polyline_t line;
      line.Append(geo::Position_t(1000, 1000));
      line.Append(geo::Position_t(3000, 3000));
      vdb::Route_t route = art::MakeRoadAvoidanceRoute(database, a, b, c, e, line);
      vdb::RouteId_t key{vdb::Name_t(name)};
      database.InsertRoute(key, route);
    }
    for (const wchar_t* name : {L"Lake", L"Town"}) {
      std::wstring n = name;
      database.InsertAreaAvoidance(n, geo::Box_t(geo::Position_t(9000, 9000), geo::Position_t(8000, 8000)));
    }
    database.EndTransaction();
    // Attached after the database is filled, so the log holds nothing from the preparation.
    database.AttachListener(&log);
  }
  void TearDown() override {
    // The log is declared after the database and is therefore destroyed before it. Detaching here
    // keeps the database from holding a pointer to a listener that is gone.
    database.DetachListener(&log);
    RoutingDialogs::TearDown();
  }
  bool HasRoute(const std::wstring& text) const {
    // An exact comparison that respects letter case, unlike the check the road dialog makes for
    // names in use.
    for (const auto& [key, route] : database.GetRoutes())
      if (key.GetName().GetText() == text) return true;
    return false;
  }
  art::AvoidancesDatabase_t database;
  RouteKeyLog_t log;
};

const std::wstring kEnterName = L"Please enter a route name.";
const std::wstring kNameInUse = L"The route name is in use by another route. Please enter a different name.";

TEST_F(RenameDialogs, ARoadTakesANewNameOnceAndRefusesEmptyOrAnotherRoadsName) {
  struct Case_t {
    const char* what;
    std::wstring typed;
    int result;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> changes;
  };
  // The cases share one database and each expects the dialog to open with Elm Street, so the one
  // case that renames the road has to stay last. The first case ends with OK but logs no change,
  // because road names that differ only in letter case count as the same name.
  const Case_t cases[] = {
      {"the name in other letter case", L"ELM STREET", wxID_OK, {}, {}},
      {"another road's name in other letter case", L"oak", wxID_CANCEL, {kNameInUse}, {}},
      {"only spaces", L"    ", wxID_CANCEL, {kEnterName}, {}},
      {"trailing and leading spaces", L"  Birch   ", wxID_OK, {}, {L"Elm Street>Birch"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    log.changes.clear();
    const vdb::RouteId_t key{vdb::Name_t(HasRoute(L"Birch") ? L"Birch" : L"Elm Street")};
    art::AvoidanceProperties_t dialog(database, key);
    std::wstring shown;
    EXPECT_EQ(RunRename(dialog, [&](Props_t& d) {
      shown = NameField(d).GetValue().ToStdWstring();
      TypeAndOk(d, c.typed);
    }), c.result);
    EXPECT_EQ(shown, L"Elm Street");
    EXPECT_EQ(g_boxes, c.boxes);
    EXPECT_EQ(log.changes, c.changes);
  }
  EXPECT_TRUE(HasRoute(L"Birch"));
  EXPECT_TRUE(HasRoute(L"Oak"));
}

TEST_F(RenameDialogs, ANameTakenOnLeavingTheFieldThenEmptiedIsRefusedAndALaterOkRenamesOnceFromTheFirstName) {
  art::AvoidanceProperties_t dialog(database, vdb::RouteId_t(vdb::Name_t(L"Elm Street")));
  std::vector<std::wstring> boxesAfterEmptyOk;
  bool openAfterEmptyOk = false;
  EXPECT_EQ(RunRename(dialog, [&](Props_t& d) {
    NameField(d).ChangeValue("Maple");
    // Leaving the field accepts Maple inside the dialog only. The database must not hear of it
    // before OK succeeds.
    d.OnNameKillFocus();
    EXPECT_TRUE(g_boxes.empty());
    TypeAndOk(d, L"");
    boxesAfterEmptyOk = g_boxes;
    // Taken before the next OK, which closes the dialog.
    openAfterEmptyOk = d.IsModal();
    EXPECT_TRUE(log.changes.empty());
    TypeAndOk(d, L"Willow");
  }), wxID_OK);
  EXPECT_EQ(boxesAfterEmptyOk, (std::vector<std::wstring>{kEnterName}));
  EXPECT_TRUE(openAfterEmptyOk);
  // One entry that starts from Elm Street: the name accepted on leaving the field was no
  // intermediate rename.
  EXPECT_EQ(log.changes, (std::vector<std::wstring>{L"Elm Street>Willow"}));
  EXPECT_TRUE(HasRoute(L"Willow"));
  EXPECT_FALSE(HasRoute(L"Maple"));
}

TEST_F(RenameDialogs, AnAreaCanTakeANameThatDiffersOnlyInLetterCaseButNotAnothersName) {
  struct Case_t {
    const char* what;
    std::wstring typed;
    int result;
    std::vector<std::wstring> boxes;
  };
  // Area names respect letter case, so Town is refused but TOWN is free once its trailing spaces
  // are cut. That case renames Lake, the name each dialog opens with, and so must come last.
  const Case_t cases[] = {
      {"another area's name", L"Town", wxID_CANCEL, {kNameInUse}},
      {"only spaces", L"  ", wxID_CANCEL, {kEnterName}},
      {"another area's name in other letter case, with trailing spaces", L"TOWN  ", wxID_OK, {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    art::AreaAvoidanceProperties_t dialog(database, L"Lake");
    EXPECT_EQ(RunRename(dialog, [&](Props_t& d) { TypeAndOk(d, c.typed); }), c.result);
    EXPECT_EQ(g_boxes, c.boxes);
  }
  const auto& areas = database.GetAreaAvoidances();
  // Both spellings exist side by side: TOWN is the former Lake, and Town is the untouched second
  // area.
  EXPECT_EQ(areas.count(L"TOWN"), 1u);
  EXPECT_EQ(areas.count(L"Town"), 1u);
  EXPECT_EQ(areas.count(L"Lake"), 0u);
}

}  // namespace
