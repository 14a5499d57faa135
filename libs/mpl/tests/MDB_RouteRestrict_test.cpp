// Restriction records of the routing network, written by mapkit on a small
// network: exemptions, times and dates, penalties by kind, chains matched
// along the closed labels of both search directions, conditional one-ways,
// speed and vehicle limits, charges, and malformed records.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RouteFixture.h"

namespace {

using mapkit::RouteChainNode;
using mapkit::RouteCondition;
using mapkit::RouteRestriction;

// N0 - N1 - N2 - N3 along roads 10, 11, 12, and N2 - N4 along road 13.
mapkit::RouteNet LineNet() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  for (std::uint32_t road : {10u, 11u, 12u, 13u}) {
    mapkit::RouteLink l;
    l.road = road;
    l.speedClass = 5;
    l.subStep = 3;
    g.links.push_back(l);
  }
  const std::int32_t pos[5][2] = {{0, 0}, {0, 256}, {0, 512}, {0, 768}, {256, 512}};
  for (const auto& p : pos) {
    mapkit::RouteNode n;
    n.lat = p[0];
    n.lon = p[1];
    g.nodes.push_back(n);
  }
  auto arc = [&](int from, int to, std::uint8_t link, bool against) {
    mapkit::RouteArc a;
    a.target = to;
    a.link = link;
    a.against = against;
    a.length = 20;
    g.nodes[from].arcs.push_back(a);
  };
  arc(0, 1, 0, false);
  arc(1, 0, 0, true);
  arc(1, 2, 1, false);
  arc(2, 1, 1, true);
  arc(2, 3, 2, false);
  arc(2, 4, 3, false);
  arc(3, 2, 2, true);
  arc(4, 2, 3, true);
  net.groups.push_back(g);
  return net;
}

RouteRestriction Chain(std::uint8_t kind, std::vector<int> nodes, std::vector<std::uint8_t> arcs) {
  RouteRestriction r;
  r.kind = kind;
  for (int n : nodes) r.nodes.push_back(RouteChainNode{n});
  r.arcs = std::move(arcs);
  return r;
}

// The network with records at some nodes, opened, with a control block over
// a buffer of its own that holds the map in slot 0.
struct RestrFixture {
  std::unique_ptr<mpltest::RouteNodFile> file;
  MDB_route_params params{};
  std::unique_ptr<std::uint8_t[]> memory{new std::uint8_t[32 * 1024]};
  MDB_route_ctx ctx{};
  MDB_date date{12, 15, 2026};  // a Tuesday
  explicit RestrFixture(const std::vector<std::pair<int, std::vector<RouteRestriction>>>& at) {
    mapkit::RouteNet net = LineNet();
    for (const auto& [node, records] : at) net.groups[0].nodes[node].records = records;
    file = std::make_unique<mpltest::RouteNodFile>(net);
    EXPECT_EQ(file->status, 0);
    MDB_route_params_init(&params);
    EXPECT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), 32 * 1024), 0);
    std::uint16_t slot = 9;
    EXPECT_EQ(MDB_route_add_map(&ctx, &file->desc, &slot, false), 0);
    EXPECT_EQ(slot, 0);
    ctx.date = &date;
  }
  std::uint32_t Id(int n) const { return file->layout.nodeOffset[0][n]; }
  // Node n with its group, its arcs and its restriction position.
  struct Read {
    MDB_route_group group{};
    MDB_route_node node{};
    MDB_route_arc arcs[8]{};
    std::uint32_t count = 0, restr = 0;
  };
  Read At(int n) {
    Read r;
    r.node.id = Id(n);
    EXPECT_EQ(MDB_route_read_node(&file->desc, &r.group, &r.node, nullptr), 0);
    EXPECT_EQ(MDB_route_read_arcs(&file->desc, nullptr, &r.node, &r.group, 0, r.arcs, 8, &r.count, &r.restr,
                                  nullptr, nullptr, true),
              0);
    return r;
  }
  MDB_route_arc* ArcTo(Read& r, int n) {
    for (std::uint32_t i = 0; i < r.count; ++i)
      if (r.arcs[i].target == Id(n)) return &r.arcs[i];
    ADD_FAILURE() << "no arc to " << n;
    return &r.arcs[0];
  }
  MDB_route_label Label(int node, int pred, std::uint8_t arc) {
    MDB_route_label l{};
    l.node = Id(node);
    l.pred = pred < 0 ? MDB_ROUTE_NO_NODE : Id(pred);
    l.pred2 = MDB_ROUTE_NO_NODE;
    l.arc = arc;
    return l;
  }
  // The turn from `label` over the arc to `to`: the penalty, or -2 on error.
  std::int32_t Turn(int dir, const MDB_route_label& label, int to, MDB_route_arc* changed = nullptr) {
    Read r = At(static_cast<int>(LabelIndex(label.node)));
    MDB_route_arc* a = ArcTo(r, to);
    std::int32_t penalty = 0;
    if (MDB_route_turn_restricted(&ctx, dir, &label, a, &r.node, &r.group, r.restr, MDB_ROUTE_NO_NODE, &penalty))
      return -2;
    if (changed) *changed = *a;
    return penalty;
  }
  std::uint32_t LabelIndex(std::uint32_t id) const {
    for (std::uint32_t i = 0; i < 5; ++i)
      if (Id(static_cast<int>(i)) == id) return i;
    return 0;
  }
  // Puts a closed label into a direction's table.
  void Close(int dir, const MDB_route_label& l) {
    std::uint32_t h = 0;
    auto* rec = static_cast<MDB_route_label*>(MDB_label_record_alloc(&ctx.store, &h));
    ASSERT_NE(rec, nullptr);
    std::memcpy(rec, &l, MDB_ROUTE_CLOSED_BYTES);
    MDB_route_closed_insert(&ctx, dir, h);
  }
};

TEST(RouteRestrictions, AnExemptVehicleIgnoresTheRecord) {
  RouteRestriction r = Chain(5, {1, 2}, {1});  // no conditions: prohibited
  r.exempt = 1u << 2;
  RestrFixture f({{1, {r}}});
  const MDB_route_label at1 = f.Label(1, 0, 0);
  EXPECT_EQ(f.Turn(0, at1, 2), -1);
  EXPECT_EQ(f.Turn(0, at1, 0), 0);  // another arc
  f.params.vehicle_type = 2;
  EXPECT_EQ(f.Turn(0, at1, 2), 0);
  // The two special masks do not exempt when strict access is off.
  RouteRestriction special = r;
  special.exempt = 0x1F7;
  RestrFixture g({{1, {special}}});
  g.params.vehicle_type = 2;
  EXPECT_EQ(g.Turn(0, g.Label(1, 0, 0), 2), 0);
  g.params.strict_access = 0;
  EXPECT_EQ(g.Turn(0, g.Label(1, 0, 0), 2), -1);
}

TEST(RouteRestrictions, WeekdayMorningProhibition) {
  RouteRestriction r = Chain(4, {1, 2}, {1});
  RouteCondition weekdays;
  weekdays.kind = 4;
  weekdays.fromValue = 2u << 4;  // Monday
  weekdays.toValue = 6u << 4;    // Friday
  weekdays.fromTime = mapkit::RouteTime{7, 0};
  weekdays.toTime = mapkit::RouteTime{9, 0};
  r.conditions = {weekdays};
  RestrFixture f({{1, {r}}});
  ASSERT_EQ(MDB_date_weekday(&f.date), 3u);  // Tuesday
  const MDB_route_label at1 = f.Label(1, 0, 0);
  struct Case {
    MDB_date date;
    std::int32_t minutes, penalty;
  } cases[] = {
      {{12, 15, 2026}, 8 * 60, -1},       // Tuesday 08:00
      {{12, 15, 2026}, 10 * 60, 0},       // Tuesday 10:00
      {{12, 15, 2026}, 7 * 60, -1},       // the window's first minute
      {{12, 13, 2026}, 8 * 60, 0},        // Sunday
      {{12, 19, 2026}, 8 * 60, 0},        // Saturday
      {{12, 15, 2026}, -1, -1},           // date only
  };
  for (const Case& c : cases) {
    f.date = c.date;
    f.ctx.minutes = c.minutes;
    EXPECT_EQ(f.Turn(0, at1, 2), c.penalty) << int(c.date.day) << " " << c.minutes;
  }
  // Along the route: a node about 21 minutes out is tested 6 and 36 minutes
  // after the departure: 06:40 (06:46, 07:16) and 07:40 are in force, 06:20
  // (06:26, 06:56) and 09:00 (09:06, 09:36) are not.
  RestrFixture::Read n1 = f.At(1);
  f.ctx.start = scposn_type{n1.node.lat - 107 * 2000, n1.node.lon};  // 2 km south
  f.ctx.time_factor = 6;  // seconds per 1024 units: about 6 km/h
  const std::uint32_t away = static_cast<std::uint32_t>(107 * 2000);
  const std::uint64_t along = (((((std::uint64_t{away} * 6) >> 9) + 1) >> 1) + 30) / 60;
  ASSERT_EQ(along, 21u);
  f.date = {12, 15, 2026};
  f.ctx.minutes = 7 * 60 + 40;
  EXPECT_EQ(f.Turn(0, at1, 2), -1);
  f.ctx.minutes = 9 * 60;
  EXPECT_EQ(f.Turn(0, at1, 2), 0);
  f.ctx.minutes = 6 * 60 + 40;
  EXPECT_EQ(f.Turn(0, at1, 2), -1);
  f.ctx.minutes = 6 * 60 + 20;
  EXPECT_EQ(f.Turn(0, at1, 2), 0);
  f.ctx.time_factor = 0;
  // Without the condition switch the timed record is not in force.
  f.date = {12, 15, 2026};
  f.ctx.minutes = 8 * 60;
  f.params.time_conditions = 0;
  EXPECT_EQ(f.Turn(0, at1, 2), 0);
}

TEST(RouteRestrictions, ConditionTypes) {
  const MDB_date tue{12, 15, 2026};
  const std::uint16_t eight = 8 * 60;
  auto item = [](std::uint8_t kind, std::uint32_t from, std::uint32_t to, bool negate = false,
                 bool reverse = false) {
    MDB_route_condition c{};
    c.kind = kind;
    c.from_value = from;
    c.to_value = to;
    c.flag1 = negate;
    c.flag2 = reverse;
    c.to_time = 1439;
    return c;
  };
  struct Case {
    const char* name;
    MDB_route_condition c;
    bool holds;
  } cases[] = {
      {"date inside", item(1, 15 | 12 << 5 | 2026 << 9, 20 | 12 << 5 | 2026 << 9), true},
      {"date before", item(1, 16 | 12 << 5 | 2026 << 9, 20 | 12 << 5 | 2026 << 9), false},
      {"day of year", item(2, 349, 0), true},
      {"day of month from the end", item(3, 17, 0, false, true), true},
      {"week of month", item(6, 3, 0), true},
      {"month", item(8, 12, 0), true},
      {"month reversed", item(8, 1, 0, false, true), true},
      {"month and day", item(9, 12 | 10 << 4, 12 | 20 << 4), true},
      {"weekday bits", item(10, 1u << (7 - 3), 0), true},
      {"weekday bits other day", item(10, 1u << (7 - 4), 0), false},
      {"negated first non-match", item(8, 5, 0, true), true},
      {"negated match", item(8, 12, 0, true), false},
  };
  for (const Case& c : cases) EXPECT_EQ(MDB_route_condition_holds(&tue, &eight, &c.c, 1), c.holds) << c.name;
}

// Ranges that wrap: November to February holds in December and January and
// not in May; a window of 22:00 to 06:00 holds at 23:30 and 05:00 and not at
// noon.
TEST(RouteRestrictions, RangesThatWrapHoldOnBothSidesOfTheirTurn) {
  auto months = [](std::uint32_t from, std::uint32_t to) {
    MDB_route_condition c{};
    c.kind = 8;
    c.from_value = from;
    c.to_value = to;
    return c;
  };
  struct DateCase {
    MDB_date date;
    bool holds;
  } dates[] = {{{12, 15, 2026}, true}, {{1, 10, 2027}, true}, {{2, 28, 2027}, true}, {{11, 1, 2026}, true},
               {{5, 15, 2026}, false}, {{3, 1, 2027}, false}, {{10, 31, 2026}, false}};
  const MDB_route_condition winter = months(11, 2);
  for (const DateCase& c : dates)
    EXPECT_EQ(MDB_route_condition_holds(&c.date, nullptr, &winter, 1), c.holds)
        << int(c.date.month) << "/" << int(c.date.day);
  MDB_route_condition night = months(1, 12);  // every month
  night.from_time = 22 * 60;
  night.to_time = 6 * 60;
  const MDB_date day{12, 15, 2026};
  struct TimeCase {
    std::uint16_t minutes;
    bool holds;
  } times[] = {{23 * 60 + 30, true}, {5 * 60, true}, {22 * 60, true}, {12 * 60, false}, {7 * 60, false}};
  for (const TimeCase& c : times)
    EXPECT_EQ(MDB_route_condition_holds(&day, &c.minutes, &night, 1), c.holds) << c.minutes;
}

TEST(RouteRestrictions, PenaltiesByKind) {
  MDB_route_params p{};
  MDB_route_params_init(&p);
  MDB_route_ctx ctx{};
  ctx.params = &p;
  ctx.class0_factor = 3;
  MDB_route_restr r{};
  r.kind = 0;
  p.toll_weight = 255;
  EXPECT_EQ(MDB_route_restriction_penalty(&r, &ctx, nullptr), -1);
  p.toll_weight = 3;
  EXPECT_EQ(MDB_route_restriction_penalty(&r, &ctx, nullptr), 120);  // mode 1: seconds
  p.cost_mode = 0;
  EXPECT_EQ(MDB_route_restriction_penalty(&r, &ctx, nullptr), 120 * 27);
  p.cost_mode = 2;
  EXPECT_EQ(MDB_route_restriction_penalty(&r, &ctx, nullptr), 360);
  p.cost_mode = 1;
  p.toll_weight = 1;
  EXPECT_EQ(MDB_route_restriction_penalty(&r, &ctx, nullptr), 0);
  struct Case {
    std::uint8_t kind;
    std::uint16_t subtype;
    std::uint8_t conditions;
    std::int32_t want;
  } cases[] = {{1, 0, 0, 0},  {1, 3, 0, 900}, {2, 1, 0, 600}, {2, 4, 0, 2400}, {3, 0, 0, -1},
               {3, 0, 1, 30}, {5, 0, 0, -1},  {5, 0, 1, 600}, {6, 0, 0, -1},   {6, 0, 1, 600},
               {4, 2, 0, -1}, {9, 0, 0, 0}};
  for (const Case& c : cases) {
    r.kind = c.kind;
    r.subtype = c.subtype;
    r.conditions = c.conditions;
    EXPECT_EQ(MDB_route_restriction_penalty(&r, &ctx, nullptr), c.want) << int(c.kind) << "/" << c.subtype;
  }
}

TEST(RouteRestrictions, ABothWaysRecordNeedsTwoNodes) {
  RouteRestriction two = Chain(5, {1, 2}, {1});
  two.bothWays = true;
  RestrFixture f({{1, {two}}, {2, {two}}});
  EXPECT_EQ(f.Turn(0, f.Label(1, 0, 0), 2), -1);
  EXPECT_EQ(f.Turn(0, f.Label(2, 3, 2), 1), -1);  // the other way
  EXPECT_EQ(f.Turn(0, f.Label(2, 3, 2), 4), 0);
  RouteRestriction three = Chain(5, {0, 1, 2}, {0, 1});
  three.bothWays = true;
  RestrFixture g({{1, {three}}});
  EXPECT_EQ(g.Turn(0, g.Label(1, 0, 0), 2), -2);  // status 1
}

TEST(RouteRestrictions, AThreeNodeChainIsMatchedThroughTheClosedLabels) {
  // No turn from road 11 onto road 12 at N2: N1 -11- N2 -12- N3.
  RestrFixture f({{2, {Chain(5, {1, 2, 3}, {1, 2})}}});
  // Forward: label at N2 reached from N1 over link 1; its predecessor at N1.
  MDB_route_label p = f.Label(2, 1, 1);
  p.pred2 = f.Id(0);
  p.pred_arc = 0;
  EXPECT_EQ(f.Turn(0, p, 3), 0);  // the predecessor is not closed yet
  f.Close(0, f.Label(1, 0, 0));
  EXPECT_EQ(f.Turn(0, p, 3), -1);
  EXPECT_EQ(f.Turn(0, p, 4), 0);  // onto road 13
  MDB_route_label other = f.Label(2, 4, 3);  // from N4: another road
  f.Close(0, f.Label(4, -1, 0));
  EXPECT_EQ(f.Turn(0, other, 3), 0);
  // Backward: the record is read from its start. The label at N2 came from
  // N3 (towards the goal) over link 2; the arc leads back to N1.
  MDB_route_label b = f.Label(2, 3, 2);
  EXPECT_EQ(f.Turn(1, b, 1), 0);
  f.Close(1, f.Label(3, -1, 0));
  EXPECT_EQ(f.Turn(1, b, 1), -1);
  EXPECT_EQ(f.Turn(0, b, 1), 0);  // the forward reading does not match it
}

TEST(RouteRestrictions, AKindThreeRecordWithoutConditionsMakesAOneWay) {
  RouteRestriction oneway = Chain(3, {1, 2}, {1});
  RestrFixture f({{1, {oneway}}});
  f.params.vehicle_type = 1;
  MDB_route_arc a{};
  EXPECT_EQ(f.Turn(0, f.Label(1, 0, 0), 2, &a), 0);
  EXPECT_EQ(a.flags & (MDB_ARC_CLOSED_BACKWARD | MDB_ARC_CLOSED_FORWARD), MDB_ARC_CLOSED_BACKWARD);
  // Subtype 2 opens both ways.
  oneway.subtype = 2;
  RestrFixture g({{1, {oneway}}});
  g.params.vehicle_type = 1;
  EXPECT_EQ(g.Turn(0, g.Label(1, 0, 0), 2, &a), 0);
  EXPECT_EQ(a.flags & 3u, 0u);
  // With a condition list in force it costs the kind-3 cost instead.
  RouteRestriction timed = Chain(3, {1, 2}, {1});
  RouteCondition always;
  always.kind = 0;
  timed.conditions = {always};
  RestrFixture h({{1, {timed}}});
  EXPECT_EQ(h.Turn(0, h.Label(1, 0, 0), 2, &a), 30);
  EXPECT_EQ(a.flags & 3u, 0u);
}

TEST(RouteRestrictions, ASpeedLimitLowersTheArcsClassAndStep) {
  RouteRestriction limit = Chain(8, {1, 2}, {1});
  limit.subtype = 6u << 4;  // 30 km/h
  RestrFixture f({{1, {limit}}});
  RestrFixture::Read r = f.At(1);
  MDB_route_arc* a = f.ArcTo(r, 2);
  ASSERT_EQ(MDB_route_arc_speed_class(*a), 5u);
  ASSERT_EQ(MDB_route_arc_speed_limit(&f.ctx, &f.file->desc, &r.node, &r.group, r.restr, a), 0);
  std::uint8_t cls = 0, step = 0;
  MDB_route_speed_step(30, 0, &cls, &step);
  EXPECT_EQ(MDB_route_arc_speed_class(*a), cls);
  EXPECT_EQ(a->speed & 7u, step);
  // The other arc keeps its speed; the kind-8 switch turns limits off.
  MDB_route_arc* back = f.ArcTo(r, 0);
  ASSERT_EQ(MDB_route_arc_speed_limit(&f.ctx, &f.file->desc, &r.node, &r.group, r.restr, back), 0);
  EXPECT_EQ(MDB_route_arc_speed_class(*back), 5u);
  RestrFixture::Read again = f.At(1);
  f.params.kind8_switch = 1;
  MDB_route_arc* fast = f.ArcTo(again, 2);
  ASSERT_EQ(MDB_route_arc_speed_limit(&f.ctx, &f.file->desc, &again.node, &again.group, again.restr, fast), 0);
  EXPECT_EQ(MDB_route_arc_speed_class(*fast), 5u);
}

TEST(RouteRestrictions, VehicleLimits) {
  MDB_route_params p{};
  MDB_route_params_init(&p);
  MDB_route_restr r{};
  r.kind = 15;
  MDB_route_limit limit{};
  limit.value = 100;
  limit.unit = 1;
  struct Case {
    std::uint16_t subtype;
    std::uint16_t height;
    bool passes;
  } cases[] = {
      {0x100 | 0x01, 0, false},  // height limit enforced, no height given
      {0x100 | 0x01, 50, true},
      {0x100 | 0x01, 200, false},
      {0x001, 0, true},          // subtype bit 8 clear
  };
  for (const Case& c : cases) {
    r.subtype = c.subtype;
    p.vehicle_limits[0] = c.height;
    EXPECT_EQ(MDB_route_vehicle_blocked(&r, &limit, &p), c.passes) << c.subtype << " " << c.height;
  }
  // In feet: 100 ft is 30 m.
  limit.unit = 0;
  r.subtype = 0x101;
  p.vehicle_limits[0] = 31;
  EXPECT_FALSE(MDB_route_vehicle_blocked(&r, &limit, &p));
  p.vehicle_limits[0] = 30;
  EXPECT_TRUE(MDB_route_vehicle_blocked(&r, &limit, &p));
  // A limit applies only with the alternative model, and only when the
  // vehicle does not pass.
  EXPECT_TRUE(MDB_route_restr_skipped(&p, &r, &limit, nullptr));
  p.alternative_model = 1;
  EXPECT_TRUE(MDB_route_restr_skipped(&p, &r, &limit, nullptr));
  p.vehicle_limits[0] = 31;
  EXPECT_FALSE(MDB_route_restr_skipped(&p, &r, &limit, nullptr));
}

TEST(RouteRestrictions, AHeightLimitOnTheNetworkProhibitsTallVehicles) {
  RouteRestriction low = Chain(15, {1, 2}, {1});
  low.subtype = 0x101;  // height, enforced
  mapkit::RouteLimit l;
  l.value = 35;
  l.unit = true;
  low.limit = l;
  RestrFixture f({{1, {low}}});
  f.params.alternative_model = 1;
  f.params.vehicle_limits[0] = 40;
  EXPECT_EQ(f.Turn(0, f.Label(1, 0, 0), 2), -1);
  f.params.vehicle_limits[0] = 30;
  EXPECT_EQ(f.Turn(0, f.Label(1, 0, 0), 2), 0);
}

TEST(RouteRestrictions, ChargesCollectIntoTheCallersRecord) {
  RouteRestriction zone = Chain(10, {1, 2}, {1});
  zone.subtype = 2;
  zone.charge = std::make_pair(0, 77u);
  RouteRestriction inZone = Chain(10, {1, 2}, {1});
  inZone.subtype = 1;
  inZone.charge = std::make_pair(250, 77u);
  RouteRestriction flat = Chain(10, {1, 2}, {1});
  flat.subtype = 3;
  flat.charge = std::make_pair(40, 0u);
  RestrFixture f({{1, {inZone, zone, inZone, flat}}});
  RestrFixture::Read r = f.At(1);
  std::uint32_t zones[2];
  MDB_route_charges ch{0, zones, 0, 2};
  ASSERT_EQ(MDB_route_collect_charges(&f.ctx, &f.file->desc, &r.node, &r.group, r.restr, f.Id(1), f.Id(2), &ch), 0);
  EXPECT_EQ(ch.total, 290);  // the first in-zone record came before the zone
  ASSERT_EQ(ch.zone_count, 1u);
  EXPECT_EQ(zones[0], 77u);
  // The other direction does not match a one-way record.
  MDB_route_charges none{0, zones, 0, 2};
  ASSERT_EQ(MDB_route_collect_charges(&f.ctx, &f.file->desc, &r.node, &r.group, r.restr, f.Id(2), f.Id(1), &none), 0);
  EXPECT_EQ(none.total, 0);
  // No room for a zone: 2.
  MDB_route_charges full{0, zones, 0, 0};
  EXPECT_EQ(MDB_route_collect_charges(&f.ctx, &f.file->desc, &r.node, &r.group, r.restr, f.Id(1), f.Id(2), &full), 2);
}

TEST(RouteRestrictions, TheStretchBetweenTwoNodesForTheSnapping) {
  RouteRestriction oneway = Chain(3, {1, 2}, {1});  // one-way from N1 to N2
  RouteRestriction limit = Chain(8, {1, 2}, {1});
  limit.subtype = 6u << 4;  // 30 km/h towards N2
  RouteRestriction other = Chain(3, {2, 3}, {2});  // another stretch
  RestrFixture f({{1, {oneway, limit}}, {2, {other}}});
  MDB_route_segment_eval seg{};
  ASSERT_EQ(MDB_route_segment_restrictions(&f.params, &f.file->desc, f.Id(1), f.Id(2), &seg), 0);
  EXPECT_EQ(seg.closed[0], 1);  // towards N1
  EXPECT_EQ(seg.closed[1], 0);
  EXPECT_EQ(seg.limited[0], 0);
  ASSERT_EQ(seg.limited[1], 1);
  std::uint8_t cls = 0, step = 0;
  MDB_route_speed_step(30, 0, &cls, &step);
  EXPECT_EQ(seg.speed_class[1], cls);
  EXPECT_EQ(seg.sub_step[1], step);
  // Seen from the other end the directions swap.
  ASSERT_EQ(MDB_route_segment_restrictions(&f.params, &f.file->desc, f.Id(2), f.Id(1), &seg), 0);
  EXPECT_EQ(seg.closed[1], 1);
  EXPECT_EQ(seg.limited[0], 1);
  // A stretch without records.
  ASSERT_EQ(MDB_route_segment_restrictions(&f.params, &f.file->desc, f.Id(2), f.Id(4), &seg), 0);
  EXPECT_EQ(seg.closed[0] | seg.closed[1] | seg.limited[0] | seg.limited[1], 0);
}

TEST(RouteRestrictions, MalformedRecordsAreRefused) {
  RestrFixture f({{1, {Chain(5, {1, 2}, {1})}}});
  RestrFixture::Read r = f.At(1);
  MDB_route_restr_iter it;
  MDB_route_restr rec;
  ASSERT_EQ(MDB_route_restr_first(&f.file->desc, nullptr, &r.group, r.node.id, r.restr, &it, &rec), 0);
  EXPECT_EQ(rec.node_count, 2);
  EXPECT_EQ(rec.nodes[0], f.Id(1));
  EXPECT_EQ(rec.nodes[1], f.Id(2));
  EXPECT_EQ(rec.roads[0], 11);
  EXPECT_EQ(MDB_route_restr_next(&it, &rec), 3);
  // A target index beyond the group's table.
  MDB_route_group shrunk = r.group;
  shrunk.target_count = 0;
  EXPECT_EQ(MDB_route_restr_first(&f.file->desc, nullptr, &shrunk, r.node.id, r.restr, &it, &rec), 1);
  // A chain node written as a distance back from the own node; read for an
  // own node nearer the section start, it would lie before the section.
  RouteRestriction back = Chain(5, {0, 2}, {1});
  back.nodes[0].back = true;
  RestrFixture g({{1, {back}}});
  RestrFixture::Read gr = g.At(1);
  ASSERT_EQ(MDB_route_restr_first(&g.file->desc, nullptr, &gr.group, gr.node.id, gr.restr, &it, &rec), 0);
  EXPECT_EQ(rec.nodes[0], g.Id(0));
  ASSERT_GT(g.Id(1), 0u);
  EXPECT_EQ(MDB_route_restr_first(&g.file->desc, nullptr, &gr.group, 0, gr.restr, &it, &rec), 1);
  // A link index beyond the group's links.
  MDB_route_group nolinks = r.group;
  nolinks.link_count = 1;
  EXPECT_EQ(MDB_route_restr_first(&f.file->desc, nullptr, &nolinks, r.node.id, r.restr, &it, &rec), 1);
  // An area running past the node section.
  MDB_route_map_desc cut = f.file->desc;
  cut.node_length = r.restr - cut.node_start + 3;
  EXPECT_EQ(MDB_route_restr_first(&cut, nullptr, &r.group, r.node.id, r.restr, &it, &rec), 1);
}

}  // namespace
