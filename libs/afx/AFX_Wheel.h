#pragma once
// Mouse-wheel scrolling for windows that scroll in steps of their own (rows
// of a drop-down list, cells of an image grid): the rule as a plain
// function, and the window base that applies it.

#include <wx/window.h>

#include "glo/GLO_NonCopyable.h"

namespace afx {

// What a wheel turn meets.
struct WheelRequest_t {
  int delta = 0;                // 120 a notch, positive away from the user
  bool shiftOrControl = false;  // such turns belong to someone else
  bool verticalBar = false, verticalEnabled = false;
  bool horizontalBar = false, horizontalEnabled = false;
  int lines = 3;  // lines a notch; -1 scrolls a page a notch
  int vertLine = 0, vertPage = 0, horzLine = 0, horzPage = 0;
};

struct WheelScroll_t {
  bool handled = false;
  int dx = 0;
  int dy = 0;
};

// Scrolls the vertical bar when there is one, else the horizontal one:
// lines x line size, at most a page either way, or a page a notch. A
// disabled bar does not move.
WheelScroll_t ComputeWheelScroll(const WheelRequest_t& request);

// The code (SB_LINEUP 0 ... SB_ENDSCROLL 8) of a scroll bar's event.
int ScrollCodeOf(const wxScrollEvent& event);

// Lines a notch: read once for the run (3; the desktop offers no setting),
// so a later change of a setting is not picked up.
int GetWheelScrollLines();

class WheelSupportWindow_t : public wxWindow, private glo::NonCopyable_t {
 public:
  struct Bars_t {
    bool vertical = false, verticalEnabled = false, horizontal = false, horizontalEnabled = false;
  };

  WheelSupportWindow_t();
  WheelSupportWindow_t(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxPanelNameStr);

  virtual int GetHorzLineSize() const { return 0; }
  virtual int GetVertLineSize() const { return 0; }
  virtual int GetHorzPageSize() const { return 0; }
  virtual int GetVertPageSize() const { return 0; }
  // Scrolls by the displacement; true when the window changed (it is then
  // repainted at once).
  virtual bool ScrollBy(int dx, int dy, const wxPoint& cursor) = 0;

 protected:
  // The scroll bars the wheel may move: by default the window's own bars
  // (style wxVSCROLL / wxHSCROLL), enabled while their range exceeds the
  // thumb.
  virtual Bars_t GetWheelBars() const;
  // Applies a turn; false when it was left to others.
  bool HandleWheel(int delta, bool shiftOrControl, const wxPoint& cursor);

 private:
  void OnMouseWheel(wxMouseEvent& event);
};

}  // namespace afx
