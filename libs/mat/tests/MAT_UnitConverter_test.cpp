/*
 * Checks the converters that turn base values (metres, metres per second, square metres, degrees
 * Celsius) into text in a chosen unit and back. Small helpers fetch them from one shared table,
 * and the tests compare the results with exact texts or numbers. A converter has a small and a
 * large unit: a threshold in base units picks the side, and a decimal limit helps to pick the
 * digits after the point. Later tests cover parsing, whole series, lookups with values out of
 * range and the conversion functors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mat/MAT_UnitConverterTable.h"

namespace {

using mat::UnitConverterIntf_t;

const mat::UnitConverterTable_t& Table() { return mat::GetUnitConverterTable(); }
const UnitConverterIntf_t& Distance(mat::DistUnitsTypes_t u) { return Table().GetDistanceConverter(u); }
const UnitConverterIntf_t& Speed(mat::DistUnitsTypes_t u) { return Table().GetSpeedConverter(u); }
const UnitConverterIntf_t& Depth(mat::DepthUnits_t u) { return Table().GetDepthConverter(u); }
const UnitConverterIntf_t& Elevation(mat::ElevationUnits_t u) { return Table().GetElevationConverter(u); }
const UnitConverterIntf_t& AreaConverter(mat::AreaUnits_t u) { return Table().GetAreaConverter(u); }
const UnitConverterIntf_t& Temperature(mat::TemperatureUnits_t u) { return Table().GetTemperatureConverter(u); }

// One call of FormatWithUnit and its exact text. The converter is held by reference, which works
// because the table hands out lasting objects. Empty decimals leave the number of digits to the
// converter.
struct FormatCase_t {
  const UnitConverterIntf_t& converter;
  double base;
  bool fixed;
  glo::Optional_t<int> decimals;
  std::wstring text;
};

TEST(UnitConverter, FormatsWithTheUnitNameOfTheSideTheThresholdPicks) {
  // The side is picked by magnitude in base units: 999 stays in metres, 1000 becomes 1.0 km and
  // -1500 becomes -1.5 km. The digits follow the converted value: 99960 m is 99.96 km, which would
  // round to 100.0, so the decimal is dropped. A speed of 0.3 is 1.08 km/h and shows as 1.1, while
  // 0.5 is 1.8 km/h and shows as 2.
  const FormatCase_t cases[] = {
      {Distance(mat::kMetricDistance), 999, true, {}, L"999 m"},
      {Distance(mat::kMetricDistance), 1000, true, {}, L"1.0 km"},
      {Distance(mat::kMetricDistance), 1234, true, {}, L"1.2 km"},
      {Distance(mat::kMetricDistance), 99960, true, {}, L"100 km"},
      {Distance(mat::kMetricDistance), -1500, true, {}, L"-1.5 km"},
      {Distance(mat::kStatuteDistance), 100, true, {}, L"328 ft"},
      {Distance(mat::kStatuteDistance), 160.9344, true, {}, L"0.1 mi"},
      {Distance(mat::kStatuteDistance), 200000, true, {}, L"124 mi"},
      {Distance(mat::kNauticalFeetDistance), 185.2, true, {}, L"0.1 nm"},
      {Distance(mat::kNauticalFeetDistance), 100, true, {}, L"328 ft"},
      {Distance(mat::kNauticalMetresDistance), 100, true, {}, L"100 m"},
      {Depth(mat::kFeetDepth), 2, true, {}, L"6.6 ft"},
      {Depth(mat::kFeetDepth), 10, true, {}, L"33 ft"},
      {Depth(mat::kFeetDepth), 0, true, {}, L"0 ft"},
      {Depth(mat::kMetresDepth), 12.34, true, {}, L"12.3 m"},
      {Depth(mat::kFathomsDepth), 18.288, true, {}, L"10 fa"},
      {Elevation(mat::kFeetElevation), 1000, true, {}, L"3281 ft"},
      {Elevation(mat::kMetresElevation), 0.4, true, {}, L"0 m"},
      {Temperature(mat::kFahrenheit), 25, true, {}, L"77 \u00B0F"},
      {Temperature(mat::kCelsius), 25, true, {}, L"25 \u00B0C"},
      {Speed(mat::kMetricDistance), 10, true, {}, L"36 km/h"},
      {Speed(mat::kMetricDistance), 0.3, true, {}, L"1.1 km/h"},
      {Speed(mat::kMetricDistance), 0.5, true, {}, L"2 km/h"},
      {Speed(mat::kStatuteDistance), 0.44704, true, {}, L"1.0 mph"},
      {Speed(mat::kNauticalMetresDistance), 1852.0 / 3600, true, {}, L"1.0 kt"},
      {AreaConverter(mat::kSquareMetresArea), 50000, true, {}, L"50000 sq m"},
      {AreaConverter(mat::kSquareMetresArea), 2500000, true, {}, L"2.5 sq km"},
      {AreaConverter(mat::kSquareFeetArea), 9290.304, true, {}, L"100000 sq ft"},
      {AreaConverter(mat::kAcresArea), 10000, true, {}, L"2.5 ac"},
      {AreaConverter(mat::kHectaresArea), 10000, true, {}, L"1.0 ha"},
      // Not fixed: six significant digits, and the decimals asked for are ignored.
      {Distance(mat::kMetricDistance), 1234.5678, false, {}, L"1.23457 km"},
      {Distance(mat::kMetricDistance), 1234.5678, false, 1, L"1.23457 km"},
      // Explicit decimals.
      {Distance(mat::kMetricDistance), 1234, true, 3, L"1.234 km"},
      {Distance(mat::kMetricDistance), 999, true, 2, L"999.00 m"},
  };
  for (const FormatCase_t& c : cases)
    EXPECT_EQ(c.converter.FormatWithUnit(c.base, c.fixed, c.decimals), c.text) << c.base;
}

TEST(UnitConverter, NarrowTextsAreTheWideOnesInTheCodePage) {
  // Pointers, because a vector cannot hold references. They stay valid since the table makes its
  // converters once.
  std::vector<const UnitConverterIntf_t*> converters;
  for (auto u : {mat::kStatuteDistance, mat::kMetricDistance, mat::kNauticalFeetDistance, mat::kNauticalMetresDistance}) {
    converters.push_back(&Distance(u));
    converters.push_back(&Speed(u));
  }
  for (auto u : {mat::kFeetDepth, mat::kMetresDepth, mat::kFathomsDepth}) converters.push_back(&Depth(u));
  for (auto u : {mat::kFeetElevation, mat::kMetresElevation}) converters.push_back(&Elevation(u));
  for (auto u : {mat::kSquareFeetArea, mat::kSquareMetresArea, mat::kAcresArea, mat::kHectaresArea})
    converters.push_back(&AreaConverter(u));
  for (auto u : {mat::kCelsius, mat::kFahrenheit}) converters.push_back(&Temperature(u));
  // The awkward values come first: both zeros, values at or near a threshold, NaN, infinity, and
  // 1e300, whose fixed notation runs to hundreds of digits and so tests the length the narrow path
  // can take.
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.0, 999.0, 1000.0, 1609.344, 1852.0, 99960.0, -1500.0, 1e-9,
                                1e9, 1e300, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
  // Grows from -1 to about 6e8 in steps of 7 percent, passing through zero and the thresholds on
  // the way.
  for (int i = 0; i < 300; ++i) values.push_back(std::pow(1.07, i) - 2.0);
  const glo::Optional_t<int> decimalChoices[] = {{}, 0, 1, 3};
  for (const UnitConverterIntf_t* converter : converters)
    for (double value : values)
      for (bool fixed : {true, false})
        for (const auto& decimals : decimalChoices)
          for (unsigned codePage : {1252u, 20127u, 65001u, 1251u}) {
            // The narrow text must equal the converted wide one byte for byte. The degree sign is
            // what tells the code pages apart: 1252 and 1251 have it as one byte, 65001 (UTF-8)
            // needs two, and 20127 (ASCII) lacks it, so there both paths must agree on the
            // replacement. ASSERT stops at the first of some 190,000 combinations that differs.
            ASSERT_EQ(converter->FormatWithUnitNarrow(value, fixed, decimals, codePage),
                      glo::ToNarrowString(converter->FormatWithUnit(value, fixed, decimals), codePage))
                << value << " in " << glo::ToUtf8(converter->GetSmallUnitName()) << " " << codePage;
          }
}

TEST(UnitConverter, ExchangeTextUsesTheAsciiIdentifiers) {
  // The identifier can differ from the displayed name: kph here against km/h, and F without the
  // degree sign. The number itself is formatted by the same rules as in FormatWithUnit.
  EXPECT_EQ(Speed(mat::kMetricDistance).FormatWithUnitId(5 / 3.6, true, {}), "5 kph");
  EXPECT_EQ(Temperature(mat::kFahrenheit).FormatWithUnitId(25, true, {}), "77 F");
  EXPECT_EQ(Temperature(mat::kCelsius).FormatWithUnitId(-3, true, {}), "-3 C");
  EXPECT_EQ(Distance(mat::kMetricDistance).FormatWithUnitId(1234, true, {}), "1.2 km");
  EXPECT_EQ(Distance(mat::kMetricDistance).FormatWithUnitId(1234.5678, false, {}), "1.23457 km");
  EXPECT_EQ(AreaConverter(mat::kSquareFeetArea).FormatWithUnitId(9.290304, true, {}), "100 sq ft");
}

TEST(UnitConverter, UnitNamesAndIdentifiers) {
  const UnitConverterIntf_t& fahrenheit = Temperature(mat::kFahrenheit);
  EXPECT_EQ(fahrenheit.GetSmallUnitName(), L"\u00B0F");
  // Temperature has a single unit, so both sides carry the same name.
  EXPECT_EQ(fahrenheit.GetLargeUnitName(), L"\u00B0F");
  EXPECT_EQ(fahrenheit.GetSmallUnitId(), "F");
  const UnitConverterIntf_t& kph = Speed(mat::kMetricDistance);
  EXPECT_EQ(kph.GetLargeUnitName(), L"km/h");
  EXPECT_EQ(kph.GetLargeUnitId(), "kph");
  const UnitConverterIntf_t& statute = Distance(mat::kStatuteDistance);
  EXPECT_EQ(statute.GetSmallUnitName(), L"ft");
  EXPECT_EQ(statute.GetLargeUnitName(), L"mi");
  EXPECT_EQ(AreaConverter(mat::kSquareFeetArea).GetLargeUnitId(), "sq mi");
  EXPECT_EQ(Depth(mat::kFathomsDepth).GetSmallUnitName(), L"fa");
}

TEST(UnitConverter, ThresholdsTakeTheLargeUnitFromTheThresholdOnButIsLargeOnlyAboveIt) {
  const UnitConverterIntf_t& metric = Distance(mat::kMetricDistance);
  EXPECT_EQ(metric.GetThreshold(), 1000.0);
  EXPECT_FALSE(metric.IsLarge(1000));
  EXPECT_TRUE(metric.IsLarge(1000.5));
  // IsLarge compares the signed value, so -5000 is not large, although formatting goes by
  // magnitude and prints it in km.
  EXPECT_FALSE(metric.IsLarge(-5000));
  EXPECT_EQ(metric.FormatWithUnit(-5000, true, {}), L"-5.0 km");
  EXPECT_EQ(Distance(mat::kStatuteDistance).GetThreshold(), 160.9344);
  // One million square feet: 1e6 * 0.09290304 m². The comparison is exact, so the trailing digits
  // of the literal count.
  EXPECT_EQ(AreaConverter(mat::kSquareFeetArea).GetThreshold(), 92903.04000000001);
  // A threshold of the largest double keeps any height below it in feet.
  EXPECT_EQ(Elevation(mat::kFeetElevation).GetThreshold(), std::numeric_limits<double>::max());
  // NaN falls on the small side. The text of the number itself is skipped as three characters, so
  // just the unit is checked.
  EXPECT_EQ(metric.FormatWithUnit(std::nan(""), true, {}).substr(3), L" m");
}

TEST(UnitConverter, DefaultDecimalsFollowTheDecimalLimit) {
  const UnitConverterIntf_t& metric = Distance(mat::kMetricDistance);  // limit 100
  const UnitConverterIntf_t& speed = Speed(mat::kMetricDistance);      // limit 2
  const UnitConverterIntf_t& elevation = Elevation(mat::kFeetElevation);  // limit 0
  // The decimal goes when the magnitude would round up to the limit: with limit 100, 99.4999 keeps
  // one digit and 99.5 has none; with limit 2 the switch is at 1.5. Zero and NaN get no decimals,
  // and limit 0 never gives one.
  struct Case_t {
    const UnitConverterIntf_t& converter;
    double value;
    int decimals;
  } cases[] = {
      {metric, 0, 0},      {metric, 99.4999, 1}, {metric, 99.5, 0},   {metric, -99.4, 1},
      {metric, -99.5, 0},  {speed, 1.4999, 1},   {speed, 1.5, 0},     {elevation, 0.2, 0},
      {metric, 1e300, 0},  {metric, std::nan(""), 0},
  };
  for (const Case_t& c : cases) EXPECT_EQ(c.converter.GetDefaultDecimals(c.value), c.decimals) << c.value;
  // FormatLargeValue and FormatSmallValue take a number already in that unit, whereas the FormatIn
  // functions below take base units and convert first: 260 m is 0.26 km, shown as 0.3.
  EXPECT_EQ(metric.FormatLargeValue(12.34, true, {}), L"12.3");
  // Small metric distances show no decimals by default. 12.5 is exact in binary, so it is a true
  // tie and goes to the even 12.
  EXPECT_EQ(metric.FormatSmallValue(12.5, true, {}), L"12");
  EXPECT_EQ(metric.FormatInLargeUnit(260, true, {}), L"0.3");
  EXPECT_EQ(metric.FormatInSmallUnit(250, true, 1), L"250.0");
}

// The message the catcher shows: the resource's number and text.
void ExpectRejected(const std::function<void()>& parse, unsigned resourceId, const std::wstring& text) {
  try {
    parse();
    // Reached when nothing was thrown. The failure is not fatal, so the remaining texts of the
    // caller's loop still run.
    ADD_FAILURE() << "accepted";
  } catch (const glo::InvalidInput_t& e) {
    EXPECT_EQ(e.GetResourceId(), resourceId);
    // GetInput is compared with the message text, not with the string that was refused.
    EXPECT_EQ(e.GetInput(), text);
  }
}

TEST(UnitConverter, ParsingReadsOneNumberAndNothingElse) {
  const UnitConverterIntf_t& metric = Distance(mat::kMetricDistance);
  // A number was read but something follows it. Even a trailing space counts, and the comma is no
  // decimal separator, so "1,5" stops after the 1.
  for (const wchar_t* text : {L"12 ", L"12abc", L"1,5", L"12 3"})
    ExpectRejected([&] { metric.ParseSmall(text); }, 8009, L"Extra characters follow number.");
  // No usable number at the start. 1e999 belongs here because it overflows a double.
  for (const wchar_t* text : {L"abc", L"", L" ", L"-", L"1e999"})
    ExpectRejected([&] { metric.ParseSmall(text); }, 8008, L"Not a number.");
  // A number with no finite value in base units is refused as well.
  ExpectRejected([&] { Distance(mat::kStatuteDistance).ParseLarge(L"1e308"); }, 8008, L"Not a number.");

  // Leading blanks are skipped, unlike trailing ones.
  EXPECT_EQ(metric.ParseSmall(L"  12"), 12.0);
  EXPECT_EQ(metric.ParseLarge(L"1.5"), 1500.0);
  EXPECT_EQ(metric.ParseLarge(L"-2e-3"), -2.0);
  EXPECT_DOUBLE_EQ(Distance(mat::kStatuteDistance).ParseSmall(L"10"), 3.048);
  const UnitConverterIntf_t& fahrenheit = Temperature(mat::kFahrenheit);
  EXPECT_DOUBLE_EQ(fahrenheit.ParseSmall(L"212"), 100.0);
  EXPECT_DOUBLE_EQ(fahrenheit.ParseSmall(L"32"), 0.0);
  // -40 is the same on both scales, and the large side converts like the small one.
  EXPECT_DOUBLE_EQ(fahrenheit.ParseLarge(L"-40"), -40.0);
}

TEST(UnitConverter, SeriesTakeTheUnitOfTheirMaximum) {
  const UnitConverterIntf_t& metric = Distance(mat::kMetricDistance);
  // Starts longer than the series, so a result that was appended or not shrunk would show.
  std::vector<double> out{7, 7, 7, 7};
  // The maximum equals the threshold, and as with IsLarge that is not above it: the values stay in
  // metres and the result is false.
  EXPECT_FALSE(metric.ConvertSeries({100, 1000}, out));
  EXPECT_EQ(out, (std::vector<double>{100, 1000}));
  EXPECT_TRUE(metric.ConvertSeries({100, 1500}, out));
  EXPECT_EQ(out, (std::vector<double>{0.1, 1.5}));
  // The signed maximum, 2000, decides for the whole series, so 500 becomes 0.5 km as well.
  EXPECT_TRUE(metric.ConvertSeries({2000, -3000, 500}, out));
  EXPECT_EQ(out, (std::vector<double>{2, -3, 0.5}));

  // The input may be the output.
  std::vector<double> inPlace{500, 2500};
  EXPECT_TRUE(metric.ConvertSeries(inPlace, inPlace));
  EXPECT_EQ(inPlace, (std::vector<double>{0.5, 2.5}));

  // An empty series is a failed check and leaves out alone.
  EXPECT_THROW(metric.ConvertSeries({}, out), glo::Assert_t);
  EXPECT_EQ(out, (std::vector<double>{2, -3, 0.5}));
}

TEST(UnitConverter, TableLookups) {
  // Both nautical choices share one speed converter, since they differ in their small distance
  // unit and not in knots.
  EXPECT_EQ(&Speed(mat::kNauticalFeetDistance), &Speed(mat::kNauticalMetresDistance));
  EXPECT_NE(&Speed(mat::kMetricDistance), &Speed(mat::kStatuteDistance));
  // These enum values lie just outside the valid range, mostly one past the last; a lookup must
  // refuse them before it uses them as an index.
  EXPECT_THROW(Table().GetDepthConverter(static_cast<mat::DepthUnits_t>(3)), glo::Assert_t);
  EXPECT_THROW(Table().GetDistanceConverter(static_cast<mat::DistUnitsTypes_t>(-1)), glo::Assert_t);
  EXPECT_THROW(Table().GetSpeedConverter(static_cast<mat::DistUnitsTypes_t>(4)), glo::Assert_t);
  EXPECT_THROW(Table().GetElevationConverter(static_cast<mat::ElevationUnits_t>(2)), glo::Assert_t);
  EXPECT_THROW(Table().GetAreaConverter(static_cast<mat::AreaUnits_t>(4)), glo::Assert_t);
  EXPECT_THROW(Table().GetTemperatureConverter(static_cast<mat::TemperatureUnits_t>(2)), glo::Assert_t);
  // Converters are made once: the same object every time.
  EXPECT_EQ(&Distance(mat::kMetricDistance), &mat::GetUnitConverterTable().GetDistanceConverter(mat::kMetricDistance));
}

TEST(UnitConverter, FunctorsConvertBothWays) {
  const UnitConverterIntf_t& fathoms = Depth(mat::kFathomsDepth);
  // A fathom is 6 * 0.3048 m, and that product is not the double nearest to 1.8288. The comparison
  // is exact, so a factor written as the plain decimal would fail here.
  EXPECT_EQ(fathoms.SmallToBase(1), 1.8288000000000002);
  EXPECT_EQ(Speed(mat::kStatuteDistance).LargeToBase(1), 0.44704);
  EXPECT_EQ(AreaConverter(mat::kSquareFeetArea).LargeToBase(1), 2589988.110336);
  EXPECT_EQ(AreaConverter(mat::kAcresArea).SmallToBase(1), 4046.8564224);
  const UnitConverterIntf_t& fahrenheit = Temperature(mat::kFahrenheit);
  EXPECT_DOUBLE_EQ(fahrenheit.BaseToSmall(100), 212);
  EXPECT_DOUBLE_EQ(fahrenheit.BaseToLarge(-40), -40);

  // Factor and offset: base = (value - 32) * 5/9, so 212 gives 100, and the way back turns 0 into
  // 32.
  const mat::TemperatureConversionFunctor_t functor(5.0 / 9.0, 32);
  // The caller owns the clone. It is used through the base type, so it must keep both the derived
  // conversion and its offset.
  const glo::AutoPtr_t<mat::ConversionFunctor_t> clone(functor.Clone());
  EXPECT_DOUBLE_EQ(clone->SmallToBase(212), 100);
  EXPECT_DOUBLE_EQ(clone->BaseToLarge(0), 32);
}

}  // namespace
