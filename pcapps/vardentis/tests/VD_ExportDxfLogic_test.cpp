// The DXF options dialog without windows: the UTM zones the data fit in,
// checked against GeographicLib's transverse Mercator with a forced zone;
// the labels, the enabled controls and the scale checks.

#include "VD_ExportDxfLogic.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VD_TestHost.h"
#include "geo/GEO_Datum.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Utm.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"

namespace {

// A box from its corners in degrees; altitudes when given.
geo::Box_t DegreesBox(double north, double south, double east, double west,
                      const geo::OptionalDouble_t& top = {}, const geo::OptionalDouble_t& bottom = {}) {
  // An east below the west, as -179.5 with 179.5, makes a box across the 180 degree meridian.
  // Altitudes left out stay empty.
  return geo::Box_t(geo::LatitudeFromDegrees(north), geo::LatitudeFromDegrees(south), geo::LongitudeFromDegrees(east),
                    geo::LongitudeFromDegrees(west), top, bottom);
}

// The zones that hold every test point of the box, worked out by
// GeographicLib: the corners and, at the latitude nearest the equator, the
// edges; a zone holds a point when its easting lies within 0 to 1,000,000 m
// and its northing is not negative. Zones run from the south-west corner's to
// the north-east corner's, 60 followed by 1.
std::vector<int> OracleZones(const geo::Box_t& box) {
  const double north = box.GetNorthEast().GetLatitudeDegrees(), east = box.GetNorthEast().GetLongitudeDegrees();
  const double south = box.GetSouthWest().GetLatitudeDegrees(), west = box.GetSouthWest().GetLongitudeDegrees();
  std::vector<std::pair<double, double>> points{{north, east}, {south, west}};
  // Meridians lie farthest apart at the equator, so the box is widest at the latitude nearest to
  // it, and a zone that holds both edges there has passed the hardest test of easting. South of
  // the equator that is the north edge, whose east end is already in the list; north of it the
  // south edge, whose west end is.
  if (north < 0) {
    points.emplace_back(north, west);
  } else if (south > 0) {
    points.emplace_back(south, east);
  } else {
    // Here the widest line is the equator itself, whose ends need not be corners: a box from -1 to
    // 2 degrees north and 8.5 to 9.5 east adds (0, 8.5) and (0, 9.5).
    points.emplace_back(0.0, west);
    points.emplace_back(0.0, east);
  }
  // The south-west corner alone picks the hemisphere for all points, so a box from -1 to 2 degrees
  // gets the southern offset even for its northern corner.
  const bool southern = south < 0.0;
  const int start = GeographicLib::UTMUPS::StandardZone(south, west);
  const int end = GeographicLib::UTMUPS::StandardZone(north, east);
  std::vector<int> zones;
  // zone % 60 + 1 turns 32 into 33 and 60 into 1. The step count ends the walk after one turn of
  // the globe should the end zone not come up.
  for (int zone = start, step = 0; step < 60; ++step, zone = zone % 60 + 1) {
    bool holds = true;
    for (const auto& [lat, lon] : points) {
      double x = 0, y = 0;
      // 6 * zone - 183 is the central meridian, 9 degrees for zone 32 and 177 for zone 60. Forward
      // adds no false origin, so x is negative west of that meridian and y south of the equator
      // until the offsets are added.
      GeographicLib::TransverseMercator::UTM().Forward(6.0 * zone - 183.0, lat, lon, x, y);
      const double easting = x + 500000.0, northing = y + (southern ? 10000000.0 : 0.0);
      holds = holds && easting >= 0.0 && easting <= 1000000.0 && northing >= 0.0;
    }
    if (holds) zones.push_back(zone);
    if (zone == end) break;
  }
  return zones;
}

// One dialog logic with the settings and the warning list it works on. The callback captures this
// and OnOk writes into settings, so an instance must stay where it was built. The logic is the
// last member and is destroyed first, while the two it uses still exist.
struct DxfLogicRun_t {
  vd::DxfSettings_t settings;
  std::vector<std::wstring> warnings;
  std::unique_ptr<vd::ExportDxfLogic_t> logic;

  DxfLogicRun_t(const geo::Box_t& box, int format) {
    // The stored format decides which coordinate button starts checked, 0 for degrees and 1 for
    // UTM, so it is set before the logic is built and Init runs.
    settings.coordFormat = format;
    logic = std::make_unique<vd::ExportDxfLogic_t>(box, geo::GetWgs84Datum(), settings,
                                                   [this](const std::wstring& text) { warnings.push_back(text); });
    logic->Init();
  }
  const vd::ExportDxfLogic_t::Control_t& Control(int id) const { return logic->GetControl(id); }
};

TEST(ExportDxfLogic, ZonesAreThoseThatHoldEveryTestPointAtMostTheMiddleThree) {
  struct Case_t {
    const char* name;
    geo::Box_t box;
    std::size_t passed;
    std::vector<int> zones;
    bool southern;
  };
  // At 83 degrees north the box from 1.5 to 40.5 runs from zone 31 to 37, and all seven hold it
  // because the meridians are so close there. Two are dropped at either end, which leaves 33, 34
  // and 35.
  const Case_t cases[] = {
      {"seven zones pass near the pole", DegreesBox(83.9, 83.0, 40.5, 1.5), 7, {33, 34, 35}, false},
      {"inside one zone", DegreesBox(48.0, 47.0, 8.5, 7.5), 1, {32}, false},
      {"two zones", DegreesBox(48.0, 47.0, 12.5, 11.5), 2, {32, 33}, false},
      {"from 60 on to 1", DegreesBox(-40.0, -41.0, -179.5, 179.5), 2, {60, 1}, true},
      {"south-west corner in band M", DegreesBox(2.0, -1.0, 9.5, 8.5), 1, {32}, true},
      {"south-west corner in band N", DegreesBox(2.0, 0.5, 9.5, 8.5), 1, {32}, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    DxfLogicRun_t run(c.box, 1);
    const std::vector<int> oracle = OracleZones(c.box);
    EXPECT_EQ(run.logic->GetPassedZoneCount(), oracle.size());
    EXPECT_EQ(run.logic->GetPassedZoneCount(), c.passed);
    EXPECT_EQ(run.logic->GetZones(), c.zones);
    EXPECT_TRUE(run.warnings.empty());
    EXPECT_EQ(run.logic->IsSouthern(), c.southern);
    EXPECT_TRUE(run.Control(vd::kDxfUtm).checked);
    // One zone is taken without buttons; several offer theirs, the first
    // chosen.
    const bool buttons = c.zones.size() > 1 || c.passed > 1;
    EXPECT_EQ(run.Control(vd::kDxfUseZone).visible, buttons);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& button = run.Control(vd::kDxfZoneButtons[i]);
      EXPECT_EQ(button.visible, buttons && i < c.zones.size());
      if (button.visible) {
        EXPECT_EQ(button.text, std::to_wstring(c.zones[i]));
      }
    }
    // The first offered zone is chosen, not the first that passed: 33 in the seven-zone case,
    // where 31 passed as well.
    EXPECT_EQ(run.logic->GetChosenZone(), c.zones[0]);
    const fmt::DxfOptions_t options = run.logic->MakeOptions();
    EXPECT_EQ(options.zone, c.zones[0]);
    EXPECT_EQ(options.southern, c.southern);
  }
}

TEST(ExportDxfLogic, DataUtmCannotHoldLeaveOnlyDecimalDegrees) {
  struct Case_t {
    const char* name;
    geo::Box_t box;
    std::wstring warning;
  };
  // The first two boxes fail on latitude alone. The third fails on width: at the equator 500 km to
  // either side of a central meridian is about 4.5 degrees, so a zone holds some 9 degrees, and
  // the box from 0.5 to 20 is 19.5 wide.
  const Case_t cases[] = {
      {"a corner north of 84 degrees", DegreesBox(84.5, 80.0, 10.0, 5.0),
       L"These features extend beyond the UTM coordinate system"},
      {"a corner south of 80 degrees", DegreesBox(-79.0, -80.5, 10.0, 5.0),
       L"These features extend beyond the UTM coordinate system"},
      {"no zone holds every point", DegreesBox(1.0, -1.0, 20.0, 0.5),
       L"These features cannot be represented in a single UTM zone"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // The oracle is asked just for the case whose name starts with n. For the others || stops
    // before the call, since StandardZone returns 0, meaning UPS, for their outer corners and the
    // zone walk cannot use that.
    EXPECT_TRUE(c.name[0] != 'n' || OracleZones(c.box).empty());
    DxfLogicRun_t run(c.box, 1);
    EXPECT_EQ(run.warnings, std::vector<std::wstring>{c.warning});
    EXPECT_TRUE(run.Control(vd::kDxfDegrees).checked);
    EXPECT_FALSE(run.Control(vd::kDxfUtm).checked);
    EXPECT_FALSE(run.Control(vd::kDxfUtm).enabled);
    EXPECT_FALSE(run.Control(vd::kDxfUseZone).visible);
    EXPECT_EQ(run.Control(vd::kDxfXyLabel).text, L"XY Scale (degrees to drawing units)");
    EXPECT_EQ(run.logic->GetChosenZone(), 0);
    // UTM cannot be chosen again; no second warning.
    run.logic->OnUtmCoordinates();
    EXPECT_TRUE(run.Control(vd::kDxfDegrees).checked);
    EXPECT_EQ(run.warnings.size(), 1u);
    // OnOk gives the id of the control it refused, or nothing when it accepted. Once it accepts,
    // the fallback to degrees reaches the settings: format 1 went in and 0 comes out.
    ASSERT_FALSE(run.logic->OnOk(vdapptest::FakeHost_t::DxfScaleTexts(*run.logic)).has_value());
    EXPECT_EQ(run.settings.coordFormat, 0);
    // Without a zone there is no southern hemisphere either, even for the boxes with a southern
    // corner.
    EXPECT_FALSE(run.logic->MakeOptions().southern);
  }
}

TEST(ExportDxfLogic, LabelsAndEnabledControlsFollowTheFormatTheAltitudesAndTheTicks) {
  const mat::Units_t& units = mat::GetUnitSettings();
  const mat::UnitConverterIntf_t& elevation = units.GetElevationConverter();
  const geo::Box_t flat = DegreesBox(48.0, 47.0, 8.5, 7.5);
  DxfLogicRun_t run(flat, 0);
  EXPECT_EQ(run.Control(vd::kDxfXyLabel).text, L"XY Scale (degrees to drawing units)");
  EXPECT_EQ(run.Control(vd::kDxfZLabel).text, L"Z Scale (" + elevation.GetSmallUnitName() + L" to drawing units)");
  EXPECT_EQ(run.Control(vd::kDxfProximityLabel).text,
            L"Proximity Circles (" + units.GetDistanceConverter().GetLargeUnitName() + L" to drawing units)");
  EXPECT_EQ(run.Control(vd::kDxfNorthEast).text, geo::GetLatLonDegreesGrid().Format(flat.GetNorthEast(), geo::GetWgs84Datum()).text);
  EXPECT_EQ(run.Control(vd::kDxfSouthWest).text, geo::GetLatLonDegreesGrid().Format(flat.GetSouthWest(), geo::GetWgs84Datum()).text);
  EXPECT_TRUE(run.Control(vd::kDxfWesternPositive).enabled);
  // Without altitudes: a range of 0 and no elevation controls.
  EXPECT_EQ(run.Control(vd::kDxfElevationRange).text, elevation.FormatWithUnit(0.0, false, {}));
  for (int id : {vd::kDxfElevationLabel, vd::kDxfElevationRange, vd::kDxfIncludeElevation, vd::kDxfZLabel, vd::kDxfZScale})
    EXPECT_FALSE(run.Control(id).enabled) << id;

  // UTM: its label and extents, and 1125 only with degrees.
  run.logic->OnUtmCoordinates();
  EXPECT_EQ(run.Control(vd::kDxfXyLabel).text, L"XY Scale (UTM to drawing units)");
  EXPECT_EQ(run.Control(vd::kDxfNorthEast).text, geo::GetUtmGrid().Format(flat.GetNorthEast(), geo::GetWgs84Datum()).text);
  EXPECT_FALSE(run.Control(vd::kDxfWesternPositive).enabled);
  run.logic->OnDecimalDegrees();
  EXPECT_TRUE(run.Control(vd::kDxfWesternPositive).enabled);

  // With altitudes the range shows; the tick governs the Z scale.
  DxfLogicRun_t hilly(DegreesBox(48.0, 47.0, 8.5, 7.5, 2400.0, 400.0), 0);
  EXPECT_EQ(hilly.Control(vd::kDxfElevationRange).text, elevation.FormatWithUnit(2000.0, false, {}));
  for (int id : {vd::kDxfElevationLabel, vd::kDxfElevationRange, vd::kDxfIncludeElevation, vd::kDxfZLabel, vd::kDxfZScale})
    EXPECT_TRUE(hilly.Control(id).enabled) << id;
  hilly.logic->OnIncludeElevation(false);
  EXPECT_FALSE(hilly.Control(vd::kDxfZLabel).enabled);
  EXPECT_FALSE(hilly.Control(vd::kDxfZScale).enabled);
  // The tick box stays enabled while it is off; otherwise elevation could not be switched on
  // again.
  EXPECT_TRUE(hilly.Control(vd::kDxfIncludeElevation).enabled);

  // Without symbols: no proximity or text-height controls.
  hilly.logic->OnCreateSymbols(false);
  for (int id : {vd::kDxfProximityScale, vd::kDxfProximityLabel, vd::kDxfTextHeight, vd::kDxfTextLabel})
    EXPECT_FALSE(hilly.Control(id).enabled) << id;
  hilly.logic->OnCreateSymbols(true);
  EXPECT_TRUE(hilly.Control(vd::kDxfTextHeight).enabled);
}

TEST(ExportDxfLogic, ScalesFromAThousandthToAThousandAreAcceptedOthersKeepTheDialogOpen) {
  struct Case_t {
    std::wstring text;
    bool accepted;
    std::wstring warning;
  };
  const std::wstring range = L"Please enter a number between 0.001 and 1000.";
  // Both ends of the range belong to it, and blanks around a number are accepted. Text that is not
  // a number as a whole, as 5x, gets a warning of its own, apart from the one for the range.
  const Case_t cases[] = {
      {L"0.001", true, L""},   {L"1000", true, L""},      {L" 2.5 ", true, L""},
      {L"0.0009", false, range}, {L"1000.1", false, range}, {L"-1", false, range},
      {L"abc", false, L"Please enter a number."}, {L"", false, L"Please enter a number."},
      {L"5x", false, L"Please enter a number."},
  };
  for (int edited : {vd::kDxfXyScale, vd::kDxfProximityScale, vd::kDxfZScale, vd::kDxfTextHeight}) {
    for (const Case_t& c : cases) {
      SCOPED_TRACE(std::to_string(edited) + " " + std::string(c.text.begin(), c.text.end()));
      // Altitudes are given so that the elevation controls are enabled before the tick is taken
      // off. The three changes that follow come before OK, so a refusal must leave none of them in
      // the settings.
      DxfLogicRun_t run(DegreesBox(48.0, 47.0, 8.5, 7.5, 900.0, 100.0), 0);
      run.logic->OnIncludeElevation(false);
      run.logic->OnWesternPositive(true);
      run.logic->OnUtmCoordinates();
      std::map<int, std::wstring> texts = vdapptest::FakeHost_t::DxfScaleTexts(*run.logic);
      // One control at a time gets the case's text and the other three keep theirs, so the refused
      // id must be the edited control's. The Z scale is checked even with elevation unticked.
      texts[edited] = c.text;
      const std::optional<int> refused = run.logic->OnOk(texts);
      if (!c.accepted) {
        EXPECT_EQ(refused, edited);
        EXPECT_EQ(run.warnings, std::vector<std::wstring>{c.warning});
        EXPECT_EQ(run.settings.coordFormat, 0);  // untouched until OK succeeds
        EXPECT_TRUE(run.settings.includeElevation);
        continue;
      }
      ASSERT_FALSE(refused.has_value());
      // std::stod skips the leading blank and stops at the trailing one, so the padded text gives
      // 2.5.
      const double value = std::stod(c.text);
      // Controls that were not edited must still give 1, which catches a text that lands in the
      // wrong field.
      EXPECT_EQ(run.settings.xyScale, edited == vd::kDxfXyScale ? value : 1.0);
      EXPECT_EQ(run.settings.textHeight, edited == vd::kDxfTextHeight ? value : 1.0);
      EXPECT_TRUE(run.settings.westernPositive);
      const fmt::DxfOptions_t options = run.logic->MakeOptions();
      EXPECT_EQ(options.xyScale, edited == vd::kDxfXyScale ? value : 1.0);
      EXPECT_EQ(options.proximityScale, edited == vd::kDxfProximityScale ? value : 1.0);
      EXPECT_EQ(options.zScale, edited == vd::kDxfZScale ? value : 1.0);
      EXPECT_EQ(options.textHeight, edited == vd::kDxfTextHeight ? value : 1.0);
      EXPECT_FALSE(options.includeElevation);
      EXPECT_TRUE(options.westernLongitudesPositive);
      EXPECT_EQ(options.coordinateFormat, 1);
      EXPECT_EQ(options.zone, 32);
    }
  }
}

}  // namespace
