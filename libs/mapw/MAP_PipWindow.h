#pragma once
// The pips that mark the spot a popup describes: a small square centred on
// the point, or a white disc with the feature's icon in it.

#include <cstdint>

#include "mapw/MAP_PopupWindow.h"

namespace map {

class PipWindow_t : public PopupWindowIntf_t {
 public:
  // A 7 x 7 square centred on the point; black with a white edge, or white
  // with a black edge when highlighted.
  PipWindow_t(const gdi::Point_t& point, bool highlighted);
  void Draw(gdi::RenderIntf_t& renderer) override;
  bool IsHighlighted() const { return m_highlighted; }

 private:
  bool m_highlighted;
};

class IconPipWindow_t : public PopupWindowIntf_t {
 public:
  // The image is centred on the point and the disc on the image's visible
  // part, half its diagonal plus 2 pixels wide. The image list is not owned
  // and must outlive the pip; the index must be one of the list's.
  IconPipWindow_t(const gdi::Point_t& point, const gdi::ImageList_t& imageList, std::int32_t imageIndex);
  void Draw(gdi::RenderIntf_t& renderer) override;
  const gdi::Point_t& GetIconOrigin() const { return m_origin; }

 private:
  const gdi::ImageList_t& m_imageList;
  std::int32_t m_imageIndex;
  gdi::Point_t m_origin;
};

}  // namespace map
