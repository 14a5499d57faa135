/*
 * Checks the zoom steps kept for each unit type: their labels, their distance and scale per pixel,
 * and the search for the step nearest to a scale. A step's label stands for 100 pixels while its
 * distance and scale are for one, so the 20 m step is 0.2 m a pixel. Labels follow the
 * process-wide unit setting, not just the table that is asked, so the tests that compare labels
 * set the units first and finish with metric in force.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_DistanceZoomScaleTable.h"
#include "mat/MAT_Units.h"

namespace {

// The labels of every step, coarsest last, written as the units say.
std::vector<std::wstring> StepLabels(mat::DistUnitsTypes_t type) {
  // The setting outlives this call, so the caller has to put the units back.
  mat::GetUnitSettings().SetDistanceUnitsType(type);
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::GetCurrent();
  // Addresses are compared, not contents: the current table has to be the very object kept for
  // that type.
  EXPECT_EQ(&table, &map::DistanceZoomScaleTable_t::Get(type));
  std::vector<std::wstring> labels;
  for (std::size_t i = 0; i < table.GetStepCount(); ++i) labels.push_back(table.GetStepLabel(i));
  return labels;
}

// Numbers come as text so that the expected labels fix the spelling too: 1.5 has a decimal point
// and 1000 has no separator.
std::vector<std::wstring> Labels(const std::vector<const wchar_t*>& numbers, const wchar_t* unit) {
  std::vector<std::wstring> labels;
  for (const wchar_t* n : numbers) labels.push_back(std::wstring(n) + L" " + unit);
  return labels;
}

// The first list is a copy that gets extended, so the feet steps can serve two cases unchanged.
std::vector<std::wstring> Join(std::vector<std::wstring> a, const std::vector<std::wstring>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The 24 steps that statute miles and both nautical types go through once they have left feet or
// metres.
const std::vector<const wchar_t*> kFromPointTwo = {L"0.2", L"0.3", L"0.5", L"0.7", L"1",   L"1.5", L"2",   L"3",
                                                   L"5",   L"7",   L"10",  L"15",  L"20",  L"30",  L"50",  L"70",
                                                   L"100", L"150", L"200", L"300", L"500", L"700", L"1000", L"1500"};

// Each table runs through a small unit and then a large one without a break. Metric has 10 steps
// in metres and 22 in kilometres, 32 in all; statute has 6 in feet and 24 in miles, 30 in all.
TEST(DistanceZoomScaleTable, StepLabelsOfEachUnitSystem) {
  const std::vector<std::wstring> feet = Labels({L"80", L"120", L"200", L"300", L"500", L"800"}, L"ft");
  const std::vector<std::wstring> metricMetres =
      Labels({L"20", L"30", L"50", L"70", L"100", L"150", L"200", L"300", L"500", L"700"}, L"m");
  const std::vector<std::wstring> metricKilometres =
      Labels({L"1", L"1.5", L"2", L"3", L"5", L"7", L"10", L"15", L"20", L"30", L"50", L"70", L"100", L"150",
              L"200", L"300", L"500", L"700", L"1000", L"1500", L"2000", L"3000"},
             L"km");
  const std::vector<std::wstring> nauticalMetres = Labels({L"20", L"30", L"50", L"70", L"100", L"150", L"200"}, L"m");
  struct Case_t {
    mat::DistUnitsTypes_t type;
    std::vector<std::wstring> labels;
  } cases[] = {
      {mat::kMetricDistance, Join(metricMetres, metricKilometres)},
      {mat::kStatuteDistance, Join(feet, Labels(kFromPointTwo, L"mi"))},
      {mat::kNauticalFeetDistance, Join(feet, Labels(kFromPointTwo, L"nm"))},
      // 370.4 m (0.2 nm) is where nautical miles begin.
      {mat::kNauticalMetresDistance, Join(nauticalMetres, Labels(kFromPointTwo, L"nm"))},
  };
  for (const Case_t& c : cases) EXPECT_EQ(StepLabels(c.type), c.labels) << c.type;
  mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
  EXPECT_EQ(StepLabels(mat::kMetricDistance).size(), 32u);
  EXPECT_EQ(StepLabels(mat::kStatuteDistance).size(), 30u);
  // The last StepLabels call left statute units in force.
  mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
}

TEST(DistanceZoomScaleTable, APixelDistanceAtAStepsScaleIsThatStepsLabelForAsManyPixels) {
  for (const mat::DistUnitsTypes_t type : {mat::kMetricDistance, mat::kStatuteDistance, mat::kNauticalMetresDistance}) {
    mat::GetUnitSettings().SetDistanceUnitsType(type);
    const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::GetCurrent();
    for (std::size_t i = 0; i < table.GetStepCount(); ++i) {
      for (const double pixels : {0.0, 1.0, 40.0, 100.0, 640.0}) {
        // The strings must match exactly, so a length drawn at a step's own scale cannot differ
        // from the step's label by a rounding. Zero pixels are held to the same rule.
        EXPECT_EQ(table.FormatPixelDistance(table.GetScaleValue(i), pixels), table.GetLabel(i, pixels))
            << type << " step " << i << " " << pixels << " px";
      }
    }
  }
  mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
  // The metric step of 100 m a hundred pixels: 40 pixels are 40 m.
  const map::DistanceZoomScaleTable_t& metric = map::DistanceZoomScaleTable_t::GetCurrent();
  // Index 4 comes after 20, 30, 50 and 70 m. Its scale is 1 m a pixel, and 1.5 times that scale
  // makes 40 pixels 60 m.
  EXPECT_EQ(metric.FormatPixelDistance(metric.GetScaleValue(4), 40), L"40 m");
  // Between steps the distance is worked out from the scale itself.
  EXPECT_EQ(metric.FormatPixelDistance(metric.GetScaleValue(4) * 1.5, 40), L"60 m");
}

TEST(DistanceZoomScaleTable, StepsInSemicirclesPerPixel) {
  // Labels are written in the current units.
  mat::GetUnitSettings().SetDistanceUnitsType(mat::kMetricDistance);
  const map::DistanceZoomScaleTable_t& metric = map::DistanceZoomScaleTable_t::Get(mat::kMetricDistance);
  // 0.2 m a pixel; a semicircle is 40075016.68557844 / 2^32 m at the equator.
  EXPECT_NEAR(metric.GetScaleValue(0), 0.2 / (40075016.68557844 / 4294967296.0), 1e-12);
  // Distances are per pixel in the large unit of the system: 3000 km over 100 pixels are 30 km.
  EXPECT_EQ(metric.GetDistance(31), 30.0);
  const map::DistanceZoomScaleTable_t& statute = map::DistanceZoomScaleTable_t::Get(mat::kStatuteDistance);
  // Steps labelled in feet are held in miles as well: 80 ft over 100 pixels are 0.8 ft, or 0.8 /
  // 5280 mi, a pixel.
  EXPECT_NEAR(statute.GetDistance(0) * 5280, 0.8, 1e-15);
  // Step 6 is the first one in miles, after six in feet: 0.2 mi over 100 pixels are 0.002 mi,
  // about 3.22 m, a pixel.
  EXPECT_NEAR(statute.GetScaleValue(6), 0.002 * 1609.344 / (40075016.68557844 / 4294967296.0), 1e-9);
  // The same label for a number of pixels and a step.
  EXPECT_EQ(metric.GetLabel(0, 50), L"10 m");
  EXPECT_EQ(metric.GetLabel(31, 100), L"3000 km");
}

TEST(DistanceZoomScaleTable, NearestStepTakesTheFinerOneOnATie) {
  const map::DistanceZoomScaleTable_t& table = map::DistanceZoomScaleTable_t::Get(mat::kMetricDistance);
  int ties = 0;
  for (std::size_t i = 0; i + 1 < table.GetStepCount(); ++i) {
    const double low = table.GetScaleValue(i);
    const double high = table.GetScaleValue(i + 1);
    EXPECT_EQ(table.GetNearestStep(low), i);
    EXPECT_EQ(table.GetNearestStep(high), i + 1);
    const double middle = (low + high) / 2;
    // The computed middle can be rounded, so the tie rule is checked just where both gaps come out
    // equal as doubles.
    if (middle - low == high - middle) {
      ++ties;
      EXPECT_EQ(table.GetNearestStep(middle), i) << i;
    }
    // A hundredth of the gap to either side of the middle is enough to settle the step.
    EXPECT_EQ(table.GetNearestStep(middle + (high - low) / 100), i + 1) << i;
    EXPECT_EQ(table.GetNearestStep(middle - (high - low) / 100), i) << i;
  }
  // With no exact tie in the table, the tie rule would go unchecked and the loop would still pass.
  EXPECT_GT(ties, 0);
  // A scale beyond either end gets the step at that end, even a negative one.
  EXPECT_EQ(table.GetNearestStep(-5.0), 0u);
  EXPECT_EQ(table.GetNearestStep(1e9), table.GetStepCount() - 1);
}

// A value that has no table throws; it does not fall back to the table of another unit.
TEST(DistanceZoomScaleTable, OnlyFourUnitTypesHaveTables) {
  for (int type : {-1, 4, 100}) {
    EXPECT_THROW(map::DistanceZoomScaleTable_t::Get(static_cast<mat::DistUnitsTypes_t>(type)), glo::OutOfRange_t)
        << type;
  }
}

}  // namespace
