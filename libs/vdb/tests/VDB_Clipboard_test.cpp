// The clipboard formats of the database over the in-memory clipboard, with
// a stand-in document stream that writes a real header and a marker.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "VDB_TestSupport.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_ClipData.h"

namespace {

using namespace vdbtest;
using Names_t = std::vector<std::wstring>;

// The header of a document stream: "VdRc", the data version, the 'D' record
// with the format version.
std::string Header(std::uint16_t formatVersion, std::uint16_t dataVersion = 102) {
  // The layout is 13 bytes: magic at 0 to 3, data version at 4 and 5, record length at 6 to 9, 'D'
  // at 10 and format version at 11 and 12. The tests below alter bytes by these offsets.
  std::string bytes = "VdRc";
  // Numbers are stored low byte first: 102 becomes 0x66 0x00.
  bytes += static_cast<char>(dataVersion & 0xFF);
  bytes += static_cast<char>(dataVersion >> 8);
  // The length 2 covers the format version alone, not the 'D'. The explicit size 4 is needed
  // because the literal would otherwise end at its first zero byte.
  bytes += std::string("\x02\x00\x00\x00", 4) + "D";
  bytes += static_cast<char>(formatVersion & 0xFF);
  bytes += static_cast<char>(formatVersion >> 8);
  return bytes;
}

// Writes the header and one word; the readers note which stream they saw.
class Stream_t : public vdb::ClipboardStreamIntf_t {
 public:
  // The waypoint count in the text ties the stream to its database: one waypoint gives "db1".
  std::string WriteDatabase(const vdb::Database_t& database, std::uint16_t version) const override {
    return Header(version) + "db" + std::to_string(database.GetWaypoints().size());
  }
  std::string WriteTrack(const vdb::Track_t& track, std::uint16_t version) const override {
    return Header(version) + "track" + std::to_string(track.GetPointCount());
  }
  // Ignores the content and inserts a fixed waypoint, so a test can tell from the database that
  // the reader ran.
  void ReadDatabase(const std::string& stream, vdb::Database_t& database) const override {
    read = stream;
    database.InsertWaypoint(Wpt(L"Pasted"), {});
  }
  void ReadTrack(const std::string& stream, vdb::Track_t& track) const override {
    read = stream;
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(1, 2)));
  }
  // Mutable because the reading methods are const, yet must leave a trace of what they were given.
  mutable std::string read;
};

// The block starts with a four-byte count of the stream's bytes, followed by the stream itself.
win::ClipBlock_t Block(const std::string& stream) { return win::OClipBinary_t(stream).TakeBlock(); }

class Clipboard : public ::testing::Test {
 protected:
  // Offers a stream under a version's name without checking that its header agrees, which lets
  // tests set up mismatches.
  void Put(std::uint16_t version, const wchar_t* kind, const std::string& stream) {
    clipboard.SetData(clipboard.RegisterFormat(vdb::GetClipboardFormatName(version, kind)), Block(stream));
  }
  vdb::MemoryClipboard_t clipboard;
  Stream_t stream;
};

TEST_F(Clipboard, FormatNames) {
  EXPECT_EQ(vdb::GetClipboardFormatName(125, L"Database"), L"KORVEX VDB125 Database");
  EXPECT_EQ(vdb::GetClipboardFormatName(108, L"Track"), L"KORVEX VDB108 Track");
  EXPECT_EQ(vdb::GetClipboardFormatName(109, L"Waypoints"), L"KORVEX VDB109 Waypoints");
  // The same name gives the same number, every time.
  EXPECT_EQ(vdb::GetTrackFormat(clipboard, 109), vdb::GetTrackFormat(clipboard, 109));
  // The kind is part of the name, so a track and a database of the same version get different
  // numbers.
  EXPECT_NE(vdb::GetTrackFormat(clipboard, 109), vdb::GetDatabaseFormat(clipboard, 109));
  EXPECT_EQ(vdb::GetWaypointsFormat(clipboard, 108),
            clipboard.RegisterFormat(L"KORVEX VDB108 Waypoints"));
}

TEST_F(Clipboard, CopyPutsThreeVersionsOfTheCompleteStream) {
  vdb::Database_t db = MakeDatabase();
  db.InsertWaypoint(Wpt(L"A"), {});
  vdb::CopyDatabase(clipboard, stream, db);
  // The entries are put on the clipboard newest first.
  EXPECT_EQ(clipboard.GetFormatNames(),
            (Names_t{L"KORVEX VDB125 Database", L"KORVEX VDB109 Database", L"KORVEX VDB108 Database"}));
  // Each block is the byte count and the stream of its version.
  for (std::uint16_t version : {125, 109, 108}) {
    SCOPED_TRACE(version);
    const glo::Optional_t<win::ClipBlock_t> block = clipboard.GetData(vdb::GetDatabaseFormat(clipboard, version));
    ASSERT_TRUE(block.IsSet());
    EXPECT_EQ(win::IClipBinary_t(block).Get(), Header(version) + "db1");
    // For one waypoint this is 4 bytes of count, 13 of header and 3 of "db1", 20 in all.
    EXPECT_EQ(block.Get().size(), 4 + Header(version).size() + 3);
  }
  EXPECT_TRUE(vdb::ClipboardHasDatabase(clipboard));
  // ClipboardHasData does not answer for databases: it is false here and becomes true below, once
  // a track has been copied.
  EXPECT_FALSE(vdb::ClipboardHasData(clipboard));

  clipboard.Empty();
  vdb::Track_t track;
  track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0, 0)));
  vdb::CopyTrack(clipboard, stream, track);
  EXPECT_EQ(clipboard.GetFormatNames(),
            (Names_t{L"KORVEX VDB125 Track", L"KORVEX VDB109 Track", L"KORVEX VDB108 Track"}));
  EXPECT_EQ(win::IClipBinary_t(clipboard.GetData(vdb::GetTrackFormat(clipboard, 108))).Get(),
            Header(108) + "track1");
  EXPECT_TRUE(vdb::ClipboardHasData(clipboard));
  EXPECT_FALSE(vdb::ClipboardHasDatabase(clipboard));

  clipboard.Empty();
  // The caller's function is asked for the stream of each version. Waypoints go out as 109 and 108
  // only, without a 125 entry.
  vdb::CopyWaypoints(clipboard, [](std::uint16_t version) { return Header(version) + "wpts"; });
  EXPECT_EQ(clipboard.GetFormatNames(), (Names_t{L"KORVEX VDB109 Waypoints", L"KORVEX VDB108 Waypoints"}));
  EXPECT_TRUE(vdb::ClipboardHasWaypoints(clipboard));
}

TEST_F(Clipboard, AvailabilityByVersion) {
  Put(125, L"Waypoints", Header(125));
  // Waypoints under the 125 name do not count as available, although a database under that version
  // does.
  EXPECT_FALSE(vdb::ClipboardHasWaypoints(clipboard));
  Put(108, L"Waypoints", Header(108));
  EXPECT_TRUE(vdb::ClipboardHasWaypoints(clipboard));
  EXPECT_FALSE(vdb::ClipboardHasDatabase(clipboard));
  Put(125, L"Database", Header(125));
  EXPECT_TRUE(vdb::ClipboardHasDatabase(clipboard));
}

TEST_F(Clipboard, PasteTakesTheNewestEntry) {
  // The older entry goes in first, so taking whichever came first would return "old" and fail the
  // test.
  Put(108, L"Database", Header(108) + "old");
  Put(125, L"Database", Header(125) + "new");
  vdb::Database_t db = MakeDatabase();
  EXPECT_TRUE(vdb::PasteDatabase(clipboard, stream, db));
  EXPECT_EQ(stream.read, Header(125) + "new");
  EXPECT_TRUE(db.HasWaypoint(Wpt(L"Pasted")));

  // An older copy of the program offered only version 108.
  Put(108, L"Track", Header(108) + "old track");
  vdb::Track_t track;
  EXPECT_TRUE(vdb::PasteTrack(clipboard, stream, track));
  EXPECT_EQ(stream.read, Header(108) + "old track");
  EXPECT_EQ(track.GetPointCount(), 1u);

  // Nothing offered: nothing read, nothing changed.
  vdb::Database_t empty = MakeDatabase();
  vdb::MemoryClipboard_t nothing;
  // An empty clipboard is an ordinary case, reported by false and not by an exception.
  EXPECT_FALSE(vdb::PasteDatabase(nothing, stream, empty));
  EXPECT_FALSE(vdb::PasteTrack(nothing, stream, track));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(track.GetPointCount(), 1u);

  // The same preference holds for waypoints, where 109 is chosen over 108.
  Put(108, L"Waypoints", Header(108) + "w108");
  Put(109, L"Waypoints", Header(109) + "w109");
  std::string waypoints;
  EXPECT_TRUE(vdb::PasteWaypoints(clipboard, [&](const std::string& s) { waypoints = s; }));
  EXPECT_EQ(waypoints, Header(109) + "w109");
}

TEST_F(Clipboard, ForeignBytesAreRefusedBeforeReading) {
  // The string is taken by value, so each case alters its own copy and good stays intact.
  auto replaceAt = [](std::string s, std::size_t at, char c) {
    s[at] = c;
    return s;
  };
  struct Case {
    const char* what;
    win::ClipBlock_t block;
  };
  const std::string good = Header(125) + "payload";
  win::ClipBlock_t longCount = Block(good);
  // good has 20 bytes, 13 of header and 7 of "payload". A count of 21 claims one byte more than
  // the block holds.
  longCount[0] = static_cast<std::uint8_t>(good.size() + 1);
  win::ClipBlock_t hugeCount = Block(good);
  // The highest byte of the count turns 20 into 0xFF000014, which would be negative if read as a
  // signed number.
  hugeCount[3] = 0xFF;
  // Each case breaks one rule, in the order of the layout: first the byte count, then magic,
  // versions and record. The header cut to 10 bytes ends just before its 'D'; a record length of 1
  // cannot hold the two-byte version; 0x7F at offset 9 makes a length far beyond the stream. The
  // last case is well formed and fails only because its version is not the one in the format name.
  const Case cases[] = {
      {"shorter than the byte count", win::ClipBlock_t{1, 0}},
      {"count beyond the block", longCount},
      {"count of 2^31 and more", hugeCount},
      {"empty stream", Block("")},
      {"text, not a stream", Block("Hello, world")},
      {"wrong magic", Block(replaceAt(good, 0, 'X'))},
      {"header cut short", Block(Header(125).substr(0, 10))},
      {"data version 103", Block(Header(125, 103) + "payload")},
      {"data version 99", Block(Header(125, 99) + "payload")},
      {"'A' in place of 'D'", Block(replaceAt(good, 10, 'A'))},
      {"record too short for a version", Block(replaceAt(good, 6, '\x01'))},
      {"record longer than the stream", Block(replaceAt(good, 9, '\x7F'))},
      {"a 109 stream under the 125 name", Block(Header(109) + "payload")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::MemoryClipboard_t foreign;
    // The same block stands under both names, so one table covers the database and the track.
    foreign.SetData(vdb::GetDatabaseFormat(foreign, 125), c.block);
    foreign.SetData(vdb::GetTrackFormat(foreign, 125), c.block);
    vdb::Database_t db = MakeDatabase();
    vdb::Track_t track;
    stream.read.clear();
    EXPECT_THROW(vdb::PasteDatabase(foreign, stream, db), vdb::BadClipboardData_t);
    EXPECT_THROW(vdb::PasteTrack(foreign, stream, track), vdb::BadClipboardData_t);
    // An empty read proves that the refusal came before the stream reader was called, which is
    // also why the targets are unchanged.
    EXPECT_TRUE(stream.read.empty());
    EXPECT_TRUE(db.IsEmpty());
    EXPECT_EQ(track.GetPointCount(), 0u);
  }
  // The good stream passes, data version 100 included.
  EXPECT_EQ(vdb::CheckedClipboardStream(Block(good), 125), good);
  // With 100 and 102 accepted and 99 and 103 refused, both sides of the range of data versions are
  // covered.
  EXPECT_EQ(vdb::CheckedClipboardStream(Block(Header(108, 100)), 108), Header(108, 100));
}

// The program's own document stream.
class DocClipboard : public ::testing::Test {
 protected:
  // Fills one database with a waypoint, a track and an overlay, so that a paste can show which
  // kinds a format version carries.
  DocClipboard() {
    db.InsertWaypoint(Wpt(L"Camp"), WptValue(L"tent"));
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(100, 200)));
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(300, 400)));
    // A copy is handed over, so the fixture's own track keeps its two points whatever the
    // insertion does with its argument.
    vdb::Track_t copy = track;
    db.InsertTrack(Trk(L"Walk"), copy);
    vdb::KmlGroundOverlay_t ground;
    ground.imagePath = L"KmlOverlays/Alps/t1.png";
    ground.relativeImagePath = true;
    db.InsertKmlOverlay(Kovl(L"Alps"), vdb::KmlOverlayData_t({ground}, {}));
    db.EndTransaction();
  }
  // The clipboard with only the entries of these versions of the kind.
  vdb::MemoryClipboard_t Only(const wchar_t* kind, std::initializer_list<std::uint16_t> versions) {
    vdb::MemoryClipboard_t only;
    for (std::uint16_t version : versions) {
      // A format number belongs to the clipboard that gave it. The name is therefore registered
      // twice, once to fetch from the full clipboard and once to store in the new one. The entry
      // must have been copied beforehand.
      const unsigned format = clipboard.RegisterFormat(vdb::GetClipboardFormatName(version, kind));
      only.SetData(only.RegisterFormat(vdb::GetClipboardFormatName(version, kind)), clipboard.GetData(format).Get());
    }
    return only;
  }

  vdb::MemoryClipboard_t clipboard;
  vdb::Database_t db = MakeDatabase();
  vdb::Track_t track;
};

TEST_F(DocClipboard, DatabaseEntriesAreCompleteStreams) {
  vdb::CopyDatabase(clipboard, db);
  for (std::uint16_t version : {125, 109, 108}) {
    SCOPED_TRACE(version);
    const std::string stream =
        win::IClipBinary_t(clipboard.GetData(vdb::GetDatabaseFormat(clipboard, version))).Get();
    // The header of that version: "VdRc", data version 102, 'D' with the version.
    EXPECT_EQ(stream.substr(0, 13), Header(version));
  }
  // The newest entry carries the overlay; version 108 alone cannot.
  vdb::Database_t pasted = MakeDatabase();
  ASSERT_TRUE(vdb::PasteDatabase(clipboard, pasted));
  EXPECT_EQ(pasted.GetWaypoints().size(), 1u);
  EXPECT_EQ(pasted.FindWaypoint(Wpt(L"Camp"))->comment, L"tent");
  EXPECT_EQ(pasted.FindTrack(Trk(L"Walk"))->GetPointCount(), 2u);
  ASSERT_NE(pasted.FindKmlOverlay(Kovl(L"Alps")), nullptr);
  // The values are compared, not the addresses: the image path and its relative flag must survive
  // the round trip.
  EXPECT_EQ(*pasted.FindKmlOverlay(Kovl(L"Alps")), *db.FindKmlOverlay(Kovl(L"Alps")));

  // 108 is stored before 125, so the overlay found below shows that the version decides and not
  // the order.
  vdb::MemoryClipboard_t older = Only(L"Database", {108, 125});
  vdb::Database_t fromOlder = MakeDatabase();
  ASSERT_TRUE(vdb::PasteDatabase(older, fromOlder));
  EXPECT_NE(fromOlder.FindKmlOverlay(Kovl(L"Alps")), nullptr);  // 125 read, not 108
  vdb::MemoryClipboard_t only108 = Only(L"Database", {108});
  vdb::Database_t from108 = MakeDatabase();
  ASSERT_TRUE(vdb::PasteDatabase(only108, from108));
  // The overlay is left out without an error, and the waypoint still arrives.
  EXPECT_EQ(from108.FindKmlOverlay(Kovl(L"Alps")), nullptr);
  EXPECT_TRUE(from108.HasWaypoint(Wpt(L"Camp")));
}

TEST_F(DocClipboard, TrackEntries) {
  vdb::CopyTrack(clipboard, track);
  EXPECT_EQ(clipboard.GetFormatNames(),
            (Names_t{L"KORVEX VDB125 Track", L"KORVEX VDB109 Track", L"KORVEX VDB108 Track"}));
  // An older copy of the program offered version 108 only.
  vdb::MemoryClipboard_t only108 = Only(L"Track", {108});
  vdb::Track_t pasted;
  ASSERT_TRUE(vdb::PasteTrack(only108, pasted));
  EXPECT_EQ(pasted.GetPointCount(), 2u);
  EXPECT_EQ(pasted.BeginPoints()->position, geo::Position_t(100, 200));

  // A stream cut inside the track body fails and leaves the track alone.
  std::string stream = win::IClipBinary_t(clipboard.GetData(vdb::GetTrackFormat(clipboard, 125))).Get();
  // Only the tail is lost. Block counts the shortened stream, so count and header still agree and
  // the early checks pass; the failure comes from the reader, as BadStream_t and not
  // BadClipboardData_t.
  stream.resize(stream.size() - 3);
  vdb::MemoryClipboard_t cut;
  cut.SetData(vdb::GetTrackFormat(cut, 125), Block(stream));
  vdb::Track_t target = track;
  EXPECT_THROW(vdb::PasteTrack(cut, target), vdb::BadStream_t);
  // The target started with two points. Still having two shows that the points read before the
  // break were not appended.
  EXPECT_EQ(target.GetPointCount(), 2u);
}

}  // namespace
