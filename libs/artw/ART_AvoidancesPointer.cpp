/*
 * Drags a marquee over the avoidances map and, for the pointer, turns it into a selection. A press
 * creates the marquee, mouse moves drag its free corner, and HandleRelease cuts the box to the
 * visible map and passes it to the tool's Act. The pointer's Act decides between click and drag
 * and calls SelectInRect, which replaces the shared selection. The frame is erased and drawn in
 * pairs, and a repaint is bracketed by EraseOverlay and DrawOverlay.
 */
#include "artw/ART_AvoidancesPointer.h"

#include <cfloat>
#include <set>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "map/geometry/MAP_SegmentClip.h"
#include "mapw/MAP_ToolCursors.h"
#include "mapw/MAP_Zoomer.h"

namespace art {

namespace {

constexpr int kMarqueeFrame = 2;

bool IsInClient(const wxSize& client, const gdi::Point_t& point) {
  return point.x >= 0 && point.y >= 0 && point.x < client.GetWidth() && point.y < client.GetHeight();
}

}  // namespace

// ---- The marquee of both tools ----

AvoidancesBoxTool_t::AvoidancesBoxTool_t(const wxCursor& cursor, AvoidancesMapWindow_t& window)
    : map::Tool_t(cursor, false, &window), m_window(window) {}

AvoidancesBoxTool_t::~AvoidancesBoxTool_t() {
  try {
    m_marquee.reset();
  } catch (...) {
    // The marquee never throws; the tool goes in any case.
  }
}

void AvoidancesBoxTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  map::Tool_t::OnLButtonDown(flags, point);
  // The old marquee is destroyed before the new one is built. Assignment alone would do it the
  // other way round, and the old one's destruction would let the mouse go when the new drag has
  // already begun.
  m_marquee.reset();
  m_marquee = std::make_unique<afx::Marquee_t>(wxRealPoint(point.x, point.y), m_window, kMarqueeFrame, true);
}

void AvoidancesBoxTool_t::MoveMarquee(const gdi::Point_t& point) {
  if (!IsLButtonDown() || m_marquee == nullptr) return;
  // Draw toggles the frame: the first call removes it at the old corner, the second shows it at
  // the new one. Changing the corner without this pair would leave a stale frame on the screen.
  m_marquee->Draw();
  const wxRealPoint corner = m_marquee->ClampPoint(wxRealPoint(point.x, point.y));
  m_marquee->cornerX = float(corner.x);
  m_marquee->cornerY = float(corner.y);
  m_marquee->Draw();
}

void AvoidancesBoxTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseEnter(flags, point);
  // Only a mouse without a marquee is turned away outside the visible map; a drag goes on there
  // with its corner clamped.
  if (m_marquee != nullptr) {
    MoveMarquee(point);
  } else if (!m_window.IsInsideMap(point)) {
    Cancel();
  }
}

void AvoidancesBoxTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnMouseMove(flags, point);
  if (m_marquee != nullptr) {
    MoveMarquee(point);
  } else if (!m_window.IsInsideMap(point)) {
    OnMouseLeave();
  }
}

void AvoidancesBoxTool_t::OnRButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  map::Tool_t::OnRButtonUp(flags, point);
  Cancel();
}

void AvoidancesBoxTool_t::EraseOverlay() {
  // The frame is hidden for the repaint and shown again by DrawOverlay.
  if (IsLButtonDown() && m_marquee != nullptr) m_marquee->Draw();
}

void AvoidancesBoxTool_t::DrawOverlay(const gdi::Point_t& point) {
  if (IsLButtonDown() && m_marquee != nullptr) {
    const wxRealPoint corner = m_marquee->ClampPoint(wxRealPoint(point.x, point.y));
    m_marquee->cornerX = float(corner.x);
    m_marquee->cornerY = float(corner.y);
    // One call is enough, since EraseOverlay left the frame hidden.
    m_marquee->Draw();
  }
  if (m_window.IsInsideMap(point)) MoveMarquee(point);
}

void AvoidancesBoxTool_t::OnMouseCaptureLost() {
  m_marquee.reset();
  map::Tool_t::OnMouseCaptureLost();
}

void AvoidancesBoxTool_t::HandleRelease(const gdi::Point_t& point) {
  if (m_marquee == nullptr) return;
  // The marquee goes whatever the act does; its destruction erases it and
  // lets the mouse go.
  const std::unique_ptr<afx::Marquee_t> marquee = std::move(m_marquee);
  const gdi::Rect_t box = map::ClipBandToMapArea(marquee->GetRect(), m_window.GetProjector());
  // A band that the cut leaves without width or height ends here, with the found items and the
  // selection untouched.
  if (box.width <= FLT_EPSILON || box.height <= FLT_EPSILON) return;
  if (IsInClient(m_window.GetClientSize(), point)) {
    marquee->Draw();
    const wxRealPoint corner = marquee->ClampPoint(wxRealPoint(point.x, point.y));
    marquee->cornerX = float(corner.x);
    marquee->cornerY = float(corner.y);
    marquee->Draw();
  }
  m_window.ClearFound();
  Act(box, point);
}

// ---- The pointer ----

AvoidancesPointer_t::AvoidancesPointer_t(AvoidancesMapWindow_t& window)
    : AvoidancesBoxTool_t(map::LoadToolCursor(kCursor), window) {}

void AvoidancesPointer_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (IsActive()) HandleRelease(point);
  map::Tool_t::OnLButtonUp(flags, point);
}

void AvoidancesPointer_t::Act(const gdi::Rect_t& box, const gdi::Point_t& release) {
  // One long side is enough for a drag: 12 by 3 pixels is a box, 10 by 10 a click. A click is
  // tested as a 1 by 1 rectangle at the release point.
  if (box.width > kClickPixels || box.height > kClickPixels) {
    SelectInRect(box);
  } else {
    SelectInRect(gdi::Rect_t(release.x, release.y, 1.0f, 1.0f));
  }
}

void AvoidancesPointer_t::SelectInRect(const gdi::Rect_t& rect) {
  AvoidancesMapWindow_t& window = GetWindow();
  AvoidancesSelection_t& selection = window.GetSelection();
  const AvoidancesDatabase_t& database = window.GetDatabase();
  const map::ProjectorIntf_t& projector = window.GetProjector();
  selection.Clear();
  const std::uint32_t shown = window.GetShownProductId();
  // Ordered by name, so the first element is the same road whatever order the routes are visited
  // in.
  std::set<vdb::RouteId_t, vdb::NameOrder_t> hits;
  for (const auto& [key, route] : database.GetRoutes()) {
    const RoadProductMap_t::const_iterator product = window.GetRoadProducts().find(key);
    if (shown == 0 || product == window.GetRoadProducts().end() || product->second != shown) continue;
    bool hit = false;
    // Only the legs' own lines count, not the straight joins of empty legs.
    for (const vdb::RoutePoint_t& point : route.points) {
      const geo::Polyline_t::Points_t& line = point.path.polyline.GetPoints();
      // Each segment joins point i - 1 to point i, so a line of no or one point has nothing to
      // hit.
      for (std::size_t i = 1; i < line.size() && !hit; ++i) {
        hit = map::SegmentMeetsRect(projector.MapToScreen(line[i - 1]), projector.MapToScreen(line[i]), rect);
      }
      if (hit) break;
    }
    if (hit) hits.insert(key);
  }
  if (!hits.empty()) {
    selection.SelectRoadAvoidance(*hits.begin(), kSelectionFromMap);
    return;
  }
  const AvoidancesDatabase_t::AreaAvoidances_t areas = database.FindAreaAvoidancesInBox(projector.ScreenRectToBox(rect));
  if (!areas.empty()) selection.SelectAreaAvoidance(areas.begin()->first, kSelectionFromMap);
}

}  // namespace art
