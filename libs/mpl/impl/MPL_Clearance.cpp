#include "mpl/MPL_Clearance.h"

#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"

namespace mpl {

namespace {

// The record an index names, through the caller's reader.
Clearance_t ReadClearance(MDB_work_area_tag_type* ctx, std::int32_t index, const ClearanceReader_t& read) {
  if (index == -1) throw MdbException_t(__FILE__, __LINE__, MDB_FAIL);
  ClearanceRecord_t r;
  if (const int status = read(ctx, static_cast<std::uint32_t>(index), r))
    throw MdbException_t(__FILE__, __LINE__, status);
  return Clearance_t(r.unitFlags, r.vertical, r.maxVertical, r.horizontal, r.open);
}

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

void Map_t::GetClearance(const Point_t& point, Clearance_t& clearance, const ClearanceReader_t& read) const {
  clearance = ReadClearance(GetMdbContext(), point.clearance, read);
}

void Map_t::GetClearance(const Area_t& areaOrLine, Clearance_t& clearance, const ClearanceReader_t& read) const {
  clearance = ReadClearance(GetMdbContext(), areaOrLine.clearance, read);
}

}  // namespace mpl
