/*
 * Gives the map tools their shared steps: testing and resolving a clicked point, starting and
 * labelling a leg, and preparing a router. The free functions keep no state of their own and work
 * on the window or positions passed in. LegCalculation_t holds one threading object across calls,
 * and DatabaseAttachment_t keeps a flag so that attaching and detaching stay paired.
 */
#include "VD_MapToolSupport.h"

#include "VD_Document.h"
#include "VD_LegCourse.h"
#include "VD_MapWindow.h"
#include "VD_ProjectSpecific.h"
#include "art/ART_RouteSettings.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mat/MAT_Polygon.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "tui/TUI_ProgressDlg.h"

namespace vd {

bool IsInMapArea(MapWindow_t& window, const gdi::Point_t& point, const char* source, unsigned line) {
  const glo::AutoPtr_t<mat::Polygon_t> area = window.GetProjector().GetWorldRegion();
  glo::Assert(!area.IsNull(), source, line);
  return area->Contains(mat::PointF_t{point.x, point.y});
}

bool GetClickWaypoint(MapWindow_t& window, const gdi::Point_t& point, vdb::WaypointId_t& key) {
  try {
    key = window.GetWaypointForPoint(point);
    return true;
  } catch (const glo::OutOfRange_t&) {
    // No waypoint can stand there.
    return false;
  }
}

bool FindClickWaypoint(MapWindow_t& window, const gdi::Point_t& point, vdb::WaypointId_t& key) {
  // The context waypoint wins over everything else, even while a feature is highlighted.
  if (window.GetContextWaypoint().IsSet()) {
    key = window.GetContextWaypoint().Get();
    return true;
  }
  if (window.GetCurrentFeature().kind != map::NrstFeature_t::kEmpty) return false;
  const MapWindow_t::WaypointKeys_t there = window.FindWaypointsAt(point);
  if (there.empty()) return false;
  key = *there.begin();
  return true;
}

std::unique_ptr<afx::MarqueeLine_t> MakeRubberBand(MapWindow_t& window, const geo::Position_t& from) {
  constexpr int kPenWidth = 2;
  const gdi::Point_t start = window.GetProjector().MapToScreen(from);
  return std::make_unique<afx::MarqueeLine_t>(wxRealPoint(start.x, start.y), window, kPenWidth, true);
}

std::wstring FormatLegStatus(const std::wstring& format, const geo::Position_t& from, const geo::Position_t& to) {
  const geo::Vector_t leg(geo::Segment_t(from, to));
  const std::wstring distance =
      mat::GetUnitSettings().GetDistanceConverter().FormatWithUnit(leg.GetDistance(), false, {});
  // The distance is argument 1 and the course argument 2, so a format can place them in either
  // order by number.
  return glo::FormatString(format, {distance, FormatLegCourse(leg)}, __FILE__, __LINE__);
}

tui::TaskThreadingIntf_t& LegCalculation_t::GetTaskThreading() {
  // Made on first use, so threading handed in earlier is kept and later calls share the same
  // object.
  if (m_threading == nullptr) m_threading = std::make_shared<tui::DefaultTaskThreading_t>();
  return *m_threading;
}

art::AutoRouter_t LegCalculation_t::MakeRouter(vdb::Route_t& route) {
  return art::AutoRouter_t(GetTaskThreading(), art::RouteSettings_t::Instance().GetRoutePreferences(),
                           &ProjectSpecific_t::Instance(), route, nullptr, Document_t::GetDocument().GetDatabase());
}

DatabaseAttachment_t::~DatabaseAttachment_t() {
  try {
    // An exception leaving a destructor would end the program, so a failing detach is swallowed.
    Detach();
  } catch (...) {
    // The tool goes with its window in any case.
  }
}

void DatabaseAttachment_t::Attach() {
  // A repeated call does not register the observer twice; without a document the flag stays false,
  // so a later call can still attach.
  if (m_attached || !Document_t::Exists()) return;
  Document_t::GetDocument().GetDatabase().GetBroadcaster().Attach(&m_observer);
  m_attached = true;
}

void DatabaseAttachment_t::Detach() {
  if (!m_attached) return;
  // Cleared before the broadcaster is reached, so a second call does nothing even if this one
  // throws or the document has gone.
  m_attached = false;
  if (Document_t::Exists()) Document_t::GetDocument().GetDatabase().GetBroadcaster().Detach(&m_observer);
}

}  // namespace vd
