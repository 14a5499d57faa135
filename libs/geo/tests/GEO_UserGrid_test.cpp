/*
 * Checks the user-defined grid and the dialog that edits it. The grid takes a central meridian in
 * degrees, a scale and two false offsets, refuses impossible ones in its constructor, and formats
 * positions as a pair of whole metres. The dialog tests type text into the fields and then call
 * Ok() or Cancel(); GetGrid() may differ from the original only after an Ok() that could read
 * every field. Messages meant for the user are collected and read through Boxes().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_UserGrid.h"
#include "geo/GEO_UserGridDialog.h"
#include "win/WIN_MessageBox.h"

namespace {

using geotest::At;
using geotest::ParseFailure;

TEST(UserGrid, ProjectsAboutItsMeridian) {
  const geo::UserGrid_t grid(geo::kGridUser, 15, 0.9996, 500000, 0);
  EXPECT_EQ(grid.GetId(), geo::kGridUser);
  // On the equator and the central meridian only the false offsets remain, whatever the scale.
  EXPECT_EQ(grid.Format(At(0, 15), geotest::Wgs84()).text, L"500000 0");
  // South of the equator the northing would be negative.
  EXPECT_THROW(grid.Format(At(-1, 15), geotest::Wgs84()), glo::OutOfRange_t);
  EXPECT_THROW(grid.FormatLatitude(At(0, 15), geotest::Wgs84()), glo::Assert_t);
  EXPECT_FALSE(grid.HasGridLines());
  // On the central meridian, grid north and true north coincide at any latitude.
  EXPECT_NEAR(grid.GetConvergence(At(50, 15), geotest::Wgs84()), 0.0, 1e-6);
  const geo::UserGrid_t copy = grid;
  EXPECT_EQ(copy, grid);
}

TEST(UserGrid, ReadsFractionsAndIgnoresTheRest) {
  const geo::UserGrid_t grid(geo::kGridUser, 15, 0.9996, 500000, 0);
  // The fractions shift the point by 0.4 m and 0.2 m, about 0.45 m together, so it still lies
  // within the metre.
  const geo::Position_t p = grid.Parse(geo::PositionText_t(L"500000.4 0.2 and more"), geotest::Wgs84());
  EXPECT_LT(geotest::Metres(p, At(0, 15)), 1.0);
  // Each coordinate has one message for being absent and another for being out of range: 5249 and
  // 5250 for the easting, 5251 and 5252 for the northing.
  EXPECT_EQ(ParseFailure(grid, L""), 5249u);
  EXPECT_EQ(ParseFailure(grid, L"-1 0"), 5250u);
  EXPECT_EQ(ParseFailure(grid, L"1"), 5251u);
  EXPECT_EQ(ParseFailure(grid, L"1 -5"), 5252u);
  EXPECT_EQ(ParseFailure(grid, L"1 1e300"), 5252u);
}

// Scales that are zero or negative and parameters that are not finite are refused at construction,
// so no such grid can exist.
TEST(UserGrid, RefusesMeaninglessParameters) {
  EXPECT_THROW(geo::UserGrid_t(geo::kGridUser, 15, 0, 0, 0), glo::OutOfRange_t);
  EXPECT_THROW(geo::UserGrid_t(geo::kGridUser, 15, -1, 0, 0), glo::OutOfRange_t);
  EXPECT_THROW(geo::UserGrid_t(geo::kGridUser, std::nan(""), 1, 0, 0), glo::OutOfRange_t);
  EXPECT_THROW(geo::UserGrid_t(geo::kGridUser, 0, 1, HUGE_VAL, 0), glo::OutOfRange_t);
  // A false northing so large that the coordinates do not fit 32 bits.
  const geo::UserGrid_t huge(geo::kGridUser, 0, 1, 0, 5e9);
  EXPECT_THROW(huge.Format(At(0, 0), geotest::Wgs84()), glo::OutOfRange_t);
}

// Returns a reference, so a test can also clear the list between cases.
std::vector<std::wstring>& Boxes() { return geotest::MessageBoxes_t::Texts(); }

// gtest builds a new fixture object for every test, so m_boxes exists before the test body opens a
// dialog.
class UserGridDialog : public ::testing::Test {
 protected:
  geotest::MessageBoxes_t m_boxes;
};

using Dialog_t = geo::UserGridDialog_t;

TEST_F(UserGridDialog, ShowsTheGrid) {
  // A negative longitude is shown as W with its absolute value and four decimals; zero gets E.
  const Dialog_t west(geo::UserGrid_t(geo::kGridUser, -0.5, 0.9996, 500000, 0));
  EXPECT_EQ(west.GetText(Dialog_t::kLongitudeOrigin), L"W0.5000");
  EXPECT_EQ(west.GetText(Dialog_t::kScaleFactor), L"0.9996");
  EXPECT_EQ(west.GetText(Dialog_t::kFalseEasting), L"500000");
  EXPECT_EQ(west.GetText(Dialog_t::kFalseNorthing), L"0");
  EXPECT_FALSE(west.IsChanged());
  EXPECT_EQ(Dialog_t(geo::UserGrid_t(geo::kGridUser, 0, 1, 0, 0)).GetText(Dialog_t::kLongitudeOrigin), L"E0.0000");
}

TEST_F(UserGridDialog, FieldsThatCannotBeReadKeepItOpen) {
  struct Case_t {
    Dialog_t::Control_t control;
    const wchar_t* text;
    const wchar_t* message;
  };
  // N45 can be read as an angle but belongs to the wrong axis, while 45 lacks its letter.
  const Case_t cases[] = {
      {Dialog_t::kLongitudeOrigin, L"N45", L"Please specify a longitude."},
      {Dialog_t::kLongitudeOrigin, L"45", L"Missing N, S, E or W."},
      {Dialog_t::kScaleFactor, L"0", L"The scale must be greater than 0."},
      {Dialog_t::kScaleFactor, L"-2", L"The scale must be greater than 0."},
      {Dialog_t::kFalseEasting, L"east", L"Not a number."},
  };
  const geo::UserGrid_t original(geo::kGridUser, 10, 1, 100, 200);
  for (const Case_t& c : cases) {
    // Cleared for each case, so that the size of 1 below counts the messages of this dialog alone.
    Boxes().clear();
    Dialog_t dialog(original);
    // A valid edit beside the bad one: if Ok() applied fields one by one, the grid would come back
    // with 300 instead of 200.
    dialog.SetText(Dialog_t::kFalseNorthing, L"300");
    dialog.SetText(c.control, c.text);
    EXPECT_FALSE(dialog.Ok()) << c.text;
    EXPECT_EQ(dialog.GetState(), Dialog_t::kOpen);
    ASSERT_EQ(Boxes().size(), 1u) << c.text;
    EXPECT_EQ(Boxes()[0], c.message);
    EXPECT_EQ(dialog.GetGrid(), original) << c.text;
  }
}

TEST_F(UserGridDialog, OkTakesEveryField) {
  Dialog_t dialog(geo::UserGrid_t(geo::kGridUser, 10, 1, 100, 200));
  // One degree and 30 minutes west, which is -1.5; the latitude behind it is ignored.
  dialog.SetText(Dialog_t::kLongitudeOrigin, L"W1 30 N45");
  dialog.SetText(Dialog_t::kScaleFactor, L"0.9999");
  dialog.SetText(Dialog_t::kFalseEasting, L"250000");
  // Unlike the scale, a false offset may be negative.
  dialog.SetText(Dialog_t::kFalseNorthing, L"-100");
  EXPECT_TRUE(dialog.Ok());
  EXPECT_TRUE(dialog.IsChanged());
  EXPECT_EQ(dialog.GetState(), Dialog_t::kClosedOk);
  const geo::UserGrid_t grid = dialog.GetGrid();
  EXPECT_NEAR(grid.GetCentralMeridianDegrees(), -1.5, 1e-12);
  EXPECT_EQ(grid.GetScaleFactor(), 0.9999);
  EXPECT_EQ(grid.GetFalseEasting(), 250000);
  EXPECT_EQ(grid.GetFalseNorthing(), -100);
  EXPECT_EQ(grid.GetId(), geo::kGridUser);
  EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? L"" : Boxes()[0]);
}

// A change needs both an edit and a successful Ok(): confirming untouched fields closes the dialog
// without reporting one, and cancelling drops the typed scale of 2.
TEST_F(UserGridDialog, OnlyAnEditedOkReportsAChange) {
  const geo::UserGrid_t original(geo::kGridUser, 10, 1, 100, 200);
  Dialog_t untouched(original);
  EXPECT_TRUE(untouched.Ok());
  EXPECT_FALSE(untouched.IsChanged());
  EXPECT_EQ(untouched.GetGrid(), original);

  Dialog_t cancelled(original);
  cancelled.SetText(Dialog_t::kScaleFactor, L"2");
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.IsChanged());
  EXPECT_EQ(cancelled.GetState(), Dialog_t::kClosedCancel);
  EXPECT_EQ(cancelled.GetGrid(), original);
}

}  // namespace
