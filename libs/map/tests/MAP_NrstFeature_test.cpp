// The nearest-feature record made from the search's records: names,
// positions and suffixes, and the address parts it reads of its map, once
// each but for the country.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/PointInfoFixture.h"

namespace {

// The map's reads, counted: one city (label 10, region 11, country 12).
class CountingReads_t : public map::PropertyMapIntf_t {
 public:
  // The city's name is the one thing read through this call: label 10 is its only known text.
  // Region and country go through GetLabelName, so the two counters tell the city's reads from the
  // others.
  std::wstring GetLabelText(std::uint32_t label, std::uint32_t) override {
    ++labelTexts;
    return label == 10 ? L"Olathe" : L"";
  }
  std::wstring GetLabelName(std::uint32_t label) override {
    ++labelNames;
    return label == 11 ? L"KS" : label == 12 ? L"USA" : L"";
  }
  mpl::CityInfo_t GetCityInfo(std::uint32_t city) override {
    ++cities;
    // City 3 hands out labels 10, 11 and 12, the numbers the two label reads above answer to.
    // Another id gets a default record, so a wrong city id shows up as a wrong name.
    return city == 3 ? mpl::CityInfo_t{10, 11, 12, -1} : mpl::CityInfo_t{};
  }
  std::wstring PostalCode(std::uint32_t id) override {
    ++postalCodes;
    return id == 7 ? L"66061" : L"";
  }
  bool GetInfoFlagBit13() override { return false; }
  std::uint16_t GetCodePage() override { return 1252; }
  map::ExtendedPointInfo_t GetExtendedPointInfo(const map::PropertyPoint_t&, std::uint32_t) override { return {}; }
  std::int32_t GetHighwayLabel(std::uint32_t) override { return -1; }
  std::vector<map::ExitFacility_t> GetExitFacilities(std::uint32_t) override { return {}; }
  map::ChartInfo_t GetChartInfo(std::uint32_t) override { return {}; }
  std::vector<map::TextEntity_t> GetTextEntities(std::uint32_t) override { return {}; }
  mpl::Clearance_t GetClearance(std::int32_t) override { return mpl::Clearance_t(0, 0, 0, 0, 0); }

  int labelTexts = 0, labelNames = 0, cities = 0, postalCodes = 0;
};

map::Nearest_t::NearestLine_t AddressLine() {
  map::Nearest_t::NearestLine_t line;
  line.name = L"12 Elm St";
  line.streetName = L"Elm St";
  line.isAddress = true;
  line.position = geo::Position_t(0x100000, 0x200000);
  MDB_nrst_adr_side_type side{};
  side.number = 12;
  side.city = 3;
  side.postal = 7;
  // Label 5 has no text in CountingReads_t. The street therefore has to come from the line's own
  // name, and a read of this label would raise labelTexts above the one expected for the city.
  side.label = 5;
  line.address = side;
  // A map (closed here): the reads come from the caller.
  line.ref = map::NearestFeatureRef_t(-1, mpl::Map_t(), 0, 0);
  return line;
}

TEST(NrstFeature, AnAddressIsItsStreetAndReadsItsPlaceOnceButTheCountryEachTime) {
  const map::NrstFeature_t feature = map::NrstFeature_t::OfLine(AddressLine());
  EXPECT_EQ(feature.kind, map::NrstFeature_t::kAddressLine);
  CountingReads_t reads;
  ASSERT_TRUE(feature.HasProperties(reads));
  // The second pass must give the same answers as the first without reaching the map again; the
  // counters below are compared only after both passes.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(feature.GetStreet(reads).Get(), L"12 Elm St");
    EXPECT_EQ(feature.GetCity(reads).Get(), L"Olathe");
    EXPECT_EQ(feature.GetRegion(reads).Get(), L"KS");
    EXPECT_EQ(feature.GetPostalCode(reads).Get(), L"66061");
    EXPECT_FALSE(feature.GetPhoneNumber(reads).IsSet());
  }
  EXPECT_EQ(reads.cities, 2);  // the city and the region, once each
  // One text read for the city and one name read for the region. The street adds none, because it
  // is taken from the record.
  EXPECT_EQ(reads.labelTexts, 1);
  EXPECT_EQ(reads.labelNames, 1);
  EXPECT_EQ(reads.postalCodes, 1);
  // The country is not kept: each of the three calls fetches the city record and then its label's
  // name. That takes cities from 2 to 2 + 3 = 5 and labelNames from 1 to 1 + 3 = 4.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(feature.GetCountry(reads).Get(), L"USA");
  EXPECT_EQ(reads.cities, 5);
  EXPECT_EQ(reads.labelNames, 4);
}

TEST(NrstFeature, WithoutAMapThereAreNoPropertiesAndTheRecordsOwnPartsAnswer) {
  // Built from a label and a position alone, so no map stands behind it. The calls without an
  // argument then fall back on the feature's own address, where only the city is filled in.
  map::NrstFeature_t feature(L"Camp", geo::Position_t(1, 2));
  feature.address.city = L"Lawrence";
  EXPECT_FALSE(feature.HasProperties());
  EXPECT_EQ(feature.GetCity().Get(), L"Lawrence");
  EXPECT_FALSE(feature.GetStreet().IsSet());
  feature.ShowProperties();  // nothing to show, nothing happens
}

TEST(NrstFeature, APointAskedForItsIconWithoutOneLosesItsPositionAndTheFlag) {
  map::Nearest_t::NearestPoint_t point;
  point.name = L"Inn";
  point.point.type = 0x2B;
  point.point.position = geo::Position_t(0x100000, 0x200000);
  // The second argument asks for the icon: 0 leaves the position alone, while 1 on a point that
  // has none clears both the position and the flag. The image index is 0 either way, so it can't
  // tell the two cases apart.
  const map::NrstFeature_t plain = map::NrstFeature_t::OfMapPoint(point, 0);
  EXPECT_EQ(plain.kind, map::NrstFeature_t::kPoint);
  EXPECT_TRUE(plain.position.IsSet());
  EXPECT_EQ(plain.imageIndex, 0);
  const map::NrstFeature_t asked = map::NrstFeature_t::OfMapPoint(point, 1);
  EXPECT_FALSE(asked.position.IsSet());
  EXPECT_EQ(asked.imageFlag, 0);
  EXPECT_EQ(asked.imageIndex, 0);
}

TEST(NrstFeature, ASpotHeightShowsItsElevationAfterTheName) {
  map::Nearest_t::NearestPoint_t point;
  point.name = L"Summit";
  point.point.type = 0x64;
  point.elevation = 1234.0;
  const map::NrstFeature_t feature = map::NrstFeature_t::OfMapPoint(point, 0);
  EXPECT_EQ(feature.elevation.Get(), 1234.0);
  // The expected text is built with the current unit settings instead of being written out, so the
  // check holds for whichever elevation unit is set.
  EXPECT_EQ(feature.suffix, L", " + mat::GetUnitSettings().GetElevationConverter().FormatWithUnit(1234.0, true, 0));
  // Other points with an elevation keep it without a suffix.
  point.point.type = 0x2B;
  // The point still carries 1234.0 and only its type has changed, which shows that the suffix
  // depends on the type and not on the presence of an elevation.
  EXPECT_TRUE(map::NrstFeature_t::OfMapPoint(point, 0).suffix.empty());
}

TEST(NrstFeature, AnIntersectionIsNamedByItsStreetsJoined) {
  map::Nearest_t::NearestIntersection_t crossing;
  crossing.streets = {L"A", L"B"};
  crossing.position = geo::Position_t(5, 6);
  const map::NrstFeature_t feature = map::NrstFeature_t::OfIntersection(crossing);
  EXPECT_EQ(feature.kind, map::NrstFeature_t::kIntersection);
  EXPECT_EQ(feature.label, L"A and B");
  EXPECT_EQ(feature.position.Get(), geo::Position_t(5, 6));
}

}  // namespace

namespace {

// A café of the small information map: number, street and unit, city 1,
// postal code 2 and a phone in its properties record.
TEST(NrstFeature, AMapPointReadsItsAddressAndPhoneFromItsPropertiesRecord) {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db = new mapsdb::MemoryMapsDatabase_t;
  db->PutMap(mpltest::RichPointMap());
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  // Everything below reads through this map, so a map that failed to open ends the test here.
  ASSERT_TRUE(map.IsOpen());
  glo::Optional_t<mpl::Point_t> cafe;
  // The first point of type 0x2F is taken and later ones are ignored; the assertion after the loop
  // catches a map without one.
  for (const mpl::Point_t& p : map.FindPoints(mpl::Criteria_t()))
    if (p.type == 0x2F && !cafe.IsSet()) cafe = p;
  ASSERT_TRUE(cafe.IsSet());
  map::Nearest_t::NearestPoint_t point;
  point.name = L"Cafe";
  point.point = cafe.Get();
  // The reference ties the feature to the point's id and its map. With it the getters need no
  // reads passed in, unlike the address line above, whose map is closed.
  point.ref = map::NearestFeatureRef_t(static_cast<std::int32_t>(cafe.Get().id), map, cafe.Get().type, 0);
  const map::NrstFeature_t feature = map::NrstFeature_t::OfMapPoint(point, 0);
  ASSERT_TRUE(feature.HasProperties());
  ASSERT_TRUE(feature.GetStreet().IsSet());
  // Number, street and unit come back joined in one string.
  EXPECT_EQ(feature.GetStreet().Get(), L"12 Main St APT A");
  EXPECT_EQ(feature.GetCity().Get(), L"Town");
  // The postal code differs from the city only in its capitals, so a getter returning the other's
  // value would still be caught.
  EXPECT_EQ(feature.GetPostalCode().Get(), L"TOWN");
  EXPECT_EQ(feature.GetPhoneNumber().Get(), L"5551234");
  // A point without a record has no address parts.
  glo::Optional_t<mpl::Point_t> inn;
  for (const mpl::Point_t& p : map.FindPoints(mpl::Criteria_t()))
    if (p.type == 0x2A) inn = p;
  ASSERT_TRUE(inn.IsSet());
  point.point = inn.Get();
  // The point record is reused, so its reference has to be replaced together with the point. Left
  // as it was, it would still lead to the cafe's properties and the checks below would find a
  // street and a phone.
  point.ref = map::NearestFeatureRef_t(static_cast<std::int32_t>(inn.Get().id), map, inn.Get().type, 0);
  const map::NrstFeature_t plain = map::NrstFeature_t::OfMapPoint(point, 0);
  EXPECT_FALSE(plain.GetStreet().IsSet());
  EXPECT_FALSE(plain.GetPhoneNumber().IsSet());
}

}  // namespace
