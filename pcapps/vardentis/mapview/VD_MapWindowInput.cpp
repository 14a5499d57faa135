// The program's map window on the input side and in its display state:
// where a right release goes, Enter on the one selected item, the tool and
// position panes of the status bar, user mode ("Show This Map Only"), the
// text of the tile under the map tool and the messages of a failed print.

#include <wx/event.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "frame/VD_MainFrame.h"
#include "VD_AvoidancesDisplayLayer.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Selection.h"
#include "err/ERR_NonFatalError.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_DisplayList.h"
#include "map/display/MAP_UserModeDisplayLayer.h"
#include "map/features/MAP_ElevationAt.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "mapw/MAP_MenuPresenter.h"
#include "mapw/MAP_Tool.h"
#include "mat/MAT_Polygon.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "kdx/devices/KDX_FinderList.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "tdb/TDB_Region.h"
#include "utl/UTL_Saver.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kInputSource = "VD_MapWindowInput";
constexpr std::uint32_t kReturnKey = 0x0D;
// The map-image group of the display list and the user-mode layer's order.
constexpr std::int32_t kMapImageGroup = 0;
constexpr std::int32_t kUserModeLayerOrder = 1;

// The rectangle is half-open: with x 0 and width 100, a point at 0 is inside and one at 100 is
// not. A rectangle of zero width or height therefore contains no point.
bool InRect(const gdi::Rect_t& rect, const gdi::Point_t& point) {
  return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

std::wstring InputText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

// ---- Right release and keys ----

void MapWindow_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t* tool = GetTool();
  if (tool == nullptr) return;
  // This runs before any of the exits below, so a left drag is ended even when the release is then
  // cancelled or goes to the tool.
  EndLeftDrag();
  const glo::AutoPtr_t<mat::Polygon_t> screen = GetProjector().GetWorldRegion();
  glo::Assert(!screen.IsNull(), kInputSource, __LINE__);
  const bool outside = !screen->Contains(mat::PointF_t{point.x, point.y});
  // A release outside the projector's world region, or with the left button still down in the
  // tool, opens no menu. CancelRButton tells the tool that its right press has come to nothing.
  if (outside || tool->IsLButtonDown()) {
    tool->CancelRButton();
    return;
  }
  // Tools that want the release themselves, and the zoom tool in every case, get the point after
  // it has gone through BeforeToolInput. The return keeps the context menu from opening as well.
  if (tool->HandlesRightButtonUp() || tool == m_zoom.get()) {
    gdi::Point_t at = point;
    BeforeToolInput(at);
    tool->OnRButtonUp(flags, at);
    Refresh(false);
    return;
  }
  m_contextWaypoint.Reset();
  m_contextRoute.Reset();
  // However the sequence ends, the click's waypoint and route are
  // forgotten.
  const utl::Saver_t<glo::Optional_t<vdb::WaypointId_t>> waypointSaver(m_contextWaypoint);
  // Both savers are made after the two Reset calls, so the value they put back on leaving is the
  // empty one. Made before the resets, they would bring back the waypoint and route of an earlier
  // click.
  const utl::Saver_t<glo::Optional_t<vdb::RouteId_t>> routeSaver(m_contextRoute);
  try {
    map::SelectorWindow_t::OnRButtonUp(flags, point);
  } catch (const RegionIdException_t& e) {
    // The tile lookup failed while the menu was built: no menu, and the
    // user goes on.
    tool->CancelRButton();
    err::NonFatalError_t report(e);
    Refresh(true);
  }
}

void MapWindow_t::HandleKeyDown(std::uint32_t virtualKey, std::uint32_t repeatCount, std::uint32_t flags) {
  map::SelectorWindow_t::HandleKeyDown(virtualKey, repeatCount, flags);
  // The base class has already seen the key by now. Enter goes on only with a document and exactly
  // one selected item; with none or several there is no single item whose properties could be
  // shown.
  if (virtualKey != kReturnKey || !HasDocument() || Selection_t::Instance().GetCount() != 1) return;
  // The event carries the window-system id, not the cmd:: number, so the handler bound to the
  // Properties menu item receives it. As a command event it can travel up from this window to its
  // parents.
  wxCommandEvent properties(wxEVT_MENU, ToWindowId(cmd::kEditProperties));
  properties.SetEventObject(this);
  ProcessWindowEvent(properties);
}

// ---- Status panes ----

void MapWindow_t::OnUpdateToolStatusPane() {
  if (map::Tool_t* tool = GetTool()) GetMainFrame().SetStatusText(kToolStatusPane, tool->GetStatusText());
}

void MapWindow_t::OnUpdatePositionPane() {
  // While a thumb is dragged the pane shows the distance scrolled.
  if (IsPanning()) return;
  // An empty text is written too, which clears the pane once the pointer has left the map.
  GetMainFrame().SetStatusText(kPositionPane, GetPositionPaneText(wxGetMousePosition()));
}

// Gives the text for a pointer position in screen coordinates, or an empty string when the window
// is inactive, hidden or covered at that point, when the point lies off the projected map, or when
// the position can't be formatted.
std::wstring MapWindow_t::GetPositionPaneText(const wxPoint& screenPoint) {
  if (!IsActive() || !IsShownOnScreen()) return {};
  if (wxFindWindowAtPoint(screenPoint) != this) return {};
  const wxPoint client = ScreenToClient(screenPoint);
  gdi::Point_t at(float(client.x), float(client.y));
  const map::ProjectorIntf_t& projector = GetProjector();
  if (!InRect(projector.GetScreenRect(), at)) return {};
  // While a popup has an anchor, the pane describes the anchor and not the pointer. The tests
  // above still use the real pointer, so the text disappears when the pointer leaves the map.
  if (const gdi::Point_t* anchor = GetPopupAnchor()) at = *anchor;
  geo::Position_t position = projector.ScreenToMap(at);
  std::wstring text;
  try {
    geo::FormatPosition(text, position);
  } catch (const glo::OutOfRange_t&) {
    return {};
  }
  glo::Optional_t<double> elevation = position.GetAltitude();
  // An altitude carried by the position itself wins over the map's. The map is asked only when
  // there is none and no panning is going on.
  if (!elevation.IsSet() && !IsPanning()) elevation = GetMapElevationAt(position);
  if (elevation.IsSet()) {
    try {
      // The height is formatted into a string of its own before anything is appended. If
      // formatting throws, text still holds the complete position, with no stray comma at its end.
      const std::wstring height =
          mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(elevation.Get(), true, {});
      text += L", " + height;
    } catch (const glo::OutOfRange_t&) {
      // The position stands without its elevation.
    }
  }
  return text;
}

// Unset means that no elevation is known, which includes the cases of no product and no map cache.
// The caller then shows the position alone.
glo::Optional_t<double> MapWindow_t::GetMapElevationAt(const geo::Position_t& position) {
  if (!HasProduct()) return {};
  map::MapCache_t* cache = GetMapCache();
  if (cache == nullptr) return {};
  return map::GetCachedElevationAt(position, GetProduct(), *cache);
}

int MapWindow_t::TrackToolMenu(const map::PopupMenu_t& menu, const gdi::Point_t& point) {
  return TrackMenu(menu, point);
}

// ---- User mode ----

void MapWindow_t::ShowThisMapOnly(const gdi::Point_t& point) {
  glo::Optional_t<std::uint32_t> region;
  try {
    region = RegionAt(point.x, point.y);
  } catch (glo::Exception_t& e) {
    // The message is added to the exception in flight and the bare throw passes on the same
    // object, so its real type survives for handlers further out, such as the RegionIdException_t
    // one in OnRButtonUp.
    e.AppendMessage(L"\nHandling overlapping map context menu");
    throw;
  }
  glo::Assert(region.IsSet(), kInputSource, __LINE__);
  map::MapCache_t* displayCache = GetMapCache();
  glo::Assert(displayCache != nullptr, kInputSource, __LINE__);
  const mpl::MapsInView_t& inView = displayCache->GetMapFactory().GetMapsInView();
  // The region must be among the maps in view of the current factory, since the new cache is built
  // on that factory and shows nothing but this set.
  glo::Assert(inView.count(region.Get()) != 0, kInputSource, __LINE__);
  const UserModeMapCache_t::MapSet_t chosen{region.Get()};
  // Choosing another map while in user mode first removes the old display layer. That layer was
  // built on the cache replaced below, so it has to be out of the display list before the cache
  // goes.
  if (IsUserModeActive()) ShowAllMaps();
  // Made on the factory of the product shown now: the window may have
  // started on "No Map", whose factory has no maps.
  m_userModeScreenMaps.reset();
  m_userModeMapCache = std::make_unique<UserModeMapCache_t>(displayCache->GetMapFactory());
  m_userModeMapCache->EnterUserMode(GetProduct(), chosen);
  map::AfxDisplay_t& display = GetDisplay();
  tdb::ProductSelection_t* selection = display.GetProductSelection();
  glo::Assert(selection != nullptr, kInputSource, __LINE__);
  // The screen maps take a raw pointer to the user-mode cache and don't own it. They must be
  // dropped before the cache is replaced and can be made only after it exists.
  m_userModeScreenMaps = std::make_unique<map::ScreenMapCache_t>(m_userModeMapCache.get(),
                                                                 &display.GetScale().Projector(), 0);
  display.GetDisplayList().AddLayer(std::make_unique<map::UserModeDisplayLayer_t>(
      *m_userModeMapCache, *selection, display.GetScale(), display, display.GetCanvas().GetLayer(0)));
  display.GetCanvas().InvalidateAll();
  Refresh(true);
}

void MapWindow_t::ShowAllMaps() {
  // Only the mode is left here; the cache object itself stays until the next ShowThisMapOnly
  // replaces it. A window that never had one passes through unharmed.
  if (m_userModeMapCache != nullptr) m_userModeMapCache->LeaveUserMode();
  m_userModeScreenMaps.reset();
  // Through the const base reference GetDisplay yields a pointer that can be tested for null,
  // while the call on this object below yields a reference. The check has to come before that
  // reference is taken.
  const map::Window_t& window = *this;
  glo::Assert(window.GetDisplay() != nullptr, kInputSource, __LINE__);
  map::AfxDisplay_t& display = GetDisplay();
  // The layer is found by its group and order, not by a pointer kept from AddLayer, so both
  // constants must agree with the place the user-mode layer takes in the list.
  display.GetDisplayList().RemoveLayer(kMapImageGroup, kUserModeLayerOrder);
  display.GetCanvas().InvalidateAll();
  Refresh(true);
}

void MapWindow_t::SetDrawDetailedMaps(bool on) { map::DisplaySettings_t::Instance().SetDrawDetailedMaps(on); }

void MapWindow_t::CreateRenderers() {
  map::SelectorWindow_t::CreateRenderers();
  map::AfxDisplay_t& display = GetDisplay();
  // The base class has to run first, because the avoidances layer is added to the display list it
  // leaves behind. The layer draws on canvas layer 1, whereas the user-mode maps use canvas layer
  // 0.
  display.GetDisplayList().AddLayer(std::make_unique<AvoidancesDisplayLayer_t>(
      *display.GetProductSelection(), display.GetScale().Projector(), display.GetCanvas().GetLayer(1)));
  const map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  // The result is written back to the same shared settings it was read from. With user map mode on
  // and detailed maps on, for example, the stored value becomes off.
  SetDrawDetailedMaps(!settings.IsUserMapMode() && settings.GetDrawDetailedMaps());
}

void MapWindow_t::SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) {
  map::SelectorWindow_t::SetProduct(product, location, text);
  // The chosen set holds region ids of the product it was entered with, so user mode doesn't
  // outlast a change of product.
  if (IsUserModeActive()) ShowAllMaps();
}

// Outside user mode the base class answers. In user mode the list is built here from the chosen
// maps that are loaded and visible at the centre of the area, followed by the base map, so that
// hidden maps yield no search results.
void MapWindow_t::GetSearchMaps(map::NearestMapQuery_t& out, const geo::Circle_t& area) {
  if (!IsUserModeActive()) {
    map::SelectorWindow_t::GetSearchMaps(out, area);
    return;
  }
  const map::ProjectorIntf_t& projector = GetProjector();
  // Each entry records separately whether areas, lines and points of that map are to use the base
  // map, as the three UsesBasemap methods decide.
  const auto add = [this, &out](const mpl::Map_t& map) {
    map::NearestMapEntry_t entry{map};
    entry.areas = UsesBasemapAreas(map);
    entry.lines = UsesBasemapLines(map);
    entry.points = UsesBasemapPoints(map);
    out.entries.push_back(std::move(entry));
  };
  const gdi::Point_t at = projector.MapToScreen(area.centre);
  // Before the first paint in user mode no screen map list exists: the
  // chosen maps are not on the screen yet, and no map is searched.
  if (m_userModeScreenMaps != nullptr && InRect(projector.GetScreenRect(), at)) {
    const mat::PointF_t atF{at.x, at.y};
    for (map::ScreenMapCache_t::ScreenMap_t* screenMap : m_userModeScreenMaps->GetMapsInBox(geo::Box_t(area))) {
      if (screenMap->map == nullptr || !screenMap->map->IsLoaded() || !screenMap->visible) continue;
      // A map whose box touches the area is still left out if its clip region doesn't contain the
      // centre. A map without a clip region counts as covering it.
      if (screenMap->clipRegion.IsSet() && !screenMap->clipRegion.Get().Contains(atF)) continue;
      add(screenMap->map->GetMap());
    }
  }
  const map::MapCache_t* cache = GetMapCache();
  // The base map is added even when the centre is off the screen; in that case it is the only map
  // searched.
  if (cache != nullptr && cache->GetMapFactory().GetBaseMap().IsOpen()) add(cache->GetMapFactory().GetBaseMap());
  out.circle = area;
  out.resolution = map::GetDrawResolution(projector);
}

// ---- The tile under the map tool ----

std::wstring MapWindow_t::GetRegionText(std::uint32_t regionId) {
  const map::MapCache_t* cache = GetMapCache();
  if (!HasProduct() || cache == nullptr) return L"";
  const mpl::MapFactory_t& factory = cache->GetMapFactory();
  const mpl::Map_t& basemap = factory.GetBaseMap();
  if (!basemap.IsOpen()) return L"";
  const tdb::RegionDir_t& regions = GetProduct().GetRegionDir();
  std::wstring tile;
  const mpl::MapsInView_t& inView = factory.GetMapsInView();
  const auto area = inView.find(regionId);
  // The base map's label comes first, and a label of 0 counts as none. If that leaves the name
  // empty, the region directory's own name is used.
  if (area != inView.end() && area->second.label != 0) tile = basemap.GetLabelText(area->second.label, 0);
  if (tile.empty()) {
    if (const tdb::Region_t* region = regions.FindRegion(regionId)) tile = region->GetName();
  }
  const std::wstring separator = InputText(9050);
  try {
    const auto* leaf = dynamic_cast<const tdb::LeafRegion_t*>(&regions.GetRegion(regionId));
    // A region that exists but is no leaf has no transfer size to show, so it is sent down the
    // same path as one that is missing.
    if (leaf == nullptr) throw tdb::RegionDir_t::RegionNotFound_t(kInputSource, __LINE__, regionId);
    std::wstring text = tile;
    if (leaf->GetParentId().IsSet()) text += separator + regions.GetRegion(leaf->GetParentId().Get()).GetName();
    return text + separator + win::FormatFileSize(kdx::GetRegionTransferSize(*leaf));
  } catch (const tdb::RegionDir_t::RegionNotFound_t&) {
    // The map tool asks at every move: the warning comes once per region,
    // and never while a band holds the mouse.
    if (!HasCapture() && m_regionsWarned.insert(regionId).second) {
      const std::wstring message = win::ResourceString_t(9079, __FILE__, __LINE__)
                                       .FormatArgs({win::GetAppMetaData().GetProductName(), std::to_wstring(regionId),
                                                    GetProduct().GetName()},
                                                   __FILE__, __LINE__);
      win::ShowMessageBox(message, win::kMbOk | win::kMbIconWarning);
    }
    // The name found so far is still returned, without parent and size.
    return tile;
  }
}

// ---- Printing ----

void MapWindow_t::PrintMap(cairo_t* page) {
  // Exceptions from the base class's printing end here as a message box, so the caller can't tell
  // a failed print from a finished one. An unsupported bitmap transfer has its own text; the other
  // failures share one.
  try {
    map::SelectorWindow_t::PrintMap(page);
  } catch (const map::StretchDibNotSupportedException_t&) {
    win::ShowMessageBox(InputText(9077), win::kMbOk);
  } catch (const map::UnknownPrintException_t&) {
    win::ShowMessageBox(InputText(9078), win::kMbOk);
  } catch (...) {
    // Whatever else stopped the printing, the caller's printing ends
    // normally.
    win::ShowMessageBox(InputText(9078), win::kMbOk);
  }
}

}  // namespace vd
