// Bounds and termination of the point-information readers and the
// nearest-point query: point properties, RGN information records, road
// points, labels and phone templates cut at every byte give a status, never
// a crash, a hang or a read outside the files.

#include <gtest/gtest.h>

#include "mpl/tests/PointExercise.h"
#include "mpl/tests/PointInfoFixture.h"

namespace {

using mapkit::Bytes;


// Cuts one part of a map at each length from zero to one byte short of whole, opens the result and
// runs the point readers over it. The part argument picks the bytes and must return a reference
// into the map it gets; with a copy, the resize would change a temporary and leave the map whole.
// The tests first read uncut maps, then pass one selector after another.
template <typename Part>
void CutPointsEverywhere(const mapkit::Map& whole, scposn_type at, Part part) {
  mapkit::Map probe = whole;
  const std::size_t size = part(probe).size();
  // With an empty part the loop would never run and nothing would be tested.
  ASSERT_GT(size, 0u);
  std::size_t opened = 0;
  for (std::size_t length = 0; length < size; ++length) {
    // A fresh copy each time, since growing an already cut part would fill it with zero bytes.
    mapkit::Map m = whole;
    part(m).resize(length);
    mpltest::OpenMap map;
    if (map.Open(m) != MDB_OK) continue;
    mpltest::ExercisePoints(map.get(), at);
    ++opened;
  }
  // Opening has to succeed at every length; a map skipped above leaves this count short.
  EXPECT_EQ(opened, size);
}

TEST(PointCuts, TheWholeMapsReadWell) {
  const struct {
    mapkit::Map map;
    int points;
  } maps[] = {{mpltest::RichPointMap(), 4}, {mpltest::RoadPointMap(), 3}};
  for (const auto& m : maps) {
    mpltest::OpenMap map;
    ASSERT_EQ(map.Open(m.map), MDB_OK);
    mpltest::ExercisePoints(map.get(), {mpltest::kInfoLat, mpltest::kInfoLon});
    map->search.current_level = 0;
    // The cast is needed because 0x80000000 does not fit a signed 32-bit value and braces reject
    // narrowing.
    const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000u)};
    MDB_set_search_box(map.get(), &world);
    MDB_point_type p{};
    int st = MDB_first_point(map.get(), &p, nullptr);
    int points = 0;
    for (; st == MDB_OK; st = MDB_next_point(map.get(), &p, nullptr), ++points) {
      MDB_upinfo_type info{};
      EXPECT_EQ(MDB_get_upinfo(map.get(), &info, &p, MDB_TXT_NARROW), p.info == -1 ? MDB_ABSENT : MDB_OK)
          << std::hex << p.type;
    }
    // The walk must end because the points ran out, not on an error.
    EXPECT_EQ(st, MDB_ABSENT);
    EXPECT_EQ(points, m.points);
  }
}

TEST(PointCuts, PropertiesLabelsAndTemplates) {
  const mapkit::Map m = mpltest::RichPointMap();
  CutPointsEverywhere(m, {mpltest::kInfoLat, mpltest::kInfoLon}, [](mapkit::Map& x) -> Bytes& { return x.lbl.pointProps; });
  CutPointsEverywhere(m, {mpltest::kInfoLat, mpltest::kInfoLon}, [](mapkit::Map& x) -> Bytes& { return x.lbl.labels; });
  CutPointsEverywhere(m, {mpltest::kInfoLat, mpltest::kInfoLon}, [](mapkit::Map& x) -> Bytes& { return x.lbl.sections.at(458).data; });
}

TEST(PointCuts, InformationRecordsAndRoadPoints) {
  const mapkit::Map m = mpltest::RichPointMap();
  CutPointsEverywhere(m, {mpltest::kInfoLat, mpltest::kInfoLon}, [](mapkit::Map& x) -> Bytes& { return x.rgn.extPoints.data; });
  const mapkit::Map roads = mpltest::RoadPointMap();
  CutPointsEverywhere(roads, {0x100000, 0x1F0000}, [](mapkit::Map& x) -> Bytes& { return x.rgn.extPoints.data; });
  // Road points take their address from the network, so its data is cut too.
  CutPointsEverywhere(roads, {0x100000, 0x1F0000}, [](mapkit::Map& x) -> Bytes& { return x.net->packed; });
}

}  // namespace
