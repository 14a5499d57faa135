#pragma once
// Draws the records of the user's document on a map canvas: waypoints with
// their icons, labels, active disc and proximity circle, routes and tracks
// with their halos, outlines, markers and arrows, the outline of a chosen
// KML overlay, the stretches and single points the user picked inside a
// route or track, and the outlines and fills of chosen map tiles and map
// coverage. It keeps nothing between calls: the caller decides what is
// selected or active and in which order things are drawn.

#include <cstdint>
#include <string>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "map/geometry/MAP_MapLine.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "mat/MAT_Polygon.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_Waypoint.h"

namespace gdi {
class DibSection_t;
class RenderIntf_t;
}

namespace map {

class VdbRenderer_t {
 public:
  static constexpr gdi::Color_t kSelectionBlue = 0xFF3875D7u;
  static constexpr gdi::Color_t kIconShadow = 0x96000000u;
  static constexpr gdi::Color_t kSelectedMapPen = 0xFFFFC8C8u;
  static constexpr gdi::Color_t kSelectedMapFill = 0x20FF0000u;
  static constexpr gdi::Color_t kBoundaryPen = 0xFFC0C0C0u;
  static constexpr gdi::Color_t kBoundaryFill = 0x64FFFF00u;

  // Both are borrowed and must outlive the renderer.
  VdbRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas);

  void DrawWaypoint(const vdb::Waypoint_t& waypoint, bool selected, bool active, const std::wstring& label);
  // state 0 not selected, 1 selected; any other is glo::Assert_t.
  void DrawRoute(const vdb::Route_t& route, int state, bool active);
  void DrawTrack(const vdb::Track_t& track, bool selected, bool active);
  // Nothing unless selected; an overlay without a usable box is passed over.
  void DrawKmlOverlayOutline(const vdb::KmlOverlayData_t& overlay, bool selected, const std::wstring& name);
  void DrawTrackPointMarker(const geo::Position_t& position);
  // The legs from first to the via point before end (end is one past).
  void DrawRouteRange(vdb::Route_t::const_via_iterator first, vdb::Route_t::const_via_iterator end);
  void DrawTrackRange(vdb::Track_t::point_iterator first, vdb::Track_t::point_iterator end);

  // Chosen map tiles and map coverage; polygons are in screen pixels.
  void DrawSelectedMapOutline(const mat::Polygon_t& polygon, bool highlighted);
  void DrawSelectedMapRegion(const MapLineView_t& outline, bool highlighted);
  void DrawMapBoundaryOutline(const mat::Polygon_t& polygon);
  void FillMapBoundary(const mat::Polygon_t& polygon);
  void FillMapBoundaryRegion(const MapLineView_t& outline);
  void DrawMapBoundaryRegionOutline(const MapLineView_t& outline);

  // Three pixels at the projector's scale, in metres: the thinning tolerance
  // of every line drawn from records.
  double GetThinningTolerance() const;
  // min(1, max(m, 1 / (ln S / ln 826)^2)) at the projector's scale S.
  float GetIconScaleFactor(float minimum) const;

 private:
  // Returns the half extents the label is placed from: (w/2, -h/2), or
  // (0, 0) when the image cannot be drawn. A symbol picture is drawn at its
  // size rounded to whole pixels.
  gdi::Point_t DrawIcon(const gdi::DibSection_t& image, const gdi::Point_t& point, bool selected, float factor,
                        bool symbol);
  void DrawLabel(const std::wstring& text, const gdi::Point_t& point, const gdi::Point_t& halfExtents,
                 bool selected);
  void DrawSelectedRegion(const gdi::PointBufferList_t& rings, bool highlighted);
  void FillBoundary(const gdi::PointBufferList_t& rings);
  void DrawBoundaryOutline(const gdi::PointBufferList_t& rings);

  const ProjectorIntf_t& m_projector;
  CanvasIntf_t& m_canvas;
};

}  // namespace map
