/*
 * Computes pane widths and checks a saved frame rectangle from plain numbers, keeping no state.
 */
#include "VD_FrameLayout.h"

#include <algorithm>

namespace vd {

int GetShownListWidth(const glo::Optional_t<int>& splitSize, int clientWidth) {
  // For a client width of 900, a stored 899 is used as it is, while 900 is refused and gives 300.
  if (splitSize.IsSet() && splitSize.Get() >= 0 && splitSize.Get() < clientWidth) return splitSize.Get();
  return std::max(clientWidth, 0) / 3;
}

int GetInitialListWidth(bool showing, const glo::Optional_t<int>& splitSize, int clientWidth) {
  return showing ? GetShownListWidth(splitSize, clientWidth) : 0;
}

// Touching edges count as inside; an empty or inverted rectangle is refused.
bool IsPlacementOnScreen(const win::Rect_t& saved, const win::Rect_t& screen) {
  return saved.left >= screen.left && saved.top >= screen.top && saved.right <= screen.right &&
         saved.bottom <= screen.bottom && saved.left < saved.right && saved.top < saved.bottom;
}

int GetListPaneMinimum(int buttonWidth, int widestTab) { return std::max(buttonWidth, widestTab) + 10; }

}  // namespace vd
