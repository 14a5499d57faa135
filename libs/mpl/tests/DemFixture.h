#pragma once
// Maps with an elevation subfile of coded tiles written by mapkit.

#include <vector>

#include "mapkit/MapKitDem.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/tests/MapFixture.h"

namespace mpltest {

// A DEM level over map level 0: tiles of w x h samples (the last column and
// row of lastW x lastH), columns x rows tiles, steps of 0x1000 map units
// from (north, west).
inline mapkit::DemLevel DemGrid(std::uint32_t w, std::uint32_t h, std::uint32_t columns, std::uint32_t rows,
                                std::uint32_t lastW, std::uint32_t lastH, std::uint16_t nearBound = 0) {
  mapkit::DemLevel l;
  l.level = 0;
  l.tileWidth = w;
  l.tileHeight = h;
  l.lastColWidthMinus1 = lastW - 1;
  l.lastRowHeightMinus1 = lastH - 1;
  l.columnsMinus1 = columns - 1;
  l.rowsMinus1 = rows - 1;
  l.nearBound = nearBound;
  l.west = 0x100000;
  l.north = 0x200000;
  l.latStep = l.lonStep = 0x1000;
  l.lowest = -500;
  l.highest = 9000;
  return l;
}

inline mapkit::Map DemMap(const mapkit::DemLevel& level, bool feet = false) {
  mapkit::Map m = mapkit::SmallMap();
  m.dem = mapkit::Dem{};
  m.dem->flags = feet ? 1 : 0;
  m.dem->levels = {level};
  return m;
}

// A map with its DEM level 0 begun in a buffer of its own.
class DemContext {
 public:
  int Open(const mapkit::Map& m) {
    if (int st = m_map.Open(m)) return st;
    const std::uint32_t size = MDB_dem_buffer_size(m_map.get(), 0);
    m_buffer.assign(size + 0x10000, 0);
    std::uint32_t used = 0;
    return MDB_dem_begin(m_map.get(), 0, m_buffer.data(), static_cast<std::uint32_t>(m_buffer.size()), &used);
  }
  MDB_work_area_tag_type* get() { return m_map.get(); }
  MDB_work_area_tag_type* operator->() { return m_map.get(); }
  MDB_dem_decoder_type* decoder() { return static_cast<MDB_dem_decoder_type*>(m_map->dem.decoder); }
  // Row `row` of a tile's codes.
  std::vector<std::uint16_t> Row(std::uint32_t tile, std::uint32_t row, int* status) {
    *status = MDB_dem_load_row(m_map.get(), tile, row);
    if (*status) return {};
    const std::uint16_t* r = m_map->dem.cur_row;
    return std::vector<std::uint16_t>(r + 1, r + 1 + decoder()->width);
  }

 private:
  OpenMap m_map;
  std::vector<std::uint8_t> m_buffer;
};

// Two by two tiles of NEAR 1 with flags bytes, a flat tile, and the same
// grid as an alternative set.
inline mapkit::Map SampleDemMap() {
  mapkit::DemLevel l = DemGrid(6, 5, 2, 2, 3, 2, 1);
  l.tileFlags = 1 | 4 | 8 | 16;  // two-byte offsets, bases and ranges (up to 299), flags bytes
  std::vector<mapkit::DemTileSpec> tiles;
  const int widths[] = {6, 3, 6, 3}, heights[] = {5, 5, 2, 2};
  for (int t = 0; t < 4; ++t) {
    std::vector<std::uint16_t> codes;
    for (int i = 0; i < widths[t] * heights[t]; ++i) codes.push_back(static_cast<std::uint16_t>((i * 37 + t) % 300));
    tiles.push_back({static_cast<std::int16_t>(t * 10), static_cast<std::uint16_t>(t == 2 ? 0 : 299),
                     static_cast<std::uint8_t>(t), codes});
  }
  mapkit::SetDemTiles(l, tiles);
  mapkit::DemLevel alt = l;
  alt.set = 1;
  mapkit::Map m = DemMap(l);
  m.dem->flags2 = 1;
  m.dem->levels.push_back(alt);
  return m;
}

}  // namespace mpltest
