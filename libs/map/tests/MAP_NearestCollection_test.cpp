// The display's collection of map features near the pointer over the dense
// product: the order of the results, one nearest land contour, the areas
// only when nothing came before, and what the junction result answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "gdi/GDI_DibSection.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_MapNearestResults.h"
#include "map/style/MAP_CategoryTables.h"
#include "map/tests/MAP_DenseRenderSupport.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

// The kinds in the order they were collected: P point, X junction, L line,
// A address, C land contour, D depth contour, R area, U other.
std::string KindsOf(const map::NearestResultList_t& list) {
  std::string kinds;
  // Each result is asked for its class in turn, and the first cast that succeeds gives one letter,
  // so the string has exactly one character per result and its index is the index in the list.
  const map::CategoryTable_t& categories = map::GetLineCategoryTable();
  for (std::size_t i = 0; i < list.GetCount(); ++i) {
    const map::NearestResultIntf_t& r = list.Get(i);
    if (dynamic_cast<const map::MapPointNearestResult_t*>(&r)) kinds += 'P';
    else if (dynamic_cast<const map::MapIntersectionNearestResult_t*>(&r)) kinds += 'X';
    else if (dynamic_cast<const map::MapAddressNearestResult_t*>(&r)) kinds += 'A';
    else if (dynamic_cast<const map::MapAreaNearestResult_t*>(&r)) kinds += 'R';
    else if (const auto* line = dynamic_cast<const map::MapLineNearestResult_t*>(&r)) {
      const std::uint32_t category = map::LookupCategory(categories, line->GetType(), line->GetSubtype());
      // Lines are told apart by category, not by class: 21 to 23 become C, 24 to 26 and 33 become
      // D, and the rest stay L. A line of category 22 gives C and one of category 7 gives L.
      kinds += category >= 21 && category <= 23 ? 'C' : (category >= 24 && category <= 26) || category == 33 ? 'D' : 'L';
    } else {
      kinds += 'U';
    }
  }
  return kinds;
}

// Lets no type of the kind through.
mpl::FeatureTypeFilter_t Nothing() {
  // A default filter, the {} used in other calls, holds nothing back. Blocking therefore takes an
  // include list, whose single entry 0x3FF must stay a type that no line or point of the dense
  // product has.
  mpl::FeatureTypeFilter_t filter;
  filter.SetInclude();
  filter.AddType(0x3FF);
  return filter;
}

// Opens one detail map of the dense product and asks about the middle of its first cell, so the
// expectations rest on what that product holds around this place.
class NearestCollection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dense products have to be registered before the factory can be given their key, and the
    // base map is opened before the detail map.
    maptest::UseDenseProducts();
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(At(), 20, L"");
    m_factory.OpenMapAt(m_map, At(), L"", 24);
  }
  // The product directory is shared by the whole process. Without the reset the next test would
  // start with the products registered here.
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }
  static geo::Position_t At() {
    // Latitude falls towards the south, so half a cell is taken from the north edge and added to
    // the west edge, which gives the centre of the cell.
    return geo::Position_t(mapkit::kDenseNorth - mapkit::kDenseCell / 2, mapkit::kDenseWest + mapkit::kDenseCell / 2);
  }
  map::Nearest_t Query(std::uint32_t radius) const {
    return map::Nearest_t(geo::Circle_t{At(), radius}, {map::Nearest_t::SearchMap_t{m_map}}, 24);
  }

  // Members are destroyed in reverse order, so the map goes before the factory that opened it.
  // Both outlive TearDown, which runs before the fixture is destroyed.
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t m_map;
};

TEST_F(NearestCollection, PointsComeFirstThenLinesThenTheNearestContourAndNoAreas) {
  map::NearestResultList_t list;
  const map::Nearest_t query = Query(8000);
  map::CollectNearestMapFeatures(query, At(), list, {}, {}, {});
  const std::string kinds = KindsOf(list);
  ASSERT_FALSE(kinds.empty());
  // Points, then plain lines, then one land contour; no area as something
  // came before.
  const std::size_t firstLine = kinds.find_first_not_of('P');
  // For the string PPLLC the first line is at 2 and no P may follow from there. A string of points
  // alone gives npos, which also passes this check and is stopped by the count of contours below.
  EXPECT_GT(firstLine, 0u) << kinds;
  EXPECT_EQ(kinds.find('P', firstLine), std::string::npos) << kinds;
  EXPECT_EQ(kinds.find('R'), std::string::npos) << kinds;
  // This has to end the test when it fails, because the last result is read below as the contour.
  ASSERT_EQ(std::count(kinds.begin(), kinds.end(), 'C'), 1) << kinds;
  EXPECT_EQ(kinds.find('C'), kinds.size() - 1) << kinds;
  // The contour listed is the nearest of those the search found.
  double nearest = 1e300;
  const map::CategoryTable_t& categories = map::GetLineCategoryTable();
  for (const auto& line : query.FindNearestLines(true, {})) {
    const std::uint32_t category = map::LookupCategory(categories, line.line.type, line.line.subtype);
    // The distance is measured here again from each line's position, so the expectation doesn't
    // lean on the collection's own choice among the contours.
    if (category >= 21 && category <= 23) nearest = std::min(nearest, geo::GreatCircleDistance(line.position, At()));
  }
  const map::NearestResultIntf_t& contour = list.Get(kinds.size() - 1);
  EXPECT_DOUBLE_EQ(geo::GreatCircleDistance(contour.GetPosition().Get(), At()), nearest);
  EXPECT_NE(contour.GetName().find(L"height"), std::wstring::npos);
  // A map point answers from its record.
  const auto& point = dynamic_cast<const map::MapPointNearestResult_t&>(list.Get(0));
  EXPECT_GE(point.GetObjectId(), 0);
  EXPECT_NE(point.GetType(), 0);
  EXPECT_EQ(point.GetObjectRef()[0], m_map.GetMapId());
}

TEST_F(NearestCollection, AreasOnlyWhenNothingCameBefore) {
  map::NearestResultList_t alone;
  // The filters apply to areas, lines and points in that order. With the last two blocked, nothing
  // can come before the areas.
  map::CollectNearestMapFeatures(Query(8000), At(), alone, {}, Nothing(), Nothing());
  const std::string kinds = KindsOf(alone);
  EXPECT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.find_first_not_of('R'), std::string::npos) << kinds;
  // An area answers with the position asked about, not with a place of its own such as a corner or
  // a centre.
  EXPECT_EQ(alone.Get(0).GetPosition().Get(), At());

  // A result another layer put there first (a waypoint of the document).
  map::NearestResultList_t afterWaypoint;
  afterWaypoint.Append(new map::WaypointNearestResult_t(vdb::WaypointId_t(vdb::Name_t(L"Camp"))));
  // The filters are those of the first half, which did list areas. Only the waypoint already in
  // the list can hold them back, so the count stays at 1.
  map::CollectNearestMapFeatures(Query(8000), At(), afterWaypoint, {}, Nothing(), Nothing());
  EXPECT_EQ(afterWaypoint.GetCount(), 1u);
}

TEST_F(NearestCollection, AJunctionHasNeitherPropertiesNorPicture) {
  // The result is built from a record filled by hand, so what it answers depends on the class
  // alone and not on a junction being near.
  map::Nearest_t::NearestIntersection_t record;
  record.streets = {L"A", L"B"};
  record.name = L"A and B";
  record.position = At();
  const map::MapIntersectionNearestResult_t junction(record);
  EXPECT_EQ(junction.GetName(), L"A and B");
  EXPECT_FALSE(junction.HasProperties());
  EXPECT_FALSE(junction.HasImage());
  // Asking for what a junction lacks throws instead of giving an empty answer, so callers have to
  // ask HasProperties or HasImage first.
  EXPECT_THROW(junction.ShowProperties(), glo::Assert_t);
  EXPECT_THROW(junction.GetImage(), glo::Assert_t);
  EXPECT_THROW(junction.GetImageBounds(), glo::Assert_t);
  EXPECT_EQ(junction.GetObjectId(), -1);
  EXPECT_EQ(junction.GetType(), 0);
  EXPECT_EQ(junction.GetPosition().Get(), At());
}

}  // namespace

namespace {

TEST_F(NearestCollection, APointWithAnIconShowsItAboveItsPlace) {
  map::NearestResultList_t list;
  // Only lines are blocked. Areas may pass the filter but stay out as soon as a point is listed,
  // and the cast below skips whatever is not a point.
  map::CollectNearestMapFeatures(Query(8000), At(), list, {}, Nothing(), {});
  int withIcon = 0;
  for (std::size_t i = 0; i < list.GetCount(); ++i) {
    const auto* point = dynamic_cast<const map::MapPointNearestResult_t*>(&list.Get(i));
    if (point == nullptr || !point->HasImage()) continue;
    ++withIcon;
    const gdi::DibSection_t& image = point->GetImage();
    const std::array<float, 4> bounds = point->GetImageBounds();
    EXPECT_GT(image.GetWidth(), 0);
    // The bounds hold two opposite corners, the lower values at 0 and 1 and the higher ones at 2
    // and 3, so both comparisons together mean a box that is not empty.
    EXPECT_LT(bounds[0], bounds[2]);
    EXPECT_LT(bounds[1], bounds[3]);
  }
  // Points without an icon are skipped, so without this count the test would pass even if no icon
  // had been looked at.
  EXPECT_GT(withIcon, 0);
}

}  // namespace

namespace {

// The first line type (subtype 0) of a line category.
std::uint16_t ContourTypeOf(std::uint32_t category) {
  const map::CategoryTable_t& categories = map::GetLineCategoryTable();
  // The search starts at 1 because 0 is the answer for a category that has no type.
  for (std::uint16_t type = 1; type < 0x200; ++type)
    if (map::LookupCategory(categories, type, 0) == category) return type;
  // The ASSERT macros can't be used in a function that returns a value. This records the failure
  // and lets the caller go on with type 0.
  ADD_FAILURE() << "no line type of category " << category;
  return 0;
}

// A line record as the search returns it, of a map that need not be open
// (the lines step reads nothing of it).
map::Nearest_t::NearestLine_t ContourLine(const std::wstring& name, std::uint16_t type, const geo::Position_t& at,
                                   const glo::Optional_t<double>& depth = {}) {
  // The distance field is left alone. Near and far follow from the position only, which the lines
  // step has to measure from the query position itself.
  map::Nearest_t::NearestLine_t line;
  line.name = name;
  line.position = at;
  line.depth = depth;
  line.line.type = type;
  line.ref = map::NearestFeatureRef_t(1, glo::Optional_t<mpl::Map_t>(mpl::Map_t()), type, 0);
  return line;
}

std::vector<std::wstring> ListedNames(const map::NearestResultList_t& list) {
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < list.GetCount(); ++i) names.push_back(list.Get(i).GetName());
  return names;
}

TEST(NearestContours, OfTwoAsNearTheFirstStaysAndANearerOneTakesItsPlace) {
  const geo::Position_t query(1000000, 2000000);
  // Both lie due north of the query position, 400 and 3000 units away, so the order of their
  // distances is plain.
  const geo::Position_t near(1000400, 2000000), far(1003000, 2000000);
  const std::uint16_t land = ContourTypeOf(21), depth = ContourTypeOf(24);
  struct Case {
    const char* what;
    std::vector<map::Nearest_t::NearestLine_t> lines;
    std::vector<std::wstring> listed;
  };
  // The held contour gives way only to one that is strictly nearer, so at equal distance the first
  // stays. Land and depth contours are held separately, and the land one is listed first even when
  // it was found later and lies farther off, as 3000 against 400 units in the last case.
  const Case cases[] = {
      {"land contours at one distance", {ContourLine(L"first", land, near), ContourLine(L"second", land, near)}, {L"first"}},
      {"a nearer land contour later", {ContourLine(L"far", land, far), ContourLine(L"near", land, near)}, {L"near"}},
      {"a farther land contour later", {ContourLine(L"near", land, near), ContourLine(L"far", land, far)}, {L"near"}},
      {"depth contours at one distance",
       {ContourLine(L"first", depth, near, 5.0), ContourLine(L"second", depth, near, 7.0)},
       {L"first"}},
      {"the land contour before the depth contour",
       {ContourLine(L"deep", depth, near, 5.0), ContourLine(L"high", land, far)},
       {L"high", L"deep"}},
  };
  for (const Case& c : cases) {
    map::NearestResultList_t list;
    map::CollectNearestLines(c.lines, false, query, list);
    EXPECT_EQ(ListedNames(list), c.listed) << c.what;
  }
}

TEST(NearestContours, ADepthContourWithoutADepthIsNeverListed) {
  const geo::Position_t query(1000000, 2000000);
  const geo::Position_t near(1000400, 2000000), far(1003000, 2000000);
  const std::uint16_t depth = ContourTypeOf(24);
  map::NearestResultList_t alone;
  map::CollectNearestLines({ContourLine(L"unknown", depth, near)}, false, query, alone);
  EXPECT_EQ(alone.GetCount(), 0u);
  // Nearer than the one with a depth, and still not the one held.
  map::NearestResultList_t beside;
  // The contour without a depth has to be dropped before distances are compared. Otherwise, at 400
  // units, it would push out the one with a depth at 3000.
  map::CollectNearestLines({ContourLine(L"sounded", depth, far, 12.0), ContourLine(L"unknown", depth, near)}, false, query, beside);
  EXPECT_EQ(ListedNames(beside), std::vector<std::wstring>{L"sounded"});
}

}  // namespace
