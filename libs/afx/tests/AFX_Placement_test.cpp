#include <gtest/gtest.h>

#include "afx/AFX_Placement.h"
#include "afx/AFX_ToolBar.h"

namespace {
// A sheet's standard row: OK at 100, Cancel at 180, Apply at 260, Help at 340,
// each 75 wide, in a client 500 wide.
const afx::Rect_t kOk{100, 300, 175, 323}, kCancel{180, 300, 255, 323}, kApply{260, 300, 335, 323},
    kHelp{340, 300, 415, 323}, kClient{0, 0, 500, 330};
}  // namespace

TEST(ArrangeSheetButtons, TheChosenButtonsAreCentredWithTheirSpacingAndTheRestHidden) {
  // spacing 80, gap 5: group width n * 80 - 5
  auto only = afx::ArrangeSheetButtons(afx::kSheetCancel, kOk, kCancel, kApply, kHelp, kClient);
  EXPECT_FALSE(only[0].shown);
  EXPECT_TRUE(only[1].shown);
  EXPECT_EQ(only[1].x, (500 - 75) / 2);
  EXPECT_EQ(only[1].y, 300);
  EXPECT_FALSE(only[2].shown);
  EXPECT_FALSE(only[3].shown);

  auto two = afx::ArrangeSheetButtons(afx::kSheetOk | afx::kSheetHelp, kOk, kCancel, kApply, kHelp, kClient);
  EXPECT_EQ(two[0].x, (500 - 155) / 2);  // 172 (truncated)
  EXPECT_EQ(two[3].x, (500 - 155) / 2 + 80);
  EXPECT_FALSE(two[1].shown);

  auto all = afx::ArrangeSheetButtons(0xF, kOk, kCancel, kApply, kHelp, kClient);
  EXPECT_EQ(all[2].x, 260);
  EXPECT_THROW(afx::ArrangeSheetButtons(0x10, kOk, kCancel, kApply, kHelp, kClient), glo::Assert_t);
}

TEST(EmbedInPlaceholder, ASmallPlaceholderGrowsTheHostALargeOneGivesItsSize) {
  const afx::Rect_t host{50, 60, 450, 360};
  auto small = afx::EmbedInPlaceholder({10, 20, 110, 70}, {150, 80}, host);
  EXPECT_EQ(small.child, (afx::Rect_t{10, 20, 160, 100}));
  EXPECT_EQ(small.host, (afx::Rect_t{50, 60, 500, 390}));
  EXPECT_TRUE(small.hostGrew);
  EXPECT_EQ(small.heightGrowth, 30);

  auto large = afx::EmbedInPlaceholder({10, 20, 310, 220}, {150, 80}, host);
  EXPECT_EQ(large.child, (afx::Rect_t{10, 20, 310, 220}));
  EXPECT_EQ(large.host, host);
  EXPECT_FALSE(large.hostGrew);
}

TEST(ToolTips, TheTipIsWhatFollowsTheFirstLineFeedCutToTheBuffer) {
  using Text_t = glo::Optional_t<std::wstring>;
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"Find a place by name\nFind")).Get(), L"Find");
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"No status part")).Get(), L"No status part");
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"a\nb\nc")).Get(), L"b\nc");
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"s\n" + std::wstring(100, L'x'))).Get(), std::wstring(79, L'x'));
  EXPECT_FALSE(afx::ToolTipFromCommandString(Text_t()).IsSet());
}

TEST(ToolTips, NoIdOrNoStringGivesNoTip) {
  EXPECT_FALSE(afx::GetToolTipText(0).IsSet());
  EXPECT_FALSE(afx::GetToolTipText(0xFFF0).IsSet());
}
