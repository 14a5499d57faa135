#pragma once
// A fixed UTC offset of the user's, for date-time tests.

#include "glo/GLO_Time.h"

namespace afxtest {

class FixedOffset_t : public glo::UserUtcOffsetBase_t {
 public:
  explicit FixedOffset_t(double hours) : m_offset(hours * 3600) {}
  glo::TimeSpan_t GetUtcOffset(const glo::Time_t&) const override { return m_offset; }
  glo::TimeSpan_t GetUtcOffsetAtLocal(const std::tm&) const override { return m_offset; }

 private:
  glo::TimeSpan_t m_offset;
};

}  // namespace afxtest
