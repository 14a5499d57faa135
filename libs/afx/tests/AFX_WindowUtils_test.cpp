/*
 * Checks small window helpers through plain values: wheel scrolling, a list selection with its
 * history, menu text and the placing of a bitmap. The scrolling and bitmap tests run tables of
 * requests against computed results. A selection is a range of rows whose end is exclusive, with
 * an anchor and a caret inside it. Its changes save the state before them to the earlier list, and
 * steps back and forward trade states between that list and the forward one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afx/AFX_Selection.h"
#include "afx/AFX_Wheel.h"
#include "afx/AFX_WindowUtils.h"
#include "afx/AFX_XpTheme.h"
#include "glo/GLO_Exception.h"

namespace {

// A list of rows 1 high with 10 rows a page, and columns 8 wide with 80 a
// page.
afx::WheelRequest_t Wheel(int delta, bool vertical, bool horizontal, int lines = 3) {
  afx::WheelRequest_t r;
  r.delta = delta;
  // Each bar is present and enabled together; the test of a disabled bar clears the enabled flag
  // afterwards.
  r.verticalBar = r.verticalEnabled = vertical;
  r.horizontalBar = r.horizontalEnabled = horizontal;
  r.lines = lines;
  r.vertLine = 1;
  r.vertPage = 10;
  r.horzLine = 8;
  r.horzPage = 80;
  return r;
}

}  // namespace

TEST(WheelScroll, FollowsTheBarsTheLinesAndThePage) {
  const struct {
    const char* what;
    afx::WheelRequest_t request;
    bool handled;
    int dx, dy;
  } cases[] = {
      {"a notch towards the user: 3 rows down", Wheel(-120, true, false), true, 0, 3},
      {"a notch away: 3 rows up", Wheel(120, true, false), true, 0, -3},
      {"five notches at once: capped at the page", Wheel(-600, true, false), true, 0, 10},
      {"capped upwards too", Wheel(600, true, false), true, 0, -10},
      {"a page a notch, up for a positive delta", Wheel(120, true, false, -1), true, 0, -10},
      {"a page a notch, down", Wheel(-120, true, false, -1), true, 0, 10},
      {"a lone horizontal bar scrolls horizontally", Wheel(-120, false, true), true, 24, 0},
      {"horizontal page", Wheel(120, false, true, -1), true, -80, 0},
      {"both bars: vertically only", Wheel(-120, true, true), true, 0, 3},
      {"no bar: not handled", Wheel(-120, false, false), false, 0, 0},
      {"half a notch rounds", Wheel(-60, true, false), true, 0, 2},
  };
  // A notch is 120, and a positive delta scrolls up or left, so -120 with 3 lines gives 3 rows
  // down, or 3 * 8 = 24 across. Five notches would give 15 rows and are cut to the page of 10,
  // lines of -1 scroll by a page, and half a notch gives 1.5 rows, rounded to 2.
  for (const auto& c : cases) {
    const afx::WheelScroll_t s = afx::ComputeWheelScroll(c.request);
    EXPECT_EQ(s.handled, c.handled) << c.what;
    EXPECT_EQ(s.dx, c.dx) << c.what;
    EXPECT_EQ(s.dy, c.dy) << c.what;
  }
}

TEST(WheelScroll, ShiftOrControlIsLeftToOthersAndADisabledBarDoesNotMove) {
  afx::WheelRequest_t shifted = Wheel(-120, true, false);
  shifted.shiftOrControl = true;
  EXPECT_FALSE(afx::ComputeWheelScroll(shifted).handled);
  afx::WheelRequest_t disabled = Wheel(-120, true, true);
  disabled.verticalEnabled = false;
  const auto s = afx::ComputeWheelScroll(disabled);
  // Handled and yet still, unlike the case with no bar at all, which is not handled.
  EXPECT_TRUE(s.handled);
  EXPECT_EQ(s.dx, 0);  // the horizontal bar does not take over
  EXPECT_EQ(s.dy, 0);
  EXPECT_EQ(afx::GetWheelScrollLines(), 3);
}

TEST(Selection, MirrorReversesTheRangeCaretAndAnchor) {
  // The arguments are first, end, anchor and caret.
  afx::Selection_t s(2, 5, 2, 4);
  // Row r becomes 9 - r. The last selected row, 4, becomes the first, 5, and the end is 10 - 2 =
  // 8; the anchor goes from 2 to 7 and the caret from 4 to 5.
  s.Mirror(10);
  EXPECT_EQ(s.GetFirst(), 5);
  EXPECT_EQ(s.GetEnd(), 8);
  EXPECT_EQ(s.GetCaret(), 5);
  EXPECT_EQ(s.GetAnchor(), 7);
  ASSERT_EQ(s.GetEarlierStates().size(), 1u);
  EXPECT_EQ(s.GetEarlierStates()[0], (afx::Selection_t::State_t{2, 5, 2, 4}));
}

TEST(Selection, ConstructionFillsMissingEndsAndChecksTheRange) {
  // -1 stands for an end not given, and both fall back to the first row, 3.
  afx::Selection_t missing(3, 6, -1, -1);
  EXPECT_EQ(missing.GetAnchor(), 3);
  EXPECT_EQ(missing.GetCaret(), 3);
  afx::Selection_t one(4, 5, 4, -1);
  EXPECT_EQ(one.GetCaret(), 4);
  afx::Selection_t empty;
  EXPECT_FALSE(empty.IsValidRange());
  EXPECT_TRUE(missing.IsValidRange());
  // An explicit range must hold at least one row, so 5 to 5 fails. On the next line the anchor 5
  // equals the exclusive end and thus lies outside.
  EXPECT_THROW(afx::Selection_t(5, 5, 5, 5), glo::Assert_t);
  EXPECT_THROW(afx::Selection_t(2, 5, 5, 3), glo::Assert_t);
}

TEST(Selection, ShrinkKeepsTheHistoryAndAnEmptySelectionStays) {
  afx::Selection_t s(2, 6, 5, 5);
  s.Shrink(2);
  // Two rows go from the end of the range. The anchor and caret at 5 would now lie outside 2 to 4,
  // so both go to the first row.
  EXPECT_EQ(s.GetState(), (afx::Selection_t::State_t{2, 4, 2, 2}));
  // Two rows are left, and taking both would empty the range, which the check refuses.
  EXPECT_THROW(s.Shrink(2), glo::Assert_t);
  afx::Selection_t empty;
  empty.Mirror(10);
  empty.Shrink(1);
  EXPECT_EQ(empty.GetState(), afx::Selection_t::State_t{});
  // Neither call changed the empty selection, but each still added an entry to the history.
  EXPECT_EQ(empty.GetEarlierStates().size(), 2u);
  afx::Selection_t copy;
  copy = s;
  EXPECT_EQ(copy.GetState(), s.GetState());
  // Assignment takes the current state alone and leaves the history behind.
  EXPECT_TRUE(copy.GetEarlierStates().empty());
}

TEST(Selection, CollapseMoveDownAndTheEmptyEntryKeepTheEarlierStateAndDropTheForwardOnes) {
  afx::Selection_t s(3, 7, 6, 5);
  s.CollapseToFirst();
  EXPECT_EQ(s.GetState(), (afx::Selection_t::State_t{3, 4, 3, 3}));
  s.MoveDown(3);
  EXPECT_EQ(s.GetState(), (afx::Selection_t::State_t{6, 7, 6, 6}));
  // Adds an entry that holds no selection while the current state stays, so the list grows without
  // a visible change.
  s.PushEmptyEntry();
  EXPECT_EQ(s.GetState(), (afx::Selection_t::State_t{6, 7, 6, 6}));
  EXPECT_EQ(s.GetEarlierStates(), (std::vector<afx::Selection_t::State_t>{
                                      {3, 7, 6, 5}, {3, 4, 3, 3}, afx::Selection_t::State_t{}}));
  EXPECT_TRUE(s.GetForwardStates().empty());
  // An empty selection counts as beginning at row 0; collapsing it leaves
  // it empty.
  afx::Selection_t empty;
  empty.CollapseToFirst();
  EXPECT_EQ(empty.GetState(), afx::Selection_t::State_t{});
  empty.MoveDown(2);
  // Counted from row 0, moving down by 2 selects row 2 alone.
  EXPECT_EQ(empty.GetState(), (afx::Selection_t::State_t{2, 3, 2, 2}));
  EXPECT_EQ(empty.GetEarlierStates().size(), 2u);
}

TEST(Selection, StepsBackAndForwardTradeTheCurrentStateWithTheLatestEntryAnEmptyOneKeepsIt) {
  using S = afx::Selection_t::State_t;
  afx::Selection_t s(3, 7, 6, 5);
  s.CollapseToFirst();   // earlier: 3-7
  s.PushEmptyEntry();    // earlier: 3-7, empty
  s.StepBack();          // the empty entry: the state stays
  EXPECT_EQ(s.GetState(), (S{3, 4, 3, 3}));
  s.StepBack();
  EXPECT_EQ(s.GetState(), (S{3, 7, 6, 5}));
  EXPECT_TRUE(s.GetEarlierStates().empty());
  // Both steps saved the state they left. The first met the empty entry and did not change it, so
  // the same state is there twice.
  EXPECT_EQ(s.GetForwardStates(), (std::vector<S>{{3, 4, 3, 3}, {3, 4, 3, 3}}));
  s.StepBack();  // nothing left
  EXPECT_EQ(s.GetState(), (S{3, 7, 6, 5}));
  s.StepForward();
  EXPECT_EQ(s.GetState(), (S{3, 4, 3, 3}));
  // The step forward used one of the two forward entries and saved 3 to 7 as earlier. The entry
  // left over is what the move below must drop.
  EXPECT_EQ(s.GetEarlierStates(), (std::vector<S>{{3, 7, 6, 5}}));
  // A new change drops what could be redone.
  s.MoveDown(1);
  EXPECT_TRUE(s.GetForwardStates().empty());
}

TEST(EscapeMenuText, AmpersandsAreDoubledAndDoubledQuotesHalved) {
  const struct {
    const wchar_t* text;
    const wchar_t* escaped;
  } cases[] = {
      {L"R&D \"\"Lab\"\"", L"R&&D \"Lab\""}, {L"&&", L"&&&&"}, {L"\"\"\"", L"\"\""}, {L"Plain", L"Plain"}, {L"", L""},
  };
  // Text is not recognised as already escaped: two ampersands become four. Quotes are taken in
  // pairs from the left, so three become two, the odd one being kept.
  for (const auto& c : cases) EXPECT_EQ(afx::EscapeMenuText(c.text), c.escaped) << c.text;
}

TEST(OemBitmap, ALargerBitmapIsCroppedFromItsMiddleASmallerOneCentred) {
  const struct {
    wxSize bitmap;
    wxRect rect;
    wxRect source;
    wxPoint target;
  } cases[] = {
      {{11, 6}, {10, 20, 5, 3}, {3, 1, 5, 3}, {10, 20}},
      {{11, 6}, {10, 20, 20, 10}, {0, 0, 11, 6}, {14, 22}},
      {{11, 6}, {0, 0, 11, 2}, {0, 2, 11, 2}, {0, 0}},
  };
  // Each axis is worked out by itself with truncating halves. An 11 x 6 bitmap in a 5 x 3 area is
  // read from (11 - 5) / 2 = 3 and (6 - 3) / 2 = 1. In a 20 x 10 area it is taken whole and drawn
  // at 10 + 9 / 2 = 14 and 20 + 4 / 2 = 22.
  for (const auto& c : cases) {
    const afx::CenteredBlit_t blit = afx::GetCenteredBlit(c.bitmap, c.rect);
    EXPECT_EQ(blit.source, c.source);
    EXPECT_EQ(blit.target, c.target);
  }
}
