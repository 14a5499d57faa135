// Douglas-Peucker reduction of a stretch of a track with three criteria
// (sideways, height, speed). Each pass works on a flat copy of the surviving
// points with prefix sums for the stretch statistics and an explicit stack in
// place of recursion; the points a pass decides to drop are erased from the
// track in one rebuild, so a million points cost passes of linear work.
//
// Geodesic distances dominate the cost, so none is computed twice: a leg's
// length is kept while both its points survive, and the distance of a point
// from the start of a step is kept while steps start at that point (a step's
// first half starts where the step does, and later passes start where earlier
// ones did). A point whose height deviation cannot beat the largest one found
// so far, whatever its distance, needs no distance at all. Every value
// compared is computed exactly as before, so the result is the same.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "glo/GLO_Exception.h"
#include "thr/THR_Progress.h"
#include "vdb/VDB_Track.h"
#include "win/WIN_Event.h"

namespace vdb {

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
// Below this length a grade is not defined (the ends lie on one spot).
constexpr double kMinimumGradeLength = 0.001;
// The geodesic distance between two points is at most their latitude and
// longitude differences added up, in metres of the sphere; the ellipsoid's
// correction stays far below this margin.
constexpr double kReachMargin = 1.1;

struct Work_t {
  std::size_t a, b;    // indexes into the surviving points
  unsigned mask;       // criteria that every step above kept a split point for
};

}  // namespace

void Track_t::Simplify(point_iterator first, point_iterator last, unsigned maxPoints, thr::Progress_t* progress,
                       const win::Event_t* cancelEvent) {
  if (maxPoints < 2 || first == EndPoints() || first == last) return;
  if (last == EndPoints()) last = IteratorAt(m_count - 1);
  if (!Precedes(first, last)) return;
  if (maxPoints == 2) {
    point_iterator next = first;
    ++next;
    EraseTrackpoints(next, last);
    return;
  }
  const std::size_t fo = OrdinalOf(first), lo = OrdinalOf(last);
  const std::size_t n = lo - fo + 1;
  if (n <= maxPoints) {
    if (IsUnbalanced()) Rebalance();
    return;
  }
  std::vector<Trackpoint_t> all = TakePoints();
  // alive: ordinals (into all) of the surviving points of the stretch.
  std::vector<std::size_t> alive(n);
  for (std::size_t i = 0; i < n; ++i) alive[i] = fo + i;
  std::vector<char> drop;

  // The stretch's coordinates side by side, by ordinal - fo.
  std::vector<double> lat(n), lon(n), alt(n);
  std::vector<char> hasAlt(n);
  for (std::size_t i = 0; i < n; ++i) {
    const geo::Position_t& position = all[fo + i].position;
    lat[i] = position.GetLatitude();
    lon[i] = position.GetLongitude();
    hasAlt[i] = position.GetAltitude().IsSet() ? 1 : 0;
    alt[i] = hasAlt[i] ? position.GetAltitude().Get() : 0.0;
  }
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  // The length of the leg into a point from legFrom, and its distance from
  // the step start distanceFrom.
  std::vector<std::size_t> legFrom(n, kNone), distanceFrom(n, kNone);
  std::vector<double> legLength(n), distance(n);
  const auto distanceTo = [&](std::size_t start, std::size_t o) {
    if (distanceFrom[o - fo] != start) {
      distanceFrom[o - fo] = start;
      distance[o - fo] = geo::GreatCircleDistance(all[start].position, all[o].position);
    }
    return distance[o - fo];
  };

  const auto rebuild = [&]() {
    std::vector<char> keep(all.size(), 1);
    for (std::size_t i = fo; i <= lo; ++i) keep[i] = 0;
    for (std::size_t o : alive) keep[o] = 1;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (keep[i]) AppendImpl(std::move(all[i]));
  };
  const auto compact = [&]() {
    std::size_t w = 0;
    for (std::size_t i = 0; i < alive.size(); ++i)
      if (!drop[i]) alive[w++] = alive[i];
    alive.resize(w);
  };

  double t1 = 10.0, t2 = 1.5, t3 = kMax;
  std::vector<double> lengthSum, durationSum;
  std::vector<unsigned> timedLegs;
  std::vector<Work_t> stack;
  // The pass's points side by side, and the speed of each leg i..i+1.
  std::vector<double> pLatitude, pLongitude, pAltitude, legSpeeds;
  std::vector<char> pHasAltitude, legHasSpeed;
  for (;;) {
    const std::size_t m = alive.size();
    // Prefix sums over the legs of the surviving points: the stretch a..b has
    // length lengthSum[b] - lengthSum[a] and a duration when one of its legs has times.
    lengthSum.assign(m, 0.0);
    durationSum.assign(m, 0.0);
    timedLegs.assign(m, 0);
    for (std::size_t i = 1; i < m; ++i) {
      const Trackpoint_t& p = all[alive[i - 1]];
      const Trackpoint_t& q = all[alive[i]];
      const std::size_t k = alive[i] - fo;
      if (legFrom[k] != alive[i - 1]) {
        legFrom[k] = alive[i - 1];
        legLength[k] = geo::GreatCircleDistance(p.position, q.position);
      }
      lengthSum[i] = lengthSum[i - 1] + legLength[k];
      const bool timed = p.time.IsSet() && q.time.IsSet();
      durationSum[i] = durationSum[i - 1] +
                       (timed ? std::fabs(static_cast<double>(q.time.Get().GetSeconds()) - p.time.Get().GetSeconds())
                              : 0.0);
      timedLegs[i] = timedLegs[i - 1] + (timed ? 1 : 0);
    }
    const auto speedOf = [&](std::size_t a, std::size_t b, double& speed) {
      if (timedLegs[b] == timedLegs[a]) return false;
      const double d = durationSum[b] - durationSum[a];
      if (d == 0.0) return false;
      speed = (lengthSum[b] - lengthSum[a]) / d;
      return true;
    };
    pLatitude.resize(m);
    pLongitude.resize(m);
    pAltitude.resize(m);
    pHasAltitude.resize(m);
    legSpeeds.assign(m, 0.0);
    legHasSpeed.assign(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
      const std::size_t k = alive[i] - fo;
      pLatitude[i] = lat[k];
      pLongitude[i] = lon[k];
      pAltitude[i] = alt[k];
      pHasAltitude[i] = hasAlt[k];
      if (i + 1 < m) legHasSpeed[i] = speedOf(i, i + 1, legSpeeds[i]) ? 1 : 0;
    }

    drop.assign(m, 0);
    std::size_t kept = 0;
    double o[3] = {kMax, kMax, kMax};
    stack.clear();
    stack.push_back({0, m - 1, 7u});
    while (!stack.empty()) {
      const Work_t w = stack.back();
      stack.pop_back();
      if (cancelEvent != nullptr && cancelEvent->Wait(0)) {
        // What was decided before the cancel stays erased.
        compact();
        rebuild();
        throw glo::Terminate_t("VDB_Track", 242);
      }
      if (w.b - w.a < 2) continue;
      const std::size_t oa = alive[w.a], ob = alive[w.b];
      const double aLat = pLatitude[w.a], aLon = pLongitude[w.a], aAlt = pAltitude[w.a];
      const double dLat = pLatitude[w.b] - aLat;
      const double dLon = pLongitude[w.b] - aLon;
      bool latitudeAxis = true;
      double ratio = 0.0;
      if (dLat != 0.0) {
        if (std::fabs(dLat) <= std::fabs(dLon)) {
          ratio = dLat / dLon;
        } else {
          latitudeAxis = false;
          ratio = dLon / dLat;
        }
      }
      bool hasGrade = false;
      double grade = 0.0;
      if (pHasAltitude[w.a] && pHasAltitude[w.b]) {
        const double length = geo::GreatCircleDistance(all[oa].position, all[ob].position);
        if (length >= kMinimumGradeLength) {
          hasGrade = true;
          grade = (pAltitude[w.b] - aAlt) / length;
        }
      }
      double average = 0.0;
      const bool hasAverage = speedOf(w.a, w.b, average);
      double e[3] = {0.0, 0.0, 0.0};
      std::size_t split = w.a;
      for (std::size_t i = w.a + 1; i < w.b; ++i) {
        if (hasAverage && i + 1 != w.b && legHasSpeed[i]) {
          const double dev = std::fabs(legSpeeds[i] - average);
          if (dev > e[2]) {
            e[2] = dev;
            split = i;
          }
        }
        if (hasGrade && pHasAltitude[i]) {
          const double rise = pAltitude[i] - aAlt;
          // The deviation falls as the distance grows (rising grade) or
          // rises with it (falling grade): with the distance at its least
          // (0) or its most (reach) it is at most bound.
          double bound = rise;
          if (grade < 0.0) {
            const double reach =
                (std::fabs(pLatitude[i] - aLat) + std::fabs(pLongitude[i] - aLon)) * geo::kMetresPerSemicircle * kReachMargin +
                1.0;
            bound = rise - reach * grade;
          }
          if (bound > e[1]) {
            const double dev = rise - distanceTo(oa, alive[i]) * grade;
            if (dev > e[1]) {
              e[1] = dev;
              split = i;
            }
          }
        }
        const double pLat = pLatitude[i] - aLat;
        const double pLon = pLongitude[i] - aLon;
        const double dev = latitudeAxis ? std::fabs(pLat - pLon * ratio) : std::fabs(pLon - pLat * ratio);
        if (dev > e[0]) {
          e[0] = dev;
          split = i;
        }
      }
      if (e[0] > 0.0 && !latitudeAxis)
        e[0] *= std::cos(all[alive[split]].position.GetLatitude() / geo::kSemicirclesPerRadian);
      e[0] *= geo::kMetresPerSemicircle;
      const double t[3] = {t1, t2, t3};
      unsigned triggered = 0;
      for (unsigned c = 0; c < 3; ++c)
        if (e[c] > t[c]) triggered |= 1u << c;
      if (triggered != 0 && split != w.a) {
        ++kept;
        const unsigned mask = w.mask & triggered;
        for (unsigned c = 0; c < 3; ++c)
          if (mask & (1u << c)) o[c] = std::min(o[c], e[c]);
        stack.push_back({split, w.b, mask});
        stack.push_back({w.a, split, mask});
      } else {
        for (std::size_t i = w.a + 1; i < w.b; ++i) drop[i] = 1;
        if (progress != nullptr) progress->Advance(static_cast<unsigned>(w.b - w.a - 1));
      }
    }
    compact();
    if (o[0] > t1) t1 = o[0] + 10.0;
    if (o[1] > t2) t2 = o[1] + 1.5;
    if (o[2] > t3) t3 = o[2];
    if (kept + 2 <= maxPoints) break;
  }
  rebuild();
}

}  // namespace vdb
