/*
 * Keeps child controls at fixed distances from the edges or centre line of their window as it
 * changes size. Distances are measured once, when a control is registered, and each layout pass
 * turns them back into a rectangle for the new client size. PlaceAxis does this for one axis at a
 * time, for both the many-control base and the single-control anchors. The two differ in what
 * happens on an axis without edge distances. A pass collects its moves in a mover, which hands
 * them to the window when it is destroyed.
 */
#include "afx/AFX_ResizableWndBase.h"

namespace afx {

namespace {
const char* const kFile = "libs/afx/AFX_ResizableWndBase";

// One axis: lead/trail are the kept distances to the leading and trailing
// edge; an axis with neither takes its leading edge from unanchored(extent).
template <class Unanchored>
void PlaceAxis(const glo::Optional_t<int>& lead, const glo::Optional_t<int>& trail, int oldLow, int oldHigh,
               int extent, std::int32_t& low, std::int32_t& high, Unanchored unanchored) {
  // With both distances the control stretches; with one, it keeps its current size. For example, a
  // trailing distance of 20 and an old span of 200 to 260 give 220 to 280 in an extent of 300.
  if (lead.IsSet()) {
    low = lead.Get();
    high = trail.IsSet() ? extent - trail.Get() : oldHigh + low - oldLow;
  } else if (trail.IsSet()) {
    high = extent - trail.Get();
    low = oldLow + high - oldHigh;
  } else {
    unanchored(low, high);
  }
}

// The centre-line anchor, which must be there when the edges are not.
auto CentreLine(const glo::Optional_t<int>& centre, int oldLow, int oldHigh, int extent) {
  return [&centre, oldLow, oldHigh, extent](std::int32_t& low, std::int32_t& high) {
    // PlaceAxis calls this only for an axis with no edge distance, so edge-anchored controls never
    // reach the check.
    glo::Assert(centre.IsSet(), kFile, __LINE__);
    // A control at 50 to 90 in a width of 200 has offset 50; at 300 it moves to 100 to 140. One
    // that starts right of the centre has a negative offset.
    low = extent / 2 - centre.Get();
    high = oldHigh + low - oldLow;
  };
}

// Centred: half the old extent, truncated, on each side of the centre line.
auto Centred(int oldLow, int oldHigh, int extent) {
  return [oldLow, oldHigh, extent](std::int32_t& low, std::int32_t& high) {
    const int half = (oldHigh - oldLow) / 2;
    // Only the old size counts, not the old position. A size of 25 gives a half of 12, so in an
    // extent of 100 the result is 38 to 62.
    low = extent / 2 - half;
    high = extent / 2 + half;
  };
}
}  // namespace

MultiWindowMover_t::MultiWindowMover_t(LayoutWindowIntf_t& window, int expectedCount) : m_window(window) {
  // The test keeps a negative count from turning into a huge unsigned size.
  if (expectedCount > 0) m_moves.reserve(static_cast<std::size_t>(expectedCount));
}

MultiWindowMover_t::~MultiWindowMover_t() {
  try {
    // The collected moves are applied here, so the window must outlive the mover.
    if (!m_moves.empty()) m_window.MoveControls(m_moves);
  } catch (...) {
    // A destructor must not throw; the pass already reports its own failure.
  }
}

bool MultiWindowMover_t::Move(ControlKey_t control, const Rect_t& rect) {
  // Zero is reserved to mean no control.
  glo::Assert(control != 0, kFile, __LINE__);
  m_moves.push_back({control, rect});
  return true;
}

ResizableWndBase_t::Anchors_t ResizableWndBase_t::MakeAnchors(const Rect_t& rect, const Size_t& client,
                                                              int hmode, int vmode) {
  Anchors_t a;
  // Mode 2 passes both tests: 200 to 280 in a width of 300 stores 200 and 20, and at 400 gives 200
  // to 380.
  if (hmode == 0 || hmode == 2) a.left = rect.left;
  if (hmode == 1 || hmode == 2) a.right = client.cx - rect.right;
  if (hmode == 3) a.hcentre = client.cx / 2 - rect.left;
  if (vmode == 0 || vmode == 2) a.top = rect.top;
  if (vmode == 1 || vmode == 2) a.bottom = client.cy - rect.bottom;
  if (vmode == 3) a.vcentre = client.cy / 2 - rect.top;
  return a;
}

Rect_t ResizableWndBase_t::Place(const Anchors_t& a, const Rect_t& old, const Size_t& client) {
  Rect_t r;
  PlaceAxis(a.left, a.right, old.left, old.right, client.cx, r.left, r.right,
            CentreLine(a.hcentre, old.left, old.right, client.cx));
  PlaceAxis(a.top, a.bottom, old.top, old.bottom, client.cy, r.top, r.bottom,
            CentreLine(a.vcentre, old.top, old.bottom, client.cy));
  return r;
}

void ResizableWndBase_t::Register(ControlKey_t control, const Rect_t& rect, int hmode, int vmode) {
  // Registering a control again replaces its anchors. The distances refer to the window's present
  // client size, so the rectangle must belong to that size.
  m_anchors[control] = MakeAnchors(rect, m_window->GetClientSize(), hmode, vmode);
}

void ResizableWndBase_t::AddControl(unsigned controlId, int hmode, int vmode) {
  glo::Assert(m_window != nullptr, kFile, __LINE__);
  const ControlKey_t control = m_window->FindControl(controlId);
  Register(control, m_window->GetControlRect(control), hmode, vmode);
}

void ResizableWndBase_t::AddControl(unsigned controlId, const Rect_t& rect, int hmode, int vmode) {
  glo::Assert(m_window != nullptr, kFile, __LINE__);
  // The given rectangle supplies only the distances. The control is not moved until the next
  // Layout, and on an axis with one anchor it keeps its own current size.
  Register(m_window->FindControl(controlId), rect, hmode, vmode);
}

void ResizableWndBase_t::AddControlByKey(ControlKey_t control, int hmode, int vmode) {
  glo::Assert(m_window != nullptr, kFile, __LINE__);
  Register(control, m_window->GetControlRect(control), hmode, vmode);
}

bool ResizableWndBase_t::IsResizable() const {
  glo::Assert(m_window != nullptr, kFile, __LINE__);
  return m_window->IsResizable();
}

void ResizableWndBase_t::Layout(const Size_t& newClientSize) {
  glo::Assert(m_window != nullptr, kFile, __LINE__);
  // Moves wait until this object goes out of scope, so the rectangles read in the loop are those
  // from before the pass.
  MultiWindowMover_t mover(*m_window, static_cast<int>(m_anchors.size()));
  for (const auto& [control, anchors] : m_anchors) {
    const Rect_t old = m_window->GetControlRect(control);
    const Rect_t placed = Place(anchors, old, newClientSize);
    if (placed == old) continue;
    mover.Move(control, placed);
    if (placed.right - placed.left == old.right - old.left) m_window->UpdateControl(control);
  }
}

void ControlAnchors_t::Initialize(const Rect_t& rect, const Size_t& parentClient, int hmode, int vmode) {
  // Cleared first, so a second call leaves no distance from the earlier modes behind.
  m_left.Reset();
  m_right.Reset();
  m_top.Reset();
  m_bottom.Reset();
  if (hmode == 0 || hmode == 2) m_left = rect.left;
  if (hmode == 1 || hmode == 2) m_right = parentClient.cx - rect.right;
  if (vmode == 0 || vmode == 2) m_top = rect.top;
  if (vmode == 1 || vmode == 2) m_bottom = parentClient.cy - rect.bottom;
}

Rect_t ControlAnchors_t::Place(const Rect_t& old, const Size_t& client) const {
  Rect_t r;
  // An axis given neither edge, as with mode 3, is centred by size instead of failing a check.
  PlaceAxis(m_left, m_right, old.left, old.right, client.cx, r.left, r.right, Centred(old.left, old.right, client.cx));
  PlaceAxis(m_top, m_bottom, old.top, old.bottom, client.cy, r.top, r.bottom, Centred(old.top, old.bottom, client.cy));
  return r;
}

}  // namespace afx
