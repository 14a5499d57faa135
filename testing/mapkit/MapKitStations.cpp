#include "mapkit/MapKitStations.h"

#include <algorithm>

#include "mapkit/MapKitMarine.h"

namespace mapkit {

namespace {

// Phases in tenths of a degree need the long form.
Constituent Harmonic(std::uint16_t amplitude, std::uint8_t number, std::uint32_t phaseTenths, bool last = false) {
  Constituent c;
  c.amplitude = amplitude;
  c.number = number;
  c.phase = phaseTenths;
  c.last = last;
  c.longForm = true;
  return c;
}

// A rotary constituent: the minor axis as the second amplitude, the
// inclination (tenths of a degree) as the correction.
Constituent Ellipse(std::uint16_t major, std::uint16_t minor, std::uint8_t number, std::uint32_t phaseTenths,
                    std::int32_t inclinationTenths, bool last = false) {
  Constituent c = Harmonic(major, number, phaseTenths, last);
  c.extra = 4;
  c.amplitude2 = minor;
  c.correctionWidth = 12;
  c.correction = inclinationTenths;
  return c;
}

int ReferenceWidth(std::size_t sectionLength) {
  return sectionLength <= 0x100 ? 1 : sectionLength <= 0x10000 ? 2 : 3;
}

}  // namespace

StationSet ExampleStations() {
  StationSet s;
  Bytes& tide = s.tide;
  // The harmonic reference station: 5 h west, mean level 3.00.
  s.tideReference = static_cast<std::uint32_t>(tide.size());
  tide += TideHeaderBytes({5, true, std::nullopt, 300});
  tide += ConstituentBytes(Harmonic(300, 0, 1200));   // M2
  tide += ConstituentBytes(Harmonic(60, 1, 1500));    // S2
  tide += ConstituentBytes(Harmonic(70, 2, 900));     // N2
  tide += ConstituentBytes(Harmonic(100, 3, 2000));   // K1
  tide += ConstituentBytes(Harmonic(80, 5, 1800, true));  // O1
  // The reversing current's reference: M2 and S2 in hundredths of a knot.
  s.currentReference = static_cast<std::uint32_t>(tide.size());
  TideHeader current{5, true, std::nullopt, 0};
  current.constituents = true;
  tide += TideHeaderBytes(current);
  tide += ConstituentBytes(Harmonic(150, 0, 600));
  tide += ConstituentBytes(Harmonic(30, 1, 900, true));
  tide += StreamTrailer(std::nullopt, false);
  // The rotary current's reference.
  s.rotaryReference = static_cast<std::uint32_t>(tide.size());
  TideHeader rotary{5, true, std::nullopt, 0};
  rotary.constituents = true;
  tide += TideHeaderBytes(rotary);
  tide += ConstituentBytes(Ellipse(120, 50, 0, 300, 300));
  tide += ConstituentBytes(Ellipse(40, 10, 3, 700, -450, true));
  tide += StreamTrailer(std::nullopt, false);
  // The simplified-method station: Z0 2.50, 3 h west.
  s.simplified = static_cast<std::uint32_t>(tide.size());
  TideStation plain;
  plain.hours = 3;
  plain.negative = true;
  plain.valueA = 250;
  plain.wideA = true;
  plain.p = {0x200, 0x340, 0x120, 0x0A0, 0, 0};
  plain.k = {120, 40, 15, 10};
  tide += TideStationBytes(plain);
  const auto levels = static_cast<std::uint32_t>(tide.size());
  tide += LevelTable(0x64, 10, {20, 5, 10});
  const auto failing = static_cast<std::uint32_t>(tide.size());
  tide += TideHeaderBytes({5, true, std::nullopt, 300});
  tide += ConstituentBytes(Harmonic(100, 203, 0, true));
  const auto bare = static_cast<std::uint32_t>(tide.size());
  tide += TideHeaderBytes({5, true, std::nullopt, 300});

  const int w = ReferenceWidth(tide.size());
  Bytes& props = s.properties;
  const auto record = [&](std::uint8_t subtype, const Bytes& bytes) {
    s.info[subtype] = static_cast<std::uint32_t>(props.size());
    props += bytes;
  };
  const auto ref = [w](std::uint32_t at) {
    Bytes b;
    Append(b, at, w);
    return b;
  };
  record(0, ref(s.tideReference));
  {
    // One hour east of the reference; low waters +30 min, high waters +45
    // min (7-bit values), heights x 1.10.
    Bytes b = ref(s.tideReference);
    Append(b, 1u | (2u << 3) | (1u << 6), 2);
    Append(b, 0xDE, 1);
    Append(b, 110, 1);
    record(1, b);
  }
  record(2, ref(s.simplified));
  record(3, ref(s.simplified));
  {
    Bytes b = ref(s.currentReference);
    Append(b, 80u | (250u << 8), 2);
    record(4, b);
  }
  {
    // Ebb +20 min, flood +35, slack before ebb +10, before flood +15; ebb
    // x 1.20, flood x 0.90.
    Bytes b = ref(s.currentReference);
    Append(b, 80u | (250u << 8), 2);
    Append(b, 3u << 12, 2);
    Append(b, (120u << 8) | 90u, 2);
    Append(b, 20u | (10u << 8) | (0xF1u << 16) | (5u << 24), 4);
    record(5, b);
  }
  record(6, ref(s.tideReference));
  {
    TidalStream t;
    t.refWidth = w;
    t.reference = s.tideReference;
    t.levels = levels;
    t.flags = 4 << 4;  // rates of 6 bits; tables B as A
    // Hours -6 to +6 around high water: the stream sets 200 degrees before
    // it and 20 degrees after it, rates in tenths of a knot.
    const std::uint32_t rates[13] = {10, 15, 20, 25, 20, 15, 5, 10, 20, 25, 20, 15, 10};
    for (int i = 0; i < 13; ++i) {
      t.tables[0][i] = i < 6 ? 200 : 20;
      t.tables[2][i] = rates[i];
    }
    record(7, TidalStreamBytes(t));
  }
  record(8, ref(s.rotaryReference));
  s.noListInfo = static_cast<std::uint32_t>(props.size());
  props += ref(bare);
  s.badReferenceInfo = static_cast<std::uint32_t>(props.size());
  props += ref(static_cast<std::uint32_t>(tide.size()) + 1);
  s.failingInfo = static_cast<std::uint32_t>(props.size());
  props += ref(failing);
  return s;
}

void PutStations(Map& map, const StationSet& stations) {
  map.lbl.sections[196] = {stations.tide, std::nullopt, std::nullopt};
  map.lbl.sections[87] = {stations.properties, std::nullopt, std::nullopt};
  map.lbl.common.headerLength = std::max<std::uint16_t>(map.lbl.common.headerLength, 374);
}

}  // namespace mapkit
