#pragma once
// mapkit: a small routable product whose one detail map holds a ladder of
// roads, for route oracles that a test can work out by hand: a fast toll
// road and a slow street (two roads meeting halfway) run side by side from
// west to east, a node at every column, joined by short rungs at a few
// columns. From one end of the street to the other the way up a rung,
// along the fast road and down again takes far less time than the street
// itself, by more than any turn costs; with the toll road barred only the
// street is left, and with the fast road barred between two rungs the
// route steps down to the street for that stretch.
//
// The product is the dense product's layout (a basemap without roads and
// a 1 x 1 grid of one cell, kDenseProductKey, kDenseFirstDetailId) with the
// ladder in place of the street grid; its roads as written are the detail
// map's `network` and `placed`.

#include <cstdint>

#include "mapkit/MapKitDense.h"

namespace mapkit {

struct Ladder {
  static constexpr int kNodes = 15;  // nodes of each rail, columns 1 to 15
  static constexpr std::int32_t kStep = kDenseCell / 16;
  static constexpr std::int32_t kFastLat = kDenseNorth - 6 * kStep;
  static constexpr std::int32_t kSlowLat = kDenseNorth - 8 * kStep;
  // Road indexes in the network: the fast road, the street's western half
  // (columns 1 to kMiddle) and its eastern half (kMiddle to kNodes), then
  // the rungs from west to east.
  static constexpr int kMiddle = 8;
  static constexpr int kFastRoad = 0, kSlowWest = 1, kSlowEast = 2, kFirstRung = 3;
  static constexpr int kRungs[4] = {4, 7, 9, 12};  // their columns
  static constexpr int Rung(int column) {
    for (int i = 0; i < 4; ++i)
      if (kRungs[i] == column) return kFirstRung + i;
    return -1;
  }
  // Speed classes: the fast road's, the street's and the rungs'.
  static constexpr std::uint8_t kFastSpeed = 6, kSlowSpeed = 0, kRungSpeed = 3;

  // Longitude of node column c.
  static constexpr std::int32_t Lon(double c) { return kDenseWest + static_cast<std::int32_t>(c * kStep); }
};

// The options that make GenerateDense write the ladder product.
DenseOptions LadderOptions();
// The ladder's roads (in subdivision 3, the detail map's one cell).
ClassicNetwork LadderNetwork();

}  // namespace mapkit
