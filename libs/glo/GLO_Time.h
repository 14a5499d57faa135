#pragma once
// Points in time: seconds since 1970-01-01 00:00:00 UTC in a signed 32-bit
// value (0 to 2^31 - 1, up to 2038-01-19 03:14:07 UTC), as user data,
// devices and files store them. User-chosen UTC offsets are applied when
// times are shown or entered.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "glo/GLO_TimeSpan.h"

namespace glo {

class Time_t {
 public:
  static constexpr std::int64_t kMax = 0x7FFFFFFF;

  // The current time. A clock outside the range is a failed check.
  Time_t();
  // A value of the range; any other raises glo::OutOfRange_t.
  static Time_t FromSeconds(std::int64_t seconds);
  // The point in time whose wall-clock reading at utcOffset (seconds east of
  // UTC) has these fields (month 1-12). A point outside the range raises
  // glo::OutOfRange_t naming the fields and offsets.
  Time_t(int year, int month, int day, int hour, int minute, int second, const TimeSpan_t& utcOffset);
  // The same for fields in UTC.
  Time_t(int year, int month, int day, int hour, int minute, int second);
  // The same for a broken-down UTC time (tm_year since 1900, tm_mon 0-11).
  explicit Time_t(const std::tm& fields);

  // Stores seconds when they are in the range; else glo::OutOfRange_t.
  void Set(std::int64_t seconds);
  std::int32_t GetSeconds() const { return m_seconds; }

  // Adds seconds rounded half away from zero; a result outside the range
  // raises glo::OutOfRange_t and leaves the time as it was.
  Time_t& operator+=(double seconds);
  Time_t& operator-=(double seconds);
  Time_t& operator+=(const TimeSpan_t& span) { return *this += span.GetSeconds(); }
  friend Time_t operator+(Time_t time, const TimeSpan_t& span) { return time += span; }

  // The UTC fields of time + utcOffset: the reading of a clock set to that offset.
  std::tm GetFields(const TimeSpan_t& utcOffset) const;
  // "1970-01-01T00:00:00Z".
  std::string ToIsoString() const;

  friend bool operator>(const Time_t& a, const Time_t& b) { return a.m_seconds > b.m_seconds; }
  friend bool operator<(const Time_t& a, const Time_t& b) { return a.m_seconds < b.m_seconds; }
  friend bool operator==(const Time_t& a, const Time_t& b) { return a.m_seconds == b.m_seconds; }

 private:
  struct Raw_t {};
  Time_t(Raw_t, std::int32_t seconds) : m_seconds(seconds) {}
  void FromFields(const std::tm& fields, const TimeSpan_t& utcOffset, unsigned line);

  std::int32_t m_seconds = 0;
};

// Seconds that local standard time is ahead of UTC now, without any
// daylight-saving shift.
TimeSpan_t GetLocalUtcOffset();
// Seconds that local time is ahead of UTC at a local date and time,
// daylight saving included.
TimeSpan_t GetUtcOffsetAt(const std::tm& localFields);
// Seconds that local time is ahead of UTC at that point in time, daylight
// saving included.
TimeSpan_t GetUtcOffsetAt(const Time_t& time);

// While one lives, GetUtcOffsetAt(const std::tm&) on its thread takes the
// time zone as fixed and keeps the offset of each local hour it was asked
// for, with the same values: for a run of many local times (a file's), where
// each asking of the C library costs its zone lock and a check of the zone
// file. An hour near a change of the zone's offset is asked for each time.
// GetLocalUtcOffset, and so every time made from fields, takes the standard
// offset found at its first asking in the scope. Scopes nest; each belongs
// to the thread that made it.
class LocalOffsetScope_t {
 public:
  LocalOffsetScope_t();
  ~LocalOffsetScope_t();
  LocalOffsetScope_t(const LocalOffsetScope_t&) = delete;
  LocalOffsetScope_t& operator=(const LocalOffsetScope_t&) = delete;

  // The offset at the local fields, from the hour's kept value when there is one.
  TimeSpan_t OffsetAt(const std::tm& localFields);
  // GetLocalUtcOffset's value, asked for once.
  TimeSpan_t StandardOffset();

 private:
  struct Hours_t;
  LocalOffsetScope_t* m_outer;
  std::unique_ptr<Hours_t> m_hours;
};

// The UTC offset times are shown and entered with: the computer's time zone
// or an offset of the user's own. Implementations keep no state of their own
// and do not fail.
class UserUtcOffsetBase_t {
 public:
  virtual ~UserUtcOffsetBase_t() = default;
  // The offset for a point in time.
  virtual TimeSpan_t GetUtcOffset(const Time_t& time) const = 0;
  // The offset for a local date and time (tm_year since 1900, tm_mon 0-11).
  virtual TimeSpan_t GetUtcOffsetAtLocal(const std::tm& localFields) const = 0;
};

// A calendar date: the broken-down time of 12:00:00 on that day (month
// 1-12); other fields 0. A month or day out of its range raises
// glo::OutOfRange_t.
std::tm MakeDate(int year, int month, int day);
// Today's UTC date.
std::tm Today();

}  // namespace glo
