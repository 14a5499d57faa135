#pragma once
// Giving way during a slow redraw. A map display shown in a window redraws
// on the user interface thread; when a redraw has run for more than 150
// milliseconds and the user has already asked for another view (a click
// with a tool that zooms or pans on click, a zoom key, an arrow key), the
// drawing stops with RenderAborted_t, the display shows what it has, and
// the waiting input, which is only looked at and never taken off the queue,
// starts the new view.
//
// The screen canvas answers the watch from its window, its tool, its scale
// and its render stopwatch; tests answer it with fakes.

#include <cstdint>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace map {

// A redraw abandoned on purpose; no message text.
class RenderAborted_t : public glo::Exception_t {
 public:
  RenderAborted_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// The window's waiting input and the state the check needs.
class RedrawWatchIntf_t {
 public:
  enum MouseMessage_t { kLeftButtonDown, kLeftButtonUp, kRightButtonDown };
  virtual ~RedrawWatchIntf_t() = default;
  // Milliseconds since the redraw began.
  virtual std::uint32_t GetMillisecondsSinceDrawStart() const = 0;
  // The window's current tool aborts redraws on clicks; false without a tool.
  virtual bool ToolAbortsRedrawOnClick() const = 0;
  virtual bool CanZoomIn() const = 0;
  virtual bool CanZoomOut() const = 0;
  // The message time of the first such message waiting for the window.
  virtual glo::Optional_t<std::uint32_t> PeekMouse(MouseMessage_t message) const = 0;
  // The virtual key of the first key press waiting for the window.
  virtual glo::Optional_t<std::uint32_t> PeekKeyDown() const = 0;
  // Whether the key is held down now.
  virtual bool IsKeyHeld(std::uint32_t virtualKey) const = 0;
};

// Virtual keys the check knows.
inline constexpr std::uint32_t kRedrawKeyControl = 17;
inline constexpr std::uint32_t kRedrawKeyG = 'G';

// Throws RenderAborted_t when the redraw should give way (see above).
void CheckRedrawAbort(const RedrawWatchIntf_t& watch);

}  // namespace map
