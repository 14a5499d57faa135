// The day whose rise and set times the Celestial Information dialog shows:
// the user's date of the chosen time, whatever time of that date was
// chosen, at the user's own offset or in the computer's zone on the days
// its clock changes. Every moonrise and moonset of the date is given by it
// and by no other date. What happens when is the library's Moon, whose
// altitude the test scans itself; the library's accuracy has tests of its
// own.

#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CEL_TestSupport.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_CelestialTime.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Time.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"
#include "win/WIN_RegSettings.h"

namespace {

// 1989-12-31 00:00 UTC, where the library's seconds start.
std::int64_t LibraryEpoch() { return glo::Time_t(1989, 12, 31, 0, 0, 0).GetSeconds(); }

struct Crossing_t {
  std::int64_t t;  // seconds since 1970
  bool rising;
};

using AzEl_t = void (*)(const utl_position_type&, utl_time_type, float*, float*);

// Every crossing of a horizon that far below the true one by the library's
// Moon or Sun between two times: its altitude on a five-minute scan (no pass
// at these places is shorter), halved down to the second.
std::vector<Crossing_t> Crossings(AzEl_t azEl, double horizon, const geo::Position_t& where, std::int64_t from,
                                  std::int64_t to) {
  const utl_position_type at{where.GetLatitude(), where.GetLongitude()};
  const auto up = [&](std::int64_t t) {
    float az = 0, el = 0;
    azEl(at, static_cast<utl_time_type>(t - LibraryEpoch()), &az, &el);
    return el + horizon >= 0;
  };
  std::vector<Crossing_t> out;
  bool was = up(from);
  for (std::int64_t a = from; a < to; a += 300) {
    const bool is = up(a + 300);
    if (is != was) {
      std::int64_t lo = a, hi = a + 300;
      while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (up(mid) == is ? hi : lo) = mid;
      }
      out.push_back({hi, is});
    }
    was = is;
  }
  return out;
}

std::vector<Crossing_t> MoonCrossings(const geo::Position_t& where, std::int64_t from, std::int64_t to) {
  return Crossings(utl_moon_az_el, 0, where, from, to);
}

// The user's date of an instant as the time setting shows it: the
// computer's clock, or UTC shifted by the user's own offset.
struct Date_t {
  int year, month, day;
  bool operator==(const Date_t&) const = default;
};

Date_t UserDate(std::int64_t t) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  std::tm f{};
  if (settings.UseLocalTime().Get()) {
    const std::time_t s = static_cast<std::time_t>(t);
    localtime_r(&s, &f);
  } else {
    const std::time_t s = static_cast<std::time_t>(t + std::llround(settings.UserUtcOffset().Get().GetSeconds()));
    gmtime_r(&s, &f);
  }
  return {f.tm_year + 1900, f.tm_mon + 1, f.tm_mday};
}

std::string Text(const Date_t& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Checks one date at one place: three times of it chosen at random (a
// user picks any), the same four results each time; each moon event
// given lies on the date; every crossing of the date (but those within
// seconds of its ends, where the library's and the test's altitude may
// part) is given, the date's one of two of a kind when it has two.
// Answers the moon events given.
int ExpectTheDatesOwnMoonEvents(const geo::Position_t& where, const Date_t& date, std::mt19937& random) {
  // An instant about midday of the date, then the date's crossings.
  const glo::Time_t middle(date.year, date.month, date.day, 12, 0, 0);
  // A date lies within 26 hours of its 12:00 UTC at any offset.
  const std::vector<Crossing_t> crossings =
      MoonCrossings(where, middle.GetSeconds() - 26 * 3600, middle.GetSeconds() + 26 * 3600);
  cel::RiseAndSet_t first;
  bool have = false;
  int given = 0;
  for (int pick = 0; pick < 3; ++pick) {
    // A time of the date: the user's clock at a random second of it.
    std::int64_t chosen = middle.GetSeconds() + std::uniform_int_distribution<int>(-15 * 3600, 15 * 3600)(random);
    if (!(UserDate(chosen) == date)) continue;
    cel::RiseAndSet_t r;
    cel::ComputeRiseAndSet(where, glo::Time_t::FromSeconds(chosen), r);
    const std::string at = Text(date) + " chosen at " + glo::Time_t::FromSeconds(chosen).ToIsoString();
    if (have) {
      for (const auto& [a, b] : {std::pair{&r.moonrise, &first.moonrise}, std::pair{&r.moonset, &first.moonset},
                                 std::pair{&r.sunrise, &first.sunrise}, std::pair{&r.sunset, &first.sunset}}) {
        EXPECT_EQ(a->IsSet(), b->IsSet()) << at;
        if (a->IsSet() && b->IsSet()) {
          EXPECT_EQ(a->Get(), b->Get()) << at;
        }
      }
      continue;
    }
    first = r;
    have = true;
    for (int kind = 0; kind < 2; ++kind) {
      const glo::Optional_t<glo::Time_t>& shown = kind == 0 ? r.moonrise : r.moonset;
      const char* what = kind == 0 ? " moonrise" : " moonset";
      std::vector<std::int64_t> own;
      bool nearEnd = false;
      for (const Crossing_t& c : crossings) {
        if (c.rising != (kind == 0) || !(UserDate(c.t) == date)) continue;
        if (!(UserDate(c.t - 5) == date && UserDate(c.t + 5) == date)) nearEnd = true;
        else own.push_back(c.t);
      }
      if (shown.IsSet()) {
        ++given;
        EXPECT_TRUE(UserDate(shown.Get().GetSeconds()) == date)
            << at << what << " given at " << shown.Get().ToIsoString() << ", another date's";
      }
      if (nearEnd) continue;
      if (own.empty()) {
        EXPECT_FALSE(shown.IsSet()) << at << what << " given at " << shown.Get().ToIsoString() << " where none is";
        continue;
      }
      if (!shown.IsSet()) {
        ADD_FAILURE() << at << what << " at " << glo::Time_t::FromSeconds(own.front()).ToIsoString() << " not given";
        continue;
      }
      bool one = false;
      // The crossing's minute, the day's last one for a crossing in its
      // last half minute.
      for (std::int64_t t : own) one = one || std::llabs(shown.Get().GetSeconds() - t) <= 61;
      EXPECT_TRUE(one) << at << what << " given at " << shown.Get().ToIsoString() << ", the date's at "
                       << glo::Time_t::FromSeconds(own.front()).ToIsoString();
    }
  }
  return given;
}

// Places away from the polar circles, where the Moon crosses the horizon
// steeply.
const double kPlaces[][2] = {{0, -100}, {35, 139.7}, {-40, 175}};

// The dates about each change of the computer's clock from 2024 to 2030,
// found from its offset at 12:00 UTC on consecutive days.
std::vector<Date_t> DatesAboutClockChanges() {
  std::vector<Date_t> dates;
  double before = glo::GetUtcOffsetAt(glo::Time_t(2024, 1, 1, 12, 0, 0)).GetSeconds();
  for (glo::Time_t t(2024, 1, 2, 12, 0, 0); t < glo::Time_t(2031, 1, 1, 0, 0, 0); t += 86400.0) {
    const double now = glo::GetUtcOffsetAt(t).GetSeconds();
    if (now == before) continue;
    before = now;
    for (int d = -2; d <= 1; ++d) {
      const std::tm f = (t + glo::TimeSpan_t(d * 86400.0)).GetFields(glo::TimeSpan_t(0.0));
      dates.push_back({f.tm_year + 1900, f.tm_mon + 1, f.tm_mday});
    }
  }
  return dates;
}

TEST(RiseAndSetDay, TheDayStartsWhereTheComputersClockFirstShowsTheDate) {
  const struct {
    const char* zone;
    glo::Time_t chosen, start;
  } cases[] = {
      // Summer time from 02:00 CET: 00:00 is at +1, the afternoon at +2.
      {"Europe/Berlin", glo::Time_t(2030, 3, 31, 10, 0, 0), glo::Time_t(2030, 3, 30, 23, 0, 0)},
      {"Europe/Berlin", glo::Time_t(2030, 3, 31, 0, 30, 0), glo::Time_t(2030, 3, 30, 23, 0, 0)},
      {"Europe/Berlin", glo::Time_t(2030, 10, 27, 11, 0, 0), glo::Time_t(2030, 10, 26, 22, 0, 0)},
      // 8 September 2024 begins at 01:00 -03, the clock skipping 00:00 -04.
      {"America/Santiago", glo::Time_t(2024, 9, 8, 15, 0, 0), glo::Time_t(2024, 9, 8, 4, 0, 0)},
      // On 6 April the hour before midnight comes twice: 7 April begins at
      // 00:00 -04, and 23:30 -04 is still the 6th, which began at -03.
      {"America/Santiago", glo::Time_t(2024, 4, 7, 15, 0, 0), glo::Time_t(2024, 4, 7, 4, 0, 0)},
      {"America/Santiago", glo::Time_t(2024, 4, 7, 3, 30, 0), glo::Time_t(2024, 4, 6, 3, 0, 0)},
      // Half an hour of summer time from 02:00 +1030.
      {"Australia/Lord_Howe", glo::Time_t(2024, 10, 6, 12, 0, 0), glo::Time_t(2024, 10, 5, 13, 30, 0)},
  };
  for (const auto& c : cases) {
    celtest::TimeSetting_t setting(c.zone, true);
    EXPECT_EQ(cel::GetLocalDayStart(c.chosen).ToIsoString(), c.start.ToIsoString())
        << c.zone << " " << c.chosen.ToIsoString();
  }
}

TEST(RiseAndSetDay, TheMoonsEventsOfADateAtAChangeOfTheComputersClock) {
  std::mt19937 random(239);
  // Summer time at 02:00 or 03:00; half an hour of it; a clock that skips
  // or repeats its midnight.
  int dates = 0, given = 0;
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "America/Santiago"}) {
    celtest::TimeSetting_t setting(zone, true);
    const std::vector<Date_t> about = DatesAboutClockChanges();
    EXPECT_GE(about.size(), 50u) << zone;
    for (const Date_t& date : about) {
      for (const auto& place : kPlaces) {
        SCOPED_TRACE(std::string(zone) + " " + std::to_string(place[0]) + " " + std::to_string(place[1]));
        given += ExpectTheDatesOwnMoonEvents(celtest::At(place[0], place[1]), date, random);
        ++dates;
      }
    }
  }
  RecordProperty("dates", std::to_string(dates));
  RecordProperty("moon_events", std::to_string(given));
}

TEST(RiseAndSetDay, TheMoonsEventsOfADateAtTheUsersOwnOffset) {
  std::mt19937 random(2390);
  int given = 0;
  for (double hours : {0.0, -5.0, 5.5, 12.75, -9.5}) {
    celtest::TimeSetting_t setting("Europe/Berlin", false, hours);
    // Dates picked at random from 2024 to 2030, as a user moves about.
    for (int i = 0; i < 60; ++i) {
      const glo::Time_t t = glo::Time_t(2024, 1, 1, 12, 0, 0) +
                            glo::TimeSpan_t(86400.0 * std::uniform_int_distribution<int>(0, 7 * 365)(random));
      const std::tm f = t.GetFields(glo::TimeSpan_t(0.0));
      const auto& place = kPlaces[i % std::size(kPlaces)];
      SCOPED_TRACE(std::to_string(hours) + " h, " + std::to_string(place[0]) + " " + std::to_string(place[1]));
      given += ExpectTheDatesOwnMoonEvents(celtest::At(place[0], place[1]), {f.tm_year + 1900, f.tm_mon + 1, f.tm_mday},
                                           random);
    }
  }
  EXPECT_GE(given, 400);
}

// The stated accuracy of sunrise and sunset, seconds, by latitude.
double SunWithin(double lat) {
  const double a = std::fabs(lat);
  return 60 * (a < 30 ? 0.9 : a < 50 ? 1.5 : a < 60 ? 2.0 : a <= 65 ? 5.9 : 15.2);
}

// The sun of the user's date: the rise on that date (at these places and
// dates the daylight lies about the local noon), then its set, where the
// library's own Sun crosses the horizon's 51' below; not the day before's,
// which the UTC date of the day's start had given east of Greenwich.
TEST(RiseAndSetDay, TheSunsRiseAndSetAreThoseOfTheUsersDate) {
  std::mt19937 random(23902);
  const struct {
    const char* zone;
    bool useLocalTime;
    double offsetHours, lat, lon;
  } places[] = {
      {"Europe/Oslo", true, 0, 69.65, 18.96},     {"Europe/Berlin", true, 0, 50.1, 8.7},
      {"Asia/Tokyo", true, 0, 35.7, 139.7},       {"Australia/Sydney", true, 0, -33.9, 151.2},
      {"America/New_York", true, 0, 40.7, -74.0}, {"UTC", true, 0, 0, 0},
      {"UTC", false, 10, -27.5, 153.0},           {"UTC", false, -10, 21.3, -157.9},
  };
  const double horizon = 51.0 / 60.0 * 0.017453292519943295;
  int compared = 0;
  for (const auto& p : places) {
    celtest::TimeSetting_t setting(p.zone, p.useLocalTime, p.offsetHours);
    const geo::Position_t where = celtest::At(p.lat, p.lon);
    for (int i = 0; i < 40; ++i) {
      const glo::Time_t middle = glo::Time_t(2024, 1, 1, 12, 0, 0) +
                                 glo::TimeSpan_t(86400.0 * std::uniform_int_distribution<int>(0, 7 * 365)(random));
      const std::tm f = middle.GetFields(glo::TimeSpan_t(0.0));
      const Date_t date{f.tm_year + 1900, f.tm_mon + 1, f.tm_mday};
      const std::int64_t chosen = middle.GetSeconds() + std::uniform_int_distribution<int>(-11 * 3600, 11 * 3600)(random);
      if (!(UserDate(chosen) == date)) continue;
      const std::vector<Crossing_t> crossings = Crossings(utl_sun_az_el, horizon, where, middle.GetSeconds() - 26 * 3600,
                                                          middle.GetSeconds() + 40 * 3600);
      const Crossing_t* rise = nullptr;
      for (const Crossing_t& c : crossings) {
        if (c.rising && UserDate(c.t) == date && rise == nullptr) rise = &c;
      }
      if (rise == nullptr) continue;  // the midnight sun or the polar night
      const Crossing_t* set = nullptr;
      for (const Crossing_t& c : crossings) {
        if (!c.rising && c.t > rise->t && set == nullptr) set = &c;
      }
      cel::RiseAndSet_t r;
      cel::ComputeRiseAndSet(where, glo::Time_t::FromSeconds(chosen), r);
      const std::string at = std::string(p.zone) + " " + std::to_string(p.lat) + " " + std::to_string(p.lon) + " " +
                             Text(date) + ", the rise at " + glo::Time_t::FromSeconds(rise->t).ToIsoString();
      ASSERT_TRUE(r.sunrise.IsSet()) << at;
      EXPECT_TRUE(UserDate(r.sunrise.Get().GetSeconds()) == date) << at << ", given " << r.sunrise.Get().ToIsoString();
      EXPECT_LE(std::llabs(r.sunrise.Get().GetSeconds() - rise->t), SunWithin(p.lat))
          << at << ", given " << r.sunrise.Get().ToIsoString();
      if (set != nullptr) {
        ASSERT_TRUE(r.sunset.IsSet()) << at;
        EXPECT_LE(std::llabs(r.sunset.Get().GetSeconds() - set->t), SunWithin(p.lat))
            << at << ", the set at " << glo::Time_t::FromSeconds(set->t).ToIsoString() << ", given "
            << r.sunset.Get().ToIsoString();
      }
      ++compared;
    }
  }
  EXPECT_GE(compared, 200);
}

}  // namespace
