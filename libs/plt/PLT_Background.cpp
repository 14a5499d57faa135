/*
 * Fills the plot area with gradient stripes, one between two neighbouring ticks of the vertical
 * scale, walking the ticks in order through a scale pointer the class does not own.
 */
#include "plt/PLT_Background.h"

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace plt {

StripedBackground_t::StripedBackground_t(const std::pair<gdi::Color_t, gdi::Color_t>& colours,
                                         const ScaleDataIntf_t* vertical)
    : m_vertical(vertical), m_first(colours.first), m_second(colours.second) {
  glo::Assert(vertical != nullptr, __FILE__, __LINE__);
}

void StripedBackground_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& a) {
  gdi::RenderStateSaver_t state(renderer);
  renderer.SetClipRect(gdi::Rect_t(a.x, a.y - 1, a.width + 2, a.height + 2));
  glo::Optional_t<float> previous;
  bool odd = false;
  // The first tick only records its row and sets odd, so the first stripe appears at the second
  // tick and runs from m_first to m_second. With fewer than two ticks nothing is painted.
  for (auto tick = m_vertical->TicksBegin(); tick != m_vertical->TicksEnd(); ++tick) {
    const float t = float(a.y + a.height) - m_vertical->ValueToPixel(a.height, tick->value);
    if (previous.IsSet()) {
      const float p = previous.Get();
      const gdi::Rect_t stripe = p >= t ? gdi::Rect_t(a.x, t, a.width + 1, p - t + 1)
                                        : gdi::Rect_t(a.x, p, a.width + 1, t - p + 1);
      if (odd) renderer.SetGradientBrush(stripe, m_first, m_second);
      else renderer.SetGradientBrush(stripe, m_second, m_first);
      renderer.FillRectangle(stripe);
    }
    previous = t;
    odd = !odd;
  }
}

}  // namespace plt
