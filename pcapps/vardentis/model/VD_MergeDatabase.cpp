/*
 * Merges another database into the open document and asks before a clashing record is replaced.
 * MergeDatabase makes one DatabaseMerge_t and runs its steps in a fixed order: waypoints first,
 * because the route merge uses the key map passed to them, then routes, then new legs for the
 * routes through clashing waypoints, then tracks, maps and the map set's name. The "to All"
 * answers last for the whole merge. MergeKmlOverlays stands apart: it asks nothing and renames an
 * incoming overlay whose key is taken.
 */
#include "VD_MergeDatabase.h"

#include <string>
#include <utility>

#include "VD_Document.h"
#include "art/ART_RouteSettings.h"
#include "glo/GLO_Exception.h"

#include "art/ART_DirectLegs.h"
#include "art/ART_RouteExceptions.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// One merge: the "to All" answers, the waypoints that clashed and the keys
// the source's waypoints received.
class DatabaseMerge_t {
 public:
  // Keeps references only, so the databases and both callbacks must outlive the object.
  DatabaseMerge_t(vdb::Database_t& document, const vdb::Database_t& source, const MergeQuestion_t& ask,
                  const RouteLegs_t& routeLegs)
      : m_document(document), m_source(source), m_ask(ask), m_routeLegs(routeLegs) {}

  void MergeWaypoints();
  void MergeRoutes();
  void RecalculateRoutesThroughWaypoints(vdb::Database_t::WaypointKeySet_t keys);
  void MergeTracks();
  const vdb::Database_t::WaypointKeySet_t& GetClashingWaypoints() const { return m_clashingWaypoints; }

 private:
  // Whether to replace the record of that name; false once "No to All"
  // was answered.
  bool AskReplace(unsigned messageId, unsigned captionId, const vdb::Key_t& key);

  vdb::Database_t& m_document;
  const vdb::Database_t& m_source;
  const MergeQuestion_t& m_ask;
  const RouteLegs_t& m_routeLegs;
  // Once either flag is set no later question is shown, across waypoints, routes and tracks alike.
  bool m_yesToAll = false;
  bool m_noToAll = false;
  vdb::Database_t::WaypointKeySet_t m_clashingWaypoints;
  vdb::MergeKeyMap_t m_keyMap;
};

bool DatabaseMerge_t::AskReplace(unsigned messageId, unsigned captionId, const vdb::Key_t& key) {
  if (m_noToAll) return false;
  if (m_yesToAll) return true;
  const std::wstring message =
      win::ResourceString_t(messageId, "Merge", __LINE__).Format(key.GetName().GetText(), "Merge", __LINE__);
  const std::wstring caption = win::ResourceString_t(captionId, "Merge", __LINE__).Get();
  switch (m_ask(message, caption)) {
    case kMergeYes:
      return true;
    case kMergeYesToAll:
      m_yesToAll = true;
      return true;
    case kMergeNoToAll:
      m_noToAll = true;
      return false;
    // Any other answer skips this record alone, and the next clash is asked about again.
    default:
      return false;
  }
}

void DatabaseMerge_t::MergeWaypoints() {
  // The clashing keys are kept in the member because the routes through them are recalculated
  // later, whatever the user answers below.
  m_clashingWaypoints = m_document.MergeWaypoints(m_source, m_keyMap);
  for (const vdb::WaypointId_t& key : m_clashingWaypoints) {
    if (m_noToAll) break;
    if (!AskReplace(8965, 8966, key)) continue;
    const auto incoming = m_source.GetWaypoints().find(key);
    glo::Assert(incoming != m_source.GetWaypoints().end(), "Merge", __LINE__);
    // The key is changed first, because the update then addresses the record by the incoming key.
    m_document.ChangeWaypointKey(key, incoming->first);
    m_document.UpdateWaypoint(incoming->first, incoming->second);
  }
}

void DatabaseMerge_t::MergeRoutes() {
  // The document's merge runs even after "No to All"; only the replacing below is then left out.
  for (const vdb::RouteId_t& key : m_document.MergeRoutes(m_source, m_keyMap)) {
    if (m_noToAll) break;
    if (!AskReplace(8967, 8968, key)) continue;
    const auto incoming = m_source.GetRoutes().find(key);
    glo::Assert(incoming != m_source.GetRoutes().end(), "Merge", __LINE__);
    // A copy, since the source is const and the route is prepared with the key map before it is
    // stored.
    vdb::Route_t route = incoming->second;
    m_document.PrepareMergedRoute(m_source, route, m_keyMap, incoming->first.IsAutomaticName());
    const auto stored = m_document.GetRoutes().find(key);
    glo::Assert(stored != m_document.GetRoutes().end(), "Merge", __LINE__);
    // Both keys are copies: the old one does not depend on the stored entry while its key changes,
    // and newKey goes on to UpdateRoute as it stands after ChangeRouteKey.
    const vdb::RouteId_t oldKey = stored->first;
    vdb::RouteId_t newKey = incoming->first;
    m_document.ChangeRouteKey(oldKey, newKey, newKey.IsAutomaticName());
    m_document.UpdateRoute(newKey, route);
  }
}

void DatabaseMerge_t::RecalculateRoutesThroughWaypoints(vdb::Database_t::WaypointKeySet_t keys) {
  // A set, so a route through two clashing waypoints is recalculated once.
  vdb::Database_t::RouteKeySet_t routes;
  for (const vdb::WaypointId_t& key : keys) {
    const vdb::Database_t::RouteKeySet_t through = m_document.GetRoutesUsingWaypoint(key);
    routes.insert(through.begin(), through.end());
  }
  const vdb::RoutePreferencesIntf_t& preferences = art::RouteSettings_t::Instance().GetRoutePreferences();
  bool calculate = true;
  for (const vdb::RouteId_t& routeKey : routes) {
    const auto stored = m_document.GetRoutes().find(routeKey);
    if (stored == m_document.GetRoutes().end()) continue;
    vdb::RouteId_t key = stored->first;
    vdb::Route_t route = stored->second;
    route.SetPreferences(preferences);
    // Direct legs are made first, so there is a result to fall back on when the calculation is
    // stopped.
    m_routeLegs(route, false);
    if (calculate) {
      const vdb::Route_t direct = route;
      route.SetPreferences(preferences);
      try {
        m_routeLegs(route, true);
      } catch (const art::RouteAborted_t&) {
        // The user stopped calculating: this route and the later ones keep
        // their direct legs.
        route = direct;
        calculate = false;
      }
    }
    m_document.UpdateRoute(key, route);
  }
}

void DatabaseMerge_t::MergeTracks() {
  for (const vdb::TrackId_t& key : m_document.MergeTracks(m_source)) {
    if (m_noToAll) break;
    if (!AskReplace(8969, 8970, key)) continue;
    const auto incoming = m_source.GetTracks().find(key);
    glo::Assert(incoming != m_source.GetTracks().end(), "Merge", __LINE__);
    const auto stored = m_document.GetTracks().find(key);
    glo::Assert(stored != m_document.GetTracks().end(), "Merge", __LINE__);
    const vdb::TrackId_t oldKey = stored->first;
    m_document.ChangeTrackKey(oldKey, incoming->first);
    vdb::Track_t track = incoming->second;
    m_document.UpdateTrack(incoming->first, track);
  }
}

}  // namespace

namespace {
// Built on first use, so it is ready however early SetAutoRouterLegs is called.
RouteLegs_t& InstalledRouteLegs() {
  static RouteLegs_t legs;
  return legs;
}
}  // namespace

RouteLegs_t GetAutoRouterLegs() {
  if (InstalledRouteLegs()) return InstalledRouteLegs();
  // The flag is ignored: without installed legs, both passes of the recalculation make direct
  // legs.
  return [](vdb::Route_t& route, bool) {
    art::MakeDirectLegs(route, 0, art::CountVias(route), Document_t::GetDocument().GetDatabase());
  };
}

// Setting an empty function brings the direct legs back.
void SetAutoRouterLegs(RouteLegs_t legs) { InstalledRouteLegs() = std::move(legs); }

void MergeDatabase(const vdb::Database_t& source, const MergeQuestion_t& ask, const RouteLegs_t& routeLegs) {
  vdb::Database_t& document = Document_t::GetDocument().GetDatabase();
  DatabaseMerge_t merge(document, source, ask, routeLegs);
  merge.MergeWaypoints();
  merge.MergeRoutes();
  // Runs after MergeRoutes, so that routes just added or replaced are covered as well.
  merge.RecalculateRoutesThroughWaypoints(merge.GetClashingWaypoints());
  merge.MergeTracks();
  document.MergeMaps(source);
  // A map set the user named on the other side (a unit's map set as
  // received, a pasted document's) keeps its name where the document's is
  // still made from its maps' names: merging the entries alone lost it. A
  // name the document's user gave stays.
  const vdb::VolumeLabel_t& named = source.GetVolumeLabel();
  if (!named.automatic && !named.text.empty() && document.GetVolumeLabel().automatic) document.SetVolumeLabel(named);
}

void MergeKmlOverlays(const vdb::Database_t& source) {
  vdb::Database_t& document = Document_t::GetDocument().GetDatabase();
  for (const auto& [key, overlay] : source.GetKmlOverlays()) {
    // With "Park" and "Park (2)" taken, an incoming "Park" goes in as "Park (3)": the number is
    // appended to the original name, not to the last try. An overlay inserted here counts as taken
    // for the next ones.
    vdb::KmlOverlayDataId_t free = key;
    // Bounded by the document's overlays: one more name is always free.
    for (std::size_t n = 2; document.FindKmlOverlay(free) != nullptr && n <= document.GetKmlOverlays().size() + 2; ++n)
      free = vdb::KmlOverlayDataId_t(vdb::Name_t(key.GetName().GetText() + L" (" + std::to_wstring(n) + L")"));
    document.InsertKmlOverlay(free, overlay);
  }
}

}  // namespace vd
