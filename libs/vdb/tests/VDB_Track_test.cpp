/*
 * Exercises a track, which keeps its points in chunks of up to 100 and repeats the last point of
 * one chunk as the first of the next. The first tests append, erase, insert, reverse and search,
 * and check points, chunk sizes and statistics, partly against a track built afresh or legs summed
 * by hand. The stream tests write and read tracks under several versions, also with short and
 * damaged bytes. The filter tests feed points one at a time and the simplify tests thin out a
 * finished track; many of them compare the ordinals of the points kept from a known walk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "thr/THR_Progress.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackFilter.h"
#include "win/WIN_Event.h"

#include "VDB_TestSupport.h"

namespace {

using vdb::Track_t;
using vdbtest::PointsOf;
using vdb::Trackpoint_t;

// Point i of a line heading north-east, one point a second from t0.
Trackpoint_t LinePoint(int i, bool timed = true) {
  // About 17 m from the point before (1803 semicircles of about 9.3 mm). Point i does not depend
  // on the track's length, so tests can name an expected point by its number.
  Trackpoint_t p(geo::Position_t(1000 * i, 1500 * i));
  if (timed) p.time = glo::Time_t::FromSeconds(1'000'000 + i);
  return p;
}

Track_t LineTrack(int n, bool timed = true) {
  Track_t track;
  for (int i = 0; i < n; ++i) track.AppendTrackpoint(LinePoint(i, timed));
  return track;
}

// Counts stored points, repeats included, so the sizes add up to the number of points plus one for
// each chunk after the first.
std::vector<std::size_t> ChunkSizes(const Track_t& track) {
  std::vector<std::size_t> sizes;
  for (const auto& chunk : track.GetChunks()) sizes.push_back(chunk.GetPoints().size());
  return sizes;
}

TEST(Track, PointHundredAndOneOpensASecondChunk) {
  const Track_t hundred = LineTrack(100);
  EXPECT_EQ(ChunkSizes(hundred), (std::vector<std::size_t>{100}));

  const Track_t track = LineTrack(101);
  // Point 100 does not fit, so a second chunk opens with a copy of point 99, which keeps the leg
  // 99-100 inside one chunk.
  ASSERT_EQ(ChunkSizes(track), (std::vector<std::size_t>{100, 2}));
  EXPECT_EQ(track.GetChunks()[1].GetPoints()[0], LinePoint(99));
  EXPECT_EQ(track.GetChunks()[1].GetPoints()[1], LinePoint(100));
  EXPECT_EQ(track.GetSummary().count, 101u);
  double legs = 0.0;
  for (int i = 0; i < 100; ++i) legs += geo::GreatCircleDistance(LinePoint(i).position, LinePoint(i + 1).position);
  EXPECT_NEAR(track.GetSummary().length, legs, 1e-6);
  EXPECT_NEAR(track.GetSummary().GetDuration().Get().GetSeconds(), 100.0, 1e-9);
  ASSERT_TRUE(track.GetSummary().last.IsSet());
  EXPECT_EQ(track.GetSummary().last.Get(), LinePoint(100));
}

TEST(Track, BalanceByMeanDeviationFromFullChunks) {
  // 100 + 99 + 29 points fill chunks of 100, 100 and 30 (later chunks repeat a point).
  const Track_t three = LineTrack(228);
  EXPECT_EQ(ChunkSizes(three), (std::vector<std::size_t>{100, 100, 30}));
  // Away from 100 by 0, 0 and 70, a mean of 23.3, counts as unbalanced; with five chunks the same
  // 70 is a mean of 14 and does not.
  EXPECT_TRUE(three.IsUnbalanced());
  const Track_t five = LineTrack(426);
  EXPECT_EQ(ChunkSizes(five), (std::vector<std::size_t>{100, 100, 100, 100, 30}));
  EXPECT_FALSE(five.IsUnbalanced());
}

TEST(Track, IteratesEveryPointOnce) {
  const Track_t track = LineTrack(150);
  const std::vector<Trackpoint_t> points = PointsOf(track);
  ASSERT_EQ(points.size(), 150u);
  for (int i = 0; i < 150; ++i) EXPECT_EQ(points[i], LinePoint(i)) << i;
  // Runs to 150 inclusive: the ordinal one past the last point has to give the end iterator's
  // place. At 99 and 100 the step over the repeated point is tested.
  for (std::size_t i = 0; i <= 150; ++i) EXPECT_EQ(track.OrdinalOf(track.IteratorAt(i)), i);
}

TEST(Track, ReverseOverSeveralChunksVisitsEachPointOnceBackwards) {
  const Track_t original = LineTrack(250);
  Track_t track = original;
  track.name = L"Out and back";
  track.Reverse();
  const std::vector<Trackpoint_t> points = PointsOf(track);
  ASSERT_EQ(points.size(), 250u);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(points[i], LinePoint(249 - i)) << i;
  EXPECT_EQ(track.GetSummary().count, 250u);
  EXPECT_NEAR(track.GetSummary().length, original.GetSummary().length, 1e-6);
  EXPECT_EQ(track.name, L"Out and back");
  // Reversed chunks need not break at the same points, yet a second reversal has to bring back the
  // old layout of 100, 100 and 52 as well as the points.
  track.Reverse();
  track.name = original.name;
  EXPECT_EQ(track, original);
  EXPECT_EQ(ChunkSizes(track), ChunkSizes(original));
}

TEST(Track, InsertTrackpointsCopiesTheSourceBeforeThePlace) {
  Track_t track = LineTrack(3);
  Track_t source;
  for (int i = 10; i < 12; ++i) source.AppendTrackpoint(LinePoint(i));
  // The order becomes 0, 10, 11, 1, 2. The source is copied, not moved, and is used again below.
  track.InsertTrackpoints(track.IteratorAt(1), source);
  const std::vector<Trackpoint_t> points = PointsOf(track);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points[1], LinePoint(10));
  EXPECT_EQ(points[2], LinePoint(11));
  EXPECT_EQ(points[3], LinePoint(1));
  EXPECT_EQ(source.GetPointCount(), 2u);
  track.InsertTrackpoints(track.EndPoints(), source);
  EXPECT_EQ(PointsOf(track).back(), LinePoint(11));
}

TEST(Track, AreaOfASquareKilometreAtTheEquator) {
  const std::int32_t side = static_cast<std::int32_t>(std::lround(1000.0 / geo::kMetresPerSemicircle));
  Track_t track;
  // The last corner repeats the first to close the ring. One common time gives a duration that is
  // set but zero, and a speed cannot be worked out from it.
  for (const auto& [lat, lon] : std::vector<std::pair<int, int>>{{0, 0}, {0, side}, {side, side}, {side, 0}, {0, 0}})
    track.AppendTrackpoint(Trackpoint_t(geo::Position_t(lat, lon), glo::Time_t::FromSeconds(5000)));
  EXPECT_NEAR(track.GetSummary().GetArea(), 1'000'000.0, 1000.0);
  EXPECT_DOUBLE_EQ(track.GetSummary().GetDuration().Get().GetSeconds(), 0.0);
  EXPECT_FALSE(track.GetSummary().GetAverageSpeed().IsSet());
  EXPECT_EQ(LineTrack(2).GetSummary().GetArea(), 0.0);
}

// Latitudes at the pole are about 2^30 semicircles, so the sum of two lies at the edge of a signed
// 32-bit number; a midpoint taken from such a sum can wrap to a negative latitude.
TEST(Track, AreaNearThePoleDoesNotOverflow) {
  Track_t track;
  for (const auto& [lat, lon] : std::vector<std::pair<int, int>>{
           {geo::kMaxLatitude, 0}, {geo::kMaxLatitude - 100, 100}, {geo::kMaxLatitude - 100, 0}})
    track.AppendTrackpoint(Trackpoint_t(geo::Position_t(lat, lon)));
  const double area = track.GetSummary().GetArea();
  EXPECT_GE(area, 0.0);
  EXPECT_LT(area, 1.0);  // a sliver at the pole, not a continent from a wrapped mid-latitude
}

TEST(Track, StretchSummaryOfOneLeg) {
  const Track_t track = LineTrack(250);
  // 98 and 99 sit on either side of the chunk break: leg 98-99 ends the first chunk and leg 99-100
  // starts the second.
  for (std::size_t first : {0u, 98u, 99u, 150u}) {
    const auto a = track.IteratorAt(first);
    auto b = a;
    ++b;
    const vdb::TrackSummary_t leg = track.GetSummary(a, b);
    // In the summary of a stretch one of its two end points is not counted, so a single leg gives
    // 1 and points 50 to 210 give 160.
    EXPECT_EQ(leg.count, 1u);
    EXPECT_NEAR(leg.length, geo::GreatCircleDistance(a->position, b->position), 1e-9);
  }
  const vdb::TrackSummary_t middle = track.GetSummary(track.IteratorAt(50), track.IteratorAt(210));
  EXPECT_EQ(middle.count, 160u);
  EXPECT_NEAR(middle.GetDuration().Get().GetSeconds(), 160.0, 1e-9);
}

TEST(Track, EraseKeepsSharedPointsAndStatistics) {
  Track_t track = LineTrack(250);
  // The erased range 90-119 spans the repeated point 99, so the join between the chunks has to be
  // made anew; the returned iterator stands on the first survivor, point 120.
  auto next = track.EraseTrackpoints(track.IteratorAt(90), track.IteratorAt(120));
  EXPECT_EQ(*next, LinePoint(120));
  EXPECT_EQ(track.GetPointCount(), 220u);
  EXPECT_EQ(track.GetSummary().count, 220u);
  const std::vector<Trackpoint_t> points = PointsOf(track);
  ASSERT_EQ(points.size(), 220u);
  EXPECT_EQ(points[89], LinePoint(89));
  EXPECT_EQ(points[90], LinePoint(120));
  // The rule that links chunks: the front of a chunk equals the back of the one before. An erase
  // that broke it would lose a leg.
  for (std::size_t c = 1; c < track.GetChunks().size(); ++c)
    EXPECT_EQ(track.GetChunks()[c].GetPoints().front(), track.GetChunks()[c - 1].GetPoints().back());
  // The same points appended afresh give the reference; the length has a tolerance because the
  // legs may be added up over different chunks.
  const Track_t fresh = [&] {
    Track_t t;
    for (const Trackpoint_t& p : points) t.AppendTrackpoint(p);
    return t;
  }();
  EXPECT_NEAR(track.GetSummary().length, fresh.GetSummary().length, 1e-6);
  EXPECT_EQ(track.GetSummary().bounds, fresh.GetSummary().bounds);

  // Erasing everything leaves no chunk at all, not an empty one, and the statistics go back to
  // nothing.
  track.EraseTrackpoints(track.BeginPoints(), track.EndPoints());
  EXPECT_TRUE(track.GetChunks().empty());
  EXPECT_EQ(track.GetSummary().count, 0u);
  EXPECT_FALSE(track.GetSummary().first.IsSet());
}

TEST(Track, NearestPointSkipsFarChunksAndSharedPoints) {
  const Track_t track = LineTrack(250);
  const Track_t empty;
  EXPECT_EQ(empty.FindNearestTrackpoint(geo::Circle_t{geo::Position_t(0, 0), 1000}), empty.EndPoints());
  // A circle that holds no point gives the end iterator, just as an empty track does, so callers
  // have to check for it before they read the point.
  EXPECT_EQ(track.FindNearestTrackpoint(geo::Circle_t{geo::Position_t(-1'000'000, 0), 1000}), track.EndPoints());
  // The centre lies ten semicircles north of point 150, which sits in the second chunk at index
  // 51; the ordinal must leave out the repeat of point 99.
  const auto at150 = track.FindNearestTrackpoint(geo::Circle_t{geo::Position_t(150 * 1000 + 10, 150 * 1500), 500});
  EXPECT_EQ(track.OrdinalOf(at150), 150u);
  // Point 99 ends the first chunk and opens the second: the first chunk's copy is the one found.
  const auto at99 = track.FindNearestTrackpoint(geo::Circle_t{LinePoint(99).position, 500});
  EXPECT_EQ(at99.GetChunk(), 0u);
  EXPECT_EQ(at99.GetIndex(), 99u);
}

TEST(Track, CopyClonesTheFilter) {
  Track_t track;
  track.SetFilter(vdb::TimeFilter_t(30));
  const Track_t copy = track;
  // Separate objects, because a filter's state changes as points arrive; the copy must also keep
  // the derived type, here TimeFilter_t.
  EXPECT_NE(&copy.GetFilter(), &track.GetFilter());
  EXPECT_NE(dynamic_cast<const vdb::TimeFilter_t*>(&copy.GetFilter()), nullptr);
}

// ------------------------------------------------------------------ stream

std::vector<std::uint8_t> TrackWritten(const Track_t& track, std::uint16_t format) {
  bin::stringstream s;
  vdb::DocContext_t context(static_cast<bin::ostream&>(s), format, 102);
  track.Write(context);
  return s.GetData();
}

bool ReadInto(Track_t& track, std::vector<std::uint8_t> bytes, std::uint16_t format) {
  bin::stringstream s(std::move(bytes));
  vdb::DocContext_t context(static_cast<bin::istream&>(s), format, 102);
  track.Read(context);
  // A read that ran short or met a bad value shows here as a stream no longer good.
  return s.good();
}

TEST(Track, EqualityAsAMergeComparesTracks) {
  const auto base = [] {
    Track_t track = LineTrack(150);
    track.name = L"Morning";
    track.color = 4;
    track.links = {L"photo.jpg"};
    return track;
  };
  // Changes to the 120th point of a copy: the point is in the second chunk.
  const auto withPoint = [&](auto change) {
    // Rebuilds the track by appending, which gives the same chunk layout as the reference, so the
    // changed point is the one difference. The name, colour and links have to be carried over by
    // hand.
    Track_t track = base();
    std::vector<Trackpoint_t> points = PointsOf(track);
    change(points[120]);
    Track_t rebuilt;
    for (const Trackpoint_t& p : points) rebuilt.AppendTrackpoint(p);
    rebuilt.name = track.name;
    rebuilt.color = track.color;
    rebuilt.links = track.links;
    return rebuilt;
  };
  const auto moved = [](std::int32_t dLat, std::int32_t dLon) {
    // Captures by value: the returned function is called after moved has ended and its parameters
    // are gone.
    return [=](Trackpoint_t& p) {
      p.position = geo::Position_t(p.position.GetLatitude() + dLat, p.position.GetLongitude() + dLon,
                                   p.position.GetAltitude());
    };
  };
  const auto climbed = [](const glo::Optional_t<double>& altitude) {
    return [=](Trackpoint_t& p) { p.position.SetAltitude(altitude); };
  };
  // The tolerance lies between 325 and 326 semicircles in either direction, about 3 m. Altitude,
  // time, depth and the byte count, as do colour, display and links; the name does not.
  const struct {
    const char* what;
    Track_t other;
    bool equal;
  } cases[] = {
      {"the same", base(), true},
      {"one point 2 semicircles off", withPoint(moved(2, -2)), true},
      {"one point 325 semicircles off", withPoint(moved(325, -325)), true},
      {"one point 326 semicircles north", withPoint(moved(326, 0)), false},
      {"one point 326 semicircles west", withPoint(moved(0, -326)), false},
      {"an altitude on one side only", withPoint(climbed(12.0)), false},
      {"a second later", withPoint([](Trackpoint_t& p) { p.time = glo::Time_t::FromSeconds(2'000'000); }), false},
      {"a depth on one side only", withPoint([](Trackpoint_t& p) { p.depth = 3.5; }), false},
      {"a byte on one side only", withPoint([](Trackpoint_t& p) { p.byte8 = std::uint8_t{1}; }), false},
      {"another colour", [&] { Track_t t = base(); t.color = 5; return t; }(), false},
      {"hidden", [&] { Track_t t = base(); t.display = false; return t; }(), false},
      {"other links", [&] { Track_t t = base(); t.links = {L"other.jpg"}; return t; }(), false},
      {"no links", [&] { Track_t t = base(); t.links.clear(); return t; }(), false},
      {"another name", [&] { Track_t t = base(); t.name = L"Evening"; return t; }(), true},
      {"one point fewer", [&] { Track_t t = LineTrack(149); t.color = 4; t.links = {L"photo.jpg"}; return t; }(),
       false},
  };
  const Track_t reference = base();
  for (const auto& c : cases) {
    EXPECT_EQ(reference == c.other, c.equal) << c.what;
    EXPECT_EQ(c.other == reference, c.equal) << c.what;
  }
}

TEST(Track, SamePointToleratesAMetreOfAltitudeAndWrapsAtTheDateLine) {
  const auto at = [](std::int32_t lat, std::int32_t lon, const glo::Optional_t<double>& altitude) {
    return Trackpoint_t(geo::Position_t(lat, lon, altitude));
  };
  // East's last value and west's first are neighbours. From east to west + 100 is 101 semicircles,
  // within the 325 allowed; from east - 300 it is 401, too far. A plain difference would be near
  // 2^32.
  const std::int32_t west = std::numeric_limits<std::int32_t>::min();
  const std::int32_t east = std::numeric_limits<std::int32_t>::max();
  // A difference of exactly 1 m in altitude still counts as the same point, 1.5 m does not, and an
  // altitude on one side only does not match.
  const struct {
    Trackpoint_t a, b;
    bool same;
  } cases[] = {
      {at(0, 0, 100.0), at(300, 0, 100.8), true},
      {at(0, 0, 100.0), at(0, 0, 101.0), true},
      {at(0, 0, 100.0), at(0, 0, 101.5), false},
      {at(0, 0, {}), at(0, 0, 100.0), false},
      {at(0, east, {}), at(0, west + 100, {}), true},
      {at(0, east - 300, {}), at(0, west + 100, {}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.IsSamePoint(c.b), c.same);
    EXPECT_EQ(c.b.IsSamePoint(c.a), c.same);
  }
}

TEST(TrackStream, RoundTripRebuildsChunks) {
  Track_t track = LineTrack(250);
  track.name = L"Morning ride";
  track.color = 5;
  track.display = false;
  track.links = {L"a", L"b"};
  // Sets every optional field, so the round trip has to carry each of them; this is point 251 and
  // lands in the third chunk.
  Trackpoint_t full(geo::Position_t(7, 8, 12.5), glo::Time_t::FromSeconds(99), 1.5, 20.0, 3.0, 4.0,
                    std::uint8_t{7}, std::uint8_t{9});
  track.AppendTrackpoint(full);
  Track_t back;
  ASSERT_TRUE(ReadInto(back, TrackWritten(track, 119), 119));
  EXPECT_EQ(back, track);
  EXPECT_EQ(back.name, L"Morning ride");
  EXPECT_EQ(back.color, 5u);
  EXPECT_FALSE(back.display);
  EXPECT_EQ(back.links, track.links);
  // The chunks bring 100 + 99 + 52 = 251 new points; with the two repeats the polyline has 253.
  EXPECT_EQ(ChunkSizes(back), (std::vector<std::size_t>{100, 100, 53}));
  EXPECT_EQ(back.polyline.Size(), 253u);  // the shared points repeat

  // Reading works the statistics out chunk by chunk; they come out as
  // appending point by point made them.
  const vdb::TrackSummary_t& a = track.GetSummary();
  const vdb::TrackSummary_t& b = back.GetSummary();
  EXPECT_EQ(b.count, 251u);
  EXPECT_EQ(b.count, a.count);
  EXPECT_DOUBLE_EQ(b.length, a.length);
  EXPECT_EQ(b.bounds, a.bounds);
  EXPECT_DOUBLE_EQ(b.GetArea(), a.GetArea());
  ASSERT_TRUE(b.GetDuration().IsSet());
  EXPECT_EQ(b.GetDuration(), a.GetDuration());
  EXPECT_EQ(b.first.Get(), a.first.Get());
  EXPECT_EQ(b.last.Get(), full);
  EXPECT_EQ(b.minLatitude, a.minLatitude);
  EXPECT_EQ(b.maxLatitude, a.maxLatitude);
  for (std::size_t c = 0; c < back.GetChunks().size(); ++c) {
    EXPECT_DOUBLE_EQ(back.GetChunks()[c].GetSummary().length, track.GetChunks()[c].GetSummary().length);
    EXPECT_EQ(back.GetChunks()[c].GetSummary().count, track.GetChunks()[c].GetSummary().count);
  }
}

TEST(TrackStream, OlderVersionsDropWhatTheyCannotHold) {
  Track_t track = LineTrack(3);
  track.color = 17;
  track.links = {L"first", L"second", L"third"};
  track.name = L"Named";
  // Carries a temperature and a value5 so that the last point shows which fields a version keeps:
  // no temperature at 105, a temperature but no value5 at 108.
  Trackpoint_t warm(geo::Position_t(1, 1), {}, {}, 21.0, 5.0, {}, {}, {});
  track.AppendTrackpoint(warm);
  Track_t at105, at108, at111;
  ASSERT_TRUE(ReadInto(at105, TrackWritten(track, 105), 105));
  ASSERT_TRUE(ReadInto(at108, TrackWritten(track, 108), 108));
  ASSERT_TRUE(ReadInto(at111, TrackWritten(track, 111), 111));
  EXPECT_EQ(at105.color, 0u);
  EXPECT_TRUE(at105.links.empty());
  EXPECT_FALSE(at105.GetLastTrackpoint().Get().temperature.IsSet());
  EXPECT_EQ(at108.color, 17u);
  EXPECT_EQ(at108.links, std::vector<std::wstring>{L"first"});
  EXPECT_TRUE(at108.GetLastTrackpoint().Get().temperature.IsSet());
  EXPECT_FALSE(at108.GetLastTrackpoint().Get().value5.IsSet());
  EXPECT_EQ(at111.name, L"");
}

TEST(TrackStream, BadColourOrShortStreamLeavesTheTrack) {
  Track_t target = LineTrack(2);
  target.name = L"Kept";
  std::vector<std::uint8_t> bytes = TrackWritten(LineTrack(5), 119);
  std::vector<std::uint8_t> badColour = bytes;
  // Byte 0 is the display flag, so byte 1 is the low byte of the colour. 17 is read back in the
  // test above, and 18 is refused.
  badColour[1] = 18;
  EXPECT_FALSE(ReadInto(target, badColour, 119));
  bytes.resize(bytes.size() - 3);
  // The points before the cut could be read, yet none may show: the target changes only once the
  // whole track has been read.
  EXPECT_FALSE(ReadInto(target, bytes, 119));
  EXPECT_EQ(target.GetPointCount(), 2u);
  EXPECT_EQ(target.name, L"Kept");
}

TEST(TrackStream, ReadsTheBytesItWrites) {
  Track_t track;
  track.AppendTrackpoint(Trackpoint_t(geo::Position_t(1, 2)));
  // Under data version 102 an unset optional costs its flag byte alone, and format 112 has no
  // bytes for value5 and the fields after it.
  const std::vector<std::uint8_t> bytes = TrackWritten(track, 112);
  const std::vector<std::uint8_t> expected = {
      1,          0, 0, 0, 0,  // display, colour
      1,          0, 0, 0,     // count
      1,          0, 0, 0,  2, 0, 0, 0, 0,  // position without altitude
      0,          0,           // no time, no depth
      0,                       // no temperature
      0,          0, 0, 0,     // no links
      0};                      // empty name
  EXPECT_EQ(bytes, expected);
}

// Everything a read leaves: the stream's state and place, and the track
// with every field of every point, its statistics to the bit.
std::string ReadOutcome(bin::istream& in, std::uint16_t format, std::uint16_t data) {
  vdb::DocContext_t context(in, format, data);
  Track_t track;
  std::ostringstream out;
  // An out-of-range value goes into the text instead of ending the test, so two streams must agree
  // on the throw as well.
  try {
    track.Read(context);
  } catch (const glo::OutOfRange_t&) {
    out << "out of range ";
  }
  // A bad stream's place is one no reader goes on from (each kind of
  // stream tells it its own way).
  out << "state " << in.rdstate();
  if (!in.bad()) out << " at " << in.Tell();
  out << ':';
  // The dash keeps unset apart from zero. The plus promotes a byte to int; without it the byte
  // would be printed as a character.
  const auto optional = [&](const auto& value) {
    if (value.IsSet())
      out << ' ' << +value.Get();
    else
      out << " -";
  };
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
    out << " [" << it->position.GetLatitude() << ' ' << it->position.GetLongitude();
    optional(it->position.GetAltitude());
    if (it->time.IsSet())
      out << ' ' << it->time.Get().GetSeconds();
    else
      out << " -";
    for (const glo::Optional_t<double>* v : {&it->depth, &it->temperature, &it->value5, &it->value6}) optional(*v);
    optional(it->byte7);
    optional(it->byte8);
    out << ']';
  }
  const vdb::TrackSummary_t& summary = track.GetSummary();
  // 17 significant digits tell any two different doubles apart, so equal text means equal
  // statistics.
  out.precision(17);
  out << " length " << summary.length << " count " << summary.count << " name " << track.name.size();
  if (!summary.bounds.IsEmpty())
    out << " box " << summary.bounds.GetNorth() << ' ' << summary.bounds.GetSouth() << ' ' << summary.bounds.GetEast()
        << ' ' << summary.bounds.GetWest();
  return out.str();
}

TEST(TrackStream, PointsReadFromMemoryAsFromAnyStreamAtEveryCut) {
  // Points with every field and with none, over two chunks; below, a
  // latitude beyond the pole's and bytes of 0xFF among them.
  Track_t points;
  points.name = L"Cut";
  points.AppendTrackpoint(LinePoint(1));
  points.AppendTrackpoint(Trackpoint_t(geo::Position_t(-7, 8, 12.5), glo::Time_t::FromSeconds(99), 1.5, 20.0, 3.0,
                                       4.0, std::uint8_t{7}, std::uint8_t{9}));
  points.AppendTrackpoint(Trackpoint_t(geo::Position_t(5, -6)));
  points.AppendTrackpoint(Trackpoint_t(geo::Position_t(9, 9, -3.0), {}, {}, 21.0, {}, 6.0, {}, std::uint8_t{0}));
  // Leaves out the time of every third point, which varies the record length under data version
  // 102, where an unset optional is not padded.
  for (int i = 2; i < 110; ++i) points.AppendTrackpoint(LinePoint(i, i % 3 != 0));
  for (std::uint16_t format : {105, 106, 118, 119})
    for (std::uint16_t data : {101, 102}) {
      bin::stringstream writer;
      vdb::DocContext_t context(static_cast<bin::ostream&>(writer), format, data);
      points.Write(context);
      std::vector<std::uint8_t> bytes = writer.GetData();
      // The first point's latitude (after display, colour and count) made
      // too far north, and eight bytes of the first points set to 0xFF.
      std::vector<std::vector<std::uint8_t>> variants = {bytes, bytes, bytes};
      // With display, colour and count taking 1 + 4 + 4 = 9 bytes, this is the high byte of the
      // latitude: 0x7F makes it at least 0x7F000000, beyond the pole's 2^30.
      variants[1][9 + 3] = 0x7F;
      ASSERT_GT(bytes.size(), 200u);
      std::fill(variants[2].begin() + 60, variants[2].begin() + 68, 0xFF);
      for (const std::vector<std::uint8_t>& whole : variants)
        for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
          // The memory stream gets a pointer to this copy of exactly cut bytes, so part has to
          // outlive it, and a read past the end leaves the buffer instead of finding the next
          // bytes of the whole.
          const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
          bin::stringstream fieldByField{std::vector<std::uint8_t>(part)};
          bin::imemstream inMemory(part.data(), part.size());
          // The string stream gives the reference; the memory stream has to agree on state, place,
          // exception and points at each length from 0 to the whole.
          const std::string expected = ReadOutcome(fieldByField, format, data);
          ASSERT_EQ(ReadOutcome(inMemory, format, data), expected) << format << '/' << data << " cut " << cut;
        }
    }
}

// Each chunk's leg lengths against the distance between its consecutive
// points (0 into the first point and where a point repeats the place).
std::size_t WrongLegs(const Track_t& track) {
  std::size_t wrong = 0;
  for (const Track_t::Chunk_t& chunk : track.GetChunks()) {
    const std::vector<Trackpoint_t>& points = chunk.GetPoints();
    const std::vector<double>& legs = chunk.GetLegLengths();
    // One more than the points, so the result is not zero even for a chunk without points.
    if (legs.size() != points.size()) return points.size() + 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const geo::Position_t& b = points[i].position;
      // The first point is compared with itself, which makes it still and its leg 0.
      const geo::Position_t& a = points[i == 0 ? 0 : i - 1].position;
      const bool still = a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude();
      // Compared exactly, without tolerance, so a stored leg has to be the very double this
      // function gives for the earlier point and the later one.
      if (legs[i] != (still ? 0.0 : geo::GreatCircleDistance(a, b))) ++wrong;
    }
  }
  return wrong;
}

TEST(Track, LegLengthsFollowEveryChangeOfThePoints) {
  // Neighbouring legs differ in length: the latitude moves at every fifth point and the longitude
  // swings by multiples of 70000 semicircles. On an even line a leg length left at the wrong index
  // would go unseen.
  const auto wavy = [](int n) {
    Track_t track;
    for (int i = 0; i < n; ++i)
      track.AppendTrackpoint(Trackpoint_t(geo::Position_t(1000 * (i - i % 5), 1500 * i + 70000 * (i % 3))));
    return track;
  };
  // Several changes cross a chunk break: erasing 40 to 169 removes the repeated point 99 with its
  // surroundings, and erasing point 99 alone has to deal with both its copies.
  struct Case_t {
    const char* name;
    std::function<void(Track_t&)> change;
  } cases[] = {
      {"appended", [](Track_t&) {}},
      {"erased in the middle", [](Track_t& t) { t.EraseTrackpoints(t.IteratorAt(40), t.IteratorAt(170)); }},
      {"erased at the end", [](Track_t& t) { t.EraseTrackpoints(t.IteratorAt(300), t.EndPoints()); }},
      {"one point erased", [](Track_t& t) { t.ErasePoint(t.IteratorAt(99)); }},
      {"reversed", [](Track_t& t) { t.Reverse(); }},
      {"moved within", [](Track_t& t) { t.Splice(t.IteratorAt(10), t, t.IteratorAt(200), t.IteratorAt(260)); }},
      {"another inserted", [&](Track_t& t) { t.InsertTrackpoints(t.IteratorAt(123), wavy(77)); }},
      {"appended after an erase", [](Track_t& t) {
         t.EraseTrackpoints(t.IteratorAt(50), t.IteratorAt(60));
         for (int i = 0; i < 150; ++i) t.AppendTrackpoint(LinePoint(i));
       }},
      {"read back", [](Track_t& t) { ASSERT_TRUE(ReadInto(t, TrackWritten(Track_t(t), 119), 119)); }},
  };
  for (const Case_t& c : cases) {
    Track_t track = wavy(345);
    const Track_t copy = track;
    c.change(track);
    EXPECT_EQ(WrongLegs(track), 0u) << c.name;
    // A copy that shared the chunks keeps its own.
    EXPECT_EQ(WrongLegs(copy), 0u) << c.name;
    EXPECT_EQ(copy.GetPointCount(), 345u) << c.name;
  }
}

// ----------------------------------------------------------------- filters

Track_t Filtered(const vdb::TrackFilterIntf_t& filter, int n) {
  Track_t track;
  // The filter is set first, because it decides about the points as they come in and not
  // afterwards.
  track.SetFilter(filter);
  for (int i = 0; i < n; ++i) track.AddFilteredTrackpoint(LinePoint(i));
  return track;
}

TEST(TrackFilter, TimeFilterKeepsFirstEveryThirtiethAndLatest) {
  const Track_t track = Filtered(vdb::TimeFilter_t(30), 100);
  std::vector<Trackpoint_t> expected;
  // Anchors come 30 s apart at 0, 30, 60 and 90; 99 is there because the latest point is held
  // until the next one replaces it.
  for (int i : {0, 30, 60, 90, 99}) expected.push_back(LinePoint(i));
  EXPECT_EQ(PointsOf(track), expected);
  EXPECT_EQ(track.GetSummary().count, 5u);
}

TEST(TrackFilter, TimeFilterAcrossChunkBoundaries) {
  const Track_t track = Filtered(vdb::TimeFilter_t(1), 350);
  EXPECT_EQ(PointsOf(track), PointsOf(LineTrack(350)));
  // One point a second with a spacing of two keeps the even ones, 0 to 800, which is 401. The odd
  // ones are put in and taken out again, also where a chunk has just been opened.
  const Track_t sparse = Filtered(vdb::TimeFilter_t(2), 801);
  const std::vector<Trackpoint_t> points = PointsOf(sparse);
  ASSERT_EQ(points.size(), 401u);
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], LinePoint(static_cast<int>(2 * i)));
}

TEST(TrackFilter, DistanceZeroKeepsEveryPoint) {
  EXPECT_EQ(PointsOf(Filtered(vdb::DistanceFilter_t(0), 120)), PointsOf(LineTrack(120)));
}

TEST(TrackFilter, ReturnsWhetherThePreviousPointWasErased) {
  Track_t track;
  track.SetFilter(vdb::TimeFilter_t(30));
  EXPECT_FALSE(track.AddFilteredTrackpoint(LinePoint(0)));
  EXPECT_FALSE(track.AddFilteredTrackpoint(LinePoint(1)));  // the previous point was the anchor
  // Point 1 was held merely as the latest; point 2 comes well before the 30 s are up and takes its
  // place, leaving 0 and 2.
  EXPECT_TRUE(track.AddFilteredTrackpoint(LinePoint(2)));
  EXPECT_EQ(track.GetPointCount(), 2u);
}

// A winding walk of 3000 points, about 19 m apart, over hills (grades up
// and down), at changing speeds, some points without altitude or time.
std::vector<Trackpoint_t> HillWalk() {
  std::vector<Trackpoint_t> points;
  double lat = 0.0, lon = 0.0;
  std::int32_t seconds = 1'000'000;
  for (int i = 0; i < 3000; ++i) {
    const double heading = std::sin(i / 40.0) * 2.0 + std::sin(i / 7.0);
    lat += std::cos(heading) * 2000.0;
    lon += std::sin(heading) * 2000.0;
    // Gaps run from 1 to 5 s, so with steps of equal length the speed changes by a factor of up to
    // five.
    seconds += 1 + (i * 7) % 5;
    geo::OptionalDouble_t altitude;
    // Points 7, 57, 107 and so on lack an altitude, and 3, 73, 143 and so on lack a time.
    if (i % 50 != 7) altitude = 300.0 * std::sin(i / 150.0) + 15.0 * std::sin(i / 3.0);
    glo::Optional_t<glo::Time_t> time;
    if (i % 70 != 3) time = glo::Time_t::FromSeconds(seconds);
    points.emplace_back(geo::Position_t(static_cast<std::int32_t>(lat), static_cast<std::int32_t>(lon), altitude),
                        time);
  }
  return points;
}

// The ordinals in walk of the points of track.
std::vector<std::size_t> OrdinalsIn(const std::vector<Trackpoint_t>& walk, const Track_t& track) {
  std::vector<std::size_t> ordinals;
  // Goes through the walk once, so the track's points must keep the walk's order. A point that is
  // not found leaves this on the walk's size, which then stands for it and all that follow.
  std::size_t at = 0;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) {
    while (at < walk.size() && !(walk[at] == *it)) ++at;
    ordinals.push_back(at);
  }
  return ordinals;
}

// 400 points of walking and driving (1 to 2 m/s, 15 m/s) with corners,
// slow curves, wavering, climbs and descents, gaps of 3 s, and some points
// without time or altitude.
std::vector<Trackpoint_t> WalkAndDrive() {
  std::vector<Trackpoint_t> points;
  double lat = 0.0, lon = 0.0, heading = 0.0, altitude = 100.0;
  std::int32_t seconds = 2'000'000;
  for (int i = 0; i < 400; ++i) {
    const bool driving = (i / 100) % 2 == 1;
    const double speed = driving ? 15.0 : 1.5 + 0.5 * std::sin(i / 9.0);
    const int gap = i % 13 == 0 ? 3 : 1;
    // acos(0) is a quarter turn, made once in 60 points; while driving, the points with i % 60
    // above 40 bend by 0.1 radian each and form the slow curves.
    if (i % 60 == 30)
      heading += std::acos(0.0);
    else if (driving && i % 60 > 40)
      heading += 0.1;
    else
      heading += 0.01 * std::sin(i / 5.0);
    const double step = speed * gap / geo::kMetresPerSemicircle;
    lat += std::cos(heading) * step;
    lon += std::sin(heading) * step;
    // In 80 points up 20 times by 0.4 and down 10 times by 0.5, so 8 m of climb and 5 m of
    // descent, then level.
    altitude += i % 80 < 20 ? 0.4 : (i % 80 < 30 ? -0.5 : 0.0);
    seconds += gap;
    geo::OptionalDouble_t a;
    if (i % 41 != 9) a = altitude;
    glo::Optional_t<glo::Time_t> time;
    if (i % 53 != 5) time = glo::Time_t::FromSeconds(seconds);
    points.emplace_back(geo::Position_t(static_cast<std::int32_t>(lat), static_cast<std::int32_t>(lon), a), time);
  }
  return points;
}

TEST(TrackFilter, AutomaticKeepsTurnsClimbsAndDrift) {
  // The fewest and the most points, across chunk boundaries.
  const std::vector<Trackpoint_t> walk = WalkAndDrive();
  const struct {
    int level;
    std::vector<std::size_t> kept;
  } cases[] = {
      {-2, {0,   8,   16,  28,  29,  49,  87,  89,  97,  100, 106, 116, 119, 149, 152, 160, 168, 176, 179,
            185, 203, 218, 247, 256, 268, 274, 302, 327, 329, 332, 340, 346, 353, 359, 389, 391, 399}},
      {2, {0,   8,   16,  28,  29,  34,  55,  73,  87,  89,  92,  100, 104, 108, 113, 117, 119, 131,
           142, 149, 150, 160, 166, 169, 173, 177, 179, 185, 199, 201, 213, 218, 234, 247, 256, 268,
           274, 291, 300, 312, 326, 329, 330, 338, 340, 344, 348, 351, 355, 359, 373, 389, 390, 399}},
  };
  // Level -2 keeps 37 of the 400 points and level 2 keeps 54; both hold the first and the last.
  for (const auto& c : cases) {
    Track_t track;
    track.SetFilter(vdb::AutoFilter_t(c.level));
    for (const Trackpoint_t& p : walk) track.AddFilteredTrackpoint(p);
    EXPECT_EQ(OrdinalsIn(walk, track), c.kept) << c.level;
  }
}

// A walk built leg by leg: each leg goes `metres` on a course of 0 (north) or
// 90 (east) degrees in one second, with the altitude given (none for NaN).
class HandWalk_t {
 public:
  // Only the two exact courses move the point; with any other it stays where it is, as it does for
  // 0 metres. Returns the walk so that legs can be chained.
  HandWalk_t& Leg(double course, double metres, double altitude = std::nan(""), bool timed = true) {
    const double step = metres / geo::kMetresPerSemicircle;
    if (course == 0.0) m_lat += step;
    if (course == 90.0) m_lon += step;
    Add(altitude, timed);
    return *this;
  }
  HandWalk_t& Start(double altitude = std::nan(""), bool timed = true) {
    Add(altitude, timed);
    return *this;
  }
  const std::vector<Trackpoint_t>& Points() const { return m_points; }

 private:
  void Add(double altitude, bool timed) {
    geo::OptionalDouble_t a;
    if (!std::isnan(altitude)) a = altitude;
    // The time follows from the point's number, one second a point, so metres per leg are also
    // metres per second; a point without time still uses up its second.
    glo::Optional_t<glo::Time_t> time;
    if (timed) time = glo::Time_t::FromSeconds(3'000'000 + static_cast<std::int64_t>(m_points.size()));
    m_points.emplace_back(
        geo::Position_t(static_cast<std::int32_t>(std::lround(m_lat)), static_cast<std::int32_t>(std::lround(m_lon)), a),
        time);
  }
  // Kept as fractions and rounded when a point is stored, so the rounding does not add up over the
  // legs.
  double m_lat = 0.0;
  double m_lon = 0.0;
  std::vector<Trackpoint_t> m_points;
};

TEST(TrackFilter, AutomaticOnHandBuiltWalks) {
  // Level 0: 25 m of drift make an anchor. The velocity starts at (0, 0), so
  // at 5 m/s the drift after n legs is 2.5 + 5 (n - 1) m: the sixth leg
  // (27.5 m) anchors point 6, and with nothing changing after it only the
  // latest point follows.
  HandWalk_t straight;
  straight.Start();
  for (int i = 0; i < 19; ++i) straight.Leg(0, 5.0);
  // Ten legs north and ten east at 1.5 m/s: the drift stays below 25 m on
  // each side (at most 14.25 and 20.1 m); the turn of 90 degrees anchors the
  // corner, and its end one second later adds nothing.
  HandWalk_t turn;
  turn.Start();
  for (int i = 0; i < 10; ++i) turn.Leg(0, 1.5);
  for (int i = 0; i < 10; ++i) turn.Leg(90, 1.5);
  // A metre north per point without times (so only the altitude rules
  // count): points 0-5 at 0 m, then 1 m up per point to 10 m at point 15,
  // then level. Every 3 m of climb anchors (points 8, 11, 14), and so does
  // the point where the climb levels off (16: 2 m above the third point
  // before, 1 m above the second, level with the previous one).
  HandWalk_t climb;
  climb.Start(0.0, false);
  for (int i = 1; i < 20; ++i) climb.Leg(0, 1.0, std::clamp(i - 5.0, 0.0, 10.0), false);
  // The last number in each list is the latest point, held whether or not a rule asks for it. A
  // walk has one point more than legs: 19 legs end at 19, 20 legs at 20.
  const struct {
    const char* what;
    const std::vector<Trackpoint_t>& walk;
    std::vector<std::size_t> kept;
  } cases[] = {
      {"straight line", straight.Points(), {0, 6, 19}},
      {"one sharp turn", turn.Points(), {0, 10, 20}},
      {"one climb", climb.Points(), {0, 8, 11, 14, 16, 19}},
  };
  for (const auto& c : cases) {
    Track_t track;
    track.SetFilter(vdb::AutoFilter_t(0));
    for (const Trackpoint_t& p : c.walk) track.AddFilteredTrackpoint(p);
    EXPECT_EQ(OrdinalsIn(c.walk, track), c.kept) << c.what;
  }
}

TEST(TrackFilter, CloneContinuesOnItsOwnCopy) {
  for (int method = 0; method < 3; ++method) {
    Track_t track;
    if (method == 0) track.SetFilter(vdb::TimeFilter_t(30));
    if (method == 1) track.SetFilter(vdb::DistanceFilter_t(1000));
    if (method == 2) track.SetFilter(vdb::AutoFilter_t(0));
    // Stops in mid-interval: for the time filter the last anchor is 120 and point 144 is held as
    // the latest, so the copy has to take over the filter's state to go on alike.
    for (int i = 0; i < 145; ++i) track.AddFilteredTrackpoint(LinePoint(i));
    Track_t copy = track;  // clones the filter with the track
    for (int i = 145; i < 260; ++i) {
      track.AddFilteredTrackpoint(LinePoint(i));
      copy.AddFilteredTrackpoint(LinePoint(i));
    }
    EXPECT_EQ(PointsOf(copy), PointsOf(track)) << method;
  }
}

TEST(TrackFilter, AutomaticWithoutTimesOrAltitudesKeepsFirstAndLatest) {
  const Track_t track = Filtered(vdb::AutoFilter_t(0), 10);
  Track_t untimed;
  untimed.SetFilter(vdb::AutoFilter_t(0));
  // No time, no altitude and no bend, so nothing makes an anchor and each new point replaces the
  // one before, down to 0 and 49.
  for (int i = 0; i < 50; ++i) untimed.AddFilteredTrackpoint(LinePoint(i, false));
  EXPECT_EQ(PointsOf(untimed), (std::vector<Trackpoint_t>{LinePoint(0, false), LinePoint(49, false)}));
}

// ---------------------------------------------------------------- Simplify

// A zigzag: every point 200 m off the line of its neighbours.
Track_t Zigzag(int n) {
  Track_t track;
  // 200 m as semicircles; a step goes three times that, 600 m, to the east, so the points are 10 s
  // and some 630 m apart.
  const std::int32_t off = static_cast<std::int32_t>(200 / geo::kMetresPerSemicircle);
  for (int i = 0; i < n; ++i)
    track.AppendTrackpoint(Trackpoint_t(geo::Position_t((i % 2) * off, i * 3 * off),
                                        glo::Time_t::FromSeconds(1'000'000 + 10 * i)));
  return track;
}

class CountingProgress_t : public thr::Progress_t {
 public:
  void Advance(unsigned delta) override {
    advances.push_back(delta);
    if (onAdvance) onAdvance();
  }
  std::vector<unsigned> advances;
  std::function<void()> onAdvance;
};

TEST(TrackSimplify, HandBuiltWalksKeepTheirCornersAndRidges) {
  // Legs of 20 m, far beyond the first pass's 10 m sideways and 1.5 m height.
  // Ten legs north and ten east: only the corner leaves the line.
  HandWalk_t turn;
  turn.Start();
  for (int i = 0; i < 10; ++i) turn.Leg(0, 20.0);
  for (int i = 0; i < 10; ++i) turn.Leg(90, 20.0);
  // Straight north, 3 m up per point to 30 m at point 10 and down again:
  // only the ridge leaves the line of heights. Without times: the speed
  // criterion keeps no point in the first pass, but the whole-semicircle
  // rounding of the positions gives the legs speeds a few mm/s apart, and
  // such a deviation can still choose where a kept stretch is split.
  HandWalk_t ridge;
  ridge.Start(0.0, false);
  for (int i = 1; i <= 20; ++i) ridge.Leg(0, 20.0, 3.0 * (10 - std::abs(10 - i)), false);
  // Straight north with a stop of ten seconds in the middle: the shape alone
  // counts, so nothing but the ends is left.
  HandWalk_t stop;
  stop.Start();
  for (int i = 0; i < 5; ++i) stop.Leg(0, 20.0);
  for (int i = 0; i < 10; ++i) stop.Leg(0, 0.0);
  for (int i = 0; i < 5; ++i) stop.Leg(0, 20.0);
  const struct {
    const char* what;
    const std::vector<Trackpoint_t>& walk;
    unsigned maxPoints;
    std::vector<std::size_t> kept;
  } cases[] = {
      {"one sharp turn", turn.Points(), 3, {0, 10, 20}},
      {"one sharp turn, room for more", turn.Points(), 10, {0, 10, 20}},
      {"one ridge", ridge.Points(), 5, {0, 10, 20}},
      {"a stop on a straight line", stop.Points(), 5, {0, 20}},
  };
  // The limit is a ceiling, not a goal: with room for 10 the turn still comes down to its three
  // points, since the rest lie on the lines between them.
  for (const auto& c : cases) {
    Track_t track;
    for (const Trackpoint_t& p : c.walk) track.AppendTrackpoint(p);
    // The second iterator stands on the last point itself, and both ends of the stretch survive.
    track.Simplify(track.BeginPoints(), track.IteratorAt(c.walk.size() - 1), c.maxPoints, nullptr, nullptr);
    EXPECT_EQ(OrdinalsIn(c.walk, track), c.kept) << c.what;
  }
}

TEST(TrackSimplify, MaxPointsTwoKeepsTheEnds) {
  Track_t track = Zigzag(250);
  track.Simplify(track.BeginPoints(), track.IteratorAt(249), 2, nullptr, nullptr);
  const std::vector<Trackpoint_t> points = PointsOf(track);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points.front(), PointsOf(Zigzag(1)).front());
  EXPECT_EQ(points.back(), PointsOf(Zigzag(250)).back());
}

TEST(TrackSimplify, StraightEvenlyTimedTrackDropsToItsEndsInOnePass) {
  Track_t track = LineTrack(300);
  CountingProgress_t progress;
  track.Simplify(track.BeginPoints(), track.IteratorAt(299), 10, &progress, nullptr);
  EXPECT_EQ(PointsOf(track), (std::vector<Trackpoint_t>{LinePoint(0), LinePoint(299)}));
  // All 298 inner points go in one step, and progress hears of it once, with their number.
  EXPECT_EQ(progress.advances, std::vector<unsigned>{298});
}

TEST(TrackSimplify, KeepsAtMostMaxPointsAndNothingWhenFewEnough) {
  Track_t track = Zigzag(500);
  track.Simplify(track.BeginPoints(), track.IteratorAt(499), 500, nullptr, nullptr);
  EXPECT_EQ(track.GetPointCount(), 500u);
  track.Simplify(track.BeginPoints(), track.IteratorAt(499), 40, nullptr, nullptr);
  EXPECT_LE(track.GetPointCount(), 40u);
  EXPECT_GE(track.GetPointCount(), 2u);
  EXPECT_EQ(*track.BeginPoints(), PointsOf(Zigzag(1)).front());
  EXPECT_EQ(*track.IteratorAt(track.GetPointCount() - 1), PointsOf(Zigzag(500)).back());
  EXPECT_EQ(track.GetSummary().count, track.GetPointCount());
}

TEST(TrackSimplify, CancelThrowsAndKeepsWhatWasErased) {
  // Two straight stretches at a corner: the first leaf step erases, then the cancel.
  Track_t track;
  const std::int32_t step = static_cast<std::int32_t>(100 / geo::kMetresPerSemicircle);
  for (int i = 0; i < 400; ++i)
    track.AppendTrackpoint(Trackpoint_t(i < 200 ? geo::Position_t(0, i * step) : geo::Position_t((i - 199) * step, 199 * step)));
  win::Event_t cancel(true, false);
  CountingProgress_t progress;
  // Cancels from inside the first progress call, that is, after a step has erased its points.
  progress.onAdvance = [&] { cancel.Set(); };
  EXPECT_THROW(track.Simplify(track.BeginPoints(), track.IteratorAt(399), 3, &progress, &cancel),
               glo::Terminate_t);
  ASSERT_FALSE(progress.advances.empty());
  // The first advance tells all that was erased: what is gone stays gone, no later step adds to
  // it, and the statistics match what is left.
  EXPECT_EQ(track.GetPointCount(), 400u - progress.advances.front());
  EXPECT_EQ(track.GetSummary().count, track.GetPointCount());

  Track_t untouched = LineTrack(20);
  // Set before the start, the event ends the work before a point is erased.
  cancel.Set();
  EXPECT_THROW(untouched.Simplify(untouched.BeginPoints(), untouched.IteratorAt(19), 5, nullptr, &cancel),
               glo::Terminate_t);
  EXPECT_EQ(untouched.GetPointCount(), 20u);
}

TEST(TrackSimplify, KeepsTheSamePointsOfAWalkOverHills) {
  // The points every criterion chooses on a walk long enough for many steps
  // per pass; the stretch leaves 100 points before it and 100 after it.
  const std::vector<Trackpoint_t> walk = HillWalk();
  Track_t track;
  for (const Trackpoint_t& p : walk) track.AppendTrackpoint(p);
  const Track_t copy = track;
  // Of the stretch 100 to 2899 at most 30 points may stay; the list below has 29, both ends
  // included. The points outside the stretch must not be touched.
  track.Simplify(track.IteratorAt(100), track.IteratorAt(2899), 30, nullptr, nullptr);
  std::vector<std::size_t> expected;
  for (std::size_t i = 0; i < 100; ++i) expected.push_back(i);
  expected.insert(expected.end(), {100,  266,  379,  550,  635,  740,  789,  853,  899,  1010, 1117, 1173, 1230, 1278,
                                   1343, 1494, 1644, 1758, 1869, 2022, 2135, 2247, 2334, 2397, 2512, 2617, 2657, 2769});
  for (std::size_t i = 2899; i < 3000; ++i) expected.push_back(i);
  EXPECT_EQ(OrdinalsIn(walk, track), expected);
  EXPECT_EQ(track.GetSummary().count, track.GetPointCount());
  // The copy was made before the erasing and must still hold the whole walk.
  EXPECT_EQ(PointsOf(copy), walk);
}

TEST(TrackSimplify, DeepZigzagNeedsNoDeepRecursion) {
  // Every step splits off a point next to an end, so the steps form one long chain.
  Track_t track;
  const std::int32_t off = static_cast<std::int32_t>(50 / geo::kMetresPerSemicircle);
  for (int i = 0; i < 5000; ++i) track.AppendTrackpoint(Trackpoint_t(geo::Position_t(i * off, (i % 2) * off * 3)));
  // A step that called itself for the rest could nest thousands deep here, so the test is as much
  // about the call stack as about the limit of 2500.
  track.Simplify(track.BeginPoints(), track.IteratorAt(4999), 2500, nullptr, nullptr);
  EXPECT_LE(track.GetPointCount(), 2500u);
}

}  // namespace
