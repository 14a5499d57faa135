#pragma once
// The main frame's map window: a selector window over the open document,
// with its tools (the zoom and hand tools and the selector's map tool so
// far), their commands and keys, the zoom commands, and the current tool
// kept across runs in "CurrentTool". It finds the document's waypoints,
// routes and tracks under the pointer ahead of the map features, asks the
// user among overlapping items on a right click, makes waypoints from map
// features, keeps the tool and position panes of the status bar, and can
// show one chosen tile alone (user mode). Its edit commands (Delete, Cut,
// Copy, Remove Waypoint(s) from Route, Properties, the new items, Join and
// Duplicate) serve the list pages too, and its context menu offers them by
// what lies under the pointer.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "map/link/MAP_SlaveModeScaleLink.h"
#include "mapw/MAP_Hand.h"
#include "mapw/MAP_SelectorWindow.h"
#include "mapw/MAP_Zoomer.h"
#include "mapview/VD_UserModeMapCache.h"
#include "geo/GEO_Polyline.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/database/VDB_Database.h"

namespace map {
class ScreenMapCache_t;
}
namespace tui {
class TaskThreadingIntf_t;
}

namespace vd {

class LegCalculation_t;
class Pointer_t;
class Router_t;
class Ruler_t;
class TrackDivideTool_t;
class TrackDrawTool_t;
class TrackEraseTool_t;
class TrackJoinTool_t;
class TrackPointTool_t;
class WaypointTool_t;

class MapWindow_t : public map::SelectorWindow_t {
 public:
  // The commands that make a tool current.
  static constexpr unsigned kMapToolCommand = 124;
  static constexpr unsigned kZoomToolCommand = 9186;
  static constexpr unsigned kHandToolCommand = 9198;
  static constexpr unsigned kSelectionToolCommand = 8707;
  static constexpr unsigned kRouteToolCommand = 8709;
  static constexpr unsigned kWaypointToolCommand = 8712;
  static constexpr unsigned kDistanceToolCommand = 8713;
  static constexpr unsigned kTrackDrawToolCommand = 9386;
  static constexpr unsigned kTrackEraseToolCommand = 9387;
  static constexpr unsigned kTrackPointToolCommand = 9388;
  static constexpr unsigned kTrackJoinToolCommand = 9389;
  static constexpr unsigned kTrackDivideToolCommand = 9390;
  // The zoom commands of the menu and the tool's cancel (Esc).
  static constexpr unsigned kZoomInCommand = 9183;
  static constexpr unsigned kZoomOutCommand = 9184;
  static constexpr unsigned kZoomInMaxCommand = 9187;
  static constexpr unsigned kZoomOutRegionCommand = 9188;
  static constexpr unsigned kCancelToolCommand = 2626;
  // The "CurrentTool" codes of the tools the window has.
  static constexpr int kZoomToolCode = 1;
  static constexpr int kHandToolCode = 2;
  static constexpr int kSelectionToolCode = 3;
  static constexpr int kWaypointToolCode = 4;
  static constexpr int kRouteToolCode = 5;
  static constexpr int kMapToolCode = 6;
  static constexpr int kDistanceToolCode = 7;
  static constexpr int kTrackDrawToolCode = 8;
  static constexpr int kTrackEraseToolCode = 9;
  static constexpr int kTrackPointToolCode = 10;
  static constexpr int kTrackJoinToolCode = 11;
  static constexpr int kTrackDivideToolCode = 12;
  // The letters of accelerator table 196, each with the command of its tool.
  struct ToolKey_t {
    char key;
    unsigned command;
  };
  static constexpr ToolKey_t kToolKeys[] = {{'H', kHandToolCommand},       {'Z', kZoomToolCommand},
                                            {'M', kMapToolCommand},        {'S', kSelectionToolCommand},
                                            {'R', kRouteToolCommand},      {'D', kDistanceToolCommand},
                                            {'W', kWaypointToolCommand},   {'T', kTrackDrawToolCommand},
                                            {'E', kTrackEraseToolCommand}, {'P', kTrackPointToolCommand},
                                            {'J', kTrackJoinToolCommand},  {'C', kTrackDivideToolCommand}};

  // Observes the document that exists when it is made.
  explicit MapWindow_t(wxWindow* parent);
  ~MapWindow_t() override;

  // The open document's database and what its user data is drawn from;
  // glo::Assert_t (source "Document") while there is no document.
  vdb::Database_t& GetDatabase() override;
  const map::VdbRenderDatasetIntf_t& GetRenderDataset() override;
  // "<tile>, <parent region>, <size>" (9050 between); empty when the
  // basemap is closed. A tile the region directory does not know gives its
  // name alone and warning 9079, once per region and run and never while
  // the mouse is captured (the map tool asks while it hovers and drags).
  std::wstring GetRegionText(std::uint32_t regionId) override;
  // A product other than "No Map" is shown (the map tool has tiles to
  // pick).
  bool HasProduct() const;

  // Adds the library's map and label layers once the tile queue runs (the
  // start-up's step after it); later calls do nothing. The window's other
  // layers come with CreateLayers, which its owner calls once it is made.
  void ShowMapLayers();

  // The selected product, or the empty product when none is.
  const tdb::Product_t& GetProductSelection() const;
  // The product check sees each product before it is shown and may throw
  // what showing it would; tests make products fail with it.
  void ApplyProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;
  using ProductCheck_t = std::function<void(const tdb::Product_t&)>;
  static void SetProductCheck(ProductCheck_t check);

  // The zoom level, 0 the coarsest scale.
  int GetZoomLevel() const { return static_cast<int>(map::Window_t::GetZoomLevel()); }
  void SetZoomLevel(int level);
  // The scale names of the current distance units, in the table's order
  // (index 0 the most detailed, zoom level count - 1).
  static std::vector<std::wstring> GetScaleNames();

  // The tool a select command makes current; null for a tool the window
  // does not have yet (its command stays disabled).
  map::Tool_t* GetToolOfCommand(unsigned command);
  map::Tool_t& GetZoomTool() { return *m_zoom; }
  map::Tool_t& GetHandTool() { return *m_hand; }
  Pointer_t& GetSelectionTool() { return *m_pointer; }
  WaypointTool_t& GetWaypointTool() { return *m_waypointTool; }
  Router_t& GetRouteTool() { return *m_router; }
  Ruler_t& GetDistanceTool() { return *m_ruler; }
  TrackDivideTool_t& GetTrackDivideTool() { return *m_trackDivide; }
  TrackDrawTool_t& GetTrackDrawTool() { return *m_trackDraw; }
  TrackEraseTool_t& GetTrackEraseTool() { return *m_trackErase; }
  TrackPointTool_t& GetTrackPointTool() { return *m_trackPoint; }
  TrackJoinTool_t& GetTrackJoinTool() { return *m_trackJoin; }
  // Whether a select command is enabled: a tool the window has (the map
  // tool with a product shown; Track Erase, Point Select and Divide while
  // the document has a track, Track Join while it has two, each also while
  // it is the current tool).
  bool IsToolCommandEnabled(unsigned command);
  // The "CurrentTool" code of a tool; 0 for one that has none.
  int GetToolCode(const map::Tool_t* tool);
  // Makes the tool of a "CurrentTool" value current: 2 the hand, 3 and 8
  // to 12 the selection tool (the track tools start afresh), 4 the waypoint
  // tool, 5 the route tool, 6 the map tool, 7 the distance/bearing tool,
  // anything else (and no value) the zoom tool.
  void RestoreCurrentTool(const glo::Optional_t<int>& code);
  // Writes the current tool's code to "CurrentTool"; nothing for a tool
  // without one.
  void SaveCurrentTool();

  // Popups over more than three features add the hint that the context
  // menu lists them: not with the zoom tool, nor while exactly one item is
  // selected.
  bool OffersMoreHint() const override;
  // The centre crosshair is drawn while "ShowCrossHair" holds.
  bool ShowCrosshair() const override;
  // The distance a dragged thumb has scrolled, into status pane 9193.
  void OnHorzThumbTrack(int position) override;
  void OnVertThumbTrack(int position) override;
  // "W <distance>" for a negative position, else "E <distance>"; vertically
  // "N" and "S".
  std::wstring FormatScrollDistance(bool horizontal, int position) const;

  // The program's activation reaches the window's tool.
  void OnAppActivate(bool active);
  bool IsAppActive() const { return m_appActive; }

  // ---- The context menu ----
  // By what lies under the point, the selection, the clipboard and the
  // current tool's menu mode (its tool data): the map items of the map
  // tool, the tools' items, the route items, Remove Waypoint from Route,
  // Select Maps Around, Cut, Copy, Paste and Delete, the base's items and
  // Cancel; the web links after Find Nearest Places.
  void BuildContextMenu(map::PopupMenu_t& menu, const gdi::Point_t& point) override;
  bool OnContextCommand(std::uint32_t flags, const gdi::Point_t& point, int command) override;
  glo::Optional_t<std::wstring> GetShowOnMapMenuText() const override;
  glo::Optional_t<std::wstring> GetPropertiesMenuText() const override;
  // 0 none, 1 insert a section, 2 replace a via point, 3 extend the route:
  // what the pointer would do with the one selected route under the point.
  int GetRouteSectionAction(const gdi::Point_t& point);
  // Duplicate, Invert and Recalculate Route.
  void AppendRouteItems(map::PopupMenu_t& menu);
  // The waypoint dialog for a new waypoint at the point (from the
  // highlighted feature when it has a position).
  void NewWaypointAt(const gdi::Point_t& point);
  // The nearest-places dialog for the position under the point; false when
  // it closed with OK (its found places stay highlighted).
  bool FindNearestPlacesAt(const gdi::Point_t& point);
  // The point the context menu was opened at, while one of its commands
  // runs.
  const glo::Optional_t<gdi::Point_t>& GetContextMenuPoint() const { return m_contextMenuPoint; }
  // The tile lookup for the overlapping-maps items; tests make it fail.
  using RegionLookup_t = std::function<glo::Optional_t<std::uint32_t>(MapWindow_t&, const gdi::Point_t&)>;
  static void SetRegionLookup(RegionLookup_t lookup);

  // ---- Edit and selection commands ----
  // The text of Remove Waypoint(s) from Route when every selected waypoint
  // lies in one route, or in several of which exactly one is selected;
  // none otherwise. Not for the menu (the context menu's form): without the
  // "&" and the key.
  glo::Optional_t<std::wstring> GetRemoveFromRouteText(bool forMenu);
  // Puts the selection on the clipboard: the database clip, the list
  // pages' rows as text and, for one selected track, its selected points
  // (or the whole track) as a track clip. False, touching nothing, when
  // nothing is selected.
  bool CopySelection();
  // Delete: selected routes, waypoints (asking for route waypoints), the
  // routes through them repaired, tracks or the active track's selected
  // points, maps and every route without points, as one undo step; a
  // cancelled repair takes everything back.
  void DeleteSelection();
  void RemoveWaypointsFromRoute();
  void OnProperties();
  void OnNewWaypoint();
  void OnNewRoute();
  void OnNewTrack();
  void OnDuplicateRoute();
  void OnNewRouteFromSelectedWaypoints();
  void OnJoinSelectedTracks();
  // Two or more selected tracks, each with times, none overlapping another.
  bool CanJoinSelectedTracks();
  // The question Delete asks for a route waypoint (Yes 6, Yes to All 4115,
  // No 7, No to All 4116); tests answer it.
  using RouteWaypointQuestion_t = std::function<int(const std::wstring& question, const std::wstring& title)>;
  static void SetRouteWaypointQuestion(RouteWaypointQuestion_t question);
  // Where the route repairs and the context menu's route commands run: the
  // threading tests give, else a modal progress dialog each.
  void SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading);
  geo::Box_t GetVisibleBox() const { return GetScale().GetVisibleBox(); }

  const geo::Position_t GetCenter() const { return GetScale().GetCenter(); }
  void CenterOn(const geo::Position_t& position) { SetCenter(position); }

  // ---- Find, Zoom to Selected and Select Maps Around ----
  static constexpr unsigned kFindPlacesCommand = 9197;
  static constexpr unsigned kFindNearestCommand = 32869;
  static constexpr unsigned kFindRecentCommand = 32870;
  static constexpr unsigned kZoomToSelectedCommand = 9191;
  static constexpr unsigned kSelectMapsAroundCommand = 32899;
  // Find Places and Find Nearest Places need a loaded product (Find Places
  // one that can be searched); a dialog that ends other than with OK takes
  // the found place away.
  bool CanFindPlaces();
  void FindPlaces();
  // From the view's centre.
  void FindNearestPlaces();
  void FindRecentPlaces();
  // Centres on a single position at the current scale, else fits the
  // selected items' box; maps of one product switch to it first (a
  // cancelled disk prompt ends the command). Nothing to show leaves the
  // view.
  void ZoomToSelection();
  // A product loaded, waypoints, routes or tracks selected and no map.
  bool CanSelectMapsAround();
  // The tiles of the loaded product under the selected items go into the
  // map set as one undo step (tiles already there and tiles without image
  // files are left out).
  void SelectMapsAround();
  // The tiles whose definition area holds a point of the line (or the
  // position); the areas are asked for at the drawing resolution, then
  // finer up to the map's first level while none answers.
  void AddTilesAroundPolyline(const geo::Polyline_t& polyline, std::set<std::uint32_t>& tiles);
  void AddTilesAroundPosition(const geo::Position_t& position, std::set<std::uint32_t>& tiles);
  // The area queries made so far (the tests count the chunks).
  unsigned GetTileQueryCount() const { return m_tileQueries; }

  // ---- Input routing and the status panes ----
  static constexpr unsigned kToolStatusPane = 9192;
  static constexpr unsigned kPositionPane = 9193;
  // Pixels around a point that still hit: 8 for waypoints (kind 0), 6 for
  // routes and tracks (1, 2), 8 for map features.
  int GetHitTolerance(std::int32_t kind) const override;
  // Outside the screen polygon, or with the tool's left button down, the
  // tool forgets its right press; a tool that takes right clicks, and the
  // zoom tool, get the release; otherwise the context-menu sequence runs,
  // and the context waypoint and route are empty again after it, however
  // it ends.
  void OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) override;
  // Enter with exactly one item selected (of any kind) runs Properties
  // (9200) as the menu would.
  void HandleKeyDown(std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags) override;
  // Pane 9192: the current tool's status text (nothing without a tool).
  void OnUpdateToolStatusPane();
  // Pane 9193: the text for the pointer at a screen point.
  void OnUpdatePositionPane();
  // A tool's own context menu at the window point, shown as the window's
  // menus are; the command chosen, 0 when dismissed.
  int TrackToolMenu(const map::PopupMenu_t& menu, const gdi::Point_t& point);
  // The terrain's elevation at the position from the maps the display
  // holds open; empty where they have no elevation data.
  glo::Optional_t<double> GetMapElevationAt(const geo::Position_t& position);
  // The position under the pointer in the user's grid, then ", " and the
  // elevation where the maps give one; empty while the window is inactive,
  // when the point is over another window (the mini map) or outside the
  // screen rectangle. A position the grid cannot show gives "", a failing
  // elevation leaves the position alone.
  std::wstring GetPositionPaneText(const wxPoint& screenPoint);
  const glo::Optional_t<vdb::WaypointId_t>& GetContextWaypoint() const { return m_contextWaypoint; }
  const glo::Optional_t<vdb::RouteId_t>& GetContextRoute() const { return m_contextRoute; }

  // ---- User data under the pointer (key order) ----
  using WaypointKeys_t = vdb::Database_t::WaypointKeySet_t;
  using RouteKeys_t = vdb::Database_t::RouteKeySet_t;
  using TrackKeys_t = vdb::Database_t::TrackKeySet_t;
  struct UserData_t {
    WaypointKeys_t waypoints;
    RouteKeys_t routes;
    TrackKeys_t tracks;
    std::size_t GetCount() const { return waypoints.size() + routes.size() + tracks.size(); }
  };
  // Waypoints within 8 pixels that the category filter lets through and
  // that route calculation did not make; routes and tracks within 6.
  WaypointKeys_t FindWaypointsAt(const gdi::Point_t& point);
  RouteKeys_t FindRoutesAt(const gdi::Point_t& point);
  TrackKeys_t FindTracksAt(const gdi::Point_t& point);
  UserData_t FindUserDataAt(const gdi::Point_t& point);
  // Inserts a waypoint made from the feature at the position (the
  // feature's own position wins) into the document and returns its key;
  // the caller closes the transaction. As a route point, a feature of
  // kinds 3 to 7 becomes a map point that keeps its map reference.
  vdb::WaypointId_t CreateWaypointFromFeature(const map::NrstFeature_t& feature, const geo::Position_t& position,
                                              bool asRoutePoint);

  // ---- Items under the pointer ----
  // The first step of a right click: with one selected item under the
  // point it stays the selection; otherwise, with more than one item
  // there, the user chooses from the overlapping-items menu (false when he
  // dismisses it) and the choice is selected or highlighted.
  bool PickFeatureAt(const gdi::Point_t& point) override;
  void AppendOverlappingItems(const UserData_t& userData, const map::NearestFeatureResults_t& features,
                              map::PopupMenu_t& menu);
  void ApplyOverlappingChoice(const UserData_t& userData, const map::NearestFeatureResults_t& features,
                              std::size_t index, const gdi::Point_t& point);
  // Waypoints, routes, tracks, then map features; nothing when checkInput
  // is set and input waits after any stage.
  std::vector<map::NrstFeature_t> FindFeaturesAt(const gdi::Point_t& point, bool checkInput) override;
  // The hover popups' text and anchor, else the first item there with its
  // window point, else an empty name and (0, 0).
  std::pair<std::wstring, gdi::Point_t> GetLabelAt(const gdi::Point_t& point);
  // The waypoint a click stands for: the context waypoint; else, with no
  // highlighted feature, the first waypoint there or one made from the map
  // there; else one made from the highlighted feature.
  vdb::WaypointId_t GetWaypointForPoint(const gdi::Point_t& point);
  vdb::WaypointId_t GetMapWaypointAt(const gdi::Point_t& point, bool asRoutePoint);
  vdb::WaypointId_t GetMapWaypointAtPosition(const geo::Position_t& position, bool asRoutePoint);
  // In user mode the maps drawn where the point lies in their clip, and the
  // open basemap; no maps before the first paint made the screen's map
  // list.
  void GetSearchMaps(map::NearestMapQuery_t& out, const geo::Circle_t& area) override;

  // ---- Display state, user mode, printing ----
  // Shows only the tile under the point: its maps drawn by a user-mode
  // layer over the map image, detail maps counted as off.
  void ShowThisMapOnly(const gdi::Point_t& point);
  // Leaves user mode and takes the user-mode layer away.
  void ShowAllMaps();
  bool IsUserModeActive() const { return m_userModeMapCache != nullptr && m_userModeMapCache->IsUserMode(); }
  // The maps the user picked himself, shown instead of the library's
  // choice; made by the first "Show This Map Only" (glo::Assert_t before).
  const vd::UserModeMapCache_t& GetUserModeMapCache() const {
    glo::Assert(m_userModeMapCache != nullptr, "VD_MapWindow", __LINE__);
    return *m_userModeMapCache;
  }
  // Stores "DrawDetailedMaps" (its listeners hear only of a change).
  void SetDrawDetailedMaps(bool on);
  // Always leaves user mode, also for the current product.
  void SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;
  // The base's printing; a printer that cannot take the picture shows 9077,
  // any other failure 9078, and nothing is thrown.
  void PrintMap(cairo_t* page) override;

 private:
  // Follows the sibling programs' views and tells them ours; a view that
  // arrives is painted at once.
  class SlaveLink_t : public map::SlaveModeScaleLink_t {
   public:
    SlaveLink_t(MapWindow_t& window, map::ScaleIntf_t& scale);
    void OnSlaveModeChanged(const map::ProjectorView_t& view) override;

   private:
    MapWindow_t& m_window;
  };

  void BindToolCommands();
  // The menu shows the tool letters and the zoom keys, and the toolkit then
  // takes them as the frame's accelerators. They are the map's keys only:
  // a plain key pressed elsewhere in the frame marks itself here, and the
  // command it brings is dropped.
  void WatchForeignKeys();
  bool IsFromForeignKey(unsigned command);
  void OnFrameKey(wxKeyEvent& event);
  void BindZoomCommands();
  void BindEditCommands();
  void BindFindCommands();
  // Invert (true) or recalculate the context route as one undo step; a
  // cancel rolls back and keeps the context route.
  void RebuildContextRoute(bool invert);
  void SetAccelerators();
  // The document the window was made over still exists.
  bool HasDocument() const;
  // The selector window's layers; then "DrawDetailedMaps" is applied
  // again, as off while user mode is on.
  void CreateRenderers() override;
  // Draws nothing once the document is gone (the program is closing): the
  // user-data layers read it.
  void Draw(gdi::Layer_t& picture) override;
  // The distance/bearing tool's path while it is the current tool.
  void DrawOverMap(gdi::RenderIntf_t& renderer) override;

  std::unique_ptr<map::Zoomer_t> m_zoom;
  std::unique_ptr<map::Hand_t> m_hand;
  std::unique_ptr<Pointer_t> m_pointer;
  std::unique_ptr<WaypointTool_t> m_waypointTool;
  std::unique_ptr<Router_t> m_router;
  std::unique_ptr<Ruler_t> m_ruler;
  std::unique_ptr<TrackDivideTool_t> m_trackDivide;
  std::unique_ptr<TrackDrawTool_t> m_trackDraw;
  std::unique_ptr<TrackEraseTool_t> m_trackErase;
  std::unique_ptr<TrackPointTool_t> m_trackPoint;
  std::unique_ptr<TrackJoinTool_t> m_trackJoin;
  // The document observed; detached from only while it still exists.
  bool m_observing = false;
  unsigned m_documentSerial = 0;
  // Last member: it goes first, while the scale it listens to still exists.
  std::unique_ptr<SlaveLink_t> m_slaveLink;
  bool m_appActive = false;
  bool m_mapLayersShown = false;
  // The frame whose keys are watched, and the plain key (upper case) being
  // handled there while the map does not have the focus; 0: none.
  wxWindow* m_keyFrame = nullptr;
  int m_foreignKey = 0;
  std::unique_ptr<vd::UserModeMapCache_t> m_userModeMapCache;
  // The chosen maps on the screen, while user mode lasts; it listens to the
  // cache, so it goes first.
  std::unique_ptr<map::ScreenMapCache_t> m_userModeScreenMaps;
  glo::Optional_t<vdb::WaypointId_t> m_contextWaypoint;
  glo::Optional_t<vdb::RouteId_t> m_contextRoute;
  glo::Optional_t<gdi::Point_t> m_contextMenuPoint;
  std::unique_ptr<LegCalculation_t> m_routeCalculation;
  // The regions whose missing directory entry was reported in this run.
  std::set<std::uint32_t> m_regionsWarned;
  unsigned m_tileQueries = 0;
  // Find Places' answer for the product it was worked out for: opening
  // the family's search index is too slow for each update pass.
  std::pair<std::uint32_t, bool> m_searchable{0, false};
  bool m_searchableKnown = false;
};

}  // namespace vd
