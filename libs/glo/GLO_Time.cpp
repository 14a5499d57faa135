#include "glo/GLO_Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>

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

namespace {
thread_local LocalOffsetScope_t* t_offsetScope = nullptr;

TimeSpan_t AskLocalUtcOffset() {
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
}  // namespace

TimeSpan_t GetLocalUtcOffset() { return t_offsetScope ? t_offsetScope->StandardOffset() : AskLocalUtcOffset(); }

TimeSpan_t GetUtcOffsetAt(const Time_t& time) {
  const std::time_t at = time.GetSeconds();
  std::tm local{};
  Assert(localtime_r(&at, &local) != nullptr, __FILE__, __LINE__);
  return TimeSpan_t(static_cast<double>(local.tm_gmtoff));
}

namespace {

// The instant of local fields as GetUtcOffsetAt finds it; false where the
// C library finds none.
bool LocalInstant(const std::tm& localFields, std::time_t& at) {
  std::tm fields = localFields;
  fields.tm_isdst = -1;
  at = std::mktime(&fields);
  return at != -1;
}

// The C library's reading of the local fields, as GetUtcOffsetAt gives it.
TimeSpan_t AskUtcOffsetAt(const std::tm& localFields) {
  std::time_t at = 0;
  const bool found = LocalInstant(localFields, at);
  std::tm local{}, utc{};
  Assert(found && localtime_r(&at, &local) != nullptr, "GLO_Time", 389);
  Assert(gmtime_r(&at, &utc) != nullptr, "GLO_Time", 393);
  utc.tm_isdst = local.tm_isdst;
  const std::time_t localBack = std::mktime(&local);
  const std::time_t utcBack = std::mktime(&utc);
  return TimeSpan_t(static_cast<double>(localBack - utcBack));
}

// Each probe of the zone around an hour lies this far from the next. Across
// the time type's range no zone of the time zone database changes its offset
// and back within so short a time, so probes that all find one offset and
// daylight-saving flag find the zone unchanged between them.
constexpr std::time_t kProbeStep = 6 * 3600;
// How far the zone is probed on either side of an hour: past the farthest
// any UTC offset reaches, so the hour's times, and the UTC readings that
// GetUtcOffsetAt converts back, all fall where the zone is unchanged.
constexpr std::time_t kProbeReach = 2 * 86400;

}  // namespace

TimeSpan_t GetUtcOffsetAt(const std::tm& localFields) {
  if (t_offsetScope) return t_offsetScope->OffsetAt(localFields);
  return AskUtcOffsetAt(localFields);
}

// The offset of each local hour asked for, keyed by the hour's fields; NaN
// for an hour the zone changes near, whose times are asked for one by one.
// Beside them, the standard offset once GetLocalUtcOffset has asked for it.
struct LocalOffsetScope_t::Hours_t {
  std::unordered_map<std::int64_t, double> offsets;
  std::optional<TimeSpan_t> standard;
};

TimeSpan_t LocalOffsetScope_t::StandardOffset() {
  if (!m_hours->standard) m_hours->standard = AskLocalUtcOffset();
  return *m_hours->standard;
}

LocalOffsetScope_t::LocalOffsetScope_t() : m_outer(t_offsetScope), m_hours(std::make_unique<Hours_t>()) {
  t_offsetScope = this;
}

LocalOffsetScope_t::~LocalOffsetScope_t() { t_offsetScope = m_outer; }

TimeSpan_t LocalOffsetScope_t::OffsetAt(const std::tm& localFields) {
  const std::tm& f = localFields;
  // Fields the C library would carry into another hour are asked for as given.
  if (f.tm_mon < 0 || f.tm_mon > 11 || f.tm_mday < 1 || f.tm_mday > 31 || f.tm_hour < 0 || f.tm_hour > 23 ||
      f.tm_min < 0 || f.tm_min > 59 || f.tm_sec < 0 || f.tm_sec > 59 || f.tm_year < -100000 || f.tm_year > 100000)
    return AskUtcOffsetAt(localFields);
  const std::int64_t key = ((static_cast<std::int64_t>(f.tm_year) * 12 + f.tm_mon) * 32 + f.tm_mday) * 24 + f.tm_hour;
  const auto kept = m_hours->offsets.find(key);
  if (kept != m_hours->offsets.end())
    return std::isnan(kept->second) ? AskUtcOffsetAt(localFields) : TimeSpan_t(kept->second);

  std::tm first = f, last = f;
  first.tm_min = first.tm_sec = 0;
  last.tm_min = last.tm_sec = 59;
  std::time_t begin = 0, end = 0;
  // The hour from now on asked for time by time.
  const auto askEachTime = [&](TimeSpan_t asked) {
    m_hours->offsets.emplace(key, std::numeric_limits<double>::quiet_NaN());
    return asked;
  };
  // The zone unchanged around the hour: every time of the hour has the
  // offset in force then, which is what the C library's reading comes to.
  std::tm probe{};
  if (!LocalInstant(first, begin) || !LocalInstant(last, end) || end < begin || !localtime_r(&begin, &probe))
    return askEachTime(AskUtcOffsetAt(localFields));
  const long offset = probe.tm_gmtoff;
  const int dst = probe.tm_isdst;
  bool unchanged = true;
  for (std::time_t t = begin - kProbeReach; unchanged; t += kProbeStep) {
    const std::time_t at = std::min<std::time_t>(t, end + kProbeReach);
    unchanged = localtime_r(&at, &probe) != nullptr && probe.tm_gmtoff == offset && probe.tm_isdst == dst;
    if (at == end + kProbeReach) break;
  }
  const TimeSpan_t asked = AskUtcOffsetAt(localFields);
  if (!unchanged || asked.GetSeconds() != static_cast<double>(offset) ||
      AskUtcOffsetAt(first).GetSeconds() != asked.GetSeconds() || AskUtcOffsetAt(last).GetSeconds() != asked.GetSeconds())
    return askEachTime(asked);
  m_hours->offsets.emplace(key, asked.GetSeconds());
  return asked;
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
