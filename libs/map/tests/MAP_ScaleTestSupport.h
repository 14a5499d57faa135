#pragma once
// A listener that records what a scale tells it, in order.

#include <string>
#include <vector>

#include "map/geometry/MAP_ScaleIntf.h"

namespace maptest {

class ScaleRecorder_t : public map::ScaleListener_t {
 public:
  void OnScreenBoxChanged() override { calls += "screen;"; }
  void OnScaleChanged(const map::ProjectorView_t& view) override {
    calls += "scale;";
    views.push_back(view);
  }
  void Clear() {
    calls.clear();
    views.clear();
  }

  std::string calls;
  std::vector<map::ProjectorView_t> views;
};

}  // namespace maptest
