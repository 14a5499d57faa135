#pragma once
// The sky view of the Celestial Information dialog: the base draws the bare
// diagram (white circles, black outlines and labels, on whole pixels); the
// sun and moon view ("SunMoonViewCtrl", item 10346) draws the anti-aliased
// picture with the sun and the moon for its place and time instead, once
// both are set. Every paint builds a new picture.

#include <memory>

#include "celw/CEL_PictureCtrl.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

namespace cel {

class SkyViewCtrlBase_t : public PictureCtrl_t {
 public:
  SkyViewCtrlBase_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

  void Draw(wxDC& dc) override;
  // What a paint of that client size shows.
  virtual std::unique_ptr<gdi::DibSection_t> Render(int width, int height) const;
};

class SunMoonViewCtrl_t : public SkyViewCtrlBase_t {
 public:
  SunMoonViewCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

  void SetPositionAndTime(const geo::Position_t& position, const glo::Time_t& time);
  // The bare diagram until both the place and the time are set.
  std::unique_ptr<gdi::DibSection_t> Render(int width, int height) const override;

 private:
  glo::Optional_t<geo::Position_t> m_position;
  glo::Optional_t<glo::Time_t> m_time;
};

}  // namespace cel
