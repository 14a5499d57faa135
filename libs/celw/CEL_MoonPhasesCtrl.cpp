/*
 * Passes place and time to the moon model and then asks for a repaint, which brings the model's
 * picture to the screen through Draw.
 */
#include "celw/CEL_MoonPhasesCtrl.h"

#include "gdi/GDI_DibSection.h"

namespace cel {

namespace {
// Width and height in pixels; DrawPicture does not scale the picture to the control.
constexpr float kPictureSize = 100;
}

MoonPhasesCtrl_t::MoonPhasesCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : PictureCtrl_t(parent, id, position, size),
      m_model(geo::Position_t(), glo::Time_t(), GetMachineUtcOffsetMinutes(), kPictureSize, kPictureSize) {}

void MoonPhasesCtrl_t::SetPositionAndTime(const geo::Position_t& position, const glo::Time_t& time) {
  m_model.Update(position, time, GetMachineUtcOffsetMinutes(), kPictureSize, kPictureSize);
  RefreshWithParent();
}

void MoonPhasesCtrl_t::Draw(wxDC& dc) { DrawPicture(dc, m_model.GetPicture()); }

}  // namespace cel
