/*
 * Turns window points into waypoint, track and area hits, builds the overlays that tools draw, and
 * ties tools to the current document. The hit tests ask the map window and hand back a key or
 * false. The overlay makers project positions once and return a marquee that the caller owns.
 * DatabaseAttachment_t and SelectionHearing_t remember what they joined, because the document may
 * be gone or replaced by the time a tool leaves. SelectionHearing_t::Get counts on a current
 * document, while the clean-up paths test Document_t::Exists() first.
 */
#include "tools/VD_MapToolSupport.h"

#include "frame/VD_Application.h"
#include "VD_Document.h"
#include "VD_LegCourse.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_PopupMenu.h"
#include "VD_ProjectSpecific.h"
#include "VD_Selection.h"
#include "VD_TrackToolGeometry.h"
#include "art/ART_RouteSettings.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mat/MAT_Polygon.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_ResourceString.h"
#include "mpl/MPL_MapFactory.h"

namespace vd {

bool IsInMapArea(MapWindow_t& window, const gdi::Point_t& point, const char* source, unsigned line) {
  // The region is asked for on each call, so the test follows the projector as it stands now. The
  // assertion carries the caller's source and line, so a failure points at the tool and not at
  // this helper.
  const glo::AutoPtr_t<mat::Polygon_t> area = window.GetProjector().GetWorldRegion();
  glo::Assert(!area.IsNull(), source, line);
  return area->Contains(mat::PointF_t{point.x, point.y});
}

bool GetClickWaypoint(MapWindow_t& window, const gdi::Point_t& point, vdb::WaypointId_t& key) {
  try {
    // The key is written only once the window has answered, so it keeps its old value when false
    // is returned. Exceptions other than glo::OutOfRange_t pass on to the caller.
    key = window.GetWaypointForPoint(point);
    return true;
  } catch (const glo::OutOfRange_t&) {
    // No waypoint can stand there.
    return false;
  }
}

bool FindClickWaypoint(MapWindow_t& window, const gdi::Point_t& point, vdb::WaypointId_t& key) {
  // The context waypoint wins before the point is looked at.
  if (window.GetContextWaypoint().IsSet()) {
    key = window.GetContextWaypoint().Get();
    return true;
  }
  // A highlighted feature of another kind would be taken by the click, so waypoints lying under it
  // do not count here.
  if (window.GetCurrentFeature().kind != map::NrstFeature_t::kEmpty) return false;
  const MapWindow_t::WaypointKeys_t there = window.FindWaypointsAt(point);
  if (there.empty()) return false;
  key = *there.begin();
  return true;
}

std::unique_ptr<afx::MarqueeLine_t> MakeRubberBand(MapWindow_t& window, const geo::Position_t& from) {
  constexpr int kPenWidth = 2;
  // The start is a window point worked out once. After a pan or zoom the band has to be made anew
  // from the position.
  const gdi::Point_t start = window.GetProjector().MapToScreen(from);
  return std::make_unique<afx::MarqueeLine_t>(wxRealPoint(start.x, start.y), window, kPenWidth, true);
}

std::wstring FormatLegStatus(const std::wstring& format, const geo::Position_t& from, const geo::Position_t& to) {
  // The order of the two ends matters: swapping them keeps the length but turns the course round.
  // The distance fills the format's first place and the course its second.
  const geo::Vector_t leg(geo::Segment_t(from, to));
  const std::wstring distance =
      mat::GetUnitSettings().GetDistanceConverter().FormatWithUnit(leg.GetDistance(), false, {});
  return glo::FormatString(format, {distance, FormatLegCourse(leg)}, __FILE__, __LINE__);
}

tui::TaskThreadingIntf_t& LegCalculation_t::GetTaskThreading() {
  // The default is made at the first request and then kept. Setting a null threading brings the
  // default back at the next call. The reference returned lasts only while the member holds that
  // object.
  if (m_threading == nullptr) m_threading = std::make_shared<tui::DefaultTaskThreading_t>();
  return *m_threading;
}

art::AutoRouter_t LegCalculation_t::MakeRouter(vdb::Route_t& route) {
  // The router keeps its own handle on the map window's factory (the
  // thread's shared one).
  const mpl::MapFactory_t shared;
  // The router edits the caller's route in place, so the route has to outlive the router; callers
  // store it in the database afterwards.
  return art::AutoRouter_t(GetTaskThreading(), art::RouteSettings_t::Instance().GetRoutePreferences(),
                           &ProjectSpecific_t::Instance(), route, &shared, Document_t::GetDocument().GetDatabase());
}

DatabaseAttachment_t::~DatabaseAttachment_t() {
  try {
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    Detach();
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

void DatabaseAttachment_t::Attach() {
  // A second call does nothing, so the observer is registered once. Without a document the flag
  // stays false and a later call can still attach.
  if (m_attached || !Document_t::Exists()) return;
  Document_t::GetDocument().GetDatabase().GetBroadcaster().Attach(&m_observer);
  m_attached = true;
}

void DatabaseAttachment_t::Detach() {
  if (!m_attached) return;
  // Cleared before the broadcaster is called, so that if the call throws, the destructor does not
  // try a second time.
  m_attached = false;
  if (Document_t::Exists()) Document_t::GetDocument().GetDatabase().GetBroadcaster().Detach(&m_observer);
}

// ---- The track tools ----

std::wstring GetToolString(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

geo::Circle_t GetTrackPickArea(MapWindow_t& window, const gdi::Point_t& point) {
  const int tolerance = window.GetHitTolerance(map::NrstFeature_t::kTrack);
  // A negative tolerance becomes 0 first: cast directly, -1 would turn into 4294967295 pixels.
  return window.GetPickArea(point, static_cast<std::uint32_t>(std::max(tolerance, 0)));
}

std::unique_ptr<afx::MarqueePolyline_t> MakePolyline(MapWindow_t& window, const std::vector<gdi::Point_t>& points,
                                                     int penWidth, bool confine) {
  // Calling front() on an empty vector is undefined, so callers must expect a null overlay here.
  if (points.empty()) return nullptr;
  auto line = std::make_unique<afx::MarqueePolyline_t>(wxRealPoint(points.front().x, points.front().y), window,
                                                       penWidth, confine);
  // The first point already went into the constructor, so the loop starts at 1.
  for (std::size_t i = 1; i < points.size(); ++i) line->AddPoint(wxRealPoint(points[i].x, points[i].y));
  return line;
}

std::unique_ptr<afx::MarqueePolyline_t> MakeTrackPolyline(MapWindow_t& window, const vdb::Track_t& track,
                                                          std::size_t first, std::size_t last, int penWidth,
                                                          bool confine) {
  return MakePolyline(window, GetTrackWindowPoints(window.GetProjector(), track, first, last), penWidth, confine);
}

bool ActivateTrackAt(MapWindow_t& window, Selection_t& selection, const gdi::Point_t& point) {
  const MapWindow_t::TrackKeys_t tracks = window.FindTracksAt(point);
  if (tracks.empty()) return false;
  selection.SetActiveTrack(*tracks.begin());
  return true;
}

bool KeepsActiveTrack(Selection_t& selection) {
  if (selection.IsActiveTrackSet()) return true;
  selection.DeselectAllTracks();
  return false;
}

bool ActiveTrackHasPoints() {
  if (!Document_t::Exists()) return false;
  Selection_t& selection = Selection_t::Instance();
  // The track data is asked for only once an active track is known to be set.
  return selection.IsActiveTrackSet() && selection.GetActiveTrackData().GetTrack().GetPointCount() > 0;
}

std::size_t CountTracks() {
  return Document_t::Exists() ? Document_t::GetDocument().GetDatabase().GetTracks().size() : 0;
}

SelectionHearing_t::~SelectionHearing_t() {
  try {
    // A selection made for a later document never knew the tool.
    if (m_listening != 0 && Document_t::Exists() && Document_t::GetDocument().GetSerial() == m_listening) {
      Selection_t::Instance().RemoveSelectionListener(&m_listener);
    }
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

Selection_t& SelectionHearing_t::Get() {
  Selection_t& selection = Selection_t::Instance();
  const unsigned serial = Document_t::GetDocument().GetSerial();
  // With 3 noted and document 4 now current, the first call joins the selection of 4 and notes 4;
  // further calls add nothing. Since 0 stands for no document, this relies on serials other than
  // 0.
  if (m_listening != serial) {
    selection.AddSelectionListener(&m_listener);
    m_listening = serial;
  }
  return selection;
}

SelectionHearing_t::Deaf_t::Deaf_t(SelectionHearing_t& hearing) : m_hearing(hearing) {
  // Going through Get() first joins the current selection if need be and notes its serial, which
  // the destructor compares before it joins again. A Get() made meanwhile sees the same serial and
  // does not re-register the tool.
  hearing.Get().RemoveSelectionListener(&hearing.m_listener);
}

SelectionHearing_t::Deaf_t::~Deaf_t() {
  try {
    // If another document has come meanwhile, nothing is added here; the next Get() joins the new
    // selection.
    if (Document_t::Exists() && Document_t::GetDocument().GetSerial() == m_hearing.m_listening) {
      Selection_t::Instance().AddSelectionListener(&m_hearing.m_listener);
    }
  } catch (...) {
    // The selection went with its document.
  }
}

int TrackToolMenu(MapWindow_t& window, const map::PopupMenu_t& menu, const gdi::Point_t& point) {
  return window.TrackToolMenu(menu, point);
}

void SendToMainWindow(unsigned command) { SendCommand(GetMainFrame(), command); }

}  // namespace vd
