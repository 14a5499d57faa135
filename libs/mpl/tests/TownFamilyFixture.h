#pragma once
// A family of four maps of the same town (the house-number fixture's
// streets) and the directory that lists their streets, cities, postal
// codes, country and region, and one European postal code beside the road
// named both MAIN ST and PINE ST.

#include <algorithm>
#include <cstdint>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/tests/StreetsFixture.h"

namespace mpltest::town {

// Streets of the directory by street-table entry (1-based).
enum Entry : std::uint32_t { kElm1 = 1, kMain1 = 4, kMain4 = 8, kOak1 = 9 };

// The town's streets in four maps. MAIN ST is in maps 1, 2 and 3 (map 1
// twice) under one string, and map 4 spells it "Main St": the same short
// form under the folding sort, another string. Cities: SHELBYVILLE in maps
// 1 and 2 (map 1 under two records, the first with an index the map does
// not have), SPRINGFIELD in maps 1 and 3. The postal code 10001 is in map 1
// (its own index 1) and map 3 (index 2 there). The country USA is in maps
// 1, 2 and 3.
inline mapkit::Mdr TownFamily(const mapkit::PlacedStreets& placed, bool countryScope = true) {
  mapkit::Mdr m;
  m.maps = {101, 102, 103, 104};
  auto& s = m.strings;
  s.Add("");
  const std::uint32_t elm = s.Add("ELM ST"), main = s.Add("MAIN ST"), mainMixed = s.Add("Main St");
  const std::uint32_t oak = s.Add("OAK AVE");
  const std::uint32_t shelbyville = s.Add("SHELBYVILLE"), springfield = s.Add("SPRINGFIELD");
  const std::uint32_t usa = s.Add("USA"), code1 = s.Add("10001"), code2 = s.Add("10002");
  const std::uint32_t lElm = placed.labels.at("ELM ST"), lMain = placed.labels.at("MAIN ST");
  const std::uint32_t lOak = placed.labels.at("OAK AVE");
  m.streetFlags = 1;
  m.streets = {{1, lElm, elm},   {2, lElm, elm},   {3, lElm, elm},   {1, lMain, main},      {2, lMain, main},
               {1, lMain, main}, {3, lMain, main}, {4, lMain, mainMixed}, {1, lOak, oak}, {2, lOak, oak}};
  m.streetPrefixFlags = 1 << 8;
  m.streetPrefixes = {{"E", kElm1}, {"M", kMain1}, {"O", kOak1}};
  // A city's order with a prefix sub-table of its own.
  m.byCity.flags = 1 << 12;
  m.cityFlags = 0x8 | 0x200;
  m.cities = {{1, 3, false, 0, 0, shelbyville}, {1, 2, false, 0, 0, shelbyville}, {2, 2, false, 0, 0, shelbyville},
              {1, 1, false, 0, 0, springfield}, {3, 1, false, 0, 0, springfield}};
  m.postalFlags = 4;
  m.postalCodes = {{1, 1, code1}, {3, 2, code1}, {2, 2, code2}};
  m.countryFlags = 1 | 2;
  m.countries = {{1, usa, 1}};
  m.mapCountries = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
  // The streets of the country: MAIN ST in maps 1 and 2, PINE ST in maps 1
  // and 3; of the region OREGON: MAIN ST in map 3.
  const std::uint32_t pine = s.Add("PINE ST"), oregon = s.Add("OREGON");
  const std::uint32_t lPine = placed.labels.at("PINE ST");
  m.byCountry.flags = 1;
  m.byCountry.full = {{1, lMain, main}, {2, lMain, main}, {1, lPine, pine}, {3, lPine, pine}};
  m.regionFlags = 1 | 2;
  m.regions = {{1, oregon, 1}};
  m.mapRegions = {{3, 1, 1, 0}};
  m.byRegion.flags = 1;
  m.byRegion.full = {{3, lMain, main}};
  // One European postal code, of a postal point in map 1 beside the road
  // named both MAIN ST and PINE ST; its region (and country) is 1.
  m.euroPostalFlags = 1;
  m.euroPostalCodes = {{0, 0, s.Add("97001AB")}};
  m.postalPointFlags = 7 | (countryScope ? 0x20 : 0);
  m.postalPoints = {{1, 0, 1}};
  return m;
}

inline constexpr std::uint32_t kShelbyville = 1, kSpringfield = 4;  // city records

// The postal point (its first element) at `lat`, `lon`, multiples of 256.
// With `postalFlag` the point names the town's postal code 10001.
inline mapkit::Map WithPostalPoint(mapkit::Map m, std::int32_t lat, std::int32_t lon, bool postalFlag = false) {
  mapkit::PostalPointSpec p;
  p.flag = postalFlag;
  p.postalIndex = 1;
  p.suffixes = {"AB"};
  p.a = lon;
  p.b = lat;
  m.lbl.common.headerLength = std::max<std::uint16_t>(m.lbl.common.headerLength, 422);
  m.lbl.postalPoints = mapkit::PostalPointRecord(p, 2, mapkit::Encoder(mapkit::FlatCodeTable(8)));
  m.lbl.postalPointFlags = 2 << 3;  // code table 0, two characters a suffix
  m.rgn.common.headerLength = std::max<std::uint16_t>(m.rgn.common.headerLength, 125);
  m.rgn.fifth = mapkit::CodeTableBlock(mapkit::FlatCodeTable(8));
  return m;
}

// Beside road 4 (MAIN ST and PINE ST, lat 0x080000 from lon 0x1F0000 to
// 0x200000), and far from every road.
inline constexpr std::int32_t kBesideLat = 0x080100, kBesideLon = 0x1F8000, kFarLat = 0x300000;

}  // namespace mpltest::town
