#pragma once
// The waypoint record: everything of a waypoint but its key. This holds the
// fields the table operations use; the full record, its comparisons and its
// stream form build on it.

#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

namespace vdb {

class Waypoint_t {
 public:
  Waypoint_t() = default;
  explicit Waypoint_t(const geo::Position_t& position) : position(position) {}

  // Every field but the modification time.
  bool operator==(const Waypoint_t& other) const;

  geo::Position_t position;
  std::wstring comment;
  // Proximity alarm distance in metres.
  glo::Optional_t<double> proximity;
  // The last change; set by the insertion of a new waypoint.
  glo::Optional_t<glo::Time_t> modifiedTime;
};

}  // namespace vdb
