#pragma once
// The private model of the avoidances dialog: a database of its own whose
// routes are the road avoidances (changed with the ordinary route and
// waypoint operations, announced by the inherited broadcaster), and a set of
// named area boxes. It never records undo steps and never touches the
// registry: the dialog loads it from the stored avoidances and writes the
// user's changes back.
//
// Area names are told apart exactly: by their UTF-16 code units, case and
// blanks included, so "Area" and "area" are two areas. A name that is taken
// is never refused: inserting or renaming picks a free name instead.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "geo/GEO_Box.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"
#include "vdb/records/VDB_WaypointPreferences.h"

namespace art {

// The order of area names: their UTF-16 code units, a shorter name first on
// a common prefix.
struct AreaNameLess_t {
  bool operator()(std::wstring_view a, std::wstring_view b) const;
};

// Hears what happens to the database's routes and waypoints (everything of
// vdb::StdObserver_t) and to its areas. Every notification does nothing
// unless overridden.
class AvoidancesDatabaseListener_t : public vdb::StdObserver_t {
 public:
  virtual void OnAreaAvoidanceKeyChanged(const std::wstring& /*oldName*/, const std::wstring& /*newName*/) {}
  // Never sent.
  virtual void OnAreaAvoidancesCleared() {}
  virtual void OnAreaAvoidanceErased(const std::wstring& /*name*/) {}
  virtual void OnAreaAvoidanceInserted(const std::wstring& /*name*/, const geo::Box_t& /*box*/) {}
  // Never sent.
  virtual void OnAreaAvoidanceUpdated(const std::wstring& /*name*/, const geo::Box_t& /*box*/) {}
  // Sent by NotifyAreaAvoidancesChanged: every area may have changed.
  virtual void OnAreaAvoidancesChanged() {}
};

class AvoidancesDatabase_t : public vdb::Database_t {
 public:
  using AreaAvoidances_t = std::map<std::wstring, geo::Box_t, AreaNameLess_t>;

  // With the naming settings of new waypoints, as the document's database.
  explicit AvoidancesDatabase_t(const vdb::WaypointPreferences_t& preferences);
  AvoidancesDatabase_t(const vdb::Name_t& waypointNamePrefix, unsigned maxWaypointNameLength);
  AvoidancesDatabase_t(const AvoidancesDatabase_t&) = delete;
  AvoidancesDatabase_t& operator=(const AvoidancesDatabase_t&) = delete;

  // Subscribes the listener to both kinds of notification. The route and
  // waypoint notifications follow the broadcaster (a listener attached
  // during one of its deliveries hears from the next one on); the area
  // notifications go to the listeners in the order they were attached, each
  // once. A null listener is glo::Assert_t.
  void AttachListener(AvoidancesDatabaseListener_t* listener);
  void DetachListener(AvoidancesDatabaseListener_t* listener);

  const AreaAvoidances_t& GetAreaAvoidances() const { return m_areas; }
  // The area of exactly that name, or the end.
  AreaAvoidances_t::const_iterator FindAreaAvoidance(const std::wstring& name) const;
  // A taken name is first replaced by a free one (the caller continues with
  // the name used); the box is kept as given.
  AreaAvoidances_t::const_iterator InsertAreaAvoidance(std::wstring& name, const geo::Box_t& box);
  // The name must exist (glo::Assert_t otherwise, changing nothing).
  void EraseAreaAvoidance(const std::wstring& name);
  // Nothing when the names are equal. The old name must exist (glo::Assert_t
  // otherwise, changing nothing); a taken new name is replaced by a free one.
  void ChangeAreaAvoidanceName(const std::wstring& oldName, std::wstring& newName);
  // Keeps a free name; otherwise the first free of name + " 0", " 1", ...
  void MakeFreeAreaAvoidanceName(std::wstring& name) const;
  // Copies of the areas whose boxes meet the box, edges included; nothing
  // for an empty box.
  AreaAvoidances_t FindAreaAvoidancesInBox(const geo::Box_t& box) const;
  // Tells the area listeners that every area may have changed.
  void NotifyAreaAvoidancesChanged();

 private:
  template <class Call>
  void NotifyAreaListeners(Call&& call);

  AreaAvoidances_t m_areas;
  std::vector<AvoidancesDatabaseListener_t*> m_areaListeners;
};

}  // namespace art
