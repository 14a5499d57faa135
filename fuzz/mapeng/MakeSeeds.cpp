// Writes the seed corpus of the map engine fuzzer: maps made by mapkit, as
// separate subfiles and packed into their container, in the fuzzer's input
// form (MapEngineFuzz.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "MapEngineFuzz.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitGenerate.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/PointInfoFixture.h"
#include "mpl/tests/StreetsFixture.h"
#include "mpl/tests/RecordsFixture.h"

namespace {

// Builds the separate-subfiles form. The mode byte has bit 0 cleared so that the target takes its
// chunk path, then come chunks of one index byte, a 16-bit little-endian length and the data. A
// 300-byte subfile at index 2 starts with 02 2C 01. Two length bytes hold at most 65535, so each
// subfile of a seed map has to stay below 64 KiB or the chunks after it are read out of step.
std::string Separate(const mapkit::Map& map, std::uint8_t mode, const mapkit::Bytes* sortFile) {
  std::string out(1, static_cast<char>(mode & ~1));
  auto add = [&](int ext, const mapkit::Bytes& bytes) {
    out += static_cast<char>(ext);
    out += static_cast<char>(bytes.size() & 0xFF);
    out += static_cast<char>(bytes.size() >> 8);
    out += bytes;
  };
  // The index byte is the subfile's position in kExtensions, the same table the target indexes
  // when it unpacks, so both programs have to be built with one order of that table. Marine
  // subfiles are not written in this form.
  for (const mapkit::Subfile& s : mapkit::WriteSubfiles(map))
    for (int i = 0; i < 8; ++i)
      if (s.ext == mapfuzz::kExtensions[i] && s.ext != ".MAR") add(i, s.bytes);
  // The sort file is no part of the map, so it is not found by the loop and goes in at the fixed
  // index 7. The target passes a sort name to the open call only when the mode has bit 0x10.
  if (sortFile) add(7, *sortFile);
  return out;
}

// Builds the container form: bit 0 is set and the container follows with no length, because the
// target takes everything after the mode byte as one file.
std::string Packed(const mapkit::Map& map, std::uint8_t mode) {
  return std::string(1, static_cast<char>(mode | 1)) + mapkit::ContainerFile(map);
}

// Starts from the small map and fills in optional sections, so that the header readers meet long
// headers and non-empty tables. Most payloads are plain filler: they give sections a size and a
// record size, not meaningful contents.
mapkit::Map Rich() {
  mapkit::Map m = mapkit::SmallMap();
  m.name = mapfuzz::kMapName;
  m.tre.flags = 0x0002001F;
  // Has to agree with the records two lines below, which are 4 bytes each.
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
  // Four bytes of index at 2 bytes a record make two whole records.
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
  // The target reads up to eight marine records and then one past the last. Only the container
  // seed of this map carries them, since Separate leaves that subfile out.
  m.mar->records = {record, record};
  return m;
}

// One half size serves for both width and height. firstChild counts subdivisions from 1, so 0
// means no children and 2 means the second element of the vector.
mapkit::Subdivision Sub(std::int32_t lat, std::int32_t lon, std::uint16_t half, bool last,
                        std::uint16_t firstChild = 0) {
  mapkit::Subdivision s;
  s.lat = lat;
  s.lon = lon;
  s.halfWidth = s.halfHeight = half;
  s.lastInChain = last;
  s.firstChild = firstChild;
  return s;
}

// Two levels of subdivisions with classic, indexed and extended points,
// precision streams, an information block, fields and a compact block.
mapkit::Map Points() {
  mapkit::Map m = mapkit::SmallMap();
  m.name = mapfuzz::kMapName;
  m.tre.points.records.clear();
  // The last number of each level is its count of subdivisions: one in level 1 and two in level 0,
  // which together match the three subdivisions set next. Change one and the other has to follow.
  m.tre.levels = {{1, 22, 1}, {0, 24, 2}};
  // The parent names subdivision 2 as its first child. The children form a chain that ends at the
  // one marked last, here the third.
  m.tre.subdivisions = {Sub(0x100000, 0x200000, 0x80, true, 2), Sub(0x100000, 0x1F0000, 0x20, false),
                        Sub(0x100000, 0x210000, 0x20, true)};
  mapkit::ObjectData d1, d2, d3;
  d1.points = mapkit::ClassicPoint({0x04, 0x10, false, std::nullopt, 1, 1});
  d2.indexed = mapkit::IndexedPoint({0x2A, 0x20, false, std::nullopt, 2, 3});
  d2.points = mapkit::ClassicPoint({0x2C, 0x30, false, 5, 4, 0}) +
              mapkit::ClassicPoint({0x2D, 0x123, true, std::nullopt, 0, 4});
  d3.points = mapkit::ClassicPoint({0x2E, 0x40, false, std::nullopt, -1, -1});
  mapkit::Bytes data;
  mapkit::ObjectData* parts[] = {&d1, &d2, &d3};
  for (int i = 0; i < 3; ++i) {
    // The offset is taken before this part is appended, so it is the start of the part. kinds is
    // derived from the same object data, which keeps the declared kinds and the stored bytes in
    // step.
    m.tre.subdivisions[i].rgnOffset = static_cast<std::uint32_t>(data.size());
    m.tre.subdivisions[i].kinds = mapkit::Kinds(*parts[i]);
    data += mapkit::SubdivisionData(*parts[i]);
  }
  // Set after the loop, when the data is complete: it marks where the last subdivision's data
  // ends.
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  m.rgn.data = data;
  m.rgn.common.headerLength = 125;
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{0, 0, 0};
  mapkit::DeclareFields(m.rgn.extPoints, {{0, 1}, {5, 1}}, true);
  m.rgn.extPoints.word3 = 1;
  mapkit::ExtPoint a{0x2F, 3, 2, -1, 0x77};
  a.trailer = mapkit::Bytes(1, '\0');
  mapkit::ExtPoint b{0x0B, 1, 0, 0};
  b.info = mapkit::InfoBlock(mapkit::InfoRecord(7, 0x55), 2);
  b.fields = mapkit::PresenceWord(3, 1) + "ab" + mapkit::Bytes("\x0F\x0C", 2);
  b.trailer = mapkit::Bytes(1, '\0');
  const mapkit::Bytes ext2 = mapkit::ExtPointRecord(a) + mapkit::CompactBlockRecord(31, 2, "xyz") +
                             mapkit::ExtPointRecord(b);
  m.rgn.extPoints.data = ext2;
  m.rgn.precision = mapkit::PrecisionStream(2, {{1, -1}, {-4, 3}, {2, 0}, {3, 3}, {1, 1}, {0, 0}, {2, -3}});
  // The flags have to be final before the loop below, because every record is serialized with
  // them. The record size of 12 has room for the three 32-bit values set there.
  m.tre.extFlags = 0x4 | (2u << 11) | (1u << 16);
  m.tre.extRecordSize = 12;
  // Three subdivisions need four entries, since each one's data runs from its own entry to the
  // next. The ranges here are 0 to 0, 0 to the full size, and full size to full size, so all the
  // extended points belong to the second subdivision.
  const std::uint32_t extOffsets[] = {0, 0, static_cast<std::uint32_t>(ext2.size()),
                                      static_cast<std::uint32_t>(ext2.size())};
  // These are bounds in the same start-to-next form: classic gives the subdivisions 0 to 0, 0 to 2
  // and 2 to 3, and extended continues from there with 3 to 3, 3 to 5 and 5 to 6.
  const std::uint32_t classic[] = {0, 0, 2, 3}, extended[] = {3, 3, 5, 6};
  for (int i = 0; i < 4; ++i) {
    mapkit::ExtRecord r;
    r.points = extOffsets[i];
    r.precision[2] = extended[i];
    r.precision[5] = classic[i];
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

// A code-table section of two tables and coded line and area streams.
mapkit::Map Coded() {
  mapkit::Map m = mapkit::SmallMap();
  m.name = mapfuzz::kMapName;
  m.rgn.common.headerLength = 125;
  m.rgn.flags = (2u << 1) | (7u << 5);
  // Each pair is a symbol and its code length. Lengths 1, 2, 3, 4 and 4 fill the code space
  // exactly (1/2 + 1/4 + 1/8 + 1/16 + 1/16 = 1), so a changed length needs another changed to
  // match. Symbol 0x1FF needs 9 bits, hence the wider symbol width on the next line.
  mapkit::CodeTable deltas{{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0x1FF, 4}}, 2};
  deltas.symbolWidth = 16;
  mapkit::CodeTable packed{{{17, 1}, {1, 2}, {31, 3}, {3, 3}}, 1, true, 5};
  // The order fixes the table numbers: the packed table comes first and the delta table second.
  // The 2 in the flags above is their count.
  m.rgn.fifth = mapkit::CodeTableBlock(packed) + mapkit::CodeTableBlock(deltas);
  // Both streams below are encoded with the delta table, so they decode only when the second table
  // is the one in use.
  const mapkit::Encoder codes(deltas);
  mapkit::CodedPoly line;
  line.lonSign = -1;
  line.attributes = true;
  line.presenceBits = true;
  line.explicitWidth = 4;
  line.firstAttribute = 5;
  line.precision = {{3, 1}};
  line.points = {{-1, 2, 1}, {-3, 1}, {0, 0}};
  line.endPair = true;
  mapkit::CodedPoly area;
  area.line = false;
  area.points = {{1, 0}, {0, 3}, {2, 2}, {0, 0}};
  area.endPair = true;
  // The two streams lie back to back without a subdivision being set up for them here. The target
  // also decodes at positions taken from its input, which is how it can land on them.
  m.rgn.data = mapkit::CodedPolyStream(line, codes).bytes() + mapkit::CodedPolyStream(area, codes).bytes();
  return m;
}

// A packed road's NET record with names, an address block and extras.
mapkit::Bytes PackedRoadRecord() {
  mapkit::PackedRoadRecord r;
  r.names = {{0x10, {}, true}, {0x20}};
  mapkit::PackedAddress a;
  a.postal = mapkit::PackedPlaceList{3, 34, 0x44, 1, {{0, 2, {1}}}};
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 8, 5);
  // The number stream is written in order, header first, and its bytes are taken only after the
  // last entry.
  w.BothSides(0x01, 0, 0, 4, 1, 4);
  a.stream1 = w.bytes();
  a.extraLists = {mapkit::ExtraSingleList(1, 3, 1)};
  r.address = mapkit::PackedAddressBody(a);
  mapkit::PackedExtras e;
  e.nibbles = {1, 2};
  e.extraValue = 5;
  e.extCount = 1;
  e.ext = mapkit::AccessKind1(1, 0x01);
  r.extras = e;
  return mapkit::PackedRoadRecordBytes(r);
}

// Lines and areas in two levels, and a packed road network with its network
// lines and compact points in the first subdivision of level 0; with
// `records` the roads have their NET records.
mapkit::Map Network(bool records = false) {
  mapkit::GenerateOptions o;
  // One parent and two children give three subdivisions: element 0 is the parent, elements 1 and 2
  // are level 0. The indices used below rely on this.
  o.parents = 1;
  o.children = 2;
  mapkit::Map m = mapkit::Generate(o).map;
  m.name = mapfuzz::kMapName;
  m.rgn.common.headerLength = 125;
  mapkit::PackedNetwork roads;
  mapkit::PackedRoad a;
  a.lineType = 5;
  a.nodes = {{0x100000, 0x1E8000}, {0x100400, 0x1E8800}, {0x100000, 0x1E9000}};
  // One list for each stretch between neighbouring nodes, so three nodes need two lists. The first
  // stretch runs from 0x100000 through 0x100100 to 0x100400 in latitude.
  a.between = {{{0x100100, 0x1E8200}}, {{0x100200, 0x1E8C00}}};
  mapkit::PackedRoad b;
  b.lineType = 6;
  b.coded = false;
  b.nodes = {{0x0FF000, 0x1E7000}, {0x0FF800, 0x1E7800}};
  // Both roads share one record's contents; the seeds without records leave the field unset.
  if (records) a.record = b.record = PackedRoadRecord();
  roads.roads = {a, b};
  // Has to come before the network section is built, since that section refers to the places where
  // the roads were put.
  const auto places = mapkit::AddPackedNetwork(m, roads, 0);
  // Subdivision 2 (the first of level 0) gets the network lines.
  mapkit::Bytes& data = m.rgn.data;
  const mapkit::Bytes net = mapkit::NetworkSection(places);
  const std::uint32_t at = static_cast<std::uint32_t>(data.size());
  mapkit::ObjectData d;
  d.network = net;
  data += mapkit::SubdivisionData(d);
  // The subdivision is pointed at the newly appended data instead of what the generator gave it.
  // With kinds 0 and networkLines set, it has network lines and no classic objects.
  m.tre.subdivisions[1].rgnOffset = at;
  m.tre.subdivisions[1].kinds = 0;
  m.tre.subdivisions[1].networkLines = true;
  // Starts at the end of the data and so is empty. Its offset still has to be set, because it
  // closes the range of the subdivision before it.
  m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(data.size());
  m.tre.subdivisions[2].kinds = 0;
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  const mapkit::Bytes compact = mapkit::CompactPointsRecord(1, {{1, 0, 0x10}, {2, 0, 0x11, 1}});
  m.rgn.extPoints.data = compact;
  m.tre.extFlags = 0x4;
  m.tre.extRecordSize = 4;
  // Four offsets for three subdivisions, as in Points: the compact points belong to the second.
  for (std::uint32_t o2 : {0u, 0u, static_cast<std::uint32_t>(compact.size()),
                           static_cast<std::uint32_t>(compact.size())}) {
    mapkit::ExtRecord r;
    r.points = o2;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

// Routed classic roads with address blocks.
mapkit::Map ClassicRoads() {
  mapkit::Map m = mapkit::GeneratedRoadMap(6, 3);
  m.name = mapfuzz::kMapName;
  // Dereferences the optional routing part, so the generated road map has to come with one.
  m.nod->flags = 0x4000;
  return m;
}

// Labels in one encoding with dictionary words, tagged records and the
// place and service tables; the sort ids of the seeds' sort file.
mapkit::Map Labels(std::uint8_t encoding) {
  mapkit::Map m = mpltest::RichLabels(encoding);
  m.name = mapfuzz::kMapName;
  // Both ids match the 1, 1 entry that main puts in the sort file.
  m.lbl.sortId1 = m.lbl.sortId2 = 1;
  return m;
}

// Named streets with address blocks, places and the sorted road index.
mapkit::Map Streets() {
  // The fixture fills this in with the placements; only the map is needed here.
  mapkit::PlacedStreets placed;
  mapkit::Map m = mpltest::TownMap(&placed);
  m.name = mapfuzz::kMapName;
  return m;
}

// Points with information in every stored form.
mapkit::Map NamedAs(mapkit::Map m) {
  // Takes the map by value, so a fixture's result can be renamed and returned in one expression.
  // The target opens every map under this name.
  m.name = mapfuzz::kMapName;
  return m;
}

}  // namespace

// Returns 2 for wrong usage and 1 when a seed cannot be written. All seeds are built before the
// first file is opened.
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
  mapkit::Map records = mpltest::RichRecords();
  records.name = mapfuzz::kMapName;
  // The numbers are mode bytes. 0x0A | 0x10 | 0x40 is 0x5A: page size entry 5, sort file on, map
  // information argument 2. The last two entries are not maps: the target hands everything after
  // the mode byte to the traffic and draw-type readers as well, and the 5 of the draw-type seed
  // gives that reader the argument 2.
  const struct {
    const char* name;
    std::string bytes;
  } seeds[] = {
      {"small-separate", Separate(small, 0x00, nullptr)},
      {"small-container", Packed(small, 0x02)},
      {"rich-separate", Separate(Rich(), 0x0A | 0x10 | 0x40, &sortFile)},
      {"rich-container", Packed(Rich(), 0x0C | 0x60)},
      {"points-separate", Separate(Points(), 0x00, nullptr)},
      {"points-container", Packed(Points(), 0x06)},
      {"coded-separate", Separate(Coded(), 0x04, nullptr)},
      {"network-separate", Separate(Network(), 0x00, nullptr)},
      {"network-container", Packed(Network(), 0x08)},
      {"packed-roads-separate", Separate(Network(true), 0x00, nullptr)},
      {"classic-roads-separate", Separate(ClassicRoads(), 0x00, nullptr)},
      {"classic-roads-container", Packed(ClassicRoads(), 0x0E)},
      {"labels-coded-separate", Separate(Labels(11), 0x00, nullptr)},
      {"labels-sixbit-container", Packed(Labels(6), 0x02)},
      {"labels-sorted-separate", Separate(Labels(9), 0x10, &sortFile)},
      {"streets-separate", Separate(Streets(), 0x00, nullptr)},
      {"streets-container", Packed(Streets(), 0x0A)},
      {"point-info-separate", Separate(NamedAs(mpltest::RichPointMap()), 0x00, nullptr)},
      {"road-points-separate", Separate(NamedAs(mpltest::RoadPointMap()), 0x00, nullptr)},
      {"records-separate", Separate(records, 0x00, nullptr)},
      {"records-container", Packed(records, 0x04)},
      {"traffic", std::string(1, '\x01') + mpltest::SampleTraffic()},
      {"drawtypes", std::string(1, '\x05') + mpltest::SampleDrawTypes()},
  };
  for (const auto& s : seeds) {
    // An existing seed of the same name is replaced, so the tool can be run again on the same
    // folder.
    std::ofstream out(dir / s.name, std::ios::binary | std::ios::trunc);
    out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
