/*
 * Reads terrain elevation at a position by trying the detail maps that contain it and falling back
 * to the basemap. The two public lookups share one search and differ in whether maps missing from
 * the cache may be opened. For each map tried, a decoder buffer is lent to the map's context, one
 * sample is read, and the context's elevation state is put back.
 */
#include "map/features/MAP_ElevationAt.h"

#include <cstdint>
#include <vector>

#include "fil/FIL_FileError.h"
#include "map/maps/MAP_MapCache.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"

namespace map {

namespace {

// The level whose elevation is read: the one the map was brought to for
// drawing, else the first with elevation data.
bool ChooseElevationLevel(const MDB_work_area_tag_type* ctx, std::uint8_t& level) {
  // The range test comes first so that a current level of MDB_LEVELS or above is not passed to the
  // size query. A buffer size of 0 counts as a level without elevation data.
  if (ctx->dem.current_level < MDB_LEVELS && MDB_dem_buffer_size(ctx, ctx->dem.current_level) != 0) {
    level = ctx->dem.current_level;
    return true;
  }
  for (std::uint8_t l = 0; l < MDB_LEVELS; ++l) {
    if (MDB_dem_buffer_size(ctx, l) != 0) {
      level = l;
      return true;
    }
  }
  return false;
}

// Detail maps first, in ascending id order; the first answer counts.
glo::Optional_t<double> ElevationFromMaps(const geo::Position_t& position, const tdb::Product_t& product,
                                          MapCache_t& mapCache, bool openMissing) {
  if (!product.GetRecord().hasElevation) return {};
  mpl::MapFactory_t& factory = mapCache.GetMapFactory();
  if (!factory.GetBaseMap().IsOpen()) return {};
  // A cached lookup with an empty cache skips the area search and goes straight to the basemap.
  if (openMissing || !mapCache.IsEmpty()) {
    mpl::MapsInView_t containing;
    // A box with both corners at the position selects the maps whose coverage contains that point.
    factory.FindMapsInBox(geo::Box_t(position, position), containing);
    mpl::MapCachingIntf_t& caching = mapCache.GetMapCaching();
    for (const auto& [mapId, area] : containing) {
      glo::Optional_t<double> elevation;
      const auto held = caching.FindByMapId(mapId);
      if (held != caching.End()) {
        // A map the cache lists may still be unloaded; the cached lookup passes over it.
        if (!openMissing && !(*held)->IsLoaded()) continue;
        elevation = GetMapElevationAt((*held)->GetMap(), position);
      } else {
        if (!openMissing) continue;
        // Local to this turn of the loop, so the map is not shared with later lookups through this
        // variable. If opening raises fil::MediaUnavailable_t, the whole lookup ends empty,
        // without trying the remaining maps or the basemap.
        mpl::Map_t map;
        factory.OpenNamedMap(map, mpl::ImageNameOf(mapId), position, L"", 24);
        elevation = GetMapElevationAt(map, position);
      }
      // A map without a sample here does not end the search; the next one, and at last the
      // basemap, gets its turn.
      if (elevation.IsSet()) return elevation;
    }
  }
  return GetMapElevationAt(factory.GetBaseMap(), position);
}

}  // namespace

bool ElevationReaders_t::Begin(MDB_work_area_tag_type* ctx) {
  // A context that already has a decoder keeps it, along with the state saved before the first
  // loan.
  for (const std::unique_ptr<Lent_t>& lent : m_lent)
    if (lent->ctx == ctx) return true;
  std::uint8_t level = 0;
  if (!ChooseElevationLevel(ctx, level)) return false;
  auto lent = std::make_unique<Lent_t>();
  lent->ctx = ctx;
  // Saved before MDB_dem_begin can change it, so that failure and RestoreAll can both put it back.
  lent->saved = ctx->dem;
  lent->buffer.resize(MDB_dem_buffer_size(ctx, level));
  std::uint32_t used = 0;
  const int status =
      MDB_dem_begin(ctx, level, lent->buffer.data(), static_cast<std::uint32_t>(lent->buffer.size()), &used);
  if (status != MDB_OK) {
    // The buffer is freed on leaving, by return or by throw, so the context must be restored
    // first.
    ctx->dem = lent->saved;
    if (status == MDB_ABSENT) return false;
    throw mpl::MdbException_t(__FILE__, __LINE__, status);
  }
  m_lent.push_back(std::move(lent));
  return true;
}

void ElevationReaders_t::RestoreAll() {
  // Last lent first, so that each context ends as it began.
  while (!m_lent.empty()) {
    // The context gets its old state back before pop_back frees the buffer it was lent.
    m_lent.back()->ctx->dem = m_lent.back()->saved;
    m_lent.pop_back();
  }
}

glo::Optional_t<double> GetMapElevationAt(const mpl::Map_t& map, const geo::Position_t& position) {
  if (!map.IsOpen() || !map.HasElevationData()) return {};
  MDB_work_area_tag_type* ctx = map.GetMdbContext();
  // Its destructor restores the context on every way out below, including the throw.
  ElevationReaders_t readers;
  if (!readers.Begin(ctx)) return {};
  std::int32_t elevation = MDB_ELEV_UNKNOWN;
  const scposn_type at{position.GetLatitude(), position.GetLongitude()};
  const int status = MDB_dem_elevation_at(ctx, &at, 1, &elevation);
  if (status == MDB_ABSENT) return {};
  if (status != MDB_OK) throw mpl::MdbException_t(__FILE__, __LINE__, status);
  if (elevation == MDB_ELEV_UNKNOWN || elevation == MDB_ELEV_VOID) return {};
  // The engine's value is in 1/256 metre: 25728 gives 100.5, and -128 gives -0.5. Dividing by a
  // double keeps the fraction.
  return elevation / 256.0;
}

glo::Optional_t<double> GetElevationAt(const geo::Position_t& position, const tdb::Product_t& product,
                                       MapCache_t& mapCache) {
  try {
    return ElevationFromMaps(position, product, mapCache, true);
  } catch (const fil::MediaUnavailable_t&) {
    return {};
  }
}

glo::Optional_t<double> GetCachedElevationAt(const geo::Position_t& position, const tdb::Product_t& product,
                                             MapCache_t& mapCache) {
  try {
    return ElevationFromMaps(position, product, mapCache, false);
  } catch (const fil::MediaUnavailable_t&) {
    return {};
  }
}

}  // namespace map
