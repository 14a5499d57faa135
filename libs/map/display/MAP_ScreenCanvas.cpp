/*
 * Ties the canvas to the scale of its window's display and times each draw.
 */
#include "map/display/MAP_ScreenCanvas.h"

#include "glo/GLO_Exception.h"
#include "map/display/MAP_Display.h"

namespace map {

namespace {

// Also runs for the base class's argument, before any member exists, so a window without a display
// stops here and not at a null dereference.
Scale_t& ScaleOfWindowDisplay(const CanvasWindowIntf_t& window) {
  Display_t* display = window.GetDisplay();
  glo::Assert(display != nullptr, __FILE__, __LINE__);
  return display->GetScale();
}

}  // namespace

ScreenCanvas_t::ScreenCanvas_t(CanvasWindowIntf_t& window, gdi::LayerFactoryIntf_t& factory,
                               win::TickTimer_t::TickSource_t ticks)
    : Canvas_t(ScaleOfWindowDisplay(window), factory),
      m_window(window),
      m_scale(ScaleOfWindowDisplay(window)),
      m_stopwatch(ticks) {}

// Restarted before the base's work, so the elapsed time covers this draw alone.
void ScreenCanvas_t::BeginDraw(gdi::RenderIntf_t& target) {
  m_stopwatch.Start();
  Canvas_t::BeginDraw(target);
}

bool ScreenCanvas_t::CanZoomIn() const { return m_scale.CanZoomIn(); }
bool ScreenCanvas_t::CanZoomOut() const { return m_scale.CanZoomOut(); }

}  // namespace map
