/*
 * Checks that copies of a track share their chunks of points without seeing each other's changes,
 * that a track edit can be undone and redone through journals, and that a stored track carries the
 * polyline of its points. For undo and redo the database writes to one journal while it replays
 * the other. A track inserted the ordinary way ends up with the right polyline whatever it brought
 * along, while one inserted as built keeps the polyline it has.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "jnl/JNL_Journal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"

#include "VDB_TestSupport.h"

namespace {

using vdb::Track_t;
using vdbtest::PointsOf;
using vdb::Trackpoint_t;

// 250 points fill three chunks, 0-99, 99-198 and 198-249, because a chunk after the first repeats
// the last point of the one before.
Track_t Line(int n) {
  Track_t track;
  for (int i = 0; i < n; ++i)
    track.AppendTrackpoint(Trackpoint_t(geo::Position_t(1000 * i, -700 * i, 10.0 + i), glo::Time_t::FromSeconds(i)));
  return track;
}

TEST(TrackCopies, ShareTheirPointsUntilOneChanges) {
  Track_t original = Line(250);
  const std::vector<Trackpoint_t> before = PointsOf(original);
  const double length = original.GetSummary().length;
  Track_t copy = original;
  // The same address, so the second chunk's points were not copied along with the track.
  EXPECT_EQ(&copy.GetChunks()[1].GetPoints(), &original.GetChunks()[1].GetPoints());

  // Four kinds of change in a row, each of which has to detach the chunks it touches before
  // writing to them.
  copy.AppendTrackpoint(Trackpoint_t(geo::Position_t(0, 0)));
  copy.ErasePoint(copy.IteratorAt(120));
  copy.EraseTrackpoints(copy.IteratorAt(10), copy.IteratorAt(20));
  copy.Simplify(copy.BeginPoints(), copy.EndPoints(), 5, nullptr, nullptr);
  EXPECT_LE(copy.GetPointCount(), 5u);
  EXPECT_EQ(PointsOf(original), before);
  EXPECT_EQ(original.GetSummary().count, 250u);
  EXPECT_EQ(original.GetSummary().length, length);

  // A chunk whose statistics wait for an update is brought up to date before
  // it is shared; both tracks then go their own ways.
  Track_t erased = Line(150);
  erased.ErasePoint(erased.IteratorAt(149));
  const Track_t kept = erased;
  erased.AppendTrackpoint(Trackpoint_t(geo::Position_t(5, 5)));
  EXPECT_EQ(kept.GetSummary().count, 149u);
  EXPECT_NEAR(kept.GetSummary().length, Line(149).GetSummary().length, 1e-6);
  EXPECT_EQ(erased.GetSummary().count, 150u);
}

TEST(TrackCopies, UndoAndRedoOfATrackEditRestoreTrackAndPolyline) {
  vdb::Database_t db(vdb::Name_t(L""), 32);
  jnl::Journal_t undo, redo;
  db.SetJournal(&undo);
  const vdb::TrackId_t key(vdb::Name_t(L"T"));
  Track_t track = Line(250);
  db.InsertTrack(key, track);
  db.EndTransaction();

  Track_t edited = track;
  edited.EraseTrackpoints(edited.IteratorAt(100), edited.IteratorAt(200));
  edited.color = 3;
  db.UpdateTrack(key, edited);
  db.EndTransaction();

  // The journal is switched before the replay, so the undo records its own inverse in redo; left
  // on undo, it would write into the journal it is reading.
  db.SetJournal(&redo);
  db.Replay(undo);
  const Track_t& restored = db.GetTracks().at(key);
  // Only the last transaction was taken back: the key is still there, with the track as it was
  // inserted.
  EXPECT_EQ(restored, track);
  EXPECT_EQ(restored.color, 0u);
  EXPECT_EQ(restored.polyline.GetPoints(), track.polyline.GetPoints());
  // Rules out that two empty polylines pass as equal.
  EXPECT_FALSE(restored.polyline.GetPoints().empty());

  db.SetJournal(&undo);
  db.Replay(redo);
  const Track_t& again = db.GetTracks().at(key);
  EXPECT_EQ(again, edited);
  EXPECT_EQ(again.color, 3u);
  EXPECT_EQ(again.polyline.GetPoints(), edited.polyline.GetPoints());
  EXPECT_FALSE(again.polyline.GetPoints().empty());
  // Both journals were declared after db and are destroyed before it, so db lets go of them first.
  db.SetJournal(nullptr);
}

// The positions of every chunk's points in order (the shared first points
// repeated), each field to the bit.
void ExpectPolylineOfChunks(const Track_t& track) {
  std::vector<const geo::Position_t*> expected;
  for (const Track_t::Chunk_t& chunk : track.GetChunks())
    for (const Trackpoint_t& point : chunk.GetPoints()) expected.push_back(&point.position);
  const std::vector<geo::Position_t>& stored = track.polyline.GetPoints();
  // The loop indexes both lists, so unequal sizes must stop here.
  ASSERT_EQ(stored.size(), expected.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stored[i].GetLatitude(), expected[i]->GetLatitude());
    EXPECT_EQ(stored[i].GetLongitude(), expected[i]->GetLongitude());
    ASSERT_EQ(stored[i].GetAltitude().IsSet(), expected[i]->GetAltitude().IsSet());
    // The bits are compared because == on doubles would let 0.0 pass for -0.0.
    if (stored[i].GetAltitude().IsSet())
      EXPECT_EQ(std::bit_cast<std::uint64_t>(stored[i].GetAltitude().Get()),
                std::bit_cast<std::uint64_t>(expected[i]->GetAltitude().Get()));
  }
}

TEST(TrackCopies, AStoredTrackHasThePolylineOfItsPointsAndABuiltOneIsKept) {
  // Any polyline, also one within Position_t's tolerance of the right one,
  // is rebuilt; one its reader built is stored as it came (the same storage).
  struct Case_t {
    const char* name;
    void (*spoil)(std::vector<geo::Position_t>& points);
  };
  const Case_t cases[] = {
      {"built", [](std::vector<geo::Position_t>&) {}},
      {"none", [](std::vector<geo::Position_t>& points) { points.clear(); }},
      {"one short", [](std::vector<geo::Position_t>& points) { points.pop_back(); }},
      {"one more", [](std::vector<geo::Position_t>& points) { points.push_back(points.back()); }},
      {"altitude 0.5 m off",
       [](std::vector<geo::Position_t>& points) {
         // The index counts the repeated points too: polyline position 150 is track point 149.
         points[150].SetAltitudeMetres(points[150].GetAltitude().Get() + 0.5);
       }},
      {"altitude lost", [](std::vector<geo::Position_t>& points) { points[0].ResetAltitude(); }},
      {"longitude off", [](std::vector<geo::Position_t>& points) { points[249].SetLongitude(std::int32_t{1}); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    Track_t track = Line(250);
    // Builds the polyline first, since the spoilers index into it.
    track.Finalize();
    c.spoil(track.polyline.GetPoints());
    vdb::Database_t db(vdb::Name_t(L""), 32);
    ExpectPolylineOfChunks(db.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T")), std::move(track))->second);
  }
  Track_t built = Line(250);
  built.Finalize();
  // Moving a vector hands over its buffer, so the same address after the insert shows that the
  // polyline was neither copied nor rebuilt.
  const geo::Position_t* storage = built.polyline.GetPoints().data();
  vdb::Database_t db(vdb::Name_t(L""), 32);
  const Track_t& stored = db.InsertBuiltTrack(vdb::TrackId_t(vdb::Name_t(L"T")), std::move(built))->second;
  ExpectPolylineOfChunks(stored);
  EXPECT_EQ(stored.polyline.GetPoints().data(), storage);
}

}  // namespace
