/*
 * Paints the ground below the tiles in two steps, a fill and a grid. The fill overwrites the
 * surface, so it has to come before the grid. Each grid line is one straight stroke between two
 * projected points on opposite edges of the visible box.
 */
#include "map/render/MAP_BackgroundRenderer.h"

#include "gdi/GDI_RenderIntf.h"
#include "geo/GEO_Box.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace map {

namespace {

// The same light grey as the assembler's fill, so the gaps between tiles do
// not show.
constexpr gdi::Color_t kBackgroundFill(0xFFEBEBEBu);
constexpr gdi::Color_t kBackgroundGridPen(0xFFC0C0C0u);
// One less than 2^32, which would not fit in 32 bits; the divisions below lose only a few units by
// it.
constexpr std::uint32_t kBackgroundFullCircle = 0xFFFFFFFFu;

}  // namespace

BackgroundRenderer_t::BackgroundRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas)
    : m_projector(projector), m_canvas(canvas) {}

void BackgroundRenderer_t::FillBackground() {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  const bool blending = renderer.GetBlending();
  // The fill replaces whatever the surface held before.
  renderer.SetBlending(false);
  renderer.SetSolidBrush(kBackgroundFill);
  renderer.FillRectangle(m_projector.GetScreenRect());
  renderer.SetBlending(blending);
}

// Each test uses the step already reduced. A view 10 degrees wide holds no 15 degree step and two
// of 5 degrees, but ten of 1 degree, so it gets 1 degree. Half a degree is the floor, however
// narrow the view.
std::int32_t BackgroundRenderer_t::GridStep(std::uint32_t width) {
  std::int32_t step = static_cast<std::int32_t>(kBackgroundFullCircle / 24);
  if (width / static_cast<std::uint32_t>(step) < 4) step /= 3;
  if (width / static_cast<std::uint32_t>(step) < 4) step /= 5;
  if (width / static_cast<std::uint32_t>(step) < 4) step = static_cast<std::int32_t>(step * 0.5);
  return step;
}

void BackgroundRenderer_t::DrawGrid() {
  const geo::Box_t box = m_projector.GetVisibleBox();
  if (box.IsEmpty()) return;
  const std::int32_t step = GridStep(box.Width());
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetSolidPen(kBackgroundGridPen, 1.0f);

  // Longitudes wrap at 2^31, so the meridian walk runs in unsigned numbers
  // and the box test is the box's own wrap-aware one.
  std::uint32_t longitude = 0x80000000u;
  // At the coarsest step this gives 24 meridians, starting at 180 degrees west.
  const std::uint32_t meridians = kBackgroundFullCircle / static_cast<std::uint32_t>(step);
  for (std::uint32_t i = 0; i < meridians; ++i, longitude += static_cast<std::uint32_t>(step)) {
    const auto lon = static_cast<std::int32_t>(longitude);
    if (!box.ContainsLongitude(lon)) continue;
    renderer.DrawLine(m_projector.MapToScreen(geo::Position_t(box.GetNorth(), lon)),
                      m_projector.MapToScreen(geo::Position_t(box.GetSouth(), lon)));
  }

  std::int64_t latitude = -(std::int64_t{1} << 30);
  // Needs 64 bits, as 2^31 exceeds a signed 32-bit number. The extra one counts both ends: 12
  // steps of 15 degrees make 13 parallels, pole to pole.
  const std::int64_t parallels = (std::int64_t{1} << 31) / step + 1;
  for (std::int64_t i = 0; i < parallels; ++i, latitude += step) {
    if (latitude < box.GetSouth() || latitude > box.GetNorth()) continue;
    const auto lat = static_cast<std::int32_t>(latitude);
    renderer.DrawLine(m_projector.MapToScreen(geo::Position_t(lat, box.GetWest())),
                      m_projector.MapToScreen(geo::Position_t(lat, box.GetEast())));
  }
}

}  // namespace map
