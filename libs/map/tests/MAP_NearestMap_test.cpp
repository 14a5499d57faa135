/*
 * Checks the building blocks of the nearest search on hand-made records, without opening a map.
 * The passes for points run against a callback that only pretends to find something, and the stop
 * event is polled directly. The remaining tests cover how hits from several maps are merged: one
 * line per name, an intersection in place of its roads, the nearest intersection kept, and the
 * total over all kinds.
 */
#include "map/features/MAP_NearestMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_Event.h"

namespace {

// The radii and inner radii of the passes a search makes, with the records
// each pass is said to add.
struct PassLog_t {
  // Both lists get one entry per pass, so the same index in each describes the same pass.
  std::vector<std::uint32_t> radii;
  std::vector<std::int64_t> inners;  // -1: none
};

PassLog_t RunPasses(std::uint32_t maxRadius, std::size_t maxCount, const std::vector<std::size_t>& addedPerPass) {
  PassLog_t log;
  std::size_t held = 0;
  // The callback answers with the total held so far, not with what the pass added, and that total
  // is what is compared with the maximum count.
  map::RunPointPasses(maxRadius, maxCount, [&](const map::PointPass_t& pass) {
    const std::size_t index = log.radii.size();
    log.radii.push_back(pass.radius);
    // The wider signed type holds every 32-bit radius and still leaves -1 free for a pass without
    // an inner radius.
    log.inners.push_back(pass.inner.IsSet() ? std::int64_t{pass.inner.Get()} : -1);
    // Passes beyond the end of the list add nothing, so an empty list stands for a search that
    // never finds a point.
    held += index < addedPerPass.size() ? addedPerPass[index] : 0;
    return held;
  });
  return log;
}

TEST(NearestPointPasses, TheRadiusGrowsUntilEnoughAreFoundThenOneMorePass) {
  const struct {
    const char* what;
    std::uint32_t maxRadius;
    std::vector<std::size_t> added;
    std::vector<std::uint32_t> radii;
    std::vector<std::int64_t> inners;
  } cases[] = {
      {"radius 0: one pass", 0, {}, {0}, {-1}},
      {"a radius below the first step: one pass", 30, {}, {30}, {-1}},
      {"enough in the first pass: exactly one more", 100000, {25}, {46, 92}, {-1, 46}},
      {"enough later", 100000, {0, 10, 20}, {46, 92, 184, 368}, {-1, 46, 92, 184}},
      {"nothing found: up to the largest radius", 300, {}, {46, 92, 184, 300}, {-1, 46, 92, 184}},
      {"the extra pass ends at the largest radius", 60, {25}, {46, 60}, {-1, 46}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PassLog_t log = RunPasses(c.maxRadius, 25, c.added);
    EXPECT_EQ(log.radii, c.radii);
    EXPECT_EQ(log.inners, c.inners);
  }
}

TEST(NearestPointPasses, TheLargestRadiusOfHalfTheEarthIsReached) {
  const PassLog_t log = RunPasses(0x7FFFFFFFu, 25, {});
  ASSERT_FALSE(log.radii.empty());
  EXPECT_EQ(log.radii.back(), 0x7FFFFFFFu);
  // Doubling from 46 reaches 1543503872, and the next step, 3087007744, no longer fits a signed
  // 32-bit value. Strict growth shows that no radius wraps before the cut to the largest one.
  for (std::size_t i = 1; i < log.radii.size(); ++i) EXPECT_GT(log.radii[i], log.radii[i - 1]);
}

TEST(NearestPointPasses, ASignalledStopEndsTheSearch) {
  const win::Event_t stop(true, false);
  EXPECT_NO_THROW(map::PollStop(stop));
  stop.Set();
  // The stop arrives as an exception, so a search that polls is left at once and returns no
  // partial result.
  EXPECT_THROW(map::PollStop(stop), glo::Terminate_t);
}

map::Nearest_t::NearestLine_t Line(const std::wstring& name, std::uint16_t type, std::uint8_t subtype = 0,
                                   std::uint32_t mapId = 1) {
  map::Nearest_t::NearestLine_t line;
  line.name = name;
  // The type goes into the reference, not into the line record, because RemoveIntersectionRoads
  // finds the category from there.
  line.ref.type = type;
  line.ref.subtype = subtype;
  line.mapId = mapId;
  return line;
}

TEST(NearestLines, OfTwoHitsNamedAlikeTheFirstStays) {
  std::vector<map::Nearest_t::NearestLine_t> lines;
  map::AppendNearestLine(lines, Line(L"Main St", 0x06, 0, 1));
  map::AppendNearestLine(lines, Line(L"Oak Ave", 0x06, 0, 1));
  map::AppendNearestLine(lines, Line(L"Main St", 0x06, 0, 2));
  // Names are compared with their case, so this one counts as new, while the second "Main St" is
  // dropped although it comes from another map.
  map::AppendNearestLine(lines, Line(L"main st", 0x06, 0, 2));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].mapId, 1u);
  EXPECT_EQ(lines[2].name, L"main st");
}

TEST(NearestLines, AnIntersectionStandsForTheRoadsButCategory7) {
  std::vector<map::Nearest_t::NearestLine_t> lines = {
      Line(L"c1", 0x01), Line(L"c6", 0x48, 5), Line(L"c7", 0x07), Line(L"c7x", 0x48, 6), Line(L"c8", 0x09),
      Line(L"c11", 0x0c), Line(L"c12", 0x0d), Line(L"contour", 0x20), Line(L"none", 0x2a)};
  // Type 0x48 appears twice and only its subtype decides: 5 is removed and 6 stays. The lines that
  // stay keep their order.
  map::RemoveIntersectionRoads(lines);
  std::vector<std::wstring> names;
  for (const auto& line : lines) names.push_back(line.name);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"c7", L"c7x", L"c12", L"contour", L"none"}));
}

map::Nearest_t::NearestIntersection_t Intersection(std::uint32_t distance, std::vector<std::wstring> streets) {
  map::Nearest_t::NearestIntersection_t found;
  found.distance = distance;
  found.streets = std::move(streets);
  found.name = found.streets.empty() ? std::wstring() : found.streets[0];
  return found;
}

TEST(NearestIntersections, TheNearestStaysNotTheLastMapsOne) {
  glo::Optional_t<map::Nearest_t::NearestIntersection_t> held;
  map::KeepNearestIntersection(held, Intersection(50, {L"A"}));
  map::KeepNearestIntersection(held, Intersection(20, {L"B"}));
  map::KeepNearestIntersection(held, Intersection(40, {L"C"}));
  ASSERT_TRUE(held.IsSet());
  EXPECT_EQ(held.Get().name, L"B");
  // A tie goes to the later map; one without a street is dropped.
  map::KeepNearestIntersection(held, Intersection(20, {L"D"}));
  // At distance 1 it would beat the held 20, so only the missing street keeps it out.
  map::KeepNearestIntersection(held, Intersection(1, {}));
  EXPECT_EQ(held.Get().name, L"D");
}

TEST(NearestResults, TheCountAddsTheIntersection) {
  map::Nearest_t::Results_t results;
  EXPECT_EQ(results.GetCount(), 0);
  results.points.resize(2);
  results.type29Points.resize(1);
  results.lines.resize(3);
  results.areas.resize(1);
  EXPECT_EQ(results.GetCount(), 7);
  results.intersection = Intersection(1, {L"A"});
  EXPECT_EQ(results.GetCount(), 8);
  const map::Nearest_t empty(geo::Circle_t{geo::Position_t(0, 0), 100}, {}, 20);
  EXPECT_TRUE(empty.GetMaps().empty());
}

}  // namespace
