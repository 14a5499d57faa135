#pragma once
// mapkit: elevation tiles — an encoder of raster tiles in the DEM's
// near-lossless predictive code (regular samples with one context and planar
// prediction, runs and run-interruption samples after ITU-T T.87, NEAR), the
// tile table and data of a level, and whole DEM levels over a map.
//
// Like the rest of mapkit it follows the layouts alone and shares nothing
// with the engine that reads them.

#include <cstdint>
#include <optional>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct DemCoded {
  Bytes bytes;                          // the coded bits, MSB first, padded with 0
  std::vector<std::uint16_t> decoded;   // what a decoder reconstructs (NEAR > 0)
};
// Codes 0..maxval, row by row.
DemCoded DemTileCode(const std::vector<std::uint16_t>& codes, int width, int height, int maxval, int nearBound);

struct DemTileSpec {
  std::int16_t base = 0;
  std::uint16_t range = 0;             // MAXVAL; 0: a flat tile
  std::optional<std::uint8_t> flags{}; // the flags byte (needs tile-record flag bit 4)
  std::vector<std::uint16_t> codes{};  // coded with the level's NEAR
  std::optional<Bytes> raw{};          // coded data as given instead
};
// The tile table and data of a level, tiles row by row; the record size is
// the fields' size unless the level has one.
void SetDemTiles(DemLevel& level, const std::vector<DemTileSpec>& tiles);

}  // namespace mapkit
