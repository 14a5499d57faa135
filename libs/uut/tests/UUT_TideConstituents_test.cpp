// The constituent table and both systems of astronomical arguments, against
// xtide-data's speeds, equilibrium arguments and node factors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "UUT_Reference.h"
#include "UUT_TideOracle.h"
#include "uut/tide/UUT_TideConstituents.h"
#include "uut/tide/UUT_TideStation.h"

namespace {

using uuttest::TimeOf;


// Overtides and compounds, whose arguments the oracle builds its own way.
bool IsShallowWater(int row) {
  // A row listed here is allowed 0.5 degrees instead of 0.2 in the yearly comparison of V + u. Its
  // node factor is held to the same limit as the other rows.
  switch (row) {
    case 4: case 6: case 7: case 8: case 9: case 11: case 30: case 33: case 35: case 36: return true;
    default: return false;
  }
}

// A table row and the speed expected of it, in degrees an hour.
struct PartSpeed_t {
  int row;
  double speed;
};

// One entry for each row from 37 to 202, row 175 included, which kRowMeanings leaves out.
const PartSpeed_t kPartSpeeds[] = {
    {37, 12.9271398}, {38, 14.0251729}, {39, 14.5695476}, {40, 15.9748271}, {41, 16.0569644},
    {42, 30.5443747}, {43, 27.4238337}, {44, 28.9019669}, {45, 29.0662415}, {46, 26.879459}, {47, 26.9523126},
    {48, 27.4966873}, {49, 31.0980331}, {50, 27.8039339}, {51, 28.5947204}, {52, 29.1483788}, {53, 29.373488},
    {54, 30.7086493}, {55, 43.9430356}, {56, 45.0410686}, {57, 42.3827651}, {58, 59.0662415},
    {59, 58.4397295}, {60, 57.4966873}, {61, 56.9523126}, {62, 58.5125831}, {63, 56.879459}, {64, 59.5284789},
    {65, 71.3668693}, {66, 71.911244}, {67, 73.0092771}, {68, 74.0251729}, {69, 74.1073101}, {70, 72.9271398},
    {71, 71.9933813}, {72, 72.4649024}, {73, 88.9841042}, {74, 86.4079379}, {75, 87.4238337},
    {76, 87.9682084}, {77, 85.3920422}, {78, 85.8635632}, {79, 88.5125831}, {80, 87.4966873},
    {81, 89.0662415}, {82, 85.9364169}, {83, 86.4807916}, {84, 88.0503457}, {85, 100.3509735},
    {86, 100.9046319}, {87, 101.911244}, {88, 103.0092771}, {89, 116.4079379}, {90, 116.9523126},
    {91, 117.9682084}, {92, 114.8476675}, {93, 115.3920422}, {94, 117.4966873}, {95, 115.4648958},
    {96, 116.4807916}, {97, 117.0344499}, {98, 118.0503457}, {99, 129.8887361}, {100, 130.4331108},
    {101, 130.9774855}, {102, 131.9933813}, {103, 144.3761464}, {104, 144.9205211}, {105, 145.3920422},
    {106, 145.9364169}, {107, 146.4807916}, {108, 146.9523126}, {109, 160.9774855}, {110, 174.3761464},
    {111, 174.9205211}, {112, 175.4648958}, {113, 175.9364169}, {114, 14.9178647}, {115, 15.0821353},
    {116, 15.1232059}, {117, 15.5125897}, {118, 30.626512}, {119, 45}, {120, 28.9430356}, {121, 29.0251729},
    {122, 28.3986628}, {123, 27.3416965}, {124, 42.9271398}, {125, 60.0821373}, {126, 26.4079379},
    {127, 26.8701754}, {128, 26.9523126}, {129, 27.505971}, {130, 28.3575922}, {131, 29.9178627},
    {132, 42.3827651}, {133, 43.0092771}, {134, 44.5695476}, {135, 56.8701754}, {136, 57.8860711},
    {137, 71.911244}, {138, 72.4602605}, {139, 73.0092771}, {140, 84.8476675}, {141, 85.3920422},
    {142, 85.8542796}, {143, 85.9364169}, {144, 86.3258007}, {145, 86.4807916}, {146, 86.8701754},
    {147, 87.4966873}, {148, 88.5125831}, {149, 88.5947204}, {150, 114.8476675}, {151, 117.505971},
    {152, 117.9682084}, {153, 174.3761464}, {154, 44.9589314}, {155, 30.4715211}, {156, 56.4079379},
    {157, 57.4966873}, {158, 58.5125831}, {159, 59.5284789}, {160, 72.9271398}, {161, 31.0887494},
    {162, 0.0410667}, {163, 0.4715211}, {164, 1.0158958}, {165, 12.3827651}, {166, 14.4145567},
    {167, 14.4966939}, {168, 15.000002}, {169, 16.6834764}, {170, 27.3509801}, {171, 27.4238337},
    {172, 28.9112506}, {173, 28.9430375}, {174, 29.0251709}, {175, 101.4443647}, {176, 16.0569644},
    {177, 26.9615963}, {178, 27.8860711}, {179, 28.6040041}, {180, 31.5602705}, {181, 43.4807982},
    {182, 57.3416965}, {183, 57.505971}, {184, 58.0503457}, {185, 58.5218668}, {186, 75.0410686},
    {187, 85.4013258}, {188, 85.9457005}, {189, 86.4900752}, {190, 87.505971}, {191, 88.5218668},
    {192, 87.8860711}, {193, 101.9933813}, {194, 115.4741794}, {195, 116.4900752}, {196, 129.8887361},
    {197, 146.4900752}, {198, 173.9046253}, {199, 175.4741794}, {200, 74.1073101}, {201, 27.8860711},
    {202, 27.4966873},
};

// The system (0 Schureman, 1 Foreman) and the sine of the latitude are inputs and must be set
// before tide_astro_block runs. The default sine is that of 45 degrees. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
tide_astro_block_type Block(utl_time_type t, std::uint8_t system, float sinPhi = 0.7071f) {
  tide_astro_block_type b{};
  b.system = system;
  b.sin_phi = sinPhi;
  EXPECT_TRUE(tide_astro_block(t, &b));
  return b;
}

// A failed lookup is reported here with its row number, but the test goes on with whatever the
// triple holds, so further failures for the same row may follow from this one.
tide_triple_type Row(const tide_astro_block_type& b, std::uint32_t row) {
  tide_triple_type t{};
  EXPECT_TRUE(tide_constituent(b, row, &t)) << row;
  return t;
}

// A single-precision speed cannot hold 1e-6 above 16 degrees an hour: the
// tolerance adds half a unit in the last place.
double SpeedTolerance(double speed) {
  // For a speed of 28.98 the gap to the next float is 2^-19, about 1.9e-6, so the result is about
  // 2.9e-6.
  const float f = static_cast<float>(speed);
  return 1e-6 + std::fabs(std::nextafter(f, 1e9f) - f);
}

// Rows 0 to 36 are tied to the file by name through kTideRowNames. The index is asserted before it
// is used, since a negative one means the file has no such name.
TEST(TideConstituents, StandardRowsMatchTheHarmonicsFileBySpeed) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  const auto b = Block(TimeOf(1995, 1, 1), 0);
  for (int row = 0; row < 37; ++row) {
    const int o = uuttest::TideConstituentIndex(uuttest::kTideRowNames[row]);
    ASSERT_GE(o, 0) << uuttest::kTideRowNames[row];
    const double want = uuttest::TideSpeed(o);
    EXPECT_NEAR(Row(b, row).speed, want, SpeedTolerance(want)) << uuttest::kTideRowNames[row];
  }
}

TEST(TideConstituents, OtherRowsHaveThePartSpeeds) {
  const auto b = Block(TimeOf(2010, 1, 1), 0);
  int seen = 0;
  for (const auto& p : kPartSpeeds) {
    // Combinations add up to six single-precision base speeds.
    EXPECT_NEAR(Row(b, p.row).speed, p.speed, 6 * SpeedTolerance(p.speed)) << p.row;
    ++seen;
  }
  // Rows 37 to 202 make 202 - 37 + 1 = 166, so an entry dropped from the table above shows up
  // here.
  EXPECT_EQ(seen, 166);
}

// What each of rows 37-202 is, in the harmonics file's terms: a constituent
// of that name, or (after "=") a compound of named constituents, taken from
// the file's own yearly values of its parts. A name is not a formula: 3MS2
// and MLN2S2 share a speed and nothing else.
struct RowMeaning_t {
  int row;
  const char* what;
};

// Must stay sorted by row with no gap but row 175, which has a test of its own:
// RowsOfOneSpeedDiffer finds entries by position, not by searching for the row.
const RowMeaning_t kRowMeanings[] = {
    {37, "SIG1"}, {38, "MP1"}, {39, "CHI1"}, {40, "2PO1"}, {41, "SO1"}, {42, "MSN2"}, {43, "MNS2"}, {44, "OP2"},
    {45, "MKS2"}, {46, "2NS2"}, {47, "3MS2"}, {48, "2ML2S2"}, {49, "SKM2"}, {50, "2MS2K2"}, {51, "MKL2S2"}, {52,
    "M2(KS)2"}, {53, "2SN(MK)2"}, {54, "2KM(SN)2"}, {55, "SO3"}, {56, "SK3"}, {57, "NO3"}, {58, "MK4"}, {59,
    "SN4"}, {60, "2MLS4"}, {61, "3MS4"}, {62, "ML4"}, {63, "N4"}, {64, "SL4"}, {65, "MNO5"}, {66, "2MO5"}, {67,
    "2MK5"}, {68, "MSK5"}, {69, "3KM5"}, {70, "2MP5"}, {71, "3MP5"}, {72, "MNK5"}, {73, "2SM6"}, {74, "2MN6"},
    {75, "MSN6"}, {76, "2MS6"}, {77, "2NMLS6"}, {78, "2NM6"}, {79, "MSL6"}, {80, "2ML6"}, {81, "MSK6"}, {82,
    "2MNLS6"}, {83, "3MLS6"}, {84, "2MK6"}, {85, "2MNO7"}, {86, "2NMK7"}, {87, "2MSO7"}, {88, "MSKO7"}, {89,
    "2MSN8"}, {90, "3MS8"}, {91, "2(MS)8"}, {92, "2(MN)8"}, {93, "3MN8"}, {94, "2MSL8"}, {95, "4MLS8"}, {96,
    "3ML8"}, {97, "3MK8"}, {98, "2MSK8"}, {99, "2M2NK9"}, {100, "3MNK9"}, {101, "4MK9"}, {102, "3MSK9"}, {103,
    "4MN10"}, {104, "M10"}, {105, "3MNS10"}, {106, "4MS10"}, {107, "3MSL10"}, {108, "3M2S10"}, {109, "4MSK11"},
    {110, "4MNS12"}, {111, "5MS12"}, {112, "4MSL12"}, {113, "4M2S12"}, {114, "PI1"}, {115, "PSI1"}, {116,
    "PHI1"}, {117, "THE1"}, {118, "KJ2"}, {119, "S3"}, {120, "MPS2"}, {121, "MSP2"}, {122, "=N2+T2-S2"}, {123,
    "OQ2-HORN"}, {124, "MO3"}, {125, "SK4"}, {126, "=2M2-2S2+N2"}, {127, "3MKS2"}, {128, "MLN2S2"}, {129,
    "=M2-2S2+N2+K2"}, {130, "=S2+N2-K2"}, {131, "=2S2-K2"}, {132, "NO3"}, {133, "2MP3"}, {134, "=K1+L2"}, {135,
    "=2O1+M2"}, {136, "2MSK4"}, {137, "3MK5"}, {138, "=M2+M3"}, {139, "3MO5"}, {140, "=2M2-S2+2N2"}, {141,
    "3MNS6"}, {142, "=2O1+2M2"}, {143, "4MS6"}, {144, "=2O1+S2+N2"}, {145, "2MNU6"}, {146, "3MSK6"}, {147,
    "2ML6"}, {148, "3MSN6"}, {149, "=S2+K2+NU2"}, {150, "2(MN)8"}, {151, "=M2+S2+N2+K2"}, {152, "2(MS)8"}, {153,
    "4MNS12"}, {154, "=P1+S2"}, {155, "=2S2-L2"}, {156, "2MNS4"}, {157, "=M2+NU2"}, {158, "3MN4"}, {159,
    "2MSN4"}, {160, "=O1+M2+S2"}, {161, "=S2-N2+L2"}, {162, "SA-IOS"}, {163, "MSM"}, {164, "MSF"}, {165,
    "ALP1"}, {166, "BET1"}, {167, "NO1"}, {168, "S1-IOS"}, {169, "KQ1"}, {170, "OQ2"}, {171, "EPS2"}, {172,
    "=S2+2N2-2M2"}, {173, "H1"}, {174, "H2"}, {176, "=S2-O1"}, {177, "=2N2+K2-2S2"}, {178, "NLK2"}, {179,
    "=N2+2K2-2S2"}, {180, "=2S2-N2"}, {181, "=K1+N2"}, {182, "=O1+P1+N2"}, {183, "=M2-S2+N2+K2"}, {184,
    "=2M2-S2+K2"}, {185, "=N2+K2"}, {186, "2SK5"}, {187, "=3N2+K2-S2"}, {188, "=M2-S2+2N2+K2"}, {189,
    "=2M2-S2+N2+K2"}, {190, "=M2+N2+K2"}, {191, "SNK6"}, {192, "=2O1+2S2"}, {193, "3MK7"}, {194, "=2N2+K2+NU2"},
    {195, "2MNK8"}, {196, "2M2NK9"}, {197, "=2M2+S2+N2+K2"}, {198, "M12"}, {199, "=3M2+S2+N2+K2"}, {200,
    "3KM5"}, {201, "2MK2"}, {202, "MNUS2"}
};

// The harmonics file carries these with satellite-modulated node factors
// that no single Schureman formula reproduces; the table holds the nearest
// Schureman form (same Doodson numbers and phase constant).
struct Looser_t {
  // Limits for one constituent, v in degrees and f as an absolute difference, used in place of the
  // usual 0.5 and 0.006. The name has to equal the text in kRowMeanings exactly.
  const char* name;
  double v;
  double f;
};
const Looser_t kLooser[] = {{"H1", 4.0, 0.07}, {"H2", 1.5, 0.03}, {"BET1", 0.5, 0.06}, {"ALP1", 1.0, 0.01},
                            {"S1-IOS", 16.0, 0.35}};

// The defaults are the neutral values for building a compound: speeds and arguments are added up
// from 0, node factors multiplied up from 1.
struct Expected_t {
  double speed = 0;
  double v = 0;
  double f = 1;
};

// Speed, V + u and f of a name or of "=aX+bY-cZ" from the file.
bool ReferenceOf(const std::string& what, int year, Expected_t* out) {
  *out = {};
  // Without "=" the whole text is one name, looked up as it stands. That is how names with a
  // leading digit or a hyphen, such as 3MS2 or S1-IOS, get through: the parser below would split
  // them.
  if (what[0] != '=') {
    const int o = uuttest::TideConstituentIndex(what);
    if (o < 0) return false;
    *out = {uuttest::TideSpeed(o), uuttest::TideEquilibrium(o, year), uuttest::TideNodeFactor(o, year)};
    return true;
  }
  // Each pass reads one term: sign, multiplier, name. For "=2M2-2S2+N2" the speed is 2 *
  // 28.9841042 - 2 * 30 + 28.4397295 = 26.4079379, the value kPartSpeeds has for row 126.
  std::size_t i = 1;
  while (i < what.size()) {
    int sign = 1;
    if (what[i] == '+' || what[i] == '-') sign = what[i++] == '-' ? -1 : 1;
    int n = 0;
    // A multiplier is a single digit from 1 to 9 with a letter right after it. In a compound "2N2"
    // is therefore twice N2 and not the constituent called 2N2.
    while (i < what.size() && std::isdigit(static_cast<unsigned char>(what[i])) && n == 0 && what[i] != '0' &&
           i + 1 < what.size() && std::isalpha(static_cast<unsigned char>(what[i + 1]))) {
      n = what[i++] - '0';
    }
    if (n == 0) n = 1;
    // The name runs to the next sign or to the end of the text, so a name with a hyphen cannot be
    // part of a compound.
    const std::size_t end = what.find_first_of("+-", i);
    const std::string name = what.substr(i, end == std::string::npos ? std::string::npos : end - i);
    i = end == std::string::npos ? what.size() : end;
    const int o = uuttest::TideConstituentIndex(name);
    // One unknown part fails the whole compound. The result then holds only the terms read so far
    // and must not be used.
    if (o < 0) return false;
    out->speed += sign * n * uuttest::TideSpeed(o);
    out->v += sign * n * uuttest::TideEquilibrium(o, year);
    // The sign is left out here: subtracting a constituent reverses its argument, but its node
    // factor still multiplies the amplitude. "=2S2-K2" gets the factor of K2, not its inverse.
    out->f *= std::pow(uuttest::TideNodeFactor(o, year), n);
  }
  // The inner fmod can be negative, so a turn is added and the result reduced again: -30 becomes
  // 330, and 330 becomes 690 and then 330.
  out->v = std::fmod(std::fmod(out->v, 360.0) + 360.0, 360.0);
  return true;
}

TEST(TideConstituents, EveryOtherRowIsTheConstituentItStandsFor) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  double worstV = 0;
  double worstF = 0;
  // Every third year from 1990 to 2035, more than two rounds of the 18.6-year cycle of the moon's
  // node, so the node factors are met at their extremes as well as in between.
  for (int year = 1990; year <= 2037; year += 3) {
    const auto b = Block(TimeOf(year, 1, 1), 0);
    for (const auto& m : kRowMeanings) {
      Expected_t want;
      ASSERT_TRUE(ReferenceOf(m.what, year, &want)) << m.what;
      double tv = 0.5;
      double tf = 0.006;
      for (const auto& l : kLooser) {
        if (std::string(l.name) == m.what) tv = l.v, tf = l.f;
      }
      const auto t = Row(b, static_cast<std::uint32_t>(m.row));
      EXPECT_NEAR(t.speed, want.speed, 6 * SpeedTolerance(want.speed)) << m.row << " " << m.what;
      // The difference is taken around the circle, so 359.9 against 0.1 counts as 0.2 degrees.
      const double dv = std::fabs(uuttest::AngleDiffDeg(t.v_u, want.v));
      const double df = std::fabs(t.f - want.f);
      EXPECT_LE(dv, tv) << m.row << " " << m.what << " " << year;
      EXPECT_LE(df, tf) << m.row << " " << m.what << " " << year;
      if (tv == 0.5) worstV = std::max(worstV, dv), worstF = std::max(worstF, df);
    }
  }
  RecordProperty("worst_v_u", std::to_string(worstV));
  RecordProperty("worst_f", std::to_string(worstF));
}

// Two rows of one speed are two constituents.
TEST(TideConstituents, RowsOfOneSpeedDiffer) {
  const auto b = Block(TimeOf(2015, 1, 1), 0);
  for (int i = 37; i < 203; ++i) {
    for (int j = i + 1; j < 203; ++j) {
      const auto a = Row(b, static_cast<std::uint32_t>(i));
      const auto c = Row(b, static_cast<std::uint32_t>(j));
      if (std::fabs(a.speed - c.speed) > 1e-5) continue;
      // Row 175 has no entry, so later rows sit one place earlier: row 174 is entry 137 and row
      // 176 entry 138. Row 175 itself never gets this far, as no other row shares its speed.
      const bool sameName = std::string(kRowMeanings[i - 37 - (i > 175)].what) == kRowMeanings[j - 37 - (j > 175)].what;
      // Some constituents are listed under two rows, such as NO3 at 57 and 132. Those pairs are
      // expected to agree and are passed over.
      if (sameName) continue;
      // A pair fails only when argument and node factor both coincide; a difference in either one
      // is enough to tell two rows apart.
      EXPECT_FALSE(std::fabs(uuttest::AngleDiffDeg(a.v_u, c.v_u)) < 0.01 && std::fabs(a.f - c.f) < 1e-4)
          << i << " and " << j << " are one constituent";
    }
  }
}

TEST(TideConstituents, SchuremanMatchesTheHarmonicsFileEveryYear) {
  ASSERT_TRUE(uuttest::TideDbOpen());
  double worstF = 0;
  double worstV = 0;
  for (int year = 1990; year <= 2037; ++year) {
    // The file's arguments are yearly values for the start of the year, so the block is taken at
    // 00:00 on 1 January. Another hour would shift each V by speed times time, about 29 degrees an
    // hour for M2.
    const auto b = Block(TimeOf(year, 1, 1), 0);
    for (int row = 0; row < 37; ++row) {
      const int o = uuttest::TideConstituentIndex(uuttest::kTideRowNames[row]);
      const auto t = Row(b, row);
      const double df = std::fabs(t.f - uuttest::TideNodeFactor(o, year));
      const double dv = std::fabs(uuttest::AngleDiffDeg(t.v_u, uuttest::TideEquilibrium(o, year)));
      EXPECT_LE(df, 0.002) << uuttest::kTideRowNames[row] << " " << year;
      EXPECT_LE(dv, IsShallowWater(row) ? 0.5 : 0.2) << uuttest::kTideRowNames[row] << " " << year;
      worstF = std::max(worstF, df);
      worstV = std::max(worstV, dv);
    }
  }
  RecordProperty("worst_f", std::to_string(worstF));
  RecordProperty("worst_v_u", std::to_string(worstV));
}

TEST(TideConstituents, SolarRowsHaveNoNodalTerms) {
  // S2 (1), P1 (29), SSA (20), SA (21): f = 1 and V + u the bare argument.
  for (int year : {1990, 2004, 2019}) {
    const auto b = Block(TimeOf(year, 1, 1), 0);
    // The sun's mean longitude, in degrees. At midnight the hour angle of the mean sun is 180
    // degrees, so S2, at twice that, comes to a full turn or 0, and P1 to 180 - h + 90. With h =
    // 280, P1 is -10, which AngleDiffDeg treats as 350.
    const double h = b.arg[2];
    const struct {
      int row;
      double v;
    } cases[] = {{1, 0.0}, {29, 180.0 - h + 90.0}, {20, 2 * h}, {21, h}};
    for (const auto& c : cases) {
      const auto t = Row(b, c.row);
      // Compared exactly: the factor has to be one, not a computed value close to it.
      EXPECT_EQ(t.f, 1.0f) << c.row;
      EXPECT_NEAR(uuttest::AngleDiffDeg(t.v_u, c.v), 0.0, 1e-3) << c.row << " " << year;
    }
  }
}

TEST(TideConstituents, M2In1995) {
  // Row 0 is M2. Its node factor swings between roughly 0.963 and 1.037 over the nodal cycle, so
  // these bounds admit any year and catch only a factor that is grossly off.
  const auto t = Row(Block(TimeOf(1995, 1, 1), 0), 0);
  EXPECT_GT(t.f, 0.96f);
  EXPECT_LT(t.f, 1.04f);
}

TEST(TideConstituents, Row175IsThreeAndAHalfM2) {
  const auto b = Block(TimeOf(2001, 1, 1), 0);
  const auto m2 = Row(b, 0);
  const auto t = Row(b, 175);
  // 3.5 * 28.9841042 = 101.4443647.
  EXPECT_NEAR(t.speed, 101.4443647, SpeedTolerance(101.4443647) * 4);
  EXPECT_FLOAT_EQ(t.f, std::pow(m2.f, 3.5f));
  // The multiple is not a whole number, so the turn M2's angle is counted in matters: 360 degrees
  // more on M2 adds 1260 here, which is half a turn off. The row has to start from the same M2
  // angle that row 0 returns.
  EXPECT_NEAR(uuttest::AngleDiffDeg(t.v_u, std::fmod(3.5 * m2.v_u, 360.0)), 0.0, 1e-3);
}

// Schureman's u and f belong to the middle of the year that follows the
// time; Foreman's to the 16th itself. The comparison takes V at the 16th
// and u and f from the Schureman block half a year earlier.
TEST(TideConstituents, ForemanAgreesWithSchuremanOnTheBaseConstituents) {
  const double sinPhi = std::sin(45.0 / uuttest::kRadToDeg);
  for (int year : {1993, 2002, 2011, 2026}) {
    for (int month : {3, 7, 11}) {
      const utl_time_type t16 = TimeOf(year, month, 16);
      // 182.5 days back: 00:00 on 16 July 1993 gives 12:00 on 14 January. The middle of the year
      // following that moment then falls on the 16th, where Foreman's u and f are taken.
      const utl_time_type back = t16 - 182u * 86400u - 43200u;
      const auto fb = Block(t16, 1, static_cast<float>(sinPhi));
      const auto now = Block(t16, 0);
      const auto early = Block(back, 0);
      for (std::uint32_t i = 0; i < tide_base_count; ++i) {
        // The base entries of all three blocks are in the order of these definitions, so one index
        // serves for them all.
        const tide_def_type& d = *tide_base_definition(i);
        // V of the Schureman record at the 16th, u from half a year before.
        double vNow = 0;
        double vEarly = 0;
        int k = 0;
        for (int slot = 0; slot < 12; ++slot) {
          // Coefficients are packed: coef holds one value for each set bit of the mask and none
          // for a clear bit. With bits 0, 2 and 5 set, they are coef[0], coef[1] and coef[2]. So k
          // must advance for each set bit, also for slots that neither branch below uses.
          if (!(d.mask & (1u << slot))) continue;
          const int c = d.coef[k++];
          // Slots 0 to 4 multiply the astronomical arguments. Slot 5 is a constant phase in steps
          // of 3.6 degrees, so 25 stands for 90 degrees. Later slots enter neither sum, and
          // whatever they add to v_u is left in uEarly.
          if (slot <= 4) {
            vNow += c * static_cast<double>(now.arg[slot]);
            vEarly += c * static_cast<double>(early.arg[slot]);
          } else if (slot == 5) {
            vNow += c * 3.6;
            vEarly += c * 3.6;
          }
        }
        // Taking V away from V + u leaves u, and the wrap drops the whole turns that vEarly has
        // gathered: 10 - 725 = -715 becomes 5.
        const double uEarly = uuttest::AngleDiffDeg(early.base[i].v_u, vEarly);
        // Not reduced to one turn; the comparison below does that.
        const double want = vNow + uEarly;
        EXPECT_NEAR(fb.base[i].f, early.base[i].f, 0.02) << i << " " << year << "-" << month;
        EXPECT_NEAR(uuttest::AngleDiffDeg(fb.base[i].v_u, want), 0.0, 2.0) << i << " " << year << "-" << month;
        EXPECT_NEAR(fb.base[i].speed, now.base[i].speed, 1e-4) << i;
      }
    }
  }
}

TEST(TideConstituents, LatitudeZeroCountsAsFiveNorth) {
  // Zero and 1 are raised to the limit and -1 is lowered to its negative, so the hemisphere is
  // kept and the equator counts as north. Values at the limit or beyond it pass unchanged.
  const struct {
    std::int32_t in;
    std::int32_t out;
  } cases[] = {{0, tide_min_latitude},          {1, tide_min_latitude},
               {-1, -tide_min_latitude},        {tide_min_latitude, tide_min_latitude},
               {-tide_min_latitude - 5, -tide_min_latitude - 5}, {400000000, 400000000}};
  for (const auto& c : cases) EXPECT_EQ(tide_limit_latitude(c.in), c.out) << c.in;
}

TEST(TideConstituents, BadIndexFormulaAndSatelliteInputsFail) {
  const auto b = Block(TimeOf(2000, 6, 1), 0);
  tide_triple_type t{};
  // The last row is 202, so 203 is the first index past the end.
  EXPECT_FALSE(tide_constituent(b, 203, &t));
  EXPECT_FALSE(tide_constituent(b, 255, &t));
  EXPECT_EQ(tide_definition(203), nullptr);

  // A copy of a valid definition, so that the formula number is the only thing that can make the
  // call fail and the shared table stays as it is.
  tide_def_type unknown = *tide_base_definition(3);
  unknown.formula = 14;
  float f = 0;
  EXPECT_FALSE(tide_node_factor(unknown, b, &f));

  // K1's satellites include one with the latitude kind that divides by sin phi.
  auto fb = Block(TimeOf(2000, 6, 1), 1);
  // Zeroed after Block has run, so the failure comes from the constituent call and not from
  // building the block.
  fb.sin_phi = 0.0f;
  EXPECT_FALSE(tide_foreman_constituent(*tide_base_definition(1), fb, 3, &t));
}

}  // namespace

namespace {

// Foreman tables of K1 and O1 (whose satellites carry the latitude terms).
std::vector<float> ForemanTables(std::int32_t latitude) {
  // The second field is the constituent's row: 3 is K1 and 5 is O1.
  tide_constituent_record list[2] = {{0, 3, 1000, 0, 0}, {0, 5, 500, 0, 0}};
  tide_datum_record datum{};
  tide_station_data d{};
  d.kind = tide_kind_foreman;
  d.datum = &datum;
  d.latitude = latitude;
  d.count = 2;
  d.constituents = list;
  tide_work_area w{};
  const utl_time_type t = TimeOf(2009, 4, 10);
  // The day setup comes before the tables are built in the same work area. The date passed to
  // tide_build_tables, as month, day and year, has to name the same day as t.
  EXPECT_TRUE(tide_day_setup(t, 0, true, &w));
  EXPECT_TRUE(tide_build_tables(d, &w, {4, 10, 2009}));
  // Copied out before tide_free_tables releases the arrays. The result is four values: both node
  // factors, then both arguments.
  std::vector<float> out(w.f, w.f + 2);
  out.insert(out.end(), w.v_u, w.v_u + 2);
  tide_free_tables(&w);
  return out;
}

TEST(TideConstituents, AStationOnTheEquatorIsPredictedAsFiveNorth) {
  // Exact equality is right here, because both latitudes are the same number once limited. The two
  // inequalities show that latitude does reach the tables, in sign and in size; if it were
  // ignored, the equality alone would still hold.
  const auto zero = ForemanTables(0);
  EXPECT_EQ(zero, ForemanTables(tide_min_latitude));
  EXPECT_NE(zero, ForemanTables(-tide_min_latitude));
  EXPECT_NE(zero, ForemanTables(tide_min_latitude * 8));
}

}  // namespace
