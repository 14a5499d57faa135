#pragma once
// The installed town family of the search layer's tests (four town maps
// with streets, and their directory), and beside them maps that carry only
// region and country tables, for the strategies that hold a found record
// against the state or country of its own map.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "fnd/tests/FND_SurveyFixture.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_MapIndex.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/MplInstalledProducts.h"
#include "mpl/tests/TownFamilyFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace fndtest {

// A place map: its region (empty: no region table) in its country (empty:
// no country table); with `city` one city record of that region.
struct PlaceMap_t {
  std::string region, country;
  bool city = false;
};

// Installs the product of that key (its family the key's high 16 bits)
// with the directory and the family's map index, in the folder.
inline void InstallSearchIndexProduct(const std::filesystem::path& dir, std::uint32_t key, mapkit::Mdr family,
                                      const mapkit::MapIndexFile& index) {
  vdtest::WriteFileBytes(dir / "family.idx", mapkit::MapIndexBytes(index));
  family.sortId = 1;
  family.sortVersion = 1;
  mapkit::WriteMdrIndexFolder(dir / "family", "FAMILY01", family, true);
  prodkit::ProductFile file;
  file.product.key = key;
  file.product.folder = dir.string();
  file.family = prodkit::SearchIndexFamily(static_cast<std::uint16_t>(key >> 16), dir / "family", 1, dir / "family.idx");
  mpltest::InstallProducts(dir, {file});
}

class TownFamily : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kFamily = 61;
  static constexpr std::uint32_t kProduct = 0x003D0001;

  void SetUp() override { m_dir = vdtest::MakeTempDir("fndtown"); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // The town maps 101-104 (directory maps 1-4) and the place maps after
  // them (directory maps 5, 6, ...); with `survey` the land survey's map
  // last (map 110) and its tables in the directory.
  void Install(const std::vector<PlaceMap_t>& places = {}, bool survey = false) {
    mapkit::MapIndexFile index;
    mapkit::PlacedStreets placed;
    const std::vector<mapkit::Street> streets = mpltest::TownStreets();
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 101; id <= 104; ++id) {
      mapkit::Map map = mpltest::town::WithPostalPoint(mpltest::TownMap(&placed, streets), mpltest::town::kBesideLat,
                                                       mpltest::town::kBesideLon);
      Write(map, id, index);
      ids.push_back(id);
    }
    std::uint32_t id = 105;
    for (const PlaceMap_t& p : places) {
      Write(PlaceMap(p), id, index);
      ids.push_back(id++);
    }
    if (survey) {
      Write(survey::SurveyMap(), 110, index);
      ids.push_back(110);
    }
    mapkit::Mdr family = mpltest::town::TownFamily(placed);
    family.maps = ids;
    if (survey) survey::AddSurvey(family, static_cast<std::uint32_t>(ids.size()));
    InstallSearchIndexProduct(m_dir, kProduct, family, index);
    // The process keeps the family's map index it read last: this
    // install's maps are read afresh.
    mpl::GetMapIndex(0);
  }

  // The directory is the calling thread's: each test works on a thread of
  // its own so that no directory outlives its files.
  template <class Action_t>
  static void OnAThreadOfItsOwn(Action_t action) {
    std::thread(action).join();
  }
  static mpl::MapDirectory_t& Directory() { return mpl::MapDirectory_t::ForFamily(kFamily); }

  const std::filesystem::path& Dir() const { return m_dir; }

 private:
  static mapkit::Map PlaceMap(const PlaceMap_t& p) {
    mapkit::LabelData d;
    const std::uint32_t region = p.region.empty() ? 0 : d.Add(mapkit::EightBitLabel(p.region));
    const std::uint32_t country = p.country.empty() ? 0 : d.Add(mapkit::EightBitLabel(p.country));
    const std::uint32_t town = d.Add(mapkit::EightBitLabel("TOWN"));
    mapkit::Map m = mpltest::LabelMap(9, d.bytes());
    m.lbl.common.headerLength = 236;
    if (!p.country.empty()) m.lbl.sections[31] = {mapkit::CountryRecord(country, 0, 4, std::nullopt, 1), 5, 3};
    if (!p.region.empty()) m.lbl.sections[45] = {mapkit::RegionRecord(p.country.empty() ? 0 : 1, region, 0, 2), 6, 1};
    if (p.city) {
      mapkit::CityRecordSpec c;
      c.label = town;
      c.place = 1;
      m.lbl.sections[59] = {mapkit::CityRecord(c), 5, std::nullopt};
    }
    return m;
  }
  void Write(mapkit::Map map, std::uint32_t id, mapkit::MapIndexFile& index) {
    std::string name = std::to_string(id);
    name = std::string(8 - name.size(), '0') + name;
    map.name = name;
    map.tre.mapId = id;
    index.entries.push_back({id, kProduct, 1});
    vdtest::WriteFileBytes(m_dir / (name + ".img"), mapkit::MapImage(name, mapkit::WriteSubfiles(map)));
  }

  std::filesystem::path m_dir;
};

}  // namespace fndtest
