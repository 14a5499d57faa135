/*
 * Builds a two-level map on top of SmallMap, encoding each object into the region data and listing
 * the same values in GeneratedMap for comparison. One loop walks the places, parents before
 * children, and a place's index plus 1 is its subdivision number. Object identifiers, chain ends
 * and first-child numbers all follow from that order. The random draws form a single sequence, so
 * adding, removing or reordering one changes the objects after it.
 */
#include "mapkit/MapKitGenerate.h"

#include <stdexcept>

namespace mapkit {

namespace {

// A linear congruential generator modulo 2^32. In needs lo <= hi, as its modulus is the size of
// the range: In(-40, 40) takes Next() % 81 and subtracts 40.
struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly (the lowest just alternates), so eight are
    // dropped.
    return state >> 8;
  }
  // A value in [lo, hi].
  int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
};

// Indexed by level, and must agree with the bits in tre.levels below. One level unit is 1 << (32 -
// bits) map units: 256 at level 0, 1024 at level 1.
constexpr int kBits[2] = {24, 22};

// Object identifier: subdivision number in the high half, object number (from
// 1) in the low bits.
std::uint32_t Id(std::uint16_t subdivision, int number) {
  return (std::uint32_t{subdivision} << 16) | static_cast<std::uint32_t>(number);
}

}  // namespace

GeneratedMap Generate(const GenerateOptions& o) {
  GeneratedMap g;
  Map& m = g.map;
  m = SmallMap();
  const int parents = o.parents, children = o.children;
  m.tre.levels = {{1, 22, static_cast<std::uint16_t>(parents)},
                  {0, 24, static_cast<std::uint16_t>(parents * children)}};
  m.tre.points.records = {{0x20, 1}, {0x21, 1}, {0x20, 0}, {0x21, 0}};
  m.tre.lines.records = {{0x02, 1}, {0x03, 1}, {0x02, 0}, {0x03, 0}};
  m.tre.areas.records = {{0x40, 1}, {0x41, 1}, {0x40, 0}, {0x41, 0}};
  Random rnd{o.seed};
  Bytes data;
  std::vector<Subdivision> subs;
  // Parents first (numbers 1 .. parents), then their children.
  struct Place {
    int level;
    std::int32_t lat, lon;
    std::uint16_t half;
  };
  std::vector<Place> places;
  for (int p = 0; p < parents; ++p) {
    // Parents lie 0x40000 apart, which is twice their half size of 0x80 units of 1024, so
    // neighbours touch without overlapping.
    const std::int32_t lat = 0x100000 + p * 0x40000, lon = 0x200000;
    places.push_back({1, lat, lon, 0x80});
  }
  for (int p = 0; p < parents; ++p)
    for (int c = 0; c < children; ++c)
      places.push_back({0, places[p].lat, places[p].lon - 0x18000 + c * 0x10000, 0x60});
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Place& pl = places[i];
    const int bits = kBits[pl.level];
    const int unit = 1 << (32 - bits);
    const std::uint16_t number = static_cast<std::uint16_t>(i + 1);
    ObjectData d;
    Bytes points, lines, areas;
    auto level = static_cast<std::size_t>(pl.level);
    // Positions inside the subdivision, as deltas in level units.
    const int span = pl.half / 2;
    auto pos = [&](int dlon, int dlat) {
      return std::pair<std::int32_t, std::int32_t>{pl.lat + dlat * unit, pl.lon + dlon * unit};
    };
    for (int k = 0; k < o.pointsPerSubdivision; ++k) {
      PointRecord r;
      r.type = static_cast<std::uint8_t>(0x20 + (k & 1));
      r.label = rnd.Next() & 0x3FFFFF;
      if (o.infoReferences) {
        r.infoReference = true;
        // The label is drawn either way, so this option leaves the positions unchanged.
        r.label %= o.infoReferences;
      }
      r.dlon = static_cast<std::int16_t>(rnd.In(-span, span));
      r.dlat = static_cast<std::int16_t>(rnd.In(-span, span));
      points += ClassicPoint(r);
      g.points[level].push_back({Id(number, k + 1), r.type, r.label, false, {pos(r.dlon, r.dlat)}});
    }
    auto poly = [&](bool area, int k, Bytes& out, std::vector<GeneratedObject>& list) {
      ClassicPoly p;
      p.type = static_cast<std::uint8_t>(area ? 0x40 + (k & 1) : 0x02 + (k & 1));
      // Areas have no direction; among lines k = 2, 3, 6, 7 and so on have it set.
      p.direction = !area && (k & 2);
      p.label = rnd.Next() & 0x3FFFFF;
      p.dlon = static_cast<std::int16_t>(rnd.In(-span, span));
      p.dlat = static_cast<std::int16_t>(rnd.In(-span, span));
      GeneratedObject obj{Id(number, k + 1), p.type, p.label, p.direction, {pos(p.dlon, p.dlat)}};
      int x = p.dlon, y = p.dlat;
      // The start point is already in the record, so pointsPerLine = 5 adds four deltas.
      for (int n = 1; n < o.pointsPerLine; ++n) {
        const int dx = rnd.In(-40, 40), dy = rnd.In(-40, 40);
        x += dx;
        y += dy;
        p.deltas.push_back({dx, dy});
        obj.points.push_back(pos(x, y));
      }
      out += ClassicPolyRecord(p);
      list.push_back(obj);
    };
    for (int k = 0; k < o.linesPerSubdivision; ++k) poly(false, k, lines, g.lines[level]);
    for (int k = 0; k < o.areasPerSubdivision; ++k) poly(true, k, areas, g.areas[level]);
    if (!points.empty()) d.points = points;
    if (!lines.empty()) d.lines = lines;
    if (!areas.empty()) d.areas = areas;
    const Bytes sd = SubdivisionData(d);
    if (sd.size() > 0xFFFF) throw std::invalid_argument("subdivision too large");
    Subdivision s;
    // Taken before this subdivision's bytes are appended, so it is where they begin.
    s.rgnOffset = static_cast<std::uint32_t>(data.size());
    s.kinds = Kinds(d);
    s.lat = pl.lat;
    s.lon = pl.lon;
    s.halfWidth = s.halfHeight = pl.half;
    if (pl.level == 1) {
      s.lastInChain = static_cast<int>(i) == parents - 1;
      // With 2 parents and 3 children each, the parents' first children are subdivisions 3 and 6.
      s.firstChild = static_cast<std::uint16_t>(parents + 1 + static_cast<int>(i) * children);
    } else {
      // Each parent's children form a chain of their own: in the same example indexes 4 and 7 end
      // one.
      s.lastInChain = (static_cast<int>(i) - parents) % children == children - 1;
    }
    subs.push_back(s);
    data += sd;
    g.objects += static_cast<std::size_t>(o.pointsPerSubdivision + o.linesPerSubdivision +
                                          o.areasPerSubdivision);
  }
  m.tre.subdivisions = subs;
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  m.rgn.data = data;
  return g;
}

}  // namespace mapkit
