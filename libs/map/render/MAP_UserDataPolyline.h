#pragma once
// The lines of user data on a map canvas: a route or track line with its
// halo, contrast outline, vertex markers and direction arrows, the marker of
// a line that shrinks to one point, and a waypoint's proximity circle.
//
// Line styles: 0 normal (record colour at alpha 0x96), 1 selected (opaque),
// 2 a sub-selected stretch (orange over black). Any other style is
// glo::Assert_t where a colour of it is asked for.

#include <cstdint>
#include <map>

#include "gdi/GDI_RenderIntf.h"
#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "map/geometry/MAP_PointBuffers.h"
#include "map/geometry/MAP_ProjectorIntf.h"

namespace gdi {
class DibSection_t;
}

namespace map {

// Both opaque.
struct UserDataColorPair_t {
  gdi::Color_t line = 0;
  gdi::Color_t contrast = 0;
};

// The pair of each of the document's 18 display colour codes.
const std::map<std::int32_t, UserDataColorPair_t>& GetUserDataColorPairs();
// A code the table lacks is glo::Assert_t.
const UserDataColorPair_t& GetUserDataColorPair(std::int32_t code);
// The line and contrast colours of a style.
gdi::Color_t GetUserDataLineColor(int style, const UserDataColorPair_t& pair);
gdi::Color_t GetUserDataContrastColor(int style, const UserDataColorPair_t& pair);

// A screen segment with its direction (radians in [0, 2 pi), from +x
// towards +y) and length in pixels.
class CLine {
 public:
  CLine(const gdi::Point_t& start, const gdi::Point_t& end);
  // start + d (cos angle, sin angle); d beyond the length is glo::Assert_t
  // (a rounding's worth beyond it is the end point).
  gdi::Point_t PointAt(double d) const;
  bool IsZeroLength() const { return m_zeroLength; }
  double GetAngle() const { return m_angle; }
  double GetLength() const { return m_length; }
  const gdi::Point_t& GetStart() const { return m_start; }
  const gdi::Point_t& GetEnd() const { return m_end; }

 private:
  gdi::Point_t m_start;
  gdi::Point_t m_end;
  bool m_zeroLength = false;
  double m_angle = 0.0;
  double m_length = 0.0;
};

// The direction of (dx, dy) in [0, 2 pi).
double DirectionAngle(double dx, double dy);

// Rectangles are relative to a marker's point: (x offset, y offset, width,
// height).
void DrawUserDataPolyline(gdi::RenderIntf_t& renderer, const ProjectorIntf_t& projector,
                          const geo::Polyline_t& polyline, const geo::Box_t& clipBox, int style, bool halo,
                          std::int32_t colorCode, bool markers, float extraWidth, bool arrows);
void DrawPointMarker(const gdi::Point_t& point, gdi::RenderIntf_t& renderer, const gdi::Rect_t& inner,
                     const gdi::Rect_t& outer, int style, std::int32_t colorCode);
// Draws the candidate's marker unless it would overlap the last drawn one;
// a drawn candidate becomes the last drawn position.
void DrawNextVertexMarker(const ProjectorIntf_t& projector, geo::Position_t& lastDrawn,
                          const geo::Position_t& candidate, gdi::RenderIntf_t& renderer, const gdi::Rect_t& inner,
                          const gdi::Rect_t& outer, int style, std::int32_t colorCode);
// Arrows along the lines, the distance carried across vertices and pieces.
void DrawDirectionArrows(gdi::RenderIntf_t& renderer, const gdi::PointBufferList_t& lines,
                         const ProjectorIntf_t& projector);
// The arrow picture (pointing up) turned to the angle, its tip at the point.
void DrawDirectionArrow(gdi::RenderIntf_t& renderer, const gdi::Point_t& point, double angle,
                        const gdi::DibSection_t& arrow);
// A red 1-pixel circle of the radius in metres. A radius that is not above
// 0, is no number or exceeds half the equator draws nothing.
void DrawProximityCircle(gdi::RenderIntf_t& renderer, const geo::Position_t& centre, double radius,
                         const ProjectorIntf_t& projector);

}  // namespace map
