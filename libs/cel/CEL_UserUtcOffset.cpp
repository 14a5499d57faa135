/*
 * Chooses between a station's standard time and the user's own setting: with the flag on, both
 * lookups ignore their argument and give the station's offset, otherwise both pass it on to the
 * settings policy.
 */
#include "cel/CEL_UserUtcOffset.h"

#include "mpl/MPL_TideStations.h"

namespace cel {

TideUserUtcOffset_t::TideUserUtcOffset_t(const mpl::TideCurrentStationIntf_t& station, bool useStationTime)
    : m_station(&station), m_useStationTime(useStationTime) {}

glo::TimeSpan_t TideUserUtcOffset_t::GetUtcOffset(const glo::Time_t& time) const {
  if (m_useStationTime) return glo::TimeSpan_t(m_station->GetStandardTimeOffset());
  return m_user.GetUtcOffset(time);
}

glo::TimeSpan_t TideUserUtcOffset_t::GetUtcOffsetAtLocal(const std::tm& localFields) const {
  if (m_useStationTime) return glo::TimeSpan_t(m_station->GetStandardTimeOffset());
  return m_user.GetUtcOffsetAtLocal(localFields);
}

}  // namespace cel
