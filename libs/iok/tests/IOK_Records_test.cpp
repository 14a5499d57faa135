/*
 * Pins down the byte layout of waypoint, route and track records and how their fields convert to
 * and from database items. Reading cases let devsim encode named fields, feed the bytes to a
 * record and look at what ToDatabase returns. Sending cases fill a record with FromDatabase, write
 * it and let devsim decode the result. The tests share no mutable state. Inside a test a record is
 * sometimes read or filled more than once on purpose, to show that old values are replaced.
 * Expected failures are told apart by exception type: a malformed frame, user data that cannot be
 * converted, or a misuse by the program.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"
#include "iok/IOK_Exception.h"
#include "iok/IOK_MapWaypointRecords.h"
#include "iok/IOK_RecordFactory.h"
#include "iok/IOK_RouteRecords.h"
#include "iok/IOK_Tables.h"
#include "iok/IOK_TextField.h"
#include "iok/IOK_TrackRecords.h"
#include "iok/IOK_WaypointRecords.h"
#include "iok/tests/IOK_RecordTestSupport.h"
#include "iol/IOL_Exception.h"

namespace {

using namespace ioktest;

// The bytes written for a real that is not set, spelled out so that the write checks do not depend
// on iok::kNoValue.
const std::string kNoValueBytes("\x51\x59\x04\x69", 4);

// The factory returns a raw pointer that the caller owns. The protocol decides the packet id, and
// the empty protocol list selects the plain D109 rather than its A904 variant.
std::unique_ptr<iok::WaypointInterface_t> Waypoint(std::uint16_t type, const ioa::Protocols_t::Entry_t& protocol = kA100) {
  return std::unique_ptr<iok::WaypointInterface_t>(iok::CreateWaypointRecord(protocol, D(type), ioa::Protocols_t()));
}

// The three outputs of a waypoint conversion. The device's name comes back as narrow text beside
// the key, so the tests check name and not key.GetName().
struct Converted_t {
  std::string name;
  vdb::WaypointId_t key;
  vdb::Waypoint_t waypoint;
};

// Starts from fresh outputs, so nothing from an earlier conversion can pass for a result of this
// one.
Converted_t ToDatabase(const iok::WaypointInterface_t& record) {
  Converted_t out;
  record.ToDatabase(out.name, out.key, out.waypoint);
  return out;
}

// Read as the record of a device, then converted.
Converted_t Received(std::uint16_t type, const devsim::Record& fields, const ioa::Protocols_t& list = {}) {
  // Both the read and the conversion may throw, and either exception reaches the caller. An
  // EXPECT_THROW around Received therefore does not tell which of the two steps refused the
  // record.
  std::unique_ptr<iok::WaypointInterface_t> record(iok::CreateWaypointRecord(kA100, D(type), list));
  // The type is set on a copy, so callers can build their fields without a type and use the same
  // set for several record types.
  devsim::Record typed = fields;
  typed.type = type;
  ReadBytes(Packet(*record), Encoded(typed));
  return ToDatabase(*record);
}

// Filled from the database and written; devsim's reading of the bytes.
devsim::Record Sent(std::uint16_t type, const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint,
                    const ioa::Protocols_t& list = {}) {
  // The record is newly made, so a field that FromDatabase leaves alone shows up with its default
  // value.
  std::unique_ptr<iok::WaypointInterface_t> record(iok::CreateWaypointRecord(kA100, D(type), list));
  record->FromDatabase(key, waypoint);
  return Decoded(type, Written(Packet(*record)));
}

// Shared encodings -----------------------------------------------------------

TEST(RecordEncodings, AnAbsentRealIsTheMarkerBothWays) {
  // The position has no altitude. In a D108 the altitude starts at byte 32: four single bytes, a
  // 2-byte symbol, 18 subclass bytes, then latitude and longitude of 4 bytes each.
  auto record = Waypoint(108);
  record->FromDatabase(Key(L"A"), vdb::Waypoint_t(geo::Position_t(10, 20)));
  const std::string bytes = Written(Packet(*record));
  EXPECT_EQ(bytes.substr(32, 4), kNoValueBytes);
  ReadBytes(Packet(*record), bytes);
  EXPECT_FALSE(ToDatabase(*record).waypoint.position.GetAltitude().IsSet());
  EXPECT_FALSE(iok::FromReal(iok::kNoValue).IsSet());
  // Zero is a real value and must stay set; only the marker means absent.
  EXPECT_EQ(iok::FromReal(0.0f).Get(), 0.0);
}

// Writing pads with blanks up to the width: "ab c" has four characters, so two blanks follow in a
// field of 6.
TEST(RecordEncodings, FixedTextIsUpperCasedPaddedAndTrimmedOnReading) {
  iok::TextField_t field(6);
  field.SetText(L"ab c");
  bin::stringstream out;
  field.WriteFixed(out);
  EXPECT_EQ(std::string(out.GetData().begin(), out.GetData().end()), "AB C  ");

  // Reading drops NULs wherever they stand, then trailing blanks, then trailing underscores, each
  // once. "_ _   " becomes "_ _" and then "_ "; the blank laid bare by the last step stays. The
  // lengths are given because a literal with a NUL inside would otherwise be cut there.
  const std::string cases[][2] = {{std::string("A_B__ ", 6), "A_B"}, {std::string("\0AB\0C ", 6), "ABC"},
                                  {std::string("      ", 6), ""},    {std::string("_ _   ", 6), "_ "}};
  for (const auto& c : cases) {
    bin::stringstream in(std::vector<std::uint8_t>(c[0].begin(), c[0].end()));
    iok::TextField_t read(6);
    read.ReadFixed(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(read.GetText(), std::wstring(c[1].begin(), c[1].end())) << c[0];
  }
}

// When writing, the NUL counts towards the width, so 70 characters are cut to 63 and the NUL makes
// 64.
TEST(RecordEncodings, TerminatedTextHoldsItsNulWithinTheWidth) {
  iok::TextField_t field(64);
  field.SetText(std::wstring(70, L'x'));
  bin::stringstream out;
  field.WriteTerminated(out);
  const std::string bytes(out.GetData().begin(), out.GetData().end());
  EXPECT_EQ(bytes, std::string(63, 'x') + std::string(1, '\0'));

  // 64 bytes without a NUL and a byte after them: the read takes the 64.
  const std::string input = std::string(64, 'y') + "z";
  // A reader that went on looking for a NUL would swallow the "z", and each field after this one
  // would be read from the wrong place.
  bin::stringstream in(std::vector<std::uint8_t>(input.begin(), input.end()));
  iok::TextField_t read(64);
  read.ReadTerminated(in);
  EXPECT_EQ(read.GetText(), std::wstring(64, L'y'));
  std::uint8_t next = 0;
  in >> next;
  EXPECT_EQ(next, 'z');
}

// Code 20 has no row of its own and is read as 18. Starting from 8195 shows that the read really
// replaced the value.
TEST(RecordEncodings, SymbolCodesWithoutRowsAndTheOneByteSymbol) {
  const std::vector<std::uint8_t> code20{20, 0};
  bin::stringstream in(code20);
  iok::Smbl102_t symbol(8195);
  symbol.ReadFrom(in);
  EXPECT_EQ(symbol.GetCode(), 18);

  bin::stringstream out;
  // Symbol 8195 does not fit in one byte and goes as 18. Keeping just the low byte would give 3,
  // since 8195 is 32 * 256 + 3, and that would be another symbol.
  iok::Smbl101_t(iok::Smbl102_t(8195)).WriteTo(out);
  EXPECT_EQ(out.GetData(), std::vector<std::uint8_t>{18});

  // One byte read: a D101 ends with it.
  auto d101 = Waypoint(101);
  // The symbol is the last of the 63 bytes, at index 62. A two-byte read here would run past the
  // end of the frame.
  std::string bytes = Written(Packet(*d101));
  ASSERT_EQ(bytes.size(), 63u);
  bytes[62] = 8;
  ReadBytes(Packet(*d101), bytes);
  EXPECT_EQ(ToDatabase(*d101).waypoint.symbol, 8);
}

// Positions are in units of 180 / 2^31 degrees, so 2^30 is exactly 90 degrees and still valid. A
// longitude covers the full circle, which is why each 32-bit value is accepted.
TEST(RecordEncodings, ALatitudeBeyondThePoleFailsAnyLongitudePasses) {
  auto record = Waypoint(100);
  devsim::Record fields;
  for (std::int64_t longitude : {std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}, std::int64_t{0}}) {
    fields.Set("lat", std::int64_t{1} << 30).Set("lon", longitude);
    EXPECT_EQ(Received(100, fields).waypoint.position.GetLongitude(), longitude);
  }
  // One unit beyond the pole. The name is set as well because the exception has to carry it.
  fields.Set("lat", (std::int64_t{1} << 30) + 1).Set("ident", "POLE");
  try {
    Received(100, fields);
    FAIL() << "no exception";
  } catch (const iok::InvalidUserData_t& e) {
    // The message that names the record to delete needs its name.
    EXPECT_EQ(e.GetKind(), 0);
    EXPECT_EQ(e.GetItemName(), "POLE");
  }
}

// One table of defaults --------------------------------------------------------

TEST(RecordDefaults, SizesAndPacketIds) {
  // Sizes of records as they are made, before any data. Each text that ends in a NUL counts one
  // byte while empty: a D202 is its NUL alone, and a D310 is display, colour and NUL, 3 bytes.
  const struct {
    std::uint16_t type;
    std::size_t size;
  } waypoints[] = {{100, 58}, {101, 63}, {102, 64}, {103, 60}, {104, 65}, {105, 11}, {106, 26}, {107, 65},
                   {108, 54}, {109, 58}, {110, 68}, {150, 115}, {151, 124}, {152, 124}, {154, 126}, {155, 127},
                   {400, 62}, {403, 64}};
  for (const auto& c : waypoints) {
    auto record = Waypoint(c.type);
    EXPECT_EQ(Written(Packet(*record)).size(), c.size) << "D" << c.type;
    // The id comes from the protocol and not from the record type: the same D103 is sent as 35
    // under A100, as 30 under A200 or A201 and as 19 under A400.
    EXPECT_EQ(Packet(*Waypoint(c.type, kA100)).GetPacketId(), 35);
    EXPECT_EQ(Packet(*Waypoint(c.type, kA200)).GetPacketId(), 30);
    EXPECT_EQ(Packet(*Waypoint(c.type, kA201)).GetPacketId(), 30);
    EXPECT_EQ(Packet(*Waypoint(c.type, kA400)).GetPacketId(), 19);
  }
  const struct {
    std::uint16_t type;
    std::size_t size;
    std::uint16_t packetId;
  } others[] = {{200, 1, 29}, {201, 21, 29}, {202, 1, 29}, {210, 21, 98}, {300, 13, 34}, {301, 21, 34},
                {302, 25, 34}, {303, 17, 34}, {304, 23, 34}, {310, 3, 99},  {311, 2, 99},  {312, 3, 99}};
  for (const auto& c : others) {
    std::unique_ptr<iol::Packet_t> packet;
    // The packet pointer takes over the object the factory made, so the object is deleted through
    // iol::Packet_t, which needs a virtual destructor for that. The type number picks the factory
    // function; a new row has to fall into the right one of these ranges.
    if (c.type < 210) packet.reset(&Packet(*iok::CreateRouteHeaderRecord(D(c.type))));
    else if (c.type == 210) packet.reset(&Packet(*iok::CreateRteLinkRecord(D(c.type))));
    else if (c.type < 310) packet.reset(&Packet(*iok::CreateTrackPointRecord(D(c.type))));
    else packet.reset(&Packet(*iok::CreateTrackHeaderRecord(D(c.type))));
    EXPECT_EQ(Written(*packet).size(), c.size) << "D" << c.type;
    EXPECT_EQ(packet->GetPacketId(), c.packetId) << "D" << c.type;
  }
}

// Keeps two kinds of error apart. A wrong protocol or packet id can only come from the calling
// code and asserts, while a short frame can come from a device and is reported as BadFrame_t.
TEST(RecordDefaults, AnotherProtocolOrAFrameOfAnotherIdIsAProgramFault) {
  EXPECT_THROW(Waypoint(100, {'A', 300}), glo::Assert_t);
  EXPECT_THROW(Waypoint(100, {'D', 100}), glo::Assert_t);
  auto record = Waypoint(100);
  // The frame has the right 58 bytes, so the id 36 instead of 35 is the one thing wrong with it.
  EXPECT_THROW(Packet(*record).Read(iol::Frame_t(36, std::vector<std::uint8_t>(58))), glo::Assert_t);
  // One byte short of a D100, so the last field cannot be filled.
  EXPECT_THROW(ReadBytes(Packet(*record), std::string(57, ' ')), iol::BadFrame_t);
  // Bytes after the last field are ignored.
  EXPECT_NO_THROW(ReadBytes(Packet(*record), std::string(70, ' ')));
}

// Older waypoints --------------------------------------------------------------

TEST(OlderWaypoints, NameBlanksAreDroppedByD100AndKeptByD104) {
  // The same name goes through four types. D100 and D151 drop the inner blank before padding to
  // six characters, while D104 and D155 keep it, so one waypoint can have two spellings depending
  // on the type the device uses.
  const vdb::Waypoint_t waypoint(geo::Position_t(0, 0));
  EXPECT_EQ(Sent(100, Key(L"ab cd"), waypoint).Text("ident"), "ABCD  ");
  EXPECT_EQ(Sent(104, Key(L"ab cd"), waypoint).Text("ident"), "AB CD ");
  EXPECT_EQ(Sent(155, Key(L"ab cd"), waypoint).Text("ident"), "AB CD ");
  EXPECT_EQ(Sent(151, Key(L"ab cd"), waypoint).Text("ident"), "ABCD  ");
  // Also on reading.
  EXPECT_EQ(Received(100, devsim::Record().Set("ident", "A B C ")).name, "ABC");
  // The inner blanks stay but the trailing one is still trimmed, as in other fixed texts.
  EXPECT_EQ(Received(104, devsim::Record().Set("ident", "A B C ")).name, "A B C");
}

// The byte is not a plain index into the display modes: 0 is taken as symbol with name, 1 is the
// symbol alone, 5 adds the comment, and the gap at 2 is refused.
TEST(OlderWaypoints, TheD104DisplayByte) {
  EXPECT_EQ(Received(104, devsim::Record().Set("dspl", std::int64_t{0})).waypoint.displayMode,
            vdb::kDisplaySymbolAndName);
  EXPECT_EQ(Received(104, devsim::Record().Set("dspl", std::int64_t{1})).waypoint.displayMode, vdb::kDisplaySymbol);
  EXPECT_EQ(Received(104, devsim::Record().Set("dspl", std::int64_t{5})).waypoint.displayMode,
            vdb::kDisplaySymbolAndComment);
  EXPECT_THROW(Received(104, devsim::Record().Set("dspl", std::int64_t{2})), iol::BadFrame_t);
}

// One set of fields is read with two classes. Class 4, a user waypoint, loses city, state,
// facility, region and altitude; class 0, an airport, keeps them. Each case sets the class on a
// copy, so the shared fields stay as they are.
TEST(OlderWaypoints, D150ClassDecidesWhatTheWaypointKeeps) {
  devsim::Record fields;
  fields.Set("city", "PARIS").Set("state", "IL").Set("name", "ORLY").Set("cc", "FR").Set("alt", std::int64_t{-100});
  const Converted_t user = Received(150, devsim::Record(fields).Set("wpt_class", std::int64_t{4}));
  EXPECT_EQ(user.key.type, 0);
  EXPECT_TRUE(user.waypoint.city.empty());
  EXPECT_TRUE(user.waypoint.state.empty());
  EXPECT_TRUE(user.waypoint.facility.empty());
  EXPECT_TRUE(user.key.regionCode.empty());
  EXPECT_FALSE(user.waypoint.position.GetAltitude().IsSet());

  const Converted_t airport = Received(150, devsim::Record(fields).Set("wpt_class", std::int64_t{0}));
  EXPECT_EQ(airport.key.type, vdb::WaypointType_t::kAirport);
  EXPECT_EQ(airport.waypoint.city, L"PARIS");
  EXPECT_EQ(airport.waypoint.state, L"IL");
  EXPECT_EQ(airport.waypoint.facility, L"ORLY");
  EXPECT_EQ(airport.key.regionCode, L"FR");
  EXPECT_EQ(airport.waypoint.position.GetAltitude().Get(), -100.0);

  // The class-4 record itself holds altitude 0 after the read.
  auto record = Waypoint(150);
  // Writing the record back shows that the read itself cleared the altitude of -100 to 0. That 0
  // must not turn into a real altitude, which is why the conversion above leaves it unset.
  ReadBytes(Packet(*record), Encoded(150, devsim::Record(fields).Set("wpt_class", std::int64_t{4})));
  EXPECT_EQ(Decoded(150, Written(Packet(*record))).Int("alt"), 0);
  EXPECT_THROW(Received(150, devsim::Record().Set("wpt_class", std::int64_t{7})), iol::BadFrame_t);
}

// A locked waypoint is well formed but may not be taken over, so it has an exception of its own.
// The class numbers have no common meaning: 4 is refused in a D151, yet D152 and D154 accept it.
TEST(OlderWaypoints, LockedClassesAndTheD154MapClasses) {
  EXPECT_THROW(Received(151, devsim::Record().Set("wpt_class", std::int64_t{3})), iok::WaypointLocked_t);
  EXPECT_THROW(Received(152, devsim::Record().Set("wpt_class", std::int64_t{5})), iok::WaypointLocked_t);
  EXPECT_THROW(Received(155, devsim::Record().Set("wpt_class", std::int64_t{5})), iok::WaypointLocked_t);
  EXPECT_THROW(Received(154, devsim::Record().Set("wpt_class", std::int64_t{9})), iok::WaypointLocked_t);
  EXPECT_THROW(Received(151, devsim::Record().Set("wpt_class", std::int64_t{4})), iol::BadFrame_t);

  // One record is read four times. IsMergeable has to follow the class of the latest read: false
  // after class 8, true after 0, 1 and 4.
  auto record = Waypoint(154);
  ReadBytes(Packet(*record), Encoded(154, devsim::Record().Set("wpt_class", std::int64_t{8}).Set("lat", std::int64_t{5})));
  EXPECT_EQ(ToDatabase(*record).key.type, vdb::WaypointType_t::kUserWaypoint);
  EXPECT_FALSE(record->IsMergeable());
  for (std::int64_t mergeable : {0, 1, 4}) {
    ReadBytes(Packet(*record), Encoded(154, devsim::Record().Set("wpt_class", mergeable)));
    EXPECT_TRUE(record->IsMergeable());
  }
}

TEST(OlderWaypoints, MapPointsGoAsD106Class255AndD151TakesItsFacilityForAnEmptyComment) {
  const vdb::Waypoint_t waypoint(geo::Position_t(0, 0));
  for (std::int32_t type = 0; type <= 14; ++type) {
    // Database types 8 to 12 are the map types. They share the one class 255, so the exact type is
    // lost when a waypoint goes out as a D106.
    const bool map = type >= 8 && type <= 12;
    EXPECT_EQ(Sent(106, Key(L"P", type), waypoint).Int("wpt_class"), map ? 255 : 0) << type;
  }
  // The facility stands in only while the comment is empty, and its padding is trimmed first. A
  // comment from the device wins, as the next case shows.
  const Converted_t read = Received(151, devsim::Record().Set("wpt_class", std::int64_t{0}).Set("facility", "TOWER  "));
  EXPECT_EQ(read.waypoint.comment, L"TOWER");
  const Converted_t commented = Received(
      151, devsim::Record().Set("wpt_class", std::int64_t{0}).Set("facility", "TOWER").Set("cmnt", "NOTE"));
  EXPECT_EQ(commented.waypoint.comment, L"NOTE");
}

TEST(OlderWaypoints, D106ClassesAndLinkCodes) {
  // Columns are the class byte, the database type and the map reference in key.number3. No
  // subclass is set here, so the references 41 and 32 follow from classes 130 and 145 themselves.
  // Several classes share a type, for instance 144 and 146 both give 11, so the class cannot be
  // recovered from the type alone.
  const struct {
    std::int64_t wptClass;
    std::int32_t type;
    std::uint16_t mapReference;
  } classes[] = {{0, 0, 0}, {129, 8, 0}, {130, 8, 41}, {131, 9, 0}, {144, 11, 0},
                 {145, 8, 32}, {146, 11, 0}, {147, 12, 0}, {148, 10, 0}};
  for (const auto& c : classes) {
    const Converted_t read = Received(106, devsim::Record().Set("wpt_class", c.wptClass).Set("wpt_ident", "NAME"));
    EXPECT_EQ(read.key.type, c.type) << c.wptClass;
    EXPECT_EQ(read.key.number3, c.mapReference) << c.wptClass;
    EXPECT_EQ(read.name, "NAME");
  }
  EXPECT_THROW(Received(106, devsim::Record().Set("wpt_class", std::int64_t{1})), iol::BadFrame_t);
  EXPECT_THROW(Received(106, devsim::Record().Set("lnk_code", std::int64_t{168})), iol::BadFrame_t);

  // The link code packs path type and direction into one value, for example 162 for a road going
  // forward. 255 is a direct path without direction, and 168 above is outside the accepted codes.
  const struct {
    std::int64_t code;
    vdb::Path_t::Type_t type;
    vdb::Path_t::Direction_t direction;
  } links[] = {{160, vdb::Path_t::kRoad, vdb::Path_t::kNone},     {162, vdb::Path_t::kRoad, vdb::Path_t::kForward},
               {163, vdb::Path_t::kRoad, vdb::Path_t::kBackward}, {165, vdb::Path_t::kOther, vdb::Path_t::kNone},
               {167, vdb::Path_t::kOther, vdb::Path_t::kBackward}, {255, vdb::Path_t::kDirect, vdb::Path_t::kNone}};
  for (const auto& c : links) {
    // A new record for each code, so a link left from the round before cannot satisfy the check.
    auto record = Waypoint(106);
    ReadBytes(Packet(*record), Encoded(devsim::Record{106, {}}.Set("lnk_code", c.code)));
    vdb::Path_t link;
    record->GetLink(link);
    EXPECT_EQ(link.type, c.type) << c.code;
    EXPECT_EQ(link.direction, c.direction) << c.code;
  }
}

// Each row changes a single field and pairs a refused value with an accepted one. The good value
// proves that the field and the rest of the record are fine, so the failure must come from the bad
// value.
TEST(OlderWaypoints, ValuesOutsideTheAcceptedSetsFailThePacket) {
  const struct {
    std::uint16_t type;
    const char* field;
    std::int64_t bad;
    std::int64_t good;
  } cases[] = {{103, "smbl", 16, 15}, {103, "dspl", 3, 2},      {107, "color", 4, 3},    {403, "smbl", 16, 0},
               {104, "dspl", 4, 5},   {155, "dspl", 2, 1},      {152, "wpt_class", 6, 4}, {155, "wpt_class", 6, 0},
               {154, "wpt_class", 10, 7}, {150, "wpt_class", 7, 6}, {151, "wpt_class", 4, 2}};
  for (const auto& c : cases) {
    EXPECT_THROW(Received(c.type, devsim::Record().Set(c.field, c.bad)), iol::BadFrame_t) << c.type << c.field;
    EXPECT_NO_THROW(Received(c.type, devsim::Record().Set(c.field, c.good))) << c.type << c.field;
  }
  // The colours of D107.
  EXPECT_EQ(Received(107, devsim::Record().Set("color", std::int64_t{3})).waypoint.color, 13);
  // Device colours are a small set mapped to database colours: 3 is read as 13, and 10 is sent as
  // 1. Database colour 12 has no counterpart in D107 and goes as 0 instead of failing.
  vdb::Waypoint_t red(geo::Position_t(0, 0));
  red.color = 10;
  EXPECT_EQ(Sent(107, Key(L"R"), red).Int("color"), 1);
  red.color = 12;
  EXPECT_EQ(Sent(107, Key(L"R"), red).Int("color"), 0);
}

// Routes -----------------------------------------------------------------------

struct RouteRead_t {
  // The outputs of a route header conversion; as with waypoints, the name is returned beside the
  // key.
  std::string name;
  vdb::RouteId_t key;
  bool active = false;
};

RouteRead_t ReceivedHeader(std::uint16_t type, const devsim::Record& fields) {
  std::unique_ptr<iok::RouteHeaderInterface_t> record(iok::CreateRouteHeaderRecord(D(type)));
  devsim::Record typed = fields;
  typed.type = type;
  ReadBytes(Packet(*record), Encoded(typed));
  RouteRead_t out;
  // The outputs start with values the tests do not expect: a named key that is not automatic, and
  // an active route. A conversion that forgot to write one of them would leave "OLD" or true
  // behind and be noticed.
  out.key = vdb::RouteId_t(vdb::Name_t(L"OLD"), false);
  out.active = true;
  record->ToDatabase(out.name, out.key, out.active);
  return out;
}

TEST(RouteRecords, NumbersCommentsAndNames) {
  // Route number 0 is the active route. D202 has no number, so its routes are never active, even
  // though the flag goes in as true.
  EXPECT_TRUE(ReceivedHeader(200, devsim::Record().Set("nmbr", std::int64_t{0})).active);
  EXPECT_FALSE(ReceivedHeader(200, devsim::Record().Set("nmbr", std::int64_t{1})).active);
  EXPECT_TRUE(ReceivedHeader(201, devsim::Record().Set("nmbr", std::int64_t{0})).active);
  EXPECT_FALSE(ReceivedHeader(202, devsim::Record()).active);

  iok::D201RteHdr_t d201;
  d201.FromDatabase(vdb::RouteId_t(vdb::Name_t(L"abcd")), 7);
  // One number byte, then the comment upper-cased and padded to 20 bytes. The literal is split
  // because A to D are hex digits and would otherwise be read as part of the \x07 escape.
  EXPECT_EQ(Written(d201), std::string("\x07" "ABCD") + std::string(16, ' '));

  // A comment of blanks counts as no name, so the key is marked as automatically named. With a
  // real comment the text is returned in name while the key's own name stays empty.
  const RouteRead_t blank = ReceivedHeader(201, devsim::Record().Set("cmnt", std::string(20, ' ')));
  EXPECT_TRUE(blank.name.empty());
  EXPECT_TRUE(blank.key.GetName().IsEmpty());
  EXPECT_TRUE(blank.key.IsAutomaticName());
  const RouteRead_t named = ReceivedHeader(201, devsim::Record().Set("cmnt", "TO WORK"));
  EXPECT_EQ(named.name, "TO WORK");
  EXPECT_TRUE(named.key.GetName().IsEmpty());
  EXPECT_FALSE(named.key.IsAutomaticName());

  iok::D202RteHdr_t d202;
  // 70 characters are cut to 63 plus the NUL. Unlike the D201 comment, the text keeps its lower
  // case.
  d202.FromDatabase(vdb::RouteId_t(vdb::Name_t(std::wstring(70, L'r'))), 0);
  EXPECT_EQ(Written(d202), std::string(63, 'r') + std::string(1, '\0'));
  const RouteRead_t read202 = ReceivedHeader(202, devsim::Record().Set("rte_ident", "Home"));
  EXPECT_EQ(read202.name, "Home");
  EXPECT_FALSE(read202.key.IsAutomaticName());

  iok::D200RteHdr_t d200;
  // The number is one byte. 256 has to throw, because cut to a byte it would be 0 and mark the
  // route as the active one.
  EXPECT_NO_THROW(d200.FromDatabase(vdb::RouteId_t(), 255));
  EXPECT_THROW(d200.FromDatabase(vdb::RouteId_t(), 256), glo::OutOfRange_t);
  EXPECT_THROW(d201.FromDatabase(vdb::RouteId_t(), 256), glo::OutOfRange_t);
}

TEST(RouteRecords, Links) {
  const std::string defaultLink = Written(iok::D210RteLink_t());
  vdb::Path_t road;
  road.type = vdb::Path_t::kRoad;
  road.direction = vdb::Path_t::kForward;
  road.name = L"Main Street";
  // Map code 300 does not fit the single subclass byte. The link is then written entirely as the
  // default one, without even its name, so that no half-filled reference reaches the device.
  road.mapCode = 300;
  road.mapId = 77;
  iok::D210RteLink_t link;
  link.FromDatabase(road);
  EXPECT_EQ(Written(link), defaultLink);

  road.mapCode = 12;
  road.linkId = 1234;
  road.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
  // The same object is filled again, now with a map code that fits, so the fallback from the first
  // call must leave no trace.
  link.FromDatabase(road);
  const devsim::Record sent = Decoded(210, Written(link));
  EXPECT_EQ(sent.Int("class"), 1);
  EXPECT_EQ(sent.Int("direction"), 1);
  EXPECT_EQ(sent.Int("subclass_byte"), 12);
  EXPECT_EQ(sent.Int("link_word"), 77);
  EXPECT_EQ(sent.Int("link_index"), 1234);
  EXPECT_EQ(sent.Text("link_bytes"), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  EXPECT_EQ(sent.Text("ident"), "Main Street");

  // The link is read into a second object and must give the path back unchanged, including the
  // eight tail bytes.
  iok::D210RteLink_t back;
  ReadBytes(back, Written(link));
  vdb::Path_t read;
  back.ToDatabase(read);
  EXPECT_EQ(read.type, road.type);
  EXPECT_EQ(read.direction, road.direction);
  EXPECT_EQ(read.mapCode, 12);
  EXPECT_EQ(read.mapId, 77u);
  EXPECT_EQ(read.linkId, 1234);
  EXPECT_EQ(read.subclassTail, road.subclassTail);
  EXPECT_EQ(read.name, L"Main Street");

  ReadBytes(back, Encoded(devsim::Record{210, {}}.Set("class", std::int64_t{255})));
  back.ToDatabase(read);
  EXPECT_EQ(read.type, vdb::Path_t::kDirect);
  // Class and direction are checked during the read, before any conversion: ReadBytes itself
  // throws.
  EXPECT_THROW(ReadBytes(back, Encoded(devsim::Record{210, {}}.Set("class", std::int64_t{4}))), iol::BadFrame_t);
  EXPECT_THROW(ReadBytes(back, Encoded(devsim::Record{210, {}}.Set("direction", std::int64_t{3}))), iol::BadFrame_t);
}

// Tracks -----------------------------------------------------------------------

std::unique_ptr<iok::TrackPointInterface_t> Point(std::uint16_t type) {
  return std::unique_ptr<iok::TrackPointInterface_t>(iok::CreateTrackPointRecord(D(type)));
}

TEST(TrackRecords, PointTimesBeforeTheEpochAndAbsentReals) {
  // Noon on 30 December 1989 is half a day before the epoch of device time, 31 December 1989 at
  // midnight. It cannot be expressed, so 0 is written at byte 8, after latitude and longitude, and
  // a 0 is read as no time.
  vdb::Trackpoint_t early(geo::Position_t(100, 200), glo::Time_t(1989, 12, 30, 12, 0, 0));
  for (std::uint16_t type : {300, 301, 302, 303, 304}) {
    auto record = Point(type);
    record->FromDatabase(early, true);
    const std::string bytes = Written(Packet(*record));
    EXPECT_EQ(bytes.substr(8, 4), std::string(4, '\0')) << type;
    ReadBytes(Packet(*record), bytes);
    vdb::Trackpoint_t back;
    bool newSegment = false;
    record->ToDatabase(back, newSegment);
    EXPECT_FALSE(back.time.IsSet()) << type;
    EXPECT_EQ(back.position.GetLatitude(), 100);
    // FromDatabase was given true for each type, but only D300 to D302 carry the flag across. For
    // D303 and D304 it comes back false.
    EXPECT_EQ(newSegment, type <= 302) << type;
  }

  auto d301 = Point(301);
  // Altitude and depth of a D301 sit at bytes 12 and 16, behind position and time. Neither is set,
  // so both are written as the marker.
  d301->FromDatabase(vdb::Trackpoint_t(geo::Position_t(1, 2)), false);
  const std::string bytes = Written(Packet(*d301));
  EXPECT_EQ(bytes.substr(12, 4), kNoValueBytes);
  EXPECT_EQ(bytes.substr(16, 4), kNoValueBytes);
  ReadBytes(Packet(*d301), bytes);
  vdb::Trackpoint_t back;
  bool newSegment = true;
  d301->ToDatabase(back, newSegment);
  EXPECT_FALSE(back.position.GetAltitude().IsSet());
  EXPECT_FALSE(back.depth.IsSet());
  EXPECT_FALSE(newSegment);

  auto d302 = Point(302);
  // 1.0e25 is the marker as devsim writes it. 12.5 has an exact binary form, so it survives the
  // 32-bit real and can be compared for equality.
  ReadBytes(Packet(*d302), Encoded(devsim::Record{302, {}}.Set("temp", 1.0e25).Set("alt", 12.5)));
  d302->ToDatabase(back, newSegment);
  EXPECT_FALSE(back.temperature.IsSet());
  EXPECT_EQ(back.position.GetAltitude().Get(), 12.5);
}

TEST(TrackRecords, D304CarriesItsExtraFieldsWithTheirDefaults) {
  vdb::Trackpoint_t full(geo::Position_t(1, 2, 30.0), glo::Time_t(2020, 1, 1, 0, 0, 0), 4.0, 20.0, 1.0, 2.0,
                         std::uint8_t{9}, std::uint8_t{8});
  auto record = Point(304);
  // The record first receives values other than its defaults. FromDatabase then has to reset the
  // extra fields at bytes 16 and 20 to 22, or a point would go out with data from an earlier read.
  ReadBytes(Packet(*record), Encoded(devsim::Record{304, {}}.Set("extra_real", 5.0).Set("extra1", std::int64_t{7})));
  record->FromDatabase(full, true);
  const std::string bytes = Written(Packet(*record));
  EXPECT_EQ(bytes.substr(16, 4), kNoValueBytes);
  // The length is given because the bytes start with a NUL.
  EXPECT_EQ(bytes.substr(20, 3), std::string("\x00\xFF\x00", 3));
}

// A latitude beyond the pole does not fail the read for any of these types, as ReadBytes stands
// outside the try blocks. The conversion decides: D300 to D302 report invalid user data, while
// D303 and D304 report an unknown position, which the caller can handle differently.
TEST(TrackRecords, PointsWithoutAPosition) {
  const devsim::Record beyond = devsim::Record().Set("lat", (std::int64_t{1} << 30) + 1);
  for (std::uint16_t type : {300, 301, 302, 303, 304}) {
    auto record = Point(type);
    devsim::Record typed = beyond;
    typed.type = type;
    ReadBytes(Packet(*record), Encoded(typed));
    vdb::Trackpoint_t back;
    bool newSegment = false;
    if (type <= 302) {
      try {
        record->ToDatabase(back, newSegment);
        // ADD_FAILURE lets the loop go on to the remaining types, where FAIL would leave the test
        // at once.
        ADD_FAILURE() << type;
      } catch (const iok::InvalidUserData_t& e) {
        // Kind 2 stands for a track point here; the waypoint with the same latitude error gives
        // kind 0.
        EXPECT_EQ(e.GetKind(), 2);
      }
    } else {
      try {
        record->ToDatabase(back, newSegment);
        ADD_FAILURE() << type;
      } catch (const iok::TrackPositionUnknown_t& e) {
        EXPECT_EQ(e.GetNewSegment(), 0);
      }
    }
  }
}

// The outputs of a track header conversion, made fresh for each call.
struct TrackRead_t {
  std::string name;
  vdb::TrackId_t key;
  vdb::Track_t track;
};

TrackRead_t ReceivedTrackHeader(std::uint16_t type, const devsim::Record& fields) {
  std::unique_ptr<iok::TrackHeaderInterface_t> record(iok::CreateTrackHeaderRecord(D(type)));
  devsim::Record typed = fields;
  typed.type = type;
  ReadBytes(Packet(*record), Encoded(typed));
  TrackRead_t out;
  record->ToDatabase(out.name, out.key, out.track);
  return out;
}

TEST(TrackRecords, HeaderNamesAndColours) {
  // A header without a name gets "Track". D311 has no text at all, so its index becomes the name;
  // 65535 shows that the index is read as unsigned.
  EXPECT_EQ(ReceivedTrackHeader(310, devsim::Record()).name, "Track");
  EXPECT_EQ(ReceivedTrackHeader(312, devsim::Record()).name, "Track");
  EXPECT_EQ(ReceivedTrackHeader(310, devsim::Record().Set("trk_ident", "ACTIVE LOG")).name, "ACTIVE LOG");
  EXPECT_EQ(ReceivedTrackHeader(311, devsim::Record().Set("index", std::int64_t{7})).name, "7");
  EXPECT_EQ(ReceivedTrackHeader(311, devsim::Record().Set("index", std::int64_t{65535})).name, "65535");

  // The types differ on an unknown colour: D312 takes 200 as the default colour 0, D310 refuses
  // the frame. Known colours are stored one higher than on the device, 15 as 16 and 16 as 17,
  // which leaves 0 free for the default.
  const TrackRead_t d312 = ReceivedTrackHeader(312, devsim::Record().Set("color", std::int64_t{200}));
  EXPECT_EQ(d312.track.color, 0u);
  EXPECT_EQ(ReceivedTrackHeader(312, devsim::Record().Set("color", std::int64_t{16})).track.color, 17u);
  EXPECT_THROW(ReceivedTrackHeader(310, devsim::Record().Set("color", std::int64_t{200})), iol::BadFrame_t);
  EXPECT_EQ(ReceivedTrackHeader(310, devsim::Record().Set("color", std::int64_t{15})).track.color, 16u);
  // Any doubt about the display byte is settled here: 2 also counts as shown, not just 1.
  const TrackRead_t shown = ReceivedTrackHeader(310, devsim::Record().Set("dspl", std::int64_t{2}));
  EXPECT_TRUE(shown.track.display);
  EXPECT_EQ(shown.track.color, 0u);
  EXPECT_FALSE(ReceivedTrackHeader(312, devsim::Record()).track.display);

  vdb::Track_t track;
  track.display = false;
  // Database colour 17 is device colour 16, which D312 can express and D310 cannot, so D310 writes
  // 0xFF for its default. Each result is display, colour, four letters and the NUL, 7 bytes.
  track.color = 17;
  iok::D310TrkHdr_t d310;
  d310.FromDatabase(vdb::TrackId_t(vdb::Name_t(L"Walk")), track);
  EXPECT_EQ(Written(d310), std::string("\x00\xFF" "Walk\x00", 7));
  iok::D312TrkHdr_t d312w;
  d312w.FromDatabase(vdb::TrackId_t(vdb::Name_t(L"Walk")), track);
  EXPECT_EQ(Written(d312w), std::string("\x00\x10" "Walk\x00", 7));
}

// D108 to D110 -----------------------------------------------------------------

vdb::Waypoint_t Rich() {
  // Fills all the texts, so that a text missing from a sent record was dropped because of the
  // waypoint's class and not for want of data.
  vdb::Waypoint_t waypoint(geo::Position_t(1000, -2000));
  waypoint.comment = L"comment";
  waypoint.city = L"Olathe";
  waypoint.facility = L"Tower";
  waypoint.state = L"KS";
  waypoint.streetAddress = L"1200 Main";
  waypoint.crossRoad = L"Main & 1st";
  waypoint.symbol = 8;
  return waypoint;
}

TEST(MapWaypoints, WhatEachClassKeeps) {
  // Which texts go out depends on the class: a user waypoint sends its comment, an airport its
  // city and facility, a map address its street address, and an intersection its cross road. The
  // others are sent empty although the database has them.
  const devsim::Record user = Sent(109, Key(L"HOME"), Rich());
  EXPECT_EQ(user.Int("wpt_class"), 0);
  EXPECT_EQ(user.Text("comment"), "comment");
  EXPECT_EQ(user.Text("city"), "");
  EXPECT_EQ(user.Text("facility"), "");
  EXPECT_EQ(user.Text("addr"), "");
  EXPECT_EQ(user.Text("cross_road"), "");

  const devsim::Record airport = Sent(109, Key(L"KOJC", vdb::WaypointType_t::kAirport), Rich());
  EXPECT_EQ(airport.Int("wpt_class"), 64);
  EXPECT_EQ(airport.Text("city"), "Olathe");
  EXPECT_EQ(airport.Text("facility"), "Tower");
  EXPECT_EQ(airport.Text("comment"), "");

  const devsim::Record address = Sent(110, Key(L"ADDR", vdb::WaypointType_t::kMapAddress), Rich());
  EXPECT_EQ(address.Int("wpt_class"), 131);
  EXPECT_EQ(address.Text("addr"), "1200 Main");
  EXPECT_EQ(address.Text("comment"), "");
  EXPECT_EQ(address.Text("cross_road"), "");
  const devsim::Record crossing = Sent(108, Key(L"X", vdb::WaypointType_t::kMapIntersection), Rich());
  EXPECT_EQ(crossing.Text("cross_road"), "Main & 1st");
  // Only D110 has a class for a point of interest, 1. D109 sends the same waypoint as a user
  // waypoint, class 0.
  EXPECT_EQ(Sent(110, Key(L"POI", vdb::WaypointType_t::kPoi), Rich()).Int("wpt_class"), 1);
  EXPECT_EQ(Sent(109, Key(L"POI", vdb::WaypointType_t::kPoi), Rich()).Int("wpt_class"), 0);
}

TEST(MapWaypoints, ColourAndDisplayBytes) {
  // The byte holds the colour in its low five bits and the display mode in the next two. 0x3F is
  // mode 1 with colour 31, the default; in 0x8F the top bit is ignored and colour 15 is stored as
  // 16.
  const Converted_t d109 = Received(109, devsim::Record().Set("dspl_color", std::int64_t{0x3F}));
  EXPECT_EQ(d109.waypoint.color, 0);
  EXPECT_EQ(d109.waypoint.displayMode, vdb::kDisplaySymbol);
  EXPECT_EQ(Received(109, devsim::Record().Set("dspl_color", std::int64_t{0x8F})).waypoint.color, 16);
  // 0x30 holds colour 16 and 0x60 holds mode 3, both refused in a D109.
  EXPECT_THROW(Received(109, devsim::Record().Set("dspl_color", std::int64_t{0x30})), iol::BadFrame_t);
  EXPECT_THROW(Received(109, devsim::Record().Set("dspl_color", std::int64_t{0x60})), iol::BadFrame_t);

  // D110 reads the same bits by other rules. Colour 31 becomes database colour 1 instead of 0, and
  // 0x70, which is mode 3 with colour 16, is accepted.
  const Converted_t d110 = Received(110, devsim::Record().Set("dspl_color", std::int64_t{0x1F}));
  EXPECT_EQ(d110.waypoint.color, 1);
  EXPECT_EQ(Received(110, devsim::Record().Set("dspl_color", std::int64_t{0x70})).waypoint.displayMode,
            vdb::kDisplaySymbolAndName);

  EXPECT_THROW(Received(108, devsim::Record().Set("color", std::int64_t{16})), iol::BadFrame_t);
  EXPECT_THROW(Received(108, devsim::Record().Set("dspl", std::int64_t{3})), iol::BadFrame_t);
  EXPECT_EQ(Received(108, devsim::Record().Set("color", std::int64_t{255})).waypoint.color, 0);

  vdb::Waypoint_t coloured = Rich();
  // Database colour 17 is colour 16 in a D110. D109 and D108 have no such colour and send their
  // defaults, 31 and 255. The display mode goes into the bits above: 16 | 2 << 5 is 80.
  coloured.color = 17;
  coloured.displayMode = vdb::kDisplaySymbolAndComment;
  EXPECT_EQ(Sent(109, Key(L"C"), coloured).Int("dspl_color"), 31 | 2 << 5);
  EXPECT_EQ(Sent(110, Key(L"C"), coloured).Int("dspl_color"), 16 | 2 << 5);
  EXPECT_EQ(Sent(108, Key(L"C"), coloured).Int("color"), 255);
}

// A wrong constant comes from the device, so it must be reported as a bad frame and must not
// assert. In a D108 the attr byte is not held to one value, as the last case shows.
TEST(MapWaypoints, AWrongConstantByteFromADeviceIsABadFrame) {
  EXPECT_THROW(Received(109, devsim::Record().Set("dtyp", std::int64_t{2})), iol::BadFrame_t);
  EXPECT_THROW(Received(110, devsim::Record().Set("dtyp", std::int64_t{0})), iol::BadFrame_t);
  EXPECT_THROW(Received(109, devsim::Record().Set("attr", std::int64_t{0x80})), iol::BadFrame_t);
  EXPECT_THROW(Received(110, devsim::Record().Set("attr", std::int64_t{0x70})), iol::BadFrame_t);
  EXPECT_NO_THROW(Received(108, devsim::Record().Set("attr", std::int64_t{0x12})));
}

TEST(MapWaypoints, AD108WithAWideMapReferenceGoesAsAUserWaypoint) {
  vdb::WaypointId_t key(vdb::Name_t(L"STORE"), vdb::WaypointType_t::kMapPoint, L"US", 5, 6,
                        std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, 300, 9);
  vdb::Waypoint_t waypoint = Rich();
  // The key's map reference is 300, but D108 has a single byte for it and another for the subclass
  // code.
  waypoint.subclassCode = 3;
  const devsim::Record sent = Sent(108, key, waypoint);
  // The waypoint is still sent, as a user waypoint: name, position, symbol and comment stay, while
  // the subclass returns to its default bytes and region and state become blanks. Sending only
  // part of the reference would point to some other map item.
  EXPECT_EQ(sent.Int("wpt_class"), 0);
  EXPECT_EQ(sent.Text("ident"), "STORE");
  EXPECT_EQ(sent.Int("lat"), 1000);
  EXPECT_EQ(sent.Int("lon"), -2000);
  EXPECT_EQ(sent.Int("smbl"), 8);
  EXPECT_EQ(sent.Text("subclass"), std::string(6, '\0') + std::string(12, '\xFF'));
  EXPECT_EQ(sent.Text("cc"), "  ");
  EXPECT_EQ(sent.Text("state"), "  ");
  EXPECT_EQ(sent.Text("comment"), "comment");

  // 200 fits the byte, so the class is that of a map point again and the subclass starts with
  // 0xC8, the reference, followed by 3, the code.
  key.number3 = 200;
  const devsim::Record narrow = Sent(108, key, waypoint);
  EXPECT_EQ(narrow.Int("wpt_class"), 128);
  EXPECT_EQ(narrow.Text("subclass").substr(0, 2), std::string("\xC8\x03", 2));
  EXPECT_EQ(narrow.Text("cc"), "US");
}

TEST(MapWaypoints, D110Times) {
  vdb::Waypoint_t waypoint = Rich();
  // A missing time, and one before the epoch, are written as 0xFFFFFFFF. This differs from the
  // track points, which write 0. The epoch itself is written as 0, which a later read takes as no
  // time, so that one instant does not survive the round trip.
  EXPECT_EQ(Sent(110, Key(L"T"), waypoint).Int("time"), 0xFFFFFFFF);
  waypoint.modifiedTime = glo::Time_t(1989, 12, 31, 0, 0, 0);
  EXPECT_EQ(Sent(110, Key(L"T"), waypoint).Int("time"), 0);
  waypoint.modifiedTime = glo::Time_t(1989, 12, 30, 0, 0, 0);
  EXPECT_EQ(Sent(110, Key(L"T"), waypoint).Int("time"), 0xFFFFFFFF);
  for (std::int64_t time : {std::int64_t{0}, std::int64_t{0xFFFFFFFF}, std::int64_t{0x7FFFFFFF}})
    EXPECT_FALSE(Received(110, devsim::Record().Set("time", time)).waypoint.modifiedTime.IsSet()) << time;
  // The smallest time that counts as set: one second after the epoch.
  const Converted_t dated = Received(110, devsim::Record().Set("time", std::int64_t{1}));
  ASSERT_TRUE(dated.waypoint.modifiedTime.IsSet());
  EXPECT_EQ(dated.waypoint.modifiedTime.Get(), glo::Time_t(1989, 12, 31, 0, 0, 1));

  // 2.5 is rounded up to 3, where rounding halves to even would give 2. A negative value is raised
  // to 0, because the field is unsigned.
  waypoint.ete = 2.5;
  EXPECT_EQ(Sent(109, Key(L"T"), waypoint).Int("ete"), 3);
  waypoint.ete = -4;
  EXPECT_EQ(Sent(110, Key(L"T"), waypoint).Int("ete"), 0);
}

TEST(MapWaypoints, TheSecondMapReferenceOfD109BAndD110) {
  // The first two bytes are 0x1805 in little-endian order, which is 3 * 2048 + 5: the map
  // reference 5 in the low 11 bits and subclass code 3 above them. Then come the numbers 1 and 2
  // of four bytes each, and eight bytes of 7.
  const devsim::Record fields = devsim::Record().Set("wpt_class", std::int64_t{128}).Set(
      "subclass", std::string("\x05\x18" "\x01\x00\x00\x00" "\x02\x00\x00\x00", 10) + std::string(8, '\x07'));
  // A904 in the device's list makes the factory build the D109 variant. The second number then
  // goes to number4 and number2 is set to 0xFFFFFFFF; without A904 it is the other way round. The
  // bytes are the same, so a wrong list would silently fill the wrong member.
  ioa::Protocols_t a904 = ioa::Protocols_t::FromText("A010 A100 D109 A904");
  const Converted_t b = Received(109, fields, a904);
  EXPECT_EQ(b.key.number4, 2u);
  EXPECT_EQ(b.key.number2, 0xFFFFFFFFu);
  EXPECT_EQ(b.key.number1, 1u);
  EXPECT_EQ(b.key.number3, 0x005);
  EXPECT_EQ(b.waypoint.subclassCode, 3);
  EXPECT_EQ(b.key.subclass, std::vector<std::uint8_t>(8, 7));
  EXPECT_EQ(b.key.type, vdb::WaypointType_t::kMapPoint);
  const Converted_t plain = Received(109, fields);
  EXPECT_EQ(plain.key.number2, 2u);
  EXPECT_EQ(plain.key.number4, 0xFFFFFFFFu);
  EXPECT_EQ(Received(110, fields).key.number4, 2u);

  // Sending: the extended reference takes the second one's place.
  vdb::WaypointId_t key(vdb::Name_t(L"M"), vdb::WaypointType_t::kMapPoint, L"", 1, 2, std::vector<std::uint8_t>(8, 7),
                        5, 9);
  // The key has both a second reference, 2, and an extended one, 9, but the record has room for
  // one. It stands at byte 6, behind the 2-byte reference and the first number. D110 sends the
  // extended one even without A904 in the list.
  EXPECT_EQ(Sent(109, key, Rich(), a904).Text("subclass").substr(6, 4), std::string("\x09\0\0\0", 4));
  EXPECT_EQ(Sent(109, key, Rich()).Text("subclass").substr(6, 4), std::string("\x02\0\0\0", 4));
  EXPECT_EQ(Sent(110, key, Rich()).Text("subclass").substr(6, 4), std::string("\x09\0\0\0", 4));
}

TEST(MapWaypoints, NamesAndTextsAreCut) {
  vdb::Waypoint_t waypoint = Rich();
  waypoint.comment = std::wstring(60, L'c');
  const devsim::Record sent = Sent(110, Key(std::wstring(60, L'n')), waypoint);
  // The name is the key's text as it stands, not upper-cased.
  EXPECT_EQ(sent.Text("ident"), std::string(50, 'n'));
  EXPECT_EQ(sent.Text("comment"), std::string(50, 'c'));
  // Type 1 is needed because a user waypoint would send neither facility nor city. The two texts
  // have different limits, 30 and 24 characters.
  const devsim::Record airport = Sent(108, Key(L"A", 1), [] {
    vdb::Waypoint_t w = Rich();
    w.facility = std::wstring(40, L'f');
    w.city = std::wstring(40, L'y');
    return w;
  }());
  EXPECT_EQ(airport.Text("facility"), std::string(30, 'f'));
  EXPECT_EQ(airport.Text("city"), std::string(24, 'y'));
}

TEST(MapWaypoints, AReceivedClass255IsAUserWaypoint) {
  for (std::uint16_t type : {108, 109, 110}) {
    // In these types a received 255 means a user waypoint, whereas D106 sends 255 for map points.
    // The class byte must therefore be read by the rules of its own type.
    const Converted_t read = Received(type, devsim::Record().Set("wpt_class", std::int64_t{255}).Set("ident", "MINE"));
    EXPECT_EQ(read.key.type, vdb::WaypointType_t::kUserWaypoint) << type;
    EXPECT_EQ(read.name, "MINE");
    EXPECT_THROW(Received(type, devsim::Record().Set("wpt_class", std::int64_t{2})), iol::BadFrame_t) << type;
  }
  EXPECT_EQ(Received(110, devsim::Record().Set("wpt_class", std::int64_t{1})).key.type, vdb::WaypointType_t::kPoi);
  // Class 1 exists in D110 alone of these two, which matches the sending side, where D109 falls
  // back to class 0.
  EXPECT_THROW(Received(109, devsim::Record().Set("wpt_class", std::int64_t{1})), iol::BadFrame_t);
}

// Factory ----------------------------------------------------------------------

TEST(RecordFactory, TypesVariantsAndTypesItDoesNotList) {
  const ioa::Protocols_t plain = ioa::Protocols_t::FromText("A010 A100 D109");
  const ioa::Protocols_t a904 = ioa::Protocols_t::FromText("A010 A100 D109 A904");
  std::unique_ptr<iok::WaypointInterface_t> b(iok::CreateWaypointRecord(kA100, D(109), a904));
  std::unique_ptr<iok::WaypointInterface_t> p(iok::CreateWaypointRecord(kA100, D(109), plain));
  // Both casts are checked, since a factory that ignored the list would still return a usable D109
  // and go unnoticed.
  EXPECT_NE(dynamic_cast<iok::D109BWpt_t*>(b.get()), nullptr);
  EXPECT_EQ(dynamic_cast<iok::D109BWpt_t*>(p.get()), nullptr);
  EXPECT_NE(dynamic_cast<iok::D109Wpt_t*>(p.get()), nullptr);

  // These numbers lie next to or between the known ones, so a range check in place of a list of
  // types would let some of them through.
  for (std::uint16_t type : {99, 111, 149, 153, 156, 401})
    EXPECT_THROW(iok::CreateWaypointRecord(kA100, D(type), plain), ioa::DataTypeNotFound_t) << type;
  EXPECT_THROW(iok::CreateRouteHeaderRecord(D(203)), ioa::DataTypeNotFound_t);
  EXPECT_THROW(iok::CreateRteLinkRecord(D(211)), ioa::DataTypeNotFound_t);
  EXPECT_THROW(iok::CreateTrackPointRecord(D(305)), ioa::DataTypeNotFound_t);
  EXPECT_THROW(iok::CreateTrackHeaderRecord(D(313)), ioa::DataTypeNotFound_t);
  // A wrong letter is a mistake in the calling code and asserts. An unknown number may come from
  // the device's own list and is an ordinary exception.
  EXPECT_THROW(iok::CreateTrackHeaderRecord({'A', 310}), glo::Assert_t);
  EXPECT_THROW(iok::CreateWaypointRecord(kA100, {'A', 100}, plain), glo::Assert_t);
  try {
    // That this call throws is already required above. Here the exception is caught as its base
    // class, which callers may rely on, and its message has to be empty.
    iok::CreateTrackPointRecord(D(305));
  } catch (const glo::CommunicationsError_t& e) {
    EXPECT_TRUE(e.GetMessage().empty());
  }

  std::unique_ptr<iok::WaypointInterface_t> a100(iok::CreateWaypointRecord(kA100, D(103), plain));
  std::unique_ptr<iok::WaypointInterface_t> a400(iok::CreateWaypointRecord(kA400, D(103), plain));
  // With a reference to a polymorphic type, typeid names the class of the object itself. Both
  // protocols must yield the same class, so the packet id is the thing that differs between them.
  const iok::WaypointInterface_t& r100 = *a100;
  const iok::WaypointInterface_t& r400 = *a400;
  EXPECT_EQ(typeid(r100), typeid(r400));
  EXPECT_EQ(Packet(*a100).GetPacketId(), 35);
  EXPECT_EQ(Packet(*a400).GetPacketId(), 19);
}

}  // namespace
