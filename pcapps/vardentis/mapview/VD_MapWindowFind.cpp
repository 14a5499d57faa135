// The map window's find commands (Find Places, Find Nearest Places and
// Recently Found Places), Zoom to Selected Item(s) and Select Maps Around
// Item(s), which adds the tiles under the selected waypoints, routes and
// tracks to the document's map set.

#include <wx/event.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VD_CommandIds.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Selection.h"
#include "VD_TileChunks.h"
#include "VD_UserDataDialogs.h"
#include "fil/FIL_FileError.h"
#include "fndw/FND_NameFeaturePages.h"
#include "fndw/FND_NameJpnAddressPage.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "map/maps/MAP_MapCache.h"
#include "map/style/MAP_DrawResolution.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapStateSaver.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Region.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Connects menu commands to handlers and pairs each with an update query that decides whether it
// is enabled. The find handlers open dialogs and call ClearFound unless the dialog returns
// kDialogOk. ZoomToSelection merges the positions and bounds of the selected items into one box,
// switches product if the selected maps share one, then moves the view. SelectMapsAround gathers
// tile ids from the open basemap into one set shared by all its queries, and only then inserts map
// entries into the database. Selected keys are looked up in the document's database, and a key it
// lacks fails an assertion.
constexpr const char* kFindSource = "VD_MapWindowFind";
constexpr int kDialogOk = 1;
constexpr unsigned kTextInsertDisk = 10519;
constexpr unsigned kTextCancelToNoMap = 6166;

// The texts the update queries set (the menu's own texts name no items).
constexpr const wchar_t* kZoomToSelectedText = L"Show Sele&cted %1$@ On Map\tCtrl+D";
constexpr const wchar_t* kSelectMapsAroundText = L"Select Maps Around %1$@";

bool HasSelectedMaps(const Selection_t& selection) { return !selection.GetMaps().empty(); }

bool HasSelectedUserItems(const Selection_t& selection) {
  return !selection.GetWaypoints().IsEmpty() || !selection.GetRoutes().IsEmpty() || !selection.GetTracks().IsEmpty();
}

// A position is added as a box whose two corners coincide, so the first call on an empty box
// leaves a box of no extent there.
void ExtendByPosition(geo::Box_t& box, const geo::Position_t& position) {
  box.Extend(geo::Box_t::FromCorners(position, position));
}

// Asserts before dereferencing, so callers get a reference and need no null check. The selection
// holds only keys; a key whose record has left the database fails here. The route and track
// lookups below follow the same rule.
const vdb::Waypoint_t& FindStoredWaypoint(const vdb::Database_t& database, const vdb::WaypointId_t& key) {
  const vdb::Waypoint_t* waypoint = database.FindWaypoint(key);
  glo::Assert(waypoint != nullptr, kFindSource, __LINE__);
  return *waypoint;
}

const vdb::Route_t& FindStoredRoute(const vdb::Database_t& database, const vdb::RouteId_t& key) {
  const vdb::Route_t* route = database.FindRoute(key);
  glo::Assert(route != nullptr, kFindSource, __LINE__);
  return *route;
}

const vdb::Track_t& FindStoredTrack(const vdb::Database_t& database, const vdb::TrackId_t& key) {
  const vdb::Track_t* track = database.FindTrack(key);
  glo::Assert(track != nullptr, kFindSource, __LINE__);
  return *track;
}

// The tile's box from the installed product's region directory; a product
// or tile no longer installed throws.
geo::Box_t TileBox(const vdb::Map_t& map) {
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(map.productId);
  // The cast yields null for a region that is not a leaf, and the assertion stops that before the
  // box is read.
  const auto* tile = dynamic_cast<const tdb::LeafRegion_t*>(&product.GetRegion(map.regionId));
  glo::Assert(tile != nullptr, kFindSource, __LINE__);
  return tile->GetBoundingBox();
}

}  // namespace

void MapWindow_t::BindFindCommands() {
  const auto command = [this](unsigned id, void (MapWindow_t::*handler)()) {
    // The handlers take no arguments, so the lambda drops the event and calls through the member
    // pointer. It captures this, so the binding relies on the window being alive.
    Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, ToWindowId(id));
  };
  command(kFindPlacesCommand, &MapWindow_t::FindPlaces);
  command(kFindNearestCommand, &MapWindow_t::FindNearestPlaces);
  command(kFindRecentCommand, &MapWindow_t::FindRecentPlaces);
  command(kZoomToSelectedCommand, &MapWindow_t::ZoomToSelection);
  command(kSelectMapsAroundCommand, &MapWindow_t::SelectMapsAround);
  const auto state = [this](unsigned id, auto update) {
    // The update functor is captured by value because the caller's lambda is a temporary, gone by
    // the time an update event arrives.
    Bind(wxEVT_UPDATE_UI, [update](wxUpdateUIEvent& e) { update(e); }, ToWindowId(id));
  };
  // Update events come often, which is why CanFindPlaces remembers its answer instead of opening
  // the search index each time.
  state(kFindPlacesCommand, [this](wxUpdateUIEvent& e) { e.Enable(CanFindPlaces()); });
  state(kFindNearestCommand, [this](wxUpdateUIEvent& e) { e.Enable(HasProduct()); });
  state(kFindRecentCommand, [](wxUpdateUIEvent& e) { e.Enable(true); });
  state(kZoomToSelectedCommand, [this](wxUpdateUIEvent& e) {
    const Selection_t& selection = Selection_t::Instance();
    e.Enable(HasDocument() && !selection.IsEmpty());
    // The text is set even when the command is disabled, so the type name follows the selection
    // either way.
    e.SetText(wxString(glo::FormatString(kZoomToSelectedText, {selection.GetItemTypeName()}, kFindSource, __LINE__)));
  });
  state(kSelectMapsAroundCommand, [this](wxUpdateUIEvent& e) {
    const Selection_t& selection = Selection_t::Instance();
    e.Enable(CanSelectMapsAround());
    e.SetText(
        wxString(glo::FormatString(kSelectMapsAroundText, {selection.GetItemTypeName()}, kFindSource, __LINE__)));
  });
}

// ---- The find commands ----

// Find Places needs something to search: the family's search index, or
// cities or Japanese addresses in the loaded basemap (the pages the dialog
// would offer over them).
bool MapWindow_t::CanFindPlaces() {
  if (!HasProduct()) return false;
  const std::uint32_t product = GetProduct().GetKey();
  // One answer is remembered, for one product key. Changing from product A to B and back to A
  // works the answer out again each time.
  if (m_searchableKnown && m_searchable.first == product) return m_searchable.second;
  bool searchable = false;
  // The upper 16 bits of the key are the family: key 0x00050002 gives family 5. Family 0 skips the
  // index and leaves the decision to the basemap.
  const auto family = static_cast<std::uint16_t>(product >> 16);
  if (family != 0) {
    try {
      searchable = mpl::OpenFamilyDirectory(family)->IsOpen();
    } catch (const glo::Exception_t&) {
      // An index that cannot be opened has nothing to offer.
    }
  }
  // The basemap is asked only when the index gave nothing, and a missing cache counts as a basemap
  // that is not open.
  map::MapCache_t* cache = GetMapCache();
  const bool basemapOpen = cache != nullptr && cache->GetMapFactory().GetBaseMap().IsOpen();
  if (!searchable && basemapOpen) {
    mpl::Map_t& basemap = cache->GetMapFactory().GetBaseMap();
    // The asking leaves the basemap where the drawing had it.
    mpl::MapStateSaver_t saver(basemap);
    searchable = fnd::HasMdbCities(basemap) || fnd::HasMdbJpnAddresses(basemap);
  }
  // Before the basemap has opened the answer may still change.
  if (searchable || basemapOpen) {
    // A positive answer is kept at once, a negative one only if the basemap was open to be asked.
    // Otherwise the next query tries again.
    m_searchable = {product, searchable};
    m_searchableKnown = true;
  }
  return searchable;
}

void MapWindow_t::FindPlaces() {
  if (!CanFindPlaces()) return;
  if (GetUserDataDialogs().OpenFindPlaces(*this, std::wstring(), std::wstring()) != kDialogOk) ClearFound();
}

void MapWindow_t::FindNearestPlaces() {
  if (!HasProduct()) return;
  // The centre is copied before the dialog opens, so the search starts from where the map stood at
  // the command.
  const geo::Position_t centre = GetCenter();
  if (GetUserDataDialogs().OpenFindNearest(centre, std::wstring(), std::wstring(), 0) != kDialogOk) ClearFound();
}

void MapWindow_t::FindRecentPlaces() {
  // No product or document is required here, matching the update query that always enables this
  // command.
  if (GetUserDataDialogs().OpenFindRecent(*this, std::wstring(), std::wstring()) != kDialogOk) ClearFound();
}

// ---- Zoom to Selected Item(s) ----

void MapWindow_t::ZoomToSelection() {
  if (!HasDocument()) return;
  const Selection_t& selection = Selection_t::Instance();
  const vdb::Database_t& database = GetDatabase();
  // The box starts empty and stays so if no item contributes: routes and tracks without points and
  // tiles with an empty box add nothing.
  geo::Box_t box;
  for (const vdb::WaypointId_t& key : selection.GetWaypoints()) {
    ExtendByPosition(box, FindStoredWaypoint(database, key).position);
  }
  for (const vdb::RouteId_t& key : selection.GetRoutes()) {
    const vdb::Route_t& route = FindStoredRoute(database, key);
    // A route of one point has no leg, so its position comes from the stored waypoint instead of
    // the route's bounds. Tracks below are split the same way.
    if (route.points.size() == 1) {
      ExtendByPosition(box, FindStoredWaypoint(database, route.points.front().key).position);
    } else if (route.points.size() > 1) {
      box.Extend(route.bounds);
    }
  }
  for (const vdb::TrackId_t& key : selection.GetTracks()) {
    const vdb::Track_t& track = FindStoredTrack(database, key);
    if (track.GetPointCount() == 1) {
      ExtendByPosition(box, track.BeginPoints()->position);
    } else if (track.GetPointCount() > 1) {
      box.Extend(track.GetSummary().bounds);
    }
  }
  const vdb::MapSet_t& maps = selection.GetMaps();
  for (const vdb::Map_t& map : maps) {
    glo::Assert(database.GetMaps().count(map) != 0, kFindSource, __LINE__);
    const geo::Box_t tile = TileBox(map);
    // An empty box has no meaningful corners, and extending by them would distort the result.
    if (tile.IsEmpty()) continue;
    ExtendByPosition(box, tile.GetNorthEast());
    ExtendByPosition(box, tile.GetSouthWest());
  }
  if (!maps.empty()) {
    const std::uint32_t productId = maps.begin()->productId;
    // The product is switched only if all selected maps agree: product ids 7, 7, 7 switch to 7,
    // while 7, 7, 9 leave the current product. The switch comes before the zoom, so cancelling the
    // disk prompt skips the zoom too.
    const bool oneProduct = std::all_of(maps.begin(), maps.end(), [productId](const vdb::Map_t& map) {
      return map.productId == productId;
    });
    if (oneProduct) {
      const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(productId);
      const std::wstring prompt =
          win::ResourceString_t(kTextInsertDisk, kFindSource, __LINE__).Format(product.GetName(), kFindSource, __LINE__);
      try {
        SetProduct(product, prompt, prompt + win::ResourceString_t(kTextCancelToNoMap, kFindSource, __LINE__).Get());
      } catch (const fil::MediaUnavailable_t&) {
        return;  // the user cancelled the prompt for the disk
      }
    }
  }
  // Only a track without points: nothing to show, the view stays.
  if (box.IsEmpty()) return;
  const geo::Position_t& northEast = box.GetNorthEast();
  const geo::Position_t& southWest = box.GetSouthWest();
  // Equal corners mean a single place, such as one waypoint or several at the same position. There
  // is no extent to fit, so the map is only centred.
  if (northEast.GetLatitude() == southWest.GetLatitude() && northEast.GetLongitude() == southWest.GetLongitude()) {
    GetScale().SetCenter(box.GetNorthEast());
  } else {
    GetScale().ZoomToBox(box);
  }
}

// ---- Select Maps Around Item(s) ----

bool MapWindow_t::CanSelectMapsAround() {
  if (!HasDocument() || !HasProduct()) return false;
  const Selection_t& selection = Selection_t::Instance();
  // A selection that mixes user items with maps is refused, as is one of maps alone.
  return HasSelectedUserItems(selection) && !HasSelectedMaps(selection);
}

void MapWindow_t::AddTilesAroundPosition(const geo::Position_t& position, std::set<std::uint32_t>& tiles) {
  geo::Polyline_t one;
  one.Append(position);
  AddTilesAroundPolyline(one, tiles);
}

// Adds to tiles the id of each definition area that contains at least one of the polyline's
// points. Legs between points are not tested, so the spacing of the points passed in decides which
// tiles are found. Ids already in the set are kept, which lets callers accumulate over many calls.
// Without a cache or an open basemap nothing is added.
void MapWindow_t::AddTilesAroundPolyline(const geo::Polyline_t& polyline, std::set<std::uint32_t>& tiles) {
  glo::Assert(HasProduct(), kFindSource, __LINE__);
  if (polyline.IsEmpty()) return;
  map::MapCache_t* cache = GetMapCache();
  if (cache == nullptr) return;
  mpl::Map_t& basemap = cache->GetMapFactory().GetBaseMap();
  if (!basemap.IsOpen()) return;
  ++m_tileQueries;
  // The search and the label reads below both use the shared basemap, so the saver has to live
  // until the method returns.
  mpl::MapStateSaver_t saver(basemap);
  mpl::Criteria_t criteria;
  criteria.resolution = map::GetDrawResolution(GetProjector());
  // The box around the whole line is only a coarse filter; the outline test further down decides.
  criteria.searchArea = geo::Box_t(polyline);
  criteria.filter = mpl::GetDefinitionAreaFilter();
  std::vector<mpl::Area_t> found;
  const std::uint8_t first = basemap.GetFirstLevel();
  // Searches at the drawing resolution first and goes up one level at a time until something is
  // found. Starting at 2 with a first level of 4, it tries 2, 3 and 4. The stop test follows the
  // search, so one search runs even when the start is at or above the first level.
  for (;;) {
    for (const mpl::Area_t& area : basemap.FindAreas(criteria)) found.push_back(area);
    if (!found.empty() || criteria.resolution >= first) break;
    ++criteria.resolution;
  }
  for (const mpl::Area_t& area : found) {
    const std::optional<std::uint32_t> id = ReadLeadingMapId(basemap.GetLabelText(area.label, MDB_TXT_SECOND_NAME));
    // Skips labels without a leading id, tiles already collected, which saves building their
    // outline again, and polygons with under three corners, which enclose nothing.
    if (!id.has_value() || tiles.count(*id) != 0 || area.polygon.size() < 3) continue;
    geo::Polyline_t ring;
    for (const geo::Position_t& corner : area.polygon) ring.Append(corner);
    const geo::Region_t outline(ring);
    const auto& points = polyline.GetPoints();
    if (std::any_of(points.begin(), points.end(), [&outline](const geo::Position_t& p) { return outline.Contains(p); }))
      tiles.insert(*id);
  }
}

void MapWindow_t::SelectMapsAround() {
  if (!CanSelectMapsAround()) return;
  wxBusyCursor wait;
  vdb::Database_t& database = GetDatabase();
  const Selection_t& selection = Selection_t::Instance();
  std::set<std::uint32_t> tiles;
  // The callback holds a reference to tiles, so the set is declared first and outlives chunks.
  TileChunks_t chunks([this, &tiles](const geo::Polyline_t& chunk) { AddTilesAroundPolyline(chunk, tiles); });
  for (const vdb::RouteId_t& key : selection.GetRoutes()) {
    const vdb::Route_t& route = FindStoredRoute(database, key);
    if (route.points.size() == 1) {
      AddTilesAroundPosition(FindStoredWaypoint(database, route.points.front().key).position, tiles);
      continue;
    }
    for (const vdb::RoutePoint_t& point : route.points) chunks.AppendAll(point.path.polyline);
    // Finish runs after each route, before the next one's points are appended, so separate routes
    // are not run together as one line.
    chunks.Finish();
  }
  for (const vdb::WaypointId_t& key : selection.GetWaypoints()) {
    AddTilesAroundPosition(FindStoredWaypoint(database, key).position, tiles);
  }
  for (const vdb::TrackId_t& key : selection.GetTracks()) {
    const vdb::Track_t& track = FindStoredTrack(database, key);
    if (track.GetPointCount() == 1) {
      AddTilesAroundPosition(track.BeginPoints()->position, tiles);
      continue;
    }
    // A track without points passes through this loop zero times and adds no tiles.
    for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) chunks.Append(it->position);
    chunks.Finish();
  }
  try {
    // Inserting starts only after all searches are done, so a search that throws leaves the map
    // set untouched. Each id occurs once in the set, and tiles already selected or not selectable
    // are passed over.
    for (std::uint32_t id : tiles) {
      if (IsRegionSelected(id) || !IsSelectableRegion(id)) continue;
      database.InsertMap(MakeMapEntry(id));
    }
  } catch (...) {
    // The transaction is ended on the failure path as well, before the exception goes on to the
    // caller.
    database.EndTransaction();
    throw;
  }
  database.EndTransaction();
}

}  // namespace vd
