#pragma once
// The UTC offsets by which the tide and celestial views show and take
// times: the user's time setting, or for a tide station its standard time
// when the user asks for it.

#include <ctime>

#include "glo/GLO_Time.h"
#include "win/WIN_UserUtcOffset.h"

namespace mpl {
class TideCurrentStationIntf_t;
}

namespace cel {

// The computer's zone while "UseLocalTime" is on, else "UserUtcOffset".
using CelestialUserUtcOffset_t = win::TimeSettingsUtcOffset_t;

// The station's standard time (whatever the time) with useStationTime,
// else the user's setting. The station must outlive the policy.
class TideUserUtcOffset_t : public glo::UserUtcOffsetBase_t {
 public:
  TideUserUtcOffset_t(const mpl::TideCurrentStationIntf_t& station, bool useStationTime);
  glo::TimeSpan_t GetUtcOffset(const glo::Time_t& time) const override;
  glo::TimeSpan_t GetUtcOffsetAtLocal(const std::tm& localFields) const override;
  bool UsesStationTime() const { return m_useStationTime; }
  // The tide dialog's check box.
  void SetUseStationTime(bool on) { m_useStationTime = on; }

 private:
  const mpl::TideCurrentStationIntf_t* m_station;
  bool m_useStationTime;
  CelestialUserUtcOffset_t m_user;
};

}  // namespace cel
