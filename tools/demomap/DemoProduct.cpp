#include "DemoProduct.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "DemoGeometry.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "prodkit/ProdKit.h"

namespace demomap {

namespace {

constexpr std::uint8_t kOcean = 0x28, kLake = 0x3C, kDefinition = 0x4A, kBackground = 0x4B;
constexpr std::uint8_t kShoreline = 0x15, kBorder = 0x1E;
constexpr int kTileDegrees = 20;

std::int32_t ClampUnits(double units) {
  return static_cast<std::int32_t>(std::clamp(std::llround(units), -2147483648LL, 2147483647LL));
}

using Polyline_t = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Bins east of 180 degrees move to the western half whole, so a bin that
// ends at 180 keeps its east edge there.
Polyline_t ToUnits(const Ring_t& ring, double shift) {
  Polyline_t out;
  out.reserve(ring.size());
  for (const Point_t& p : ring) out.push_back({LatitudeUnits(p.lat), LongitudeUnits(p.lon + shift)});
  return out;
}

bool IsShoreline(int level) { return level >= 1 && level <= 4; }
bool IsNationalBorder(int level) { return level == 1; }

// One subdivision's objects, in map units.
struct Cell_t {
  std::int32_t north, east, south, west;
  std::vector<DemoObject_t> areas, lines;
};

Cell_t MakeCell(const GshhgFile_t& shore, const GshhgFile_t& borders, std::size_t bin) {
  Cell_t cell;
  const double west = shore.BinWest(bin), south = shore.BinSouth(bin), size = shore.BinSize();
  const double shift = west >= 180 ? -360 : 0;
  cell.south = LatitudeUnits(south);
  cell.north = LatitudeUnits(south + size);
  cell.west = LongitudeUnits(west + shift);
  cell.east = LongitudeUnits(west + size + shift);
  const Ring_t square{{west, south}, {west + size, south}, {west + size, south + size}, {west, south + size}};
  cell.areas.push_back({kBackground, 0, ToUnits(square, shift)});
  for (const WaterPiece_t& w : BinWater(shore, bin))
    cell.areas.push_back({w.level == 0 ? kOcean : kLake, 0, ToUnits(w.ring, shift)});
  for (const Ring_t& line : BinLines(shore, bin, IsShoreline)) cell.lines.push_back({kShoreline, 0, ToUnits(line, shift)});
  // The border files share the grid of their shoreline files.
  if (bin < borders.bins.size())
    for (const Ring_t& line : BinLines(borders, bin, IsNationalBorder)) cell.lines.push_back({kBorder, 0, ToUnits(line, shift)});
  return cell;
}

// The level's integer grid: units of 2^(32 - bits) map units.
struct LevelGrid_t {
  int bits;
  std::int64_t Unit() const { return std::int64_t(1) << (32 - bits); }
  // Rounded to the grid. The greatest map unit (180 degrees east) rounds to
  // 2^31 map units, which the engine, adding deltas modulo 2^32, reads as
  // 180 degrees west: the same meridian, reached going east, so the shape's
  // bounds run across it and the projection puts it at the east edge. Kept
  // on the grid's last unit below, the shapes east of 160 degrees would end
  // a grid unit short of the meridian and leave a sliver there.
  std::int64_t Q(std::int32_t v) const {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(v) / static_cast<double>(Unit()) + 0.5));
  }
};

// The classic record of an object at a level, points rounded to the level
// and repeats dropped; empty when too few points are left. Objects whose
// record would pass the format's 16-bit stream length are thinned.
mapkit::Bytes ObjectRecord(const DemoObject_t& o, bool area, const LevelGrid_t& g, std::int64_t centreLat,
                           std::int64_t centreLon, int thinning) {
  std::vector<std::pair<std::int64_t, std::int64_t>> q;  // (lon, lat) in level units
  const std::size_t step = std::size_t(1) << thinning;
  for (std::size_t i = 0; i < o.points.size(); i += step) {
    const std::pair<std::int64_t, std::int64_t> p{g.Q(o.points[i].second), g.Q(o.points[i].first)};
    if (q.empty() || q.back() != p) q.push_back(p);
  }
  if (area && q.size() > 1 && q.front() == q.back()) q.pop_back();
  if (q.size() < (area ? 3u : 2u)) return {};
  mapkit::ClassicPoly p;
  p.type = static_cast<std::uint8_t>(o.type);
  p.label = o.labelOffset;
  p.dlon = static_cast<std::int16_t>(q[0].first - centreLon);
  p.dlat = static_cast<std::int16_t>(q[0].second - centreLat);
  for (std::size_t i = 1; i < q.size(); ++i)
    p.deltas.push_back({static_cast<int>(q[i].first - q[i - 1].first), static_cast<int>(q[i].second - q[i - 1].second)});
  if (mapkit::ClassicStream(p.deltas, nullptr).size() > 0xFFF0) return ObjectRecord(o, area, g, centreLat, centreLon, thinning + 1);
  return mapkit::ClassicPolyRecord(p);
}

struct BuiltCell_t {
  mapkit::Bytes data;
  mapkit::Subdivision sub;
};

BuiltCell_t BuildCell(const Cell_t& cell, const LevelGrid_t& g) {
  const std::int64_t unit = g.Unit();
  // The centre on the level's grid (and on the file's 256-unit grid).
  const std::int64_t cLat = g.Q(static_cast<std::int32_t>((std::int64_t(cell.north) + cell.south) / 2));
  const std::int64_t cLon = g.Q(static_cast<std::int32_t>((std::int64_t(cell.east) + cell.west) / 2));
  BuiltCell_t built;
  built.sub.lat = static_cast<std::int32_t>(cLat * unit);
  built.sub.lon = static_cast<std::int32_t>(std::clamp<std::int64_t>(cLon * unit, INT32_MIN, INT32_MAX));
  const std::int64_t halfW = (std::int64_t(cell.east) - cell.west) / 2 / unit + 2;
  const std::int64_t halfH = (std::int64_t(cell.north) - cell.south) / 2 / unit + 2;
  if (halfW > 0x7FFF || halfH > 0x7FFF) throw std::logic_error("a subdivision too wide for its level");
  built.sub.halfWidth = static_cast<std::uint16_t>(halfW);
  built.sub.halfHeight = static_cast<std::uint16_t>(halfH);
  // A subdivision's object data must stay within 64 KiB: thin until it does.
  for (int thinning = 0; thinning < 12; ++thinning) {
    mapkit::Bytes areas, lines;
    for (const DemoObject_t& a : cell.areas) areas += ObjectRecord(a, true, g, cLat, cLon, a.type == kOcean || a.type == kLake ? thinning : 0);
    for (const DemoObject_t& l : cell.lines) lines += ObjectRecord(l, false, g, cLat, cLon, thinning);
    mapkit::ObjectData d;
    if (!areas.empty()) d.areas = areas;
    if (!lines.empty()) d.lines = lines;
    built.data = mapkit::SubdivisionData(d);
    built.sub.kinds = mapkit::Kinds(d);
    if (built.data.size() <= 0xFFFF) return built;
  }
  throw std::logic_error("a subdivision does not fit its 64 KiB");
}

struct MapSpec_t {
  std::uint32_t id;
  std::vector<int> bits;  // of the drawn levels, the least detailed first
  std::vector<Cell_t> cells;
  std::string labels = std::string(1, '\0');
};

DemoMap_t BuildMap(const MapSpec_t& spec, const std::string& fileName) {
  mapkit::Map m;
  char name[16];
  std::snprintf(name, sizeof name, "%08u", spec.id);
  m.name = name;
  const std::uint16_t n = static_cast<std::uint16_t>(spec.cells.size());
  // Above the drawn levels an empty, inherited top level with one
  // subdivision over the whole map, as map files are laid out: the engine
  // never chooses the highest level by resolution, so without it the least
  // detailed drawn level would never be drawn.
  const int drawn = static_cast<int>(spec.bits.size());
  // Coarse enough that one subdivision's half sides fit its 15 bits.
  const std::uint8_t topBits = static_cast<std::uint8_t>(std::min(spec.bits.front() - 1, 12));
  m.tre.levels = {{static_cast<std::uint8_t>(drawn), topBits, 1, true}};
  for (int k = 0; k < drawn; ++k)
    m.tre.levels.push_back({static_cast<std::uint8_t>(drawn - 1 - k), static_cast<std::uint8_t>(spec.bits[k]), n});
  m.tre.mapId = spec.id;
  DemoMap_t out;
  out.id = spec.id;
  out.fileName = fileName;
  out.north = INT32_MIN;
  out.south = INT32_MAX;
  out.east = INT32_MIN;
  out.west = INT32_MAX;
  for (const Cell_t& c : spec.cells) {
    out.north = std::max(out.north, c.north);
    out.south = std::min(out.south, c.south);
    out.east = std::max(out.east, c.east);
    out.west = std::min(out.west, c.west);
  }
  m.tre.north = out.north;
  m.tre.south = out.south;
  m.tre.east = out.east;
  m.tre.west = out.west;
  std::vector<std::uint8_t> areaTypes{kBackground, kOcean, kLake}, lineTypes{kShoreline, kBorder};
  if (spec.id == kBasemapId) areaTypes.push_back(kDefinition);
  std::sort(areaTypes.begin(), areaTypes.end());
  std::sort(lineTypes.begin(), lineTypes.end());
  // One record a type, in ascending order (the engine searches the overview
  // by halves), naming the least detailed level the type is drawn on: every
  // type is on both levels.
  m.tre.areas.records.clear();
  m.tre.lines.records.clear();
  m.tre.points.records.clear();
  const auto highest = static_cast<std::uint8_t>(drawn - 1);
  for (std::uint8_t t : areaTypes) m.tre.areas.records.push_back({t, highest});
  for (std::uint8_t t : lineTypes) m.tre.lines.records.push_back({t, highest});
  mapkit::Subdivision top;
  {
    const LevelGrid_t grid{topBits};
    top.lat = static_cast<std::int32_t>(grid.Q(static_cast<std::int32_t>((std::int64_t(out.north) + out.south) / 2)) * grid.Unit());
    top.lon = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        grid.Q(static_cast<std::int32_t>((std::int64_t(out.east) + out.west) / 2)) * grid.Unit(), INT32_MIN, INT32_MAX));
    const std::int64_t halfW = (std::int64_t(out.east) - out.west) / 2 / grid.Unit() + 2;
    const std::int64_t halfH = (std::int64_t(out.north) - out.south) / 2 / grid.Unit() + 2;
    if (halfW > 0x7FFF || halfH > 0x7FFF) throw std::logic_error("a map too wide for its top level");
    top.halfWidth = static_cast<std::uint16_t>(halfW);
    top.halfHeight = static_cast<std::uint16_t>(halfH);
    top.lastInChain = true;
    top.firstChild = 2;
  }
  mapkit::Bytes data;
  // Numbered from 1, the top first: the first drawn level's cells are one
  // chain under the top, and every cell below is the only child of the same
  // cell one level up.
  m.tre.subdivisions = {top};
  for (int k = 0; k < drawn; ++k) {
    const LevelGrid_t grid{spec.bits[k]};
    for (std::size_t i = 0; i < spec.cells.size(); ++i) {
      BuiltCell_t built = BuildCell(spec.cells[i], grid);
      built.sub.rgnOffset = static_cast<std::uint32_t>(data.size());
      data += built.data;
      built.sub.lastInChain = k > 0 || i + 1 == spec.cells.size();
      if (k + 1 < drawn) built.sub.firstChild = static_cast<std::uint16_t>(2 + (k + 1) * n + i);
      m.tre.subdivisions.push_back(built.sub);
    }
  }
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  m.rgn.data = data;
  m.lbl.labels = spec.labels;
  out.labelBytes = spec.labels;
  // Plain bytes in the code page: the definition areas' labels are the
  // detail maps' ids, which the engine reads to find the maps in a view (in
  // the default six-bit packing the digits read as other letters, and no
  // detail map was ever found).
  m.lbl.encoding = 9;
  m.lbl.codePage = 1252;
  const std::vector<mapkit::Subfile> subfiles = mapkit::WriteSubfiles(m);
  for (const mapkit::Subfile& s : subfiles) out.subfiles.push_back({m.name + s.ext, static_cast<std::uint32_t>(s.bytes.size())});
  out.image = mapkit::MapImage(m.name, subfiles);
  for (const Cell_t& c : spec.cells) {
    out.areas.insert(out.areas.end(), c.areas.begin(), c.areas.end());
    out.lines.insert(out.lines.end(), c.lines.begin(), c.lines.end());
  }
  return out;
}

std::string ThreeDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", value);
  return text;
}

// "N40 E020": the tile's south-west corner.
std::string TileName(double south, double west) {
  const double lon = west >= 180 ? west - 360 : west;
  return std::string(south < 0 ? "S" : "N") + std::to_string(static_cast<int>(std::fabs(south))) + " " +
         (lon < 0 ? "W" : "E") + ThreeDigits(static_cast<int>(std::fabs(lon)));
}

}  // namespace

std::int32_t LatitudeUnits(double degrees) { return ClampUnits(degrees * (2147483648.0 / 180.0)); }
std::int32_t LongitudeUnits(double degrees) { return ClampUnits(degrees * (2147483648.0 / 180.0)); }

DemoInput_t ReadDemoInput(const std::string& folder) {
  DemoInput_t in;
  in.coarse = ReadShorelines(folder + "/binned_GSHHS_c.nc");
  in.intermediate = ReadShorelines(folder + "/binned_GSHHS_i.nc");
  in.coarseBorders = ReadBorders(folder + "/binned_border_c.nc");
  in.intermediateBorders = ReadBorders(folder + "/binned_border_i.nc");
  if (in.coarse.binSizeMinutes != kTileDegrees * 60 || in.intermediate.binSizeMinutes * 4 != kTileDegrees * 60 ||
      in.coarseBorders.binSizeMinutes != in.coarse.binSizeMinutes ||
      in.intermediateBorders.binSizeMinutes != in.intermediate.binSizeMinutes)
    throw GshhgError_t(folder + ": the bin sizes are not those of GSHHG 2.3.7 (20 and 5 degrees)");
  return in;
}

Demo_t BuildDemo(const DemoInput_t& in) {
  Demo_t demo;
  // The basemap's detailed level ends where the detail maps take over: a
  // draw resolution of 16 bits is the 30 mi step (0.3 mi a pixel), and
  // detail maps are drawn from the minimum detail level below on.
  MapSpec_t base{kBasemapId, {14, 16}, {}};
  std::vector<Cell_t> baseCells;
  prodkit::ProductFile product;
  for (std::size_t tile = 0; tile < in.coarse.bins.size(); ++tile) {
    Cell_t baseCell = MakeCell(in.coarse, in.coarseBorders, tile);
    // The tile's intermediate bins: 4 x 4 from its north-west one.
    const int tilesPerRow = in.coarse.binsPerRow;
    const std::size_t row = tile / tilesPerRow, col = tile % tilesPerRow;
    // One drawn level: the engine draws the most detailed level whose bits
    // do not pass the wanted resolution, so a coarser level of a detail map
    // would be drawn with vertices several pixels apart from 30 mi to 1 mi.
    MapSpec_t detail{kFirstDetailId + static_cast<std::uint32_t>(tile), {22}, {}};
    bool land = false;
    for (std::size_t r = 0; r < 4; ++r) {
      for (std::size_t c = 0; c < 4; ++c) {
        const std::size_t bin = (row * 4 + r) * static_cast<std::size_t>(in.intermediate.binsPerRow) + col * 4 + c;
        const Bin_t& b = in.intermediate.bins.at(bin);
        land = land || b.cornerLevels != 0 || b.segments != 0;
        detail.cells.push_back(MakeCell(in.intermediate, in.intermediateBorders, bin));
      }
    }
    if (land) {
      const std::string label = std::to_string(detail.id);
      const std::uint32_t offset = static_cast<std::uint32_t>(base.labels.size());
      base.labels += label + '\0';
      demo.labels[detail.id] = label;
      baseCell.areas.push_back({kDefinition, offset,
                                {{baseCell.south, baseCell.west}, {baseCell.south, baseCell.east},
                                 {baseCell.north, baseCell.east}, {baseCell.north, baseCell.west}}});
      DemoMap_t map = BuildMap(detail, std::to_string(detail.id) + ".img");
      prodkit::Region region;
      region.id = map.id;
      region.name = TileName(in.coarse.BinSouth(tile), in.coarse.BinWest(tile));
      region.productId = kProductKey;
      region.mapNumber = static_cast<std::uint16_t>(tile);
      region.box = prodkit::Box{map.north, map.east, map.south, map.west};
      for (const auto& [name, size] : map.subfiles) region.subfiles.push_back({name, size});
      product.regions.push_back(region);
      demo.details.push_back(std::move(map));
    }
    base.cells.push_back(std::move(baseCell));
  }
  demo.basemap = BuildMap(base, "basemap.img");

  product.family.id = static_cast<std::uint16_t>(kProductKey >> 16);
  product.family.name = "Demo";
  prodkit::Product& p = product.product;
  p.key = kProductKey;
  p.name = kProductName;
  p.version = 237;
  p.folder = ".";
  p.basemap = "basemap.img";
  p.storageKind = 0;
  p.diskLabel = "World Coastlines Demo";
  p.hasBasemap = p.hasDetailMaps = true;
  p.minimumDetailLevel = 16;
  p.box = prodkit::Box{1 << 30, 0x7FFFFFFF, -(1 << 30), INT32_MIN};
  p.codePage = 1252;
  p.attributions = {
      {false, "Shorelines and borders: GSHHG 2.3.7, derived from World Vector Shoreline, CIA WDB-II and Atlas of the Cryosphere", 0x0F, 0},
      {false, "(c) 1994-2017 Paul Wessel and Walter H. F. Smith, The GMT Team; LGPL-3+", 0x0F, 0},
  };
  demo.productFile = prodkit::ProductFileBytes(product);
  return demo;
}

void WriteDemo(const Demo_t& demo, const std::string& folder) {
  std::filesystem::create_directories(folder);
  auto write = [&folder](const std::string& name, const std::string& bytes) {
    // Written beside, then renamed: a build stopped half way leaves no half file.
    const std::filesystem::path target = std::filesystem::path(folder) / name;
    const std::filesystem::path temp = target.string() + ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, target);
  };
  write(demo.basemap.fileName, demo.basemap.image);
  for (const DemoMap_t& m : demo.details) write(m.fileName, m.image);
  write("product.prd", demo.productFile);
}

}  // namespace demomap
