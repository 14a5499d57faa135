/*
 * Checks placement arithmetic on plain rectangles and strings, with no window opened: a sheet's
 * button row, a child put over a placeholder, tool tip text and a stored window place brought back
 * onto a screen. Rectangles hold left, top, right and bottom, so a width is a difference of edges,
 * whereas the screen fit is handed left, top, width and height. That fit is tested twice, by a
 * table of worked cases and by a random sweep that checks properties instead of fixed answers. The
 * tests share nothing but constant rectangles, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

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
  // 425 / 2 truncates to 212. Cancel leaves its own 180, because the group is centred anew from
  // the buttons that remain.
  EXPECT_EQ(only[1].x, (500 - 75) / 2);
  EXPECT_EQ(only[1].y, 300);
  EXPECT_FALSE(only[2].shown);
  EXPECT_FALSE(only[3].shown);

  auto two = afx::ArrangeSheetButtons(afx::kSheetOk | afx::kSheetHelp, kOk, kCancel, kApply, kHelp, kClient);
  EXPECT_EQ(two[0].x, (500 - 155) / 2);  // 172 (truncated)
  // Help takes the second slot, 172 + 80 = 252, not its usual fourth: the hidden Cancel and Apply
  // leave no hole between the two.
  EXPECT_EQ(two[3].x, (500 - 155) / 2 + 80);
  EXPECT_FALSE(two[1].shown);

  auto all = afx::ArrangeSheetButtons(0xF, kOk, kCancel, kApply, kHelp, kClient);
  // With all four chosen, Apply is expected at its own left of 260. Centring a group 315 wide
  // would begin at 92 and put it at 252.
  EXPECT_EQ(all[2].x, 260);
  // 0x10 lies outside the four bits of 0xF. Such a mask fails the check instead of having the
  // extra bit ignored.
  EXPECT_THROW(afx::ArrangeSheetButtons(0x10, kOk, kCancel, kApply, kHelp, kClient), glo::Assert_t);
}

TEST(EmbedInPlaceholder, ASmallPlaceholderGrowsTheHostALargeOneGivesItsSize) {
  const afx::Rect_t host{50, 60, 450, 360};
  // The placeholder is 100 x 50 and the child needs 150 x 80, so it lacks 50 across and 30 down.
  // The child keeps its top left corner, and the host's right and bottom edges move out by the
  // same amounts: 450 to 500 and 360 to 390.
  auto small = afx::EmbedInPlaceholder({10, 20, 110, 70}, {150, 80}, host);
  EXPECT_EQ(small.child, (afx::Rect_t{10, 20, 160, 100}));
  EXPECT_EQ(small.host, (afx::Rect_t{50, 60, 500, 390}));
  EXPECT_TRUE(small.hostGrew);
  EXPECT_EQ(small.heightGrowth, 30);

  // At 300 x 200 the placeholder exceeds the 150 x 80 asked for, so the child fills it and the
  // host stays as it was.
  auto large = afx::EmbedInPlaceholder({10, 20, 310, 220}, {150, 80}, host);
  EXPECT_EQ(large.child, (afx::Rect_t{10, 20, 310, 220}));
  EXPECT_EQ(large.host, host);
  EXPECT_FALSE(large.hostGrew);
}

TEST(ToolTips, TheTipIsWhatFollowsTheFirstLineFeedCutToTheBuffer) {
  using Text_t = glo::Optional_t<std::wstring>;
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"Find a place by name\nFind")).Get(), L"Find");
  // Without a line feed the whole string is the tip, and in the next case a second line feed
  // belongs to the tip.
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"No status part")).Get(), L"No status part");
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"a\nb\nc")).Get(), L"b\nc");
  EXPECT_EQ(afx::ToolTipFromCommandString(Text_t(L"s\n" + std::wstring(100, L'x'))).Get(), std::wstring(79, L'x'));
  EXPECT_FALSE(afx::ToolTipFromCommandString(Text_t()).IsSet());
}

TEST(ToolTips, NoIdOrNoStringGivesNoTip) {
  EXPECT_FALSE(afx::GetToolTipText(0).IsSet());
  EXPECT_FALSE(afx::GetToolTipText(0xFFF0).IsSet());
}

TEST(FitOnScreen, AStoredPlaceEndsWhollyOnTheScreenMovedInAndCutWhereLarger) {
  const afx::Rect_t small{0, 0, 1024, 768};
  const afx::Rect_t offset{-1280, 0, 1920, 1080};  // a second screen left of the first
  const struct {
    const char* what;
    // Wider than the rectangles' coordinates need to be, because the last case stores 4000000000,
    // which does not fit a 32-bit int.
    long long left, top, width, height;
    afx::Rect_t screen, expected;
  } cases[] = {
      {"inside stays put", 100, 120, 400, 300, small, {100, 120, 500, 420}},
      {"flush with the far corner stays put", 624, 468, 400, 300, small, {624, 468, 1024, 768}},
      {"stored at the far side of 1400x900", 700, 380, 650, 420, small, {374, 348, 1024, 768}},
      {"one pixel past the right edge", 625, 100, 400, 300, small, {624, 100, 1024, 400}},
      {"above and left of the screen", -300, -50, 400, 300, small, {0, 0, 400, 300}},
      {"wider than the screen", 200, 100, 1300, 300, small, {0, 100, 1024, 400}},
      {"taller than the screen", 100, 500, 400, 900, small, {100, 0, 500, 768}},
      {"larger both ways", -10, -10, 2000, 2000, small, {0, 0, 1024, 768}},
      {"on the left screen", -1000, 200, 400, 300, offset, {-1000, 200, -600, 500}},
      {"past the left screen's edge", -1500, 900, 400, 300, offset, {-1280, 780, -880, 1080}},
      {"far off, from wide stored values", 4000000000LL, -4000000000LL, 400, 300, small, {624, 0, 1024, 300}},
  };
  // For example, 700 + 650 = 1350 passes the right edge at 1024, so the window moves to 1024 - 650
  // = 374 with its width kept. A window 1300 wide cannot fit, so it starts at 0 and is cut to
  // 1024.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(afx::FitOnScreen(c.left, c.top, c.width, c.height, c.screen), c.expected);
  }
}

// Places and sizes as users leave them: anywhere on or near a larger screen,
// reopened on a screen of another size and origin.
TEST(FitOnScreen, ARandomSweepOfStoredPlacesAndScreens) {
  // The fixed seed repeats the same engine sequence on each run, though the standard leaves the
  // mapping done by uniform_int_distribution to the library.
  std::mt19937 random(244);
  auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int moved = 0, cut = 0;
  const int kRuns = 20000;
  for (int i = 0; i < kRuns; ++i) {
    // Holds just the drawn origin, so that the next line can add the size to it. The far edges are
    // zero here and are not used.
    const afx::Rect_t screen{between(-2000, 2000), between(-1000, 1000), 0, 0};
    const afx::Rect_t s{screen.left, screen.top, screen.left + between(640, 3840), screen.top + between(480, 2160)};
    const int width = between(1, 2400), height = between(1, 1600);
    // Runs from just off one edge of the screen to just off the opposite one, so places inside,
    // across an edge and barely outside all can occur.
    const int left = between(s.left - width, s.right), top = between(s.top - height, s.bottom);
    SCOPED_TRACE(testing::Message() << "screen " << s.left << "," << s.top << "-" << s.right << "," << s.bottom
                                    << " stored " << left << "," << top << " " << width << "x" << height);
    const afx::Rect_t r = afx::FitOnScreen(left, top, width, height, s);
    ASSERT_GE(r.left, s.left);
    ASSERT_GE(r.top, s.top);
    ASSERT_LE(r.right, s.right);
    ASSERT_LE(r.bottom, s.bottom);
    // The size may change in one way alone, by being cut to the screen's; a smaller window must
    // not shrink while it is moved.
    ASSERT_EQ(r.right - r.left, std::min(width, s.right - s.left));
    ASSERT_EQ(r.bottom - r.top, std::min(height, s.bottom - s.top));
    // No move beyond what the fit needs: an edge that was on the screen stays
    // where it was unless the window was cut, and a moved window touches the
    // screen edge it was brought back over.
    const bool fitsAcross = left >= s.left && left + width <= s.right;
    const bool fitsDown = top >= s.top && top + height <= s.bottom;
    if (fitsAcross) ASSERT_EQ(r.left, left);
    if (fitsDown) ASSERT_EQ(r.top, top);
    // Either edge will do, since the window may have come from either side; one that was cut
    // touches both.
    if (!fitsAcross) ASSERT_TRUE(r.left == s.left || r.right == s.right);
    if (!fitsDown) ASSERT_TRUE(r.top == s.top || r.bottom == s.bottom);
    moved += !fitsAcross || !fitsDown;
    // A window larger than the screen cannot fit on that axis, so each one counted here is also
    // counted as moved.
    cut += width > s.right - s.left || height > s.bottom - s.top;
  }
  // The sweep reaches both the moved and the cut cases, not only placements
  // that were already whole.
  EXPECT_GT(moved, kRuns / 4);
  // At least 1000 of the 20000 places must need no move, or the checks for untouched edges would
  // prove little.
  EXPECT_GT(kRuns - moved, kRuns / 20);
  EXPECT_GT(cut, kRuns / 20);
  std::printf("FitOnScreen sweep: %d places, %d moved, %d cut\n", kRuns, moved, cut);
}
