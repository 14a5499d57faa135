// The map window's edit and selection commands: Delete with the repair of
// the routes through deleted waypoints, Cut, Copy and Paste, Remove
// Waypoint(s) from Route, Properties, New Waypoint, Route and Track,
// Duplicate Route, New Route from the selected waypoints and Join selected
// tracks. The list pages send their Delete and Properties here and copy
// through CopySelection, so each exists once in the program.

#include <wx/event.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_EditCommands.h"
#include "frame/VD_FormView.h"
#include "frame/VD_MainFrame.h"
#include "tools/VD_MapToolSupport.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_PopupMenu.h"
#include "VD_ProjectSpecific.h"
#include "VD_Selection.h"
#include "frame/VD_SystemClipboard.h"
#include "tools/VD_TrackDrawTool.h"
#include "VD_UserDataDialogs.h"
#include "pages/VD_UserDataPage.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_GenericQueryDialog.h"
#include "glo/GLO_Exception.h"
#include "artw/ART_AutoRouter.h"
#include "artw/ART_RouteUtils.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_Library.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Runs the edit commands on the open document's database, taking what to act on from the one
// shared Selection_t. BindEditCommands ties each command id to its handler and to an update
// handler that enables it or rewrites its menu text. Both commands that take waypoints out of
// routes follow one path: copy the stored route, remove via points through a router from
// m_routeCalculation, hand the copy to StoreRepairedRoute and end the transaction last. An
// art::RouteAborted_t thrown on that path rolls the open transaction back. Item dialogs are
// reached through GetUserDataDialogs, and copying writes several formats into one clipboard
// session.
constexpr const char* kCommandsSource = "VD_MapWindowCommands";

// The commands of the Edit menu this window adds to the frame's.
constexpr unsigned kRemoveFromRouteCommand = 9201;
constexpr unsigned kNewWaypoint = 32810;
constexpr unsigned kNewRoute = 9203;
constexpr unsigned kNewTrack = 32867;
constexpr unsigned kJoinTracks = 32909;
constexpr unsigned kNewRouteFromSelection = 2624;
constexpr unsigned kDuplicateRouteCommand = 9204;

std::wstring MapCommandText(unsigned id) { return win::ResourceString_t(id, kCommandsSource, __LINE__).Get(); }

// Returns the id of the button that closed the dialog; callers compare it with the kId constants
// of GenericQueryDialog_t. Without an application object the dialog simply has no parent window.
int AskWithQueryDialog(const std::wstring& question, const std::wstring& title) {
  Application_t* app = GetApplication();
  afx::GenericQueryDialog_t dialog(question, title, app != nullptr ? app->GetMainWnd() : nullptr);
  return dialog.DoModal();
}

// Holds the replaceable question in a function-local static, so it is made on first use and shared
// by every map window. While it is empty, AskRouteWaypoint shows the real dialog.
MapWindow_t::RouteWaypointQuestion_t& RouteWaypointQuestion() {
  static MapWindow_t::RouteWaypointQuestion_t question;
  return question;
}

// Puts the waypoint's name into text 9096 and returns the answer's button id, from the replacement
// question if one is set and otherwise from the dialog.
int AskRouteWaypoint(const vdb::WaypointId_t& key) {
  const std::wstring question =
      win::ResourceString_t(9096, kCommandsSource, __LINE__).Format(key.GetName().GetText(), kCommandsSource, __LINE__);
  const std::wstring title = MapCommandText(9140);
  return RouteWaypointQuestion() ? RouteWaypointQuestion()(question, title) : AskWithQueryDialog(question, title);
}

// Both keys are viewed as vdb::Key_t first, so the comparison used is Key_t's and not one that
// WaypointId_t may have of its own.
bool IsSameWaypoint(const vdb::WaypointId_t& a, const vdb::WaypointId_t& b) {
  const vdb::Key_t& first = a;
  const vdb::Key_t& second = b;
  return first == second;
}

// The stored key of a route, with its automatic-name flag.
vdb::RouteId_t StoredRouteKey(const vdb::Database_t& database, const vdb::RouteId_t& key) {
  // The caller's key serves only for the lookup; what comes back is the key object held in the
  // route table. The route must exist, otherwise the assertion fails, so a route already erased
  // must not be passed in.
  const auto found = database.GetRoutes().find(key);
  glo::Assert(found != database.GetRoutes().end(), kCommandsSource, __LINE__);
  return found->first;
}

// Stores the repaired copy; a route left without a via point goes.
void StoreRepairedRoute(vdb::Database_t& database, vdb::RouteId_t key, vdb::Route_t& route) {
  // The test looks at via points, not at all points of the route, so a route that has lost its
  // last via point is erased instead of updated.
  if (route.BeginVias() != route.EndVias()) {
    database.UpdateRoute(key, route);
  } else {
    database.EraseRoute(key);
  }
}

// The routes that hold the waypoint and are to lose it: the only one, or
// the one selected among several; empty when neither is.
glo::Optional_t<vdb::RouteId_t> RouteToLeave(const vdb::Database_t& database, const Selection_t& selection,
                                             const vdb::WaypointId_t& key) {
  // A single route wins even when it is not selected. With routes A, B and C through the waypoint,
  // selecting only B gives B, while selecting A and B counts two and gives nothing. A waypoint in
  // no route skips the loop and gives nothing too.
  const vdb::Database_t::RouteKeySet_t routes = database.GetRoutesUsingWaypoint(key);
  if (routes.size() == 1) return *routes.begin();
  glo::Optional_t<vdb::RouteId_t> chosen;
  std::size_t selected = 0;
  for (const vdb::RouteId_t& route : routes) {
    if (!selection.IsRouteSelected(route)) continue;
    ++selected;
    chosen = route;
  }
  if (selected != 1) return {};
  return chosen;
}

// The times of a track's first and last points; false when the track has
// no points or either lacks a time.
bool GetTrackSpan(const vdb::Track_t& track, glo::Time_t& start, glo::Time_t& end) {
  // Must come before BeginPoints is dereferenced, since an empty track has no first point.
  if (track.GetPointCount() == 0) return false;
  const vdb::Trackpoint_t& first = *track.BeginPoints();
  const glo::Optional_t<vdb::Trackpoint_t> last = track.GetLastTrackpoint();
  // Both ends are checked before either output is written, so start and end stay untouched
  // whenever the result is false.
  if (!first.time.IsSet() || !last.IsSet() || !last.Get().time.IsSet()) return false;
  start = first.time.Get();
  end = last.Get().time.Get();
  return true;
}

// One past the last point of the active track's selected run (the run's
// end is its last point).
vdb::Track_t::point_iterator SelectedRunEnd(const Selection_t::ActiveTrack_t& active) {
  const vdb::Track_t& track = active.GetTrack();
  // The range end is inclusive while loops need an exclusive end, hence the added one. In a track
  // of 10 points a range end of 4 gives position 5, and a range end of 9 gives 10, the track's
  // end. The minimum keeps a range end past the last point from going beyond the track.
  return track.IteratorAt(std::min(active.GetRangeEnd() + 1, track.GetPointCount()));
}

// The list pages' selected rows as text, page after page.
std::wstring GetPagesSelectionText() {
  std::wstring text;
  MainFrame_t* frame = nullptr;
  if (Application_t* app = GetApplication()) frame = dynamic_cast<MainFrame_t*>(app->GetMainWnd());
  // Without an application, or with a main window of another type, the text stays empty and the
  // copy goes on with its other formats.
  if (frame == nullptr) return text;
  try {
    PropertySheet_t& sheet = frame->GetFormView().GetSheet();
    for (ListPage_t page : {ListPage_t::kMaps, ListPage_t::kWaypoints, ListPage_t::kRoutes, ListPage_t::kTracks}) {
      sheet.GetPage(page).GetSelectionText(text);
    }
  } catch (const glo::WindowDoesNotExist_t&) {
    // no pages: the clip carries no text rows
  }
  return text;
}

// Asking the system clipboard waits for its owner's answer in a nested loop
// of the toolkit that handles only clipboard events: a pointer move GDK
// hands out meanwhile is kept and put back at the end of GDK's queue once
// the answer is in. GDK holds back a move at the end of its queue until the
// frame clock flushes the queue, and nothing asks for that flush for a move
// put back: a move that came to rest during the question, over the map,
// would wait for the next one, and every later question (the command states
// are asked at each idle time) keeps and puts it back again. The flush lets
// it through; it paints nothing.
void ReleaseHeldPointerMove(wxWindow& window) {
  using GetWindow_t = void* (*)(void*);
  using GetClock_t = void* (*)(void*);
  using RequestPhase_t = void (*)(void*, int);
  // The functions are looked up by name among the loaded libraries, once per run because the
  // results are static. Where one of them is not found, the function returns without doing
  // anything.
  static const auto getWindow = win::FindLoadedFunction<GetWindow_t>("gtk_widget_get_window");
  static const auto getClock = win::FindLoadedFunction<GetClock_t>("gdk_window_get_frame_clock");
  static const auto requestPhase = win::FindLoadedFunction<RequestPhase_t>("gdk_frame_clock_request_phase");
  // GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS.
  constexpr int kFlushEvents = 1 << 0;
  if (getWindow == nullptr || getClock == nullptr || requestPhase == nullptr || window.GetHandle() == nullptr) return;
  // GTK gives no GDK window for a widget that is not realized yet, so both this result and the
  // clock are checked for null before use.
  void* gdkWindow = getWindow(window.GetHandle());
  void* clock = gdkWindow != nullptr ? getClock(gdkWindow) : nullptr;
  if (clock != nullptr) requestPhase(clock, kFlushEvents);
}

}  // namespace

// The replacement holds for all map windows, and passing an empty function brings the dialog back.
void MapWindow_t::SetRouteWaypointQuestion(RouteWaypointQuestion_t question) {
  RouteWaypointQuestion() = std::move(question);
}

// The threading is kept by m_routeCalculation, which makes the routers for both DeleteSelection
// and RemoveWaypointsFromRoute, so one call covers both.
void MapWindow_t::SetTaskThreading(std::shared_ptr<tui::TaskThreadingIntf_t> threading) {
  m_routeCalculation->SetTaskThreading(std::move(threading));
}

// Cut, Copy and Paste are bound by hand; the remaining handlers take no arguments and return
// nothing, so they go through the command helper.
void MapWindow_t::BindEditCommands() {
  const auto command = [this](unsigned id, void (MapWindow_t::*handler)()) {
    Bind(wxEVT_MENU, [this, handler](wxCommandEvent&) { (this->*handler)(); }, ToWindowId(id));
  };
  // Wraps each update handler so that the item is disabled and the handler skipped while there is
  // no document. The handlers passed in can therefore use the database without checking for it
  // again.
  const auto state = [this](unsigned id, auto update) {
    Bind(wxEVT_UPDATE_UI, [this, update](wxUpdateUIEvent& e) {
      if (!HasDocument()) {
        e.Enable(false);
        return;
      }
      update(e);
    },
         ToWindowId(id));
  };
  command(cmd::kEditDelete, &MapWindow_t::DeleteSelection);
  // CopySelection returns a bool and so does not fit the helper's pointer to a void method; its
  // result is not needed here.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { CopySelection(); }, ToWindowId(cmd::kEditCopy));
  Bind(wxEVT_MENU,
       [this](wxCommandEvent&) {
         // The copy's failure throws before anything is deleted.
         if (CopySelection()) SendCommand(*this, cmd::kEditDelete);
       },
       ToWindowId(cmd::kEditCut));
  Bind(wxEVT_MENU,
       [this](wxCommandEvent&) {
         if (HasDocument()) Document_t::GetDocument().PasteFromClipboard();
       },
       ToWindowId(cmd::kEditPaste));
  command(kRemoveFromRouteCommand, &MapWindow_t::RemoveWaypointsFromRoute);
  command(cmd::kEditProperties, &MapWindow_t::OnProperties);
  command(kNewWaypoint, &MapWindow_t::OnNewWaypoint);
  command(kNewRoute, &MapWindow_t::OnNewRoute);
  command(kNewTrack, &MapWindow_t::OnNewTrack);
  command(kJoinTracks, &MapWindow_t::OnJoinSelectedTracks);
  command(kNewRouteFromSelection, &MapWindow_t::OnNewRouteFromSelectedWaypoints);
  command(kDuplicateRouteCommand, &MapWindow_t::OnDuplicateRoute);

  const auto selected = [](wxUpdateUIEvent& e) { e.Enable(!Selection_t::Instance().IsEmpty()); };
  state(cmd::kEditCut, selected);
  state(cmd::kEditCopy, selected);
  // The inner block closes the clipboard before ReleaseHeldPointerMove runs, because the held move
  // can be let through only once the clipboard's question is over. Keep the two steps in this
  // order.
  state(cmd::kEditPaste, [this](wxUpdateUIEvent& e) {
    {
      SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
      e.Enable(vdb::ClipboardHasDatabase(clipboard));
    }
    ReleaseHeldPointerMove(*this);
  });
  state(cmd::kEditDelete, [](wxUpdateUIEvent& e) {
    const Selection_t& selection = Selection_t::Instance();
    e.Enable(!selection.IsEmpty());
    e.SetText(wxString(win::ResourceString_t(9066, kCommandsSource, __LINE__)
                           .Format(selection.GetItemTypeName(), kCommandsSource, __LINE__)));
  });
  // The text is replaced only when there is one; otherwise the item is disabled and keeps the
  // wording it had.
  state(kRemoveFromRouteCommand, [this](wxUpdateUIEvent& e) {
    const glo::Optional_t<std::wstring> text = GetRemoveFromRouteText(true);
    e.Enable(text.IsSet());
    if (text.IsSet()) e.SetText(wxString(text.Get()));
  });
  state(cmd::kEditProperties, [](wxUpdateUIEvent& e) {
    const CommandState_t properties = GetPropertiesCommand(Selection_t::Instance());
    e.Enable(properties.enabled);
    e.SetText(wxString(properties.text));
  });
  state(kJoinTracks, [this](wxUpdateUIEvent& e) { e.Enable(CanJoinSelectedTracks()); });
  state(kNewRouteFromSelection,
        [](wxUpdateUIEvent& e) { e.Enable(!Selection_t::Instance().GetWaypoints().IsEmpty()); });
  state(kDuplicateRouteCommand, [](wxUpdateUIEvent& e) { e.Enable(Selection_t::Instance().GetRoutes().GetCount() == 1); });
}

// ---- Copy ----

bool MapWindow_t::CopySelection() {
  const Selection_t& selection = Selection_t::Instance();
  if (selection.IsEmpty()) return false;
  // Opened only after the empty check, so a copy with nothing selected leaves the clipboard's
  // contents alone. The formats below are all written into this one session.
  SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kWrite);
  const vdb::WaypointPreferences_t& preferences = vdb::WaypointPreferences_t::Instance();
  // A temporary database carries the selected items; it takes its waypoint name prefix and name
  // length from the user's preferences.
  vdb::Database_t copy(vdb::Name_t(preferences.namePrefix.Get()), preferences.nameLength.Get());
  selection.CopyToDatabase(copy, false);
  vdb::CopyDatabase(clipboard, copy);
  clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(GetPagesSelectionText()).TakeBlock());
  // The track format is added for exactly one selected track. If the active track has a selected
  // range, just those points are copied into a nameless track; otherwise the stored track is
  // written whole.
  if (selection.GetTracks().GetCount() == 1) {
    Selection_t& active = Selection_t::Instance();
    if (active.IsActiveTrackSet() && active.GetActiveTrackData().HasRange()) {
      const Selection_t::ActiveTrack_t& track = active.GetActiveTrackData();
      vdb::Track_t points;
      const auto end = SelectedRunEnd(track);
      for (auto it = track.GetTrack().IteratorAt(track.GetRangeBegin()); it != end; ++it) points.AppendTrackpoint(*it);
      vdb::CopyTrack(clipboard, points);
    } else {
      const vdb::Track_t* stored = GetDatabase().FindTrack(*selection.GetTracks().begin());
      glo::Assert(stored != nullptr, kCommandsSource, __LINE__);
      vdb::CopyTrack(clipboard, *stored);
    }
  }
  return true;  // the clipboard publishes the entries as it closes
}

// ---- Delete ----

void MapWindow_t::DeleteSelection() {
  if (!HasDocument()) return;
  Document_t& document = Document_t::GetDocument();
  vdb::Database_t& database = GetDatabase();
  Selection_t& selection = Selection_t::Instance();
  // Erasures drop keys from the selection: the loops run over copies.
  const vdb::RouteKeyList_t routes = selection.GetRoutes();
  const vdb::WaypointKeyList_t waypoints = selection.GetWaypoints();
  const vdb::TrackKeyList_t tracks = selection.GetTracks();
  const vdb::MapSet_t maps = selection.GetMaps();
  try {
    // Selected routes go first, so a waypoint used only by them no longer counts as a route
    // waypoint below and raises no question.
    for (const vdb::RouteId_t& key : routes) database.EraseRoute(key);

    vdb::Database_t::WaypointKeySet_t erased;
    vdb::Database_t::RouteKeySet_t repaired;
    bool yesToAll = false;
    // This loop only asks and collects; waypoints and their routes are changed afterwards, once
    // the answers are known. Waypoints in no route are taken without a question.
    for (const vdb::WaypointId_t& key : waypoints) {
      const vdb::Database_t::RouteKeySet_t using_ = database.GetRoutesUsingWaypoint(key);
      if (!using_.empty() && !yesToAll) {
        const int answer = AskRouteWaypoint(key);
        // No to All ends the collecting at this waypoint, while those accepted earlier are still
        // deleted. A plain No skips this one waypoint, and so does any other answer that is not a
        // yes.
        if (answer == afx::GenericQueryDialog_t::kIdNoToAll) break;
        if (answer == afx::GenericQueryDialog_t::kIdYesToAll) yesToAll = true;
        if (answer != afx::GenericQueryDialog_t::kIdYes && answer != afx::GenericQueryDialog_t::kIdYesToAll) continue;
      }
      erased.insert(key);
      // A set, so a route through several deleted waypoints is repaired once.
      repaired.insert(using_.begin(), using_.end());
    }

    for (const vdb::RouteId_t& key : repaired) {
      // A copy: the router and the loop below change it, and the database sees the result only
      // through StoreRepairedRoute.
      vdb::Route_t route = *database.FindRoute(StoredRouteKey(database, key));
      art::AutoRouter_t router = m_routeCalculation->MakeRouter(route);
      using via_iterator = vdb::Route_t::via_iterator;
      glo::Optional_t<std::ptrdiff_t> runStart;  // the open run's first via point, as a place in the points
      // Neighbouring deleted via points are removed as one run. With vias A, B, C, D and B and C
      // deleted, the run opens at B, C extends it, and reaching D removes both in one call. The
      // call changes the route's points, so v must continue from the iterator it returns.
      for (via_iterator v = route.BeginVias(); v != route.EndVias();) {
        if (erased.count(v->key) != 0) {
          // The start is kept as an offset into the points and turned back into a via iterator
          // when the run ends.
          if (!runStart.IsSet()) runStart = v.base() - route.points.begin();
          ++v;
          continue;
        }
        if (runStart.IsSet()) {
          v = router.RemoveViaPoints(via_iterator(route.points.begin() + runStart.Get(), route.points.end()), v);
          runStart.Reset();
        }
        ++v;
      }
      // A run that reaches the end of the route has no surviving via point after it to close it
      // inside the loop, so it is removed here. With vias A, B and B deleted, this is the call
      // that takes B out.
      if (runStart.IsSet()) {
        router.RemoveViaPoints(via_iterator(route.points.begin() + runStart.Get(), route.points.end()), route.EndVias());
      }
      StoreRepairedRoute(database, StoredRouteKey(database, key), route);
    }
    // The waypoints go only after the routes through them have been repaired and stored without
    // them.
    for (const vdb::WaypointId_t& key : erased) database.EraseWaypoint(key);

    // A selected range in the active track takes precedence: its points are deleted and the
    // selected tracks themselves stay.
    if (selection.IsActiveTrackSet() && selection.GetActiveTrackData().HasRange()) {
      Selection_t::ActiveTrack_t& active = selection.GetActiveTrackData();
      const vdb::TrackId_t key = active.GetKey();
      vdb::Track_t track = active.GetTrack();
      const std::size_t first = active.GetRangeBegin();
      const std::size_t last = track.OrdinalOf(SelectedRunEnd(active));
      track.EraseTrackpoints(track.IteratorAt(first), track.IteratorAt(last));
      // The active track need not be in the database, in which case nothing is stored. A stored
      // track that has lost its last point is erased, not kept empty.
      if (database.HasTrack(key)) {
        if (track.GetPointCount() == 0) {
          database.EraseTrack(key);
        } else {
          database.UpdateTrack(key, track);
        }
      }
    } else {
      const glo::Optional_t<vdb::TrackId_t>& recording = database.GetActiveTrack();
      for (const vdb::TrackId_t& key : tracks) {
        // The database's active track needs a confirmation of its own. Refusing it keeps that
        // track, and the loop goes on with the others.
        if (recording.IsSet() && recording.Get() == key &&
            win::ShowMessageBox(MapCommandText(9119), win::kMbYesNo | win::kMbIconQuestion) != win::kIdYes) {
          continue;
        }
        database.EraseTrack(key);
      }
    }
    for (const vdb::Map_t& map : maps) database.EraseMap(map);

    // The keys are collected first because erasing a route during the walk would pull the entry
    // out from under the iteration. The walk covers the whole database, not just the routes
    // touched above.
    std::vector<vdb::RouteId_t> empty;
    for (const auto& [key, route] : database.GetRoutes()) {
      if (route.points.empty()) empty.push_back(key);
    }
    for (const vdb::RouteId_t& key : empty) database.EraseRoute(key);
    database.EndTransaction();
  } catch (const art::RouteAborted_t&) {
    // The transaction is still open here, so the rollback also restores the routes erased before
    // the repair began.
    document.RollBackOpenTransaction();
  }
}

// ---- Remove Waypoint(s) from Route ----

glo::Optional_t<std::wstring> MapWindow_t::GetRemoveFromRouteText(bool forMenu) {
  if (!HasDocument()) return {};
  const Selection_t& selection = Selection_t::Instance();
  const vdb::WaypointKeyList_t& waypoints = selection.GetWaypoints();
  if (waypoints.IsEmpty()) return {};
  const vdb::Database_t& database = GetDatabase();
  for (const vdb::WaypointId_t& key : waypoints) {
    // One waypoint without a clear route withdraws the command for the whole selection.
    if (!RouteToLeave(database, selection, key).IsSet()) return {};
  }
  std::wstring text = MapCommandText(waypoints.GetCount() == 1 ? 9097 : 9098);
  // The ampersand goes first and the tab is searched for afterwards, so its position fits the
  // shortened text. A text of the form "&Name\tKey" becomes "Name".
  if (!forMenu) {
    const std::size_t amp = text.find(L'&');
    if (amp != std::wstring::npos) text.erase(amp, 1);
    const std::size_t tab = text.find(L'\t');
    if (tab != std::wstring::npos) text.erase(tab);
  }
  return text;
}

void MapWindow_t::RemoveWaypointsFromRoute() {
  if (!HasDocument()) return;
  Document_t& document = Document_t::GetDocument();
  vdb::Database_t& database = GetDatabase();
  const Selection_t& selection = Selection_t::Instance();
  // A copy, since storing or erasing routes below may change the live selection.
  const vdb::WaypointKeyList_t waypoints = selection.GetWaypoints();
  try {
    for (const vdb::WaypointId_t& waypoint : waypoints) {
      // Worked out anew for each waypoint, because the previous pass may have changed or erased a
      // route. If the route went with its last via point, the next waypoint may find no target and
      // is skipped.
      const glo::Optional_t<vdb::RouteId_t> target = RouteToLeave(database, selection, waypoint);
      if (!target.IsSet()) continue;
      const vdb::RouteId_t key = StoredRouteKey(database, target.Get());
      vdb::Route_t route = *database.FindRoute(key);
      art::AutoRouter_t router = m_routeCalculation->MakeRouter(route);
      // The route may pass the waypoint more than once, and every occurrence is removed.
      // RemoveViaPoint returns where to go on, so v is advanced by hand only when nothing was
      // removed.
      for (auto v = route.BeginVias(); v != route.EndVias();) {
        if (IsSameWaypoint(v->key, waypoint)) {
          v = router.RemoveViaPoint(v);
        } else {
          ++v;
        }
      }
      StoreRepairedRoute(database, key, route);
    }
    database.EndTransaction();
  } catch (const art::RouteAborted_t&) {
    document.RollBackOpenTransaction();
  }
}

// ---- Properties and the new items ----

void MapWindow_t::OnProperties() {
  if (!HasDocument()) return;
  Selection_t& selection = Selection_t::Instance();
  UserDataDialogsIntf_t& dialogs = GetUserDataDialogs();
  const vdb::WaypointKeyList_t& waypoints = selection.GetWaypoints();
  if (waypoints.GetCount() == 1) {
    const vdb::WaypointId_t key = *waypoints.begin();
    if (key.IsUserWaypoint()) {
      dialogs.OpenWaypoint(key, 0);
    } else {
      dialogs.OpenMapPoint(key, 0);
    }
    return;
  }
  if (waypoints.GetCount() >= 2 &&
      std::all_of(waypoints.begin(), waypoints.end(), [](const vdb::WaypointId_t& key) { return key.IsUserWaypoint(); })) {
    dialogs.OpenWaypoints(vdb::Database_t::WaypointKeySet_t(waypoints.begin(), waypoints.end()));
    return;
  }
  if (selection.GetRoutes().GetCount() == 1) {
    dialogs.OpenRoute(*selection.GetRoutes().begin(), false);
    return;
  }
  if (selection.GetTracks().GetCount() == 1) {
    // The track dialog works on the active track, so one is set up from the selection if there is
    // none. If that yields none, no dialog opens.
    if (!selection.IsActiveTrackSet()) selection.SyncActiveTrack();
    if (!selection.IsActiveTrackSet()) return;
    // From the context menu the track point nearest the click comes
    // selected.
    if (m_contextMenuPoint.IsSet()) selection.SelectNearestTrackpoint(*this, m_contextMenuPoint.Get());
    dialogs.OpenTrack(selection.GetActiveTrackData().GetKey(), false);
    return;
  }
  if (selection.GetMaps().size() == 1) dialogs.OpenMap(*selection.GetMaps().begin());
}

void MapWindow_t::OnNewWaypoint() { GetUserDataDialogs().OpenNewWaypointAtPosition(*this, GetCenter()); }

// An empty RouteId_t asks for a new route; the flag tells this command from the one that starts
// from the selected waypoints.
void MapWindow_t::OnNewRoute() { GetUserDataDialogs().OpenRoute(vdb::RouteId_t(), false); }

void MapWindow_t::OnNewRouteFromSelectedWaypoints() { GetUserDataDialogs().OpenRoute(vdb::RouteId_t(), true); }

void MapWindow_t::OnNewTrack() {
  if (!HasDocument()) return;
  Selection_t& selection = Selection_t::Instance();
  // The new key is made the active track before the dialog opens with it, and a dialog that fails
  // or is cancelled ends that active track again. After a successful dialog the drawing tool
  // starts only if the track still has no points.
  const vdb::TrackId_t key = GetDatabase().NewTrackId(MapCommandText(7576));
  selection.SetActiveTrack(key);
  const bool ok = GetUserDataDialogs().OpenTrack(key, true);
  if (!ok) {
    selection.EndActiveTrack();
    return;
  }
  if (selection.IsActiveTrackSet() && selection.GetActiveTrackData().GetTrack().GetPointCount() == 0) {
    // The user draws the new track at once.
    TrackDrawTool_t& draw = GetTrackDrawTool();
    SetTool(&draw);
    draw.EnterNewTrackMode();
  }
}

// ---- The selection commands ----

void MapWindow_t::OnDuplicateRoute() {
  if (!HasDocument()) return;
  const vdb::RouteKeyList_t& routes = Selection_t::Instance().GetRoutes();
  if (routes.IsEmpty()) return;
  // Duplicates the first selected route; the menu enables the command for exactly one.
  art::DuplicateRoute(*routes.begin(), GetDatabase());
}

bool MapWindow_t::CanJoinSelectedTracks() {
  if (!HasDocument()) return false;
  const vdb::TrackKeyList_t& tracks = Selection_t::Instance().GetTracks();
  if (tracks.GetCount() < 2) return false;
  const vdb::Database_t& database = GetDatabase();
  std::vector<std::pair<glo::Time_t, glo::Time_t>> spans;
  for (const vdb::TrackId_t& key : tracks) {
    const vdb::Track_t* track = database.FindTrack(key);
    glo::Time_t start, end;
    // A track that is gone, empty or lacks a time at either end rules out the join for the whole
    // selection.
    if (track == nullptr || !GetTrackSpan(*track, start, end)) return false;
    spans.emplace_back(start, end);
  }
  for (std::size_t a = 0; a < spans.size(); ++a) {
    for (std::size_t b = 0; b < spans.size(); ++b) {
      // Both comparisons are strict, so tracks may touch: 10 to 20 and 20 to 30 can be joined,
      // because 20 is not before 20. Spans 10 to 20 and 15 to 30 overlap and cannot.
      if (a != b && spans[b].first < spans[a].second && spans[a].first < spans[b].second) return false;
    }
  }
  return true;
}

void MapWindow_t::OnJoinSelectedTracks() {
  if (!HasDocument()) return;
  vdb::Database_t& database = GetDatabase();
  const vdb::TrackKeyList_t& selected = Selection_t::Instance().GetTracks();
  // Copied because the loop below erases tracks, which drops their keys from the selection.
  std::vector<vdb::TrackId_t> keys(selected.begin(), selected.end());
  if (keys.empty()) return;
  const auto startOf = [&database](const vdb::TrackId_t& key) {
    const vdb::Track_t* track = database.FindTrack(key);
    glo::Assert(track != nullptr, kCommandsSource, __LINE__);
    return track->GetStartTime();
  };
  // A track without a start time comes before every timed one.
  std::sort(keys.begin(), keys.end(), [&startOf](const vdb::TrackId_t& a, const vdb::TrackId_t& b) {
    // Two tracks without a start time compare as equal, which std::sort needs for a consistent
    // order. Starts of 9:00, none and 8:00 are sorted to none, 8:00, 9:00.
    const glo::Optional_t<glo::Time_t> first = startOf(a), second = startOf(b);
    if (!first.IsSet()) return second.IsSet();
    return second.IsSet() && first.Get() < second.Get();
  });
  const vdb::Track_t* stored = database.FindTrack(keys.front());
  glo::Assert(stored != nullptr, kCommandsSource, __LINE__);
  // The earliest track's key survives the join; the later tracks' points are appended to this copy
  // in order of start time.
  vdb::Track_t target = *stored;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const vdb::Track_t* track = database.FindTrack(keys[i]);
    glo::Assert(track != nullptr, kCommandsSource, __LINE__);
    for (auto it = track->BeginPoints(); it != track->EndPoints(); ++it) target.AppendTrackpoint(*it);
    // Erased only after its points are copied, since the track pointer refers to the stored track.
    database.EraseTrack(keys[i]);
  }
  database.UpdateTrack(keys.front(), target);
  database.EndTransaction();
}

}  // namespace vd
