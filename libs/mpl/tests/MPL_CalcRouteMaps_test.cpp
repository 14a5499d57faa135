// Routes calculated end to end over an installed routable product of two
// detail maps: the engine chooses and reads the maps, the route points are
// built from the maps' own road data and carry their sentences, and their
// keys make the waypoint keys of generated route points.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitRoadTables.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_Goal.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_MapRoadData.h"
#include "mpl/MPL_Node.h"
#include "mpl/tests/RoadTablesFixture.h"
#include "support/RouteMapItems.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

// The maps of the leg, each with its reference and road data, and the
// engine's enumeration of them.
class RoutableMaps : public mpl::RouteMapSet_t {
 public:
  // Registers a map twice over: as an item that the engine is offered, and as an entry that Find
  // returns by map id. The entry lives on the heap because its element points at the reference and
  // road data inside it, and these addresses must hold while further maps are added. An id should
  // be added once, as a second entry would replace the first.
  void Add(const mpl::Map_t& map, std::uint8_t basemap, const mapkit::DenseBox& box) {
    auto entry = std::make_unique<Entry_t>(map);
    entry->element = Element_t{&entry->reference, &entry->roads};
    MDB_route_map_item item{};
    item.basemap = basemap;
    item.data_source = &map.GetEngineHandle()->platform;
    const std::wstring name = map.GetName();
    // Narrows the name one character to one byte, which suits the plain names used here. It stops
    // one short of the array, and the zeroed item supplies the terminator.
    for (std::size_t i = 0; i < name.size() && i + 1 < sizeof item.name; ++i) item.name[i] = static_cast<char>(name[i]);
    item.map_id = map.GetMapId();
    item.flags = MDB_ROUTE_ITEM_ROUTABLE;
    item.bounds = MDB_rect_type{box.north, box.east, box.south, box.west};
    // The family is the upper 16 bits of the product key.
    item.family = static_cast<std::uint16_t>(mapkit::kDenseProductKey >> 16);
    item.product_code = 1;
    m_offered.items.push_back(item);
    m_entries[map.GetMapId()] = std::move(entry);
  }
  // The iterator points at the element inside the heap entry, and an unknown id gives End(), which
  // callers have to test before they dereference.
  Iterator_t Find(std::uint32_t mapId) const override {
    const auto it = m_entries.find(mapId);
    return it == m_entries.end() ? End() : Iterator_t(&it->second->element);
  }
  Iterator_t End() const override { return Iterator_t(); }

  // Passed to the engine as a plain function, with the set itself as ctx. The rectangles and
  // parameters are ignored, so the items are offered whatever area is asked for.
  static int Enum(void* ctx, int first, MDB_route_map_item* item, const MDB_rect_type*, const MDB_rect_type*,
                  MDB_route_params*) {
    return static_cast<RoutableMaps*>(ctx)->m_offered.Hand(first, item);
  }

 private:
  // The element can be filled in only after construction, in Add, because it needs the final
  // addresses of the two members above it.
  struct Entry_t {
    explicit Entry_t(const mpl::Map_t& map) : reference(map), roads(map) {}
    mpl::MapReference_t reference;
    mpl::MapRoadData_t roads;
    Element_t element;
  };
  std::map<std::uint32_t, std::unique_ptr<Entry_t>> m_entries;
  vdtest::RouteMapItems_t m_offered;
};

// Installs a generated product into a temporary directory for each test and opens its base map and
// two detail maps. The generated description is kept in m_dense, so that what the maps return can
// be compared with what was put in.
class CalcRouteOverMaps : public ::testing::Test {
 protected:
  // The order matters: the product has to be generated and installed and its store selected before
  // the factory can open maps by product key. A fatal failure in here makes gtest skip the test
  // body, so the tests may rely on open maps.
  void SetUp() override {
    mapkit::DenseOptions o;
    o.density = 0.02;
    o.mapsAcross = 2;
    o.cellsAcross = 1;
    o.routable = true;
    m_dense = mapkit::GenerateDense(o);
    const std::filesystem::path dir = vdtest::MakeTempDir("calcroute");
    mapkit::InstallDense(m_dense, dir / "maps", dir / "machine.sqlite");
    ASSERT_EQ(mapkit::UseMachineStore(dir / "machine.sqlite"), 0u);
    m_factory.SetProduct(mapkit::kDenseProductKey);
    const mapkit::DenseBox& first = m_dense.details.front().box;
    m_factory.OpenBaseMap(geo::Position_t(first.south, first.east), 20, L"");
    ASSERT_TRUE(m_factory.GetBaseMap().IsOpen());
    // The base map is offered with the box of the whole product, whereas each detail map below
    // comes with its own.
    m_maps.Add(m_factory.GetBaseMap(), 1, m_dense.box);
    // The two detail maps of the top row.
    for (std::size_t k = 0; k < 2; ++k) {
      const mapkit::DenseBox& b = m_dense.details[k].box;
      m_details[k] = std::make_unique<mpl::Map_t>();
      const std::string stem = std::filesystem::path(m_dense.details[k].fileName).stem().string();
      // A detail map is opened under its file name without the extension. The position given with
      // it is the middle of its box; the bounds are halved before they are added, so the sum
      // cannot overflow 32 bits.
      m_factory.OpenNamedMap(*m_details[k], std::wstring(stem.begin(), stem.end()),
                             geo::Position_t(b.north / 2 + b.south / 2, b.west / 2 + b.east / 2), L"", 24);
      // Makes sure that the map opened is the one described, since later lookups go by this id.
      ASSERT_EQ(m_details[k]->GetMapId(), m_dense.details[k].id);
      m_maps.Add(*m_details[k], 0, b);
    }
  }
  // The product directory is a process-wide instance; without the reset the next test, with its
  // own temporary install, would meet the state of this one.
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // The description's road of a NET reference on a detail map, or null.
  const mapkit::PlacedRoad* DescribedRoad(std::uint32_t mapId, std::uint32_t road, std::size_t* index) const {
    for (const mapkit::DenseMap& d : m_dense.details) {
      if (d.id != mapId) continue;
      for (std::size_t r = 0; r < d.placed.size(); ++r) {
        // Only the low 24 bits of a reference are compared with the road number; the bits above
        // are masked off.
        if ((d.placed[r].reference & 0xFFFFFF) != road) continue;
        if (index != nullptr) *index = r;
        return &d.placed[r];
      }
    }
    return nullptr;
  }

  // Runs the engine from the first detail map without a heading. m_maps goes in twice: as the set
  // in which the route's maps are found, and by address as the context that Enum casts back to
  // RoutableMaps.
  mpl::AutoRoute_t Route(std::int32_t startLat, std::int32_t startLon, std::int32_t goalLat, std::int32_t goalLon) {
    MDB_route_params p;
    MDB_route_params_init(&p);
    mpl::AutoRoute_t route;
    mpl::CalcRoute(route, *m_details[0], true, startLat, startLon, goalLat, goalLon, &p, false, 0,
                   &RoutableMaps::Enum, nullptr, nullptr, m_maps, nullptr, &m_maps, 100, nullptr, 0);
    return route;
  }

  mapkit::DenseProduct m_dense;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  RoutableMaps m_maps;
  std::unique_ptr<mpl::Map_t> m_details[2];
};

TEST_F(CalcRouteOverMaps, GoalsAndNodesLieOnTheDescriptionsRoadsWithSentencesAndAutoRouteKeys) {
  const mapkit::DenseBox& west = m_dense.details[0].box;
  const mapkit::DenseBox& east = m_dense.details[1].box;
  // The distance between neighbouring streets. Whole steps from a box's edge land on a street, and
  // the extra half step in longitude moves the point midway between two crossings.
  const std::int32_t step = mapkit::kDenseCell / m_dense.options.streetsPerCell;
  // From a street of the western map to one of the eastern map, each
  // between two nodes.
  const std::int32_t startLat = west.north - 3 * step, startLon = west.west + 2 * step + step / 2;
  const std::int32_t goalLat = east.north - 5 * step, goalLon = east.west + 4 * step + step / 2;
  const mpl::AutoRoute_t route = Route(startLat, startLon, goalLat, goalLon);
  ASSERT_FALSE(route.IsEmpty());
  const mpl::NodeList_t& nodes = route.GetNodes();
  // Two goals and at least one node between them, so the loops below have something to look at.
  ASSERT_GE(nodes.size(), 3u);
  EXPECT_EQ(nodes.front().GetManeuver().GetKind(), mpl::Maneuver_t::kStart);
  EXPECT_EQ(nodes.back().GetManeuver().GetKind(), mpl::Maneuver_t::kEnd);
  EXPECT_EQ(nodes.front().GetMapId(), m_dense.details[0].id);
  EXPECT_EQ(nodes.back().GetMapId(), m_dense.details[1].id);
  EXPECT_GT(route.GetTotalLength(), 0u);

  // These counters are checked after the loops; without them the test could pass on a route where
  // the conditional checks never ran.
  std::size_t onRoads = 0, sentences = 0, turns = 0;
  bool crossedMaps = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    const mpl::AbstNode_t& point = nodes.at(i);
    if (i > 0 && point.GetMapId() != nodes.at(i - 1).GetMapId()) crossedMaps = true;
    // Made for each point, goals and map crossings included, before the nodes are singled out.
    const vdb::WaypointId_t key(point);
    EXPECT_TRUE(key.IsAutoRoutePoint());
    const auto* node = dynamic_cast<const mpl::Node_t*>(&point);
    // The start, end and crossing points are goals and not Node_t, so they leave here. As index 0
    // is the start goal, the nodes.at(i - 1) further down has a predecessor in every case.
    if (node == nullptr) continue;
    std::size_t r = 0;
    const mapkit::PlacedRoad* road = DescribedRoad(point.GetMapId(), point.GetRoadNumber(), &r);
    ASSERT_NE(road, nullptr) << "road " << point.GetRoadNumber() << " of map " << point.GetMapId();
    // The node is one of its road's nodes, where the road's line has it.
    bool known = false;
    // Compared with the node list of the described road, which shows that the engine's node id
    // belongs to the road the step names.
    for (std::uint32_t n : road->nodes) known = known || n == point.GetNodeId();
    EXPECT_TRUE(known) << "node " << point.GetNodeId();
    const mpl::RouteMapSet_t::Iterator_t map = m_maps.Find(point.GetMapId());
    ASSERT_FALSE(map == m_maps.End());
    // The line is loaded afresh from the map, so the node's place on it is checked against the
    // map's own points and not against a copy held by the route.
    const mpl::Link_t link = map->roads->LoadLink(point.GetRoadNumber());
    EXPECT_EQ(geo::ToPosition(*point.GetLinkPosition(link)), point.GetPosition());
    // And on the line of the road the route arrives by.
    const mpl::AbstNode_t& before = nodes.at(i - 1);
    // A road number counts within its own map, so the road before can be loaded from this map only
    // if both points lie on it. Equal roads would repeat the check above.
    if (before.GetMapId() == point.GetMapId() && before.GetRoadNumber() != point.GetRoadNumber()) {
      const mpl::Link_t arriving = map->roads->LoadLink(before.GetRoadNumber());
      EXPECT_EQ(geo::ToPosition(*point.GetLinkPosition(arriving)), point.GetPosition());
      ++turns;
    }
    ++onRoads;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const mpl::AbstNode_t& point = nodes.at(i);
    // Crossings are left out, so the count shows that goals or ordinary nodes carry text.
    if (point.GetManeuver().IsMapCrossing()) continue;
    sentences += point.GetDirectionText().empty() ? 0 : 1;
  }
  EXPECT_TRUE(crossedMaps);
  EXPECT_GT(onRoads, 0u);
  EXPECT_GT(turns, 0u);
  EXPECT_GT(sentences, 0u);
  // The start sentence names the start's road and its direction.
  EXPECT_EQ(nodes.front().GetDirectionText().rfind(L"Get on ", 0), 0u) << nodes.front().GetDirectionText();
}

// The map's own road operations against the description: the parts of a
// road's line, and where each of its nodes lies on it.
TEST_F(CalcRouteOverMaps, EveryNodeOfARoadLiesWhereItsLineInfoSaysAndItsPositionIsTheNodes) {
  const mapkit::DenseMap& d = m_dense.details[0];
  mpl::MapRoadData_t roads(*m_details[0]);
  std::size_t checked = 0;
  // At most the first 24 roads, which keeps the comparison short.
  for (std::size_t r = 0; r < d.placed.size() && r < 24; ++r) {
    SCOPED_TRACE(r);
    const std::uint32_t road = d.placed[r].reference & 0xFFFFFF;
    const std::vector<mapkit::RoadPolyline>& parts = d.network.roads[r].levels[0];
    const mpl::Link_t link = roads.LoadLink(road);
    // Fatal on a mismatch, as the parts are then indexed in parallel; the same holds for the
    // points of each part.
    ASSERT_EQ(link.GetParts().size(), parts.size());
    std::vector<mapkit::LatLon> points;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      ASSERT_EQ(link.GetParts()[p].points.size(), parts[p].points.size());
      for (std::size_t k = 0; k < parts[p].points.size(); ++k) {
        const scposn_type& got = link.GetParts()[p].points[k];
        EXPECT_EQ(mapkit::LatLon(got.lat, got.lon), parts[p].points[k]);
        // Joins the parts into one run of points. Where a part begins at the point on which the
        // last one ended, that point is taken once: A B C and C D become A B C D, which can be
        // paired with four nodes.
        if (k > 0 || points.empty() || points.back() != parts[p].points[k]) points.push_back(parts[p].points[k]);
      }
    }
    // A roundabout's ring has shape points between its arms.
    if (d.network.roads[r].lineType == 12) continue;
    const std::vector<std::uint32_t>& nodes = d.placed[r].nodes;
    // The loop below uses one index for both lists, so unequal sizes must stop the test here.
    ASSERT_EQ(nodes.size(), points.size()) << "every point of the dense roads is a node";
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      SCOPED_TRACE(k);
      const geo::Position_t at(points[k].first, points[k].second);
      const mpl::LineInfo_t info = roads.GetLineInfo(road, nodes[k]);
      EXPECT_EQ(info.road, road);
      EXPECT_EQ(info.nodeId, nodes[k]);
      // The part and point index are followed back into the link, so the two ways to a position,
      // by the line and by info.position, have to agree with the description.
      EXPECT_EQ(geo::ToPosition(*link.At(info.partIndex, info.pointIndex)), at);
      EXPECT_EQ(info.position, at);
      EXPECT_EQ(roads.GetNodeIndex(road, nodes[k]), k);
      EXPECT_EQ(roads.GetNodePosition(nodes[k]), at);
      ++checked;
    }
    // Distance is counted along the road from its first node, hence 0 there and more at the last.
    EXPECT_EQ(roads.GetLineInfo(road, nodes.front()).distance, 0u);
    EXPECT_GT(roads.GetLineInfo(road, nodes.back()).distance, 0u);
  }
  // 24 roads with two nodes each would make 48, so the bound also fails if too many roads were
  // skipped or the loop ended early.
  EXPECT_GT(checked, 48u);
  // A node the road does not reach, and none at all.
  const std::uint32_t road = d.placed[0].reference & 0xFFFFFF;
  // An id that is not on the road is reported as an MdbException_t, while the all-ones id that
  // stands for no node asserts.
  EXPECT_THROW(roads.GetLineInfo(road, d.placed[1].nodes.back() + 1), mpl::MdbException_t);
  EXPECT_THROW(roads.GetNodeIndex(road, 0xFFFFFFFF), glo::Assert_t);
}

// A sign on the map's roads read through the map: its exit number in the
// map's code page, and the sentence it makes with the road's name.
TEST_F(CalcRouteOverMaps, ASignOnTheMapsRoadsReadsItsExitNumberThroughTheMap) {
  // Exits and signs come from a separate table file laid over two real roads of the map. The exit
  // stored for the first road names the second road and its point 5, and the sign is filed under
  // that same road and point, which is how ReadRoadSign gets from one to the other.
  const mapkit::DenseMap& d = m_dense.details[0];
  const std::uint32_t from = d.placed[0].reference & 0xFFFFFF, to = d.placed[1].reference & 0xFFFFFF;
  mpltest::TableFile tables;
  mapkit::RoadTables exits;
  exits.exits = mapkit::RoadExitTable{2, 2, false, false, {{2, 5, 0, to, 0}}};
  tables.Add(from, exits);
  mapkit::RoadSign sign;
  // The number's hexadecimal digits are the text: 0x12A reads as 12A.
  sign.groups[0].push_back({0x12A, false});
  mapkit::RoadTables signs;
  signs.signs = mapkit::RoadSignTable{};
  signs.signs->entries = {{5, {sign}}};
  tables.Add(to, signs);
  tables.Open();
  // Takes a pointer to the tables' source, so tables has to outlive this object.
  mpl::MapRoadData_t roads(*m_details[0], &tables.src);

  const std::vector<MDB_road_exit> found = roads.GetRoadExits(from, 6, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].other_road, to);
  EXPECT_EQ(found[0].other_point, 5);
  const std::vector<mpl::RoadSignItem_t> items = roads.ReadRoadSign(found[0]);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, 0);
  EXPECT_EQ(items[0].text, L"12A");
  // The sentence joins three sources: the exit number from the sign, the side from the bear-right
  // manoeuvre and the road name passed in.
  EXPECT_EQ(mpl::MakeRoadSignText(roads, found[0], mpl::Maneuver_t(mpl::Maneuver_t::kBearRight), L"Main"),
            L"Take exit 12A to the right onto Main");
  // Without tables no road has exits.
  mpl::MapRoadData_t plain(*m_details[0]);
  EXPECT_TRUE(plain.GetRoadExits(from, 0, 100).empty());
  // Even an exit found through the other object gives an empty list here and no exception.
  EXPECT_TRUE(plain.ReadRoadSign(found[0]).empty());
}

}  // namespace
