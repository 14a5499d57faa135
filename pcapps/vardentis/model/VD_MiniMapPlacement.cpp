/*
 * Works out the square the mini map occupies, in whole pixels. PlaceMiniMap takes the side from
 * ComputeMiniMapSide and positions the square by the docking flags of the current place;
 * KeepMiniMapInside sets those flags when the user moves it. No state is held here, so the caller
 * has to pass the last place back in.
 */
#include "VD_MiniMapPlacement.h"

#include <algorithm>

namespace vd {

namespace {
constexpr int kSmallestMiniMap = 71;
}

int ComputeMiniMapSide(int areaWidth, int areaHeight, bool large) {
  if (areaWidth <= 0 || areaHeight <= 0) return 0;
  const int divisor = large ? 4 : 5;
  // An area of 1000 by 600 gives 120, or 150 when large. One of 400 by 300 gives 60, which is too
  // small and becomes 0, but 75 when large.
  const int side = std::min(areaHeight / divisor, areaWidth / divisor);
  return side < kSmallestMiniMap ? 0 : side;
}

std::optional<MiniMapPlace_t> PlaceMiniMap(int areaWidth, int areaHeight, bool large, const MiniMapPlace_t& current) {
  const int side = ComputeMiniMapSide(areaWidth, areaHeight, large);
  if (side == 0) return std::nullopt;
  MiniMapPlace_t place = current;
  MiniMapRect_t& r = place.rect;
  if (current.rect.IsEmpty()) {
    r = {areaWidth - side, 0, areaWidth, side};
    place.dockedRight = true;
  } else if (current.dockedRight && current.dockedBottom) {
    r = {areaWidth - side, areaHeight - side, areaWidth, areaHeight};
  } else if (current.dockedRight) {
    r = {areaWidth - side, current.rect.top, areaWidth, current.rect.top + side};
  } else if (current.dockedBottom) {
    r = {current.rect.left, areaHeight - side, current.rect.left + side, areaHeight};
  } else {
    r = {current.rect.left, current.rect.top, current.rect.left + side, current.rect.top + side};
    // In an area of 800 by 600 the side is 120; a left edge at 750 puts the right edge at 870, 70
    // too far, so the square moves to 680 to 800 and docks right.
    const int overRight = std::max(0, r.right - areaWidth);
    const int overBottom = std::max(0, r.bottom - areaHeight);
    r = {r.left - overRight, r.top - overBottom, r.right - overRight, r.bottom - overBottom};
    place.dockedRight = r.right == areaWidth;
    place.dockedBottom = r.bottom == areaHeight;
  }
  return place;
}

MiniMapPlace_t KeepMiniMapInside(const MiniMapRect_t& area, const MiniMapRect_t& proposed) {
  MiniMapRect_t r = proposed;
  const auto shift = [&r](int dx, int dy) { r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; };
  if (r.left < area.left) shift(area.left - r.left, 0);
  if (r.top < area.top) shift(0, area.top - r.top);
  // The right and bottom shifts come last and win when the rectangle is larger than the area: -10
  // to 110 over 0 to 100 ends at -20 to 100.
  if (r.right > area.right) shift(area.right - r.right, 0);
  if (r.bottom > area.bottom) shift(0, area.bottom - r.bottom);
  return MiniMapPlace_t{r, r.right == area.right, r.bottom == area.bottom};
}

}  // namespace vd
