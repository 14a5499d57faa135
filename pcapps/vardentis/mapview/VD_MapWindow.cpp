#include "mapview/VD_MapWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <wx/dnd.h>
#include <wx/event.h>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapDisplay.h"
#include "tools/VD_MapToolSupport.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "VD_Registry.h"
#include "VD_Selection.h"
#include "dialogs/VD_TideStations.h"
#include "pages/VD_UserDataProperties.h"
#include "VD_Document.h"
#include "VD_VdbRenderDataset.h"
#include "map/display/MAP_Canvas.h"
#include "map/features/MAP_PropertyUtilities.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "mapprops/MAP_AfxPropertiesDisplay.h"
#include "tools/VD_Pointer.h"
#include "tools/VD_Router.h"
#include "tools/VD_Ruler.h"
#include "tools/VD_TrackDivideTool.h"
#include "tools/VD_TrackDrawTool.h"
#include "tools/VD_TrackEraseTool.h"
#include "tools/VD_TrackJoinTool.h"
#include "tools/VD_TrackPointTool.h"
#include "tools/VD_WaypointTool.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "tdb/TDB_Region.h"
#include "vdb/database/VDB_Broadcaster.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Library.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// The status pane of the position under the pointer and the scroll
// distances.
constexpr unsigned kScrollDistancePane = 9193;

MapWindow_t::ProductCheck_t& ProductCheck() {
  static MapWindow_t::ProductCheck_t check;
  return check;
}

}  // namespace

void MapWindow_t::SetProductCheck(ProductCheck_t check) { ProductCheck() = std::move(check); }

namespace {

// Files and data dragged over the map are not taken: the window offers no
// drop of its own.
class RefusingDropTarget_t : public wxDropTarget {
 public:
  RefusingDropTarget_t() : wxDropTarget(new wxFileDataObject) {}
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
  bool OnDrop(wxCoord, wxCoord) override { return false; }
  wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
};

std::unique_ptr<map::AfxDisplay_t> MakeMapDisplay(map::Window_t& window, tdb::ProductSelection_t* selection,
                                                  mpl::MapFactory_t* factory, map::MapCache_t* cache) {
  return std::make_unique<MapDisplay_t>(window, selection, factory, cache);
}

// The select commands of the tools, in the order of the Tools menu.
constexpr unsigned kToolCommands[] = {
    MapWindow_t::kMapToolCommand,      MapWindow_t::kZoomToolCommand,     MapWindow_t::kHandToolCommand,
    MapWindow_t::kWaypointToolCommand, MapWindow_t::kRouteToolCommand,    MapWindow_t::kSelectionToolCommand,
    MapWindow_t::kDistanceToolCommand, MapWindow_t::kTrackDrawToolCommand, MapWindow_t::kTrackEraseToolCommand,
    MapWindow_t::kTrackPointToolCommand, MapWindow_t::kTrackJoinToolCommand, MapWindow_t::kTrackDivideToolCommand};

// The context-menu commands of the window and its tools, as ranges.
constexpr std::pair<unsigned, unsigned> kToolMenuCommandRanges[] = {
    {4430, 4432}, {9212, 9228}, {9398, 9398}, {9400, 9405}, {9407, 9407}, {9409, 9409},
    {10850, 10899}, {32850, 32850}, {32862, 32862}, {32863, 32863}};

// The toolkit asks GDK for the map's pointer moves as hints: after one, GDK
// drops every later move until the one handled asks for more. A move kept
// back meanwhile (by the nested loop a clipboard question runs) then stands
// for the later ones it let drop, at a place the pointer has left, and the
// tools never hear where it came to rest. Without the hint GDK hands out
// every move, folding those that queue up into the last.
void TakeEveryPointerMove(wxWindow& window) {
  using GetEvents_t = int (*)(void*);
  using SetEvents_t = void (*)(void*, int);
  static const auto getEvents = win::FindLoadedFunction<GetEvents_t>("gdk_window_get_events");
  static const auto setEvents = win::FindLoadedFunction<SetEvents_t>("gdk_window_set_events");
  // GDK_POINTER_MOTION_HINT_MASK.
  constexpr int kMotionHint = 1 << 3;
  void* drawing = window.GTKGetDrawingWindow();
  if (getEvents == nullptr || setEvents == nullptr || drawing == nullptr) return;
  const int events = getEvents(drawing);
  if ((events & kMotionHint) != 0) setEvents(drawing, events & ~kMotionHint);
}

}  // namespace

// The map layers make the process-wide tile factory, which starts the tile
// queue: they come later, from ShowMapLayers.
MapWindow_t::MapWindow_t(wxWindow* parent)
    : map::SelectorWindow_t(parent, mpl::MapFactory_t(), nullptr, true, wxID_ANY, [](map::AfxDisplay_t&) {},
                            &MakeMapDisplay) {
  // A feature's properties open in the program's own dialogs.
  map::InstallAfxPropertiesDisplay();
  // Their lists are the feature's marine, service and chart texts.
  map::InstallPropertyTexts();
  // So do the document's records found under the pointer.
  InstallUserDataProperties();
  InstallTideStations();
  m_zoom = std::make_unique<map::Zoomer_t>(*this);
  AddTool(m_zoom.get());
  m_hand = std::make_unique<map::Hand_t>(*this);
  AddTool(m_hand.get());
  m_pointer = std::make_unique<Pointer_t>(*this);
  AddTool(m_pointer.get());
  m_waypointTool = std::make_unique<WaypointTool_t>(*this);
  AddTool(m_waypointTool.get());
  m_router = std::make_unique<Router_t>(*this);
  AddTool(m_router.get());
  m_ruler = std::make_unique<Ruler_t>(*this);
  AddTool(m_ruler.get());
  m_trackDivide = std::make_unique<TrackDivideTool_t>(*this);
  AddTool(m_trackDivide.get());
  m_trackDraw = std::make_unique<TrackDrawTool_t>(*this);
  AddTool(m_trackDraw.get());
  m_trackErase = std::make_unique<TrackEraseTool_t>(*this);
  AddTool(m_trackErase.get());
  m_trackPoint = std::make_unique<TrackPointTool_t>(*this);
  AddTool(m_trackPoint.get());
  m_trackJoin = std::make_unique<TrackJoinTool_t>(*this);
  AddTool(m_trackJoin.get());
  m_slaveLink = std::make_unique<SlaveLink_t>(*this, GetScale());
  m_routeCalculation = std::make_unique<LegCalculation_t>();
  if (Document_t::Exists()) {
    Document_t& document = Document_t::GetDocument();
    document.GetDatabase().GetBroadcaster().Attach(this);
    m_observing = true;
    m_documentSerial = document.GetSerial();
  }
  // The window GDK reports to exists once the map is shown: the first move
  // that reaches the map turns the hints off.
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    TakeEveryPointerMove(*this);
    e.Skip();
  });
  BindToolCommands();
  BindZoomCommands();
  BindEditCommands();
  BindFindCommands();
  SetAccelerators();
  WatchForeignKeys();
  SetDropTarget(new RefusingDropTarget_t);
  win::RegValue_t<int>& saved = Registry_t::Instance().CurrentTool();
  RestoreCurrentTool(saved.IsSet() ? glo::Optional_t<int>(saved.Get()) : glo::Optional_t<int>());
}

MapWindow_t::~MapWindow_t() {
  // User mode is never kept: the next window shows every map. The
  // user-mode layer draws from the cache, which goes before the base's
  // display list: the layer goes first.
  try {
    if (IsUserModeActive()) ShowAllMaps();
  } catch (...) {
    if (m_userModeMapCache != nullptr) m_userModeMapCache->LeaveUserMode();
  }
  m_userModeScreenMaps.reset();
  try {
    if (HasDocument()) Document_t::GetDocument().GetDatabase().GetBroadcaster().Detach(this);
  } catch (...) {
    // The window goes in any case.
  }
  try {
    SaveCurrentTool();
  } catch (...) {
    // The next run starts with the zoom tool.
  }
  m_slaveLink.reset();
  SetTool(nullptr);
  if (m_keyFrame != nullptr) m_keyFrame->Unbind(wxEVT_CHAR_HOOK, &MapWindow_t::OnFrameKey, this);
}

void MapWindow_t::WatchForeignKeys() {
  m_keyFrame = wxGetTopLevelParent(this);
  if (m_keyFrame != nullptr) m_keyFrame->Bind(wxEVT_CHAR_HOOK, &MapWindow_t::OnFrameKey, this);
}

// Comes first for every key pressed in the frame; the menu's accelerator,
// if the key is one, is handled while this key is.
void MapWindow_t::OnFrameKey(wxKeyEvent& event) {
  event.Skip();
  if (event.GetModifiers() != wxMOD_NONE || wxWindow::FindFocus() == this) return;
  const int key = event.GetKeyCode();
  if (key <= 0 || key >= 128) return;
  m_foreignKey = std::toupper(key);
  CallAfter([this] { m_foreignKey = 0; });
}

bool MapWindow_t::IsFromForeignKey(unsigned command) {
  if (m_foreignKey == 0) return false;
  for (const ToolKey_t& key : kToolKeys) {
    if (key.command == command && key.key == m_foreignKey) return true;
  }
  const bool zoomKey = m_foreignKey == '+' || m_foreignKey == '-' || m_foreignKey == '=';
  return zoomKey && (command == kZoomInCommand || command == kZoomOutCommand);
}

map::Tool_t* MapWindow_t::GetToolOfCommand(unsigned command) {
  switch (command) {
    case kMapToolCommand: return &GetMapTool();
    case kZoomToolCommand: return m_zoom.get();
    case kHandToolCommand: return m_hand.get();
    case kSelectionToolCommand: return m_pointer.get();
    case kWaypointToolCommand: return m_waypointTool.get();
    case kRouteToolCommand: return m_router.get();
    case kDistanceToolCommand: return m_ruler.get();
    case kTrackDivideToolCommand: return m_trackDivide.get();
    case kTrackDrawToolCommand: return m_trackDraw.get();
    case kTrackEraseToolCommand: return m_trackErase.get();
    case kTrackPointToolCommand: return m_trackPoint.get();
    case kTrackJoinToolCommand: return m_trackJoin.get();
    default: return nullptr;
  }
}

int MapWindow_t::GetToolCode(const map::Tool_t* tool) {
  if (tool == nullptr) return 0;
  if (tool == m_zoom.get()) return kZoomToolCode;
  if (tool == m_hand.get()) return kHandToolCode;
  if (tool == m_pointer.get()) return kSelectionToolCode;
  if (tool == m_waypointTool.get()) return kWaypointToolCode;
  if (tool == m_router.get()) return kRouteToolCode;
  if (tool == m_ruler.get()) return kDistanceToolCode;
  if (tool == m_trackDivide.get()) return kTrackDivideToolCode;
  if (tool == m_trackDraw.get()) return kTrackDrawToolCode;
  if (tool == m_trackErase.get()) return kTrackEraseToolCode;
  if (tool == m_trackPoint.get()) return kTrackPointToolCode;
  if (tool == m_trackJoin.get()) return kTrackJoinToolCode;
  if (tool == &GetMapTool()) return kMapToolCode;
  return 0;
}

void MapWindow_t::RestoreCurrentTool(const glo::Optional_t<int>& code) {
  unsigned command = kZoomToolCommand;
  if (code.IsSet() && code.Get() == kHandToolCode) command = kHandToolCommand;
  if (code.IsSet() && code.Get() == kMapToolCode) command = kMapToolCommand;
  if (code.IsSet() && (code.Get() == kSelectionToolCode || (code.Get() >= 8 && code.Get() <= 12)))
    command = kSelectionToolCommand;
  if (code.IsSet() && code.Get() == kWaypointToolCode) command = kWaypointToolCommand;
  if (code.IsSet() && code.Get() == kRouteToolCode) command = kRouteToolCommand;
  if (code.IsSet() && code.Get() == kDistanceToolCode) command = kDistanceToolCommand;
  SetTool(GetToolOfCommand(command));
}

void MapWindow_t::SaveCurrentTool() {
  const int code = GetToolCode(GetTool());
  if (code != 0) Registry_t::Instance().CurrentTool().Set(code);
}

void MapWindow_t::BindToolCommands() {
  for (const unsigned command : kToolCommands) {
    const int id = ToWindowId(command);
    Bind(wxEVT_MENU,
         [this, command](wxCommandEvent&) {
           if (IsFromForeignKey(command)) return;
           // A track tool's letter reaches here also while its command is
           // disabled.
           if (command >= kTrackEraseToolCommand && command <= kTrackDivideToolCommand &&
               !IsToolCommandEnabled(command))
             return;
           if (map::Tool_t* tool = GetToolOfCommand(command)) SetTool(tool);
         },
         id);
    Bind(wxEVT_UPDATE_UI,
         [this, command](wxUpdateUIEvent& e) {
           map::Tool_t* tool = GetToolOfCommand(command);
           e.Enable(IsToolCommandEnabled(command));
           e.Check(tool != nullptr && GetTool() == tool);
         },
         id);
  }
  // Esc gives up what the current tool is doing.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCancelCommand(); }, ToWindowId(kCancelToolCommand));
  // The commands of the context menus: the current tool decides whether
  // each is enabled and checked.
  const auto delegate = [this](wxUpdateUIEvent& e) {
    if (map::Tool_t* tool = GetTool()) tool->OnUpdateCmdUI(e);
  };
  for (const auto& [first, last] : kToolMenuCommandRanges) {
    Bind(wxEVT_UPDATE_UI, delegate, ToWindowId(first), ToWindowId(last));
  }
}

bool MapWindow_t::IsToolCommandEnabled(unsigned command) {
  map::Tool_t* tool = GetToolOfCommand(command);
  if (tool == nullptr) return false;
  if (command == kMapToolCommand) return HasProduct();
  if (GetTool() == tool) return true;
  switch (command) {
    case kTrackEraseToolCommand:
    case kTrackPointToolCommand:
    case kTrackDivideToolCommand: return HasDocument() && !GetDatabase().GetTracks().empty();
    case kTrackJoinToolCommand: return HasDocument() && GetDatabase().GetTracks().size() >= 2;
    default: return true;
  }
}

void MapWindow_t::BindZoomCommands() {
  const auto bind = [this](unsigned command, void (MapWindow_t::*zoom)(), bool (map::ScaleIntf_t::*can)() const) {
    Bind(wxEVT_MENU,
         [this, command, zoom](wxCommandEvent&) {
           if (!IsFromForeignKey(command)) (this->*zoom)();
         },
         ToWindowId(command));
    Bind(wxEVT_UPDATE_UI, [this, can](wxUpdateUIEvent& e) { e.Enable(can == nullptr || (GetScale().*can)()); },
         ToWindowId(command));
  };
  bind(kZoomInCommand, &MapWindow_t::ZoomIn, &map::ScaleIntf_t::CanZoomIn);
  bind(kZoomOutCommand, &MapWindow_t::ZoomOut, &map::ScaleIntf_t::CanZoomOut);
  bind(kZoomInMaxCommand, &MapWindow_t::ZoomInMax, &map::ScaleIntf_t::CanZoomIn);
  bind(kZoomOutRegionCommand, &MapWindow_t::ZoomToProduct, nullptr);
}

// The tool letters come ahead of the base's navigation and zoom keys; Esc
// cancels the current tool's work.
void MapWindow_t::SetAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const ToolKey_t& key : kToolKeys) entries.emplace_back(wxACCEL_NORMAL, int(key.key), ToWindowId(key.command));
  entries.emplace_back(wxACCEL_NORMAL, WXK_ESCAPE, ToWindowId(kCancelToolCommand));
  for (const wxAcceleratorEntry& entry : map::Window_t::GetAcceleratorEntries()) entries.push_back(entry);
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

bool MapWindow_t::OffersMoreHint() const {
  if (GetTool() == m_zoom.get()) return false;
  if (!Document_t::Exists()) return true;
  const Selection_t& selection = Selection_t::Instance();
  return selection.GetCount() != 1;
}

bool MapWindow_t::ShowCrosshair() const { return Registry_t::Instance().ShowCrossHair().Get(); }

std::wstring MapWindow_t::FormatScrollDistance(bool horizontal, int position) const {
  const wchar_t* direction = horizontal ? (position < 0 ? L"W %1$@" : L"E %1$@") : (position < 0 ? L"N %1$@" : L"S %1$@");
  const std::wstring distance = map::FormatPixelDistance(GetScale(), std::abs(double(position)));
  std::wstring text = direction;
  text.replace(text.find(L"%1$@"), 4, distance);
  return text;
}

void MapWindow_t::OnHorzThumbTrack(int position) {
  GetMainFrame().SetStatusText(kScrollDistancePane, FormatScrollDistance(true, position));
}

void MapWindow_t::OnVertThumbTrack(int position) {
  GetMainFrame().SetStatusText(kScrollDistancePane, FormatScrollDistance(false, position));
}

bool MapWindow_t::HasDocument() const {
  return m_observing && Document_t::Exists() && Document_t::GetDocument().GetSerial() == m_documentSerial;
}

void MapWindow_t::Draw(gdi::Layer_t& picture) {
  if (HasDocument()) map::SelectorWindow_t::Draw(picture);
}

void MapWindow_t::DrawOverMap(gdi::RenderIntf_t& renderer) {
  if (GetTool() == m_ruler.get()) m_ruler->PaintPath(renderer);
}

vdb::Database_t& MapWindow_t::GetDatabase() { return Document_t::GetDocument().GetDatabase(); }

const map::VdbRenderDatasetIntf_t& MapWindow_t::GetRenderDataset() { return VdbRenderDataset_t::Instance(); }

bool MapWindow_t::HasProduct() const {
  map::DisplayCollection_t& collection = const_cast<MapWindow_t*>(this)->GetDisplayCollection();
  // "No Map" is a product without maps.
  return collection.GetProductSelection().HasProduct() && !collection.GetProduct().IsEmpty();
}

MapWindow_t::SlaveLink_t::SlaveLink_t(MapWindow_t& window, map::ScaleIntf_t& scale)
    : map::SlaveModeScaleLink_t(map::SlaveModeManager_t::Instance(), scale), m_window(window) {}

void MapWindow_t::SlaveLink_t::OnSlaveModeChanged(const map::ProjectorView_t& view) {
  map::SlaveModeScaleLink_t::OnSlaveModeChanged(view);
  m_window.Refresh(true);
}

void MapWindow_t::ShowMapLayers() {
  if (m_mapLayersShown) return;
  m_mapLayersShown = true;
  GetDisplay().map::Display_t::CreateMapDisplayLayer();
  Refresh(true);
}

const tdb::Product_t& MapWindow_t::GetProductSelection() const {
  map::DisplayCollection_t& collection = const_cast<MapWindow_t*>(this)->GetDisplayCollection();
  if (!collection.GetProductSelection().HasProduct()) return tdb::Product_t::GetEmpty();
  return collection.GetProduct();
}

void MapWindow_t::ApplyProduct(const tdb::Product_t& product, const std::wstring& location,
                               const std::wstring& text) {
  if (ProductCheck()) ProductCheck()(product);
  map::Window_t::ApplyProduct(product, location, text);
}

void MapWindow_t::SetZoomLevel(int level) { map::Window_t::SetZoomLevel(static_cast<unsigned>(std::max(level, 0))); }

std::vector<std::wstring> MapWindow_t::GetScaleNames() {
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::GetCurrent();
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < table.GetStepCount(); ++i) names.push_back(table.GetStepLabel(i));
  return names;
}

void MapWindow_t::OnAppActivate(bool active) {
  m_appActive = active;
  OnActivate(active);
}

}  // namespace vd
