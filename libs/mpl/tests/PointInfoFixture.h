#pragma once
// Maps whose points carry information: a label subfile with point
// properties, place, highway and exit tables and a phone-template table,
// and RGN information records placed in the subdivision data.

#include <cstring>
#include <string>
#include <vector>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitPointInfo.h"
#include "mapkit/MapKitRoads.h"
#include "mapkit/tests/GoldenBytes.h"
#include "mpl/tests/MapFixture.h"
#include "mpl/tests/NetworkFixture.h"

namespace mpltest {

// Labels of the information maps, by their text.
struct InfoLabels {
  mapkit::LabelData data;
  std::vector<std::pair<std::string, std::uint32_t>> refs;
  std::uint32_t Add(const std::string& text) {
    for (const auto& [t, r] : refs)
      if (t == text) return r;
    const std::uint32_t r = data.Add(mapkit::EightBitLabel(text));
    refs.push_back({text, r});
    return r;
  }
};

// The small map with 8-bit labels, `cities` cities, 3 postal codes, 2
// highways, 2 exit-service entries, the phone templates and the point
// properties; the LBL header reaches the phone-template table.
inline mapkit::Map InfoMap(InfoLabels& labels, const mapkit::Bytes& props, std::uint32_t flags,
                           std::uint32_t cities = 3, const std::vector<std::uint32_t>& templates = {},
                           std::uint32_t templateFlags = 0) {
  mapkit::Map m = mapkit::SmallMap();
  mapkit::Lbl& lbl = m.lbl;
  const std::uint32_t city = labels.Add("TOWN"), hwy = labels.Add("I-5");
  lbl.encoding = 9;
  lbl.codePage = 1252;
  lbl.common.headerLength = 486;
  mapkit::Bytes cityRecords;
  for (std::uint32_t i = 0; i < cities; ++i) {
    mapkit::CityRecordSpec c;
    c.label = city;
    cityRecords += mapkit::CityRecord(c);
  }
  if (cities) lbl.sections[59] = {cityRecords, 5, 0};
  lbl.sections[114] = {mapkit::PostalCodeRecord(city) + mapkit::PostalCodeRecord(city) + mapkit::PostalCodeRecord(city), 3,
                       std::nullopt};
  lbl.sections[128] = {mapkit::HighwayRecord(hwy, 1) + mapkit::HighwayRecord(city, 1), 6, std::nullopt};
  lbl.sections[142] = {mapkit::ExitServiceRecord(city, true, 1, 1, std::nullopt) +
                           mapkit::ExitServiceRecord(city, true, 2, 1, std::nullopt),
                       4, 0};
  if (!templates.empty()) lbl.sections[458] = {mapkit::PhoneTemplateTable(templates), 3, templateFlags};
  lbl.pointProps = props;
  lbl.pointPropsFlags = flags;
  lbl.labels = labels.data.bytes();
  return m;
}

// A point of the LBL form.
inline MDB_point_type InfoPoint(std::int32_t info, std::uint16_t type = 0x2F) {
  MDB_point_type p{};
  p.type = type;
  p.info = info;
  p.label = -1;
  return p;
}

inline std::string Narrow(const char* text) { return std::string(text); }

// UTF-16 text of a record's byte buffer, as narrow characters.
inline std::string FromWide(const char* buffer, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = 0;
    std::memcpy(&c, buffer + i, 2);
    if (!c) break;
    out += static_cast<char>(c);
  }
  return out;
}

constexpr std::int32_t kInfoLat = 0x100000, kInfoLon = 0x200000;

// Classic points with properties records of every field, and extended
// points with RGN information records, one with a phone template.
inline mapkit::Map RichPointMap() {
  InfoLabels labels;
  const std::uint32_t main = labels.Add("MAIN ST"), unit = labels.Add("12-1A"), exit = labels.Add("EXIT 5");
  mapkit::PointProperties full;
  full.label = labels.Add("CAFE");
  full.number = mapkit::NumberLabel(unit);
  full.street = main;
  full.city = 1;
  full.postal = 2;
  full.phone = mapkit::PackedNumber("5551234");
  full.exit = mapkit::ExitField{exit, true, 1, 1u};
  full.attached = mapkit::AttachedBlock(mapkit::Bytes(6, '\x11'), 4);
  full.extras = mapkit::test::Hex("FF 01 02 03 04 05 06 07 08 09 0A 0B 0C 09 11 11 11 11");
  full.second = mapkit::test::Hex("5A 00");
  full.further = 3;
  full.trailing = 0x21;
  mapkit::PointProperties masked;
  masked.presence = 0x0C;
  masked.city = 2;
  masked.postal = 1;
  const mapkit::Bytes props = mapkit::PointPropertiesRecord(full) + mapkit::PointPropertiesRecord(masked);
  const std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x2000 | 0x80000 | 0x400000;
  const std::uint32_t area = labels.Add("(3)3-4");
  mapkit::Map m = InfoMap(labels, props, flags, 3, {area}, 2);
  m.tre.points.records.clear();
  m.tre.levels = {{0, 24, 1}};
  m.tre.subdivisions = {Sub(kInfoLat, kInfoLon, 0x100, true)};
  mapkit::ObjectData d;
  const auto second = static_cast<std::uint32_t>(mapkit::PointPropertiesRecord(full).size());
  d.points = mapkit::ClassicPoint({0x2F, 0, true, std::nullopt, 1, 1}) +
             mapkit::ClassicPoint({0x20, second, true, std::nullopt, 4, 0}) +
             mapkit::ClassicPoint({0x2A, labels.Add("INN"), false, std::nullopt, -16, 0});
  m.tre.subdivisions[0].kinds = mapkit::Kinds(d);
  m.rgn.data = mapkit::SubdivisionData(d);
  m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
  // An extended point whose information record has every field and an
  // optional part with a phone template.
  mapkit::RgnInfo r;
  r.labelSkip = 0;
  r.number = "42";
  r.street = main;
  r.city = 1;
  r.cityBits = 2;
  r.postal = 0;
  r.postalBits = 2;
  r.phone = "5551234567";
  mapkit::LsbBits bits = mapkit::RgnInfoBits(r);
  bits.Put(1, 1);
  bits.Put(0x21, 1);  // trailing: ((flags >> 14) & 0x1F) + 1 = 1 bit
  bits.Put(1, 1);     // further label
  bits.Put(5, 22);
  bits.Put(1, 2);     // template 1
  bits.Put(1, 1);     // second block
  for (char c : mapkit::Varnum(2)) bits.Put(static_cast<std::uint8_t>(c), 8);
  bits.Put(0x5A, 8);
  bits.Put(0, 8);
  mapkit::ExtPoint e{0x0B, 0, 2, 2, std::nullopt, mapkit::RgnInfoRecord(bits.bytes(), false, true), {}, {}};
  m.rgn.common.headerLength = 125;
  m.rgn.extPoints.data = mapkit::ExtPointRecord(e);
  m.tre.extFlags = 0x4;
  m.tre.extRecordSize = 4;
  // Where the subdivision's extended points start, and where they end.
  mapkit::ExtRecord start, end;
  end.points = static_cast<std::uint32_t>(m.rgn.extPoints.data.size());
  m.tre.extRecords = {mapkit::ExtRecordBytes(start, m.tre.extFlags), mapkit::ExtRecordBytes(end, m.tre.extFlags)};
  m.lbl.labels = labels.data.bytes();
  return m;
}

// Compact points on a packed road with an address block.
inline mapkit::Map RoadPointMap() {
  mapkit::PackedNetwork net = Roads();
  mapkit::PackedRoadRecord r;
  r.names = {{1}, {6}};
  mapkit::PackedAddress a;
  a.postal = mapkit::PackedPlaceList{3, 2, 7, 1};
  a.city = mapkit::PackedPlaceList{0, 2};
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 6, 0, 6, 100, 7);
  w.BothSides(0x01, 0, 0, 11, 1, 11);
  w.BothSides(0x01, 0, 0, 11, 0, 11);
  a.stream1 = w.bytes();
  mapkit::NumberStreamWriter v(true);
  v.Header(0, 6, 0, 6, 30, 6);
  v.BothSides(0x01, 0, 1, 3, 2, 3, true);
  a.stream2 = v.bytes();
  r.address = mapkit::PackedAddressBody(a);
  net.roads[0].record = mapkit::PackedRoadRecordBytes(r);
  for (std::size_t i = 1; i < net.roads.size(); ++i) net.roads[i].record = mapkit::PackedRoadRecordBytes({});
  std::vector<mapkit::CompactPoint> points(3);
  mapkit::RoadPoi poi;
  poi.side = 1;
  poi.name = 1;
  poi.number = 5;
  poi.extraLabel = std::optional<std::uint32_t>{6};
  poi.phone = "5551234";
  points[0] = {0, 0, 1u, std::nullopt, mapkit::RoadPoiBits(poi).bytes()};
  poi.flag = true;
  poi.numberBits = 22;
  poi.number = 6;
  points[1] = {1, 0, 6u, std::nullopt, mapkit::RoadPoiBits(poi).bytes()};
  points[2] = {2, 0, std::nullopt, std::nullopt, mapkit::Bytes("AB\0", 3) + mapkit::RoadPoiBits(poi).bytes()};
  mapkit::Map m = NetworkMap(mapkit::CompactPointsRecord(1, points, 0x3E), net);
  m.net->addressOption = 1;
  m.net->addressGateBase = 15;
  m.lbl.encoding = 9;
  return m;
}

}  // namespace mpltest
