/*
 * Builds, formats and orders the rows of a map list. MakeMapSetRow looks up the installed tile
 * with FindMapTile and either reads name, area, size and routing offer from it or falls back to
 * the texts kept in the map. GetMapSetCell and CompareMapSetRows then work on the finished row
 * alone and switch on the same column numbers, so a new column needs a case in both.
 */
#include "VD_MapSetRows.h"

#include <algorithm>

#include "kdx/devices/KDX_FinderList.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Region.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr unsigned kTextMapCount = 9046;

// The UTF-16 code units of one character: a character beyond the basic
// plane is its surrogate pair, which sorts below U+E000..U+FFFF.
int Utf16Units(wchar_t c, char16_t units[2]) {
  const auto code = static_cast<std::uint32_t>(c);
  if (code < 0x10000 || code > 0x10FFFF) {
    units[0] = static_cast<char16_t>(code);
    return 1;
  }
  // U+1F600 gives v = 0xF600, so the pair is 0xD83D, 0xDE00.
  const std::uint32_t v = code - 0x10000;
  units[0] = static_cast<char16_t>(0xD800 + (v >> 10));
  units[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  return 2;
}

}  // namespace

int CompareUtf16(const std::wstring& a, const std::wstring& b) {
  std::size_t i = 0;
  const std::size_t n = std::min(a.size(), b.size());
  while (i < n && a[i] == b[i]) ++i;
  // One text is a prefix of the other, or they are equal: the shorter sorts first.
  if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  // Zeroed because Utf16Units leaves the second unit alone for a one-unit character. Comparing
  // units puts U+1F600 (lead 0xD83D) before U+FF5E, though its code point is higher.
  char16_t ua[2] = {}, ub[2] = {};
  Utf16Units(a[i], ua);
  Utf16Units(b[i], ub);
  // Characters differ, so their first units or, for two pairs with one
  // lead, their second units do.
  if (ua[0] != ub[0]) return ua[0] < ub[0] ? -1 : 1;
  return ua[1] < ub[1] ? -1 : 1;
}

const tdb::LeafRegion_t* FindMapTile(const vdb::Map_t& map, const tdb::ProductDir_t& products) {
  if (!products.HasProduct(map.productId)) return nullptr;
  const tdb::Region_t* region = products.Find(map.productId).GetRegionDir().FindRegion(map.regionId);
  return dynamic_cast<const tdb::LeafRegion_t*>(region);
}

std::wstring GetTileAreaName(const tdb::LeafRegion_t& tile, const tdb::ProductDir_t& products) {
  if (!tile.GetParentId().IsSet() || !products.HasProduct(tile.GetProductId())) return {};
  const tdb::Region_t* area =
      products.Find(tile.GetProductId()).GetRegionDir().FindRegion(tile.GetParentId().Get());
  return area != nullptr ? area->GetName() : std::wstring();
}

MapSetRow_t MakeMapSetRow(const vdb::Map_t& map, const tdb::ProductDir_t& products, bool routeCalcData) {
  MapSetRow_t row;
  const tdb::LeafRegion_t* tile = FindMapTile(map, products);
  if (tile == nullptr) {
    // The product went since the map was chosen: what the map set keeps.
    row.name = map.GetName().GetText();
    row.area = map.mapText;
    // The size stays 0 and both flags stay false.
    return row;
  }
  row.installed = true;
  row.name = tile->GetName();
  row.area = GetTileAreaName(*tile, products);
  row.size = kdx::GetRegionTransferSize(*tile, routeCalcData, products);
  // Both must hold: a product that withholds routing overrides the routing data its tile carries.
  row.offersRoutingData =
      !products.Find(tile->GetProductId()).GetRecord().routingWithheld && tile->GetRoutingSize() != 0;
  return row;
}

std::wstring GetMapSetCell(const MapSetRow_t& row, int column) {
  switch (column) {
    case kMapColumnName: return row.name;
    case kMapColumnArea: return row.area;
    case kMapColumnSize: return win::FormatFileSize(row.size);
    default: return {};
  }
}

int CompareMapSetRows(const MapSetRow_t& a, const MapSetRow_t& b, int column) {
  switch (column) {
    case kMapColumnName: return CompareUtf16(a.name, b.name);
    case kMapColumnArea:
      // Only a nonzero order returns here; equal areas go on to the name.
      if (const int order = CompareUtf16(a.area, b.area)) return order;
      return CompareUtf16(a.name, b.name);
    // Compared rather than subtracted, since an unsigned difference wraps: 1 - 2 would not be
    // negative.
    case kMapColumnSize: return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    default: return 0;
  }
}

std::wstring FormatMapSetTotal(std::size_t count, std::uint64_t size) {
  return win::ResourceString_t(kTextMapCount, "MapsPage", __LINE__)
             .Format(std::to_wstring(count), "MapsPage", __LINE__) +
         L" - " + win::FormatFileSize(size);
}

}  // namespace vd
