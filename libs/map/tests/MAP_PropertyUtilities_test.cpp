#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_PropertyUtilities.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MDB_pub_light.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"

namespace {

// Metres for depths and elevations and statute distances during a test.
struct PropertyTextUnits_t {
  // These initialisers run before the constructor's body, so they hold the settings as the test
  // found them.
  mat::ElevationUnits_t elevation = mat::GetUnitSettings().GetElevationUnits();
  mat::DepthUnits_t depth = mat::GetUnitSettings().GetDepthUnits();
  mat::DistUnitsTypes_t distance = mat::GetUnitSettings().GetDistanceUnitsType();
  PropertyTextUnits_t() {
    mat::GetUnitSettings().SetElevationUnits(mat::kMetresElevation);
    mat::GetUnitSettings().SetDepthUnits(mat::kMetresDepth);
    mat::GetUnitSettings().SetDistanceUnitsType(mat::kStatuteDistance);
  }
  // Runs also when a test is left early or changes a unit itself, as the chart test does with
  // fathoms.
  ~PropertyTextUnits_t() {
    mat::GetUnitSettings().SetElevationUnits(elevation);
    mat::GetUnitSettings().SetDepthUnits(depth);
    mat::GetUnitSettings().SetDistanceUnitsType(distance);
  }
};

// A marine map whose labels, lights, aids and places the test sets.
class MarineTextsMap_t : public map::PropertyMapIntf_t {
 public:
  // A label number that is not in here reads as an empty text, which some tests use on purpose.
  std::map<std::uint32_t, std::wstring> labels;
  std::map<std::uint32_t, mpl::CityInfo_t> cities;
  std::vector<MDB_light_flash_type> flashes;
  std::vector<MDB_light_sctr_type> sectors;
  map::NavaidRecord_t navaid;
  // The flags of the label requests in the order they came, so that a test can check which form of
  // a text was asked for.
  std::vector<std::uint32_t> labelFlags;

  std::wstring GetLabelText(std::uint32_t label, std::uint32_t flags) override {
    // Noted before the lookup, so requests for labels the test did not set are recorded too.
    labelFlags.push_back(flags);
    const auto it = labels.find(label);
    return it == labels.end() ? std::wstring() : it->second;
  }
  // Goes through GetLabelText with flags 0, so a request by name leaves a 0 in labelFlags. That is
  // how the marina test recognises the web page, the last label read there.
  std::wstring GetLabelName(std::uint32_t label) override { return GetLabelText(label, 0); }
  // A city the test did not set throws std::out_of_range instead of giving an empty record.
  mpl::CityInfo_t GetCityInfo(std::uint32_t city) override { return cities.at(city); }
  // Puts the number into the text, so that a test sees which id was asked for: 7 gives PC7.
  std::wstring PostalCode(std::uint32_t id) override { return L"PC" + std::to_wstring(id); }
  bool GetInfoFlagBit13() override { return false; }
  std::uint16_t GetCodePage() override { return 1252; }
  map::ExtendedPointInfo_t GetExtendedPointInfo(const map::PropertyPoint_t&, std::uint32_t) override { return {}; }
  std::int32_t GetHighwayLabel(std::uint32_t) override { return -1; }
  std::vector<map::ExitFacility_t> GetExitFacilities(std::uint32_t) override { return {}; }
  map::ChartInfo_t GetChartInfo(std::uint32_t) override { return {}; }
  std::vector<map::TextEntity_t> GetTextEntities(std::uint32_t) override { return {}; }
  mpl::Clearance_t GetClearance(std::int32_t) override { return mpl::Clearance_t(0, 0, 0, 0, 0); }
  // The record is ignored: whichever light or buoy asks gets the flashes the test set, and the
  // same goes for the sectors below.
  std::vector<MDB_light_flash_type> GetLightFlashes(const map::MarineRecord_t&) override { return flashes; }
  std::vector<MDB_light_sctr_type> GetLightSectors(const map::MarineRecord_t&) override { return sectors; }
  map::NavaidRecord_t GetNavaid(const map::PropertyPoint_t&) override { return navaid; }
};

// Keeps order and repeated names, so it can check the layout of a list without its values.
std::vector<std::wstring> NamesOf(const map::PropertyList_t& list) {
  std::vector<std::wstring> names;
  for (const auto& line : list) names.push_back(line.first);
  return names;
}

// Finds the first line of that name; null means there is none, which differs from a line with an
// empty value. The pointer goes into the list, so it is good only while that list lives.
const std::wstring* ValueOf(const map::PropertyList_t& list, const std::wstring& name) {
  for (const auto& line : list)
    if (line.first == name) return &line.second;
  return nullptr;
}

// Formats with the depth setting in force at the call, so expected texts follow the unit and need
// no unit name written out here.
std::wstring DepthIn(double metres) {
  return mat::GetUnitSettings().GetDepthConverter().FormatWithUnit(metres, true, 1);
}
std::wstring HeightIn(double metres) {
  return mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(metres, true, 1);
}

// A light with its other fields at their defaults. Kind 7 is what the light builder accepts; it
// throws on kind 8, and the buoy builder does the reverse.
map::MarineRecord_t LightRecord() {
  map::MarineRecord_t r;
  r.kind = 7;
  return r;
}

}  // namespace

TEST(PropertyCodeNames, EachTableNamesItsCodesAndDefaults) {
  using Name_t = std::function<std::wstring(std::uint8_t)>;
  // Wraps the functions in one type, so that a single table of cases can cover them.
  const Name_t light = map::GetLightColorName, buoy = map::GetFoundationColorName, type = map::GetLightTypeName,
               shape = map::GetNavaidShapeName, ellipsoid = map::GetEllipsoidName, vhf = map::GetVhfRegionName,
               unit = map::GetSoundingUnitName;
  struct Case_t {
    const char* table;
    const Name_t& name;
    std::uint8_t code;
    const wchar_t* expected;
  };
  // The same code differs between tables: 3 is White for a light and Yellow for a buoy. Many cases
  // sit on both sides of a table's end, such as 25 and 26 or 31 and 32. The ellipsoids have gaps,
  // with 28 named between two unknown codes, and the VHF regions give an empty text where the
  // other tables say Unknown.
  const Case_t cases[] = {
      {"light colour", light, 3, L"White"},     {"buoy colour", buoy, 3, L"Yellow"},
      {"light colour", light, 0, L"Unlit"},     {"buoy colour", buoy, 0, L"Unknown"},
      {"buoy colour", buoy, 4, L"White"},       {"buoy colour", buoy, 25, L"Green-White"},
      {"buoy colour", buoy, 26, L"Unknown"},    {"light colour", light, 8, L"Orange"},
      {"light colour", light, 9, L"Unknown"},   {"light type", type, 11, L"Morse Code"},
      {"light type", type, 31, L"Alternating Group Flashing"},
      {"light type", type, 32, L"Unknown"},     {"shape", shape, 31, L"Square"},
      {"shape", shape, 32, L"Unknown"},         {"shape", shape, 0, L"Unknown"},
      {"ellipsoid", ellipsoid, 27, L"Unknown"}, {"ellipsoid", ellipsoid, 29, L"Unknown"},
      {"ellipsoid", ellipsoid, 28, L"Everest"}, {"ellipsoid", ellipsoid, 0, L"Krassovsky"},
      {"vhf", vhf, 0, L""},                     {"vhf", vhf, 4, L""},
      {"vhf", vhf, 1, L"USA"},                  {"vhf", vhf, 3, L"International"},
      {"unit", unit, 1, L"Decifeet"},           {"unit", unit, 4, L"Fathoms"},
      {"unit", unit, 0, L"Feet"},               {"unit", unit, 2, L"Meters"},
      {"unit", unit, 3, L"Decimeters"},
      // A unit the map data should not hold is unknown, no failed check.
      {"unit", unit, 5, L"Unknown"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.code));
    EXPECT_EQ(c.name(c.code), c.expected);
  }
}

TEST(PropertyCodeNames, FlagNamesJoinInCallOrder) {
  // Starts with an empty text and asks for bits 1, 2 and 5 in turn.
  const auto join = [](std::uint32_t flags) {
    std::wstring text;
    map::AppendFlagName(L"Slips", flags, 1, text);
    map::AppendFlagName(L"Moorings", flags, 2, text);
    map::AppendFlagName(L"Ramp", flags, 5, text);
    return text;
  };
  // 0x26 is 32 + 4 + 2, so bits 5, 2 and 1 are set. In 0x24 bit 1 is clear, and the text must then
  // begin with the second name and no comma.
  EXPECT_EQ(join(0x26), L"Slips, Moorings, Ramp");
  EXPECT_EQ(join(0x24), L"Moorings, Ramp");
  EXPECT_EQ(join(0), L"");
  // The bit number is taken modulo 32.
  std::wstring text;
  // Bit 32 becomes bit 0, which is set in 1. An unreduced shift by 32 would be undefined for a
  // 32-bit number.
  map::AppendFlagName(L"Low", 1, 32, text);
  EXPECT_EQ(text, L"Low");
}

TEST(PropertyCodeNames, PackedDatesAreShortDatesAndImpossibleOnesEmpty) {
  // Builds the expected text with the same locale, so the test holds whatever date format the user
  // has.
  const auto shortDate = [](std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    win::SystemTime_t st;
    st.year = year;
    st.month = month;
    st.day = day;
    return win::FormatDate(win::GetDateTimeLocale(), st, nullptr);
  };
  // The year is in the upper 16 bits, the day in the next 8 and the month in the lowest 8: this is
  // 12 March. The next check swaps the two numbers and expects 3 December, so a mix-up cannot
  // pass.
  EXPECT_EQ(map::FormatPackedDate((2010u << 16) | (12u << 8) | 3u), shortDate(2010, 3, 12));
  EXPECT_EQ(map::FormatPackedDate((2010u << 16) | (3u << 8) | 12u), shortDate(2010, 12, 3));
  // Month 0, month 13, day 0, 29 February in a year that is no leap year, and a number that is
  // zero altogether.
  for (const std::uint32_t impossible : {(2010u << 16) | (12u << 8) | 0u, (2010u << 16) | (12u << 8) | 13u,
                                         (2010u << 16) | (0u << 8) | 3u, (2011u << 16) | (29u << 8) | 2u, 0u}) {
    SCOPED_TRACE(impossible);
    EXPECT_EQ(map::FormatPackedDate(impossible), L"");
  }
}

TEST(PropertyCodeNames, BearingsInTenthsHaveOneDecimalAndTheDegreeSign) {
  EXPECT_EQ(map::FormatTenthsOfDegree(3600), L"360.0 \u00B0");
  // A value below one degree keeps its leading zero, and whole degrees keep their decimal.
  EXPECT_EQ(map::FormatTenthsOfDegree(5), L"0.5 \u00B0");
  EXPECT_EQ(map::FormatTenthsOfDegree(450), L"45.0 \u00B0");
}

TEST(MarinePropertyLists, RouteLinesGiveDirectionDepthAndOneLinePerAttribute) {
  PropertyTextUnits_t units;
  map::MarineRecord_t route;
  route.kind = 6;
  // The flag decides whether there is a direction, not the number: below, a direction of 0 still
  // gives its line.
  route.hasDirection = true;
  // In tenths of a degree, so 1234 reads as 123.4.
  route.direction = 1234;
  EXPECT_EQ(map::GetRouteLineProperties(route),
            (map::PropertyList_t{{L"Direction", L"123.4 \u00B0"}}));
  route.direction = 0;
  EXPECT_EQ(map::GetRouteLineProperties(route), (map::PropertyList_t{{L"Direction", L"0.0 \u00B0"}}));

  map::MarineRecord_t attributes;
  attributes.kind = 6;
  // Bits 0 and 9. Each named bit gives a line of its own, from the lowest bit up, all under the
  // same name.
  attributes.attributes = 0x0201;
  EXPECT_EQ(map::GetRouteLineProperties(attributes),
            (map::PropertyList_t{{L"Route Attribute", L"Deep Water Route"},
                                 {L"Route Attribute", L"Radar Reference Line"}}));
  attributes.attributes = 0xFC00;  // bits without a text
  EXPECT_TRUE(map::GetRouteLineProperties(attributes).empty());

  map::MarineRecord_t depth;
  depth.kind = 6;
  depth.hasDepth = true;
  depth.depth = 25;
  // Unit 2 is metres, so 25 needs no conversion before it is formatted.
  depth.unit = 2;
  EXPECT_EQ(map::GetRouteLineProperties(depth), (map::PropertyList_t{{L"Depth", DepthIn(25)}}));
  // A unit nothing converts leaves the depth out, the other lines stay.
  depth.unit = 7;
  // Bit 0 alone, so that a line remains to show that only the depth was dropped.
  depth.attributes = 1;
  EXPECT_EQ(map::GetRouteLineProperties(depth), (map::PropertyList_t{{L"Route Attribute", L"Deep Water Route"}}));
}

TEST(MarinePropertyLists, SoundingsAndHeightsByKind) {
  PropertyTextUnits_t units;
  map::MarineRecord_t sounding;
  sounding.kind = 2;
  // With unit 3, decimetres, 123 becomes 12.3 metres.
  sounding.value = 123;
  sounding.unit = 3;
  EXPECT_EQ(map::GetSoundingProperties(sounding), (map::PropertyList_t{{L"Depth", DepthIn(12.3)}}));
  // Ties the helper to a written-out number once, as the other depth checks use it on the expected
  // side.
  EXPECT_EQ(DepthIn(12.3), L"12.3 " + mat::GetUnitSettings().GetDepthConverter().GetSmallUnitName());
  // The kind picks the line: 2 gives a depth, 3 a height, and 4 gives none.
  sounding.kind = 3;
  EXPECT_EQ(map::GetSoundingProperties(sounding), (map::PropertyList_t{{L"Height", HeightIn(12.3)}}));
  sounding.kind = 4;
  EXPECT_TRUE(map::GetSoundingProperties(sounding).empty());
  sounding.kind = 2;
  // The kind is right again, but unit 5 has no conversion, so the list is empty rather than
  // showing a raw number.
  sounding.unit = 5;
  EXPECT_TRUE(map::GetSoundingProperties(sounding).empty());
}

TEST(MarinePropertyLists, HazardsShowPositionAccuracyAndAHeightOrADepth) {
  PropertyTextUnits_t units;
  const geo::Position_t at(0x10000000, 0x02000000);
  map::MarineRecord_t hazard;
  hazard.kind = 9;
  // Accuracy 1 gives no line of its own, as the first list below shows, while 0 further down reads
  // as Unknown.
  hazard.accuracy = 1;
  hazard.depthKind = 5;
  hazard.unit = 2;
  hazard.value = 4;
  {
    // A point of type 260 and subtype 12 states its value as a height. The table below varies one
    // thing at a time: subtype 8 is a height too, while subtype 9 or a line instead of a point
    // gives a depth.
    const map::PropertyList_t list = map::GetHazardProperties(true, 260, 12, hazard, at);
    EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"Position", L"Height"}));
    EXPECT_EQ(*ValueOf(list, L"Height"), HeightIn(4));
    std::wstring where;
    EXPECT_EQ(*ValueOf(list, L"Position"), geo::FormatPosition(where, at));
  }
  hazard.accuracy = 0;
  struct Case_t {
    const char* what;
    bool isPoint;
    std::uint8_t subtype;
    const wchar_t* line;
  };
  const Case_t cases[] = {
      {"a point of subtype 8", true, 8, L"Height"},
      {"a line", false, 12, L"Depth"},
      {"subtype 9", true, 9, L"Depth"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const map::PropertyList_t list = map::GetHazardProperties(c.isPoint, 260, c.subtype, hazard, at);
    EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"Position", L"Position Accuracy", c.line}));
    EXPECT_EQ(*ValueOf(list, L"Position Accuracy"), L"Unknown");
  }
  // With depth kind 1 the list ends in a comment instead of the number, although value still holds
  // 4.
  hazard.depthKind = 1;
  EXPECT_EQ(map::GetHazardProperties(true, 1, 0, hazard, at).back(),
            (std::pair<std::wstring, std::wstring>(L"Depth Comment", L"Unknown, Dangerous for Navigation")));
  // Depth kind 0 and accuracy 6 add nothing, which leaves the position.
  hazard.depthKind = 0;
  hazard.accuracy = 6;
  EXPECT_EQ(NamesOf(map::GetHazardProperties(true, 1, 0, hazard, at)), std::vector<std::wstring>{L"Position"});
}

TEST(MarinePropertyLists, ClearancesAreInTheSmallDistanceUnit) {
  PropertyTextUnits_t units;
  // A clearance whose values are zero gives no line at all.
  EXPECT_TRUE(map::GetClearanceProperties(mpl::Clearance_t(0, 0, 0, 0, 0)).empty());
  // With flags 0x9 the 150 counts as tenths of a foot and reads as 15, without a trailing decimal.
  // With flags 0 below, the value is in metres: 20000 * 3.28084 is 65616.8 feet, more than twelve
  // miles and still written in feet.
  const map::PropertyList_t list = map::GetClearanceProperties(mpl::Clearance_t(0x9, 150, 0, 0, 0));
  const std::wstring feet = mat::GetUnitSettings().GetDistanceConverter().GetSmallUnitName();
  EXPECT_EQ(list, (map::PropertyList_t{{L"Vertical Clearance", L"15 " + feet}}));
  // However long, never in the large unit.
  EXPECT_EQ(map::GetClearanceProperties(mpl::Clearance_t(0, 0, 0, 0, 20000)),
            (map::PropertyList_t{{L"Open Clearance", L"65616.8 " + feet}}));
}

TEST(LightProperties, MorseLightsNameTheirCharacterAndShowNoFlashes) {
  MarineTextsMap_t chart;
  // Set although the first light must not show them, so that a flash sequence for a Morse light
  // would be noticed.
  chart.flashes = {{5, 15}};
  map::MarineRecord_t light = LightRecord();
  light.lightType = 11;
  // Printed as a number: the line says 85 and not the letter with that code. The navaid list
  // prints letters instead.
  light.morseOrFlashes = 85;
  EXPECT_EQ(map::GetLightProperties(light, chart),
            (map::PropertyList_t{{L"Light Type", L"Morse Code \"85\""}}));
  light.lightType = 3;
  // With 0 here no sequence is shown, even though the map has flashes to give.
  light.morseOrFlashes = 0;
  EXPECT_EQ(NamesOf(map::GetLightProperties(light, chart)), std::vector<std::wstring>{L"Light Type"});
  // Any value but 0 turns the sequence on. It is not used as a length, as 1 still shows both
  // flashes below.
  light.morseOrFlashes = 1;
  chart.flashes = {{5, 15}, {5, 25}};
  // Periods and flashes are in tenths of a second: 30 is 3.0, and the pair 5, 15 is 0.5 and 1.5.
  light.period = 30;
  EXPECT_EQ(map::GetLightProperties(light, chart),
            (map::PropertyList_t{{L"Light Type", L"Flashing"},
                                 {L"Period", L"3.0secs"},
                                 {L"Flash Sequence", L"0.5secs, 1.5secs, 0.5secs, 2.5secs"}}));
  // Without flashes from the map the sequence line is left out, not shown empty, and the period
  // stays.
  chart.flashes.clear();
  EXPECT_EQ(NamesOf(map::GetLightProperties(light, chart)), (std::vector<std::wstring>{L"Light Type", L"Period"}));
  // A light of type 0 still has its type line.
  EXPECT_EQ(map::GetLightProperties(LightRecord(), chart), (map::PropertyList_t{{L"Light Type", L"Unknown"}}));
}

TEST(LightProperties, OneSectorGivesItsColourTwoGiveSectorLines) {
  MarineTextsMap_t chart;
  const map::MarineRecord_t light = LightRecord();
  // A sector is its start, its end, a colour and a range, with the angles in tenths of a degree. A
  // single one gives a colour line without angles, and a range of 0 gives no range line.
  chart.sectors = {{0, 3600, 1, 0}};
  EXPECT_EQ(map::GetLightProperties(light, chart),
            (map::PropertyList_t{{L"Light Type", L"Unknown"}, {L"Color", L"Red"}}));
  chart.sectors = {{0, 3600, 1, 12}};
  EXPECT_EQ(map::GetLightProperties(light, chart),
            (map::PropertyList_t{{L"Light Type", L"Unknown"}, {L"Color", L"Red"}, {L"Range", L"12 nm"}}));
  // With two sectors each gets one line holding colour, range and angles. The second runs from
  // 120.5 through north to 45.0, and its ends are printed as stored, without sorting. The range is
  // written as 12nm here, without the space it has in the single line above.
  chart.sectors = {{450, 1205, 1, 12}, {1205, 450, 2, 0}};
  EXPECT_EQ(map::GetLightProperties(light, chart),
            (map::PropertyList_t{{L"Light Type", L"Unknown"},
                                 {L"Light Sector", L"Red, 12nm, 45.0\u00B0 - 120.5\u00B0"},
                                 {L"Light Sector", L"Green, 120.5\u00B0 - 45.0\u00B0"}}));
}

TEST(LightProperties, LeadingAnglesDoubleLightsLabelsHeightsAndRacon) {
  PropertyTextUnits_t units;
  MarineTextsMap_t chart;
  // One field of a light set, the value of one line it gives (empty: no
  // such line).
  struct Case_t {
    const char* line;
    // Pointers to members let one table set different fields. Each case fills one of the two and
    // leaves the other null.
    std::uint16_t map::MarineRecord_t::*angle;
    std::uint8_t map::MarineRecord_t::*byte;
    std::uint16_t value;
    // No value means the line must be missing, which is not the same as a line with an empty text.
    std::optional<std::wstring> expected;
  };
  const auto angle = &map::MarineRecord_t::leadingAngle;
  const auto doubles = &map::MarineRecord_t::doubleLights;
  // An angle is shown from 0 to 3600 inclusive; 3601 and above give no line. In the double lights
  // the low three bits are the count and 0x08 means horizontal: 0x0A is 8 + 2, two horizontal
  // ones. 0x08 alone has a count of 0 and gives no line. The bits above are ignored, so 0xF7 is
  // seven vertical ones.
  const Case_t cases[] = {
      {"Leading Angle", angle, nullptr, 3600, L"360.0 \u00B0"},
      {"Leading Angle", angle, nullptr, 0, L"0.0 \u00B0"},
      {"Leading Angle", angle, nullptr, 3601, std::nullopt},
      {"Leading Angle", angle, nullptr, 65535, std::nullopt},
      {"Double Lights", nullptr, doubles, 0x0A, L"2 Horizontal Double Lights"},
      {"Double Lights", nullptr, doubles, 0x01, L"1 Vertical Double Light"},
      {"Double Lights", nullptr, doubles, 0x08, std::nullopt},
      {"Double Lights", nullptr, doubles, 0xF7, L"7 Vertical Double Lights"},
      {"Double Lights", nullptr, doubles, 0x09, L"1 Horizontal Double Light"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.value));
    map::MarineRecord_t light = LightRecord();
    // The member access binds tighter than the pointer to member, so this reads as
    // light.*(c.angle).
    if (c.angle != nullptr) light.*c.angle = c.value;
    if (c.byte != nullptr) light.*c.byte = static_cast<std::uint8_t>(c.value);
    const map::PropertyList_t list = map::GetLightProperties(light, chart);
    // Widens character by character, which is right for the plain ASCII names in this table.
    const std::wstring line(c.line, c.line + std::char_traits<char>::length(c.line));
    const std::wstring* value = ValueOf(list, line);
    EXPECT_EQ(value != nullptr ? std::optional<std::wstring>(*value) : std::nullopt, c.expected);
  }
  // Labels 1 and 2 are both empty, yet the list below drops the local designation and keeps the
  // international one with an empty value.
  chart.labels = {{1, L""}, {2, L""}, {3, L"Private"}};
  map::MarineRecord_t light = LightRecord();
  light.localDesignation = 1;
  light.internationalDesignation = 2;
  light.note = 3;
  // Shown with the depth setting, hence DepthIn and not HeightIn in the expected list.
  light.datumHeight = 12;
  light.datumHeightUnit = 2;
  light.racon = true;
  const map::PropertyList_t list = map::GetLightProperties(light, chart);
  EXPECT_EQ(list, (map::PropertyList_t{{L"Light Type", L"Unknown"},
                                       {L"International Designation", L""},
                                       {L"Note", L"Private"},
                                       {L"Height Above Datum", DepthIn(12)},
                                       {L"Racon", L"Yes"}}));
  // Each label of the light was asked for with the flag 0x800; the web page of a marina is read
  // with 0.
  for (const std::uint32_t flags : chart.labelFlags) EXPECT_EQ(flags, 0x800u);
  // Another kind is a failed check.
  map::MarineRecord_t buoy = LightRecord();
  buoy.kind = 8;
  EXPECT_THROW(map::GetLightProperties(buoy, chart), glo::Assert_t);
}

TEST(NavaidProperties, EachLightGivesItsGroupWithSectorsInFull) {
  MarineTextsMap_t chart;
  const map::PropertyPoint_t point;
  // A navaid without any data gives an empty list, where a light record always has at least its
  // type line.
  EXPECT_TRUE(map::GetNavaidProperties(point, chart).empty());
  chart.navaid.foundationColour = 6;
  chart.navaid.shape = 2;
  // Printed as letters, in one line after the type of the Morse light. The other two lights do not
  // repeat it.
  chart.navaid.morse[0] = 'U';
  chart.navaid.morse[1] = 'V';
  map::NavaidLightEntry_t morse;
  morse.lightType = 11;
  // A single sector already gives a full sector line with its angles, where the light list above
  // would reduce it to a colour.
  morse.sectors = {{0, 900, 1, 0}};
  map::NavaidLightEntry_t second;
  second.lightType = 3;
  second.leadingAngle = 3600;
  second.sectors = {{100, 1200, 1, 300}};
  // This light has no type and no sectors and gives no lines for them. Its angle of 0 is left out
  // as well, unlike in the light list, so the period of 2.5 seconds is what remains.
  map::NavaidLightEntry_t third;
  third.leadingAngle = 0;
  third.period = 25;
  // The lines come light by light in this order, which is the only thing that ties a sector to its
  // light.
  chart.navaid.lights = {morse, second, third};
  EXPECT_EQ(map::GetNavaidProperties(point, chart),
            (map::PropertyList_t{{L"Foundation Color", L"Black-Yellow"},
                                 {L"Shape/Function", L"Cylindrical (Can) Buoy"},
                                 {L"Light Type", L"Morse Code"},
                                 {L"Morse Char", L"UV"},
                                 {L"Light Sector", L"Red, 0.0\u00B0 - 90.0\u00B0"},
                                 {L"Light Type", L"Flashing"},
                                 {L"Leading Angle", L"360.0 \u00B0"},
                                 {L"Light Sector", L"Red, 300nm, 10.0\u00B0 - 120.0\u00B0"},
                                 {L"Period", L"2.5secs"}}));
}

TEST(BuoyProperties, TheLightColourAlwaysAndRaconLast) {
  MarineTextsMap_t chart;
  map::MarineRecord_t buoy;
  buoy.kind = 8;
  // Colour code 0 still gives a line, with the text Unlit.
  EXPECT_EQ(map::GetBuoyProperties(buoy, chart), (map::PropertyList_t{{L"Light Color", L"Unlit"}}));
  buoy.period = 40;
  EXPECT_EQ(NamesOf(map::GetBuoyProperties(buoy, chart)), (std::vector<std::wstring>{L"Light Color", L"Period"}));
  // As with lights, the flashes are there but must not appear while the type is Morse.
  chart.flashes = {{5, 15}};
  buoy.lightType = 11;
  buoy.morseOrFlashes = 65;
  buoy.foundationColour = 1;
  buoy.lightColour = 3;
  buoy.racon = true;
  // The map has no label 4, so its text is empty; the note keeps its line because the number is
  // set.
  buoy.note = 4;
  EXPECT_EQ(map::GetBuoyProperties(buoy, chart), (map::PropertyList_t{{L"Foundation Color", L"Red"},
                                                                      {L"Light Color", L"White"},
                                                                      {L"Light Type", L"Morse Code \"65\""},
                                                                      {L"Period", L"4.0secs"},
                                                                      {L"Note", L""},
                                                                      {L"Racon", L"Yes"}}));
  // Type 1 is no Morse light, so the same 65 now merely turns the flash sequence on.
  buoy.lightType = 1;
  const map::PropertyList_t flashing = map::GetBuoyProperties(buoy, chart);
  // Stops the test if the line is missing, as the next check follows the pointer.
  ASSERT_NE(ValueOf(flashing, L"Flash Sequence"), nullptr);
  EXPECT_EQ(*ValueOf(flashing, L"Flash Sequence"), L"0.5secs, 1.5secs");
  EXPECT_THROW(map::GetBuoyProperties(LightRecord(), chart), glo::Assert_t);
}

TEST(ChartProperties, LinesInOrderWithTheirDefaults) {
  PropertyTextUnits_t units;
  MarineTextsMap_t chart;
  // Label 5 serves as the projection and label 6, further down, as the chart number: both are
  // label numbers and not values to print.
  chart.labels = {{5, L"Mercator"}, {6, L"Harbour Approaches"}};
  map::ChartInfo_t info;
  // Region 2 has no text, but its line stays in the list with an empty value. The edition date,
  // which is not set, is treated the same way.
  info.ialaRegion = 2;
  info.scale = 50000;
  info.soundingUnit = 2;
  info.projection = 5;
  info.ellipsoid = 26;
  info.printDate = (2010u << 16) | (12u << 8) | 3u;
  const map::PropertyList_t list = map::GetMarineChartProperties(info, chart);
  // The chart has no number yet, so the list starts with the scale.
  EXPECT_EQ(NamesOf(list), (std::vector<std::wstring>{L"Scale", L"IALA Region", L"Print Date", L"Edition Date",
                                                      L"Correction Date", L"Soundings Displayed in",
                                                      L"Soundings Stored in", L"Projection", L"Reference Ellipsoid",
                                                      L"WGS-84 Lat/Lon Delta"}));
  EXPECT_EQ(*ValueOf(list, L"Scale"), L"1:50000");
  EXPECT_EQ(*ValueOf(list, L"IALA Region"), L"");
  EXPECT_EQ(*ValueOf(list, L"Print Date"), map::FormatPackedDate(info.printDate));
  // The check above uses the same function on both sides and would pass with two empty texts; this
  // one rules that out.
  EXPECT_FALSE(ValueOf(list, L"Print Date")->empty());
  EXPECT_EQ(*ValueOf(list, L"Edition Date"), L"");
  EXPECT_EQ(*ValueOf(list, L"Soundings Displayed in"), L"Meters");
  EXPECT_EQ(*ValueOf(list, L"Projection"), L"Mercator");
  EXPECT_EQ(*ValueOf(list, L"Reference Ellipsoid"), L"WGS-84");
  // The stored unit is the chart's, whatever the setting.
  mat::GetUnitSettings().SetDepthUnits(mat::kFathomsDepth);
  const map::PropertyList_t fathoms = map::GetMarineChartProperties(info, chart);
  EXPECT_EQ(*ValueOf(fathoms, L"Soundings Stored in"), L"Meters");
  EXPECT_EQ(*ValueOf(fathoms, L"Soundings Displayed in"), L"Fathoms");
  // A number adds a line at the very front, before the scale.
  info.number = 6;
  info.ialaRegion = 1;
  info.soundingUnit = 9;
  const map::PropertyList_t numbered = map::GetMarineChartProperties(info, chart);
  EXPECT_EQ(numbered.front(), (std::pair<std::wstring, std::wstring>(L"Chart Number", L"Harbour Approaches")));
  EXPECT_EQ(*ValueOf(numbered, L"IALA Region"), L"B (Red to Starboard)");
  EXPECT_EQ(*ValueOf(numbered, L"Soundings Stored in"), L"Unknown");
}

TEST(ServiceTexts, MarinaChannelsAndServiceGroups) {
  MarineTextsMap_t chart;
  map::ExtendedPointInfo_t marina;
  marina.kind = 4;
  EXPECT_TRUE(map::GetMarinaProperties(marina, chart).empty());
  // Two regions packed into one byte: bits 4 and 5 belong to the monitored channel, bits 2 and 3
  // to the working one. Here they are 1, USA, and 3, International.
  marina.serviceFlags = (1 << 4) | (3 << 2);
  marina.monitoredChannel = 16;
  marina.workingChannel = 68;
  EXPECT_EQ(map::GetMarinaProperties(marina, chart),
            (map::PropertyList_t{{L"Monitored VHF Channel", L"16 USA"}, {L"Working VHF Channel", L"68 International"}}));
  struct Case_t {
    std::uint32_t services;
    std::uint8_t flags;
    map::PropertyList_t expected;
  };
  // Service bits count only when the flags contain 0x40: the last two cases have the same
  // services, and without that bit the list is empty. Names of one group share a line, joined by
  // commas. Bit 28 has no name and gives no line.
  const Case_t cases[] = {
      {(1u << 9) | (1u << 10) | (1u << 22), 0x40, {{L"Provisions", L"Groceries, Restaurant, Ice"}}},
      {1u << 28, 0x40, {}},
      {1u | (1u << 24), 0x40, {{L"Availability", L"Open All Year"}, {L"Credit Cards", L"Master Card"}}},
      {1u | (1u << 24), 0x00, {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.services);
    map::ExtendedPointInfo_t services;
    services.services = c.services;
    services.serviceFlags = c.flags;
    EXPECT_EQ(map::GetMarinaProperties(services, chart), c.expected);
  }
}

TEST(ServiceTexts, MarinaAddressLinesJoinPlaceAndRegion) {
  MarineTextsMap_t chart;
  chart.labels = {{1, L"Port Town"}, {2, L"Shire"}, {3, L""}, {4, L"555 0101"}, {5, L"www.marina.example"}};
  // Three places: one with town and region, one with a region alone, and one whose region number
  // leads to an empty text.
  mpl::CityInfo_t both, regionOnly, emptyRegion;
  both.label = 1;
  both.region = 2;
  regionOnly.region = 2;
  emptyRegion.label = 1;
  emptyRegion.region = 3;
  // City 11 gives the region without a comma. City 12 gives "Port Town, " with the comma at its
  // end, so the comma depends on the region's number being set and not on its text.
  chart.cities = {{10, both}, {11, regionOnly}, {12, emptyRegion}};
  map::ExtendedPointInfo_t marina;
  marina.street = L"1 Quay St";
  marina.city = 10;
  marina.postalCode = 7;
  marina.secondText = L"555 0100";
  marina.secondaryPhone = 4;
  marina.webPage = 5;
  marina.serviceFlags = 0x03;
  EXPECT_EQ(map::GetMarinaProperties(marina, chart),
            (map::PropertyList_t{{L"Street Address", L"1 Quay St"},
                                 {L"Location", L"Port Town, Shire"},
                                 {L"Postal Code", L"PC7"},
                                 {L"Phone Number", L"555 0100"},
                                 {L"Secondary Phone Number", L"555 0101"},
                                 {L"Web Page", L"www.marina.example"}}));
  // The web page is read as stored, the other labels in their long form.
  EXPECT_EQ(chart.labelFlags.back(), 0u);
  // A new record, so that the location is the only line it can give.
  map::ExtendedPointInfo_t place;
  place.city = 11;
  EXPECT_EQ(map::GetMarinaProperties(place, chart), (map::PropertyList_t{{L"Location", L"Shire"}}));
  place.city = 12;
  EXPECT_EQ(map::GetMarinaProperties(place, chart), (map::PropertyList_t{{L"Location", L"Port Town, "}}));
}

TEST(ServiceTexts, RecreationFacilitiesInBitOrder) {
  // Bit 12 has no name and is passed over.
  EXPECT_TRUE(map::GetRecreationFacilityNames(0x1000).empty());
  // 0x20001 is bits 0 and 17, named from the lowest bit up.
  EXPECT_EQ(map::GetRecreationFacilityNames(0x20001),
            (std::vector<std::wstring>{L"Boat Ramp", L"Handicapped Accessible"}));
  // Bits 18 to 31 lie beyond the named ones.
  EXPECT_TRUE(map::GetRecreationFacilityNames(0xFFFC0000u).empty());
}

TEST(ServiceTexts, TheProgramsTextsAppendTheBuildersLines) {
  map::PropertyTexts_t texts;
  map::PropertyList_t list{{L"Name", L"Channel"}};
  map::MarineRecord_t route;
  route.kind = 6;
  route.attributes = 0x100;
  // Adds to the list and keeps what it holds, so the name line must stay in front. 0x100 is bit 8,
  // the ferry.
  texts.AddRouteAttributes(list, route);
  EXPECT_EQ(list, (map::PropertyList_t{{L"Name", L"Channel"}, {L"Route Attribute", L"Ferry"}}));
  EXPECT_EQ(texts.GetFacilityServiceTexts(0x20), std::vector<std::wstring>{L"Marina"});
}

TEST(ChartProperties, TheDatumShiftIsInTheUsersLatLonFormatElseInDegreesAndMinutes) {
  MarineTextsMap_t chart;
  map::ChartInfo_t info;
  info.latitudeDelta = 12345;
  info.longitudeDelta = -67890;
  // Both deltas go into one position, so the shift can be formatted like a pair of coordinates,
  // sign included.
  const geo::Position_t delta(info.latitudeDelta, info.longitudeDelta);
  // The list is a temporary that lives to the end of this statement. The text is copied out before
  // that, so the pointer from ValueOf does not outlast it.
  const auto shown = [&] { return *ValueOf(map::GetMarineChartProperties(info, chart), L"WGS-84 Lat/Lon Delta"); };
  const auto in = [&](const geo::Grid_t& grid) { return grid.Format(delta, geo::GetWgs84Datum()).text; };
  geo::Settings_t& settings = geo::GetSettings();
  // A UTM grid cannot express a latitude and longitude shift, so degrees and minutes are expected
  // instead.
  settings.SetGrid(geo::kGridUtm);
  EXPECT_EQ(shown(), in(geo::GetLatLonDegMinsGrid()));
  settings.SetGrid(geo::kGridLatLonDMS);
  EXPECT_EQ(shown(), in(geo::GetLatLonDMSGrid()));
  // Shows that the two formats differ for this shift; if they were alike, the checks above could
  // not tell them apart.
  EXPECT_NE(in(geo::GetLatLonDMSGrid()), in(geo::GetLatLonDegMinsGrid()));
  // The grid setting belongs to the whole process, so tests that run later find degrees and
  // minutes.
  settings.SetGrid(geo::kGridLatLonDegMins);
}

TEST(MarinePropertyLists, EngineRecordsGiveTheFieldsTheListsRead) {
  PropertyTextUnits_t units;
  // The braces set the fields to zero, so what the test does not fill in adds no lines.
  MDB_aux_info_type route{};
  route.kind = 6;
  route.flags = 0x0201;
  route.unit = 2;
  route.value_kind = 3;  // depth and direction
  // Two numbers in one field: the direction in the upper 16 bits and the depth in the lower 16.
  // They are joined as unsigned and then converted to the field's signed type.
  route.value = static_cast<std::int32_t>((1234u << 16) | 25u);
  EXPECT_EQ(map::GetRouteLineProperties(map::MakeMarineRecord(route, 40)),
            (map::PropertyList_t{{L"Direction", L"123.4 \u00B0"},
                                 {L"Depth", DepthIn(25)},
                                 {L"Route Attribute", L"Deep Water Route"},
                                 {L"Route Attribute", L"Radar Reference Line"}}));
  MDB_aux_info_type hazard{};
  hazard.kind = 9;
  hazard.flag = 4;
  // The same field that says what a route's value holds becomes the depth kind of a hazard.
  hazard.value_kind = 3;
  const map::MarineRecord_t h = map::MakeMarineRecord(hazard, 41);
  // For a hazard the index is the number passed in, while the recreation record below carries its
  // facility bits there.
  EXPECT_EQ(h.index, 41u);
  EXPECT_EQ(h.accuracy, 4);
  EXPECT_EQ(h.depthKind, 3);
  MDB_aux_info_type recreation{};
  recreation.kind = 10;
  // For kind 10 the value ends up in index in place of the 42 passed in, as the names read from it
  // below show.
  recreation.value = 0x20001;
  EXPECT_EQ(map::GetRecreationFacilityNames(map::MakeMarineRecord(recreation, 42).index),
            (std::vector<std::wstring>{L"Boat Ramp", L"Handicapped Accessible"}));
}
