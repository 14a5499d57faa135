#include <gtest/gtest.h>

#include <cstdlib>

#include "fil/FIL_File.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "jnl/JNL_Journal.h"
#include "rez/REZ_Exception.h"
#include "rez/impl/REZ_Route.h"
#include "rez/impl/REZ_Track.h"
#include "win/WIN_Locale.h"
#include "RezTestFiles.h"
#include "support/TestEnv.h"

namespace {

using reztest::Bytes_t;

vdb::WaypointId_t Key(const std::wstring& name, std::int32_t type = 0) {
  vdb::WaypointId_t key{vdb::Name_t(name)};
  key.type = type;
  return key;
}

vdb::Waypoint_t At(std::int32_t latitude, std::int32_t longitude) {
  return vdb::Waypoint_t(geo::Position_t(latitude, longitude));
}

// A route through waypoints the database holds, legs along great circles.
vdb::Route_t RouteThrough(const vdb::Database_t& db, const std::vector<std::wstring>& names) {
  vdb::Route_t route;
  for (const std::wstring& name : names) {
    const vdb::WaypointId_t key = db.GetWaypoints().find(Key(name))->first;
    route.AppendVia(vdb::RoutePoint_t(key),
                    route.points.empty() ? vdb::Path_t() : vdb::Path_t(route.points.back().key, key, db));
  }
  return route;
}

std::vector<std::wstring> ViaNames(const vdb::Route_t& route) {
  std::vector<std::wstring> names;
  for (auto via = route.BeginVias(); via != route.EndVias(); ++via) names.push_back(via->key.GetName().GetText());
  return names;
}

vdb::Track_t TrackOf(int points, int first = 0) {
  vdb::Track_t track;
  for (int i = 0; i < points; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(first + i * 100, i)));
  return track;
}

// The width the file gives text field id in the table at offset 37.
std::uint16_t WaypointFieldWidth(const Bytes_t& file, std::uint16_t id) {
  const std::uint32_t count = reztest::U32At(file, 15 + 10);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 37 + 4 * i;
    if (file[at] + (file[at + 1] << 8) == id) return static_cast<std::uint16_t>(file[at + 2] + (file[at + 3] << 8));
  }
  return 0xFFFF;
}

TEST(Writer, TextFieldsAreAsWideAsTheirLongestText) {
  auto db = reztest::NewDatabase();
  db->InsertWaypoint(Key(L"SHORT"), At(0, 0));
  vdb::Waypoint_t commented = At(1, 1);
  commented.comment = L"Caf\u00e9 \u65e5\u672c";
  db->InsertWaypoint(Key(L"LONGEST NAME"), commented);
  const Bytes_t file = reztest::WriteFile(*db, &rez::FileWriter_t::WriteWaypoints);
  EXPECT_EQ(WaypointFieldWidth(file, 20), 12);
  // Bytes of the user's code page, not characters.
  EXPECT_EQ(WaypointFieldWidth(file, 21), glo::ToNarrowString(commented.comment, win::GetAnsiCodePage()).size());
  // The run for a multi-byte user says which code page it expects, so a
  // locale the conversion does not know cannot quietly skip the case below.
  if (const char* expected = std::getenv("VD_TEST_ANSI_CODE_PAGE")) {
    ASSERT_EQ(win::GetAnsiCodePage(), static_cast<unsigned>(std::atoi(expected)));
  }
  if (win::GetAnsiCodePage() == 932) {
    EXPECT_EQ(WaypointFieldWidth(file, 21), 9);
    // Texts of double-byte characters only: twice as many bytes as
    // characters, and they read back whole.
    auto japanese = reztest::NewDatabase();
    vdb::Waypoint_t named = At(2, 2);
    named.comment = L"\u65e5\u672c\u8a9e";
    japanese->InsertWaypoint(Key(L"\u540d\u524d\u3067\u3059"), named);
    const Bytes_t wide = reztest::WriteFile(*japanese, &rez::FileWriter_t::WriteWaypoints);
    EXPECT_EQ(WaypointFieldWidth(wide, 20), 8);
    EXPECT_EQ(WaypointFieldWidth(wide, 21), 6);
    auto back = reztest::NewDatabase();
    reztest::ReadFile(*back, wide);
    const vdb::Waypoint_t* read = back->FindWaypoint(Key(L"\u540d\u524d\u3067\u3059"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->comment, named.comment);
  }
  // Record size: 24 fixed bytes and both texts.
  const std::uint32_t footer = reztest::U32At(file, 2);
  EXPECT_EQ(footer - 77, 2u * (24 + 12 + WaypointFieldWidth(file, 21)));

  // All comments empty: width 0, no bytes.
  auto plain = reztest::NewDatabase();
  plain->InsertWaypoint(Key(L"AB"), At(0, 0));
  const Bytes_t small = reztest::WriteFile(*plain, &rez::FileWriter_t::WriteWaypoints);
  EXPECT_EQ(WaypointFieldWidth(small, 21), 0);
  EXPECT_EQ(small.size(), 87u + 24 + 2);
}

TEST(Writer, LimitsAreCheckedBeforeAnyByteIsWritten) {
  auto db = reztest::NewDatabase();
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"OK")), *std::make_unique<vdb::Track_t>(TrackOf(65535)));
  {
    fil::MemoryFile_t file;
    thr::Progress_t progress;
    rez::FileWriter_t(*db).WriteTracks(file, progress);
    EXPECT_GT(file.GetSize(), 65535u * 21);
  }
  vdb::Track_t tooLong = TrackOf(65536);
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"TOO LONG")), tooLong);
  vdb::Waypoint_t wordy = At(0, 0);
  wordy.comment = std::wstring(65536, L'x');
  db->InsertWaypoint(Key(L"WORDY"), wordy);
  using Op_t = reztest::WriteOp_t;
  for (Op_t op : {Op_t{&rez::FileWriter_t::WriteTracks}, Op_t{&rez::FileWriter_t::WriteWaypoints}}) {
    fil::MemoryFile_t file;
    thr::Progress_t progress;
    rez::FileWriter_t writer(*db);
    EXPECT_THROW((writer.*op)(file, progress), glo::OutOfRange_t);
    EXPECT_EQ(file.GetSize(), 0u);
  }
}

TEST(Writer, ProximityFileHoldsOnlyWaypointsWithADistance) {
  auto db = reztest::NewDatabase();
  db->InsertWaypoint(Key(L"NEAR"), At(0, 0));
  EXPECT_TRUE(db->HasNoProximityWaypoints());  // the transfer then writes no proximity file
  vdb::Waypoint_t alarm = At(5, 5);
  alarm.proximity = 250.0;
  db->InsertWaypoint(Key(L"ALARM", 8), alarm);
  EXPECT_FALSE(db->HasNoProximityWaypoints());
  auto read = reztest::NewDatabase();
  reztest::ReadFile(*read, reztest::WriteFile(*db, &rez::FileWriter_t::WriteProximityWaypoints));
  ASSERT_EQ(read->GetWaypoints().size(), 1u);
  EXPECT_EQ(read->GetWaypoints().begin()->first.type, 8);
  EXPECT_EQ(read->GetWaypoints().begin()->second.proximity.Get(), 250.0);
}

TEST(Writer, ProgressCountsRecords) {
  auto db = reztest::NewDatabase();
  db->InsertWaypoint(Key(L"A"), At(0, 0));
  db->InsertWaypoint(Key(L"B"), At(0, 1));
  vdb::Track_t track = TrackOf(5);
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T")), track);
  const std::vector<std::string> expected = {"SetTotal 2 notify", "Advance 1", "Advance 1"};
  {
    fil::MemoryFile_t file;
    reztest::RecordingProgress_t progress;
    rez::FileWriter_t(*db).WriteWaypoints(file, progress);
    EXPECT_EQ(progress.calls, expected);
    fil::MemoryFile_t readFile(file.GetBytes());
    reztest::RecordingProgress_t readProgress;
    auto other = reztest::NewDatabase();
    rez::FileReader_t(*other).Read(readFile, readProgress);
    EXPECT_EQ(readProgress.calls, expected);
  }
  fil::MemoryFile_t file;
  reztest::RecordingProgress_t progress;
  rez::FileWriter_t(*db).WriteTracks(file, progress);
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"SetTotal 1 notify", "Advance 1"}));
}

TEST(Writer, LongTrackIsOneRunFlaggedOnItsFirstPoint) {
  // The database keeps a track in chunks of 100 points; the file keeps none
  // of that, and the track comes back whole.
  auto db = reztest::NewDatabase();
  vdb::Track_t track = TrackOf(250);
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"LONG")), track);
  const Bytes_t file = reztest::WriteFile(*db, &rez::FileWriter_t::WriteTracks);
  // Points follow the header table (5 descriptors), point table (6) and the
  // header record (name 4 + 8 bytes); the flag is the 17th byte of a point.
  const std::size_t firstPoint = 15 + 30 + 20 + 24 + 12;
  for (std::size_t i = 0; i < 250; ++i) EXPECT_EQ(file[firstPoint + 21 * i + 16], i == 0 ? 1 : 0) << i;
  auto read = reztest::NewDatabase();
  reztest::ReadFile(*read, file);
  ASSERT_EQ(read->GetTracks().size(), 1u);
  EXPECT_EQ(read->GetTracks().begin()->second.GetPointCount(), 250u);
}

class Merge : public ::testing::Test {
 protected:
  std::unique_ptr<vdb::Database_t> device = reztest::NewDatabase();
  std::unique_ptr<vdb::Database_t> db = reztest::NewDatabase();

  void ReadRoutes() { reztest::ReadFile(*db, reztest::WriteFile(*device, &rez::FileWriter_t::WriteRoutes)); }
};

TEST_F(Merge, ProximityFileWinsAndExistingWaypointsStay) {
  vdb::Waypoint_t home = At(10, 10);
  home.proximity = 100.0;
  device->InsertWaypoint(Key(L"HOME"), home);
  device->InsertWaypoint(Key(L"CAR"), At(20, 20));
  vdb::Waypoint_t mine = At(30, 30);
  mine.comment = L"mine";
  db->InsertWaypoint(Key(L"car"), mine);

  rez::FileReader_t reader(*db);
  reztest::ReadFile(reader, reztest::WriteFile(*device, &rez::FileWriter_t::WriteProximityWaypoints));
  reztest::ReadFile(reader, reztest::WriteFile(*device, &rez::FileWriter_t::WriteWaypoints));
  EXPECT_EQ(db->FindWaypoint(Key(L"HOME"))->proximity.Get(), 100.0);
  EXPECT_EQ(db->GetWaypoints().find(Key(L"CAR"))->first.GetName().GetText(), L"car");
  EXPECT_EQ(*db->FindWaypoint(Key(L"CAR")), mine);
}

TEST_F(Merge, RoutePointsReuseMoveOrRename) {
  device->InsertWaypoint(Key(L"SAME"), At(1, 1));
  device->InsertWaypoint(Key(L"MOVED"), At(2, 2));
  device->InsertWaypoint(Key(L"STREET"), At(3, 3));
  vdb::RouteId_t deviceKey(vdb::Name_t(L"TRIP"));
  vdb::Route_t trip = RouteThrough(*device, {L"SAME", L"MOVED", L"STREET"});
  device->InsertRoute(deviceKey, trip);

  db->InsertWaypoint(Key(L"SAME"), At(1, 1));
  db->InsertWaypoint(Key(L"MOVED"), At(9, 9));  // another position
  db->InsertWaypoint(Key(L"STREET", 10), At(7, 7));  // a map point of that name
  db->InsertWaypoint(Key(L"OTHER"), At(8, 8));
  vdb::RouteId_t oldKey(vdb::Name_t(L"OLD"));
  vdb::Route_t old = RouteThrough(*db, {L"OTHER", L"STREET"});
  db->InsertRoute(oldKey, old);

  ReadRoutes();
  const vdb::Route_t* read = db->FindRoute(vdb::RouteId_t(vdb::Name_t(L"TRIP")));
  ASSERT_NE(read, nullptr);
  const std::vector<std::wstring> names = ViaNames(*read);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], L"SAME");
  EXPECT_NE(names[1], L"MOVED");
  EXPECT_EQ(db->FindWaypoint(Key(names[1]))->position, geo::Position_t(2, 2));
  EXPECT_EQ(db->FindWaypoint(Key(L"MOVED"))->position, geo::Position_t(9, 9));
  // The user's route point took the name; the map point moved, and the old
  // route followed it.
  EXPECT_EQ(names[2], L"STREET");
  EXPECT_EQ(db->GetWaypoints().find(Key(L"STREET"))->first.type, 0);
  const std::vector<std::wstring> oldNames = ViaNames(*db->FindRoute(oldKey));
  EXPECT_NE(oldNames[1], L"STREET");
  EXPECT_EQ(db->GetWaypoints().find(Key(oldNames[1]))->first.type, 10);
  EXPECT_EQ(db->FindWaypoint(Key(oldNames[1]))->position, geo::Position_t(7, 7));
  EXPECT_EQ(db->GetWaypoints().size(), 6u);
  // Legs follow the great circle between the points.
  EXPECT_EQ(read->points[0].path.polyline.GetPoints().front(), geo::Position_t(1, 1));
  EXPECT_EQ(read->points[0].path.polyline.GetPoints().back(), geo::Position_t(2, 2));
}

TEST_F(Merge, RouteShapes) {
  device->InsertWaypoint(Key(L"A"), At(1, 1));
  device->InsertWaypoint(Key(L"B"), At(2, 2));
  for (const wchar_t* name : {L"ONE", L"TWIN"}) {
    vdb::RouteId_t key{vdb::Name_t(name)};
    vdb::Route_t route = RouteThrough(*device, {L"A"});
    if (name[0] == L'T') route = RouteThrough(*device, {L"A", L"B"});
    device->InsertRoute(key, route);
  }
  Bytes_t file = reztest::WriteFile(*device, &rez::FileWriter_t::WriteRoutes);
  ReadRoutes();
  const vdb::Route_t* one = db->FindRoute(vdb::RouteId_t(vdb::Name_t(L"ONE")));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->points.size(), 1u);
  EXPECT_TRUE(one->points[0].path.polyline.GetPoints().empty());
  // The same file again: both routes are stored a second time under free
  // names, their points reused.
  reztest::ReadFile(*db, file);
  EXPECT_EQ(db->GetRoutes().size(), 4u);
  EXPECT_EQ(db->GetWaypoints().size(), 2u);

  // A route without points adds nothing.
  auto empty = reztest::NewDatabase();
  rez::Route_t pointless;
  pointless.header.name = "NONE";
  const rez::Route_t single(*device, vdb::RouteId_t(vdb::Name_t(L"ONE")),
                            *device->FindRoute(vdb::RouteId_t(vdb::Name_t(L"ONE"))));
  reztest::ReadFile(*empty, reztest::PointListFile(2, rez::GetDescriptorTable(3), rez::GetDescriptorTable(2),
                                                   std::vector<rez::Route_t>{pointless, single}));
  EXPECT_EQ(empty->GetRoutes().size(), 1u);
  EXPECT_TRUE(empty->HasRoute(vdb::RouteId_t(vdb::Name_t(L"ONE"))));
}

TEST_F(Merge, TracksFlaggedThreeTimesAndTwinNames) {
  rez::Track_t record;
  rez::Track_t twin;
  for (int i = 0; i < 6; ++i) {
    vdb::Trackpoint_t point(geo::Position_t(i, i));
    record.points.emplace_back(point, i % 2 == 0);
    twin.points.emplace_back(point, i == 0);
  }
  record.header.name = twin.header.name = "RUN";
  reztest::ReadFile(*db, reztest::PointListFile(3, rez::GetDescriptorTable(4), rez::GetDescriptorTable(5),
                                                std::vector<rez::Track_t>{record, twin}));
  ASSERT_EQ(db->GetTracks().size(), 4u);
  std::size_t points = 0;
  for (const auto& [key, track] : db->GetTracks()) {
    EXPECT_EQ(key.GetName().GetText().substr(0, 3), L"RUN");
    EXPECT_EQ(track.name, key.GetName().GetText());
    points += track.GetPointCount();
  }
  EXPECT_EQ(points, 12u);
}

TEST_F(Merge, FailedFileIsRolledBackWholeAndEarlierFilesStay) {
  device->InsertWaypoint(Key(L"A"), At(1, 1));
  device->InsertWaypoint(Key(L"B"), At(2, 2));
  vdb::RouteId_t key(vdb::Name_t(L"R1"));
  vdb::Route_t route = RouteThrough(*device, {L"A", L"B"});
  device->InsertRoute(key, route);
  vdb::RouteId_t key2(vdb::Name_t(L"R2"));
  vdb::Route_t route2 = RouteThrough(*device, {L"B", L"A"});
  device->InsertRoute(key2, route2);
  Bytes_t routes = reztest::WriteFile(*device, &rez::FileWriter_t::WriteRoutes);

  rez::FileReader_t reader(*db);
  reztest::ReadFile(reader, reztest::WriteFile(*device, &rez::FileWriter_t::WriteWaypoints));
  Bytes_t corrupt = routes;
  corrupt[corrupt.size() - 1] ^= 1;  // the checksum
  EXPECT_THROW(reztest::ReadFile(reader, corrupt), rez::InvalidFileFormat_t);
  // The second route's point count made too large: the first route and the
  // waypoints its points brought are taken back too.
  auto fresh = reztest::NewDatabase();
  Bytes_t late = routes;
  const std::uint32_t firstHeader = reztest::U32At(late, 15 + 22);
  const std::uint32_t headerSize = 2 + 4 + 4;  // names of two characters
  const std::uint32_t pointSize = (reztest::U32At(late, 2) - firstHeader - 2 * headerSize) / 4;
  const std::uint32_t secondHeader = firstHeader + headerSize + 2 * pointSize;
  ASSERT_EQ(reztest::U32At(late, secondHeader + 2), 2u);
  reztest::PutU32(late, secondHeader + 2, 1000);
  reztest::Reseal(late);
  EXPECT_THROW(reztest::ReadFile(*fresh, late), rez::InvalidFileFormat_t);
  EXPECT_TRUE(fresh->IsEmpty());

  EXPECT_EQ(db->GetWaypoints().size(), 2u);
  EXPECT_TRUE(db->GetRoutes().empty());
}

TEST(Reader, FilesOnDisk) {
  auto db = reztest::NewDatabase();
  db->InsertWaypoint(Key(L"DISK"), At(100, 200));
  const std::wstring path = (vdtest::MakeTempDir("rez") / "USERDATA.WPT").wstring();
  {
    fil::File_t file(path, 1, 0);
    thr::Progress_t progress;
    rez::FileWriter_t(*db).WriteWaypoints(file, progress);
  }
  auto read = reztest::NewDatabase();
  fil::File_t file(path, 0, 0);
  thr::Progress_t progress;
  rez::FileReader_t(*read).Read(file, progress);
  EXPECT_EQ(read->FindWaypoint(Key(L"DISK"))->position, geo::Position_t(100, 200));
}

TEST(Reader, ChangesJoinTheDocumentsUndoHistory) {
  auto device = reztest::NewDatabase();
  device->InsertWaypoint(Key(L"A"), At(1, 1));
  device->InsertWaypoint(Key(L"B"), At(2, 2));
  auto db = reztest::NewDatabase();
  jnl::Journal_t history;
  db->SetJournal(&history);
  {
    rez::FileReader_t reader(*db);
    reztest::ReadFile(reader, reztest::WriteFile(*device, &rez::FileWriter_t::WriteWaypoints));
    EXPECT_TRUE(history.IsEmpty());  // the reader's own journal records meanwhile
  }
  EXPECT_EQ(db->GetJournal(), &history);
  EXPECT_FALSE(history.IsEmpty());
  EXPECT_EQ(db->GetWaypoints().size(), 2u);
  jnl::Journal_t redo;
  db->SetJournal(&redo);
  db->Replay(history);
  EXPECT_TRUE(db->GetWaypoints().empty());
  db->SetJournal(nullptr);
}

TEST(RoundTrip, EveryFieldTheFilesCarry) {
  auto db = reztest::NewDatabase();
  vdb::Waypoint_t full(geo::Position_t(-(1 << 30), INT32_MIN));
  full.comment = L"a comment";
  full.symbol = 8;
  full.displayMode = 2;
  full.depth = 12.5;
  full.temperature = -4.25;
  full.modifiedTime = glo::Time_t(2020, 5, 17, 8, 30, 15);
  db->InsertWaypoint(Key(L"FULL"), full);
  vdb::Waypoint_t mapPoint(geo::Position_t(1 << 30, INT32_MAX));
  mapPoint.streetAddress = L"1 Main St";
  mapPoint.crossRoad = L"2nd Ave";
  mapPoint.subclassCode = 0x1B;
  // Route files carry no subclass bytes (but route calculation's marks) and
  // no proximity: the route's map point has neither, the proximity file's
  // area has both.
  const std::vector<std::uint8_t> noSubclass(8, 0xFF);
  vdb::WaypointId_t mapKey(vdb::Name_t(L"MAP POINT"), 11, L"", 1234, 5678, noSubclass, 0x4321,
                           vdb::WaypointId_t::kUnset);
  db->InsertWaypoint(mapKey, mapPoint);
  vdb::WaypointId_t areaKey(vdb::Name_t(L"AREA"), 9, L"", 1, 2, {0, 1, 2, 3, 4, 5, 6, 7}, 7, vdb::WaypointId_t::kUnset);
  vdb::Waypoint_t area = mapPoint;
  area.proximity = 75.5;
  db->InsertWaypoint(areaKey, area);
  vdb::RouteId_t routeKey(vdb::Name_t(L"ROUTE"));
  vdb::Route_t route = RouteThrough(*db, {L"FULL", L"MAP POINT"});
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  track.display = false;
  track.color = 17;
  for (int i = 0; i < 3; ++i) {
    vdb::Trackpoint_t point(geo::Position_t(i * 1000, -i * 1000, i == 1 ? glo::Optional_t<double>() : 100.5 + i),
                            glo::Time_t(2021, 1, 1, 0, 0, i));
    if (i == 2) point.depth = 3.75;
    track.AppendTrackpoint(point);
  }
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"TRACK")), track);

  auto read = reztest::NewDatabase();
  {
    rez::FileReader_t reader(*read);
    for (reztest::WriteOp_t op : {&rez::FileWriter_t::WriteProximityWaypoints, &rez::FileWriter_t::WriteWaypoints,
                                  &rez::FileWriter_t::WriteRoutes, &rez::FileWriter_t::WriteTracks})
      reztest::ReadFile(reader, reztest::WriteFile(*db, op));
  }
  ASSERT_EQ(read->GetWaypoints().size(), 3u);
  for (const auto& [key, waypoint] : db->GetWaypoints()) {
    const auto found = read->GetWaypoints().find(key);
    ASSERT_NE(found, read->GetWaypoints().end());
    EXPECT_FALSE(found->first < key || key < found->first) << key.Describe();
    EXPECT_EQ(found->second, waypoint) << key.Describe();
    EXPECT_EQ(found->second.modifiedTime, waypoint.modifiedTime);
  }
  EXPECT_EQ(ViaNames(*read->FindRoute(routeKey)), (std::vector<std::wstring>{L"FULL", L"MAP POINT"}));
  const vdb::Track_t& back = read->GetTracks().begin()->second;
  EXPECT_EQ(read->GetTracks().begin()->first.GetName().GetText(), L"TRACK");
  EXPECT_EQ(back, track);
  EXPECT_FALSE(back.display);
  EXPECT_EQ(back.color, 17u);
  auto a = back.BeginPoints();
  for (auto b = track.BeginPoints(); b != track.EndPoints(); ++a, ++b) {
    EXPECT_EQ(a->position, b->position);
    EXPECT_EQ(a->position.GetAltitude().IsSet(), b->position.GetAltitude().IsSet());
    EXPECT_EQ(a->time, b->time);
    EXPECT_EQ(a->depth, b->depth);
  }
}

}  // namespace
