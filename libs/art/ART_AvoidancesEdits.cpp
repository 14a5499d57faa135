/*
 * Copies stored road and area avoidances into a database, listens to that database, and carries
 * the differences back to the store. Load fills the database before it attaches as a listener, so
 * the callbacks record only later edits: renames and erasures in the loaded list, changed routes
 * in a list of names, products in a map. Write does nothing until Load has run and a finished
 * transaction or an area change has set the modified flag. It renames and removes stored entries
 * first, then adds the routes whose names the store lacks, replaces the areas, and rebuilds the
 * loaded list from the store.
 */
#include "art/ART_AvoidancesEdits.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_Waypoint.h"

namespace art {

namespace {

constexpr const char* kSource = "libs/ART/pc/impl/ART_AvoidancesDialog";

// The mark of a point that route calculation made.
const std::vector<std::uint8_t> kAutoRouteMark{0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

vdb::WaypointId_t Marked(const vdb::WaypointId_t& key) {
  vdb::WaypointId_t marked = key;
  marked.subclass = kAutoRouteMark;
  return marked;
}

}  // namespace

vdb::WaypointId_t CreateAvoidanceWaypoint(AvoidancesDatabase_t& database, const geo::Position_t& position) {
  vdb::WaypointId_t key;
  // Fills in the key in place, so it has to come before the insertion that uses the key.
  database.AssignNewWaypointName(key);
  vdb::Waypoint_t waypoint(position);
  const auto inserted = database.InsertNewWaypoint(key, waypoint);
  glo::Assert(inserted != database.GetWaypoints().end(), kSource, __LINE__);
  return key;
}

vdb::Route_t MakeRoadAvoidanceRoute(const AvoidancesDatabase_t& database, const vdb::WaypointId_t& start1,
                                    const vdb::WaypointId_t& start2, const vdb::WaypointId_t& stop1,
                                    const vdb::WaypointId_t& stop2, const geo::Polyline_t& polyline) {
  vdb::Path_t road;
  road.type = vdb::Path_t::kRoad;
  road.SetPolyline(polyline);
  vdb::Route_t route;
  // Each point holds the leg that leaves it, so the fourth point is given no path. The road
  // polyline sits on the second point, index 1, where GetRoadPolyline picks it up again.
  route.points.emplace_back(start1, vdb::Path_t(start1, start2, database));
  route.points.emplace_back(Marked(start2), road);
  route.points.emplace_back(Marked(stop1), vdb::Path_t(stop1, stop2, database));
  route.points.emplace_back(stop2);
  return route;
}

bool GetRoadPolyline(const vdb::Route_t& route, geo::Polyline_t& polyline) {
  if (route.points.size() < 4) return false;
  // Appends to whatever the polyline already holds. With 4 points only the leg at index 1 is
  // taken, with 6 points those at 1, 2 and 3; the direct legs at both ends stay out.
  for (std::size_t i = 1; i + 2 < route.points.size(); ++i) polyline.AppendAll(route.points[i].path.polyline);
  return true;
}

AvoidancesEdits_t::AvoidancesEdits_t(AvoidancesDatabase_t& database, ShownProduct_t shownProduct)
    : m_database(database), m_shownProduct(std::move(shownProduct)) {}

AvoidancesEdits_t::~AvoidancesEdits_t() {
  // Load is what attaches, so an object that never finished loading has nothing to detach.
  if (m_loaded) m_database.DetachListener(this);
}

void AvoidancesEdits_t::Load(const vdb::RoutePreferencesIntf_t& preferences, const CreateWaypoint_t& createWaypoint) {
  if (m_loaded) return;
  const vdb::RouteAvoidancesIntf_t& roads = preferences.GetAvoidances();
  for (std::size_t i = 0; i < roads.GetCount(); ++i) {
    const vdb::RoadAvoidance_t stored = roads.GetAvoidance(i);
    vdb::RouteId_t key{vdb::Name_t(stored.name)};
    const vdb::WaypointId_t start1 = createWaypoint(stored.start), start2 = createWaypoint(stored.start);
    const vdb::WaypointId_t stop1 = createWaypoint(stored.stop), stop2 = createWaypoint(stored.stop);
    vdb::Route_t route = MakeRoadAvoidanceRoute(m_database, start1, start2, stop1, stop2, stored.polyline);
    try {
      m_database.InsertRoute(key, route);
    } catch (const vdb::KeyExists_t&) {
      // The key is changed in place, so the product map and the loaded list below use the key the
      // route really went in under. The loaded entry then has a current name that differs from its
      // stored one, and the next write treats it as renamed.
      m_database.MakeDistinctRouteId(key);
      m_database.InsertRoute(key, route);
    }
    m_roadProducts[key] = stored.productId;
    m_loadedRoads.push_back({vdb::Name_t(stored.name), key.GetName(), false});
  }
  m_database.EndTransaction();
  const vdb::RouteAreaAvoidancesIntf_t& areas = preferences.GetAreaAvoidances();
  for (std::size_t i = 0; i < areas.GetCount(); ++i) {
    const vdb::AreaAvoidance_t area = areas.GetBox(i);
    std::wstring name = area.name;
    m_database.InsertAreaAvoidance(name, area.box);
  }
  m_database.NotifyAreaAvoidancesChanged();
  m_loaded = true;
  // Attached last, because the end of the transaction and the area notification above would
  // otherwise reach the callbacks and mark the fresh copy as modified.
  m_database.AttachListener(this);
}

// Renames or removes entries the store already has and adds none. Say A and B have swapped names:
// renaming A straight to B would make two entries called B. Instead A and B first become two
// temporary names, and then the first takes B and the second takes A.
void AvoidancesEdits_t::WriteLoadedRoads(vdb::RouteAvoidancesIntf_t& stored) {
  // An entry needs its stored name touched when it was renamed or erased,
  // and so does every entry of a name that repeats in other letter case:
  // looked up by that name the store would find the first of them.
  std::vector<bool> touched(m_loadedRoads.size(), false);
  for (std::size_t i = 0; i < m_loadedRoads.size(); ++i) {
    const Loaded_t& road = m_loadedRoads[i];
    // Comparing the texts also catches a rename that changes only letter case, which the name
    // comparison used below for repeats would let pass.
    if (road.erased || road.stored.GetText() != road.current.GetText()) touched[i] = true;
    for (std::size_t j = 0; j < m_loadedRoads.size(); ++j)
      if (j != i && m_loadedRoads[j].stored == road.stored) touched[i] = true;
  }
  // First every touched entry moves to a temporary name, in the stored
  // order, so each lookup finds the entry it means; then each takes its
  // final name or goes.
  std::vector<std::wstring> temporary(m_loadedRoads.size());
  // Runs on across entries, so no two of them try the same temporary name.
  unsigned next = 0;
  for (std::size_t i = 0; i < m_loadedRoads.size(); ++i) {
    if (!touched[i]) continue;
    std::wstring name;
    // The name must be free in the database as well, because the second pass hands out route names
    // and one of them could otherwise meet a temporary name still in use.
    do name = L"\u2060renaming " + std::to_wstring(next++);
    while (stored.Contains(name) || m_database.HasRoute(vdb::RouteId_t(vdb::Name_t(name))));
    // If the store refuses the rename, the slot stays empty and the second pass leaves that entry
    // alone.
    if (stored.Rename(m_loadedRoads[i].stored.GetText(), name)) temporary[i] = name;
  }
  for (std::size_t i = 0; i < m_loadedRoads.size(); ++i) {
    if (temporary[i].empty()) continue;
    if (m_loadedRoads[i].erased)
      stored.Remove(temporary[i]);
    else
      stored.Rename(temporary[i], m_loadedRoads[i].current.GetText());
  }
}

void AvoidancesEdits_t::Write(vdb::RoutePreferencesIntf_t& preferences) {
  if (!m_loaded || !m_modified) return;
  vdb::RouteAvoidancesIntf_t& stored = preferences.GetAvoidances();
  // Has to come before the changed names are removed: m_changedNames follows renames and holds
  // current names, which the store knows only after this step. A road renamed from X to Y and then
  // changed is renamed to Y here, removed as Y below, and added again from its route.
  WriteLoadedRoads(stored);
  for (const std::wstring& name : m_changedNames)
    if (stored.Contains(name)) stored.Remove(name);
  m_changedNames.clear();
  // The names are gathered before anything is removed, so that removals cannot disturb the walk by
  // index.
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < stored.GetCount(); ++i) names.push_back(stored.GetName(i));
  for (const std::wstring& name : names)
    if (!m_database.HasRoute(vdb::RouteId_t(vdb::Name_t(name)))) stored.Remove(name);
  for (const auto& [key, route] : m_database.GetRoutes()) {
    const std::wstring& name = key.GetName().GetText();
    // Entries still present keep their stored data. What gets past this line is a new route or a
    // changed one whose old entry was removed above.
    if (stored.Contains(name)) continue;
    vdb::RouteAvoidanceList_t links;
    route.CollectRoadAvoidances(m_database, links);
    glo::Assert(!route.points.empty(), kSource, __LINE__);
    const vdb::Waypoint_t* start = m_database.FindWaypoint(route.points.front().key);
    const vdb::Waypoint_t* stop = m_database.FindWaypoint(route.points.back().key);
    glo::Assert(start != nullptr && stop != nullptr, kSource, __LINE__);
    geo::Polyline_t polyline;
    // A route of fewer than four points has no avoided stretch and is not added.
    if (!GetRoadPolyline(route, polyline)) continue;
    const auto product = m_roadProducts.find(key);
    // Holds because Load and OnRteInserted give each route a product and OnRteKeyChanged carries
    // it over to the new key.
    glo::Assert(product != m_roadProducts.end(), kSource, __LINE__);
    stored.Add(name, product->second, start->position, stop->position, polyline, links);
  }
  vdb::RouteAreaAvoidancesIntf_t& areas = preferences.GetAreaAvoidances();
  // Single area edits are not recorded, so the stored list is emptied and filled again from the
  // database.
  areas.Clear();
  for (const auto& [name, box] : m_database.GetAreaAvoidances()) areas.Add(name, box);
  // What is stored now is what the next write starts from.
  m_loadedRoads.clear();
  // Stored and current names start out equal again, so an entry counts as renamed only through
  // edits made after this write.
  for (std::size_t i = 0; i < stored.GetCount(); ++i) {
    const vdb::Name_t name(stored.GetName(i));
    m_loadedRoads.push_back({name, name, false});
  }
  m_modified = false;
}

// Erased entries are passed over, so a new route that takes the name of an erased road is not
// mistaken for the loaded one.
AvoidancesEdits_t::Loaded_t* AvoidancesEdits_t::FindLoaded(const vdb::Name_t& current) {
  for (Loaded_t& road : m_loadedRoads)
    if (!road.erased && road.current == current) return &road;
  return nullptr;
}

void AvoidancesEdits_t::OnRteKeyChanged(const vdb::RouteId_t& oldKey, const vdb::RouteId_t& newKey) {
  if (Loaded_t* road = FindLoaded(oldKey.GetName())) road->current = newKey.GetName();
  if (const auto it = m_roadProducts.find(oldKey); it != m_roadProducts.end()) {
    // Copied out because the erase invalidates the iterator. Erasing before inserting also matters
    // when both keys compare equal: the other way round, the erase would drop the entry just set.
    const std::uint32_t product = it->second;
    m_roadProducts.erase(it);
    m_roadProducts[newKey] = product;
  }
  for (std::wstring& name : m_changedNames)
    if (vdb::Name_t(name) == oldKey.GetName()) name = newKey.GetName().GetText();
}

void AvoidancesEdits_t::OnRteErased(const vdb::RouteId_t& key) {
  // Only flagged, not taken off the list, since WriteLoadedRoads still needs the stored name to
  // find and remove the entry.
  if (Loaded_t* road = FindLoaded(key.GetName())) road->erased = true;
  m_roadProducts.erase(key);
  std::erase_if(m_changedNames, [&](const std::wstring& name) { return vdb::Name_t(name) == key.GetName(); });
}

void AvoidancesEdits_t::OnRteInserted(const vdb::RouteId_t& key, const vdb::Route_t& /*route*/) {
  // Without a callback the road is filed under product 0.
  m_roadProducts[key] = m_shownProduct ? m_shownProduct() : 0;
}

void AvoidancesEdits_t::OnRteUpdated(const vdb::RouteId_t& key, const vdb::Route_t& /*route*/) {
  const std::wstring& name = key.GetName().GetText();
  const bool listed = std::any_of(m_changedNames.begin(), m_changedNames.end(),
                                  [&](const std::wstring& n) { return vdb::Name_t(n) == key.GetName(); });
  if (!listed) m_changedNames.push_back(name);
}

// The route callbacks above record what changed but leave this flag alone, so Write acts on their
// records only once a transaction has completed.
void AvoidancesEdits_t::OnTransactionComplete(unsigned /*changeFlags*/) { m_modified = true; }

void AvoidancesEdits_t::OnAreaAvoidancesChanged() { m_modified = true; }

}  // namespace art
