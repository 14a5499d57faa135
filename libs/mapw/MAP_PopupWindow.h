#pragma once
// The small labels the map window shows beside the features under a
// resting pointer and beside a found place: a white box with a black frame,
// an optional icon and one line of text. They are no real windows: the
// window draws them over its map with its renderer and takes them away by
// redrawing the map under them.

#include <cstdint>
#include <string>

#include "gdi/GDI_Types.h"
#include "gdi/pc/GDI_LogFont.h"

namespace gdi {
class ImageList_t;
class RenderIntf_t;
}  // namespace gdi

namespace map {

// A popup, label or pin, by its rectangle in client pixels.
class PopupWindowIntf_t {
 public:
  virtual ~PopupWindowIntf_t() = default;
  virtual void SetRect(float x, float y, float width, float height) { m_rect = gdi::Rect_t(x, y, width, height); }
  virtual void Draw(gdi::RenderIntf_t& renderer) = 0;
  const gdi::Rect_t& GetRect() const { return m_rect; }

 private:
  gdi::Rect_t m_rect;
};

// The fonts of the labels, made from the map font and following its
// changes: the normal one at the map font's height made positive, the
// large one at 1.3 times that, truncated.
LOGFONTW GetPopupFont(bool large);

class PopupWindow_t : public PopupWindowIntf_t {
 public:
  // The label sits above and to the right of the anchor, moved back into
  // the client rectangle when it would stick out to the right or above.
  // The image list is not owned and must outlive the label; null: no icon.
  PopupWindow_t(std::wstring text, const gdi::Point_t& anchor, const gdi::Rect_t& clientRect,
                const gdi::ImageList_t* imageList, std::int32_t imageIndex, bool largeFont);

  void Draw(gdi::RenderIntf_t& renderer) override;

  const std::wstring& GetText() const { return m_text; }
  float GetTextWidth() const { return m_textWidth; }
  float GetTextHeight() const { return m_textHeight; }

 private:
  std::wstring m_text;
  const gdi::ImageList_t* m_imageList;
  std::int32_t m_imageIndex;
  bool m_largeFont;
  float m_textWidth = 0;
  float m_textHeight = 0;
};

}  // namespace map
