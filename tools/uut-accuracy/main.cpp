// Reads reference crossings, one day a line:
//   sweepsun LAT LON DAY TRANSIT RISES... / SETS...   (seconds on the library's scale)
//   sweepmoon LAT LON START RISES... / SETS...
// and prints, by latitude band, the error of the library's events against
// the nearest reference crossing of the same kind (p99 and worst, minutes),
// the events it misses and those it gives where the reference has none;
// then the reference's events in a day's first or last minute and the day
// that gives each (the Moon's day is the UTC day; the Sun's is the half day
// either side of its transit, which a UTC day's first or last minute lies
// well inside away from the poles).
// Usage: uut-accuracy [-v MINUTES] < reference, -v listing every event off
// by more than that, missed or given without reference, and every event of
// a day's first or last minute that its own day does not give. The
// reference, e.g. for the grid of places every 5 degrees from 70 S to 70 N
// at longitudes 0, +-100 and +-179.5 over 2024-2030:
//   python3 libs/uut/tests/uut_ephem_reference.py sweepsun grid 2024-2030
//   python3 libs/uut/tests/uut_ephem_reference.py sweepmoon grid 2024-2030 K/N
// (the Moon's runs about an hour of one core; K/N runs the K-th of N slices
// of the places, 0 <= K < N, for as many processes).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"

namespace {

struct Tally {
  std::vector<double> errors;  // minutes
  int missed = 0;
  int invented = 0;
};

const char* BandOf(double lat) {
  const double a = std::fabs(lat);
  if (a < 30) return "0-30";
  if (a < 50) return "30-50";
  if (a < 60) return "50-60";
  // The grid's places are every 5 degrees: 65 is the last below the polar
  // circle.
  if (a <= 65) return "60-65";
  return "65-70";
}

utl_position_type Place(double lat, double lon) {
  utl_position_type p{};
  p.lat = static_cast<std::int32_t>(std::llround(lat / 180.0 * 2147483648.0));
  p.lon = static_cast<std::int32_t>(std::llround(lon / 180.0 * 2147483648.0));
  return p;
}

void Split(std::istringstream& in, std::vector<double>* rises, std::vector<double>* sets) {
  std::string w;
  std::vector<double>* into = rises;
  while (in >> w) {
    if (w == "/") into = sets;
    else into->push_back(std::stod(w));
  }
}

// With -v, every event missed, given without reference or off by more than
// this many minutes is listed.
double g_listOver = -1;

double Nearest(double got, const std::vector<double>& want) {
  double best = 1e12;
  for (double w : want) best = std::min(best, std::fabs(w - got));
  return best;
}

// One event of the library against the reference crossings of its kind.
void Compare(const std::string& what, bool has, double got, const std::vector<double>& want, Tally* t) {
  if (!has && want.empty()) return;
  if (!has) {
    ++t->missed;
    if (g_listOver >= 0) std::printf("missed   %s\n", what.c_str());
    return;
  }
  if (want.empty()) {
    ++t->invented;
    if (g_listOver >= 0) std::printf("invented %s at %.0f\n", what.c_str(), got);
    return;
  }
  const double best = Nearest(got, want);
  t->errors.push_back(best / 60.0);
  if (g_listOver >= 0 && best / 60.0 > g_listOver) std::printf("off %6.2f %s at %.0f\n", best / 60.0, what.c_str(), got);
}

void Print(const std::string& name, std::map<std::string, Tally>& tallies) {
  for (auto& [band, t] : tallies) {
    std::sort(t.errors.begin(), t.errors.end());
    const std::size_t n = t.errors.size();
    const double p99 = n ? t.errors[std::min(n - 1, static_cast<std::size_t>(std::ceil(0.99 * n)) - 1)] : 0;
    const double worst = n ? t.errors.back() : 0;
    std::printf("%-10s %-6s events %6zu  p99 %6.2f min  worst %7.2f min  missed %4d  invented %4d\n", name.c_str(),
                band.c_str(), n, p99, worst, t.missed, t.invented);
  }
}

// The reference's events in a day's first or last minute, by the day that
// gives them: their own, the day next to it (as that day's 00:00 or 23:59),
// the own day's other event of that kind (a day with two), or none.
struct Midnight {
  int own = 0, neighbour = 0, other = 0, none = 0, twice = 0;
  double worst = 0;       // minutes, of those their own day gives
  double neighbourAt = 0;  // seconds from midnight, the furthest the day next to it gives
};

// An event of the library matches a reference crossing within the
// accuracy of the band; the next day's matching one is a day away.
constexpr double kSameEvent = 15 * 60;

constexpr double kMinute = 60;

bool InEdgeMinute(double t, double start) { return t < start + kMinute || t >= start + 86400 - kMinute; }

double FromMidnight(double t, double start) { return std::min(t - start, start + 86400 - t); }

void PrintMidnight(const char* name, const std::map<std::string, Midnight>& bands) {
  for (const auto& [band, m] : bands) {
    std::printf("%-14s %-6s events %5d  own day %5d (worst %4.2f min)  the day's other %3d  next to it %3d "
                "(within %4.1f s of midnight)  twice %3d  none %3d\n",
                name, band.c_str(), m.own + m.neighbour + m.other + m.none, m.own, m.worst, m.other, m.neighbour,
                m.neighbourAt, m.twice, m.none);
  }
}

// One day of the Moon's reference and the library's events of that day.
struct MoonDay {
  double lat, lon, start;
  std::vector<double> events[2];  // rises, sets
  utl_time_type got[2];
};

// Whether two lines are one place's consecutive days.
bool Follows(const MoonDay& a, const MoonDay& b) { return a.lat == b.lat && a.lon == b.lon && b.start == a.start + 86400; }

// The Moon's days of one sweep, each against its reference and the days
// either side: a crossing within a minute of midnight can be given by the
// day on the other side when the library's own crossing (good to seconds)
// falls there.
void CompareMoon(const std::vector<MoonDay>& days, std::map<std::string, Tally>* moon,
                 std::map<std::string, Tally>* moonEdge, std::map<std::string, Midnight>* midnight) {
  for (std::size_t i = 0; i < days.size(); ++i) {
    const MoonDay& d = days[i];
    const MoonDay* before = i > 0 && Follows(days[i - 1], d) ? &days[i - 1] : nullptr;
    const MoonDay* after = i + 1 < days.size() && Follows(d, days[i + 1]) ? &days[i + 1] : nullptr;
    for (int kind = 0; kind < 2; ++kind) {
      const std::vector<double>& want = d.events[kind];
      const utl_time_type got = d.got[kind];
      const bool has = got != utl_moon_no_event;
      // The window's last ten minutes, where the search meets its edge.
      bool edge = has && got >= d.start + 85800;
      for (double w : want) edge = edge || w >= d.start + 85800;
      Tally& t = (edge ? *moonEdge : *moon)[BandOf(d.lat)];
      const std::string what = "moon " + std::to_string(d.lat) + " " + std::to_string(d.lon) + " start " +
                               std::to_string(static_cast<long>(d.start)) + (kind == 0 ? " rise" : " set");
      // The neighbours' crossings within a minute of this day's ends may be
      // this day's; this day's within a minute of its ends need not be.
      std::vector<double> may = want;
      bool needed = false;
      for (double w : want) needed = needed || !InEdgeMinute(w, d.start);
      if (before) {
        for (double w : before->events[kind]) {
          if (w >= d.start - kMinute) may.push_back(w);
        }
      }
      if (after) {
        for (double w : after->events[kind]) {
          if (w < d.start + 86400 + kMinute) may.push_back(w);
        }
      }
      if (has || needed) Compare(what, has, got, has ? may : want, &t);

      for (double w : want) {
        if (!InEdgeMinute(w, d.start)) continue;
        const MoonDay* next = w < d.start + kMinute ? before : after;
        if (next == nullptr) continue;
        const auto gives = [&](utl_time_type g) { return g != utl_moon_no_event && std::fabs(double(g) - w) < kSameEvent; };
        const bool own = gives(got), neighbour = gives(next->got[kind]);
        Midnight& m = (*midnight)[BandOf(d.lat)];
        if (own && neighbour) ++m.twice;
        if (own) {
          ++m.own;
          m.worst = std::max(m.worst, std::fabs(double(got) - w) / 60);
          continue;
        }
        const bool other = has && want.size() > 1 && Nearest(got, want) < kSameEvent;
        if (other) {
          ++m.other;
        } else if (neighbour) {
          ++m.neighbour;
          m.neighbourAt = std::max(m.neighbourAt, FromMidnight(w, d.start));
        } else {
          ++m.none;
        }
        if (g_listOver >= 0) {
          std::printf("midnight %s %s at %.1f%s\n", other ? "other" : neighbour ? "next-to" : "none", what.c_str(), w,
                      neighbour ? (", given by the day next to it at " + std::to_string(next->got[kind])).c_str() : "");
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "-v") g_listOver = std::stod(argv[2]);
  std::map<std::string, Tally> sun, moon, moonEdge;
  std::map<std::string, Midnight> sunMidnight, moonMidnight;
  std::vector<MoonDay> moonDays;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string tag;
    double lat = 0, lon = 0;
    if (!(in >> tag >> lat >> lon)) continue;
    const utl_position_type where = Place(lat, lon);
    std::vector<double> rises, sets;
    if (tag == "sweepsun") {
      double day = 0, transit = 0;
      in >> day >> transit;
      Split(in, &rises, &sets);
      std::int32_t rise = 0, set = 0;
      utl_sun_rise_set(where, static_cast<utl_time_type>(day * 86400), &rise, &set);
      // A time of day as the instant within half a day of the transit.
      const auto instant = [&](std::int32_t s) {
        double t = day * 86400 + s;
        while (t < transit - 43200) t += 86400;
        while (t >= transit + 43200) t -= 86400;
        return t;
      };
      Tally& t = sun[BandOf(lat)];
      const std::string what = "sun " + std::to_string(lat) + " " + std::to_string(lon) + " day " +
                               std::to_string(static_cast<long>(day));
      Compare(what + " rise", rise != utl_sun_no_event, instant(rise), rises, &t);
      Compare(what + " set", set != utl_sun_no_event, instant(set), sets, &t);
      // The events near a UTC midnight are the Sun's own day's like any.
      for (int kind = 0; kind < 2; ++kind) {
        const std::int32_t got = kind == 0 ? rise : set;
        for (double w : kind == 0 ? rises : sets) {
          if (!InEdgeMinute(std::fmod(w, 86400.0), 0)) continue;
          Midnight& m = sunMidnight[BandOf(lat)];
          if (got != utl_sun_no_event && std::fabs(instant(got) - w) < kSameEvent) {
            ++m.own;
            m.worst = std::max(m.worst, std::fabs(instant(got) - w) / 60);
          } else {
            ++m.none;
            if (g_listOver >= 0) std::printf("midnight not given: %s %s at %.1f\n", what.c_str(), kind ? "set" : "rise", w);
          }
        }
      }
    } else if (tag == "sweepmoon") {
      MoonDay d{lat, lon, 0, {}, {}};
      in >> d.start;
      Split(in, &d.events[0], &d.events[1]);
      utl_moon_rise_set(where, static_cast<utl_time_type>(d.start), &d.got[0], &d.got[1]);
      moonDays.push_back(std::move(d));
    }
  }
  CompareMoon(moonDays, &moon, &moonEdge, &moonMidnight);
  Print("sun", sun);
  Print("moon", moon);
  Print("moon-edge", moonEdge);
  PrintMidnight("sun-midnight", sunMidnight);
  PrintMidnight("moon-midnight", moonMidnight);
  return 0;
}
