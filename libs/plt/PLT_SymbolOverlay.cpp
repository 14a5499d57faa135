/*
 * Walks the X and Y symbol series in step, projects each pair to a pixel and draws a filled
 * circle, its outline and the symbol's image there. Projector, series and image list are kept as
 * plain pointers, so they must outlive the overlay.
 */
#include "plt/PLT_SymbolOverlay.h"

#include <cmath>
#include <memory>

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"

namespace plt {

SymbolOverlay_t::SymbolOverlay_t(const SymbolOverlaySettings_t& settings, const ProjectorIntf_t* projector,
                                 const SymbolSeries_t* x, const SymbolSeries_t* y)
    : m_projector(projector), m_x(x), m_y(y), m_settings(settings) {
  glo::Assert(projector != nullptr && x != nullptr && y != nullptr && settings.images != nullptr, __FILE__, __LINE__);
}

void SymbolOverlay_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& r) {
  glo::Assert(m_x->Size() == m_y->Size(), __FILE__, __LINE__);
  // One pixel wider, so that a point exactly on the right edge still counts as inside.
  const gdi::Rect_t c(r.x, r.y, r.width + 1, r.height);
  // Declared outside the if so that it lives until Draw ends, not just until the clip is set.
  std::unique_ptr<gdi::RenderStateSaver_t> state;
  if (m_settings.keepInside) {
    state = std::make_unique<gdi::RenderStateSaver_t>(renderer);
    renderer.SetClipRect(c);
  }
  const gdi::ImageList_t& images = *m_settings.images;
  const float halfX = float(images.GetCellWidth() / 2), halfY = float(images.GetCellHeight() / 2);
  const float margin = float(m_settings.margin);
  renderer.SetSolidBrush(gdi::Color_t(m_settings.circleFill, m_settings.circleAlpha));
  renderer.SetSolidPen(m_settings.circleOutline, 1.0f);
  auto x = m_x->Begin();
  auto y = m_y->Begin();
  for (; x != m_x->End() && y != m_y->End(); ++x, ++y) {
    gdi::Point_t p = m_projector->Project({x->GetValue(), y->GetValue()});
    // Tested before the shift below: a symbol projected outside is skipped, not pulled in.
    if (!gdi::Rect_t::Contains(c, p)) continue;
    // A code outside the list is the list's failed check.
    glo::Assert(y->GetSymbol() >= 0, __FILE__, __LINE__);
    const gdi::DibSection_t& image = images.GetImage(std::size_t(y->GetSymbol()));
    const double iw = image.GetWidth() / 2.0, ih = image.GetHeight() / 2.0;
    // Half the image's diagonal plus 4: a 24 by 24 image gives 16.97 + 4, rounded to 21.
    const int radius = int(std::lround(std::sqrt(iw * iw + ih * ih) + 4));
    if (m_settings.keepInside) {
      if (p.x - halfX - margin < r.x) p.x = r.x + halfX + margin;
      if (p.x + halfX + margin > r.x + r.width) p.x = r.x + r.width - halfX - margin;
    }
    renderer.FillCircle(p, radius);
    renderer.DrawCircle(p, radius);
    renderer.DrawImage(gdi::Point_t(p.x - halfX, p.y - halfY), image);
  }
}

}  // namespace plt
