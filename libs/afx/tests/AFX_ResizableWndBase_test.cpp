/*
 * Checks how controls registered with a layout base follow their window when its client area
 * changes size. A fake window supplies the old client size and the control rectangles, the base is
 * given the new size through its layout call, and the resulting moves are written back into the
 * fake's map, where the tests read them. The window must be set before a control is added or a
 * layout is run. Each axis has its own mode, and the expected numbers follow from the distances to
 * the edges or the middle at the old size.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_ResizableWndBase.h"

namespace {

// A window with children as plain rectangles; moves land in the map.
class FakeWindow_t : public afx::LayoutWindowIntf_t {
 public:
  // Layout does not change this; the tests pass the new size as an argument, so this remains the
  // old size the distances are measured from.
  afx::Size_t client{200, 100};
  std::map<afx::ControlKey_t, afx::Rect_t> controls;
  int batches = 0;
  std::vector<afx::ControlKey_t> updated;

  afx::Size_t GetClientSize() const override { return client; }
  afx::Rect_t GetControlRect(afx::ControlKey_t c) const override { return controls.at(c); }
  // The id serves as the key as well. An unknown id throws, which lets a test see the failure pass
  // out through AddControl.
  afx::ControlKey_t FindControl(unsigned id) const override {
    if (!controls.count(id)) throw std::runtime_error("no control");
    return id;
  }
  bool IsResizable() const override { return true; }
  void MoveControls(const std::vector<afx::ControlMove_t>& moves) override {
    // Counted per call and not per control, so a test can tell one joint move from several single
    // ones.
    ++batches;
    for (const auto& m : moves) controls[m.control] = m.rect;
  }
  void UpdateControl(afx::ControlKey_t c) override { updated.push_back(c); }
};

struct AxisCase_t {
  int mode;
  int low, high;  // expected new left/right (or top/bottom)
};

}  // namespace

// The control sits at (10,20)-(60,40) in 200 x 100; the window grows to 301 x 151.
TEST(Anchoring, EachModeMovesOrStretchesAsItsAxisSays) {
  // The width grows by 101. Mode 0 keeps both edges, mode 1 moves both by 101, mode 2 moves the
  // far edge alone, and mode 3 moves both by the change of the truncated halves, 150 - 100 = 50.
  const AxisCase_t horizontal[] = {{0, 10, 60}, {1, 111, 161}, {2, 10, 161}, {3, 60, 110}};
  const AxisCase_t vertical[] = {{0, 20, 40}, {1, 71, 91}, {2, 20, 91}, {3, 45, 65}};
  for (const auto& h : horizontal) {
    // All sixteen pairs are run, each with a fresh window and base, to show that the mode of one
    // axis has no effect on the other.
    for (const auto& v : vertical) {
      SCOPED_TRACE(testing::Message() << "modes " << h.mode << "," << v.mode);
      FakeWindow_t window;
      window.controls[7] = {10, 20, 60, 40};
      afx::ResizableWndBase_t base;
      base.SetLayoutWindow(&window);
      base.AddControl(7u, h.mode, v.mode);
      base.Layout({301, 151});
      EXPECT_EQ(window.controls[7], (afx::Rect_t{h.low, v.low, h.high, v.high}));
    }
  }
}

TEST(Anchoring, CentreOffsetsUseTruncatingHalves) {
  FakeWindow_t window;
  window.client = {201, 101};  // halves 100 and 50
  window.controls[1] = {30, 40, 50, 60};
  afx::ResizableWndBase_t base;
  base.SetLayoutWindow(&window);
  base.AddControl(1u, 3, 3);
  const auto a = afx::ResizableWndBase_t::MakeAnchors(window.controls[1], window.client, 3, 3);
  // The offset runs from the control's left edge to the middle, 100 - 30 = 70, and down the other
  // axis 50 - 40 = 10. It is not taken from the control's own centre.
  EXPECT_EQ(a.hcentre.Get(), 70);
  EXPECT_EQ(a.vcentre.Get(), 10);
  EXPECT_FALSE(a.left.IsSet());
  EXPECT_FALSE(a.right.IsSet());
  base.Layout({99, 55});  // halves 49 and 27
  // 49 - 70 = -21 and 27 - 10 = 17. The size stays 20 x 20, and a place left of the window is not
  // clamped to 0.
  EXPECT_EQ(window.controls[1], (afx::Rect_t{-21, 17, -1, 37}));
}

TEST(Anchoring, AModeOutsideTheTableFailsTheCheckAtLayout) {
  // One bad axis is enough: the first two pairs have a valid mode on the other.
  for (const auto& modes : {std::pair{4, 0}, std::pair{0, -1}, std::pair{7, 9}}) {
    FakeWindow_t window;
    window.controls[3] = {10, 10, 20, 20};
    afx::ResizableWndBase_t base;
    base.SetLayoutWindow(&window);
    base.AddControl(3u, modes.first, modes.second);  // registering records nothing for that axis
    try {
      base.Layout({300, 300});
      ADD_FAILURE() << "no check failed";
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "AFX_ResizableWndBase");
    }
  }
}

TEST(Anchoring, MovesGoInOneBatchAndOnlyChangedControlsMove) {
  FakeWindow_t window;
  window.controls[1] = {10, 10, 20, 20};   // mode 0,0: stays
  window.controls[2] = {150, 10, 190, 20};  // mode 1,0: moves, same width
  window.controls[3] = {10, 50, 190, 90};   // mode 2,2: stretches
  afx::ResizableWndBase_t base;
  base.SetLayoutWindow(&window);
  base.AddControl(1u, 0, 0);
  base.AddControl(2u, 1, 0);
  base.AddControl(3u, 2, 2);
  base.Layout({250, 120});
  // Two controls change place, yet the window is asked to move controls just once.
  EXPECT_EQ(window.batches, 1);
  EXPECT_EQ(window.controls[1], (afx::Rect_t{10, 10, 20, 20}));
  EXPECT_EQ(window.controls[2], (afx::Rect_t{200, 10, 240, 20}));
  EXPECT_EQ(window.controls[3], (afx::Rect_t{10, 50, 240, 110}));
  // Control 2 moved by 50 with its size unchanged and is updated. Control 3, which was stretched,
  // and control 1, which stayed, are not.
  EXPECT_EQ(window.updated, (std::vector<afx::ControlKey_t>{2}));
}

TEST(Anchoring, ASecondRegistrationReplacesTheFirstAndRemoveAllEmpties) {
  FakeWindow_t window;
  window.controls[5] = {10, 10, 20, 20};
  afx::ResizableWndBase_t base;
  base.SetLayoutWindow(&window);
  base.AddControl(5u, 4, 4);  // would fail
  base.AddControl(5u, 1, 1);
  base.Layout({210, 110});
  // The window grows by 10 each way and both edges follow. Had the first registration survived,
  // its mode 4 would have failed the check.
  EXPECT_EQ(window.controls[5], (afx::Rect_t{20, 20, 30, 30}));
  base.RemoveAllControls();
  EXPECT_FALSE(base.HasControls());
}

TEST(Anchoring, AnExplicitRectangleIsRegisteredInsteadOfTheCurrentOne) {
  FakeWindow_t window;
  window.controls[5] = {0, 0, 10, 10};
  afx::ResizableWndBase_t base;
  base.SetLayoutWindow(&window);
  base.AddControl(5u, afx::Rect_t{40, 40, 50, 50}, 1, 1);  // right 150, bottom 50
  base.Layout({300, 200});
  // The right edge is 300 - 150 = 150 and the bottom 200 - 50 = 150. The 10 x 10 size also comes
  // from the given rectangle, not from the window's.
  EXPECT_EQ(window.controls[5], (afx::Rect_t{140, 140, 150, 150}));
}

TEST(Anchoring, WithoutAWindowOrControlTheCallsFail) {
  afx::ResizableWndBase_t base;
  EXPECT_THROW(base.Layout({1, 1}), glo::Assert_t);
  EXPECT_THROW(base.AddControl(1u, 0, 0), glo::Assert_t);
  FakeWindow_t window;
  base.SetLayoutWindow(&window);
  // The id is looked up at registration, so an unknown control fails here and not at the next
  // layout.
  EXPECT_THROW(base.AddControl(99u, 0, 0), std::runtime_error);
}

TEST(Anchoring, OneControlWithoutAnchorsOnAnAxisStaysCentred) {
  afx::ControlAnchors_t anchors;
  anchors.Initialize({10, 10, 31, 20}, {100, 100}, 3, 0);  // width 21: half 10
  // The middle is 151 / 2 = 75, and 10 to either side gives 65 to 85. The odd width of 21 thus
  // becomes 20, and the old offset from the middle is not kept, unlike mode 3 of the layout base.
  EXPECT_EQ(anchors.Place({10, 10, 31, 20}, {151, 100}), (afx::Rect_t{65, 10, 85, 20}));
  anchors.Initialize({10, 10, 30, 20}, {100, 100}, 1, 2);
  // The right edge keeps its distance of 70, so 120 - 70 = 50 with the width of 20 kept. Down, the
  // top stays and the bottom keeps its distance of 80: 130 - 80 = 50.
  EXPECT_EQ(anchors.Place({10, 10, 30, 20}, {120, 130}), (afx::Rect_t{30, 10, 50, 50}));
}

TEST(LimitedSplitter, ABarDraggedPastALimitStopsExactlyAtIt) {
  // Both limits are themselves allowed positions.
  EXPECT_EQ(afx::ClampSplitterBar(5, 40, 300), 40);
  EXPECT_EQ(afx::ClampSplitterBar(40, 40, 300), 40);
  EXPECT_EQ(afx::ClampSplitterBar(120, 40, 300), 120);
  EXPECT_EQ(afx::ClampSplitterBar(301, 40, 300), 300);
}
