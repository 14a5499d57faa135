#pragma once
// The main frame's layout rules, kept apart from the windows so they can be
// checked without a display.

#include "glo/GLO_Optional.h"
#include "win/WIN_RegValue.h"

namespace vd {

// The width of the list pane when the frame's client area is made: 0 while
// the pane is collapsed; otherwise the stored width when it is usable, else
// a third of the client width.
int GetInitialListWidth(bool showing, const glo::Optional_t<int>& splitSize, int clientWidth);
// The width of a list pane that is shown again: the stored width when it is
// usable (not negative and below the client width), else a third of the
// client width. A missing or damaged value never fails.
int GetShownListWidth(const glo::Optional_t<int>& splitSize, int clientWidth);
// Whether a remembered frame rectangle lies wholly on the screens.
bool IsPlacementOnScreen(const win::Rect_t& saved, const win::Rect_t& screen);
// The list pane's splitter bar stops this far from the left edge: the
// widest tab (or the collapse button) plus 10 pixels.
int GetListPaneMinimum(int buttonWidth, int widestTab);

}  // namespace vd
