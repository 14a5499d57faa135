// Converters between the time scale, dates, clock times and angles, and the
// calendar helpers. Dates follow the Gregorian calendar throughout, so the
// converters and the calendar helpers agree on every day of the scale
// (counting every fourth year as a leap year would put dates from
// 2100-03-01 on a day wrong).

#include "uut/UUT_Time.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "mpl/MDB_pub_calc.h"

namespace {

constexpr std::uint16_t kDaysBefore[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
constexpr std::uint8_t kDaysIn[2][13] = {{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                         {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

int LeapIndex(const utl_date_type& date) { return utl_days_in_year(date) == 366 ? 1 : 0; }

// Day 0 of the scale.
constexpr std::chrono::sys_days kEpochDay{std::chrono::year{1989} / 12 / 31};

// Truncates toward zero and wraps into a binary angle, so that pi and -pi are
// the same half turn; false for a value that is not a number.
bool ToSemicircles(double scaled, std::int32_t* out) {
  if (!std::isfinite(scaled)) {
    *out = 0;
    return false;
  }
  const double turn = 4294967296.0;
  const double wrapped = std::trunc(std::fmod(scaled, turn));  // exact, |wrapped| < 2^32
  *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(wrapped)));
  return true;
}

constexpr double kRadiansPerSemicircle = std::numbers::pi / 2147483648.0;
constexpr double kSemicirclesPerRadian = 683565275.5764323;      // 2^31 / pi
constexpr double kSemicirclesPerRadianFlt = 683565256.5544953;   // 2^31 / pi with pi in single precision

// Whole-day clock of a duration: 0:00:00 to 23:59:59, or a signed duration
// between -32768:00:00 and 32767:59:59 whose minutes and seconds count
// forward from its (floored) hour, so that the record converts back exactly.
constexpr std::int64_t kClockMin = -32768LL * 3600;
constexpr std::int64_t kClockMax = 32767LL * 3600 + 3599;

}  // namespace

const utl_cnv_func utl_cnv_table[5] = {utl_cnv_position, utl_cnv_clock, utl_cnv_date, utl_cnv_angle_flt,
                                       utl_cnv_angle_dbl};

bool utl_cnv_position(void* destination, const void* source, std::uint8_t, std::uint8_t direction) {
  if (direction == 1) {
    const auto* p = static_cast<const utl_position_type*>(source);
    auto* r = static_cast<utl_position_rad_type*>(destination);
    r->lat = p->lat * kRadiansPerSemicircle;
    r->lon = p->lon * kRadiansPerSemicircle;
    return true;
  }
  const auto* r = static_cast<const utl_position_rad_type*>(source);
  auto* p = static_cast<utl_position_type*>(destination);
  const bool lat = ToSemicircles(r->lat * kSemicirclesPerRadian, &p->lat);
  const bool lon = ToSemicircles(r->lon * kSemicirclesPerRadian, &p->lon);
  return lat && lon;
}

bool utl_cnv_clock(void* destination, const void* source, std::uint8_t kind, std::uint8_t direction) {
  if (direction == 1) {
    const std::uint32_t s = *static_cast<const std::uint32_t*>(source);
    std::int64_t value = kind == 1 ? std::int64_t{s % utl_day_seconds} : std::int64_t{static_cast<std::int32_t>(s)};
    bool ok = true;
    if (value < kClockMin) value = kClockMin, ok = false;
    if (value > kClockMax) value = kClockMax, ok = false;
    std::int64_t hours = value / 3600;
    if (value % 3600 < 0) --hours;
    const std::int64_t rest = value - hours * 3600;
    auto* c = static_cast<utl_clock_type*>(destination);
    c->hours = static_cast<std::int16_t>(hours);
    c->minutes = static_cast<std::uint8_t>(rest / 60);
    c->seconds = static_cast<std::uint8_t>(rest % 60);
    return ok;
  }
  const auto* c = static_cast<const utl_clock_type*>(source);
  const std::int64_t s = (std::int64_t{c->hours} * 60 + c->minutes) * 60 + c->seconds;
  *static_cast<std::int32_t*>(destination) = static_cast<std::int32_t>(s);
  return true;
}

bool utl_cnv_date(void* destination, const void* source, std::uint8_t, std::uint8_t direction) {
  using namespace std::chrono;
  if (direction == 1) {
    const std::uint32_t s = *static_cast<const std::uint32_t*>(source);
    const year_month_day ymd{kEpochDay + days{s / utl_day_seconds}};
    auto* d = static_cast<utl_date_type*>(destination);
    d->year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    d->month = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.month()));
    d->day = static_cast<std::uint8_t>(static_cast<unsigned>(ymd.day()));
    return true;
  }
  const auto* d = static_cast<const utl_date_type*>(source);
  auto* out = static_cast<std::uint32_t*>(destination);
  *out = 0;
  const year_month_day ymd{year{d->year}, month{d->month}, day{d->day}};
  if (!ymd.ok()) return false;
  const std::int64_t n = (sys_days{ymd} - kEpochDay).count();
  if (n < 0) return false;
  const std::int64_t s = n * utl_day_seconds;
  if (s > std::numeric_limits<std::uint32_t>::max()) return false;
  *out = static_cast<std::uint32_t>(s);
  return true;
}

bool utl_cnv_angle_flt(void* destination, const void* source, std::uint8_t, std::uint8_t direction) {
  if (direction == 1) {
    const float r = *static_cast<const float*>(source);
    return ToSemicircles(double{r} * kSemicirclesPerRadianFlt, static_cast<std::int32_t*>(destination));
  }
  const std::int32_t a = *static_cast<const std::int32_t*>(source);
  const float pi = std::numbers::pi_v<float>;
  float r = static_cast<float>(a) * (pi / 2147483648.0f);
  if (r <= -pi) r += 2.0f * pi;
  *static_cast<float*>(destination) = r;
  return true;
}

bool utl_cnv_angle_dbl(void* destination, const void* source, std::uint8_t, std::uint8_t) {
  const double r = *static_cast<const double*>(source);
  return ToSemicircles(r * kSemicirclesPerRadian, static_cast<std::int32_t*>(destination));
}

std::uint16_t utl_days_in_year(const utl_date_type& date) {
  MDB_date_type engine{};
  engine.year = date.year;
  return MDB_days_in_year(engine);
}

std::uint16_t utl_day_of_year(const utl_date_type& date) {
  if (date.month < 1 || date.month > 12) return 0;
  return static_cast<std::uint16_t>(kDaysBefore[LeapIndex(date)][date.month] + date.day);
}

std::uint8_t utl_days_in_month(const utl_date_type& date) {
  if (date.month < 1 || date.month > 12) return 0;
  return kDaysIn[LeapIndex(date)][date.month];
}

double utl_j2000_days(utl_time_type time) { return time / 86400.0 - utl_epoch_to_j2000_days; }
