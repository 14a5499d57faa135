#pragma once
// The finders of one search, in their fixed order, and the size a map region
// takes on its way to a device.

#include <cstdint>

#include "glo/GLO_PointerVector.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devices/KDX_Finder.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Region.h"

namespace kdx {

// Deletes itself with its last reference, and its finders with it.
class Finders_t : public glo::RefCounter_t {
 public:
  Finders_t() = default;
  ~Finders_t() noexcept(false) override;
  // Takes ownership.
  void Add(FinderIntf_t* finder);
  const glo::PointerVector_t<FinderIntf_t>& GetFinders() const { return m_finders; }

 private:
  glo::PointerVector_t<FinderIntf_t> m_finders;
};

// USB receivers, Palm, Windows Mobile, map and aviation card programmers,
// mass storage, its folder proxies, removable media, the route planner's
// handheld, the mobile-PC application and phones; then the serial ports
// (quick or thorough) when "DoSerial" is on.
glo::SmartPtr_t<Finders_t> CreateDefaultFinders(bool quickSearch);

// The region's size, less its routing data unless routing data goes to
// devices ("RouteCalcData") and the region's product does not hold it back.
// A product the directory does not hold raises its product-not-found error.
std::uint32_t GetRegionTransferSize(const tdb::LeafRegion_t& region);
std::uint32_t GetRegionTransferSize(const tdb::LeafRegion_t& region, bool routeCalcData,
                                    const tdb::ProductDir_t& products);

}  // namespace kdx
