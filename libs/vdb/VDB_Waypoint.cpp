/*
 * Equality rests on the three compared fields, so a newer modifiedTime alone changes nothing.
 */
#include "vdb/VDB_Waypoint.h"

namespace vdb {

bool Waypoint_t::operator==(const Waypoint_t& other) const {
  return position == other.position && comment == other.comment && proximity == other.proximity;
}

}  // namespace vdb
