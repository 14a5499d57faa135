/*
 * Places and draws the two kinds of pip. The constructors fix the bounds through SetRect, and Draw
 * fills and then outlines a shape derived from those bounds, so placement and painting share one
 * rectangle.
 */
#include "mapw/MAP_PipWindow.h"

#include <cmath>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageList.h"
#include "gdi/GDI_RenderIntf.h"

namespace map {

namespace {

constexpr std::uint32_t kPipWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kPipBlack = 0xFF000000u;

// What a pip draws: its bounds one pixel narrower and lower, so the 1-pixel
// edge stays inside them.
gdi::Rect_t PipDrawnRect(const gdi::Rect_t& bounds) {
  return gdi::Rect_t(bounds.x, bounds.y, bounds.width - 1, bounds.height - 1);
}

}  // namespace

PipWindow_t::PipWindow_t(const gdi::Point_t& point, bool highlighted) : m_highlighted(highlighted) {
  // For the point (100, 50) the bounds start at (97, 47) and cover pixels 97 to 103 across, with
  // 100 in the middle.
  SetRect(point.x - 3, point.y - 3, 7, 7);
}

void PipWindow_t::Draw(gdi::RenderIntf_t& renderer) {
  const gdi::Rect_t square = PipDrawnRect(GetRect());
  renderer.SetSolidBrush(m_highlighted ? kPipWhite : kPipBlack);
  renderer.FillRectangle(square);
  renderer.SetSolidPen(m_highlighted ? kPipBlack : kPipWhite, 1.0f);
  renderer.DrawRectangle(square);
}

IconPipWindow_t::IconPipWindow_t(const gdi::Point_t& point, const gdi::ImageList_t& imageList,
                                 std::int32_t imageIndex)
    : m_imageList(imageList), m_imageIndex(imageIndex) {
  const std::size_t index = static_cast<std::size_t>(imageIndex);
  const gdi::DibSection_t& image = imageList.GetImage(index);
  m_origin = gdi::Point_t(point.x - float(image.GetWidth()) * 0.5f, point.y - float(image.GetHeight()) * 0.5f);
  const gdi::Rect_t& visible = imageList.GetOpaqueRect(index);
  const float halfWidth = visible.width * 0.5f, halfHeight = visible.height * 0.5f;
  // Half the diagonal reaches the corners of the visible part, and 2 more pixels leave a margin. A
  // visible part of 6 x 8 gives 5 + 2 = 7, so a disc 14 wide.
  const float radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight) + 2;
  // The disc may sit off the point: a 16 x 16 image at (100, 100) starts at (92, 92), and a 6 x 8
  // visible part at (4, 2) in it puts the disc's centre at (99, 98).
  const float cx = m_origin.x + visible.x + halfWidth, cy = m_origin.y + visible.y + halfHeight;
  SetRect(cx - radius, cy - radius, 2 * radius, 2 * radius);
}

void IconPipWindow_t::Draw(gdi::RenderIntf_t& renderer) {
  const gdi::Rect_t disc = PipDrawnRect(GetRect());
  renderer.SetSolidBrush(kPipWhite);
  renderer.FillEllipse(disc);
  renderer.SetSolidPen(kPipBlack, 1.0f);
  renderer.DrawEllipse(disc);
  // Drawn last, since the disc's fill would cover it.
  renderer.DrawImage(m_origin, m_imageList.GetImage(static_cast<std::size_t>(m_imageIndex)));
}

}  // namespace map
