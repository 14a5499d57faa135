// Reads reference crossings, one day a line:
//   sweepsun LAT LON DAY TRANSIT RISES... / SETS...   (seconds on the library's scale)
//   sweepmoon LAT LON START RISES... / SETS...
// and prints, by latitude band, the error of the library's events against
// the nearest reference crossing of the same kind (p99 and worst, minutes),
// the events it misses and those it gives where the reference has none.
// Usage: uut-accuracy [-v MINUTES] < reference, -v listing every event off
// by more than that, missed or given without reference. The reference:
//   python3 libs/uut/tests/uut_ephem_reference.py sweepsun   (runs seconds)
//   python3 libs/uut/tests/uut_ephem_reference.py sweepmoon  (runs minutes)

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
  if (a < 66) return "60-66";
  return "66-70";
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
  double best = 1e12;
  for (double w : want) best = std::min(best, std::fabs(w - got));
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "-v") g_listOver = std::stod(argv[2]);
  std::map<std::string, Tally> sun, moon, moonEdge;
  std::string line;
  std::vector<double> carriedRises, carriedSets;
  double carriedStart = -1;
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
    } else if (tag == "sweepmoon") {
      double start = 0;
      in >> start;
      Split(in, &rises, &sets);
      // The library gives whole minutes: a crossing in a window's last 30
      // seconds is the next window's 00:00.
      const auto carry = [&](std::vector<double>* into, std::vector<double>* carried) {
        std::vector<double> kept;
        if (carriedStart == start) kept = *carried;
        carried->clear();
        for (double t : *into) (t >= start + 86370 ? *carried : kept).push_back(t);
        *into = kept;
      };
      carry(&rises, &carriedRises);
      carry(&sets, &carriedSets);
      carriedStart = start + 86400;
      utl_time_type rise = 0, set = 0;
      utl_moon_rise_set(where, static_cast<utl_time_type>(start), &rise, &set);
      for (int kind = 0; kind < 2; ++kind) {
        const utl_time_type got = kind == 0 ? rise : set;
        const std::vector<double>& want = kind == 0 ? rises : sets;
        // The window's last ten minutes, where the search meets its edge.
        bool edge = got != utl_moon_no_event && got >= start + 85800;
        for (double w : want) edge = edge || w >= start + 85800;
        Tally& t = (edge ? moonEdge : moon)[BandOf(lat)];
        const std::string what = "moon " + std::to_string(lat) + " " + std::to_string(lon) + " start " +
                                 std::to_string(static_cast<long>(start)) + (kind == 0 ? " rise" : " set");
        Compare(what, got != utl_moon_no_event, got, want, &t);
      }
    }
  }
  Print("sun", sun);
  Print("moon", moon);
  Print("moon-edge", moonEdge);
  return 0;
}
