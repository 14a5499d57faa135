#pragma once
// The map cache of the tile renderers' threads: it never closes a map
// itself, so parked references stay open (at most five of them) and a
// revived one is ready at once.

#include <cstdint>

#include "mpl/MPL_MapCaching.h"

namespace map {

class MapCachingTile_t : public mpl::MapCachingBase_t {
 public:
  static constexpr std::uint32_t kParkedLimit = 4;

  explicit MapCachingTile_t(const mpl::MapFactory_t& factory);
  ~MapCachingTile_t() override;

  void UnloadAll() override {}
  void LoadMap(mpl::MapReference_t&) override {}
  void UnloadMap(mpl::MapReference_t&) override {}

 protected:
  void OnParked(mpl::MapReference_t&) override {}
};

}  // namespace map
