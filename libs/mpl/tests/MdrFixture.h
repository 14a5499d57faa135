#pragma once
// Directory indexes written by mapkit, opened through the in-memory file
// callbacks, and a family description rich enough for every reader.

#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitNetwork.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"

namespace mpltest {

// A sub-index layout of 2-bit maps, two 8-bit names (255: none), 4-bit
// items, 6-bit values and flags; coordinates of `coordBits` bits and
// filter bytes of `filterBits` when given.
inline mapkit::MdrSubIndex PlaceSubIndex(std::vector<mapkit::MdrSubIndexEntry> entries, int coordBits = 0,
                                         int filterBits = 0) {
  mapkit::MdrSubIndex x;
  x.wMap = 2;
  x.wName = 8;
  x.hasSecondName = true;
  x.wItem = 4;
  x.wD = 6;
  x.wE = 6;
  x.wCoord = coordBits;
  x.wF = x.wG = filterBits;
  x.entries = std::move(entries);
  return x;
}

inline constexpr const char* kDirectoryName = "FAMILY01";
inline constexpr const char* kSortName = "FAMSORT";
// The string offset of an item without a directory string.
inline constexpr std::uint32_t kNoString = 0xFFFFFFFFu;

// A directory context over its own in-memory files, closed on destruction.
class OpenDirectory {
 public:
  explicit OpenDirectory(std::uint32_t pageSize = 4096) : m_files(pageSize) { MDB_mdr_ctx_clear(&m_ctx); }
  ~OpenDirectory() { MDB_mdr_close(&m_ctx); }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;

  // Writes the directory (and, with `sort`, a sort file with the descriptor
  // it names) and opens it; the status of MDB_mdr_open.
  int Open(const mapkit::Mdr& mdr, bool sort = false) {
    m_files.Put(std::string(kDirectoryName) + ".MDR", mapkit::WriteMdr(mdr));
    if (sort) m_files.Put(std::string(kSortName) + ".SRT", mapkit::MdrSortFile(mdr.sortId, mdr.sortVersion));
    return OpenFiles(sort ? kSortName : nullptr);
  }
  // With a sort file of the caller's.
  int Open(const mapkit::Mdr& mdr, const std::string& sortFile) {
    m_files.Put(std::string(kDirectoryName) + ".MDR", mapkit::WriteMdr(mdr));
    m_files.Put(std::string(kSortName) + ".SRT", sortFile);
    return OpenFiles(kSortName);
  }
  int OpenBytes(const std::string& bytes) {
    m_files.Put(std::string(kDirectoryName) + ".MDR", bytes);
    return OpenFiles(nullptr);
  }
  int OpenFiles(const char* sort) { return MDB_mdr_open(&m_ctx, kDirectoryName, sort, m_files.GetPlatform()); }

  MDB_mdr_ctx* get() { return &m_ctx; }
  MDB_mdr_ctx* operator->() { return &m_ctx; }
  mpl::MemoryFiles_t& files() { return m_files; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_mdr_ctx m_ctx;
};

// Three maps; cities, postal codes, streets (runs of equal names, character
// counts, packed values), streets by city, region and country, features with
// a next-record chain (2 -> 5) and a shared label, lookups by map, regions
// and countries with their lists, prefix indexes and a plain string pool.
inline mapkit::Mdr RichFamily() {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  auto& s = m.strings;
  const std::uint32_t amsterdam = s.Add("AMSTERDAM"), berlin = s.Add("BERLIN"), bern = s.Add("BERN");
  const std::uint32_t main = s.Add("MAIN ST"), mainAve = s.Add("MAIN\x1E" "AVE"), oak = s.Add("OAK RD");
  const std::uint32_t cafe = s.Add("CAFE"), museum = s.Add("MUSEUM"), park = s.Add("PARK");
  const std::uint32_t holland = s.Add("HOLLAND"), bavaria = s.Add("BAVARIA");
  const std::uint32_t nl = s.Add("NETHERLANDS"), de = s.Add("GERMANY"), code = s.Add("1011");
  m.cityFlags = 0x8 | 0x4 | 0x800 | 0x400 | 0x1000 | 0x2000;
  m.cities = {
      {1, 1, false, 0x800010, 0x4001, amsterdam, 0, 1, 0xC5, 2},
      {2, 2, true, 0x800020, 0x0002, berlin, 2, 2, 0x80, 1},
      {3, 0x7F, false, 0x000030, 0, berlin, 2, 2, 0x41, 2},  // another record of BERLIN
      {3, 3, false, 0x800040, 0, bern, 3, 2, 0x80, 0},
  };
  m.section44Count = 3;
  m.postalFlags = 0x4 | 1;
  m.postalCodes = {{1, 0x1234, code}, {3, 7, code}};
  m.streetFlags = 0x1 | 0x2 | 0x20 | (2 << 6) | (3 << 9);
  m.streets = {
      {1, 0x800100, main, 0, true, 5, 9},  {2, 0x000200, main, 0, false, 1, 0},
      {3, 0x000300, main, 5, true, 7, 100}, {1, 0x800400, mainAve, 4, false, 0, 3},
      {2, 0x800500, oak, 0, false, 2, 2},
  };
  m.streetPrefixFlags = 2 << 8;
  m.streetPrefixes = {{"MA", 1}, {"OA", 5}};
  m.byCity.flags = 0x800 | 0x8000;
  m.byCity.shorts = {{1, true, false}, {4, false, false}, {5, true, false}};
  m.byRegion.flags = 0x1 | 0x2 | 0x4 | (1 << 3) | (2 << 6);
  m.byRegion.full = {{1, 0x800100, main, 0, true, 3, 1}, {2, 0x000200, main, 2, false, 0, 7},
                     {2, 0x800500, oak, 0, false, 1, 0}};
  m.byCountry.flags = 0x1000 | 0x10000 | 0x20000 | 0x2;
  m.byCountry.shortSize = 1;
  m.byCountry.shorts = {{2, true, true}, {3, false, true}, {5, true, false}};
  m.groups = {{0x2A, 1}, {0x2F, 3}};
  m.featuresByType = {{0, 1 | 0x80}, {3, 2}, {1, 3 | 0x80}, {2, 4}, {0, 5}};
  m.featureFlags = 0x1 | (1 << 2) | 0x2 | 0x400 | 0x800 | (1 << 14) | (2 << 17);
  m.features = {
      {1, 7, 3, 0x80000011, 0x8002, cafe, 0x81, 0, 0x1234},
      {2, 0x1234, 0x56, 0x000022, 0x4001, museum, 0xC2, 5, 7},
      {3, 0xFFFF, 0xFF, 0x400001, 0, park, 0x03, 0, 0},  // its label is section 34 record 1
      {1, 1, 1, 0x000044, 3, cafe, 0x40, 0, 1},
      {2, 2, 2, 0x80000055, 0, museum, 0x85, 0, 2},
  };
  m.featureLabels = {{0x80000123, 0x47}};
  m.featurePrefixFlags = 1 << 8;
  m.featurePrefixes = {{"C", 1}, {"M", 2}, {"P", 3}};
  m.regionLookups = {{1, 1, 1, holland}, {2, 1, 2, bavaria}, {3, 2, 2, bavaria}};
  m.countryLookups = {{1, 1, nl}, {2, 2, de}, {3, 2, de}};
  m.mapRegions = {{1, 1, 1, 0x000700}, {2, 1, 2, 0x000800}, {3, 2, 2, 0x000800}};
  m.mapCountries = {{1, 1, 0x000900}, {2, 2, 0x000A00}, {3, 2, 0x000A00}};
  m.citiesByCountry = {1, 2, 4};
  m.regionsByCountry = {1, 2};
  m.citiesByRegion = {1, 2, 4};
  m.regionFlags = 0x1 | 0x2 | 0x4 | (1 << 3) | 0x20 | 0x40 | 0x100;
  m.regions = {{1, holland, 1, 1, 9, 0x1111, 0xC1, 0, 1}, {2, bavaria, 2, 2, 8, 0x2222, 0x82, 0, 3},
               {3, bavaria, 2, 3, 0, 0, 0x03, 0, 2}};
  m.countryFlags = 0x1 | 0x2 | 0x4 | 0x8 | (2 << 4) | 0x40 | 0x80 | 0x200;
  m.countries = {{1, nl, 1, 1, 1, 0x3344, 0x5555, 0xC4, 0, 2}, {2, de, 2, 2, 2, 7, 0, 0x80, 0, 3},
                 {3, de, 2, 3, 2, 0, 0, 0x05, 0, 0}};
  m.countryPairFlags = 3;
  m.countryPairs = {{1, 2}, {2, 3}};
  m.value616 = 616;
  m.value620 = 620;
  m.value640 = 640;
  m.survey = std::vector<mapkit::MdrSurveyTable>{
      {11, 1, 10, 1}, {22, 2, 20, 2}, {33, 3, 30, 3}, {44, 4, 40, 4}, {55, 5, 50, 5}};
  m.triples[0][0] = 668;
  m.triples[1][1] = 684;
  m.triples[2][2] = 700;
  m.headerString = "FAMILY OF THREE";
  m.subTables = "SUBTABLES";
  m.subTableExtra = 17;
  return m;
}

// Features of two types with places and key lists, European postal codes
// with their postal points and lists by region and country, and a
// land-survey block with its tables.
inline mapkit::Mdr PackedFamily() {
  std::vector<mapkit::MdrFeatureSpec> features = mapkit::MdrGenerateFeatures(24, 5, 3);
  mapkit::Mdr m = mapkit::MdrFeatureFamily(features);
  auto& s = m.strings;
  m.regionFlags = 1;
  m.regions = {{1, s.Add("HOLLAND")}, {1, s.Add("ZEELAND")}};
  m.postalPointFlags = 9;
  m.postalPoints = {{1, 10, 1}, {2, 700, 2}, {3, 3, 0}};
  m.euroPostalFlags = 3;
  m.euroPostalCodes = {{0, 0, s.Add("1011AB")}, {1, 2, s.Add("1012CD"), true}, {2, 9, s.Add("8911XY")}};
  m.euroByRegion = {1, 2, 3};
  m.euroByCountry = {3, 1};
  mapkit::MdrSurvey v;
  v.stateFlags = 1;
  v.areaFlags = 2;
  v.states = {{s.Add("OHIO"), 1, 1, 2, 1}, {s.Add("KANSAS"), 6, 2, 5, 2}};
  v.townships = {{0, 2, 12, 1}, {1, 0, 3, 2}};
  v.ranges = {{1, 0, true, 3, 1}, {0, 3, false, 7, 2}};
  v.sections = {{1, 1}, {36, 2}};
  v.areas = {{1, 0x100000, 0x200000, 0x0FFF00, 0x1FFF00, 5}, {2, 256, 512, -256, -512, 7}};
  m.surveyRecords = v;
  return m;
}

// The rich family with its strings compressed through an 8-bit code table.
inline mapkit::Mdr CompressedFamily() {
  mapkit::Mdr m = RichFamily();
  m.strings = mapkit::MdrStrings(mapkit::FlatCodeTable(8));
  for (auto& c : m.cities) c.string = m.strings.Add("CITY");
  m.streets[0].string = m.strings.Add("MAIN\x1E" "ST");
  return m;
}

// A family whose section 20 holds packed street lists of 4-bit entries:
// cities 1 and 2 of region 1 (streets 1 to 9 of section 21, which name
// streets 12 down to 1), city 3 a copy of city 2.
inline mapkit::Mdr PackedListFamily(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& second) {
  mapkit::Mdr m;
  m.maps = {100};
  for (std::uint32_t i = 1; i <= 12; ++i) m.streets.push_back({1, 0x800000 | i});
  m.byRegion.flags = 0x1000;
  for (std::uint32_t i = 1; i <= 12; ++i) m.byRegion.shorts.push_back({13 - i});
  m.regionFlags = 2;
  m.regions = {{1, 0, 1}, {1, 0, 10}};
  m.mapRegions = {{1, 1, 1, 0}};
  m.cityFlags = 0x800 | 0x10 | 0x400 | 0x1000;
  const mapkit::Bytes a = mapkit::PackedEntries(first, 4), b = mapkit::PackedEntries(second, 4);
  m.cities = {{1, 1, false, 0x800001, 0, 0, 0, 1, 0x80},
              {1, 2, false, 0x800002, 0, 0, static_cast<std::uint32_t>(a.size()), 1, 0x80},
              {1, 3, false, 0x000003, 0, 0, 2, 1, 0x00}};
  m.byCity.flags = 0x20000 | 0x40000;
  m.byCity.packed = a + b;
  return m;
}

}  // namespace mpltest
