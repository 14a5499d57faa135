#include "glo/GLO_Time.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "glo/GLO_Exception.h"

namespace glo {
namespace {

bool InRange(std::int64_t seconds) { return seconds >= 0 && seconds <= Time_t::kMax; }

std::int64_t RoundHalfAway(double seconds, unsigned line) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) throw OutOfRange_t("GLO_Time", line);
  return static_cast<std::int64_t>(std::llround(seconds));
}

std::tm Fields(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return fields;
}

std::wstring Number(double value) {
  std::wostringstream text;
  text << value;
  return text.str();
}

}  // namespace

Time_t::Time_t() {
  const std::time_t now = std::time(nullptr);
  Assert(InRange(now), "GLO_Time", 28);
  m_seconds = static_cast<std::int32_t>(now);
}

Time_t Time_t::FromSeconds(std::int64_t seconds) {
  Time_t time(Raw_t{}, 0);
  time.Set(seconds);
  return time;
}

void Time_t::Set(std::int64_t seconds) {
  if (!InRange(seconds)) throw OutOfRange_t("GLO_Time", 233);
  m_seconds = static_cast<std::int32_t>(seconds);
}

Time_t::Time_t(int year, int month, int day, int hour, int minute, int second, const TimeSpan_t& utcOffset) {
  FromFields(Fields(year, month, day, hour, minute, second), utcOffset, 111);
}

Time_t::Time_t(int year, int month, int day, int hour, int minute, int second) {
  FromFields(Fields(year, month, day, hour, minute, second), TimeSpan_t(0), 127);
}

Time_t::Time_t(const std::tm& fields) { FromFields(fields, TimeSpan_t(0), 138); }

void Time_t::FromFields(const std::tm& given, const TimeSpan_t& utcOffset, unsigned line) {
  // The fields are read as local standard time shifted by the difference of
  // the two offsets, which gives the same point as reading them at utcOffset.
  const TimeSpan_t localOffset = GetLocalUtcOffset();
  std::tm fields = given;
  fields.tm_isdst = 0;
  const std::int64_t shift = RoundHalfAway(utcOffset.GetSeconds() - localOffset.GetSeconds(), line);
  const std::int64_t shiftedSeconds = static_cast<std::int64_t>(fields.tm_sec) - shift;
  std::time_t result = -1;
  if (shiftedSeconds >= INT32_MIN && shiftedSeconds <= INT32_MAX) {
    fields.tm_sec = static_cast<int>(shiftedSeconds);
    result = std::mktime(&fields);
  }
  if (!InRange(result)) {
    std::wostringstream message;
    message << L"Year " << given.tm_year << L"\nMonth " << given.tm_mon << L"\nDay " << given.tm_mday
            << L"\nHour " << given.tm_hour << L"\nMinute " << given.tm_min << L"\nSecond " << given.tm_sec
            << L"\nTarget Utc Offset " << Number(utcOffset.GetSeconds()) << L"\nLocal Utc Offset "
            << Number(localOffset.GetSeconds());
    throw OutOfRange_t("GLO_Time", line, message.str());
  }
  m_seconds = static_cast<std::int32_t>(result);
}

Time_t& Time_t::operator+=(double seconds) {
  const std::int64_t sum = m_seconds + RoundHalfAway(seconds, 196);
  if (sum < 0) throw OutOfRange_t("GLO_Time", 196);
  if (sum > kMax) throw OutOfRange_t("GLO_Time", 207);
  m_seconds = static_cast<std::int32_t>(sum);
  return *this;
}

Time_t& Time_t::operator-=(double seconds) { return *this += -seconds; }

std::tm Time_t::GetFields(const TimeSpan_t& utcOffset) const {
  // The C library breaks down any 64-bit time correctly, also before 1970
  // (a time near the epoch shown at a negative offset) and after 2038.
  const std::time_t shifted = m_seconds + RoundHalfAway(utcOffset.GetSeconds(), __LINE__);
  std::tm fields{};
  if (!gmtime_r(&shifted, &fields)) throw OutOfRange_t("GLO_Time", __LINE__);
  return fields;
}

std::string Time_t::ToIsoString() const {
  const std::tm f = GetFields(TimeSpan_t(0));
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                f.tm_hour, f.tm_min, f.tm_sec);
  return text;
}

TimeSpan_t GetLocalUtcOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{}, utc{};
  Assert(localtime_r(&now, &local) != nullptr, "GLO_Time", 363);
  Assert(gmtime_r(&now, &utc) != nullptr, "GLO_Time", 366);
  // Both readings converted back as local time: the local one gives now
  // again; the UTC one carries no daylight-saving flag and is read as local
  // standard time, so the difference is the standard offset alone.
  utc.tm_isdst = 0;
  const std::time_t localBack = std::mktime(&local);
  const std::time_t utcBack = std::mktime(&utc);
  Assert(localBack != -1 && utcBack != -1, "GLO_Time", 370);
  return TimeSpan_t(static_cast<double>(localBack - utcBack));
}

TimeSpan_t GetUtcOffsetAt(const Time_t& time) {
  const std::time_t at = time.GetSeconds();
  std::tm local{};
  Assert(localtime_r(&at, &local) != nullptr, __FILE__, __LINE__);
  return TimeSpan_t(static_cast<double>(local.tm_gmtoff));
}

TimeSpan_t GetUtcOffsetAt(const std::tm& localFields) {
  std::tm fields = localFields;
  fields.tm_isdst = -1;
  const std::time_t at = std::mktime(&fields);
  std::tm local{}, utc{};
  Assert(at != -1 && localtime_r(&at, &local) != nullptr, "GLO_Time", 389);
  Assert(gmtime_r(&at, &utc) != nullptr, "GLO_Time", 393);
  utc.tm_isdst = local.tm_isdst;
  const std::time_t localBack = std::mktime(&local);
  const std::time_t utcBack = std::mktime(&utc);
  return TimeSpan_t(static_cast<double>(localBack - utcBack));
}

std::tm MakeDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) throw OutOfRange_t(__FILE__, __LINE__);
  return Fields(year, month, day, 12, 0, 0);
}

std::tm Today() {
  const std::tm now = Time_t().GetFields(TimeSpan_t(0));
  return MakeDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

}  // namespace glo
