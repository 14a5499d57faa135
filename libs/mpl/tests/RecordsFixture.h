#pragma once
// Maps whose LBL subfile carries the marine and other record tables written
// by mapkit: the tide section, point properties, long texts and the
// Japanese address tables.

#include <optional>

#include "mapkit/MapKitMarine.h"
#include "mapkit/MapKitRecords.h"
#include "mpl/tests/LabelsFixture.h"

namespace mpltest {

// The small map with a LBL header long enough for every table (the housing
// area table included) and 8-bit labels.
inline mapkit::Map RecordsMap(const mapkit::Bytes& labels = mapkit::Bytes(1, '\0')) {
  mapkit::Map m = LabelMap(9, labels);
  m.lbl.common.headerLength = 374;
  return m;
}

// The tide section (header offset 196) and point properties (87) of a map.
inline void PutTideSection(mapkit::Map& m, const mapkit::Bytes& tide, const mapkit::Bytes& properties = {}) {
  m.lbl.sections[196] = {tide, std::nullopt, std::nullopt};
  if (!properties.empty()) m.lbl.sections[87] = {properties, std::nullopt, std::nullopt};
}

// The long-text section (header offset 222) with its shift and default
// code-table byte.
inline void PutLongTexts(mapkit::Map& m, const mapkit::Bytes& records, std::uint8_t shift, std::uint8_t table) {
  m.lbl.sections[222] = {records, std::nullopt, std::nullopt};
  m.lbl.common.fields.push_back({234, 1, shift});
  m.lbl.common.fields.push_back({235, 1, table});
}

}  // namespace mpltest

namespace mpltest {

// A map with every table these readers use: a tide section with station
// headers, constituents, a reference station, monthly values and a level
// table; station point records; light lists and linked-record streams in the
// RGN data (at `RichRecordsRgnStart` after the object data); long texts; and
// the Japanese tables with their sorted lists.
inline mapkit::Map RichRecords() {
  mapkit::LabelData d;
  auto label = [&](const char* t) { return d.Add(mapkit::EightBitLabel(t)); };
  mapkit::Bytes tide = mapkit::TideHeaderBytes({5, true, 30, 1234});
  tide += mapkit::ConstituentBytes({0x123, 7, 0x2AB});
  tide += mapkit::ConstituentBytes({0xABC, 10, 0x1234, false, true, 6, 0x5DE, 9, -200});
  tide += mapkit::ConstituentBytes({0x789, 9, 0xF123, true, true, 1});
  tide += mapkit::TideHeaderBytes({2, false, std::nullopt, 77, true, true});
  tide += mapkit::ConstituentBytes({0x222, 2, 0x22, true});
  tide += mapkit::StreamTrailer(0x9A5, true);
  const auto station = static_cast<std::uint32_t>(tide.size());
  mapkit::TideStation s;
  s.minutes = 15;
  s.extended = true;
  s.wideK5 = true;
  s.further = 0;
  s.tableA = {{0x18, {1, 2, 3, -4, 5, 6, 7, 8}}};
  s.tableB = {{0xFF, {{1, 2}, {3}, {4}, {5}}}};
  tide += mapkit::TideStationBytes(s);
  tide += mapkit::MonthlyValues(5, true, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  const auto levels = static_cast<std::uint32_t>(tide.size());
  tide += mapkit::LevelTable(0x1A1, 9, {1, 2, 3});
  mapkit::Bytes props("\x00\x00\x00", 3);
  props += mapkit::Bytes("\x05", 1) + mapkit::Bytes("\xFF\xFF\x00\x12\x34\x56\x78", 7);
  mapkit::TidalStream ts;
  ts.reference = station;
  ts.levels = levels;
  ts.flags = 0x7F;
  for (auto& t : ts.tables)
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = i % 3 ? 20 + i : 511;
  props += mapkit::TidalStreamBytes(ts);

  mapkit::Bytes rgn = mapkit::SectorList({{450, 2, 9}, {1350, 3, 12}, {2000, 1, 1, true}});
  rgn += mapkit::FlashItems({{5, 3}, {68, 0}, {10, 1}, {3, 2}});
  mapkit::LinkedRecord a{0x100000, 0x200000, false, 0x55, 0, 0x80 | 0x100 | 0x2A, -1234, "SKIP", 2, 1};
  mapkit::LinkedRecord b{0x300000, 0x400000, false, 0x66, 2, 0x40 | 0x15, std::nullopt, {}, 3, 0, {0x11, 0x80000022}};
  rgn += mapkit::LinkedStreams({a, b}, true, true, 2);

  const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
  mapkit::Bytes texts = mapkit::LongTextRecord({{"FIRST PART"}, {"CODED", true, 1, 2, 0}}, 2, &flat);
  texts.resize(16, '\0');
  texts += mapkit::LongTextRecord({{"LONG", true, 1, 1, std::nullopt}}, 1, &flat);

  std::vector<mapkit::JpnRecord> prefectures = {{label("AICHI"), false, label("AICHI-R"), 1, 0},
                                                {label("BBB"), true, label("BBB-R"), 1, 2},
                                                {label("CHIBA"), false, label("CHIBA-R"), 3, 2}};
  std::vector<mapkit::JpnRecord> cities = {{label("N2"), false, label("R1"), 1, 0},
                                           {label("N1"), false, label("R2"), 2, 1},
                                           {label("N3"), false, label("R3"), 3, 1}};
  mapkit::Bytes areas;
  for (std::int32_t k = 1; k <= 3; ++k) areas += mapkit::HousingAreaRecord({label("H"), label("HR"), k << 20, -k << 20}, 12);

  mapkit::Map m = RecordsMap(d.bytes());
  m.rgn.fifth = mapkit::CodeTableBlock(mapkit::FlatCodeTable(8));
  m.rgn.data += rgn;
  m.tre.extFlags = 2u << 11;
  PutTideSection(m, tide, props);
  PutLongTexts(m, texts, 4, 0);
  m.lbl.sections[306] = {rgn, 1, 0};
  m.lbl.sections[236] = {mapkit::JpnTable(prefectures, 1, 1, 8), 8, 1u << 3};
  m.lbl.sections[250] = {mapkit::JpnTable(cities, 1, 1, 8), 8, 1u << 3};
  m.lbl.sections[264] = {areas, 12, 0};
  m.lbl.sections[346] = {mapkit::SortedList({2, 1}, 2) + mapkit::SortedList({1}, 1), 1, 0};
  m.lbl.sections[360] = {mapkit::SortedList({1}, 1) + mapkit::SortedList({1}, 1), 1, 0};
  return m;
}

// A traffic file of three countries and a second section.
inline mapkit::Bytes SampleTraffic() {
  mapkit::Trf t;
  t.coordinateWidth = 20;
  t.dataEnd = 0x10000;
  t.extraLimit = 0x100;
  mapkit::TrfCountry c;
  c.references = {1, 2, 3};
  c.recordSizes = {1, 1, 1};
  t.countries = {c, c, c};
  t.second = mapkit::Bytes(12, 'x');
  t.secondRecordSize = 4;
  return mapkit::WriteTrf(t);
}

// A draw-type file as ExerciseDrawTypes reads it: 4 bytes, an index of two types,
// then their records (palette and night images, colours per pixel).
inline mapkit::Bytes SampleDrawTypes() {
  mapkit::TypImage a;
  a.width = a.height = 8;
  a.flags = 3;
  a.day.mode = 1;
  a.day.palette = {1, 2, 3};
  a.day.bitmap = mapkit::Bytes(16, '\x1B');
  a.night.mode = 2;
  a.night.palette = {4, 5};
  a.night.bitmap = mapkit::Bytes(8, '\x55');
  mapkit::TypImage b;
  b.width = 3;
  b.height = 2;
  b.day.mode = 3;
  b.day.pixels = {1, 2, 3, 4, 5, 6};
  const mapkit::Bytes one = mapkit::TypTypeRecord({mapkit::TypImageRecord(a), mapkit::TypImageRecord(b)});
  const mapkit::Bytes two = mapkit::TypTypeRecord({mapkit::TypImageRecord(b)});
  return mapkit::Bytes(4, 'T') + mapkit::TypIndex({{1, 0}, {5, static_cast<std::uint32_t>(one.size())}}) + one + two;
}

}  // namespace mpltest
