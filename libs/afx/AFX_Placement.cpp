/*
 * Computes rectangles, button places and a tool-tip text from plain values and keeps no state
 * between calls. The results are returned for the caller to apply; nothing is moved or shown here.
 */
#include "afx/AFX_Placement.h"

#include <cstdint>

#include "glo/GLO_Exception.h"

namespace afx {

namespace {
// One axis: the span [start, start + length) cut to [low, high) and moved in.
void FitSpan(long long start, long long length, long long low, long long high, std::int32_t& first,
             std::int32_t& last) {
  // The length is cut first, so pulling the far edge in cannot push the start below low. On 0 to
  // 1000, start 900 with length 300 becomes 700 to 1000. With a length of zero or more, both
  // results lie within the screen's bounds and fit the casts.
  if (length > high - low) length = high - low;
  if (start + length > high) start = high - length;
  if (start < low) start = low;
  first = static_cast<std::int32_t>(start);
  last = static_cast<std::int32_t>(start + length);
}
}  // namespace

Rect_t FitOnScreen(long long left, long long top, long long width, long long height, const Rect_t& screen) {
  Rect_t r;
  FitSpan(left, width, screen.left, screen.right, r.left, r.right);
  FitSpan(top, height, screen.top, screen.bottom, r.top, r.bottom);
  return r;
}

std::array<ButtonPlacement_t, 4> ArrangeSheetButtons(unsigned mask, const Rect_t& ok, const Rect_t& cancel,
                                                     const Rect_t& apply, const Rect_t& help, const Rect_t& client) {
  mask &= 0xF;
  glo::Assert(mask != 0, __FILE__, __LINE__);
  const Rect_t* buttons[4] = {&ok, &cancel, &apply, &help};
  std::array<ButtonPlacement_t, 4> result;
  if (mask == 0xF) {
    for (int i = 0; i < 4; ++i) result[i] = {true, buttons[i]->left, buttons[i]->top};
    return result;
  }
  int n = 0;
  for (int i = 0; i < 4; ++i) n += (mask >> i) & 1;
  const int spacing = cancel.left - ok.left;
  // The last button has no gap after it, and each is taken to be as wide as OK. With OK at 10 to
  // 85 and Cancel from 95, the spacing is 85 and two buttons take 160; in a client of 0 to 300
  // they start at 70 and 155.
  const int groupWidth = n * spacing - (cancel.left - ok.right);
  int x = (client.left + client.right - groupWidth) / 2;
  for (int i = 0; i < 4; ++i) {
    if ((mask >> i) & 1) {
      result[i] = {true, x, ok.top};
      x += spacing;
    }
  }
  return result;
}

Embedding_t EmbedInPlaceholder(const Rect_t& placeholder, const Size_t& childSize, const Rect_t& hostWindow) {
  Embedding_t e;
  e.child = placeholder;
  e.host = hostWindow;
  // Each axis is handled alone and grows only to the right or down. Where the placeholder is the
  // larger one, the child is given its size.
  const int width = placeholder.right - placeholder.left;
  const int height = placeholder.bottom - placeholder.top;
  if (width < childSize.cx) {
    e.child.right = e.child.left + childSize.cx;
    e.host.right += childSize.cx - width;
    e.hostGrew = true;
  }
  if (height < childSize.cy) {
    e.child.bottom = e.child.top + childSize.cy;
    e.host.bottom += childSize.cy - height;
    e.heightGrowth = childSize.cy - height;
    e.hostGrew = true;
  }
  return e;
}

glo::Optional_t<std::wstring> ToolTipFromCommandString(const glo::Optional_t<std::wstring>& commandString) {
  if (!commandString.IsSet()) return {};
  std::wstring text = commandString.Get();
  const auto lineFeed = text.find(L'\n');
  // Without a line feed the whole text is the tip. The cut follows the erase, so the 79 characters
  // count from the tip's start.
  if (lineFeed != std::wstring::npos) text.erase(0, lineFeed + 1);
  if (text.size() > 79) text.resize(79);
  return glo::Optional_t<std::wstring>(text);
}

}  // namespace afx
