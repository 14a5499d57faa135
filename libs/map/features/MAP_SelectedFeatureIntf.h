#pragma once
// What a map window highlights: the map feature under the pointer, the
// selected map feature, the item its last search found, and whether it
// wants a crosshair in the middle of its view. The selected-feature display
// layer asks it at every paint.

#include "map/features/MAP_NearestFeatures.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

// A found item that draws its own marker.
class ResultItemIntf_t {
 public:
  virtual ~ResultItemIntf_t() = default;
  virtual void Draw(gdi::RenderIntf_t& renderer) const = 0;
};

class SelectedFeatureIntf_t {
 public:
  virtual ~SelectedFeatureIntf_t() = default;
  // The window answers with its current feature.
  virtual const NrstFeature_t& GetHoverFeature() const = 0;
  // The window answers with its highlight feature.
  virtual const NrstFeature_t& GetSelectedFeature() const = 0;
  // The window answers with its found-item marker.
  virtual const ResultItemIntf_t& GetResultItem() const = 0;
  // False in the plain map window.
  virtual bool ShowCrosshair() const = 0;
};

}  // namespace map
