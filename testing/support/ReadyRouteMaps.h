#pragma once
// The maps of a route leg as a caller of mpl::CalcRoute holds them when it
// has them ready: each open map with its reference and its own road data,
// the routing engine's enumeration of them in the order they were added,
// and its lookup of the detailed maps at a position.
// Header only: the includer links the map layer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_MapRoadData.h"
#include "mpl/MPL_RouteMapSet.h"
#include "support/RouteMapItems.h"

namespace vdtest {

class ReadyRouteMaps_t : public mpl::RouteMapSet_t {
 public:
  // The map stays open while the set lives; basemap non-zero for the
  // overview map.
  void Add(const mpl::Map_t& map, std::uint8_t basemap) {
    auto entry = std::make_unique<Entry_t>(map);
    entry->element = Element_t{&entry->reference, &entry->roads};
    MDB_route_map_item item{};
    item.basemap = basemap;
    item.data_source = &map.GetEngineHandle()->platform;
    const std::wstring name = map.GetName();
    for (std::size_t i = 0; i < name.size() && i + 1 < sizeof item.name; ++i) item.name[i] = static_cast<char>(name[i]);
    item.map_id = map.GetMapId();
    item.flags = MDB_ROUTE_ITEM_ROUTABLE;
    item.bounds = map.GetMapInfo().bounds;
    item.family = static_cast<std::uint16_t>(map.GetProductKey() >> 16);
    item.product_code = static_cast<std::uint16_t>(map.GetProductKey() & 0xFFFF);
    m_offered.items.push_back(item);
    m_entries[map.GetMapId()] = std::move(entry);
  }
  Iterator_t Find(std::uint32_t mapId) const override {
    const auto it = m_entries.find(mapId);
    return it == m_entries.end() ? End() : Iterator_t(&it->second->element);
  }
  Iterator_t End() const override { return Iterator_t(); }
  const mpl::Map_t& MapAt(std::uint32_t mapId) const { return m_entries.at(mapId)->reference.GetMap(); }

  // The enumeration callback; its context is the set.
  static int Enum(void* ctx, int first, MDB_route_map_item* item, const MDB_rect_type*, const MDB_rect_type*,
                  MDB_route_params*) {
    return static_cast<ReadyRouteMaps_t*>(ctx)->m_offered.Hand(first, item);
  }

  // The maps-at-position callback: a descriptor of each detailed map of the
  // product whose bounds hold the position and that the engine does not
  // hold yet. Its context is the set.
  static std::uint32_t AtPosition(const scposn_type* position, const MDB_route_map_table* inUse,
                                  MDB_route_map_desc* out, std::uint32_t capacity, std::uint16_t productCode,
                                  void* ctx) {
    const auto* self = static_cast<const ReadyRouteMaps_t*>(ctx);
    std::uint32_t filled = 0;
    for (const MDB_route_map_item& item : self->m_offered.items) {
      if (filled >= capacity) break;
      const MDB_rect_type& b = item.bounds;
      if (item.basemap != 0 || item.product_code != productCode || position->lat > b.north ||
          position->lat < b.south || position->lon > b.east || position->lon < b.west)
        continue;
      bool taken = false;
      for (std::uint16_t s = 0; s < inUse->used && !taken; ++s)
        taken = inUse->slots != nullptr && inUse->slots[s] != nullptr && inUse->slots[s]->map_id == item.map_id;
      if (taken) continue;
      MDB_route_map_desc& d = out[filled];
      if (MDB_route_desc_open(&d, item.data_source, item.name, item.map_id, 0) != 0) continue;
      d.bounds = item.bounds;
      d.product_code = item.product_code;
      d.family = item.family;
      ++filled;
    }
    return filled;
  }

 private:
  struct Entry_t {
    explicit Entry_t(const mpl::Map_t& map) : reference(map), roads(map) {}
    mpl::MapReference_t reference;
    mpl::MapRoadData_t roads;
    Element_t element;
  };
  std::map<std::uint32_t, std::unique_ptr<Entry_t>> m_entries;
  vdtest::RouteMapItems_t m_offered;
};

}  // namespace vdtest
