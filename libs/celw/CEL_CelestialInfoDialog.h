#pragma once
// "Celestial Information" (dialog 10301): for one place and one day the
// rise and set times of the sun and of the moon, the moon phase as a
// picture and a sentence, and the sky with the sun and the moon at the
// chosen time. A date and a time picker, or Now, choose the time; every
// change of the instant recomputes everything, an edit that lands on the
// same instant only rewrites the pickers.

#include <memory>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DateTimeCtrl.h"
#include "afx/AFX_Dialog.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_CelestialTime.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Time.h"
#include "win/WIN_UserUtcOffset.h"

class wxFocusEvent;
class wxStaticText;

namespace cel {

class MoonPhasesCtrl_t;
class SunMoonViewCtrl_t;

class CelestialInfoDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 10301;
  static constexpr int kIdClose = 2;
  static constexpr int kIdNow = 10300;
  static constexpr int kIdMoonPhases = 10302;
  static constexpr int kIdPhaseText = 10304;
  static constexpr int kIdDate = 10305;
  static constexpr int kIdTime = 10306;
  static constexpr int kIdSunrise = 10340;
  static constexpr int kIdSunset = 10341;
  static constexpr int kIdMoonrise = 10342;
  static constexpr int kIdMoonset = 10343;
  static constexpr int kIdSunMoonView = 10346;

  CelestialInfoDialog_t(const geo::Position_t& position, const glo::Time_t& time, wxWindow* parent = nullptr);
  ~CelestialInfoDialog_t() override;

  void OnInitDialog() override;
  // The pickers' instant (clamped to the calendar's range) becomes the
  // chosen time; the pickers show it again either way.
  virtual void OnDateTimeChange();
  virtual void OnNow();
  // Rise and set times, the moon phase and the sky for the chosen time.
  virtual void UpdateInfo();

  const glo::Time_t& GetChosenTime() const { return m_time; }
  const geo::Position_t& GetObserverPosition() const { return m_position; }
  const RiseAndSet_t& GetRiseAndSet() const { return m_riseAndSet; }
  const afx::DateTimeCtrl_t& GetDateTimeCtrl() const { return m_dateTime; }
  MoonPhasesCtrl_t& GetMoonPhases() const;
  SunMoonViewCtrl_t& GetSunMoonView() const;

 protected:
  // The current second (tests hold it still).
  virtual glo::Time_t GetCurrentTime() const { return glo::Time_t(); }

 private:
  void BuildControls();
  void OnTimeKillFocus(wxFocusEvent& event);

  geo::Position_t m_position;
  glo::Time_t m_time;
  afx::Ctrl_t<MoonPhasesCtrl_t> m_moonPhases;
  win::TimeSettingsUtcOffset_t m_utcOffset;
  afx::DateTimeCtrl_t m_dateTime;
  afx::Ctrl_t<wxStaticText> m_phaseText;
  RiseAndSet_t m_riseAndSet;
  afx::Ctrl_t<wxStaticText> m_sunriseText;
  afx::Ctrl_t<wxStaticText> m_sunsetText;
  afx::Ctrl_t<wxStaticText> m_moonriseText;
  afx::Ctrl_t<wxStaticText> m_moonsetText;
  afx::Ctrl_t<SunMoonViewCtrl_t> m_sunMoonView;
};

}  // namespace cel
