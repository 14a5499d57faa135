/*
 * Checks how a converter series picks its display unit, converts its elements to it and formats
 * them. Nearly every test makes a metric converter whose large unit starts at 1000 m, builds a
 * series from plain metres and reads back values that are already in the shown unit. The converter
 * is held by the test and passed as a bare pointer, so it is declared before the series that use
 * it. Calls that need an element, a converter or a unit are expected to throw glo::Assert_t when
 * there is none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PLT_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "plt/PLT_Series.h"

namespace {

using plttest::DataSeries_t;
using plttest::Elements;

TEST(PltSeries, TheUnitFollowsTheLargestDistanceAgainstTheThreshold) {
  const auto metric = plttest::MakeMetricConverter();
  // The largest value, 800, is below the threshold of 1000, so the series stays in metres and its
  // values are unchanged.
  const DataSeries_t shortRoute(Elements({0, 400, 800}), metric.get());
  EXPECT_EQ(shortRoute.GetConverterType(), plt::kSmallUnit);
  EXPECT_EQ(shortRoute.GetUnitName(), L"m");
  EXPECT_EQ(shortRoute.GetDecimals(), 0);
  EXPECT_DOUBLE_EQ(shortRoute.GetMax(), 800);
  EXPECT_EQ(shortRoute.FormatValue(800, false), L"800");

  // 12000 passes the threshold, and the one unit chosen applies to the whole series: 5000 is read
  // back as 5 and 12000 as 12.
  const DataSeries_t longRoute(Elements({0, 5000, 12000}), metric.get());
  EXPECT_EQ(longRoute.GetConverterType(), plt::kLargeUnit);
  EXPECT_EQ(longRoute.GetUnitName(), L"km");
  EXPECT_DOUBLE_EQ(longRoute.GetMax(), 12);
  EXPECT_DOUBLE_EQ(longRoute.At(1).GetValue(), 5);
  // 12 km is below a decimal limit of 100, not below one of 10.
  EXPECT_EQ(longRoute.GetDecimals(), 1);
  const auto coarse = plttest::MakeMetricConverter(10);
  EXPECT_EQ(DataSeries_t(Elements({0, 12000}), coarse.get()).GetDecimals(), 0);
}

// Assign and the constructor are two ways to the same series. The cases cover a unit chosen from
// the values, a largest value that comes first and twice, a negative value, a given unit, no
// converter and no values.
TEST(PltSeries, PlainValuesAssignedGiveTheSeriesTheirElementsWould) {
  const auto metric = plttest::MakeMetricConverter();
  struct Case_t {
    std::vector<double> values;
    const mat::UnitConverterIntf_t* converter;
    glo::Optional_t<plt::ConverterType_t> type;
  } cases[] = {
      {{0, 400, 800}, metric.get(), {}},
      {{12000, 0, 5000, 12000, -3}, metric.get(), {}},
      {{0, 300}, metric.get(), plt::kLargeUnit},
      {{7, 2, 9}, nullptr, plt::kNoConverterType},
      {{}, metric.get(), {}},
  };
  // One series takes every case in turn: a longer one before leaves nothing.
  DataSeries_t assigned;
  // Fifty large values come first, so an element, unit or extreme left over from them would show
  // in the shorter cases.
  assigned.Assign(std::vector<double>(50, 99999.0), metric.get());
  for (const Case_t& c : cases) {
    // An unset type takes the constructor that chooses the unit itself; a set one is passed on as
    // given.
    const DataSeries_t expected = c.type.IsSet() ? DataSeries_t(Elements(c.values), c.converter, c.type.Get())
                                                 : DataSeries_t(Elements(c.values), c.converter);
    if (c.type.IsSet())
      assigned.Assign(c.values, c.converter, c.type.Get());
    else
      assigned.Assign(c.values, c.converter);
    // The size must match before the loop, which indexes both series up to the expected size.
    ASSERT_EQ(assigned.Size(), expected.Size());
    for (std::size_t i = 0; i < expected.Size(); ++i) {
      // The comparison is exact, not within a tolerance: both ways have to arrive at the same
      // double.
      EXPECT_EQ(assigned.At(i).GetValue(), expected.At(i).GetValue()) << i;
      EXPECT_EQ(assigned.At(i).GetColour().GetValue(), expected.At(i).GetColour().GetValue()) << i;
    }
    EXPECT_EQ(assigned.GetConverterType(), expected.GetConverterType());
    EXPECT_EQ(assigned.GetConverter(), expected.GetConverter());
    ASSERT_EQ(assigned.IsEmpty(), expected.IsEmpty());
    // The extremes of an empty series throw, so they are compared only when there are elements.
    if (!expected.IsEmpty()) {
      EXPECT_EQ(assigned.GetMin(), expected.GetMin());
      EXPECT_EQ(assigned.GetMax(), expected.GetMax());
    }
  }
}

TEST(PltSeries, AGivenUnitIsKeptWhateverTheValues) {
  const auto metric = plttest::MakeMetricConverter();
  // By its values this series would be in kilometres; the given small unit wins, and 12000 stays
  // 12000.
  const DataSeries_t series(Elements({0, 12000}), metric.get(), plt::kSmallUnit);
  EXPECT_EQ(series.GetUnitName(), L"m");
  EXPECT_DOUBLE_EQ(series.GetMax(), 12000);
  EXPECT_DOUBLE_EQ(series.FromDisplay(5), 5);
  const DataSeries_t large(Elements({0, 300}), metric.get(), plt::kLargeUnit);
  EXPECT_DOUBLE_EQ(large.GetMax(), 0.3);
  // The way back multiplies by 1000: 0.3 km is 300 m.
  EXPECT_DOUBLE_EQ(large.FromDisplay(0.3), 300);
  EXPECT_DOUBLE_EQ(large.ToDisplay(300), 0.3);
}

TEST(PltSeries, APreciseValueGetsOneMoreDecimalOnlyWhenItIsNotZero) {
  const auto coarse = plttest::MakeMetricConverter(10);
  const DataSeries_t series(Elements({0, 12000}), coarse.get());
  ASSERT_EQ(series.GetDecimals(), 0);
  EXPECT_EQ(series.FormatValue(12.5, true), L"12.5");
  EXPECT_EQ(series.FormatValue(12.0, true), L"12");
  // Without the extra decimal 12.5 becomes 12, not 13: the half is not rounded up here.
  EXPECT_EQ(series.FormatValue(12.5, false), L"12");
  // The text with its unit goes back to metres and lets the converter
  // choose the unit.
  EXPECT_EQ(series.FormatValueWithUnit(12.5, true), L"12.5 km");
  // 0.5 km is 500 m, below the threshold, so the text changes to metres. Unlike FormatValue with
  // 12.0, this path keeps a zero decimal.
  EXPECT_EQ(series.FormatValueWithUnit(0.5, true), L"500.0 m");
}

TEST(PltSeries, ADifferenceIsItsMagnitudeWithTheUnit) {
  const auto coarse = plttest::MakeMetricConverter(10);
  const DataSeries_t series(Elements({0, 12000}), coarse.get());
  // The series itself shows no decimals at 12 km, yet the difference of 1.8 has one; swapping the
  // operands must not change the text.
  EXPECT_EQ(series.FormatDifference(3.2, 5.0), L"1.8 km");
  EXPECT_EQ(series.FormatDifference(5.0, 3.2), L"1.8 km");
}

TEST(PltSeries, RangesOfOneElementAndOfNone) {
  const auto metric = plttest::MakeMetricConverter();
  // With a single element the smallest and the largest value are the same one.
  const DataSeries_t one(Elements({250}), metric.get());
  EXPECT_DOUBLE_EQ(one.GetMin(), 250);
  EXPECT_DOUBLE_EQ(one.GetMax(), 250);
  const DataSeries_t none(Elements({}), metric.get());
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_THROW(none.GetMin(), glo::Assert_t);
  EXPECT_THROW(none.GetMax(), glo::Assert_t);
  EXPECT_THROW(none.At(0), glo::Assert_t);
}

TEST(PltSeries, FormattingWithoutAConverterOrUnitFailsItsCheck) {
  const DataSeries_t empty;
  EXPECT_THROW(empty.GetUnitName(), glo::Assert_t);
  EXPECT_THROW(empty.FormatValue(1, false), glo::Assert_t);
  EXPECT_THROW(empty.GetDecimals(), glo::Assert_t);
  const auto metric = plttest::MakeMetricConverter();
  // A converter alone is not enough: with no unit type there is no name to return.
  const DataSeries_t untyped(Elements({1}), metric.get(), plt::kNoConverterType);
  EXPECT_THROW(untyped.GetUnitName(), glo::Assert_t);
}

TEST(PltSeries, ElementsKeepTheirColourOrSymbol) {
  const auto metric = plttest::MakeMetricConverter();
  const plt::ConverterSeries_t<plt::ConverterSymbolType_t> symbols(
      {plt::ConverterSymbolType_t(2000, 7), plt::ConverterSymbolType_t(100, 3)}, metric.get());
  // Only the value is converted, 2000 m to 2 km; the symbol passes through as it was given.
  EXPECT_EQ(symbols.At(0).GetSymbol(), 7);
  EXPECT_DOUBLE_EQ(symbols.At(0).GetValue(), 2);
  EXPECT_EQ(plt::ConverterSymbolType_t().GetSymbol(), -1);
  const DataSeries_t coloured({plt::ConverterDataType_t(5, gdi::Color_t(0xFF112233u))}, metric.get());
  EXPECT_EQ(coloured.At(0).GetColour().GetValue(), 0xFF112233u);
  EXPECT_EQ(plt::ConverterDataType_t().GetColour().GetValue(), 0xFF000000u);
}

}  // namespace
