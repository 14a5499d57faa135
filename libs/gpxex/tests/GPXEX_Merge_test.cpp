// Storing read waypoints beside stored ones of the same name, and link
// values.

#include <gtest/gtest.h>

#include <string>

#include "gpxex/GPXEX_Merge.h"
#include "vdb/records/VDB_Name.h"

namespace {

gpxex::WaypointEntry_t Entry(const std::wstring& name, std::int32_t type, std::int32_t latitude) {
  gpxex::WaypointEntry_t entry;
  entry.key = vdb::WaypointId_t(vdb::Name_t(name));
  entry.key.type = type;
  entry.record.position = geo::Position_t(latitude, 1000);
  return entry;
}

constexpr std::int32_t kUser = 0, kPhoto = 14, kMapPoint = 8, kAirport = 1;

class Merge : public ::testing::Test {
 protected:
  // The stored waypoint of that name (any letter case); fails when absent.
  std::pair<vdb::WaypointId_t, vdb::Waypoint_t> Stored(const std::wstring& name) const {
    const auto it = db.GetWaypoints().find(vdb::WaypointId_t(vdb::Name_t(name)));
    if (it == db.GetWaypoints().end()) throw std::runtime_error("no waypoint");
    return *it;
  }
  // Empties the database and stores the entry as it stands.
  void StoreOnly(const gpxex::WaypointEntry_t& entry) {
    db.Clear();
    db.InsertWaypoint(entry.key, entry.record);
  }
  vdb::Database_t db{vdb::Name_t(L"WPT"), 32};
};

TEST_F(Merge, TheSameEntryTwiceLeavesOneWaypoint) {
  gpxex::WaypointEntry_t first = Entry(L"A", kUser, 100), second = first;
  gpxex::InsertOrMergeWaypoint(db, first);
  gpxex::InsertOrMergeWaypoint(db, second);
  EXPECT_EQ(db.GetWaypoints().size(), 1u);
  EXPECT_EQ(second.key.GetName().GetText(), L"A");
}

TEST_F(Merge, AUserWaypointTakesTheNameOfADifferingMapWaypoint) {
  for (const std::int32_t type : {kUser, kPhoto}) {
    StoreOnly(Entry(L"Harbour", kMapPoint, 100));
    gpxex::WaypointEntry_t user = Entry(L"HARBOUR", type, 200);
    gpxex::InsertOrMergeWaypoint(db, user);
    ASSERT_EQ(db.GetWaypoints().size(), 2u);
    EXPECT_EQ(user.key.GetName().GetText(), L"HARBOUR");
    const auto stored = Stored(L"harbour");
    EXPECT_EQ(stored.first.type, type);
    EXPECT_EQ(stored.second.position.GetLatitude(), 200);
    // The map waypoint moved to a name no other waypoint has.
    for (const auto& [key, record] : db.GetWaypoints()) {
      if (key.type != kMapPoint) continue;
      EXPECT_NE(key.GetName().GetKey(), vdb::Name_t(L"Harbour").GetKey());
      EXPECT_EQ(record.position.GetLatitude(), 100);
    }
  }
}

TEST_F(Merge, AnEqualUserWaypointTakesOverAMapWaypointOnlyWhenTheLetterCaseDiffers) {
  struct Case_t {
    const wchar_t* fileName;
    std::int32_t storedType;  // afterwards
    const wchar_t* storedName;
  } cases[] = {{L"harbour", kUser, L"harbour"}, {L"Harbour", kMapPoint, L"Harbour"}};
  for (const Case_t& c : cases) {
    StoreOnly(Entry(L"Harbour", kMapPoint, 100));
    gpxex::WaypointEntry_t user = Entry(c.fileName, kUser, 100);
    gpxex::InsertOrMergeWaypoint(db, user);
    ASSERT_EQ(db.GetWaypoints().size(), 1u);
    const auto stored = Stored(L"Harbour");
    EXPECT_EQ(stored.first.type, c.storedType);
    EXPECT_EQ(stored.first.GetName().GetText(), c.storedName);
    EXPECT_EQ(user.key.GetName().GetText(), c.fileName);
  }
}

TEST_F(Merge, AMapEntryEqualToAStoredUserWaypointReferstoIt) {
  const gpxex::WaypointEntry_t user = Entry(L"Camp", kUser, 100);
  StoreOnly(user);
  gpxex::WaypointEntry_t map = Entry(L"CAMP", kMapPoint, 100);
  gpxex::InsertOrMergeWaypoint(db, map);
  EXPECT_EQ(db.GetWaypoints().size(), 1u);
  EXPECT_TRUE(map.key.IsSameKey(user.key));
  EXPECT_EQ(map.key.type, kUser);
}

TEST_F(Merge, AnyOtherClashStoresTheEntryUnderANewNameItCarriesBack) {
  struct Case_t {
    std::int32_t storedType, fileType, fileLatitude;
  } cases[] = {
      {kUser, kUser, 200},          // two different user waypoints of one name
      {kUser, kMapPoint, 200},      // a map waypoint never displaces a user waypoint
      {kMapPoint, kMapPoint, 200},  //
      {kAirport, kUser, 200},       // aviation types are neither class
  };
  for (const Case_t& c : cases) {
    StoreOnly(Entry(L"Camp", c.storedType, 100));
    gpxex::WaypointEntry_t entry = Entry(L"Camp", c.fileType, c.fileLatitude);
    gpxex::InsertOrMergeWaypoint(db, entry);
    ASSERT_EQ(db.GetWaypoints().size(), 2u);
    EXPECT_NE(entry.key.GetName().GetKey(), vdb::Name_t(L"Camp").GetKey());
    EXPECT_EQ(Stored(L"Camp").first.type, c.storedType);
    EXPECT_EQ(Stored(entry.key.GetName().GetText()).second.position.GetLatitude(), c.fileLatitude);
  }
  // Equal records of other classes are stored once and keep their keys.
  StoreOnly(Entry(L"Camp", kAirport, 100));
  gpxex::WaypointEntry_t entry = Entry(L"camp", kUser, 100);
  gpxex::InsertOrMergeWaypoint(db, entry);
  EXPECT_EQ(db.GetWaypoints().size(), 1u);
  EXPECT_EQ(entry.key.GetName().GetText(), L"camp");
  EXPECT_EQ(Stored(L"Camp").first.type, kAirport);
}

TEST(LinkUri, TextsBecomeUriValuesOrNothing) {
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"C:\\My Files\\photo 1.jpg", L"C:/My%20Files/photo%201.jpg"},
      {L"file:///C:/a b.jpg", L"file:///C:/a%20b.jpg"},
      {L"\u00FC", L"%C3%BC"},
      // Valid already: unchanged, % signs included.
      {L"photos/My%20Photo.jpg", L"photos/My%20Photo.jpg"},
      {L"http://www.example.com/a?b=c#d", L"http://www.example.com/a?b=c#d"},
      // Not valid: every % is escaped too.
      {L"my photo 100%.jpg", L"my%20photo%20100%25.jpg"},
  };
  for (const auto& [text, uri] : rows) {
    const auto value = gpxex::MakeLinkUri(text);
    ASSERT_TRUE(value.IsSet()) << text;
    EXPECT_EQ(value.Get(), uri);
  }
  EXPECT_FALSE(gpxex::MakeLinkUri(L"").IsSet());
  // The scheme part is copied as it stands, so a blank there stays invalid.
  EXPECT_FALSE(gpxex::MakeLinkUri(L"ht tp://a b").IsSet());
}

}  // namespace
