/*
 * Feeds map::CheckRedrawAbort a hand-filled picture of the waiting input and turns its
 * RenderAborted_t into a bool, so that a table of situations can be held against the expected
 * answers. Each row is asked twice, at 151 ms after the start of the draw and again at 150 ms,
 * where no row may abort. A second test looks at what the exception carries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "map/maps/MAP_RedrawAbort.h"

namespace {

using Watch_t = map::RedrawWatchIntf_t;

// A window's waiting input as a test sets it up; counts nothing taken.
struct FakeRedrawWatch_t : Watch_t {
  // One millisecond past the limit, so a watch left at its defaults is already in the stretch
  // where input counts.
  std::uint32_t elapsed = 151;
  bool toolAborts = true;
  bool canZoomIn = true;
  bool canZoomOut = true;
  glo::Optional_t<std::uint32_t> leftDown, leftUp, rightDown, keyDown;
  std::set<std::uint32_t> held;

  std::uint32_t GetMillisecondsSinceDrawStart() const override { return elapsed; }
  bool ToolAbortsRedrawOnClick() const override { return toolAborts; }
  bool CanZoomIn() const override { return canZoomIn; }
  bool CanZoomOut() const override { return canZoomOut; }
  glo::Optional_t<std::uint32_t> PeekMouse(MouseMessage_t message) const override {
    // Whatever is neither of the two left-button messages is answered with rightDown.
    return message == kLeftButtonDown ? leftDown : message == kLeftButtonUp ? leftUp : rightDown;
  }
  glo::Optional_t<std::uint32_t> PeekKeyDown() const override { return keyDown; }
  bool IsKeyHeld(std::uint32_t key) const override { return held.count(key) != 0; }
};

// Catches RenderAborted_t alone: any other exception leaves this function and fails the test
// instead of passing for an answer.
bool Aborts(const FakeRedrawWatch_t& watch) {
  try {
    map::CheckRedrawAbort(watch);
  } catch (const map::RenderAborted_t&) {
    return true;
  }
  return false;
}

FakeRedrawWatch_t WithKey(std::uint32_t key) {
  FakeRedrawWatch_t w;
  w.keyDown = key;
  return w;
}

// The values are message times; an empty one means that message is not waiting.
FakeRedrawWatch_t WithClick(glo::Optional_t<std::uint32_t> down, glo::Optional_t<std::uint32_t> up) {
  FakeRedrawWatch_t w;
  w.leftDown = down;
  w.leftUp = up;
  return w;
}

TEST(RedrawAbort, OnlyInputThatAsksForAnotherViewAfter150MillisecondsStopsTheRedraw) {
  struct Case_t {
    const char* what;
    FakeRedrawWatch_t watch;
    bool aborts;
  };
  // The wrap row goes from 0xFFFFFFF0 to 5, which is 21 ticks later in 32-bit unsigned arithmetic,
  // though a plain comparison would put the release before the press.
  std::vector<Case_t> cases = {
      {"nothing waits", FakeRedrawWatch_t{}, false},
      {"a whole click", WithClick(1000u, 1001u), true},
      {"a press alone", WithClick(1000u, {}), false},
      {"a release not later than the press", WithClick(1000u, 1000u), false},
      {"a release before the press", WithClick(1000u, 990u), false},
      {"a click across the wrap of the message clock", WithClick(0xFFFFFFF0u, 5u), true},
      {"arrow up", WithKey(38), true},
      {"arrow left", WithKey(37), true},
      {"page down", WithKey(34), true},
      {"home", WithKey(36), true},
      {"end", WithKey(35), true},
      {"plus", WithKey(187), true},
      {"numeric minus", WithKey(109), true},
      {"Ctrl alone", WithKey(map::kRedrawKeyControl), false},
      {"a letter", WithKey('A'), false},
      {"G without Ctrl", WithKey('G'), false},
      {"F5", WithKey(116), false},
      {"Escape", WithKey(27), false},
  };
  {
    FakeRedrawWatch_t w = WithKey(map::kRedrawKeyControl);
    w.held = {map::kRedrawKeyControl, map::kRedrawKeyG};
    cases.push_back({"Ctrl with G held", w, true});
    // The waiting key message is still Ctrl; only the held set shrinks. So the message alone must
    // not stop the redraw: Ctrl has to be down at the moment of asking.
    w.held = {map::kRedrawKeyG};
    cases.push_back({"Ctrl pressed, G held but Ctrl let go", w, false});
  }
  {
    FakeRedrawWatch_t w;
    w.rightDown = 5u;
    cases.push_back({"a right press", w, true});
    w.canZoomOut = false;
    cases.push_back({"a right press fully zoomed out", w, false});
    // The same watch is reused, so zooming out is allowed again; otherwise the next row would pass
    // without testing the tool.
    w.canZoomOut = true;
    w.toolAborts = false;
    cases.push_back({"a right press with a tool that keeps drawing", w, false});
  }
  {
    FakeRedrawWatch_t w = WithClick(1000u, 1001u);
    w.toolAborts = false;
    cases.push_back({"a click with a tool that keeps drawing", w, false});
  }
  // The table above has 187 aborting while zooming in is possible, so here only canZoomIn can make
  // the difference.
  for (const std::uint32_t key : {107u, 187u}) {
    FakeRedrawWatch_t w = WithKey(key);
    w.canZoomIn = false;
    cases.push_back({"plus fully zoomed in", w, false});
  }
  for (const std::uint32_t key : {109u, 189u}) {
    FakeRedrawWatch_t w = WithKey(key);
    w.canZoomOut = false;
    cases.push_back({"minus fully zoomed out", w, false});
  }
  for (Case_t& c : cases) {
    EXPECT_EQ(Aborts(c.watch), c.aborts) << c.what;
    // Within the first 150 milliseconds nothing stops a redraw.
    c.watch.elapsed = 150;
    EXPECT_FALSE(Aborts(c.watch)) << c.what << " at 150 ms";
  }
}

TEST(RedrawAbort, TheAbortIsARenderAbortWithoutText) {
  try {
    map::CheckRedrawAbort(WithKey(38));
    FAIL();
  } catch (const map::RenderAborted_t& e) {
    // The text is empty, so the source name below is what tells this abort from one raised
    // elsewhere.
    EXPECT_TRUE(e.GetMessage().empty());
    EXPECT_EQ(e.GetSourceFile(), "MAP_RedrawAbort");
  }
}

}  // namespace
