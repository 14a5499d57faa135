#include <gtest/gtest.h>

#include <cstring>

#include "glo/GLO_Exception.h"
#include "rez/REZ_Exception.h"
#include "rez/impl/REZ_Route.h"
#include "rez/impl/REZ_Track.h"
#include "rez/impl/REZ_Waypoint.h"
#include "rez/impl/REZ_WaypointClass.h"
#include "RezTestFiles.h"

namespace {

using reztest::Bytes_t;

// A record read from the bytes of a one-field table.
template <class T>
rez::Waypoint_t ReadOneField(std::uint16_t id, T value) {
  Bytes_t bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  rez::Waypoint_t record;
  record.Read({{id, static_cast<std::uint16_t>(sizeof value)}}, bytes.data());
  return record;
}

void ToDatabase(const rez::Waypoint_t& record, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) {
  record.ToDatabase(key, waypoint);
}

vdb::Waypoint_t WaypointOf(const rez::Waypoint_t& record) {
  vdb::WaypointId_t key;
  vdb::Waypoint_t waypoint;
  ToDatabase(record, key, waypoint);
  return waypoint;
}

TEST(Records, DisplayOptionBytes) {
  const std::pair<std::uint8_t, std::int32_t> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0},
                                                         {5, 2}, {6, 0}, {7, 1}, {0xFF, 1}, {0xFD, 2}};
  for (const auto& [byte, mode] : cases) EXPECT_EQ(WaypointOf(ReadOneField(23, byte)).displayMode, mode) << int(byte);
  // Absent: option 3, "Symbol & Name".
  EXPECT_EQ(WaypointOf(rez::Waypoint_t()).displayMode, 1);
}

TEST(Records, DisplayModesWithoutOptionAreWrittenAs3) {
  const std::pair<std::int32_t, std::uint8_t> cases[] = {{0, 1}, {1, 3}, {2, 5}, {3, 3}, {4, 3}};
  for (const auto& [mode, code] : cases) {
    vdb::Waypoint_t waypoint;
    waypoint.displayMode = mode;
    const rez::Waypoint_t record(vdb::WaypointId_t(vdb::Name_t(L"A")), waypoint);
    EXPECT_EQ(record.display, code) << mode;
    EXPECT_EQ(WaypointOf(ReadOneField(23, record.display)).displayMode, mode > 2 ? 1 : mode);
  }
}

TEST(Records, ClassCodesAndTypes) {
  for (std::uint8_t code = 0; code <= 12; ++code) {
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    ToDatabase(ReadOneField<std::uint8_t>(63, code), key, waypoint);
    const std::int32_t expected[] = {0, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(key.type, expected[code]);
    EXPECT_EQ(rez::WaypointClass_t::FromType(key.type).GetCode(), code);
  }
  for (std::uint8_t code : {13, 14, 100, 255}) {
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    ToDatabase(ReadOneField<std::uint8_t>(63, code), key, waypoint);
    EXPECT_EQ(key.type, 0) << int(code);
    EXPECT_THROW(rez::WaypointClass_t::FromCode(code), glo::OutOfRange_t);
  }
  // Types without a code of their own: points of interest go as map
  // points, photo waypoints as user waypoints (record kind 0).
  const struct {
    std::int32_t type;
    std::uint8_t kind;
    std::uint8_t code;
  } written[] = {{13, 2, 1}, {14, 0, 0}, {0, 0, 0}, {10, 2, 3}, {4, 2, 9}};
  for (const auto& w : written) {
    vdb::WaypointId_t key(vdb::Name_t(L"P"));
    key.type = w.type;
    const rez::Waypoint_t record(key, vdb::Waypoint_t());
    EXPECT_EQ(record.recordKind, w.kind) << w.type;
    EXPECT_EQ(record.classCode, w.code) << w.type;
  }
}

TEST(Records, DecimalsAndTheNoValueMark) {
  EXPECT_FALSE(WaypointOf(ReadOneField(24, 1e25f)).depth.IsSet());
  EXPECT_EQ(WaypointOf(ReadOneField(24, 12.5f)).depth.Get(), 12.5);
  EXPECT_FALSE(WaypointOf(ReadOneField(24, std::numeric_limits<float>::quiet_NaN())).depth.IsSet());
  EXPECT_FALSE(WaypointOf(ReadOneField(100, std::numeric_limits<float>::infinity())).proximity.IsSet());
  EXPECT_EQ(WaypointOf(ReadOneField(25, -3.25f)).temperature.Get(), -3.25);

  vdb::Waypoint_t waypoint;
  waypoint.depth = 1e25;  // cannot be told from no depth
  waypoint.temperature = 1e300;  // beyond single precision: written as none
  const rez::Waypoint_t record(vdb::WaypointId_t(vdb::Name_t(L"D")), waypoint);
  EXPECT_FALSE(WaypointOf(record).depth.IsSet());
  EXPECT_FALSE(WaypointOf(record).temperature.IsSet());
  EXPECT_FALSE(WaypointOf(record).proximity.IsSet());
  // The mark's bytes.
  Bytes_t bytes(4);
  std::memcpy(bytes.data(), &record.depth, 4);
  EXPECT_EQ(bytes, (Bytes_t{0x51, 0x59, 0x04, 0x69}));
}

TEST(Records, Times) {
  for (std::uint32_t value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu})
    EXPECT_FALSE(WaypointOf(ReadOneField(26, value)).modifiedTime.IsSet()) << value;
  EXPECT_EQ(WaypointOf(ReadOneField(26, 86400u)).modifiedTime.Get(), glo::Time_t(1990, 1, 1, 0, 0, 0));

  vdb::Waypoint_t waypoint;
  const vdb::WaypointId_t key(vdb::Name_t(L"T"));
  EXPECT_EQ(rez::Waypoint_t(key, waypoint).time, 0xFFFFFFFFu);
  waypoint.modifiedTime = glo::Time_t(1980, 1, 1, 0, 0, 0);  // before the device epoch
  EXPECT_EQ(rez::Waypoint_t(key, waypoint).time, 0xFFFFFFFFu);
  waypoint.modifiedTime = glo::Time_t(1990, 1, 1, 0, 0, 0);
  EXPECT_EQ(rez::Waypoint_t(key, waypoint).time, 86400u);

  vdb::Trackpoint_t point(geo::Position_t(1, 2));
  EXPECT_EQ(rez::Trackpoint_t(point, false).time, 0u);
  point.time = glo::Time_t(1989, 12, 30, 0, 0, 0);
  EXPECT_EQ(rez::Trackpoint_t(point, false).time, 0u);
  point.time = glo::Time_t(1990, 1, 1, 0, 0, 0);
  EXPECT_EQ(rez::Trackpoint_t(point, true).time, 86400u);
  rez::Trackpoint_t read;
  read.time = 0x7FFFFFFF;
  EXPECT_FALSE(read.ToDatabase().time.IsSet());
}

TEST(Records, Symbols) {
  EXPECT_EQ(WaypointOf(ReadOneField<std::uint16_t>(22, 8195)).symbol, 66);
  EXPECT_EQ(WaypointOf(ReadOneField<std::uint16_t>(22, 20)).symbol, 18);  // no row
  vdb::Waypoint_t waypoint;
  waypoint.symbol = 300;  // no device code
  EXPECT_EQ(rez::Waypoint_t(vdb::WaypointId_t(vdb::Name_t(L"S")), waypoint).symbol, 18);
  waypoint.symbol = 500;
  EXPECT_EQ(rez::Waypoint_t(vdb::WaypointId_t(vdb::Name_t(L"S")), waypoint).symbol, 7680);
}

TEST(Records, MapItemFieldsAndNames) {
  rez::Waypoint_t record;
  record.name = "FIELD20";
  record.mapName = "FIELD40";
  record.address = "1 Main St";
  record.crossRoad = "2nd Ave";
  record.itemCode = 0x1234;
  record.itemByte = 0x56;
  record.number1 = 11;
  record.number2 = 22;
  record.subclass = {1, 2, 3, 4, 5, 6, 7, 8};
  record.oldReference = {33, 0, 0, 0, 44, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9};
  record.classCode = 3;  // map intersection
  record.recordKind = 2;
  vdb::WaypointId_t key;
  vdb::Waypoint_t waypoint;
  ToDatabase(record, key, waypoint);
  EXPECT_EQ(key.type, 10);
  EXPECT_EQ(key.GetName().GetText(), L"FIELD40");
  EXPECT_EQ(key.number1, 11u);
  EXPECT_EQ(key.number2, 22u);
  EXPECT_EQ(key.subclass, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(key.number3, 0x1234);
  EXPECT_EQ(waypoint.subclassCode, 0x56);
  EXPECT_EQ(waypoint.streetAddress, L"1 Main St");
  EXPECT_EQ(waypoint.crossRoad, L"2nd Ave");

  // Record kind 0 takes the older combined field.
  record.recordKind = 0;
  ToDatabase(record, key, waypoint);
  EXPECT_EQ(key.number1, 33u);
  EXPECT_EQ(key.number2, 44u);
  EXPECT_EQ(key.subclass, std::vector<std::uint8_t>(8, 9));

  // User waypoints take field 20 and none of the map fields.
  record.classCode = 0;
  ToDatabase(record, key, waypoint);
  EXPECT_EQ(key.GetName().GetText(), L"FIELD20");
  EXPECT_EQ(key.number3, 0);
  EXPECT_EQ(key.subclass, std::vector<std::uint8_t>(8, 0xFF));
  EXPECT_TRUE(waypoint.streetAddress.empty());
}

TEST(Records, RoutePointSubclassBytes) {
  const std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> cases[] = {
      {{0x1F, 1, 2, 3, 4, 5, 6, 7}, {0x1F, 1, 2, 3, 4, 5, 6, 7}},
      {{0x21, 0, 0, 0, 0, 0, 0, 1}, {0x21, 0, 0, 0, 0, 0, 0, 1}},
      {{0x00, 1, 2, 3, 4, 5, 6, 7}, std::vector<std::uint8_t>(8, 0xFF)},
      {{0x20, 0, 0, 0, 0, 0, 0, 0}, std::vector<std::uint8_t>(8, 0xFF)},
  };
  for (const auto& [given, written] : cases) {
    vdb::WaypointId_t key(vdb::Name_t(L"R"));
    key.type = 10;
    key.subclass = given;
    EXPECT_EQ(rez::Route_t::PointKey(key).subclass, written);
    const rez::Waypoint_t record(rez::Route_t::PointKey(key), vdb::Waypoint_t());
    EXPECT_EQ(std::vector<std::uint8_t>(record.subclass.begin(), record.subclass.end()), written);
  }
}

TEST(Records, TrackNamesAndRuns) {
  rez::Track_t record;
  for (int i = 0; i < 7; ++i) {
    rez::Trackpoint_t point;
    point.latitude = i;
    point.newTrack = (i == 0 || i == 3 || i == 5) ? 1 : 0;
    record.points.push_back(point);
  }
  const rez::Track_t::DatabaseTracks_t tracks = record.ToDatabase();
  ASSERT_EQ(tracks.size(), 3u);
  const std::size_t counts[] = {3, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(tracks[i].first.GetName().GetText(), L"Track");
    EXPECT_EQ(tracks[i].second.GetPointCount(), counts[i]);
  }
  EXPECT_EQ(tracks[1].second.BeginPoints()->position.GetLatitude(), 3);
  // Header fields: flag, colour (a code outside the device table reads as 0).
  record.header.name = "Walk";
  record.header.display = 0;
  record.header.color = 4;
  EXPECT_EQ(record.ToDatabase().front().first.GetName().GetText(), L"Walk");
  EXPECT_FALSE(record.ToDatabase().front().second.display);
  EXPECT_EQ(record.ToDatabase().front().second.color, 5u);
}

TEST(Records, WritersRefuseTheirOwnTablesOfOtherWidths) {
  rez::impl::ByteWriter_t out;
  const rez::Waypoint_t record;
  EXPECT_THROW(record.Write(out, {{22, 4}}), rez::InvalidFileFormat_t);
  EXPECT_THROW(record.Write(out, {{300, 4}}), glo::Assert_t);  // not a waypoint field
}

}  // namespace
