#include "vdb/records/VDB_TrackFilter.h"

#include <cmath>

#include "glo/GLO_Exception.h"

namespace vdb {

namespace {
constexpr double kMetresPerSecondPerMph = 1609.344 / 3600.0;
constexpr double kWalkingSpeed = 2.5 * kMetresPerSecondPerMph;
constexpr double kDrivingSpeed = 10.0 * kMetresPerSecondPerMph;
}  // namespace

bool NullFilter_t::Apply(Track_t& track, const Trackpoint_t& point) {
  track.AppendTrackpoint(point);
  return false;
}

bool TrackFilter_t::Apply(Track_t& track, const Trackpoint_t& point) {
  if (track.GetPointCount() == 0) {
    OnStart(point);
    track.AppendTrackpoint(point);
    m_previous = m_anchor = 0;
    m_restart = false;
    return false;
  }
  if (m_restart) {
    OnStart(point);
    m_previous = m_anchor = track.GetPointCount() - 1;
    m_restart = false;
  }
  track.AppendTrackpoint(point);
  const std::size_t added = track.GetPointCount() - 1;
  const bool keep = Decide(track, track.IteratorAt(m_previous), track.IteratorAt(added));
  bool erased = false;
  if (m_previous != m_anchor) {
    track.ErasePoint(track.IteratorAt(m_previous));
    erased = true;
  }
  m_previous = track.GetPointCount() - 1;
  if (keep) {
    m_anchor = m_previous;
    OnAnchored();
  }
  return erased;
}

bool TimeFilter_t::Decide(Track_t& /*track*/, Track_t::point_iterator previous, Track_t::point_iterator added) {
  // The two points are neighbours: the stretch's duration is the one leg's,
  // taken straight from the times instead of building its summary.
  if (previous->time.IsSet() && added->time.IsSet())
    m_elapsed += std::fabs(static_cast<double>(added->time.Get().GetSeconds()) - previous->time.Get().GetSeconds());
  if (m_elapsed < m_threshold) return false;
  m_elapsed = 0.0;
  return true;
}

bool DistanceFilter_t::Decide(Track_t& track, Track_t::point_iterator previous, Track_t::point_iterator added) {
  glo::Assert(previous != track.EndPoints() && added != track.EndPoints(), "VDB_DistanceFilter", 60);
  // The vector from the previous point to its neighbour, the added one. The
  // distance depends on latitude and longitude only: the copies leave the
  // altitudes behind, which spares a heap cell each on long tracks.
  const geo::Position_t from(previous->position.GetLatitude(), previous->position.GetLongitude());
  const geo::Position_t to(added->position.GetLatitude(), added->position.GetLongitude());
  m_travelled += geo::Vector_t(geo::Segment_t(from, to)).GetDistance();
  if (m_travelled < m_threshold) return false;
  m_travelled = 0.0;
  return true;
}

AutoFilter_t::AutoFilter_t(int level) {
  static constexpr double kThresholds[] = {50.0, 35.0, 25.0, 15.0, 7.5};
  glo::Assert(level >= -2 && level <= 2, __FILE__, __LINE__);
  m_threshold = kThresholds[level + 2];
}

void AutoFilter_t::OnStart(const Trackpoint_t& point) {
  if (point.position.GetAltitude().IsSet()) m_heights[0] = point.position.GetAltitude().Get();
}

bool AutoFilter_t::Decide(Track_t& track, Track_t::point_iterator previous, Track_t::point_iterator added) {
  bool keep = false;
  // The added point follows the previous one: the leg between them is the
  // stretch whose speed and duration count, taken straight from the two
  // points (the same values as the stretch's summary, which would copy both
  // points) and measured only when it has a duration.
  glo::Assert(previous != track.EndPoints() && added != track.EndPoints(), "VDB_AutoFilter", 115);
  const Trackpoint_t& from = *previous;
  const Trackpoint_t& point = *added;
  double seconds = 0.0;
  if (from.time.IsSet() && point.time.IsSet())
    seconds = std::fabs(static_cast<double>(point.time.Get().GetSeconds()) - from.time.Get().GetSeconds());
  if (seconds != 0.0) {
    // Each end converted to its unit vector once (the start usually was the
    // end of the leg before), for both the length and the bearing.
    const geo::UnitVector_t start = m_legEnd.Of(from.position);
    const geo::UnitVector_t end = m_legEnd.Keep(point.position);
    const double s = geo::GreatCircleDistance(start, end) / seconds;
    const double bearing = geo::InitialBearing(start, end);
    if (s > kWalkingSpeed) {
      double delta = bearing - m_course;
      if (delta > 180.0) delta -= 360.0;
      if (delta < -180.0) delta += 360.0;
      m_course = bearing;
      const double a = std::fabs(delta);
      if (m_turning) {
        if (a < 3.0) {
          m_turning = false;
          if (!point.time.IsSet() || !m_turnStart.IsSet() ||
              point.time.Get().GetSeconds() - static_cast<double>(m_turnStart.Get().GetSeconds()) > 3.5) {
            AnchorPrevious();
            OnAnchored();
          }
        }
      } else if (a > 20.0 || (a > 5.0 && s > kDrivingSpeed)) {
        m_turning = true;
        m_turnStart = point.time;
        AnchorPrevious();
        OnAnchored();
      }
    } else {
      m_turning = false;
    }
    const double c = bearing / geo::kDegreesPerRadian;
    const std::array<double, 2> u{std::cos(c) * s, std::sin(c) * s};
    const double dv = std::hypot(u[0] - m_velocity[0], u[1] - m_velocity[1]);
    const double old = m_speedChange;
    m_speedChange = old + dv;
    m_drift += seconds * (old + m_speedChange) / 2.0;
    m_velocity = u;
  }
  if (m_threshold <= m_drift) keep = true;
  if (point.position.GetAltitude().IsSet()) {
    const double h = point.position.GetAltitude().Get();
    const double d2 = h - m_heights[2], d1 = h - m_heights[1], d0 = h - m_heights[0];
    if (d2 > 1.2192 && d1 > 0.6096 && d0 < 0.3048) keep = true;
    if (d2 < -1.2192 && d1 < -0.6096 && d0 > -0.3048) keep = true;
    m_climb += d0;
    if (std::fabs(m_climb) >= 3.0) keep = true;
    m_heights = {h, m_heights[0], m_heights[1]};
  }
  return keep;
}

}  // namespace vdb
