// The Paste command of the document: a copied database merges in as one
// undoable step with the replace questions; copied track points go into the
// active track or a new one; damaged clipboard data and failures half-way
// leave the document and its histories as they were.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_MergeDatabase.h"
#include "VD_Selection.h"
#include "VD_TestHost.h"
#include "VD_TestKeys.h"
#include "glo/GLO_Exception.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "vdb/records/VDB_DocInfo.h"
#include "vdb/database/VDB_Observer.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_MessageBox.h"

namespace {

using vdapptest::FakeHost_t;
using vdapptest::Rte;
using vdapptest::TrackNorthFrom;
using vdapptest::Trk;
using vdapptest::Wpt;

// Longitude stays at 7000, so two waypoints made with the same latitude have the same position. X
// relies on this: both databases give it 300000, and the merge sees nothing to ask about.
vdb::Waypoint_t PasteWptAt(std::int32_t lat) { return vdb::Waypoint_t(geo::Position_t(lat, 7000)); }

// Flattens a database into one list of strings, so that a single EXPECT_EQ compares a whole
// document before and after a paste. It sees a waypoint's latitude, a route's first point, a
// track's point count and the names; a test that changes anything else must check it itself.
std::vector<std::wstring> Contents(const vdb::Database_t& database) {
  std::vector<std::wstring> names;
  for (const auto& [key, waypoint] : database.GetWaypoints())
    names.push_back(L"W " + key.GetName().GetText() + L" " + std::to_wstring(waypoint.position.GetLatitude()));
  // Reading front() needs at least one point in the route. Both routes inserted in these tests
  // have two.
  for (const auto& [key, route] : database.GetRoutes())
    names.push_back(L"R " + key.GetName().GetText() + L" " + route.points.front().key.GetName().GetText());
  for (const auto& [key, track] : database.GetTracks())
    names.push_back(L"T " + key.GetName().GetText() + L" " + std::to_wstring(track.GetPointCount()));
  for (const vdb::Map_t& map : database.GetMaps()) names.push_back(L"M " + map.GetName().GetText());
  return names;
}

// Throws when the waypoint of that name is inserted, as a failing list page
// or disk would in the middle of a merge.
class FailingObserver_t : public vdb::StdObserver_t {
 public:
  // The name picks the insertion that fails, so a test decides how much of the merge is already
  // done at that moment.
  explicit FailingObserver_t(std::wstring name) : m_name(std::move(name)) {}
  void OnWaypointInserted(const vdb::WaypointId_t& key, const vdb::Waypoint_t&) override {
    // The exception leaves through the database's notification into the running paste. Its text
    // reappears as the last paragraph of the message box that the failing merge test expects.
    if (key.GetName().GetText() == m_name) throw glo::Exception_t(__FILE__, __LINE__, L"The list is full.");
  }

 private:
  std::wstring m_name;
};

// Tests with a table of cases call TearDown and SetUp themselves for each case, because GoogleTest
// runs them once per test and clipboard, answers and histories would otherwise carry over.
class PasteTest : public testing::Test {
 protected:
  void SetUp() override {
    // A new host replaces the old one before the document is built on it. The previous document
    // must be gone by then, which is why the loops call TearDown first.
    m_host = FakeHost_t{};
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
  }
  void TearDown() override { m_document.reset(); }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  // This is the clipboard the document pastes from, so whatever a test copies here is what
  // PasteFromClipboard finds.
  vdb::MemoryClipboard_t& Clipboard() { return *m_host.clipboard; }

  // The document holds waypoints W and X, route R through X and W, track T
  // and map North; an undone step waits for Redo.
  void StartWithRecords() {
    Db().InsertWaypoint(Wpt(L"W"), PasteWptAt(100));
    Db().InsertWaypoint(Wpt(L"X"), PasteWptAt(300000));
    vdb::Route_t route;
    // The route begins at X here and at W in the copied database, so its first point tells which
    // of the two is in the document after a merge.
    route.points.emplace_back(Wpt(L"X"));
    route.points.emplace_back(Wpt(L"W"));
    Db().InsertRouteAsIs(Rte(L"R"), route);
    vdb::Track_t track = TrackNorthFrom(0, 3);
    Db().InsertTrack(Trk(L"T"), track);
    Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
    // Closes the records into one undo step. The waypoint that follows gets a step of its own, so
    // the single Undo below removes that waypoint and leaves the rest.
    Db().EndTransaction();
    Db().InsertWaypoint(Wpt(L"Undone"), PasteWptAt(5));
    Db().EndTransaction();
    // Leaves an entry in the redo history. A paste that changes nothing must keep it, while one
    // that merges something must drop it.
    m_document->OnEditUndo();
  }
  // A copied database clashing with every kind: W elsewhere, X equal, Y and
  // Z new, route R through W and Y, track T longer, map South.
  vdb::Database_t CopiedClashes() {
    vdb::Database_t source(vdb::Name_t(L""), 32);
    // W lies at 100 in the document and at 900000 here, so the latitude shows whether it was
    // replaced.
    source.InsertWaypoint(Wpt(L"W"), PasteWptAt(900000));
    source.InsertWaypoint(Wpt(L"X"), PasteWptAt(300000));
    source.InsertWaypoint(Wpt(L"Y"), PasteWptAt(600000));
    source.InsertWaypoint(Wpt(L"Z"), PasteWptAt(700000));
    vdb::Route_t route;
    route.points.emplace_back(Wpt(L"W"));
    route.points.emplace_back(Wpt(L"Y"));
    source.InsertRouteAsIs(Rte(L"R"), route);
    // Five points against the three of the document's track T make the point count show which
    // track survived.
    vdb::Track_t track = TrackNorthFrom(50000, 5);
    source.InsertTrack(Trk(L"T"), track);
    source.InsertMap(vdb::Map_t(2, L"South", 7, L"Topo", L"M"));
    return source;
  }
  // Pastes and checks that the document and both histories are unchanged.
  void ExpectPasteChangesNothing() {
    // The queries are not cleared here, so a caller must come with none recorded. Messages are
    // left to the caller, since damaged data reports one and foreign data none.
    const std::vector<std::wstring> before = Contents(Db());
    const std::size_t undo = m_document->GetUndoJournal().GetSize();
    const std::size_t redo = m_document->GetRedoJournal().GetSize();
    m_document->PasteFromClipboard();
    EXPECT_EQ(Contents(Db()), before);
    EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo);
    EXPECT_EQ(m_document->GetRedoJournal().GetSize(), redo);
    EXPECT_TRUE(m_host.queries.empty());
  }

  FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
};

TEST_F(PasteTest, ACopiedDatabaseMergesAsOneStepAskingUntilAnAnswerForAll) {
  // The answers are used up in order, one for each question. The three flags say whether the
  // copied waypoint W, route R and track T replaced those of the document.
  struct Case_t {
    const char* name;
    std::vector<int> answers;
    std::size_t questions;
    bool waypointW, route, track;
  };
  // Questions come for the waypoint, then the route, then the track. In the last case No keeps W
  // at 100, Yes lets route R start at W, and No keeps track T at three points.
  const Case_t cases[] = {
      {"Yes to All answers the route and track too", {vd::kMergeYesToAll}, 1, true, true, true},
      {"No to All: nothing more asked or replaced", {vd::kMergeNoToAll}, 1, false, false, false},
      {"one by one", {vd::kMergeNo, vd::kMergeYes, vd::kMergeNo}, 3, false, true, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithRecords();
    const std::vector<std::wstring> before = Contents(Db());
    vdb::CopyDatabase(Clipboard(), CopiedClashes());
    m_host.queryAnswers.assign(c.answers.begin(), c.answers.end());
    const std::size_t undo = m_document->GetUndoJournal().GetSize();
    m_document->PasteFromClipboard();

    // An assertion that ends the test, because the next checks read queries[0], which does not
    // exist if nothing was asked.
    ASSERT_EQ(m_host.queries.size(), c.questions);
    EXPECT_EQ(m_host.queries[0].first,
              L"The waypoint \"W\" already exists in the document.  Would you like to replace it?");
    EXPECT_EQ(m_host.queries[0].second, L"Replace Waypoint?");
    const std::vector<std::wstring> after = Contents(Db());
    // Comparing the result of == with the flag checks both directions: the latitude must be 900000
    // after a replacement and must not be after a refusal.
    EXPECT_EQ(Db().FindWaypoint(Wpt(L"W"))->position.GetLatitude() == 900000, c.waypointW);
    EXPECT_EQ(Db().FindRoute(Rte(L"R"))->points.front().key.GetName().GetText() == L"W", c.route);
    EXPECT_EQ(Db().FindTrack(Trk(L"T"))->GetPointCount() == 5, c.track);
    // Free records and maps came in without a question.
    EXPECT_TRUE(Db().HasWaypoint(Wpt(L"Z")));
    EXPECT_EQ(Db().GetMaps().size(), 2u);
    EXPECT_TRUE(m_document->IsModified());
    // The paste is a new edit, so the undone waypoint that was waiting for Redo can no longer come
    // back.
    EXPECT_FALSE(m_document->CanRedo());
    EXPECT_TRUE(m_host.messages.empty());

    // One Undo takes the whole paste back; Redo merges again, asking nothing.
    m_document->OnEditUndo();
    EXPECT_EQ(Contents(Db()), before);
    // The history is back to its length from before the paste after one Undo, which shows that
    // waypoints, route, track and map went in as a single step.
    EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo);
    // Removes the questions of the first merge, so that the check after Redo sees just those that
    // Redo itself would raise.
    m_host.queries.clear();
    m_document->OnEditRedo();
    // Redo must reach the same result as the answered merge, including the records the user chose
    // to keep.
    EXPECT_EQ(Contents(Db()), after);
    EXPECT_TRUE(m_host.queries.empty());
  }
}

TEST_F(PasteTest, AnIdenticalWaypointAsksNothing) {
  StartWithRecords();
  vdb::Database_t copied(vdb::Name_t(L""), 32);
  copied.InsertWaypoint(Wpt(L"X"), PasteWptAt(300000));
  vdb::CopyDatabase(Clipboard(), copied);
  ExpectPasteChangesNothing();
  // A paste without effect must not open a step of its own, which would end the chance to redo.
  EXPECT_TRUE(m_document->CanRedo());
}

TEST_F(PasteTest, CopiedTrackPointsGoIntoTheActiveTrackOrANewOne) {
  struct Case_t {
    const char* name;
    bool activeTrack;
    bool databaseWithoutTrack;  // a "Database" entry beside the points
    std::uint16_t onlyVersion;  // 0: every version of the entry
  };
  // With the active track the two existing points and three pasted ones give five. In the other
  // cases a new track holds the three points and the existing one keeps its two.
  const Case_t cases[] = {
      {"active track", true, false, 0},
      {"no active track", false, false, 0},
      {"beside a database without tracks", false, true, 0},
      {"only the version 2 entry", false, false, vdb::kFormatVersion2},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // "Track" is taken, so the new track's name is made distinct.
    vdb::Track_t existing = TrackNorthFrom(0, 2);
    Db().InsertTrack(Trk(L"Track"), existing);
    Db().EndTransaction();
    // The selection is one shared object and not part of the fixture. The active track is set
    // after the track is in the database.
    vd::Selection_t& selection = vd::Selection_t::Instance();
    if (c.activeTrack) selection.SetActiveTrack(Trk(L"Track"));
    if (c.databaseWithoutTrack) {
      // This database holds a waypoint but no track, so the copied points take precedence and
      // "Lone" must stay out of the document.
      vdb::Database_t copied(vdb::Name_t(L""), 32);
      copied.InsertWaypoint(Wpt(L"Lone"), PasteWptAt(5));
      vdb::CopyDatabase(Clipboard(), copied);
    }
    const vdb::Track_t points = TrackNorthFrom(10000, 3);
    if (c.onlyVersion == 0) {
      vdb::CopyTrack(Clipboard(), points);
    } else {
      // Writes a single entry by hand in place of CopyTrack, so the paste has no newer version to
      // read and must accept this one.
      win::OClipBinary_t entry(vdb::GetDocClipboardStream().WriteTrack(points, c.onlyVersion));
      Clipboard().SetData(vdb::GetTrackFormat(Clipboard(), c.onlyVersion), entry.TakeBlock());
    }
    const std::size_t undo = m_document->GetUndoJournal().GetSize();
    m_document->PasteFromClipboard();

    ASSERT_TRUE(selection.IsActiveTrackSet());
    const vdb::TrackId_t active = selection.GetActiveTrackData().GetKey();
    if (c.activeTrack) {
      EXPECT_EQ(Contents(Db()), std::vector<std::wstring>{L"T Track 5"});
    } else {
      EXPECT_NE(active.GetName().GetText(), L"Track");
      // The first five letters show that the new name is still built from "Track", without fixing
      // how it is made distinct.
      EXPECT_EQ(active.GetName().GetText().substr(0, 5), L"Track");
      ASSERT_NE(Db().FindTrack(active), nullptr);
      EXPECT_EQ(Db().FindTrack(active)->GetPointCount(), 3u);
      EXPECT_EQ(Db().FindTrack(Trk(L"Track"))->GetPointCount(), 2u);
    }
    EXPECT_FALSE(Db().HasWaypoint(Wpt(L"Lone")));
    // One step: creating the track and pasting its points go together.
    m_document->OnEditUndo();
    EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo);
    EXPECT_EQ(Contents(Db()), std::vector<std::wstring>{L"T Track 2"});
  }
}

TEST_F(PasteTest, ADatabaseHoldingATrackWinsOverCopiedTrackPoints) {
  vdb::Database_t copied(vdb::Name_t(L""), 32);
  vdb::Track_t track = TrackNorthFrom(0, 4);
  copied.InsertTrack(Trk(L"Hike"), track);
  vdb::CopyDatabase(Clipboard(), copied);
  // Both entries now lie on the clipboard. The counts differ, four against nine, so "T Hike 4"
  // proves that the points were ignored; no track became active either.
  vdb::CopyTrack(Clipboard(), TrackNorthFrom(0, 9));
  m_document->PasteFromClipboard();
  EXPECT_EQ(Contents(Db()), std::vector<std::wstring>{L"T Hike 4"});
  EXPECT_FALSE(vd::Selection_t::Instance().IsActiveTrackSet());
}

TEST_F(PasteTest, NothingOfOursOnTheClipboardOrNoClipboardChangesNothing) {
  StartWithRecords();
  Clipboard().SetData(Clipboard().RegisterFormat(L"Another Program's Shapes"), win::ClipBlock_t{1, 2, 3});
  ExpectPasteChangesNothing();
  vdb::CopyDatabase(Clipboard(), CopiedClashes());
  // The data on the clipboard is now good and would merge; the refusal to open is the one thing
  // that stops it.
  m_host.clipboardOpens = false;
  ExpectPasteChangesNothing();
  EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(PasteTest, DamagedClipboardDataIsReportedAndChangesNothing) {
  struct Case_t {
    const char* name;
    const wchar_t* kind;
    std::function<void(win::ClipBlock_t&)> damage;
  };
  // A database block starts with the length of its stream in four bytes. Halving the block leaves
  // that length claiming more than is there; the third case corrects the length too, so the damage
  // shows up first while the stream is read.
  const Case_t cases[] = {
      {"database: wrong magic", vdb::kClipboardKindDatabase, [](win::ClipBlock_t& b) { b[5] ^= 0x55; }},
      {"database: count beyond the block", vdb::kClipboardKindDatabase, [](win::ClipBlock_t& b) { b.resize(b.size() / 2); }},
      {"database: stream cut short",
       vdb::kClipboardKindDatabase,
       [](win::ClipBlock_t& b) {
         // For a block of 204 bytes the stream has 200, so n is 100 and the block shrinks to 104
         // bytes.
         const std::uint32_t n = static_cast<std::uint32_t>(b.size() - 4) / 2;
         b.resize(4 + n);
         // Stores the new length with the lowest byte first: 300 becomes 44, 1, 0, 0.
         for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(n >> (8 * i));
       }},
      {"track: wrong magic", vdb::kClipboardKindTrack, [](win::ClipBlock_t& b) { b[4] ^= 0x01; }},
      {"track: cut short", vdb::kClipboardKindTrack, [](win::ClipBlock_t& b) { b.resize(b.size() - 3); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartWithRecords();
    // Had the damaged points been accepted, they would have gone into T and changed its count from
    // three to six.
    vd::Selection_t::Instance().SetActiveTrack(Trk(L"T"));
    const bool database = std::wstring(c.kind) == vdb::kClipboardKindDatabase;
    if (database) {
      vdb::CopyDatabase(Clipboard(), CopiedClashes());
    } else {
      vdb::CopyTrack(Clipboard(), TrackNorthFrom(10000, 3));
    }
    // Each version of the entry is damaged, because the paste could otherwise read an intact one
    // and succeed.
    for (std::uint16_t version : {vdb::kFormatVersionClipboard, vdb::kFormatVersionCurrent, vdb::kFormatVersion2}) {
      const unsigned format = Clipboard().RegisterFormat(vdb::GetClipboardFormatName(version, c.kind));
      win::ClipBlock_t block = Clipboard().GetData(format).Get();
      c.damage(block);
      Clipboard().SetData(format, block);
    }
    ExpectPasteChangesNothing();
    // Three entries are damaged, yet the user is told once.
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text,
              L"The clipboard's contents could not be pasted.\n\nThe clipboard does not hold data this program can "
              L"read.");
    EXPECT_EQ(m_host.messages[0].style, unsigned{win::kMbIconError});
    EXPECT_TRUE(m_document->CanRedo());
  }
}

TEST_F(PasteTest, AMergeFailingHalfWayIsWithdrawnAndTheProgramGoesOn) {
  StartWithRecords();
  const std::vector<std::wstring> before = Contents(Db());
  const std::size_t undo = m_document->GetUndoJournal().GetSize();
  const std::size_t redo = m_document->GetRedoJournal().GetSize();
  vdb::CopyDatabase(Clipboard(), CopiedClashes());
  FailingObserver_t failing(L"Z");  // Y goes in first
  Db().GetBroadcaster().Attach(&failing);
  // One answer is enough: the merge asks about W, replaces it, and fails at Z before it reaches
  // the route. Both the replaced W and the inserted Y must then be withdrawn.
  m_host.queryAnswers = {vd::kMergeYes};
  m_document->PasteFromClipboard();
  // Detached before the second paste, which inserts Z again and has to succeed, and before this
  // local object goes out of scope.
  Db().GetBroadcaster().Detach(&failing);

  EXPECT_EQ(Contents(Db()), before);
  EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undo);
  EXPECT_EQ(m_document->GetRedoJournal().GetSize(), redo);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].text, L"The clipboard's contents could not be pasted.\n\nThe list is full.");
  // The histories work as before: Redo brings back the undone waypoint.
  m_document->OnEditRedo();
  EXPECT_TRUE(Db().HasWaypoint(Wpt(L"Undone")));
  m_host.queryAnswers = {vd::kMergeYesToAll};
  // The failed attempt left the clipboard as it was, so the same data can be pasted again.
  m_document->PasteFromClipboard();
  EXPECT_TRUE(Db().HasWaypoint(Wpt(L"Z")));
}

}  // namespace
