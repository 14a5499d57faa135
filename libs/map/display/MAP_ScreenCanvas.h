#pragma once
// The canvas of a display shown in a map window. It repaints by
// invalidating the window, and while a redraw runs longer than 150
// milliseconds it looks at the window's waiting input: a whole click (with
// a tool that acts on clicks), a right press that can still zoom out, a
// zoom key that can still zoom, an arrow, Page Up, Page Down, Home, End or
// Ctrl+G make the picture being drawn obsolete, and the redraw stops with
// map::RenderAborted_t. The input is only looked at; the window processes
// it afterwards as usual, which starts the new view.

#include <cstdint>

#include "glo/GLO_Optional.h"
#include "map/display/MAP_Canvas.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "win/WIN_TickTimer.h"

namespace map {

class Display_t;

// What the screen canvas asks of its window.
class CanvasWindowIntf_t {
 public:
  virtual ~CanvasWindowIntf_t() = default;
  // The window's display; null while it has none.
  virtual Display_t* GetDisplay() const = 0;
  // Invalidates the whole client area, erasing it, so that a paint follows.
  virtual void InvalidateClientArea() = 0;
  // The window's current tool aborts redraws on clicks; false without a tool.
  virtual bool ToolAbortsRedrawOnClick() const = 0;
  // The message time of the first such message waiting for the window,
  // looked at without taking it off the queue.
  virtual glo::Optional_t<std::uint32_t> PeekMouse(RedrawWatchIntf_t::MouseMessage_t message) const = 0;
  // The virtual key of the first key press waiting for the window, likewise.
  virtual glo::Optional_t<std::uint32_t> PeekKeyDown() const = 0;
  // Whether the key is held down now.
  virtual bool IsKeyHeld(std::uint32_t virtualKey) const = 0;
};

class ScreenCanvas_t : public Canvas_t, private RedrawWatchIntf_t {
 public:
  // Over the scale of the window's display (a window without a display is
  // glo::Assert_t), its layers made by factory; the render stopwatch runs
  // from now on ticks (the tick count unless a test gives its own clock).
  ScreenCanvas_t(CanvasWindowIntf_t& window, gdi::LayerFactoryIntf_t& factory,
                 win::TickTimer_t::TickSource_t ticks = &win::GetTickCount);

  void RequestRepaint() override { m_window.InvalidateClientArea(); }
  void CheckAbort() override { CheckRedrawAbort(*this); }
  // Restarts the render stopwatch, then begins as every canvas does.
  void BeginDraw(gdi::RenderIntf_t& target) override;

 private:
  std::uint32_t GetMillisecondsSinceDrawStart() const override { return m_stopwatch.GetElapsed(); }
  bool ToolAbortsRedrawOnClick() const override { return m_window.ToolAbortsRedrawOnClick(); }
  bool CanZoomIn() const override;
  bool CanZoomOut() const override;
  glo::Optional_t<std::uint32_t> PeekMouse(MouseMessage_t message) const override {
    return m_window.PeekMouse(message);
  }
  glo::Optional_t<std::uint32_t> PeekKeyDown() const override { return m_window.PeekKeyDown(); }
  bool IsKeyHeld(std::uint32_t virtualKey) const override { return m_window.IsKeyHeld(virtualKey); }

  CanvasWindowIntf_t& m_window;
  Scale_t& m_scale;
  win::TickTimer_t m_stopwatch;
};

}  // namespace map
