#pragma once
// The device time: unsigned 32-bit seconds since 1989-12-31 00:00:00 UTC.
// 0, 0x7FFFFFFF and 0xFFFFFFFF stand for no time.

#include <cstdint>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

namespace iok {

class UnitTime_t {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  UnitTime_t() = default;
  explicit UnitTime_t(std::uint32_t value) : m_value(value) {}

  // The device value of a time. A time before the epoch (ioa::GetUnitEpoch)
  // is a program fault (glo::Assert_t): callers that may hold one ask
  // IsBeforeEpoch first and write their own value for it. A time the 32
  // bits cannot hold raises glo::OutOfRange_t.
  void SetTime(const glo::Time_t& time);
  // None for 0, 0x7FFFFFFF and 0xFFFFFFFF, and for a time that glo::Time_t
  // cannot hold.
  glo::Optional_t<glo::Time_t> GetTime() const;

  std::uint32_t GetValue() const { return m_value; }
  static bool IsBeforeEpoch(const glo::Time_t& time);

 private:
  std::uint32_t m_value = kNone;
};

}  // namespace iok
