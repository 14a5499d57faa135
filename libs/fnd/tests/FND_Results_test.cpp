// The find results: their texts, identity and equality, the byte stack,
// the recent-finds store and the waypoints made of them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FND_ResultsFixture.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/RecordsFixture.h"
#include "fnd/FND_MapFactoryGuard.h"
#include "fnd/FND_MapResult.h"
#include "fnd/FND_NearestHits.h"
#include "fnd/FND_PointResult.h"
#include "fnd/FND_RecentResults.h"
#include "fnd/FND_Registry.h"
#include "fnd/FND_Result.h"
#include "fnd/FND_ResultRenderIntf.h"
#include "fnd/FND_StreetResult.h"
#include "fnd/FND_WaypointResult.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestRecords.h"
#include "map/render/MAP_MapColourTables.h"
#include "thr/THR_Stack.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointPreferences.h"

namespace {

using fndtest::ResultProducts;

// Has no altitude, which the altitude case needs, and lies where the flat elevation data of the
// waypoint cases answers 50 m.
const geo::Position_t kSomewhere(0x11000000, 0x0A100000);

// Building a street result this way needs no installed product, so the text cases can pass 1.
// Reading one back from a registry entry does need it.
fnd::StreetResult_t Street(const std::wstring& name, const std::wstring& location, std::uint32_t product,
                           const geo::Position_t& at = kSomewhere) {
  return fnd::StreetResult_t(fnd::AddressTexts_t{at, name, location, product});
}

// A map result of a feature type, as the route editor would take one.
class TypedResult_t : public fnd::MapResult_t {
 public:
  // Fills the inherited fields that waypoint creation is expected to carry over, the depth and the
  // phone number among them. The type is free to choose, since it decides which symbol the
  // waypoint may get.
  TypedResult_t(const std::wstring& text, std::uint32_t product, const geo::Position_t& at, std::uint16_t type)
      : m_position(at), m_type(type) {
    name = text;
    productId = product;
    depth = 4.5;
    phoneNumber = L"555-0100";
    JoinDetails();
  }
  void SaveToRegistry(const win::RegKey_t&) const override {}
  // Equal to itself alone, by address; two objects with the same texts differ.
  bool IsEqual(const fnd::ResultIntf_t& other) const override { return &other == this; }
  geo::Position_t GetPosition() const override { return m_position; }
  std::uint8_t GetSubtype() const override { return 0; }
  std::uint16_t GetType() const override { return m_type; }
  std::int32_t GetFeatureId() const override { return 7; }
  int GetWaypointType() const override { return fnd::kMapPointWaypoint; }

 private:
  geo::Position_t m_position;
  std::uint16_t m_type;
};

// Lists the names in the key's index order, without sorting, so the expected lists have to follow
// that order.
std::vector<std::wstring> EntryNames(const win::RegKey_t& key) {
  std::vector<std::wstring> names;
  for (std::uint32_t i = 0; i < key.GetSubKeyCount(); ++i) names.push_back(win::RegKey_t(key, i).GetName());
  return names;
}

// ---- texts and identity (no product needed)

TEST(FndResultTexts, DisplayNamesPutTheLocationAfterOrBeforeTheName) {
  // An empty location brings no separator with it.
  EXPECT_EQ(Street(L"N", L"", 1).GetDisplayName(), L"N");
  EXPECT_EQ(Street(L"N", L"L", 1).GetDisplayName(), L"N, L");
  const fnd::JpnAddressResult_t jpn(1, L"N", kSomewhere, L"P", L"C");
  // Each part that is not empty is followed by ", ", so the location already ends in a separator.
  // Joining the name adds another one, which gives "P, C, , N".
  EXPECT_EQ(jpn.GetLocation(), L"P, C, ");
  EXPECT_EQ(jpn.GetDisplayName(), L"P, C, , N");
  EXPECT_EQ(fnd::JpnAddressResult_t(1, L"N", kSomewhere, L"", L"C").GetLocation(), L"C, ");
  // With both parts empty the location is empty as well, and the name stands alone without a
  // leading comma.
  const fnd::JpnAddressResult_t bare(1, L"N", kSomewhere, L"", L"");
  EXPECT_EQ(bare.GetLocation(), L"");
  EXPECT_EQ(bare.GetDisplayName(), L"N");
  EXPECT_EQ(fnd::LocationFirstName(L"L", L"N"), L"L, N");
  // The details are the name and the location on two lines.
  EXPECT_EQ(Street(L"N", L"L", 1).GetDetails(), L"N\nL");
}

TEST(FndResultTexts, NameChecksums) {
  // The lowest byte follows the length modulo 256: 0 for the empty name, 1 for "A", 3 for "abc",
  // and 0 again for 256 characters. The last check masks the rest because only this wrap matters
  // there.
  EXPECT_EQ(fnd::GetNameChecksum(L""), 0u);
  EXPECT_EQ(fnd::GetNameChecksum(L"A"), 0x00414101u);
  EXPECT_EQ(fnd::GetNameChecksum(L"abc"), 0x024E2603u);
  EXPECT_EQ(fnd::GetNameChecksum(std::wstring(256, L'x')) & 0xFFu, 0u);
  // A waypoint result is identified by its name's checksum.
  fnd::NearestWaypointHit_t hit;
  hit.name = L"abc";
  EXPECT_EQ(fnd::WaypointResult_t(hit, nullptr).GetIdentity(), 0x024E2603u);
}

TEST(FndResultTexts, WaypointResultsOrderByNameWithoutCase) {
  fnd::NearestWaypointHit_t a, b;
  a.name = L"alpha";
  b.name = L"Beta";
  // A comparison by character code would put "Beta" first, as B is 0x42 and a is 0x61, and would
  // turn both results round.
  EXPECT_TRUE(fnd::WaypointResult_t(a, nullptr).IsLess(fnd::WaypointResult_t(b, nullptr)));
  EXPECT_FALSE(fnd::WaypointResult_t(b, nullptr).IsLess(fnd::WaypointResult_t(a, nullptr)));
}

TEST(FndResultTexts, WaypointResultsRefuseTheMapTexts) {
  fnd::NearestWaypointHit_t hit;
  hit.name = L"Camp";
  hit.position = kSomewhere;
  hit.symbol = 18;
  const fnd::WaypointResult_t result(hit, nullptr);
  // Callers have to ask what kind of result they hold before asking for its texts: city, location,
  // distance and map image throw `Assert_t` on a waypoint result, while the product simply reads
  // as 0.
  EXPECT_FALSE(result.IsMapResult());
  EXPECT_TRUE(result.IsWaypoint());
  EXPECT_EQ(result.GetDetails(), L"Camp");
  EXPECT_EQ(result.GetProductId(), 0u);
  EXPECT_THROW(result.GetCity(), glo::Assert_t);
  EXPECT_THROW(result.GetLocation(), glo::Assert_t);
  EXPECT_THROW(result.GetDistance(), glo::Assert_t);
  EXPECT_THROW(result.GetMapImageIndex(), glo::Assert_t);
  // Equal by name without case, position and symbol.
  fnd::NearestWaypointHit_t same = hit;
  same.name = L"CAMP";
  EXPECT_TRUE(result.IsEqual(fnd::WaypointResult_t(same, nullptr)));
  same.symbol = 19;
  EXPECT_FALSE(result.IsEqual(fnd::WaypointResult_t(same, nullptr)));
}

// ---- with installed products

class FndResults : public ResultProducts {};

TEST_F(FndResults, ResultsOfDifferentClassesWithEqualTextsAreNotEqual) {
  InstallPoints();
  const mpl::Map_t map = OpenPoints();
  // The three share name, position, product and an empty location, so the class is what sets them
  // apart. Street and level address are compared from both sides, since each class brings its own
  // `IsEqual`.
  const fnd::StreetResult_t street = Street(L"N", L"", map.GetProductKey());
  const fnd::LevelAddressResult_t level(map, L"N", kSomewhere, L"");
  const fnd::JpnAddressResult_t jpn(map.GetProductKey(), L"N", kSomewhere, L"", L"");
  EXPECT_TRUE(street.IsEqual(Street(L"N", L"", map.GetProductKey())));
  EXPECT_TRUE(level.IsEqual(fnd::LevelAddressResult_t(map, L"N", kSomewhere, L"")));
  EXPECT_FALSE(street.IsEqual(level));
  EXPECT_FALSE(level.IsEqual(street));
  EXPECT_FALSE(level.IsEqual(jpn));
  EXPECT_FALSE(jpn.IsEqual(street));
  // Same class and texts, but another position: that alone makes it a different place.
  EXPECT_FALSE(street.IsEqual(Street(L"N", L"", map.GetProductKey(), geo::Position_t(0, 0))));
}

TEST_F(FndResults, LevelAddressesShowTheirLocationFirstAndCitiesTheirRegionAndCountry) {
  InstallPoints();
  const mpl::Map_t map = OpenPoints();
  const fnd::LevelAddressResult_t level(map, L"N", kSomewhere, L"L");
  // Unlike a street, a level address puts the location before the name, and its details are the
  // location without the name.
  EXPECT_EQ(level.GetDisplayName(), L"L, N");
  EXPECT_EQ(level.GetDetails(), L"L");
  EXPECT_EQ(level.GetProductId(), kPoints);
  const fnd::MdbCityResult_t town(map, 1);
  // The label is stored as LAWRENCE; the result shows it in mixed case.
  EXPECT_EQ(town.GetName(), L"Lawrence");
  EXPECT_EQ(town.GetCity(), L"Lawrence");
  EXPECT_EQ(town.GetLocation(), map.GetRegionLabel(1) + L", " + map.GetCountryLabel(1));
  EXPECT_EQ(town.GetDisplayName(), L"Lawrence, " + town.GetLocation());
  // A city result made from a city record has no feature id, which reads as -1.
  EXPECT_EQ(town.GetFeatureId(), -1);
  EXPECT_EQ(town.GetWaypointType(), fnd::kMapPointWaypoint);
  // Read back it has no region or country, and is still the same place:
  // stored twice, it is one entry.
  const win::RegKey_t entry(Recent(), L"100");
  town.SaveToRegistry(entry);
  const fnd::MdbCityResult_t back(entry);
  EXPECT_EQ(back.GetRegion(), L"");
  EXPECT_TRUE(back.IsEqual(town));
  EXPECT_TRUE(town.IsEqual(back));
  // The entry "100" written above equals the new result, so it is removed and the place moves to
  // "2000". If equality compared region and country, the entry read back without them would count
  // as another place and both would stay.
  fnd::StoreRecentResult(Recent(), town, 10, 2000);
  EXPECT_EQ(EntryNames(Recent()), std::vector<std::wstring>{L"2000"});
}

TEST_F(FndResults, StreetPointAndAreaResultsComeBackEqualFromAStack) {
  InstallPoints();
  const std::vector<mpl::Point_t> points = Points();
  ASSERT_EQ(points.size(), 3u);
  {
    // The stack returns last what was pushed first, so `PopFromStack` must mirror `PushToStack`
    // value by value. The empty stack at the end shows that exactly the pushed bytes were taken.
    // The receiving object starts with other texts, product and position, so its equality can only
    // come from the stack.
    const fnd::StreetResult_t street = Street(L"12 Main St", L"Lawrence", kPoints);
    thr::Stack_t stack;
    street.PushToStack(stack);
    fnd::StreetResult_t fresh = Street(L"", L"", 0, geo::Position_t(0, 0));
    fresh.PopFromStack(stack);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(fresh.IsEqual(street));
    EXPECT_EQ(fresh.GetDetails(), street.GetDetails());
  }
  {
    fnd::NearestPointHit_t hit;
    hit.productId = kPoints;
    hit.objectId = points[0].id;
    hit.distance = 1000;
    const fnd::PointResult_t point(hit);
    thr::Stack_t stack;
    point.PushToStack(stack);
    // Starts from another point of the same map, and the check before the pop makes sure the two
    // really differ; otherwise the later equality would prove nothing.
    fnd::NearestPointHit_t other = hit;
    other.objectId = points[1].id;
    fnd::PointResult_t fresh(other);
    EXPECT_FALSE(fresh.IsEqual(point));
    fresh.PopFromStack(stack);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(fresh.IsEqual(point));
    EXPECT_DOUBLE_EQ(fresh.GetDistance(), point.GetDistance());
  }
}

TEST_F(FndResults, AreasFromTheNearestSearchOrARecordNameSurveySectionsInCapitals) {
  InstallPoints();
  const std::vector<mpl::Area_t> areas = Areas();
  ASSERT_EQ(areas.size(), 1u);
  const mpl::Area_t& section = areas[0];
  // The fixture writes extended area 0x13, which is 19; opened, it has type 128 + 19 = 147.
  ASSERT_EQ(section.type, 147);
  ASSERT_EQ(section.subtype, 9);
  const std::wstring label = OpenPoints().GetAreaLabel(section, 0x800);
  // The map's own text must not be in capitals already, or the checks below could not tell that
  // the result made them.
  ASSERT_NE(label, L"SECTION 7");
  fnd::NearestAreaHit_t hit;
  hit.productId = kPoints;
  hit.areaId = section.id;
  hit.distance = 2000;
  const fnd::AreaResult_t found(hit);
  EXPECT_EQ(found.GetName(), L"SECTION 7");
  EXPECT_EQ(found.GetDetails(), L"SECTION 7");
  EXPECT_EQ(found.GetPosition(), fnd::AreaCentre(section));
  EXPECT_EQ(found.GetBounds(), geo::Box_t(section.bounds.north, section.bounds.south, section.bounds.east,
                                          section.bounds.west));
  EXPECT_EQ(found.GetWaypointType(), fnd::kMapAreaWaypoint);
  // An area record handed over directly is named by the same rule as one looked up from a search
  // hit.
  EXPECT_EQ(fnd::AreaResult_t(section, kPoints, 0).GetName(), L"SECTION 7");
  // Read back, the stored name stays.
  const win::RegKey_t entry(Recent(), L"100");
  found.SaveToRegistry(entry);
  // Overwrites the capitals that saving has just stored. If reading an entry applied the naming
  // rule again, the name would come back as "SECTION 7" and not as the map writes it.
  entry.SetStringValue(L"Name", label);
  EXPECT_EQ(fnd::AreaResult_t(entry).GetName(), label);
  // Through a stack into a fresh area result, without the outline.
  thr::Stack_t stack;
  found.PushToStack(stack);
  // Changes the stored name before the second object is read, so that it differs from the first
  // until the pop.
  entry.SetStringValue(L"Name", L"Other");
  fnd::AreaResult_t other(entry);
  EXPECT_FALSE(other.IsEqual(found));
  other.PopFromStack(stack);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_TRUE(other.IsEqual(found));
  // The outline does not travel on the stack, so the object must still have its full number of
  // points afterwards.
  EXPECT_EQ(other.GetArea().polygon.size(), section.polygon.size());
}

TEST_F(FndResults, PointNamesExitsAndElevations) {
  InstallPoints();
  const std::vector<mpl::Point_t> points = Points();
  ASSERT_EQ(points.size(), 3u);
  const mpl::Map_t map = OpenPoints();
  // Category 22: "Exit " and the label.
  EXPECT_EQ(fnd::MakePointDescription(map, points[0]), L"Exit 12");
  // Category 29: a number is an elevation (feet on the map) in the user's
  // unit without decimals; a word leaves nothing.
  const std::wstring elevation = fnd::MakePointDescription(map, points[1]);
  // The text is checked by its properties, not as a whole: `rfind` at position 0 tests for a
  // beginning. The 1000 holds while the user's unit is feet; in metres the same height would be
  // about 305.
  EXPECT_FALSE(elevation.empty());
  EXPECT_EQ(elevation.find(L'.'), std::wstring::npos) << elevation;
  EXPECT_EQ(elevation.rfind(L"1000", 0), 0u) << elevation;
  EXPECT_EQ(fnd::MakePointDescription(map, points[2]), L"");
  // A point result from a nearest hit is named so, with the map's only
  // region and country.
  fnd::NearestPointHit_t hit;
  hit.productId = kPoints;
  hit.objectId = points[0].id;
  const fnd::PointResult_t exit(hit);
  EXPECT_EQ(exit.GetName(), L"Exit 12");
  // The hit carries only product and object id; name, region, country and type are looked up in
  // the map from these two.
  EXPECT_EQ(exit.GetRegion(), map.GetRegionLabel(1));
  EXPECT_EQ(exit.GetCountry(), map.GetCountryLabel(1));
  EXPECT_EQ(exit.GetType(), 0x20);
  EXPECT_EQ(exit.GetIdentity(), points[0].id);
}

TEST_F(FndResults, OnImagesChangedRecomputesOnlyIndicesOfOtherThreadsLists) {
  InstallPoints();
  const std::vector<mpl::Point_t> points = Points();
  fnd::NearestPointHit_t hit;
  hit.productId = kPoints;
  hit.objectId = points[0].id;
  fnd::PointResult_t point(hit);
  // Asking for the list index works it out and remembers it. -1 means not worked out yet. The
  // notification leaves the small index 12 alone but resets 300 to -1, and the next request then
  // finds the point's own index and stores it again.
  const int own = point.GetListImageIndex();
  point.SetCachedImageIndex(12);
  point.OnImagesChanged();
  EXPECT_EQ(point.GetCachedImageIndex(), 12);
  point.SetCachedImageIndex(300);
  point.OnImagesChanged();
  EXPECT_EQ(point.GetCachedImageIndex(), -1);
  EXPECT_EQ(point.GetListImageIndex(), own);
  EXPECT_EQ(point.GetCachedImageIndex(), own);
}

TEST_F(FndResults, AReadBackResultNeedsItsValuesAndItsProduct) {
  InstallPoints();
  const fnd::StreetResult_t street = Street(L"Main St", L"Lawrence", kPoints);
  const win::RegKey_t entry(Recent(), L"100");
  street.SaveToRegistry(entry);
  {
    const fnd::StreetResult_t back(entry);
    EXPECT_TRUE(back.IsEqual(street));
    // An entry holds what identifies the place, not its details: these come back empty although
    // the original had "Main St" and "Lawrence" on two lines.
    EXPECT_EQ(back.GetDistance(), 0.0);
    EXPECT_EQ(back.GetDetails(), L"");
  }
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  EXPECT_NE(fnd::ReadResult(factory, entry, fnd::kStreetResult), nullptr);
  // A kind that cannot be read gives a null pointer here, not an exception, so callers have to
  // test for it.
  EXPECT_EQ(fnd::ReadResult(factory, entry, 6), nullptr);
  // Without a required value.
  for (const wchar_t* value : {L"Product", L"Name", L"PosLat", L"Address"}) {
    // Every round saves a complete copy under a name of its own, such as "200Name", and removes a
    // single value. The exception can then be put down to that value.
    const win::RegKey_t copy(Recent(), std::wstring(L"200") + value);
    street.SaveToRegistry(copy);
    copy.DeleteValue(value);
    EXPECT_THROW(fnd::StreetResult_t{copy}, fnd::InvalidResult_t) << value;
  }
  // A product no longer installed.
  RemoveProducts();
  // The entry is unchanged and was readable above; the missing product alone makes the constructor
  // throw.
  EXPECT_THROW(fnd::StreetResult_t{entry}, fnd::InvalidResult_t);
}

TEST_F(FndResults, TheRecentStoreKeepsOnePlaceOnceAndTheNewestWithinItsLimit) {
  InstallPoints();
  // The same place twice is one entry, under the newer time.
  fnd::StoreRecentResult(Recent(), Street(L"Main St", L"", kPoints), 10, 1000);
  // The second call finds an equal entry and replaces it, so the place moves to the newer time and
  // does not use up a second slot.
  fnd::StoreRecentResult(Recent(), Street(L"Main St", L"", kPoints), 10, 1005);
  EXPECT_EQ(EntryNames(Recent()), std::vector<std::wstring>{L"1005"});
  // Waypoint results are not stored.
  fnd::NearestWaypointHit_t hit;
  hit.name = L"Camp";
  fnd::StoreRecentResult(Recent(), fnd::WaypointResult_t(hit, nullptr), 10, 1006);
  EXPECT_EQ(Recent().GetSubKeyCount(), 1u);
  // Ten entries with MaxRecent 10: the next place drops the oldest.
  for (int i = 1; i <= 9; ++i)
    fnd::StoreRecentResult(Recent(), Street(L"Street " + std::to_wstring(i), L"", kPoints), 10, 2000 + i);
  // One entry from the street at 1005 and nine from the loop make ten, so the store is exactly
  // full before the next call.
  ASSERT_EQ(Recent().GetSubKeyCount(), 10u);
  fnd::StoreRecentResult(Recent(), Street(L"Newest", L"", kPoints), 10, 3000);
  EXPECT_EQ(Recent().GetSubKeyCount(), 10u);
  EXPECT_FALSE(Recent().SubKeyExists(L"1005"));
  // Loading newest first; lowered to 5, loading drops the five oldest.
  fnd::ResultVector_t results;
  fnd::LoadRecentResults(Recent(), results, 10);
  // Newest first puts the entry of time 3000 at index 0 and Street 1, of time 2001, at index 9.
  ASSERT_EQ(results.Size(), 10u);
  EXPECT_EQ(results[0]->GetName(), L"Newest");
  EXPECT_EQ(results[9]->GetName(), L"Street 1");
  // Loading is not a pure read: it trims the registry to the limit as well. The vector is
  // refilled, not appended to, so it holds 5 results and not 15. Left are Newest and Streets 9 to
  // 6, which puts Street 6 at index 4.
  fnd::LoadRecentResults(Recent(), results, 5);
  ASSERT_EQ(results.Size(), 5u);
  EXPECT_EQ(results[4]->GetName(), L"Street 6");
  EXPECT_EQ(Recent().GetSubKeyCount(), 5u);
  // MaxRecent 0 keeps nothing.
  fnd::LoadRecentResults(Recent(), results, 0);
  EXPECT_EQ(results.Size(), 0u);
  EXPECT_EQ(Recent().GetSubKeyCount(), 0u);
}

TEST_F(FndResults, EntriesThatNoLongerReadBackAreDroppedWhenMet) {
  InstallPoints();
  fnd::StoreRecentResult(Recent(), Street(L"Main St", L"", kPoints), 10, 1000);
  fnd::StoreRecentResult(Recent(), Street(L"Oak Ave", L"", kPoints), 10, 1001);
  // An entry without a kind, and one of a kind this store does not know.
  win::RegKey_t(Recent(), L"900").SetStringValue(L"Name", L"old");
  // The cast makes a kind outside the known ones. Its entry must be skipped and deleted, not end
  // the load.
  fnd::WriteKind(win::RegKey_t(Recent(), L"901"), static_cast<fnd::ResultKind_t>(9));
  fnd::ResultVector_t results;
  fnd::LoadRecentResults(Recent(), results, 10);
  // Four entries are well below the limit of 10, so it is not trimming that removes 900 and 901;
  // loading deletes what it cannot read.
  EXPECT_EQ(results.Size(), 2u);
  EXPECT_EQ(EntryNames(Recent()), (std::vector<std::wstring>{L"1000", L"1001"}));
  // The product removed: the next load drops its entries.
  RemoveProducts();
  // These two entries were valid a moment ago. Since loading deletes them from the registry,
  // installing the product again would not bring them back.
  fnd::LoadRecentResults(Recent(), results, 10);
  EXPECT_EQ(results.Size(), 0u);
  EXPECT_EQ(Recent().GetSubKeyCount(), 0u);
}

// ---- waypoints from results

class FndWaypoints : public ResultProducts {
 protected:
  // The base class comes first, as it prepares the place the maps are installed in. The waypoint
  // preferences are one object shared by the whole process, so their values are remembered here
  // before a case changes them.
  void SetUp() override {
    ResultProducts::SetUp();
    ProductOptions_t options;
    options.hasElevation = true;
    options.basemapElevation = maptest::FlatElevation_t{50, 0x13000000, 0x09000000, 0x100000, 0x100000};
    InstallMaps({Column(1, 1)}, options);
    vdb::WaypointPreferences_t& preferences = vdb::WaypointPreferences_t::Instance();
    m_choices = preferences.choices.Get();
    m_symbol = preferences.symbol.Get();
  }
  // Runs even when a case stopped at a failed assertion, so the changed preferences do not reach
  // later cases.
  void TearDown() override {
    vdb::WaypointPreferences_t& preferences = vdb::WaypointPreferences_t::Instance();
    preferences.choices.Set(m_choices);
    preferences.symbol.Set(m_symbol);
    ResultProducts::TearDown();
  }
  // Sets the choice and the symbol together; a case that set just one would depend on what the
  // other happened to be.
  static void Prefer(int choices, int symbol) {
    vdb::WaypointPreferences_t::Instance().choices.Set(choices);
    vdb::WaypointPreferences_t::Instance().symbol.Set(symbol);
  }

  vdb::Database_t m_database{vdb::Name_t(L"WPT"), 32};

 private:
  int m_choices = 0, m_symbol = 0;
};

TEST_F(FndWaypoints, PlainMakesAUserWaypointAndARouteTakesTheResultsOwnType) {
  Prefer(vdb::WaypointPreferences_t::kApplyToAll, 8);
  const fnd::StreetResult_t street = Street(L"Main St", L"Lawrence", kTopo);
  // The last argument asks for a plain user waypoint. It gets type 0, display mode 1 and symbol
  // 141, although the preferred symbol is 8. The street's two lines of details become the comment.
  const vdb::WaypointId_t plain = street.CreateWaypoint(m_database, Factory(), true);
  EXPECT_EQ(plain.type, 0);
  const vdb::Waypoint_t* made = m_database.FindWaypoint(plain);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->displayMode, 1);
  EXPECT_EQ(made->symbol, 141);
  EXPECT_EQ(made->comment, L"Main St\nLawrence");
  // The same result made for a route keeps its own waypoint type, here the address type, and this
  // time takes the preferred symbol 8.
  const vdb::WaypointId_t routed = street.CreateWaypoint(m_database, Factory(), false);
  EXPECT_EQ(routed.type, fnd::kMapAddressWaypoint);
  // Looked up afresh by the new key; the pointer from the first lookup belongs to the other
  // waypoint.
  made = m_database.FindWaypoint(routed);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->displayMode, 0);
  EXPECT_EQ(made->symbol, 8);
  // The second of one name is a unique variant.
  EXPECT_NE(routed.GetName().GetText(), plain.GetName().GetText());
  EXPECT_EQ(m_database.GetWaypoints().size(), 2u);
}

TEST_F(FndWaypoints, KeptFeatureSymbolsGiveATypedResultItsPointsSymbol) {
  Prefer(vdb::WaypointPreferences_t::kKeepFeatureNameAndSymbol, 8);
  const TypedResult_t summit(L"Summit", kTopo, kSomewhere, 0x2C);
  // Takes the expected symbol from the map's own style table, so the case keeps holding if that
  // table changes.
  const int expected = map::GetWaypointSymbolForPoint(0x2C, 0, map::LookupPointStyle(0x2C, 0));
  // Plain or not makes no difference here: the point's symbol wins over the preferred 8 both
  // times. The second round meets a waypoint of the same name already in the database.
  for (bool plain : {true, false}) {
    const vdb::WaypointId_t key = summit.CreateWaypoint(m_database, Factory(), plain);
    const vdb::Waypoint_t* made = m_database.FindWaypoint(key);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->symbol, expected) << plain;
    EXPECT_EQ(made->depth, glo::Optional_t<double>(4.5));
    ASSERT_EQ(made->phoneNumbers.size(), 1u);
    EXPECT_EQ(made->phoneNumbers[0].number, L"555-0100");
  }
  // A result of type 0 keeps the blue flag.
  const vdb::WaypointId_t street = Street(L"Main St", L"", kTopo).CreateWaypoint(m_database, Factory(), true);
  EXPECT_EQ(m_database.FindWaypoint(street)->symbol, 141);
}

TEST_F(FndWaypoints, AnEmptyNameIsGeneratedAndAMissingAltitudeComesFromTheElevationData) {
  Prefer(vdb::WaypointPreferences_t::kApplyToAll, 8);
  // The basemap is 50 m high everywhere.
  const vdb::WaypointId_t key = Street(L"", L"", kTopo, kSomewhere).CreateWaypoint(m_database, Factory(), true);
  // The result has no name to offer, yet the key needs one, so creation has to supply it.
  EXPECT_FALSE(key.GetName().IsEmpty());
  const vdb::Waypoint_t* made = m_database.FindWaypoint(key);
  ASSERT_NE(made, nullptr);
  // Asserted before `Get`, so that a missing altitude ends the case here and an unset value is not
  // read.
  ASSERT_TRUE(made->position.GetAltitude().IsSet());
  EXPECT_NEAR(made->position.GetAltitude().Get(), 50.0, 1e-6);
  // A position with its altitude keeps it.
  const geo::Position_t high(kSomewhere.GetLatitude(), kSomewhere.GetLongitude(), 812.0);
  const vdb::WaypointId_t kept = Street(L"High", L"", kTopo, high).CreateWaypoint(m_database, Factory(), true);
  EXPECT_NEAR(m_database.FindWaypoint(kept)->position.GetAltitude().Get(), 812.0, 1e-6);
}

TEST_F(FndWaypoints, AWaypointResultInsertsNothingAndReturnsItsKey) {
  vdb::WaypointId_t stored(vdb::Name_t(L"Camp"));
  vdb::Waypoint_t waypoint(kSomewhere);
  waypoint.symbol = 18;
  m_database.InsertNewWaypoint(stored, waypoint);
  // The result is built from the stored key and therefore already stands for a waypoint in the
  // database.
  const fnd::WaypointResult_t result(stored, waypoint, nullptr);
  // With either argument the existing key comes back. The count of 1 after both rounds shows that
  // no copy was inserted.
  for (bool plain : {true, false}) {
    const vdb::WaypointId_t key = result.CreateWaypoint(m_database, Factory(), plain);
    EXPECT_TRUE(key.IsSameKey(stored));
  }
  EXPECT_EQ(m_database.GetWaypoints().size(), 1u);
}

// ---- texts the map gives

class FndMapTexts : public fndtest::ResultProducts {
 protected:
  // The order matters: installing fills in the label offsets and provides the product, and the map
  // can be opened only after that. The helpers below use both.
  void SetUp() override {
    ResultProducts::SetUp();
    InstallPoints();
    m_map = OpenPoints();
  }
  // Reads the label with the flags that give a street's text as the name functions are expected to
  // show it, so the cases need not spell out the wording.
  std::wstring StreetText(std::uint32_t label) const { return m_map.GetLabelText(label, 0x86C); }
  // Builds a crossing record with everything else zero. The record keeps label offsets as signed
  // numbers and the fixture as unsigned ones, hence the casts.
  MDB_mdr_iinfo_type Crossing(std::uint8_t firstDirection, std::uint8_t secondDirection) const {
    MDB_mdr_iinfo_type record{};
    record.crossing.labels[0] = static_cast<std::int32_t>(Labels().firstStreet);
    record.crossing.labels[1] = static_cast<std::int32_t>(Labels().secondStreet);
    record.crossing.directions[0] = firstDirection;
    record.crossing.directions[1] = secondDirection;
    return record;
  }

  mpl::Map_t m_map;
};

TEST_F(FndMapTexts, IntersectionsNameBothStreetsWithTheirDirections) {
  const std::wstring s1 = StreetText(Labels().firstStreet), s2 = StreetText(Labels().secondStreet);
  ASSERT_FALSE(s1.empty());
  ASSERT_FALSE(s2.empty());
  // Direction codes count from 1: 1 adds "(ONE WAY)", 2 adds "(N)" and 9, the last of the nine
  // names, adds "(NW)". Both 0 and 10 lie outside the list and add nothing, not even empty
  // brackets.
  EXPECT_EQ(fnd::MakeIntersectionName(Crossing(2, 0), m_map), s1 + L" (N) & " + s2);
  EXPECT_EQ(fnd::MakeIntersectionName(Crossing(0, 1), m_map), s1 + L" & " + s2 + L" (ONE WAY)");
  EXPECT_EQ(fnd::MakeIntersectionName(Crossing(9, 10), m_map), s1 + L" (NW) & " + s2);
  EXPECT_EQ(fnd::GetDirectionNames().size(), 9u);
}

TEST_F(FndMapTexts, AnAddressWithoutHouseNumberIsItsStreet) {
  MDB_addr_match_type address{};
  address.label = static_cast<std::int32_t>(Labels().firstStreet);
  // A found number of 0 means that there is no house number, so the name is the bare street.
  address.found = 0;
  EXPECT_EQ(fnd::MakeAddressName(address, m_map), StreetText(Labels().firstStreet));
  address.found = 1200;
  EXPECT_EQ(fnd::MakeAddressName(address, m_map),
            m_map.FormatStreetAddress(1200, address.form, StreetText(Labels().firstStreet)));
  // Makes sure the number really changes the text; if formatting returned the bare street, the
  // comparison above would pass just the same.
  EXPECT_NE(fnd::MakeAddressName(address, m_map), StreetText(Labels().firstStreet));
}

TEST_F(FndMapTexts, ARecordWithoutCityTakesTheMapsOnlyRegionAndCountry) {
  const std::wstring region = m_map.GetRegionLabel(1), country = m_map.GetCountryLabel(1);
  // The fallback depends on the map having exactly one region and one country, so this is checked
  // before it is used.
  ASSERT_EQ(m_map.GetRegionCount(), 1u);
  ASSERT_EQ(m_map.GetCountryCount(), 1u);
  ASSERT_FALSE(region.empty());
  ASSERT_FALSE(country.empty());
  EXPECT_EQ(m_map.GetRegionLabel(2), L"");
  // City -1 means no city. The indices 0 and 5 name no region or country of this map and 1 names
  // the only one, yet the location is the same in all three rounds.
  for (std::uint32_t index : {0u, 1u, 5u}) {
    const fnd::RecordLocation_t place = fnd::GetRecordLocation(m_map, -1, index, index);
    EXPECT_EQ(place.city, L"") << index;
    EXPECT_EQ(place.location, region + L", " + country) << index;
  }
  // With a city, the city's own texts.
  const fnd::RecordLocation_t town = fnd::GetRecordLocation(m_map, 1, 0, 0);
  // Region and country are passed as 0 here, so what the location shows comes from the city's own
  // record.
  EXPECT_EQ(town.city, L"Lawrence");
  EXPECT_EQ(town.location.rfind(L"Lawrence, ", 0), 0u) << town.location;
}

TEST_F(FndMapTexts, StreetsOrderByOrderValueAndAgainstOtherKindsByName) {
  // Order values travel on the stack: give a copy the value 5.
  const fnd::StreetResult_t apple = Street(L"Apple Lane", L"", kPoints);
  thr::Stack_t stack;
  apple.PushToStack(stack);
  // `PushToStack` leaves a flag byte on top and the order value right below it. Both are taken
  // off, 5 goes in place of the order value and the flag goes back on top. The types must match
  // the pushed ones in size and order, so a change to `PushToStack` has to be followed here.
  const auto flag = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  stack.PushValue(std::int32_t{5});
  stack.PushValue(flag);
  fnd::StreetResult_t later = Street(L"", L"", 0);
  later.PopFromStack(stack);
  EXPECT_EQ(later.GetOrderValue(), 5);
  const fnd::StreetResult_t zebra = Street(L"Zebra Road", L"", kPoints);
  // Between two streets the order value decides: Zebra Road, whose value was not raised, comes
  // before Apple Lane with its 5, against the alphabet.
  EXPECT_TRUE(zebra.IsLess(later));
  EXPECT_FALSE(later.IsLess(zebra));
  // Against a point result: by name.
  fnd::NearestPointHit_t hit;
  hit.productId = kPoints;
  hit.objectId = Points()[0].id;
  const fnd::PointResult_t exit(hit);  // "Exit 12"
  // A point has no order value to compare with, so the names decide: Apple Lane, Exit 12, Zebra
  // Road.
  EXPECT_TRUE(later.IsLess(exit));
  EXPECT_FALSE(zebra.IsLess(exit));
  EXPECT_TRUE(exit.IsLess(zebra));
}

}  // namespace

namespace {

// AICHI with its city NAGOYA and NAGOYA's housing area SAKAE (record 2).
TEST(FndJpnAddress, TheLocationIsThePrefectureAndTheCityEachFollowedByAComma) {
  mapkit::LabelData d;
  auto label = [&](const std::string& t) { return d.Add(mapkit::EightBitLabel(t)); };
  // Makes a record from a name, a second label ending in "-R" and the number of the first child
  // record. Children are counted from 1, so AICHI points to NAGOYA with 1.
  auto place = [&](const std::string& name, std::uint32_t child) {
    return mapkit::JpnRecord{label(name), false, label(name + "-R"), child, 0};
  };
  const std::vector<mapkit::JpnRecord> prefectures = {place("AICHI", 1)};
  const std::vector<mapkit::JpnRecord> cities = {place("NAGOYA", 1)};
  mapkit::Bytes areas;
  // MEIEKI comes first so that SAKAE is record 2; a lookup that is off by one would return the
  // wrong name.
  for (const char* name : {"MEIEKI", "SAKAE"})
    areas += mapkit::HousingAreaRecord({label(name), label(std::string(name) + "-R"), 0x100000, 0x200000}, 12);
  mapkit::Map m = mpltest::RecordsMap(d.bytes());
  // Comes to 8 bytes. The tables are written with this width and the sections declare it as their
  // record size, so both have to use the same number.
  const int width = 3 + 3 + 1 + 1;
  m.lbl.sections[236] = {mapkit::JpnTable(prefectures, 1, 1, width), static_cast<std::uint16_t>(width), 1u << 3};
  m.lbl.sections[250] = {mapkit::JpnTable(cities, 1, 1, width), static_cast<std::uint16_t>(width), 1u << 3};
  m.lbl.sections[264] = {areas, 12, 0};
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db(new mapsdb::MemoryMapsDatabase_t);
  db->PutMap(m);
  // No product is installed here: the map stands directly on the database in memory, and the key
  // given is the one the result reports as its product.
  const mpl::Map_t map(0x00400001, mpl::MapsDatabase_t(db), L"12345678");

  // Prefecture 1, city 1 and housing area 2, all counted from 1.
  const fnd::JpnAddressResult_t sakae(map, fnd::JpnAddressRef_t{1, 1, 2});
  const std::wstring prefecture = map.GetLabelText(map.GetJpnPrefecture(1).label, 0x10);
  const std::wstring city = map.GetLabelText(map.GetJpnCity(1).label, 0x10);
  EXPECT_EQ(sakae.GetName(), L"Sakae");
  EXPECT_EQ(sakae.GetLocation(), prefecture + L", " + city + L", ");
  EXPECT_EQ(sakae.GetDisplayName(), prefecture + L", " + city + L", , Sakae");
  EXPECT_EQ(sakae.GetPosition(), geo::Position_t(0x100000, 0x200000));
  EXPECT_EQ(sakae.GetProductId(), 0x00400001u);
  EXPECT_EQ(sakae.GetWaypointType(), fnd::kMapAddressWaypoint);
}

}  // namespace

namespace {

// A product whose one detail map (map 1, the first column) holds two city
// points named LAWRENCE, one near the column's centre and one far from it,
// and a nearer one named EUDORA.
class FndCityPoints : public fndtest::ResultProducts {
 protected:
  // A product key of its own, so the maps of this class are not taken for those of the points
  // product.
  static constexpr std::uint32_t kCities = 0x00080001;
  static constexpr std::int32_t kUnit = 0x100;  // of the detail map's 24-bit level

  // Writes the detail map and a basemap that refers to it, installs both as one product and opens
  // the basemap at the column's centre. The product has to be installed before the factory can
  // select it, and selected before its basemap is opened.
  void SetUp() override {
    ResultProducts::SetUp();
    const maptest::DetailSpec_t column = Column(1, 1);
    // The subdivision is placed here, so the offsets of the points and the positions expected from
    // the search are both measured from this centre.
    m_centre = geo::Position_t((column.north + column.south) / 2, (column.east + column.west) / 2);
    const std::filesystem::path folder = Dir() / "cities";
    std::filesystem::create_directories(folder);
    mapkit::LabelData d;
    const std::uint32_t lawrence = d.Add(mapkit::EightBitLabel("LAWRENCE"));
    const std::uint32_t eudora = d.Add(mapkit::EightBitLabel("EUDORA"));
    mapkit::Map m = mpltest::LabelMap(9, d.bytes());
    // The image must carry the name the library derives from map number 1, since that is how the
    // detail map is found from the basemap.
    const std::wstring image = mpl::ImageNameOf(1);
    m.name = std::string(image.begin(), image.end());
    m.tre.mapId = 1;
    m.tre.north = column.north;
    m.tre.south = column.south;
    m.tre.east = column.east;
    m.tre.west = column.west;
    mapkit::ObjectData data;
    // The offsets are in map units of 0x100: the far LAWRENCE lies 0x80000 from the centre in both
    // directions, the near one 0x1000 and EUDORA 0x400.
    data.points = mapkit::ClassicPoint({0x04, lawrence, false, std::nullopt, 0x800, 0x800}) +
                  mapkit::ClassicPoint({0x04, lawrence, false, std::nullopt, 0x10, 0x10}) +
                  mapkit::ClassicPoint({0x04, eudora, false, std::nullopt, 0x4, 0x4});
    mpltest::PutOneSubdivision(m, data);
    // Replaces the subdivision that `PutOneSubdivision` made by one around the column's centre.
    // Its kinds have to be set again from the same data, because the new record does not take them
    // over.
    m.tre.subdivisions[0] = mpltest::Sub(m_centre.GetLatitude(), m_centre.GetLongitude(), 0x1000, true);
    m.tre.subdivisions[0].kinds = mapkit::Kinds(data);
    vdtest::WriteFileBytes(folder / (m.name + ".img"), mapkit::MapImage(m.name, mapkit::WriteSubfiles(m)));
    vdtest::WriteFileBytes(folder / "basemap.img",
                           maptest::PlainMapImage("00000999", kBasemapId, 0x13000000, 0x0F000000, 0x0D000000,
                                                  0x09000000, false, {}, {maptest::DefinitionOf(column)}));
    prodkit::ProductFile file = Product(kCities, 0, folder, (folder / "basemap.img").string());
    prodkit::Region region;
    region.id = 1;
    region.name = "Tile 1";
    region.productId = kCities;
    file.regions.push_back(region);
    Install({file});
    m_factory.SetProduct(kCities);
    m_factory.OpenBaseMap(m_centre, 20, L"");
  }

  geo::Position_t m_centre;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
};

TEST_F(FndCityPoints, ACityTakesTheNearerOfItsSameNamedPointsInTheDetailMap) {
  const mpl::Map_t basemap = m_factory.GetBaseMap();
  const geo::Position_t nearer(m_centre.GetLatitude() + 0x10 * kUnit, m_centre.GetLongitude() + 0x10 * kUnit);
  // EUDORA is nearer than either LAWRENCE and must be passed over, so the name is matched before
  // the distance counts. The match ignores case, since the label is in capitals.
  EXPECT_EQ(fnd::LocateCityPoint(basemap, m_centre, L"Lawrence"), nearer);
  // From beside the far point, the far one.
  const geo::Position_t farSide(m_centre.GetLatitude() + 0x7F0 * kUnit, m_centre.GetLongitude() + 0x7F0 * kUnit);
  EXPECT_EQ(fnd::LocateCityPoint(basemap, farSide, L"Lawrence"),
            geo::Position_t(m_centre.GetLatitude() + 0x800 * kUnit, m_centre.GetLongitude() + 0x800 * kUnit));
  // No point of the name, or no detail map there: the position itself.
  EXPECT_EQ(fnd::LocateCityPoint(basemap, m_centre, L"Topeka"), m_centre);
  const geo::Position_t outside(0x11000000, 0x0C000000);
  EXPECT_EQ(fnd::LocateCityPoint(basemap, outside, L"Lawrence"), outside);
}

}  // namespace

namespace {

// What a result asks of the map window.
struct RecordingRenderer_t : fnd::ResultRenderIntf_t {
  // One line for each call, in the order made, with the item's name and the values worth checking.
  // Positions are left out, so they are not covered by the comparison.
  std::vector<std::wstring> calls;
  void ShowWaypointSymbol(const fnd::ResultIntf_t& item, const geo::Position_t&, std::int32_t symbol) override {
    calls.push_back(L"waypoint " + item.GetName() + L" " + std::to_wstring(symbol));
  }
  void ShowMapArea(const fnd::ResultIntf_t& item, const mpl::Area_t& area) override {
    calls.push_back(L"area " + item.GetName() + L" " + std::to_wstring(area.polygon.size()));
  }
  void ShowMapPoint(const fnd::ResultIntf_t& item, const mpl::Map_t&, const mpl::Point_t&) override {
    calls.push_back(L"map point " + item.GetName());
  }
  void ShowSymbol(const fnd::ResultIntf_t& item, const geo::Position_t&, std::uint32_t symbol,
                  const std::wstring& text) override {
    calls.push_back(L"symbol " + item.GetName() + L" " + std::to_wstring(symbol) + L" " + text);
  }
  void ShowRegion(const fnd::ResultIntf_t& item, geo::Region_t&) override { calls.push_back(L"region " + item.GetName()); }
  void ShowText(const fnd::ResultIntf_t& item, const geo::Position_t&, const std::wstring& text) override {
    calls.push_back(L"text " + item.GetName() + L" " + text);
  }
  void ClearFound() override { calls.push_back(L"clear"); }
};

TEST_F(FndResults, EachKindMarksItselfOnTheMapWindowItsOwnWay) {
  InstallPoints();
  const std::vector<mpl::Point_t> points = Points();
  const std::vector<mpl::Area_t> areas = Areas();
  RecordingRenderer_t window;
  // A street is marked with its name alone: the text in the expected line is "Main St", without
  // the location L.
  Street(L"Main St", L"L", kPoints).Render(window);
  fnd::NearestPointHit_t pointHit;
  pointHit.productId = kPoints;
  pointHit.objectId = points[0].id;
  const fnd::PointResult_t exit(pointHit);
  exit.Render(window);
  fnd::NearestAreaHit_t areaHit;
  areaHit.productId = kPoints;
  areaHit.areaId = areas[0].id;
  fnd::AreaResult_t(areaHit).Render(window);
  fnd::NearestWaypointHit_t waypointHit;
  waypointHit.name = L"Camp";
  waypointHit.symbol = 18;
  fnd::WaypointResult_t(waypointHit, nullptr).Render(window);
  // Comparing the whole list also shows that each result made exactly one call and that none
  // cleared the window. The point is drawn with its list image as the symbol, not through
  // `ShowMapPoint`.
  EXPECT_EQ(window.calls,
            (std::vector<std::wstring>{L"text Main St Main St",
                                       L"symbol Exit 12 " + std::to_wstring(exit.GetListImageIndex()) + L" Exit 12",
                                       L"area SECTION 7 " + std::to_wstring(areas[0].polygon.size()),
                                       L"waypoint Camp 18"}));
}

TEST_F(FndResults, TheFactoryGuardPutsBackTheProductTheBasemapAndTheView) {
  InstallPoints();
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kPoints);
  factory.OpenBaseMap(geo::Position_t(0, 0), 24, L"");
  const geo::Box_t view(0x100, -0x100, 0x100, -0x100);
  factory.SetViewBox(view);
  {
    // The state is put back when the guard goes out of scope, hence the inner block. It needs a
    // name: an unnamed temporary would be destroyed before the next statement ran.
    const fnd::MapFactoryGuard_t guard(factory);
    factory.SetProduct(0);
    // Confirms that dropping the product really closed the basemap, so that finding it open below
    // is the guard's work.
    EXPECT_FALSE(factory.GetBaseMap().IsOpen());
  }
  EXPECT_EQ(factory.GetProduct(), kPoints);
  EXPECT_TRUE(factory.GetBaseMap().IsOpen());
  EXPECT_EQ(factory.GetViewBox(), view);
  // A factory without product stays without one.
  mpl::MapFactory_t none = mpl::MapFactory_t::CreatePrivate();
  {
    const fnd::MapFactoryGuard_t guard(none);
    none.SetProduct(kPoints);
  }
  // No product is a state to be put back like any other: the one set inside the block does not
  // stay.
  EXPECT_EQ(none.GetProduct(), 0u);
}

}  // namespace
