/*
 * Draws user data records and map outlines on one canvas through one projector. Routes and tracks
 * are first thinned to a tolerance that follows the scale, then tracks and selected ranges are
 * left to DrawUserDataPolyline, while DrawRoute paints its own layers. Waypoints pass through
 * DrawIcon, whose returned offset tells DrawLabel where the text starts. Later calls paint over
 * earlier ones, so the order within each method decides what stays visible. Pens, brushes and
 * fonts are set on the renderer right before they are used.
 */
#include "map/render/MAP_VdbRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/impl/MAP_PolygonBridge.h"
#include "map/render/MAP_UserDataPolyline.h"
#include "map/render/MAP_VdbImages.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/style/MAP_WaypointFont.h"
#include "vdb/records/VDB_Color.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "vdb/records/VDB_WaypointType.h"

namespace map {

namespace {

constexpr gdi::Color_t kVdbBlack = 0xFF000000u;
constexpr gdi::Color_t kVdbWhite = 0xFFFFFFFFu;
constexpr std::uint8_t kActiveDiscAlpha = 100;
constexpr std::uint8_t kActiveRouteAlpha = 0x50;
constexpr std::uint8_t kRouteLineAlpha = 0x96;
// The scale (semicircles per pixel) from which unselected waypoints lose
// their labels.
constexpr double kWaypointLabelScaleLimit = 10000.0;
constexpr double kIconScaleReference = 826.0;

// The symbol pictures of the thread's waypoint image list, scaled to the
// whole-pixel sizes they are drawn at: a scaled picture is then copied, not
// resampled for every waypoint (ten thousand waypoints in view otherwise
// spend most of their drawing in the image filter). Only pictures of that
// list are kept, which live as long as their thread; the cache is emptied
// when it grows past its bound.
struct ScaledSymbolKey_t {
  const gdi::DibSection_t* picture;
  // Part of the key beside the picture's address, so a picture whose pixel buffer has been
  // replaced does not match its old scaled copy.
  const std::uint32_t* pixels;
  int width;
  int height;
  auto operator<=>(const ScaledSymbolKey_t&) const = default;
};

// The returned reference holds until the cache is next emptied, so a caller should draw with it at
// once and not store it. The cache is per thread and needs no lock.
const gdi::DibSection_t& ScaledSymbolPicture(const gdi::DibSection_t& picture, int width, int height) {
  constexpr std::size_t kMaxScaledSymbols = 1024;
  thread_local std::map<ScaledSymbolKey_t, gdi::DibSection_t> scaled;
  const ScaledSymbolKey_t key{&picture, picture.GetPixels(), width, height};
  auto it = scaled.find(key);
  if (it == scaled.end()) {
    // Emptied before the new entry goes in, so the picture about to be returned survives.
    if (scaled.size() >= kMaxScaledSymbols) scaled.clear();
    it = scaled.emplace(key, gdi::ScaleImage(picture, width, height)).first;
  }
  return it->second;
}

gdi::Color_t OpaqueRecordColor(std::int32_t code) {
  const vdb::Color_t::Rgb_t rgb = vdb::Color_t::GetRgb(code);
  return 0xFF000000u | (std::uint32_t(rgb.red) << 16) | (std::uint32_t(rgb.green) << 8) | rgb.blue;
}

// The projector's point lists of a map line record, for outlines and fills.
gdi::PointBufferList_t ProjectRecordOutline(const ProjectorIntf_t& projector, const MapLineView_t& outline) {
  gdi::PointBufferList_t rings;
  // An outline without points gives an empty list and does not reach the projector.
  if (!outline.points.empty()) projector.ProjectPoints(outline, rings);
  return rings;
}

}  // namespace

// Both are kept as references and must outlive the renderer.
VdbRenderer_t::VdbRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas)
    : m_projector(projector), m_canvas(canvas) {}

// Three pixels expressed in metres: at a scale of 1000 semicircles per pixel it is the length of
// 3000 map units. Detail finer than that is dropped before projection.
double VdbRenderer_t::GetThinningTolerance() const {
  return m_projector.GetScale() * 3.0 * kMetresPerMapUnit;
}

float VdbRenderer_t::GetIconScaleFactor(float minimum) const {
  return GetScaleSizeFactor(m_projector.GetScale(), 1.0, 1.0, minimum, kIconScaleReference);
}

void VdbRenderer_t::DrawWaypoint(const vdb::Waypoint_t& waypoint, bool selected, bool active,
                                 const std::wstring& label) {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  const gdi::Point_t point = m_projector.MapToScreen(waypoint.position);

  std::int32_t mode = waypoint.displayMode;
  // A mode outside the known range is treated as the plain symbol, so an odd record still shows
  // up.
  if (mode < vdb::kDisplaySymbol || mode > vdb::kLastDisplayMode) mode = vdb::kDisplaySymbol;
  const bool thumbnailMode = mode == vdb::kDisplayImage || mode == vdb::kDisplayImageAndName;
  // An image mode without a picture is shifted down to its counterpart without one, which relies
  // on the numbering of the modes. drawsThumbnail is worked out afterwards from the corrected
  // mode.
  if (thumbnailMode && !waypoint.thumbnail.HasImage()) mode -= vdb::kDisplayImage;
  const bool drawsThumbnail = mode == vdb::kDisplayImage || mode == vdb::kDisplayImageAndName;
  // Thumbnails are given a lower minimum than symbols, so they may shrink further as the map zooms
  // out.
  const float factor = GetIconScaleFactor(drawsThumbnail ? 0.25f : 0.75f);

  const gdi::DibSection_t* image = nullptr;
  if (drawsThumbnail) {
    image = &waypoint.thumbnail.GetImage();
  } else {
    const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
    image = &images.GetImage(std::size_t(images.GetImageIndex(waypoint.symbol)));
  }
  glo::Assert(image != nullptr, __FILE__, __LINE__);

  if (active) {
    const float extent = float(std::max(image->GetWidth(), image->GetHeight()));
    // Fifteen pixels beyond half the scaled picture: an extent of 20 at factor 1 gives a radius of
    // 25. The disc is filled before the icon so that it lies behind it.
    const float radius = (extent * factor + 30.0f) * 0.5f;
    renderer.SetSolidBrush(gdi::Color_t(kSelectionBlue, kActiveDiscAlpha));
    renderer.FillCircle(point, int(radius));
  }
  const gdi::Point_t halfExtents = DrawIcon(*image, point, selected, factor, !drawsThumbnail);
  if (waypoint.proximity.IsSet()) DrawProximityCircle(renderer, waypoint.position, waypoint.proximity.Get(), m_projector);

  // A selected waypoint is labelled in every mode and at every scale. Others need a mode that asks
  // for text and a scale below the limit.
  if (!selected) {
    if (mode == vdb::kDisplaySymbol || mode == vdb::kDisplayImage) return;
    if (m_projector.GetScale() >= kWaypointLabelScaleLimit) return;
  }
  if (mode == vdb::kDisplaySymbolAndComment) {
    // Just the first line of the comment is shown. Without a carriage return, find gives npos and
    // substr takes the whole text.
    DrawLabel(waypoint.comment.substr(0, waypoint.comment.find(L'\r')), point, halfExtents, selected);
  } else {
    DrawLabel(label, point, halfExtents, selected);
  }
}

// Draws the picture centred on the point and returns the offset from there to its top right
// corner, where the label starts. A picture that cannot be drawn gives a zero offset, so the label
// then starts at the point itself.
gdi::Point_t VdbRenderer_t::DrawIcon(const gdi::DibSection_t& image, const gdi::Point_t& point, bool selected,
                                     float factor, bool symbol) {
  // A picture without pixels (a symbol or thumbnail that could not be
  // decoded) is as invalid as one the renderer refuses.
  if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return {0.0f, 0.0f};
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  float w = factor * ScaleByIconSize(float(image.GetWidth()));
  float h = factor * ScaleByIconSize(float(image.GetHeight()));
  const gdi::DibSection_t* picture = &image;
  if (symbol) {
    // Symbols are drawn at whole-pixel sizes from the scaled-picture cache.
    const int wholeWidth = std::max(1, int(std::lround(w)));
    const int wholeHeight = std::max(1, int(std::lround(h)));
    // A picture that already has the wanted size is drawn directly and takes no place in the
    // cache.
    if (wholeWidth != image.GetWidth() || wholeHeight != image.GetHeight())
      picture = &ScaledSymbolPicture(image, wholeWidth, wholeHeight);
    // The rectangle takes the rounded size, as it must match the scaled picture for it to be
    // copied without resampling.
    w = float(wholeWidth);
    h = float(wholeHeight);
  }
  const gdi::Rect_t rect(point.x - w / 2.0f, point.y - h / 2.0f, w, h);
  try {
    if (selected) {
      renderer.SetSolidBrush(kIconShadow);
      // Reaches 3 pixels beyond the icon on each side and is painted first, so the icon stays on
      // top.
      renderer.FillRoundRect(gdi::Rect_t(rect.x - 3.0f, rect.y - 3.0f, w + 6.0f, h + 6.0f), 3, false);
    }
    renderer.DrawImage(rect, *picture);
  } catch (const gdi::InvalidImage_t&) {
    return {0.0f, 0.0f};
  }
  // The height is negative because screen y grows downwards: a picture of 16 by 20 gives (8, -10).
  return {w / 2.0f, -h / 2.0f};
}

void VdbRenderer_t::DrawLabel(const std::wstring& text, const gdi::Point_t& point, const gdi::Point_t& halfExtents,
                              bool selected) {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  // The snapshot is held in a local until the text is drawn, so the font in use stays the same
  // throughout the call.
  const WaypointFont_t::Snapshot_t font = WaypointFont_t::Instance().GetFont();
  renderer.SetFont(*font);
  const gdi::Size_t size = renderer.MeasureText(text);
  const float e = float(int(size.height + 0.5f));
  // The box is placed above the corner. With the point at (100, 50), offsets (8, -10) and a text
  // height of 12.3, e is 12 and the origin is (108, 28).
  const gdi::Point_t origin{point.x + halfExtents.x, point.y - e + halfExtents.y};
  renderer.SetSolidBrush(selected ? kSelectionBlue : kVdbWhite);
  renderer.SetSolidPen(kVdbBlack, 1.0f);
  renderer.FillRoundRect(gdi::Rect_t(origin.x - 2.0f, origin.y, size.width + 4.0f, size.height), 3, false);
  // The brush is shared by box and text, so it must change between the two calls; selection swaps
  // white text on blue for black on white.
  renderer.SetSolidBrush(selected ? kVdbWhite : kVdbBlack);
  renderer.DrawText(origin, text, false);
}

// State 1 is the selected route, state 0 the normal one. The strokes go from wide to narrow, 21,
// 11 and 7 pixels, so each leaves a rim of the one beneath.
void VdbRenderer_t::DrawRoute(const vdb::Route_t& route, int state, bool active) {
  glo::Assert(state == 0 || state == 1, __FILE__, __LINE__);
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  const double tolerance = GetThinningTolerance();

  gdi::PointBufferList_t lines;
  for (const vdb::RoutePoint_t& point : route.points) {
    // Legs without a line or bounds are left out. The others are each clipped to their own bounds
    // and gathered in one list, so the arrow distance runs on from leg to leg.
    if (point.path.polyline.IsEmpty() || point.path.bounds.IsEmpty()) continue;
    geo::FilteredPolyline_t leg(tolerance);
    leg.AppendAll(point.path.polyline);
    m_projector.ProjectPolyline(leg, point.path.bounds, lines);
  }
  const std::int32_t code = std::int32_t(route.color);
  gdi::Color_t colour = OpaqueRecordColor(code);
  const bool transparent = code == vdb::Color_t::kTransparent;

  if (state == 1) {
    // For a selected route the legs are also joined into one line and drawn beneath in black,
    // which supplies the vertex markers.
    geo::FilteredPolyline_t whole(tolerance);
    for (const vdb::RoutePoint_t& point : route.points) whole.AppendAll(point.path.polyline);
    DrawUserDataPolyline(renderer, m_projector, whole, route.bounds, 0, false, vdb::Color_t::kBlack, true, 0.5f,
                         false);
  }
  if (active) {
    renderer.SetSolidPen(gdi::Color_t(colour, kActiveRouteAlpha), 21.0f);
    renderer.DrawPolylines(lines);
  }
  if (state == 1) {
    // The outline shows 2 pixels on each side of the coloured line. The transparent colour gets a
    // white one, on which its line of 1 pixel runs.
    renderer.SetSolidPen(transparent ? kVdbWhite : kVdbBlack, 11.0f);
    renderer.DrawPolylines(lines);
  } else {
    // Applied after the active halo has used the opaque colour; a selected route stays opaque.
    colour = gdi::Color_t(colour, kRouteLineAlpha);
  }
  renderer.SetSolidPen(colour, transparent ? 1.0f : 7.0f);
  renderer.DrawPolylines(lines);
  if (state == 1) DrawDirectionArrows(renderer, lines, m_projector);
}

// Selection chooses the opaque style and adds arrows, while an active track gets the halo; the two
// are independent of each other.
void VdbRenderer_t::DrawTrack(const vdb::Track_t& track, bool selected, bool active) {
  geo::FilteredPolyline_t line(GetThinningTolerance());
  for (auto it = track.BeginPoints(), end = track.EndPoints(); it != end; ++it) line.Append(it->position);
  DrawUserDataPolyline(m_canvas.GetRenderer(), m_projector, line, track.GetSummary().bounds, selected ? 1 : 0,
                       active, std::int32_t(track.color), true, 4.0f, selected);
}

void VdbRenderer_t::DrawKmlOverlayOutline(const vdb::KmlOverlayData_t& overlay, bool selected,
                                          const std::wstring& name) {
  if (!selected) return;
  geo::Box_t box;
  try {
    box = overlay.GetBounds();
  } catch (const glo::OutOfRange_t&) {
    // A ground overlay without a complete box: nothing to outline, and the
    // rest of the picture still wants drawing.
    return;
  }
  if (box.IsEmpty()) return;
  const geo::Position_t northEast(box.GetNorth(), box.GetEast());
  const geo::Position_t southEast(box.GetSouth(), box.GetEast());
  const geo::Position_t southWest(box.GetSouth(), box.GetWest());
  const geo::Position_t northWest(box.GetNorth(), box.GetWest());
  geo::Polyline_t outline;
  // The north-east corner comes twice so that the open polyline closes into a rectangle.
  for (const geo::Position_t& corner : {northEast, southEast, southWest, northWest, northEast}) outline.Append(corner);
  gdi::PointBufferList_t lines;
  m_projector.ProjectPolyline(outline, box, lines);
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetSolidPen(kSelectionBlue, 3.0f);
  renderer.DrawPolylines(lines);
  // With no icon the offsets are zero, so the name stands directly above the north-west corner.
  DrawLabel(name, m_projector.MapToScreen(northWest), {0.0f, 0.0f}, true);
}

void VdbRenderer_t::DrawTrackPointMarker(const geo::Position_t& position) {
  const gdi::DibSection_t& marker = VdbImages_t::Instance().GetPointMarker();
  const gdi::Point_t point = m_projector.MapToScreen(position);
  // DrawImage takes the top left corner, so half the size is taken off to centre the marker.
  m_canvas.GetRenderer().DrawImage(
      gdi::Point_t{point.x - marker.GetWidth() / 2.0f, point.y - marker.GetHeight() / 2.0f}, marker);
}

void VdbRenderer_t::DrawRouteRange(vdb::Route_t::const_via_iterator first, vdb::Route_t::const_via_iterator end) {
  geo::FilteredPolyline_t line(GetThinningTolerance());
  for (auto it = first; it != end;) {
    const auto& point = *it;
    // A point's path leads on to the next point, so that of the last one lies outside the range.
    // For points A, B and C the paths of A and B are appended; a single point gives an empty line.
    if (++it == end) break;
    line.AppendAll(point.path.polyline);
  }
  if (line.IsEmpty()) return;
  // Style 2 brings its own colours and keeps the full width, so the transparent code merely
  // satisfies the colour lookup.
  DrawUserDataPolyline(m_canvas.GetRenderer(), m_projector, line, geo::Box_t(line), 2, false,
                       vdb::Color_t::kTransparent, false, 4.0f, false);
}

void VdbRenderer_t::DrawTrackRange(vdb::Track_t::point_iterator first, vdb::Track_t::point_iterator end) {
  geo::FilteredPolyline_t line(GetThinningTolerance());
  for (auto it = first; it != end; ++it) line.Append(it->position);
  if (line.IsEmpty()) return;
  // Unlike a route range this one has a halo, and the halo does take its colour from the
  // transparent code's table entry.
  DrawUserDataPolyline(m_canvas.GetRenderer(), m_projector, line, geo::Box_t(line), 2, true,
                       vdb::Color_t::kTransparent, true, 4.0f, false);
}

// A highlighted region is outlined and any other is filled; neither gets both.
void VdbRenderer_t::DrawSelectedRegion(const gdi::PointBufferList_t& rings, bool highlighted) {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  if (highlighted) {
    renderer.SetSolidPen(kSelectedMapPen, 5.0f);
    renderer.DrawPolygons(rings);
  } else {
    renderer.SetSolidBrush(kSelectedMapFill);
    renderer.FillPolygons(rings);
  }
}

void VdbRenderer_t::FillBoundary(const gdi::PointBufferList_t& rings) {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetSolidPen(kBoundaryFill, 1.0f);
  renderer.SetSolidBrush(kBoundaryFill);
  renderer.FillPolygons(rings);
}

void VdbRenderer_t::DrawBoundaryOutline(const gdi::PointBufferList_t& rings) {
  gdi::RenderIntf_t& renderer = m_canvas.GetRenderer();
  renderer.SetSolidPen(kBoundaryPen, 1.0f);
  renderer.DrawPolygons(rings);
}

// The polygon is converted without the projector, so its coordinates must already belong to the
// screen.
void VdbRenderer_t::DrawSelectedMapOutline(const mat::Polygon_t& polygon, bool highlighted) {
  DrawSelectedRegion(impl::ToScreenContours(polygon), highlighted);
}

// A map line record, by contrast, goes through the projector for the current view before it shares
// the same drawing.
void VdbRenderer_t::DrawSelectedMapRegion(const MapLineView_t& outline, bool highlighted) {
  DrawSelectedRegion(ProjectRecordOutline(m_projector, outline), highlighted);
}

void VdbRenderer_t::DrawMapBoundaryOutline(const mat::Polygon_t& polygon) {
  DrawBoundaryOutline(impl::ToScreenContours(polygon));
}

void VdbRenderer_t::FillMapBoundary(const mat::Polygon_t& polygon) { FillBoundary(impl::ToScreenContours(polygon)); }

void VdbRenderer_t::FillMapBoundaryRegion(const MapLineView_t& outline) {
  FillBoundary(ProjectRecordOutline(m_projector, outline));
}

void VdbRenderer_t::DrawMapBoundaryRegionOutline(const MapLineView_t& outline) {
  DrawBoundaryOutline(ProjectRecordOutline(m_projector, outline));
}

}  // namespace map
