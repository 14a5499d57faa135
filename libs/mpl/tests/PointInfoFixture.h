#pragma once
// Maps whose points carry information: a label subfile with point
// properties, place, highway and exit tables and a phone-template table,
// and RGN information records placed in the subdivision data.

#include <cstring>
#include <string>
#include <vector>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitPointInfo.h"
#include "mpl/tests/MapFixture.h"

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

}  // namespace mpltest
