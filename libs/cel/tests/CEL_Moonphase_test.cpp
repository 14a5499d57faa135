// The moon phase picture and sentence.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "CEL_TestSupport.h"
#include "UUT_Reference.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_Images.h"
#include "cel/CEL_Moonphase.h"
#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "uut/UUT_MoonPhase.h"

namespace {

bool IsBlack(std::uint32_t pixel) {
  const auto r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return (pixel >> 24) == 0xFF && r <= 4 && g <= 4 && b <= 4;
}

gdi::DibSection_t FullMoon() { return *cel::LoadCelestialImage(cel::kFullMoonImage); }

// Columns [from, to) of every row: black, or unchanged from the full moon.
void ExpectColumns(const gdi::DibSection_t& picture, int from, int to, bool black, const char* what) {
  const gdi::DibSection_t moon = FullMoon();
  int wrong = 0;
  for (int y = 0; y < picture.GetHeight(); ++y) {
    for (int x = from; x < to; ++x) {
      const bool ok = black ? IsBlack(picture.GetPixel(x, y)) : picture.GetPixel(x, y) == moon.GetPixel(x, y);
      wrong += !ok;
    }
  }
  EXPECT_EQ(wrong, 0) << what << ": columns " << from << " to " << to;
}

// A moment near a quarter: the phase cosine within 0.01 of 0, waxing
// (sign -1) or waning (+1).
glo::Time_t NearQuarter(std::int32_t sign) {
  for (std::int64_t t = glo::Time_t(2012, 1, 1, 0, 0, 0).GetSeconds();; t += 600) {
    const glo::Time_t time = glo::Time_t::FromSeconds(t);
    utl_moon_phase_angle_type a{};
    utl_moon_phase_angle(static_cast<utl_time_type>(cel::GetEpochSeconds(time.GetFields(glo::TimeSpan_t(0)))), &a);
    if (std::fabs(a.cosine) < 0.01 && a.sign == sign) return time;
  }
}

TEST(CelMoonPhase, NewFullAndQuarterMoonsOnAHundredPixelPicture) {
  // New moon: every pixel black.
  gdi::DibSection_t picture = FullMoon();
  cel::PaintMoonShadow(picture, 1, 1);
  ExpectColumns(picture, 0, 100, true, "new moon");
  // Full moon: the picture as it was.
  picture = FullMoon();
  cel::PaintMoonShadow(picture, -1, -1);
  ExpectColumns(picture, 0, 100, false, "full moon");

  EXPECT_EQ(cel::MoonDarkWidth(0, 100), 50);
  EXPECT_EQ(cel::MoonDarkWidth(1, 100), 100);
  EXPECT_EQ(cel::MoonDarkWidth(-1, 100), 0);
  // A quarter: the half towards the dark limb is black, the other half the
  // moon unchanged (the terminator's arc touches the two columns beside the
  // centre).
  picture = FullMoon();
  cel::PaintMoonShadow(picture, 0, -1);
  ExpectColumns(picture, 0, 49, true, "waxing, left half");
  ExpectColumns(picture, 53, 100, false, "waxing, right half");
  picture = FullMoon();
  cel::PaintMoonShadow(picture, 0, 1);
  ExpectColumns(picture, 52, 100, true, "waning, right half");
  ExpectColumns(picture, 0, 47, false, "waning, left half");
}

TEST(CelMoonPhase, ThePictureIsMirroredSouthOfTheEquator) {
  struct Case_t {
    std::int32_t sign;
    double latitude;
    bool leftDark;
  };
  const Case_t cases[] = {
      {-1, 40, true}, {-1, 0, true}, {-1, -0.0001, false}, {-1, -40, false},
      {1, 40, false}, {1, 0, false}, {1, -40, true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "sign " << c.sign << " latitude " << c.latitude);
    const cel::MoonPhase_t model(celtest::At(c.latitude, 0), NearQuarter(c.sign), 0, 100, 100);
    const gdi::DibSection_t& picture = model.GetPicture();
    ASSERT_EQ(picture.GetWidth(), 100);
    ExpectColumns(picture, c.leftDark ? 0 : 55, c.leftDark ? 45 : 100, true, "dark side");
    ExpectColumns(picture, c.leftDark ? 57 : 0, c.leftDark ? 100 : 43, false, "lit side");
  }
}

TEST(CelMoonPhase, TheSentenceNamesTheNearestPhase) {
  struct Case_t {
    std::uint8_t kind, count;
    const wchar_t* text;
  };
  const Case_t cases[] = {
      {0, 1, L"1 day until new moon."},   {2, 1, L"1 day from new moon."},   {1, 1, L"1 day until full moon."},
      {3, 1, L"1 day from full moon."},   {0, 2, L"2 days until new moon."}, {2, 5, L"5 days from new moon."},
      {1, 7, L"7 days until full moon."}, {3, 3, L"3 days from full moon."}, {0, 0, L"New moon."},
      {2, 0, L"New moon."},               {1, 0, L"Full moon."},             {3, 0, L"Full moon."},
  };
  for (const Case_t& c : cases) EXPECT_EQ(cel::PhaseSentence({c.kind, c.count}), c.text);
  EXPECT_THROW(cel::PhaseSentence({4, 1}), glo::Assert_t);

  // Tried in the order 0, 2, 1, 3; the smallest wins, a tie keeps the
  // first tried, a 0 ends the search.
  auto choose = [](std::map<std::uint8_t, std::uint8_t> counts, std::vector<std::uint8_t>* asked = nullptr) {
    return cel::ChooseNearestPhase([&](std::uint8_t kind) {
      if (asked != nullptr) asked->push_back(kind);
      return counts.at(kind);
    });
  };
  std::vector<std::uint8_t> asked;
  cel::PhaseChoice_t c = choose({{0, 9}, {1, 3}, {2, 20}, {3, 11}}, &asked);
  EXPECT_EQ(asked, (std::vector<std::uint8_t>{0, 2, 1, 3}));
  EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(c.count, 3);
  c = choose({{0, 4}, {1, 10}, {2, 4}, {3, 18}});
  EXPECT_EQ(c.kind, 0);
  c = choose({{0, 14}, {1, 7}, {2, 15}, {3, 7}});
  EXPECT_EQ(c.kind, 1);
  asked.clear();
  c = choose({{0, 0}, {1, 15}, {2, 29}, {3, 14}}, &asked);
  EXPECT_EQ(asked, std::vector<std::uint8_t>{0});
  EXPECT_EQ(cel::PhaseSentence(c), L"New moon.");
  c = choose({{0, 15}, {1, 0}, {2, 14}, {3, 29}});
  EXPECT_EQ(cel::PhaseSentence(c), L"Full moon.");
}

// Days from local day n to the first instant on day n or later, or since
// the last one before it, with local = UTC + offset.
int DaysFromInstants(const std::vector<double>& instants, std::int64_t n, double offsetSeconds, bool after,
                     double shift) {
  std::int64_t best = after ? INT64_MAX : INT64_MIN;
  for (double s : instants) {
    const auto local = static_cast<std::int64_t>(std::floor((s + shift + offsetSeconds) / 86400.0));
    if (after && local >= n) best = std::min(best, local);
    if (!after && local < n) best = std::max(best, local);
  }
  return static_cast<int>(after ? best - n : n - best);
}

TEST(CelMoonPhase, TheSentenceCountsDaysInTheComputersZoneAsEphemDoes) {
  std::vector<double> newMoons, fullMoons;
  for (const auto& r : uuttest::Reference("phases")) (r.tag == "new" ? newMoons : fullMoons).push_back(r.Number(0));
  ASSERT_FALSE(newMoons.empty());
  // Zones without daylight saving, so the offset now is the offset then; the
  // user's own fixed offset is not used for the sentence.
  struct Zone_t {
    const char* zone;
    double offsetHours;
  };
  int compared = 0;
  for (const Zone_t z : {Zone_t{"Asia/Kolkata", 5.5}, Zone_t{"America/Bogota", -5}, Zone_t{"UTC", 0}}) {
    SCOPED_TRACE(z.zone);
    celtest::TimeSetting_t setting(z.zone, false, 9);
    const double minutes = cel::GetMachineUtcOffsetMinutes();
    ASSERT_EQ(minutes, z.offsetHours * 60);
    for (std::int64_t n = 40; n < 17500; n += 37) {
      // Midday of local day n.
      const glo::Time_t time = glo::Time_t::FromSeconds(n * 86400 + 43200 - std::lround(z.offsetHours * 3600) +
                                                        glo::Time_t(1989, 12, 31, 0, 0, 0).GetSeconds());
      bool unsure = false;
      const cel::PhaseChoice_t expected = cel::ChooseNearestPhase([&](std::uint8_t kind) {
        const auto& instants = kind == 0 || kind == 2 ? newMoons : fullMoons;
        const bool after = kind < 2;
        const int early = DaysFromInstants(instants, n, minutes * 60, after, -300);
        const int late = DaysFromInstants(instants, n, minutes * 60, after, 300);
        unsure = unsure || early != late;
        return static_cast<std::uint8_t>(early);
      });
      if (unsure) continue;
      const cel::MoonPhase_t model(celtest::At(50, 0), time, minutes, 100, 100);
      ASSERT_EQ(model.GetText(), cel::PhaseSentence(expected)) << "local day " << n;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1300);
}

}  // namespace
