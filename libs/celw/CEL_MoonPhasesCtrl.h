#pragma once
// The moon phase picture of the Celestial Information dialog ("MOON_PHASES_WND",
// item 10302): a 100 x 100 picture of the moon for the dialog's place and
// time, and the phase sentence shown under it. Painting copies the stored
// picture; only a new place or time recomputes it.

#include <string>

#include "cel/CEL_Moonphase.h"
#include "celw/CEL_PictureCtrl.h"

namespace cel {

class MoonPhasesCtrl_t : public PictureCtrl_t {
 public:
  // Latitude and longitude 0 at the current time until the dialog sets its own.
  MoonPhasesCtrl_t(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

  // The offset of the sentence's days is the computer's at this moment.
  void SetPositionAndTime(const geo::Position_t& position, const glo::Time_t& time);
  std::wstring GetPhaseText() const { return m_model.GetText(); }
  const MoonPhase_t& GetModel() const { return m_model; }

  void Draw(wxDC& dc) override;

 private:
  MoonPhase_t m_model;
};

}  // namespace cel
