// The map window's work with the map features under the pointer: the
// nearest search at a point, the maps it looks in, the test for a pointer
// at rest, the choice and context menus, and the found items it marks.

#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>
#include <utility>

#include "afx/AFX_WindowUtils.h"
#include "fnd/FND_MapResult.h"
#include "geo/GEO_Region.h"
#include "map/display/MAP_Display.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/features/MAP_PropertyRecords.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/style/MAP_CategoryTables.h"
#include "map/style/MAP_DrawResolution.h"
#include "mapw/MAP_InputPeek.h"
#include "mapw/MAP_Tool.h"
#include "mapw/MAP_Window.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_SearchParameters.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_TideStations.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "utl/UTL_Saver.h"
#include "vdb/records/VDB_WaypointImages.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

// The source the window's internal errors name, with the lines they carry.
constexpr const char* kWindowFeaturesSource = "libs/map/pc/impl/MAP_Window";
constexpr unsigned kNoScreenMapCacheLine = 2596;
constexpr unsigned kNoPositionToZoomToLine = 1714;
constexpr unsigned kPointWithoutMapLine = 1406;
constexpr unsigned kNoPropertiesLine = 1760;

// Menu texts.
constexpr unsigned kMapFeatureText = 6147;     // Map Feature - "%1$@"
constexpr unsigned kIntersectionText = 6148;   // Intersection - "%1$@"
constexpr unsigned kAddressText = 6149;        // Address - "%1$@"
constexpr unsigned kPropertiesText = 6150;     // Feature Properties...
constexpr unsigned kShowOnMapText = 6151;      // Show On Map
constexpr unsigned kTideStationText = 9927;    // Tide Station - "%1$@"
constexpr unsigned kCategoryFeatureText = 9930;  // %1$@ - "%2$@"
constexpr unsigned kPredictTidesText = 9931;   // Predict Tides...

// The feature type of tide stations.
constexpr std::uint16_t kTideStationType = 29;

// A feature of the window's own search, shown as a found item: only its
// name and place; it is never stored, compared or made a waypoint of.
class NearestItem_t : public fnd::MapResult_t {
 public:
  // The name field belongs to the base class, so it is assigned in the body; an initialiser list
  // can set just this class's own members.
  NearestItem_t(const std::wstring& label, const geo::Position_t& at) : m_position(at) { name = label; }
  void SaveToRegistry(const win::RegKey_t& /*key*/) const override { glo::Assert(false, __FILE__, __LINE__); }
  // Identity is the whole test: two items with the same label and place still count as different.
  bool IsEqual(const fnd::ResultIntf_t& other) const override { return &other == this; }
  geo::Position_t GetPosition() const override { return m_position; }
  std::uint8_t GetSubtype() const override { return 0; }
  std::uint16_t GetType() const override { return 0; }
  std::int32_t GetFeatureId() const override { return -1; }
  int GetWaypointType() const override { return fnd::kMapPointWaypoint; }

 private:
  geo::Position_t m_position;
};

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Puts the label into the one placeholder of the text, so a label "Elm" with kAddressText reads
// Address - "Elm".
std::wstring TextOf(unsigned id, const std::wstring& label) {
  return win::ResourceString_t(id, __FILE__, __LINE__).Format(label, __FILE__, __LINE__);
}

// The integer midpoint of each coordinate pair.
geo::Position_t MidpointOf(std::int32_t north, std::int32_t south, std::int32_t east, std::int32_t west) {
  // The sum is formed in 64 bits because two coordinates can exceed 32: 2000000000 and 1000000000
  // add up to 3000000000, past the limit of 2147483647, while their midpoint 1500000000 fits
  // again. The division drops the fraction towards zero, so -3 and 0 give -1.
  const auto mid = [](std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
  };
  return geo::Position_t(mid(north, south), mid(east, west));
}

// Pixels around the point within which features count as under it.
constexpr std::uint32_t kNearestTolerance = 8;

// Idle processing runs only after events; a pointer that rests sends none,
// so this wakes it once the rest is long enough.
class StillnessWake_t : public wxTimer {
 public:
  // Does no search itself. The idle pass it causes asks WaitForStillness again, which either finds
  // the rest long enough or sets the timer for what is still missing.
  void Notify() override { wxWakeUpIdle(); }
};

// Whether the map makes a tide station with a calculator of the point: a
// station the factory refuses (a simplified-method point without its own
// record, subtype 3) or a current station would open no tide prediction.
bool HasTideCalculator(const NearestFeatureResult_t& result) {
  // The test for -1 has to come before the cast below, which would turn it into 4294967295 and ask
  // the factory for that station.
  if (!result.map.IsSet() || result.point.tideStation == -1) return false;
  try {
    const auto station =
        mpl::CreateTideStation(result.map.Get(), static_cast<std::uint32_t>(result.point.tideStation), result.label);
    return station != nullptr && station->IsTideStation();
  } catch (const glo::Exception_t&) {
    // A refusal by the factory costs no more than the menu entry. Exceptions of other types still
    // pass through to the caller.
    return false;
  }
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: with x 0 and
// width 100, 0 is inside and 100 is outside.
bool IsInside(const gdi::Rect_t& rect, const gdi::Point_t& point) {
  return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

}  // namespace

// Both the hover popups, through FindFeaturesAt, and the right-click choice, through
// PickFeatureAt, search here, so they work with the same maps, filters and tolerance. Nothing is
// kept in the window; the caller decides what becomes of the results.
NearestFeatureResults_t Window_t::FindNearestAt(const gdi::Point_t& point) {
  const ProjectorIntf_t& projector = GetProjector();
  geo::Circle_t area;
  area.centre = projector.ScreenToMap(point);
  const std::int32_t radius = projector.PixelsToSemicircles(kNearestTolerance);
  // A negative radius becomes 0, since the plain cast to unsigned would make a huge circle of it.
  area.radius = radius > 0 ? static_cast<std::uint32_t>(radius) : 0u;
  NearestMapQuery_t maps;
  GetSearchMaps(maps, area);

  mpl::FeatureTypeFilter_t filter = GetNearestBaseFilter();
  filter.Merge(GetNearestSecondFilter());
  // A found item stays pickable where the display hides its type.
  const bool foundItemHere = !m_foundMarker.IsClear() && geo::Box_t(area).ContainsPosition(m_foundMarker.GetPosition());
  // The exception for a found item is tested against the box of the search area, not its circle,
  // so a marker in a corner of that box also lifts the display's filter. It is lifted for the
  // whole search, not just for the marked item.
  if (!foundItemHere) filter.Merge(GetDisplayFeatureFilter(GetDrawResolution(projector)));

  NearestFeatureResults_t results;
  m_nearestQuery->FindNearest(maps, filter, results);
  return results;
}

// Collects the detail maps under the point first and then decides on the basemap, because that
// decision depends on whether a detail map was taken. Entries are appended to what the query
// already holds, so the caller passes a fresh one.
void Window_t::GetSearchMaps(NearestMapQuery_t& out, const geo::Circle_t& area) {
  const ProjectorIntf_t& projector = GetProjector();
  const auto add = [this, &out](const mpl::Map_t& map) {
    NearestMapEntry_t entry{map};
    // The three flags can turn false just for the basemap; UsesBasemapClass answers true for a map
    // with another id.
    entry.areas = UsesBasemapAreas(map);
    entry.lines = UsesBasemapLines(map);
    entry.points = UsesBasemapPoints(map);
    out.entries.push_back(std::move(entry));
  };
  const bool detail = UsesDetailMaps();
  bool detailAdded = false;
  const gdi::Point_t at = projector.MapToScreen(area.centre);
  // For a point outside the screen rectangle no detail map is taken, detailAdded stays false, and
  // an open basemap is searched instead.
  if (detail && IsInside(projector.GetScreenRect(), at)) {
    ScreenMapCache_t* screenMaps = m_display != nullptr ? m_display->GetScreenMapCache() : nullptr;
    glo::Assert(screenMaps != nullptr, kWindowFeaturesSource, kNoScreenMapCacheLine);
    const mat::PointF_t atF{at.x, at.y};
    for (ScreenMapCache_t::ScreenMap_t* screenMap : screenMaps->GetMapsInBox(geo::Box_t(area))) {
      // A screen map that is null or not loaded yet does not set detailAdded, so the basemap
      // stands in while detail maps are still loading.
      if (screenMap->map == nullptr || !screenMap->map->IsLoaded()) continue;
      // The cache was asked with the whole search box, but the clip region is tested with the
      // centre alone. A map whose box touches the area is left out when its clip region does not
      // hold the point itself; a map without a clip region passes.
      if (screenMap->clipRegion.IsSet() && !screenMap->clipRegion.Get().Contains(atF)) continue;
      add(screenMap->map->GetMap());
      detailAdded = true;
    }
  }
  const mpl::Map_t& basemap = m_factory.GetBaseMap();
  const tdb::ProductSelection_t& selection = m_collection->GetProductSelection();
  const bool alwaysBasemap = selection.HasProduct() && selection.GetProduct().GetRecord().keepBasemapVisible;
  // With detail maps on, one of them taken and keepBasemapVisible false, the basemap stays out. It
  // comes in when detail maps are off, when none was taken, or when the product keeps it visible.
  // If it is not open either, the query can end up without entries.
  if (basemap.IsOpen() && (!detail || alwaysBasemap || !detailAdded)) add(basemap);
  out.circle = area;
  out.resolution = GetDrawResolution(projector);
}

// An empty list has two meanings when checkInput is true: nothing was found, or input arrived
// during the search and the results were dropped. The idle step treats both alike and shows
// nothing new.
std::vector<NrstFeature_t> Window_t::FindFeaturesAt(const gdi::Point_t& point, bool checkInput) {
  const NearestFeatureResults_t results = FindNearestAt(point);
  // The search took its time: input that came meanwhile goes first.
  if (checkInput && !WaitForStillness(0)) return {};
  return ToNrstFeatures(results);
}

// Never blocks: it answers at once whether the window has been without input for the given time.
// On false because of too short a rest it arms the wake timer, so the caller simply returns and is
// run again by idle processing. On false because of waiting input no timer is needed, as that
// input brings its own events.
bool Window_t::WaitForStillness(std::uint32_t milliseconds) {
  if (IsInputWaiting(*this)) return false;
  // Zero asks just whether input is waiting and leaves the clock and the timer alone.
  if (milliseconds == 0) return true;
  const std::uint64_t now = GetInputClock();
  // Guards the unsigned subtraction: a last input time later than now would wrap to a huge rest
  // and pass the test below.
  const std::uint64_t still = now >= m_lastInputTime ? now - m_lastInputTime : 0;
  if (still >= milliseconds) return true;
  if (m_stillnessWake == nullptr) m_stillnessWake = std::make_unique<StillnessWake_t>();
  // Waits for the missing part: with 100 asked and the last input 30 milliseconds ago, the timer
  // runs 70. Starting a running wxTimer restarts it, so repeated idle passes leave one wake
  // pending, not several.
  m_stillnessWake->StartOnce(static_cast<int>(milliseconds - still));
  return false;
}

// A steady clock does not jump when the system time is changed. Its starting point is arbitrary,
// so the value is useful just for differences, and m_lastInputTime has to come from this same
// clock.
std::uint64_t Window_t::GetInputClock() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The member pointer names the product flag to read, which lets areas, lines and points share one
// rule. The flag counts just for the basemap, with detail maps on and a product selected; in the
// other cases the class is used.
bool Window_t::UsesBasemapClass(const mpl::Map_t& map, bool tdb::ProductRecord_t::*keep) const {
  const mpl::Map_t& basemap = m_factory.GetBaseMap();
  // GetMapId is compared after the basemap is known to be open; without an open basemap no map can
  // be it.
  if (!basemap.IsOpen() || map.GetMapId() != basemap.GetMapId()) return true;
  if (!UsesDetailMaps()) return true;
  const tdb::ProductSelection_t& selection = m_collection->GetProductSelection();
  if (!selection.HasProduct()) return true;
  return selection.GetProduct().GetRecord().*keep;
}

bool Window_t::UsesBasemapAreas(const mpl::Map_t& map) const {
  return UsesBasemapClass(map, &tdb::ProductRecord_t::basemapAreas);
}

bool Window_t::UsesBasemapLines(const mpl::Map_t& map) const {
  return UsesBasemapClass(map, &tdb::ProductRecord_t::basemapLines);
}

bool Window_t::UsesBasemapPoints(const mpl::Map_t& map) const {
  return UsesBasemapClass(map, &tdb::ProductRecord_t::basemapPoints);
}

void Window_t::SetNearestFeatureQuery(std::shared_ptr<NearestFeatureQueryIntf_t> query) {
  // Null brings back the default query, so m_nearestQuery is set after this call; FindNearestAt
  // uses it without a test.
  m_nearestQuery = query != nullptr ? std::move(query) : std::make_shared<MapNearestFeatureQuery_t>();
}

mpl::FeatureTypeFilter_t Window_t::GetDisplayFeatureFilter(std::uint8_t /*resolution*/) const {
  return mpl::FeatureTypeFilter_t();
}

// ---- Choosing among the features at a point ----

bool Window_t::PickFeatureAt(const gdi::Point_t& point) {
  // A single result is selected without a menu. With no result at all, index 0 matches nothing in
  // SelectResult, the current feature stays empty and the method still returns true; false means
  // that the choice menu was cancelled.
  const NearestFeatureResults_t results = FindNearestAt(point);
  std::size_t index = 0;
  if (results.GetCount() > 1) {
    PopupMenu_t menu;
    BuildPickMenu(results, menu);
    const int command = TrackMenu(menu, point);
    if (command <= 0) return false;
    // Menu commands count from 1, which leaves 0 and below for a cancelled menu: command 3 selects
    // index 2.
    index = static_cast<std::size_t>(command - 1);
  }
  SelectResult(results, index, point);
  return true;
}

// Numbers the results through all categories in the order in which SelectResult counts them down.
// The two loops must change together, and each result must get an entry, or a command would select
// a different feature from the one shown.
void Window_t::BuildPickMenu(const NearestFeatureResults_t& results, PopupMenu_t& menu) const {
  for (int c = 0; c < NearestFeatureResults_t::kCategoryCount; ++c) {
    const auto category = static_cast<NearestFeatureResults_t::Category_t>(c);
    for (std::size_t i = 0; i < results.GetSize(category); ++i) {
      // Works on a copy, so the escaped label stays in the menu; SelectResult later marks the map
      // with the original text.
      NearestFeatureResult_t result = results.Get(category, i);
      // Only the label is the map's text to escape: the quotation marks
      // around it are the menu's own, and an empty label between them would
      // read as one doubled mark and lose the closing one.
      result.label = afx::EscapeMenuText(result.label);
      std::wstring text;
      switch (category) {
        case NearestFeatureResults_t::kMapPoints:
        case NearestFeatureResults_t::kAreas:
          text = FormatFeatureText(result.type, result.subtype, result.label);
          if (text.empty()) text = TextOf(kMapFeatureText, result.label);
          break;
        case NearestFeatureResults_t::kTideStations: text = TextOf(kTideStationText, result.label); break;
        case NearestFeatureResults_t::kIntersection: text = TextOf(kIntersectionText, result.label); break;
        case NearestFeatureResults_t::kLines:
          text = TextOf(result.hasAddress ? kAddressText : kMapFeatureText, result.label);
          break;
        default: break;
      }
      // The count before appending, plus one, is the command: the first entry gets 1, the second
      // 2.
      menu.Append(static_cast<int>(menu.GetItemCount() + 1), text);
    }
  }
}

std::wstring Window_t::FormatFeatureText(std::uint16_t type, std::uint8_t subtype, const std::wstring& label) {
  // Built once, on the first call, and shared by later ones.
  static const mpl::MdbSearchParameters_t parameters;
  std::wstring category, subcategory;
  parameters.GetCategoryNames(type, subtype, category, subcategory);
  if (category.empty()) return TextOf(kMapFeatureText, label);
  // The category fills the first placeholder and the label the second: "Parks" and "Elm" read
  // Parks - "Elm".
  return win::ResourceString_t(kCategoryFeatureText, __FILE__, __LINE__).FormatArgs({category, label}, __FILE__,
                                                                                   __LINE__);
}

// Turns the running index into a category and a place within it, marks that feature and makes it
// current. The index is the caller's variable and is counted down on the way. With category sizes
// 2, 0 and 3, index 3 becomes 1, stays 1, and picks the second result of the third category. An
// index past the last result returns false and changes neither marker nor current feature.
bool Window_t::SelectResult(const NearestFeatureResults_t& results, std::size_t& index, const gdi::Point_t& point) {
  for (int c = 0; c < NearestFeatureResults_t::kCategoryCount; ++c) {
    const auto category = static_cast<NearestFeatureResults_t::Category_t>(c);
    const std::size_t size = results.GetSize(category);
    if (index >= size) {
      index -= size;
      continue;
    }
    const NearestFeatureResult_t& result = results.Get(category, index);
    // A result without a position of its own is placed at the clicked point.
    const geo::Position_t position =
        result.position.IsSet() ? result.position.Get() : GetProjector().ScreenToMap(point);
    const NearestItem_t item(result.label, position);
    NrstFeature_t feature = ToNrstFeature(category, result);
    switch (category) {
      case NearestFeatureResults_t::kMapPoints:
      case NearestFeatureResults_t::kTideStations:
        glo::Assert(result.map.IsSet(), kWindowFeaturesSource, kPointWithoutMapLine);
        ShowSymbol(item, position, result.symbol, result.label);
        break;
      case NearestFeatureResults_t::kIntersection:
      case NearestFeatureResults_t::kLines: ShowText(item, position, result.label); break;
      case NearestFeatureResults_t::kAreas: {
        // An area is marked where the pointer is, even if the result carries a position.
        const geo::Position_t under = GetProjector().ScreenToMap(point);
        ShowText(item, under, result.label);
        break;
      }
      default: break;
    }
    // Both forms are kept for the context menu: the current feature gives kind, type and label,
    // the result gives the map, records and addresses. They must describe the same feature, so
    // they are set together.
    m_currentResult = result;
    SetCurrentFeature(feature);
    return true;
  }
  return false;
}

// ---- The context menu ----

void Window_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (m_tool == nullptr) return;
  // A tool that takes the release itself gets it instead of the context
  // menu.
  if (m_tool->HandlesRightButtonUp()) {
    m_tool->OnRButtonUp(flags, point);
    return;
  }
  m_panning = false;
  const gdi::Rect_t& screen = GetProjector().GetScreenRect();
  // A release outside the map, or with the left button still down, ends the tool's right-button
  // action without a menu.
  if (!IsInside(screen, point) || m_tool->IsLButtonDown()) {
    m_tool->CancelRButton();
    return;
  }
  // These three are emptied before the savers below are made, because a saver puts back the value
  // it found. Made earlier, the savers would bring back the previous feature when the handler
  // ends.
  SetCurrentFeature(NrstFeature_t());
  m_currentResult.Reset();
  m_fixedCursorPoint.Reset();
  // Whatever ends the handler, the window is left without a current
  // feature and with the tool overlay following the pointer again.
  const utl::Saver_t<NrstFeature_t> currentSaver(m_currentFeature);
  const utl::Saver_t<glo::Optional_t<NearestFeatureResult_t>> resultSaver(m_currentResult);
  const utl::Saver_t<glo::Optional_t<gdi::Point_t>> cursorSaver(m_fixedCursorPoint);
  // Set after its saver, so it holds during both menus and the command and is dropped on return.
  m_fixedCursorPoint = point;

  if (!PickFeatureAt(point)) {
    m_tool->CancelRButton();
    ClearFound();
    Refresh(true);
    return;
  }
  PopupMenu_t menu;
  BuildContextMenu(menu, point);
  // An empty menu shows nothing and counts as cancelled.
  const int command = menu.GetItemCount() == 0 ? 0 : TrackMenu(menu, point);
  // The command runs while the savers are still alive, so it can read the current feature and
  // result. Its return value says whether the found marker and highlight are to be removed.
  if (OnContextCommand(flags, point, command)) ClearFound();
  Refresh(true);
}

void Window_t::BuildContextMenu(PopupMenu_t& menu, const gdi::Point_t& /*point*/) {
  const glo::Optional_t<std::wstring> showOnMap = GetShowOnMapMenuText();
  const glo::Optional_t<std::wstring> properties = GetPropertiesMenuText();
  if (menu.GetItemCount() > 0 && (showOnMap.IsSet() || properties.IsSet())) menu.AppendSeparator();
  if (showOnMap.IsSet()) menu.Append(kShowOnMapCommand, showOnMap.Get());
  // A tide station point gets the tide entry in place of the feature properties, and neither one
  // if no calculator can be made. The station is built here as a trial, so the entry is not
  // offered when the factory refuses it.
  if (m_currentFeature.kind == NrstFeature_t::kPoint && m_currentFeature.type == kTideStationType) {
    if (m_currentResult.IsSet() && HasTideCalculator(m_currentResult.Get())) {
      menu.Append(kPredictTidesCommand, Text(kPredictTidesText));
    }
  } else if (properties.IsSet()) {
    menu.Append(kFeaturePropertiesCommand, properties.Get());
  }
}

bool Window_t::OnContextCommand(std::uint32_t /*flags*/, const gdi::Point_t& /*point*/, int command) {
  switch (command) {
    case kShowOnMapCommand:
      if (m_tool != nullptr) m_tool->CancelRButton();
      ZoomToFeature();
      break;
    case kFeaturePropertiesCommand:
    // Both commands lead to the same method, which chooses what to show by the feature's kind and
    // record. Command 0, a cancelled menu, goes to the default branch.
    case kPredictTidesCommand: ShowCurrentFeatureProperties(); break;
    default:
      if (m_tool != nullptr) m_tool->CancelRButton();
      break;
  }
  return true;
}

glo::Optional_t<std::wstring> Window_t::GetShowOnMapMenuText() const {
  // The position is required here because ZoomToFeature asserts it, and the kind because the zoom
  // level is looked up from a point's type and subtype.
  if (m_currentFeature.kind == NrstFeature_t::kPoint && m_currentFeature.position.IsSet()) return Text(kShowOnMapText);
  return {};
}

glo::Optional_t<std::wstring> Window_t::GetPropertiesMenuText() const {
  if (CurrentFeatureHasProperties()) return Text(kPropertiesText);
  return {};
}

// Addresses and intersections always have their streets to show; the
// other kinds ask their map.
bool Window_t::CurrentFeatureHasProperties() const {
  if (!m_currentResult.IsSet()) return false;
  const NearestFeatureResult_t& result = m_currentResult.Get();
  switch (m_currentFeature.kind) {
    case NrstFeature_t::kIntersection:
    case NrstFeature_t::kAddressLine: return true;
    case NrstFeature_t::kPoint:
    case NrstFeature_t::kLine:
    case NrstFeature_t::kArea: break;
    default: return false;
  }
  // Points, lines and areas have their properties read from the map, so without one there is
  // nothing to offer.
  if (!result.map.IsSet()) return false;
  mpl::Map_t map = result.map.Get();
  MapPropertyReads_t reads(map);
  switch (m_currentFeature.kind) {
    case NrstFeature_t::kPoint: return HasPointProperties(result.point, reads);
    case NrstFeature_t::kLine: return HasLineProperties(result.feature, reads);
    // Just areas arrive here: the first switch has already returned for the kinds not named in
    // this one.
    default: return HasAreaProperties(result.feature, reads);
  }
}

void Window_t::ShowCurrentFeatureProperties() {
  // Needs a current result, so it must run before OnRButtonUp returns and its savers empty it.
  glo::Assert(m_currentResult.IsSet(), kWindowFeaturesSource, kNoPropertiesLine);
  const NearestFeatureResult_t& result = m_currentResult.Get();
  const std::wstring& name = m_currentFeature.label;
  // Handled ahead of the map check, since an intersection is shown from its two addresses and
  // needs no map.
  if (m_currentFeature.kind == NrstFeature_t::kIntersection) {
    ShowStreetProperties(name, result.address, result.secondAddress);
    return;
  }
  glo::Assert(result.map.IsSet(), kWindowFeaturesSource, kNoPropertiesLine);
  mpl::Map_t map = result.map.Get();
  MapPropertyReads_t reads(map);
  // A feature without a position passes a default one on; the line and area cases are the ones
  // that use it.
  const geo::Position_t position = m_currentFeature.position.IsSet() ? m_currentFeature.position.Get()
                                                                     : geo::Position_t();
  switch (m_currentFeature.kind) {
    case NrstFeature_t::kPoint: ShowPointProperties(name, result.point, reads); break;
    case NrstFeature_t::kAddressLine: ShowAddressProperties(name, result.address, reads, result.secondAddress); break;
    case NrstFeature_t::kLine: ShowLineProperties(name, result.feature, reads, position); break;
    case NrstFeature_t::kArea: ShowAreaProperties(name, result.feature, reads, position); break;
    default: glo::Assert(false, kWindowFeaturesSource, kNoPropertiesLine);
  }
}

// Maps the class from GetFeatureClass to a zoom level: class 3 gives 15, 6 gives 17, 8 gives 19.
// Values outside 1 to 9, such as 0 or 10, fall through to 23.
unsigned Window_t::GetZoomLevelOfFeatureClass(int featureClass) {
  if (featureClass >= 1 && featureClass <= 4) return 15;
  if (featureClass == 5 || featureClass == 6) return 17;
  if (featureClass >= 7 && featureClass <= 9) return 19;
  return 23;
}

int Window_t::GetFeatureClass(std::uint16_t type, std::uint8_t subtype) const {
  return static_cast<int>(map::LookupPointCategory(map::GetPointCategoryTable(), type, subtype));
}

// Zero stands for no symbol: ShowSymbol then falls back to a text marker. ShowMapPoint hands it an
// empty text, so with this answer its marker has neither icon nor label.
std::uint32_t Window_t::GetMapPointSymbol(const mpl::Map_t& /*map*/, const mpl::Point_t& /*point*/) const { return 0; }

// Expects a current feature with a position; the menu offers the command under that same
// condition.
void Window_t::ZoomToFeature() {
  glo::Assert(m_currentFeature.position.IsSet(), kWindowFeaturesSource, kNoPositionToZoomToLine);
  SetCenter(m_currentFeature.position.Get());
  GetScale().SetZoomLevel(GetZoomLevelOfFeatureClass(GetFeatureClass(m_currentFeature.type, m_currentFeature.subtype)));
}

void Window_t::SetMenuPresenter(std::shared_ptr<MenuPresenterIntf_t> presenter) {
  // Null restores the wxWidgets presenter, so the pointer is set after this call.
  m_menuPresenter = presenter != nullptr ? std::move(presenter) : std::make_shared<WxMenuPresenter_t>();
}

void Window_t::SetCurrentFeature(const NrstFeature_t& feature) {
  m_currentFeature = feature;
  Refresh(true);
}

void Window_t::SetHighlightFeature(const NrstFeature_t& feature) {
  m_highlightFeature = feature;
  Refresh(true);
}

// ---- Found items ----

void Window_t::ShowWaypointSymbol(const fnd::ResultIntf_t& item, const geo::Position_t& position,
                                  std::int32_t symbol) {
  const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  // The marker is given the address of the image set, not a copy. That is why OnImagesChanged
  // clears the found item when the icon lists are replaced.
  m_foundMarker.SetWithIcon(this, item.GetName(), position, &images, images.GetImageIndex(symbol), 0);
  Refresh(true);
}

// Shows the area in two ways: the marker carries the name at the middle of the bounds, and the
// highlight carries the outline. ClearFound removes both.
void Window_t::ShowMapArea(const fnd::ResultIntf_t& item, const mpl::Area_t& area) {
  const geo::Box_t box(area.bounds.north, area.bounds.south, area.bounds.east, area.bounds.west);
  ZoomToBox(box);
  const geo::Position_t centre = MidpointOf(area.bounds.north, area.bounds.south, area.bounds.east, area.bounds.west);
  m_foundMarker.Set(this, item.GetName(), centre, 0);
  NrstFeature_t highlight;
  highlight.kind = NrstFeature_t::kArea;
  highlight.type = area.type;
  highlight.subtype = area.subtype;
  highlight.position = centre;
  highlight.label = item.GetName();
  highlight.outline = OutlineOf(area);
  SetHighlightFeature(highlight);
}

void Window_t::ShowMapPoint(const fnd::ResultIntf_t& item, const mpl::Map_t& map, const mpl::Point_t& point) {
  ShowSymbol(item, point.position, GetMapPointSymbol(map, point), std::wstring());
}

void Window_t::ShowSymbol(const fnd::ResultIntf_t& item, const geo::Position_t& position, std::uint32_t symbol,
                          const std::wstring& text) {
  // Symbol 0 means there is no icon to draw, so the text alone marks the place.
  if (symbol == 0) {
    ShowText(item, position, text);
    return;
  }
  m_foundMarker.SetWithIcon(this, text, position, GetMapPointSymbolImages(), static_cast<std::int32_t>(symbol), 0);
  Refresh(true);
}

void Window_t::ShowRegion(const fnd::ResultIntf_t& item, geo::Region_t& region) {
  const geo::Box_t bounds = region.GetBounds();
  ZoomToBox(bounds);
  // Empty bounds have no midpoint to mark; the method ends here and leaves an earlier marker as it
  // was.
  if (bounds.IsEmpty()) return;
  ShowText(item, MidpointOf(bounds.GetNorth(), bounds.GetSouth(), bounds.GetEast(), bounds.GetWest()),
           item.GetName());
}

void Window_t::ShowText(const fnd::ResultIntf_t& /*item*/, const geo::Position_t& position, const std::wstring& text) {
  m_foundMarker.Set(this, text, position, 0);
  Refresh(true);
}

// Leaves the current feature and result alone: OnRButtonUp calls this while its savers still hold
// them, and they are emptied when it returns.
void Window_t::ClearFound() {
  m_highlightFeature = NrstFeature_t();
  m_foundMarker.Clear();
  Refresh(true);
}

}  // namespace map
