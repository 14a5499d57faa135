#pragma once
// The maps of a route calculation, as the route calculation and the routing
// engine see them: found by map id, each with its map reference and the
// reader of its road data. It holds at most 40 maps between calculations;
// a map handed to the engine stays open until that leg's calculation has
// returned, however many maps the engine asks for meanwhile.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "mpl/MPL_MapCaching.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_RouteMapSet.h"

namespace art {

class LegMapSet_t : public mpl::RouteMapSet_t {
 public:
  static constexpr std::size_t kCapacity = 40;
  // The reader of a map's road data; none leaves the map without one (the
  // route calculation then cannot build a result on it).
  using RoadDataMaker_t = std::function<std::unique_ptr<mpl::RouteRoadData_t>(mpl::MapReference_t&)>;

  LegMapSet_t(const mpl::MapFactory_t& factory, RoadDataMaker_t roadData);
  ~LegMapSet_t() override;
  LegMapSet_t(const LegMapSet_t&) = delete;
  LegMapSet_t& operator=(const LegMapSet_t&) = delete;

  mpl::MapFactory_t& GetMapFactory() { return m_owner.GetMapFactory(); }
  // The owner of the references the set makes from the factory's maps.
  mpl::MapCachingIntf_t& GetOwner() { return m_owner; }

  // Takes the reference under the map id and makes its road data; a map id
  // already held keeps the held one (the given one goes) and returns it.
  // Outside a calculation the oldest maps go once more than 40 are held.
  mpl::MapReference_t* Add(std::uint32_t mapId, std::unique_ptr<mpl::MapReference_t> reference);
  mpl::MapReference_t* FindReference(std::uint32_t mapId) const;
  bool Contains(std::uint32_t mapId) const { return m_elements.count(mapId) != 0; }
  std::size_t GetSize() const { return m_elements.size(); }
  void Clear();

  // While a calculation runs no map of the set closes.
  void BeginCalculation() { m_calculating = true; }
  void EndCalculation();

  Iterator_t Find(std::uint32_t mapId) const override;
  Iterator_t End() const override { return Iterator_t(); }

 private:
  struct Entry_t {
    std::unique_ptr<mpl::MapReference_t> reference;
    std::unique_ptr<mpl::RouteRoadData_t> roads;
    Element_t element;
  };
  void Trim();

  mpl::MapCaching_t m_owner;
  RoadDataMaker_t m_roadData;
  std::map<std::uint32_t, Entry_t> m_elements;
  std::list<std::uint32_t> m_order;  // first added first
  bool m_calculating = false;
};

}  // namespace art
