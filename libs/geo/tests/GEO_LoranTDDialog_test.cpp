#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GEO_GridTestSupport.h"
#include "geo/GEO_LoranTDDialog.h"

namespace {

using Dialog_t = geo::LoranTDDialog_t;

constexpr auto kDialogChain22 = static_cast<geo::LoranChainType_t>(22);
constexpr auto kDialogChain27 = static_cast<geo::LoranChainType_t>(27);
constexpr auto kDialogChain28 = static_cast<geo::LoranChainType_t>(28);

std::vector<std::wstring>& Boxes() { return geotest::MessageBoxes_t::Texts(); }

class LoranTDDialog : public ::testing::Test {
 protected:
  geotest::MessageBoxes_t m_boxes;

  // The defaults: chain 22, W and Y, offsets 5 and -5.
  const geo::LoranTD_t m_grid{geo::LoranTDSettings_t{kDialogChain22, geo::kLoranStationW, geo::kLoranStationY, 5, -5}};
};

std::vector<std::wstring> Texts(const std::vector<Dialog_t::Item_t>& items) {
  std::vector<std::wstring> texts;
  for (const auto& i : items) texts.push_back(i.text);
  return texts;
}

TEST_F(LoranTDDialog, ShowsTheGrid) {
  const Dialog_t dialog(m_grid);
  EXPECT_EQ(dialog.GetItems(Dialog_t::kChain).size(), 30u);
  EXPECT_EQ(dialog.GetItems(Dialog_t::kChain).front().text, L"GRI_5543");
  EXPECT_EQ(dialog.GetItems(Dialog_t::kChain).back().value, 29);
  EXPECT_EQ(Texts(dialog.GetItems(Dialog_t::kStation1)), (std::vector<std::wstring>{L"W", L"X", L"Y", L"Z"}));
  EXPECT_EQ(dialog.GetSelection(Dialog_t::kChain), 22);
  EXPECT_EQ(dialog.GetSelection(Dialog_t::kStation1), geo::kLoranStationW);
  EXPECT_EQ(dialog.GetSelection(Dialog_t::kStation2), geo::kLoranStationY);
  EXPECT_EQ(dialog.GetText(Dialog_t::kOffset1), L"5");
  EXPECT_EQ(dialog.GetText(Dialog_t::kOffset2), L"-5");
  EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(LoranTDDialog, AnotherChainKeepsOrReplacesStationsAndClearsOffsets) {
  Dialog_t dialog(m_grid);
  dialog.SelectChain(kDialogChain28);
  EXPECT_EQ(Texts(dialog.GetItems(Dialog_t::kStation2)), (std::vector<std::wstring>{L"W", L"X"}));
  EXPECT_EQ(dialog.GetSelection(Dialog_t::kStation1), geo::kLoranStationW);
  EXPECT_EQ(dialog.GetSelection(Dialog_t::kStation2), geo::kLoranStationX);
  EXPECT_EQ(dialog.GetText(Dialog_t::kOffset1), L"0");
  EXPECT_EQ(dialog.GetText(Dialog_t::kOffset2), L"0");
  EXPECT_TRUE(dialog.Ok());
  EXPECT_TRUE(dialog.IsChanged());
  const geo::LoranTD_t grid = dialog.GetGrid();
  EXPECT_EQ(grid.GetSettings(), (geo::LoranTDSettings_t{kDialogChain28, geo::kLoranStationW, geo::kLoranStationX, 0, 0}));
}

TEST_F(LoranTDDialog, AStationChangeClearsOnlyItsOffset) {
  Dialog_t same(m_grid);
  same.SelectStation(Dialog_t::kStation1, geo::kLoranStationW);
  EXPECT_EQ(same.GetText(Dialog_t::kOffset1), L"5");
  EXPECT_TRUE(same.IsChanged());

  Dialog_t other(m_grid);
  other.SelectStation(Dialog_t::kStation2, geo::kLoranStationZ);
  EXPECT_EQ(other.GetText(Dialog_t::kOffset1), L"5");
  EXPECT_EQ(other.GetText(Dialog_t::kOffset2), L"0");
  EXPECT_TRUE(other.Ok());
  EXPECT_EQ(other.GetGrid().GetSecondStation(), geo::kLoranStationZ);
  EXPECT_EQ(other.GetGrid().GetFirstOffset(), 5.0);
  // A station the chain does not have is no entry of the box.
  EXPECT_THROW(Dialog_t(m_grid).SelectStation(Dialog_t::kStation1, geo::kLoranStationV), glo::Assert_t);
}

TEST_F(LoranTDDialog, OffsetsMustLieWithinTheRange) {
  struct Case_t {
    Dialog_t::Control_t edit;
    const wchar_t* text;
    bool accepted;
  };
  const Case_t cases[] = {
      {Dialog_t::kOffset1, L"999.9", true}, {Dialog_t::kOffset2, L"-999.9", true}, {Dialog_t::kOffset1, L" 12.5 ", true},
      {Dialog_t::kOffset1, L"1000", false}, {Dialog_t::kOffset2, L"abc", false},   {Dialog_t::kOffset2, L"-1000", false},
      {Dialog_t::kOffset1, L"", false},
  };
  for (const Case_t& c : cases) {
    Boxes().clear();
    Dialog_t dialog(m_grid);
    dialog.SetText(c.edit, c.text);
    EXPECT_EQ(dialog.Ok(), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(dialog.GetState(), Dialog_t::kClosedOk);
      EXPECT_TRUE(Boxes().empty());
      continue;
    }
    EXPECT_EQ(dialog.GetState(), Dialog_t::kOpen);
    EXPECT_EQ(dialog.GetFocus(), c.edit);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], L"Offset should be a value between -999.9 and 999.9");
    EXPECT_EQ(dialog.GetGrid(), m_grid);
  }
}

TEST_F(LoranTDDialog, TwoEqualStationsAreRefused) {
  Dialog_t dialog(m_grid);
  dialog.SelectStation(Dialog_t::kStation2, geo::kLoranStationW);
  EXPECT_FALSE(dialog.Ok());
  EXPECT_EQ(dialog.GetFocus(), Dialog_t::kStation2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], L"Station 1 and Station 2 must be different stations.");
  dialog.SelectStation(Dialog_t::kStation2, geo::kLoranStationX);
  EXPECT_TRUE(dialog.Ok());
}

TEST_F(LoranTDDialog, CancelAndUntouchedOkReportNoChange) {
  Dialog_t cancelled(m_grid);
  cancelled.SelectChain(kDialogChain27);
  cancelled.SetText(Dialog_t::kOffset1, L"7");
  cancelled.Cancel();
  EXPECT_FALSE(cancelled.IsChanged());
  EXPECT_EQ(cancelled.GetState(), Dialog_t::kClosedCancel);
  EXPECT_EQ(cancelled.GetGrid(), m_grid);

  Dialog_t untouched(m_grid);
  EXPECT_TRUE(untouched.Ok());
  EXPECT_FALSE(untouched.IsChanged());
  EXPECT_EQ(untouched.GetGrid(), m_grid);
}

}  // namespace
