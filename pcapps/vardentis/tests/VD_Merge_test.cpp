// Merging a database into the document with the replace questions, and the
// waypoint vector with its clipboard entries.

#include <gtest/gtest.h>

#include <map>

#include "VD_TestKeys.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_MergeDatabase.h"
#include "VD_TestHost.h"
#include "VD_WaypointVector.h"
#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "art/ART_RouteExceptions.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_DocErrors.h"
#include "vdb/records/VDB_DocInfo.h"

namespace {

using vdapptest::Wpt;
using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::TrackNorthFrom;

using vdapptest::FakeHost_t;


// The longitude is the same for every waypoint, so two of them differ only by the latitude given,
// and the tests can tell by it which side a waypoint came from.
vdb::Waypoint_t WaypointAt(std::int32_t lat) { return vdb::Waypoint_t(geo::Position_t(lat, 5000)); }

vdb::Route_t RouteThrough(const std::vector<std::wstring>& names) {
  vdb::Route_t route;
  for (const std::wstring& name : names) route.points.emplace_back(Wpt(name));
  return route;
}

// Records the questions and answers them in turn (closing the dialog, 2,
// once the answers run out).
struct Questions_t {
  std::vector<std::pair<std::wstring, std::wstring>> asked;
  std::vector<int> answers;
  // The callback holds a pointer to this object, which therefore has to outlive the merge. The
  // question is stored before the answer is picked: with answers {6, 7} the first call returns 6,
  // the second 7 and the third 2.
  vd::MergeQuestion_t Ask() {
    return [this](const std::wstring& message, const std::wstring& caption) {
      asked.emplace_back(message, caption);
      return asked.size() <= answers.size() ? answers[asked.size() - 1] : 2;
    };
  }
};

// Direct legs mark every path direct; a calculation marks them as roads,
// or is cancelled while cancelCalculation holds.
struct Router_t {
  std::vector<std::string> calls;
  bool cancelCalculation = false;
  vd::RouteLegs_t Legs() {
    // The log names the route's first point, not the route, so a route needs at least one point.
    // Copying wide characters into a narrow string works here because the names are plain ASCII.
    return [this](vdb::Route_t& route, bool calculate) {
      calls.push_back(std::string(route.points.front().key.GetName().GetText().begin(),
                                  route.points.front().key.GetName().GetText().end()) +
                      (calculate ? " calculate" : " direct"));
      // Thrown after the call is logged and before a path is touched, so a cancelled calculation
      // shows in the calls but leaves the legs as the direct pass set them.
      if (calculate && cancelCalculation) throw art::RouteAborted_t(__FILE__, __LINE__);
      for (vdb::RoutePoint_t& point : route.points) point.path.type = calculate ? vdb::Path_t::kRoad : vdb::Path_t::kDirect;
    };
  }
};

class MergeTest : public testing::Test {
 protected:
  // Tests that loop over cases also call this by hand to start each case with an empty document.
  void SetUp() override { m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32); }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  void Merge(const vdb::Database_t& source) {
    // No target is passed: the merge goes into the current document, which is the one SetUp made.
    // Ending the transaction afterwards closes the whole merge as a single undo step.
    vd::MergeDatabase(source, m_questions.Ask(), m_router.Legs());
    Db().EndTransaction();
  }
  // Document and source both hold waypoint W, route R and track T, each
  // different on the two sides.
  vdb::Database_t MakeClashes() {
    // X is equal on both sides and raises no question, and Y exists only in the source. That
    // leaves one clash of each kind: W, R and T.
    Db().InsertWaypoint(Wpt(L"W"), WaypointAt(100));
    Db().InsertWaypoint(Wpt(L"X"), WaypointAt(300000));
    vdb::Route_t route = RouteThrough({L"X", L"W"});
    Db().InsertRouteAsIs(Rte(L"R"), route);
    vdb::Track_t track = TrackNorthFrom(0, 3);
    Db().InsertTrack(Trk(L"T"), track);
    Db().EndTransaction();
    vdb::Database_t source(vdb::Name_t(L""), 32);
    source.InsertWaypoint(Wpt(L"W"), WaypointAt(900000));
    source.InsertWaypoint(Wpt(L"X"), WaypointAt(300000));
    source.InsertWaypoint(Wpt(L"Y"), WaypointAt(600000));
    vdb::Route_t other = RouteThrough({L"W", L"Y"});
    source.InsertRouteAsIs(Rte(L"R"), other);
    vdb::Track_t longer = TrackNorthFrom(50000, 5);
    source.InsertTrack(Trk(L"T"), longer);
    return source;
  }
  // These three checks rely on the values of MakeClashes: latitude 900000 against 100, a route
  // starting at W against one starting at X, and five track points against three.
  bool WaypointReplaced() { return Db().FindWaypoint(Wpt(L"W"))->position.GetLatitude() == 900000; }
  bool RouteReplaced() { return Db().FindRoute(Rte(L"R"))->points.front().key.GetName().GetText() == L"W"; }
  bool TrackReplaced() { return Db().FindTrack(Trk(L"T"))->GetPointCount() == 5; }

  FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
  Questions_t m_questions;
  Router_t m_router;
};

TEST_F(MergeTest, AnEqualWaypointAsksNothingAndChangesNothing) {
  Db().InsertWaypoint(Wpt(L"Summit"), WaypointAt(100));
  Db().EndTransaction();
  // Merge ends the transaction even when nothing was changed, so the equal size afterwards also
  // shows that an empty transaction adds no undo step.
  const std::size_t undo = m_document->GetUndoJournal().GetSize();
  vdb::Database_t source(vdb::Name_t(L""), 32);
  source.InsertWaypoint(Wpt(L"Summit"), WaypointAt(100));
  Merge(source);
  EXPECT_TRUE(m_questions.asked.empty());
  EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo);
}

TEST_F(MergeTest, ClashesAskWithTheirKindsTexts) {
  Db().InsertWaypoint(Wpt(L"Summit"), WaypointAt(100));
  Db().EndTransaction();
  vdb::Database_t source = MakeClashes();
  source.InsertWaypoint(Wpt(L"Summit"), WaypointAt(700));
  Merge(source);
  // No answers are set, so each question gets 2, which settles just the record at hand. All four
  // clashes are therefore asked about, waypoints first, then the route, then the track.
  ASSERT_EQ(m_questions.asked.size(), 4u);
  EXPECT_EQ(m_questions.asked[0].first,
            L"The waypoint \"Summit\" already exists in the document.  Would you like to replace it?");
  EXPECT_EQ(m_questions.asked[0].second, L"Replace Waypoint?");
  EXPECT_EQ(m_questions.asked[1].first.substr(0, 14), L"The waypoint \"");
  EXPECT_EQ(m_questions.asked[2].first, L"The route \"R\" already exists in the document.  Would you like to replace it?");
  EXPECT_EQ(m_questions.asked[2].second, L"Replace Route?");
  EXPECT_EQ(m_questions.asked[3].first, L"The track \"T\" already exists in the document.  Would you like to replace it?");
  EXPECT_EQ(m_questions.asked[3].second, L"Replace Track?");
}

TEST_F(MergeTest, AnswersHoldForOneRecordOrForTheRestOfTheMerge) {
  struct Case_t {
    const char* name;
    std::vector<int> answers;
    std::size_t questions;
    bool waypoint, route, track;
  };
  // 6 and 7 answer yes and no for one record, 4115 and 4116 for all that remain. In the last case
  // 6 replaces the waypoint, then 4116 at the route keeps it and also the track, which is no
  // longer asked about. In the third the track's question finds no answer left and gets 2, which
  // keeps the track.
  const Case_t cases[] = {
      {"yes to all", {4115}, 1, true, true, true},
      {"no to all", {4116}, 1, false, false, false},
      {"yes, no, closed", {6, 7}, 3, true, false, false},
      {"no, yes, yes", {7, 6, 6}, 3, false, true, true},
      {"yes, then no to all", {6, 4116}, 2, true, false, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // Released before SetUp because make_unique builds the new document before the assignment
    // destroys the old one; without this, two documents would exist at once.
    m_document.reset();
    m_document.reset();
    SetUp();
    // Starts with an empty list of questions as well, since the answers are picked by the number
    // of questions asked so far.
    m_questions = Questions_t{{}, c.answers};
    Merge(MakeClashes());
    EXPECT_EQ(m_questions.asked.size(), c.questions);
    EXPECT_EQ(WaypointReplaced(), c.waypoint);
    EXPECT_EQ(RouteReplaced(), c.route);
    EXPECT_EQ(TrackReplaced(), c.track);
    EXPECT_TRUE(Db().HasWaypoint(Wpt(L"Y")));  // new records come in any case
  }
}

TEST_F(MergeTest, RoutesThroughAClashingWaypointAreWorkedOutAgainAndACancelLeavesThemDirect) {
  Db().InsertWaypoint(Wpt(L"W"), WaypointAt(100));
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    // The letter's code sets the waypoints apart: A lies at latitude 65000, B at 66000 and C at
    // 67000.
    Db().InsertWaypoint(Wpt(name), WaypointAt(name[0] * 1000));
    vdb::Route_t route = RouteThrough({name, L"W"});
    // Starts as a road leg so that the check for direct legs after the cancel proves a change and
    // does not merely find the default.
    route.points.front().path.type = vdb::Path_t::kRoad;
    Db().InsertRouteAsIs(Rte(std::wstring(L"Via ") + name), route);
  }
  Db().EndTransaction();
  vdb::Database_t source(vdb::Name_t(L""), 32);
  source.InsertWaypoint(Wpt(L"W"), WaypointAt(900000));
  m_questions.answers = {7};  // the document's waypoint is kept
  m_router.cancelCalculation = true;
  Merge(source);
  EXPECT_FALSE(WaypointReplaced());
  // Each route first gets direct legs and then a calculation. The cancel at A ends the
  // calculations for the rest of the merge, but B and C still get their direct legs.
  EXPECT_EQ(m_router.calls, (std::vector<std::string>{"A direct", "A calculate", "B direct", "C direct"}));
  for (const auto& [key, route] : Db().GetRoutes()) {
    for (const vdb::RoutePoint_t& point : route.points) EXPECT_EQ(point.path.type, vdb::Path_t::kDirect);
  }

  // Without a cancel every route is calculated.
  m_router = Router_t{};
  // W still differs, so it is asked about again. The only answer was used up by the first merge,
  // so this one gets 2, which also keeps the waypoint. Three routes with two calls each make the
  // six.
  Merge(source);
  EXPECT_EQ(m_router.calls.size(), 6u);
  EXPECT_EQ(Db().FindRoute(Rte(L"Via C"))->points.front().path.type, vdb::Path_t::kRoad);
}

TEST_F(MergeTest, TracksAndMapsComeInAndOneUndoTakesTheWholeMergeBack) {
  Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  vdb::Track_t kept = TrackNorthFrom(0, 2);
  Db().InsertTrack(Trk(L"T"), kept);
  Db().EndTransaction();
  vdb::Database_t source(vdb::Name_t(L""), 32);
  source.InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  source.InsertMap(vdb::Map_t(2, L"South", 7, L"Topo", L"M"));
  // The tracks have 2, 4 and 7 points, so a point count alone tells which of them the document
  // holds.
  vdb::Track_t replacing = TrackNorthFrom(9000, 4), added = TrackNorthFrom(0, 7);
  source.InsertTrack(Trk(L"T"), replacing);
  source.InsertTrack(Trk(L"New"), added);
  source.InsertWaypoint(Wpt(L"P"), WaypointAt(5));
  m_questions.answers = {6};
  Merge(source);
  ASSERT_EQ(m_questions.asked.size(), 1u);  // the track; maps are never asked about
  EXPECT_EQ(Db().FindTrack(Trk(L"T"))->GetPointCount(), 4u);
  EXPECT_EQ(Db().FindTrack(Trk(L"New"))->GetPointCount(), 7u);
  EXPECT_EQ(Db().GetMaps().size(), 2u);

  // A single undo is enough because Merge ended one transaction around the replaced track, the new
  // track, the waypoint and the map.
  m_document->OnEditUndo();
  EXPECT_EQ(Db().FindTrack(Trk(L"T"))->GetPointCount(), 2u);
  EXPECT_FALSE(Db().HasTrack(Trk(L"New")));
  EXPECT_FALSE(Db().HasWaypoint(Wpt(L"P")));
  EXPECT_EQ(Db().GetMaps().size(), 1u);
}

// The map set's name: a name given on the other side comes in where the
// document's is made from its maps, a name the document's user gave stays,
// and an undo takes the name back with the merge.
TEST_F(MergeTest, AMapSetNameGivenOnTheOtherSideComesInUnlessTheDocumentsUserNamedItsOwn) {
  const struct {
    const char* what;
    std::optional<std::wstring> documentName;  // given by the document's user
    std::optional<std::wstring> sourceName;    // given on the other side
    std::wstring after;
    bool automaticAfter;
  } cases[] = {
      {"named there, automatic here", std::nullopt, L"RIDE SET", L"RIDE SET", false},
      {"named on both sides", L"MY MAPS", L"RIDE SET", L"MY MAPS", false},
      {"automatic on both sides", std::nullopt, std::nullopt, L"North, South", true},
      {"named here only", L"MY MAPS", std::nullopt, L"MY MAPS", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_document.reset();
    SetUp();
    Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
    if (c.documentName) Db().SetVolumeLabel(vdb::VolumeLabel_t(*c.documentName, false));
    Db().EndTransaction();
    // Taken before the merge, since the automatic name changes with the maps and the undo has to
    // bring back both the text and the automatic flag.
    const vdb::VolumeLabel_t before = Db().GetVolumeLabel();
    vdb::Database_t source(vdb::Name_t(L""), 32);
    source.InsertMap(vdb::Map_t(2, L"South", 7, L"Topo", L"M"));
    if (c.sourceName) source.SetVolumeLabel(vdb::VolumeLabel_t(*c.sourceName, false));
    Merge(source);
    EXPECT_EQ(Db().GetVolumeLabel().text, c.after);
    EXPECT_EQ(Db().GetVolumeLabel().automatic, c.automaticAfter);
    m_document->OnEditUndo();
    EXPECT_EQ(Db().GetVolumeLabel().text, before.text);
    EXPECT_EQ(Db().GetVolumeLabel().automatic, before.automatic);
  }
}

TEST_F(MergeTest, TheStandInRouterGivesDirectLegsBetweenViaPoints) {
  for (const wchar_t* name : {L"A", L"B"}) Db().InsertWaypoint(Wpt(name), WaypointAt(name[0] * 10000));
  // A point an earlier calculation put between the via points.
  vdb::WaypointId_t generated = Wpt(L"Turn");
  // The type and subclass set this key apart from the via points made by Wpt, and the router is
  // expected to drop the point whether or not it is asked to calculate.
  generated.type = 10;
  generated.subclass = {0x21, 0, 0, 0, 0, 0, 0, 0};
  Db().InsertWaypoint(generated, WaypointAt(660000));
  vdb::Route_t route;
  route.points.emplace_back(Wpt(L"A"));
  route.points.emplace_back(generated);
  route.points.emplace_back(Wpt(L"B"));
  for (bool calculate : {false, true}) {
    // The router changes the route in place, so each pass works on its own copy with all three
    // points.
    vdb::Route_t copy = route;
    vd::GetAutoRouterLegs()(copy, calculate);
    ASSERT_EQ(copy.points.size(), 2u);
    EXPECT_EQ(copy.points[0].path.type, vdb::Path_t::kDirect);
    // The first leg's line has to begin at the position the document holds for A.
    EXPECT_EQ(copy.points[0].path.polyline.GetPoints().front(), Db().FindWaypoint(Wpt(L"A"))->position);
  }
}

// ---- Waypoint vectors ----

std::string WaypointBytes(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint, const doc::Info_t& info) {
  bin::stringstream out;
  vdb::DocContext_t context(static_cast<bin::ostream&>(out), info);
  // The key goes before the waypoint, the same order in which an entry of a waypoint vector is
  // written.
  key.Write(context);
  waypoint.Write(context);
  return std::string(out.GetData().begin(), out.GetData().end());
}

// Keeps order and repeats, so a comparison with the expected list also catches a lost duplicate or
// a swapped pair.
std::vector<std::wstring> Names(const vd::WaypointKeys_t& keys) {
  std::vector<std::wstring> names;
  for (const vdb::WaypointId_t& key : keys) names.push_back(key.GetName().GetText());
  return names;
}

TEST_F(MergeTest, AVectorIsItsCountThenEachKeyAndWaypoint) {
  Db().InsertWaypoint(Wpt(L"Hut"), WaypointAt(4200));
  const doc::Info_t& info = vdb::GetCurrentDocInfo();
  bin::stringstream out;
  vdb::DocContext_t context(static_cast<bin::ostream&>(out), info);
  vd::WriteWaypointVector(context, {Wpt(L"Hut")});
  // Copied before the failing call below, which uses the same stream and may leave bytes in it.
  const std::string written(out.GetData().begin(), out.GetData().end());
  // The count is 32 bits with the low byte first. The length 4 has to be given, because a string
  // built from the bare literal would end at the first zero byte.
  EXPECT_EQ(written, std::string("\x01\x00\x00\x00", 4) + WaypointBytes(Wpt(L"Hut"), WaypointAt(4200), info));
  EXPECT_THROW(vd::WriteWaypointVector(context, {Wpt(L"Missing")}), glo::Assert_t);
}

TEST_F(MergeTest, AKeyNamedTwiceComesBackTwiceAndTheDocumentsWaypointStays) {
  vdb::Database_t other(vdb::Name_t(L""), 32);
  other.InsertWaypoint(Wpt(L"Hut"), WaypointAt(4200));
  other.InsertWaypoint(Wpt(L"Lake"), WaypointAt(7000));
  // The keys are looked up in the database passed in, not in the document, so the stream carries
  // Lake at 7000 while the document gets its own Lake at 1.
  const std::string stream = vd::WriteWaypointVectorStream(other, {Wpt(L"Hut"), Wpt(L"Lake"), Wpt(L"Hut")}, 109);
  Db().InsertWaypoint(Wpt(L"Lake"), WaypointAt(1));
  Db().EndTransaction();
  // Reading inserts Hut, which the document lacks, and keeps its own Lake. Three keys come back
  // for two stored waypoints, as the second Hut refers to the one already inserted.
  const vd::WaypointKeys_t keys = vd::ReadWaypointVectorStream(stream, Db());
  EXPECT_EQ(Names(keys), (std::vector<std::wstring>{L"Hut", L"Lake", L"Hut"}));
  EXPECT_EQ(Db().GetWaypoints().size(), 2u);
  EXPECT_EQ(Db().FindWaypoint(Wpt(L"Lake"))->position.GetLatitude(), 1);
  EXPECT_EQ(Db().FindWaypoint(Wpt(L"Hut"))->position.GetLatitude(), 4200);
}

TEST_F(MergeTest, TheNewestWaypointEntryOnTheClipboardIsRead) {
  Db().InsertWaypoint(Wpt(L"Hut"), WaypointAt(4200));
  vdb::MemoryClipboard_t clipboard;
  vd::CopyWaypointsToClipboard(clipboard, {Wpt(L"Hut")});
  EXPECT_EQ(clipboard.GetFormatNames(),
            (std::vector<std::wstring>{L"KORVEX VDB109 Waypoints", L"KORVEX VDB108 Waypoints"}));

  // Entries that say which version was read.
  vdb::Database_t versions(vdb::Name_t(L""), 32);
  versions.InsertWaypoint(Wpt(L"From109"), WaypointAt(1));
  versions.InsertWaypoint(Wpt(L"From108"), WaypointAt(2));
  // CopyWaypoints puts both versions on a clipboard, so a clipboard with one or none is made by
  // carrying over the wanted entries. The waypoint's name depends on the version requested, which
  // shows later which entry was read.
  auto writer = [&](bool with109, bool with108) {
    vdb::MemoryClipboard_t board;
    vdb::CopyWaypoints(board, [&](std::uint16_t version) {
      return vd::WriteWaypointVectorStream(versions, {Wpt(version == 109 ? L"From109" : L"From108")}, version);
    });
    vdb::MemoryClipboard_t only;
    for (std::uint16_t version : {std::uint16_t{109}, std::uint16_t{108}}) {
      if ((version == 109 && !with109) || (version == 108 && !with108)) continue;
      const unsigned format = vdb::GetWaypointsFormat(board, version);
      // The format number is asked for once per clipboard, as a number obtained from one need not
      // hold in the other.
      only.SetData(vdb::GetWaypointsFormat(only, version), board.GetData(format).Get());
    }
    return only;
  };
  struct Case_t {
    bool with109, with108;
    std::vector<std::wstring> names;
  };
  // With both entries present 109 wins, and 108 is read when it is alone. A clipboard without
  // either leaves the list alone. What is pasted goes after the keys already there.
  for (const Case_t& c : {Case_t{true, true, {L"Before", L"From109"}}, Case_t{false, true, {L"Before", L"From108"}},
                          Case_t{false, false, {L"Before"}}}) {
    vdb::MemoryClipboard_t board = writer(c.with109, c.with108);
    vd::WaypointKeys_t keys{Wpt(L"Before")};
    vd::PasteWaypointsFromClipboard(board, keys);
    EXPECT_EQ(Names(keys), c.names);
  }
}

TEST_F(MergeTest, BadWaypointListsAreRefusedAndInsertNothing) {
  vdb::Database_t other(vdb::Name_t(L""), 32);
  other.InsertWaypoint(Wpt(L"Hut"), WaypointAt(4200));
  other.InsertWaypoint(Wpt(L"Lake"), WaypointAt(7000));
  const std::string good = vd::WriteWaypointVectorStream(other, {Wpt(L"Hut"), Wpt(L"Lake")}, 109);
  const std::string none = vd::WriteWaypointVectorStream(other, {}, 109);
  // An empty list ends with its four count bytes, so what precedes them is the header. The good
  // stream has the same header, and its count therefore starts at the same offset.
  const std::size_t countAt = none.size() - 4;
  bin::stringstream keyOnly;
  vdb::DocContext_t keyContext(static_cast<bin::ostream&>(keyOnly), vdb::GetCurrentDocInfo());
  Wpt(L"Hut").Write(keyContext);
  // Past the count and the first key comes the first waypoint, which begins with its latitude. The
  // key is written out separately just to learn its length.
  const std::size_t firstLatitudeAt = countAt + 4 + keyOnly.GetData().size();

  std::string huge = good;
  // Low byte first this is 268435455 entries, far more than the remaining bytes can hold, so the
  // count must be checked against the data before it is relied on.
  huge.replace(countAt, 4, std::string("\xFF\xFF\xFF\x0F", 4));
  std::string badLatitude = good;
  // 2147483647 is just under 180 degrees in position units, while a latitude ends at 1073741824,
  // which is 90.
  badLatitude.replace(firstLatitudeAt, 4, std::string("\xFF\xFF\xFF\x7F", 4));
  struct Case_t {
    const char* name;
    std::string stream;
  };
  // In the stream cut short, Hut is complete and only Lake is damaged, so the check below shows
  // that a good first entry is not left in the document when a later one fails.
  const Case_t cases[] = {
      {"count 0", none},
      {"a count the bytes cannot hold", huge},
      {"an entry cut short", good.substr(0, good.size() - 3)},
      {"a damaged waypoint", badLatitude},
      {"no header", std::string("\x01\x00\x00\x00", 4)},
      {"a header record of another type", std::string("VdRc\x66\x00\x02\x00\x00\x00\x00\x6D\x00", 13)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      vd::ReadWaypointVectorStream(c.stream, Db());
      // A recorded failure is not an exception, so the handlers do not swallow it. An exception of
      // another type passes them and fails the test too.
      ADD_FAILURE() << "read";
    } catch (const vdb::BadClipboardData_t&) {
    } catch (const vdb::BadStream_t&) {
    }
    EXPECT_TRUE(Db().GetWaypoints().empty());
  }
}

// A device's overlays come into the document; one whose name the document
// holds (in any letter case) comes under the first free numbered name, and
// the document's own stays as it was.
TEST_F(MergeTest, ReceivedOverlaysComeInAndOneOfATakenNameGetsTheFirstFreeNumber) {
  // The snippet marks where an overlay came from, so the final comparison shows both the name and
  // the origin of each.
  const auto overlay = [](const std::wstring& snippet) {
    vdb::KmlGroundOverlay_t ground;
    ground.snippet = snippet;
    return vdb::KmlOverlayData_t({ground}, {});
  };
  const auto key = [](const std::wstring& name) { return vdb::KmlOverlayDataId_t(vdb::Name_t(name)); };
  Db().InsertKmlOverlay(key(L"Lake"), overlay(L"own"));
  Db().InsertKmlOverlay(key(L"lake (2)"), overlay(L"own second"));
  Db().EndTransaction();
  vdb::Database_t source(vdb::Name_t(L""), 32);
  source.InsertKmlOverlay(key(L"LAKE"), overlay(L"received"));
  source.InsertKmlOverlay(key(L"Ridge"), overlay(L"ridge"));
  // Unlike the database merge this takes no question callback, so a name clash is settled by
  // renaming alone. LAKE meets Lake, LAKE (2) meets lake (2), and LAKE (3) is free; the received
  // spelling is kept.
  vd::MergeKmlOverlays(source);
  Db().EndTransaction();
  std::map<std::wstring, std::wstring> snippets;
  for (const auto& [k, data] : Db().GetKmlOverlays()) snippets[k.GetName().GetText()] = data.groundOverlays.at(0).snippet.Get();
  EXPECT_EQ(snippets, (std::map<std::wstring, std::wstring>{
                          {L"Lake", L"own"}, {L"lake (2)", L"own second"}, {L"LAKE (3)", L"received"}, {L"Ridge", L"ridge"}}));
}

}  // namespace
