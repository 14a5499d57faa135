// NOD records of a file that ends before its node section says it does:
// the readers take a window of bytes ahead of a record, which near the file's
// end must shrink to what the file holds, and a field that lies past the end
// still fails as a read of its own would.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapkit/MapKitRouting.h"
#include "mpl/tests/RouteFixture.h"

namespace {

using mapkit::RouteArc;
using mapkit::RouteGroup;
using mapkit::RouteLink;
using mapkit::RouteNet;
using mapkit::RouteNode;

// One group of three nodes in a row, each with arcs to its neighbours.
RouteNet ThreeInARow() {
  RouteNet net;
  RouteGroup g;
  g.baseLat = 0x100000;
  g.baseLon = 0x200000;
  RouteLink l;
  l.road = 0x4321;
  g.links = {l};
  for (int i = 0; i < 3; ++i) {
    RouteNode n;
    n.lat = g.baseLat + 256 * i;
    n.lon = g.baseLon + 512 * i;
    for (int j : {i - 1, i + 1}) {
      if (j < 0 || j > 2) continue;
      RouteArc a;
      a.target = static_cast<std::uint32_t>(j);
      a.length = 7;
      n.arcs.push_back(a);
    }
    g.nodes.push_back(n);
  }
  net.groups = {g};
  return net;
}

struct Reading {
  int node = 1, arcs = 1;
  std::uint32_t count = 0;
};

Reading ReadAt(const MDB_route_map_desc& d, std::uint32_t id) {
  Reading r;
  MDB_route_group g{};
  MDB_route_node n{};
  n.id = id;
  r.node = MDB_route_read_node(&d, &g, &n, nullptr);
  if (r.node) return r;
  std::vector<MDB_route_arc> arcs(30);
  std::uint32_t restr = 0;
  r.arcs = MDB_route_read_arcs(&d, nullptr, &n, &g, 0, arcs.data(), 30, &r.count, &restr, nullptr, nullptr, true);
  return r;
}

TEST(RouteFileEnd, EveryFileCutShortOfANodesRecordsFailsToReadItAndNeverShortensItsArcs) {
  mpltest::RouteNodFile whole(ThreeInARow());
  ASSERT_EQ(whole.status, 0);
  const std::uint32_t ids[] = {whole.layout.nodeOffset[0][0], whole.layout.nodeOffset[0][2]};
  mapkit::RouteLayout layout;
  const std::string bytes = mapkit::WriteNod(mapkit::RouteNod(ThreeInARow(), &layout)).bytes;
  // The records lie within a window's reach of the file's end, so each
  // read below ends at the end of what the file holds.
  ASSERT_LT(bytes.size() - whole.desc.node_start, 64u);
  int opened = 0;
  for (std::size_t cut = whole.desc.node_start; cut <= bytes.size(); ++cut) {
    mpltest::RouteNodFile part(bytes.substr(0, cut), 0, 4096);
    if (part.status != 0) continue;
    ++opened;
    for (const std::uint32_t id : ids) {
      const Reading full = ReadAt(whole.desc, id);
      ASSERT_EQ(full.arcs, 0);
      const Reading r = ReadAt(part.desc, id);
      if (cut == bytes.size()) {
        EXPECT_EQ(r.node, 0);
        EXPECT_EQ(r.arcs, 0);
      }
      if (r.node == 0 && r.arcs == 0) {
        EXPECT_EQ(r.count, full.count) << "node " << id << ", file of " << cut << " bytes";
      } else {
        EXPECT_EQ(r.node ? r.node : r.arcs, 1) << "node " << id << ", file of " << cut << " bytes";
      }
    }
  }
  EXPECT_GT(opened, 10) << "the header opens files cut inside the node section";
}

}  // namespace
