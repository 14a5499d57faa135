/*
 * Runs the map of a dialog that edits road and area avoidances, and is the hub its tools work
 * through. The constructor builds three tools on top of the window, makes the pointer current and
 * starts listening to the database; menu commands and the dialog then switch between the tools.
 * The tools call back for waypoints, names, the shown product and the threading of a calculation,
 * and write their results to the shared database. The database's notices come back through the
 * listener methods, which make the pointer current again and redraw the map.
 */
#include "artw/ART_AvoidancesMapWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "art/ART_AvoidancesDisplayLayer.h"
#include "art/ART_AvoidancesEdits.h"
#include "artw/ART_AvoidancesPointer.h"
#include "artw/ART_Avoider.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_NearestMap.h"
#include "map/features/MAP_NearestMapSearch.h"
#include "map/style/MAP_FeatureTypeSets.h"
#include "mat/MAT_Polygon.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "tdb/TDB_Registry.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Waypoint.h"

namespace art {

namespace {

constexpr const char* kWindowSource = "libs/artw/ART_AvoidancesMapWindow";

bool IsShowableView(const tdb::Registry_t::ProductViewData_t& view) {
  // The scale needs the finite test as well: a NaN compares false with 0 and would pass the sign
  // test alone. A view turned down here makes ApplyProduct use the call without a view.
  if (!std::isfinite(view.scale) || view.scale <= 0 || !std::isfinite(view.angle)) return false;
  const std::int32_t latitude = view.centre.GetLatitude();
  return latitude >= -geo::kMaxLatitude && latitude <= geo::kMaxLatitude;
}

}  // namespace

AvoidancesMapWindow_t::AvoidancesMapWindow_t(wxWindow* parent, AvoidancesDatabase_t& database,
                                             const RoadProductMap_t& roadProducts, AvoidancesSelection_t& selection,
                                             wxWindowID id)
    : map::Window_t(parent, mpl::MapFactory_t::CreatePrivate(), true, id),
      m_database(database),
      m_roadProducts(roadProducts),
      m_selection(selection) {
  // The dialog's map follows no other view and keeps none of its own.
  SetRemembersViews(false);
  // The avoider's constructor reads GetDatabase and GetSelection from this window, so the tools
  // can only be made once those references are bound.
  m_pointer = std::make_unique<AvoidancesPointer_t>(*this);
  AddTool(m_pointer.get());
  m_avoider = std::make_unique<Avoider_t>(*this);
  AddTool(m_avoider.get());
  m_areaTool = std::make_unique<AreaAvoidancesTool_t>(*this);
  AddTool(m_areaTool.get());
  SelectPointerTool();
  m_database.AttachListener(this);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectPointerTool(); }, kPointerCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAvoider(); }, kAvoiderCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAreaTool(); }, kAreaToolCommand);
}

AvoidancesMapWindow_t::~AvoidancesMapWindow_t() {
  // The base window forgets its current tool without calling it, and no
  // event reaches the window from here on.
  m_avoider.reset();
  m_pointer.reset();
  m_areaTool.reset();
  try {
    m_database.DetachListener(this);
  } catch (...) {
    // The window goes in any case.
  }
}

// ---- Tools ----

void AvoidancesMapWindow_t::SelectPointerTool() { SetTool(m_pointer.get()); }
void AvoidancesMapWindow_t::SelectAvoider() { SetTool(m_avoider.get()); }
void AvoidancesMapWindow_t::SelectAreaTool() { SetTool(m_areaTool.get()); }

bool AvoidancesMapWindow_t::CancelTool() {
  if (IsAvoiderCurrent()) {
    // Cancelling comes before the switch to the pointer: the avoider's Deactivate leaves its
    // editing state alone, so only Cancel removes a road that has just its first point.
    m_avoider->Cancel();
  } else if (IsAreaToolCurrent()) {
    m_areaTool->Cancel();
  } else {
    return false;
  }
  SelectPointerTool();
  return true;
}

void AvoidancesMapWindow_t::BeginAddRoad() {
  SelectAvoider();
  // Making the avoider current can bring back the rubber band of an edit still open, so band, end
  // state and editing state are reset after the switch.
  m_avoider->DeleteRubberBand();
  m_avoider->SetEnd(Avoider_t::kNewAvoidance);
  m_avoider->SetEditing(Avoider_t::kIdle);
}

void AvoidancesMapWindow_t::BeginChangeStart() {
  SelectAvoider();
  m_avoider->BeginChangeStart();
}

void AvoidancesMapWindow_t::BeginChangeStop() {
  SelectAvoider();
  m_avoider->BeginChangeStop();
}

bool AvoidancesMapWindow_t::IsPointerCurrent() const { return GetTool() == m_pointer.get(); }
bool AvoidancesMapWindow_t::IsAvoiderCurrent() const { return GetTool() == m_avoider.get(); }
bool AvoidancesMapWindow_t::IsAreaToolCurrent() const { return GetTool() == m_areaTool.get(); }
bool AvoidancesMapWindow_t::IsAddingRoad() const {
  return IsAvoiderCurrent() && m_avoider->GetEnd() == Avoider_t::kNewAvoidance;
}
bool AvoidancesMapWindow_t::IsChangingStart() const {
  return IsAvoiderCurrent() && m_avoider->GetEnd() == Avoider_t::kMovingStart;
}
bool AvoidancesMapWindow_t::IsChangingStop() const {
  return IsAvoiderCurrent() && m_avoider->GetEnd() == Avoider_t::kMovingStop;
}

// ---- Services of the tools ----

bool AvoidancesMapWindow_t::IsInsideMap(const gdi::Point_t& point) const {
  const glo::AutoPtr_t<mat::Polygon_t> area = GetProjector().GetWorldRegion();
  glo::Assert(area.Get() != nullptr, kWindowSource, __LINE__);
  return area->Contains(mat::PointF_t{point.x, point.y});
}

vdb::WaypointId_t AvoidancesMapWindow_t::CreateWaypointAtPoint(const gdi::Point_t& point) {
  // The projector answers every point, off the earth too (it clamps): only
  // the visible map has positions.
  if (!IsInsideMap(point)) throw glo::OutOfRange_t(kWindowSource, __LINE__);
  return CreateWaypointAt(GetProjector().ScreenToMap(point));
}

vdb::WaypointId_t AvoidancesMapWindow_t::CreateWaypointAt(const geo::Position_t& position) {
  return CreateAvoidanceWaypoint(m_database, position);
}

// The first line found within the circle gives the name. No line gives an unset result, while a
// line without a name can give a set but empty one, so NameAfterRoad checks for both.
glo::Optional_t<std::wstring> AvoidancesMapWindow_t::GetRoadName(const geo::Position_t& position) {
  geo::Circle_t circle;
  circle.centre = position;
  circle.radius = kRoadNameRadius;
  map::NearestMapQuery_t maps;
  GetSearchMaps(maps, circle);
  const map::Nearest_t nearest = map::MakeNearestQuery(maps);
  const std::vector<map::Nearest_t::NearestLine_t> lines =
      nearest.FindNearestLines(false, map::GetLineFeatureCriteria());
  if (lines.empty()) return {};
  return lines.front().name;
}

glo::Optional_t<std::wstring> AvoidancesMapWindow_t::GetAreaName(const geo::Box_t& box) {
  if (box.IsEmpty()) throw glo::OutOfRange_t(kWindowSource, __LINE__);
  // A negative height counts as 0; cast straight to unsigned, -1 would become the largest 64-bit
  // value and win the comparison below.
  const std::uint64_t height = static_cast<std::uint64_t>(std::max<std::int64_t>(box.Height(), 0));
  const std::uint64_t larger = std::max<std::uint64_t>(box.Width(), height);
  geo::Circle_t circle;
  circle.centre = box.GetCenter();
  // Half the larger side: a box 1000 wide and 600 high is searched with radius 500. The cap keeps
  // the value within the 32 bits of the radius.
  circle.radius = static_cast<std::uint32_t>(std::min<std::uint64_t>(larger / 2, 0xFFFFFFFFu));
  map::NearestMapQuery_t maps;
  GetSearchMaps(maps, circle);
  const map::Nearest_t nearest = map::MakeNearestQuery(maps);
  const std::vector<map::Nearest_t::NearestArea_t> areas = nearest.FindNearestAreas(mpl::FeatureTypeFilter_t());
  if (areas.empty()) return {};
  return areas.front().name;
}

// 0 stands for no display, no product selection or a selection without a product; SelectInRect
// then matches no road at all.
std::uint32_t AvoidancesMapWindow_t::GetShownProductId() const {
  const map::Display_t* display = GetDisplay();
  if (display == nullptr) return 0;
  const tdb::ProductSelection_t* selection = display->GetProductSelection();
  if (selection == nullptr || !selection->HasProduct()) return 0;
  return selection->GetProduct().GetId();
}

tui::TaskThreadingIntf_t& AvoidancesMapWindow_t::GetTaskThreading() {
  if (m_threading != nullptr) return *m_threading;
  if (m_defaultThreading == nullptr) m_defaultThreading = std::make_unique<tui::DefaultTaskThreading_t>();
  return *m_defaultThreading;
}

// ---- Products ----

void AvoidancesMapWindow_t::SetProduct(const tdb::Product_t& product, const std::wstring& location,
                                       const std::wstring& text) {
  // The test against 0 keeps a product whose id is 0 from being taken for the one on show when
  // there is none.
  if (GetShownProductId() != 0 && GetShownProductId() == product.GetId()) return;
  ClearFound();
  ApplyProduct(product, location, text);
}

void AvoidancesMapWindow_t::ApplyProduct(const tdb::Product_t& product, const std::wstring& location,
                                         const std::wstring& text) {
  const glo::Optional_t<tdb::Registry_t::ProductViewData_t> saved = tdb::Registry_t::Instance().GetView(product.GetId());
  if (saved.IsSet() && IsShowableView(saved.Get())) {
    map::ProjectorView_t view;
    view.scale = saved.Get().scale;
    view.centre = saved.Get().centre;
    view.rotation = saved.Get().angle;
    GetDisplayCollection().SetProduct(product, view, location, text, 0);
  } else {
    GetDisplayCollection().SetProduct(product, location, text, 0);
  }
  Refresh(true);
}

// ---- Display ----

void AvoidancesMapWindow_t::CreateRenderers() {
  // The base call comes first: it has to leave a display for the layer to be added to, as the
  // assertion checks.
  map::Window_t::CreateRenderers();
  // Through a const reference GetDisplay answers a pointer that can be tested for null; the
  // non-const form gives a plain reference.
  const map::Window_t& window = *this;
  glo::Assert(window.GetDisplay() != nullptr, kWindowSource, __LINE__);
  map::AfxDisplay_t& display = GetDisplay();
  display.GetDisplayList().AddLayer(std::make_unique<AvoidancesDisplayLayer_t>(
      m_database, m_roadProducts, m_selection, *display.GetProductSelection(), display.GetScale().Projector(),
      display.GetCanvas().GetLayer(1)));
}

void AvoidancesMapWindow_t::OnRteUpdated(const vdb::RouteId_t& /*key*/, const vdb::Route_t& /*route*/) {
  OnAvoidanceEdited();
}

void AvoidancesMapWindow_t::OnAreaAvoidanceInserted(const std::wstring& /*name*/, const geo::Box_t& /*box*/) {
  OnAvoidanceEdited();
}

void AvoidancesMapWindow_t::OnAvoidanceEdited() {
  SelectPointerTool();
  const map::Window_t& window = *this;
  // The window listens from its constructor on, so a change can be reported while there is no
  // display. Without one there is no canvas to invalidate.
  if (window.GetDisplay() != nullptr) GetDisplay().GetCanvas().InvalidateAll();
  Refresh(false);
}

}  // namespace art
