// The boundary-node tables of a map: lookups by position, the table of the
// higher levels, precision bytes, and tables that do not fit their file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "RouteFixture.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

void Put24(std::string* s, std::uint32_t v) {
  for (int i = 0; i < 3; ++i) s->push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

// One entry of a position given in whole 256-unit steps (and `fine` units
// below them for the precision bytes of 4 bits).
std::string BoundaryEntry(std::int32_t lon256, std::int32_t lat256, std::uint32_t node,
                          std::uint32_t lat_flags = 0, int fine_lon = -1, int fine_lat = 0) {
  std::string s;
  Put24(&s, static_cast<std::uint32_t>(lon256) & 0xFFFFFF);
  Put24(&s, (static_cast<std::uint32_t>(lat256) & 0x7FFFFF) | lat_flags);
  Put24(&s, node);
  if (fine_lon >= 0) s.push_back(static_cast<char>((fine_lon & 15) | (fine_lat & 15) << 4));
  return s;
}

class BoundaryTables : public ::testing::Test {
 protected:
  void Open(const std::string& bytes) {
    files.Put("EDGE.NOD", bytes);
    ASSERT_EQ(MDB_file_open(files.GetPlatform(), &desc.node_file, "EDGE.NOD"), 0);
  }
  void TearDown() override { MDB_file_close(&desc.node_file); }
  int Lookup(std::int32_t lat, std::int32_t lon, std::uint32_t level, std::int32_t* node) {
    const scposn_type p{lat, lon};
    return MDB_route_boundary_lookup(&desc, &p, node, level);
  }
  mpl::MemoryFiles_t files;
  MDB_route_map_desc desc{};
};

TEST_F(BoundaryTables, FindsNodesByPositionAndIgnoresBit23) {
  // 16 bytes of other data, then the first table and the second.
  std::string bytes(16, '\0');
  bytes += BoundaryEntry(-5, 7, 11) + BoundaryEntry(10, -3, 12) +
           BoundaryEntry(10, 4, 13, 0x800000) + BoundaryEntry(300, 0, 14);
  bytes += BoundaryEntry(10, 4, 21);
  Open(bytes);
  desc.boundary_start[0] = 16;
  desc.boundary_length[0] = 36;
  desc.boundary_start[1] = 52;
  desc.boundary_length[1] = 9;
  desc.boundary_entry_size = 9;
  desc.boundary_level = 2;
  std::int32_t node = 0;
  EXPECT_EQ(Lookup(7 * 256, -5 * 256, 0, &node), 0);
  EXPECT_EQ(node, 11);
  EXPECT_EQ(Lookup(-3 * 256 + 255, 10 * 256 + 17, 0, &node), 0);  // below the table's units
  EXPECT_EQ(node, 12);
  EXPECT_EQ(Lookup(4 * 256, 10 * 256, 1, &node), 0);  // its bit 23 set
  EXPECT_EQ(node, 13);
  EXPECT_EQ(Lookup(0, 300 * 256, 0, &node), 0);
  EXPECT_EQ(node, 14);
  EXPECT_EQ(Lookup(5 * 256, 10 * 256, 0, &node), 3);
  EXPECT_EQ(node, -1);
  // From the level threshold on, the second table.
  EXPECT_EQ(Lookup(4 * 256, 10 * 256, 2, &node), 0);
  EXPECT_EQ(node, 21);
  EXPECT_EQ(Lookup(7 * 256, -5 * 256, 2, &node), 3);
  desc.boundary_length[1] = 0;  // an empty second table leaves the first
  EXPECT_EQ(Lookup(7 * 256, -5 * 256, 2, &node), 0);
}

TEST_F(BoundaryTables, PrecisionBytesExtendBothCoordinates) {
  const std::string bytes =
      BoundaryEntry(10, 4, 31, 0, 3, 9) + std::string(2, '\0') + BoundaryEntry(10, 4, 32, 0, 5, 9) +
      std::string(2, '\0');
  Open(bytes);
  desc.boundary_length[0] = 24;
  desc.boundary_entry_size = 12;  // the stride may pass the fields
  desc.boundary_precision = 1;
  desc.format_flags = 2u << 10;  // fewer than 4 bits count as 4
  std::int32_t node = 0;
  // 4 bits below the 256-unit step: units of 16.
  EXPECT_EQ(Lookup(4 * 256 + 9 * 16 + 15, 10 * 256 + 5 * 16, 0, &node), 0);
  EXPECT_EQ(node, 32);
  EXPECT_EQ(Lookup(4 * 256 + 9 * 16, 10 * 256 + 3 * 16 + 1, 0, &node), 0);
  EXPECT_EQ(node, 31);
  EXPECT_EQ(Lookup(4 * 256 + 9 * 16, 10 * 256 + 4 * 16, 0, &node), 3);
  desc.boundary_entry_size = 9;  // too small for the precision byte
  EXPECT_EQ(Lookup(4 * 256 + 9 * 16, 10 * 256 + 3 * 16, 0, &node), 1);
}

TEST_F(BoundaryTables, BadTablesEndInAStatus) {
  Open(BoundaryEntry(1, 1, 5) + BoundaryEntry(2, 2, 6));
  std::int32_t node = 0;
  desc.boundary_entry_size = 0;
  desc.boundary_length[0] = 18;
  EXPECT_EQ(Lookup(256, 256, 0, &node), 1);
  desc.boundary_entry_size = 9;
  desc.boundary_length[0] = 0;
  EXPECT_EQ(Lookup(256, 256, 0, &node), 3);
  desc.boundary_length[0] = 27;  // a third entry the file does not hold
  EXPECT_EQ(Lookup(256, 256, 0, &node), 1);
  desc.boundary_length[0] = 0x7FFFFFF0;
  EXPECT_EQ(Lookup(256, 256, 0, &node), 1);
  desc.boundary_length[0] = 18;
  EXPECT_EQ(Lookup(512, 512, 0, &node), 0);
  EXPECT_EQ(node, 6);
}

// A file over a string that offers no page window: every read goes to the
// file.
struct PlainFile {
  std::string bytes;
  std::int64_t pos = 0;
  static int Read(void* f, std::int64_t offset, void* out, std::uint32_t n) {
    auto* p = static_cast<PlainFile*>(f);
    const std::int64_t at = offset < 0 ? p->pos : offset;
    if (at > static_cast<std::int64_t>(p->bytes.size()) || n > p->bytes.size() - at) return 1;
    p->bytes.copy(static_cast<char*>(out), n, static_cast<std::size_t>(at));
    p->pos = at + n;
    return 0;
  }
  static std::int64_t Seek(void* f, std::int64_t offset, int mode) {
    auto* p = static_cast<PlainFile*>(f);
    const std::int64_t to = mode == 0 ? offset : mode == 1 ? p->pos + offset : std::int64_t(p->bytes.size()) - offset;
    return to < 0 ? -1 : (p->pos = to);
  }
  static std::int64_t Tell(void* f) { return static_cast<PlainFile*>(f)->pos; }
  static std::uint32_t NoWindow(void*, const std::uint8_t** data, std::uint32_t*) {
    *data = nullptr;
    return 0;
  }
  static void Close(void*) {}
};
constexpr MDB_file_ops_type kPlainOps{PlainFile::Read, PlainFile::Seek, PlainFile::Tell, PlainFile::NoWindow,
                                      PlainFile::Close};

TEST(BoundaryTablesOverPages, EveryEntryFoundWhateverTheFileServes) {
  // 11-byte entries (two precision bytes of 5 bits) after a 5-byte lead-in:
  // entries straddle the pages of a small-page file.
  std::string bytes(5, '\x7F');
  constexpr int kEntries = 300;
  for (int i = 0; i < kEntries; ++i) {
    std::string e = BoundaryEntry(i / 3 - 40, i % 3, 1000 + i);
    e.push_back(static_cast<char>(i / 3 % 32));
    e.push_back(0);
    bytes += e;
  }
  const auto table = [&](MDB_route_map_desc* d) {
    d->boundary_start[0] = 5;
    d->boundary_length[0] = kEntries * 11;
    d->boundary_entry_size = 11;
    d->boundary_precision = 1;
    d->format_flags = 5u << 10;
  };
  const auto check_all = [&](MDB_route_map_desc* d, const char* what) {
    for (int i = 0; i < kEntries; ++i) {
      const scposn_type at{(i % 3) * 256, (i / 3 - 40) * 256 + (i / 3 % 32) * 8 + 7};
      std::int32_t node = 0;
      ASSERT_EQ(MDB_route_boundary_lookup(d, &at, &node, 0), 0) << what << " entry " << i;
      EXPECT_EQ(node, 1000 + i) << what << " entry " << i;
    }
    const scposn_type between{256, -40 * 256 + 8};  // one step of precision past entry 1
    std::int32_t node = 0;
    EXPECT_EQ(MDB_route_boundary_lookup(d, &between, &node, 0), 3) << what;
    EXPECT_EQ(node, -1) << what;
  };
  // Held in memory the file hands its bytes; offered without them, the
  // same file is read through its page windows.
  for (const bool whole : {true, false})
    for (const std::uint32_t page : {4096u, 64u, 7u}) {
      mpl::MemoryFiles_t files(page);
      files.Put("EDGE.NOD", bytes);
      MDB_route_map_desc d{};
      ASSERT_EQ(MDB_file_open(files.GetPlatform(), &d.node_file, "EDGE.NOD"), 0);
      MDB_file_ops_type windowed = *d.node_file.ops;
      windowed.bytes = nullptr;
      if (!whole) d.node_file.ops = &windowed;
      table(&d);
      check_all(&d, ((whole ? "in memory, pages of " : "windows of ") + std::to_string(page)).c_str());
      MDB_file_close(&d.node_file);
    }
  PlainFile plain{bytes};
  MDB_route_map_desc d{};
  d.node_file = MDB_file_hndl_type{&kPlainOps, &plain};
  table(&d);
  check_all(&d, "no window");
}

TEST(RouteContinuationArcs, NodesAtTheLabelsLevelWithTheirDistances) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {mapkit::RouteLink{}};
  mapkit::RouteNode a, b;
  a.level = 2;
  a.lat = 256 * 100;
  b.level = 0;
  b.lon = 256 * 300;
  mapkit::RouteArc ab, ba;
  ab.target = 1;
  ab.length = 10;
  ab.level = 2;
  ba.target = 0;
  ba.length = 10;
  ba.against = true;
  a.arcs = {ab};
  b.arcs = {ba};
  g.nodes = {a, b};
  net.groups = {g};
  mpltest::RouteNodFile file(net);
  ASSERT_EQ(file.status, 0);
  MDB_route_params params;
  MDB_route_params_init(&params);
  MDB_route_costs costs;
  MDB_route_costs_init(&costs, &params);
  MDB_route_end_point end{};
  end.node_a = static_cast<std::int32_t>(file.layout.nodeOffset[0][0]);
  end.node_b = static_cast<std::int32_t>(file.layout.nodeOffset[0][1]);
  end.road = 5;
  const scposn_type boundary{0, 0};
  MDB_route_arc arcs[3];
  std::uint32_t added = 0;
  // At label level 1 node B (level 0) is not offered.
  ASSERT_EQ(MDB_route_continuation_arcs(&end, &added, arcs, 3, &file.desc, 1, &boundary, &costs, nullptr), 0);
  ASSERT_EQ(added, 1u);
  EXPECT_EQ(arcs[0].target, file.layout.nodeOffset[0][0]);
  EXPECT_EQ(arcs[0].road, 5u);
  EXPECT_EQ(arcs[0].index, 255);
  EXPECT_EQ(arcs[0].flags, 2u << MDB_ARC_LEVEL_SHIFT | 2u << MDB_ARC_ROAD_CLASS_SHIFT);
  const scposn_type at_a{256 * 100, 0}, at_b{0, 256 * 300};
  EXPECT_EQ(arcs[0].length, MDB_route_distance(&boundary, &at_a, costs.lon_scale));
  EXPECT_GT(arcs[0].length, 0u);
  EXPECT_EQ(arcs[0].heading, 0);  // node A lies north
  // At level 0 both; node B in the road's other direction.
  added = 0;
  ASSERT_EQ(MDB_route_continuation_arcs(&end, &added, arcs, 3, &file.desc, 0, &boundary, &costs, nullptr), 0);
  ASSERT_EQ(added, 2u);
  EXPECT_EQ(arcs[1].target, file.layout.nodeOffset[0][1]);
  EXPECT_EQ(arcs[1].flags, MDB_ARC_AGAINST);
  EXPECT_EQ(arcs[1].length, MDB_route_distance(&boundary, &at_b, costs.lon_scale));
  EXPECT_EQ(arcs[1].heading, 64);  // node B east
  // The arcs end at their capacity.
  added = 2;
  EXPECT_EQ(MDB_route_continuation_arcs(&end, &added, arcs, 3, &file.desc, 0, &boundary, &costs, nullptr), 2);
  EXPECT_EQ(added, 3u);
}

// Three nodes, A and B at the map's edge (B of level 2), C inside.
mapkit::RouteNet EdgeNet(const mapkit::RouteBoundaryTables& tables, std::uint32_t formatFlags) {
  mapkit::RouteNet net;
  net.formatFlags = formatFlags;
  net.boundaryTables = tables;
  mapkit::RouteGroup g;
  g.baseLat = -0x100000;
  g.baseLon = 0x200000;
  g.links = {mapkit::RouteLink{}};
  mapkit::RouteNode a, b, c;
  a.lat = g.baseLat + 256 * 7;
  a.lon = g.baseLon - 256 * 3;
  a.boundary = true;
  b.lat = g.baseLat - 256 * 2;
  b.lon = g.baseLon + 256 * 9;
  b.boundary = true;
  b.level = 2;
  c.lat = g.baseLat;
  c.lon = g.baseLon;
  mapkit::RouteArc ab, ba, bc, cb;
  ab.target = 1, ab.length = 4, ab.level = 2;
  ba.target = 0, ba.length = 4, ba.against = true, ba.level = 2;
  bc.target = 2, bc.length = 4;
  cb.target = 1, cb.length = 4, cb.against = true;
  a.arcs = {ab};
  b.arcs = {ba, bc};
  c.arcs = {cb};
  g.nodes = {a, b, c};
  net.groups = {g};
  return net;
}

TEST(BoundaryTablesOfTheNodHeader, WrittenByMapkitAndFoundThroughTheDescriptor) {
  struct Case {
    bool precision;
    std::uint16_t entry_size;
    std::uint8_t lat_flags;
    std::uint32_t format_flags;
    std::uint16_t expected_size;
  };
  const Case cases[] = {
      {false, 0, 0, 0, 9},
      {false, 12, 0x80, 0, 12},              // bit 23 set and a wider stride
      {true, 0, 0, 0, 10},                   // g 4: one byte
      {true, 0, 0x80, 6u << 10, 11},         // g 6: two bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected_size);
    mapkit::RouteBoundaryTables t;
    t.precision = c.precision;
    t.entrySize = c.entry_size;
    t.latFlags = c.lat_flags;
    t.secondLevel = 2;
    const mapkit::RouteNet net = EdgeNet(t, c.format_flags);
    mpltest::RouteNodFile file(net);
    ASSERT_EQ(file.status, 0);
    const MDB_route_map_desc& d = file.desc;
    EXPECT_EQ(d.boundary_entry_size, c.expected_size);
    EXPECT_EQ(d.boundary_length[0], 2u * c.expected_size);
    EXPECT_EQ(d.boundary_length[1], 1u * c.expected_size);
    EXPECT_EQ(d.boundary_level, 2);
    EXPECT_EQ(d.boundary_precision, c.precision ? 1 : 0);
    const mapkit::RouteNode& a = net.groups[0].nodes[0];
    const mapkit::RouteNode& b = net.groups[0].nodes[1];
    const mapkit::RouteNode& inner = net.groups[0].nodes[2];
    std::int32_t node = 0;
    const scposn_type at_a{a.lat, a.lon}, at_b{b.lat, b.lon}, at_c{inner.lat, inner.lon};
    ASSERT_EQ(MDB_route_boundary_lookup(&d, &at_a, &node, 0), 0);
    EXPECT_EQ(node, static_cast<std::int32_t>(file.layout.nodeOffset[0][0]));
    ASSERT_EQ(MDB_route_boundary_lookup(&d, &at_b, &node, 1), 0);
    EXPECT_EQ(node, static_cast<std::int32_t>(file.layout.nodeOffset[0][1]));
    EXPECT_EQ(MDB_route_boundary_lookup(&d, &at_c, &node, 0), 3);
    EXPECT_EQ(node, -1);
    // From level 2 on only the second table's node B.
    EXPECT_EQ(MDB_route_boundary_lookup(&d, &at_a, &node, 2), 3);
    ASSERT_EQ(MDB_route_boundary_lookup(&d, &at_b, &node, 3), 0);
    EXPECT_EQ(node, static_cast<std::int32_t>(file.layout.nodeOffset[0][1]));
  }
}

}  // namespace

namespace {

TEST(RouteContinuationArcs, ARoadFoundWhereTheNodesOwnRoadGoesAddsNothing) {
  auto arc = [](std::uint8_t heading, std::uint32_t length, std::uint32_t target = 1) {
    MDB_route_arc a{};
    a.heading = heading;
    a.length = length;
    a.target = target;
    return a;
  };
  // The node's own roads go north (0) and south (128); the arc west has no
  // target (it is not counted).
  const MDB_route_arc own[] = {arc(0, 50), arc(128, 50), arc(192, 50, MDB_ROUTE_NO_NODE)};
  struct Row {
    std::uint8_t heading;
    std::uint32_t length;
    bool kept;
  };
  const Row rows[] = {
      {32, 40, false},   // within 32 of north
      {33, 40, true},    // east of north
      {224, 40, false},  // 32 the other side of north
      {223, 40, true},
      {192, 40, true},   // west: only the arc without a target goes there
      {64, 0, false},    // at the node itself
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.heading));
    MDB_route_arc cont[2] = {arc(r.heading, r.length), arc(80, 60)};
    const std::uint32_t kept = MDB_route_keep_continuations(own, 3, cont, 2);
    EXPECT_EQ(kept, r.kept ? 2u : 1u);
    EXPECT_EQ(cont[kept - 1].heading, 80);  // the one east-south-east is always kept, in place
  }
}

}  // namespace
