// Writes the seed corpus of the directory index fuzzer: families made by
// mapkit (plain and compressed strings, packed street lists, short and long
// headers), in the fuzzer's input form (MdrFuzz.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MdrFuzz.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/tests/MdrFixture.h"

namespace {

std::string Input(const mapkit::Mdr& m, bool sort, std::uint8_t page = 0) {
  std::string out(1, static_cast<char>((sort ? 1 : 0) | (page << 1)));
  if (sort) {
    const mapkit::Bytes s = mapkit::MdrSortFile(m.sortId, m.sortVersion);
    out += static_cast<char>(s.size() & 0xFF);
    out += static_cast<char>(s.size() >> 8);
    out += s;
  }
  return out + mapkit::WriteMdr(m);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const mapkit::Mdr rich = mpltest::RichFamily();
  write("rich", Input(rich, false));
  write("rich-sort-small-pages", Input(rich, true, 3));
  write("compressed", Input(mpltest::CompressedFamily(), false));
  write("street-lists", Input(mpltest::PackedListFamily({1, 2, 3, 4, 5, 6}, {1, 2}), false, 2));
  for (std::uint16_t h : {28, 50, 620, 700}) {
    mapkit::Mdr m = rich;
    m.common.headerLength = h;
    write("header-" + std::to_string(h), Input(m, false));
  }
  mapkit::Mdr chain = rich;
  chain.featureFlags = 1u << 14;
  for (std::size_t i = 0; i < chain.features.size(); ++i)
    chain.features[i].next = static_cast<std::uint32_t>((i + 1) % chain.features.size() + 1);
  write("feature-cycle", Input(chain, false));
  // Generated names with prefix sub-tables, one of them sliced by region.
  const mapkit::MdrNames streets = mapkit::MdrGenerateNames(60, 3), cities = mapkit::MdrGenerateNames(20, 4);
  mapkit::Mdr names = mapkit::MdrNameFamily(streets, cities);
  mapkit::MdrAddRegions(names, streets, 3);
  write("name-family", Input(names, true));
  // Features with categories, keys and places; the bit-packed sections and
  // the land-survey tables.
  write("packed", Input(mpltest::PackedFamily(), false, 1));
  // Generic sub-indexes in the natural order: names, links, filtered
  // entries and coordinates.
  mapkit::Mdr subIndexes = rich;
  const mapkit::MdrSubIndex places = mpltest::PlaceSubIndex({{1, 0xFF, 1, 0, 3, 0x01, 100, 200, 1},
                                                             {1, 2, 0xFF, 1, 0, 0x20, 0, 0, 2},
                                                             {1, 0xFF, 3, 0, 0, 0x10, 4095, 1, 0}},
                                                            12, 3);
  subIndexes.subIndexes = {places, places};
  subIndexes.subIndexFlags = 1;
  write("subindexes", Input(subIndexes, true));
  return 0;
}
