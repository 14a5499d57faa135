#pragma once
// The map renderers' shared rules: the renderer interface (the tile
// engine's), which renderer a product gets, the least label priority worth
// collecting at a scale, and the margins by which the renderers search
// beyond the view so that wide lines and symbols at its edge are drawn.

#include <cstdint>

#include "map/MAP_TileRenderIntf.h"

namespace map {

// A renderer draws one view once: Render, then it is deleted.
using MapRendererIntf_t = TileMapRendererIntf_t;

enum class MapRendererKind_t { kMarine, kUnified };

// Map kinds 0 and 1 are marine charts.
MapRendererKind_t SelectMapRendererKind(std::uint32_t mapKind);

// Land maps thin their labels as the view zooms out (scale in semicircles
// of latitude per pixel): 30 above 50000, 22 above 30000, 15 above 15000,
// 10 above 5000, else 1. Marine labels are never thinned by scale.
std::int32_t GetUnifiedMinLabelPriority(double scale);
inline constexpr std::int32_t kMarineMinLabelPriority = 1;

// Pixels beyond the area search box in which lines are searched: 4 at 826
// semicircles per pixel, growing to 11 when zoomed in and shrinking to 1
// when zoomed out.
int GetLineMargin(double scale);
// Pixels beyond the view in which points are searched, by the IconSize
// setting: 11 for small icons (0), 17 for large ones (2), else 14.
int GetPointMargin(std::int32_t iconSize);

// The marine renderer's margins do not change with the scale.
inline constexpr int kMarineLineMargin = 10;
inline constexpr int kMarinePointMargin = 100;

}  // namespace map
