#pragma once
// The network map with one extended area (type 0x84) in subdivision 3
// whose linked auxiliary record holds a marine value: its kind, unit code
// and first value in the record's head, the second value (or a chart's
// label) in the word after it. The record lies in the RGN data after the
// subdivisions'. Labels are 8-bit text in code page 1252.

#include <cstdint>
#include <optional>
#include <string>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMarine.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/tests/NetworkFixture.h"

namespace mpltest {

struct AreaValueSpec {
  std::uint8_t kind = 0;
  std::uint8_t unit = 2;  // metres
  std::uint32_t first = 0, second = 0;
  // The area's own label, and a label whose reference becomes the second
  // word (a chart's).
  std::optional<std::string> label{}, chart{};
};

inline mapkit::Map AreaValueMap(const AreaValueSpec& spec) {
  mapkit::Map m = NetworkMap();
  mapkit::LabelData labels;
  const std::optional<std::uint32_t> label =
      spec.label ? std::optional<std::uint32_t>(labels.Add(mapkit::EightBitLabel(*spec.label))) : std::nullopt;
  const std::uint32_t second = spec.chart ? labels.Add(mapkit::EightBitLabel(*spec.chart)) : spec.second;
  m.lbl.encoding = 9;
  m.lbl.codePage = 1252;
  m.lbl.labels = labels.bytes();
  const mapkit::Bytes probe = mapkit::WriteSubfiles(m).at(1).bytes;
  std::uint32_t dataStart = 0;
  for (int i = 0; i < 4; ++i) dataStart |= std::uint32_t{static_cast<std::uint8_t>(probe.at(21 + i))} << (8 * i);
  mapkit::AuxRecord aux;
  aux.valueKind = spec.kind;
  aux.unit = spec.unit;
  aux.value = static_cast<std::int32_t>(spec.first);
  mapkit::ObjectLinks links;
  links.values[0] = dataStart + static_cast<std::uint32_t>(m.rgn.data.size());
  m.rgn.data += mapkit::AuxRecordBytes(aux);
  mapkit::Append(m.rgn.data, second, 4);

  mapkit::ExtPoly area;
  area.type = 0x04;  // type 0x84, a marine area listed under the position
  area.dlon = 1;
  area.dlat = 1;
  area.geometry = mapkit::ClassicStream({{2, 1}, {-3, 4}}, nullptr);
  area.label = label;
  area.fields = mapkit::ObjectLinksField(links);
  m.rgn.extAreas.data = mapkit::ExtPolyRecord(area);
  mapkit::DeclareFields(m.rgn.extAreas, {{1, 3}}, false);
  m.tre.extFlags = 0x1;
  m.tre.extRecordSize = 4;
  const auto size = static_cast<std::uint32_t>(m.rgn.extAreas.data.size());
  for (std::uint32_t offset : {0u, 0u, 0u, size}) {
    mapkit::ExtRecord r;
    r.areas = offset;
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
  }
  return m;
}

}  // namespace mpltest
