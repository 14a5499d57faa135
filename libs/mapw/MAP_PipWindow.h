#pragma once
// The pins that mark the spot a hover popup or a found place describes.
// They are the least a marker needs: a ring at the point (filled when the
// spot is a street intersection), or the feature's icon centred on it.

#include <cstdint>

#include "mapw/MAP_PopupWindow.h"

namespace map {

class PipWindow_t : public PopupWindowIntf_t {
 public:
  static constexpr float kRadius = 4.0f;
  PipWindow_t(const gdi::Point_t& point, bool flag);
  void Draw(gdi::RenderIntf_t& renderer) override;
  bool IsFlagged() const { return m_flag; }

 private:
  bool m_flag;
};

class IconPipWindow_t : public PopupWindowIntf_t {
 public:
  // The image list is not owned and must outlive the pin.
  IconPipWindow_t(const gdi::Point_t& point, const gdi::ImageList_t& imageList, std::int32_t imageIndex);
  void Draw(gdi::RenderIntf_t& renderer) override;

 private:
  const gdi::ImageList_t& m_imageList;
  std::int32_t m_imageIndex;
};

}  // namespace map
