/*
 * Records in the registry settings whether the form view is showing, then repaints the map window
 * or gives it the focus.
 */
#include "standin/VD_FormView.h"

#include "VD_Registry.h"
#include "standin/MAP_Window.h"

namespace vd {

void FormView_t::ShowUserDataTabs() {
  Registry_t::Instance().ShowingFormView().Set(true);
  m_mapWindow.Refresh();
}

void FormView_t::HideUserDataTabs() {
  Registry_t::Instance().ShowingFormView().Set(false);
  m_mapWindow.SetFocus();
}

}  // namespace vd
