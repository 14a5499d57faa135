/*
 * Holds the rules that depend on scale, icon size and map kind, and the factory that picks a
 * renderer by them. CreateMapRenderer reads the map kind from the selected product and passes its
 * arguments on to the marine or the unified renderer; only the marine one is told about the
 * display mode.
 */
#include "map/render/MAP_MapRenderer.h"

#include <cmath>

#include "glo/GLO_Exception.h"
#include "map/render/MAP_MarineMapRenderer.h"
#include "map/render/MAP_UnifiedMapRenderer.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

MapRendererKind_t SelectMapRendererKind(std::uint32_t mapKind) {
  return mapKind == 0 || mapKind == 1 ? MapRendererKind_t::kMarine : MapRendererKind_t::kUnified;
}

std::int32_t GetUnifiedMinLabelPriority(double scale) {
  // The tests run from the largest limit down and each is strict, so a scale of exactly 50000
  // gives 22, not 30.
  if (scale > 50000) return 30;
  if (scale > 30000) return 22;
  if (scale > 15000) return 15;
  if (scale > 5000) return 10;
  return 1;
}

int GetLineMargin(double scale) {
  // The squared ratio of logarithms is 1 at a scale of 826. At 100 it is about 2.13, and 3.5 times
  // that, rounded up, gives 8 pixels.
  const double ratio = std::log(826.0) / std::log(scale);
  double factor = ratio * ratio;
  // A scale of 1 divides by 0 (the largest factor); no scale makes a NaN
  // but the guard keeps one from reaching the integer conversion.
  if (!(factor >= 0.25)) factor = 0.25;
  if (factor > 3.0) factor = 3.0;
  // Rounding up keeps the margin from reaching 0: the smallest factor gives 0.875, which becomes
  // 1, and the largest gives 10.5, which becomes 11.
  const float margin = std::ceil(3.5f * static_cast<float>(factor));
  return static_cast<int>(margin);
}

int GetPointMargin(std::int32_t iconSize) {
  if (iconSize == 0) return 11;
  if (iconSize == 2) return 17;
  return 14;
}

std::unique_ptr<MapRendererIntf_t> CreateMapRenderer(CanvasIntf_t* areaCanvas, CanvasIntf_t* lineCanvas,
                                                     Labeler_t* labeler, MapCache_t* mapCache,
                                                     tdb::ProductSelection_t* selection, Scale_t* scale,
                                                     const std::vector<mpl::FeatureTypeFilter_t>* areaGroups,
                                                     const std::vector<mpl::FeatureTypeFilter_t>* lineGroups,
                                                     const mpl::FeatureTypeFilter_t* pointFilter,
                                                     DisplaySettings_t* settings, const std::int32_t* displayMode,
                                                     std::uint8_t screenMode, thr::CancelRequested_t* cancel,
                                                     const MapRendererSources_t& sources) {
  // Only these two pointers are checked, because they are dereferenced here; the others are just
  // passed on.
  if (!selection || !displayMode) throw glo::Assert_t(__FILE__, __LINE__);
  if (SelectMapRendererKind(selection->GetProduct().GetMapKind()) == MapRendererKind_t::kMarine) {
    // The display mode is read once and passed as a bool, so a later change of the mode does not
    // reach this renderer through that argument.
    return std::make_unique<MarineMapRenderer_t>(areaCanvas, lineCanvas, labeler, mapCache, selection, scale,
                                                 areaGroups, lineGroups, pointFilter, settings, screenMode, cancel,
                                                 *displayMode != 1, sources);
  }
  return std::make_unique<UnifiedMapRenderer_t>(areaCanvas, lineCanvas, labeler, mapCache, selection, scale, areaGroups,
                                                lineGroups, pointFilter, settings, screenMode, cancel, sources);
}

}  // namespace map
