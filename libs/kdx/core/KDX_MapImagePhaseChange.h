#pragma once
// The steps of building a map image, as the builder announces them, and the
// receivers' adapter that shows them as transfer progress phases.

#include "ioa/IOA_Phase.h"
#include "kdx/core/KDX_Device.h"

namespace kdx {

class MapImagePhaseChangeIntf_t {
 public:
  virtual ~MapImagePhaseChangeIntf_t() = default;
  // Called in this order while a map image is built: the trimmed search
  // indexes, then the traffic files and the type-file list, then the image.
  virtual void IndexPhase() = 0;
  virtual void TrafficPhase() = 0;
  virtual void BuildPhase() = 0;
};

// Holds the progress, which it does not own.
class PhaseChange_t : public MapImagePhaseChangeIntf_t {
 public:
  explicit PhaseChange_t(Progress_t& progress) : m_progress(progress) {}
  void IndexPhase() override { m_progress.SetPhase(ioa::Phase_t::kBuildingIndexFiles, 0); }
  void TrafficPhase() override { m_progress.SetPhase(ioa::Phase_t::kBuildingTrafficFiles, 0); }
  void BuildPhase() override { m_progress.SetPhase(ioa::Phase_t::kBuildingMapSet, 0); }

 private:
  Progress_t& m_progress;
};

}  // namespace kdx
