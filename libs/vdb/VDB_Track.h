#pragma once
// The track record: the recorded points of one track. This holds what the
// table operations use; the chunked storage, statistics, filters and stream
// form build on it.

#include <string>
#include <vector>

#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

namespace vdb {

class Trackpoint_t {
 public:
  Trackpoint_t() = default;
  explicit Trackpoint_t(const geo::Position_t& position) : position(position) {}
  bool operator==(const Trackpoint_t& other) const { return position == other.position && time == other.time; }

  geo::Position_t position;
  glo::Optional_t<glo::Time_t> time;
};

class Track_t {
 public:
  using Points_t = std::vector<Trackpoint_t>;

  // The drawing polyline from the points.
  void RebuildPolyline();

  // Equal points and equal comments.
  bool operator==(const Track_t& other) const { return points == other.points && comment == other.comment; }

  std::wstring comment;
  Points_t points;
  geo::Polyline_t polyline;
};

}  // namespace vdb
