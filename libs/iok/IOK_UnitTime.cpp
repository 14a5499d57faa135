/*
 * Converts between glo::Time_t and the device's unsigned 32-bit count of seconds from the unit
 * epoch, using 64-bit sums so that neither direction overflows before its range check.
 */
#include "iok/IOK_UnitTime.h"

#include "glo/GLO_Exception.h"
#include "ioa/IOA_TimeData.h"

namespace iok {

namespace {
std::int64_t EpochSeconds() { return ioa::GetUnitEpoch().GetSeconds(); }
}  // namespace

bool UnitTime_t::IsBeforeEpoch(const glo::Time_t& time) { return time.GetSeconds() < EpochSeconds(); }

void UnitTime_t::SetTime(const glo::Time_t& time) {
  // Callers have to ask IsBeforeEpoch first; a time equal to the epoch passes and gives 0.
  glo::Assert(!IsBeforeEpoch(time), __FILE__, __LINE__);
  const std::int64_t seconds = static_cast<std::int64_t>(time.GetSeconds()) - EpochSeconds();
  if (seconds > 0xFFFFFFFFLL) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_value = static_cast<std::uint32_t>(seconds);
}

glo::Optional_t<glo::Time_t> UnitTime_t::GetTime() const {
  // These three values stand for no time, as does a sum beyond Time_t::kMax below.
  if (m_value == 0 || m_value == 0x7FFFFFFF || m_value == kNone) return {};
  const std::int64_t seconds = EpochSeconds() + m_value;
  if (seconds > glo::Time_t::kMax) return {};
  return glo::Time_t::FromSeconds(seconds);
}

}  // namespace iok
