#pragma once
// Placement arithmetic of the sheets, embedded dialogs and tool tips, kept
// free of any window system so it is tested without a display.

#include <array>
#include <string>

#include "afx/AFX_ResizableWndBase.h"
#include "glo/GLO_Optional.h"

namespace afx {

// Standard sheet buttons in the order ArrangeButtons visits them.
enum : unsigned { kSheetOk = 1, kSheetCancel = 2, kSheetApply = 4, kSheetHelp = 8 };

struct ButtonPlacement_t {
  bool shown = false;
  int x = 0;  // left edge, when shown
  int y = 0;
};

// Shows the buttons of the mask (low four bits; 0 fails the check, 15 keeps
// them as they are: every result then says "shown" at the current places)
// centred in the client width with the OK-to-Cancel spacing, hiding the rest.
std::array<ButtonPlacement_t, 4> ArrangeSheetButtons(unsigned mask, const Rect_t& ok, const Rect_t& cancel,
                                                     const Rect_t& apply, const Rect_t& help, const Rect_t& client);

// A child put in the place of a placeholder: the placeholder grows to the
// child's size when smaller, and the host window by the same amounts.
struct Embedding_t {
  Rect_t child;        // where the child goes (host client coordinates)
  Rect_t host;         // the host window's new rectangle
  bool hostGrew = false;
  int heightGrowth = 0;  // controls below the placeholder move down by this
};
Embedding_t EmbedInPlaceholder(const Rect_t& placeholder, const Size_t& childSize, const Rect_t& hostWindow);

// Where a window of the given corner and size goes so that it lies wholly
// on the screen: cut to the screen's width and height where it is larger,
// then moved in by the least that brings every edge inside. The corner and
// size are wide because they come from stored settings.
Rect_t FitOnScreen(long long left, long long top, long long width, long long height, const Rect_t& screen);

// The tool-tip part of a command string ("status text\ntip"): everything
// after the first line feed, cut to fit a buffer of 80 characters with its
// terminator. Empty for an empty id or a missing string.
glo::Optional_t<std::wstring> ToolTipFromCommandString(const glo::Optional_t<std::wstring>& commandString);

}  // namespace afx
