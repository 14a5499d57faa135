/*
 * Renders map labels into pictures in memory and shows them as billboards. SetLabel measures the
 * text, draws it alone or over a shield and keeps the picture; the upload waits for CreateTexture,
 * which the base class calls from Draw. LabelStore_t takes over a finished set of labels, ordered
 * by their map position, and draws them.
 */
#include "ogl/OGL_MapLabel.h"

#include <cmath>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "map/render/MAP_FontCache.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_Label.h"
#include "map/render/MAP_RoadShieldImages.h"

namespace ogl {

namespace {

constexpr float kShieldSide = 32.0f;

// The text label and the shield label share this: the font of the label.
map::FontKey_t FontOf(const map::Label_t& label) { return map::FontKey_t{label.sizeCode, label.fontKind}; }

}  // namespace

gdi::Size_t ShieldSize(float textWidth) {
  // The two cases meet at 26 + 6 = 32, so the width grows without a jump; a text 40 wide gives 46.
  return gdi::Size_t(textWidth > 26.0f ? textWidth + 6.0f : kShieldSide, kShieldSide);
}

gdi::Color_t ShieldTextColour(std::int32_t kind) {
  const bool black = kind == 3 || kind == 4 || kind == 6 || kind == 7;
  return gdi::Color_t(black ? 0xFF000000u : 0xFFFFFFFFu);
}

// Being camera-facing, the label never uses its orientation when drawn.
MapLabel_t::MapLabel_t(const Scale_t& camera, double scaleBase, const Point3_t& position, const Point3_t& orientation)
    : Billboard_t(scaleBase, camera, kCentre, false, position, orientation, Point3_t{}, true) {}

// Call it before the first successful upload: Draw asks for a texture only while there is none, so
// a later picture would not appear.
void MapLabel_t::SetPicture(std::unique_ptr<gdi::DibSection_t> picture, float contentWidth, float contentHeight) {
  m_picture = std::move(picture);
  m_contentWidth = contentWidth;
  m_contentHeight = contentHeight;
}

void MapLabel_t::SetLabel(map::Label_t& label, map::FontCache_t& fonts) {
  // Set before the early return, so that labels without a picture are ordered too.
  m_sortKey = label.position;
  if (label.kind == 8) return;
  const TextureCaps_t& caps = TextureCaps_t::Get();
  const std::wstring& text = label.GetText();
  const LOGFONTW& font = fonts.GetFont(FontOf(label));
  if (label.kind == map::Label_t::kTextKind) {
    gdi::Size_t size;
    {
      // The final picture needs the text's size first, so a throwaway one serves for measuring.
      gdi::DibSection_t scratch(50, 50);
      agg::Renderer_t measure(scratch);
      measure.SetFont(font);
      size = measure.MeasureText(text);
    }
    // The extra pixel makes room for a fraction: a width of 40.5 needs 41 pixels, while the
    // content size below is cut to 40. It also keeps the picture at least one pixel wide for an
    // empty text.
    auto picture = std::make_unique<gdi::DibSection_t>(caps.Round(int(size.width + 1.0f)),
                                                       caps.Round(int(size.height + 1.0f)));
    {
      agg::Renderer_t renderer(*picture);
      renderer.Clear(gdi::Color_t(0u));
      renderer.SetFont(font);
      renderer.SetSolidBrush(label.colour);
      renderer.DrawText(gdi::Point_t(0.0f, 0.0f), text, true);
    }
    SetPicture(std::move(picture), float(int(size.width)), float(int(size.height)));
    return;
  }
  const map::RoadShieldImages_t& shields = map::ImageListCache_t::Instance().GetThreadRoadShieldImages();
  const gdi::DibSection_t* shield =
      label.kind >= 0 && std::size_t(label.kind) < shields.GetCount() ? &shields.GetImage(std::size_t(label.kind))
                                                                       : nullptr;
  gdi::Size_t textSize;
  {
    gdi::DibSection_t scratch(shield ? shield->GetWidth() : int(kShieldSide),
                              shield ? std::abs(shield->GetHeight()) : int(kShieldSide));
    agg::Renderer_t measure(scratch);
    measure.SetFont(font);
    textSize = measure.MeasureText(text);
  }
  const gdi::Size_t box = ShieldSize(textSize.width);
  auto picture = std::make_unique<gdi::DibSection_t>(caps.Round(int(box.width)), caps.Round(int(box.height)));
  {
    agg::Renderer_t renderer(*picture);
    renderer.Clear(gdi::Color_t(0u));
    // Drawn before the text, which would otherwise be covered.
    if (shield) renderer.DrawImage(gdi::Rect_t(0.0f, 0.0f, box.width, box.height), *shield);
    renderer.SetSolidBrush(ShieldTextColour(label.kind));
    renderer.SetFont(font);
    // Centres the text: 40 wide in a box of 46 starts at x = 3.
    renderer.DrawText(gdi::Point_t((box.width - textSize.width) / 2.0f, (box.height - textSize.height) / 2.0f), text,
                      false);
  }
  SetPicture(std::move(picture), float(int(box.width)), float(int(box.height)));
}

void MapLabel_t::CreateTexture() {
  if (!m_picture) return;
  m_texture.Load(*m_picture, int(m_contentWidth), int(m_contentHeight));
}

// Two labels that agree in all three parts, or in the first two with no altitude on either, are
// equivalent: neither is less.
bool MapLabel_t::operator<(const MapLabel_t& other) const {
  const geo::Position_t &a = m_sortKey, &b = other.m_sortKey;
  if (a.GetLatitude() != b.GetLatitude()) return a.GetLatitude() < b.GetLatitude();
  if (a.GetLongitude() != b.GetLongitude()) return a.GetLongitude() < b.GetLongitude();
  const bool ha = a.GetAltitude().IsSet(), hb = b.GetAltitude().IsSet();
  if (ha != hb) return hb;
  return ha && a.GetAltitude().Get() < b.GetAltitude().Get();
}

void LabelStore_t::Replace(LabelSet_t& labels) {
  // Destroying the old labels releases their textures. The loop then asks for begin() afresh each
  // time, because every Release changes the set.
  m_labels.Clear();
  while (!labels.IsEmpty()) m_labels.Insert(labels.Release(labels.begin()).release());
}

void LabelStore_t::Draw() {
  for (MapLabel_t* label : m_labels) label->Draw();
}

}  // namespace ogl
