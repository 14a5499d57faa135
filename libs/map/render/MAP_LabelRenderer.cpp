/*
 * Measures label texts and draws finished labels through the canvas's renderer. Both go through
 * one font cache with the same key of size code and font kind, so a text is drawn in the font it
 * was measured with. DrawLabel treats plain text first and returns, then handles shields as
 * picture below, number on top.
 */
#include "map/render/MAP_LabelRenderer.h"

#include <cmath>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_RoadShieldImages.h"

namespace map {

namespace {
constexpr float kShieldHeight = 32.0f;
}  // namespace

LabelRenderer_t::LabelRenderer_t(tdb::ProductSelection_t& selection, const ProjectorIntf_t& projector,
                                 CanvasIntf_t& canvas)
    : LabelRenderer_t(selection, MapFont_t::Instance(), projector, canvas) {}

LabelRenderer_t::LabelRenderer_t(tdb::ProductSelection_t& selection, MapFont_t& mapFont,
                                 const ProjectorIntf_t& projector, CanvasIntf_t& canvas)
    : m_canvas(canvas), m_projector(projector), m_fonts(selection, mapFont) {}

gdi::Size_t LabelRenderer_t::MeasureText(const std::wstring& text, const FontKey_t& font) {
  return m_fonts.MeasureText(text, font, m_canvas.GetRenderer());
}

// Short numbers share the smallest shield, 32 wide; longer ones get a margin of 6, and beyond 52
// one of 16. Widths of 20, 40 and 60 give 32, 46 and 76.
float LabelRenderer_t::ShieldWidth(float textWidth) {
  if (textWidth <= 26.0f) return 32.0f;
  return textWidth <= 52.0f ? textWidth + 6.0f : textWidth + 16.0f;
}

void LabelRenderer_t::DrawLabel(Label_t& label, const gdi::Point_t& anchor, const GenericScreenBox_t& box,
                                float textAngle) {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  const FontKey_t key{label.sizeCode, label.fontKind};
  const std::wstring& text = label.GetText();
  if (label.kind == Label_t::kTextKind) {
    renderer.SetSolidBrush(label.colour);
    renderer.SetFont(m_fonts.GetFont(key));
    // Angles that round to 0 are drawn level, so 0.4 degrees counts as none. Area and point labels
    // ignore the angle.
    if (label.IsLineLabel() && std::lround(textAngle) != 0)
      renderer.DrawRotatedText(anchor, text, textAngle, true);
    else
      renderer.DrawText(anchor, text, true);
    return;
  }
  const bool blackText = label.kind == 3 || label.kind == 4 || label.kind == 6 || label.kind == 7;
  const gdi::Color_t textColour(blackText ? 0xFF000000u : 0xFFFFFFFFu);
  const float w = box.IsEmpty() ? 0.0f : box.GetWidth();
  const float h = box.IsEmpty() ? 0.0f : box.GetHeight();
  const float width = ShieldWidth(w);
  // Centres the shield on the text box. A box 20 by 12 gives a shield 32 by 32 that starts 6 left
  // of the anchor and 10 above it.
  const gdi::Rect_t shield(anchor.x - (width - w) / 2.0f, anchor.y - (kShieldHeight - h) / 2.0f, width, kShieldHeight);
  RoadShieldImages_t& shields = ImageListCache_t::Instance().GetThreadRoadShieldImages();
  if (label.kind >= 0 && std::size_t(label.kind) < shields.GetCount()) {
    try {
      renderer.DrawImage(shield, shields.GetImage(std::size_t(label.kind)));
    } catch (const gdi::InvalidImage_t&) {
      // The back end refused the picture: the number is still drawn.
    }
  }
  // Kind 8 is a picture without a number.
  if (label.kind == 8) return;
  renderer.SetFont(m_fonts.GetFont(key));
  renderer.SetSolidBrush(textColour);
  renderer.DrawText(anchor, text, false);
}

}  // namespace map
