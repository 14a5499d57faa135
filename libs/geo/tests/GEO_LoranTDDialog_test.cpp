/*
 * Drives the dialog for the Loran TD grid through its methods, as a user would through its
 * controls, and checks what it shows, accepts and hands back. A dialog starts from a grid, takes
 * selections and texts, and ends with Ok or Cancel. Ok validates first: a refused Ok shows one
 * message box, moves the focus to the control at fault and leaves the dialog open. Message boxes
 * are recorded in a list shared by all tests, which the fixture empties before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_LoranTDDialog.h"

namespace {

using LoranDialog_t = geo::LoranTDDialog_t;

constexpr auto kDialogChain22 = static_cast<geo::LoranChainType_t>(22);
constexpr auto kDialogChain27 = static_cast<geo::LoranChainType_t>(27);
constexpr auto kDialogChain28 = static_cast<geo::LoranChainType_t>(28);

std::vector<std::wstring>& DialogBoxes() { return geotest::MessageBoxes_t::Texts(); }

// GoogleTest builds a new fixture for each test, so the box recorder is installed and its list
// emptied before the test body runs, and removed after it.
class LoranTDDialog : public ::testing::Test {
 protected:
  geotest::MessageBoxes_t m_boxes;

  // The defaults: chain 22, W and Y, offsets 5 and -5.
  const geo::LoranTD_t m_grid{geo::LoranTDSettings_t{kDialogChain22, geo::kLoranStationW, geo::kLoranStationY, 5, -5}};
};

std::vector<std::wstring> Texts(const std::vector<LoranDialog_t::Item_t>& items) {
  std::vector<std::wstring> texts;
  for (const auto& i : items) texts.push_back(i.text);
  return texts;
}

TEST_F(LoranTDDialog, ShowsTheGrid) {
  const LoranDialog_t dialog(m_grid);
  // The chains are numbered 0 to 29, and a selection is reported as that number, not as text.
  EXPECT_EQ(dialog.GetItems(LoranDialog_t::kChain).size(), 30u);
  EXPECT_EQ(dialog.GetItems(LoranDialog_t::kChain).front().text, L"GRI_5543");
  EXPECT_EQ(dialog.GetItems(LoranDialog_t::kChain).back().value, 29);
  EXPECT_EQ(Texts(dialog.GetItems(LoranDialog_t::kStation1)), (std::vector<std::wstring>{L"W", L"X", L"Y", L"Z"}));
  EXPECT_EQ(dialog.GetSelection(LoranDialog_t::kChain), 22);
  EXPECT_EQ(dialog.GetSelection(LoranDialog_t::kStation1), geo::kLoranStationW);
  EXPECT_EQ(dialog.GetSelection(LoranDialog_t::kStation2), geo::kLoranStationY);
  EXPECT_EQ(dialog.GetText(LoranDialog_t::kOffset1), L"5");
  EXPECT_EQ(dialog.GetText(LoranDialog_t::kOffset2), L"-5");
  EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(LoranTDDialog, AnotherChainKeepsOrReplacesStationsAndClearsOffsets) {
  LoranDialog_t dialog(m_grid);
  // Chain 28 has only W and X. Station 1 keeps W, while Y does not exist there and gives way to X,
  // which also keeps the two stations different. Both offsets fall back to 0, even that of the
  // kept station.
  dialog.SelectChain(kDialogChain28);
  EXPECT_EQ(Texts(dialog.GetItems(LoranDialog_t::kStation2)), (std::vector<std::wstring>{L"W", L"X"}));
  EXPECT_EQ(dialog.GetSelection(LoranDialog_t::kStation1), geo::kLoranStationW);
  EXPECT_EQ(dialog.GetSelection(LoranDialog_t::kStation2), geo::kLoranStationX);
  EXPECT_EQ(dialog.GetText(LoranDialog_t::kOffset1), L"0");
  EXPECT_EQ(dialog.GetText(LoranDialog_t::kOffset2), L"0");
  // Ok comes before GetGrid because the edits reach the grid only once they are accepted.
  EXPECT_TRUE(dialog.Ok());
  EXPECT_TRUE(dialog.IsChanged());
  const geo::LoranTD_t grid = dialog.GetGrid();
  EXPECT_EQ(grid.GetSettings(), (geo::LoranTDSettings_t{kDialogChain28, geo::kLoranStationW, geo::kLoranStationX, 0, 0}));
}

TEST_F(LoranTDDialog, AStationChangeClearsOnlyItsOffset) {
  LoranDialog_t same(m_grid);
  // Selecting the station already chosen keeps its offset but still counts as a change.
  same.SelectStation(LoranDialog_t::kStation1, geo::kLoranStationW);
  EXPECT_EQ(same.GetText(LoranDialog_t::kOffset1), L"5");
  EXPECT_TRUE(same.IsChanged());

  LoranDialog_t other(m_grid);
  // Only the second offset is reset; the first keeps its 5 through to the accepted grid.
  other.SelectStation(LoranDialog_t::kStation2, geo::kLoranStationZ);
  EXPECT_EQ(other.GetText(LoranDialog_t::kOffset1), L"5");
  EXPECT_EQ(other.GetText(LoranDialog_t::kOffset2), L"0");
  EXPECT_TRUE(other.Ok());
  EXPECT_EQ(other.GetGrid().GetSecondStation(), geo::kLoranStationZ);
  EXPECT_EQ(other.GetGrid().GetFirstOffset(), 5.0);
  // A station the chain does not have is no entry of the box.
  EXPECT_THROW(LoranDialog_t(m_grid).SelectStation(LoranDialog_t::kStation1, geo::kLoranStationV), glo::Assert_t);
}

TEST_F(LoranTDDialog, OffsetsMustLieWithinTheRange) {
  struct Case_t {
    LoranDialog_t::Control_t edit;
    const wchar_t* text;
    bool accepted;
  };
  // The limits themselves are accepted, and blanks around a number are ignored. An empty text is
  // refused like any other text that is no number.
  const Case_t cases[] = {
      {LoranDialog_t::kOffset1, L"999.9", true}, {LoranDialog_t::kOffset2, L"-999.9", true}, {LoranDialog_t::kOffset1, L" 12.5 ", true},
      {LoranDialog_t::kOffset1, L"1000", false}, {LoranDialog_t::kOffset2, L"abc", false},   {LoranDialog_t::kOffset2, L"-1000", false},
      {LoranDialog_t::kOffset1, L"", false},
  };
  for (const Case_t& c : cases) {
    // All cases run within one fixture, so without this the boxes of earlier refusals would add to
    // the count of one expected below.
    DialogBoxes().clear();
    LoranDialog_t dialog(m_grid);
    dialog.SetText(c.edit, c.text);
    EXPECT_EQ(dialog.Ok(), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(dialog.GetState(), LoranDialog_t::kClosedOk);
      EXPECT_TRUE(DialogBoxes().empty());
      continue;
    }
    EXPECT_EQ(dialog.GetState(), LoranDialog_t::kOpen);
    EXPECT_EQ(dialog.GetFocus(), c.edit);
    ASSERT_EQ(DialogBoxes().size(), 1u);
    EXPECT_EQ(DialogBoxes()[0], L"Offset should be a value between -999.9 and 999.9");
    // After a refusal the dialog still gives back the grid it was opened with.
    EXPECT_EQ(dialog.GetGrid(), m_grid);
  }
}

TEST_F(LoranTDDialog, TwoEqualStationsAreRefused) {
  LoranDialog_t dialog(m_grid);
  // Station 1 is already W. The selection itself is allowed; the clash is found only by Ok.
  dialog.SelectStation(LoranDialog_t::kStation2, geo::kLoranStationW);
  EXPECT_FALSE(dialog.Ok());
  EXPECT_EQ(dialog.GetFocus(), LoranDialog_t::kStation2);
  ASSERT_EQ(DialogBoxes().size(), 1u);
  EXPECT_EQ(DialogBoxes()[0], L"Station 1 and Station 2 must be different stations.");
  // The refused dialog is still usable: with W and X the next Ok succeeds.
  dialog.SelectStation(LoranDialog_t::kStation2, geo::kLoranStationX);
  EXPECT_TRUE(dialog.Ok());
}

TEST_F(LoranTDDialog, CancelAndUntouchedOkReportNoChange) {
  LoranDialog_t cancelled(m_grid);
  cancelled.SelectChain(kDialogChain27);
  cancelled.SetText(LoranDialog_t::kOffset1, L"7");
  // Cancel drops the edits: the change flag is cleared and the original grid is returned, despite
  // the new chain and offset.
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.IsChanged());
  EXPECT_EQ(cancelled.GetState(), LoranDialog_t::kClosedCancel);
  EXPECT_EQ(cancelled.GetGrid(), m_grid);

  LoranDialog_t untouched(m_grid);
  // Closing with Ok is not a change by itself; that takes a selection or an edit.
  EXPECT_TRUE(untouched.Ok());
  EXPECT_FALSE(untouched.IsChanged());
  EXPECT_EQ(untouched.GetGrid(), m_grid);
}

}  // namespace
