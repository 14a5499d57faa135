#pragma once
// mapkit: the routable dense product's roads as the plain graph the
// routing tests hold the engine's routes against: a place per point of the
// detail maps' roads (two maps' points at one place are one place), an edge
// per road segment both ways (only along a one-way road's direction), timed
// at the speed of the road's speed class.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitRoads.h"

namespace mapkit {

// A routable grid of `mapsAcross` x `mapsAcross` detail maps of
// `cellsAcross` x `cellsAcross` cells with `streetsPerCell` streets a cell.
inline DenseOptions RoutableDenseOptions(int mapsAcross, int cellsAcross, int streetsPerCell) {
  DenseOptions options;
  options.routable = true;
  options.mapsAcross = mapsAcross;
  options.cellsAcross = cellsAcross;
  options.streetsPerCell = streetsPerCell;
  return options;
}

// A routable grid of `mapsAcross` x `mapsAcross` detail maps of one cell
// each, eight streets a cell and few other features: small enough for
// route tests, its roads easy to tell apart at a street's distance.
inline DenseOptions SmallRoutableDenseOptions(int mapsAcross) {
  DenseOptions options;
  options.routable = true;
  options.mapsAcross = mapsAcross;
  options.cellsAcross = 1;
  options.streetsPerCell = 8;
  options.density = 0.05;
  return options;
}

class DenseRoadGraph {
 public:
  // classSpeeds: tenths of a metre a second for speed classes 0-7.
  DenseRoadGraph(const DenseProduct& product, const std::array<std::uint16_t, 8>& classSpeeds);
  // The places of a plain Dijkstra's quickest way from one place on a road
  // to another; a place inside a segment becomes a place of its own. Throws
  // std::invalid_argument for a place on no road; empty when no way leads
  // there.
  std::vector<LatLon> Quickest(const LatLon& from, const LatLon& to);

 private:
  struct Edge {
    int to;
    double seconds, speed;
    bool oneWay;
  };
  int Place(const LatLon& p);
  int Split(const LatLon& p);
  void AddSegment(const LatLon& a, const LatLon& b, double speed, bool oneWay);

  std::map<LatLon, int> m_index;
  std::vector<LatLon> m_places;
  std::vector<std::vector<Edge>> m_edges;
};

}  // namespace mapkit
