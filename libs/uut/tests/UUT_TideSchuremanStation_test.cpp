// A station of many constituents, predicted by the library, against a
// harmonic sum worked out here from first principles: h = Z0 + sum of
// f H cos(V0 + u + w t - g), with the mean longitudes, the node's
// functions I, nu, xi, nu', 2nu'' and the node factors taken from
// Schureman's Manual of Harmonic Analysis and Prediction of Tides (1958),
// its Table 1 and the formulas of its Table 2, and compounds built from
// their parts. Nothing is read from the library's table or from the
// harmonics file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "uut/tide/UUT_TidePredict.h"

// Named apart: the unity batch shares one anonymous namespace.
namespace schureman {
namespace {

using uuttest::TimeOf;

constexpr double kDeg = 3.14159265358979323846 / 180.0;

double Wrap(double deg) {
  const double w = std::fmod(deg, 360.0);
  return w < 0 ? w + 360.0 : w;
}

// Days from 1 January 1970 of a Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// Schureman's astronomical state at a moment: the mean longitudes (Table 1,
// Julian centuries from 1899 December 31 12:00) and the functions of the
// moon's node (formulas 197-199, 224, 227, 232).
struct Astro_t {
  double T, s, h, p, p1;  // degrees; T the hour angle of the mean sun + 180
  double I, nu, xi, nu1, nu2x2;
};

Astro_t AstroAt(long daysFrom1970, double hours) {
  const double days = static_cast<double>(daysFrom1970 - DaysFromCivil(1899, 12, 31)) - 0.5 + hours / 24.0;
  const double c = days / 36525.0;
  Astro_t a{};
  a.T = Wrap(180.0 + 15.0 * hours);
  a.s = Wrap(270.434164 + 481267.8831 * c - 0.001133 * c * c + 0.0000019 * c * c * c);
  a.h = Wrap(279.696678 + 36000.768925 * c + 0.000303 * c * c);
  a.p = Wrap(334.329556 + 4069.034033 * c - 0.010325 * c * c - 0.000012 * c * c * c);
  double n = Wrap(259.183275 - 1934.142008 * c + 0.002078 * c * c + 0.000002 * c * c * c);
  a.p1 = Wrap(281.220833 + 1.719175 * c + 0.000453 * c * c + 0.000003 * c * c * c);
  if (n > 180.0) n -= 360.0;
  constexpr double w = 23.452 * kDeg, i = 5.145 * kDeg;
  const double N = n * kDeg;
  const double cosI = std::cos(i) * std::cos(w) - std::sin(i) * std::sin(w) * std::cos(N);
  const double I = std::acos(cosI);
  // Napier's analogies in the triangle of the equinox, the node and the
  // orbit's crossing of the equator.
  const double plus = 2.0 * std::atan(std::cos((w - i) / 2) / std::cos((w + i) / 2) * std::tan(N / 2));
  const double minus = 2.0 * std::atan(std::sin((w - i) / 2) / std::sin((w + i) / 2) * std::tan(N / 2));
  const double nu = (plus - minus) / 2;
  const double xi = N - (plus + minus) / 2;
  const double nu1 = std::atan2(std::sin(2 * I) * std::sin(nu), std::sin(2 * I) * std::cos(nu) + 0.3347);
  const double nu2x2 = std::atan2(std::pow(std::sin(I), 2) * std::sin(2 * nu),
                                  std::pow(std::sin(I), 2) * std::cos(2 * nu) + 0.0727);
  a.I = I;
  a.nu = nu / kDeg;
  a.xi = xi / kDeg;
  a.nu1 = nu1 / kDeg;
  a.nu2x2 = nu2x2 / kDeg;
  return a;
}

// Rates of T, s, h, p, p1 in degrees an hour.
constexpr double kRates[5] = {15.0, 0.5490165, 0.0410686, 0.0046418, 0.0000020};

// A constituent of Table 2: V = aT + bs + ch + dp + ep1 + phase, its u a
// sum of xi, nu, nu' and 2nu'' multiples, its f one of the node factors.
enum Factor_t { kOne, kM2, kO1, kK1, kK2, kJ1, kOO1, kMm, kMf, kM3 };
struct Base_t {
  const char* name;
  int doodson[5];
  double phase;
  int xi, nu, nu1, nu2x2;
  Factor_t factor;
};

const Base_t kBases[] = {
    {"M2", {2, -2, 2, 0, 0}, 0, 2, -2, 0, 0, kM2},      {"S2", {2, 0, 0, 0, 0}, 0, 0, 0, 0, 0, kOne},
    {"N2", {2, -3, 2, 1, 0}, 0, 2, -2, 0, 0, kM2},      {"2N2", {2, -4, 2, 2, 0}, 0, 2, -2, 0, 0, kM2},
    {"MU2", {2, -4, 4, 0, 0}, 0, 2, -2, 0, 0, kM2},     {"NU2", {2, -3, 4, -1, 0}, 0, 2, -2, 0, 0, kM2},
    {"LDA2", {2, -1, 0, 1, 0}, 180, 2, -2, 0, 0, kM2},  {"T2", {2, 0, -1, 0, 1}, 0, 0, 0, 0, 0, kOne},
    {"R2", {2, 0, 1, 0, -1}, 180, 0, 0, 0, 0, kOne},    {"K2", {2, 0, 2, 0, 0}, 0, 0, 0, 0, -1, kK2},
    {"2SM2", {2, 2, -2, 0, 0}, 0, -2, 2, 0, 0, kM2},    {"K1", {1, 0, 1, 0, 0}, -90, 0, 0, -1, 0, kK1},
    {"O1", {1, -2, 1, 0, 0}, 90, 2, -1, 0, 0, kO1},     {"P1", {1, 0, -1, 0, 0}, 90, 0, 0, 0, 0, kOne},
    {"Q1", {1, -3, 1, 1, 0}, 90, 2, -1, 0, 0, kO1},     {"2Q1", {1, -4, 1, 2, 0}, 90, 2, -1, 0, 0, kO1},
    {"RHO1", {1, -3, 3, -1, 0}, 90, 2, -1, 0, 0, kO1},  {"J1", {1, 1, 1, -1, 0}, -90, 0, -1, 0, 0, kJ1},
    {"OO1", {1, 2, 1, 0, 0}, -90, -2, -1, 0, 0, kOO1},  {"MM", {0, 1, 0, -1, 0}, 0, 0, 0, 0, 0, kMm},
    {"MF", {0, 2, 0, 0, 0}, 0, -2, 0, 0, 0, kMf},       {"SA", {0, 0, 1, 0, 0}, 0, 0, 0, 0, 0, kOne},
    {"SSA", {0, 0, 2, 0, 0}, 0, 0, 0, 0, 0, kOne},      {"M3", {3, -3, 3, 0, 0}, 0, 3, -3, 0, 0, kM3},
};

double FactorOf(Factor_t factor, const Astro_t& a) {
  const double I = a.I, nu = a.nu * kDeg;
  const double s = std::sin(I), c2 = std::cos(I / 2), s2 = std::sin(I / 2);
  switch (factor) {
    case kOne: return 1.0;
    case kM2: return std::pow(c2, 4) / 0.9154;                      // formula 78
    case kO1: return s * c2 * c2 / 0.3800;                           // 75
    case kJ1: return std::sin(2 * I) / 0.7214;                       // 76
    case kOO1: return s * s2 * s2 / 0.0164;                          // 77
    case kMm: return (2.0 / 3.0 - s * s) / 0.5021;                   // 73
    case kMf: return s * s / 0.1578;                                 // 74
    case kM3: return std::pow(c2, 6) / 0.8758;                       // 149
    case kK1:                                                        // 227
      return std::sqrt(0.8965 * std::pow(std::sin(2 * I), 2) + 0.6001 * std::sin(2 * I) * std::cos(nu) + 0.1006);
    case kK2:                                                        // 235
      return std::sqrt(19.0444 * std::pow(s, 4) + 2.7702 * s * s * std::cos(2 * nu) + 0.0981);
  }
  return 1.0;
}

// A station's constituent: a sum of base constituents (one term for a
// base), by the library's row number.
struct BasePart_t {
  int times;
  const char* base;
};
struct Constituent_t {
  int row;
  std::vector<BasePart_t> terms;
  double feet;
  double g;  // degrees, Greenwich
};

const Base_t& BaseNamed(const std::string& name) {
  for (const Base_t& b : kBases)
    if (name == b.name) return b;
  ADD_FAILURE() << name;
  return kBases[0];
}

// Speed, V0 + u at the first moment and f at the second.
struct Argument_t {
  double speed = 0, vu = 0, f = 1;
};

Argument_t ArgumentOf(const Constituent_t& c, const Astro_t& at, const Astro_t& nodal) {
  Argument_t out;
  for (const BasePart_t& t : c.terms) {
    const Base_t& b = BaseNamed(t.base);
    const double args[5] = {at.T, at.s, at.h, at.p, at.p1};
    double v = b.phase, speed = 0;
    for (int k = 0; k < 5; ++k) {
      v += b.doodson[k] * args[k];
      speed += b.doodson[k] * kRates[k];
    }
    const double u = b.xi * nodal.xi + b.nu * nodal.nu + b.nu1 * nodal.nu1 + b.nu2x2 * nodal.nu2x2;
    out.speed += t.times * speed;
    out.vu += t.times * (v + u);
    out.f *= std::pow(FactorOf(b.factor, nodal), std::abs(t.times));
  }
  out.vu = Wrap(out.vu);
  return out;
}

// Fifty constituents over the table: the standard ones, overtides and
// compounds of the higher rows.
const std::vector<Constituent_t>& Station() {
  static const std::vector<Constituent_t> list = {
      {0, {{1, "M2"}}, 3.10, 101.0},           {1, {{1, "S2"}}, 0.72, 134.0},
      {2, {{1, "N2"}}, 0.66, 77.0},            {3, {{1, "K1"}}, 1.24, 218.0},
      {4, {{2, "M2"}}, 0.14, 312.0},           {5, {{1, "O1"}}, 0.81, 201.0},
      {6, {{3, "M2"}}, 0.08, 48.0},            {7, {{1, "M2"}, {1, "K1"}}, 0.05, 270.0},
      {8, {{2, "S2"}}, 0.02, 15.0},            {9, {{1, "M2"}, {1, "N2"}}, 0.06, 290.0},
      {10, {{1, "NU2"}}, 0.13, 80.0},          {11, {{3, "S2"}}, 0.01, 160.0},
      {12, {{1, "MU2"}}, 0.09, 44.0},          {13, {{1, "2N2"}}, 0.09, 53.0},
      {14, {{1, "OO1"}}, 0.04, 250.0},         {15, {{1, "LDA2"}}, 0.03, 120.0},
      {18, {{1, "J1"}}, 0.07, 230.0},          {19, {{1, "MM"}}, 0.05, 20.0},
      {20, {{1, "SSA"}}, 0.09, 260.0},         {21, {{1, "SA"}}, 0.21, 170.0},
      {23, {{1, "MF"}}, 0.06, 110.0},          {24, {{1, "RHO1"}}, 0.03, 190.0},
      {25, {{1, "Q1"}}, 0.15, 195.0},          {26, {{1, "T2"}}, 0.04, 130.0},
      {27, {{1, "R2"}}, 0.01, 140.0},          {28, {{1, "2Q1"}}, 0.02, 180.0},
      {29, {{1, "P1"}}, 0.39, 215.0},          {30, {{1, "2SM2"}}, 0.02, 330.0},
      {31, {{1, "M3"}}, 0.03, 10.0},           {33, {{2, "M2"}, {-1, "K1"}}, 0.04, 350.0},
      {34, {{1, "K2"}}, 0.20, 131.0},          {35, {{4, "M2"}}, 0.01, 200.0},
      {36, {{1, "M2"}, {1, "S2"}}, 0.05, 340.0},
      {42, {{1, "M2"}, {1, "S2"}, {-1, "N2"}}, 0.02, 60.0},
      {44, {{1, "O1"}, {1, "P1"}}, 0.02, 210.0},
      {45, {{1, "M2"}, {1, "K2"}, {-1, "S2"}}, 0.02, 100.0},
      {55, {{1, "S2"}, {1, "O1"}}, 0.01, 30.0},
      {56, {{1, "S2"}, {1, "K1"}}, 0.02, 300.0},
      {57, {{1, "N2"}, {1, "O1"}}, 0.01, 75.0},
      {58, {{1, "M2"}, {1, "K2"}}, 0.03, 320.0},
      {59, {{1, "S2"}, {1, "N2"}}, 0.01, 280.0},
      {63, {{2, "N2"}}, 0.01, 250.0},
      {66, {{2, "M2"}, {1, "O1"}}, 0.01, 40.0},
      {67, {{2, "M2"}, {1, "K1"}}, 0.01, 90.0},
      {70, {{2, "M2"}, {1, "P1"}}, 0.01, 150.0},
      {74, {{2, "M2"}, {1, "N2"}}, 0.03, 20.0},
      {75, {{1, "M2"}, {1, "S2"}, {1, "N2"}}, 0.01, 45.0},
      {76, {{2, "M2"}, {1, "S2"}}, 0.03, 70.0},
      {84, {{2, "M2"}, {1, "K2"}}, 0.01, 95.0},
      {90, {{3, "M2"}, {1, "S2"}}, 0.01, 125.0},
  };
  return list;
}

constexpr double kDatumFeet = 4.5;

// The sum at hours from 1 January 00:00 UTC of the year, u and f of the
// year's middle.
double OracleFeet(int year, double hours) {
  const long jan1 = DaysFromCivil(year, 1, 1);
  const Astro_t at = AstroAt(jan1, 0.0);
  const Astro_t nodal = AstroAt(DaysFromCivil(year, 7, 2), 0.0);
  double h = kDatumFeet;
  for (const Constituent_t& c : Station()) {
    const Argument_t a = ArgumentOf(c, at, nodal);
    h += a.f * c.feet * std::cos((a.vu + a.speed * hours - c.g) * kDeg);
  }
  return h;
}

struct Records_t {
  std::vector<tide_constituent_record> list;
  tide_datum_record datum{};
  tide_station_data data{};
};

Records_t StationRecords() {
  Records_t r;
  for (const Constituent_t& c : Station()) {
    tide_constituent_record rec{};
    rec.phase = static_cast<std::uint32_t>(std::llround(Wrap(c.g) / tide_binary_deg) & 0xFFFFFFFFll);
    rec.index = static_cast<std::uint32_t>(c.row);
    rec.amplitude = static_cast<std::uint32_t>(std::llround(c.feet * 1000.0));
    r.list.push_back(rec);
  }
  r.datum.field[2] = static_cast<std::int32_t>(std::llround(kDatumFeet * 1000.0));
  r.data.kind = 0;
  r.data.datum = &r.datum;
  r.data.latitude = static_cast<std::int32_t>(45.0 / 180.0 * 2147483648.0);
  r.data.count = static_cast<std::uint16_t>(r.list.size());
  r.data.constituents = r.list.data();
  return r;
}

TEST(TideSchuremanStation, TheArgumentsAgreeWithOtherPublishedFigures) {
  // The mean elements at J2000.0 (2000 January 1 12:00) as the IERS and
  // Meeus give them: moon 218.3165, sun 280.4665, perigee 83.3532, node
  // 125.0446 degrees.
  const Astro_t j2000 = AstroAt(DaysFromCivil(2000, 1, 1), 12.0);
  EXPECT_NEAR(j2000.s, 218.3165, 0.01);
  EXPECT_NEAR(j2000.h, 280.4665, 0.01);
  EXPECT_NEAR(j2000.p, 83.3532, 0.01);
  // Over a node cycle the node factors span their well-known ranges: M2
  // 0.963-1.038, O1 0.806-1.183, K1 0.882-1.113; I runs from 18.31 to
  // 28.60 degrees.
  double lo[4] = {9, 9, 9, 99}, hi[4] = {0, 0, 0, 0};
  for (long day = DaysFromCivil(2000, 1, 1); day < DaysFromCivil(2019, 1, 1); day += 5) {
    const Astro_t a = AstroAt(day, 0.0);
    const double v[4] = {FactorOf(kM2, a), FactorOf(kO1, a), FactorOf(kK1, a), a.I / kDeg};
    for (int k = 0; k < 4; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
  }
  const double want[4][2] = {{0.963, 1.038}, {0.806, 1.183}, {0.882, 1.113}, {18.31, 28.60}};
  for (int k = 0; k < 4; ++k) {
    // The published figures carry two or three decimals.
    EXPECT_NEAR(lo[k], want[k][0], 0.005) << k;
    EXPECT_NEAR(hi[k], want[k][1], 0.005) << k;
  }
}

TEST(TideSchuremanStation, AStationOfFiftyConstituentsFollowsTheIndependentSum) {
  const Records_t r = StationRecords();
  ASSERT_EQ(r.list.size(), 50u);
  struct Day_t {
    unsigned year, month, day;
  } days[] = {{1996, 8, 19}, {2007, 3, 3}, {2013, 11, 27}, {2027, 5, 14}, {2034, 9, 8}};
  constexpr std::uint32_t kSamples = 4 * 24 + 1;
  double worstFeet = 0, worstMinutes = 0;
  for (const Day_t& d : days) {
    SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day));
    const utl_time_type start = TimeOf(d.year, d.month, d.day);
    tide_event_record events[12];
    std::vector<float> series(kSamples);
    ASSERT_EQ(tide_predict_day(r.data, start, 0, events, 12, series.data(), kSamples), 1);
    const double hours0 = static_cast<double>(start - TimeOf(d.year, 1, 1)) / 3600.0;
    for (std::uint32_t i = 0; i < kSamples; ++i) {
      const double want = OracleFeet(static_cast<int>(d.year), hours0 + 0.25 * i) * tide_feet_to_metres;
      EXPECT_NEAR(series[i], want, 0.003) << "sample " << i;
      worstFeet = std::max(worstFeet, std::fabs(series[i] - want) / tide_feet_to_metres);
    }
    // Each high and low at a turn of the sum, found by bisection on its
    // slope.
    int reported = 0;
    for (const tide_event_record& e : events) {
      if (e.kind == tide_event_empty) continue;
      ++reported;
      const double at = hours0 + static_cast<double>(e.time - start) / 3600.0;
      const auto slope = [&](double h) { return OracleFeet(static_cast<int>(d.year), h + 1e-4) -
                                                OracleFeet(static_cast<int>(d.year), h - 1e-4); };
      double lo = at - 0.5, hi = at + 0.5;
      ASSERT_NE(slope(lo) > 0, slope(hi) > 0) << "no turn of the sum within half an hour of " << at;
      for (int k = 0; k < 40; ++k) {
        const double mid = (lo + hi) / 2;
        ((slope(mid) > 0) == (slope(lo) > 0) ? lo : hi) = mid;
      }
      const double turn = (lo + hi) / 2;
      EXPECT_EQ(e.kind == tide_event_high, slope(lo - 0.1) > 0) << "high or low";
      // The library's search settles within two minutes of a turn.
      EXPECT_NEAR(at, turn, 2.0 / 60.0) << "the event's time";
      EXPECT_NEAR(e.height, OracleFeet(static_cast<int>(d.year), turn) * tide_feet_to_metres, 0.003);
      worstMinutes = std::max(worstMinutes, std::fabs(at - turn) * 60.0);
    }
    EXPECT_GE(reported, 3) << "a semidiurnal day";
  }
  RecordProperty("worst_feet", std::to_string(worstFeet));
  RecordProperty("worst_minutes", std::to_string(worstMinutes));
}

}  // namespace
}  // namespace schureman
