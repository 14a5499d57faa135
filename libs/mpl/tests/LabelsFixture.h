#pragma once
// Maps whose label data holds labels written by mapkit in one encoding.

#include <map>
#include <string>
#include <vector>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitNetwork.h"
#include "mpl/tests/MapFixture.h"

namespace mpltest {

using mapkit::Bytes;

// The small map with the given label data and encoding; the RGN header
// reaches its code-table section, whose table 0 is an 8-bit flat table.
inline mapkit::Map LabelMap(std::uint8_t encoding, const mapkit::Bytes& labels, std::uint16_t codePage = 1252) {
  mapkit::Map m = mapkit::SmallMap();
  m.lbl.encoding = encoding;
  m.lbl.labels = labels;
  m.lbl.codePage = codePage;
  m.rgn.common.headerLength = 125;
  m.rgn.fifth = mapkit::CodeTableBlock(mapkit::FlatCodeTable(8));
  return m;
}

// A city of a map's city table: in a region, or with `country` directly in
// a country.
struct PlaceCity {
  const char* name;
  std::uint16_t place;
  bool country;
};
struct PlaceRegion {
  const char* name;
  std::uint16_t country;
};
using PlaceLabels = std::map<std::string, std::uint32_t>;

// A map whose label subfile holds the country, region and city tables of
// these places (records numbered from 1 in the given order) and the further
// labels `others`; `labels` receives every name's label offset.
inline mapkit::Map PlaceTablesMap(const std::vector<PlaceCity>& cities, const std::vector<PlaceRegion>& regions,
                                  const std::vector<const char*>& countries, const std::vector<const char*>& others,
                                  PlaceLabels* labels) {
  mapkit::LabelData d;
  auto add = [&](const char* name) { return (*labels)[name] = d.Add(mapkit::EightBitLabel(name)); };
  Bytes countryTable, regionTable, cityTable;
  for (const char* c : countries) countryTable += mapkit::CountryRecord(add(c), 0, std::nullopt, std::nullopt, 0);
  for (const PlaceRegion& r : regions) regionTable += mapkit::RegionRecord(r.country, add(r.name), 0, std::nullopt);
  for (const PlaceCity& c : cities) {
    mapkit::CityRecordSpec spec;
    spec.label = add(c.name);
    spec.place = c.place;
    spec.country = c.country;
    cityTable += mapkit::CityRecord(spec);
  }
  for (const char* o : others) add(o);
  mapkit::Map m = LabelMap(9, d.bytes());
  m.lbl.sections[31] = {countryTable, 3, 0};
  m.lbl.sections[45] = {regionTable, 5, 0};
  m.lbl.sections[59] = {cityTable, 5, 0};
  return m;
}

// Narrow text of a label reference and the status.
inline int ReadLabel(MDB_work_area_tag_type* ctx, std::uint32_t ref, std::string* text, std::uint32_t size = 152,
                     std::uint32_t options = 0, std::uint32_t* next = nullptr) {
  std::string buffer(size, '\x7F');
  const int st = MDB_lbl_read_text(ctx, ref, buffer.data(), size, options, next);
  *text = buffer.c_str();
  return st;
}

// A map whose labels, in `encoding`, hold every marker, escapes, dictionary
// words and tagged records, with place and service tables.
inline mapkit::Map RichLabels(std::uint8_t encoding) {
  const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
  auto encode = [&](const std::string& t) -> Bytes {
    switch (encoding) {
      case 6: return mapkit::SixBitLabel(t);
      case 7: return mapkit::SevenBitLabel(t);
      case 11: return mapkit::CodedLabel(t, flat);
      default: return mapkit::EightBitLabel(t);
    }
  };
  const bool eight = encoding >= 9;
  mapkit::LabelData d;
  const std::uint32_t word = d.Add(encode("STREET"));
  d.Add(encode("\x01" "95\x1D" "ALT"));
  d.Add(encode("HWY\x1E" "12\x1F" "BYPASS"));
  d.Add(encode(eight ? "A\x07\x45" "B\x07\x05\x02" "C" : "ABC"));
  d.Add(encode(eight ? "M\x80\x81" "X" : "MX") + mapkit::TaggedRecord({1, 2, 1}, 1, 0x04));
  d.Add(encode(eight ? "\x82\x07\x82" : "Z"));
  mapkit::Map m = mpltest::LabelMap(encoding, d.bytes(), encoding == 10 ? 932 : 1252);
  mapkit::Lbl& lbl = m.lbl;
  lbl.common.headerLength = 306;
  if (encoding == 11)
    lbl.sections[292] = {mapkit::WordDictionary({{0x80, 0x800000 | word}, {0x81, word}}, 3), 3, std::nullopt};
  lbl.sections[278] = {mapkit::TokenTable({'H', 0xC00000 | word}), 3, 1 | (1u << 2)};
  lbl.sections[31] = {mapkit::CountryRecord(2, 1, 4, 1u, 1) + mapkit::CountryRecord(3, 3, 1, std::nullopt, 1), 5, 3};
  lbl.sections[45] = {mapkit::RegionRecord(1, 4, 0, 2) + mapkit::RegionRecord(2, 5, 0, 1), 6, 1};
  mapkit::CityRecordSpec c;
  c.label = 3;
  c.place = 1;
  c.extension = 2 | (1u << 14);
  mapkit::CityRecordSpec c2 = c;
  c2.extension = 5 | (3u << 14);
  mapkit::CityRecordSpec c3 = c;
  c3.place = 2;
  c3.country = true;
  c3.extension = 0;
  lbl.sections[59] = {mapkit::CityRecord(c) + mapkit::CityRecord(c2) + mapkit::CityRecord(c3), 7, 1};
  lbl.sections[114] = {mapkit::PostalCodeRecord(2) + mapkit::PostalCodeRecord(3), 3, std::nullopt};
  lbl.sections[128] = {mapkit::HighwayRecord(2, 1) + mapkit::HighwayRecord(3, 2), 6, std::nullopt};
  lbl.sections[156] = {Bytes(9, '\0'), 3, std::nullopt};
  lbl.sections[142] = {mapkit::ExitServiceRecord(2, false, 1, 1, 1) + mapkit::ExitServiceRecord(3, true, 1, 1, 1), 5, 0};
  mapkit::MapRecordSpec r;
  r.label1 = 2;
  lbl.sections[208] = {mapkit::MapRecord(r), 46, 0};
  return m;
}

// A map whose postal codes are labels "1011", "2022", ... (`codes` of them)
// and whose postal point section holds the records one after another;
// `offsets` receives where each starts.
inline mapkit::Map PostalPointMap(const std::vector<mapkit::PostalPointSpec>& points, std::uint32_t codes, std::uint32_t k,
                           std::vector<std::uint32_t>* offsets = nullptr, std::uint32_t extraFlags = 0) {
  mapkit::LabelData d;
  d.Add(mapkit::EightBitLabel(""));
  Bytes postal;
  for (std::uint32_t i = 0; i < codes; ++i) {
    const std::uint32_t label = d.Add(mapkit::EightBitLabel(std::to_string(1011 * (i + 1))));
    postal += mapkit::PostalCodeRecord(label);
  }
  mapkit::Map m = LabelMap(9, d.bytes());
  m.lbl.common.headerLength = 422;
  m.lbl.sections[114] = {postal, 3, std::nullopt};
  const mapkit::Encoder encoder(mapkit::FlatCodeTable(8));
  Bytes section;
  for (const mapkit::PostalPointSpec& p : points) {
    if (offsets) offsets->push_back(static_cast<std::uint32_t>(section.size()));
    section += mapkit::PostalPointRecord(p, codes, encoder);
  }
  m.lbl.postalPoints = section;
  m.lbl.postalPointFlags = (k << 3) | extraFlags;
  return m;
}

}  // namespace mpltest
