/*
 * Turns the engine's raw clearance words into metres. Map_t reads five words by index, the first
 * holding unit flags for the other four, and Clearance_t converts each through ClearanceMetres.
 */
#include "mpl/MPL_Clearance.h"

#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"

namespace mpl {

namespace {

// Bit 0 selects feet or metres for all four values, while tenthsBit is the value's own bit. With
// flags 9 (bits 0 and 3), a vertical raw value of 45 is 4.5 feet, but a horizontal 45 is 45 feet.
double ClearanceMetres(std::uint32_t flags, unsigned tenthsBit, std::uint32_t raw) {
  const bool tenths = (flags >> tenthsBit) & 1;
  // Unit codes of the engine: 0 feet, 1 tenths of a foot, 2 metres, 3 decimetres.
  const std::uint8_t unit = (flags & 1) ? (tenths ? 1 : 0) : (tenths ? 3 : 2);
  return MdbUnitsToMeters(static_cast<double>(raw), unit);
}

}  // namespace

Clearance_t::Clearance_t(std::uint32_t unitFlags, std::uint32_t verticalRaw, std::uint32_t maxVerticalRaw,
                         std::uint32_t horizontalRaw, std::uint32_t openRaw)
    : vertical(ClearanceMetres(unitFlags, 3, verticalRaw)),
      maxVertical(ClearanceMetres(unitFlags, 6, maxVerticalRaw)),
      horizontal(ClearanceMetres(unitFlags, 8, horizontalRaw)),
      open(ClearanceMetres(unitFlags, 12, openRaw)) {}

Clearance_t Map_t::GetClearance(std::int32_t clearanceIndex) const {
  MDB_work_area_tag_type* ctx = GetMdbContext();
  std::uint32_t r[5];
  if (const int status = MDB_read_clearance(ctx, static_cast<std::uint32_t>(clearanceIndex), r))
    throw MdbException_t(__FILE__, __LINE__, status);
  return Clearance_t(r[0], r[1], r[2], r[3], r[4]);
}

void Map_t::GetClearance(const Point_t& point, Clearance_t& clearance) const {
  clearance = GetClearance(point.clearance);
}

void Map_t::GetClearance(const Area_t& areaOrLine, Clearance_t& clearance) const {
  clearance = GetClearance(areaOrLine.clearance);
}

}  // namespace mpl
