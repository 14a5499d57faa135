#pragma once
// An installed product of a basemap and detail maps laid out by the test:
// each detail map a rectangle (its definition area in the basemap and its
// own bounds), optionally transparent, optionally with an elevation tile of
// 64 x 64 samples over part of it (flat, or heights given sample by
// sample); the basemap may carry elevation too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"
#include "mapkit/MapKitDem.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/tests/AreaMapFixture.h"
#include "mpl/tests/MplInstalledProducts.h"

namespace maptest {

// Centre of the basemap's one 20-bit subdivision; definitions are given
// relative to it in units of 0x1000.
inline constexpr std::int32_t kBaseLat = 0x11000000, kBaseLon = 0x0B000000;

struct FlatElevation_t {
  std::int16_t metres = 0;  // below 128: the tile record keeps one byte
  // The samples' rectangle: 64 x 64 samples from the north-west corner.
  std::int32_t north = 0, west = 0;
  std::int32_t latStep = 0x10000, lonStep = 0x10000;
  // When not empty: the 64 x 64 heights in metres, row by row from the
  // north (`metres` is then unused).
  std::vector<std::int16_t> samples{};
};

struct DetailSpec_t {
  std::uint32_t id = 1;
  std::int32_t north = 0, south = 0, east = 0, west = 0;
  bool transparent = false;
  std::optional<FlatElevation_t> elevation;
  // Lines relative to the basemap's centre in units of 0x1000, and the
  // labels of the first of them (a contour's height in feet).
  std::vector<mapkit::ClassicPoly> lines;
  std::vector<std::string> lineLabels;
  // Points, placed as the lines.
  std::vector<mapkit::PointRecord> points;
};

// A map of two levels (18 and 20 bits) with no objects; DEM on level 0.
inline mapkit::Map PlainMap(const std::string& name, std::uint32_t mapId, std::int32_t north, std::int32_t south,
                            std::int32_t east, std::int32_t west, bool transparent,
                            const std::optional<FlatElevation_t>& elevation,
                            const std::vector<mpltest::AreaShape_t>& definitions = {},
                            const std::vector<mapkit::ClassicPoly>& lines = {},
                            const std::vector<std::string>& lineLabels = {},
                            const std::vector<mapkit::PointRecord>& points = {}) {
  mpltest::AreaMap_t a;
  a.name = name;
  a.mapId = mapId;
  a.north = north;
  a.south = south;
  a.east = east;
  a.west = west;
  a.areas = definitions;
  mapkit::Map m = mapkit::SmallMap();
  m.name = a.name;
  m.tre.mapId = a.mapId;
  m.tre.north = a.north;
  m.tre.south = a.south;
  m.tre.east = a.east;
  m.tre.west = a.west;
  if (transparent) m.tre.flags |= 2;
  m.tre.levels = {{1, 18, 1}, {0, 20, 1}};
  m.tre.points.records.clear();
  m.tre.lines.records.clear();
  m.tre.areas.records = {{0x4A, 0}, {0x4A, 1}};
  m.tre.subdivisions = {mpltest::Sub(kBaseLat, kBaseLon, 0x800, true, 2),
                        mpltest::Sub(kBaseLat, kBaseLon, 0x2000, true)};
  std::string labels(1, '\0');
  mapkit::Bytes areas;
  for (const mpltest::AreaShape_t& s : definitions) {
    mapkit::ClassicPoly p;
    p.type = 0x4A;
    p.label = static_cast<std::uint32_t>(labels.size());
    p.dlon = s.dlon;
    p.dlat = s.dlat;
    p.deltas = s.deltas;
    areas += mapkit::ClassicPolyRecord(p);
    labels += s.label + '\0';
  }
  mapkit::ObjectData data;
  data.areas = areas;
  if (!lines.empty()) {
    mapkit::Bytes records;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      mapkit::ClassicPoly line = lines[i];
      if (i < lineLabels.size()) {
        line.label = static_cast<std::uint32_t>(labels.size());
        labels += lineLabels[i] + '\0';
      }
      records += mapkit::ClassicPolyRecord(line);
      m.tre.lines.records.push_back({line.type, 0});
    }
    data.lines = records;
  }
  if (!points.empty()) {
    mapkit::Bytes records;
    for (const mapkit::PointRecord& point : points) {
      records += mapkit::ClassicPoint(point);
      m.tre.points.records.push_back({point.type, 0});
    }
    data.points = records;
  }
  const mapkit::Bytes bytes = mapkit::SubdivisionData(data);
  m.tre.subdivisions[1].kinds = mapkit::Kinds(data);
  m.tre.subdivisions[0].rgnOffset = m.tre.subdivisions[1].rgnOffset = 0;
  m.tre.endWord = static_cast<std::uint32_t>(bytes.size());
  m.rgn.data = bytes;
  m.lbl.labels = labels;
  m.lbl.encoding = 9;
  m.lbl.codePage = 1252;
  if (elevation) {
    m.dem = mapkit::Dem{};
    mapkit::DemLevel level;
    level.level = 0;
    level.north = elevation->north;
    level.west = elevation->west;
    level.latStep = elevation->latStep;
    level.lonStep = elevation->lonStep;
    level.lowest = -500;
    level.highest = 9000;
    if (elevation->samples.empty()) {
      mapkit::SetDemTiles(level, {{elevation->metres, 0, {}, {}}});
    } else {
      const auto [lo, hi] = std::minmax_element(elevation->samples.begin(), elevation->samples.end());
      mapkit::DemTileSpec tile;
      tile.base = *lo;
      tile.range = static_cast<std::uint16_t>(std::max(1, *hi - *lo));
      for (const std::int16_t h : elevation->samples) tile.codes.push_back(static_cast<std::uint16_t>(h - *lo));
      level.tileFlags = 1 | 4 | 8;  // two-byte offsets, bases and ranges
      mapkit::SetDemTiles(level, {tile});
    }
    m.dem->levels = {level};
  }
  return m;
}

// The image of that map.
inline std::string PlainMapImage(const std::string& name, std::uint32_t mapId, std::int32_t north, std::int32_t south,
                                 std::int32_t east, std::int32_t west, bool transparent,
                                 const std::optional<FlatElevation_t>& elevation,
                                 const std::vector<mpltest::AreaShape_t>& definitions = {},
                                 const std::vector<mapkit::ClassicPoly>& lines = {},
                                 const std::vector<std::string>& lineLabels = {},
                                 const std::vector<mapkit::PointRecord>& points = {}) {
  const mapkit::Map m =
      PlainMap(name, mapId, north, south, east, west, transparent, elevation, definitions, lines, lineLabels, points);
  return mapkit::MapImage(m.name, mapkit::WriteSubfiles(m));
}

// The definition area of a rectangle (relative to the basemap's centre).
inline mpltest::AreaShape_t DefinitionOf(const DetailSpec_t& d) {
  const auto units = [](std::int32_t v) { return static_cast<int>(v / 0x1000); };
  const int west = units(d.west - kBaseLon), south = units(d.south - kBaseLat);
  const int width = units(d.east - d.west), height = units(d.north - d.south);
  return {std::to_string(d.id), static_cast<std::int16_t>(west), static_cast<std::int16_t>(south),
          {{0, height}, {width, 0}, {0, -height}}};
}

struct ProductOptions_t {
  bool layered = false;
  bool keepBasemapVisible = false;
  bool hasElevation = false;
  std::optional<std::pair<std::int32_t, std::int32_t>> zoomRange;
  std::optional<FlatElevation_t> basemapElevation;
  // What the basemap shows (and is searched for) under detail maps.
  bool basemapAreas = true, basemapLines = true, basemapPoints = true;
  // The coverage is the open basemap's bounds.
  bool boundsFromBasemap = false;
  std::optional<double> referenceLatitude;
};

class MapCacheProducts : public InstalledProducts {
 protected:
  static constexpr std::uint32_t kTopo = 0x00090001;
  static constexpr std::uint32_t kBasemapId = 999;

  using ProductOptions_t = maptest::ProductOptions_t;

  void InstallMaps(const std::vector<DetailSpec_t>& details, const ProductOptions_t& options = ProductOptions_t()) {
    m_maps = Dir() / "maps";
    std::filesystem::create_directories(m_maps);
    std::vector<mpltest::AreaShape_t> definitions;
    for (const DetailSpec_t& d : details) {
      definitions.push_back(DefinitionOf(d));
      const std::wstring name = mpl::ImageNameOf(d.id);
      vdtest::WriteFileBytes(ImagePath(d.id), PlainMapImage(std::string(name.begin(), name.end()), d.id, d.north,
                                                            d.south, d.east, d.west, d.transparent, d.elevation,
                                                            {}, d.lines, d.lineLabels, d.points));
    }
    vdtest::WriteFileBytes(m_maps / "basemap.img",
                           PlainMapImage("00000999", kBasemapId, 0x13000000, 0x0F000000, 0x0D000000, 0x09000000, false,
                                         options.basemapElevation, definitions));
    prodkit::ProductFile topo = Product(m_productKey, 0, m_maps, (m_maps / "basemap.img").string());
    topo.product.layered = options.layered;
    topo.product.keepBasemapVisible = options.keepBasemapVisible;
    topo.product.hasElevation = options.hasElevation;
    topo.product.zoomRange = options.zoomRange;
    topo.product.basemapAreas = options.basemapAreas;
    topo.product.basemapLines = options.basemapLines;
    topo.product.basemapPoints = options.basemapPoints;
    topo.product.boundsFromBasemap = options.boundsFromBasemap;
    topo.product.referenceLatitude = options.referenceLatitude;
    for (const DetailSpec_t& d : details) {
      prodkit::Region r;
      r.id = d.id;
      r.name = "Tile " + std::to_string(d.id);
      r.productId = m_productKey;
      topo.regions.push_back(r);
    }
    Install({topo});
    m_factory.SetProduct(m_productKey);
    m_factory.OpenBaseMap(geo::Position_t(kBaseLat, kBaseLon), 20, L"");
  }

  std::filesystem::path ImagePath(std::uint32_t id) const {
    const std::wstring name = mpl::ImageNameOf(id);
    return m_maps / (std::string(name.begin(), name.end()) + ".img");
  }
  mpl::MapFactory_t& Factory() { return m_factory; }
  const tdb::Product_t& Topo() { return Find(m_productKey); }
  // Another key for the product (before InstallMaps): a thread that opens
  // a product opens its family's directory and keeps it, which tests of the
  // directories in the same program count.
  void SetProductKey(std::uint32_t key) { m_productKey = key; }
  std::uint32_t GetProductKey() const { return m_productKey; }

  // Maps side by side, 0x400000 wide from 0x0A000000 eastwards, over
  // latitudes 0x10000000 to 0x12000000; map k the k-th.
  static DetailSpec_t Column(std::uint32_t id, std::uint32_t k) {
    DetailSpec_t d;
    d.id = id;
    d.west = 0x0A000000 + static_cast<std::int32_t>(k - 1) * 0x400000;
    d.east = d.west + 0x400000;
    d.south = 0x10000000;
    d.north = 0x12000000;
    return d;
  }
  // The view box over columns first to last, clear of the neighbours (the
  // factory widens boxes by a unit of the basemap's first level).
  static geo::Box_t ColumnsBox(std::uint32_t first, std::uint32_t last) {
    const std::int32_t west = 0x0A000000 + static_cast<std::int32_t>(first - 1) * 0x400000 + 0x20000;
    const std::int32_t east = 0x0A000000 + static_cast<std::int32_t>(last) * 0x400000 - 0x20000;
    return geo::Box_t(0x11800000, 0x10800000, east, west);
  }

 private:
  std::uint32_t m_productKey = kTopo;
  std::filesystem::path m_maps;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
};

}  // namespace maptest

namespace glo {
// Shows optional elevations in test failures.
inline void PrintTo(const Optional_t<double>& value, std::ostream* out) {
  if (value.IsSet())
    *out << value.Get();
  else
    *out << "(empty)";
}
}  // namespace glo
