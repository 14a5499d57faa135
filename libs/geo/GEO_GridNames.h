#pragma once
// Grid identifiers and their names: the stored English names that turn the
// text values of older settings back into identifiers, and the display
// texts (string resources) that lists and status texts show.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace geo {

// Identifier of a position format ("grid"); settings and lists keep these
// numbers.
enum Grids_t : std::int32_t {
  kGridBritishNational = 0,
  kGridGaussKrueger = 1,
  kGridIndiaZone0 = 2,
  kGridIndiaZoneIA = 3,
  kGridIndiaZoneIB = 4,
  kGridIndiaZoneIIA = 5,
  kGridIndiaZoneIIB = 6,
  kGridIndiaZoneIIIA = 7,
  kGridIndiaZoneIIIB = 8,
  kGridIndiaZoneIVA = 9,
  kGridIndiaZoneIVB = 10,
  kGridIndonesianEquatorial = 11,
  kGridIndonesianIrian = 12,
  kGridIndonesianSouth = 13,
  kGridIrishNational = 14,
  kGridLatLonDegrees = 15,
  kGridLatLonDegMins = 16,
  kGridLatLonDMS = 17,
  kGridMaidenhead = 18,
  kGridMgrs = 19,
  kGridNewZealand = 20,
  kGridSwedish = 21,
  kGridSwiss = 22,
  kGridTaiwan = 23,
  kGridUps = 24,
  kGridUtm = 25,
  kGridWestMalaysian = 26,
  kGridUser = 27,
  kGridDutch = 28,
  kGridFinnish = 29,
  kGridQng = 30,
  kGridLoranTD = 31,
  kGridSouthAfrican = 32,
  kGridHungarian = 33,
  kGridRt90 = 34,
  kGridIcelandic = 35,
  kGridUsng = 36,
  kGridSwedishSweref99 = 37,
  kGridNewZealandTM = 38,
  kGridLast = 38,
};

// A grid name or identifier without an entry; no message, no name.
class GridNameNotFound_t : public glo::OutOfRange_t {
 public:
  GridNameNotFound_t(const char* sourceFile, unsigned line) : glo::OutOfRange_t(sourceFile, line) {}
};

// The identifier whose stored name equals name exactly; GridNameNotFound_t
// otherwise. RT90 (34) has no stored name.
Grids_t GetGridFromName(const std::wstring& name);

// The display text of an identifier 0 to 38; GridNameNotFound_t otherwise.
std::wstring GetGridName(Grids_t id);

}  // namespace geo
