#pragma once
// Where the mini map sits in the map window: a square of the smaller side
// of the window divided by 5 (4 with "LargeMiniMap"), at least 71 pixels,
// docked to the top right corner at first. Docked to the right or bottom
// edge it follows that edge as the window changes; moved away from both, it
// keeps its top left corner and is pushed back inside.

#include <optional>

namespace vd {

// Window client coordinates, right and bottom exclusive.
struct MiniMapRect_t {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const MiniMapRect_t&) const = default;
};

struct MiniMapPlace_t {
  MiniMapRect_t rect;
  bool dockedRight = false;
  bool dockedBottom = false;
  bool operator==(const MiniMapPlace_t&) const = default;
};

// The mini map's side: the smaller side of the map area divided by 4
// ("LargeMiniMap") or 5; 0 (leave it as it is) when the area is empty or
// the side would be under 71 pixels.
int ComputeMiniMapSide(int areaWidth, int areaHeight, bool large);

// The new place over a map area of that size (origin 0, 0); none when the
// mini map keeps its place and size. An empty current rectangle is the
// first placement.
std::optional<MiniMapPlace_t> PlaceMiniMap(int areaWidth, int areaHeight, bool large, const MiniMapPlace_t& current);

// The user moves it: the proposed rectangle is shifted back inside the area
// (left, top, right, bottom in that order) and docks where its edges meet
// the area's right or bottom edge.
MiniMapPlace_t KeepMiniMapInside(const MiniMapRect_t& area, const MiniMapRect_t& proposed);

}  // namespace vd
