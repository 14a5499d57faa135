// NOD record readers of the routing engine over networks written by mapkit:
// node groups, nodes, arc lists in every length form, road links, the group
// and link caches, restriction conditions and vehicle limits, and the checks
// of every position against the node section.

#include <gtest/gtest.h>

#include <vector>

#include "mapkit/MapKitRouting.h"
#include "mpl/route/MDB_RouteInternal.h"
#include "mpl/tests/RouteFixture.h"

namespace {

using mapkit::ArcLengthForm;
using mapkit::RouteArc;
using mapkit::RouteGroup;
using mapkit::RouteLink;
using mapkit::RouteNet;
using mapkit::RouteNode;

// Writes small networks as NOD bytes, reads them back with the routing readers and compares the
// results with the description and the writer's layout of offsets and positions. ReadNode is the
// common path: the node read fills a node and its group, and the arc read depends on both. The
// cache tests run the same reads with and without a control block, or with two blocks side by
// side, and want equal results and equal cache contents. Restr places raw bytes behind a node's
// arc list for the condition and limit readers. Several tests shorten a copy of the descriptor to
// move the section's end into a record.
std::uint32_t ArcMetres(std::uint64_t units) {
  // One length unit is 256 of the 2^32 parts of a circle of 40076594 metres, about 2.389 metres.
  // Adding 2^31 before the shift by 32 rounds to the nearest metre: 150 units are 358.3 and give
  // 358. The result must stay below 2^32; LongestRoadsAddUpAndSaturate does its own sum for longer
  // ones.
  return static_cast<std::uint32_t>(
      (static_cast<unsigned __int128>(units) * 256 * 40076594 + (std::uint64_t{1} << 31)) >> 32);
}

// Two nodes A (0) and B (1) in one group; A's arcs as given, B with one arc back.
RouteNet TwoNodes(std::vector<RouteArc> arcs, std::uint32_t formatFlags = 0) {
  RouteNet net;
  net.formatFlags = formatFlags;
  RouteGroup g;
  g.baseLat = 0x100000;
  g.baseLon = 0x200000;
  RouteLink l0, l1;
  // Two different road references, so the road of an arc tells which link it was read through.
  l0.road = 0x12345;
  l1.road = 0x3ABCDE;
  g.links = {l0, l1};
  RouteNode a, b;
  // Offsets from the group's base are multiples of 256 because node deltas are stored in that
  // unit; B's negative longitude offset covers the sign.
  a.lat = g.baseLat + 256;
  a.lon = g.baseLon + 512;
  a.arcs = std::move(arcs);
  b.lat = g.baseLat + 4 * 256;
  b.lon = g.baseLon - 3 * 256;
  RouteArc back;
  back.target = 0;
  back.length = 5;
  b.arcs = {back};
  g.nodes = {a, b};
  net.groups = {g};
  return net;
}

// The outcome of one node read followed by its arc read. The status starts as a failure, and arcs
// and restr mean something only when it has become 0.
struct Read {
  int status = 1;
  MDB_route_group group{};
  MDB_route_node node{};
  std::vector<MDB_route_arc> arcs;
  // Where the node's restriction bytes would start, counted like node_start and not from the start
  // of the node section.
  std::uint32_t restr = 0;
};

Read ReadNode(mpltest::RouteNodFile& f, int g, int n, std::uint32_t capacity = 30,
              MDB_route_ctl* ctl = nullptr, std::uint32_t minLevel = 0, bool all = true) {
  Read r;
  r.node.id = f.layout.nodeOffset[g][n];
  r.status = MDB_route_read_node(&f.desc, &r.group, &r.node, ctl);
  // When the node read fails there is no group to resolve links and targets with, so the arcs are
  // not attempted.
  if (r.status) return r;
  r.arcs.resize(capacity);
  std::uint32_t count = 0;
  // The capacity goes through unchanged, so that a test can ask for too little room. With all
  // false, arcs below minLevel are left out.
  r.status = MDB_route_read_arcs(&f.desc, ctl, &r.node, &r.group, minLevel, r.arcs.data(), capacity,
                                 &count, &r.restr, nullptr, nullptr, all);
  r.arcs.resize(count);
  return r;
}

TEST(RouteArcs, LengthFormsAndShifts) {
  struct Case {
    const char* name;
    ArcLengthForm form;
    std::uint32_t length;
    std::uint8_t shift;
    std::optional<std::uint8_t> curve;
    // Examples: 600 at shift 1 is 1200, and 10000 at shift 2 is 40000. A zero length at shift 7
    // becomes 2^5 = 32, so no arc ends up with length 0.
    std::uint64_t units;  // after the shift; a 0 becomes 1 or 2^(L - 2)
  } cases[] = {
      {"one byte, bits 3-4", ArcLengthForm::Short, 0x2AB, 0, {}, 0x2AB},
      {"one byte, curve", ArcLengthForm::ShortCurve, 600, 1, 40, 1200},
      {"u bit 7 clear", ArcLengthForm::Long7, 20000, 0, 10, 20000},
      {"u bits 7 and 6", ArcLengthForm::Long14, 3000000, 0, 33, 3000000},
      {"u bit 7 alone", ArcLengthForm::Long6, 10000, 2, {}, 40000},
      {"zero, L 0", ArcLengthForm::Short, 0, 0, {}, 1},
      {"zero, L 2", ArcLengthForm::Short, 0, 2, {}, 1},
      {"zero, L 3", ArcLengthForm::Short, 0, 3, {}, 2},
      {"zero, L 7", ArcLengthForm::Long6, 0, 7, {}, 32},
  };
  for (const Case& c : cases) {
    RouteArc a;
    a.target = 1;
    a.form = c.form;
    a.length = c.length;
    a.curve = c.curve;
    a.curve2 = 77;
    a.heading = 200;
    // The shift sits in bits 5 to 7 of the format flags, and so applies to the whole file and not
    // to one arc.
    mpltest::RouteNodFile f(TwoNodes({a}, static_cast<std::uint32_t>(c.shift) << 5));
    ASSERT_EQ(f.status, 0) << c.name;
    const Read r = ReadNode(f, 0, 0);
    ASSERT_EQ(r.status, 0) << c.name;
    ASSERT_EQ(r.arcs.size(), 1u) << c.name;
    EXPECT_EQ(r.arcs[0].length, ArcMetres(c.units)) << c.name;
    EXPECT_EQ(r.arcs[0].heading, 200) << c.name;
    EXPECT_EQ(r.arcs[0].target, f.layout.nodeOffset[0][1]) << c.name;
    EXPECT_EQ(r.arcs[0].road, 0x12345u) << c.name;
    if (c.curve) {
      EXPECT_EQ(r.arcs[0].curve[0], *c.curve * 8) << c.name;
      // A curve of 32 or more yields its second value from itself: 40 gives 320 and (1 + 8) * 16 =
      // 144. A smaller one uses the value written for it: 10 gives 80 and 77.
      EXPECT_EQ(r.arcs[0].curve[1], *c.curve >= 32 ? (*c.curve / 32 + 8) * 16 : 77) << c.name;
    }
    // The restriction position is the byte after the arc list.
    EXPECT_EQ(r.restr, f.desc.node_start + f.layout.restrPos[0][0]) << c.name;
  }
}

TEST(RouteArcs, ExtraBytesOfEveryKind) {
  for (std::uint32_t kind = 0; kind < 4; ++kind) {
    RouteArc a, b;
    a.target = 1;
    a.length = 10;
    b.link = 1;
    b.length = 20;
    if (kind == 1) a.extra = b.extra = mapkit::Bytes(1, 'x');
    if (kind == 2) a.extra = b.extra = mapkit::Bytes(2, 'x');
    // Kind 3 lets the amount differ between arcs: five bytes on the first, none on the second.
    // Kinds 1 and 2 have the same amount on both.
    if (kind == 3) a.extra = mapkit::Bytes(5, 'x');
    mpltest::RouteNodFile f(TwoNodes({a, b}, kind << 3));
    ASSERT_EQ(f.status, 0);
    const Read r = ReadNode(f, 0, 0);
    ASSERT_EQ(r.status, 0) << kind;
    ASSERT_EQ(r.arcs.size(), 2u) << kind;
    // The second arc begins right behind the first one's extra bytes, so skipping a wrong number
    // of them would spoil its road, length or target.
    EXPECT_EQ(r.arcs[1].road, 0x3ABCDEu) << kind;
    EXPECT_EQ(r.arcs[1].length, ArcMetres(20)) << kind;
    // b was given no target and has a road of its own, so it stays a separate arc that leads to no
    // node.
    EXPECT_EQ(r.arcs[1].target, MDB_ROUTE_NO_NODE) << kind;
  }
}

TEST(RouteArcs, ContinuingArcsAddUp) {
  RouteArc a, cont, other;
  a.target = 1;
  a.length = 100;
  a.heading = 10;
  cont.length = 50;  // same road, same direction, nowhere of its own
  cont.linkByte = true;
  other.link = 0;
  other.against = true;  // the same road the other way is an arc of its own
  other.length = 30;
  other.target = 1;
  mpltest::RouteNodFile f(TwoNodes({a, cont, other}));
  const Read r = ReadNode(f, 0, 0);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.arcs.size(), 2u);
  // The units are added first and converted once: 100 + 50 = 150 units, 358 metres. The target is
  // that of the first piece.
  EXPECT_EQ(r.arcs[0].length, ArcMetres(150));
  EXPECT_EQ(r.arcs[0].target, f.layout.nodeOffset[0][1]);
  EXPECT_FALSE(r.arcs[0].flags & MDB_ARC_AGAINST);
  EXPECT_EQ(r.arcs[1].length, ArcMetres(30));
  EXPECT_TRUE(r.arcs[1].flags & MDB_ARC_AGAINST);
}

TEST(RouteArcs, LongestRoadsAddUpAndSaturate) {
  // Pieces of the longest form at the largest shift: two stay below 2^30
  // units, three pass it, four pass the 32 bits of metres.
  const std::uint64_t piece = std::uint64_t{(1u << 22) - 1} << 7;
  for (std::uint32_t pieces = 1; pieces <= 4; ++pieces) {
    std::vector<RouteArc> arcs(pieces);
    for (std::uint32_t i = 0; i < pieces; ++i) {
      arcs[i].form = ArcLengthForm::Long14;
      arcs[i].length = (1u << 22) - 1;
      arcs[i].curve = 40;
    }
    // Only the first piece names a target; the others share its link and direction and so continue
    // it, which is why one arc comes back however many pieces there are.
    arcs[0].target = 1;
    mpltest::RouteNodFile f(TwoNodes(arcs, 7u << 5));
    ASSERT_EQ(f.status, 0) << pieces;
    const Read r = ReadNode(f, 0, 0);
    ASSERT_EQ(r.status, 0) << pieces;
    ASSERT_EQ(r.arcs.size(), 1u) << pieces;
    // At four pieces the product passes 64 bits, so it is formed in 128. Three pieces give about
    // 3.85 thousand million metres and still fit; four give about 5.13 and must stop at 0xFFFFFFFF
    // instead of wrapping to a short length.
    const unsigned __int128 metres =
        (static_cast<unsigned __int128>(piece * pieces) * 256 * 40076594 + (std::uint64_t{1} << 31)) >> 32;
    EXPECT_EQ(r.arcs[0].length, metres > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(metres)) << pieces;
  }
}

TEST(RouteArcs, TargetsThroughTheTableAndSignedDeltas) {
  // Group 0 holds A and B; group 1 holds C. A reaches C through target entry
  // 63 (after 63 padding entries) and through entry 64; B reaches A by a
  // negative delta.
  RouteNet net = TwoNodes({});
  RouteGroup g1;
  g1.baseLat = 0x300000;
  g1.baseLon = 0x300000;
  g1.links = {RouteLink{}};
  RouteNode c;
  c.lat = g1.baseLat;
  c.lon = g1.baseLon;
  // Two nodes at the same place: only their offsets tell them apart, so the checks below cannot
  // pass on the position alone.
  g1.nodes = {c, c};
  net.groups.push_back(g1);
  RouteArc toC, toC2, toB;
  toC.target = 0;
  toC.targetGroup = 1;
  toC.length = 1;
  toC2.target = 1;
  toC2.targetGroup = 1;
  toC2.link = 1;
  toC2.length = 1;
  toB.target = 1;
  toB.link = 1;
  toB.against = true;
  toB.length = 1;
  // B is in A's own group and could be reached by a delta; this sends the arc through the table as
  // well, as entry 65.
  toB.viaTargetEntry = true;
  net.groups[0].nodes[0].arcs = {toC, toC2, toB};
  net.groups[0].targetPadding = 63;
  mpltest::RouteNodFile f(net);
  ASSERT_EQ(f.status, 0);
  const Read r = ReadNode(f, 0, 0);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.arcs.size(), 3u);
  EXPECT_EQ(r.arcs[0].target, f.layout.nodeOffset[1][0]);
  EXPECT_EQ(r.arcs[1].target, f.layout.nodeOffset[1][1]);
  EXPECT_EQ(r.arcs[2].target, f.layout.nodeOffset[0][1]);
  // 63 padding entries and one for each of the three arcs.
  EXPECT_EQ(r.group.target_count, 66);
  const Read back = ReadNode(f, 0, 1);
  ASSERT_EQ(back.status, 0);
  ASSERT_EQ(back.arcs.size(), 1u);
  EXPECT_EQ(back.arcs[0].target, f.layout.nodeOffset[0][0]);
  std::uint32_t t = 0;
  // The entries run from 0 to 65, so 66 is the first one refused.
  EXPECT_EQ(MDB_route_group_target(&f.desc, &r.group, 66, &t), 1);

  // An arc naming an entry past its group's table is refused, not read from
  // the bytes behind the table.
  MDB_route_node n = r.node;
  MDB_route_group shrunk = r.group;
  shrunk.target_count = 0;
  MDB_route_arc out[4];
  std::uint32_t count = 0, restr = 0;
  EXPECT_EQ(MDB_route_read_arcs(&f.desc, nullptr, &n, &shrunk, 0, out, 4, &count, &restr, nullptr, nullptr, true), 1);
}

TEST(RouteArcs, CapacityLevelsAndTheSectionEnd) {
  std::vector<RouteArc> arcs(3);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    arcs[i].target = 1;
    arcs[i].link = static_cast<std::uint8_t>(i % 2);
    // The links are 0, 1, 0, so the third arc shares its road with the first. Running against it
    // keeps the two apart.
    arcs[i].against = i == 2;
    arcs[i].level = static_cast<std::uint8_t>(i);
    arcs[i].length = 9;
  }
  mpltest::RouteNodFile f(TwoNodes(arcs));
  // Three arcs in two places give status 2, while a capacity of exactly three is enough.
  EXPECT_EQ(ReadNode(f, 0, 0, 2).status, 2);
  EXPECT_EQ(ReadNode(f, 0, 0, 3).arcs.size(), 3u);
  // The arcs have levels 0, 1 and 2; a minimum of 1 leaves the last two, in their old order.
  const Read high = ReadNode(f, 0, 0, 3, nullptr, 1, false);
  ASSERT_EQ(high.status, 0);
  ASSERT_EQ(high.arcs.size(), 2u);
  EXPECT_EQ(MDB_route_arc_level(high.arcs[0]), 1u);
  EXPECT_EQ(MDB_route_arc_level(high.arcs[1]), 2u);

  // The node section ends inside the arc list.
  Read r = ReadNode(f, 0, 0);
  ASSERT_EQ(r.status, 0);
  MDB_route_map_desc cut = f.desc;
  // The restriction position is the byte after the arc list, so the cut falls three bytes before
  // the list's end. The node was read with the full descriptor, so only the arc reader meets the
  // cut.
  cut.node_length = f.layout.restrPos[0][0] - 3;
  std::vector<MDB_route_arc> out(30);
  std::uint32_t count = 0;
  EXPECT_EQ(MDB_route_read_arcs(&cut, nullptr, &r.node, &r.group, 0, out.data(), 30, &count,
                                nullptr, nullptr, nullptr, true),
            1);
}

TEST(RouteArcs, LinkPackingIntoFlagsAndSpeed) {
  RouteNet net = TwoNodes({});
  net.linkSize = 7;
  RouteLink& l = net.groups[0].links[0];
  l.oneWay = true;
  l.lookAhead = true;
  l.speedClass = 5;
  l.roadClass = 3;
  l.mph = true;
  l.toll = true;
  l.unpaved = true;
  l.subStep = 4;
  l.access = 0x2A5;
  RouteArc along, against, plain;
  along.target = 1;
  along.level = 2;
  against.target = 1;
  against.against = true;
  plain.link = 1;
  // The plain arc is written first on purpose: the reader has to move the two look-ahead arcs in
  // front of it.
  net.groups[0].nodes[0].arcs = {plain, along, against};
  mpltest::RouteNodFile f(net);
  ASSERT_EQ(f.status, 0);
  const Read r = ReadNode(f, 0, 0);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.arcs.size(), 3u);
  // Arcs that need the look-ahead check come first.
  const MDB_route_arc& a = r.arcs[0];
  const MDB_route_arc& b = r.arcs[1];
  EXPECT_EQ(r.arcs[2].road, 0x3ABCDEu);
  EXPECT_EQ(a.flags & 3, MDB_ARC_CLOSED_BACKWARD);
  EXPECT_EQ(b.flags & 3, MDB_ARC_CLOSED_FORWARD);
  EXPECT_TRUE(b.flags & MDB_ARC_AGAINST);
  // Both directions of a road take the same from its link; they differ in
  // the direction bits and the arc's own level.
  const std::uint32_t ownBits = 7u | 7u << MDB_ARC_LEVEL_SHIFT;
  EXPECT_EQ(a.flags & ~ownBits, b.flags & ~ownBits);
  EXPECT_EQ(a.speed, b.speed);
  EXPECT_EQ(MDB_route_arc_level(a), 2u);
  EXPECT_EQ(MDB_route_arc_speed_class(a), 5u);
  EXPECT_EQ(MDB_route_arc_road_class(a), 3u);
  EXPECT_EQ(MDB_route_arc_access(a), 0x2A5u);
  EXPECT_TRUE(a.flags & MDB_ARC_TOLL);
  EXPECT_TRUE(a.flags & MDB_ARC_SECOND_AVOID);
  EXPECT_TRUE(a.flags & MDB_ARC_EXPLICIT_SPEED);
  EXPECT_EQ(a.speed, 4 | MDB_ARC_SPEED_MPH | MDB_ARC_LOOK_AHEAD);
  // The link of the plain arc has no sub-step, so its speed is 7 without further bits.
  EXPECT_EQ(r.arcs[2].speed, 7);
  EXPECT_FALSE(r.arcs[2].flags & MDB_ARC_EXPLICIT_SPEED);
  std::uint32_t index = 9;
  EXPECT_EQ(MDB_route_find_arc_dir(r.arcs.data(), 3, 0x12345, true, &index), 0);
  // The index counts in the order returned, after the reordering: the arc written third is now
  // second.
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(MDB_route_find_arc(r.arcs.data(), 3, 0x777, &index), 3);
  EXPECT_EQ(MDB_route_arc_road(&f.desc, &r.group, &r.arcs[2], nullptr), 0x3ABCDE);
  // The group has links 0 and 1. Both 255 and the first index past the table give -1, which is no
  // road reference.
  EXPECT_EQ(MDB_route_link_road(&f.desc, &r.group, 255, nullptr), -1);
  EXPECT_EQ(MDB_route_link_road(&f.desc, &r.group, 2, nullptr), -1);
}

TEST(RouteNodes, DeltasBasesAndRounding) {
  RouteNet net = TwoNodes({});
  RouteGroup& g = net.groups[0];
  // The low byte is not zero and the longitude is negative, so bases are checked to keep their
  // full precision and sign.
  g.baseLat = 0x12345678;
  g.baseLon = -0x1234567;
  g.extra = 0x5A;
  g.restrLengthBytes = 2;
  g.restrLength = 0x1234;
  // -2048 and 2047 are the ends of a signed 12-bit range. The second node, with 3000 and -32768,
  // lies outside it and needs wider deltas.
  g.nodes[0].lat = g.baseLat - 2048 * 256;
  g.nodes[0].lon = g.baseLon + 2047 * 256;
  g.nodes[0].level = 3;
  g.nodes[0].boundary = true;
  g.nodes[0].restrictions = true;
  g.nodes[1].lat = g.baseLat + 3000 * 256;
  g.nodes[1].lon = g.baseLon - 32768 * 256;
  mpltest::RouteNodFile f(net);
  ASSERT_EQ(f.status, 0);
  const Read a = ReadNode(f, 0, 0);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.group.lat, g.baseLat);
  EXPECT_EQ(a.group.lon, g.baseLon);
  EXPECT_EQ(a.group.extra, 0x5A);
  EXPECT_EQ(a.group.restr_length, 0x1234u);
  EXPECT_EQ(a.group.index, f.layout.groupIndex[0]);
  EXPECT_EQ(a.node.dlat, -2048);
  EXPECT_EQ(a.node.dlon, 2047);
  EXPECT_EQ(a.node.lat, g.nodes[0].lat);
  EXPECT_EQ(a.node.lon, g.nodes[0].lon);
  // Level 3 in the low three bits, 8 for the boundary and 0x10 for the restrictions: 0x1B
  // together.
  EXPECT_EQ(a.node.flags, 3 | 8 | 0x10);
  EXPECT_EQ(MDB_route_max_arc_level(&a.node), 3u);
  const Read b = ReadNode(f, 0, 1);
  ASSERT_EQ(b.status, 0);
  EXPECT_EQ(b.node.dlat, 3000);
  EXPECT_EQ(b.node.dlon, -32768);
  EXPECT_EQ(b.node.lat, g.nodes[1].lat);
  EXPECT_EQ(b.node.lon, g.nodes[1].lon);

  // Rounding to multiples of 2^(32 - n), halves upward.
  for (std::uint8_t n = 1; n <= 24; ++n) {
    mpltest::RouteNodFile r(net, n);
    const Read x = ReadNode(r, 0, 0);
    ASSERT_EQ(x.status, 0);
    auto round = [n](std::int32_t v) {
      // With 24 bits a step is 256 units, and the reader is expected to return the coordinate as
      // stored.
      if (n > 23) return v;
      const std::int64_t q = std::int64_t{1} << (32 - n);
      const std::int64_t s = std::int64_t{v} + q / 2;
      // Division in C++ cuts toward zero, so negative sums need their own branch to round down.
      // With n = 23, -768 + 256 = -512 gives -1 and then -512.
      const std::int64_t f = s >= 0 ? s / q : -((-s + q - 1) / q);
      // Going through the unsigned type lets a result of 2^31 wrap to -2^31, as a coordinate on
      // the circle does, instead of leaving the signed range.
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(f * q));
    };
    EXPECT_EQ(x.node.lat, round(g.nodes[0].lat)) << int(n);
    EXPECT_EQ(x.node.lon, round(g.nodes[0].lon)) << int(n);
  }
}

TEST(RouteNodes, HalvesRoundUpward) {
  RouteNet net = TwoNodes({});
  RouteGroup& g = net.groups[0];
  g.baseLat = g.baseLon = 0;
  g.nodes[0].lat = 768;   // 1.5 x 512
  g.nodes[0].lon = -768;  // -1.5 x 512
  // 23 bits make the step 512. 768 goes up to 1024 and -768 goes up to -512, so halves do not move
  // away from zero.
  mpltest::RouteNodFile f(net, 23);
  const Read r = ReadNode(f, 0, 0);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.node.lat, 1024);
  EXPECT_EQ(r.node.lon, -512);
}

TEST(RouteNodes, PositionsOutsideTheSection) {
  mpltest::RouteNodFile f(TwoNodes({}));
  ASSERT_EQ(f.status, 0);
  MDB_route_group g{};
  MDB_route_node n{};
  // The first offset past the section; valid ones are smaller.
  n.id = f.desc.node_length;  // node_shift 0
  EXPECT_EQ(MDB_route_read_node(&f.desc, &g, &n, nullptr), 1);
  n.id = MDB_ROUTE_NO_NODE;
  EXPECT_EQ(MDB_route_read_node(&f.desc, &g, &n, nullptr), 1);
  g.index = 0xFFFFFF;
  EXPECT_EQ(MDB_route_read_group(&f.desc, &g, nullptr), 1);
  // The group lies past the section when its last bytes are cut off.
  MDB_route_map_desc cut = f.desc;
  cut.node_length -= 2;
  n.id = f.layout.nodeOffset[0][0];
  EXPECT_EQ(MDB_route_read_node(&cut, &g, &n, nullptr), 1);
  MDB_route_link l{};
  g.link_count = 2;
  l.index = 255;
  EXPECT_EQ(MDB_route_read_link(&f.desc, &l, &g, nullptr), 1);
}

TEST(RouteCaches, MostRecentlyUsedFirst) {
  const RouteNet net = mapkit::RouteGrid(6, 6, 2, 0x1000, 3);
  mpltest::RouteNodFile f(net);
  ASSERT_EQ(f.status, 0);
  MDB_route_group groups[2];
  MDB_route_link links[3];
  MDB_route_ctl ctl;
  MDB_route_ctl_init(&ctl, groups, 2, links, 3);
  // Reads one group through the small cache. Only the index is given, as the reader finds the
  // entry or loads it by that.
  auto group = [&](int g) {
    MDB_route_group x{};
    x.index = f.layout.groupIndex[g];
    EXPECT_EQ(MDB_route_read_group(&f.desc, &x, &ctl), 0);
  };
  group(0);
  group(1);
  EXPECT_EQ(ctl.stats.group_misses, 2u);
  EXPECT_EQ(groups[0].index, f.layout.groupIndex[1]);
  group(0);  // a hit moves the entry to the front
  EXPECT_EQ(ctl.stats.group_hits, 1u);
  EXPECT_EQ(groups[0].index, f.layout.groupIndex[0]);
  EXPECT_EQ(groups[1].index, f.layout.groupIndex[1]);
  // The cache held groups 0 and 1 in that order; group 2 goes in front, 0 moves back and 1 falls
  // out.
  group(2);  // a miss drops the last entry
  EXPECT_EQ(ctl.stats.group_misses, 3u);
  EXPECT_EQ(ctl.group_count, 2);
  EXPECT_EQ(groups[0].index, f.layout.groupIndex[2]);
  EXPECT_EQ(groups[1].index, f.layout.groupIndex[0]);
  // Group 1 was the one dropped, so this is the fourth miss and not a hit.
  group(1);
  EXPECT_EQ(ctl.stats.group_misses, 4u);

  // Every node and arc reads the same with caches and without.
  MDB_route_group bigGroups[25];
  MDB_route_link bigLinks[32];
  MDB_route_ctl big;
  MDB_route_ctl_init(&big, bigGroups, 25, bigLinks, 32);
  // The first block has two group and three link entries and keeps replacing them; the second
  // holds far more, so that hits are exercised as well.
  for (MDB_route_ctl* c : {&ctl, &big})
    for (std::size_t g = 0; g < net.groups.size(); ++g)
      for (std::size_t n = 0; n < net.groups[g].nodes.size(); ++n) {
        const Read plain = ReadNode(f, static_cast<int>(g), static_cast<int>(n));
        const Read cached = ReadNode(f, static_cast<int>(g), static_cast<int>(n), 30, c);
        ASSERT_EQ(plain.status, 0);
        ASSERT_EQ(cached.status, 0);
        EXPECT_EQ(plain.node.lat, cached.node.lat);
        EXPECT_EQ(plain.node.lon, cached.node.lon);
        EXPECT_EQ(plain.node.lat, net.groups[g].nodes[n].lat);
        ASSERT_EQ(plain.arcs.size(), cached.arcs.size());
        ASSERT_EQ(plain.arcs.size(), net.groups[g].nodes[n].arcs.size());
        for (std::size_t i = 0; i < plain.arcs.size(); ++i) {
          EXPECT_EQ(plain.arcs[i].target, cached.arcs[i].target);
          EXPECT_EQ(plain.arcs[i].road, cached.arcs[i].road);
          EXPECT_EQ(plain.arcs[i].flags, cached.arcs[i].flags);
          const RouteArc& want = net.groups[g].nodes[n].arcs[i];
          // Checked against the description too, since the two reads could agree on a wrong value.
          EXPECT_EQ(plain.arcs[i].target, f.layout.nodeOffset[want.targetGroup][want.target]);
          EXPECT_EQ(plain.arcs[i].road, net.groups[g].links[want.link].road);
        }
      }
  EXPECT_GT(big.stats.link_hits, 0u);
  EXPECT_GT(big.stats.group_hits, 0u);
}

// The link filter only spares scans of the link cache: with it every read
// returns the same link, and the cache counts the same hits and misses and
// holds the same entries in the same order as without it, through
// evictions, links of two maps alike but for the map id, a filter lent to a
// cache that holds entries already, and a filter taken away and lent again.
TEST(RouteCaches, LinkFilterKeepsEveryReadAndEntry) {
  const RouteNet net = mapkit::RouteGrid(6, 6, 2, 0x1000, 3);
  mpltest::RouteNodFile f(net);
  ASSERT_EQ(f.status, 0);
  MDB_route_map_desc maps[2] = {f.desc, f.desc};
  // The same bytes under a second id: the links of both maps agree in group and index, and only
  // map_id keeps their cache entries apart.
  maps[1].map_id ^= 0x100;
  struct Key {
    int map;
    MDB_route_group group;
    std::uint8_t link;
  };
  std::vector<Key> keys;
  for (int m = 0; m < 2; ++m)
    for (std::size_t g = 0; g < net.groups.size(); ++g) {
      MDB_route_group group{};
      group.index = f.layout.groupIndex[g];
      ASSERT_EQ(MDB_route_read_group(&maps[m], &group, nullptr), 0);
      // The key carries its own copy of the group, so the link reads later on need no group cache.
      for (std::uint8_t i = 0; i < group.link_count; ++i) keys.push_back({m, group, i});
    }
  // A walk that drifts over the keys, comes back to recent ones and reads
  // some twice running.
  std::vector<std::size_t> walk;
  for (std::size_t i = 0; i < 600; ++i)
    walk.push_back(i % 7 == 6 ? walk.back() : (i / 3 + (i * 5) % 11) % keys.size());

  // No step reaches this value, so the event never happens.
  constexpr std::size_t kNever = ~std::size_t{0};
  struct Case {
    const char* name;
    std::uint16_t capacity;
    std::size_t lendAt, takeAt, lendAgainAt;
  };
  const Case cases[] = {
      {"one entry", 1, 0, kNever, kNever},
      {"fewer entries than the walk's span", 6, 0, kNever, kNever},
      {"lent to a filled cache", 6, 40, kNever, kNever},
      {"taken away and lent again", 8, 0, 100, 180},
      {"the search's size", 32, 0, kNever, kNever},
      {"every link at once", 256, 0, kNever, kNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MDB_route_link> plainLinks(c.capacity), filteredLinks(c.capacity);
    // The counters start with arbitrary contents: the results must not depend on the caller
    // clearing them before they are lent.
    std::vector<std::uint16_t> counters(MDB_ROUTE_LINK_FILTER_SLOTS, 0xAAAA);
    MDB_route_ctl plain, filtered;
    MDB_route_ctl_init(&plain, nullptr, 0, plainLinks.data(), c.capacity);
    MDB_route_ctl_init(&filtered, nullptr, 0, filteredLinks.data(), c.capacity);
    for (std::size_t step = 0; step < walk.size(); ++step) {
      // Lending comes before the step's read. At step 40, or again at 180, the cache holds entries
      // the filter has not followed, and it has to account for them to give the same answers.
      if (step == c.lendAt || step == c.lendAgainAt) MDB_route_ctl_lend_link_filter(&filtered, counters.data());
      if (step == c.takeAt) MDB_route_ctl_lend_link_filter(&filtered, nullptr);
      const Key& k = keys[walk[step]];
      MDB_route_link a{}, b{};
      a.index = b.index = k.link;
      ASSERT_EQ(MDB_route_read_link(&maps[k.map], &a, &k.group, &plain), 0);
      ASSERT_EQ(MDB_route_read_link(&maps[k.map], &b, &k.group, &filtered), 0);
      EXPECT_EQ(a.map_id, b.map_id);
      EXPECT_EQ(a.road, b.road);
      EXPECT_EQ(a.flags, b.flags);
      ASSERT_EQ(plain.stats.link_hits, filtered.stats.link_hits) << "step " << step;
      ASSERT_EQ(plain.stats.link_misses, filtered.stats.link_misses) << "step " << step;
      ASSERT_EQ(plain.link_count, filtered.link_count);
      // Equal counts alone could hide a different choice of entry to drop, so contents and order
      // are compared after every read.
      for (std::uint16_t i = 0; i < plain.link_count; ++i) {
        ASSERT_EQ(plainLinks[i].map_id, filteredLinks[i].map_id) << "step " << step << " entry " << i;
        ASSERT_EQ(plainLinks[i].group, filteredLinks[i].group) << "step " << step << " entry " << i;
        ASSERT_EQ(plainLinks[i].index, filteredLinks[i].index) << "step " << step << " entry " << i;
      }
    }
    // The walk both hits and evicts.
    EXPECT_GT(plain.stats.link_hits, 0u);
    // More misses than entries means that some were evicted. When every key fits, misses come from
    // first reads only, and one is enough.
    EXPECT_GT(plain.stats.link_misses, std::uint32_t{c.capacity} < keys.size() ? c.capacity : 0u);
  }
}

// The search asks the position of every successor alone: it must be the
// node read's, and leave the group cache as the node read leaves it.
TEST(RouteNodes, PositionAloneReadsAndCachesAsTheNodeRead) {
  const RouteNet net = mapkit::RouteGrid(6, 6, 2, 0x1000, 3);
  // With 20 coordinate bits positions are rounded to multiples of 4096, so the position read has
  // to round as the node read does.
  mpltest::RouteNodFile f(net, 20);
  ASSERT_EQ(f.status, 0);
  MDB_route_group groups[2][3];
  MDB_route_link links[2][4];
  MDB_route_ctl ctl[2];
  for (int i = 0; i < 2; ++i) MDB_route_ctl_init(&ctl[i], groups[i], 3, links[i], 4);
  // Each id twice over: hits, misses and evictions of a cache smaller than the net.
  std::vector<std::uint32_t> ids;
  // The first pass takes each node; the second takes every other one of a group, in the order 0, 2
  // and so on.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t g = 0; g < net.groups.size(); ++g)
      for (std::size_t n = 0; n < net.groups[g].nodes.size(); n += 1 + pass)
        ids.push_back(f.layout.nodeOffset[g][n]);
  for (const std::uint32_t id : ids)
    for (const bool cached : {false, true}) {
      MDB_route_group g{};
      MDB_route_node node{};
      node.id = id;
      // Block 0 sees only node reads and block 1 only position reads, in the same sequence, so
      // their group entries can be compared one by one.
      ASSERT_EQ(MDB_route_read_node(&f.desc, &g, &node, cached ? &ctl[0] : nullptr), 0);
      scposn_type p{};
      ASSERT_EQ(mdb::route::NodePositionIn(&f.desc, id, cached ? &ctl[1] : nullptr, &p), 0);
      EXPECT_EQ(p.lat, node.lat) << "node " << id;
      EXPECT_EQ(p.lon, node.lon) << "node " << id;
      ASSERT_EQ(ctl[0].group_count, ctl[1].group_count);
      for (int i = 0; i < ctl[0].group_count; ++i) EXPECT_EQ(groups[0][i].index, groups[1][i].index);
    }
  EXPECT_EQ(ctl[0].stats.group_hits, ctl[1].stats.group_hits);
  EXPECT_EQ(ctl[0].stats.group_misses, ctl[1].stats.group_misses);
  EXPECT_GT(ctl[1].stats.group_hits, 0u);
  // The cache has three group entries, so more than three misses prove that one was replaced.
  EXPECT_GT(ctl[1].stats.group_misses, 3u);
  EXPECT_EQ(ctl[1].stats.link_hits + ctl[1].stats.link_misses, 0u) << "a position takes no link";

  // Where the node read fails the position fails too and is left alone
  // (without a cache, which would hold the cut map's group).
  MDB_route_map_desc cut = f.desc;
  cut.node_length -= 2;  // the last group's records pass the section's end
  const struct {
    const char* name;
    const MDB_route_map_desc* desc;
    std::uint32_t id;
  } refused[] = {
      {"past the section", &f.desc, f.desc.node_length},
      {"no node", &f.desc, MDB_ROUTE_NO_NODE},
      {"group past the section", &cut, f.layout.nodeOffset[net.groups.size() - 1][0]},
  };
  for (const auto& c : refused) {
    MDB_route_group g{};
    MDB_route_node node{};
    node.id = c.id;
    EXPECT_EQ(MDB_route_read_node(c.desc, &g, &node, nullptr), 1) << c.name;
    // Values that no read would leave by chance: a refused read must not write even a part of the
    // position.
    scposn_type p{7, 9};
    EXPECT_EQ(mdb::route::NodePositionIn(c.desc, c.id, nullptr, &p), 1) << c.name;
    EXPECT_EQ(p.lat, 7) << c.name;
    EXPECT_EQ(p.lon, 9) << c.name;
  }
}

// A node file whose node A carries the given restriction bytes. pos and end bound these bytes in
// the form the readers take, and the tests lower end to cut a record short.
struct Restr {
  mpltest::RouteNodFile file;
  std::uint32_t pos, end;
  explicit Restr(const mapkit::Bytes& bytes) : file(WithBytes(bytes)) {
    // The layout counts from the start of the node section and the readers do not, so node_start
    // is added.
    pos = file.desc.node_start + file.layout.restrPos[0][0];
    end = pos + static_cast<std::uint32_t>(bytes.size());
  }
  static RouteNet WithBytes(const mapkit::Bytes& bytes) {
    RouteArc a;
    a.target = 1;
    RouteNet net = TwoNodes({a});
    net.groups[0].nodes[0].restrictions = true;
    net.groups[0].nodes[0].restrictionBytes = bytes;
    return net;
  }
};

TEST(RouteConditions, ItemsTimesAndExtraParts) {
  using mapkit::RouteCondition;
  using mapkit::RouteTime;
  std::vector<RouteCondition> items(6);
  items[0].kind = 1;
  items[0].fromValue = 0xABCDEF;
  items[0].toValue = 0x123456;
  items[0].flag1 = true;
  // A third field of 1 or 2 stands in place of a clock time. It reads as the pair 1500 and 1501 or
  // the reverse, beyond the last minute of a day, 1439, so neither can be taken for a time.
  items[0].fromTime = RouteTime{0, {}, 1};
  items[1].kind = 5;
  items[1].fromValue = 0x4321;
  items[1].fromTime = RouteTime{0, {}, 2};
  items[1].flag2 = true;
  items[2].kind = 3;
  items[2].fromValue = 9;
  items[2].fromTime = RouteTime{7, 30, 0};
  items[2].toTime = RouteTime{18, {}, 0};
  items[3].kind = 0;
  items[3].fromTime = RouteTime{6, {}, 0};
  items[3].value1Bytes = 2;
  items[3].value1 = 0x1234;
  items[3].value2Bytes = 3;
  items[3].value2 = 0x0A0B0C;
  items[3].padding = 2;
  items[4].kind = 10;
  items[4].fromValue = 4;
  // An extra byte without values: has_value stays 0, and the item behind it reads correctly only
  // if the byte is skipped.
  items[4].extraByte = true;
  items[5].kind = 9;
  items[5].fromValue = 0x77;
  const mapkit::Bytes bytes = mapkit::RouteConditions(items);
  Restr r(bytes);
  ASSERT_EQ(r.file.status, 0);
  MDB_route_condition out[8];
  std::uint32_t count = 0, next = 0;
  ASSERT_EQ(MDB_route_read_conditions(&r.file.desc, r.pos, r.end, out, 8, &count, &next), 0);
  ASSERT_EQ(count, 6u);
  EXPECT_EQ(next, r.end);
  EXPECT_EQ(out[0].from_value, 0xABCDEFu);
  EXPECT_EQ(out[0].to_value, 0x123456u);
  EXPECT_EQ(out[0].flag1, 1);
  EXPECT_EQ(out[0].from_time, 1500);
  EXPECT_EQ(out[0].to_time, 1501);
  EXPECT_EQ(out[1].from_value, 0x4321u);
  EXPECT_EQ(out[1].from_time, 1501);
  EXPECT_EQ(out[1].to_time, 1500);
  EXPECT_EQ(out[1].flag2, 1);
  // Clock times are minutes from midnight: 7:30 is 450 and 18:00 is 1080.
  EXPECT_EQ(out[2].from_time, 7 * 60 + 30);
  EXPECT_EQ(out[2].to_time, 18 * 60);
  EXPECT_EQ(out[3].from_time, 360);
  // 1439 is 23:59, so a missing to-time leaves the condition open until the end of the day.
  EXPECT_EQ(out[3].to_time, 1439);  // no to-time
  EXPECT_EQ(out[3].has_value, 1);
  EXPECT_EQ(out[3].value1, 0x1234u);
  EXPECT_EQ(out[3].value2, 0x0A0B0Cu);
  EXPECT_EQ(out[4].kind, 10);
  EXPECT_EQ(out[4].from_value, 4u);
  EXPECT_EQ(out[4].has_value, 0);
  EXPECT_EQ(out[5].from_value, 0x77u);
  EXPECT_EQ(out[5].to_time, 1439);

  // A full capacity gives 2; the area's end inside the items or an extra
  // part gives 1.
  EXPECT_EQ(MDB_route_read_conditions(&r.file.desc, r.pos, r.end, out, 5, &count, &next), 2);
  EXPECT_EQ(MDB_route_read_conditions(&r.file.desc, r.pos, r.end - 1, out, 8, &count, &next), 1);
  std::vector<RouteCondition> one(1);
  one[0].value1Bytes = 4;
  one[0].value1 = 1;
  const mapkit::Bytes extra = mapkit::RouteConditions(one);
  Restr e(extra);
  // The end falls inside the four-byte value. The same bytes with their full area read well on the
  // next line, so the bound alone causes the refusal.
  EXPECT_EQ(MDB_route_read_conditions(&e.file.desc, e.pos, e.end - 2, out, 8, &count, &next), 1);
  EXPECT_EQ(MDB_route_read_conditions(&e.file.desc, e.pos, e.end, out, 8, &count, &next), 0);
}

TEST(RouteConditions, UnknownKindsAreRefused) {
  // Kind 10 is read in the test above, so 11 is the first value past the accepted ones there.
  for (std::uint8_t kind : {11, 12, 15}) {
    std::vector<mapkit::RouteCondition> items(1);
    items[0].kind = kind;
    Restr r(mapkit::RouteConditions(items));
    MDB_route_condition out[2];
    std::uint32_t count = 0, next = 0;
    EXPECT_EQ(MDB_route_read_conditions(&r.file.desc, r.pos, r.end, out, 2, &count, &next), 1)
        << int(kind);
  }
}

TEST(RouteLimits, OnlyKind15WithSubtypeOne) {
  struct Case {
    std::uint8_t kind, subtype, flags, limitClass;
    std::uint8_t bits;
    bool unitBit;
    std::uint32_t value;
    int status;
    bool hasValue;
  } cases[] = {
      {15, 0x01, 1, 3, 15, true, 0x5432, 0, true},
      {15, 0x31, 1, 3, 15, true, 0x7FFF, 0, true},
      {15, 0x51, 1, 16, 4, false, 9, 0, true},  // four bits plus 1
      {15, 0x51, 1, 12, 14, true, 0x3001, 0, true},
      {15, 0x91, 1, 2, 7, true, 100, 0, true},
      {15, 0xA1, 1, 17, 8, false, 200, 0, true},
      {15, 0xA1, 1, 5, 14, true, 300, 0, true},
      {15, 0x21, 1, 5, 14, true, 301, 0, true},
      {15, 0x01, 0, 3, 15, true, 0, 0, false},  // no value without flag bit 0
      {15, 0x02, 1, 3, 15, true, 1, 3, false},
      {15, 0x10, 1, 3, 15, true, 1, 3, false},
      {14, 0x01, 1, 3, 15, true, 1, 3, false},
  };
  for (const Case& c : cases) {
    mapkit::RouteLimit l;
    l.limitClass = c.limitClass;
    // A 24-bit coordinate is moved up by eight bits: 0xF00001 becomes 0xF0000100, which is
    // negative as a signed number, and 0x012345 becomes 0x01234500.
    l.lat24 = 0xF00001;  // negative
    l.lon24 = 0x012345;
    if (c.flags & 1) l.value = c.value;
    l.unit = true;
    // The unit is set in every case, but without unitBit the reader must report 0.
    l.unitBit = c.unitBit;
    l.valueBits = c.bits;
    Restr r(mapkit::RouteLimitBits(l));
    MDB_route_limit out{};
    ASSERT_EQ(MDB_route_read_limit(&r.file.desc, c.kind, c.subtype, c.flags, r.pos, r.end, &out), c.status)
        << std::hex << int(c.subtype);
    if (c.status) continue;
    EXPECT_EQ(out.limit_class, c.limitClass);
    EXPECT_EQ(out.lat, static_cast<std::int32_t>(0xF0000100u));
    EXPECT_EQ(out.lon, 0x01234500);
    EXPECT_EQ(out.has_value, c.hasValue ? 1 : 0);
    if (!c.hasValue) continue;
    // Class 16 adds 1 to what is stored, so a written 9 reads as 10; the others come back
    // unchanged.
    EXPECT_EQ(out.value, c.value + (c.limitClass == 16 ? 1 : 0)) << std::hex << int(c.subtype);
    EXPECT_EQ(out.unit, c.unitBit ? 1 : 0);
  }
  // A value past the restriction area's end.
  mapkit::RouteLimit l;
  l.value = 5;
  Restr r(mapkit::RouteLimitBits(l));
  MDB_route_limit out{};
  // One byte less than the record needs: the limit is refused with 1, not returned with a
  // shortened value.
  EXPECT_EQ(MDB_route_read_limit(&r.file.desc, 15, 1, 1, r.pos, r.end - 1, &out), 1);
}

TEST(RouteDesc, SecondNodeFormatIsNotRouted) {
  mapkit::Nod nod = mapkit::RouteNod(TwoNodes({}));
  // The rest is the plain two-node network that other tests open with status 0, so the contents of
  // section 5 alone cause the refusal.
  nod.section5 = mapkit::Bytes(16, '\0');
  nod.section5RecordSize = 2;
  mpltest::RouteNodFile f(mapkit::WriteNod(nod).bytes, 0, 4096);
  EXPECT_EQ(f.status, 1);
}

}  // namespace
