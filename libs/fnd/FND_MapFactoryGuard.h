#pragma once
// Leaves a map factory as a result operation found it: its product, an open
// basemap and its view box come back when the guard ends.

#include <cstdint>

#include "geo/GEO_Box.h"
#include "glo/GLO_NonCopyable.h"

namespace mpl {
class MapFactory_t;
}

namespace fnd {

class MapFactoryGuard_t : public glo::NonCopyable_t {
 public:
  explicit MapFactoryGuard_t(mpl::MapFactory_t& factory);
  // Restoring never throws out of the destructor (an unwinding failure
  // must reach its handler).
  ~MapFactoryGuard_t();

 private:
  mpl::MapFactory_t& m_factory;
  std::uint32_t m_product;
  bool m_basemapOpen;
  geo::Box_t m_viewBox;
};

}  // namespace fnd
