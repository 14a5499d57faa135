#pragma once
// What the main map draws of the stored avoidances, kept between paints:
// the road avoidances of the product on show (each polyline with its box)
// and the boxes of all area avoidances. Repainting reads the registry only
// after a product switch or a Reset; a change of the stored avoidances is
// not seen before the next Reset, which the avoidances dialog calls after it
// wrote its changes back, and which tells the listeners (the main map's
// canvas) to draw again.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace art {

// Hears that the avoidances to draw changed.
class AvoidancesRenderCacheListener_t {
 public:
  virtual ~AvoidancesRenderCacheListener_t() = default;
  virtual void OnAvoidancesChanged() = 0;
};

class AvoidancesRenderCache_t {
 public:
  // One stored road avoidance as drawn: its polyline and the box around it.
  struct RoadEntry_t {
    geo::Polyline_t polyline;
    geo::Box_t box;
  };
  using RoadEntries_t = std::vector<RoadEntry_t>;
  using AreaBoxes_t = std::vector<geo::Box_t>;
  // Where the stored avoidances are read (the process-wide route
  // preferences; a test gives its own).
  using Source_t = std::function<const vdb::RoutePreferencesIntf_t&()>;

  // The one cache of the program, over the process-wide route preferences.
  static AvoidancesRenderCache_t& Instance();

  // Nothing cached, no listeners.
  explicit AvoidancesRenderCache_t(Source_t source);
  virtual ~AvoidancesRenderCache_t() = default;
  AvoidancesRenderCache_t(const AvoidancesRenderCache_t&) = delete;
  AvoidancesRenderCache_t& operator=(const AvoidancesRenderCache_t&) = delete;

  // A null listener is glo::Assert_t; one added twice is kept once.
  void AddListener(AvoidancesRenderCacheListener_t* listener);
  void RemoveListener(AvoidancesRenderCacheListener_t* listener);
  bool HasListener(const AvoidancesRenderCacheListener_t* listener) const;

  // The road avoidances of the product, read when another product (or none)
  // was cached. Product 0 on an empty cache reads nothing. A failed read
  // propagates and leaves nothing cached, so the next call reads again.
  // Valid until the next call for another product or the next Reset.
  virtual const RoadEntries_t& GetRoads(std::uint32_t productId);
  // The boxes of every area avoidance, whatever the product, read once
  // after each Reset (a failed read leaves them to be read again).
  virtual const AreaBoxes_t& GetAreaBoxes();
  // Forgets both and tells every listener once, in the set's order.
  void Reset();

 private:
  Source_t m_source;
  std::uint32_t m_productId = 0;
  RoadEntries_t m_roads;
  AreaBoxes_t m_areas;
  bool m_areasValid = false;
  std::set<AvoidancesRenderCacheListener_t*> m_listeners;
};

}  // namespace art
