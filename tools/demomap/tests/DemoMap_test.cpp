#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "DemoGeometry.h"
#include "DemoProduct.h"
#include "frame/VD_Application.h"
#include "dsk/DSK_Disk.h"
#include "dsk/DSK_File.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_StringConv.h"
#include "map/style/MAP_DrawResolution.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_ProductFile.h"

namespace {

std::string Package(const char* name) { return std::string(VD_GSHHG_DIR) + "/" + name; }

// Built once for the whole run: generation is the slow part.
const demomap::DemoInput_t& Input() {
  static const demomap::DemoInput_t input = demomap::ReadDemoInput(VD_GSHHG_DIR);
  return input;
}
const demomap::Demo_t& Demo() {
  static const demomap::Demo_t demo = demomap::BuildDemo(Input());
  return demo;
}

// The values of one variable as ncdump prints them.
std::vector<long> NcdumpValues(const std::string& file, const std::string& variable) {
  const std::string command = "ncdump -v " + variable + " " + file;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  const std::size_t data = text.find("\ndata:");
  const std::size_t start = text.find(variable + " =", data);
  const std::size_t end = text.find(';', start);
  std::vector<long> values;
  if (data == std::string::npos || start == std::string::npos || end == std::string::npos) return values;
  const std::string list = text.substr(start + variable.size() + 2, end - start - variable.size() - 2);
  for (std::size_t i = 0; i < list.size();) {
    const bool digit = list[i] >= '0' && list[i] <= '9';
    const bool minus = list[i] == '-' && i + 1 < list.size() && list[i + 1] >= '0' && list[i + 1] <= '9';
    if (!digit && !minus) {
      ++i;
      continue;
    }
    std::size_t used = 0;
    values.push_back(std::stol(list.substr(i), &used));
    i += used;
  }
  return values;
}

TEST(Demo, TheCoarseFileDecodesToTheCountsItStates) {
  const demomap::GshhgFile_t& c = Input().coarse;
  EXPECT_EQ(c.binSizeMinutes, 1200);
  EXPECT_EQ(c.statedBins, 162);
  EXPECT_EQ(c.statedSegments, 2258);
  EXPECT_EQ(c.statedPoints, 14138);
  EXPECT_EQ(c.bins.size(), 162u);
  EXPECT_EQ(c.segments.size(), 2258u);
  EXPECT_EQ(c.lon.size(), 14138u);
  std::size_t points = 0;
  for (std::size_t b = 0; b < c.bins.size(); ++b) {
    const double south = c.BinSouth(b), west = c.BinWest(b);
    for (std::uint32_t s = c.bins[b].firstSegment; s < c.bins[b].firstSegment + c.bins[b].segments; ++s) {
      const demomap::Segment_t& seg = c.segments[s];
      points += seg.points;
      for (std::uint32_t p = seg.firstPoint; p < seg.firstPoint + seg.points; ++p) {
        const double lon = west + c.lon[p] / 65535.0 * 20, lat = south + c.lat[p] / 65535.0 * 20;
        ASSERT_TRUE(lon >= west && lon <= west + 20 && lat >= south && lat <= south + 20) << b << " " << p;
      }
    }
  }
  EXPECT_EQ(points, 14138u);
}

TEST(Demo, SampleValuesAgreeWithNcdump) {
  const demomap::GshhgFile_t& c = Input().coarse;
  const auto lon = NcdumpValues(Package("binned_GSHHS_c.nc"), "Relative_longitude_from_SW_corner_of_bin");
  const auto levels = NcdumpValues(Package("binned_GSHHS_c.nc"), "Embedded_node_levels_in_a_bin");
  const auto first = NcdumpValues(Package("binned_GSHHS_c.nc"), "Id_of_first_segment_in_a_bin");
  ASSERT_EQ(lon.size(), c.lon.size());
  ASSERT_EQ(levels.size(), c.bins.size());
  bool sawNegative = false;
  for (std::size_t i = 0; i < lon.size(); i += 97) {
    // ncdump prints the shorts signed; they are offsets from 0 to 65535.
    EXPECT_EQ(c.lon[i], static_cast<std::uint16_t>(lon[i])) << i;
    sawNegative = sawNegative || lon[i] < 0;
  }
  EXPECT_TRUE(sawNegative);
  for (std::size_t b = 0; b < c.bins.size(); ++b) {
    EXPECT_EQ(c.bins[b].cornerLevels, static_cast<std::uint16_t>(levels[b])) << b;
    EXPECT_EQ(c.bins[b].firstSegment, static_cast<std::uint32_t>(first[b])) << b;
  }
}

TEST(Demo, EveryBinsCornerLevelsAgreeWithItsEdgeWalk) {
  // Confirms the reading of the corner fields and of the edge crossings.
  for (const demomap::GshhgFile_t* f : {&Input().coarse, &Input().intermediate}) {
    for (std::size_t b = 0; b < f->bins.size(); ++b) {
      const auto walked = demomap::WalkedCornerLevels(*f, b);
      for (int corner = 0; corner < 4; ++corner)
        ASSERT_EQ(walked[corner], demomap::GshhgFile_t::CornerLevel(f->bins[b].cornerLevels, corner))
            << "bin " << b << " corner " << corner;
    }
  }
}

enum Surface_t { kLand, kSea, kLake };

Surface_t SurfaceAt(const std::vector<demomap::DemoObject_t>& areas, double lat, double lon) {
  const demomap::Point_t p{static_cast<double>(demomap::LongitudeUnits(lon)),
                           static_cast<double>(demomap::LatitudeUnits(lat))};
  for (const demomap::DemoObject_t& a : areas) {
    if (a.type != 0x28 && a.type != 0x3C) continue;
    demomap::Ring_t ring;
    for (const auto& [la, lo] : a.points) ring.push_back({static_cast<double>(lo), static_cast<double>(la)});
    if (demomap::Contains(ring, p)) return a.type == 0x28 ? kSea : kLake;
  }
  return kLand;
}

TEST(Demo, WellKnownPlacesFallOnLandOrWater) {
  struct Place_t {
    const char* name;
    double lat, lon;
    Surface_t surface;
    bool inBasemap;
  };
  // Off the 5-degree grid lines, where a place would lie on an edge of two areas.
  const std::vector<Place_t> places{
      {"Sahara", 23.3, 10.3, kLand, true},          {"Kazakh steppe", 48.3, 68.3, kLand, true},
      {"Amazonia", -10.3, -55.3, kLand, true},      {"Central Australia", -25.3, 134.3, kLand, true},
      {"Canadian Shield", 55.3, -100.3, kLand, true}, {"Siberia", 65.3, 100.3, kLand, true},
      {"Greenland", 72.3, -40.3, kLand, true},      {"Antarctic plateau", -80.3, 30.3, kLand, true},
      {"Central Pacific", 0.3, -150.3, kSea, true}, {"North Atlantic", 30.3, -40.3, kSea, true},
      {"Indian Ocean", -30.3, 80.3, kSea, true},    {"Southern Ocean", -60.3, 0.3, kSea, true},
      {"Arctic Ocean", 87.3, 0.3, kSea, true},      {"Mediterranean", 35.3, 18.3, kSea, true},
      {"Caspian Sea", 42.3, 50.7, kLake, true},     {"Lake Victoria", -1.2, 33.2, kLake, false},
      {"Lake Superior", 47.7, -87.5, kLake, false},
  };
  const demomap::Demo_t& demo = Demo();
  for (const Place_t& p : places) {
    // The detail map of the 20-degree tile, when there is one.
    const double lon360 = p.lon < 0 ? p.lon + 360 : p.lon;
    const std::uint32_t tile = static_cast<std::uint32_t>(std::floor((90 - p.lat) / 20)) * 18 +
                               static_cast<std::uint32_t>(std::floor(lon360 / 20));
    const demomap::DemoMap_t* detail = nullptr;
    for (const demomap::DemoMap_t& m : demo.details)
      if (m.id == demomap::kFirstDetailId + tile) detail = &m;
    if (detail != nullptr) {
      EXPECT_EQ(SurfaceAt(detail->areas, p.lat, p.lon), p.surface) << p.name << " (detail)";
    }
    if (p.inBasemap) {
      EXPECT_EQ(SurfaceAt(demo.basemap.areas, p.lat, p.lon), p.surface) << p.name << " (basemap)";
    }
  }
}

double GeodesicArea(const demomap::Ring_t& ring) {
  static const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  GeographicLib::PolygonArea polygon(wgs84);
  // Edges are drawn straight in latitude and longitude: follow them in short steps.
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const demomap::Point_t& a = ring[i];
    const demomap::Point_t& b = ring[(i + 1) % ring.size()];
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(b.lon - a.lon), std::fabs(b.lat - a.lat)) / 0.25)));
    for (int k = 0; k < steps; ++k)
      polygon.AddPoint(a.lat + (b.lat - a.lat) * k / steps, a.lon + (b.lon - a.lon) * k / steps);
  }
  double perimeter = 0, area = 0;
  polygon.Compute(false, true, perimeter, area);
  return area;
}

TEST(Demo, LandAreaAgreesWithThePolygonTable) {
  const demomap::GshhgFile_t& f = Input().intermediate;
  // The file's own table: a polygon's level is its depth among the parents;
  // the grounding-line outline of Antarctica (level 6 segments) is not used.
  std::set<std::int32_t> groundingLine;
  for (const demomap::Segment_t& s : f.segments)
    if (s.level == 6) groundingLine.insert(s.polygon);
  double expected = 0;
  for (std::size_t p = 0; p < f.parents.size(); ++p) {
    if (groundingLine.count(static_cast<std::int32_t>(p)) != 0) continue;
    int depth = 1;
    for (std::int32_t up = f.parents[p]; up >= 0 && depth < 8; up = f.parents[static_cast<std::size_t>(up)]) ++depth;
    if (depth == 1 || depth == 3) expected += f.areas[p];
    if (depth == 2) expected -= f.areas[p];
  }
  double land = 0;
  for (std::size_t b = 0; b < f.bins.size(); ++b) {
    const double w = f.BinWest(b), s = f.BinSouth(b), size = f.BinSize();
    double bin = GeodesicArea({{w, s}, {w + size, s}, {w + size, s + size}, {w, s + size}});
    for (const demomap::WaterPiece_t& piece : demomap::BinWater(f, b)) bin -= GeodesicArea(piece.ring);
    land += bin;
  }
  land /= 1e6;  // km^2
  // Within 2 %: the table was measured on the full-resolution outlines.
  EXPECT_NEAR(land / expected, 1.0, 0.02) << "land " << land << " km2, table " << expected << " km2";
}

std::map<std::string, std::string> ImageFiles(const std::string& bytes) {
  std::map<std::string, std::string> files;
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(
      new dsk::MemoryMedia_t(L"demo", std::vector<std::uint8_t>(bytes.begin(), bytes.end()), true), 64));
  dsk::Partition_t& p = disk->GetPartition(0);
  for (const auto& e : p.GetDirectory()) {
    if (e.isDirectory) continue;
    dsk::File_t file(e.name, p.GetDirectory(), dsk::File_t::kRead, *disk);
    file.Open();
    std::string content(file.GetSize(), '\0');
    file.Read(content.data(), file.GetSize());
    files[glo::ToUtf8(e.name)] = content;
  }
  return files;
}

struct Enumerated_t {
  std::map<std::uint16_t, int> areas, lines;
  // The type overviews as the engine lists them on level 0, in file order.
  std::vector<std::uint16_t> areaOverview, lineOverview;
  // The level the engine chooses for a wanted resolution in bits.
  std::map<int, int> levelFor;
  std::set<std::uint32_t> definitionLabels;
  // Per definition area: its label offset and the centre of its points.
  std::vector<std::tuple<std::uint32_t, double, double>> definitions;
};

// A map image the engine opened from memory, searched over the world;
// closed on leaving.
class OpenedImage_t {
 public:
  OpenedImage_t(const std::string& image, std::uint32_t id) {
    for (const auto& [file, bytes] : ImageFiles(image)) m_files.Put(file, bytes);
    MDB_init_map_ctx(&ctx);
    std::snprintf(name, sizeof name, "%08u", id);
    EXPECT_EQ(MDB_open_map(&ctx, name, nullptr, m_files.GetPlatform()), MDB_OK) << name;
  }
  ~OpenedImage_t() { MDB_close_map(&ctx); }
  OpenedImage_t(const OpenedImage_t&) = delete;
  OpenedImage_t& operator=(const OpenedImage_t&) = delete;

  // Every area of the current level, in file order.
  template <class Visit>
  void ForEachArea(Visit visit) {
    const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
    MDB_set_search_box(&ctx, &world);
    MDB_poly_type a{};
    int st = MDB_first_area(&ctx, &a, 0x7FFF, nullptr);
    for (int guard = 0; st == MDB_OK && guard < 100000; ++guard) {
      visit(a);
      st = MDB_next_area(&ctx, &a, 0x7FFF, nullptr);
    }
    EXPECT_EQ(st, MDB_ABSENT) << name;
    MDB_poly_clear(&a);
  }

  MDB_work_area_tag_type ctx;
  char name[16];

 private:
  mpl::MemoryFiles_t m_files;
};

Enumerated_t Enumerate(const std::string& image, std::uint32_t id) {
  OpenedImage_t opened(image, id);
  MDB_work_area_tag_type& ctx = opened.ctx;
  const char* name = opened.name;
  Enumerated_t out;
  for (int bits : {10, 14, 15, 16, 17, 18, 22, 24}) {
    MDB_select_level(&ctx, static_cast<std::uint8_t>(bits), 0);
    out.levelFor[bits] = ctx.search.current_level;
  }
  ctx.search.current_level = 0;
  const auto overview = [&](auto list) {
    std::vector<std::uint16_t> types(64);
    std::vector<std::uint32_t> masks(64);
    std::uint32_t n = 0, items = 0;
    EXPECT_EQ(list(&ctx, types.data(), 64, &n, masks.data(), nullptr, 0, &items), MDB_OK) << name;
    types.resize(n);
    return types;
  };
  out.areaOverview = overview(MDB_list_area_types);
  out.lineOverview = overview(MDB_list_line_types);
  opened.ForEachArea([&](const MDB_poly_type& a) {
    ++out.areas[a.type];
    if (a.type != 0x4A) return;
    out.definitionLabels.insert(a.label);
    // Longitudes from the first point's, the way the engine adds them
    // (modulo 2^32): an area ending on 180 degrees east holds 180 west.
    double lat = 0, lon = 0;
    for (std::uint32_t i = 0; i < a.count; ++i) {
      lat += a.points[i].lat;
      lon += static_cast<std::int32_t>(static_cast<std::uint32_t>(a.points[i].lon) -
                                       static_cast<std::uint32_t>(a.points[0].lon));
    }
    const double toDegrees = 180.0 / 2147483648.0 / std::max<std::uint32_t>(a.count, 1);
    const double first = a.count > 0 ? a.points[0].lon * (180.0 / 2147483648.0) : 0.0;
    out.definitions.emplace_back(a.label, lat * toDegrees, first + lon * toDegrees);
  });
  MDB_uline_type l{};
  int st = MDB_first_line(&ctx, &l, 0x7FFF, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 100000; ++guard) {
    ++out.lines[l.poly.type];
    st = MDB_next_line(&ctx, &l, 0x7FFF, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT) << name;
  MDB_poly_clear(&l.poly);
  return out;
}

TEST(Demo, TheGeneratedFolderHoldsMapsTheEngineReads) {
  const std::filesystem::path folder = vdtest::BinaryPath(VD_DEMO_DIR);
  const demomap::Demo_t& demo = Demo();
  ASSERT_TRUE(std::filesystem::exists(folder / "basemap.img"));
  ASSERT_TRUE(std::filesystem::exists(folder / "product.prd"));
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names.size(), demo.details.size() + 2);
  for (const demomap::DemoMap_t& m : demo.details) {
    EXPECT_EQ(m.fileName.size(), 12u) << m.fileName;
    EXPECT_EQ(m.fileName.find_first_not_of("0123456789"), 8u) << m.fileName;
    EXPECT_EQ(m.fileName.substr(8), ".img") << m.fileName;
    EXPECT_EQ(vdtest::ReadFileBytes(folder / m.fileName), m.image) << m.fileName;
  }
  EXPECT_GT(demo.details.size(), 50u);

  const Enumerated_t base = Enumerate(vdtest::ReadFileBytes(folder / "basemap.img"), demomap::kBasemapId);
  // Each type once, in ascending order.
  EXPECT_EQ(base.areaOverview, (std::vector<std::uint16_t>{0x28, 0x3C, 0x4A, 0x4B}));
  EXPECT_EQ(base.lineOverview, (std::vector<std::uint16_t>{0x15, 0x1E}));
  // The coarse level up to a resolution of 15 bits, the detailed one from
  // 16, where detail maps are drawn too.
  EXPECT_EQ(base.levelFor, (std::map<int, int>{{10, 1}, {14, 1}, {15, 1}, {16, 0}, {17, 0}, {18, 0}, {22, 0}, {24, 0}}));
  EXPECT_EQ(base.areas.at(0x4B), 162);
  EXPECT_GT(base.areas.at(0x28), 100);
  EXPECT_GT(base.lines.at(0x15), 100);
  EXPECT_GT(base.lines.at(0x1E), 10);
  // One definition area per detail map, its label the map id.
  EXPECT_EQ(base.areas.at(0x4A), static_cast<int>(demo.details.size()));
  EXPECT_EQ(base.definitionLabels.size(), demo.details.size());
  std::set<std::uint32_t> labelled;
  for (const auto& [offset, lat, lon] : base.definitions) {
    ASSERT_LT(offset, demo.basemap.labelBytes.size());
    const std::string text = demo.basemap.labelBytes.c_str() + offset;
    // The tile under the area's centre is the map its label names.
    const double lon360 = lon < 0 ? lon + 360 : lon;
    const std::uint32_t tile = static_cast<std::uint32_t>(std::floor((90 - lat) / 20)) * 18 +
                               static_cast<std::uint32_t>(std::floor(lon360 / 20));
    EXPECT_EQ(text, std::to_string(demomap::kFirstDetailId + tile));
    labelled.insert(demomap::kFirstDetailId + tile);
  }
  EXPECT_EQ(labelled.size(), demo.details.size());

  // Every detail map opens and enumerates; a few are checked whole.
  for (std::size_t i = 0; i < demo.details.size(); i += 7) {
    const demomap::DemoMap_t& m = demo.details[i];
    const Enumerated_t e = Enumerate(m.image, m.id);
    EXPECT_EQ(e.areas.at(0x4B), 16) << m.id;
    EXPECT_EQ(e.areas.count(0x4A), 0u) << m.id;
    EXPECT_EQ(e.areaOverview, (std::vector<std::uint16_t>{0x28, 0x3C, 0x4B})) << m.id;
    // Its one level at every resolution.
    EXPECT_EQ(e.levelFor, (std::map<int, int>{{10, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {22, 0}, {24, 0}}))
        << m.id;
    EXPECT_EQ(e.lineOverview, (std::vector<std::uint16_t>{0x15, 0x1E})) << m.id;
  }

  // The product lists every detail map as a leaf region of its id.
  tdb::ProductFileContents_t contents = tdb::ReadProductFile((folder / "product.prd").wstring(), L"demo", L"");
  EXPECT_EQ(contents.product.key, demomap::kProductKey);
  EXPECT_EQ(contents.product.basemap, (folder / "basemap.img").wstring());
  EXPECT_EQ(contents.regions.GetLeafRegions().size(), demo.details.size());
  for (const demomap::DemoMap_t& m : demo.details) {
    const auto* leaf = dynamic_cast<const tdb::LeafRegion_t*>(contents.regions.FindRegion(m.id));
    ASSERT_NE(leaf, nullptr) << m.id;
    EXPECT_EQ(leaf->GetSubfiles().size(), 3u);
  }
  // Detail maps are drawn from the 30 mi step (0.3 mi a pixel) on, and not
  // yet at 50 mi.
  const auto resolutionAt = [](double milesPerPixel) {
    return map::ComputeDrawResolution(milesPerPixel * 1609.344 / (geo::kEarthCircumference / 4294967296.0), 0.0);
  };
  EXPECT_GE(resolutionAt(0.3), contents.product.minimumDetailLevel);
  EXPECT_LT(resolutionAt(0.5), contents.product.minimumDetailLevel);
  ASSERT_GE(contents.product.copyright.entries.size(), 2u);
  EXPECT_NE(contents.product.copyright.entries[0].text.find(L"GSHHG 2.3.7"), std::wstring::npos);
  EXPECT_NE(contents.product.copyright.entries[1].text.find(L"LGPL-3+"), std::wstring::npos);
}

// The areas of one level of a map as the engine decodes them: type and
// bounds (east and west as the engine keeps them, across 180 degrees).
std::vector<std::pair<std::uint16_t, MDB_rect_type>> AreasOfLevel(const std::string& image, std::uint32_t id,
                                                                  std::uint8_t level) {
  OpenedImage_t opened(image, id);
  opened.ctx.search.current_level = level;
  std::vector<std::pair<std::uint16_t, MDB_rect_type>> out;
  opened.ForEachArea([&](const MDB_poly_type& a) { out.push_back({a.type, a.bounds}); });
  return out;
}

// 180 degrees east is 2^31 map units, which the engine holds as 180 west.
constexpr std::uint32_t kMeridian = 0x80000000u;

// At every drawn level the cells' background areas abut round the world
// (one row's last cell ends where its first begins, on the 180th meridian),
// and no area stops a grid unit short of that meridian: a sliver there is a
// seam down the map at every scale the level is drawn at.
TEST(Demo, EveryLevelReachesThe180thMeridian) {
  const demomap::Demo_t& demo = Demo();
  struct Level_t {
    const demomap::DemoMap_t* map;
    std::uint8_t level;
    int bits;
  };
  std::vector<Level_t> levels{{&demo.basemap, 1, 14}, {&demo.basemap, 0, 16}};
  // Detail maps of tiles ending at 180 degrees east and starting at 180
  // west (tile numbers count columns eastward from 0 degrees, 18 a row).
  int east = 0, west = 0;
  for (const demomap::DemoMap_t& m : demo.details) {
    const std::uint32_t column = (m.id - demomap::kFirstDetailId) % 18;
    if (column == 8 && east++ < 3) levels.push_back({&m, 0, 22});
    if (column == 9 && west++ < 3) levels.push_back({&m, 0, 22});
  }
  ASSERT_GE(east, 2);
  ASSERT_GE(west, 2);
  for (const Level_t& l : levels) {
    SCOPED_TRACE("map " + std::to_string(l.map->id) + ", " + std::to_string(l.bits) + " bits");
    const std::uint32_t unit = 1u << (32 - l.bits);
    const auto areas = AreasOfLevel(l.map->image, l.map->id, l.level);
    ASSERT_FALSE(areas.empty());
    int short_ = 0;
    // Per row of cells (by south edge): the cells' longitudes east of 180 W.
    std::map<std::int32_t, std::vector<std::pair<std::uint64_t, std::uint64_t>>> rows;
    for (const auto& [type, b] : areas) {
      if (static_cast<std::uint32_t>(b.east) == kMeridian - unit) ++short_;
      if (type != 0x4B) continue;
      const std::uint64_t w = static_cast<std::uint32_t>(b.west) - kMeridian;
      std::uint64_t e = static_cast<std::uint32_t>(b.east) - kMeridian;
      if (e <= w) e += std::uint64_t(1) << 32;
      rows[b.south].push_back({w, e});
    }
    EXPECT_EQ(short_, 0) << "areas ending one grid unit short of 180 degrees east";
    const bool wholeWorld = l.map == &demo.basemap;
    EXPECT_EQ(rows.size(), wholeWorld ? 9u : 4u);
    for (auto& [south, cells] : rows) {
      std::sort(cells.begin(), cells.end());
      for (std::size_t i = 1; i < cells.size(); ++i)
        EXPECT_EQ(cells[i - 1].second, cells[i].first) << "cells " << i - 1 << " and " << i << " of row " << south;
      if (wholeWorld) {
        EXPECT_EQ(cells.front().first, 0u) << "row " << south << " starts at 180 degrees west";
        EXPECT_EQ(cells.back().second, std::uint64_t(1) << 32) << "row " << south << " ends at 180 degrees east";
      } else if ((l.map->id - demomap::kFirstDetailId) % 18 == 8) {
        EXPECT_EQ(cells.back().second, std::uint64_t(1) << 32) << "row " << south << " ends at 180 degrees east";
      } else {
        EXPECT_EQ(cells.front().first, 0u) << "row " << south << " starts at 180 degrees west";
      }
    }
  }
}

TEST(Demo, TwoRunsGiveTheSameBytes) {
  const demomap::Demo_t again = demomap::BuildDemo(Input());
  const demomap::Demo_t& demo = Demo();
  EXPECT_EQ(again.productFile, demo.productFile);
  EXPECT_EQ(again.basemap.image, demo.basemap.image);
  ASSERT_EQ(again.details.size(), demo.details.size());
  for (std::size_t i = 0; i < demo.details.size(); ++i) EXPECT_EQ(again.details[i].image, demo.details[i].image);
}

TEST(Demo, RegisteredItBecomesTheProductStartUpChooses) {
  const auto store = vdtest::MakeTempDir("machine") / "registry.sqlite";
  prodkit::RegisterProduct(store, demomap::kProductKey, demomap::kProductName,
                           vdtest::BinaryPath(VD_DEMO_DIR) / "product.prd");
  std::shared_ptr<win::RegStore_t> opened;
  ASSERT_EQ(win::RegStore_t::Open(store.wstring(), true, opened), 0u);
  tdb::AllowNoProducts(true);
  const tdb::ProductDir_t dir = tdb::ProductDir_t::FromRegistry(win::RegKey_t::MakeRoot(opened, L"HKEY_LOCAL_MACHINE", false));
  tdb::AllowNoProducts(false);
  ASSERT_EQ(dir.GetCount(), 2u);  // "No Map" and the demo
  EXPECT_EQ(dir.GetEntry(1).GetName(), L"World Coastlines (Demo)");
  EXPECT_EQ(vd::SelectStartProduct(dir, {}).GetId(), demomap::kProductKey);
}

}  // namespace
