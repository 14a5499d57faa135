#include "mapkit/MapKitLadder.h"

#include <utility>
#include <vector>

namespace mapkit {

namespace {

// Level 0 of a detail map of one cell lies in subdivision 3 (1 and 2 are
// the empty top level and the upper level).
constexpr std::uint16_t kCellSubdivision = 3;

NetworkRoad LadderRoad(std::uint8_t lineType, std::uint8_t roadClass, std::uint8_t speed, std::vector<LatLon> points) {
  NetworkRoad r;
  r.routing = true;
  r.lineType = lineType;
  r.roadClass = roadClass;
  r.speed = speed;
  r.level = roadClass;
  // Every point a node but the last, which ends the road anyway.
  std::vector<bool> marks(points.size(), true);
  marks.back() = false;
  r.levels = {{RoadPolyline{kCellSubdivision, std::move(points), std::move(marks)}}};
  return r;
}

}  // namespace

ClassicNetwork LadderNetwork() {
  ClassicNetwork net;
  std::vector<LatLon> fast, west, east;
  for (int c = 1; c <= Ladder::kNodes; ++c) {
    fast.push_back({Ladder::kFastLat, Ladder::Lon(c)});
    if (c <= Ladder::kMiddle) west.push_back({Ladder::kSlowLat, Ladder::Lon(c)});
    if (c >= Ladder::kMiddle) east.push_back({Ladder::kSlowLat, Ladder::Lon(c)});
  }
  NetworkRoad toll = LadderRoad(3, 2, Ladder::kFastSpeed, std::move(fast));  // a main road
  toll.toll = true;
  net.roads.push_back(std::move(toll));
  // Streets: the engine takes ends on one road along it without a search.
  net.roads.push_back(LadderRoad(6, 0, Ladder::kSlowSpeed, std::move(west)));
  net.roads.push_back(LadderRoad(6, 0, Ladder::kSlowSpeed, std::move(east)));
  for (int c : Ladder::kRungs)
    net.roads.push_back(LadderRoad(6, 0, Ladder::kRungSpeed,
                                   {{Ladder::kFastLat, Ladder::Lon(c)}, {Ladder::kSlowLat, Ladder::Lon(c)}}));
  return net;
}

DenseOptions LadderOptions() {
  DenseOptions o;
  o.routable = true;
  o.mapsAcross = 1;
  o.cellsAcross = 1;
  o.density = 0.05;
  o.detailRoads = [](const DenseBox&, int, int) { return LadderNetwork(); };
  return o;
}

}  // namespace mapkit
