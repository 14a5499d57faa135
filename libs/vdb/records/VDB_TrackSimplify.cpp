// Douglas-Peucker reduction of a stretch of a track with three criteria
// (sideways, height, speed). Each pass works on a flat copy of the surviving
// points with prefix sums for the stretch statistics and an explicit stack in
// place of recursion; the points a pass decides to drop are left out when the
// track is laid out again, once, at the end (or on cancel), so a million points
// cost passes of linear work.
//
// Geodesic distances are costly, so none is computed twice: every point's unit
// vector is computed once, a leg's length is kept while both its points
// survive, and the distance of a point from the start of a step is kept while
// steps start at that point (a step's first half starts where the step does,
// and later passes start where earlier ones did).
//
// A step looks for the largest deviation of each criterion and the first
// point that reaches it. Each pass summarises its points in blocks (latitude
// and longitude ranges, highest altitude, speed range, a sphere around their
// unit vectors); a block whose bound cannot reach the largest deviation found
// so far, or lies below one known to be reached in the step, cannot hold that
// first largest point and is not looked at. Sideways and speed bounds come
// from the same rounded operations as the deviations themselves (rounding is
// monotonic); height bounds from distances bounded with wide margins (chords,
// coordinate differences). A skipped point could not have been chosen, and
// every value compared is computed exactly as a plain scan would: the kept
// points are the same.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "thr/THR_Progress.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_Event.h"

namespace vdb {

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Below this length a grade is not defined (the ends lie on one spot).
constexpr double kMinimumGradeLength = 0.001;
// The geodesic distance between two points is at most their latitude and
// longitude differences added up, in metres of the sphere; the ellipsoid's
// correction stays far below this margin.
constexpr double kReachMargin = 1.1;
// The geodesic distance of two points (metres) against their chord on the
// unit sphere: the arc is at least the chord and, for chords below
// kShortChord, at most 0.05 % longer; the flattening term changes it by less
// than 1 %. The slack (metres) covers the rounding of both computations.
constexpr double kChordToBelow = geo::kEarthRadius * 0.98;
constexpr double kChordToAbove = geo::kEarthRadius * 1.02;
constexpr double kShortChord = 0.1;
// Rounding of chords on the unit sphere stays far below this.
constexpr double kSphereMargin = 1e-12;
constexpr double kChordSlack = 1e-6;
// Points per block of a pass's summaries.
constexpr std::size_t kBlock = 64;

struct Work_t {
  std::size_t a, b;  // indexes into the surviving points
  unsigned mask;     // criteria that every step above kept a split point for
};

// The largest deviation above zero in a range and the first point with it.
struct Best_t {
  double value = 0.0;
  std::size_t index = kNone;
};

// What a scan of [from, to) in order finds when it takes every deviation
// above the largest so far: the largest deviation and the first point with it.
// pointBound(i) bounds deviation(i) from above and is cheap; blockBound(k)
// bounds the deviations of block k. deviation(i, floor) may return any value not
// above floor instead of the deviation when that is not above floor either.
// A point whose bound is not above the best so far is not measured, as in the
// plain scan. With prune, the block of the
// highest bound is measured first, and blocks and points whose bounds lie
// below what it reached, or do not exceed the best so far, are skipped:
// neither can hold the first point with the largest deviation.
template <class BlockBound, class PointBound, class Deviation>
Best_t FindFirstLargest(std::size_t from, std::size_t to, bool prune, BlockBound blockBound, PointBound pointBound,
                        Deviation deviation) {
  Best_t best;
  if (from >= to) return best;
  double reached = 0.0;
  const auto visit = [&](std::size_t i) {
    const double bound = pointBound(i);
    if (bound > best.value && !(bound < reached)) {
      const double d = deviation(i, best.value);
      if (d > best.value) best = {d, i};
    }
  };
  if (!prune) {
    for (std::size_t i = from; i < to; ++i) visit(i);
    return best;
  }
  const std::size_t firstBlock = (from + kBlock - 1) / kBlock, endBlock = to / kBlock;
  if (firstBlock + 1 < endBlock) {
    std::size_t top = firstBlock;
    double topBound = blockBound(firstBlock);
    for (std::size_t k = firstBlock + 1; k < endBlock; ++k) {
      const double bound = blockBound(k);
      if (bound > topBound) {
        top = k;
        topBound = bound;
      }
    }
    for (std::size_t i = top * kBlock; i < (top + 1) * kBlock; ++i) {
      if (pointBound(i) > reached) {
        const double d = deviation(i, reached);
        if (d > reached) reached = d;
      }
    }
  }
  const std::size_t headEnd = std::min(to, firstBlock * kBlock);
  for (std::size_t i = from; i < headEnd; ++i) visit(i);
  for (std::size_t k = firstBlock; k < endBlock; ++k) {
    const double bound = blockBound(k);
    if (bound <= best.value || bound < reached) continue;
    for (std::size_t i = k * kBlock; i < (k + 1) * kBlock; ++i) visit(i);
  }
  for (std::size_t i = std::max(headEnd, endBlock * kBlock); i < to; ++i) visit(i);
  return best;
}

// Block summaries of a pass's points.
struct Blocks_t {
  std::vector<double> minLatitude, maxLatitude, minLongitude, maxLongitude;
  // Highest altitude (-inf: none; +inf: one that is not finite).
  std::vector<double> maxAltitude;
  // Range of the leg speeds (-inf..+inf when one is not finite).
  std::vector<double> minSpeed, maxSpeed;
  // A point of each block on the unit sphere and the largest chord from it to
  // the block's other points (with a margin for rounding).
  std::vector<geo::UnitVector_t> centre;
  std::vector<double> radius;

  // The centres and radii of the blocks of points whose unit vectors are
  // unit[alive[i]].
  void BuildSpheres(const std::vector<geo::UnitVector_t>& unit, const std::vector<std::size_t>& alive) {
    const std::size_t count = alive.size() / kBlock;
    centre.resize(count);
    radius.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      const geo::UnitVector_t& c = unit[alive[k * kBlock + kBlock / 2]];
      double r = 0.0;
      for (std::size_t i = k * kBlock; i < (k + 1) * kBlock; ++i) r = std::max(r, geo::Distance3D(unit[alive[i]], c));
      centre[k] = c;
      radius[k] = r + kSphereMargin;
    }
  }

  void Build(const std::vector<double>& latitude, const std::vector<double>& longitude,
             const std::vector<double>& altitude, const std::vector<char>& hasAltitude,
             const std::vector<double>& speed, const std::vector<char>& hasSpeed) {
    const std::size_t count = latitude.size() / kBlock;
    for (auto* v : {&minLatitude, &maxLatitude, &minLongitude, &maxLongitude, &maxAltitude, &minSpeed, &maxSpeed})
      v->resize(count);
    for (std::size_t k = 0; k < count; ++k) {
      double lat0 = kInfinity, lat1 = -kInfinity, lon0 = kInfinity, lon1 = -kInfinity, alt = -kInfinity,
             s0 = kInfinity, s1 = -kInfinity;
      for (std::size_t i = k * kBlock; i < (k + 1) * kBlock; ++i) {
        lat0 = std::min(lat0, latitude[i]);
        lat1 = std::max(lat1, latitude[i]);
        lon0 = std::min(lon0, longitude[i]);
        lon1 = std::max(lon1, longitude[i]);
        if (hasAltitude[i]) alt = std::isfinite(altitude[i]) ? std::max(alt, altitude[i]) : kInfinity;
        if (hasSpeed[i]) {
          if (std::isfinite(speed[i])) {
            s0 = std::min(s0, speed[i]);
            s1 = std::max(s1, speed[i]);
          } else {
            s0 = -kInfinity;
            s1 = kInfinity;
          }
        }
      }
      minLatitude[k] = lat0;
      maxLatitude[k] = lat1;
      minLongitude[k] = lon0;
      maxLongitude[k] = lon1;
      maxAltitude[k] = alt;
      minSpeed[k] = s0;
      maxSpeed[k] = s1;
    }
  }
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
  // alive: ordinals (into the stretch, 0..n-1) of its surviving points.
  std::vector<std::size_t> alive(n);
  for (std::size_t i = 0; i < n; ++i) alive[i] = i;
  std::vector<char> drop;

  // The stretch's coordinates, times and unit vectors side by side.
  std::vector<double> lat(n), lon(n), alt(n);
  std::vector<char> hasAlt(n), hasTime(n);
  std::vector<std::int32_t> seconds(n);
  std::vector<geo::UnitVector_t> unit(n);
  {
    point_iterator it = first;
    for (std::size_t i = 0; i < n; ++i, ++it) {
      const Trackpoint_t& point = *it;
      const geo::Position_t& position = point.position;
      lat[i] = position.GetLatitude();
      lon[i] = position.GetLongitude();
      hasAlt[i] = position.GetAltitude().IsSet() ? 1 : 0;
      alt[i] = hasAlt[i] ? position.GetAltitude().Get() : 0.0;
      hasTime[i] = point.time.IsSet() ? 1 : 0;
      seconds[i] = hasTime[i] ? point.time.Get().GetSeconds() : 0;
      unit[i] = geo::ToUnitVector(position);
    }
  }
  // The length of the leg into a point from legFrom, and its distance from
  // the step start distanceFrom.
  std::vector<std::size_t> legFrom(n, kNone), distanceFrom(n, kNone);
  std::vector<double> legLength(n), distance(n);
  const auto distanceTo = [&](std::size_t start, std::size_t o) {
    if (distanceFrom[o] != start) {
      distanceFrom[o] = start;
      distance[o] = geo::GreatCircleDistance(unit[start], unit[o]);
    }
    return distance[o];
  };

  // Lays the track out again without the stretch's dropped points; points of
  // chunks that copies of this track still hold are copied, others moved.
  const auto rebuild = [&]() {
    std::vector<char> keep(n, 0);
    for (std::size_t o : alive) keep[o] = 1;
    Chunks_t old = std::move(m_chunks);
    ClearTrackpoints();
    std::size_t ordinal = 0;
    for (std::size_t c = 0; c < old.size(); ++c) {
      const bool shared = old[c].IsShared();
      const std::vector<Trackpoint_t>& points = old[c].GetPoints();
      for (std::size_t i = c > 0 ? 1 : 0; i < points.size(); ++i, ++ordinal) {
        if (ordinal >= fo && ordinal <= lo && !keep[ordinal - fo]) continue;
        if (shared)
          AppendImpl(Trackpoint_t(points[i]));
        else
          AppendImpl(std::move(old[c].Points()[i]));
      }
    }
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
  Blocks_t blocks;
  for (;;) {
    const std::size_t m = alive.size();
    // Prefix sums over the legs of the surviving points: the stretch a..b has
    // length lengthSum[b] - lengthSum[a] and a duration when one of its legs has times.
    lengthSum.assign(m, 0.0);
    durationSum.assign(m, 0.0);
    timedLegs.assign(m, 0);
    for (std::size_t i = 1; i < m; ++i) {
      const std::size_t p = alive[i - 1], q = alive[i];
      if (legFrom[q] != p) {
        legFrom[q] = p;
        legLength[q] = geo::GreatCircleDistance(unit[p], unit[q]);
      }
      lengthSum[i] = lengthSum[i - 1] + legLength[q];
      const bool timed = hasTime[p] && hasTime[q];
      durationSum[i] =
          durationSum[i - 1] + (timed ? std::fabs(static_cast<double>(seconds[q]) - seconds[p]) : 0.0);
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
      const std::size_t k = alive[i];
      pLatitude[i] = lat[k];
      pLongitude[i] = lon[k];
      pAltitude[i] = alt[k];
      pHasAltitude[i] = hasAlt[k];
      if (i + 1 < m) legHasSpeed[i] = speedOf(i, i + 1, legSpeeds[i]) ? 1 : 0;
    }
    blocks.Build(pLatitude, pLongitude, pAltitude, pHasAltitude, legSpeeds, legHasSpeed);
    blocks.BuildSpheres(unit, alive);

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
        const double length = geo::GreatCircleDistance(unit[oa], unit[ob]);
        if (length >= kMinimumGradeLength) {
          hasGrade = true;
          grade = (pAltitude[w.b] - aAlt) / length;
        }
      }
      double average = 0.0;
      const bool hasAverage = speedOf(w.a, w.b, average);

      // Speed: the legs inside the step but the one into its end.
      Best_t speed;
      if (hasAverage) {
        speed = FindFirstLargest(
            w.a + 1, w.b - 1, std::isfinite(average),
            [&](std::size_t k) {
              return std::max(std::fabs(blocks.maxSpeed[k] - average), std::fabs(blocks.minSpeed[k] - average));
            },
            [&](std::size_t i) { return legHasSpeed[i] ? std::fabs(legSpeeds[i] - average) : -kInfinity; },
            [&](std::size_t i, double) { return std::fabs(legSpeeds[i] - average); });
      }

      // Height: the deviation falls as the distance grows (rising grade) or
      // rises with it (falling grade): with the distance at its least (0) or
      // its most (reach) it is at most the bound.
      Best_t height;
      if (hasGrade) {
        const auto reachOf = [&](double absLat, double absLon) {
          return (absLat + absLon) * geo::kMetresPerSemicircle * kReachMargin + 1.0;
        };
        const auto boundOf = [&](double rise, double reach) { return grade < 0.0 ? rise - reach * grade : rise; };
        height = FindFirstLargest(
            w.a + 1, w.b, std::isfinite(aAlt) && std::isfinite(grade),
            [&](std::size_t k) {
              const double absLat =
                  std::max(std::fabs(blocks.minLatitude[k] - aLat), std::fabs(blocks.maxLatitude[k] - aLat));
              const double absLon =
                  std::max(std::fabs(blocks.minLongitude[k] - aLon), std::fabs(blocks.maxLongitude[k] - aLon));
              // The block's chords from the step's start lie within its
              // radius of the chord to its centre.
              const double toCentre = geo::Distance3D(unit[oa], blocks.centre[k]);
              const double rise = blocks.maxAltitude[k] - aAlt;
              if (grade > 0.0) {
                const double least = std::max(0.0, toCentre - blocks.radius[k]) * kChordToBelow - kChordSlack;
                return rise - least * grade;
              }
              const double most = toCentre + blocks.radius[k];
              const double bound = boundOf(rise, reachOf(absLat, absLon));
              if (grade < 0.0 && most < kShortChord) return std::min(bound, rise - (most * kChordToAbove + kChordSlack) * grade);
              return bound;
            },
            [&](std::size_t i) {
              if (!pHasAltitude[i]) return -kInfinity;
              const double rise = pAltitude[i] - aAlt;
              if (grade >= 0.0) return rise;
              return boundOf(rise, reachOf(std::fabs(pLatitude[i] - aLat), std::fabs(pLongitude[i] - aLon)));
            },
            [&](std::size_t i, double floor) {
              const double rise = pAltitude[i] - aAlt;
              if (std::isfinite(rise) && std::isfinite(grade) && grade != 0.0) {
                // The straight line through the earth bounds the distance
                // from below, and near by also from above: when the deviation
                // at that distance stays at or below floor, the exact one
                // does too, and the geodesic distance is not needed.
                const double chord = geo::Distance3D(unit[alive[i]], unit[oa]);
                if (grade > 0.0 || chord < kShortChord) {
                  const double limit =
                      grade > 0.0 ? chord * kChordToBelow - kChordSlack : chord * kChordToAbove + kChordSlack;
                  if (rise - limit * grade <= floor) return floor;
                }
              }
              return rise - distanceTo(oa, alive[i]) * grade;
            });
      }

      // Sideways, in semicircles along the axis the chord runs closer to. The
      // deviation grows with the point's coordinate along the other axis and
      // moves against this one by the ratio's sign, so a block's extremes lie
      // at the corners of its ranges.
      const std::vector<double>& along = latitudeAxis ? pLatitude : pLongitude;
      const std::vector<double>& across = latitudeAxis ? pLongitude : pLatitude;
      const std::vector<double>& alongMin = latitudeAxis ? blocks.minLatitude : blocks.minLongitude;
      const std::vector<double>& alongMax = latitudeAxis ? blocks.maxLatitude : blocks.maxLongitude;
      const std::vector<double>& acrossMin = latitudeAxis ? blocks.minLongitude : blocks.minLatitude;
      const std::vector<double>& acrossMax = latitudeAxis ? blocks.maxLongitude : blocks.maxLatitude;
      const double alongStart = latitudeAxis ? aLat : aLon, acrossStart = latitudeAxis ? aLon : aLat;
      const auto sideways = [&](std::size_t i) {
        return std::fabs((along[i] - alongStart) - (across[i] - acrossStart) * ratio);
      };
      const auto sidewaysOf = [&](std::size_t i, double) { return sideways(i); };
      const Best_t side = FindFirstLargest(
          w.a + 1, w.b, true,
          [&](std::size_t k) {
            const double low = ratio >= 0.0 ? acrossMin[k] : acrossMax[k];
            const double high = ratio >= 0.0 ? acrossMax[k] : acrossMin[k];
            const double most = (alongMax[k] - alongStart) - (low - acrossStart) * ratio;
            const double least = (alongMin[k] - alongStart) - (high - acrossStart) * ratio;
            return std::max(std::fabs(most), std::fabs(least));
          },
          sideways, sidewaysOf);

      // The split is the last point that raised any criterion's largest
      // deviation in a scan in order: the latest of the three first points.
      double e[3] = {side.value, height.value, speed.value};
      std::size_t split = w.a;
      for (const Best_t& best : {side, height, speed})
        if (best.index != kNone) split = std::max(split, best.index);
      if (e[0] > 0.0 && !latitudeAxis) e[0] *= std::cos(pLatitude[split] / geo::kSemicirclesPerRadian);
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
