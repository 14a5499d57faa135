#pragma once
// What a map window does for slave mode, kept apart from the window so it
// needs no display: while it lives, the slave-mode manager hears the views
// of the window's scale, and a view a sibling sends is given to that scale,
// which snaps it to the zoom steps as any view set on it. The window makes
// one when it has its scale and drops it before the scale goes.

#include "glo/GLO_NonCopyable.h"
#include "map/link/MAP_SlaveModeManager.h"

namespace map {

class SlaveModeScaleLink_t : public SlaveModeManagerListener_t, public glo::NonCopyable_t {
 public:
  SlaveModeScaleLink_t(SlaveModeManager_t& manager, ScaleIntf_t& scale);
  ~SlaveModeScaleLink_t() override;

  // The scale's view now: what a received message is applied to.
  ProjectorView_t GetView() const;
  // A received message, with the scale's view as the current one: true when
  // it was a view and was applied.
  bool OnCopyData(const CopyData_t& message) { return m_manager.OnCopyData(message, GetView()); }

  void OnSlaveModeChanged(const ProjectorView_t& view) override;

 private:
  SlaveModeManager_t& m_manager;
  ScaleIntf_t& m_scale;
};

}  // namespace map
