/*
 * Measures a path that the user clicks out on the map. Each left click adds a ground position to
 * m_measurement and starts a new rubber band there, and moves and paints pass through EnsureLine
 * and UpdateStatus, which turn the pointer's place into the figures shown. The points are kept as
 * ground positions and projected when needed. A right release freezes a path of two points or
 * more. Cancel is the one way back to the idle state, used by a tool change, by a click on a
 * finished path and by the remaining right releases.
 */
#include "tools/VD_Ruler.h"

#include "VD_LegCourse.h"
#include "tools/VD_MapToolSupport.h"
#include "mapview/VD_MapWindow.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mapw/MAP_ToolCursors.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kRulerSource = "Ruler";
constexpr gdi::Color_t kPathBorder = 0xFFFFFF00u;
constexpr gdi::Color_t kPathLine = 0xFF000000u;

std::wstring RulerText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

Ruler_t::Ruler_t(MapWindow_t& window)
    : map::Tool_t(map::LoadToolCursor(map::kRulerCursor), false, &window), m_window(window) {}

Ruler_t::~Ruler_t() = default;

bool Ruler_t::InMapArea(const gdi::Point_t& point) { return IsInMapArea(m_window, point, kRulerSource, __LINE__); }

void Ruler_t::Activate() {
  map::Tool_t::Activate();
  EnsureLine();
}

void Ruler_t::Deactivate() {
  map::Tool_t::Deactivate();
  Cancel();
}

// The old line is released first, because assignment alone would build the new one while the old
// was still on the map.
void Ruler_t::StartLine(const gdi::Point_t& at) {
  m_line.reset();
  m_line = MakeRubberBand(m_window, m_window.GetProjector().ScreenToMap(at));
  m_line->Draw();
}

void Ruler_t::EnsureLine() {
  glo::Assert(m_state == kIdle || m_state == kMeasuring || m_state == kFinished, kRulerSource, __LINE__);
  // Safe to call on each move, as an existing line is left alone. The last point exists here,
  // since the measuring state is entered only after a point has been added.
  if (m_state != kMeasuring || m_line != nullptr) return;
  m_line = MakeRubberBand(m_window, m_measurement.GetPoints().back());
  m_line->Draw();
}

void Ruler_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& clicked) {
  if (!IsActive() || !InMapArea(clicked)) return;
  map::Tool_t::OnLButtonDown(flags, clicked);
  // A click on what the map names snaps to it.
  std::wstring name;
  gdi::Point_t snap = clicked;
  const map::NrstFeature_t& highlighted = m_window.GetCurrentFeature();
  if (highlighted.kind == map::NrstFeature_t::kEmpty) {
    std::tie(name, snap) = m_window.GetLabelAt(clicked);
  } else {
    name = highlighted.label;
    // A highlighted feature without a position still gives its name, but the point stays where the
    // click was.
    if (highlighted.position.IsSet()) snap = m_window.GetProjector().MapToScreen(highlighted.position.Get());
  }
  const gdi::Point_t point = name.empty() ? clicked : snap;
  const geo::Position_t at = m_window.GetProjector().ScreenToMap(point);
  switch (m_state) {
    // Cancel empties the measurement before the fall-through, so this click becomes the first
    // point of a new path.
    case kFinished: Cancel(); [[fallthrough]];
    case kIdle:
      m_measurement.Add(at);
      StartLine(point);
      m_state = kMeasuring;
      m_startName = name.empty() ? RulerText(9117) : name;
      m_endName = RulerText(9115);
      break;
    case kMeasuring:
      m_measurement.Add(at);
      m_endName = name.empty() ? RulerText(9118) : name;
      StartLine(point);
      DrawPath();
      break;
    default: glo::Assert(false, kRulerSource, __LINE__);
  }
}

void Ruler_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnRButtonUp(flags, point);
  // With two points the path is finished; with one it is cleared. A path already finished also
  // takes the other branch, so a second right release removes it.
  if (m_state == kMeasuring && m_measurement.GetPoints().size() >= 2) {
    m_line.reset();
    // The state changes before DrawPath, so that the status text takes m_endName and not the text
    // under the pointer.
    m_state = kFinished;
    DrawPath();
  } else {
    Cancel();
  }
}

void Ruler_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  if (!InMapArea(point)) return;
  EnsureLine();
  if (m_state == kMeasuring) UpdateStatus(point);
  if (m_state == kFinished) DrawPath();
}

void Ruler_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (!InMapArea(point)) {
    OnMouseLeave();
    return;
  }
  EnsureLine();
  if (m_state == kMeasuring) UpdateStatus(point);
}

void Ruler_t::OnMouseLeave() {
  // The status text keeps its last figures.
  if (m_state == kMeasuring) m_line.reset();
  map::Tool_t::OnMouseLeave();
}

void Ruler_t::EraseOverlay() { m_line.reset(); }

void Ruler_t::DrawOverlay(const gdi::Point_t& point) {
  glo::Assert(m_state == kIdle || m_state == kMeasuring || m_state == kFinished, kRulerSource, __LINE__);
  // The paint has just drawn the path: only the figures follow.
  EnsureLine();
  if (m_state == kMeasuring && InMapArea(point)) UpdateStatus(point);
  // DrawPath would ask for another paint from inside this one.
  if (m_state == kFinished) UpdateStatus(m_window.GetProjector().MapToScreen(m_measurement.GetPoints().back()));
}

void Ruler_t::Cancel() {
  m_line.reset();
  m_statusText.clear();
  m_startName.clear();
  m_endName.clear();
  m_state = kIdle;
  m_measurement.Clear();
  m_shownDistance = m_shownArea = 0.0;
  // The refresh comes last, when PaintPath already finds the idle state and draws nothing.
  m_window.Refresh(true);
}

void Ruler_t::DrawPath() {
  if (m_state == kIdle) return;
  if (m_measurement.GetPoints().size() >= 2) m_window.Refresh(false);
  UpdateStatus(m_window.GetProjector().MapToScreen(m_measurement.GetPoints().back()));
}

void Ruler_t::PaintPath(gdi::RenderIntf_t& renderer) const {
  if (m_state == kIdle || m_measurement.GetPoints().size() < 2) return;
  gdi::PointBuffer_t points;
  for (const geo::Position_t& p : m_measurement.GetPoints()) points.push_back(m_window.GetProjector().MapToScreen(p));
  // The wide pen goes first; in the other order it would cover the thin line.
  renderer.SetSolidPen(kPathBorder, 3.0f);
  renderer.DrawPolyline(points);
  renderer.SetSolidPen(kPathLine, 1.0f);
  renderer.DrawPolyline(points);
}

void Ruler_t::UpdateStatus(const gdi::Point_t& point) {
  // Past this check there is at least one point, which front() below relies on.
  if (m_state == kIdle) return;
  const geo::Position_t at = m_window.GetProjector().ScreenToMap(point);
  double distance = m_measurement.GetLength();
  double area = m_measurement.GetArea();
  // With 400 m between two points and the pointer 300 m beyond the second, the line makes the
  // distance 700 m; without a line it is 400 m.
  if (m_line != nullptr) {
    m_line->MoveEnd(wxRealPoint(point.x, point.y));
    distance = m_measurement.GetLengthTo(at);
    area = m_measurement.GetAreaWith(at);
  }
  std::wstring to = RulerText(9115);
  if (m_state == kMeasuring && !m_window.GetPopupText().empty()) to = m_window.GetPopupText();
  if (m_state == kFinished) to = m_endName;
  const mat::Units_t& units = mat::GetUnitSettings();
  const geo::Vector_t bearing(geo::Segment_t(m_measurement.GetPoints().front(), at));
  m_shownDistance = distance;
  m_shownArea = area;
  m_statusText = glo::FormatString(RulerText(9116),
                                   {units.GetDistanceConverter().FormatWithUnit(distance, false, {}),
                                    units.GetAreaConverter().FormatWithUnit(area, false, {}),
                                    FormatLegCourse(bearing), m_startName, to},
                                   __FILE__, __LINE__);
}

}  // namespace vd
