#pragma once
// Stand-in for the avoidance drawing until its issue lands with these
// names: the avoidances render cache holds no avoidances, so there are none
// to draw, and its listeners hear nothing. Its renderer draws in one colour.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"

namespace map {
class CanvasIntf_t;
class ProjectorIntf_t;
}

namespace art {

// Hears that the avoidances to draw changed.
class AvoidancesRenderCacheListener_t {
 public:
  virtual ~AvoidancesRenderCacheListener_t() = default;
  virtual void OnAvoidancesChanged() = 0;
};

// A road the routes are to avoid: the line of one product's road.
struct RoadAvoidance_t {
  std::uint32_t productId = 0;
  geo::Polyline_t line;
};

// An area the routes are to avoid, whichever product routes.
struct AreaAvoidance_t {
  std::vector<geo::Position_t> ring;
};

// The avoidances prepared for drawing, process-wide. Both lists are empty
// until route calculation marks avoidances.
class AvoidancesRenderCache_t {
 public:
  static AvoidancesRenderCache_t& Instance();
  AvoidancesRenderCache_t() = default;
  virtual ~AvoidancesRenderCache_t() = default;
  // The road avoidances of one product, in the cache's order.
  std::vector<const RoadAvoidance_t*> GetRoadAvoidances(std::uint32_t productId) const;
  const std::vector<AreaAvoidance_t>& GetAreaAvoidances() const { return m_areas; }
  // A null listener is glo::Assert_t; one added twice is kept once.
  void AddListener(AvoidancesRenderCacheListener_t* listener);
  void RemoveListener(AvoidancesRenderCacheListener_t* listener);
  bool HasListener(const AvoidancesRenderCacheListener_t* listener) const {
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
  }


 protected:
  std::vector<RoadAvoidance_t> m_roads;
  std::vector<AreaAvoidance_t> m_areas;

 private:
  std::vector<AvoidancesRenderCacheListener_t*> m_listeners;
};

// Draws avoidances on a canvas through a projector: a road as its line
// under a 12-pixel pen, an area filled (the plain, not highlighted, form).
// Both in one colour until the pattern picture of the routing comes.
class Renderer_t {
 public:
  static constexpr float kRoadWidth = 12.0f;
  static constexpr std::uint32_t kColour = 0xA0D02020;
  Renderer_t(const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas)
      : m_projector(projector), m_canvas(canvas) {}
  virtual ~Renderer_t() = default;
  virtual void DrawRoad(const RoadAvoidance_t& road);
  virtual void DrawArea(const AreaAvoidance_t& area);

 private:
  const map::ProjectorIntf_t& m_projector;
  map::CanvasIntf_t& m_canvas;
};

}  // namespace art
