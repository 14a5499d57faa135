/*
 * Draws the highlights through the canvas's renderer, at places the projector supplies. An area's
 * outline is projected, its pieces are united into one polygon, and the contours of that are
 * filled and then stroked. The crosshair is loaded once at construction and placed by the screen
 * rectangle alone; a found item is simply handed the renderer.
 */
#include "map/render/MAP_SelectedFeatureRenderer.h"

#include <mutex>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/impl/MAP_PolygonBridge.h"
#include "mat/MAT_Polygon.h"
#include "vdres/CustomResources_userdataicons.h"

namespace map {

namespace {

// The crosshair lives among the user-data icons; registering them again
// is harmless (the first table of an id wins).
std::unique_ptr<gdi::DibSection_t> LoadCrosshair() {
  static std::once_flag registered;
  // Must precede the load. The once flag also covers renderers created on several threads at the
  // same time.
  std::call_once(registered, vdres::RegisterCustomResources_userdataicons);
  return gdi::LoadResourceImage(SelectedFeatureRenderer_t::kCrosshairResource, L"PNG");
}

}  // namespace

SelectedFeatureRenderer_t::SelectedFeatureRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas)
    : m_projector(projector), m_canvas(canvas), m_crosshair(LoadCrosshair()) {}

SelectedFeatureRenderer_t::~SelectedFeatureRenderer_t() = default;

void SelectedFeatureRenderer_t::DrawSelectedArea(const NrstFeature_t& feature) {
  if (feature.kind != NrstFeature_t::kArea) return;
  glo::Assert(feature.outline.IsSet(), __FILE__, __LINE__);
  const NrstFeature_t::Outline_t& outline = feature.outline.Get();
  // An outline that is set but has no points draws nothing, while one that is not set fails the
  // assertion above.
  if (outline.points.empty()) return;
  gdi::PointBufferList_t lists;
  m_projector.ProjectPoints(outline.View(), lists);
  // The projector splits an outline at the seam and the screen's edges;
  // the pieces join into one area, so shared edges are not outlined.
  mat::Polygon_t area;
  for (const gdi::PointBuffer_t& list : lists) {
    // Fewer than three points enclose no area.
    if (list.size() < 3) continue;
    std::vector<mat::PointF_t> corners;
    corners.reserve(list.size());
    for (const gdi::Point_t& p : list) corners.push_back(impl::ToPolygonPoint(p));
    area = area | mat::Polygon_t(corners, false);
  }
  // Nothing is left when the projector gave no piece with an area.
  if (area.IsEmpty()) return;
  const gdi::PointBufferList_t contours = impl::ToScreenContours(area);
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetSolidBrush(kAreaFill);
  renderer.FillPolygons(contours);
  // Stroked after the fill, so that the translucent fill does not tint the inner half of the
  // opaque outline.
  renderer.SetSolidPen(kAreaOutline, kAreaOutlineWidth);
  renderer.DrawPolygons(contours);
}

void SelectedFeatureRenderer_t::DrawItem(const ResultItemIntf_t& item) { item.Draw(m_canvas.GetRenderer()); }

void SelectedFeatureRenderer_t::DrawCrosshair() {
  const gdi::Rect_t& rect = m_projector.GetScreenRect();
  // On an 800 x 600 screen at (0, 0) the centre is (400, 300), and a 32 x 32 picture would start
  // at (384, 284).
  const gdi::Point_t centre{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
  const gdi::Point_t topLeft{centre.x - float(m_crosshair->GetWidth()) / 2.0f,
                             centre.y - float(m_crosshair->GetHeight()) / 2.0f};
  m_canvas.GetRenderer().DrawImage(topLeft, *m_crosshair);
}

}  // namespace map
