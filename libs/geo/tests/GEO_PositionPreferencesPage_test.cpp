/*
 * Tests the position preferences page and its parameter dialogs by making the calls that a user's
 * actions would lead to. A typical test puts a grid and a datum in a settings store, builds the
 * settings on the store's key and a page on those settings, and calls OnInitDialog() before it
 * selects anything. The page edits its own copies; OnOK() passes changes on to the settings and to
 * the defaults that GetDefaultGrid() and GetDefaultDatum() return.
 */
#include <gtest/gtest.h>
#include <cmath>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_DatumNames.h"
#include "geo/GEO_PositionPreferencesPage.h"
#include "glo/GLO_NoCase.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

using Page_t = geo::PositionPreferencesPage_t;

using Store_t = geotest::SettingsStore_t;

// Counts notifications, so that a test can show that none was sent.
struct Counter_t : geo::SettingsListener_t {
  int calls = 0;
  void OnSettingsChanged() override { ++calls; }
};

// Plays the user in the parameter dialogs.
struct Runner_t : Page_t::DialogRunner_t {
  // Each handler cancels unless a test replaces it, so a dialog that a test did not prepare for
  // changes nothing.
  std::function<void(geo::LoranTDDialog_t&)> loran = [](geo::LoranTDDialog_t& d) { d.Cancel(); };
  std::function<void(geo::UserGridDialog_t&)> userGrid = [](geo::UserGridDialog_t& d) { d.Cancel(); };
  std::function<void(geo::UserDatumDialog_t&)> userDatum = [](geo::UserDatumDialog_t& d) { d.Cancel(); };
  // The overloads pick the handler by dialog type. The handler runs inside the call, so the dialog
  // is already in its final state when the page gets control back.
  void Run(geo::LoranTDDialog_t& d) override { loran(d); }
  void Run(geo::UserGridDialog_t& d) override { userGrid(d); }
  void Run(geo::UserDatumDialog_t& d) override { userDatum(d); }
};

// The page selects by position in the list while the tests know ids, so this searches the box for
// the entry whose value is the id. An id that is not listed records a failure and gives -1, which
// is no valid position.
int IndexOf(const Page_t& page, Page_t::Control_t box, std::int32_t value) {
  const auto& items = page.GetItems(box);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].value == value) return static_cast<int>(i);
  }
  ADD_FAILURE() << value;
  return -1;
}

// Uses at(), which throws on a position outside the list instead of reading past it.
std::wstring Selected(const Page_t& page, Page_t::Control_t box) {
  return page.GetItems(box).at(page.GetSelection(box)).text;
}

class PositionPage : public ::testing::Test {};

TEST_F(PositionPage, BritishGridLocksItsDatumUntilUtmIsChosen) {
  // The store is declared first so that it outlives the settings built on its key.
  const Store_t s(geo::kGridBritishNational, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  // The stored datum is WGS 84, yet the page shows the datum that belongs to the grid. Showing it
  // does not count as a change, so IsChanged() stays false.
  EXPECT_EQ(page.GetPageDatum(), geo::kDatumOsgb);
  EXPECT_EQ(Selected(page, Page_t::kDatumBox), L"Ord Srvy Grt Britn");
  EXPECT_FALSE(page.IsDatumBoxEnabled());
  EXPECT_FALSE(page.IsChanged());

  // Leaving the grid that fixes its datum brings up WGS 84 and unlocks the box.
  page.SelectGrid(IndexOf(page, Page_t::kGridBox, geo::kGridUtm));
  EXPECT_EQ(Selected(page, Page_t::kDatumBox), L"WGS 84");
  EXPECT_EQ(page.GetPageDatum(), geo::kDatumWgs84);
  EXPECT_TRUE(page.IsDatumBoxEnabled());
  EXPECT_TRUE(page.IsModified());
  EXPECT_TRUE(page.IsChanged());
  page.OnOK();
  EXPECT_EQ(geo::GetDefaultGrid().GetId(), geo::kGridUtm);
  EXPECT_EQ(geo::GetDefaultDatum().GetId(), geo::kDatumWgs84);
}

TEST_F(PositionPage, UtmFromLatLonKeepsTheDatum) {
  // Tokyo is stored here because a page that went to WGS 84 on every choice of UTM would pass with
  // WGS 84 stored.
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumTokyo);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  page.SelectGrid(IndexOf(page, Page_t::kGridBox, geo::kGridUtm));
  EXPECT_EQ(page.GetPageDatum(), geo::kDatumTokyo);
  EXPECT_EQ(Selected(page, Page_t::kDatumBox), geo::GetDatumName(geo::kDatumTokyo));
  EXPECT_TRUE(page.IsDatumBoxEnabled());
}

TEST_F(PositionPage, OkWithoutAChangeWritesNothing) {
  const Store_t s(geo::kGridSwiss, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Counter_t counter;
  settings.AddListener(&counter);
  Page_t page(settings);
  page.OnInitDialog();
  // The box shows the datum of the Swiss grid while the stored one is still WGS 84. An OK that
  // saved what is shown would replace WGS 84 with CH-1903.
  EXPECT_EQ(Selected(page, Page_t::kDatumBox), L"CH-1903");
  // Read after OnInitDialog(), so the comparison covers only what OnOK() writes.
  const std::uint64_t writes = s.Writes();
  page.OnOK();
  EXPECT_EQ(s.Writes(), writes);
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(geo::GetDefaultDatum().GetId(), geo::kDatumWgs84);
  // The counter is declared after the settings and so is destroyed before them. Without this call
  // the settings would be left with a pointer to a dead object.
  settings.RemoveListener(&counter);
}

TEST_F(PositionPage, UserDefinedEntriesComeFirstTheRestByText) {
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  for (const auto box : {Page_t::kGridBox, Page_t::kDatumBox}) {
    const auto& items = page.GetItems(box);
    // An ASSERT, because the checks below index into the list and must not run on a short one.
    ASSERT_GT(items.size(), 30u);
    EXPECT_EQ(items[0].text, box == Page_t::kGridBox ? L"User Defined Grid" : L"User Defined Datum");
    // Literal numbers pin the ids of the user-defined entries, so renumbering the constants fails
    // here.
    EXPECT_EQ(items[0].value, box == Page_t::kGridBox ? 27 : 127);
    const glo::NoCaseLess_t less;
    // Starts at 2 because entry 0 stands outside the order, which leaves entry 1 nothing to be
    // compared with. Asking that a text is not less than the one before it lets equal texts pass.
    for (std::size_t i = 2; i < items.size(); ++i) EXPECT_FALSE(less(items[i].text, items[i - 1].text)) << items[i].text;
  }
  EXPECT_EQ(page.GetItems(Page_t::kGridBox).size(), 39u);
  EXPECT_EQ(page.GetItems(Page_t::kDatumBox).size(), 130u);
  EXPECT_EQ(page.GetItems(Page_t::kGridBox).at(IndexOf(page, Page_t::kGridBox, geo::kGridLoranTD)).text,
            L"Loran TD Grid");
  EXPECT_EQ(Selected(page, Page_t::kGridBox), L"Lat/Lon hddd\u00b0mm.mmm'");
}

TEST_F(PositionPage, PropertiesButtonsFollowTheChoice) {
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  EXPECT_FALSE(page.IsVisible(Page_t::kGridProperties));
  EXPECT_FALSE(page.IsVisible(Page_t::kDatumProperties));
  page.SelectGrid(IndexOf(page, Page_t::kGridBox, geo::kGridLoranTD));
  EXPECT_TRUE(page.IsVisible(Page_t::kGridProperties));
  // Position 0 is the user-defined entry in both boxes.
  page.SelectGrid(0);
  EXPECT_EQ(page.GetPageGrid(), geo::kGridUser);
  EXPECT_TRUE(page.IsVisible(Page_t::kGridProperties));
  page.SelectDatum(0);
  EXPECT_EQ(page.GetPageDatum(), geo::kDatumUser);
  EXPECT_TRUE(page.IsVisible(Page_t::kDatumProperties));
  // Goes back to a grid without parameters, to show that the button is also hidden again.
  page.SelectGrid(IndexOf(page, Page_t::kGridBox, geo::kGridMgrs));
  EXPECT_FALSE(page.IsVisible(Page_t::kGridProperties));
}

TEST_F(PositionPage, LoranDialogChangesReachTheSettingsOnOk) {
  const Store_t s(geo::kGridLoranTD, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  Runner_t runner;
  runner.loran = [](geo::LoranTDDialog_t& d) {
    d.SelectChain(static_cast<geo::LoranChainType_t>(28));
    EXPECT_TRUE(d.Ok());
  };
  page.OnGridProperties(runner);
  EXPECT_TRUE(page.IsChanged());
  // The page already holds chain 28 from the dialog, but the settings keep 22 until OnOK().
  EXPECT_EQ(settings.GetLoranTD().GetChain(), 22);  // not before OK
  page.OnOK();
  EXPECT_EQ(settings.GetLoranTD().GetChain(), 28);
  EXPECT_EQ(settings.GetLoranTD().GetSecondStation(), geo::kLoranStationX);
  // Compares addresses, not values: the default grid is the Loran object inside the settings, not
  // a copy of it.
  EXPECT_EQ(&geo::GetDefaultGrid(), static_cast<const geo::Grid_t*>(&settings.GetLoranTD()));

  // A cancelled dialog changes nothing.
  Page_t again(settings);
  // This page starts from what the first one saved, so choosing chain 27 and cancelling has to
  // leave 28.
  again.OnInitDialog();
  Runner_t cancel;
  cancel.loran = [](geo::LoranTDDialog_t& d) {
    d.SelectChain(static_cast<geo::LoranChainType_t>(27));
    d.Cancel();
  };
  again.OnGridProperties(cancel);
  EXPECT_FALSE(again.IsChanged());
  EXPECT_EQ(again.GetLoranTD(), settings.GetLoranTD());
}

TEST_F(PositionPage, UserGridDialogChangesTheCopy) {
  const Store_t s(geo::kGridUser, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  Runner_t runner;
  runner.userGrid = [](geo::UserGridDialog_t& d) {
    d.SetText(geo::UserGridDialog_t::kFalseEasting, L"500000");
    EXPECT_TRUE(d.Ok());
  };
  page.OnGridProperties(runner);
  // The page's copy has the new value before OnOK(), which then passes it on to the settings.
  EXPECT_EQ(page.GetUserGrid().GetFalseEasting(), 500000.0);
  page.OnOK();
  EXPECT_EQ(settings.GetUserGrid().GetFalseEasting(), 500000.0);
}

TEST_F(PositionPage, UserDatumDialogOnlyAnOkAfterTypingCounts) {
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  using D = geo::UserDatumDialog_t;
  // The three runs share one page. The run that marks it as changed comes last, since the page
  // would otherwise fail the two checks for no change.
  Runner_t cancel;
  cancel.userDatum = [](D& d) {
    d.SetText(D::kDeltaX, L"100");
    d.Cancel();
  };
  page.OnDatumProperties(cancel);
  EXPECT_FALSE(page.IsChanged());
  Runner_t untouched;
  untouched.userDatum = [](D& d) { EXPECT_TRUE(d.Ok()); };
  page.OnDatumProperties(untouched);
  EXPECT_FALSE(page.IsChanged());
  Runner_t same;
  same.userDatum = [](D& d) {
    // Writes back the text that is already there. Any SetText() counts as typing, even if no value
    // differs.
    d.SetText(D::kDeltaX, d.GetText(D::kDeltaX));
    EXPECT_TRUE(d.Ok());
  };
  page.OnDatumProperties(same);
  EXPECT_TRUE(page.IsChanged());
}

TEST_F(PositionPage, ANewUserDatumChosenInOneVisitIsInEffect) {
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  page.SelectDatum(0);
  Runner_t runner;
  runner.userDatum = [](geo::UserDatumDialog_t& d) {
    EXPECT_EQ(d.GetText(geo::UserDatumDialog_t::kDeltaF), L"0");
    // This edit is in units of 0.0001, so 1.5 stands for 0.00015. The blanks around the 100 below
    // are accepted.
    d.SetText(geo::UserDatumDialog_t::kDeltaF, L"1.5");
    d.SetText(geo::UserDatumDialog_t::kDeltaX, L" 100 ");
    EXPECT_TRUE(d.Ok());
  };
  page.OnDatumProperties(runner);
  page.OnOK();
  const geo::Datum_t& datum = geo::GetDefaultDatum();
  EXPECT_EQ(datum.GetId(), geo::kDatumUser);
  // The dialog takes shifts towards WGS 84 and the datum keeps them the other way round, so 100
  // becomes -100 and 0.00015 is subtracted from the flattening. The edit for the semimajor axis
  // was left at 0, so the axis stays that of WGS 84.
  EXPECT_EQ(datum.GetDx(), -100.0);
  EXPECT_EQ(datum.GetFlattening(), geo::GetWgs84Datum().GetFlattening() - 0.00015);
  EXPECT_EQ(datum.GetSemiMajorAxis(), 6378137.0);
  EXPECT_EQ(settings.GetUserDatum(), datum);
}

// A datum with no shift shows 0 in every edit: the dialog shows the shifts
// turned round (to WGS 84), and a zero turned round must not read "-0".
TEST_F(PositionPage, UserDatumDialogShowsNoShiftAsZeroInEveryEdit) {
  using D = geo::UserDatumDialog_t;
  const D::Control_t edits[] = {D::kDeltaX, D::kDeltaY, D::kDeltaZ, D::kDeltaA, D::kDeltaF};
  // Turning 0.0 round gives -0.0 and turning -0.0 round gives 0.0, so both signs are tried.
  for (const double zero : {0.0, -0.0}) {
    const D dialog(zero, zero, zero, zero, zero);
    for (const D::Control_t edit : edits) EXPECT_EQ(dialog.GetText(edit), L"0") << edit << " " << std::signbit(zero);
  }
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  Page_t page(settings);
  page.OnInitDialog();
  page.SelectDatum(0);
  Runner_t runner;
  runner.userDatum = [&](D& d) {
    for (const D::Control_t edit : edits) EXPECT_EQ(d.GetText(edit), L"0") << edit;
    d.Cancel();
  };
  page.OnDatumProperties(runner);
}

TEST_F(PositionPage, UserDatumDialogRefusesWhatIsNoDatum) {
  const geotest::MessageBoxes_t boxes;
  const auto Boxes = [] () -> std::vector<std::wstring>& { return geotest::MessageBoxes_t::Texts(); };
  using D = geo::UserDatumDialog_t;
  struct Case_t {
    D::Control_t edit;
    const wchar_t* text;
    const wchar_t* message;
  };
  // Axis and flattening are the WGS 84 values minus the edits. 6378137 - 7000000 is negative,
  // about 0.00335 - 0.0034 is just below 0, and about 0.00335 + 1 is not less than 1.
  const Case_t cases[] = {
      {D::kDeltaY, L"ten", L"Enter a number."},
      {D::kDeltaZ, L"", L"Enter a number."},
      {D::kDeltaA, L"7000000", L"The semimajor axis must be greater than 0 and the flattening from 0 to less than 1."},
      {D::kDeltaF, L"34", L"The semimajor axis must be greater than 0 and the flattening from 0 to less than 1."},
      {D::kDeltaF, L"-10000", L"The semimajor axis must be greater than 0 and the flattening from 0 to less than 1."},
  };
  for (const Case_t& c : cases) {
    // The list is reached through a static function and outlasts one pass of the loop, so it is
    // emptied for the count of one message to hold in each case.
    Boxes().clear();
    D dialog(0, 0, 1, 2, 3);
    dialog.SetText(c.edit, c.text);
    EXPECT_FALSE(dialog.Ok()) << c.text;
    // A refused Ok() keeps the dialog open, puts the focus on the edit at fault and leaves the
    // values alone: GetDX() still gives the 1 passed to the constructor.
    EXPECT_EQ(dialog.GetState(), D::kOpen);
    EXPECT_EQ(dialog.GetFocus(), c.edit) << c.text;
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], c.message);
    EXPECT_EQ(dialog.GetDX(), 1.0);
  }
}

}  // namespace
