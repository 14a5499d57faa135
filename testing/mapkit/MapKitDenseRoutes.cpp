/*
 * Turns road polylines into a directed graph and finds quickest ways in it with Dijkstra's
 * algorithm. The constructor hands segments to AddSegment, which numbers their ends through Place;
 * that number indexes m_places and m_edges alike. Quickest first calls Split on both ends, which
 * may add a place and replace a segment by two halves. Such changes stay in the graph, so later
 * calls search the split segments.
 */
#include "mapkit/MapKitDenseRoutes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <stdexcept>
#include <utility>

namespace mapkit {

namespace {

// Coordinates count 4294967296 units to a full turn, so one degree of latitude, about 11930465
// units, gives 40076594 / 360, about 111324 metres. The longitude difference shrinks by the cosine
// of the mean latitude.
double SegmentMetres(const LatLon& a, const LatLon& b) {
  const double c = std::cos((double(a.first) + b.first) / 2 / 4294967296.0 * 2 * M_PI);
  return std::hypot(double(b.first) - a.first, (double(b.second) - a.second) * c) * 40076594.0 / 4294967296.0;
}

}  // namespace

DenseRoadGraph::DenseRoadGraph(const DenseProduct& product, const std::array<std::uint16_t, 8>& classSpeeds) {
  for (const DenseMap& map : product.details) {
    for (const NetworkRoad& road : map.network.roads) {
      std::vector<LatLon> points;
      for (const RoadPolyline& line : road.levels.empty() ? std::vector<RoadPolyline>{} : road.levels[0]) {
        for (const LatLon& p : line.points)
          if (points.empty() || points.back() != p) points.push_back(p);
      }
      // The floor of 1 keeps AddSegment from dividing by zero: a class speed of 139 gives 13.9
      // metres a second, 0 gives 0.1.
      const double speed = std::max<std::uint16_t>(classSpeeds[road.speed & 7], 1) / 10.0;
      for (std::size_t i = 0; i + 1 < points.size(); ++i) AddSegment(points[i], points[i + 1], speed, road.oneWay);
    }
  }
}

std::vector<LatLon> DenseRoadGraph::Quickest(const LatLon& from, const LatLon& to) {
  // Both splits must come before the vectors below are sized, since each may add a place.
  const int a = Split(from), b = Split(to);
  std::vector<double> time(m_edges.size(), 1e300);
  std::vector<int> previous(m_edges.size(), -1);
  std::vector<char> done(m_edges.size(), 0);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  time[a] = 0;
  queue.push({0, a});
  while (!queue.empty()) {
    const auto [t, x] = queue.top();
    queue.pop();
    // A place is queued again whenever its time improves; its slower, stale entries are dropped
    // here.
    if (done[x]) continue;
    done[x] = 1;
    if (x == b) break;
    for (const Edge& e : m_edges[x]) {
      if (t + e.seconds < time[e.to]) {
        time[e.to] = t + e.seconds;
        previous[e.to] = x;
        queue.push({time[e.to], e.to});
      }
    }
  }
  if (!done[b]) return {};
  std::vector<LatLon> way;
  // The start keeps previous = -1, as no time can fall below its 0, and so ends the walk back.
  for (int x = b; x != -1; x = previous[x]) way.insert(way.begin(), m_places[x]);
  return way;
}

int DenseRoadGraph::Place(const LatLon& p) {
  const auto [it, added] = m_index.emplace(p, static_cast<int>(m_edges.size()));
  if (added) {
    m_edges.emplace_back();
    m_places.push_back(p);
  }
  return it->second;
}

void DenseRoadGraph::AddSegment(const LatLon& a, const LatLon& b, double speed, bool oneWay) {
  const int x = Place(a), y = Place(b);
  const double t = SegmentMetres(a, b) / speed;
  m_edges[x].push_back({y, t, speed, oneWay});
  if (!oneWay) m_edges[y].push_back({x, t, speed, oneWay});
}

// The grid's roads run along rows and columns: a place between the two ends
// of a segment of either lies on it.
int DenseRoadGraph::Split(const LatLon& p) {
  if (m_index.count(p) != 0) return m_index.at(p);
  for (std::size_t x = 0; x < m_edges.size(); ++x) {
    for (const Edge& e : m_edges[x]) {
      // These are copies because Place may grow m_places and move its elements.
      const LatLon a = m_places[x], b = m_places[e.to];
      const bool onRow = a.first == b.first && a.first == p.first && std::min(a.second, b.second) < p.second &&
                         p.second < std::max(a.second, b.second);
      const bool onColumn = a.second == b.second && a.second == p.second && std::min(a.first, b.first) < p.first &&
                            p.first < std::max(a.first, b.first);
      if (!onRow && !onColumn) continue;
      // The place takes the segment's place: a second place on it splits
      // one of the two halves.
      const Edge edge = e;
      const int y = e.to;
      const auto drop = [&](int from, int to) {
        auto& edges = m_edges[static_cast<std::size_t>(from)];
        edges.erase(std::find_if(edges.begin(), edges.end(), [&](const Edge& d) { return d.to == to; }));
      };
      drop(static_cast<int>(x), y);
      // A one-way segment has no return edge, and erasing at the end iterator would be undefined.
      if (!edge.oneWay) drop(y, static_cast<int>(x));
      const int v = Place(p);
      AddSegment(a, p, edge.speed, edge.oneWay);
      AddSegment(p, b, edge.speed, edge.oneWay);
      return v;
    }
  }
  throw std::invalid_argument("mapkit: no road at the place");
}

}  // namespace mapkit
