// Writes the seed corpus of the directory index fuzzer: families made by
// mapkit (plain and compressed strings, packed street lists, short and long
// headers), in the fuzzer's input form (MdrFuzz.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MdrFuzz.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitNetwork.h"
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

mapkit::Mdr Compressed() {
  mapkit::Mdr m = mpltest::RichFamily();
  m.strings = mapkit::MdrStrings(mapkit::FlatCodeTable(8));
  for (auto& c : m.cities) c.string = m.strings.Add("CITY");
  m.streets[0].string = m.strings.Add("MAIN\x1E" "ST");
  return m;
}

mapkit::Mdr Lists() {
  mapkit::Mdr m;
  m.maps = {100};
  for (std::uint32_t i = 1; i <= 12; ++i) m.streets.push_back({1, 0x800000 | i});
  m.byRegion.flags = 0x1000;
  for (std::uint32_t i = 1; i <= 12; ++i) m.byRegion.shorts.push_back({13 - i});
  m.regionFlags = 2;
  m.regions = {{1, 0, 1}, {1, 0, 10}};
  m.cityFlags = 0x800 | 0x10 | 0x400 | 0x1000;
  m.cities = {{1, 1, false, 0x800001, 0, 0, 0, 1, 0x80}, {1, 2, false, 0x800002, 0, 0, 3, 2, 0x80}};
  m.byCity.flags = 0x20000 | 0x40000;
  m.byCity.packed = mapkit::PackedEntries({1, 2, 3, 4, 5, 6}, 4) + mapkit::PackedEntries({1, 2}, 2);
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
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const mapkit::Mdr rich = mpltest::RichFamily();
  write("rich", Input(rich, false));
  write("rich-sort-small-pages", Input(rich, true, 3));
  write("compressed", Input(Compressed(), false));
  write("street-lists", Input(Lists(), false, 2));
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
  return 0;
}
