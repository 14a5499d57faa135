#include "mapw/MAP_PipWindow.h"

#include "gdi/GDI_ImageList.h"
#include "gdi/GDI_RenderIntf.h"

namespace map {

namespace {
constexpr std::uint32_t kPipWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kPipBlack = 0xFF000000u;
}  // namespace

PipWindow_t::PipWindow_t(const gdi::Point_t& point, bool flag) : m_flag(flag) {
  SetRect(point.x - kRadius, point.y - kRadius, 2 * kRadius + 1, 2 * kRadius + 1);
}

void PipWindow_t::Draw(gdi::RenderIntf_t& renderer) {
  const gdi::Rect_t& r = GetRect();
  const gdi::Rect_t ring(r.x, r.y, 2 * kRadius, 2 * kRadius);
  renderer.SetSolidBrush(m_flag ? kPipBlack : kPipWhite);
  renderer.FillEllipse(ring);
  renderer.SetSolidPen(kPipBlack, 1.0f);
  renderer.DrawEllipse(ring);
}

IconPipWindow_t::IconPipWindow_t(const gdi::Point_t& point, const gdi::ImageList_t& imageList,
                                 std::int32_t imageIndex)
    : m_imageList(imageList), m_imageIndex(imageIndex) {
  const float w = float(imageList.GetCellWidth()), h = float(imageList.GetCellHeight());
  SetRect(point.x - float(int(w / 2)), point.y - float(int(h / 2)), w, h);
}

void IconPipWindow_t::Draw(gdi::RenderIntf_t& renderer) {
  const gdi::Rect_t& r = GetRect();
  m_imageList.Draw(renderer, static_cast<std::size_t>(m_imageIndex), int(r.x), int(r.y));
}

}  // namespace map
