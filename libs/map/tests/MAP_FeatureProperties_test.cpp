/*
 * Tests how properties of map points, lines, areas, addresses and streets are chosen, formatted
 * and shown, along with the nearest-leg search and pick boxes used to find them. A fake map
 * supplies the records and can throw on a read, while a fake display provider notes which
 * operation it was asked for. The code under test finds the provider through one global slot, so a
 * test that fills the slot has to empty it again. Tests built on the fixture get this done for
 * them, and one test relies on finding the slot empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fil/FIL_FileError.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/features/MAP_NearestSearch.h"
#include "map/features/MAP_PropertyTexts.h"
#include "map/features/MAP_TextEntities.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mpl/MPL_Exception.h"

namespace {

// A map whose reads the test sets; a read can be made to throw.
class PropertyMap_t : public map::PropertyMapIntf_t {
 public:
  std::map<std::uint32_t, std::wstring> labels;
  std::map<std::uint32_t, mpl::CityInfo_t> cities;
  std::map<std::uint32_t, std::wstring> postalCodes;
  bool postalCodeFirst = false;
  map::ExtendedPointInfo_t extended;
  // A hook that throws stands for a failing map. The overrides that return a constant or a plain
  // member do not run it, so they answer even then.
  std::function<void()> onRead;  // runs before every read
  int extendedReads = 0;

  // The second argument is ignored, and label texts and label names come from the same table.
  std::wstring GetLabelText(std::uint32_t label, std::uint32_t) override { return Read(labels, label); }
  std::wstring GetLabelName(std::uint32_t label) override { return Read(labels, label); }
  mpl::CityInfo_t GetCityInfo(std::uint32_t city) override {
    Touch();
    // Unlike the text tables, a missing city throws std::out_of_range, so a test must fill cities
    // before it has an index looked up.
    return cities.at(city);
  }
  std::wstring PostalCode(std::uint32_t id) override { return Read(postalCodes, id); }
  bool GetInfoFlagBit13() override { return postalCodeFirst; }
  std::uint16_t GetCodePage() override { return 1252; }
  map::ExtendedPointInfo_t GetExtendedPointInfo(const map::PropertyPoint_t&, std::uint32_t flags) override {
    Touch();
    // Checked here so that each test reaching an extended read also checks the flags passed. A
    // mismatch fails the test but still returns the record.
    EXPECT_EQ(flags, 0x804u);
    // Counted after Touch, so a read that throws is not counted.
    ++extendedReads;
    return extended;
  }
  std::int32_t GetHighwayLabel(std::uint32_t) override { return -1; }
  std::vector<map::ExitFacility_t> GetExitFacilities(std::uint32_t) override { return {}; }
  map::ChartInfo_t GetChartInfo(std::uint32_t) override { return {}; }
  std::vector<map::TextEntity_t> GetTextEntities(std::uint32_t) override { return {}; }
  mpl::Clearance_t GetClearance(std::int32_t) override {
    Touch();
    // The same clearance for any index; the tests only care whether it was read and passed on.
    return mpl::Clearance_t(0, 10, 20, 30, 40);
  }

 private:
  void Touch() {
    // Calling an empty std::function throws std::bad_function_call, hence the test before the
    // call.
    if (onRead) onRead();
  }
  // A missing key gives an empty text rather than an error.
  std::wstring Read(const std::map<std::uint32_t, std::wstring>& table, std::uint32_t key) {
    Touch();
    auto it = table.find(key);
    return it == table.end() ? std::wstring() : it->second;
  }
};

// Records which operation was asked, with the records it got.
class RecordingProvider_t : public map::PropertiesDisplayProviderIntf_t {
 public:
  // Names in the order of the calls. Errors go to their own list, so a test can tell a shown page
  // from a shown error.
  std::vector<std::string> calls;
  std::vector<std::wstring> errors;
  map::AddressRecord_t streetFirst, streetSecond;
  // Holds the value of the latest obstruction call, and clearing calls does not reset it.
  bool obstructionIsPoint = false;
  std::int32_t tideStation = 0;

  void DisplayAddress(const std::wstring&, const map::AddressRecord_t&, const map::AddressRecord_t&,
                      map::PropertyMapIntf_t&) override {
    calls.push_back("Address");
  }
  void DisplayPoint(const std::wstring&, const map::PropertyPoint_t&, const map::ExtendedPointInfo_t&,
                    map::PropertyMapIntf_t&) override {
    calls.push_back("Point");
  }
  void DisplayExit(const std::wstring&, const geo::Position_t&, const map::ExtendedPointInfo_t&,
                   map::PropertyMapIntf_t&) override {
    calls.push_back("Exit");
  }
  void DisplayRouteAttributes(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&) override {
    calls.push_back("RouteAttributes");
  }
  void DisplayDepth(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&) override {
    calls.push_back("Depth");
  }
  void DisplayObstruction(const std::wstring&, const geo::Position_t&, bool isPoint, std::uint16_t, std::uint8_t,
                          const map::MarineRecord_t&) override {
    obstructionIsPoint = isPoint;
    calls.push_back("Obstruction");
  }
  void DisplayServices(const std::wstring&, const geo::Position_t&, const map::ExtendedPointInfo_t&,
                       map::PropertyMapIntf_t&) override {
    calls.push_back("Services");
  }
  void DisplayLight(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                    map::PropertyMapIntf_t&) override {
    calls.push_back("Light");
  }
  void DisplayBuoy(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                   map::PropertyMapIntf_t&) override {
    calls.push_back("Buoy");
  }
  void DisplayTideStation(const std::wstring&, const geo::Position_t&, std::int32_t station,
                          map::PropertyMapIntf_t&) override {
    tideStation = station;
    calls.push_back("TideStation");
  }
  void DisplayFacility(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&) override {
    calls.push_back("Facility");
  }
  void DisplayTideStationNotes(const std::wstring&, std::int32_t, std::uint32_t, map::PropertyMapIntf_t&,
                               const glo::Optional_t<std::wstring>&) override {
    calls.push_back("TideStationNotes");
  }
  void DisplayParagraph(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                        map::PropertyMapIntf_t&) override {
    calls.push_back("Paragraph");
  }
  void DisplayChart(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                    map::PropertyMapIntf_t&) override {
    calls.push_back("Chart");
  }
  void DisplayOtherMarineAttributes(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                                    map::PropertyMapIntf_t&) override {
    calls.push_back("OtherMarineAttributes");
  }
  void DisplayNavaid(const std::wstring&, const map::PropertyPoint_t&, map::PropertyMapIntf_t&) override {
    calls.push_back("Navaid");
  }
  void DisplayPlainPoint(const std::wstring&, const geo::Position_t&, std::uint16_t, std::uint8_t,
                         const std::wstring&) override {
    calls.push_back("PlainPoint");
  }
  void DisplayStreet(const std::wstring&, const map::AddressRecord_t& first,
                     const map::AddressRecord_t& second) override {
    streetFirst = first;
    streetSecond = second;
    calls.push_back("Street");
  }
  void DisplayClearance(const std::wstring&, const mpl::Clearance_t&, const geo::Position_t&) override {
    calls.push_back("Clearance");
  }
  void DisplayError(const glo::Exception_t& error) override { errors.push_back(error.GetMessage()); }
};

// Installs a recording provider for one test and empties the slot after.
class FeatureProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept under its concrete type so that the tests can read the recorded fields through
    // Provider().
    m_provider = new RecordingProvider_t;
    map::GetPropertiesDisplayProvider() = m_provider;
  }
  // The slot outlives the fixture. A provider left in it would break the test that asserts an
  // empty slot.
  void TearDown() override { map::GetPropertiesDisplayProvider() = nullptr; }
  RecordingProvider_t& Provider() { return *m_provider; }

 private:
  glo::SmartPtr_t<RecordingProvider_t> m_provider;
};

// The default type is an ordinary one for these tests; 315 is passed where its special treatment
// matters.
map::PropertyPoint_t MarinePoint(std::uint8_t kind, std::uint16_t type = 0x100) {
  map::PropertyPoint_t point;
  point.type = type;
  point.marine.kind = kind;
  return point;
}

map::PropertyFeature_t MarineFeature(std::uint8_t kind) {
  map::PropertyFeature_t feature;
  feature.type = 0x20;
  feature.marine.kind = kind;
  return feature;
}

TEST(FeaturePropertiesText, AddressTexts) {
  struct Case_t {
    std::wstring first, second, city, region, postal, last;
    bool postalFirst;
    std::wstring expected;
  };
  // Lines are joined by CR LF and an empty part leaves no blank line. The comma appears only
  // between a city and a region: with no city, "Westshire" and "40210" give "Westshire 40210", or
  // "40210 Westshire" when the postal code goes first. The last text always gets a line of its
  // own.
  const Case_t cases[] = {
      {L"", L"Harbour Inn", L"", L"", L"", L"", false, L"Harbour Inn"},
      {L"", L"Harbour Inn", L"", L"", L"", L"", true, L"Harbour Inn"},
      {L"Inn", L"1 Quay St", L"Ardmore", L"Westshire", L"AB1 2CD", L"", false,
       L"Inn\r\n1 Quay St\r\nArdmore, Westshire AB1 2CD"},
      {L"Inn", L"1 Quay St", L"Ardmore", L"Westshire", L"40210", L"", true,
       L"Inn\r\n1 Quay St\r\n40210 Ardmore, Westshire"},
      {L"", L"Inn", L"", L"Westshire", L"", L"", false, L"Inn\r\nWestshire"},
      {L"", L"Inn", L"", L"Westshire", L"40210", L"", false, L"Inn\r\nWestshire 40210"},
      {L"", L"Inn", L"Ardmore", L"", L"", L"", false, L"Inn\r\nArdmore"},
      {L"", L"", L"", L"", L"40210", L"", false, L"40210"},
      {L"", L"", L"", L"", L"40210", L"", true, L"40210"},
      {L"Inn", L"Quay St", L"", L"", L"40210", L"", true, L"Inn\r\nQuay St\r\n40210"},
      {L"Inn", L"Quay St", L"", L"Westshire", L"40210", L"", true, L"Inn\r\nQuay St\r\n40210 Westshire"},
      {L"Inn", L"Quay St", L"Ardmore", L"", L"", L"5551234", false, L"Inn\r\nQuay St\r\nArdmore\r\n5551234"},
      {L"Inn", L"Quay St", L"", L"", L"", L"5551234", true, L"Inn\r\nQuay St\r\n5551234"},
      {L"Inn", L"", L"Ardmore", L"", L"", L"Open late", false, L"Inn\r\nArdmore\r\nOpen late"},
      {L"", L"", L"", L"", L"", L"", false, L""},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(map::FormatAddressText(c.first, c.second, c.city, c.region, c.postal, c.last, c.postalFirst),
              c.expected);
  }
}

TEST(FeaturePropertiesText, AddressTextsFollowTheMapsPostalCodeOrderAndItsLabels) {
  PropertyMap_t map;
  map.labels = {{7, L"Ardmore"}, {8, L"Westshire"}};
  // Each city holds two label numbers, the city name and then the region, with -1 for none. City 3
  // therefore reads "Ardmore" and "Westshire", city 4 has no region and city 5 has no name.
  map.cities = {{3, {7, 8}}, {4, {7, -1}}, {5, {-1, 8}}};
  map.postalCodes = {{9, L"40210"}};
  const map::AddressTexts_t full = map::ReadAddressTexts(map, 3, 9);
  EXPECT_EQ(full.city, L"Ardmore");
  EXPECT_EQ(full.region, L"Westshire");
  EXPECT_EQ(full.postalCode, L"40210");
  EXPECT_EQ(map::FormatAddressText(L"", L"Inn", full.city, full.region, full.postalCode, L"", map),
            L"Inn\r\nArdmore, Westshire 40210");
  // This overload takes the order from the map's flag instead of a bool argument, so the same
  // texts now come out with the postal code in front.
  map.postalCodeFirst = true;
  EXPECT_EQ(map::FormatAddressText(L"", L"Inn", full.city, full.region, full.postalCode, L"", map),
            L"Inn\r\n40210 Ardmore, Westshire");

  // An index of -1 means no record. The fake has no such city and would throw if asked for it.
  const map::AddressTexts_t none = map::ReadAddressTexts(map, -1, -1);
  EXPECT_TRUE(none.city.empty() && none.region.empty() && none.postalCode.empty());
  EXPECT_EQ(map::ReadAddressTexts(map, 4, -1).region, L"");
  EXPECT_EQ(map::ReadAddressTexts(map, 5, -1).city, L"");
  EXPECT_EQ(map::ReadAddressTexts(map, 5, -1).region, L"Westshire");
}

TEST(FeaturePropertiesRules, SpecialMarineKinds) {
  // Runs past 15, the highest special kind, so that the kinds above it are checked as well.
  for (int kind = 0; kind < 20; ++kind) {
    const bool always = (kind >= 6 && kind <= 12) || kind == 15;
    const bool pointsOnly = kind == 2 || kind == 3;
    EXPECT_EQ(map::IsSpecialMarineKind(true, static_cast<std::uint8_t>(kind)), always || pointsOnly) << kind;
    EXPECT_EQ(map::IsSpecialMarineKind(false, static_cast<std::uint8_t>(kind)), always) << kind;
  }
}

TEST(FeaturePropertiesRules, WithoutProviderNothingIsShownButTheMapStillAnswers) {
  // Fatal on purpose: with a provider installed, the zeros expected below would say nothing.
  ASSERT_FALSE(map::GetPropertiesDisplayProvider());
  PropertyMap_t map;
  map.extended.kind = 1;
  map::PropertyPoint_t point;
  point.extendedRecord = 12;
  EXPECT_TRUE(map::HasPointProperties(point, map));
  // Same point, different extended kind: 1 counts as properties and 5 does not, so the answer
  // comes from the record and not from the mere link to it.
  map.extended.kind = 5;
  EXPECT_FALSE(map::HasPointProperties(point, map));
  EXPECT_TRUE(map::HasPointProperties(MarinePoint(7), map));
  EXPECT_TRUE(map::HasLineProperties(MarineFeature(8), map));

  // Back to a kind that has properties, so the zeros below come from the empty slot and not from
  // the record.
  map.extended.kind = 1;
  EXPECT_EQ(map::ShowPointProperties(L"Exit 4", point, map), 0);
  EXPECT_EQ(map::ShowPointProperties(L"Light", MarinePoint(7), map), 0);
  EXPECT_EQ(map::ShowLineProperties(L"Cable", MarineFeature(9), map, {}), 0);
  EXPECT_EQ(map::ShowAreaProperties(L"Zone", MarineFeature(9), map, {}), 0);
  EXPECT_EQ(map::ShowAddressProperties(L"1 Quay St", {}, map, {}), 0);
  EXPECT_EQ(map::ShowStreetProperties(L"Quay St", {}, {}), 0);
  // Nothing was read for a page that cannot be shown.
  EXPECT_EQ(map.extendedReads, 2);
}

TEST(FeaturePropertiesRules, WhoHasProperties) {
  PropertyMap_t map;
  map::PropertyPoint_t withClearance;
  withClearance.clearance = 3;
  // A navaid needs both record kind 4 and a linked record. The unlinked point below has only the
  // first and counts as nothing.
  map::PropertyPoint_t navaid;
  navaid.recordKind = 4;
  navaid.linkedRecord = 2;
  map::PropertyPoint_t unlinked;
  unlinked.recordKind = 4;
  // Type 315 with a depth record is refused outright: even the clearance set on the next line does
  // not bring it back.
  map::PropertyPoint_t depth315 = MarinePoint(2, 315);
  depth315.clearance = 3;
  struct Case_t {
    const char* what;
    map::PropertyPoint_t point;
    bool has;
  };
  const Case_t points[] = {
      {"depth", MarinePoint(2), true},
      {"height", MarinePoint(3), true},
      {"type 315 with a depth record", MarinePoint(2, 315), false},
      {"type 315 even with a clearance", depth315, false},
      {"navaid", navaid, true},
      {"record kind 4 without a link", unlinked, false},
      {"clearance only", withClearance, true},
      {"nothing at all", map::PropertyPoint_t{}, false},
      {"kind 4", MarinePoint(4), false},
      {"kind 5", MarinePoint(5), false},
      {"kind 13", MarinePoint(13), false},
      {"kind 14", MarinePoint(14), false},
  };
  for (const Case_t& c : points) EXPECT_EQ(map::HasPointProperties(c.point, map), c.has) << c.what;

  // Kinds 4, 5, 13 and 14 leave the point to its other records.
  for (std::uint8_t kind : {4, 5, 13, 14}) {
    map::PropertyPoint_t point = MarinePoint(kind);
    point.clearance = 1;
    EXPECT_TRUE(map::HasPointProperties(point, map)) << int(kind);
    point.clearance = -1;
    point.extendedRecord = 6;
    map.extended.kind = 4;
    EXPECT_TRUE(map::HasPointProperties(point, map)) << int(kind);
  }
  // The extended record decides by its kind; a damaged map answers no.
  map::PropertyPoint_t extended;
  extended.extendedRecord = 6;
  for (int kind = 0; kind < 8; ++kind) {
    map.extended.kind = static_cast<std::uint8_t>(kind);
    // Kinds 0 to 4 have properties; 5, 6 and 7 do not.
    EXPECT_EQ(map::HasPointProperties(extended, map), kind <= 4) << kind;
  }
  // The engine error has to be turned into a plain "no" inside HasPointProperties, because a throw
  // reaching this test would fail it.
  map.onRead = [] { throw mpl::MdbException_t(__FILE__, __LINE__, 2, L"bad record"); };
  EXPECT_FALSE(map::HasPointProperties(extended, map));
  // Without this the hook would go on throwing in the checks that follow.
  map.onRead = nullptr;

  // Depths are shown for points only.
  EXPECT_FALSE(map::HasLineProperties(MarineFeature(2), map));
  EXPECT_FALSE(map::HasAreaProperties(MarineFeature(3), map));
  map::PropertyFeature_t cleared = MarineFeature(2);
  // Zero is a valid clearance index; -1 is the value that means none. Kind 2 gives a line or area
  // nothing by itself, so the two answers below rest on the clearance alone.
  cleared.clearance = 0;
  EXPECT_TRUE(map::HasLineProperties(cleared, map));
  EXPECT_TRUE(map::HasAreaProperties(cleared, map));
  EXPECT_TRUE(map::HasAreaProperties(MarineFeature(12), map));
  EXPECT_FALSE(map::HasAreaProperties(MarineFeature(13), map));
}

TEST_F(FeatureProperties, EachMarineKindReachesItsProviderOperation) {
  struct Case_t {
    std::uint8_t kind;
    const char* point;  // nullptr: nothing shown
    const char* lineOrArea;
  };
  // Kinds 2 and 3 reach a page only from a point. The others go to the same operation whether they
  // come from a point, a line or an area.
  const Case_t cases[] = {
      {2, "Depth", nullptr},
      {3, "Depth", nullptr},
      {6, "RouteAttributes", "RouteAttributes"},
      {7, "Light", "Light"},
      {8, "Buoy", "Buoy"},
      {9, "Obstruction", "Obstruction"},
      {10, "Facility", "Facility"},
      {11, "Chart", "Chart"},
      {12, "Paragraph", "Paragraph"},
      {15, "OtherMarineAttributes", "OtherMarineAttributes"},
  };
  PropertyMap_t map;
  for (const Case_t& c : cases) {
    // The provider is shared by all rounds, so the record of the previous kind has to go first.
    Provider().calls.clear();
    EXPECT_EQ(map::ShowPointProperties(L"Feature", MarinePoint(c.kind), map), c.point ? 1 : 0) << int(c.kind);
    EXPECT_EQ(map::ShowLineProperties(L"Feature", MarineFeature(c.kind), map, {}), c.lineOrArea ? 1 : 0);
    EXPECT_EQ(map::ShowAreaProperties(L"Feature", MarineFeature(c.kind), map, {}), c.lineOrArea ? 1 : 0);
    // Built in the order of the three calls above: the point, then the line and the area. Kind 7
    // expects "Light" three times, kind 2 expects a single "Depth".
    std::vector<std::string> expected;
    if (c.point) expected.push_back(c.point);
    if (c.lineOrArea) expected.insert(expected.end(), 2, c.lineOrArea);
    EXPECT_EQ(Provider().calls, expected) << int(c.kind);
  }
  Provider().calls.clear();
  // The name of the operation is the same for both shapes, so the isPoint argument is checked
  // separately.
  map::ShowPointProperties(L"Wreck", MarinePoint(9), map);
  EXPECT_TRUE(Provider().obstructionIsPoint);
  map::ShowAreaProperties(L"Wreck", MarineFeature(9), map, {});
  EXPECT_FALSE(Provider().obstructionIsPoint);
  // A point of type 315 with a depth record shows nothing.
  Provider().calls.clear();
  EXPECT_EQ(map::ShowPointProperties(L"Sounding", MarinePoint(2, 315), map), 0);
  EXPECT_TRUE(Provider().calls.empty());
}

TEST_F(FeatureProperties, PointsWithoutSpecialMarineRecords) {
  PropertyMap_t map;
  // The marine kinds used here, 4, 5, 13 and 14, are not special, so the choice falls to the
  // point's other records.
  map::PropertyPoint_t navaid = MarinePoint(4);
  navaid.recordKind = 4;
  navaid.linkedRecord = 1;
  map::PropertyPoint_t cleared = MarinePoint(13);
  cleared.clearance = 2;
  // With no other record the point still gets a plain page and the result 1, although
  // HasPointProperties answers false for a point like this.
  map::PropertyPoint_t plain = MarinePoint(14);
  map::PropertyPoint_t extended = MarinePoint(5);
  extended.extendedRecord = 9;
  extended.tideStation = 77;
  struct Case_t {
    map::PropertyPoint_t point;
    std::uint8_t extendedKind;
    const char* shown;
  };
  // For the extended point the record's kind picks the page: 0 and 2 give Point, 1 Exit, 3
  // TideStation and 4 Services. Kind 5 shows nothing at all and does not fall back to the plain
  // page.
  const Case_t cases[] = {
      {navaid, 0, "Navaid"},      {cleared, 0, "Clearance"}, {plain, 0, "PlainPoint"},
      {extended, 0, "Point"},     {extended, 1, "Exit"},     {extended, 2, "Point"},
      {extended, 3, "TideStation"}, {extended, 4, "Services"}, {extended, 5, nullptr},
  };
  for (const Case_t& c : cases) {
    Provider().calls.clear();
    map.extended.kind = c.extendedKind;
    EXPECT_EQ(map::ShowPointProperties(L"Feature", c.point, map), c.shown ? 1 : 0);
    EXPECT_EQ(Provider().calls, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{})
        << int(c.extendedKind);
  }
  // The number comes from the point itself, not from the extended record. It was stored in the
  // round with kind 3, and no later round overwrites it.
  EXPECT_EQ(Provider().tideStation, 77);

  map::PropertyFeature_t line;
  line.clearance = 4;
  Provider().calls.clear();
  EXPECT_EQ(map::ShowLineProperties(L"Bridge", line, map, {}), 1);
  // A line has no plain page: without a clearance or a special marine kind it shows nothing and
  // returns 0. The list below therefore still holds just the bridge's entry.
  line.clearance = -1;
  EXPECT_EQ(map::ShowLineProperties(L"Road", line, map, {}), 0);
  EXPECT_EQ(Provider().calls, std::vector<std::string>{"Clearance"});
}

TEST_F(FeatureProperties, AddressesAndStreets) {
  PropertyMap_t map;
  EXPECT_EQ(map::ShowAddressProperties(L"1 Quay St", {3, 4}, map, {}), 1);
  // The records differ in their first field, city, so that the checks below can tell which one
  // arrived where.
  EXPECT_EQ(map::ShowStreetProperties(L"Quay St", {1, 2}, {5, 6}), 1);
  EXPECT_EQ(Provider().calls, (std::vector<std::string>{"Address", "Street"}));
  // The street's records reach the provider exchanged.
  EXPECT_EQ(Provider().streetFirst.city, 5);
  EXPECT_EQ(Provider().streetSecond.city, 1);
}

TEST_F(FeatureProperties, ARemovedCardShowsNothingAndRaisesNothing) {
  PropertyMap_t map;
  // The extended record and the clearance are both read through the hook, so the exception comes
  // up before the provider is asked for a page. It must end as a result of 0, with neither a page
  // nor an error shown.
  map.onRead = [] { throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"card removed"); };
  map::PropertyPoint_t extended;
  extended.extendedRecord = 1;
  map::PropertyPoint_t cleared;
  cleared.clearance = 1;
  map::PropertyFeature_t line;
  line.clearance = 1;
  EXPECT_EQ(map::ShowPointProperties(L"Inn", extended, map), 0);
  EXPECT_EQ(map::ShowPointProperties(L"Bridge", cleared, map), 0);
  EXPECT_EQ(map::ShowLineProperties(L"Bridge", line, map, {}), 0);
  EXPECT_TRUE(Provider().calls.empty());
  EXPECT_TRUE(Provider().errors.empty());
}

// The provider's own reads (its dialogs read the map) are guarded alike.
class ThrowingProvider_t : public RecordingProvider_t {
 public:
  // Must be set before DisplayAddress runs, since calling it empty throws std::bad_function_call.
  // The override records no call of its own.
  std::function<void()> toThrow;
  void DisplayAddress(const std::wstring&, const map::AddressRecord_t&, const map::AddressRecord_t&,
                      map::PropertyMapIntf_t&) override {
    toThrow();
  }
};

TEST(FeaturePropertiesErrors, AnEngineErrorIsShownToTheUserAndTheProgramGoesOn) {
  // Installed by hand because the fixture would put in the plain recording provider. The last line
  // of the test empties the slot in its place.
  glo::SmartPtr_t<ThrowingProvider_t> provider = new ThrowingProvider_t;
  map::GetPropertiesDisplayProvider() = provider;
  PropertyMap_t map;
  map.onRead = [] { throw mpl::MdbException_t(__FILE__, __LINE__, 1, L"damaged map"); };
  map::PropertyPoint_t extended;
  extended.extendedRecord = 1;
  // Here the map read fails, before a page is opened. The exception is caught, its message goes to
  // DisplayError and the result is 0.
  EXPECT_EQ(map::ShowPointProperties(L"Inn", extended, map), 0);
  // Now the provider itself fails while showing a page. The map hook is still set to "damaged
  // map", so "damaged label" as the second message shows that the error came from the provider.
  provider->toThrow = [] { throw mpl::MdbException_t(__FILE__, __LINE__, 1, L"damaged label"); };
  EXPECT_EQ(map::ShowAddressProperties(L"1 Quay St", {}, map, {}), 0);
  // Fatal, because the next lines index both entries.
  ASSERT_EQ(provider->errors.size(), 2u);
  // rfind with position 0 tests for a prefix, so the message may carry more after the given text.
  EXPECT_EQ(provider->errors[0].rfind(L"damaged map", 0), 0u);
  EXPECT_EQ(provider->errors[1].rfind(L"damaged label", 0), 0u);
  // A removed card is quiet there too; other failures are the caller's.
  provider->toThrow = [] { throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"gone"); };
  EXPECT_EQ(map::ShowAddressProperties(L"1 Quay St", {}, map, {}), 0);
  EXPECT_EQ(provider->errors.size(), 2u);
  // A plain glo::Exception_t is neither reported nor swallowed; it passes through to the caller.
  provider->toThrow = [] { throw glo::Exception_t(__FILE__, __LINE__, L"other"); };
  EXPECT_THROW(map::ShowAddressProperties(L"1 Quay St", {}, map, {}), glo::Exception_t);
  map::GetPropertiesDisplayProvider() = nullptr;
}

TEST(FeaturePropertiesText, ExitTexts) {
  EXPECT_EQ(map::GetExitFacilityTypeText(0), L"24-hour Diesel Fuel With Restaurant");
  EXPECT_EQ(map::GetExitFacilityTypeText(13), L"Fast Food");
  // The first value past the known types gives an empty text instead of an error, as 7 does for
  // the directions below.
  EXPECT_EQ(map::GetExitFacilityTypeText(14), L"");
  EXPECT_EQ(map::GetExitDirectionText(0, L"Exit 12"), L"North of Exit 12");
  EXPECT_EQ(map::GetExitDirectionText(6, L"Exit 12"), L"Both Side of Exit 12");
  EXPECT_EQ(map::GetExitDirectionText(7, L"Exit 12"), L"");
}

TEST(TextEntities, ParagraphsEndWithOneEmptyLine) {
  struct Case_t {
    std::string text;
    std::wstring paragraph;
  };
  // Byte 3 becomes a CR LF, and breaks are added only as far as needed: "Ends" gets two, "Ends"
  // with one break gets one more, and with two it gets none. The very short texts "\x03" and
  // "A\x03" keep their single break. The last literal is split in two because the c of "cluse"
  // would otherwise be read as part of the hex escape.
  const Case_t cases[] = {
      {"", L"\r\n\r\n"},
      {"A", L"A\r\n\r\n"},
      {"Caution", L"Caution\r\n\r\n"},
      {"Line one\x03Line two", L"Line one\r\nLine two\r\n\r\n"},
      {"Ends\x03", L"Ends\r\n\r\n"},
      {"Ends\x03\x03", L"Ends\r\n\r\n"},
      {"\x03", L"\r\n"},
      {"A\x03", L"A\r\n"},
      {"\xC9" "cluse", L"\u00C9cluse\r\n\r\n"},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(map::MakeTextEntityParagraph({c.text, 0}, 1252), c.paragraph) << c.text;
  }
}

TEST(TextEntities, AppendedTextAndLayout) {
  std::wstring text = L"Before";
  EXPECT_TRUE(map::AppendTextEntities(text, {}, 1252).empty());
  EXPECT_EQ(text, L"Before");
  // Trailing breaks that were there before must stay when there is no entity to append; trimming
  // belongs to an appended entity.
  std::wstring broken = L"Before\r\n\r\n";
  EXPECT_TRUE(map::AppendTextEntities(broken, {}, 1252).empty());
  EXPECT_EQ(broken, L"Before\r\n\r\n");

  std::wstring notes;
  const std::vector<map::TextEntity_t> entities = {
      {"Left", 0}, {"Right", 1}, {"Centre", 2}, {"Plain", 3}, {"Table", 4}, {"Other", 9}};
  const std::vector<map::TextEntityRun_t> runs = map::AppendTextEntities(notes, entities, 1252);
  // Each paragraph keeps its two breaks except the last, whose breaks are cut off.
  EXPECT_EQ(notes, L"Left\r\n\r\nRight\r\n\r\nCentre\r\n\r\nPlain\r\n\r\nTable\r\n\r\nOther");
  ASSERT_EQ(runs.size(), 6u);
  // Layout 1 aligns right and 2 centres; the other values tried here align left, the unknown 9
  // included. Layout 4 differs by its fixed-width face.
  const map::TextAlign_t aligns[] = {map::TextAlign_t::kLeft, map::TextAlign_t::kRight, map::TextAlign_t::kCentre,
                                     map::TextAlign_t::kLeft, map::TextAlign_t::kLeft,  map::TextAlign_t::kLeft};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].align, aligns[i]) << i;
    EXPECT_EQ(runs[i].face, i == 4 ? L"Courier New" : L"MS Shell Dlg") << i;
  }
  // A run covers its own breaks: "Left" and its breaks take 8 characters, so run 1 starts at 8 and
  // is 9 long. The last run is shortened along with the text, so it never points past the end.
  EXPECT_EQ(notes.substr(runs[1].start, runs[1].length), L"Right\r\n\r\n");
  EXPECT_EQ(notes.substr(runs[5].start, runs[5].length), L"Other");

  // Only the last entity's two breaks go, and only breaks.
  std::wstring more = L"Head\r\n";
  // Three breaks already end the paragraph, so none is added; cutting two leaves "Tail" with one.
  // The break after "Head" is not touched.
  map::AppendTextEntities(more, {{"Tail\x03\x03\x03", 0}}, 1252);
  EXPECT_EQ(more, L"Head\r\nTail\r\n");
  std::wstring shortText;
  // The paragraph is a single break, too short for two to be cut, so it stays and the run has
  // length 2.
  const auto shortRuns = map::AppendTextEntities(shortText, {{"\x03", 1}}, 1252);
  EXPECT_EQ(shortText, L"\r\n");
  ASSERT_EQ(shortRuns.size(), 1u);
  EXPECT_EQ(shortRuns[0].length, 2u);
}

TEST(NearestSearch, RoutePickRadiusFollowsTheSymbolSize) {
  map::DisplaySettings_t& settings = map::DisplaySettings_t::Instance();
  // The settings object is shared by the whole program, so the size is put back at the end. The
  // checks in the loop are non-fatal, which lets a failed one still reach that line.
  const map::DisplaySettings_t::IconSize_t before = settings.GetIconSize();
  const std::pair<map::DisplaySettings_t::IconSize_t, std::int32_t> cases[] = {
      {map::DisplaySettings_t::kIconVerySmall, 8}, {map::DisplaySettings_t::kIconSmall, 12},
      {map::DisplaySettings_t::kIconNormal, 16},   {map::DisplaySettings_t::kIconLarge, 20},
      {map::DisplaySettings_t::kIconVeryLarge, 24}};
  for (const auto& [size, radius] : cases) {
    settings.SetIconSize(size);
    EXPECT_EQ(map::GetRoutePickRadius(), radius) << size;
  }
  settings.SetIconSize(before);
}

TEST(NearestSearch, PickBoxesShrinkAtCoarseScales) {
  struct Case_t {
    double scale;
    std::int32_t large, small;
  };
  // With the scale written as 826 to the power e, the sizes 64 and 16 are multiplied by 1 / e^2,
  // held between 0.25 and 1. For e = 1.5 that is 0.444: 28.4 becomes 28 and 7.1 becomes 7. A scale
  // of 1.0e9 has e near 3.1, which would give about 0.1, so the lower limit applies.
  const Case_t cases[] = {
      {2.0, 64, 16},            // detailed: factor 1
      {1.0e9, 16, 4},           // very coarse: factor 0.25
      {826.0 * 826.0, 16, 4},   // 1 / 2^2
      {std::pow(826.0, 1.5), 28, 7},  // 1 / 1.5^2 = 0.444
  };
  for (const Case_t& c : cases) {
    const map::CosProjector_t projector(c.scale, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 400, 300), 0.0);
    const float x = 200.0f, y = 150.0f;
    EXPECT_EQ(map::GetLargePickBox(projector, x, y), map::GetPickBox(c.large, projector, x, y)) << c.scale;
    EXPECT_EQ(map::GetSmallPickBox(projector, x, y), map::GetPickBox(c.small, projector, x, y)) << c.scale;
    // The size reaches to each side of the point, so the box is twice as wide: 4 around (200, 150)
    // gives a rectangle at (196, 146) of 8 by 8 pixels.
    EXPECT_EQ(map::GetPickBox(c.small, projector, x, y),
              projector.ScreenRectToBox(gdi::Rect_t(x - c.small, y - c.small, 2.0f * c.small, 2.0f * c.small)));
  }
  const geo::Box_t a(10, 0, 10, 0), b(30, 20, 40, 25);
  EXPECT_EQ(map::UnionBox(a, b), a.Union(b));
}

// 2^31 / 180 = 11930464.7, rounded up. Because of the rounding, a full 180 degrees would no longer
// fit in an int32, so LegDeg is for smaller angles.
constexpr std::int32_t kPickDegree = 11930465;  // semicircles

geo::Position_t LegDeg(double lat, double lon) {
  return geo::Position_t(static_cast<std::int32_t>(lat * kPickDegree), static_cast<std::int32_t>(lon * kPickDegree));
}

TEST(NearestSearch, NearestPointOnLegs) {
  double distance = 0.0;
  // Every foot outside its leg: nothing.
  const std::vector<map::Leg_t> beside = {{LegDeg(0, 1), LegDeg(0, 2)}, {LegDeg(1, 1), LegDeg(2, 1)}};
  const geo::Position_t none = map::NearestPointOnLegs(LegDeg(0, 0), beside, distance);
  // 2^32 is the distance that means nothing was found, and the position returned with it is (0,
  // 0). An empty list gives the same.
  EXPECT_EQ(distance, 4294967296.0);
  EXPECT_EQ(none.GetLatitude(), 0);
  EXPECT_EQ(none.GetLongitude(), 0);
  EXPECT_EQ(map::NearestPointOnLegs(LegDeg(0, 0), {}, distance).GetLatitude(), 0);
  EXPECT_EQ(distance, 4294967296.0);

  // Two meridian legs as far from the query, west and east of it: the
  // later wins.
  const std::vector<map::Leg_t> equal = {{LegDeg(-1, -0.5), LegDeg(1, -0.5)}, {LegDeg(-1, 0.5), LegDeg(1, 0.5)}};
  double west = 0.0, east = 0.0;
  map::NearestPointOnLegs(LegDeg(0, 0), {equal[0]}, west);
  map::NearestPointOnLegs(LegDeg(0, 0), {equal[1]}, east);
  // The tie checks below mean something only if both distances are exactly equal, hence a fatal
  // and exact comparison.
  ASSERT_EQ(west, east);
  // Half a degree at the equator is about 55.6 km, so distances are in metres.
  EXPECT_NEAR(west, 55597.0, 300.0);
  EXPECT_GT(map::NearestPointOnLegs(LegDeg(0, 0), equal, distance).GetLongitude(), 0);
  EXPECT_EQ(distance, east);
  // A nearer leg wins wherever it is.
  const std::vector<map::Leg_t> nearer = {{LegDeg(-1, -0.25), LegDeg(1, -0.25)}, {LegDeg(-1, 0.5), LegDeg(1, 0.5)}};
  EXPECT_LT(map::NearestPointOnLegs(LegDeg(0, 0), nearer, distance).GetLongitude(), 0);

  // Of polylines as far, the earlier wins.
  const std::vector<std::vector<map::Leg_t>> polylines = {{equal[0]}, {equal[1]}};
  // The opposite of the rule within one list of legs: a later polyline has to be strictly nearer
  // to replace the one found.
  EXPECT_LT(map::NearestPointOnPolylines(LegDeg(0, 0), polylines, distance).GetLongitude(), 0);
  EXPECT_EQ(distance, west);
  // A polyline without a usable leg reports 2^32 and so gives way to the next one that has a foot.
  EXPECT_GT(map::NearestPointOnPolylines(LegDeg(0, 0), {beside, {equal[1]}}, distance).GetLongitude(), 0);
  map::NearestPointOnPolylines(LegDeg(0, 0), {beside}, distance);
  EXPECT_EQ(distance, 4294967296.0);
}

}  // namespace
