/*
 * Tests writing, reading, opening and saving documents down to their bytes. A stream is either
 * written from a database, where Written passes it through the independent checker, or put
 * together from StreamHeader, Record and the record writers, which allows orders, duplicates and
 * damage that a database would not yield. ReadBack reads a stream into a fresh database whose
 * names, fields or rewritten bytes are then compared, and damage is expected to surface as
 * BadStream_t. The last tests build documents of megabytes and require the in-memory paths to give
 * the same result as working record by record.
 */
#include "vdb/doc/VDB_DocStream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VDB_DocChecker.h"
#include "VDB_TestSupport.h"
#include "bin/BIN_stringstream.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_DocOverlay.h"
#include "vdb/doc/VDB_DocRecords.h"
#include "vdb/records/VDB_StreamForms.h"
#include "win/WIN_Error.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using vdbtest::Rte;
using vdbtest::Trk;
using vdbtest::Wpt;
using vdbtest::PointNames;

// Starts from the current info, so magic, build info and application name stay as the program
// writes them and two numbers change. InfoAt(105, 100) thus carries the version pair of a VDT, and
// InfoAt(125) that of the clipboard.
doc::Info_t InfoAt(std::uint16_t formatVersion, std::uint16_t dataVersion = 102) {
  doc::Info_t info = vdb::GetCurrentDocInfo();
  info.formatVersion = formatVersion;
  info.dataVersion = dataVersion;
  return info;
}

// Every stream the writer produces goes through the independent checker.
Bytes Written(const vdb::Database_t& database, const doc::Info_t& info, vdb::DocWriteReport_t* report = nullptr,
              const vdb::DocSelectionIntf_t* selection = nullptr) {
  Bytes bytes = vdb::WriteDocumentBytes(database, info, selection, report);
  const vdbtest::DocLayout_t layout = vdbtest::CheckDocLayout(bytes);
  // The checker is handed the bytes alone, so the versions it found there are compared with the
  // requested ones here. It accepts data versions 100 to 102; tests that need another version or a
  // foreign magic call WriteDocumentBytes directly.
  EXPECT_EQ(layout.formatVersion, info.formatVersion);
  EXPECT_EQ(layout.dataVersion, info.dataVersion);
  return bytes;
}

// Reads into a new database, because ReadDocumentBytes refuses one that already holds something.
// An exception is not caught here and fails the calling test, so a stream expected to be bad goes
// to ReadDocumentBytes inside EXPECT_THROW instead. The renames are handed over after a read that
// succeeded.
vdb::Database_t ReadBack(const Bytes& bytes, vdb::WaypointRenameMap_t* renames = nullptr) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::DocReadResult_t result = vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database);
  if (renames) *renames = result.renames;
  return database;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The low n bytes, lowest first: Le(9, 2) gives 09 00 and Le(7) gives 07 00 00 00. With n up to 4
// the shift stays below the width of the value.
Bytes Le(std::uint32_t value, int n = 4) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return b;
}

// One byte for each char and a terminating zero, so Text("") is a single zero byte and Text("P")
// is two bytes.
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// Uses the program's own header writer and ends where the first record's length begins, so records
// can be appended directly. The header's bytes are themselves checked in
// AnEmptyDatabaseIsTheHeaderAndOneMapSetNameRecord.
Bytes StreamHeader(const doc::Info_t& info) {
  bin::stringstream out;
  doc::Info_t::Write(out, info);
  return out.GetData();
}

// A body written by the record writers under the info's versions.
Bytes Body(const doc::Info_t& info, const std::function<void(vdb::DocContext_t&)>& write) {
  bin::stringstream out;
  // The cast chooses the writing side, since the string stream can serve as input and as output.
  // The context works on the local stream, so the bytes are taken after the callback has returned.
  vdb::DocContext_t context(static_cast<bin::ostream&>(out), info);
  write(context);
  return out.GetData();
}

// The length counts the payload without the type byte: Record('Z', {1, 2, 3}) gives 03 00 00 00 5A
// 01 02 03. Frames made here are therefore consistent, and a test that wants a false length writes
// the frame by hand.
Bytes Record(char type, const Bytes& body) {
  Bytes b = Le(static_cast<std::uint32_t>(body.size()));
  b.push_back(static_cast<std::uint8_t>(type));
  Append(b, body);
  return b;
}

// The key goes first and the value right behind it in one payload. Since no database is involved,
// a test can put the same key into a stream as often as it likes.
Bytes WaypointRecord(const doc::Info_t& info, const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) {
  return Record('W', Body(info, [&](vdb::DocContext_t& c) {
                  key.Write(c);
                  waypoint.Write(c);
                }));
}

// The same shape for a route. Nothing is checked here, so routes without points or with unknown
// waypoints can be written as well.
Bytes RouteRecord(const doc::Info_t& info, const vdb::RouteId_t& key, const vdb::Route_t& route) {
  return Record('R', Body(info, [&](vdb::DocContext_t& c) {
                  vdb::WriteRouteId(key, c);
                  route.Write(c);
                }));
}

// Closes a hand-made stream the way the writer does. The reader does not insist on it:
// TheEndOfTheRecords reads a stream that ends after its waypoint.
Bytes LabelRecord(const doc::Info_t& info, const vdb::VolumeLabel_t& label = {}) {
  return Record('V', Body(info, [&](vdb::DocContext_t& c) { vdb::WriteVolumeLabel(label, c); }));
}

std::wstring Name(const vdb::Key_t& key) { return key.GetName().GetText(); }

// The names come in the order of the waypoint table, not of the stream. Expected lists must follow
// that order, such as A, A1, B where B was read before the second A.
std::vector<std::wstring> WaypointNames(const vdb::Database_t& database) {
  std::vector<std::wstring> names;
  for (const auto& entry : database.GetWaypoints()) names.push_back(Name(entry.first));
  return names;
}

// ---- Header and framing ----

TEST(DocStream, AnEmptyDatabaseIsTheHeaderAndOneMapSetNameRecord) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  const Bytes bytes = Written(vdbtest::MakeDatabase(), info);

  // The body is built first because its size is written in front of it.
  Bytes build = Le(info.buildInfo.version, 2);
  Append(build, Text(glo::ToNarrowString(info.buildInfo.builder, 20127)));
  Append(build, Text(glo::ToNarrowString(info.buildInfo.date, 20127)));
  Append(build, Text(glo::ToNarrowString(info.buildInfo.time, 20127)));
  // In turn: the four magic bytes, 66 00 for data version 102, the length 2 with 44 for 'D', and
  // 6D 00 for format version 109.
  Bytes expected = {0x56, 0x64, 0x52, 0x63, 0x66, 0x00, 0x02, 0x00, 0x00, 0x00, 0x44, 0x6D, 0x00};
  Append(expected, Le(static_cast<std::uint32_t>(build.size())));
  expected.push_back(0x41);
  Append(expected, build);
  Append(expected, Text(glo::ToNarrowString(info.appName.Get().name, 20127)));
  // A payload of 2 bytes under 0x56, 'V': the terminator of an empty text and the flag 1. The name
  // of an empty map set is thus marked automatic.
  Append(expected, {0x02, 0x00, 0x00, 0x00, 0x56, 0x00, 0x01});
  EXPECT_EQ(bytes, expected);
  // With an empty name the comparison above would have covered no more than a terminator.
  ASSERT_FALSE(info.appName.Get().name.empty());
}

TEST(DocStream, TheProgramsHeaders) {
  struct Case {
    const doc::Info_t& info;
    std::uint16_t formatVersion, dataVersion;
  } cases[] = {{vdb::GetCurrentDocInfo(), 109, 102},
               {vdb::GetVersion2DocInfo(), 108, 102},
               {vdb::GetVdtDocInfo(), 105, 100},
               {vdb::GetClipboardDocInfo(), 125, 102}};
  // Build info and application name are the same in all four, so the two version numbers are what
  // tells these headers apart.
  for (const Case& c : cases) {
    EXPECT_EQ(c.info.magic, doc::Info_t::kMagic);
    EXPECT_EQ(c.info.formatVersion, c.formatVersion);
    EXPECT_EQ(c.info.dataVersion, c.dataVersion);
    EXPECT_EQ(c.info.buildInfo, vdb::GetCurrentDocInfo().buildInfo);
    EXPECT_EQ(c.info.appName, vdb::GetCurrentDocInfo().appName);
  }
}

TEST(DocStream, AVdtHasNoNameAndPadsAbsentOptionalValues) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  database.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t());
  const vdbtest::DocLayout_t vdt = vdbtest::CheckDocLayout(Written(database, vdb::GetVdtDocInfo()));
  // At data version 100 the header stops after the build record. The checker then leaves appName
  // unset, which differs from a name that is present but empty.
  EXPECT_FALSE(vdt.appName.has_value());
  EXPECT_EQ(vdt.Types(), "WV");
  // The same waypoint at data version 102: at format 105 the altitude, the
  // proximity and the depth are absent, each one 8-byte placeholder less.
  const vdbtest::DocLayout_t padded = vdbtest::CheckDocLayout(Written(database, InfoAt(105, 102)));
  // An absent double takes a flag byte and 8 bytes of padding below data version 102, and the flag
  // byte alone from there on. Three absent values make 27 bytes against 3, a difference of 24.
  EXPECT_EQ(vdt.records[0].length, padded.records[0].length + 3 * 8);
  // Data version 101 writes the name, and 100 ends the header after 'A'.
  EXPECT_TRUE(vdbtest::CheckDocLayout(Written(database, InfoAt(105, 101))).appName.has_value());
  const Bytes empty = Written(vdbtest::MakeDatabase(), vdb::GetVdtDocInfo());
  const vdbtest::DocLayout_t emptyLayout = vdbtest::CheckDocLayout(empty);
  // The record starts at headerSize, and its type byte stands behind the 4 bytes of the length.
  EXPECT_EQ(empty[emptyLayout.headerSize + 4], 'V');
}

TEST(DocStream, TextAndOptionalForms) {
  EXPECT_EQ(Body(InfoAt(109), [](vdb::DocContext_t& c) { vdb::WriteText(L"abc", c); }), (Bytes{0x61, 0x62, 0x63, 0x00}));
  const glo::Optional_t<double> none;
  // Parentheses, not braces: nine bytes of value 0, which are the flag and the 8 bytes of padding.
  // At data version 102 one byte is left.
  EXPECT_EQ(Body(InfoAt(109, 101), [&](vdb::DocContext_t& c) { vdb::WriteOptionalDouble(c, none); }), Bytes(9, 0));
  EXPECT_EQ(Body(InfoAt(109, 102), [&](vdb::DocContext_t& c) { vdb::WriteOptionalDouble(c, none); }), Bytes(1, 0));
  // A time of 0xFFFFFFFF has no calendar date.
  bin::stringstream in(Bytes{1, 0xFF, 0xFF, 0xFF, 0xFF});
  // The first byte, 1, says that a value follows; the other four are its seconds.
  vdb::DocContext_t context(static_cast<bin::istream&>(in), InfoAt(109));
  glo::Optional_t<glo::Time_t> time;
  // Called directly, the field reader lets the time's own exception out. Through ReadDocumentBytes
  // the same value arrives as BadStream_t, as ATimeWithoutACalendarDateIsDamage shows.
  EXPECT_THROW(vdb::ReadOptionalTime(context, time), glo::OutOfRange_t);
}

TEST(DocStream, VersionNamesAndTheNewerVersionMessage) {
  EXPECT_EQ(vdb::GetFormatVersionName(InfoAt(107)), L"1");
  EXPECT_EQ(vdb::GetFormatVersionName(vdb::GetVersion2DocInfo()), L"2");
  EXPECT_EQ(vdb::GetFormatVersionName(vdb::GetCurrentDocInfo()), L"3");
  struct Case {
    doc::Info_t info;
    unsigned line;
  } cases[] = {{vdb::GetClipboardDocInfo(), 142}, {vdb::GetVdtDocInfo(), 142}, {doc::Info_t(), 127}};
  cases[2].info.formatVersion = 109;
  for (const Case& c : cases) {
    try {
      vdb::GetFormatVersionName(c.info);
      // Reached when no exception came; the format version in the message tells which case it was.
      ADD_FAILURE() << c.info.formatVersion;
    } catch (const glo::Assert_t& e) {
      // Several assertions can throw the same type, so the file name and the line carried by the
      // exception identify the one that fired. Both values are compared literally, and moving the
      // assertion in its source without keeping the line it reports breaks this test.
      EXPECT_EQ(e.GetSourceFile(), "VDB_DocInfo");
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
  EXPECT_EQ(vdb::GetNewerVersionMessage(),
            L"The file cannot be read because it uses a subsequent file version.\nThis program can read VDT files "
            L"as well as VDB files version 3 and below.");
}

// ---- Older versions ----

TEST(DocStream, OlderVersionsCarryTheNearestValue) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::WaypointId_t key = Wpt(L"A");
  // The values are chosen so that each is lost at some version of the table. Display mode 4
  // survives at 110 and above, symbol 230, type 13 and the second and third link survive at 109,
  // and the colour still survives at 106.
  key.type = 13;
  vdb::Waypoint_t waypoint;
  waypoint.displayMode = 4;
  waypoint.color = 17;
  waypoint.symbol = 230;
  waypoint.links = {L"http://a", L"http://b", L"http://c"};
  database.InsertWaypoint(key, waypoint);

  struct Case {
    std::uint16_t version;
    std::int32_t displayMode, color, symbol, type;
    std::size_t links;
  } cases[] = {
      {125, 4, 17, 230, 13, 3}, {110, 4, 17, 230, 13, 3}, {109, 1, 17, 230, 13, 3},
      {108, 1, 17, 18, 0, 1},   {106, 1, 17, 18, 0, 1},   {105, 1, 0, 18, 0, 0},
  };
  // A value that a version cannot hold reads back as a substitute and not as an error: display
  // mode 1, symbol 18, type 0, colour 0. The write itself goes through for all six versions.
  for (const Case& c : cases) {
    const vdb::Database_t back = ReadBack(Written(database, InfoAt(c.version)));
    ASSERT_EQ(back.GetWaypoints().size(), 1u);
    // The names are bound to the entry inside back, which lives to the end of the loop's body.
    const auto& [readKey, read] = *back.GetWaypoints().begin();
    EXPECT_EQ(read.displayMode, c.displayMode) << c.version;
    EXPECT_EQ(read.color, c.color) << c.version;
    EXPECT_EQ(read.symbol, c.symbol) << c.version;
    EXPECT_EQ(readKey.type, c.type) << c.version;
    EXPECT_EQ(read.links.size(), c.links) << c.version;
    // At 108 and 106 one link is left, and it has to be the first. At 105 the list is empty, and
    // front() must not be called on it.
    if (c.links > 0) {
      EXPECT_EQ(read.links.front(), L"http://a");
    }
  }
}

// A key of format 102 or 103 laid out by hand: name "P", type 0, region "",
// number1 7, number2 5, the class bytes, number3, and from 103 number4 9.
Bytes KeyBody(std::uint16_t version, std::uint8_t firstClassByte) {
  Bytes b = Text("P");
  Append(b, Le(0));
  Append(b, Text(""));
  Append(b, Le(7));
  Append(b, Le(5));
  // The first of the eight class bytes is what the cases vary; the other seven are fixed at 0xFF.
  Append(b, {firstClassByte, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Append(b, Le(0, 2));
  if (version >= 103) Append(b, Le(9));
  return b;
}

TEST(DocStream, Format102RepairsTheNumbersOfRouteCalculationPoints) {
  // At 102 a key stores no number4. With a first class byte of 0x21 or 0x1F the stored 5 is
  // expected to move to number4, leaving 0xFFFFFFFF in number2. With 0x20 it stays in number2, and
  // number4 becomes 0xFFFFFFFF. At 103 the same class bytes change nothing, and 5 and 9 come back
  // as they were written.
  struct Case {
    std::uint16_t version;
    std::uint8_t classByte;
    std::uint32_t number2, number4;
  } cases[] = {
      {102, 0x21, 0xFFFFFFFF, 5}, {102, 0x1F, 0xFFFFFFFF, 5}, {102, 0x20, 5, 0xFFFFFFFF},
      {103, 0x21, 5, 9},          {103, 0x1F, 5, 9},
  };
  for (const Case& c : cases) {
    const doc::Info_t info = InfoAt(c.version);
    Bytes body = KeyBody(c.version, c.classByte);
    // The value follows the key within one payload, written at the same version as the hand-made
    // key.
    Append(body, Body(info, [](vdb::DocContext_t& ctx) { vdb::Waypoint_t().Write(ctx); }));
    Bytes bytes = StreamHeader(info);
    Append(bytes, Record('W', body));
    const vdb::Database_t back = ReadBack(bytes);
    ASSERT_EQ(back.GetWaypoints().size(), 1u) << c.version;
    const vdb::WaypointId_t& key = back.GetWaypoints().begin()->first;
    EXPECT_EQ(key.number1, 7u);
    EXPECT_EQ(key.number2, c.number2) << c.version << " " << int(c.classByte);
    EXPECT_EQ(key.number4, c.number4) << c.version << " " << int(c.classByte);
  }
}

// ---- Reading ----

TEST(DocStream, AStreamWithoutKnownRecordsIsBad) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  Bytes unknownOnly = StreamHeader(info);
  Append(unknownOnly, Record('Z', Bytes{1, 2, 3}));
  Append(unknownOnly, Record('K', Bytes{}));  // no overlays before format 120
  // A header alone and a header with nothing but unknown records must fail alike, so skipping a
  // record does not count as having read one. At this format version 'K' is among the unknown.
  for (const Bytes& bytes : {StreamHeader(info), unknownOnly}) {
    vdb::Database_t database = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database), vdb::BadStream_t);
  }
  // A header cut short is bad as well.
  const Bytes header = StreamHeader(info);
  vdb::Database_t database = vdbtest::MakeDatabase();
  // One byte less cuts the terminator of the application name, the last field of the header at
  // data version 102.
  EXPECT_THROW(vdb::ReadDocumentBytes(header.data(), header.size() - 1, database), vdb::BadStream_t);
}

TEST(DocStream, UnknownRecordsAreSkippedByTheirLength) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  Bytes bytes = StreamHeader(info);
  // The payload starts with the letter of a waypoint record. A reader that looked for the next
  // known type instead of moving on by the length of 11 bytes would take it for one.
  Append(bytes, Record('Z', Text("W and more")));
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdb::Waypoint_t()));
  Append(bytes, LabelRecord(info));
  EXPECT_EQ(WaypointNames(ReadBack(bytes)), (std::vector<std::wstring>{L"A"}));
}

TEST(DocStream, ADuplicateWaypointGetsANewNameAndItsRoutePointsFollow) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  vdb::Waypoint_t first = vdbtest::WptValue(L"first");
  vdb::Waypoint_t second = vdbtest::WptValue(L"second");
  Bytes bytes = StreamHeader(info);
  Append(bytes, WaypointRecord(info, Wpt(L"A"), first));
  Append(bytes, WaypointRecord(info, Wpt(L"B"), first));
  Append(bytes, WaypointRecord(info, Wpt(L"A"), second));
  // The route comes after both waypoints called A and names its point by the key they share, so
  // the stream leaves open which of the two is meant.
  Append(bytes, RouteRecord(info, Rte(L"R"), vdbtest::RouteThrough({Wpt(L"A"), Wpt(L"B")})));
  Append(bytes, LabelRecord(info));

  vdb::WaypointRenameMap_t renames;
  const vdb::Database_t back = ReadBack(bytes, &renames);
  // The first A keeps its name and the second becomes A1, the name with the first free number
  // appended and no space between.
  EXPECT_EQ(WaypointNames(back), (std::vector<std::wstring>{L"A", L"A1", L"B"}));
  EXPECT_EQ(back.FindWaypoint(Wpt(L"A1"))->comment, L"second");
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(Name(renames.begin()->first), L"A");
  EXPECT_EQ(Name(renames.begin()->second), L"A1");
  // The route's point with the old full key now stands on the renamed copy.
  EXPECT_EQ(PointNames(*back.FindRoute(Rte(L"R"))), (std::vector<std::wstring>{L"A1", L"B"}));
  // The lookup from a waypoint to its routes has to follow the renaming too: the route is found
  // under A1 and no longer under A.
  EXPECT_EQ(back.GetRoutesUsingWaypoint(Wpt(L"A1")).size(), 1u);
  EXPECT_TRUE(back.GetRoutesUsingWaypoint(Wpt(L"A")).empty());

  // The same full key three times is damage.
  Bytes three = StreamHeader(info);
  // The second copy can still be renamed as above; the third is what makes the stream bad.
  for (int i = 0; i < 3; ++i) Append(three, WaypointRecord(info, Wpt(L"A"), first));
  Append(three, LabelRecord(info));
  vdb::Database_t database = vdbtest::MakeDatabase();
  EXPECT_THROW(vdb::ReadDocumentBytes(three.data(), three.size(), database), vdb::BadStream_t);
}

TEST(DocStream, TwoWaypointsOfOneNameAreToldApartByTheirFullKeys) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  vdb::WaypointId_t other = Wpt(L"A");
  // The two keys share a name and differ in number1 alone. The name must be unique in the
  // database, so the second still becomes A1, but each route can be assigned by its full key.
  other.number1 = 3;
  Bytes bytes = StreamHeader(info);
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"plain")));
  Append(bytes, WaypointRecord(info, other, vdbtest::WptValue(L"numbered")));
  Append(bytes, RouteRecord(info, Rte(L"R1"), vdbtest::RouteThrough({Wpt(L"A")})));
  Append(bytes, RouteRecord(info, Rte(L"R2"), vdbtest::RouteThrough({other})));
  Append(bytes, LabelRecord(info));
  const vdb::Database_t back = ReadBack(bytes);
  EXPECT_EQ(PointNames(*back.FindRoute(Rte(L"R1"))), (std::vector<std::wstring>{L"A"}));
  // R2 was written with the numbered key and follows it to A1, while R1 stays on the plain A.
  // Matching by name alone would put both routes on the same waypoint.
  EXPECT_EQ(PointNames(*back.FindRoute(Rte(L"R2"))), (std::vector<std::wstring>{L"A1"}));
  EXPECT_EQ(back.FindWaypoint(Wpt(L"A1"))->comment, L"numbered");
}

TEST(DocStream, AWaypointNeedingANameAfterRoutesWereRenamedIsBad) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  Bytes bytes = StreamHeader(info);
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"1")));
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"2")));
  // This route is read while a renaming of A is pending, so its point moves to the renamed copy.
  Append(bytes, RouteRecord(info, Rte(L"R"), vdbtest::RouteThrough({Wpt(L"A")})));
  // One more A behind that route would need another new name after route points have already been
  // moved, and the stream is refused.
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"3")));
  Append(bytes, LabelRecord(info));
  vdb::Database_t database = vdbtest::MakeDatabase();
  EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database), vdb::BadStream_t);
  // Without a renaming before it, a late duplicate is renamed at the end.
  Bytes late = StreamHeader(info);
  Append(late, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"1")));
  // Here a single A has been read when the route arrives, so no renaming has touched the route
  // yet.
  Append(late, RouteRecord(info, Rte(L"R"), vdbtest::RouteThrough({Wpt(L"A")})));
  Append(late, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"3")));
  Append(late, LabelRecord(info));
  EXPECT_EQ(WaypointNames(ReadBack(late)), (std::vector<std::wstring>{L"A", L"A1"}));
}

TEST(DocStream, RoutesAreCheckedAsTheyAreRead) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  vdb::WaypointId_t generated = Wpt(L"G");
  // The same class bytes as those of the points in
  // Format102RepairsTheNumbersOfRouteCalculationPoints. A waypoint with them may not begin a
  // route.
  generated.subclass = {0x21, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* what;
    vdb::Route_t route;
  } bad[] = {{"no points", vdb::Route_t()},
             {"a missing waypoint", vdbtest::RouteThrough({Wpt(L"A"), Wpt(L"Nowhere")})},
             {"a generated first point", vdbtest::RouteThrough({generated, Wpt(L"A")})}};
  // Both waypoints are in the stream for each case. The generated point is therefore present when
  // its route is read, and that case fails for the point's kind and not for a missing waypoint.
  for (const Case& c : bad) {
    Bytes bytes = StreamHeader(info);
    Append(bytes, WaypointRecord(info, Wpt(L"A"), vdb::Waypoint_t()));
    Append(bytes, WaypointRecord(info, generated, vdb::Waypoint_t()));
    Append(bytes, RouteRecord(info, Rte(L"R"), c.route));
    Append(bytes, LabelRecord(info));
    vdb::Database_t database = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database), vdb::BadStream_t) << c.what;
  }
  // A taken route name: the next free name, automatic flag kept.
  Bytes bytes = StreamHeader(info);
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdb::Waypoint_t()));
  Append(bytes, RouteRecord(info, Rte(L"R"), vdbtest::RouteThrough({Wpt(L"A")})));
  // The second argument is the automatic flag. It is set on the later route alone, which makes it
  // visible whether the flag travels to the new name.
  Append(bytes, RouteRecord(info, vdb::RouteId_t(vdb::Name_t(L"R"), true), vdbtest::RouteThrough({Wpt(L"A")})));
  Append(bytes, LabelRecord(info));
  const vdb::Database_t back = ReadBack(bytes);
  ASSERT_EQ(back.GetRoutes().size(), 2u);
  // A route is numbered with a space, R and then "R 1", where a waypoint A becomes "A1".
  EXPECT_TRUE(back.HasRoute(Rte(L"R 1")));
  EXPECT_TRUE(back.GetRoutes().find(Rte(L"R 1"))->first.IsAutomaticName());
  // Both routes run through A, so the renamed one must be registered with its waypoint as well.
  EXPECT_EQ(back.GetRoutesUsingWaypoint(Wpt(L"A")).size(), 2u);
}

TEST(DocStream, TheRoute0MarkMustBeSingleAndNameARoute) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  // Builds a '0' record for a route of the given name. The true is the entry's alsoNumbered flag,
  // which is looked for after reading.
  const auto mark = [&](const std::wstring& route) {
    return Record('0', Body(info, [&](vdb::DocContext_t& c) {
                    vdb::WriteRoute0Entry(vdb::Route0Entry_t(Rte(route), true), c);
                  }));
  };
  Bytes base = StreamHeader(info);
  Append(base, WaypointRecord(info, Wpt(L"A"), vdb::Waypoint_t()));
  Append(base, RouteRecord(info, Rte(L"R"), vdbtest::RouteThrough({Wpt(L"A")})));

  // The stream up to the route is copied for each variant, so the marks are the sole difference
  // between them.
  Bytes good = base;
  Append(good, mark(L"R"));
  const vdb::Database_t back = ReadBack(good);
  ASSERT_EQ(back.GetRoute0().size(), 1u);
  EXPECT_EQ(Name(back.GetRoute0().front().route), L"R");
  EXPECT_TRUE(back.GetRoute0().front().alsoNumbered);

  // Two marks are refused even though both name a route that exists.
  Bytes twice = good;
  Append(twice, mark(L"R"));
  Bytes missing = base;
  // No route called S is in the stream, so this mark points at nothing.
  Append(missing, mark(L"S"));
  for (const Bytes& bytes : {twice, missing}) {
    vdb::Database_t database = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database), vdb::BadStream_t);
  }
}

TEST(DocStream, DuplicateTracksGetDistinctNames) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::Track_t track;
  track.name = L"Trk";
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000, 2000)));
  database.InsertTrack(Trk(L"Trk"), track);
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  const Bytes once = Written(database, info);
  // The track record twice.
  const vdbtest::DocLayout_t layout = vdbtest::CheckDocLayout(once);
  // Copies the header without any record, so the records can be put together anew behind it.
  Bytes twice(once.begin(), once.begin() + layout.headerSize);
  const vdbtest::DocRecordSpan_t& t = layout.records.front();
  // The span's offset points at the payload. Going back 5 bytes takes in the length and the type,
  // which makes the copy a complete record.
  const Bytes trackRecord(once.begin() + t.offset - 5, once.begin() + t.offset + t.length);
  Append(twice, trackRecord);
  Append(twice, trackRecord);
  Append(twice, LabelRecord(info));
  const vdb::Database_t back = ReadBack(twice);
  ASSERT_EQ(back.GetTracks().size(), 2u);
  EXPECT_TRUE(back.HasTrack(Trk(L"Trk")));
  ASSERT_TRUE(back.HasTrack(Trk(L"Trk 001")));
  // The new name has to reach both places that hold one: the key in the table and the name field
  // of the track itself. The number has three digits and follows a space.
  EXPECT_EQ(back.FindTrack(Trk(L"Trk 001"))->name, L"Trk 001");
  EXPECT_EQ(back.FindTrack(Trk(L"Trk 001"))->GetPointCount(), 1u);
}

TEST(DocStream, ReadingIntoADatabaseRenamesWhatIsTaken) {
  vdb::Database_t source = vdbtest::MakeDatabase();
  source.InsertWaypoint(Wpt(L"A"), vdbtest::WptValue(L"new"));
  vdb::RouteId_t route = Rte(L"R");
  vdb::Route_t through = vdbtest::RouteThrough({Wpt(L"A")});
  source.InsertRoute(route, through);
  vdb::Track_t track;
  source.InsertTrack(Trk(L"T"), track);
  const Bytes bytes = Written(source, vdb::GetCurrentDocInfo());

  // Database_t::Read merges into what the database holds.
  vdb::Database_t target(source);
  bin::stringstream in(bytes);
  // The header has to be consumed first: the records start behind it, and the context needs its
  // versions to decode them.
  const doc::Info_t info = doc::Info_t::Read(in);
  vdb::DocContext_t context(static_cast<bin::istream&>(in), info);
  target.Read(context);
  EXPECT_EQ(WaypointNames(target), (std::vector<std::wstring>{L"A", L"A1"}));
  EXPECT_TRUE(target.HasRoute(Rte(L"R 1")));
  // The point of the added route stands on the waypoint that came with it, A1, and not on the A
  // that was there before.
  EXPECT_EQ(PointNames(*target.FindRoute(Rte(L"R 1"))), (std::vector<std::wstring>{L"A1"}));
  EXPECT_TRUE(target.HasTrack(Trk(L"T 001")));
}

// A route's points may name the waypoints read before it, however many and
// also those read after earlier routes, renamed copies, and the waypoints
// the database held before the read; a name found nowhere is damage.
TEST(DocStream, RoutePointsNameWaypointsReadOrHeldBefore) {
  vdb::Database_t held = vdbtest::MakeDatabase();
  // HELD is in the database and not in the document; A is in both, so the document's A has to take
  // another name.
  held.InsertWaypoint(Wpt(L"HELD"), vdbtest::WptValue(L"held"));
  held.InsertWaypoint(Wpt(L"A"), vdbtest::WptValue(L"taken"));
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  // Makes keys with consecutive numbers: numbered(L"E", 700) runs from E0 to E699.
  const auto numbered = [](const wchar_t* prefix, int count) {
    std::vector<vdb::WaypointId_t> keys;
    for (int i = 0; i < count; ++i) keys.push_back(Wpt(prefix + std::to_wstring(i)));
    return keys;
  };
  const auto names = [](const std::vector<vdb::WaypointId_t>& keys) {
    std::vector<std::wstring> texts;
    for (const vdb::WaypointId_t& key : keys) texts.push_back(Name(key));
    return texts;
  };
  const std::vector<vdb::WaypointId_t> early = numbered(L"E", 700), late = numbered(L"L", 700);
  std::vector<vdb::WaypointId_t> first = early, second = late;
  // Both routes end in HELD and A. The second also takes E699, a waypoint that was read before the
  // first route.
  first.insert(first.end(), {Wpt(L"HELD"), Wpt(L"A")});
  second.insert(second.end(), {early.back(), Wpt(L"HELD"), Wpt(L"A")});

  Bytes bytes = StreamHeader(info);
  for (const vdb::WaypointId_t& key : early) Append(bytes, WaypointRecord(info, key, vdbtest::WptValue(L"early")));
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdbtest::WptValue(L"read")));
  Append(bytes, RouteRecord(info, Rte(L"R1"), vdbtest::RouteThrough(first)));
  // These waypoints arrive after a route, so what the reader knows for looking up route points has
  // to keep growing between routes.
  for (const vdb::WaypointId_t& key : late) Append(bytes, WaypointRecord(info, key, vdbtest::WptValue(L"late")));
  Append(bytes, RouteRecord(info, Rte(L"R2"), vdbtest::RouteThrough(second)));
  // Merges a document into a database that already holds waypoints: header first, then the records
  // through Read.
  const auto readInto = [&](vdb::Database_t& target, const Bytes& document) {
    bin::stringstream in(document);
    const doc::Info_t header = doc::Info_t::Read(in);
    vdb::DocContext_t context(static_cast<bin::istream&>(in), header);
    target.Read(context);
  };

  Bytes whole = bytes;
  Append(whole, LabelRecord(info));
  vdb::Database_t target(held);
  readInto(target, whole);
  // Two held waypoints, 700 early and 700 late ones, and the document's own A: 1403 in all.
  EXPECT_EQ(target.GetWaypoints().size(), 2u + 700 + 700 + 1);
  EXPECT_EQ(target.FindWaypoint(Wpt(L"A1"))->comment, L"read");
  std::vector<std::wstring> want = names(first);
  // The last point was written as A. The waypoint of that name read from the document takes
  // precedence over the held one, so the point is expected on A1.
  want.back() = L"A1";
  EXPECT_EQ(PointNames(*target.FindRoute(Rte(L"R1"))), want);
  want = names(second);
  want.back() = L"A1";
  EXPECT_EQ(PointNames(*target.FindRoute(Rte(L"R2"))), want);
  // HELD and E699 are used by both routes, L0 by the second one alone.
  EXPECT_EQ(target.GetRoutesUsingWaypoint(Wpt(L"HELD")).size(), 2u);
  EXPECT_EQ(target.GetRoutesUsingWaypoint(early.back()).size(), 2u);
  EXPECT_EQ(target.GetRoutesUsingWaypoint(late.front()).size(), 1u);

  // Apart from the first, these come close to names that exist: E700 is one past the last, L7000
  // extends L70 and L700 would too, and E is the bare prefix. A lookup that matched a part of a
  // name would accept them.
  for (const wchar_t* missing : {L"NOWHERE", L"E700", L"L7000", L"E"}) {
    Bytes damaged = bytes;
    Append(damaged, RouteRecord(info, Rte(L"R3"), vdbtest::RouteThrough({early.front(), Wpt(missing)})));
    Append(damaged, LabelRecord(info));
    // Copied anew for each attempt, so no attempt sees what an earlier one left in its target.
    vdb::Database_t other(held);
    EXPECT_THROW(readInto(other, damaged), vdb::BadStream_t) << glo::ToUtf8(missing);
  }
}

TEST(DocStream, ReadingSetsTheFlagsOfTheTablesAndNotifiesNothing) {
  vdb::Database_t source = vdbtest::MakeDatabase();
  source.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t());
  vdb::RouteId_t route = Rte(L"R");
  vdb::Route_t through = vdbtest::RouteThrough({Wpt(L"A")});
  source.InsertRoute(route, through);
  source.InsertMap(vdb::Map_t(4, L"Tile", 7, L"Product", L"Map"));
  source.SetVolumeLabel(vdb::VolumeLabel_t(L"Weekend", false));
  const Bytes bytes = Written(source, vdb::GetCurrentDocInfo());

  vdb::Database_t target = vdbtest::MakeDatabase();
  vdbtest::LogObserver_t observer;
  // Attached before the read, so a notification sent while records are being inserted would show
  // up in the log.
  target.GetBroadcaster().Attach(&observer);
  vdb::ReadDocumentBytes(bytes.data(), bytes.size(), target);
  EXPECT_TRUE(observer.log.empty());
  // The map set's name too: the page that shows it learns of it only so.
  EXPECT_EQ(target.GetChangeFlags(),
            vdb::kWaypointsChanged | vdb::kRoutesChanged | vdb::kMapsChanged | vdb::kVolumeLabelChanged);
  EXPECT_EQ(target.GetVolumeLabel().text, L"Weekend");
  target.EndTransaction();
  // The flags gathered during the read leave in one notification when the transaction ends.
  EXPECT_EQ(observer.log, (std::vector<std::string>{"Complete 51"}));
  // The observer is declared after the target and so is destroyed before it; detaching keeps the
  // broadcaster from holding a pointer to a dead object.
  target.GetBroadcaster().Detach(&observer);
}

TEST(DocStream, TheReaderFillsOnlyAFreshDatabase) {
  const Bytes bytes = Written(vdbtest::MakeDatabase(), vdb::GetCurrentDocInfo());
  vdb::Database_t used = vdbtest::MakeDatabase();
  used.InsertWaypoint(Wpt(L"Mine"), vdb::Waypoint_t());
  // A used target is a mistake of the caller and not of the stream, so the exception is Assert_t
  // and not BadStream_t, although the document itself is good.
  EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), used), glo::Assert_t);
  // The refusal comes before anything is changed.
  EXPECT_EQ(WaypointNames(used), (std::vector<std::wstring>{L"Mine"}));
}

// ---- Damaged streams ----

TEST(DocStream, OnlyTheMissingTailOfTheFinalMapSetNameReadsAsZeros) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  Bytes bytes = StreamHeader(info);
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdb::Waypoint_t()));
  // The place where the 'V' record begins; cuts behind it and cuts before it follow different
  // rules.
  const std::size_t waypointEnd = bytes.size();
  Append(bytes, LabelRecord(info, vdb::VolumeLabel_t(L"Trip", true)));
  // Cut inside the map-set name's payload: its missing tail reads as zero
  // bytes, so the flag becomes 0 and the text ends where the bytes end.
  struct Case {
    std::size_t keep;  // bytes of the 'V' payload left
    std::wstring text;
  } cases[] = {{5, L"Trip"}, {4, L"Trip"}, {2, L"Tr"}, {0, L""}};
  for (const Case& c : cases) {
    // The 5 bytes keep the frame, whose length still says 6: "Trip", its terminator and the flag.
    // Keeping 5 bytes loses the flag, 4 the terminator too, and 2 leaves "Tr".
    const Bytes cut(bytes.begin(), bytes.begin() + waypointEnd + 5 + c.keep);
    const vdb::Database_t back = ReadBack(cut);
    EXPECT_EQ(back.GetVolumeLabel().text, c.text) << c.keep;
    // The label was written with the flag set, so a false here comes from the missing byte that
    // was read as zero.
    EXPECT_FALSE(back.GetVolumeLabel().automatic) << c.keep;
    EXPECT_EQ(WaypointNames(back), (std::vector<std::wstring>{L"A"}));
  }
  // Any other record cut short is damage.
  for (std::size_t cut = StreamHeader(info).size() + 5; cut < waypointEnd; ++cut) {
    vdb::Database_t database = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), cut, database), vdb::BadStream_t) << cut;
  }
}

TEST(DocStream, TheEndOfTheRecords) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  Bytes bytes = StreamHeader(info);
  Append(bytes, WaypointRecord(info, Wpt(L"A"), vdb::Waypoint_t()));
  // One to three stray bytes end the records quietly; a length without its
  // type byte is damage, and so is an unknown record running past the end.
  for (std::size_t stray = 1; stray <= 3; ++stray) {
    Bytes withStray = bytes;
    // A count and a value: one to three bytes of 7, fewer than the 4 that a length needs.
    Append(withStray, Bytes(stray, 7));
    EXPECT_EQ(WaypointNames(ReadBack(withStray)), (std::vector<std::wstring>{L"A"})) << stray;
  }
  Bytes lengthOnly = bytes;
  // A complete length of 0 with no type byte behind it.
  Append(lengthOnly, Le(0));
  Bytes unknownCut = bytes;
  // Announces 100 bytes and delivers 10. An unknown type is skipped by its length, and that skip
  // must notice the end of the stream.
  Append(unknownCut, Le(100));
  unknownCut.push_back('Z');
  Append(unknownCut, Bytes(10, 0));
  for (const Bytes& b : {lengthOnly, unknownCut}) {
    vdb::Database_t database = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(b.data(), b.size(), database), vdb::BadStream_t);
  }
}

TEST(DocStream, LengthsAndCountsAreBoundedByTheBytesLeft) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  // A record claiming 4 GB, a track claiming 2^32 - 1 points, a route
  // claiming as many points, a map-set entry list without its end.
  Bytes hugeRecord = StreamHeader(info);
  // Written by hand, since Record would put the true length here. The claim is 4294967295 bytes,
  // and 16 follow.
  Append(hugeRecord, Le(0xFFFFFFFF));
  hugeRecord.push_back('W');
  Append(hugeRecord, Bytes(16, 0));
  Bytes hugeTrack = StreamHeader(info);
  Bytes trackBody = Text("T");
  Append(trackBody, {1});
  Append(trackBody, Le(0));
  Append(trackBody, Le(0xFFFFFFFF));
  Append(trackBody, Bytes(12, 0));
  // In the track, the route and the overlay the record's own length is right and the count inside
  // is false. The check on the frame cannot catch them, so the count has to be held against the
  // bytes that are left before room is made for it.
  Append(hugeTrack, Record('T', trackBody));
  Bytes hugeRoute = StreamHeader(info);
  Bytes routeBody = Text("R");
  Append(routeBody, {0, 1});
  Append(routeBody, Le(0xFFFFFFFF));
  Append(hugeRoute, Record('R', routeBody));
  // An overlay record needs format 120 or above. At the current version 'K' would be skipped as
  // unknown, and the stream would fail for want of a known record and not for its count.
  Bytes overlayCount = StreamHeader(InfoAt(125));
  Bytes overlayBody = Text("K");
  Append(overlayBody, {0, 0});
  Append(overlayBody, Le(0));
  Append(overlayBody, Le(0xFFFFFFFF));
  Append(overlayCount, Record('K', overlayBody));
  for (const Bytes& bytes : {hugeRecord, hugeTrack, hugeRoute, overlayCount}) {
    vdb::Database_t database = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database), vdb::BadStream_t);
  }
}

TEST(DocStream, ATimeWithoutACalendarDateIsDamage) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::Waypoint_t waypoint;
  // A value that still has a calendar date and is easy to find again in the bytes.
  waypoint.modifiedTime = glo::Time_t::FromSeconds(0x7FFFFFF0);
  database.InsertWaypoint(Wpt(L"A"), waypoint);
  Bytes bytes = Written(database, vdb::GetCurrentDocInfo());
  const vdbtest::DocLayout_t layout = vdbtest::CheckDocLayout(bytes);
  // At format 109 the time is followed by the phone count (4 bytes), the
  // country and the postal code (empty texts).
  const vdbtest::DocRecordSpan_t& w = layout.records.front();
  ASSERT_EQ(w.type, 'W');
  // Counted from the end of the payload: 4 bytes of time, 4 of phone count and two terminators
  // make 10.
  const std::size_t at = w.offset + w.length - 10;
  // Proves that the offset is right before the bytes there are overwritten. A field added behind
  // the time stops the test here and not at a misleading place further on.
  ASSERT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 4), Le(0x7FFFFFF0));
  // The first value is just past the largest positive signed 32-bit number, the second has every
  // bit set. They are copied in the host's byte order, which matches the stream on a little-endian
  // machine.
  for (std::uint32_t seconds : {0x80000000u, 0xFFFFFFFFu}) {
    std::memcpy(bytes.data() + at, &seconds, 4);
    vdb::Database_t target = vdbtest::MakeDatabase();
    EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), target), vdb::BadStream_t) << seconds;
  }
}

TEST(DocStream, RecordsHoldingInvalidValuesAreDamage) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::Waypoint_t waypoint;
  // Serves as the mark by which the offset computed below is verified.
  waypoint.symbol = 7;
  database.InsertWaypoint(Wpt(L"A"), waypoint);
  Bytes bytes = Written(database, info);
  const vdbtest::DocLayout_t layout = vdbtest::CheckDocLayout(bytes);
  // Key "A": text, type, region, numbers, class bytes, number3, number4 are
  // 2 + 4 + 1 + 8 + 8 + 2 + 4 bytes; then the position (9), the comment
  // (1), the proximity (1), the display mode, the colour and the symbol.
  const std::size_t symbol = layout.records.front().offset + 29 + 11 + 8;
  ASSERT_EQ(bytes[symbol], 7);
  // The frame and all lengths stay right, so the record can be refused for the value 249 alone.
  bytes[symbol] = 249;
  vdb::Database_t target = vdbtest::MakeDatabase();
  EXPECT_THROW(vdb::ReadDocumentBytes(bytes.data(), bytes.size(), target), vdb::BadStream_t);
}

// ---- Opening files ----

TEST(DocStream, OpeningChecksMagicAndVersions) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  database.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t());
  const auto folder = vdtest::MakeTempDir("open");
  struct Case {
    std::uint16_t format, data;
    bool converted;
  } readable[] = {{109, 102, false}, {108, 102, true}, {105, 100, true}, {110, 101, true}, {125, 101, true}};
  // Converted is false for 109/102, the pair the program writes itself. Formats 110 and 125 can be
  // opened when the data version is 101, although both are above the current 109.
  for (const Case& c : readable) {
    const auto path = folder / "a.vdb";
    const Bytes bytes = Written(database, InfoAt(c.format, c.data));
    vdtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    vdb::Database_t fresh = vdbtest::MakeDatabase();
    const vdb::DocReadResult_t result = vdb::OpenDocumentFile(path.wstring(), fresh);
    EXPECT_EQ(result.converted, c.converted) << c.format << "/" << c.data;
    EXPECT_EQ(result.info.formatVersion, c.format);
    EXPECT_EQ(WaypointNames(fresh), (std::vector<std::wstring>{L"A"}));
  }
  for (const doc::Info_t& newer : {InfoAt(110, 102), InfoAt(109, 103)}) {
    const auto path = folder / "newer.vdb";
    // Written directly and not through Written, because the checker rejects data version 103.
    const Bytes bytes = vdb::WriteDocumentBytes(database, newer);
    vdtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    vdb::Database_t fresh = vdbtest::MakeDatabase();
    try {
      vdb::OpenDocumentFile(path.wstring(), fresh);
      // Opening without an exception is the failure; the catch below looks at the message of the
      // expected one.
      ADD_FAILURE() << newer.formatVersion;
    } catch (const vdb::NewerVersion_t& e) {
      EXPECT_EQ(e.GetMessage(), vdb::GetNewerVersionMessage());
    }
    // The version is refused before a record reaches the database.
    EXPECT_TRUE(fresh.IsEmpty());
  }
  doc::Info_t foreign = InfoAt(109);
  // The versions are current, so the magic is the one thing wrong with this file.
  foreign.magic = 0x12345678;
  const auto path = folder / "foreign.vdb";
  const Bytes bytes = vdb::WriteDocumentBytes(database, foreign);
  vdtest::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
  vdb::Database_t fresh = vdbtest::MakeDatabase();
  EXPECT_THROW(vdb::OpenDocumentFile(path.wstring(), fresh), vdb::BadStream_t);
  // A file that cannot be opened is an error of the file system, told apart from one whose
  // contents are bad.
  EXPECT_THROW(vdb::OpenDocumentFile((folder / "missing.vdb").wstring(), fresh), win::FileError_t);
}

TEST(DocStream, SpecialFilesAreRefusedAtOnceNamingTheFile) {
  // A FIFO would block the open forever; a folder once reported success as
  // its error. Each is refused with access denied and its path.
  const auto folder = vdtest::MakeTempDir("special");
  const auto fifo = folder / "pipe.vdb";
  // Nothing opens the other end, which is what would keep an ordinary open for reading waiting.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The last path is a device that delivers zeros without end, so reading it to its end would not
  // finish.
  for (const std::wstring& path : {fifo.wstring(), folder.wstring(), std::wstring(L"/dev/zero")}) {
    SCOPED_TRACE(std::filesystem::path(path));
    vdb::Database_t fresh = vdbtest::MakeDatabase();
    try {
      vdb::OpenDocumentFile(path, fresh);
      ADD_FAILURE() << "opened";
    } catch (const win::FileError_t& e) {
      // The same code for all three kinds, whatever the system itself would report for each.
      EXPECT_EQ(e.GetErrorCode(), win::kErrorAccessDenied);
      EXPECT_NE(e.GetMessage().find(L"Path: " + path), std::wstring::npos) << e.GetMessage();
    }
    // The quick test by magic has to cope with the same paths: it answers false and neither waits
    // nor throws.
    EXPECT_FALSE(vdb::IsVdbStream(path));
  }
}

TEST(DocStream, VersionClasses) {
  // The data version decides first: 103 is newer even at format 109. At data version 102 a format
  // above 109 is newer, while 110 with 101 counts as older.
  struct Case {
    std::uint16_t format, data;
    vdb::DocVersion_t kind;
  } cases[] = {{109, 102, vdb::DocVersion_t::kCurrent}, {108, 102, vdb::DocVersion_t::kOlder},
               {110, 101, vdb::DocVersion_t::kOlder},   {110, 102, vdb::DocVersion_t::kNewer},
               {109, 103, vdb::DocVersion_t::kNewer},   {125, 102, vdb::DocVersion_t::kNewer},
               {105, 100, vdb::DocVersion_t::kOlder}};
  for (const Case& c : cases) EXPECT_EQ(vdb::ClassifyDocVersion(InfoAt(c.format, c.data)), c.kind) << c.format;
  // Readable is not the same as not newer. 125/102, the clipboard's pair, is classed as newer
  // above and can still be read, whereas 126 cannot.
  EXPECT_TRUE(vdb::IsReadableDocInfo(InfoAt(125)));
  EXPECT_TRUE(vdb::IsReadableDocInfo(InfoAt(105, 100)));
  EXPECT_FALSE(vdb::IsReadableDocInfo(InfoAt(126)));
  EXPECT_FALSE(vdb::IsReadableDocInfo(InfoAt(109, 103)));
  EXPECT_FALSE(vdb::IsReadableDocInfo(doc::Info_t()));
}

TEST(DocStream, SavingReplacesTheFileWhole) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  database.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t());
  const auto folder = vdtest::MakeTempDir("save");
  const std::wstring path = (folder / "doc.vdb").wstring();
  // Existing contents that must be gone afterwards, not merely overwritten at the front.
  vdtest::WriteFileBytes(folder / "doc.vdb", "old contents");
  vdb::SaveDocumentFile(path, database, vdb::GetCurrentDocInfo());
  const std::string saved = vdtest::ReadFileBytes(folder / "doc.vdb");
  // Compares the file with a second, separate write. That works because at data version 102 an
  // absent time is not padded with the time of writing.
  EXPECT_EQ(Bytes(saved.begin(), saved.end()), Written(database, vdb::GetCurrentDocInfo()));
  EXPECT_TRUE(vdb::IsVdbStream(path));
  // A folder that does not exist: the save fails and says so.
  EXPECT_THROW(vdb::SaveDocumentFile((folder / "no" / "doc.vdb").wstring(), database, vdb::GetCurrentDocInfo()),
               win::FileError_t);
}

TEST(DocStream, SavingThroughALinkUpdatesTheDocumentItNames) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  database.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t());
  const auto folder = vdtest::MakeTempDir("savelink");
  std::filesystem::create_directory(folder / "real");
  vdtest::WriteFileBytes(folder / "real" / "doc.vdb", "old contents");
  // The target is relative, and the system resolves it against the folder that holds the link, not
  // against the working directory.
  std::filesystem::create_symlink("real/doc.vdb", folder / "link.vdb");
  vdb::SaveDocumentFile((folder / "link.vdb").wstring(), database, vdb::GetCurrentDocInfo());
  // Putting a new file in place of the given path would turn the link into a plain file and leave
  // the document behind it with its old contents. Both halves are checked: the link is still a
  // link, and the new bytes are in the file it names.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.vdb"));
  const std::string saved = vdtest::ReadFileBytes(folder / "real" / "doc.vdb");
  EXPECT_EQ(Bytes(saved.begin(), saved.end()), Written(database, vdb::GetCurrentDocInfo()));
}

TEST(DocStream, SavingOverAReadOnlyFileIsRefusedAndLeavesIt) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  const auto folder = vdtest::MakeTempDir("savero");
  vdtest::WriteFileBytes(folder / "doc.vdb", "old contents");
  // The owner may read and nothing more. Write permission on the folder remains, so replacing the
  // file by a rename would still be possible; the save has to look at the file's own permissions.
  std::filesystem::permissions(folder / "doc.vdb", std::filesystem::perms::owner_read);
  const std::wstring path = (folder / "doc.vdb").wstring();
  try {
    vdb::SaveDocumentFile(path, database, vdb::GetCurrentDocInfo());
    FAIL();
  } catch (const win::FileError_t& e) {
    // The whole text is compared, with the error code, the system's wording and the path, line
    // ends included.
    EXPECT_EQ(e.GetMessage(), L"Windows Error Code: 5\nAccess is denied.\r\nPath: " + path);
  }
  EXPECT_EQ(vdtest::ReadFileBytes(folder / "doc.vdb"), "old contents");
  EXPECT_EQ(std::filesystem::status(folder / "doc.vdb").permissions(), std::filesystem::perms::owner_read);
  // One entry in the folder: the document itself, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(DocStream, AFileSizeLimitFailsTheSaveAndLeavesNoTemporaryFile) {
  // The process ignores SIGXFSZ (as the program does from start-up), so the
  // write past the limit fails instead of ending the program.
  struct sigaction current {};
  // With no new action given, the call just reports how the signal is handled now.
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &current), 0);
  // A precondition, set up outside this test. With the default handling the write past the limit
  // would end the whole test program.
  ASSERT_EQ(current.sa_handler, SIG_IGN);
  vdb::Database_t database = vdbtest::MakeDatabase();
  // Enough to pass the limit of 1024 bytes: a key and its frame alone take at least 35 bytes, and
  // 50 of them make 1750.
  for (int i = 0; i < 50; ++i) database.InsertWaypoint(Wpt(L"W" + std::to_wstring(i)), vdb::Waypoint_t());
  const auto folder = vdtest::MakeTempDir("savelimit");
  vdtest::WriteFileBytes(folder / "doc.vdb", "old contents");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Starts from the present limits and lowers the soft one alone. The hard limit stays, which is
  // what allows the soft one to be raised again below.
  struct rlimit limit = saved;
  limit.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Kept at 0 if the save succeeds, so a missing failure shows up in the comparison further down.
  unsigned code = 0;
  try {
    vdb::SaveDocumentFile((folder / "doc.vdb").wstring(), database, vdb::GetCurrentDocInfo());
  } catch (const win::FileError_t& e) {
    code = e.GetErrorCode();
  }
  // The limit applies to every file the process writes, so it is lifted before the expectations
  // run and before any of them has something to report.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(code, win::kErrorFileTooLarge);
  // The old document is still whole, so the failed write cannot have gone into it directly.
  EXPECT_EQ(vdtest::ReadFileBytes(folder / "doc.vdb"), "old contents");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(DocStream, RecognisingADocumentByItsMagic) {
  const auto folder = vdtest::MakeTempDir("magic");
  // The four magic bytes are enough, with nothing behind them. Three bytes, or a last one that
  // differs, are not.
  struct Case {
    const char* name;
    std::string bytes;
    bool isVdb;
  } cases[] = {{"empty", "", false}, {"short", "VdR", false}, {"magic", "VdRc", true},
               {"more", "VdRc and anything", true}, {"other", "VdRd", false}};
  for (const Case& c : cases) {
    vdtest::WriteFileBytes(folder / c.name, c.bytes);
    EXPECT_EQ(vdb::IsVdbStream((folder / c.name).wstring()), c.isVdb) << c.name;
  }
  // A missing file is answered with false and not with an exception.
  EXPECT_FALSE(vdb::IsVdbStream((folder / "missing").wstring()));
}

// ---- Overlays and the map set ----

vdb::Database_t DatabaseWithOverlay() {
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::KmlOverlayData_t overlay;
  vdb::KmlGroundOverlay_t ground;
  ground.imagePath = L"Alps/img/t1.png";
  ground.relativeImagePath = true;
  // One picture has a path relative to the overlay and the other an absolute one, which shows
  // whether the flag survives for each version.
  overlay.groundOverlays[0] = ground;
  ground.imagePath = L"/data/t2.png";
  ground.relativeImagePath = false;
  // Index 5 leaves a gap after 0. Since the stream does not keep the indexes, this picture comes
  // back as number 1.
  overlay.groundOverlays[5] = ground;
  overlay.time = glo::Time_t(2010, 10, 14, 8, 33, 45);
  database.InsertKmlOverlay(vdbtest::Kovl(L"Alps"), overlay);
  // An overlay with no pictures and no time still has to give a record of its own.
  database.InsertKmlOverlay(vdbtest::Kovl(L"Empty"), vdb::KmlOverlayData_t());
  return database;
}

TEST(DocStream, OverlayRecordsExistFromFormat120) {
  const vdb::Database_t database = DatabaseWithOverlay();
  struct Case {
    std::uint16_t version;
    const char* types;
    std::size_t dropped;
  } cases[] = {{105, "V", 2}, {109, "V", 2}, {119, "V", 2}, {120, "KKV", 0}, {123, "KKV", 0}, {125, "KKV", 0}};
  for (const Case& c : cases) {
    vdb::DocWriteReport_t report;
    // Below 120 the overlays are left out and the write succeeds all the same; the count in the
    // report is how a caller learns of the loss.
    const Bytes bytes = Written(database, InfoAt(c.version), &report);
    EXPECT_EQ(vdbtest::CheckDocLayout(bytes).Types(), c.types) << c.version;
    EXPECT_EQ(report.droppedKmlOverlays, c.dropped) << c.version;
    // Nothing was written for these versions, so there is nothing to read back.
    if (c.dropped > 0) continue;
    const vdb::Database_t back = ReadBack(bytes);
    ASSERT_EQ(back.GetKmlOverlays().size(), 2u) << c.version;
    const vdb::KmlOverlayData_t& alps = *back.FindKmlOverlay(vdbtest::Kovl(L"Alps"));
    ASSERT_EQ(alps.groundOverlays.size(), 2u);
    // Indexes come back as 0, 1, ... in stream order.
    EXPECT_EQ(alps.groundOverlays.at(0).imagePath, L"Alps/img/t1.png");
    EXPECT_EQ(alps.groundOverlays.at(1).imagePath, L"/data/t2.png");
    // The relative-path flag is stored from 123, the time from 124.
    EXPECT_EQ(alps.groundOverlays.at(0).relativeImagePath, c.version >= 123) << c.version;
    EXPECT_EQ(alps.time.IsSet(), c.version >= 124) << c.version;
    EXPECT_TRUE(back.FindKmlOverlay(vdbtest::Kovl(L"Empty"))->groundOverlays.empty());
  }
  // A selection copied at 125 keeps the overlay; saving at 109 reports it.
  vdb::DocWriteReport_t report;
  Written(database, vdb::GetCurrentDocInfo(), &report);
  EXPECT_EQ(report.droppedKmlOverlays, 2u);
}

TEST(DocStream, OverlayBodiesByVersion) {
  vdb::KmlOverlayData_t overlay;
  overlay.time = glo::Time_t::FromSeconds(1000);
  // At 125, data 102: no metadata (1), time (5), images to prepare (4),
  // count (4); at 123 the flag byte in place of the number; nothing below 120.
  struct Case {
    // With a time of 1000 seconds, E8 03 00 00, format 125 takes 1 + 5 + 4 + 4 = 14 bytes. 124
    // takes 1 + 1 + 5 + 4 = 11, 123 drops the time and takes 6, 122 drops the flag byte and takes
    // 5, and 121 keeps just the count in 4. At 122 with data version 101 the empty metadata adds 3
    // + 2 + 1 + 4 + 4 bytes to those 5, which makes 19.
    std::uint16_t version, data;
    Bytes expected;
  } cases[] = {
      {125, 102, {0, 1, 0xE8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {124, 102, {0, 0, 1, 0xE8, 0x03, 0, 0, 0, 0, 0, 0}},
      {123, 102, {0, 0, 0, 0, 0, 0}},
      {122, 102, {0, 0, 0, 0, 0}},
      {121, 102, {0, 0, 0, 0}},
      {120, 102, {0, 0, 0, 0}},
      {119, 102, {}},
      // An absent metadata below data version 102 is followed by an empty one:
      // three empty texts, the number, an empty box, no entries, the reserved 0.
      {122, 101, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Bytes body = Body(InfoAt(c.version, c.data), [&](vdb::DocContext_t& ctx) {
      vdb::WriteKmlOverlayBody(overlay, ctx);
    });
    EXPECT_EQ(body, c.expected) << c.version << "/" << c.data;
    bin::stringstream in(body);
    vdb::DocContext_t context(static_cast<bin::istream&>(in), InfoAt(c.version, c.data));
    vdb::KmlOverlayData_t back;
    vdb::ReadKmlOverlayBody(back, context);
    // Still good means that the reader did not ask for a byte more than the writer gave, also for
    // the empty body at 119.
    EXPECT_TRUE(in.good()) << c.version;
    // The time was set before writing in all cases, so an unset one shows that the version does
    // not store it.
    EXPECT_EQ(back.time.IsSet(), c.version >= 124) << c.version;
  }
}

TEST(DocStream, JnxMetadataEntriesAndTheReservedWordAreRead) {
  // Format 122: metadata present with two entries numbered 3 (the later
  // wins), the reserved word (not 0 here), then no ground overlays.
  Bytes body = {1};
  for (const char* t : {"a", "b", "c"}) Append(body, Text(t));
  // The number takes two bytes here, unlike the 4-byte entry numbers and counts below.
  Append(body, Le(9, 2));
  body.push_back(1);  // empty box
  Append(body, Le(2));
  for (const char* t : {"x", "y", "z"}) Append(body, Text(t));
  Append(body, Le(3));
  for (const char* t : {"p", "q", "r"}) Append(body, Text(t));
  Append(body, Le(3));
  // The reserved word; a value other than 0 shows that the reader does not insist on what the
  // writer puts there.
  Append(body, Le(77));
  Append(body, Le(0));
  bin::stringstream in(body);
  vdb::DocContext_t context(static_cast<bin::istream&>(in), InfoAt(122));
  vdb::KmlOverlayData_t back;
  // Set beforehand and gone afterwards: a successful read replaces the whole target, including the
  // fields that format 122 does not store.
  back.time = glo::Time_t::FromSeconds(5);
  vdb::ReadKmlOverlayBody(back, context);
  EXPECT_TRUE(in.good());
  // Every byte was consumed, so both entries and the reserved word were counted correctly.
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_FALSE(back.time.IsSet());
  // Cut anywhere, the body fails and the target stays.
  for (std::size_t cut = 0; cut < body.size(); ++cut) {
    bin::stringstream shortIn(Bytes(body.begin(), body.begin() + cut));
    vdb::DocContext_t shortContext(static_cast<bin::istream&>(shortIn), InfoAt(122));
    vdb::KmlOverlayData_t target;
    target.time = glo::Time_t::FromSeconds(5);
    vdb::ReadKmlOverlayBody(target, shortContext);
    EXPECT_TRUE(shortIn.fail()) << cut;
    EXPECT_TRUE(target.time.IsSet()) << cut;
  }
}

TEST(DocStream, PercentPrepared) {
  // Rounds down, so 2 of 3 gives 66. Once something is prepared the result is at least 1, as for 1
  // of 1000, and it stops at 100 for 7 of 5. Nothing to prepare counts as finished: 0 of 0 gives
  // 100.
  struct Case {
    std::uint32_t prepared, toPrepare, percent;
  } cases[] = {{1, 3, 33}, {1, 200, 1}, {7, 5, 100}, {5, 5, 100}, {0, 5, 0}, {0, 0, 100}, {1, 1000, 1}, {2, 3, 66}};
  for (const Case& c : cases)
    EXPECT_EQ(vdb::PercentPrepared(c.prepared, c.toPrepare), c.percent) << c.prepared << "/" << c.toPrepare;
}

TEST(DocStream, MapSetEntries) {
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  vdb::Map_t plain(4, L"Tile", 7, L"Product", L"Map");
  const Bytes body = Body(info, [&](vdb::DocContext_t& c) { vdb::WriteMap(plain, c); });
  // The order in the stream differs from that of the constructor: product number 7, region number
  // 4, then the product's text, the entry's name and the map's text. The ids follow, ended by a 0.
  Bytes expected = Le(7);
  Append(expected, Le(4));
  Append(expected, Text("Product"));
  Append(expected, Text("Tile"));
  Append(expected, Text("Map"));
  Append(expected, Le(0));
  EXPECT_EQ(body, expected);

  struct Case {
    Bytes tail;
    std::vector<std::uint32_t> ids;
    bool good;
  } cases[] = {
      {{}, {}, true},                                // no terminator at all
      {Le(0), {}, true},                             // the terminator alone
      {{5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}, {5, 6}, true},  // stops at the first 0
      {{5, 0}, {}, false},                           // an id cut short
  };
  for (const Case& c : cases) {
    // Drops the 4 bytes of the terminator, so the tail of each case takes its place.
    Bytes bytes(expected.begin(), expected.end() - 4);
    Append(bytes, c.tail);
    bin::stringstream in(bytes);
    vdb::DocContext_t context(static_cast<bin::istream&>(in), info);
    // Holds other values throughout, so a field the reader forgot would keep them and be noticed.
    vdb::Map_t map(1, L"Old", 1, L"", L"");
    vdb::ReadMap(map, context);
    EXPECT_EQ(in.good(), c.good);
    // The two bytes of an id cut short make the stream fail, and the old map must then be
    // untouched. A list that simply ends is accepted.
    if (!c.good) {
      EXPECT_EQ(map.GetName().GetText(), L"Old");
      continue;
    }
    EXPECT_EQ(map.GetName().GetText(), L"Tile");
    EXPECT_EQ(map.productId, 7u);
    EXPECT_EQ(map.regionId, 4u);
    EXPECT_EQ(map.productText, L"Product");
    EXPECT_EQ(map.mapText, L"Map");
    // For the third tail these are 5 and 6; the 9 behind the 0 is not taken.
    EXPECT_EQ(map.mapIds, c.ids);
  }
}

TEST(DocStream, TheMapSetNameIsRebuiltAfterReading) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  database.InsertMap(vdb::Map_t(4, L"North", 7, L"P", L"M"));
  database.InsertMap(vdb::Map_t(5, L"South", 7, L"P", L"M"));
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  const Bytes maps = Written(database, info);
  const vdbtest::DocLayout_t layout = vdbtest::CheckDocLayout(maps);
  ASSERT_EQ(layout.Types(), "LLV");
  struct Case {
    vdb::VolumeLabel_t label;
    std::wstring text;
  } cases[] = {{vdb::VolumeLabel_t(L"Mine", false), L"Mine"}, {vdb::VolumeLabel_t(L"Stale", true), L"North, South"}};
  for (const Case& c : cases) {
    // Everything up to the frame of the 'V' record, so another label can be put in its place.
    Bytes bytes(maps.begin(), maps.begin() + layout.records.back().offset - 5);
    Append(bytes, LabelRecord(info, c.label));
    const vdb::Database_t back = ReadBack(bytes);
    // An automatic name is worked out again from the maps, so "Stale" gives way to "North, South".
    // A name that is not automatic is kept, even though it has nothing to do with the maps.
    EXPECT_EQ(back.GetVolumeLabel().text, c.text);
    EXPECT_EQ(back.GetVolumeLabel().automatic, c.label.automatic);
  }
  // The same map twice is damage.
  Bytes twice(maps.begin(), maps.begin() + layout.records[1].offset - 5);
  Append(twice, Bytes(maps.begin() + layout.records[0].offset - 5, maps.begin() + layout.records[1].offset - 5));
  vdb::Database_t target = vdbtest::MakeDatabase();
  EXPECT_THROW(vdb::ReadDocumentBytes(twice.data(), twice.size(), target), vdb::BadStream_t);
}

// ---- Round trip ----

std::wstring MakePicture() {
  const auto path = vdtest::MakeTempDir("thumb") / "p.png";
  // The width of 20 is what TheClipboardVersionKeepsEveryField looks for after the round trip.
  gdi::DibSection_t image(20, 10);
  image.Fill(0xFF3366CC);
  gdi::SaveImageFile(image, path.wstring(), gdi::ContainerFormat_t::kPng);
  return path.wstring();
}

// Every record kind with every optional field set.
vdb::Database_t FullDatabase() {
  vdb::Database_t database = vdbtest::MakeDatabase();
  const glo::Time_t when(2010, 10, 14, 8, 33, 45);

  // The name holds a letter outside ASCII, and the numbers and class bytes all differ from one
  // another, so fields that changed places would be noticed.
  vdb::WaypointId_t key(vdb::Name_t(L"Gipfel \u00e4"), 13, L"K1", 11, 12, {1, 2, 3, 4, 5, 6, 7, 8}, 13, 14);
  vdb::Waypoint_t waypoint(geo::Position_t(100000, -200000, 1234.5));
  // The two spaces at the end are deliberate: reading must not trim them.
  waypoint.comment = L"comment  ";
  waypoint.proximity = 50.0;
  waypoint.displayMode = 4;
  waypoint.color = 17;
  // A symbol that format 108 cannot carry; OlderVersionsLeaveOutWhatTheyCannotCarry expects 18 in
  // its place.
  waypoint.symbol = 560;
  waypoint.temperature = 21.5;
  waypoint.modifiedTime = when;
  waypoint.city = L"City";
  waypoint.state = L"State";
  waypoint.facility = L"Facility";
  waypoint.subclassCode = 9;
  waypoint.depth = 3.25;
  waypoint.streetAddress = L"Line 1\nLine 2";
  waypoint.crossRoad = L"Cross";
  waypoint.ete = 61.0;
  waypoint.routeText = L"turn";
  waypoint.maneuver = std::uint8_t{7};
  waypoint.links = {L"http://a", L"http://b"};
  waypoint.categories = 0x8001;
  waypoint.phoneNumbers = {vdb::ContactInfo_t(L"123", std::wstring(L"home")), vdb::ContactInfo_t(L"456")};
  waypoint.country = L"Country";
  waypoint.postalCode = L"12345";
  waypoint.thumbnail = vdb::Thumbnail_t(MakePicture());
  vdb::GeocacheData_t cache;
  cache.name = L"Cache";
  cache.owners = {{L"owner", L"1"}};
  cache.difficulty = L"2";
  cache.shortDescriptions = {{L"short", true}};
  vdb::GeocacheData_t::Log_t log;
  log.date = std::wstring(L"date");
  log.finders = {{L"f", L"1"}};
  log.texts = {{L"t", L"0"}};
  log.waypoints = {geo::Position_t(1, 2)};
  cache.logs = {{log}};
  vdb::GeocacheData_t::Travelbug_t bug;
  bug.name = std::wstring(L"bug");
  bug.id = L"id";
  cache.travelbugs = {{bug}};
  cache.id = L"GC1";
  waypoint.geocache = cache;
  waypoint.samples = 4;
  waypoint.expiration = glo::Time_t(2011, 1, 1, 0, 0, 0);
  database.InsertWaypoint(key, waypoint);
  vdb::Waypoint_t second(geo::Position_t(110000, -190000));
  // Absent times would be padded with the time of writing below data
  // version 102; the fixture sets them so two writes compare equal.
  second.modifiedTime = when;
  second.expiration = when;
  database.InsertWaypoint(Wpt(L"Second"), second);

  vdb::Route_t route;
  vdb::RoutePoint_t first(key);
  first.time1 = when;
  first.time2 = glo::Time_t(2010, 10, 14, 9, 0, 0);
  first.span = glo::TimeSpan_t(90.0);
  first.value1 = 1.5;
  first.value2 = 2.5;
  first.flag = true;
  route.points.push_back(first);
  vdb::RoutePoint_t last(Wpt(L"Second"));
  last.time1 = when;
  last.time2 = when;
  route.points.push_back(last);
  // Taken after the last point was added. Another push_back could move the points and leave this
  // reference dangling.
  vdb::Path_t& leg = route.points.front().path;
  leg.name = L"Leg";
  leg.type = vdb::Path_t::kRoad;
  leg.direction = vdb::Path_t::kBackward;
  leg.subclassTail = {9, 8, 7, 6, 5, 4, 3, 2};
  geo::Polyline_t shape;
  shape.Append(geo::Position_t(100000, -200000));
  shape.Append(geo::Position_t(105000, -195000));
  shape.Append(geo::Position_t(110000, -190000));
  leg.SetPolyline(shape);
  route.links = {L"http://r"};
  route.color = 3;
  route.comment = L"Route comment";
  route.marked = true;
  vdb::RoutePreferences_t preferences;
  preferences.SetAvoidFerries(true);
  preferences.SetCustomSpeed(2, 55.0);
  preferences.GetAreaAvoidances().Add(L"Area", geo::Box_t(1000, 0, 1000, 0));
  preferences.GetAvoidances().Add(L"Road", 3, geo::Position_t(1, 1), geo::Position_t(2, 2), shape,
                                  {vdb::RouteAvoidance_t{1, 2, 3, 4}});
  route.preferences = preferences;
  route.routeId = 0x1122334455667788ull;
  // Done once points and path are complete, so the bounds take in the shape as well.
  route.RecalculateBounds();
  vdb::RouteId_t routeKey(vdb::Name_t(L"Route"), false);
  database.InsertRoute(routeKey, route);
  // The entry names the route by its key, so the route is inserted first.
  database.InsertRoute0(vdb::Route0Entry_t(routeKey, true));

  vdb::Track_t track;
  track.name = L"Track";
  track.color = 17;
  track.display = false;
  track.links = {L"http://t1", L"http://t2"};
  // 250 points are enough for more than one chunk; EveryVersionReadsBackWhatItCarries expects
  // three.
  for (int i = 0; i < 250; ++i) {
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 * i, 2000 * i, 10.0 * i),
                                             glo::Time_t::FromSeconds(1000000 + i), 1.0 * i, 20.0, 0.5, 0.25,
                                             std::uint8_t{1}, std::uint8_t{2}));
  }
  database.InsertTrack(Trk(L"Track"), track);

  vdb::Map_t map(4, L"Tile", 7, L"Product", L"Map");
  map.mapIds = {100, 200};
  database.InsertMap(map);
  database.InsertMap(vdb::Map_t(5, L"Other", 7, L"Product", L"Map"));
  database.SetVolumeLabel(vdb::VolumeLabel_t(L"My maps", false));
  database.EndTransaction();
  return database;
}

TEST(DocStream, EveryVersionReadsBackWhatItCarries) {
  const vdb::Database_t database = FullDatabase();
  for (std::uint16_t version : {125, 109, 108, 105}) {
    // Data version 100 adds the padded form of absent values and drops the application name, so
    // each format is tried with both layouts.
    for (std::uint16_t data : {102, 100}) {
      const doc::Info_t info = InfoAt(version, data);
      const Bytes bytes = Written(database, info);
      const vdb::Database_t back = ReadBack(bytes);
      // What a version carries is written again unchanged.
      const Bytes again = Written(back, info);
      // Finds the first byte that differs. If it equals the size, the second write repeats the
      // first in full; otherwise the message says where the two part, which a comparison of whole
      // vectors would bury.
      std::size_t differ = 0;
      while (differ < bytes.size() && differ < again.size() && bytes[differ] == again[differ]) ++differ;
      EXPECT_EQ(differ, bytes.size()) << version << "/" << data << ": the writes differ from byte " << differ << " of "
                                      << bytes.size();
      // No 'K' appears even at 125, because this database holds no overlays. SmallDatabase is the
      // one that covers them.
      EXPECT_EQ(vdbtest::CheckDocLayout(bytes).Types(), "WWRT0LLV");
      EXPECT_EQ(back.GetWaypoints().size(), 2u);
      EXPECT_EQ(back.GetRoutes().size(), 1u);
      EXPECT_EQ(back.GetTracks().size(), 1u);
      EXPECT_EQ(back.GetRoute0().size(), 1u);
      EXPECT_EQ(back.GetMaps().size(), 2u);
      EXPECT_EQ(back.GetVolumeLabel(), database.GetVolumeLabel());
      EXPECT_EQ(back.FindTrack(Trk(L"Track"))->GetPointCount(), 250u);
      EXPECT_EQ(back.FindTrack(Trk(L"Track"))->GetChunks().size(), 3u);
      EXPECT_EQ(back.GetMaps().begin()->mapIds, (std::vector<std::uint32_t>{100, 200}));
    }
  }
}

TEST(DocStream, TheClipboardVersionKeepsEveryField) {
  const vdb::Database_t database = FullDatabase();
  const vdb::Database_t back = ReadBack(Written(database, vdb::GetClipboardDocInfo()));

  // Both tables are in key order, so their first entries are the same waypoint, the one with every
  // field set.
  auto original = database.GetWaypoints().begin();
  auto read = back.GetWaypoints().begin();
  EXPECT_TRUE(read->first.IsSameKey(original->first));
  const vdb::Waypoint_t& a = original->second;
  const vdb::Waypoint_t& b = read->second;
  EXPECT_TRUE(b == a);
  // Compared with the literal text, so the spaces at the end cannot be lost on both sides
  // unnoticed.
  EXPECT_EQ(b.comment, L"comment  ");
  EXPECT_EQ(b.ete, a.ete);
  EXPECT_EQ(b.routeText, a.routeText);
  EXPECT_EQ(b.maneuver, a.maneuver);
  EXPECT_EQ(b.geocache, a.geocache);
  EXPECT_EQ(b.samples, a.samples);
  EXPECT_EQ(b.expiration, a.expiration);
  EXPECT_EQ(b.phoneNumbers, a.phoneNumbers);
  EXPECT_EQ(b.links, a.links);
  // Stops the test if the picture is missing, before its path and size are asked for.
  ASSERT_TRUE(b.thumbnail.HasImage());
  EXPECT_EQ(b.thumbnail.GetPath(), a.thumbnail.GetPath());
  EXPECT_EQ(b.thumbnail.GetImage().GetWidth(), 20);

  const vdb::Route_t& r1 = database.GetRoutes().begin()->second;
  const vdb::Route_t& r2 = back.GetRoutes().begin()->second;
  EXPECT_TRUE(r2 == r1);
  EXPECT_EQ(r2.color, 3u);
  EXPECT_EQ(r2.links, r1.links);
  EXPECT_TRUE(r2.marked);
  EXPECT_EQ(r2.routeId, r1.routeId);
  // Must hold before Get is called on the preferences below.
  ASSERT_TRUE(r2.preferences.IsSet());
  EXPECT_TRUE(r2.preferences.Get().GetAvoidFerries());
  EXPECT_EQ(r2.preferences.Get().GetCustomSpeed(2), 55.0);
  EXPECT_EQ(r2.preferences.Get().GetAreaAvoidances().GetCount(), 1u);
  EXPECT_EQ(r2.preferences.Get().GetAvoidances().GetAvoidance(0).links.size(), 1u);
  const vdb::Path_t& leg = r2.points.front().path;
  EXPECT_EQ(leg.name, L"Leg");
  EXPECT_EQ(leg.type, vdb::Path_t::kRoad);
  EXPECT_EQ(leg.direction, vdb::Path_t::kBackward);
  EXPECT_EQ(leg.subclassTail, r1.points.front().path.subclassTail);
  EXPECT_EQ(leg.polyline.GetPoints(), r1.points.front().path.polyline.GetPoints());
  EXPECT_EQ(r2.points.front().span.Get().GetSeconds(), 90.0);

  const vdb::Track_t& t1 = database.GetTracks().begin()->second;
  const vdb::Track_t& t2 = back.GetTracks().begin()->second;
  EXPECT_TRUE(t2 == t1);
  EXPECT_EQ(t2.name, t1.name);
  EXPECT_EQ(t2.color, 17u);
  EXPECT_FALSE(t2.display);
  EXPECT_EQ(t2.links, t1.links);
  // The first point of each track is compared directly, beside the comparison of the whole track
  // above.
  EXPECT_EQ(*t2.BeginPoints(), *t1.BeginPoints());
}

TEST(DocStream, OlderVersionsLeaveOutWhatTheyCannotCarry) {
  const vdb::Database_t database = FullDatabase();
  const vdb::Database_t at109 = ReadBack(Written(database, vdb::GetCurrentDocInfo()));
  // A reference into at109, which therefore has to stay alive as a named database; the same goes
  // for the two versions below.
  const vdb::Waypoint_t& w109 = at109.GetWaypoints().begin()->second;
  EXPECT_FALSE(w109.maneuver.IsSet());
  EXPECT_FALSE(w109.geocache.IsSet());
  EXPECT_FALSE(w109.thumbnail.HasImage());
  EXPECT_FALSE(w109.samples.IsSet());
  // The phone numbers and the route's preferences still fit into 109 and are lost at 108, which
  // marks the border between the two versions.
  EXPECT_EQ(w109.phoneNumbers.size(), 2u);
  EXPECT_FALSE(at109.GetRoutes().begin()->second.routeId.IsSet());
  EXPECT_TRUE(at109.GetRoutes().begin()->second.preferences.IsSet());

  const vdb::Database_t at108 = ReadBack(Written(database, vdb::GetVersion2DocInfo()));
  const vdb::Waypoint_t& w108 = at108.GetWaypoints().begin()->second;
  EXPECT_TRUE(w108.phoneNumbers.empty());
  EXPECT_TRUE(w108.country.empty());
  // The symbol was 560, and 18 is the substitute also seen in OlderVersionsCarryTheNearestValue.
  EXPECT_EQ(w108.symbol, 18);
  const vdb::Route_t& r108 = at108.GetRoutes().begin()->second;
  EXPECT_EQ(r108.color, vdb::Route_t::kDefaultColor);
  EXPECT_FALSE(r108.preferences.IsSet());
  EXPECT_TRUE(r108.comment.empty());

  const vdb::Database_t vdt = ReadBack(Written(database, vdb::GetVdtDocInfo()));
  const vdb::Waypoint_t& w105 = vdt.GetWaypoints().begin()->second;
  EXPECT_TRUE(w105.links.empty());
  EXPECT_FALSE(w105.temperature.IsSet());
  // At 105 the colours fall back to 0 and the links go as well; 108 still kept the first link.
  EXPECT_EQ(w105.color, 0);
  EXPECT_EQ(vdt.GetTracks().begin()->second.color, 0u);
}

// ---- Selections ----

class Selection_t : public vdb::DocSelectionIntf_t {
 public:
  // Names to take, by kind. An empty list takes nothing of its kind, so a case fills in just the
  // lists it needs.
  std::vector<std::wstring> waypoints, routes, tracks, overlays, maps;

  bool TakeWaypoint(const vdb::WaypointId_t& key) const override { return Has(waypoints, key); }
  bool TakeRoute(const vdb::RouteId_t& key) const override { return Has(routes, key); }
  bool TakeTrack(const vdb::TrackId_t& key) const override { return Has(tracks, key); }
  bool TakeKmlOverlay(const vdb::KmlOverlayDataId_t& key) const override { return Has(overlays, key); }
  bool TakeMap(const vdb::Map_t& map) const override { return Has(maps, map); }

 private:
  // Compares through Name_t and not as plain text, so a name here matches by the same rule of
  // equality that the keys use.
  static bool Has(const std::vector<std::wstring>& names, const vdb::Key_t& key) {
    for (const std::wstring& name : names)
      if (vdb::Name_t(name) == key.GetName()) return true;
    return false;
  }
};

TEST(DocStream, ASelectionTakesTheWaypointsOfItsRoutes) {
  vdb::Database_t database = FullDatabase();
  database.InsertWaypoint(Wpt(L"Third"), vdb::Waypoint_t());
  struct Case {
    Selection_t selection;
    const char* types;
  } cases[3];
  // Just the route is chosen, yet its two waypoints and its route 0 mark are written with it.
  // Third lies on no chosen route and stays out, and so do the track and the maps.
  cases[0].selection.routes = {L"Route"};
  cases[0].types = "WWR0V";
  // A waypoint and a map without the route: no '0' record, since the route it names is not
  // written.
  cases[1].selection.waypoints = {L"Third"};
  cases[1].selection.maps = {L"Other"};
  cases[1].types = "WLV";
  cases[2].selection.tracks = {L"Track"};
  cases[2].types = "TV";
  for (const Case& c : cases) {
    vdb::DocWriteReport_t report;
    const Bytes bytes = Written(database, vdb::GetClipboardDocInfo(), &report, &c.selection);
    EXPECT_EQ(vdbtest::CheckDocLayout(bytes).Types(), c.types);
    const vdb::Database_t back = ReadBack(bytes);
    // Holds because the one route case names a single existing route. The read itself proves that
    // the route's waypoints were all in the stream.
    EXPECT_EQ(back.GetRoutes().size(), c.selection.routes.size());
  }
}

// ---- Damage anywhere ----

// A small database of every record kind, as the fuzzer's seeds hold it.
vdb::Database_t SmallDatabase() {
  // Starts from the overlay database, so the streams at 125 and 122 contain 'K' records too; at
  // 109 and 105 the overlays are dropped.
  vdb::Database_t database = DatabaseWithOverlay();
  vdb::Waypoint_t first(geo::Position_t(100000, -200000, 12.5));
  first.comment = L"first";
  first.proximity = 20.0;
  first.links = {L"http://a"};
  first.modifiedTime = glo::Time_t::FromSeconds(1000000);
  database.InsertWaypoint(Wpt(L"A"), first);
  database.InsertWaypoint(vdbtest::MapPoint(L"B"), vdb::Waypoint_t(geo::Position_t(110000, -190000)));
  vdb::RouteId_t routeKey = Rte(L"R");
  vdb::Route_t route = vdbtest::RouteThrough({Wpt(L"A"), vdbtest::MapPoint(L"B")});
  database.InsertRoute(routeKey, route);
  database.InsertRoute0(vdb::Route0Entry_t(routeKey, false));
  vdb::Track_t track;
  for (int i = 0; i < 3; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1000 * i, 2000 * i), glo::Time_t::FromSeconds(50 + i)));
  database.InsertTrack(Trk(L"T"), track);
  vdb::Map_t map(4, L"Tile", 7, L"Product", L"Map");
  map.mapIds = {9};
  database.InsertMap(map);
  return database;
}

TEST(DocStream, ADamagedByteAnywhereEndsInADatabaseOrBadStream) {
  const vdb::Database_t database = SmallDatabase();
  // Covers both sides of the format changes: overlays with and without a time, and the padded
  // forms of data versions 101 and 100.
  for (const doc::Info_t& info : {InfoAt(125), InfoAt(122, 101), InfoAt(109), InfoAt(105, 100)}) {
    const Bytes bytes = Written(database, info);
    const std::size_t header = vdbtest::CheckDocLayout(bytes).headerSize;
    // Starts behind the header; damage there is the subject of the tests on opening and on bad
    // headers.
    for (std::size_t at = header; at < bytes.size(); ++at) {
      for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
        // Writing the value that is already there would be no damage.
        if (bytes[at] == value) continue;
        Bytes damaged = bytes;
        damaged[at] = value;
        vdb::Database_t target = vdbtest::MakeDatabase();
        // A changed byte may just alter a name or a number, so a read that succeeds is accepted,
        // as is BadStream_t. Any other standard exception is reported with the place and the
        // value, and the loop goes on to the next byte.
        try {
          vdb::ReadDocumentBytes(damaged.data(), damaged.size(), target);
        } catch (const vdb::BadStream_t&) {
        } catch (const std::exception& e) {
          ADD_FAILURE() << info.formatVersion << ": byte " << at << " = " << int(value) << ": " << e.what();
        }
      }
    }
  }
}

// A database large enough that its tracks are written ahead, and its
// document's bodies parsed ahead, by worker threads: waypoints (some of them named outside ASCII), routes through
// them and long timed tracks, followed by the records of a second document
// whose names are taken (LargeDocument), so that waypoints are parked and
// renamed and tracks get numbered names.
vdb::Database_t LargeDatabase(int waypoints, int routes, int tracks, int points) {
  {
    vdb::Database_t database = vdbtest::MakeDatabase();
    std::vector<vdb::WaypointId_t> keys;
    for (int i = 0; i < waypoints; ++i) {
      // Names count up from 0 for any size, so the names of a small database are contained in
      // those of a larger one. LargeDocument relies on that for its clashes. Every seventh name,
      // 0, 7, 14 and so on, has a letter outside ASCII.
      keys.push_back(Wpt((i % 7 == 0 ? L"Stra\u00DFe " : L"WPT ") + std::to_wstring(i)));
      vdb::Waypoint_t waypoint = vdbtest::WptValue(L"comment " + std::to_wstring(i));
      waypoint.position = geo::Position_t(400000000 + i * 977, -100000000 + i * 1231, 100.0 + i % 50);
      database.InsertWaypoint(keys.back(), waypoint);
    }
    for (int r = 0; r < routes; ++r) {
      std::vector<vdb::WaypointId_t> through;
      // The remainder keeps the index within the keys, so at least one waypoint is required when
      // routes are asked for. With 40 waypoints, route 2 starts at 62 % 40 = 22.
      for (int p = 0; p < 10; ++p) through.push_back(keys[(r * 31 + p * 7) % keys.size()]);
      database.InsertRouteAsIs(Rte(L"Route " + std::to_wstring(r)), vdbtest::RouteThrough(through));
    }
    for (int t = 0; t < tracks; ++t) {
      vdb::Track_t track;
      track.name = L"Track " + std::to_wstring(t);
      for (int p = 0; p < points; ++p) {
        vdb::Trackpoint_t point(geo::Position_t(400000000 + t * 5000 + p * 31 * (p % 3), -100000000 + p * 47),
                                glo::Time_t::FromSeconds(1300000000 + t * points + p / 2));
        // A depth on every fifth point makes the points differ in the fields they carry and not
        // just in their values.
        if (p % 5 == 0) point.depth = 0.5 * p;
        track.AppendTrackpoint(point);
      }
      database.InsertTrack(Trk(track.name), track);
    }
    database.EndTransaction();
    return database;
  }
}

Bytes LargeDocument() {
  Bytes bytes = vdb::WriteDocumentBytes(LargeDatabase(3000, 60, 24, 5000), vdb::GetCurrentDocInfo());
  const Bytes second = vdb::WriteDocumentBytes(LargeDatabase(40, 3, 3, 500), vdb::GetCurrentDocInfo());
  // The second document's header is left out and its records follow the first one's 'V' record.
  // The result has a 'V' in the middle and waypoints after tracks, which is out of the writer's
  // order, so CheckDocLayout is not run on it.
  bytes.insert(bytes.end(), second.begin() + static_cast<std::ptrdiff_t>(vdbtest::CheckDocLayout(second).headerSize),
               second.end());
  return bytes;
}

// The records' places in a stream at the current version, walked by their
// frames.
std::vector<vdbtest::DocRecordSpan_t> RecordSpans(const Bytes& bytes) {
  // The header of every stream at the current version.
  const Bytes empty = vdb::WriteDocumentBytes(vdbtest::MakeDatabase(), vdb::GetCurrentDocInfo());
  std::vector<vdbtest::DocRecordSpan_t> spans;
  // Goes on as long as a whole frame of 5 bytes is left. The payload's end is not checked, so this
  // is meant for complete documents and not for damaged ones.
  for (std::size_t at = vdbtest::CheckDocLayout(empty).headerSize; at + 5 <= bytes.size();) {
    std::uint32_t length = 0;
    // Copied and not cast, since a record can start at an address that is not aligned for a 32-bit
    // number.
    std::memcpy(&length, &bytes[at], sizeof length);
    spans.push_back({static_cast<char>(bytes[at + 4]), at + 5, length});
    at += 5 + length;
  }
  return spans;
}

// All that reading gave, or "bad": every field (written back at the
// clipboard version, which carries them all), the renames, and the bits of
// every track's summary.
std::string Outcome(const std::function<vdb::DocReadResult_t(vdb::Database_t&)>& read) {
  vdb::Database_t database = vdbtest::MakeDatabase();
  vdb::DocReadResult_t result;
  try {
    // BadStream_t becomes a value that can be compared. Other exceptions pass through and fail the
    // test, whichever way of reading they came from.
    result = read(database);
  } catch (const vdb::BadStream_t&) {
    return "bad";
  }
  // Data version 102 also keeps the time of writing out of absent times, so two outcomes of equal
  // databases are equal.
  const Bytes written = vdb::WriteDocumentBytes(database, InfoAt(125));
  std::string outcome(written.begin(), written.end());
  // The renames are not part of the written bytes, so they are added as text, "A>A1" for instance.
  for (const auto& [from, to] : result.renames)
    outcome += glo::ToNarrowString(from.GetName().GetText() + L">" + to.GetName().GetText(), glo::kCodePageUtf8);
  // Appends the raw bytes of the value. Sums of floating-point numbers must therefore agree to the
  // last bit, which also catches points added up in another order.
  const auto bits = [&outcome](auto value) {
    outcome.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  for (const auto& [key, track] : database.GetTracks()) {
    const vdb::TrackSummary_t& summary = track.GetSummary();
    bits(summary.length);
    bits(summary.areaSum);
    bits(summary.count);
    // An absent duration is represented by -1.0, so both cases add the same number of bytes.
    bits(summary.duration.IsSet() ? summary.duration.Get().GetSeconds() : -1.0);
    bits(summary.bounds.GetNorth());
    bits(summary.bounds.GetSouth());
    bits(summary.bounds.GetEast());
    bits(summary.bounds.GetWest());
    bits(summary.minLatitude);
    bits(summary.maxLatitude);
    bits(track.polyline.GetPoints().size());
    // The length of every chunk too: equal totals could hide points divided differently among the
    // chunks.
    for (const vdb::Track_t::Chunk_t& chunk : track.GetChunks()) bits(chunk.GetSummary().length);
  }
  return outcome;
}

// In memory the bodies are parsed ahead; a stream that is not in memory is
// read record by record, which is the reference.
std::string OutcomeInMemory(const Bytes& bytes) {
  return Outcome([&](vdb::Database_t& database) { return vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database); });
}
std::string OutcomeRecordByRecord(const Bytes& bytes) {
  return Outcome([&](vdb::Database_t& database) {
    bin::stringstream stream(bytes);
    return vdb::ReadDocument(stream, database);
  });
}

// Into any stream but the document's own output the records are written
// one by one, which is the reference.
Bytes WrittenRecordByRecord(const vdb::Database_t& database, const vdb::DocSelectionIntf_t* selection = nullptr) {
  bin::stringstream stream;
  vdb::WriteDocument(stream, database, vdb::GetCurrentDocInfo(), selection);
  return stream.GetData();
}

class AllButTheSecondTrack_t : public vdb::DocSelectionIntf_t {
 public:
  bool TakeWaypoint(const vdb::WaypointId_t&) const override { return false; }
  bool TakeRoute(const vdb::RouteId_t&) const override { return false; }
  // Refuses the second call, when the counter stands at 1, and accepts the others. The key is
  // ignored, so the answer is right only if each track is asked about once and in table order. An
  // object serves for one write.
  bool TakeTrack(const vdb::TrackId_t&) const override { return m_taken++ != 1; }
  bool TakeKmlOverlay(const vdb::KmlOverlayDataId_t&) const override { return false; }
  bool TakeMap(const vdb::Map_t&) const override { return false; }

 private:
  // Mutable because the interface's methods are const. It is a plain int without a lock, so the
  // calls must come one after another.
  mutable int m_taken = 0;
};

TEST(DocStream, ALargeDatabaseIsWrittenAsRecordByRecord) {
  const vdb::Database_t database = LargeDatabase(3000, 60, 24, 5000);
  const Bytes reference = WrittenRecordByRecord(database);
  // Compared whole, not printed: the documents run to megabytes.
  EXPECT_TRUE(vdb::WriteDocumentBytes(database, vdb::GetCurrentDocInfo()) == reference);
  const auto folder = vdtest::MakeTempDir("savelarge");
  // Saving to a file is a third way out for the same document and must give the same bytes.
  vdb::SaveDocumentFile((folder / "doc.vdb").wstring(), database, vdb::GetCurrentDocInfo());
  const std::string saved = vdtest::ReadFileBytes(folder / "doc.vdb");
  EXPECT_TRUE(Bytes(saved.begin(), saved.end()) == reference);
  // A selection asked once per track, in table order, either way.
  const AllButTheSecondTrack_t ahead, oneByOne;
  const Bytes selected = vdb::WriteDocumentBytes(database, vdb::GetCurrentDocInfo(), &ahead);
  EXPECT_TRUE(selected == WrittenRecordByRecord(database, &oneByOne));
  // 24 tracks less the refused one, then the map-set name. The other kinds are all refused.
  EXPECT_EQ(vdbtest::CheckDocLayout(selected).Types(), std::string(23, 'T') + "V");
}

TEST(DocStream, ALargeDocumentReadsAsRecordByRecord) {
  const Bytes bytes = LargeDocument();
  ASSERT_GT(bytes.size(), 2u << 20);
  // 3085 records of the first document and 47 of the second, each with its own 'V': 3132 in all.
  // The sum also confirms that the walk over the frames met no gap.
  ASSERT_EQ(RecordSpans(bytes).size(), 3000u + 60 + 24 + 1 + 40 + 3 + 3 + 1);
  const std::string reference = OutcomeRecordByRecord(bytes);
  // Without this, two reads that both failed would compare as equal and prove nothing.
  ASSERT_NE(reference, "bad");
  // Compared whole, not printed: the outcomes run to megabytes.
  EXPECT_TRUE(OutcomeInMemory(bytes) == reference);
  // The second document's names were taken: renamed waypoints, numbered tracks.
  vdb::WaypointRenameMap_t renames;
  const vdb::Database_t database = ReadBack(bytes, &renames);
  // All 40 waypoints of the second document had to be renamed. Its 3 tracks and 3 routes were
  // added under new names, which gives 24 + 3 and 60 + 3.
  EXPECT_EQ(renames.size(), 40u);
  EXPECT_EQ(database.GetTracks().size(), 27u);
  EXPECT_EQ(database.GetRoutes().size(), 63u);
}

TEST(DocStream, DamageInALargeDocumentEndsItAsRecordByRecord) {
  const Bytes bytes = LargeDocument();
  const std::vector<vdbtest::DocRecordSpan_t> records = RecordSpans(bytes);
  // Bytes of a middle and the last record of each kind: the length, the
  // type, the name and a byte within and at the end of the body.
  std::vector<std::size_t> places;
  // For a kind that occurs in both documents the last record belongs to the second one, whose
  // names are taken; the middle one lies in the first.
  for (char type : {'W', 'R', 'T'}) {
    std::vector<vdbtest::DocRecordSpan_t> spans;
    for (const vdbtest::DocRecordSpan_t& span : records)
      if (span.type == type) spans.push_back(span);
    ASSERT_FALSE(spans.empty());
    for (const vdbtest::DocRecordSpan_t& span : {spans[spans.size() / 2], spans.back()})
      for (std::size_t at : {span.offset - 5, span.offset - 1, span.offset + 1, span.offset + span.length / 2})
        places.push_back(at);
  }
  // Three kinds, two records and four offsets make 24 places, each tried with up to two values. In
  // each offset list, offset - 5 is the lowest byte of the length and offset - 1 the type.
  for (std::size_t at : places) {
    for (std::uint8_t value : {0x00, 0xFF}) {
      if (bytes[at] == value) continue;
      Bytes damaged = bytes;
      damaged[at] = value;
      // Which way the read ends does not matter here: both may give "bad" or both a database, but
      // they must agree.
      EXPECT_TRUE(OutcomeInMemory(damaged) == OutcomeRecordByRecord(damaged)) << "byte " << at << " = " << int(value);
    }
  }
  // Cut inside a track record and inside a waypoint record.
  for (std::size_t at : {records[3070].offset + 7, records[10].offset + 2}) {
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    EXPECT_TRUE(OutcomeInMemory(cut) == OutcomeRecordByRecord(cut)) << "cut at " << at;
  }
}

}  // namespace
