#pragma once
// Which waypoints the category filter of the Waypoints list lets through;
// the map shows the same ones. The filter value is a category number: 0 to
// 15 one category, 16 all waypoints, 17 those in no category.

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace vd {

class WaypointCategoryFilter_t {
 public:
  static constexpr unsigned kAll = 16;
  static constexpr unsigned kNoCategory = 17;

  explicit WaypointCategoryFilter_t(unsigned value) : m_value(value) {}
  // The program-wide filter (GetWaypointCategoryFilter).
  static WaypointCategoryFilter_t GetCurrent();
  unsigned GetValue() const { return m_value; }

  // Waypoints of classes other than 0 and 14 (map points) always pass;
  // a user waypoint is looked up in the database, and one it does not hold
  // is glo::Assert_t.
  bool Accepts(const vdb::WaypointId_t& key, const vdb::Database_t& database) const;
  // The same for a record at hand (a list walking the table). Values above
  // 17 let everything through, as 16 does.
  bool Accepts(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) const;

 private:
  unsigned m_value;
};

}  // namespace vd
