#pragma once
// Anchoring of a window's child controls to its edges. The algorithm knows no
// window system: it sees the window through LayoutWindowIntf_t, so it runs and
// is tested without a display; the dialog classes plug their windows in.

#include <cstdint>
#include <map>
#include <vector>

#include "glo/GLO_Optional.h"
#include "win/WIN_RegValue.h"

namespace afx {

using Rect_t = win::Rect_t;  // left, top, right (exclusive), bottom (exclusive)
struct Size_t {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size_t&, const Size_t&) = default;
};

// A child control, as the window names it (stable while the control lives).
using ControlKey_t = std::uintptr_t;

// One move of a layout pass.
struct ControlMove_t {
  ControlKey_t control = 0;
  Rect_t rect;
};

// What the layout needs of the window whose children are anchored.
class LayoutWindowIntf_t {
 public:
  virtual ~LayoutWindowIntf_t() = default;
  virtual Size_t GetClientSize() const = 0;
  // The control's rectangle in the window's client coordinates.
  virtual Rect_t GetControlRect(ControlKey_t control) const = 0;
  // The child with the id; throws when there is none.
  virtual ControlKey_t FindControl(unsigned controlId) const = 0;
  virtual bool IsResizable() const = 0;
  // Applies a batch of moves together.
  virtual void MoveControls(const std::vector<ControlMove_t>& moves) = 0;
  // Repaints a control at once (a control that only moved keeps its pixels).
  virtual void UpdateControl(ControlKey_t /*control*/) {}
};

// Collects the moves of one layout pass and applies them together when it
// goes, also when the pass ends with an exception.
class MultiWindowMover_t {
 public:
  MultiWindowMover_t(LayoutWindowIntf_t& window, int expectedCount);
  ~MultiWindowMover_t();
  MultiWindowMover_t(const MultiWindowMover_t&) = delete;
  MultiWindowMover_t& operator=(const MultiWindowMover_t&) = delete;
  bool Move(ControlKey_t control, const Rect_t& rect);

 private:
  LayoutWindowIntf_t& m_window;
  std::vector<ControlMove_t> m_moves;
};

class ResizableWndBase_t {
 public:
  // Client-coordinate distances kept per control; empty unless the mode sets them.
  struct Anchors_t {
    glo::Optional_t<int> left, right, top, bottom, hcentre, vcentre;
  };

  ResizableWndBase_t() = default;
  virtual ~ResizableWndBase_t() = default;

  void SetLayoutWindow(LayoutWindowIntf_t* window) { m_window = window; }
  LayoutWindowIntf_t* GetLayoutWindow() const { return m_window; }

  // Modes per axis: 0 keep the left/top distance, 1 keep the right/bottom
  // distance, 2 keep both (stretch), 3 keep the leading edge's offset from
  // the centre line. Any other mode records nothing for that axis, and the
  // next Layout fails its check.
  void AddControl(unsigned controlId, int hmode, int vmode);
  void AddControl(unsigned controlId, const Rect_t& rect, int hmode, int vmode);
  void AddControlByKey(ControlKey_t control, int hmode, int vmode);
  void RemoveAllControls() { m_anchors.clear(); }
  bool IsResizable() const;
  bool HasControls() const { return !m_anchors.empty(); }

  virtual void Layout(const Size_t& newClientSize);

  // The anchors a control at rect gets in a client area of the size.
  static Anchors_t MakeAnchors(const Rect_t& rect, const Size_t& client, int hmode, int vmode);
  // The rectangle a control at old takes in a client area of the new size.
  static Rect_t Place(const Anchors_t& anchors, const Rect_t& old, const Size_t& client);

 private:
  void Register(ControlKey_t control, const Rect_t& rect, int hmode, int vmode);

  LayoutWindowIntf_t* m_window = nullptr;
  std::map<ControlKey_t, Anchors_t> m_anchors;
};

// The anchoring of one control of a dialog that has no ResizableWndBase_t:
// modes 0-2 per axis; an axis without anchors keeps the control centred.
class ControlAnchors_t {
 public:
  void Initialize(const Rect_t& rect, const Size_t& parentClient, int hmode, int vmode);
  Rect_t Place(const Rect_t& old, const Size_t& client) const;

 private:
  glo::Optional_t<int> m_left, m_right, m_top, m_bottom;
};

}  // namespace afx
