// The records against devsim's own codec, written from the byte layouts
// alone: what one writes the other reads to the same fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "iok/IOK_RecordFactory.h"
#include "iok/tests/IOK_RecordTestSupport.h"

namespace {

using namespace ioktest;

// Says under which names devsim's codec holds the fields of one waypoint type, so that the same
// loop body can test every row of the table. A null comment or a symbol of -1 switches the
// matching checks off.
struct WaypointLayout_t {
  std::uint16_t type;
  const char* name;     // the name field
  const char* comment;  // the comment field, or null
  std::int64_t symbol;  // the code of database symbol 8 ("Gas Station"), or -1 without a symbol
};

// The symbol column shows that the device code depends on the record type: database symbol 8 is
// written as 8 by type 101, for example, but as 2 by types 103, 107 and 403. Types 105 and 106
// name their text wpt_ident and have no comment to compare.
const WaypointLayout_t kWaypointLayouts[] = {
    {100, "ident", "cmnt", -1},   {101, "ident", "cmnt", 8},    {102, "ident", "cmnt", 8},
    {103, "ident", "cmnt", 2},    {104, "ident", "cmnt", 8},    {105, "wpt_ident", nullptr, 8},
    {106, "wpt_ident", nullptr, 8}, {107, "ident", "cmnt", 2},  {108, "ident", "comment", 8},
    {109, "ident", "comment", 8}, {110, "ident", "comment", 8}, {150, "ident", "cmnt", -1},
    {151, "ident", "cmnt", -1},   {152, "ident", "cmnt", -1},   {154, "ident", "cmnt", 8},
    {155, "ident", "cmnt", 8},    {400, "ident", "cmnt", -1},   {403, "ident", "cmnt", 2},
};

TEST(TwoCodecs, WaypointsWrittenHereReadThere) {
  vdb::Waypoint_t waypoint(geo::Position_t(1000, -2000));
  waypoint.comment = L"HELLO";
  waypoint.symbol = 8;
  waypoint.proximity = 25.0;
  for (const WaypointLayout_t& layout : kWaypointLayouts) {
    SCOPED_TRACE("D" + std::to_string(layout.type));
    std::unique_ptr<iok::WaypointInterface_t> record(
        iok::CreateWaypointRecord(kA100, D(layout.type), ioa::Protocols_t()));
    record->FromDatabase(Key(L"WPT1"), waypoint);
    const devsim::Record read = Decoded(layout.type, Written(Packet(*record)));
    EXPECT_EQ(read.Int("lat"), 1000);
    EXPECT_EQ(read.Int("lon"), -2000);
    EXPECT_EQ(read.Trimmed(layout.name), "WPT1");
    if (layout.comment) {
      EXPECT_EQ(read.Trimmed(layout.comment), "HELLO");
    }
    if (layout.symbol >= 0) {
      EXPECT_EQ(read.Int("smbl"), layout.symbol);
    }
    // The proximity is looked for under two field names, dst and dist. Asking the decoded record
    // first keeps the 25.0 check to the types that have such a field; a type with neither is not
    // checked for it.
    if (read.fields.count("dst")) {
      EXPECT_EQ(read.Real("dst"), 25.0);
    }
    if (read.fields.count("dist")) {
      EXPECT_EQ(read.Real("dist"), 25.0);
    }
  }
}

TEST(TwoCodecs, WaypointsWrittenThereReadHere) {
  for (const WaypointLayout_t& layout : kWaypointLayouts) {
    SCOPED_TRACE("D" + std::to_string(layout.type));
    devsim::Record fields{layout.type, {}};
    fields.Set("lat", std::int64_t{1000}).Set("lon", std::int64_t{-2000}).Set(layout.name, "WPT1");
    if (layout.comment) fields.Set(layout.comment, "HELLO");
    if (layout.symbol >= 0) fields.Set("smbl", layout.symbol);
    std::unique_ptr<iok::WaypointInterface_t> record(
        iok::CreateWaypointRecord(kA100, D(layout.type), ioa::Protocols_t()));
    ReadBytes(Packet(*record), Encoded(fields));
    std::string name;
    vdb::WaypointId_t key;
    vdb::Waypoint_t waypoint;
    record->ToDatabase(name, key, waypoint);
    EXPECT_EQ(name, "WPT1");
    EXPECT_EQ(key.type, vdb::WaypointType_t::kUserWaypoint);
    EXPECT_EQ(waypoint.position.GetLatitude(), 1000);
    EXPECT_EQ(waypoint.position.GetLongitude(), -2000);
    if (layout.comment) {
      EXPECT_EQ(waypoint.comment, L"HELLO");
    }
    // The symbol must map back too: code 2 read by type 103 has to become database symbol 8 again,
    // just as code 8 read by type 101 does.
    if (layout.symbol >= 0) {
      EXPECT_EQ(waypoint.symbol, 8);
    }
  }
}

// Type 200 is tested for a number only, 201 for a number and a name in cmnt, and 202 for a name in
// rte_ident without a number. The checks in both directions follow this split.
TEST(TwoCodecs, RouteHeadersAndLinks) {
  for (std::uint16_t type : {200, 201, 202}) {
    SCOPED_TRACE(type);
    std::unique_ptr<iok::RouteHeaderInterface_t> header(iok::CreateRouteHeaderRecord(D(type)));
    header->FromDatabase(vdb::RouteId_t(vdb::Name_t(L"TO WORK")), 3);
    const devsim::Record read = Decoded(type, Written(Packet(*header)));
    if (type != 202) {
      EXPECT_EQ(read.Int("nmbr"), 3);
    }
    if (type == 201) {
      EXPECT_EQ(read.Trimmed("cmnt"), "TO WORK");
    }
    if (type == 202) {
      EXPECT_EQ(read.Text("rte_ident"), "TO WORK");
    }

    devsim::Record fields{type, {}};
    if (type != 202) fields.Set("nmbr", std::int64_t{0});
    if (type == 201) fields.Set("cmnt", "HOME");
    if (type == 202) fields.Set("rte_ident", "HOME");
    // The header was last filled with TO WORK and number 3, so this read has to replace those
    // contents. The expected active flag follows nmbr: 0 means an active route for types 200 and
    // 201, while 202 gets no number and must report false.
    ReadBytes(Packet(*header), Encoded(fields));
    std::string name;
    vdb::RouteId_t key;
    bool active = false;
    header->ToDatabase(name, key, active);
    EXPECT_EQ(name, type == 200 ? "" : "HOME");
    EXPECT_EQ(active, type != 202);
  }

  std::unique_ptr<iok::RteLinkInterface_t> link(iok::CreateRteLinkRecord(D(210)));
  vdb::Path_t path;
  path.type = vdb::Path_t::kOther;
  path.direction = vdb::Path_t::kBackward;
  path.name = L"Ferry";
  link->FromDatabase(path);
  const devsim::Record read = Decoded(210, Written(Packet(*link)));
  EXPECT_EQ(read.Int("class"), 2);
  EXPECT_EQ(read.Int("direction"), 2);
  EXPECT_EQ(read.Text("ident"), "Ferry");
  // The path is reused from the first half, so kDrawn and the name Path can only come from the
  // bytes read: class 0 replaces the class 2 written for kOther, and link_word 9 arrives as the
  // map id.
  ReadBytes(Packet(*link),
            Encoded(devsim::Record{210, {}}.Set("class", std::int64_t{0}).Set("link_word", std::int64_t{9}).Set("ident", "Path")));
  link->ToDatabase(path);
  EXPECT_EQ(path.type, vdb::Path_t::kDrawn);
  EXPECT_EQ(path.mapId, 9u);
  EXPECT_EQ(path.name, L"Path");
}

TEST(TwoCodecs, TrackPointsAndHeaders) {
  const glo::Time_t time(2021, 6, 1, 12, 0, 0);
  // Device time counts from 31 December 1989, and taking the difference of two GetSeconds values
  // cancels whatever epoch Time_t uses. Here it comes to 11,475 days and 12 hours, or 991,483,200
  // seconds.
  const std::int64_t deviceTime = time.GetSeconds() - glo::Time_t(1989, 12, 31, 0, 0, 0).GetSeconds();
  vdb::Trackpoint_t point(geo::Position_t(300, 400, 55.0), time, 2.0, 18.0, {}, {}, {}, {});
  for (std::uint16_t type : {300, 301, 302, 303, 304}) {
    SCOPED_TRACE(type);
    std::unique_ptr<iok::TrackPointInterface_t> record(iok::CreateTrackPointRecord(D(type)));
    record->FromDatabase(point, true);
    const devsim::Record read = Decoded(type, Written(Packet(*record)));
    EXPECT_EQ(read.Int("lat"), 300);
    EXPECT_EQ(read.Int("lon"), 400);
    EXPECT_EQ(read.Int("time"), deviceTime);
    if (type != 300) {
      EXPECT_EQ(read.Real("alt"), 55.0);
    }
    if (type == 301 || type == 302) {
      EXPECT_EQ(read.Real("dpth"), 2.0);
    }
    if (type == 302) {
      EXPECT_EQ(read.Real("temp"), 18.0);
    }
    if (type <= 302) {
      EXPECT_EQ(read.Int("new_trk"), 1);
    }

    devsim::Record fields{type, {}};
    fields.Set("lat", std::int64_t{-300}).Set("lon", std::int64_t{-400}).Set("time", deviceTime);
    if (type != 300) fields.Set("alt", 12.0);
    if (type == 301 || type == 302) fields.Set("dpth", 3.0);
    if (type == 302) fields.Set("temp", 20.0);
    if (type <= 302) fields.Set("new_trk", std::int64_t{1});
    ReadBytes(Packet(*record), Encoded(fields));
    vdb::Trackpoint_t back;
    bool newSegment = false;
    record->ToDatabase(back, newSegment);
    EXPECT_EQ(back.position.GetLatitude(), -300);
    EXPECT_EQ(back.position.GetLongitude(), -400);
    ASSERT_TRUE(back.time.IsSet());
    EXPECT_EQ(back.time.Get(), time);
    // A field the layout lacks must come back unset, not as zero: type 300 has no altitude, and of
    // these types only 302 brings a temperature. newSegment starts false, so types 300 to 302 have
    // to raise it from new_trk.
    EXPECT_EQ(back.position.GetAltitude().IsSet(), type != 300);
    EXPECT_EQ(back.depth.IsSet(), type == 301 || type == 302);
    EXPECT_EQ(back.temperature.IsSet(), type == 302);
    EXPECT_EQ(newSegment, type <= 302);
  }

  vdb::Track_t track;
  track.display = true;
  track.color = 10;
  for (std::uint16_t type : {310, 311, 312}) {
    SCOPED_TRACE(type);
    std::unique_ptr<iok::TrackHeaderInterface_t> record(iok::CreateTrackHeaderRecord(D(type)));
    record->FromDatabase(vdb::TrackId_t(vdb::Name_t(L"Hike")), track);
    const devsim::Record read = Decoded(type, Written(Packet(*record)));
    // Type 311 is checked for its index only; the remaining steps need a color and trk_ident, so
    // the loop goes on to 312.
    if (type == 311) {
      EXPECT_EQ(read.Int("index"), 0);
      continue;
    }
    EXPECT_EQ(read.Int("dspl"), 1);
    // Database colors sit one above the device's here: 10 is written as 9, and the 3 encoded below
    // comes back as 4.
    EXPECT_EQ(read.Int("color"), 9);
    EXPECT_EQ(read.Text("trk_ident"), "Hike");
    ReadBytes(Packet(*record), Encoded(devsim::Record{type, {}}.Set("color", std::int64_t{3}).Set("trk_ident", "Run")));
    std::string name;
    vdb::TrackId_t key;
    vdb::Track_t back;
    record->ToDatabase(name, key, back);
    EXPECT_EQ(name, "Run");
    EXPECT_EQ(back.color, 4u);
    EXPECT_FALSE(back.display);
  }
}

}  // namespace
