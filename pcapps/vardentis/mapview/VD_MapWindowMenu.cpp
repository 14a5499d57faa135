// The map window's context menu: what it offers by the items under the
// pointer, the selection, the clipboard and what the current tool is doing,
// and what each of its commands does.

#include <wx/utils.h>

#include <cstdint>
#include <string>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "frame/VD_MainFrame.h"
#include "tools/VD_MapToolSupport.h"
#include "mapview/VD_MapWindow.h"
#include "tools/VD_Pointer.h"
#include "frame/VD_PopupMenu.h"
#include "VD_ProjectSpecific.h"
#include "tools/VD_Router.h"
#include "tools/VD_Ruler.h"
#include "VD_Selection.h"
#include "frame/VD_SystemClipboard.h"
#include "tools/VD_TrackDrawTool.h"
#include "VD_UserDataDialogs.h"
#include "glo/GLO_Exception.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "artw/ART_AutoRouter.h"
#include "artw/ART_RouteUtils.h"
#include "utl/UTL_Saver.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_ResourceString.h"
#include "wlx/WLX_WebLinkManager.h"
#include "wlxw/WLXW_MenuItems.h"
#include "mpl/MPL_MapFactory.h"

namespace vd {

namespace {

constexpr const char* kMenuSource = "VD_MapWindowMenu";

// The context menu's own commands.
enum MenuCommand_t : int {
  kNewWaypointHere = 9212,
  kPlaceWaypointHere = 9213,
  kAddToRoute = 9214,
  kAddToMeasurement = 9215,
  kCancelCommand = 9216,
  kClearFinishedMeasurement = 9217,
  kMoveWaypoint = 9218,
  kExtendRoute = 9219,
  kReplaceRouteSection = 9220,
  kInsertRouteSection = 9221,
  kBeginMeasurement = 9222,
  kClearMeasurement = 9223,
  kDeleteItems = 9224,
  kRemoveFromRoute = 9225,
  kInvertRoute = 9226,
  kRecalculateRoute = 9227,
  kFindNearestPlaces = 9228,
  kDuplicateRoute = 9204,
  kBeginRoute = 32850,
  kBeginTrack = 9407,
  kShowAllMaps = 32862,
  kShowThisMapOnly = 32863,
  kSelectMapsAround = 32899,
};

// The menu modes the tools report as their tool data.
enum MenuMode_t : std::uint32_t {
  kIdleMode = 0,
  kBuildingRouteMode = 1,
  kMeasuringMode = 2,
  kMeasuredMode = 3,
  kMovingWaypointMode = 4,
  // The route edit modes are tested as a closed range, 5 to 8, so a new edit mode has to be
  // numbered inside these bounds, with the last one moved if needed.
  kFirstRouteEditMode = 5,
  kLastRouteEditMode = 8,
};

std::wstring MenuText(unsigned id) { return win::ResourceString_t(id, kMenuSource, __LINE__).Get(); }

// Items carry the window-system ids of their commands.
void AppendItem(map::PopupMenu_t& menu, int command, const std::wstring& text) {
  // The choice comes back as the same window-system id, and OnContextCommand turns it into the
  // command number again before its switch.
  menu.Append(ToWindowId(static_cast<unsigned>(command)), text);
}

void AppendSeparator(map::PopupMenu_t& menu) {
  // An empty menu gets no separator, so none stands at the top. Nothing guards against two in a
  // row: call this only when an item is certain to follow.
  if (menu.GetItemCount() > 0) menu.AppendSeparator();
}

MapWindow_t::RegionLookup_t& RegionLookup() {
  // One lookup is shared by all map windows. It is created empty on first use, and as long as it
  // is empty BuildContextMenu asks the window's own RegionAt.
  static MapWindow_t::RegionLookup_t lookup;
  return lookup;
}

void SendToMainFrame(unsigned command) {
  // Without an application or a main window the command is dropped silently.
  if (Application_t* app = GetApplication(); app != nullptr && app->GetMainWnd() != nullptr) {
    SendCommand(*app->GetMainWnd(), command);
  }
}

bool HasSelectedUserData(const Selection_t& selection) {
  return !selection.GetWaypoints().IsEmpty() || !selection.GetRoutes().IsEmpty() || !selection.GetTracks().IsEmpty();
}

}  // namespace

void MapWindow_t::SetRegionLookup(RegionLookup_t lookup) { RegionLookup() = std::move(lookup); }

void MapWindow_t::AppendRouteItems(map::PopupMenu_t& menu) {
  // The three texts are loaded at the first call and kept for the rest of the run.
  static const std::wstring duplicate = MenuText(8955);
  static const std::wstring invert = MenuText(8961);
  static const std::wstring recalculate = MenuText(8962);
  AppendItem(menu, kDuplicateRoute, duplicate);
  AppendItem(menu, kInvertRoute, invert);
  AppendItem(menu, kRecalculateRoute, recalculate);
}

// Tells which route section command fits the point: 0 none, 1 insert, 2 replace, 3 extend.
// BuildContextMenu uses the number as an index into its tables of texts and commands. With vias A,
// B, C, a click on the line away from waypoints gives 1, on B gives 2, on A or C gives 3.
int MapWindow_t::GetRouteSectionAction(const gdi::Point_t& point) {
  const Selection_t& selection = Selection_t::Instance();
  const RouteKeys_t routes = FindRoutesAt(point);
  std::size_t selected = 0;
  for (const vdb::RouteId_t& key : routes) selected += selection.IsRouteSelected(key) ? 1 : 0;
  // The command must be clear about its route: with no selected route under the point, or with two
  // or more, no section action is offered.
  if (selected != 1) return 0;
  const WaypointKeys_t waypoints = FindWaypointsAt(point);
  if (waypoints.empty()) return 1;
  const vdb::WaypointId_t& first = *waypoints.begin();
  glo::Assert(!selection.GetRoutes().IsEmpty(), kMenuSource, __LINE__);
  const vdb::Route_t* route = GetDatabase().FindRoute(*selection.GetRoutes().begin());
  glo::Assert(route != nullptr, kMenuSource, __LINE__);
  // Both ids are compared through their Key_t base, so that type's equality decides and not one of
  // the waypoint id's own.
  const auto same = [&first](const vdb::WaypointId_t& key) {
    const vdb::Key_t& a = key;
    const vdb::Key_t& b = first;
    return a == b;
  };
  // Needed before the loop's result is used, since the test for the first via below dereferences
  // BeginVias.
  if (route->BeginVias() == route->EndVias()) return 0;
  std::size_t visits = 0;
  bool atLast = false;
  for (auto v = route->BeginVias(); v != route->EndVias(); ++v) {
    // atLast is overwritten at each via, so after the loop it tells whether the last one matches,
    // while visits counts all matches.
    atLast = same(v->key);
    visits += atLast ? 1 : 0;
  }
  if (same(route->BeginVias()->key) || atLast) return 3;
  // With vias A, B, C, B, D a click on B counts two visits and gives 0, because it is unclear
  // which of the two is meant. A waypoint that isn't in the route counts none and gives 0 as well.
  return visits == 1 ? 2 : 0;
}

// Fills the menu from top to bottom: map items, items for the tool's mode, route items, clipboard
// and delete, the base class's items, and Cancel last. The mode read from the tool decides which
// commands make sense, and OnContextCommand carries out the one chosen.
void MapWindow_t::BuildContextMenu(map::PopupMenu_t& menu, const gdi::Point_t& point) {
  const Selection_t& selection = Selection_t::Instance();
  // Only items that are both under the pointer and selected count here. A selected route elsewhere
  // on the map doesn't bring up the route items, nor does an unselected one under the pointer.
  WaypointKeys_t selectedWaypoints;
  for (const vdb::WaypointId_t& key : FindWaypointsAt(point)) {
    if (selection.IsWaypointSelected(key)) selectedWaypoints.insert(key);
  }
  RouteKeys_t selectedRoutes;
  for (const vdb::RouteId_t& key : FindRoutesAt(point)) {
    if (selection.IsRouteSelected(key)) selectedRoutes.insert(key);
  }
  const bool basemapOpen = GetMapCache() != nullptr && GetMapCache()->GetMapFactory().GetBaseMap().IsOpen();

  // 1. The maps of an overlapping-maps product, with the map tool.
  if (GetTool() == &GetMapTool() && HasProduct() && GetProduct().GetRecord().layered) {
    glo::Optional_t<std::uint32_t> region;
    try {
      // The lookup set through SetRegionLookup takes precedence over RegionAt. A failure is passed
      // on with a note added, and OnRButtonUp then reports it and shows no menu.
      region = RegionLookup() ? RegionLookup()(*this, point) : RegionAt(point.x, point.y);
    } catch (RegionIdException_t& e) {
      e.AppendMessage(L"\nBuilding overlapping map context menu");
      throw;
    }
    const bool userMode = IsUserModeActive();
    // With only map A shown, a click on A offers just the return to all maps, while a click on B
    // offers both items. Outside user mode, a click on a tile offers only showing that one.
    const bool showOnly =
        region.IsSet() && (!userMode || GetUserModeMapCache().GetMapSet().count(region.Get()) == 0);
    if (userMode || showOnly) AppendSeparator(menu);
    if (userMode) AppendItem(menu, kShowAllMaps, MenuText(9083));
    if (showOnly) AppendItem(menu, kShowThisMapOnly, MenuText(9084));
  }

  map::Tool_t* tool = GetTool();
  const std::uint32_t mode = tool != nullptr ? tool->GetToolData() : kIdleMode;
  if (mode == kMeasuredMode) {
    AppendSeparator(menu);
    AppendItem(menu, kClearFinishedMeasurement, MenuText(9085));
  }

  bool routeItems = false;
  bool cancel = false;
  // The flag records that the route items are already in the menu, so the general block further
  // down doesn't add them a second time.
  const auto appendRouteItemsHere = [&] {
    if (selectedRoutes.size() == 1) {
      AppendRouteItems(menu);
      routeItems = true;
    }
  };
  const auto appendNewItems = [&] {
    AppendSeparator(menu);
    AppendItem(menu, kNewWaypointHere, MenuText(9090));
    AppendItem(menu, kBeginRoute, MenuText(9091));
    // The track draw tool begins the track; without it there is no item.
    if (GetToolOfCommand(kTrackDrawToolCommand) != nullptr) AppendItem(menu, kBeginTrack, MenuText(9406));
    AppendItem(menu, kBeginMeasurement, MenuText(9092));
    if (basemapOpen) {
      AppendSeparator(menu);
      AppendItem(menu, kFindNearestPlaces, MenuText(9150));
      // A highlighted line or area (a coast, the sea) is no place of its
      // own: without a position its links would be left out, and with one
      // they would be for some point of it far from the click. Its links
      // are for the place clicked, a point feature's for the point.
      const geo::Position_t clicked = GetProjector().ScreenToMap(point);
      // A local copy, so replacing its position below doesn't touch the window's current feature.
      map::NrstFeature_t place = GetCurrentFeature();
      using Kind_t = map::NrstFeature_t::Kind_t;
      if (!place.position.IsSet() || place.kind == Kind_t::kLine || place.kind == Kind_t::kAddressLine ||
          place.kind == Kind_t::kArea)
        place.position = clicked;
      wlx::AppendMapMenuItems(wlx::WebLinkManager_t::Instance(), menu, clicked, place);
    }
  };
  if (mode == kIdleMode) {
    // With exactly one selected waypoint under the pointer, the route section actions aren't
    // considered. Moving is offered for user waypoints only; the items for new things appear
    // either way.
    if (selectedWaypoints.size() == 1) {
      if (selectedWaypoints.begin()->IsUserWaypoint()) {
        AppendSeparator(menu);
        AppendItem(menu, kMoveWaypoint, MenuText(9086));
      }
      appendNewItems();
    } else {
      const int action = GetRouteSectionAction(point);
      // The two tables run in parallel and are indexed by the action. Entry 0 is only a filler, as
      // action 0 takes the branch below.
      constexpr unsigned kActionTexts[] = {0, 9087, 9088, 9089};
      constexpr int kActionCommands[] = {0, kInsertRouteSection, kReplaceRouteSection, kExtendRoute};
      if (action == 0) {
        appendNewItems();
      } else {
        AppendSeparator(menu);
        AppendItem(menu, kActionCommands[action], MenuText(kActionTexts[action]));
        appendRouteItemsHere();
      }
    }
  } else if (mode == kMeasuredMode) {
    appendNewItems();
  } else if (mode == kBuildingRouteMode) {
    // The mode number alone isn't enough: the tool must really be the router, and it must accept a
    // point here. If not, the add item is missing but Cancel is still offered.
    if (tool == m_router.get() && m_router->CanAddPointAt(point)) {
      AppendSeparator(menu);
      AppendItem(menu, kAddToRoute, MenuText(9094));
      appendRouteItemsHere();
    }
    cancel = true;
  } else if (mode == kMeasuringMode) {
    AppendSeparator(menu);
    AppendItem(menu, kAddToMeasurement, MenuText(9093));
    AppendItem(menu, kClearMeasurement, MenuText(9085));
    cancel = true;
  } else if (mode == kMovingWaypointMode) {
    AppendSeparator(menu);
    AppendItem(menu, kPlaceWaypointHere, MenuText(9120));
    cancel = true;
  } else if (mode >= kFirstRouteEditMode && mode <= kLastRouteEditMode) {
    // The route edit modes belong to the pointer tool, so the same test as for the router is made
    // against the pointer.
    if (tool == m_pointer.get() && m_pointer->CanAddPointAt(point)) {
      AppendSeparator(menu);
      AppendItem(menu, kAddToRoute, MenuText(9094));
      appendRouteItemsHere();
    }
    cancel = true;
  }

  // Reached with the flag unset when, for example, a selected route is clicked while measuring, or
  // when no section action applies.
  if (selectedRoutes.size() == 1 && !routeItems) {
    AppendSeparator(menu);
    AppendRouteItems(menu);
  }
  if (const glo::Optional_t<std::wstring> remove = GetRemoveFromRouteText(false); remove.IsSet()) {
    AppendSeparator(menu);
    AppendItem(menu, kRemoveFromRoute, remove.Get());
  }
  const bool hasSelection = HasSelectedUserData(selection);
  if (hasSelection && basemapOpen) {
    AppendSeparator(menu);
    AppendItem(menu, kSelectMapsAround, win::ResourceString_t(2531, kMenuSource, __LINE__)
                                       .Format(selection.GetItemTypeName(), kMenuSource, __LINE__));
  }
  bool canPaste = false;
  {
    // The clipboard object lives only in this block, so it is gone before the rest of the menu is
    // built and before a command such as Paste can need the clipboard.
    SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
    canPaste = vdb::ClipboardHasDatabase(clipboard);
  }
  if (hasSelection || canPaste) {
    AppendSeparator(menu);
    if (hasSelection) {
      AppendItem(menu, static_cast<int>(cmd::kEditCut), MenuText(8957));
      AppendItem(menu, static_cast<int>(cmd::kEditCopy), MenuText(8958));
    }
    if (canPaste) AppendItem(menu, static_cast<int>(cmd::kEditPaste), MenuText(8959));
    // This test is on the whole selection, not just waypoints, routes and tracks. If something
    // else is selected and the clipboard can be pasted, Delete appears without Cut and Copy.
    if (!selection.IsEmpty()) {
      AppendItem(menu, kDeleteItems, win::ResourceString_t(9065, kMenuSource, __LINE__)
                                    .Format(selection.GetItemTypeName(), kMenuSource, __LINE__));
    }
  }
  // The base's Show On Map, Predict Tides and Properties.
  map::SelectorWindow_t::BuildContextMenu(menu, point);
  if (cancel) {
    AppendSeparator(menu);
    AppendItem(menu, kCancelCommand, MenuText(9095));
  }
}

glo::Optional_t<std::wstring> MapWindow_t::GetShowOnMapMenuText() const {
  // With a selection the text names the type of the selected items; without one the base class
  // decides, and its unset result means no such item.
  const Selection_t& selection = Selection_t::Instance();
  if (selection.IsEmpty()) return map::SelectorWindow_t::GetShowOnMapMenuText();
  return win::ResourceString_t(9067, kMenuSource, __LINE__).Format(selection.GetItemTypeName(), kMenuSource, __LINE__);
}

glo::Optional_t<std::wstring> MapWindow_t::GetPropertiesMenuText() const {
  const Selection_t& selection = Selection_t::Instance();
  // Several selected items are treated like none here, since properties are shown for one item at
  // a time.
  if (selection.GetCount() != 1) return map::SelectorWindow_t::GetPropertiesMenuText();
  return win::ResourceString_t(9068, kMenuSource, __LINE__).Format(selection.GetItemTypeName(), kMenuSource, __LINE__);
}

// Carries out the choice made in the menu. The right press that opened the menu is still pending
// in the tool, so most commands first cancel it through release, while Cancel and the measurement
// clearing ones hand the tool a right release instead.
bool MapWindow_t::OnContextCommand(std::uint32_t flags, const gdi::Point_t& point, int chosen) {
  // Zero means the menu was closed without a choice and is kept out of the id conversion.
  const int command = chosen == 0 ? 0 : static_cast<int>(FromWindowId(chosen));
  // The commands run knowing where the menu was opened.
  const utl::Saver_t<glo::Optional_t<gdi::Point_t>> pointSaver(m_contextMenuPoint);
  // Set after the saver was made, so the earlier value returns on every way out, exceptions
  // included.
  m_contextMenuPoint = point;
  map::Tool_t* tool = GetTool();
  const auto release = [tool] {
    if (tool != nullptr) tool->CancelRButton();
  };
  // Plays a left click at the point where the menu was opened. The tool is fetched anew and not
  // taken from the captured one, because begin may have changed it just before.
  const auto click = [this, flags, point] {
    if (map::Tool_t* current = GetTool()) {
      current->OnLButtonDown(flags | map::kMouseKeyLeft, point);
      current->OnLButtonUp(flags, point);
    }
  };
  // The order counts: the old tool drops its right press, the new one becomes current and is
  // cancelled back to its start state, and only then does the click begin the operation at the
  // menu's point.
  const auto begin = [&](map::Tool_t* next) {
    release();
    SetTool(next);
    if (map::Tool_t* current = GetTool()) current->Cancel();
    click();
  };
  if (wlx::WebLinkManager_t::IsWebLinkCommand(command)) {
    release();
    wlx::WebLinkManager_t::Instance().OnCommand(command);
    return true;
  }
  const bool hasSelection = HasSelectedUserData(Selection_t::Instance());
  switch (command) {
    case 0: release(); return true;
    case kShowOnMapCommand:
      // A selection sends the command to the main frame, which acts on the selected items;
      // otherwise the base class handles it. The Properties case follows the same split, matching
      // the item texts chosen in GetShowOnMapMenuText and GetPropertiesMenuText.
      if (!hasSelection) return map::SelectorWindow_t::OnContextCommand(flags, point, command);
      release();
      SendToMainFrame(9191);
      return true;
    case kFeaturePropertiesCommand:
      if (!hasSelection) return map::SelectorWindow_t::OnContextCommand(flags, point, command);
      release();
      SendToMainFrame(cmd::kEditProperties);
      return true;
    case kPredictTidesCommand: release(); return map::SelectorWindow_t::OnContextCommand(flags, point, command);
    case kDuplicateRoute:
      release();
      glo::Assert(m_contextRoute.IsSet(), kMenuSource, __LINE__);
      art::DuplicateRoute(m_contextRoute.Get(), GetDatabase());
      return true;
    case kNewWaypointHere: release(); NewWaypointAt(point); return true;
    case kPlaceWaypointHere:
    case kAddToRoute:
    case kAddToMeasurement:
      release();
      // The item does what a left click at this point would do, so the tool's own click handling
      // adds the point or sets the waypoint down.
      click();
      return true;
    case kCancelCommand:
    case kClearFinishedMeasurement:
      // The right release isn't cancelled but delivered, and the tool itself ends its operation or
      // clears the finished measurement.
      if (tool != nullptr) tool->OnRButtonUp(flags, point);
      return true;
    case kMoveWaypoint:
    case kExtendRoute:
    case kReplaceRouteSection:
    case kInsertRouteSection: begin(m_pointer.get()); return true;
    case kBeginMeasurement: begin(m_ruler.get()); return true;
    case kBeginRoute: begin(m_router.get()); return true;
    case kBeginTrack: {
      // The click starts a new track, whatever track is active.
      release();
      // Not done through begin, as the draw tool has to enter new-track mode between becoming
      // current and receiving the click.
      TrackDrawTool_t& draw = GetTrackDrawTool();
      SetTool(&draw);
      draw.EnterNewTrackMode();
      click();
      return true;
    }
    case kClearMeasurement:
      if (tool != nullptr) {
        // A single right release is what Cancel sends while measuring and what clears a finished
        // measurement. Clearing a running one takes both, so the release for the open press is
        // followed by a complete second right click.
        tool->OnRButtonUp(flags, point);
        tool->OnRButtonDown(flags | map::kMouseKeyRight, point);
        tool->OnRButtonUp(flags, point);
      }
      return true;
    case kDeleteItems: release(); SendToMainFrame(cmd::kEditDelete); return true;
    case kRemoveFromRoute: release(); SendToMainFrame(9201); return true;
    case kInvertRoute: release(); RebuildContextRoute(true); return true;
    case kRecalculateRoute: release(); RebuildContextRoute(false); return true;
    case kFindNearestPlaces: release(); return FindNearestPlacesAt(point);
    case kShowAllMaps: ShowAllMaps(); return true;
    case kShowThisMapOnly: ShowThisMapOnly(point); return true;
    default:
      release();
      // Commands without a case of their own, such as Cut, Copy and Paste, go to the main frame
      // under their command number.
      SendToMainFrame(static_cast<unsigned>(command));
      return true;
  }
}

// Inverts or recalculates the route that was clicked, using the map factory of the window. The
// busy cursor lasts until the method is left, by whichever way.
void MapWindow_t::RebuildContextRoute(bool invert) {
  glo::Assert(m_contextRoute.IsSet(), kMenuSource, __LINE__);
  const vdb::RouteId_t key = m_contextRoute.Get();
  const wxBusyCursor wait;
  Document_t& document = Document_t::GetDocument();
  vdb::Database_t& database = GetDatabase();
  tui::TaskThreadingIntf_t& threading = m_routeCalculation->GetTaskThreading();
  const mpl::MapFactory_t& shared = GetMapFactory();
  const mpl::MapFactory_t* maps = &shared;
  // Starts as the old key, so the context route stays valid even if the call reports no other one.
  vdb::RouteId_t result = key;
  try {
    if (invert) {
      art::InvertRoute(threading, ProjectSpecific_t::Instance(), maps, key, database, true, false, &result);
    } else {
      art::RecalculateRoute(threading, ProjectSpecific_t::Instance(), maps, key, database, false, &result);
    }
  } catch (const art::RouteAborted_t&) {
    // An aborted calculation may have left a transaction open. Rolling it back undoes the partial
    // changes, and m_contextRoute keeps the old key.
    document.RollBackOpenTransaction();
    return;
  }
  m_contextRoute = result;
}

void MapWindow_t::NewWaypointAt(const gdi::Point_t& point) {
  // Found items are cleared before the dialog opens, so this happens even if no waypoint comes of
  // it.
  ClearFound();
  try {
    GetUserDataDialogs().OpenNewWaypointAt(*this, point);
  } catch (const glo::OutOfRange_t&) {
    // No waypoint can stand there: the command ends.
  }
}

bool MapWindow_t::FindNearestPlacesAt(const gdi::Point_t& point) {
  // The menu offers this command only with an open base map, and the assertion holds the method to
  // the same condition. The null test comes first because the second half dereferences the cache.
  glo::Assert(GetMapCache() != nullptr && GetMapCache()->GetMapFactory().GetBaseMap().IsOpen(), kMenuSource,
              __LINE__);
  const geo::Position_t at = GetProjector().ScreenToMap(point);
  // Only a dialog result of 1 yields false; every other result counts as handled, and
  // OnContextCommand returns this value unchanged.
  return GetUserDataDialogs().OpenFindNearest(at, std::wstring(), std::wstring(), 0) != 1;
}

}  // namespace vd
