#pragma once
// The detail maps of a map cache as one screen shows them: the part of the
// screen each map covers, whether it is drawn at the current detail level,
// and, where maps of a layered product hide each other, the part each
// visible map still owns (its clip region). It also keeps the part of the
// screen that no opaque detail map covers, where the basemap shows.
//
// It listens to its map cache and is used on the cache's thread. The
// owners let the cache run a pending update (through the readers here)
// before they read.

#include <cstdint>
#include <vector>

#include "geo/GEO_Box.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_PointerPredicates.h"
#include "glo/GLO_PointerSet.h"
#include "map/maps/MAP_MapCache.h"
#include "mat/MAT_Polygon.h"

namespace map {

class ProjectorIntf_t;

class ScreenMapCache_t : public MapCacheListener_t {
 public:
  struct ScreenMap_t {
    explicit ScreenMap_t(mpl::MapReference_t* reference) : map(reference) {}
    // The reference order of the maps.
    bool operator<(const ScreenMap_t& other) const;

    mpl::MapReference_t* map;  // held by the map cache
    // Where the map's coverage lies, on the screen grown by a margin.
    mat::Polygon_t screenRegion;
    bool visible = true;
    // When set, the map is drawn only inside it.
    glo::Optional_t<mat::Polygon_t> clipRegion;
  };
  using Set_t = glo::PointerSet_t<ScreenMap_t, glo::PointerLessThanPredicate_t<ScreenMap_t*>>;
  using Iterator_t = Set_t::const_iterator;

  // Pixels by which a map's screen region may reach beyond the screen.
  static constexpr float kScreenMargin = 10.0f;

  // Registers with the map cache; mode 0 limits the uncovered region to
  // the product's zoom range.
  ScreenMapCache_t(MapCache_t* mapCache, ProjectorIntf_t* projector, std::uint8_t mode);
  ~ScreenMapCache_t() override;
  ScreenMapCache_t(const ScreenMapCache_t&) = delete;
  ScreenMapCache_t& operator=(const ScreenMapCache_t&) = delete;

  const mat::Polygon_t& GetUncoveredRegion();
  bool IsMapCacheEmpty() const;
  Iterator_t Begin();
  Iterator_t End();
  // The screen maps (in set order) of the maps of the factory's product
  // that meet the box; maps the cache does not hold are left out.
  std::vector<ScreenMap_t*> GetMapsInBox(const geo::Box_t& box);
  std::size_t GetCount() const { return m_maps.Size(); }

  void OnCleared() override;
  void OnMapRemoved(mpl::MapReference_t* reference) override;
  void OnMapAdded(mpl::MapReference_t* reference) override;
  void OnResolutionChanged(const tdb::Product_t& product, std::uint8_t resolution) override;

 private:
  // The set ordered again: the order of references changes with their
  // resolution, which the map cache sets while they sit in this set.
  void Reorder();
  // The union of the map's coverage polygons on the screen.
  mat::Polygon_t ProjectCoverage(mpl::MapReference_t& reference, const mat::Polygon_t& screen,
                                 const mat::Polygon_t& extended) const;

  MapCache_t* m_mapCache;
  ProjectorIntf_t* m_projector;
  Set_t m_maps;
  mat::Polygon_t m_uncovered;
  std::uint8_t m_mode;
};

}  // namespace map
