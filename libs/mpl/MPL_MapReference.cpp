/*
 * Keeps one map's selected level and background-area index in step with the requested resolution.
 * Both constructors finish alike: facts are copied from the open map, a level is selected from
 * them, and the index is built for it; SetResolution repeats the last two steps. Unload leaves the
 * copied facts and the index in place, so sorting and area queries work on a closed map, while
 * GetMap has the owner reopen it.
 */
#include "mpl/MPL_MapReference.h"

#include "mpl/MPL_CardProductCache.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapCaching.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapStateSaver.h"
#include "tdb/TDB_ProductDir.h"

namespace mpl {

namespace {

constexpr char kReferenceSource[] = "MPL_MapReference";

}  // namespace

// m_areas receives the address of m_definitionArea in this same object, so a memberwise copy would
// point into its source.
MapReference_t::MapReference_t(MapCachingIntf_t& owner, const tdb::Product_t& product, std::uint32_t mapId,
                               const Area_t& definitionArea, std::uint8_t resolution)
    : m_owner(&owner),
      m_definitionArea(definitionArea),
      m_productKey(product.GetKey()),
      m_cardProduct(product.IsCardProduct()),
      m_mapId(mapId),
      m_hideBelowCoarsest(product.GetRecord().notBelowCoarsestLevel),
      m_requested(resolution),
      m_areas(&m_definitionArea) {
  if (owner.GetMapFactory().GetProduct() != m_productKey) throw glo::Assert_t(kReferenceSource, 53);
  Load();
  TakeFromOpenMap();
  // Must follow TakeFromOpenMap: until m_info is filled its level count is 0 and the wish would
  // come back unchanged.
  m_selected = SelectLevel(m_info, m_requested);
  BuildAreaIndex();
}

// With m_owner left null, Unload does nothing, so the shared map is not closed from here.
MapReference_t::MapReference_t(const Map_t& map)
    : m_productKey(map.GetProductKey()), m_map(map), m_requested(map.GetResolution()), m_areas(&m_definitionArea) {
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(m_productKey);
  m_cardProduct = product.IsCardProduct();
  m_hideBelowCoarsest = product.GetRecord().notBelowCoarsestLevel;
  TakeFromOpenMap();
  m_selected = SelectLevel(m_info, m_requested);
  BuildAreaIndex();
}

void MapReference_t::TakeFromOpenMap() {
  m_handle = m_map.GetEngineHandle();
  m_coarsest = m_map.GetCoarsestResolution();
  m_headerMapId = m_map.GetMapId();
  m_info = m_map.GetMapInfo();
  m_flag0x40 = (m_info.flags & 0x40u) != 0;
  m_hasElevation = m_map.HasElevationData();
}

std::uint8_t MapReference_t::SelectLevel(const MDB_map_info_type& info, std::uint8_t bits) {
  const int count = std::min<int>(info.level_count, MDB_LEVELS);
  // A map without a usable level has no level to choose; the wish stands.
  if (count == 0) return bits;
  // With levels 24, 22, 20, a wish of 23 gives 22, and a wish of 18 fits none and gives the last,
  // 20.
  for (int i = 0; i < count; ++i)
    if (info.levels[i] <= bits) return info.levels[i];
  return info.levels[count - 1];
}

void MapReference_t::Load() {
  if (m_map.IsOpen()) return;
  if (m_owner == nullptr || m_owner->GetMapFactory().GetProduct() != m_productKey)
    throw glo::Assert_t(kReferenceSource, 123);
  m_owner->GetMapFactory().OpenNamedMap(m_map, ImageNameOf(m_mapId), geo::Position_t(0, 0), L"", m_requested);
  m_handle = m_map.GetEngineHandle();
}

void MapReference_t::Unload() {
  if (m_owner == nullptr) return;
  m_map.Close();
  // Elevation belongs to the opened map, so after reopening ApplyElevationLevel has to load it
  // again.
  m_appliedElevation = 0;
}

Map_t& MapReference_t::GetMap() {
  if (!m_map.IsOpen()) {
    if (m_owner == nullptr) throw glo::Assert_t(kReferenceSource, 195);
    m_owner->LoadMap(*this);
  }
  return m_map;
}

const Map_t& MapReference_t::GetMap() const {
  if (!m_map.IsOpen()) {
    if (m_owner == nullptr) throw glo::Assert_t(kReferenceSource, 211);
    m_owner->LoadMap(const_cast<MapReference_t&>(*this));
  }
  return m_map;
}

void MapReference_t::SetResolution(std::uint8_t bits) {
  if (bits == m_requested) return;
  m_requested = bits;
  m_selected = SelectLevel(m_info, m_requested);
  // Needed even when the selected level stays the same, because the map search below uses the
  // requested resolution, not the selected one.
  BuildAreaIndex();
}

void MapReference_t::ApplyElevationLevel() {
  if (m_selected == m_appliedElevation) return;
  // Fetched before the level is noted: if reopening throws, m_appliedElevation keeps its old
  // value.
  Map_t& map = GetMap();
  m_appliedElevation = m_selected;
  map.LoadElevationLevel(m_selected);
}

const SpatialAreaIndex_t::Results_t& MapReference_t::QueryAreas(const geo::Box_t& box) { return m_areas.Query(box); }

void MapReference_t::BuildAreaIndex() {
  // Clearing first means that each early return below leaves an empty index, not the areas of the
  // previous resolution.
  m_areas.Clear();
  if (m_hideBelowCoarsest && m_requested < m_coarsest) return;
  // Card products take their areas from cached tables by map id and selected level, without
  // opening the map.
  if (m_cardProduct) {
    const CardProduct_t::BackgroundAreas_t& tables = CardProductCache_t::Instance().GetBackgroundAreas(m_productKey);
    const auto ofMap = tables.find(m_mapId);
    if (ofMap == tables.end()) return;
    const auto atResolution = ofMap->second.find(m_selected);
    if (atResolution == ofMap->second.end()) return;
    for (const Area_t& area : atResolution->second) m_areas.Insert(area.id, area);
    return;
  }
  Map_t& map = GetMap();
  // The search leaves the map as it found it: a map shared with its opener
  // keeps the opener's resolution, area and filters.
  MapStateSaver_t saver(map);
  Criteria_t criteria;
  criteria.resolution = m_requested;
  criteria.searchArea = map.GetBounds();
  criteria.filter = GetBackgroundAreaFilter();
  for (const Area_t& area : map.FindAreas(criteria)) m_areas.Insert(area.id, area);
}

// m_selected takes part, so SetResolution can change a reference's place; a sorted container must
// be reordered afterwards.
bool MapReference_t::operator<(const MapReference_t& other) const {
  if (m_info.level_byte != other.m_info.level_byte) return m_info.level_byte < other.m_info.level_byte;
  if (m_selected != other.m_selected) return m_selected < other.m_selected;
  if (m_info.date_code != other.m_info.date_code) return m_info.date_code < other.m_info.date_code;
  return m_headerMapId < other.m_headerMapId;
}

}  // namespace mpl
