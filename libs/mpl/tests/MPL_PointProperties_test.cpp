// A found point's properties record read through the map: the properties
// records of the label subfile, and the points that take their address from
// the road they lie on (which need the point's place on the road).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_SmartPtr.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/tests/PointInfoFixture.h"

namespace {

constexpr std::uint32_t kPropertyOptions = 0x804;

mpl::Map_t OpenedMap(const mapkit::Map& fixture) {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db = new mapsdb::MemoryMapsDatabase_t;
  db->PutMap(fixture);
  return mpl::Map_t(1, mpl::MapsDatabase_t(db), L"12345678");
}

std::vector<mpl::Point_t> PointsWithRecords(mpl::Map_t& map) {
  std::vector<mpl::Point_t> points;
  for (const mpl::Point_t& p : map.FindPoints(mpl::Criteria_t()))
    if (p.info != -1) points.push_back(p);
  return points;
}

TEST(MapPointProperties, APropertiesRecordGivesAddressPhoneCityAndPostalCode) {
  mpl::Map_t map = OpenedMap(mpltest::RichPointMap());
  const std::vector<mpl::Point_t> points = PointsWithRecords(map);
  ASSERT_FALSE(points.empty());
  MDB_upinfo_type record{};
  map.GetExtendedPointInfo(record, points.front(), kPropertyOptions);
  EXPECT_EQ(mpl::WideOfRecordText(record.address, sizeof record.address), L"12 Main St APT A");
  EXPECT_EQ(mpl::WideOfRecordText(record.phone, sizeof record.phone), L"5551234");
  EXPECT_EQ(record.city, 1);
  EXPECT_EQ(record.postal, 2);
  EXPECT_EQ(record.category, 0);
  EXPECT_EQ(map.PostalCode(2), L"TOWN");
  EXPECT_THROW(map.PostalCode(4), mpl::MdbException_t);  // the map holds three
  // A point without a record.
  mpl::Point_t plain = points.front();
  plain.info = -1;
  EXPECT_THROW(map.GetExtendedPointInfo(record, plain, kPropertyOptions), mpl::MdbException_t);
}

TEST(MapPointProperties, APointOnARoadTakesItsNumberAndStreetFromTheRoad) {
  mpl::Map_t map = OpenedMap(mpltest::RoadPointMap());
  const std::vector<mpl::Point_t> points = PointsWithRecords(map);
  ASSERT_FALSE(points.empty());
  for (const mpl::Point_t& point : points) {
    ASSERT_NE(point.compactValue & 0x1FFFF, 0u);
    MDB_upinfo_type record{};
    map.GetExtendedPointInfo(record, point, kPropertyOptions);
    const std::wstring address = mpl::WideOfRecordText(record.address, sizeof record.address);
    EXPECT_NE(address.find(L"Street"), std::wstring::npos) << address;
    EXPECT_NE(record.street, -1);
  }
}

}  // namespace
