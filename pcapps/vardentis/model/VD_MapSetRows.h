#pragma once
// What the Maps tab shows of each map of the map set: the tile's name, the
// name of its area (the parent region) and the size it takes on a device,
// how the rows sort, and the total line under the list. Without a display.

#include <cstdint>
#include <string>

#include "vdb/records/VDB_Map.h"

namespace tdb {
class LeafRegion_t;
class ProductDir_t;
}  // namespace tdb

namespace vd {

enum MapSetColumn_t : int { kMapColumnName = 0, kMapColumnArea = 1, kMapColumnSize = 2, kMapColumnCount = 3 };

struct MapSetRow_t {
  std::wstring name;
  std::wstring area;
  // The transfer size (kdx::GetRegionTransferSize); 0 without a tile.
  std::uint32_t size = 0;
  // False when the map's product or tile is not installed: the row shows
  // the names the map set stored.
  bool installed = false;
  // The tile brings routing data its product lets go to devices.
  bool offersRoutingData = false;
};

// The installed tile of a map-set entry, or null when its product or its
// region is gone or the region is not a tile.
const tdb::LeafRegion_t* FindMapTile(const vdb::Map_t& map, const tdb::ProductDir_t& products);
// The area name of a tile: its parent region's name, empty without one.
std::wstring GetTileAreaName(const tdb::LeafRegion_t& tile, const tdb::ProductDir_t& products);

MapSetRow_t MakeMapSetRow(const vdb::Map_t& map, const tdb::ProductDir_t& products, bool routeCalcData);
// The row's cells in column order; the size as win::FormatFileSize.
std::wstring GetMapSetCell(const MapSetRow_t& row, int column);

// The order of two rows in a column: names by UTF-16 code units, case
// kept; areas, then names; sizes as unsigned numbers; other columns equal.
int CompareMapSetRows(const MapSetRow_t& a, const MapSetRow_t& b, int column);
// Plain UTF-16 code-unit order of two texts (-1, 0, 1).
int CompareUtf16(const std::wstring& a, const std::wstring& b);

// 9046 with the count, " - " and the formatted size.
std::wstring FormatMapSetTotal(std::size_t count, std::uint64_t size);

}  // namespace vd
