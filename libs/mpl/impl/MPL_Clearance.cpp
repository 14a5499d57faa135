#include "mpl/MPL_Clearance.h"

#include "mpl/MPL_Exception.h"

namespace mpl {

namespace {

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

}  // namespace mpl
