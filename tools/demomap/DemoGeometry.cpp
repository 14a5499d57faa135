/*
 * Turns the shoreline segments of one bin into closed water polygons, plain polylines and corner
 * levels, reading the loaded file and returning new values without shared state. For water, the
 * ends of open segments are placed on a 0 to 4 scale around the bin's edge, sorted, and walked
 * counter-clockwise, alternating stretches of edge with segments until a ring closes. Even levels
 * count as water and odd ones as land, starting from the stored level of the south-west corner.
 * Closed segments are added afterwards, as pieces of their own or as holes spliced into the piece
 * around them.
 */
#include "DemoGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace demomap {

namespace {

// The largest 16-bit offset, held as a double so that u / kFull is a fraction and not an integer
// division.
constexpr double kFull = 65535.0;

// Position on the bin's edge, counter-clockwise from the south-west corner:
// south 0-1, east 1-2, north 2-3, west 3-4; -1 when not on the edge.
double EdgePosition(std::uint16_t u, std::uint16_t v) {
  // The order of the tests gives a corner to the side that starts there: (0, 0) is 0 and not 4,
  // (65535, 0) is 1, (65535, 65535) is 2 and (0, 65535) is 3.
  if (v == 0) return u / kFull;
  if (u == 65535) return 1 + v / kFull;
  if (v == 65535) return 2 + (kFull - u) / kFull;
  if (u == 0) return 3 + (kFull - v) / kFull;
  return -1;
}

// One end of an open segment, where the shoreline crosses the bin's edge at position s.
struct EdgeEvent_t {
  double s;
  std::size_t segment;  // index into the bin's open segments
  bool atStart;
  // Level of the edge just past this crossing, going counter-clockwise; filled in after sorting.
  int levelAfter = 0;
};

struct BinFrame_t {
  double west, south, size;
  // Offset 65535 lands on the far side of the bin, since u / kFull is then 1.
  Point_t At(std::uint16_t u, std::uint16_t v) const { return {west + u / kFull * size, south + v / kFull * size}; }
  // Corners are numbered like the whole edge positions, and the mask lets a walk past 4 wrap, so
  // corner 5 is corner 1.
  Point_t Corner(int c) const {
    static const std::uint16_t cu[4] = {0, 65535, 65535, 0}, cv[4] = {0, 0, 65535, 65535};
    return At(cu[c & 3], cv[c & 3]);
  }
};

// Backwards, the first point appended is firstPoint + points - 1, so a segment can be followed
// from whichever end the walk reaches.
void AppendSegment(const GshhgFile_t& f, const BinFrame_t& frame, const Segment_t& seg, bool forward, Ring_t& out) {
  for (std::uint32_t i = 0; i < seg.points; ++i) {
    const std::uint32_t p = seg.firstPoint + (forward ? i : seg.points - 1 - i);
    out.push_back(frame.At(f.lon[p], f.lat[p]));
  }
}

bool UsedShoreline(const Segment_t& seg) { return seg.level >= 1 && seg.level <= 4; }

// Despite the name, passing false winds the ring clockwise.
void MakeCounterClockwise(Ring_t& ring, bool ccw) {
  if ((SignedArea2(ring) > 0) != ccw) std::reverse(ring.begin(), ring.end());
}

// Joins the hole to the ring through a slit from the hole's westernmost
// point to the ring's nearest vertex.
void SpliceHole(Ring_t& ring, Ring_t hole) {
  // Wound against the outer ring, the hole takes its area away from the signed total.
  MakeCounterClockwise(hole, false);
  const auto west = std::min_element(hole.begin(), hole.end(), [](const Point_t& a, const Point_t& b) {
    return a.lon < b.lon || (a.lon == b.lon && a.lat < b.lat);
  });
  std::rotate(hole.begin(), west, hole.end());
  std::size_t nearest = 0;
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const double dx = ring[i].lon - hole[0].lon, dy = ring[i].lat - hole[0].lat;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = i;
    }
  }
  Ring_t joined;
  // The two extra points are the second copies of hole[0] and of the nearest vertex, which form
  // the way back along the slit: a ring of 4 and a hole of 3 give 9 points.
  joined.reserve(ring.size() + hole.size() + 2);
  joined.insert(joined.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(nearest) + 1);
  joined.insert(joined.end(), hole.begin(), hole.end());
  joined.push_back(hole[0]);
  joined.insert(joined.end(), ring.begin() + static_cast<std::ptrdiff_t>(nearest), ring.end());
  ring = std::move(joined);
}

}  // namespace

// Twice the enclosed area, positive when counter-clockwise: the unit square from (0, 0) through
// (1, 0) gives 2. The last point links back to the first, so a ring need not repeat it.
double SignedArea2(const Ring_t& ring) {
  double a = 0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const Point_t& p = ring[i];
    const Point_t& q = ring[(i + 1) % n];
    a += p.lon * q.lat - q.lon * p.lat;
  }
  return a;
}

// Counts the edges crossed by a ray going east from p; an odd count means inside.
bool Contains(const Ring_t& ring, const Point_t& p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Point_t& a = ring[i];
    const Point_t& b = ring[j];
    // The half-open latitude test counts a vertex shared by two edges once and skips level edges,
    // which would otherwise divide by zero.
    if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
      inside = !inside;
  }
  return inside;
}

std::vector<WaterPiece_t> BinWater(const GshhgFile_t& f, std::size_t bin) {
  const Bin_t& b = f.bins.at(bin);
  const BinFrame_t frame{f.BinWest(bin), f.BinSouth(bin), f.BinSize()};
  std::vector<const Segment_t*> open;
  std::vector<const Segment_t*> closed;
  for (std::uint32_t s = b.firstSegment; s < b.firstSegment + b.segments; ++s) {
    const Segment_t& seg = f.segments[s];
    if (!UsedShoreline(seg)) continue;
    (seg.closed ? closed : open).push_back(&seg);
  }
  std::vector<EdgeEvent_t> events;
  for (std::size_t i = 0; i < open.size(); ++i) {
    const Segment_t& seg = *open[i];
    const std::uint32_t last = seg.firstPoint + seg.points - 1;
    const double s0 = EdgePosition(f.lon[seg.firstPoint], f.lat[seg.firstPoint]);
    const double s1 = EdgePosition(f.lon[last], f.lat[last]);
    // The walk joins segments by edge position, so an end without one could not be linked to
    // anything.
    if (s0 < 0 || s1 < 0)
      throw GshhgError_t("bin " + std::to_string(bin) + ": an open segment ends inside the bin");
    events.push_back({s0, i, true});
    events.push_back({s1, i, false});
  }
  // Ends at the same position keep the order of their segments, which makes the walk repeatable.
  std::stable_sort(events.begin(), events.end(), [](const EdgeEvent_t& a, const EdgeEvent_t& c) { return a.s < c.s; });
  // The level along the edge: from the south-west corner's, changed at every crossing.
  int level = GshhgFile_t::CornerLevel(b.cornerLevels, 0);
  for (EdgeEvent_t& e : events) {
    const int crossed = open[e.segment]->level;
    // A shoreline of level L separates L from L - 1. From 0, crossing a level 1 line gives 1, and
    // crossing another gives 0 again.
    level = level == crossed ? crossed - 1 : crossed;
    e.levelAfter = level;
  }
  std::vector<WaterPiece_t> pieces;
  if (events.empty()) {
    // With no crossings the whole bin has the corner's level, so it is either one square of water
    // or no piece yet.
    if (level % 2 == 0) pieces.push_back({level, {frame.Corner(0), frame.Corner(1), frame.Corner(2), frame.Corner(3)}});
  } else {
    // Where each event's segment comes out again.
    std::vector<std::size_t> partner(events.size());
    {
      std::vector<std::size_t> first(open.size(), SIZE_MAX);
      for (std::size_t k = 0; k < events.size(); ++k) {
        std::size_t& f0 = first[events[k].segment];
        if (f0 == SIZE_MAX) {
          f0 = k;
        } else {
          partner[k] = f0;
          partner[f0] = k;
        }
      }
    }
    std::vector<bool> visited(events.size(), false);
    const std::size_t n = events.size();
    for (std::size_t start = 0; start < n; ++start) {
      // A water piece can start wherever water follows a crossing; visited events already belong
      // to an earlier piece.
      if (visited[start] || events[start].levelAfter % 2 != 0) continue;
      WaterPiece_t piece{events[start].levelAfter, {}};
      std::size_t cur = start;
      // Every pass visits one more event: bounded by their number.
      for (std::size_t guard = 0; guard <= n; ++guard) {
        visited[cur] = true;
        const std::size_t next = (cur + 1) % n;
        double from = events[cur].s, to = events[next].s;
        if (next <= cur) to += 4;
        // Adds the corners strictly between the two crossings. From 3.5 to 0.2, the end becomes
        // 4.2 and corner 4, the south-west one, is added. A crossing exactly on a corner is left
        // out here because the segment supplies that point.
        for (int c = static_cast<int>(std::floor(from)) + 1; c < to; ++c) piece.ring.push_back(frame.Corner(c));
        const EdgeEvent_t& in = events[next];
        // A stretch of water must end at a crossing into land.
        if (in.levelAfter % 2 == 0) throw GshhgError_t("bin " + std::to_string(bin) + ": the edge levels do not agree");
        visited[next] = true;
        // Entering at the segment's start follows it forwards, entering at its end backwards; the
        // walk then resumes at its other end.
        AppendSegment(f, frame, *open[in.segment], in.atStart, piece.ring);
        cur = partner[next];
        if (cur == start) break;
        if (visited[cur] || events[cur].levelAfter % 2 != 0)
          throw GshhgError_t("bin " + std::to_string(bin) + ": the edge levels do not agree");
      }
      if (cur != start) throw GshhgError_t("bin " + std::to_string(bin) + ": a water piece does not close");
      pieces.push_back(std::move(piece));
    }
  }
  // Rings inside the bin: water pieces of their own, or holes in the piece around them.
  std::vector<Ring_t> holes;
  // Runs parallel to holes, index for index.
  std::vector<int> holeLevels;
  for (const Segment_t* seg : closed) {
    Ring_t ring;
    AppendSegment(f, frame, *seg, true, ring);
    // The repeated closing point is dropped because the ring functions link last to first
    // themselves.
    if (ring.size() > 1 && ring.front().lon == ring.back().lon && ring.front().lat == ring.back().lat) ring.pop_back();
    if (ring.size() < 3) continue;
    if (seg->level % 2 == 0) {
      MakeCounterClockwise(ring, true);
      pieces.push_back({seg->level, std::move(ring)});
    } else {
      holes.push_back(std::move(ring));
      holeLevels.push_back(seg->level);
    }
  }
  // Outer rings must be counter-clockwise before splicing, as the holes go in clockwise.
  for (WaterPiece_t& p : pieces) MakeCounterClockwise(p.ring, true);
  const std::vector<WaterPiece_t> outlines = pieces;  // containment is tested before any splice
  for (std::size_t h = 0; h < holes.size(); ++h) {
    // An island of level L lies in water of level L - 1; the smallest such
    // piece around it is the one it sits in.
    std::size_t best = SIZE_MAX;
    double bestArea = 0;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
      // The hole's first vertex stands for the whole hole, since shorelines are taken not to
      // cross.
      if (outlines[i].level != holeLevels[h] - 1 || !Contains(outlines[i].ring, holes[h][0])) continue;
      const double area = std::fabs(SignedArea2(outlines[i].ring));
      if (best == SIZE_MAX || area < bestArea) {
        best = i;
        bestArea = area;
      }
    }
    if (best != SIZE_MAX) SpliceHole(pieces[best].ring, std::move(holes[h]));
  }
  return pieces;
}

// Derives the corner levels from the crossings, with the south-west one taken from the file as the
// starting value. With level 0 there and level 1 lines at 0.5 and 2.5, the result is 0, 1, 1, 0.
std::array<int, 4> WalkedCornerLevels(const GshhgFile_t& f, std::size_t bin) {
  const Bin_t& b = f.bins.at(bin);
  std::vector<std::pair<double, int>> crossings;
  for (std::uint32_t s = b.firstSegment; s < b.firstSegment + b.segments; ++s) {
    const Segment_t& seg = f.segments[s];
    if (!UsedShoreline(seg) || seg.closed) continue;
    const std::uint32_t last = seg.firstPoint + seg.points - 1;
    crossings.push_back({EdgePosition(f.lon[seg.firstPoint], f.lat[seg.firstPoint]), seg.level});
    crossings.push_back({EdgePosition(f.lon[last], f.lat[last]), seg.level});
  }
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const auto& a, const auto& c) { return a.first < c.first; });
  std::array<int, 4> levels{};
  int level = GshhgFile_t::CornerLevel(b.cornerLevels, 0);
  levels[0] = level;
  std::size_t k = 0;
  for (int corner = 1; corner < 4; ++corner) {
    // k carries on from corner to corner, so a crossing is applied once; one exactly on a corner
    // counts after it.
    for (; k < crossings.size() && crossings[k].first < corner; ++k)
      level = level == crossings[k].second ? crossings[k].second - 1 : crossings[k].second;
    levels[static_cast<std::size_t>(corner)] = level;
  }
  return levels;
}

// Returns open and closed segments alike, in stored point order, with withLevel alone choosing the
// levels; the 1 to 4 limit used for water does not apply.
std::vector<Ring_t> BinLines(const GshhgFile_t& f, std::size_t bin, bool withLevel(int)) {
  const Bin_t& b = f.bins.at(bin);
  const BinFrame_t frame{f.BinWest(bin), f.BinSouth(bin), f.BinSize()};
  std::vector<Ring_t> lines;
  for (std::uint32_t s = b.firstSegment; s < b.firstSegment + b.segments; ++s) {
    const Segment_t& seg = f.segments[s];
    if (!withLevel(seg.level)) continue;
    Ring_t line;
    AppendSegment(f, frame, seg, true, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace demomap
