#pragma once
// Products for the find results: one whose basemap holds an exit, two spot
// heights, a city with its point and two named streets in a map of one
// region and one country, and a topographic one (maptest) whose basemap is
// 50 m high everywhere.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "fnd/FND_Registry.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MapFixture.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace fndtest {

// Label offsets of the points map.
struct PointsLabels_t {
  std::uint32_t exit = 0, number = 0, word = 0, firstStreet = 0, secondStreet = 0, section = 0;
};

inline mapkit::Map PointsMap(PointsLabels_t& labels) {
  mapkit::LabelData d;
  auto label = [&](const char* text) { return d.Add(mapkit::EightBitLabel(text)); };
  labels.exit = label("12");
  labels.number = label("1000");
  labels.word = label("PEAK");
  labels.firstStreet = label("MAIN ST");
  labels.secondStreet = label("OAK AVE");
  labels.section = label("section 7");
  const std::uint32_t country = label("KANSAS LAND"), region = label("DOUGLAS");
  const std::uint32_t town = label("LAWRENCE");
  mapkit::Map m = mpltest::LabelMap(9, d.bytes());
  m.name = "00000777";
  m.tre.mapId = 777;
  m.lbl.common.headerLength = 236;
  m.lbl.sections[31] = {mapkit::CountryRecord(country, 0, 4, std::nullopt, 1), 5, 3};
  m.lbl.sections[45] = {mapkit::RegionRecord(1, region, 0, 2), 6, 1};
  mapkit::CityRecordSpec c;
  c.label = town;
  c.place = 1;
  m.lbl.sections[59] = {mapkit::CityRecord(c), 5, std::nullopt};
  mapkit::ObjectData data;
  data.points = mapkit::ClassicPoint({0x20, labels.exit, false, std::nullopt, 1, 1}) +
                mapkit::ClassicPoint({0x63, labels.number, false, std::nullopt, 2, 2}) +
                mapkit::ClassicPoint({0x63, labels.word, false, std::nullopt, 3, 3});
  mpltest::PutOneSubdivision(m, data);
  // A land-survey section (extended area 0x13: type 147, subtype 9).
  m.tre.extAreas = {{0x13, 0, 9}};
  mapkit::ExtPoly section{0x13, 9, -4, -4, mapkit::ClassicStream({{8, 0}, {0, 8}, {-8, 0}}, nullptr)};
  section.label = labels.section;
  m.rgn.extAreas.data = mapkit::ExtPolyRecord(section);
  m.tre.extFlags = 0x3;
  m.tre.extRecordSize = 8;
  for (std::uint32_t i = 0; i < 2; ++i) {
    mapkit::ExtRecord r;
    r.areas = i ? static_cast<std::uint32_t>(m.rgn.extAreas.data.size()) : 0;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

// A settings key of the test's own.
inline win::RegKey_t FreshSettings() {
  static int next = 0;
  return win::RegKey_t(win::GetSettingsKey(), L"FndResults" + std::to_wstring(++next));
}

class ResultProducts : public maptest::MapCacheProducts {
 protected:
  static constexpr std::uint32_t kPoints = 0x00070001;

  void SetUp() override {
    maptest::MapCacheProducts::SetUp();
    m_settings = FreshSettings();
    m_recent = win::RegKey_t(m_settings, L"RecentResults");
  }

  // The points product alone.
  void InstallPoints() {
    const std::filesystem::path folder = Dir() / "points";
    std::filesystem::create_directories(folder);
    const mapkit::Map m = PointsMap(m_labels);
    vdtest::WriteFileBytes(folder / "basemap.img", mapkit::MapImage(m.name, mapkit::WriteSubfiles(m)));
    Install({Product(kPoints, 0, folder, (folder / "basemap.img").string())});
  }
  // The products removed: a machine store of its own with another product.
  void RemoveProducts() {
    const std::filesystem::path other = Dir() / "other";
    std::filesystem::create_directories(other);
    mpltest::InstallProducts(other, {Product(0x00050001, 0, other)});
  }
  const PointsLabels_t& Labels() const { return m_labels; }

  // The points product's map, opened.
  mpl::Map_t OpenPoints() {
    m_pointsFactory.SetProduct(kPoints);
    m_pointsFactory.OpenBaseMap(geo::Position_t(0, 0), 24, L"");
    return m_pointsFactory.GetBaseMap();
  }
  std::vector<mpl::Area_t> Areas() {
    mpl::Map_t map = OpenPoints();
    std::vector<mpl::Area_t> areas;
    for (const mpl::Area_t& a : map.FindAreas(map.MakeAreaCriteria())) areas.push_back(a);
    return areas;
  }
  std::vector<mpl::Point_t> Points() {
    mpl::Map_t map = OpenPoints();
    std::vector<mpl::Point_t> points;
    for (const mpl::Point_t& p : map.FindPoints(mpl::Criteria_t{})) points.push_back(p);
    return points;
  }

  const win::RegKey_t& Recent() const { return m_recent; }
  const win::RegKey_t& Settings() const { return m_settings; }

 private:
  PointsLabels_t m_labels;
  win::RegKey_t m_settings, m_recent;
  mpl::MapFactory_t m_pointsFactory = mpl::MapFactory_t::CreatePrivate();
};

}  // namespace fndtest
