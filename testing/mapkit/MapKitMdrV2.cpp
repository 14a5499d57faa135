/*
 * Builds a search index from a generated name family: it spreads the streets over three regions or
 * countries, then adds the per-map lists and, on request, five cities. The steps depend on each
 * other: the map lists number the street records in area order, and the city lists hold places
 * within the finished area runs. A second function puts the family's label bytes into a small map,
 * so that index and map agree on label numbers.
 */
#include "mapkit/MapKitMdrV2.h"

#include <stdexcept>
#include <string>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"

namespace mapkit {

namespace {

// The per-map list kinds of MDR5 and of the region and country streets.
constexpr int kCityList = 3, kRegionStreetList = 6, kCountryStreetList = 7;

// Bits to number n places: those of n - 1, at least 1.
int V2ListBits(std::size_t n) {
  // The width is that of n - 1, the highest place: 10 places need 4 bits for place 9, while n of 0
  // or 1 still gives 1.
  int bits = 1;
  while (bits < 32 && ((n > 0 ? n - 1 : 0) >> bits) != 0) ++bits;
  return bits;
}

}  // namespace

const char kMdrWordDelimiters[10] = {0x2C, 0x20, 0x2D, 0x27, 0x2F, 0x2E, 0x26, 0x5C, 0x22, 0x00};

MdrVersion2 MdrVersion2Family(bool stateMode, std::size_t count, bool withCities) {
  MdrVersion2 v;
  v.streets = MdrGenerateNames(count, 11);
  v.mdr = MdrNameFamily(v.streets, MdrGenerateNames(4, 12));
  Mdr& m = v.mdr;
  LabelData streetLabels(kMdrV2LabelShift);
  // Number i + 1 for street i holds only while every name fills a single label unit; a longer name
  // would shift the numbers after it, hence the throw.
  for (std::size_t i = 0; i < count; ++i)
    if (streetLabels.Add(EightBitLabel(v.streets.names[i])) != i + 1) throw std::logic_error("street name too long for its label unit");
  v.labels = streetLabels.bytes();
  m.mapFlags = 2;
  m.streetFlags |= 1u << 6;  // one byte of partial-name values
  if (stateMode) {
    v.areas = MdrAddRegions(m, v.streets, 3);
    m.byCountry.flags = 0x800;
    m.mapRegions = {{1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0}};
    for (std::uint32_t a = 1; a <= 3; ++a) m.regions[a - 1].firstMapRecord = a;
  } else {
    v.areas = MdrAddCountries(m, v.streets, 3);
    m.byRegion.flags = 0x800;
    m.mapCountries = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    for (std::uint32_t a = 1; a <= 3; ++a) m.countries[a - 1].firstMapRecord = a;
    m.countryPairFlags = 3;
    m.countryPairs = {{1, 2}, {1, 3}, {2, 3}};
  }
  // Area street record j names the j-th street of the areas in order.
  std::vector<std::uint32_t> named;
  // Turns record order into street numbers and must match the split of the areas. Six streets give
  // 0, 5 (area 1), 1, 3 (area 2), 2, 4 (area 3), so record 2 is street 5.
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t i = 0; i < count; ++i)
      if ((i * 7 + i / 3) % 3 == c) named.push_back(static_cast<std::uint32_t>(i));
  m.mapRecordSize = 12;
  m.mapLists.resize(3);
  for (std::uint32_t r = 1; r <= count; ++r)
    m.mapLists[v.streets.maps[named[r - 1]] - 1].lists[stateMode ? kRegionStreetList : kCountryStreetList].push_back(r);
  if (!withCities) return v;

  m.cities.clear();
  m.cityFlags = 8 | 0x10 | 0x400 | 0x800 | 0x1000;
  m.byCity = {};
  m.byCity.flags = 0x60000;
  const auto run = [&](std::size_t area) { return v.areas.streets[area].names.size(); };
  const auto places = [&](std::size_t area, auto keep) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t k = 0; k < run(area); ++k)
      if (keep(k)) out.push_back(k);
    return out;
  };
  v.cityLists = {places(0, [](std::uint32_t k) { return k % 2 == 0; }),
                 {},
                 places(0, [](std::uint32_t k) { return k % 2 == 1; }),
                 places(2, [](std::uint32_t) { return true; }),
                 places(0, [&](std::uint32_t k) { return v.areas.streets[0].maps[k] == 2; })};
  const std::uint32_t maps[] = {2, 1, 3, 3, 1};
  const std::uint32_t areas[] = {1, 1, 1, 3, 1};
  const char* names[] = {"AMSTEL", "AMSTEL", "AMSTEL", "BERG", "DELFT"};
  const std::uint32_t labels[] = {1, 1, 1, 2, 3};
  for (std::size_t i = 0; i < 5; ++i) {
    MdrCity c;
    c.map = maps[i];
    c.index = static_cast<std::uint32_t>(i + 1);
    // City 5 owns its list even when that list is empty because map 2 has no street in area 1.
    const bool own = !v.cityLists[i].empty() || i == 4;
    c.label = labels[i] | (own ? 0x800000u : 0u);
    c.string = m.strings.Add(names[i]);
    c.reference = areas[i];
    c.flagsByte = own ? 0xC0 : 0x40;
    if (own) {
      // Taken before the append, so the link is the offset at which this city's list begins.
      c.link = static_cast<std::uint32_t>(m.byCity.packed.size());
      // Places of the run's bits for its count (1 for one place).
      m.byCity.packed += PackedEntries(v.cityLists[i], V2ListBits(run(areas[i] - 1)));
    } else {
      c.link = 1;  // the number of the city whose list it uses
    }
    m.cities.push_back(c);
    m.mapLists[maps[i] - 1].lists[kCityList].push_back(static_cast<std::uint32_t>(i + 1));
  }
  m.headerString = std::string(kMdrWordDelimiters, 9);
  return v;
}

Map MdrVersion2LabelMap(const MdrVersion2& family) {
  Map map = SmallMap();
  map.lbl.encoding = 9;
  map.lbl.codePage = 1252;
  map.lbl.labels = family.labels;
  map.lbl.labelShift = kMdrV2LabelShift;
  map.rgn.common.headerLength = 125;
  map.rgn.fifth = CodeTableBlock(FlatCodeTable(8));
  return map;
}

}  // namespace mapkit
