/*
 * Draws the sky at the size of the control: Draw asks the virtual Render for a picture and copies
 * it to the screen. The derived view stores place and time and overrides only Render, so both
 * share the painting.
 */
#include "celw/CEL_SkyViewCtrl.h"

#include <wx/dc.h>

#include "cel/CEL_SkyView.h"
#include "gdi/GDI_DibSection.h"

namespace cel {

SkyViewCtrlBase_t::SkyViewCtrlBase_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : PictureCtrl_t(parent, id, position, size) {}

void SkyViewCtrlBase_t::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  // A control without area has nothing to show, and Render is not asked for an empty picture.
  if (size.x <= 0 || size.y <= 0) return;
  DrawPicture(dc, *Render(size.x, size.y));
}

std::unique_ptr<gdi::DibSection_t> SkyViewCtrlBase_t::Render(int width, int height) const {
  auto picture = std::make_unique<gdi::DibSection_t>(width, height);
  DrawPlainSkyGrid(*picture, 0, 0, width, height);
  return picture;
}

SunMoonViewCtrl_t::SunMoonViewCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : SkyViewCtrlBase_t(parent, id, position, size) {}

void SunMoonViewCtrl_t::SetPositionAndTime(const geo::Position_t& position, const glo::Time_t& time) {
  m_position = position;
  m_time = time;
  RefreshWithParent();
}

std::unique_ptr<gdi::DibSection_t> SunMoonViewCtrl_t::Render(int width, int height) const {
  if (!m_position.IsSet() || !m_time.IsSet()) return SkyViewCtrlBase_t::Render(width, height);
  SunMoonPicture_t picture(m_position.Get(), m_time.Get(), float(width), float(height));
  // The result is a picture of its own, because the local SunMoonPicture_t ends with this
  // function.
  return std::make_unique<gdi::DibSection_t>(picture.GetPicture());
}

}  // namespace cel
