// Bounds and termination of the searches around roads: the town's road
// records, road index, labels, place tables and lines cut at every byte
// give a status, never a crash, a hang or a read outside the files.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "mpl/tests/StreetExercise.h"
#include "mpl/tests/StreetsFixture.h"

namespace {

using mapkit::Bytes;

struct Town {
  mapkit::PlacedStreets placed;  // before the map, which fills it
  mapkit::Map map;
  Town() : map(mpltest::TownMap(&placed)) {}
  void Exercise(MDB_work_area_tag_type* ctx) const {
    const auto main = static_cast<std::int32_t>(placed.labels.at("MAIN ST"));
    const auto elm = static_cast<std::int32_t>(placed.labels.at("ELM ST"));
    for (const mapkit::PlacedRoad& r : placed.roads) {
      const auto ref = static_cast<std::int32_t>(r.reference);
      mpltest::ExerciseNearby(ctx, {0x100000, 0x1F8000}, ref);
      mpltest::ExerciseStreets(ctx, main, elm, ref);
    }
    mpltest::ExerciseStreets(ctx, elm, main, 1);  // a reference inside a record
  }
  // What the town's road records read as: each road's label references and
  // length, by road, for the roads whose record reads well.
  using Read = std::map<std::int32_t, std::vector<std::int64_t>>;
  Read Roads(MDB_work_area_tag_type* ctx) const {
    Read read;
    for (const mapkit::PlacedRoad& r : placed.roads) {
      MDB_ulnk_hdr_type road{};
      road.road_ref = static_cast<std::int32_t>(r.reference);
      if (MDB_net_read_road(ctx, &road, 0, nullptr, 0) != MDB_OK) continue;
      std::vector<std::int64_t>& v = read[road.road_ref];
      for (const MDB_road_name_type& n : road.names) v.push_back(n.label_offset);
      v.push_back(road.length);
    }
    return read;
  }
};

// Each cut opens and reads to statuses; a road record that still reads is
// the whole town's record. `roads_cut`: the cut part is the road records,
// so some records no longer read.
template <typename Part>
void CutTownEverywhere(const Town& town, Part part, bool roads_cut = false) {
  mapkit::Map probe = town.map;
  const std::size_t size = part(probe).size();
  ASSERT_GT(size, 0u);
  mpltest::OpenMap all;
  ASSERT_EQ(all.Open(town.map), MDB_OK);
  const Town::Read whole = town.Roads(all.get());
  ASSERT_EQ(whole.size(), town.placed.roads.size());
  std::size_t opened = 0, fewer = 0;
  for (std::size_t length = 0; length < size; ++length) {
    SCOPED_TRACE(length);
    mapkit::Map m = town.map;
    part(m).resize(length);
    mpltest::OpenMap map;
    if (map.Open(m) != MDB_OK) continue;
    town.Exercise(map.get());
    ++opened;
    const Town::Read read = town.Roads(map.get());
    for (const auto& [road, values] : read) EXPECT_EQ(values, whole.at(road)) << road;
    if (read.size() < whole.size()) ++fewer;
  }
  EXPECT_EQ(opened, size);
  if (roads_cut) {
    EXPECT_GT(fewer, 0u);
  } else {
    EXPECT_EQ(fewer, 0u);
  }
}

TEST(StreetCuts, TheWholeTownReadsWell) {
  const Town town;
  mpltest::OpenMap map;
  ASSERT_EQ(map.Open(town.map), MDB_OK);
  town.Exercise(map.get());
  MDB_isect_type x[2];
  MDB_uline_type line{}, other{};
  const std::int32_t names[2] = {static_cast<std::int32_t>(town.placed.labels.at("MAIN ST")),
                                 static_cast<std::int32_t>(town.placed.labels.at("ELM ST"))};
  EXPECT_EQ(MDB_find_road_intersections(map.get(), names, &line, &other, 0x7FFF, x, 2, nullptr, 0, 0), MDB_OK);
  EXPECT_EQ(x[1].score, 7);
  MDB_poly_clear(&line.poly);
  MDB_poly_clear(&other.poly);
}

TEST(StreetCuts, RoadRecordsAndTheRoadIndex) {
  const Town town;
  CutTownEverywhere(town, [](mapkit::Map& m) -> Bytes& { return m.net->roads; }, true);
  CutTownEverywhere(town, [](mapkit::Map& m) -> Bytes& { return m.net->index; });
}

TEST(StreetCuts, LabelsAndPlaces) {
  const Town town;
  CutTownEverywhere(town, [](mapkit::Map& m) -> Bytes& { return m.lbl.labels; });
  CutTownEverywhere(town, [](mapkit::Map& m) -> Bytes& { return m.lbl.sections.at(59).data; });
  CutTownEverywhere(town, [](mapkit::Map& m) -> Bytes& { return m.lbl.sections.at(45).data; });
}

TEST(StreetCuts, Lines) {
  const Town town;
  CutTownEverywhere(town, [](mapkit::Map& m) -> Bytes& { return m.rgn.data; });
}

}  // namespace
