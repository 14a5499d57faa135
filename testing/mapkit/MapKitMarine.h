#pragma once
// mapkit: marine records — tide and current station headers with their
// harmonic constituents, reference station records, monthly values, the
// records of station points, level tables, and the flash and sector lists of
// lights.
//
// Like the rest of mapkit these writers follow the file layouts alone and
// share nothing with the engine that reads them.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "mapkit/MapKitObjects.h"

namespace mapkit {

// --- tide section ----------------------------------------------------------------

struct TideHeader {
  std::uint8_t hours = 0;
  bool negative = false;
  std::optional<std::uint8_t> minutes{};
  std::uint16_t level = 0;
  bool levelNegative = false;   // stream stations
  bool constituents = false;    // stream stations: constituents follow
};
Bytes TideHeaderBytes(const TideHeader& h);

struct Constituent {
  std::uint16_t amplitude = 0;  // 12 bits
  std::uint8_t number = 0;
  std::uint32_t phase = 0;      // 10 bits short, up to 16 long
  bool last = false;
  bool longForm = false;
  // Long form: the extra count o, a second amplitude and a correction of
  // `correctionWidth` bits (sign in its lowest bit, magnitude above).
  std::uint8_t extra = 0;
  std::optional<std::uint16_t> amplitude2{};
  std::uint8_t correctionWidth = 0;
  std::int32_t correction = 0;
};
Bytes ConstituentBytes(const Constituent& c);
// The byte after a stream station's constituents.
Bytes StreamTrailer(std::optional<std::uint16_t> amplitude2, bool stream);

struct TideStation {
  std::uint8_t hours = 0;
  bool negative = false;
  std::optional<std::uint8_t> minutes{};
  std::uint16_t flags = 0;  // the other bits of S (5-15 are set from the fields below)
  std::uint16_t valueA = 0;
  bool wideA = false;
  std::array<std::uint16_t, 6> p{};  // 12-bit values P1-P6
  std::array<std::uint16_t, 4> k{};
  bool wideK = false;
  bool extended = false;  // P5, P6, K5, K6 (S bit 11)
  bool wideK5 = false;    // S bit 12
  std::uint16_t k5 = 0, k6 = 0;
  std::optional<std::uint32_t> further{};
  int refWidth = 1;
  std::optional<std::pair<std::uint8_t, std::array<std::int16_t, 8>>> tableA{};   // G and its values
  std::optional<std::pair<std::uint8_t, std::vector<std::vector<std::int16_t>>>> tableB{};  // H and its lists
};
Bytes TideStationBytes(const TideStation& s);

// c, then twelve values of 2, 4, 8 or 16 bits packed from each byte's most
// significant bits.
Bytes MonthlyValues(std::uint8_t base, bool scale100, int widthCode, const std::array<std::uint16_t, 12>& values);

// The level table of a tidal stream station.
Bytes LevelTable(std::uint16_t c, std::uint32_t first, const std::array<std::uint32_t, 3>& deltas);

// A tidal stream station's point record (bit stream).
struct TidalStream {
  int refWidth = 1;
  std::uint32_t reference = 0, levels = 0;
  std::uint16_t flags = 0;
  std::array<std::array<std::uint32_t, 13>, 4> tables{};  // raw values as stored
};
Bytes TidalStreamBytes(const TidalStream& t);

// --- lights ------------------------------------------------------------------------

// Flash items (value, repeat count r: the item stands for r + 1 entries).
Bytes FlashItems(const std::vector<std::pair<std::uint16_t, std::uint8_t>>& items);
struct SectorItem {
  std::uint16_t angle;
  std::uint8_t colour;
  std::uint8_t range = 0;  // written when the colour is not 0
  bool last = false;
};
Bytes SectorList(const std::vector<SectorItem>& items);

// --- auxiliary, light and clearance records ------------------------------------------

// One light record: colour, range, the RGN file positions of its sector and
// flash lists (0 none) and the flash entry count.
struct AuxLight {
  std::uint8_t colour = 0, range = 0;
  std::uint32_t sectors = 0;
  std::uint8_t flashCount = 0;
  std::uint32_t flash = 0;
};
// An auxiliary record: a 16-byte head, then its light records. The light
// count byte is the number of lights unless `lightCount` says otherwise (a
// damaged record).
struct AuxRecord {
  std::uint8_t kind = 0;
  std::uint8_t pattern = 0, colourCode = 0, topmark = 0, flag = 0, shape = 0, unit = 0;
  std::uint16_t flags = 0;
  std::uint8_t valueKind = 0, secondUnit = 0;
  std::int32_t value = 0;
  std::vector<AuxLight> lights{};
  std::optional<std::uint8_t> lightCount{};
};
Bytes AuxRecordBytes(const AuxRecord& r);
// A clearance record: the 16-bit unit flags and four 32-bit raw values.
Bytes ClearanceRecordBytes(std::uint16_t unitFlags, const std::array<std::uint32_t, 4>& raw);

// The flag record (extended field 1) that names an object's records: the
// flag word's bits 16 and up, and values 1 to 4 (linked record, detail
// record or line codes, clearance record, symbol code or second line
// codes), each given three bytes when present.
struct ObjectLinks {
  std::uint32_t highFlags = 0;
  std::array<std::optional<std::uint32_t>, 4> values{};
};
Bytes ObjectLinksField(const ObjectLinks& links);

}  // namespace mapkit
