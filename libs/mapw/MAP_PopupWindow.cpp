/*
 * Measures, places and draws a text label with an optional icon. The constructor measures the text
 * with the shared popup font and fixes the box; Draw later lays out frame, icon and text inside
 * that box from the stored sizes. Both take their font from one PopupFont_t, which is built on
 * first use and rebuilt whenever the map font reports a change.
 */
#include "mapw/MAP_PopupWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_ImageList.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/style/MAP_MapFont.h"

namespace map {

namespace {

constexpr std::uint32_t kPopupWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kPopupBlack = 0xFF000000u;
// Room between the frame and what is inside, and between icon and text.
constexpr float kPopupInset = 4.0f;
// How far the label keeps from its anchor, right and up.
constexpr float kAnchorGap = 5.0f;

class PopupFont_t : public FontListener_t {
 public:
  PopupFont_t() {
    Rebuild();
    MapFont_t::Instance().AddListener(this);
  }
  ~PopupFont_t() override {
    try {
      // The map font holds a pointer to this object, so it must be removed before the object goes.
      // An exception leaving a destructor would end the program, hence the catch.
      MapFont_t::Instance().RemoveListener(this);
    } catch (...) {
      // At exit the map font may refuse; the labels are gone by then.
    }
  }
  // The registration is for this object's address; a copy would not hear of font changes.
  PopupFont_t(const PopupFont_t&) = delete;
  PopupFont_t& operator=(const PopupFont_t&) = delete;

  void OnFontChanged() override { Rebuild(); }
  const LOGFONTW& Get(bool large) const { return large ? m_large : m_normal; }

 private:
  void Rebuild() {
    const LOGFONTW font = MapFont_t::Instance().Get();
    const std::int32_t height = std::abs(font.lfHeight);
    m_normal = font;
    m_normal.lfHeight = height;
    m_large = font;
    // A map font height of -12 gives 12 for the normal font and 15 for the large one, from 15.6.
    m_large.lfHeight = static_cast<std::int32_t>(static_cast<float>(height) * 1.3f);
  }

  LOGFONTW m_normal{};
  LOGFONTW m_large{};
};

PopupFont_t& GetPopupFonts() {
  static PopupFont_t fonts;
  return fonts;
}

}  // namespace

LOGFONTW GetPopupFont(bool large) { return GetPopupFonts().Get(large); }

PopupWindow_t::PopupWindow_t(std::wstring text, const gdi::Point_t& anchor, const gdi::Rect_t& clientRect,
                             const gdi::ImageList_t* imageList, std::int32_t imageIndex, bool largeFont)
    : m_text(std::move(text)), m_imageList(imageList), m_imageIndex(imageIndex), m_largeFont(largeFont) {
  // Renderers measure on any image; a pixel is enough to hold the font.
  {
    gdi::DibSection_t scratch(1, 1);
    gdi::GdiPlusRenderer_t measure(scratch);
    measure.SetFont(GetPopupFont(m_largeFont));
    const gdi::Size_t size = measure.MeasureText(m_text);
    m_textWidth = size.width;
    m_textHeight = size.height;
  }
  // Text of 50 x 14 with 16 x 16 cells gives a width of 50 + 8 + 20 = 78 and a height of 16 + 4 =
  // 20. An icon no taller than the text leaves the height alone.
  float width = m_textWidth + 2 * kPopupInset;
  float height = m_textHeight + kPopupInset;
  if (m_imageList != nullptr) {
    const float iconWidth = static_cast<float>(m_imageList->GetCellWidth());
    const float iconHeight = static_cast<float>(m_imageList->GetCellHeight());
    width += iconWidth + kPopupInset;
    if (iconHeight > m_textHeight) height = iconHeight + kPopupInset;
  }
  // With a height of 20, an anchor at (100, 100) puts the corner at (105, 75). An anchor at y 10
  // would give -15, which is moved down to the client area's top.
  float x = anchor.x + kAnchorGap;
  float y = anchor.y - (height + kAnchorGap);
  if (x + width > clientRect.Right()) x = clientRect.Right() - width;
  if (y < clientRect.y) y = clientRect.y;
  SetRect(x, y, width, height);
}

void PopupWindow_t::Draw(gdi::RenderIntf_t& renderer) {
  const gdi::Rect_t& r = GetRect();
  // One pixel less each way keeps the 1-pixel frame inside the bounds.
  const gdi::Rect_t box(r.x, r.y, r.width - 1, r.height - 1);
  renderer.SetSolidBrush(kPopupWhite);
  renderer.FillRectangle(box);
  renderer.SetSolidPen(kPopupBlack, 1.0f);
  renderer.DrawRectangle(box);

  float textX = r.x + kPopupInset;
  if (m_imageList != nullptr) {
    const auto index = static_cast<std::size_t>(m_imageIndex);
    const gdi::DibSection_t& image = m_imageList->GetImage(index);
    gdi::Rect_t visible = m_imageList->GetOpaqueRect(index);
    float imageWidth = static_cast<float>(image.GetWidth());
    float imageHeight = static_cast<float>(std::abs(image.GetHeight()));
    const float cellWidth = static_cast<float>(m_imageList->GetCellWidth());
    const float cellHeight = static_cast<float>(m_imageList->GetCellHeight());
    // An icon bigger than the list's cells would burst the box.
    if ((visible.width > cellWidth || visible.height > cellHeight) && cellWidth > 0 && cellHeight > 0) {
      // The tighter axis sets the scale for both, which keeps the proportions. A 32 x 24 visible
      // part in 16 x 16 cells gives max(2, 1.5) = 2 and is drawn as 16 x 12. The test above also
      // keeps zero cell sizes out of the division.
      const float ratio = std::max(visible.width / cellWidth, visible.height / cellHeight);
      imageWidth = std::trunc(imageWidth / ratio);
      imageHeight = std::trunc(imageHeight / ratio);
      visible = gdi::Rect_t(visible.x / ratio, visible.y / ratio, visible.width / ratio, visible.height / ratio);
    }
    // Subtracting the visible part's offset lets the image's transparent margin fall outside the
    // inset, so the visible pixels start right at it.
    const float left = r.x + kPopupInset - visible.x;
    const float top = r.y + (r.height - 1 - visible.height) / 2 - visible.y;
    renderer.DrawImage(gdi::Rect_t(left, top, imageWidth, imageHeight), image);
    // The text follows the icon's visible width, not the cell width the box was sized with.
    textX = r.x + kPopupInset + visible.width + kPopupInset;
  }

  renderer.SetFont(GetPopupFont(m_largeFont));
  // The brush is still white from filling the box.
  renderer.SetSolidBrush(kPopupBlack);
  renderer.DrawText(gdi::Point_t(textX, r.y + (r.height - 1 - m_textHeight) / 2), m_text, false);
}

}  // namespace map
