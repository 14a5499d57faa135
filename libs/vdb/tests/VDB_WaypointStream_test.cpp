/*
 * Each test writes a waypoint or its key to an in-memory stream at a chosen format version, reads
 * it back and compares the two. WriteBody and ReadBody do this for waypoints, WriteKey and ReadKey
 * for keys, and a read passes only if the stream ends good and fully consumed. Failure cases patch
 * or cut the written bytes and then check that the target object kept its old content. Hard-coded
 * offsets tie several tests to the exact byte layout of a blank record. The remaining tests cover
 * matching, construction, the lookup tables and keys built from a route calculation node.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_MixedCase.h"
#include "mpl/MPL_AbstNode.h"
#include "vdb/records/VDB_Color.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"
#include "vdb/records/VDB_WaypointType.h"
#include "win/WIN_Locale.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The format version decides which fields are written and which values are replaced. The data
// version is a second, separate setting, and the reader has to be given the same pair.
Bytes WriteBody(const vdb::Waypoint_t& w, std::uint16_t version, std::uint16_t dataVersion = 102) {
  bin::stringstream stream;
  // The stream can be both written and read, so the cast selects the direction in which the
  // context works.
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, dataVersion);
  w.Write(out);
  return stream.GetData();
}

// Reads into target; returns whether the stream is still good and at its end.
bool ReadBody(const Bytes& bytes, std::uint16_t version, vdb::Waypoint_t& target, std::uint16_t dataVersion = 102) {
  bin::stringstream stream(bytes);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, dataVersion);
  target.Read(in);
  // Bytes left over count as a failure too. Without that check, a reader that skips a field at the
  // end of the record would go unnoticed.
  return stream.good() && stream.Remaining() == 0;
}

// Reads into a fresh waypoint, so a field that the version does not carry comes back with its
// default. A failed read is reported with the version, but the partly useful result is still
// returned and compared by the caller.
vdb::Waypoint_t RoundTrip(const vdb::Waypoint_t& w, std::uint16_t version, std::uint16_t dataVersion = 102) {
  vdb::Waypoint_t back;
  EXPECT_TRUE(ReadBody(WriteBody(w, version, dataVersion), version, back, dataVersion)) << version;
  return back;
}

// Overwrites four bytes in place without a bounds check, so offset + 4 must not exceed the size.
// The bytes go in host order, which has to be the order the stream uses.
void WptPutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A waypoint with no altitude, comment or proximity at data version 102 puts
// display mode, colour and symbol at these offsets.
constexpr std::size_t kModeOffset = 11, kColorOffset = 15, kSymbolOffset = 19;

// Each row gives a field, the value set, the format version and the value expected after the round
// trip. The rows sit in pairs around a limit: symbol 220 survives at 108 while 221 becomes 18, and
// symbol 139 survives at 105 while 140 becomes 18. The replacement depends on the value as well as
// the field: at 109, display mode 4 turns into 1 but 3 turns into 0.
TEST(WaypointStream, OlderVersionsGetTheNearestValue) {
  enum Field { kMode, kColor, kSymbol };
  struct Case {
    Field field;
    std::int32_t value;
    std::uint16_t version;
    std::int32_t expected;
  } cases[] = {
      {kMode, 4, 109, 1},     {kMode, 3, 109, 0},     {kMode, 4, 110, 4},     {kMode, 2, 105, 2},
      {kSymbol, 221, 108, 18}, {kSymbol, 220, 108, 220}, {kSymbol, 230, 109, 230},
      // Custom symbols reached the format with 109.
      {kSymbol, 500, 108, 18}, {kSymbol, 563, 107, 18}, {kSymbol, 500, 109, 500},
      {kSymbol, 140, 105, 18}, {kSymbol, 139, 105, 139}, {kSymbol, 140, 106, 140},
      {kColor, 17, 105, 0},   {kColor, 17, 106, 17},  {kColor, 16, 105, 16},
      // Values no reader accepts are written as the blank record's, so the
      // document still reads.
      {kMode, 5, 113, 1},     {kMode, -1, 113, 1},    {kColor, 18, 113, 0},   {kColor, -3, 113, 0},
      {kSymbol, 300, 113, 18}, {kSymbol, 249, 113, 18}, {kSymbol, 564, 113, 18}, {kSymbol, -1, 113, 18},
  };
  for (const Case& c : cases) {
    vdb::Waypoint_t w;
    // A pointer to member lets one loop set and check three different fields, all of them
    // std::int32_t.
    std::int32_t vdb::Waypoint_t::*member = c.field == kMode    ? &vdb::Waypoint_t::displayMode
                                            : c.field == kColor ? &vdb::Waypoint_t::color
                                                                : &vdb::Waypoint_t::symbol;
    w.*member = c.value;
    // The same member is read from the result. RoundTrip also fails if the replaced value is one
    // the reader refuses.
    EXPECT_EQ(RoundTrip(w, c.version).*member, c.expected) << c.field << " " << c.value << " at " << c.version;
  }
}

// The writer replaces bad values, so they can only reach the reader by patching the bytes after
// writing. The rows show two accepted symbol ranges, ending at 248 and running from 500 to 563,
// with 249 and 499 refused between them. The stored 0xFFFFFFFF is -1 as a signed colour, so the
// lower bound is tested as well.
TEST(WaypointStream, ValuesOutOfRangeFailTheReadAndKeepTheTarget) {
  struct Case {
    std::size_t offset;
    std::uint32_t stored;
    bool readable;
  } cases[] = {
      {kSymbolOffset, 300, false}, {kSymbolOffset, 249, false}, {kSymbolOffset, 499, false},
      {kSymbolOffset, 564, false}, {kSymbolOffset, 500, true},  {kSymbolOffset, 563, true},
      {kSymbolOffset, 248, true},  {kColorOffset, 18, false},   {kColorOffset, 0xFFFFFFFF, false},
      {kColorOffset, 17, true},    {kModeOffset, 5, false},     {kModeOffset, 4, true},
  };
  for (const Case& c : cases) {
    // The default waypoint has none of the optional parts that would shift the three offsets.
    Bytes bytes = WriteBody(vdb::Waypoint_t(), 119);
    WptPutU32(bytes, c.offset, c.stored);
    vdb::Waypoint_t target;
    target.comment = L"old";
    EXPECT_EQ(ReadBody(bytes, 119, target), c.readable) << c.offset << " " << c.stored;
    // The written comment is empty, so a successful read replaces "old" and a failed one must
    // leave it. A reader that filled the target before checking the values would break this.
    EXPECT_EQ(target.comment == L"old", !c.readable);
  }
}

// A half rounds up, so 12.5 is stored as 13 and 12.4 as 12. Values outside the unsigned 32-bit
// range take the nearest end: 1e12 is stored as 4294967295 and -5.0 as 0.
TEST(WaypointStream, EteIsRoundedAndClampedToU32) {
  struct Case {
    double ete;
    std::uint32_t stored;
  } cases[] = {{12.5, 13}, {12.4, 12}, {0.0, 0}, {4294967295.0, 4294967295u}, {1e12, 4294967295u}, {-5.0, 0}};
  for (const Case& c : cases) {
    vdb::Waypoint_t w;
    w.ete = c.ete;
    const Bytes bytes = WriteBody(w, 102);
    // The ETE follows the address and cross road texts, after the fixed fields.
    std::uint32_t stored = 0;
    // The sum is 19 + 11 = 30. It holds only while the texts in front are empty and no optional
    // value is set, since each of these would push the ETE further back.
    std::memcpy(&stored, bytes.data() + kSymbolOffset + 4 + 3 + 1 + 1 + 2, sizeof stored);
    EXPECT_EQ(stored, c.stored) << c.ete;
    EXPECT_EQ(RoundTrip(w, 102).ete, static_cast<double>(c.stored));
  }
}

// Gives the fields values that differ from their defaults, so a field lost in a round trip shows
// up in a comparison. A new stored field belongs here too, or the tests built on this waypoint
// will not cover it.
vdb::Waypoint_t FullWaypoint() {
  vdb::Waypoint_t w(geo::Position_t(123456, -654321, 12.5));
  // One accented letter and one Japanese character show whether text outside ASCII survives the
  // conversion to bytes and back.
  w.comment = L"Caf\u00e9 \u65e5";
  w.proximity = 50.0;
  w.displayMode = vdb::kDisplayImageAndName;
  w.color = vdb::Color_t::kTransparent;
  w.symbol = 563;
  w.temperature = -3.5;
  w.modifiedTime = glo::Time_t::FromSeconds(1'000'000'000);
  w.city = L"Town";
  w.state = L"State";
  w.facility = L"Shop";
  w.subclassCode = 0x1B;
  w.depth = 4.0;
  w.streetAddress = L"1 Road\nFlat 2";
  w.crossRoad = L"Lane";
  w.ete = 42;
  w.routeText = L"Turn";
  w.maneuver = std::uint8_t{7};
  // Set on purpose although it is not stored: the round trip has to bring back -1 instead of 9.
  w.routeData = 9;
  w.links = {L"http://a.example/", L"/tmp/b.jpg", L"c"};
  w.categories = 0x8001;
  w.phoneNumbers = {vdb::ContactInfo_t(L"555", std::wstring(L"Home")), vdb::ContactInfo_t(L"556")};
  w.country = L"Land";
  w.postalCode = L"12345";
  vdb::GeocacheData_t cache;
  cache.difficulty = std::wstring(L"2.5");
  w.geocache = cache;
  w.samples = 5;
  w.expiration = glo::Time_t::FromSeconds(2'000'000'000);
  return w;
}

TEST(WaypointStream, EveryFieldSurvivesTheCurrentVersion) {
  const vdb::Waypoint_t w = FullWaypoint();
  // Both data versions have to carry all of the content, including the text outside ASCII.
  for (std::uint16_t dataVersion : {101, 102}) {
    const vdb::Waypoint_t back = RoundTrip(w, 125, dataVersion);
    // Equality holds although routeData is 9 in one and -1 in the other, so the operator passes
    // over that field. The checks by field that follow do not depend on what the operator
    // compares.
    EXPECT_TRUE(back == w);
    EXPECT_EQ(back.ete, 42.0);
    EXPECT_EQ(back.routeText, L"Turn");
    EXPECT_EQ(back.maneuver.Get(), 7);
    EXPECT_EQ(back.modifiedTime.Get(), w.modifiedTime.Get());
    ASSERT_TRUE(back.geocache.IsSet());
    EXPECT_EQ(back.geocache.Get(), w.geocache.Get());
    // Route data stays in memory only.
    EXPECT_EQ(back.routeData, -1);
  }
}

// Writes one full waypoint at rising versions and checks on both sides of the steps where fields
// join the format. A field the version lacks must come back as its default, and must not disturb
// the fields read after it.
TEST(WaypointStream, FieldsOfLaterVersionsAreLeftOut) {
  const vdb::Waypoint_t w = FullWaypoint();
  const vdb::Waypoint_t at105 = RoundTrip(w, 105);
  EXPECT_TRUE(at105.links.empty());
  EXPECT_EQ(at105.categories, 0);
  EXPECT_FALSE(at105.temperature.IsSet());
  EXPECT_FALSE(at105.modifiedTime.IsSet());
  const vdb::Waypoint_t at108 = RoundTrip(w, 108);
  // At 108 only the first of the three links is kept.
  EXPECT_EQ(at108.links, std::vector<std::wstring>{L"http://a.example/"});
  EXPECT_EQ(at108.categories, 0x8001);
  EXPECT_TRUE(at108.phoneNumbers.empty());
  const vdb::Waypoint_t at110 = RoundTrip(w, 110);
  EXPECT_EQ(at110.phoneNumbers, w.phoneNumbers);
  EXPECT_TRUE(at110.maneuver.IsSet());
  EXPECT_FALSE(at110.geocache.IsSet());
  const vdb::Waypoint_t at118 = RoundTrip(w, 118);
  EXPECT_TRUE(at118.geocache.IsSet());
  EXPECT_FALSE(at118.samples.IsSet());
  // An empty first link at 106 to 108 is no link.
  vdb::Waypoint_t emptyFirst;
  // The second link is lost as well, because these versions have room for one link and take it
  // from the front of the list.
  emptyFirst.links = {L"", L"x"};
  EXPECT_TRUE(RoundTrip(emptyFirst, 107).links.empty());
}

// Tries every proper prefix of a full record, from zero bytes to one byte short, so the cut falls
// inside each field once. The reader must notice the missing bytes wherever they are and hand over
// nothing of what it had already read.
TEST(WaypointStream, CutStreamsKeepTheTarget) {
  const Bytes bytes = WriteBody(FullWaypoint(), 125);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    vdb::Waypoint_t target;
    target.comment = L"old";
    EXPECT_FALSE(ReadBody(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), 125, target));
    EXPECT_EQ(target.comment, L"old") << size;
  }
}

// A stored count cannot be believed before it is compared with the bytes that are left. Reserving
// room for 0xFFFFFFFF links first would exhaust memory instead of failing the read.
TEST(WaypointStream, HugeCountsFailBeforeAnyAllocation) {
  vdb::Waypoint_t w;
  Bytes bytes = WriteBody(w, 109);
  // At 109 an empty waypoint ends with: ETE, route text, link count,
  // categories, temperature, time, phone count, country, postal code.
  const std::size_t linkCount = bytes.size() - (2 + 1 + 1 + 4 + 1 + 1) - 4;
  WptPutU32(bytes, linkCount, 0xFFFFFFFF);
  vdb::Waypoint_t target;
  EXPECT_FALSE(ReadBody(bytes, 109, target));
}

// The limit is inclusive and holds for each axis by itself. The pair (-325, -325) matches although
// the straight distance is about 460, so it is a box and not a circle.
TEST(WaypointMatch, PositionsWithin325SemicirclesMatch) {
  struct Case {
    std::int32_t dLat, dLon;
    bool matches;
  } cases[] = {{325, 0, true}, {326, 0, false}, {0, 325, true}, {0, -326, false}, {-325, -325, true}};
  for (const Case& c : cases) {
    vdb::Waypoint_t a(geo::Position_t(1000, 2000));
    vdb::Waypoint_t b(geo::Position_t(1000 + c.dLat, 2000 + c.dLon));
    EXPECT_EQ(a.Matches(b), c.matches) << c.dLat << " " << c.dLon;
  }
  // Across the date line the difference is the short way round.
  vdb::Waypoint_t east(geo::Position_t(0, 0x7FFFFFFF - 100));
  vdb::Waypoint_t west(geo::Position_t(0, -0x7FFFFFFF + 100));
  EXPECT_TRUE(east.Matches(west));
}

// Matches is the looser comparison: it disregards carriage returns, while == compares the comments
// exactly.
TEST(WaypointMatch, CommentsDifferingOnlyInCarriageReturnsMatchButAreNotEqual) {
  vdb::Waypoint_t a, b;
  a.comment = L"line 1\r\nline 2";
  b.comment = L"line 1\nline 2";
  EXPECT_TRUE(a.Matches(b));
  EXPECT_FALSE(a == b);
  // A comment that consists of nothing but a carriage return counts as empty.
  vdb::Waypoint_t empty, onlyCr;
  onlyCr.comment = L"\r";
  EXPECT_TRUE(empty.Matches(onlyCr));
  b.comment = L"other";
  EXPECT_FALSE(a.Matches(b));
}

// A field that one side lacks cannot cause a mismatch. The test fills in the other side step by
// step, making each value agree again before it turns to the next, so that each failure has a
// single cause.
TEST(WaypointMatch, MissingFieldsAreNotCompared) {
  vdb::Waypoint_t a, b;
  a.city = L"Town";
  a.proximity = 10.0;
  a.links = {L"x"};
  // The other waypoint keeps its default colour, so the match shows that colours are not compared.
  a.color = 3;
  EXPECT_TRUE(a.Matches(b));
  b.city = L"Other";
  EXPECT_FALSE(a.Matches(b));
  b.city = L"Town";
  // Proximities are compared with a tolerance: a difference of 0.00005 passes and one of 0.001
  // does not.
  b.proximity = 10.00005;
  EXPECT_TRUE(a.Matches(b));
  b.proximity = 10.001;
  EXPECT_FALSE(a.Matches(b));
  b.proximity = 10.0;
  // Unlike the colour, the symbol does take part in the match.
  b.symbol = 18;
  EXPECT_FALSE(a.Matches(b));
}

// Only spaces at the end go. The tab stops the trimming, so the space before it stays, and so do
// the leading spaces. A comment of spaces alone becomes empty.
TEST(Waypoint, SetCommentDropsTrailingBlanksOnly) {
  vdb::Waypoint_t w;
  w.SetComment(L"  text \t  ");
  EXPECT_EQ(w.comment, L"  text \t");
  w.SetComment(L"   ");
  EXPECT_EQ(w.comment, L"");
}

// The comment takes a different path from the other arguments: its trailing blanks go and its
// capitals may be changed, while city, state and the other texts are kept as given.
TEST(Waypoint, FullConstructorFillsTheGivenFields) {
  const geo::Position_t position(100, -200, 12.5);
  const std::vector<std::wstring> links{L"http://example.org/a", L"/tmp/b.jpg"};
  const std::vector<vdb::ContactInfo_t> phones{vdb::ContactInfo_t(L"555-0100", std::wstring(L"Home"))};
  const vdb::Waypoint_t w(position, L"OLD MILL OF THE WOODS  ", 30.0, vdb::kDisplaySymbol, 5, 61, L"Springfield",
                          L"OR", L"Mill", 7, -3.5, L"1 Main St\nBack door", L"Elm St", 42.0, links, phones);
  // The expected text depends on the language of the user running the test, so it is worked out
  // with the same locale query instead of being fixed. In a mixed-case language the small words
  // "of the" stay in lower case.
  const bool mixed = mpl::IsMixedCaseLanguage(win::GetUserLocale());
  EXPECT_EQ(w.comment, mixed ? L"Old Mill of the Woods" : L"OLD MILL OF THE WOODS");
  EXPECT_TRUE(w.position == position);
  EXPECT_TRUE(w.proximity == glo::Optional_t<double>(30.0));
  EXPECT_EQ(w.displayMode, vdb::kDisplaySymbol);
  EXPECT_EQ(w.color, 5);
  EXPECT_EQ(w.symbol, 61);
  EXPECT_EQ(w.city, L"Springfield");
  EXPECT_EQ(w.state, L"OR");
  EXPECT_EQ(w.facility, L"Mill");
  EXPECT_EQ(w.subclassCode, 7);
  EXPECT_TRUE(w.depth == glo::Optional_t<double>(-3.5));
  EXPECT_EQ(w.streetAddress, L"1 Main St\nBack door");
  EXPECT_EQ(w.crossRoad, L"Elm St");
  EXPECT_EQ(w.ete, 42.0);
  EXPECT_EQ(w.links, links);
  EXPECT_EQ(w.phoneNumbers, phones);
  // Everything else starts empty.
  EXPECT_FALSE(w.modifiedTime.IsSet() || w.temperature.IsSet() || w.maneuver.IsSet() || w.geocache.IsSet() ||
               w.samples.IsSet() || w.expiration.IsSet());
  EXPECT_TRUE(w.routeText.empty() && w.country.empty() && w.postalCode.empty());
  EXPECT_EQ(w.routeData, -1);
  EXPECT_EQ(w.categories, 0);
  EXPECT_TRUE(w.thumbnail.GetPath().empty() && !w.thumbnail.HasImage());
  // The links are taken as they are: no thumbnail is looked for.
  EXPECT_TRUE(RoundTrip(w, 113) == w);
}

// ---------------------------------------------------------------------------

Bytes WriteKey(const vdb::WaypointId_t& key, std::uint16_t version) {
  // Keys are written and read with data version 102 throughout; only the format version varies.
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, 102);
  key.Write(out);
  return stream.GetData();
}

// Works like ReadBody: a read that leaves bytes behind is a failure.
bool ReadKey(const Bytes& bytes, std::uint16_t version, vdb::WaypointId_t& target) {
  bin::stringstream stream(bytes);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, 102);
  target.Read(in);
  return stream.good() && stream.Remaining() == 0;
}

// Format 109 is the first to keep types 13 and 14. Before it they are written as 0, while 12
// passes unchanged at 108.
TEST(WaypointIdStream, TypesOf13AndMoreBecomeUserWaypointsBefore109) {
  struct Case {
    std::int32_t type;
    std::uint16_t version;
    std::int32_t expected;
  } cases[] = {{13, 108, 0}, {14, 108, 0}, {12, 108, 12}, {13, 109, 13}, {14, 125, 14}};
  for (const Case& c : cases) {
    vdb::WaypointId_t key(vdb::Name_t(L"A"));
    key.type = c.type;
    vdb::WaypointId_t back;
    ASSERT_TRUE(ReadKey(WriteKey(key, c.version), c.version, back));
    EXPECT_EQ(back.type, c.expected) << c.type << " at " << c.version;
  }
}

// The name is given with blanks around it and comes back without them, yet the keys still count as
// the same. 0xBEEF needs both bytes of number3, so a one-byte write would be noticed.
TEST(WaypointIdStream, AllPartsRoundTrip) {
  const vdb::WaypointId_t key(vdb::Name_t(L" Fix "), 4, L"K5", 1, 2, {0x1F, 1, 2, 3, 4, 5, 6, 7}, 0xBEEF, 9);
  vdb::WaypointId_t back;
  ASSERT_TRUE(ReadKey(WriteKey(key, 109), 109, back));
  EXPECT_TRUE(back.IsSameKey(key));
  EXPECT_EQ(back.GetName().GetText(), L"Fix");
  EXPECT_EQ(back.regionCode, L"K5");
  EXPECT_EQ(back.number3, 0xBEEF);
}

TEST(WaypointIdStream, TypeAbove14FailsAndKeepsTheTarget) {
  vdb::WaypointId_t key(vdb::Name_t(L"A"));
  Bytes bytes = WriteKey(key, 109);
  // The type follows the two bytes of the name. 15 is the first value past the highest type, 14.
  WptPutU32(bytes, 2, 15);  // after "A\0"
  vdb::WaypointId_t target(vdb::Name_t(L"old"));
  EXPECT_FALSE(ReadKey(bytes, 109, target));
  EXPECT_EQ(target.GetName().GetText(), L"old");
}

// A key as the oldest formats stored it: name, type, region, number1,
// number2, 8 subclass bytes, number3 (one byte up to 100), number4 (from 103).
Bytes OldKey(std::uint16_t version, std::uint8_t firstSubclass, std::uint32_t number2, std::uint32_t number4) {
  bin::stringstream stream;
  // The explicit types fix how many bytes each number takes, so they must not be replaced by plain
  // literals. The name is the letter A and its terminating zero, and the region is an empty text.
  stream << std::uint8_t{'A'} << std::uint8_t{0} << std::uint32_t{10} << std::uint8_t{0} << std::uint32_t{1}
         << number2 << firstSubclass;
  for (int i = 0; i < 7; ++i) stream << std::uint8_t{0xFF};
  if (version <= 100)
    stream << std::uint8_t{5};
  else
    stream << std::uint16_t{5};
  if (version >= 103) stream << number4;
  return stream.GetData();
}

// The stored number2 is 7 in each case. At 102, a first subclass byte of 0x21 or 0x1F moves the 7
// to number4 and leaves 0xFFFFFFFF in number2; with 0x20 the numbers stay put. At 103 and 100
// nothing moves, even with 0x21.
TEST(WaypointIdStream, Format102SwapsTheNumbersOfRouteCalculationPointsOnly) {
  struct Case {
    std::uint16_t version;
    std::uint8_t firstSubclass;
    std::uint32_t number2, number4;
  } cases[] = {
      {102, 0x21, 0xFFFFFFFF, 7},
      {102, 0x1F, 0xFFFFFFFF, 7},
      {102, 0x20, 7, 0xFFFFFFFF},
      {103, 0x21, 7, 0xFFFFFFFF},
      {100, 0x21, 7, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    vdb::WaypointId_t back;
    // The last number passed is written only from 103 on. For the older rows, the 0xFFFFFFFF seen
    // in the result is the value the reader supplies for the number the stream lacks.
    ASSERT_TRUE(ReadKey(OldKey(c.version, c.firstSubclass, 7, 0xFFFFFFFF), c.version, back));
    EXPECT_EQ(back.number2, c.number2) << c.version << " " << int(c.firstSubclass);
    EXPECT_EQ(back.number4, c.number4) << c.version << " " << int(c.firstSubclass);
    EXPECT_EQ(back.number3, 5);
    EXPECT_EQ(back.type, 10);
  }
}

// Seven bytes are too few, so the vector keeps its single old element; eight bytes replace it and
// set its size to 8. Parentheses and braces differ here: Bytes(8, 2) is eight twos, Bytes{1} is
// one element.
TEST(WaypointIdStream, ReadSubclassNeedsAllEightBytes) {
  std::vector<std::uint8_t> subclass{1};
  bin::stringstream shortStream(Bytes(7, 0));
  vdb::ReadSubclass(shortStream, subclass);
  EXPECT_EQ(subclass, Bytes{1});
  bin::stringstream full(Bytes(8, 2));
  vdb::ReadSubclass(full, subclass);
  EXPECT_EQ(subclass, Bytes(8, 2));
}

TEST(RegionCodes, CodesAndNames) {
  const auto& names = vdb::GetRegionNames();
  EXPECT_EQ(names.size(), vdb::kRegionCodeCount);
  EXPECT_EQ(names.at(L"K5"), L"United States of America");
  EXPECT_EQ(names.at(L"PH"), L"United States of America");
  EXPECT_EQ(names.at(L"ED"), L"Germany");
  EXPECT_EQ(names.at(L"ET"), L"Germany");
  EXPECT_EQ(names.at(L"WB"), L"Brunei/Malaysia");
  EXPECT_EQ(names.at(L"WM"), L"Malaysia");
  // This code is a letter and a blank. The blank belongs to the key, so a lookup with "P" alone
  // finds nothing, and lookups also distinguish upper from lower case.
  EXPECT_EQ(names.at(L"P "), L"Oakland Octa");
  EXPECT_EQ(names.count(L"P"), 0u);
  EXPECT_EQ(names.count(L"k1"), 0u);
  EXPECT_EQ(vdb::GetRegionCode(0), L"AG");
  // Codes are also reached by index, so inserting or reordering entries would change the code an
  // existing index gives. K1 to K7 fill the seven places 78 to 84.
  EXPECT_EQ(vdb::GetRegionCode(78), L"K1");
  EXPECT_EQ(vdb::GetRegionCode(84), L"K7");
  EXPECT_EQ(vdb::GetRegionCode(149), L"P ");
  EXPECT_EQ(vdb::GetRegionCode(249), L"ZY");
  // 250 is one past the last index. The failure must be the assertion type and carry this exact
  // source name and line; reaching ADD_FAILURE means that nothing was thrown.
  try {
    vdb::GetRegionCode(250);
    ADD_FAILURE();
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "VDB_WaypointId");
    EXPECT_EQ(e.GetLine(), 282);
  }
}

TEST(Colors, TableAndScreenColours) {
  const auto& table = vdb::GetColorTable();
  // Stops the test at a wrong size, before the first and last entries are taken. 18 distinct keys
  // running from 0 to 17 leave no gap.
  ASSERT_EQ(table.size(), 18u);
  EXPECT_EQ(table.begin()->first, 0);
  EXPECT_EQ(table.rbegin()->first, 17);
  EXPECT_EQ(table.at(0).name, L"Default");
  EXPECT_EQ(table.at(17).name, L"Transparent");
  EXPECT_EQ(vdb::Color_t::GetRgb(13), (vdb::Color_t::Rgb_t{64, 64, 255}));
  EXPECT_EQ(vdb::Color_t::GetRgb(12), (vdb::Color_t::Rgb_t{240, 240, 0}));
  EXPECT_EQ(vdb::Color_t::GetRgb(14), (vdb::Color_t::Rgb_t{254, 1, 254}));
  // The packed form has red in the lowest byte and blue in the third: 64, 64, 255 gives 0x40, 0x40
  // and 0xFF, hence 0x00FF4040.
  EXPECT_EQ(vdb::Color_t::GetRgb(13).ToColorRef(), 0x00FF4040u);
  // Tries the first index past each end of the table.
  for (std::int32_t bad : {18, -1}) {
    try {
      vdb::Color_t::GetRgb(bad);
      ADD_FAILURE() << bad;
    } catch (const glo::OutOfRange_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "VDB_Color");
      EXPECT_EQ(e.GetLine(), 85);
    }
  }
}

// The 15 types are 0 to 14, the same upper limit that reading a key enforces.
TEST(WaypointTypes, NamesOfTypesAndDisplayModes) {
  EXPECT_EQ(vdb::GetWaypointTypeName(0), L"User Waypoint");
  EXPECT_EQ(vdb::GetWaypointTypeName(1), L"Airport");
  EXPECT_EQ(vdb::GetWaypointTypeName(13), L"POI");
  EXPECT_EQ(vdb::GetWaypointTypeName(14), L"Photo");
  EXPECT_EQ(vdb::GetWaypointTypeNames().size(), 15u);
  EXPECT_THROW(vdb::GetWaypointTypeName(15), glo::OutOfRange_t);
  EXPECT_THROW(vdb::GetWaypointTypeName(-1), glo::OutOfRange_t);
  const auto& modes = vdb::GetDisplayModeNames();
  ASSERT_EQ(modes.size(), 5u);
  std::int32_t expected = 0;
  // The modes must come in rising order without a gap, from 0 to 4.
  for (const auto& [mode, name] : modes) EXPECT_EQ(mode, expected++);
  EXPECT_EQ(vdb::GetDisplayModeName(4), L"Image & Name");
  EXPECT_EQ(vdb::GetDisplayModeName(1), L"Symbol & Name");
  EXPECT_THROW(vdb::GetDisplayModeName(5), glo::OutOfRange_t);
}

}  // namespace

namespace {

// Stands in for a route calculation node with just the maneuver and the key under control; the
// other answers are zero or empty. That is enough because the test checks only what the waypoint
// key takes from those two.
class FakeNode_t : public mpl::AbstNode_t {
 public:
  explicit FakeNode_t(std::uint8_t maneuver) : m_maneuver(maneuver) {}
  std::unique_ptr<mpl::AbstNode_t> Clone() const override { return std::make_unique<FakeNode_t>(*this); }
  std::wstring GetDescription() const override { return {}; }
  std::uint32_t GetRoadNumber() const override { return 0; }
  std::uint32_t GetRoadWord() const override { return 0; }
  std::uint16_t GetLineType() const override { return 0; }
  std::uint32_t GetNodeId() const override { return 0; }
  mpl::Link_t::Iterator_t GetLinkPosition(const mpl::Link_t& link) const override { return link.Begin(); }
  geo::Position_t GetPosition() const override { return {}; }
  std::uint32_t GetMapId() const override { return 0; }
  mpl::Maneuver_t GetManeuver() const override { return mpl::Maneuver_t::FromByte(m_maneuver); }
  std::uint32_t GetLength() const override { return 0; }
  std::uint32_t GetRoadOffset() const override { return 0; }
  double GetTime() const override { return 0; }
  Key_t MakeKey() const override {
    Key_t key{};
    // Each byte holds 0xA0 plus its own index, so a value in the result tells which key bytes it
    // came from. Byte 8 is then replaced by the kind derived from the maneuver, as that byte
    // selects the sort of point.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(0xA0 + i);
    key[8] = KeyKindOf(GetManeuver());
    return key;
  }

 private:
  std::uint8_t m_maneuver;
};

}  // namespace

// The four maneuvers lie on both sides of the edges 19/20 and 23/24: the outer two give type 10
// with 0x1F, the inner two type 12 with 0x21.
TEST(WaypointId, FromARouteCalculationNode) {
  struct Case {
    std::uint8_t maneuver;
    std::int32_t type;
    std::uint8_t firstSubclassByte;
  };
  for (const Case c : {Case{19, 10, 0x1F}, Case{20, 12, 0x21}, Case{23, 12, 0x21}, Case{24, 10, 0x1F}}) {
    SCOPED_TRACE(static_cast<int>(c.maneuver));
    const vdb::WaypointId_t key{FakeNode_t(c.maneuver)};
    EXPECT_EQ(key.GetName().GetText(), L"");
    EXPECT_EQ(key.type, c.type);
    EXPECT_EQ(key.regionCode, L"");
    // Key bytes 0 to 3, lowest first, form number1, and bytes 4 to 7 form number4. number2 does
    // not come from the key and is 0xFFFFFFFF.
    EXPECT_EQ(key.number1, 0xA3A2A1A0u);
    EXPECT_EQ(key.number2, 0xFFFFFFFFu);
    // Taken from key bytes 12 and 13, which also appear in the subclass as 0xAC and 0xAD.
    EXPECT_EQ(key.number3, 0xADACu);
    EXPECT_EQ(key.number4, 0xA7A6A5A4u);
    EXPECT_EQ(key.subclass, (Bytes{c.firstSubclassByte, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF}));
    EXPECT_TRUE(key.IsAutoRoutePoint());
  }
}
