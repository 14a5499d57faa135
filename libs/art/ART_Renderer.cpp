/*
 * Draws avoidances by projecting their geometry to screen points and handing these to the canvas's
 * renderer. Each method sets the font, brushes or pens it draws with, so the order of the calls
 * does not matter. Unselected areas and roads share one hatch image held in function statics;
 * selected ones use plain colours.
 */
#include "art/ART_Renderer.h"

#include <memory>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderIntf.h"
#include "gdi/pc/GDI_LogFont.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "mat/MAT_Polygon.h"
#include "vdres/CustomResources_avoidances.h"

namespace art {

namespace {

constexpr const char* kRendererSource = "libs/art/ART_Renderer";
constexpr std::uint32_t kLabelBoxColour = 0xFFFFFFFFu;
constexpr std::uint32_t kLabelInkColour = 0xFF000000u;

// The hatch tile, loaded once; the brushes and the pen share it.
const glo::SmartPtr_t<const gdi::DibSection_t>& Hatch() {
  static const glo::SmartPtr_t<const gdi::DibSection_t> image = [] {
    // The image lies in these custom resources, so they are registered before it is loaded.
    vdres::RegisterCustomResources_avoidances();
    return glo::SmartPtr_t<const gdi::DibSection_t>(gdi::LoadResourceImage(Renderer_t::kHatchImage, L"PNG").release());
  }();
  return image;
}

const gdi::BrushDescriptor_t& AreaBrush() {
  static const gdi::BrushDescriptor_t brush(Hatch());
  return brush;
}

const gdi::PenDescriptor_t& RoadPen() {
  static const gdi::BrushDescriptor_t brush(Hatch());
  static const gdi::PenDescriptor_t pen(brush, Renderer_t::kRoadWidth);
  return pen;
}

gdi::PointBuffer_t ToPointBuffer(const mat::PointBuffer_t& contour) {
  gdi::PointBuffer_t points;
  points.reserve(contour.size());
  for (const mat::PointF_t& p : contour) points.push_back(gdi::Point_t(p.x, p.y));
  return points;
}

}  // namespace

void Renderer_t::DrawLabel(const geo::Position_t& position, const std::wstring& text) {
  const gdi::Point_t at = m_projector.MapToScreen(position);
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  LOGFONTW font = gdi::GetDefaultFont();
  // 1.3 times the default height in whole numbers, which keeps the sign: -12 becomes -15.
  font.lfHeight = font.lfHeight * 13 / 10;
  renderer.SetFont(font);
  const gdi::Size_t size = renderer.MeasureText(text);
  // With the point at y 100 and text 16 high, the box runs from 81.5 to 97.5, leaving 2.5 pixels
  // above the point. Its width is the text's plus 2 pixels on either side.
  const float top = at.y - size.height - 2.5f;
  const gdi::Rect_t box(at.x, top, size.width + 4.0f, size.height);
  renderer.SetSolidBrush(gdi::Color_t(kLabelBoxColour));
  renderer.FillRectangle(box);
  renderer.SetSolidPen(gdi::Color_t(kLabelInkColour), 1.0f);
  renderer.DrawRectangle(box);
  renderer.SetSolidBrush(gdi::Color_t(kLabelInkColour));
  renderer.DrawText(gdi::Point_t(at.x + 2.0f, top), text, false);
}

void Renderer_t::DrawArea(const geo::Box_t& box, bool selected) {
  const glo::AutoPtr_t<mat::Polygon_t> polygon = m_projector.ProjectBox(box);
  glo::Assert(polygon.Get() != nullptr, kRendererSource, __LINE__);
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  if (selected) {
    renderer.SetSolidBrush(gdi::Color_t(kSelectedAreaColour));
  } else {
    renderer.SetBrush(AreaBrush());
  }
  for (const mat::PointBuffer_t& contour : polygon->ToPointBufferList()) {
    // Fewer than three points enclose no area.
    if (contour.size() >= 3) renderer.FillPolygon(ToPointBuffer(contour));
  }
}

void Renderer_t::DrawRoad(const geo::Polyline_t& polyline, const geo::Box_t& box) {
  if (polyline.GetPoints().size() < 2 || box.IsEmpty()) return;
  gdi::PointBufferList_t pieces;
  m_projector.ProjectPolyline(polyline, box, pieces);
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetPen(RoadPen());
  for (const gdi::PointBuffer_t& piece : pieces) renderer.DrawPolyline(piece);
}

void Renderer_t::DrawRoute(const vdb::Route_t& route, bool selected) {
  if (!selected) {
    // Each leg goes through the virtual DrawRoad, so a derived class that overrides it also
    // changes unselected routes.
    for (const vdb::RoutePoint_t& point : route.points) DrawRoad(point.path.polyline, point.path.bounds);
    return;
  }
  gdi::PointBufferList_t pieces;
  for (const vdb::RoutePoint_t& point : route.points) {
    if (point.path.polyline.GetPoints().size() < 2 || point.path.bounds.IsEmpty()) continue;
    // The pieces of all legs gather in one list, which relies on the projection adding to it
    // rather than replacing it.
    m_projector.ProjectPolyline(point.path.polyline, point.path.bounds, pieces);
  }
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  for (const gdi::PointBuffer_t& piece : pieces) {
    // The wide line comes first so that the thin black one lies on top of it. Both are drawn piece
    // by piece, so where pieces cross, a later piece's magenta covers an earlier one's black.
    renderer.SetSolidPen(gdi::Color_t(kSelectedRoadColour), kSelectedRoadWidth);
    renderer.DrawPolyline(piece);
    renderer.SetSolidPen(gdi::Color_t(kLabelInkColour), 1.0f);
    renderer.DrawPolyline(piece);
  }
}

}  // namespace art
