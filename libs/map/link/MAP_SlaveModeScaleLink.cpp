/*
 * Registers the manager with the scale and itself with the manager, and undoes both in reverse
 * order when destroyed.
 */
#include "map/link/MAP_SlaveModeScaleLink.h"

namespace map {

SlaveModeScaleLink_t::SlaveModeScaleLink_t(SlaveModeManager_t& manager, ScaleIntf_t& scale)
    : m_manager(manager), m_scale(scale) {
  m_manager.AddListener(this);
  m_scale.AddListener(&m_manager);
}

SlaveModeScaleLink_t::~SlaveModeScaleLink_t() {
  m_scale.RemoveListener(&m_manager);
  m_manager.RemoveListener(this);
}

ProjectorView_t SlaveModeScaleLink_t::GetView() const {
  ProjectorView_t view;
  view.scale = m_scale.GetScale();
  view.centre = m_scale.GetCenter();
  view.rotation = m_scale.GetRotation();
  return view;
}

// Runs while the manager is applying, so a change notice that SetView sets off is not sent back to
// the siblings.
void SlaveModeScaleLink_t::OnSlaveModeChanged(const ProjectorView_t& view) { m_scale.SetView(view); }

}  // namespace map
