// NOD records of a file that ends before its node section says it does:
// the readers take a window of bytes ahead of a record, which near the file's
// end must shrink to what the file holds, and a field that lies past the end
// still fails as a read of its own would. Files held in memory are decoded in
// place, others through the read callback: both must read alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapkit/MapKitRouting.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MemoryFiles.h"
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
  std::int32_t lat = 0, lon = 0;
  std::uint32_t restr = 0;
  std::vector<MDB_route_arc> arcs_read;
};

Reading ReadAt(const MDB_route_map_desc& d, std::uint32_t id, MDB_route_ctl* ctl = nullptr) {
  Reading r;
  MDB_route_group g{};
  MDB_route_node n{};
  n.id = id;
  r.node = MDB_route_read_node(&d, &g, &n, ctl);
  if (r.node) return r;
  r.lat = n.lat;
  r.lon = n.lon;
  std::vector<MDB_route_arc> arcs(30);
  r.arcs = MDB_route_read_arcs(&d, ctl, &n, &g, 0, arcs.data(), 30, &r.count, &r.restr, nullptr, nullptr, true);
  if (r.arcs == 0) r.arcs_read.assign(arcs.begin(), arcs.begin() + r.count);
  return r;
}

void ExpectSameReading(const Reading& a, const Reading& b, const std::string& where) {
  EXPECT_EQ(a.node, b.node) << where;
  EXPECT_EQ(a.arcs, b.arcs) << where;
  EXPECT_EQ(a.lat, b.lat) << where;
  EXPECT_EQ(a.lon, b.lon) << where;
  EXPECT_EQ(a.restr, b.restr) << where;
  ASSERT_EQ(a.arcs_read.size(), b.arcs_read.size()) << where;
  for (std::size_t i = 0; i < a.arcs_read.size(); ++i) {
    EXPECT_EQ(a.arcs_read[i].target, b.arcs_read[i].target) << where << ", arc " << i;
    EXPECT_EQ(a.arcs_read[i].road, b.arcs_read[i].road) << where << ", arc " << i;
    EXPECT_EQ(a.arcs_read[i].flags, b.arcs_read[i].flags) << where << ", arc " << i;
    EXPECT_EQ(a.arcs_read[i].length, b.arcs_read[i].length) << where << ", arc " << i;
    EXPECT_EQ(a.arcs_read[i].heading, b.arcs_read[i].heading) << where << ", arc " << i;
  }
}

// A NOD file held in memory but offered without its bytes, so that every
// record is read through the read callback, as files on disk are.
class PiecewiseNod {
 public:
  explicit PiecewiseNod(const std::string& bytes) {
    m_files.Put("ROUTE.NOD", bytes);
    status = MDB_nod_read_header(&m_nod, "ROUTE", &m_platform, nullptr, 0);
    if (status == 0) status = MDB_route_desc_from_nod(&desc, &m_nod, 0x1234, 0);
  }
  ~PiecewiseNod() { MDB_nod_close(&m_nod); }
  PiecewiseNod(const PiecewiseNod&) = delete;
  PiecewiseNod& operator=(const PiecewiseNod&) = delete;

  int status = 1;
  MDB_route_map_desc desc{};

 private:
  static int Open(void* self, MDB_file_hndl_type* slot, const char* name) {
    auto* me = static_cast<PiecewiseNod*>(self);
    const MDB_platform_type* inner = me->m_files.GetPlatform();
    if (int st = inner->open(inner->user_data, slot, name)) return st;
    me->m_ops = *slot->ops;
    me->m_ops.bytes = nullptr;
    slot->ops = &me->m_ops;
    return 0;
  }
  static bool InContainer(void* self, const char* map, const char* ext) {
    const MDB_platform_type* inner = static_cast<PiecewiseNod*>(self)->m_files.GetPlatform();
    return inner->in_container(inner->user_data, map, ext);
  }

  mpl::MemoryFiles_t m_files{4096};
  MDB_file_ops_type m_ops{};
  MDB_platform_type m_platform{Open, InContainer, this};
  MDB_nod_info_type m_nod{};
};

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

TEST(RouteFileEnd, FilesReadInPlaceAndThroughTheCallbackReadAlike) {
  mapkit::RouteLayout layout;
  const std::string bytes = mapkit::WriteNod(mapkit::RouteNod(ThreeInARow(), &layout)).bytes;
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    mpltest::RouteNodFile inPlace(bytes.substr(0, cut), 0, 4096);
    PiecewiseNod piecewise(bytes.substr(0, cut));
    ASSERT_EQ(inPlace.status, piecewise.status) << "file of " << cut << " bytes";
    if (inPlace.status != 0) continue;
    for (const std::uint32_t id : layout.nodeOffset[0]) {
      const std::string where = "node " + std::to_string(id) + ", file of " + std::to_string(cut) + " bytes";
      ExpectSameReading(ReadAt(inPlace.desc, id), ReadAt(piecewise.desc, id), where);
    }
  }

  // Several groups: arcs to other groups' nodes, links of several roads,
  // through the caches and without them.
  const RouteNet grid = mapkit::RouteGrid(6, 6, 2, 0x1000, 3);
  const std::string gridBytes = mapkit::WriteNod(mapkit::RouteNod(grid, &layout)).bytes;
  mpltest::RouteNodFile inPlace(gridBytes, 0, 4096);
  PiecewiseNod piecewise(gridBytes);
  ASSERT_EQ(inPlace.status, 0);
  ASSERT_EQ(piecewise.status, 0);
  MDB_route_group groups[2][4];
  MDB_route_link links[2][5];
  MDB_route_ctl ctl[2];
  for (int i = 0; i < 2; ++i) MDB_route_ctl_init(&ctl[i], groups[i], 4, links[i], 5);
  int crossing = 0;
  for (std::size_t g = 0; g < grid.groups.size(); ++g)
    for (std::size_t n = 0; n < grid.groups[g].nodes.size(); ++n) {
      for (const RouteArc& arc : grid.groups[g].nodes[n].arcs) crossing += arc.targetGroup >= 0 && arc.targetGroup != static_cast<int>(g);
      const std::uint32_t id = layout.nodeOffset[g][n];
      for (const bool cached : {false, true}) {
        const Reading a = ReadAt(inPlace.desc, id, cached ? &ctl[0] : nullptr);
        ASSERT_EQ(a.node, 0);
        ASSERT_EQ(a.arcs, 0);
        ExpectSameReading(a, ReadAt(piecewise.desc, id, cached ? &ctl[1] : nullptr), "node " + std::to_string(id));
      }
    }
  EXPECT_GT(crossing, 0) << "arcs to other groups take their targets from the group's table";
  EXPECT_EQ(ctl[0].stats.group_hits, ctl[1].stats.group_hits);
  EXPECT_EQ(ctl[0].stats.link_misses, ctl[1].stats.link_misses);
}

}  // namespace
