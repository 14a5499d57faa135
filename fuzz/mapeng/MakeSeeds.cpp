// Writes the seed corpus of the map engine fuzzer: maps made by mapkit, as
// separate subfiles and packed into their container, in the fuzzer's input
// form (MapEngineFuzz.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MapEngineFuzz.h"
#include "mapkit/MapKit.h"

namespace {

std::string Separate(const mapkit::Map& map, std::uint8_t mode, const mapkit::Bytes* sortFile) {
  std::string out(1, static_cast<char>(mode & ~1));
  auto add = [&](int ext, const mapkit::Bytes& bytes) {
    out += static_cast<char>(ext);
    out += static_cast<char>(bytes.size() & 0xFF);
    out += static_cast<char>(bytes.size() >> 8);
    out += bytes;
  };
  for (const mapkit::Subfile& s : mapkit::WriteSubfiles(map))
    for (int i = 0; i < 8; ++i)
      if (s.ext == mapfuzz::kExtensions[i] && s.ext != ".MAR") add(i, s.bytes);
  if (sortFile) add(7, *sortFile);
  return out;
}

std::string Packed(const mapkit::Map& map, std::uint8_t mode) {
  return std::string(1, static_cast<char>(mode | 1)) + mapkit::ContainerFile(map);
}

mapkit::Map Rich() {
  mapkit::Map m = mapkit::SmallMap();
  m.name = mapfuzz::kMapName;
  m.tre.flags = 0x0002001F;
  m.tre.extRecordSize = 4;
  m.tre.extFlags = (1u << 8) | (1u << 9) | (1u << 10) | (2u << 11);
  m.tre.extRecords = {mapkit::Bytes(4, '\x01'), mapkit::Bytes(4, '\x02')};
  m.tre.points.withCategory = true;
  m.tre.points.records = {{0x04, 3, 0, 2}, {0x2C, 1, 2, 3}, {0x2C, 0, 5, 3}};
  m.tre.extTypesWithCategory = true;
  m.tre.extTypeRecordSize = 4;
  m.tre.extPoints = {{0x05, 0, 3, 1}, {0x39, 0, 0, 0}};
  m.tre.extLines = {{0x10, 1, 1, 0}};
  m.tre.levelSelection = {0, 23};
  m.tre.references = {0x010203};
  m.tre.value120 = 5000;
  m.rgn.common.headerLength = 125;
  m.rgn.extPoints.data = "points";
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{1, 2, 3};
  m.lbl.common.headerLength = 236;
  m.lbl.sections[59] = {"CITY", 2, 1};
  m.lbl.sections[208] = {mapkit::Bytes(92, 'd'), 46, 0};
  m.lbl.sortId1 = 1;
  m.lbl.sortId2 = 0x8001;
  m.net = mapkit::Net{};
  m.net->roads = "ROADS";
  m.net->index = "0123";
  m.net->indexRecordSize = 2;
  m.nod = mapkit::Nod{};
  m.nod->common.headerLength = 141;
  m.nod->extraBlock = mapkit::Bytes(14, '\x07');
  m.dem = mapkit::Dem{};
  mapkit::DemLevel level;
  level.level = 1;
  m.dem->levels = {level};
  m.mar = mapkit::Mar{};
  mapkit::MarRecord record;
  record.sections[0] = {"MM", 1};
  m.mar->records = {record, record};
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
  mapkit::Map small = mapkit::SmallMap();
  small.name = mapfuzz::kMapName;
  mapkit::Srt srt;
  srt.table1 = {{1, 1, 1252}};
  const mapkit::Bytes sortFile = mapkit::WriteSrt(srt);
  const struct {
    const char* name;
    std::string bytes;
  } seeds[] = {
      {"small-separate", Separate(small, 0x00, nullptr)},
      {"small-container", Packed(small, 0x02)},
      {"rich-separate", Separate(Rich(), 0x0A | 0x10 | 0x40, &sortFile)},
      {"rich-container", Packed(Rich(), 0x0C | 0x60)},
  };
  for (const auto& s : seeds) {
    std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
    out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
