// What lies under a point of the program's map window: the document's
// waypoints, routes and tracks found ahead of the map features, the first
// step of a right click with its overlapping-items menu, the labels and
// waypoints that a click stands for, and the waypoints made from map
// features.

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "VD_Document.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Selection.h"
#include "VD_WaypointCategoryFilter.h"
#include "afx/AFX_WindowUtils.h"
#include "bin/BIN_memstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_PointerQueue.h"
#include "glo/GLO_Time.h"
#include "map/display/MAP_VdbRenderDatasetIntf.h"
#include "map/features/MAP_ElevationAt.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_PickIntf.h"
#include "map/maps/MAP_MapCache.h"
#include "mapw/MAP_MenuPresenter.h"
#include "vdb/records/VDB_ContactInfo.h"
#include "vdb/records/VDB_Filter.h"
#include "vdb/database/VDB_Utilities.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Resolves a click by gathering the document's waypoints, routes and tracks, then the map
// features, and treating them as one flat list. PickFeatureAt runs the hit tests and ends with an
// index into that list, so its selection scan, AppendOverlappingItems and ApplyOverlappingChoice
// must walk the containers in the same order. A waypoint or route settled on is kept in
// m_contextWaypoint or m_contextRoute; GetWaypointForPoint trusts the former before it looks at
// the current feature or searches again. Map features turn into waypoints through
// CreateWaypointFromFeature, which writes to the document's database, so asking for a waypoint can
// add one.
constexpr const char* kPickingSource = "VD_MapWindowPicking";

// The map-point class of a feature kind used as a route point; none for
// other kinds.
glo::Optional_t<std::int32_t> MapPointClassOf(std::int32_t kind) {
  // An unset result makes CreateWaypointFromFeature fall back to an ordinary waypoint, even for a
  // route point.
  switch (kind) {
    case map::NrstFeature_t::kPoint: return glo::Optional_t<std::int32_t>(8);
    case map::NrstFeature_t::kIntersection: return glo::Optional_t<std::int32_t>(10);
    case map::NrstFeature_t::kAddressLine: return glo::Optional_t<std::int32_t>(11);
    case map::NrstFeature_t::kLine: return glo::Optional_t<std::int32_t>(12);
    case map::NrstFeature_t::kArea: return glo::Optional_t<std::int32_t>(9);
    default: return {};
  }
}

// Map types whose measured value is a depth rather than a height.
bool IsDepthType(std::uint16_t type) { return type == 35 || type == 36 || type == 37 || type == 67 || type == 98; }

std::wstring TrimTrailingBlanks(std::wstring text) {
  // For "Lake" followed by two blanks the last kept index is 3, so erasing starts at 4. Text that
  // is empty or all blanks gives npos and is erased from 0.
  const std::size_t end = text.find_last_not_of(L" \t");
  text.erase(end == std::wstring::npos ? 0 : end + 1);
  return text;
}

// The key's reference read from the feature's map-engine record in the
// stored form: first reference number, eight subclass bytes and, when the
// first of them is 1, the second reference number. False (key untouched)
// when the record is too short for that.
bool ReadMapReference(const std::vector<std::uint8_t>& record, vdb::WaypointId_t& key) {
  constexpr std::size_t kNumberSize = 4, kSubclassSize = 8;
  // Twelve bytes are the least that can hold the number and the subclass. This check must come
  // first, as the next one reads byte 4, the first subclass byte; if that is 1, sixteen bytes are
  // needed.
  if (record.size() < kNumberSize + kSubclassSize) return false;
  if (record[kNumberSize] == 1 && record.size() < 2 * kNumberSize + kSubclassSize) return false;
  bin::imemstream in(record.data(), record.size());
  std::uint32_t number1 = 0, number4 = vdb::WaypointId_t::kUnset;
  std::vector<std::uint8_t> subclass;
  in >> number1;
  vdb::ReadSubclass(in, subclass);
  if (!in.good() || subclass.size() != kSubclassSize) return false;
  if (subclass.front() == 1) {
    in >> number4;
    if (!in.good()) return false;
  }
  // The key is written only after all reads have succeeded, which is what leaves it untouched on
  // failure. Without a second number in the record, number4 becomes kUnset.
  key.number1 = number1;
  key.subclass = std::move(subclass);
  key.number4 = number4;
  return true;
}

// The menu texts of the overlapping items, loaded once for the run.
const std::wstring& OverlapFormat(unsigned id) {
  static const std::wstring waypoint = win::ResourceString_t(9080, __FILE__, __LINE__).Get();
  static const std::wstring route = win::ResourceString_t(9081, __FILE__, __LINE__).Get();
  static const std::wstring track = win::ResourceString_t(9082, __FILE__, __LINE__).Get();
  // An id other than 9080 or 9081 gets the track text. The reference stays valid because the
  // strings are static.
  return id == 9080 ? waypoint : id == 9081 ? route : track;
}

std::wstring OverlapText(unsigned id, const std::wstring& name) {
  std::wstring text = OverlapFormat(id);
  // Only the first placeholder is replaced, 4 being its length; a format without one is shown as
  // it is. Escaping comes last so that it covers the inserted name as well as the format.
  const std::size_t at = text.find(L"%1$@");
  if (at != std::wstring::npos) text.replace(at, 4, name);
  return afx::EscapeMenuText(text);
}

}  // namespace

int MapWindow_t::GetHitTolerance(std::int32_t kind) const {
  switch (kind) {
    case map::NrstFeature_t::kWaypoint: return int(map::kWaypointPickPixels);
    case map::NrstFeature_t::kRoute:
    case map::NrstFeature_t::kTrack: return int(map::kLinePickPixels);
    default: return map::Window_t::GetHitTolerance(kind);
  }
}

// ---- Hit tests ----

MapWindow_t::WaypointKeys_t MapWindow_t::FindWaypointsAt(const gdi::Point_t& point) {
  const map::ProjectorIntf_t& projector = GetProjector();
  const map::VdbRenderDatasetIntf_t& dataset = GetRenderDataset();
  const vdb::Database_t& database = dataset.GetDatabase();
  glo::PointerQueue_t<map::WaypointNearestResult_t> found;
  map::FindNearestWaypoints(database, dataset.GetFilter(), projector, projector.ScreenToMap(point), found);
  // The dataset's filter has already narrowed the search; the current category filter and the test
  // for automatic route points then thin out its results.
  const WaypointCategoryFilter_t categories = WaypointCategoryFilter_t::GetCurrent();
  WaypointKeys_t keys;
  while (!found.IsEmpty()) {
    // The popped result owns the key that is referred to below, so it has to live until the key
    // has been inserted.
    const glo::AutoPtr_t<map::WaypointNearestResult_t> result = found.Pop();
    const vdb::WaypointId_t& key = result->GetKey();
    if (!key.IsAutoRoutePoint() && categories.Accepts(key, database)) keys.insert(key);
  }
  return keys;
}

MapWindow_t::RouteKeys_t MapWindow_t::FindRoutesAt(const gdi::Point_t& point) {
  // The pixel tolerance becomes a circle on the map around the point. The search gets a default
  // filter, not the dataset's filter that FindWaypointsAt uses.
  const geo::Circle_t circle = GetPickArea(point, std::uint32_t(GetHitTolerance(map::NrstFeature_t::kRoute)));
  return GetRenderDataset().GetDatabase().FindRoutesNear(circle, vdb::Filter_t());
}

MapWindow_t::TrackKeys_t MapWindow_t::FindTracksAt(const gdi::Point_t& point) {
  const geo::Circle_t circle = GetPickArea(point, std::uint32_t(GetHitTolerance(map::NrstFeature_t::kTrack)));
  return GetRenderDataset().GetDatabase().FindTracksNear(circle, vdb::Filter_t());
}

MapWindow_t::UserData_t MapWindow_t::FindUserDataAt(const gdi::Point_t& point) {
  UserData_t data;
  data.waypoints = FindWaypointsAt(point);
  data.routes = FindRoutesAt(point);
  data.tracks = FindTracksAt(point);
  return data;
}

// ---- Waypoints from map features ----

vdb::WaypointId_t MapWindow_t::CreateWaypointFromFeature(const map::NrstFeature_t& feature,
                                                         const geo::Position_t& position, bool asRoutePoint) {
  vdb::WaypointPreferences_t& preferences = vdb::WaypointPreferences_t::Instance();
  // With kApplyToAll the preferences win over the feature: the name is assigned by the database,
  // and a waypoint that is not a map point also takes its symbol and display mode from them.
  const bool keepFeature = preferences.choices.Get() != vdb::WaypointPreferences_t::kApplyToAll;
  vdb::Waypoint_t waypoint(position);
  // These two values last only where nothing below replaces them, for example for a labelled line
  // that is not a route point while the feature's look is kept.
  waypoint.symbol = 141;
  waypoint.displayMode = 1;
  const bool product = HasProduct();
  // Without a product or a label, nothing is copied from the feature, neither address nor position
  // nor measured value, and the waypoint stays at the position passed in.
  const bool named = product && !feature.label.empty();
  const glo::Optional_t<std::int32_t> mapPointClass = MapPointClassOf(feature.kind);
  std::wstring name;
  if (named) {
    if (asRoutePoint) {
      waypoint.displayMode = 0;
      waypoint.symbol = preferences.viaSymbol.Get();
    }
    name = feature.label;
    // A point of interest takes the feature's symbol, except as a route
    // point, which keeps the via symbol like every other route point.
    if (feature.kind == map::NrstFeature_t::kPoint && !asRoutePoint)
      waypoint.symbol = map::GetFeatureSymbol(GetFeatureClass(feature.type, feature.subtype), feature.symbol);
    waypoint.SetComment(TrimTrailingBlanks(feature.label + feature.secondText));
    if (feature.city.IsSet()) waypoint.city = feature.city.Get();
    if (feature.state.IsSet()) waypoint.state = feature.state.Get();
    if (feature.street.IsSet()) waypoint.streetAddress = feature.street.Get();
    if (feature.postalCode.IsSet()) waypoint.postalCode = feature.postalCode.Get();
    if (feature.country.IsSet()) waypoint.country = feature.country.Get();
    if (feature.phone.IsSet()) waypoint.phoneNumbers = {vdb::ContactInfo_t(feature.phone.Get())};
    // The position has to be replaced before the measured value is stored, since that may set the
    // altitude inside it.
    if (feature.position.IsSet()) waypoint.position = feature.position.Get();
    if (feature.measuredValue.IsSet()) {
      if (IsDepthType(feature.type)) {
        waypoint.depth = feature.measuredValue.Get();
      } else {
        waypoint.position.SetAltitudeMetres(feature.measuredValue.Get());
      }
    }
  }
  // A height measured by the feature takes precedence over the elevation lookup. Without a map
  // cache or a cached elevation the altitude simply stays unset.
  if (product && !waypoint.position.GetAltitude().IsSet()) {
    if (map::MapCache_t* cache = GetMapCache()) {
      const glo::Optional_t<double> elevation = map::GetCachedElevationAt(waypoint.position, GetProduct(), *cache);
      if (elevation.IsSet()) waypoint.position.SetAltitudeMetres(elevation.Get());
    }
  }

  vdb::WaypointId_t key;
  // Eight bytes is also the subclass length that ReadMapReference insists on. An ordinary
  // waypoint, or a map point without an engine record, keeps this filler.
  key.subclass.assign(8, 0xFF);
  bool mapPoint = false;
  if (mapPointClass.IsSet() && asRoutePoint) {
    mapPoint = true;
    if (!feature.engineRecord.empty()) {
      // The reference is built in a copy, so that a failed read does not leave number2 and number3
      // in the key of what then becomes an ordinary waypoint.
      vdb::WaypointId_t reference = key;
      reference.number2 = static_cast<std::uint32_t>(feature.featureIndex);
      reference.number3 = feature.type;
      // A record too short for the reference cannot make a map point.
      mapPoint = ReadMapReference(feature.engineRecord, reference);
      if (mapPoint) key = reference;
    }
    // A line used as a route point gets type 12 here. If its record had only 10 bytes, mapPoint
    // would be false by now and the type would stay as it was.
    if (mapPoint) key.type = mapPointClass.Get();
  }
  if (!mapPoint) {
    const unsigned category = GetWaypointCategoryFilter();
    // The categories are a 16-bit mask, so category 3 sets the value 8. A number of 16 or more
    // stands for no single category and must not reach the shift.
    if (category < 16) waypoint.categories = static_cast<std::uint16_t>(1u << category);
    if (!named || !keepFeature) {
      waypoint.symbol = preferences.symbol.Get();
      waypoint.displayMode = preferences.display.Get();
    }
  }

  vdb::Database_t& database = GetDatabase();
  // An empty name covers features that were not labelled. A name taken from a feature may already
  // be in use, so it is made unique against this database before the insertion.
  if (name.empty() || !keepFeature) {
    database.AssignNewWaypointName(key);
  } else {
    key.SetName(vdb::Name_t(name));
    vdb::MakeUniqueWaypointId(key, vdb::DatabaseList_t{&database});
  }
  const auto inserted = database.InsertNewWaypoint(key, waypoint);
  // The end iterator means that nothing was inserted, and the returned key would then name no
  // record.
  glo::Assert(inserted != database.GetWaypoints().end(), kPickingSource, __LINE__);
  return key;
}

// ---- The first step of a right click ----

bool MapWindow_t::PickFeatureAt(const gdi::Point_t& point) {
  const map::NearestFeatureResults_t features = FindNearestAt(point);
  const UserData_t userData = FindUserDataAt(point);
  Selection_t& selection = Selection_t::Instance();

  // The selected items among those under the point.
  std::vector<std::size_t> selectedAt;  // indexes in the menu's order
  // The index runs on across the three loops without restarting. With two waypoints, one route and
  // one track, the track has index 3.
  std::size_t index = 0;
  for (const vdb::WaypointId_t& key : userData.waypoints) {
    if (selection.IsWaypointSelected(key)) selectedAt.push_back(index);
    ++index;
  }
  for (const vdb::RouteId_t& key : userData.routes) {
    if (selection.IsRouteSelected(key)) selectedAt.push_back(index);
    ++index;
  }
  for (const vdb::TrackId_t& key : userData.tracks) {
    if (selection.IsTrackSelected(key)) selectedAt.push_back(index);
    ++index;
  }
  if (selectedAt.size() == 1) {
    // The click is about the one selected item there: it stays selected
    // alone, and the highlighted feature stays the one the base chose.
    std::size_t at = selectedAt.front();
    // The keys used below come from userData, so clearing the selection does not disturb them.
    selection.Clear();
    if (at < userData.waypoints.size()) {
      const vdb::WaypointId_t& key = *std::next(userData.waypoints.begin(), std::ptrdiff_t(at));
      selection.SelectWaypoint(key);
      m_contextWaypoint = key;
      return true;
    }
    // Taking off the waypoint count makes the index relative to the routes. In the example of two
    // waypoints, one route and one track, index 3 becomes 1, which is past the only route, and
    // then 0, the first track.
    at -= userData.waypoints.size();
    if (at < userData.routes.size()) {
      const vdb::RouteId_t& key = *std::next(userData.routes.begin(), std::ptrdiff_t(at));
      selection.SelectRoute(key);
      m_contextRoute = key;
      return true;
    }
    at -= userData.routes.size();
    // No range check is needed: the index was counted in the loops above, so what remains must be
    // a track.
    selection.SelectTrack(*std::next(userData.tracks.begin(), std::ptrdiff_t(at)));
    return true;
  }

  // Reached when none or several of the items here are selected. The selection is dropped before
  // the menu opens, so dismissing the menu leaves nothing selected.
  selection.Clear();
  std::size_t chosen = 0;
  // A single item is taken without asking, as index 0. With nothing at all under the point, index
  // 0 still goes on to SelectResult and the click counts as handled.
  if (userData.GetCount() + features.GetCount() > 1) {
    map::PopupMenu_t menu;
    AppendOverlappingItems(userData, features, menu);
    const int command = TrackMenu(menu, point);
    if (command <= 0) return false;
    // Menu commands start at 1 because 0 or less means that nothing was chosen; command 3 is index
    // 2.
    chosen = static_cast<std::size_t>(command - 1);
  }
  ApplyOverlappingChoice(userData, features, chosen, point);
  return true;
}

void MapWindow_t::AppendOverlappingItems(const UserData_t& userData, const map::NearestFeatureResults_t& features,
                                         map::PopupMenu_t& menu) {
  const auto append = [&menu](unsigned id, const vdb::Key_t& key) {
    // The command is the item's place in the menu, so the menu must come in empty for command
    // minus 1 to be the index that ApplyOverlappingChoice expects.
    menu.Append(static_cast<int>(menu.GetItemCount() + 1), OverlapText(id, key.GetName().GetText()));
  };
  for (const vdb::WaypointId_t& key : userData.waypoints) append(9080, key);
  for (const vdb::RouteId_t& key : userData.routes) append(9081, key);
  for (const vdb::TrackId_t& key : userData.tracks) append(9082, key);
  BuildPickMenu(features, menu);
}

void MapWindow_t::ApplyOverlappingChoice(const UserData_t& userData, const map::NearestFeatureResults_t& features,
                                         std::size_t index, const gdi::Point_t& point) {
  Selection_t& selection = Selection_t::Instance();
  // Document items become the current feature at the clicked place, not at a position of their
  // own.
  const geo::Position_t under = GetProjector().ScreenToMap(point);
  if (index < userData.waypoints.size()) {
    const vdb::WaypointId_t& key = *std::next(userData.waypoints.begin(), std::ptrdiff_t(index));
    selection.SelectWaypoint(key);
    m_contextWaypoint = key;
    SetCurrentFeature(map::NrstFeature_t::OfWaypoint(key, under));
    return;
  }
  index -= userData.waypoints.size();
  if (index < userData.routes.size()) {
    const vdb::RouteId_t& key = *std::next(userData.routes.begin(), std::ptrdiff_t(index));
    selection.SelectRoute(key);
    m_contextRoute = key;
    SetCurrentFeature(map::NrstFeature_t::OfRoute(key, under));
    return;
  }
  index -= userData.routes.size();
  if (index < userData.tracks.size()) {
    const vdb::TrackId_t& key = *std::next(userData.tracks.begin(), std::ptrdiff_t(index));
    selection.SelectTrack(key);
    SetCurrentFeature(map::NrstFeature_t::OfTrack(key, under));
    return;
  }
  // What is left counts from the first map feature, and the base window's own selection handles
  // it.
  index -= userData.tracks.size();
  SelectResult(features, index, point);
}

// ---- Features, labels and waypoints under a point ----

std::vector<map::NrstFeature_t> MapWindow_t::FindFeaturesAt(const gdi::Point_t& point, bool checkInput) {
  std::vector<map::NrstFeature_t> found;
  if (!HasDocument()) return map::SelectorWindow_t::FindFeaturesAt(point, checkInput);
  const map::ProjectorIntf_t& projector = GetProjector();
  const geo::Position_t position = projector.ScreenToMap(point);
  const vdb::Database_t& database = GetRenderDataset().GetDatabase();
  // Nothing is filtered here, so this search can return waypoints that FindWaypointsAt leaves out.
  const vdb::Filter_t everything;
  // Without checkInput the wait is never called. When input is waiting, the search is abandoned
  // and its partial result dropped, so an empty list can mean interrupted as well as nothing
  // found.
  const auto inputWaits = [this, checkInput] { return checkInput && !WaitForStillness(0); };

  glo::PointerQueue_t<map::WaypointNearestResult_t> waypoints;
  map::FindNearestWaypoints(database, everything, projector, position, waypoints);
  while (!waypoints.IsEmpty()) found.push_back(map::NrstFeature_t::OfWaypoint(waypoints.Pop()->GetKey(), position));
  if (inputWaits()) return {};
  glo::PointerQueue_t<map::RouteNearestResult_t> routes;
  map::FindNearestRoutes(database, everything, projector, position, routes);
  while (!routes.IsEmpty()) found.push_back(map::NrstFeature_t::OfRoute(routes.Pop()->GetKey(), position));
  if (inputWaits()) return {};
  glo::PointerQueue_t<map::TrackNearestResult_t> tracks;
  map::FindNearestTracks(database, everything, projector, position, tracks);
  while (!tracks.IsEmpty()) found.push_back(map::NrstFeature_t::OfTrack(tracks.Pop()->GetKey(), position));
  if (inputWaits()) return {};
  const std::vector<map::NrstFeature_t> features = map::SelectorWindow_t::FindFeaturesAt(point, checkInput);
  // Map features go last, so a caller that takes the front element, as GetLabelAt does, gets the
  // document's item first.
  found.insert(found.end(), features.begin(), features.end());
  return found;
}

std::pair<std::wstring, gdi::Point_t> MapWindow_t::GetLabelAt(const gdi::Point_t& point) {
  if (const gdi::Point_t* anchor = GetPopupAnchor()) {
    // A popup already showing text answers for any point, without a search.
    if (!GetPopupText().empty()) return {GetPopupText(), *anchor};
  }
  const std::vector<map::NrstFeature_t> found = FindFeaturesAt(point, false);
  if (!found.empty()) {
    const map::NrstFeature_t& first = found.front();
    // A feature without a position of its own is labelled at the point asked about.
    return {first.label, first.position.IsSet() ? GetProjector().MapToScreen(first.position.Get()) : point};
  }
  return {std::wstring(), gdi::Point_t(0, 0)};
}

vdb::WaypointId_t MapWindow_t::GetWaypointForPoint(const gdi::Point_t& point) {
  if (m_contextWaypoint.IsSet()) return m_contextWaypoint.Get();
  const map::NrstFeature_t& highlighted = GetCurrentFeature();
  if (highlighted.kind == map::NrstFeature_t::kEmpty) {
    const WaypointKeys_t waypoints = FindWaypointsAt(point);
    // This is the first key in the container's order, not necessarily the nearest waypoint.
    if (!waypoints.empty()) return *waypoints.begin();
    // A waypoint is made even if no map feature is there; it then gets a name from the database
    // and the position of the point.
    return GetMapWaypointAt(point, true);
  }
  const geo::Position_t at =
      highlighted.position.IsSet() ? highlighted.position.Get() : GetProjector().ScreenToMap(point);
  return CreateWaypointFromFeature(highlighted, at, true);
}

vdb::WaypointId_t MapWindow_t::GetMapWaypointAt(const gdi::Point_t& point, bool asRoutePoint) {
  return GetMapWaypointAtPosition(GetProjector().ScreenToMap(point), asRoutePoint);
}

vdb::WaypointId_t MapWindow_t::GetMapWaypointAtPosition(const geo::Position_t& position, bool asRoutePoint) {
  const gdi::Point_t point = GetProjector().MapToScreen(position);
  // Map features only: the document's own records are not made again.
  const std::vector<map::NrstFeature_t> features = map::SelectorWindow_t::FindFeaturesAt(point, false);
  // With nothing found, an empty feature stands in, and CreateWaypointFromFeature makes a plain
  // waypoint from it.
  const map::NrstFeature_t feature = features.empty() ? map::NrstFeature_t() : features.front();
  // The fallback is the caller's own position, not one worked out again from the screen point.
  return CreateWaypointFromFeature(feature, feature.position.IsSet() ? feature.position.Get() : position,
                                   asRoutePoint);
}

}  // namespace vd
