// The editing operations of the auto-router stand-in: the legs they
// calculate are direct, each calculation a progress task on the caller's
// threading.

#include <exception>
#include <utility>

#include "glo/GLO_SmartPtr.h"
#include "standin/ART_AutoRouter.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"

namespace art {

namespace {

// The largest std::size_t, used as "no such via point". Test for it before using a result of
// PreviousVia or NextVia as an index.
constexpr std::size_t kNoVia = static_cast<std::size_t>(-1);

// Runs the calculation and keeps what it threw, so that a missing waypoint
// reaches the caller as itself, not as a cancel.
class LegTask_t : public tui::ProgressTask_t {
 public:
  explicit LegTask_t(std::function<void()> work) : m_work(std::move(work)) {}
  void Run() override {
    try {
      m_work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Reached after a failure as well, since the catch above ends the exception, so the dialog
    // closes either way.
    GetProgressDlg().ShowDone();
    GetProgressDlg().Close();
  }
  std::exception_ptr failure;

 private:
  std::function<void()> m_work;
};

}  // namespace

// Storing the threading makes RouteLegs run its work as a task; the other constructor leaves the
// pointer null and RouteLegs calculates directly. The threading must outlive the router.
AutoRouter_t::AutoRouter_t(tui::TaskThreadingIntf_t& threading, const vdb::RoutePreferencesIntf_t& preferences,
                           const ProjectSpecificIntf_t*, vdb::Route_t& route, const mpl::MapFactory_t*,
                           const vdb::Database_t& database, bool directOnly)
    : m_route(route), m_database(database), m_noCalculation(directOnly), m_threading(&threading) {
  m_route.SetPreferences(preferences);
}

// The point at index itself is not looked at, so points.size() is a valid start and finds the last
// via point.
std::size_t AutoRouter_t::PreviousVia(std::size_t index) const {
  while (index > 0) {
    --index;
    if (!m_route.points[index].key.IsAutoRoutePoint()) return index;
  }
  return kNoVia;
}

std::size_t AutoRouter_t::NextVia(std::size_t index) const {
  for (++index; index < m_route.points.size(); ++index) {
    if (!m_route.points[index].key.IsAutoRoutePoint()) return index;
  }
  return kNoVia;
}

// Stops at the next via point or the end. The given index stays valid but later ones shift down,
// so callers look up the next via point again.
void AutoRouter_t::EraseGenerated(std::size_t index) {
  auto& points = m_route.points;
  auto first = points.begin() + static_cast<std::ptrdiff_t>(index) + 1;
  auto last = first;
  while (last != points.end() && last->key.IsAutoRoutePoint()) ++last;
  points.erase(first, last);
}

AutoRouter_t::via_iterator AutoRouter_t::ViaAt(std::size_t index) {
  return via_iterator(m_route.points.begin() + static_cast<std::ptrdiff_t>(index), m_route.points.end());
}

// The indexes must fit the points as they stand at the call. A via point with none after it gets
// an empty path.
void AutoRouter_t::RouteLegs(const std::vector<std::size_t>& vias) {
  // The legs are worked out on a copy, so a cancel leaves the route as it
  // was before the calculation.
  std::vector<vdb::Path_t> paths(vias.size());
  const auto calculate = [&] {
    for (std::size_t i = 0; i < vias.size(); ++i) {
      const std::size_t next = NextVia(vias[i]);
      if (next != kNoVia) paths[i] = vdb::Path_t(m_route.points[vias[i]].key, m_route.points[next].key, m_database);
    }
  };
  if (m_threading == nullptr) {
    calculate();
  } else {
    glo::SmartPtr_t<LegTask_t> task(new LegTask_t(calculate));
    try {
      m_threading->RunTask(glo::SmartPtr_t<tui::ProgressTask_t>(task.Get()));
    } catch (const thr::Task_t::TaskAborted_t&) {
      throw RouteAborted_t(__FILE__, __LINE__);
    }
    // The task is still held here, so what the work threw is raised again before any path is
    // stored.
    if (task->failure) std::rethrow_exception(task->failure);
  }
  for (std::size_t i = 0; i < vias.size(); ++i) m_route.points[vias[i]].path = paths[i];
  m_route.RecalculateBounds();
  m_route.RebuildPolyline();
}

void AutoRouter_t::PrependWaypoint(const vdb::WaypointId_t& key) {
  m_route.points.insert(m_route.points.begin(), vdb::RoutePoint_t(key));
  RouteLegs({0});
}

void AutoRouter_t::AppendWaypoint(const vdb::WaypointId_t& key) {
  if (m_route.points.empty()) {
    PrependWaypoint(key);
    return;
  }
  // Looked up before the new point is added, as the leg to calculate is the one leaving the old
  // last via point.
  const std::size_t last = PreviousVia(m_route.points.size());
  m_route.points.emplace_back(key);
  RouteLegs({last == kNoVia ? 0 : last});
}

AutoRouter_t::via_iterator AutoRouter_t::InsertWaypoint(via_iterator v, const vdb::WaypointId_t& key) {
  if (v == m_route.EndVias()) {
    AppendWaypoint(key);
    return ViaAt(PreviousVia(m_route.points.size()));
  }
  if (v == m_route.BeginVias()) {
    PrependWaypoint(key);
    return m_route.BeginVias();
  }
  // v is past the first via point here, so a previous one exists. With via points at 0 and 3 and v
  // at 3, points 1 and 2 go, at becomes 1, the new point lands there and the old one moves to 2.
  const std::size_t previous = PreviousVia(static_cast<std::size_t>(v.base() - m_route.points.begin()));
  // The leg from the previous via point to v is replaced by two.
  EraseGenerated(previous);
  const std::size_t at = NextVia(previous);
  m_route.points.insert(m_route.points.begin() + static_cast<std::ptrdiff_t>(at), vdb::RoutePoint_t(key));
  RouteLegs({previous, at});
  return ViaAt(at);
}

AutoRouter_t::via_iterator AutoRouter_t::ReplaceWaypoint(via_iterator v, const vdb::WaypointId_t& key) {
  glo::Assert(v != m_route.EndVias(), __FILE__, __LINE__);
  std::size_t at = static_cast<std::size_t>(v.base() - m_route.points.begin());
  const std::size_t previous = PreviousVia(at);
  if (previous != kNoVia) {
    EraseGenerated(previous);
    // Erasing in front of the via point moved it: with via points at 0, 3 and 5 and v at 3, at is
    // now 1.
    at = NextVia(previous);
  }
  EraseGenerated(at);
  m_route.points.erase(m_route.points.begin() + static_cast<std::ptrdiff_t>(at));
  if (previous != kNoVia) m_route.points[previous].path = vdb::Path_t();
  // The index now names the via point that followed, or the end, so InsertWaypoint inserts before
  // it, appends, or prepends if the first via point was replaced.
  return InsertWaypoint(ViaAt(at), key);
}

AutoRouter_t::via_iterator AutoRouter_t::RemoveViaPoints(via_iterator first, via_iterator last) {
  auto& points = m_route.points;
  const auto indexOf = [&points](via_iterator v) { return static_cast<std::size_t>(v.base() - points.begin()); };
  const std::size_t from = indexOf(first);
  const std::size_t to = last == m_route.EndVias() ? points.size() : indexOf(last);
  glo::Assert(from <= to, __FILE__, __LINE__);
  const std::size_t previous = PreviousVia(from);
  // The generated points of the leg into the gap go too.
  const std::size_t eraseFrom = previous == kNoVia ? 0 : previous + 1;
  // With via points at 0, 2 and 4, removing 2 up to 4 erases points 1 to 3, and RouteLegs then
  // joins point 0 to the one now at 1.
  points.erase(points.begin() + static_cast<std::ptrdiff_t>(eraseFrom), points.begin() + static_cast<std::ptrdiff_t>(to));
  // No leg led into the gap, so the remaining paths still hold and only the bounds and polyline
  // are renewed.
  if (previous == kNoVia) {
    m_route.RecalculateBounds();
    m_route.RebuildPolyline();
    return m_route.BeginVias();
  }
  if (NextVia(previous) == kNoVia) {
    points[previous].path = vdb::Path_t();
    m_route.RecalculateBounds();
    m_route.RebuildPolyline();
    return m_route.EndVias();
  }
  RouteLegs({previous});
  return ViaAt(NextVia(previous));
}

AutoRouter_t::via_iterator AutoRouter_t::RemoveViaPoint(via_iterator v) {
  glo::Assert(v != m_route.EndVias(), __FILE__, __LINE__);
  via_iterator next = v;
  // Steps to the next via point or the end, so the range holds one via point.
  ++next;
  return RemoveViaPoints(v, next);
}

}  // namespace art
