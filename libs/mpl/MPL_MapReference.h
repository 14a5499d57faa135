#pragma once
// One detail map of the current product: where it lies (its definition area
// from the basemap), its map opened and closed at its cache's will, the
// resolution the display wants with the map level that fits it, and an index
// of the map's background areas at that resolution.
//
// A reference belongs to the thread of the cache that holds it.

#include <cstdint>

#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_SpatialAreaIndex.h"

namespace tdb {
class Product_t;
}

namespace mpl {

class MapCachingIntf_t;

class MapReference_t {
 public:
  // A map of the map index, opened at once through the owner's factory,
  // whose current product must be the given one.
  MapReference_t(MapCachingIntf_t& owner, const tdb::Product_t& product, std::uint32_t mapId,
                 const Area_t& definitionArea, std::uint8_t resolution);
  // A map that is open already (shared with the caller): no owner, map id
  // 0xFFFFFFFF, the map's current resolution.
  explicit MapReference_t(const Map_t& map);
  MapReference_t(const MapReference_t&) = delete;
  MapReference_t& operator=(const MapReference_t&) = delete;

  // Opens the map when it is closed (through the owner's factory; without an
  // owner, or when the factory has another product, a failed check).
  void Load();
  // Closes the map (only a reference with an owner) and forgets the
  // elevation level it had.
  void Unload();
  bool IsLoaded() const { return m_map.IsOpen(); }
  // The map, loaded through the owner when closed.
  Map_t& GetMap();
  const Map_t& GetMap() const;

  // Selects the level and rebuilds the area index, unless unchanged.
  void SetResolution(std::uint8_t bits);
  // Loads the map's elevation level of the selected resolution, unless it
  // is the one loaded.
  void ApplyElevationLevel();
  // The background areas overlapping the box; an empty index answers with
  // the definition area (key 0).
  const SpatialAreaIndex_t::Results_t& QueryAreas(const geo::Box_t& box);
  bool HasAreas() const { return !m_areas.IsEmpty(); }

  // Priority byte of the map information, selected resolution, the map
  // information's date code, header map id; each smaller first.
  bool operator<(const MapReference_t& other) const;

  MapCachingIntf_t* GetOwner() const { return m_owner; }
  const Area_t& GetDefinitionArea() const { return m_definitionArea; }
  std::uint32_t GetProductKey() const { return m_productKey; }
  bool IsCardProduct() const { return m_cardProduct; }
  bool HidesBelowCoarsestLevel() const { return m_hideBelowCoarsest; }
  std::uint32_t GetMapId() const { return m_mapId; }
  std::uint32_t GetHeaderMapId() const { return m_headerMapId; }
  std::uint8_t GetRequestedResolution() const { return m_requested; }
  std::uint8_t GetSelectedResolution() const { return m_selected; }
  std::uint8_t GetAppliedElevationResolution() const { return m_appliedElevation; }
  std::uint8_t GetCoarsestResolution() const { return m_coarsest; }
  bool HasMapInfoFlag0x40() const { return m_flag0x40; }
  const MDB_map_info_type& GetMapInfo() const { return m_info; }
  bool HasElevationData() const { return m_hasElevation; }
  const glo::SmartPtr_t<MDB_user_hndl_type_struct>& GetEngineHandle() const { return m_handle; }
  const SpatialAreaIndex_t& GetAreaIndex() const { return m_areas; }

  // The level bits of the information's level list that fit the resolution:
  // the first not above it, else the last.
  static std::uint8_t SelectLevel(const MDB_map_info_type& info, std::uint8_t bits);

 private:
  void TakeFromOpenMap();
  void BuildAreaIndex();

  MapCachingIntf_t* m_owner = nullptr;
  Area_t m_definitionArea;
  std::uint32_t m_productKey = 0;
  bool m_cardProduct = false;
  std::uint32_t m_mapId = 0xFFFFFFFFu;
  bool m_hideBelowCoarsest = false;
  bool m_flag0x40 = false;
  Map_t m_map;
  glo::SmartPtr_t<MDB_user_hndl_type_struct> m_handle;
  std::uint8_t m_requested = 0;
  std::uint8_t m_selected = 0;
  std::uint8_t m_appliedElevation = 0;
  SpatialAreaIndex_t m_areas;
  std::uint8_t m_coarsest = 0;
  std::uint32_t m_headerMapId = 0;
  MDB_map_info_type m_info{};
  bool m_hasElevation = false;
};

}  // namespace mpl
