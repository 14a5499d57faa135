// The waypoint dialog's measured values without the dialog: the unknown
// box's three states over several waypoints, "<Mixed>", what a typed value,
// a checked box and an untouched row do to the waypoints, and the parse
// message of an edited row.

#include "VD_WaypointMeasures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mat/MAT_UnitConverter.h"

namespace {

// An unset measure means unknown. Going through SetMeasuredValue lets one helper serve altitude,
// which is kept in the position, as well as the plain fields.
vdb::Waypoint_t WithMeasure(vd::MeasuredValue_t value, const glo::Optional_t<double>& measure) {
  vdb::Waypoint_t waypoint(geo::Position_t(1, 1));
  vd::SetMeasuredValue(waypoint, value, measure);
  return waypoint;
}

TEST(WaypointMeasures, TheBoxIsCheckedForNoneIndeterminateForSomeAndTheTextOnlyForAll) {
  // The first flag stands for some waypoint lacking the value and the second for some waypoint
  // having it. State 2 is the mixed case, 1 means that none has a value and 0 that all have one;
  // without a lacking waypoint the second flag makes no difference.
  EXPECT_EQ(vd::GetTriState(true, true), 2);
  EXPECT_EQ(vd::GetTriState(true, false), 1);
  EXPECT_EQ(vd::GetTriState(false, true), 0);
  EXPECT_EQ(vd::GetTriState(false, false), 0);

  const vdb::Waypoint_t noAltitude(geo::Position_t(1, 1));
  vd::MeasuredRowState_t row = vd::MergeMeasuredValues({&noAltitude}, vd::kMeasuredAltitude);
  EXPECT_EQ(row.state, 1);
  EXPECT_EQ(row.text, L"");

  const vdb::Waypoint_t two = WithMeasure(vd::kMeasuredDepth, 2.0);
  const vdb::Waypoint_t alsoTwo = WithMeasure(vd::kMeasuredDepth, 2.0);
  const vdb::Waypoint_t unknown = WithMeasure(vd::kMeasuredDepth, {});
  // The two known depths agree, yet the text stays empty because the third waypoint has none.
  row = vd::MergeMeasuredValues({&two, &alsoTwo, &unknown}, vd::kMeasuredDepth);
  EXPECT_EQ(row.state, 2);
  EXPECT_EQ(row.text, L"");
  row = vd::MergeMeasuredValues({&two, &alsoTwo}, vd::kMeasuredDepth);
  EXPECT_EQ(row.state, 0);
  // The expected text is built with the row's own converter, so the test does not write down a
  // unit or a number format.
  EXPECT_EQ(row.text, vd::GetMeasuredConverter(vd::kMeasuredDepth).FormatInSmallUnit(2.0, true, 1));

  const vdb::Waypoint_t near = WithMeasure(vd::kMeasuredProximity, 100.0);
  const vdb::Waypoint_t far = WithMeasure(vd::kMeasuredProximity, 250.0);
  // Differing values are still known values: the box is unchecked and only the text tells that
  // they differ.
  row = vd::MergeMeasuredValues({&near, &far}, vd::kMeasuredProximity);
  EXPECT_EQ(row.state, 0);
  EXPECT_EQ(row.text, L"<Mixed>");
}

TEST(WaypointMeasures, SavingARowGivesEveryWaypointTheValueOrNoneOrLeavesEachItsOwn) {
  vdb::Waypoint_t a = WithMeasure(vd::kMeasuredDepth, 2.0);
  vdb::Waypoint_t b = WithMeasure(vd::kMeasuredDepth, 2.0);
  vdb::Waypoint_t c = WithMeasure(vd::kMeasuredDepth, {});
  // The waypoints are changed through these pointers, and the steps below build on one another's
  // results.
  const std::vector<vdb::Waypoint_t*> all{&a, &b, &c};
  // The last argument says whether the row was edited. With false nothing is written, so the
  // unknown depth stays unknown beside the two known ones.
  EXPECT_FALSE(vd::ApplyMeasuredValue(all, vd::kMeasuredDepth, 2, L"", false).failed);
  EXPECT_EQ(a.depth, glo::Optional_t<double>(2.0));
  EXPECT_EQ(b.depth, glo::Optional_t<double>(2.0));
  EXPECT_FALSE(c.depth.IsSet());

  // The box unchecked: the edit shows "0" and stores it; checked again: no
  // value.
  EXPECT_FALSE(vd::ApplyMeasuredValue(all, vd::kMeasuredDepth, 0, L"0", true).failed);
  for (const vdb::Waypoint_t* w : all) EXPECT_EQ(w->depth, glo::Optional_t<double>(0.0));
  // With the box checked the empty text is not treated as a bad number; the value is removed from
  // all three.
  EXPECT_FALSE(vd::ApplyMeasuredValue(all, vd::kMeasuredDepth, 1, L"", true).failed);
  for (const vdb::Waypoint_t* w : all) EXPECT_FALSE(w->depth.IsSet());

  vdb::Waypoint_t x = WithMeasure(vd::kMeasuredAltitude, 5.0);
  vdb::Waypoint_t y = WithMeasure(vd::kMeasuredAltitude, {});
  EXPECT_FALSE(vd::ApplyMeasuredValue({&x, &y}, vd::kMeasuredAltitude, 0, L"12", true).failed);
  // A typed altitude is read in the small unit and stored in the base unit. The expected value
  // takes the same conversion, which makes the exact comparison possible.
  const double twelve = vd::GetMeasuredConverter(vd::kMeasuredAltitude).SmallToBase(12.0);
  EXPECT_EQ(x.position.GetAltitude(), glo::Optional_t<double>(twelve));
  EXPECT_EQ(y.position.GetAltitude(), glo::Optional_t<double>(twelve));
}

TEST(WaypointMeasures, AnUntouchedMixedRowKeepsTheValuesAndAnEditedBadOneGivesItsMessage) {
  vdb::Waypoint_t near = WithMeasure(vd::kMeasuredProximity, 100.0);
  vdb::Waypoint_t far = WithMeasure(vd::kMeasuredProximity, 250.0);
  const std::vector<vdb::Waypoint_t*> both{&near, &far};
  // "<Mixed>" is no number, but an unedited row is not parsed, so there is neither a failure nor a
  // message and both distances stay apart.
  vd::MeasuredApply_t result = vd::ApplyMeasuredValue(both, vd::kMeasuredProximity, 0, L"<Mixed>", false);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(result.message, L"");
  EXPECT_EQ(near.proximity, glo::Optional_t<double>(100.0));
  EXPECT_EQ(far.proximity, glo::Optional_t<double>(250.0));

  // "1" stores 1; "1x" then is refused with the row's string and the
  // parser's text, and 1 stays.
  EXPECT_FALSE(vd::ApplyMeasuredValue(both, vd::kMeasuredProximity, 0, L"1", true).failed);
  // Proximity is typed in the large unit, unlike altitude, so it needs the other conversion.
  const double one = vd::GetMeasuredConverter(vd::kMeasuredProximity).LargeToBase(1.0);
  EXPECT_EQ(near.proximity, glo::Optional_t<double>(one));
  EXPECT_EQ(far.proximity, glo::Optional_t<double>(one));
  result = vd::ApplyMeasuredValue(both, vd::kMeasuredProximity, 0, L"1x", true);
  EXPECT_TRUE(result.failed);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The size check after it requires that the parser adds some text of its own.
  EXPECT_EQ(result.message.rfind(L"Invalid proximity: ", 0), 0u) << testing::PrintToString(result.message);
  EXPECT_GT(result.message.size(), std::wstring(L"Invalid proximity: ").size());
  // A refused text changes none of the waypoints, so a failed row leaves no partial edit behind.
  EXPECT_EQ(near.proximity, glo::Optional_t<double>(one));
  EXPECT_EQ(far.proximity, glo::Optional_t<double>(one));
}

// The table ties each value to its edit field, unit label, unknown box, box text and parse
// message. A wrong pairing would put a value into another row's control or report it under another
// row's name.
TEST(WaypointMeasures, RowsNameTheirControlsUnitsAndMessages) {
  struct Case_t {
    vd::MeasuredValue_t value;
    int edit, unit, box;
    const wchar_t* boxText;
    unsigned message;
  };
  const Case_t cases[] = {
      {vd::kMeasuredAltitude, 8757, 8782, 8786, L"&Unknown", 9039},
      {vd::kMeasuredDepth, 8753, 8785, 8788, L"Un&known", 9040},
      {vd::kMeasuredProximity, 8747, 8783, 8787, L"U&nknown", 9041},
      {vd::kMeasuredTemperature, 8913, 8914, 8915, L"U&nknown", 9178},
  };
  for (const Case_t& c : cases) {
    const vd::MeasuredRowSpec_t& spec = vd::GetMeasuredRowSpec(c.value);
    EXPECT_EQ(spec.edit, c.edit);
    EXPECT_EQ(spec.unitLabel, c.unit);
    EXPECT_EQ(spec.unknownBox, c.box);
    EXPECT_EQ(std::wstring(spec.boxText), c.boxText);
    EXPECT_EQ(spec.parseMessage, c.message);
    // Only the presence of a unit name is checked here, for all four values.
    EXPECT_FALSE(vd::GetMeasuredUnitName(c.value).empty()) << c.value;
  }
  // The label has to name the large unit because a typed proximity is converted from that unit;
  // any other label would misstate what the number means.
  EXPECT_EQ(vd::GetMeasuredUnitName(vd::kMeasuredProximity),
            vd::GetMeasuredConverter(vd::kMeasuredProximity).GetLargeUnitName());
}

// No tolerance applies: a difference of 1e-10 already counts as a change. Unknown equals only
// unknown, so it differs from 0.0 as well.
TEST(WaypointMeasures, TheSameValueIsExactOrBothUnknown) {
  using Opt_t = glo::Optional_t<double>;
  EXPECT_TRUE(vd::SameMeasuredValue(Opt_t(), Opt_t()));
  EXPECT_TRUE(vd::SameMeasuredValue(Opt_t(2.0), Opt_t(2.0)));
  EXPECT_FALSE(vd::SameMeasuredValue(Opt_t(2.0), Opt_t()));
  EXPECT_FALSE(vd::SameMeasuredValue(Opt_t(), Opt_t(0.0)));
  EXPECT_FALSE(vd::SameMeasuredValue(Opt_t(2.0), Opt_t(2.0000000001)));
}

}  // namespace
