#include <gtest/gtest.h>

#include <ctime>

#include "support/TimeZoneScope.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_UserUtcOffset.h"

namespace {

std::tm Local(int year, int month, int day, int hour) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  return t;
}

}  // namespace

TEST(TimeSettingsUtcOffset, FollowsTheComputersZoneOrTheUsersOffset) {
  vdtest::TimeZoneScope_t berlin("Europe/Berlin");
  win::TimeSettings_t settings(win::RegKey_t(win::GetCompanyKey(), L"UtcOffsetTests"));
  const win::TimeSettingsUtcOffset_t offset(settings);
  settings.UseLocalTime().Set(true);
  const glo::Time_t summer(2010, 7, 1, 12, 0, 0);
  const glo::Time_t winter(2010, 1, 15, 12, 0, 0);
  EXPECT_EQ(offset.GetUtcOffset(summer).GetSeconds(), 7200);
  EXPECT_EQ(offset.GetUtcOffset(winter).GetSeconds(), 3600);
  EXPECT_EQ(offset.GetUtcOffsetAtLocal(Local(2010, 7, 1, 14)).GetSeconds(), 7200);
  EXPECT_EQ(offset.GetUtcOffsetAtLocal(Local(2010, 1, 15, 13)).GetSeconds(), 3600);
  // Without daylight saving: the standard offset.
  EXPECT_EQ(glo::GetLocalUtcOffset().GetSeconds(), 3600);

  settings.UseLocalTime().Set(false);
  settings.UserUtcOffset().Set(glo::TimeSpan_t(-5 * 3600.0));
  EXPECT_EQ(offset.GetUtcOffset(summer).GetSeconds(), -18000);
  EXPECT_EQ(offset.GetUtcOffsetAtLocal(Local(2010, 1, 15, 13)).GetSeconds(), -18000);
}
