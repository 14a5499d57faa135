// Writes the seed corpus of the index trimmer fuzzer: indexes made by
// mapkit with map sub-headers and second blocks, type tables, the copied
// sections with tails, MDR42 and the strings at 620 and 704, at several
// header lengths and MDR1 record sizes; and tile indexes of points of
// interest with their type groups, cities and their streets.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitMdrSets.h"

namespace {

mapkit::Mdr Family(std::uint32_t maps, std::uint16_t recordSize) {
  mapkit::Mdr m;
  m.mapRecordSize = recordSize;
  for (std::uint32_t k = 1; k <= maps; ++k) {
    m.maps.push_back(100 * k);
    mapkit::MdrMapLists lists;
    lists.lists[2] = {k, k + maps};
    lists.lists[3] = {k};
    lists.lists[4] = {k};
    lists.lists[0] = lists.lists[1] = {k};
    lists.lists[7] = {k};
    lists.secondMdr22 = {k + maps};
    m.mapLists.push_back(lists);
    for (int i = 0; i < 2; ++i) m.streets.push_back({k, 0x100 * k});
    mapkit::MdrCity c;
    c.map = k;
    m.cities.push_back(c);
    m.postalCodes.push_back({k, 1, 0});
    mapkit::MdrFeature f;
    f.map = k;
    m.features.push_back(f);
    for (int i = 0; i < 2; ++i) m.byCountry.full.push_back({k, 0x10 * k});
  }
  m.typeTables[4] = {3, 0, {{7, 0}, {9, 1}}};
  m.typeTables[33] = {2, 0, {{1, 0}}};
  m.tailed[30] = {4, 0x30, std::string(12, 'r'), std::string(9, 't')};
  m.tailed[31] = {2, 0x31, std::string(6, 's'), std::string(3, 'u')};
  m.raw[44] = {std::string(40, 'q'), 4, 0x42};
  m.string620 = "STRING620";
  m.headerString = "-.";
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, const mapkit::Mdr& m) {
    std::ofstream(dir / name, std::ios::binary) << mapkit::WriteMdr(m);
  };
  write("three-maps", Family(3, 12));
  write("eight-byte-records", Family(3, 8));
  write("one-map", Family(1, 12));
  mapkit::Mdr v2 = Family(2, 12);
  v2.mapFlags = 2;
  write("version-2", v2);
  for (std::uint16_t h : {568, 620, 700}) {
    mapkit::Mdr m = Family(2, 12);
    m.common.headerLength = h;
    write("header-" + std::to_string(h), m);
  }
  mapkit::Mdr places = Family(2, 16);
  places.byRegion.flags = places.byCountry.flags = 0x800;
  write("no-regions-or-countries", places);
  write("tile-index", mapkit::MdrTileIndex({100, 200, 300}, true, 3));
  write("tile-index-plain", mapkit::MdrTileIndex({100, 200}, false, 2));
  return 0;
}
