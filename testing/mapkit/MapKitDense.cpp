#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitStations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "mapkit/MapKitDem.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMarine.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mapkit/MapKitPointInfo.h"
#include "mapkit/MapKitStreets.h"
#include "prodkit/ProdKit.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace mapkit {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct DenseRandom {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int In(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  double Unit() { return static_cast<double>(Next() & 0xFFFFFF) / 16777216.0; }
};

// An object in map units, before the level's rounding.
struct DenseObject {
  std::uint8_t type = 0;
  std::optional<std::uint8_t> subtype;
  std::uint32_t label = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> points;  // (lat, lon)
  bool infoReference = false;  // points: the label field is an information reference
};

struct DenseCell {
  DenseBox box{};
  std::vector<DenseObject> areas, lines, points;
  std::size_t extPoints = 0;  // extended points of the subdivision (marine only)
  // Line records of named streets (with their NET references), written
  // first among the cell's lines so that their NET records can number them.
  Bytes streetLines;
  std::size_t streets = 0;
};

// Labels of one map, each text stored once.
class DenseLabels {
 public:
  std::uint32_t Get(const std::string& text) {
    const auto it = m_refs.find(text);
    if (it != m_refs.end()) return it->second;
    const std::uint32_t ref = m_data.Add(EightBitLabel(text));
    m_refs.emplace(text, ref);
    return ref;
  }
  const Bytes& bytes() const { return m_data.bytes(); }

 private:
  LabelData m_data;
  std::map<std::string, std::uint32_t> m_refs;
};

const char* const kNames[] = {"Elm",    "Oak",    "Maple",  "Cedar",  "Birch",   "Willow", "Aspen",  "Linden",
                              "Hazel",  "Alder",  "Rowan",  "Juniper", "Laurel", "Spruce", "Poplar", "Chestnut",
                              "Walnut", "Hawthorn", "Holly", "Larch"};
const char* const kStreetKinds[] = {"St", "Ave", "Rd", "Ln", "Way", "Dr", "Ct", "Pl"};
const char* const kPlaceKinds[] = {"Cafe", "Inn", "Market", "Garage", "Museum", "Park", "School", "Clinic", "Bank", "Hall"};

// Area types of many categories; 0x4A and 0x4B have roles of their own.
const std::uint8_t kAreaTypes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                   0x0E, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1E, 0x28, 0x29, 0x32,
                                   0x3B, 0x3C, 0x3D, 0x40, 0x41, 0x45, 0x46, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51,
                                   0x52, 0x53};
struct DensePointKind {
  std::uint8_t type, firstSubtype, lastSubtype;
};
const DensePointKind kPointKinds[] = {{0x2A, 0, 0x0B}, {0x2B, 1, 4},    {0x2C, 1, 0x0B}, {0x2D, 1, 0x0B},
                                      {0x2E, 1, 0x0A}, {0x2F, 1, 0x10}, {0x30, 1, 6},    {0x64, 1, 0x12},
                                      {0x65, 1, 0x13}, {0x66, 1, 0x18}, {0x0B, 0, 0},    {0x0D, 0, 0}};

std::int32_t Clamp(std::int64_t v, std::int32_t lo, std::int32_t hi) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, hi));
}

// A polygon of 4-7 corners around a random centre of the cell, `radius`
// units of `unit` map units at most.
DenseBox Inset(const DenseBox& b, std::int32_t by) { return {b.north - by, b.east - by, b.south + by, b.west + by}; }

DenseObject RandomArea(DenseRandom& rnd, const DenseBox& cell, std::int32_t unit, int minRadius, int maxRadius) {
  // One unit inside the cell, so no object of a cell reaches its neighbours.
  const DenseBox box = Inset(cell, unit);
  DenseObject a;
  const std::int32_t lat = box.south + static_cast<std::int32_t>(rnd.Unit() * (box.north - box.south));
  const std::int32_t lon = box.west + static_cast<std::int32_t>(rnd.Unit() * (box.east - box.west));
  const int corners = rnd.In(4, 7);
  const double start = rnd.Unit() * kTwoPi;
  for (int k = 0; k < corners; ++k) {
    const double angle = start + kTwoPi * k / corners;
    const double r = rnd.In(minRadius, maxRadius) * static_cast<double>(unit);
    a.points.push_back({Clamp(lat + std::llround(r * std::sin(angle)), box.south, box.north),
                        Clamp(lon + std::llround(r * std::cos(angle)), box.west, box.east)});
  }
  return a;
}

// A walk of 2-8 points from a random start inside the cell.
DenseObject RandomLine(DenseRandom& rnd, const DenseBox& cell, std::int32_t unit, int step) {
  const DenseBox box = Inset(cell, unit);
  DenseObject l;
  std::int64_t lat = box.south + static_cast<std::int64_t>(rnd.Unit() * (box.north - box.south));
  std::int64_t lon = box.west + static_cast<std::int64_t>(rnd.Unit() * (box.east - box.west));
  const int n = rnd.In(2, 8);
  double heading = rnd.Unit() * kTwoPi;
  for (int k = 0; k < n; ++k) {
    l.points.push_back({Clamp(lat, box.south, box.north), Clamp(lon, box.west, box.east)});
    heading += (rnd.Unit() - 0.5) * 1.2;
    const double len = rnd.In(step / 2, step) * static_cast<double>(unit);
    lat += std::llround(len * std::sin(heading));
    lon += std::llround(len * std::cos(heading));
  }
  return l;
}

std::string Name(DenseRandom& rnd, const char* const* kinds, int kindCount) {
  return std::string(kNames[rnd.In(0, 19)]) + " " + kinds[rnd.In(0, kindCount - 1)];
}

// The background area (0x4B) over a box.
DenseObject CoverageArea(const DenseBox& b) {
  DenseObject background;
  background.type = 0x4B;
  background.points = {{b.south, b.west}, {b.north, b.west}, {b.north, b.east}, {b.south, b.east}};
  return background;
}

// Fills one cell of a detail map with about `scale` times the tile's
// numbers of objects; `unit` is the level's unit in map units.
void FillDetailCell(DenseCell& cell, DenseRandom& rnd, DenseLabels& labels, double scale) {
  const std::int32_t unit = 256;
  const int areas = std::max(1, static_cast<int>(std::lround(300 * scale)));
  const int lines = static_cast<int>(std::lround(600 * scale));
  const int points = static_cast<int>(std::lround(150 * scale));
  const DenseBox& b = cell.box;
  cell.areas.push_back(CoverageArea(b));
  for (int i = 1; i < areas; ++i) {
    DenseObject a = RandomArea(rnd, b, unit, 3, 24);
    a.type = kAreaTypes[rnd.In(0, static_cast<int>(sizeof kAreaTypes) - 1)];
    if (rnd.In(0, 3) == 0) a.label = labels.Get(Name(rnd, kPlaceKinds, 10));
    cell.areas.push_back(a);
  }
  for (int i = 0; i < lines; ++i) {
    const int pick = rnd.In(0, 99);
    DenseObject l;
    if (pick < 55) {
      const std::uint8_t type = static_cast<std::uint8_t>(rnd.In(1, 7));
      l = RandomLine(rnd, b, unit, 40);
      l.type = type;
      // Highways carry a shield code (1-3) and their number; the rest a street name.
      if (type <= 3)
        l.label = labels.Get(std::string(1, static_cast<char>(type)) + std::to_string(rnd.In(1, 99)));
      else
        l.label = labels.Get(Name(rnd, kStreetKinds, 8));
    } else if (pick < 85) {
      // Contours: minor, intermediate and major in 3 : 2 : 1.
      const int c = rnd.In(0, 5);
      l = RandomLine(rnd, b, unit, 30);
      l.type = static_cast<std::uint8_t>(c < 3 ? 0x20 : c < 5 ? 0x21 : 0x22);
      l.label = labels.Get(std::to_string((c < 3 ? 20 : c < 5 ? 100 : 500) * rnd.In(1, 12)));
    } else if (pick < 90) {
      l = RandomLine(rnd, b, unit, 40);
      l.type = 0x16;  // trail
    } else if (pick < 95) {
      l = RandomLine(rnd, b, unit, 50);
      l.type = rnd.In(0, 1) ? 0x1F : 0x18;  // river, stream
      l.label = labels.Get(std::string(kNames[rnd.In(0, 19)]) + " River");
    } else {
      l = RandomLine(rnd, b, unit, 60);
      l.type = 0x14;  // railway
    }
    cell.lines.push_back(l);
  }
  for (int i = 0; i < points; ++i) {
    const DensePointKind& k = kPointKinds[rnd.In(0, static_cast<int>(sizeof kPointKinds / sizeof kPointKinds[0]) - 1)];
    DenseObject p;
    p.type = k.type;
    p.subtype = static_cast<std::uint8_t>(rnd.In(k.firstSubtype, k.lastSubtype));
    const DenseBox in = Inset(b, unit);
    p.points = {{in.south + static_cast<std::int32_t>(rnd.Unit() * (in.north - in.south)),
                 in.west + static_cast<std::int32_t>(rnd.Unit() * (in.east - in.west))}};
    p.label = labels.Get(Name(rnd, kPlaceKinds, 10));
    cell.points.push_back(p);
  }
}

// Every `n`-th object of the cells, for the upper level.
DenseCell Thinned(const std::vector<DenseCell>& cells, const DenseBox& box, std::size_t n) {
  DenseCell out;
  out.box = box;
  for (const DenseCell& c : cells) {
    for (std::size_t i = 0; i < c.areas.size(); i += n) out.areas.push_back(c.areas[i]);
    for (std::size_t i = 0; i < c.lines.size(); i += n) out.lines.push_back(c.lines[i]);
    for (std::size_t i = 0; i < c.points.size(); i += n) out.points.push_back(c.points[i]);
  }
  return out;
}

struct DenseGrid {
  int bits;
  std::int64_t Unit() const { return std::int64_t(1) << (32 - bits); }
  std::int64_t Q(std::int32_t v) const {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(v) / static_cast<double>(Unit()) + 0.5));
  }
};

// The classic record of a line or area at the level, repeats dropped; empty
// when too few points are left.
Bytes DensePolyRecord(const DenseObject& o, bool area, const DenseGrid& g, std::int64_t cLat, std::int64_t cLon) {
  std::vector<std::pair<std::int64_t, std::int64_t>> q;  // (lon, lat) in level units
  for (const auto& [lat, lon] : o.points) {
    const std::pair<std::int64_t, std::int64_t> p{g.Q(lon), g.Q(lat)};
    if (q.empty() || q.back() != p) q.push_back(p);
  }
  if (area && q.size() > 1 && q.front() == q.back()) q.pop_back();
  if (q.size() < (area ? 3u : 2u)) return {};
  ClassicPoly p;
  p.type = o.type;
  p.label = o.label;
  p.dlon = static_cast<std::int16_t>(q[0].first - cLon);
  p.dlat = static_cast<std::int16_t>(q[0].second - cLat);
  for (std::size_t i = 1; i < q.size(); ++i)
    p.deltas.push_back({static_cast<int>(q[i].first - q[i - 1].first), static_cast<int>(q[i].second - q[i - 1].second)});
  return ClassicPolyRecord(p);
}

struct DenseBuilt {
  Bytes data;
  Subdivision sub;
  DenseCounts counts;
  Bytes areas;  // the area records alone
};

DenseBuilt BuildDenseSubdivision(const DenseCell& cell, int bits) {
  const DenseGrid g{bits};
  const std::int64_t unit = g.Unit();
  const std::int64_t cLat = g.Q(static_cast<std::int32_t>((std::int64_t(cell.box.north) + cell.box.south) / 2));
  const std::int64_t cLon = g.Q(static_cast<std::int32_t>((std::int64_t(cell.box.east) + cell.box.west) / 2));
  DenseBuilt built;
  built.sub.lat = static_cast<std::int32_t>(cLat * unit);
  built.sub.lon = static_cast<std::int32_t>(cLon * unit);
  const std::int64_t halfW = (std::int64_t(cell.box.east) - cell.box.west) / 2 / unit + 2;
  const std::int64_t halfH = (std::int64_t(cell.box.north) - cell.box.south) / 2 / unit + 2;
  if (halfW > 0x7FFF || halfH > 0x7FFF) throw std::logic_error("mapkit: a subdivision too wide for its level");
  built.sub.halfWidth = static_cast<std::uint16_t>(halfW);
  built.sub.halfHeight = static_cast<std::uint16_t>(halfH);
  Bytes areas, lines = cell.streetLines, points;
  built.counts.lines = cell.streets;
  for (const DenseObject& a : cell.areas) {
    const Bytes r = DensePolyRecord(a, true, g, cLat, cLon);
    if (r.empty()) continue;
    areas += r;
    ++built.counts.areas;
  }
  for (const DenseObject& l : cell.lines) {
    const Bytes r = DensePolyRecord(l, false, g, cLat, cLon);
    if (r.empty()) continue;
    lines += r;
    ++built.counts.lines;
  }
  for (const DenseObject& p : cell.points) {
    PointRecord r;
    r.type = p.type;
    r.label = p.label;
    r.subtype = p.subtype;
    r.infoReference = p.infoReference;
    r.dlon = static_cast<std::int16_t>(g.Q(p.points[0].second) - cLon);
    r.dlat = static_cast<std::int16_t>(g.Q(p.points[0].first) - cLat);
    points += ClassicPoint(r);
    ++built.counts.points;
  }
  built.counts.points += cell.extPoints;
  ObjectData d;
  if (!points.empty()) d.points = points;
  if (!lines.empty()) d.lines = lines;
  if (!areas.empty()) d.areas = areas;
  built.areas = areas;
  built.data = SubdivisionData(d);
  built.sub.kinds = Kinds(d);
  if (built.data.size() > 0xFFFF) throw std::invalid_argument("mapkit: a dense subdivision passes 64 KiB; lower the density");
  return built;
}

std::string MapName(std::uint32_t id) {
  char name[16];
  std::snprintf(name, sizeof name, "%08u", id);
  return name;
}

DenseBox Union(const std::vector<DenseCell>& cells) {
  DenseBox b{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  for (const DenseCell& c : cells) {
    b.north = std::max(b.north, c.box.north);
    b.east = std::max(b.east, c.box.east);
    b.south = std::min(b.south, c.box.south);
    b.west = std::min(b.west, c.box.west);
  }
  return b;
}

void AddOverview(Overview& o, std::uint8_t type, std::uint8_t level, std::uint8_t subtype = 0) {
  for (const OverviewRecord& r : o.records)
    if (r.type == type && r.level == level && r.subtype == subtype) return;
  o.records.push_back({type, level, subtype});
}

// A map of two levels: the upper one subdivision over all, the lower one
// subdivision per cell, all children of the upper one.
// Extended objects of a map's last subdivision, and whether they carry the
// fields of marine records: areas their packed first field and a flag
// record, lines a flag record and a detail record, points a flag record.
struct DenseExtended {
  Bytes areas, lines, points;
  bool marineFields = false;
};

DenseMap BuildDenseMap(std::uint32_t id, const int bits[2], const DenseCell& upper, const std::vector<DenseCell>& lower,
                       DenseLabels& labels, const DenseExtended& ext = {}, const Bytes& trailing = {}) {
  DenseMap out;
  out.id = id;
  Map& m = out.map;
  m.name = MapName(id);
  out.fileName = m.name + ".img";
  out.box = Union(lower);
  const auto n = static_cast<std::uint16_t>(lower.size());
  // The highest level is never searched: it stays empty, as in maps made
  // by other tools.
  m.tre.levels = {{2, static_cast<std::uint8_t>(bits[0] - 2), 1},
                  {1, static_cast<std::uint8_t>(bits[0]), 1},
                  {0, static_cast<std::uint8_t>(bits[1]), n}};
  m.tre.mapId = id;
  m.tre.north = out.box.north;
  m.tre.east = out.box.east;
  m.tre.south = out.box.south;
  m.tre.west = out.box.west;
  m.tre.areas.records.clear();
  m.tre.lines.records.clear();
  m.tre.points.records.clear();
  Bytes data;
  std::vector<Subdivision> subs;
  DenseCell empty;
  empty.box = upper.box;
  DenseBuilt overview = BuildDenseSubdivision(empty, bits[0] - 2);
  overview.sub.rgnOffset = 0;
  overview.sub.lastInChain = true;
  overview.sub.firstChild = 2;
  subs.push_back(overview.sub);
  out.subdivisionAreas.push_back(overview.areas);
  DenseBuilt top = BuildDenseSubdivision(upper, bits[0]);
  top.sub.rgnOffset = 0;
  top.sub.lastInChain = true;
  top.sub.firstChild = 3;
  data += top.data;
  subs.push_back(top.sub);
  out.subdivisionAreas.push_back(top.areas);
  out.level1 = top.counts;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    DenseBuilt b = BuildDenseSubdivision(lower[i], bits[1]);
    b.sub.rgnOffset = static_cast<std::uint32_t>(data.size());
    b.sub.lastInChain = i + 1 == lower.size();
    data += b.data;
    subs.push_back(b.sub);
    out.subdivisionAreas.push_back(b.areas);
    out.cells.push_back(b.counts);
    out.level0.areas += b.counts.areas;
    out.level0.lines += b.counts.lines;
    out.level0.points += b.counts.points;
  }
  for (std::uint8_t level : {1, 0}) {
    const std::vector<DenseCell> one{upper};
    for (const DenseCell& c : level == 1 ? one : lower) {
      for (const DenseObject& a : c.areas) AddOverview(m.tre.areas, a.type, level);
      for (const DenseObject& l : c.lines) AddOverview(m.tre.lines, l.type, level);
      for (const DenseObject& p : c.points) AddOverview(m.tre.points, p.type, level, p.subtype.value_or(0));
      if (c.streets != 0) AddOverview(m.tre.lines, kDenseStreetType, level);
    }
  }
  // Readers look types up by binary search: the overviews go in type order.
  for (Overview* o : {&m.tre.areas, &m.tre.lines, &m.tre.points})
    std::sort(o->records.begin(), o->records.end(), [](const OverviewRecord& a, const OverviewRecord& b) {
      return std::tie(a.type, a.subtype, a.level) < std::tie(b.type, b.subtype, b.level);
    });
  m.tre.subdivisions = subs;
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  m.rgn.data = data + trailing;
  if (!ext.points.empty() || !ext.lines.empty() || !ext.areas.empty()) {
    // The extended objects all belong to the last subdivision: record 1
    // opens it, record 2 closes it.
    m.rgn.common.headerLength = 125;
    m.rgn.extAreas.data = ext.areas;
    m.rgn.extLines.data = ext.lines;
    m.rgn.extPoints.data = ext.points;
    if (ext.marineFields) {
      // Searches with a filter pass over a map that lists none of their
      // types; the records' area and line types are listed.
      m.tre.extAreas = {{0x01, 0, 5}};
      m.tre.extLines = {{0x0D, 0, 0}};
      DeclareFields(m.rgn.extAreas, {{0, 1}, {1, 3}}, false);
      DeclareFields(m.rgn.extLines, {{1, 3}, {3, 3}}, false);
      DeclareFields(m.rgn.extPoints, {{1, 3}}, false);
    }
    m.tre.extFlags = (ext.areas.empty() ? 0u : 1u) | (ext.lines.empty() ? 0u : 2u) | (ext.points.empty() ? 0u : 4u);
    m.tre.extRecordSize = static_cast<std::uint16_t>(
        4 * ((m.tre.extFlags & 1) + ((m.tre.extFlags >> 1) & 1) + ((m.tre.extFlags >> 2) & 1)));
    ExtRecord start, end;
    end.areas = static_cast<std::uint32_t>(ext.areas.size());
    end.lines = static_cast<std::uint32_t>(ext.lines.size());
    end.points = static_cast<std::uint32_t>(ext.points.size());
    const std::size_t before = lower.size() - 1;  // lower subdivisions without extended objects
    for (std::size_t i = 0; i < before; ++i) m.tre.extRecords.push_back(ExtRecordBytes(start, m.tre.extFlags));
    m.tre.extRecords.push_back(ExtRecordBytes(start, m.tre.extFlags));
    m.tre.extRecords.push_back(ExtRecordBytes(end, m.tre.extFlags));
  }
  m.lbl.labels = labels.bytes();
  m.lbl.encoding = 9;
  m.lbl.codePage = 1252;
  return out;
}

// The roads also in the map's upper level (its one subdivision 2, of
// `bits` bits), as a map maker draws them there for the coarser scales:
// each road's lowest-level line whole, rounded to the level's unit, the
// roads of the higher classes first while the subdivision has room for
// their lines (255); a road that rounds to a point is left out.
void AddUpperLevelRoads(ClassicNetwork& net, int bits) {
  const std::int64_t unit = std::int64_t{1} << (32 - bits);
  const auto round = [unit](std::int32_t v) {
    return static_cast<std::int32_t>(std::llround(static_cast<double>(v) / static_cast<double>(unit)) * unit);
  };
  std::vector<std::size_t> order(net.roads.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return net.roads[a].roadClass > net.roads[b].roadClass; });
  std::size_t lines = 0;
  for (const std::size_t r : order) {
    NetworkRoad& road = net.roads[r];
    if (lines >= 255 || road.levels.size() != 1) continue;
    RoadPolyline upper{2, {}, {}};
    for (const RoadPolyline& p : road.levels[0])
      for (const LatLon& at : p.points) {
        const LatLon q{round(at.first), round(at.second)};
        if (upper.points.empty() || upper.points.back() != q) upper.points.push_back(q);
      }
    if (upper.points.size() < 2) continue;
    road.levels.push_back({std::move(upper)});
    ++lines;
  }
}

// The named streets of an indexed detail map (as MapKitDense.h describes
// them): their lines go into the cells, their NET records, road index and
// the map's city table into `streets` (a map of the detail map's layout),
// their names into the map's labels; the labels of the streets in order.
std::vector<std::uint32_t> AddDenseStreets(std::uint32_t id, const int bits[2], std::vector<DenseCell>& cells,
                                           DenseLabels& labels, Map& streets, Bytes* upperLines) {
  // The subdivisions' places depend on their boxes alone.
  std::vector<DenseCell> boxes(cells.size());
  for (std::size_t c = 0; c < cells.size(); ++c) boxes[c].box = cells[c].box;
  DenseLabels none;
  streets = BuildDenseMap(id, bits, Thinned(boxes, Union(boxes), 8), boxes, none).map;
  const std::uint32_t count = kDenseIndexPerCell * static_cast<std::uint32_t>(cells.size());
  std::vector<Street> list;
  PlaceNames places;
  places.countries = {"DENSELAND"};
  places.regions = {{"DENSE REGION", 1}};
  for (std::uint32_t j = 0; j < count; ++j) {
    const std::string name = std::to_string(id) + "-" + std::to_string(j);
    places.cities.push_back({"CITY " + name, 1});
    const DenseBox& b = cells[j / kDenseIndexPerCell].box;
    const auto k = static_cast<std::int32_t>(j % kDenseIndexPerCell);
    constexpr std::int32_t step = kDenseStreetStep;
    RoadPolyline line{static_cast<std::uint16_t>(3 + j / kDenseIndexPerCell), {}, {}};
    if (k < 13) {
      const std::int32_t lat = b.north - (k + 2) * step;
      for (std::int32_t x = 1; x <= 14; ++x) line.points.push_back({lat, b.west + x * step});
    } else {
      const std::int32_t lon = b.west + (k - 11) * step;
      for (std::int32_t y = 1; y <= 15; ++y) line.points.push_back({b.north - y * step, lon});
    }
    line.nodeMarks.assign(line.points.size(), false);
    line.nodeMarks.front() = line.nodeMarks.back() = true;
    Street s;
    s.names = {"STREET " + name};
    s.road.lineType = kDenseStreetType;
    // The streets are drawn on the upper level too (its one subdivision),
    // while it has room for their lines.
    RoadPolyline upper{2, {line.points.front(), line.points.back()}, {}};
    s.road.levels = {{std::move(line)}};
    if (count <= 255) s.road.levels.push_back({std::move(upper)});
    s.road.flagBits = 0x20;  // side X even
    ClassicAddress a;
    a.nodeCount = 1;
    a.city.form = 2;
    a.city.single = j + 1;
    a.cityWidth = count > 255 ? 2 : 1;
    NumberStreamWriter w(false);
    w.Header(0, 8, 0, 8, 100, 9);
    w.BothSides(0x01, 0, 0, 99, 1, 99);
    a.stream1 = w.bytes();
    s.road.address = a;
    list.push_back(std::move(s));
  }
  std::vector<Bytes> lines;
  const PlacedStreets placed =
      AddStreetsBeside(streets, list, places, [&](const std::string& text) { return labels.Get(text); }, &lines);
  streets.net->addressOption = 1;
  streets.net->addressGateBase = 15;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    cells[c].streetLines = lines.at(2 + c);
    cells[c].streets = kDenseIndexPerCell;
  }
  *upperLines = lines.at(1);
  std::vector<std::uint32_t> refs;
  for (const Street& s : list) refs.push_back(placed.labels.at(s.names[0]));
  return refs;
}

// The point-properties fields every record of an indexed detail map has:
// its street and its phone number.
constexpr std::uint32_t kDensePointPropsFlags = 0x2 | 0x10;

// The points of an indexed detail map's cells as points of interest with a
// properties record (the point's label field names the record): its name,
// the first street of its cell and a phone number; the records in order.
Bytes AddDensePointProperties(std::vector<DenseCell>& cells, const std::vector<std::uint32_t>& streetLabels) {
  Bytes records;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    std::uint32_t n = 0;
    for (DenseObject& point : cells[c].points) {
      PointProperties p;
      p.label = point.label;
      p.street = streetLabels.at(c * kDenseIndexPerCell);
      p.phone = PackedNumber("555" + std::to_string(1000 + 100 * c + n++));
      point.label = static_cast<std::uint32_t>(records.size());
      point.infoReference = true;
      records += PointPropertiesRecord(p, PropertyWidths{});
    }
  }
  return records;
}

void Finish(DenseMap& map, std::vector<std::pair<std::string, std::uint32_t>>* subfileSizes) {
  const std::vector<Subfile> subfiles = WriteSubfiles(map.map);
  for (const Subfile& s : subfiles) subfileSizes->push_back({map.map.name + s.ext, static_cast<std::uint32_t>(s.bytes.size())});
  map.image = MapImage(map.map.name, subfiles);
}

// One hill over the map: its height falls off from the centre, so every
// direction has a slope.
Dem HillDem(const DenseBox& box, int cellsAcross) {
  DemLevel l;
  l.level = 0;
  l.tileWidth = l.tileHeight = 64;
  l.lastColWidthMinus1 = l.lastRowHeightMinus1 = 63;
  l.columnsMinus1 = l.rowsMinus1 = static_cast<std::uint32_t>(cellsAcross - 1);
  l.west = box.west;
  l.north = box.north;
  l.latStep = l.lonStep = kDenseCell / 64;
  l.tileFlags = 1 | 4 | 8;  // two-byte offsets, bases and ranges
  l.lowest = 0;
  l.highest = 1500;
  const double half = cellsAcross * 32.0;  // samples from the centre to the edge
  std::vector<DemTileSpec> tiles;
  for (int row = 0; row < cellsAcross; ++row) {
    for (int col = 0; col < cellsAcross; ++col) {
      std::vector<int> heights;
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          const double dx = (col * 64 + x - half) / half, dy = (row * 64 + y - half) / half;
          heights.push_back(static_cast<int>(std::lround(1400.0 * std::exp(-2.5 * (dx * dx + dy * dy))) + 50));
        }
      }
      const int lo = *std::min_element(heights.begin(), heights.end());
      const int hi = *std::max_element(heights.begin(), heights.end());
      DemTileSpec t;
      t.base = static_cast<std::int16_t>(lo);
      t.range = static_cast<std::uint16_t>(std::max(1, hi - lo));
      for (int h : heights) t.codes.push_back(static_cast<std::uint16_t>(h - lo));
      tiles.push_back(t);
    }
  }
  SetDemTiles(l, tiles);
  Dem dem;
  dem.levels = {l};
  return dem;
}

prodkit::Region DenseRegion(const DenseMap& map, std::uint32_t productKey, std::uint16_t number,
                            const std::vector<std::pair<std::string, std::uint32_t>>& subfiles, const std::string& name) {
  prodkit::Region r;
  r.id = map.id;
  r.name = name;
  r.productId = productKey;
  r.mapNumber = number;
  r.box = prodkit::Box{map.box.north, map.box.east, map.box.south, map.box.west};
  for (const auto& [file, size] : subfiles) r.subfiles.push_back({file, size});
  return r;
}

prodkit::ProductFile DenseProductFile(std::uint32_t key, const std::string& name, const DenseBox& box) {
  prodkit::ProductFile f;
  f.family.id = static_cast<std::uint16_t>(key >> 16);
  f.family.name = "Dense";
  prodkit::Product& p = f.product;
  p.key = key;
  p.name = name;
  p.version = 100;
  p.folder = ".";
  p.basemap = "basemap.img";
  p.diskLabel = "Dense";
  p.hasBasemap = p.hasDetailMaps = true;
  p.minimumDetailLevel = 22;
  p.box = prodkit::Box{box.north, box.east, box.south, box.west};
  p.codePage = 1252;
  return f;
}

bool EveryLine(int) { return true; }
bool MotorwayLine(int line) { return line % 32 == 0; }
// The main roads a motorway has an interchange with: one between each two
// motorways crossing it.
bool InterchangeLine(int line) { return line % 32 == 16; }
// Streets halfway between two main roads meet at roundabouts.
bool RoundaboutLine(int line) { return line % 8 == 4; }

// The road kinds of the routable product by grid line (over the whole grid).
// A road's level is its class: the engine climbs by the larger of an arc's
// level and class but leaves a map only where the node's level (the largest
// of its arcs') reaches the search's, so a motorway of a lower level would
// end at every map edge once the search has climbed to it.
NetworkRoad DenseRoad(int line, bool row) {
  NetworkRoad r;
  r.routing = true;
  if (MotorwayLine(line)) {
    r.lineType = 1;  // motorway
    r.roadClass = 4;
    r.speed = 7;
    r.level = 4;
  } else if (line % 8 == 0) {
    r.lineType = 3;  // main road
    r.roadClass = 2;
    r.speed = 4;
    r.level = 2;
  } else {
    r.lineType = 6;  // street
    r.roadClass = 0;
    r.speed = 2;
    r.oneWay = row && line % 5 == 1;
  }
  return r;
}

// A ramp of an interchange between the motorway's node and the main road's
// next node, one way, at the main road's level so that a search along main
// roads finds the motorway.
NetworkRoad DenseRamp(std::uint16_t subdivision, const LatLon& from, const LatLon& to) {
  NetworkRoad r;
  r.routing = true;
  r.lineType = 9;  // ramp
  r.roadClass = 2;
  r.speed = 5;
  r.level = 2;
  r.oneWay = true;
  r.levels = {{RoadPolyline{subdivision, {from, to}, {true, false}}}};
  return r;
}

// Quarter `q` of a roundabout's ring of `radius` round `centre`, one way
// (anticlockwise, from the north, west, south or east arm to the next), a
// street's class and speed: two shape points on the circle between the arms
// (whole units of the detail level), so that the ring goes on smoothly at
// its nodes and its arms meet it at right angles.
NetworkRoad DenseRing(std::uint16_t subdivision, const LatLon& centre, std::int32_t radius, int q) {
  NetworkRoad r;
  r.routing = true;
  r.lineType = 12;  // roundabout
  r.roadClass = 0;
  r.speed = 2;
  r.oneWay = true;
  RoadPolyline p{subdivision, {}, {}};
  for (int deg = 0; deg <= 90; deg += 30) {
    const double a = (90.0 * (q + 1) + deg) * M_PI / 180.0;
    const LatLon at{centre.first + static_cast<std::int32_t>(std::lround(radius * std::sin(a) / 256.0)) * 256,
                    centre.second + static_cast<std::int32_t>(std::lround(radius * std::cos(a) / 256.0)) * 256};
    // A shape point that rounds onto its neighbour goes (never an arm's).
    if (deg == 90 && p.points.size() > 1 && p.points.back() == at) p.points.pop_back(), p.nodeMarks.pop_back();
    if (!p.points.empty() && p.points.back() == at) continue;
    p.points.push_back(at);
    p.nodeMarks.push_back(deg == 0);
  }
  r.levels = {{p}};
  return r;
}

// The nodes of a grid road in order, each with the cell its segment from
// the node before lies in.
struct GridPoint {
  LatLon at;
  int cell;
};

// A road over its nodes, one polyline per cell, each beginning where the
// one before ended (a cell without a node of the road has none: its segment
// goes to the next cell's polyline). The road's first point and the nodes
// inside it are node candidates; its end is one anyway.
void AddGridRoad(ClassicNetwork& net, NetworkRoad road, const std::vector<GridPoint>& pts,
                 const std::function<std::uint16_t(int cell)>& sub) {
  if (pts.size() < 2) return;
  std::vector<RoadPolyline> polys;
  std::size_t k = 0;
  bool carried = false;
  while (k < pts.size()) {
    const int cell = pts[k].cell;
    RoadPolyline p{sub(cell), {}, {}};
    if (carried) {
      p.points.push_back(pts[k - 1].at);
      p.nodeMarks.push_back(polys.empty());
    }
    for (; k < pts.size() && pts[k].cell == cell; ++k) {
      p.points.push_back(pts[k].at);
      p.nodeMarks.push_back(k + 1 != pts.size());
    }
    carried = true;
    if (p.points.size() > 1) polys.push_back(std::move(p));
  }
  road.levels = {polys};
  net.roads.push_back(std::move(road));
}

// The grid lines of `box` (`lines` + 1 each way, `step` apart, the first
// global line numbers `row0` and `col0`) as roads whose polylines lie in the
// subdivisions `firstSub` + cell index (cells x cells, row by row); only the
// grid lines `keep` accepts. Edge nodes facing a neighbour (north, east,
// south, west) are boundary nodes.
//
// Motorways meet other roads only at the map's edges (a motorway along an
// edge meets every road ending there), where they cross each other and at
// sparse interchanges: elsewhere a road crossing a motorway passes under it
// (a node of its own, none of the motorway's).
// Inside the map the interchange's main road passes under too, and two
// ramps join the motorway's node to the main road's nodes on either side.
ClassicNetwork DenseGridNetwork(const DenseBox& box, int cells, int lines, std::int32_t step, int row0, int col0,
                                std::uint16_t firstSub, const bool neighbour[4], bool (*keep)(int line)) {
  ClassicNetwork net;
  const int perCell = lines / cells;
  auto sub = [&](int r, int c) {
    return static_cast<std::uint16_t>(firstSub + std::min(r, cells - 1) * cells + std::min(c, cells - 1));
  };
  const auto inside = [&](int j) { return j > 0 && j < lines; };
  // Where the road along grid line `fixed` (global `global`) meets the
  // line of the other way with index j (global `other`).
  auto meets = [&](int global, int fixed, int other, int j) {
    if (!inside(j)) return true;  // the road's ends in this map
    if (!keep(other)) return false;
    const bool motorway = MotorwayLine(global), crossed = MotorwayLine(other);
    // A motorway along the map's edge meets every road that ends there, so
    // that a search on any level may leave the map at any edge node.
    if (motorway && !crossed) return InterchangeLine(other) || !inside(fixed);
    if (!motorway && crossed) return !(InterchangeLine(global) && inside(fixed));
    return true;
  };
  // The roundabouts: where two roundabout streets cross inside a cell.
  const auto roundabout = [&](int k, int j) {
    return inside(k) && inside(j) && k % perCell != 0 && j % perCell != 0 && keep(row0 + k) && keep(col0 + j) &&
           RoundaboutLine(row0 + k) && RoundaboutLine(col0 + j);
  };
  // The ring's radius: a quarter step, whole units of the detail level.
  const std::int32_t radius = std::max<std::int32_t>(256, (step / 4) & ~255);
  // A road along grid line `fixed`, with a node where it meets a line of
  // the other way (from global `other0`); at a roundabout it ends on the
  // ring and goes on as a road of its own on the far side.
  auto add = [&](int global, bool row, int fixed, int other0, auto point) {
    const NetworkRoad road = DenseRoad(global, row);
    const auto cellOf = [&](int j) { return std::max(0, (j + perCell - 1) / perCell - 1); };
    const std::function<std::uint16_t(int)> subOf = [&](int c) {
      return row ? sub(fixed / perCell, c) : sub(c, fixed / perCell);
    };
    std::vector<GridPoint> pts;
    for (int j = 0; j <= lines; ++j) {
      if (!meets(global, fixed, other0 + j, j)) continue;
      if (row ? roundabout(fixed, j) : roundabout(j, fixed)) {
        const LatLon at = point(j), next = point(j + 1);
        const LatLon along{(next.first - at.first) / step * radius, (next.second - at.second) / step * radius};
        pts.push_back({{at.first - along.first, at.second - along.second}, j / perCell});
        AddGridRoad(net, road, pts, subOf);
        pts.assign(1, GridPoint{{at.first + along.first, at.second + along.second}, j / perCell});
        continue;
      }
      pts.push_back({point(j), cellOf(j)});
    }
    AddGridRoad(net, road, pts, subOf);
  };
  for (int k = 0; k <= lines; ++k) {
    if (!keep(row0 + k)) continue;
    add(row0 + k, true, k, col0, [&](int j) { return LatLon{box.north - k * step, box.west + j * step}; });
  }
  for (int k = 0; k <= lines; ++k) {
    if (!keep(col0 + k)) continue;
    add(col0 + k, false, k, row0, [&](int j) { return LatLon{box.north - j * step, box.west + k * step}; });
  }
  // The ramps of the interchanges inside the map (main road along `fixed`,
  // motorway along the line with index j).
  auto ramps = [&](bool row, int fixed, int other0, auto point) {
    for (int j = 1; j < lines; ++j) {
      if (!MotorwayLine(other0 + j) || !keep(other0 + j)) continue;
      // Onto the motorway before it, off it behind it.
      for (int side : {-1, 1}) {
        const int near = side < 0 ? j - 1 : j;  // the cell of the ramp's half
        const std::uint16_t s = row ? sub(fixed / perCell, near / perCell) : sub(near / perCell, fixed / perCell);
        net.roads.push_back(side < 0 ? DenseRamp(s, point(j - 1), point(j)) : DenseRamp(s, point(j), point(j + 1)));
      }
    }
  };
  for (int k = 1; k < lines; ++k) {
    if (keep(row0 + k) && InterchangeLine(row0 + k) && !MotorwayLine(row0 + k))
      ramps(true, k, col0, [&](int j) { return LatLon{box.north - k * step, box.west + j * step}; });
    if (keep(col0 + k) && InterchangeLine(col0 + k) && !MotorwayLine(col0 + k))
      ramps(false, k, row0, [&](int j) { return LatLon{box.north - j * step, box.west + k * step}; });
  }
  // The rings, anticlockwise: north, west, south, east.
  for (int k = 1; k < lines; ++k) {
    for (int j = 1; j < lines; ++j) {
      if (!roundabout(k, j)) continue;
      const LatLon c{box.north - k * step, box.west + j * step};
      const std::uint16_t s = sub(k / perCell, j / perCell);
      for (int q = 0; q < 4; ++q) net.roads.push_back(DenseRing(s, c, radius, q));
    }
  }
  // Boundary nodes where a neighbour shares the edge.
  std::vector<LatLon> edge;
  for (int j = 0; j <= lines; ++j) {
    if (!keep(row0 + j) && !keep(col0 + j)) continue;
    if (neighbour[0] && keep(col0 + j)) edge.push_back({box.north, box.west + j * step});
    if (neighbour[2] && keep(col0 + j)) edge.push_back({box.south, box.west + j * step});
    if (neighbour[1] && keep(row0 + j)) edge.push_back({box.north - j * step, box.east});
    if (neighbour[3] && keep(row0 + j)) edge.push_back({box.north - j * step, box.west});
  }
  std::sort(edge.begin(), edge.end());
  edge.erase(std::unique(edge.begin(), edge.end()), edge.end());
  for (const LatLon& at : edge) net.nodes.push_back(NetworkNode{at, true});
  if (!edge.empty()) net.boundaryTables = RouteBoundaryTables{};
  return net;
}

}  // namespace

DenseProduct GenerateDense(const DenseOptions& o) {
  if (o.mapsAcross < 1 || o.mapsAcross > 20 || o.cellsAcross < 1 || o.cellsAcross > 8 || !(o.density > 0) || o.density > 4)
    throw std::invalid_argument("mapkit: dense options out of range");
  // Grid points are multiples of the detail level's unit, motorway nodes of
  // the basemap's; a cell's polylines stay within 255.
  if (o.routable && (o.streetsPerCell < 1 || o.streetsPerCell > 64 || kDenseCell % (o.streetsPerCell * 256) ||
                     (32 * (kDenseCell / o.streetsPerCell)) % 4096))
    throw std::invalid_argument("mapkit: dense street grid out of range");
  DenseProduct out;
  out.options = o;
  DenseRandom rnd{o.seed * 2654435761u + 17u};
  const std::int32_t mapSize = kDenseCell * o.cellsAcross;
  const int detailBits[2] = {22, 24};

  // Detail maps, row by row.
  std::vector<std::pair<std::string, std::uint32_t>> noSizes;
  prodkit::ProductFile product;
  const int centre = (o.mapsAcross / 2) * o.mapsAcross + (o.mapsAcross - 1) / 2;
  for (int row = 0; row < o.mapsAcross; ++row) {
    for (int col = 0; col < o.mapsAcross; ++col) {
      const int index = row * o.mapsAcross + col;
      DenseLabels labels;
      std::vector<DenseCell> cells;
      for (int r = 0; r < o.cellsAcross; ++r) {
        for (int c = 0; c < o.cellsAcross; ++c) {
          DenseCell cell;
          cell.box.north = kDenseNorth - (row * o.cellsAcross + r) * kDenseCell;
          cell.box.south = cell.box.north - kDenseCell;
          cell.box.west = kDenseWest + (col * o.cellsAcross + c) * kDenseCell;
          cell.box.east = cell.box.west + kDenseCell;
          if (!o.routable) FillDetailCell(cell, rnd, labels, o.density);
          else if (o.coverageAreas && (index != 0 || r != 0 || c != 0)) cell.areas.push_back(CoverageArea(cell.box));
          cells.push_back(std::move(cell));
        }
      }
      const std::uint32_t id = kDenseFirstDetailId + static_cast<std::uint32_t>(index);
      Map streets;
      std::vector<std::uint32_t> streetLabels;
      Bytes upperStreets;
      if (o.searchIndex && !o.routable)
        streetLabels = AddDenseStreets(id, detailBits, cells, labels, streets, &upperStreets);
      const Bytes pointProps = streetLabels.empty() ? Bytes() : AddDensePointProperties(cells, streetLabels);
      DenseCell upper = Thinned(cells, Union(cells), 8);
      upper.streetLines = upperStreets;
      upper.streets = upperStreets.empty() ? 0 : kDenseIndexPerCell * cells.size();
      DenseMap map = BuildDenseMap(id, detailBits, upper, cells, labels);
      if (!streetLabels.empty()) {
        map.map.net = streets.net;
        for (const int section : {31, 45, 59}) map.map.lbl.sections[section] = streets.lbl.sections.at(section);
        map.map.lbl.pointProps = pointProps;
        map.map.lbl.pointPropsFlags = kDensePointPropsFlags;
        map.streetLabels = std::move(streetLabels);
      }
      if (o.routable && o.coverageAreas) map.map.tre.flags |= 1u;
      if (o.routable) {
        const int lines = o.cellsAcross * o.streetsPerCell;
        const bool neighbour[4] = {row > 0, col + 1 < o.mapsAcross, row + 1 < o.mapsAcross, col > 0};
        if (o.detailRoads) {
          map.network = o.detailRoads(map.box, row, col);
        } else {
          map.network = DenseGridNetwork(map.box, o.cellsAcross, lines, kDenseCell / o.streetsPerCell, row * lines,
                                         col * lines, 3, neighbour, EveryLine);
          if (o.upperLevelRoads) AddUpperLevelRoads(map.network, detailBits[0]);
        }
        if (o.coverageAreas) map.network.subdivisionAreas = map.subdivisionAreas;
        map.placed = AddClassicNetwork(map.map, map.network);
      }
      if (index == centre) {
        map.map.dem = HillDem(map.box, o.cellsAcross);
        map.elevation = true;
      }
      std::vector<std::pair<std::string, std::uint32_t>> sizes;
      Finish(map, &sizes);
      product.regions.push_back(DenseRegion(map, kDenseProductKey, static_cast<std::uint16_t>(index), sizes,
                                            "Dense " + std::to_string(row) + "-" + std::to_string(col)));
      out.details.push_back(std::move(map));
    }
  }

  // The basemap: one map width of margin around the grid.
  const DenseBox grid{kDenseNorth, kDenseWest + mapSize * o.mapsAcross, kDenseNorth - mapSize * o.mapsAcross, kDenseWest};
  out.box = {grid.north + mapSize, grid.east + mapSize, grid.south - mapSize, grid.west - mapSize};
  {
    DenseLabels labels;
    DenseCell all;
    all.box = out.box;
    DenseObject background;
    background.type = 0x4B;
    const DenseBox& b = out.box;
    background.points = {{b.south, b.west}, {b.north, b.west}, {b.north, b.east}, {b.south, b.east}};
    all.areas.push_back(background);
    for (const DenseMap& d : out.details) {
      DenseObject def;
      def.type = 0x4A;
      def.label = labels.Get(std::to_string(d.id));
      def.points = {{d.box.south, d.box.west}, {d.box.north, d.box.west}, {d.box.north, d.box.east}, {d.box.south, d.box.east}};
      all.areas.push_back(def);
    }
    {
      // The chart lies over the north-west detail map; only the marine
      // product lists it, so the other one's index leaves it out.
      const DenseBox& d = out.details.front().box;
      DenseObject def;
      def.type = 0x4A;
      def.label = labels.Get(std::to_string(kDenseMarineId));
      def.points = {{d.south, d.west}, {d.north, d.west}, {d.north, d.east}, {d.south, d.east}};
      all.areas.push_back(def);
    }
    DenseCell upper = all;
    const std::int32_t unit = 4096;  // 20 bits
    // Beyond 8 maps across the basemap keeps as many lakes, woods, rivers,
    // roads and towns as at 8, so its one subdivision stays within 64 KiB.
    const int across = (std::min(o.mapsAcross, 8) + 2) * o.cellsAcross;
    // The routable product's basemap carries its motorways alone.
    const int count = o.routable ? 0 : across * across;
    for (int i = 0; i < count * 4; ++i) {
      DenseObject a = RandomArea(rnd, b, unit, 2, 8);
      a.type = rnd.In(0, 1) ? 0x3C : 0x50;  // lake, wood
      all.areas.push_back(a);
    }
    for (int i = 0; i < count * 6; ++i) {
      DenseObject l = RandomLine(rnd, b, unit, 12);
      if (rnd.In(0, 2) == 0) {
        l.type = 0x1F;
        l.label = labels.Get(std::string(kNames[rnd.In(0, 19)]) + " River");
      } else {
        l.type = static_cast<std::uint8_t>(rnd.In(1, 2));
        l.label = labels.Get(std::string(1, static_cast<char>(l.type)) + std::to_string(rnd.In(1, 99)));
      }
      all.lines.push_back(l);
      if (i % 4 == 0) upper.lines.push_back(l);
    }
    for (int i = 0; i < count * 2; ++i) {
      DenseObject p;
      p.type = static_cast<std::uint8_t>(rnd.In(0x08, 0x0D));
      p.subtype = 0;
      p.points = {{b.south + static_cast<std::int32_t>(rnd.Unit() * (b.north - b.south)),
                   b.west + static_cast<std::int32_t>(rnd.Unit() * (b.east - b.west))}};
      p.label = labels.Get(std::string(kNames[rnd.In(0, 19)]) + "ton");
      all.points.push_back(p);
    }
    const int baseBits[2] = {18, 20};
    out.basemap = BuildDenseMap(kDenseBasemapId, baseBits, upper, {all}, labels);
    out.basemap.fileName = "basemap.img";
    if (o.routable && o.detailRoads) {
      if (o.bridgeRoads) {
        out.basemap.network = o.bridgeRoads(grid);
        out.basemap.network.subdivisionAreas = out.basemap.subdivisionAreas;
        out.basemap.placed = AddClassicNetwork(out.basemap.map, out.basemap.network);
      }
    } else if (o.routable) {
      // The motorways of the whole grid as the bridge map's roads.
      const int lines = o.mapsAcross * o.cellsAcross * o.streetsPerCell;
      const bool none[4] = {false, false, false, false};
      out.basemap.network = DenseGridNetwork(grid, 1, lines, kDenseCell / o.streetsPerCell, 0, 0, 3, none, MotorwayLine);
      // The roads come beside the background and the definition areas, so
      // the product's maps are found through the basemap as in any other.
      out.basemap.network.subdivisionAreas = out.basemap.subdivisionAreas;
      out.basemap.placed = AddClassicNetwork(out.basemap.map, out.basemap.network);
    }
    Finish(out.basemap, &noSizes);
  }

  // The marine chart over the grid's north-west map.
  {
    DenseLabels labels;
    std::vector<DenseCell> cells;
    Bytes extPoints, sectorLists;
    const int lights = std::max(2, static_cast<int>(std::lround(12 * o.density)));
    for (int r = 0; r < o.cellsAcross; ++r) {
      for (int c = 0; c < o.cellsAcross; ++c) {
        DenseCell cell;
        cell.box.north = kDenseNorth - r * kDenseCell;
        cell.box.south = cell.box.north - kDenseCell;
        cell.box.west = kDenseWest + c * kDenseCell;
        cell.box.east = cell.box.west + kDenseCell;
        const DenseBox& b = cell.box;
        DenseObject background, sea;
        background.type = 0x4B;
        background.points = {{b.south, b.west}, {b.north, b.west}, {b.north, b.east}, {b.south, b.east}};
        sea = background;
        sea.type = 0x28;
        cell.areas = {background, sea};
        for (int i = 0; i < 20; ++i) {
          DenseObject island = RandomArea(rnd, b, 256, 4, 20);
          island.type = 0x53;
          cell.areas.push_back(island);
          DenseObject shore = island;
          shore.type = 0x15;
          shore.points.push_back(shore.points.front());
          cell.lines.push_back(shore);
        }
        for (int i = 0; i < 60; ++i) {
          DenseObject depth = RandomLine(rnd, b, 256, 40);
          depth.type = static_cast<std::uint8_t>(0x20 + i % 3);
          depth.label = labels.Get(std::to_string(5 * (i % 3 + 1) * rnd.In(1, 6)));
          cell.lines.push_back(depth);
        }
        cells.push_back(std::move(cell));
      }
    }
    // Extended objects go to the last cell's subdivision (24 bits, unit
    // 256); what they name lies in the RGN data after the object data, so
    // they are written twice: once to learn where that data begins.
    DenseCell& last = cells.back();
    const std::int64_t cLat = DenseGrid{24}.Q(static_cast<std::int32_t>((std::int64_t(last.box.north) + last.box.south) / 2));
    const std::int64_t cLon = DenseGrid{24}.Q(static_cast<std::int32_t>((std::int64_t(last.box.east) + last.box.west) / 2));
    const auto lat = [&](int dlat) { return static_cast<std::int32_t>((cLat + dlat) * 256); };
    const auto lon = [&](int dlon) { return static_cast<std::int32_t>((cLon + dlon) * 256); };
    // One station of each subtype in a row north of the records, and a
    // point of subtype 9.
    const StationSet stations = ExampleStations();
    std::int32_t stationLat[10], stationLon[10];
    for (std::uint8_t subtype = 0; subtype < 10; ++subtype) {
      DenseObject station;
      station.type = 0x1D;
      station.subtype = subtype;
      station.label = stations.info[subtype < 9 ? subtype : 0];
      station.infoReference = true;
      stationLat[subtype] = lat(100);
      stationLon[subtype] = lon(-110 + 20 * subtype);
      station.points = {{stationLat[subtype], stationLon[subtype]}};
      last.points.push_back(station);
    }
    const DenseRandom before = rnd;
    DenseExtended ext;
    Bytes blob;
    const auto writeExtended = [&](std::uint32_t base) {
      rnd = before;
      ext = DenseExtended{};
      ext.marineFields = true;
      blob.clear();
      out.lights.clear();
      const auto put = [&](const Bytes& record) {
        const auto at = base + static_cast<std::uint32_t>(blob.size());
        blob += record;
        return at;
      };
      // The lights keep clear of the records' features (below) by more
      // than their sectors reach, so pictures show those alone.
      const auto clear = [](int dlat, int dlon) {
        const bool navaid = std::abs(dlat - 40) <= 85 && std::abs(dlon - 60) <= 85;
        const bool lines = dlat <= -35 && dlon <= 5;
        const bool area = dlat <= -45 && dlon >= -5;
        return !navaid && !lines && !area;
      };
      auto place = [&](ExtPoint& e, DenseLight& light) {
        int dlon = rnd.In(-120, 120), dlat = rnd.In(-120, 120);
        for (int tries = 0; tries < 1000 && !clear(dlat, dlon); ++tries) {
          dlon = rnd.In(-120, 120);
          dlat = rnd.In(-120, 120);
        }
        e.dlon = static_cast<std::int16_t>(dlon);
        e.dlat = static_cast<std::int16_t>(dlat);
        light.lat = lat(dlat);
        light.lon = lon(dlon);
      };
      for (int i = 0; i < lights * 2; ++i) {
        const bool navaid = i % 2 == 1;
        DenseLight light;
        light.navaid = navaid;
        ExtPoint e;
        e.type = navaid ? 0x02 : 0x01;
        e.subtype = static_cast<std::uint8_t>(navaid ? 1 + i % 5 : 1);
        place(e, light);
        char name[32];
        std::snprintf(name, sizeof name, navaid ? "Buoy %d" : "Fl(%d) R", i);
        light.label = labels.Get(name);
        e.label = light.label;
        // Every fourth navaid has no light; every third light point has no
        // sector list (one sector round the circle).
        AuxRecord aux;
        aux.kind = navaid ? 8 : 7;
        if (navaid && i % 8 == 7) {
          light.kind = 0;
        } else {
          if (!navaid && i % 6 == 4) {
            light.sectorCount = 1;
          } else {
            const int start = rnd.In(0, 1200);
            const std::vector<SectorItem> items{{static_cast<std::uint16_t>(start), 1, 8},
                                                {static_cast<std::uint16_t>(start + 900), 2, 10},
                                                {static_cast<std::uint16_t>(start + 1500), 0},
                                                {static_cast<std::uint16_t>(start + 2100), 3, 12, true}};
            light.sectors = put(SectorList(items));
            light.sectorCount = 3;
          }
          aux.lights.push_back({light.colour, light.range, light.sectors});
        }
        light.aux = put(AuxRecordBytes(aux));
        ObjectLinks links;
        if (navaid) {
          links.highFlags = 4;
          links.values[0] = light.aux;
        } else {
          links.values[1] = light.aux;
        }
        e.fields = ObjectLinksField(links);
        ext.points += ExtPointRecord(e);
        out.lights.push_back(light);
      }
      {
        DenseLight wedge;
        ExtPoint e;
        e.type = 0x07;
        e.subtype = 13;
        place(e, wedge);
        e.label = labels.Get("Leading line");
        e.fields = ObjectLinksField({});
        ext.points += ExtPointRecord(e);
      }
      DenseMarineRecords& r = out.records;
      r = DenseMarineRecords{};
      {
        // The navaid of three sectors and its clearance record.
        r.navaidLat = lat(40);
        r.navaidLon = lon(60);
        r.navaidPattern = 2;
        r.navaidColour = 6;
        r.navaidTopmark = 3;
        const std::uint32_t sectors =
            put(SectorList({{100, 1, 25}, {1200, 2, 25}, {2400, 4, 25, true}}));
        AuxRecord aux;
        aux.kind = 8;
        aux.pattern = r.navaidPattern;
        aux.colourCode = r.navaidColour;
        aux.topmark = r.navaidTopmark;
        aux.lights = {{1, 25, sectors}};
        r.navaidRecord = put(AuxRecordBytes(aux));
        r.clearanceFlags = 0x0009;
        const std::array<std::uint32_t, 4> raw{120, 150, 300, 0};
        for (int k = 0; k < 4; ++k) r.clearance[k] = raw[k];
        r.clearanceRecord = put(ClearanceRecordBytes(r.clearanceFlags, raw));
        ExtPoint e;
        e.type = 0x02;
        e.subtype = 1;
        e.dlat = 40;
        e.dlon = 60;
        r.navaidLabel = labels.Get("Fairway Buoy");
        e.label = r.navaidLabel;
        ObjectLinks links;
        links.highFlags = 4;
        links.values[0] = r.navaidRecord;
        links.values[2] = r.clearanceRecord;
        e.fields = ObjectLinksField(links);
        ext.points += ExtPointRecord(e);
      }
      {
        // Two lights whose records cannot be read: a reference past the
        // subfile, and a record announcing 9 lights.
        ExtPoint e;
        e.type = 0x01;
        e.subtype = 1;
        e.dlat = 100;
        e.dlon = -100;
        r.badReferenceLabel = labels.Get("Fl G (damaged)");
        e.label = r.badReferenceLabel;
        ObjectLinks links;
        links.values[1] = 0xFFFFF0u;
        e.fields = ObjectLinksField(links);
        ext.points += ExtPointRecord(e);
        AuxRecord aux;
        aux.kind = 7;
        aux.lights = {{2, 20, 0}};
        aux.lightCount = 9;
        links.values[1] = put(AuxRecordBytes(aux));
        e.dlon = -60;
        r.tooManyLightsLabel = labels.Get("Fl R (nine)");
        e.label = r.tooManyLightsLabel;
        e.fields = ObjectLinksField(links);
        ext.points += ExtPointRecord(e);
      }
      {
        // The coloured area.
        r.areaColour = 3;
        r.areaBox[0] = lat(-70);
        r.areaBox[1] = lon(80);
        r.areaBox[2] = lat(-110);
        r.areaBox[3] = lon(20);
        ExtPoly a;
        a.type = 0x01;  // type 0x81 subtype 5, the marine areas drawn last
        a.subtype = 5;
        a.dlat = -110;
        a.dlon = 20;
        a.geometry = ClassicStream({{60, 0}, {0, 40}, {-60, 0}}, nullptr);
        a.fields = AreaTriple(5, r.areaColour, 0) + ObjectLinksField({});
        ext.areas += ExtPolyRecord(a);
      }
      {
        // The chart's coverage: an area (type 0x81 subtype 4) linked to a
        // chart record (value kind 11, depths in metres) whose word after
        // the head is the chart's label.
        r.chartBox[0] = lat(124);
        r.chartBox[1] = lon(126);
        r.chartBox[2] = lat(112);
        r.chartBox[3] = lon(112);
        r.chartLabel = labels.Get("Approaches Chart");
        AuxRecord chart;
        chart.kind = 11;
        chart.valueKind = 11;
        chart.unit = 2;
        Bytes record = AuxRecordBytes(chart);
        for (int k = 0; k < 4; ++k) record += static_cast<char>((r.chartLabel >> (8 * k)) & 0xFF);
        r.chartRecord = put(record);
        ExtPoly a;
        a.type = 0x01;
        a.subtype = 4;
        a.dlat = 112;
        a.dlon = 112;
        a.label = r.chartLabel;
        a.geometry = ClassicStream({{14, 0}, {0, 12}, {-14, 0}}, nullptr);
        ObjectLinks links;
        links.values[0] = r.chartRecord;
        a.fields = AreaTriple(0, 0, 0) + ObjectLinksField(links);
        ext.areas += ExtPolyRecord(a);
      }
      {
        // The styled lines.
        r.lineWest = lon(-110);
        r.lineEast = lon(-20);
        r.lineColour = 4;
        r.linePattern = 0;
        r.linkedColour = 9;
        r.linkedPattern = 0;
        AuxRecord linked;
        linked.kind = 6;
        linked.colourCode = r.linkedColour;
        linked.pattern = r.linkedPattern;
        r.linkedRecord = put(AuxRecordBytes(linked));
        AuxRecord depth;
        depth.kind = 2;
        r.depthFlags = 2 << 1;  // metres
        r.depthValue = 25;
        depth.flags = r.depthFlags;
        depth.value = r.depthValue;
        r.depthRecord = put(AuxRecordBytes(depth));
        const int lineLats[3] = {-60, -85, -110};
        for (int k = 0; k < 3; ++k) {
          r.lineLat[k] = lat(lineLats[k]);
          ExtPoly l;
          l.type = 0x0D;  // type 0x4D
          l.dlat = static_cast<std::int16_t>(lineLats[k]);
          l.dlon = -110;
          l.geometry = ClassicStream({{90, 0}}, nullptr);
          ObjectLinks links;
          links.highFlags = k < 2 ? 4u | (3u << 4) : 0u;
          if (k == 0) links.values[0] = r.linkedRecord;
          if (k < 2) links.values[1] = r.lineColour | (std::uint32_t{r.linePattern} << 8);
          // Field 3: the detail record's kind in bits 0-2, 4 value bytes.
          const Bytes detail = k == 2 ? SizedAttribute(2 | (3 << 3), r.depthRecord) : SizedAttribute(0, 0);
          l.fields = ObjectLinksField(links) + detail;
          ext.lines += ExtPolyRecord(l);
        }
      }
    };
    last.extPoints = 2 * static_cast<std::size_t>(lights) + 4;
    DenseCell upper = Thinned(cells, Union(cells), 8);
    const int marineBits[2] = {22, 24};
    writeExtended(0);
    DenseMap probe = BuildDenseMap(kDenseMarineId, marineBits, upper, cells, labels, ext);
    const Bytes probeRgn = WriteSubfiles(probe.map).at(1).bytes;
    const std::uint32_t dataStart = static_cast<std::uint32_t>(static_cast<std::uint8_t>(probeRgn[21])) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(probeRgn[22])) << 8) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(probeRgn[23])) << 16) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(probeRgn[24])) << 24);
    writeExtended(dataStart + probe.map.tre.endWord);
    out.marine = BuildDenseMap(kDenseMarineId, marineBits, upper, cells, labels, ext, blob);
    PutStations(out.marine.map, stations);
    std::copy(stationLat, stationLat + 10, out.records.stationLat);
    std::copy(stationLon, stationLon + 10, out.records.stationLon);
    std::vector<std::pair<std::string, std::uint32_t>> sizes;
    // The map information then says the chart is an overlay.
    if (o.marineOverlay) out.marine.map.tre.flags |= 2;
    Finish(out.marine, &sizes);
    prodkit::ProductFile marine = DenseProductFile(kDenseMarineProductKey, "Dense Marine Chart", out.box);
    marine.product.marine = true;
    marine.product.cardCoverage = o.marineCardFlag;
    marine.regions.push_back(DenseRegion(out.marine, kDenseMarineProductKey, 0, sizes, "Dense chart"));
    out.marineProductFile = prodkit::ProductFileBytes(marine);
  }

  prodkit::ProductFile dense = DenseProductFile(kDenseProductKey, "Dense Test Map", out.box);
  dense.product.hasElevation = true;
  // A product with a road network says it routes.
  dense.product.routingCapable = o.routable;
  dense.regions = product.regions;
  out.productFile = prodkit::ProductFileBytes(dense);
  std::vector<std::uint32_t> detailIds;
  for (const DenseMap& d : out.details) detailIds.push_back(d.id);
  out.trafficDescription = GenerateTraffic(detailIds, 20, 2, o.seed);
  out.traffic = WriteTraffic(out.trafficDescription);
  if (o.searchIndex) {
    out.productDescription = dense;
    out.searchIndex = WriteMdr(DenseSearchIndex(out));
  }
  return out;
}

std::pair<std::filesystem::path, std::filesystem::path> WriteDense(const DenseProduct& p, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  auto write = [&folder](const std::string& name, const std::string& bytes) {
    const std::filesystem::path target = folder / name;
    const std::filesystem::path temp = target.string() + ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw std::runtime_error("mapkit: cannot write " + temp.string());
    }
    std::filesystem::rename(temp, target);
  };
  write(p.basemap.fileName, p.basemap.image);
  for (const DenseMap& m : p.details) write(m.fileName, m.image);
  write(p.marine.fileName, p.marine.image);
  write("dense.prd", p.productFile);
  write("marine.prd", p.marineProductFile);
  write("dense.trf", p.traffic);
  if (p.options.searchIndex)
    for (const auto& [name, bytes] : DenseFamilyFiles(p, folder)) write(name, bytes);
  return {folder / "dense.prd", folder / "marine.prd"};
}

void InstallDense(const DenseProduct& p, const std::filesystem::path& folder, const std::filesystem::path& machineStore) {
  const auto [dense, marine] = WriteDense(p, folder);
  prodkit::RegisterProduct(machineStore, kDenseProductKey, "Dense Test Map", dense);
  prodkit::RegisterProduct(machineStore, kDenseMarineProductKey, "Dense Marine Chart", marine);
}

unsigned UseMachineStore(const std::filesystem::path& machineStore) {
  std::shared_ptr<win::RegStore_t> store;
  const unsigned status = win::RegStore_t::Open(machineStore.wstring(), true, store);
  if (status != 0) return status;
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  tdb::ProductDir_t::ResetInstance(&root);
  return 0;
}

}  // namespace mapkit
