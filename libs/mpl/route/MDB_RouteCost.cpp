// Map engine, routing: the speed model of arcs, travel times, the turn,
// junction, arc and avoidance costs and the composition of a successor
// label's cost.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

constexpr std::uint32_t kKmhBaseSpeed[8] = {0, 10, 30, 50, 70, 90, 100, 130};
constexpr std::uint32_t kMphBaseSpeed[8] = {0, 5, 20, 30, 40, 55, 65, 80};

// Costs stop at 0xFFFFFFFE, so a sum too large for 32 bits neither wraps to a cheap one nor equals
// 0xFFFFFFFF.
std::uint32_t Saturate(std::uint64_t v) {
  return v > 0xFFFFFFFEu ? 0xFFFFFFFEu : static_cast<std::uint32_t>(v);
}

// ((factor x distance) >> 9, plus 1, >> 1): factor / 1024 rounded half up.
std::uint32_t ScaleRounded(std::uint64_t factor, std::uint64_t value) {
  // A factor of 102 (10240 / 100, for 10 m/s) over 100 metres: 10200 >> 9 is 19, plus 1 is 20,
  // halved 10 seconds.
  return Saturate((((factor * value) >> 9) + 1) >> 1);
}

std::uint32_t ClassMps(const MDB_route_costs* c, std::uint32_t cls) {
  return cls < 8 ? c->speeds[cls].mps : 0;
}

// One band of turn angles: the base cost for the side flag set (S) and clear
// (C), for minor turns and others, with the alternative model's values.
struct TurnBand {
  // Both bounds belong to the band. A full turn is 256, so 64 is a quarter turn and 128 a turn
  // back.
  std::uint8_t lo, hi;
  std::uint8_t s_minor, s_other, c_minor, c_other;
  std::uint8_t alt_s_minor, alt_s_other, alt_c_minor, alt_c_other;
};
// The bands must not overlap, or the later one takes the shared angles. 0 to 32 and 224 to 255,
// close to straight on, lie in none.
constexpr TurnBand kTurnBands[] = {
    {33, 48, 2, 2, 1, 1, 2, 2, 1, 1},          {49, 80, 4, 4, 2, 2, 4, 4, 2, 2},
    {81, 96, 4, 6, 2, 4, 4, 6, 2, 4},          {97, 111, 6, 10, 4, 8, 12, 24, 18, 30},
    {112, 144, 20, 20, 20, 20, 20, 20, 20, 20}, {145, 159, 4, 8, 6, 10, 18, 30, 12, 24},
    {160, 175, 2, 4, 4, 8, 2, 4, 4, 8},        {176, 207, 2, 2, 4, 4, 2, 2, 4, 4},
    {208, 223, 1, 1, 2, 2, 1, 1, 2, 2},
};

// The band of each angle (kNoBand outside them all): turns are costed for
// nearly every successor.
constexpr std::uint8_t kNoBand = 0xFF;
struct BandOfAngle {
  std::uint8_t band[256];
  constexpr BandOfAngle() : band() {
    for (std::uint32_t a = 0; a < 256; ++a) {
      band[a] = kNoBand;
      for (std::uint32_t b = 0; b < sizeof kTurnBands / sizeof kTurnBands[0]; ++b)
        if (a >= kTurnBands[b].lo && a <= kTurnBands[b].hi) band[a] = static_cast<std::uint8_t>(b);
    }
  }
};
constexpr BandOfAngle kBandOfAngle;

// 48-80 or 176-208: the two bands lie half a turn apart.
bool RightAngle(std::uint8_t d) { return ((d - 48u) & 0x7Fu) <= 32u; }

}  // namespace
}  // namespace mdb::route

// Keeps the params pointer, so the block must outlive the costs, and later changes to it show
// where it is read directly. The speeds, average and factors worked out here stay as they are
// until this is called again.
void MDB_route_costs_init(MDB_route_costs* costs, const MDB_route_params* params) {
  *costs = MDB_route_costs{};
  costs->params = params;
  // A class without a search speed takes its default.
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  for (int c = 0; c < 8; ++c) {
    const std::uint32_t t = params->class_speeds[c] ? params->class_speeds[c] : defaults.class_speeds[c];
    MDB_route_class_speed& s = costs->speeds[c];
    // Search speeds are in tenths of a metre per second: 357 gives 36 m/s, a time factor of 28, 80
    // mph and 129 km/h.
    s.mps = static_cast<std::uint16_t>((t + 5) / 10);
    s.time_factor = t ? 10240 / t : 0;
    s.mph = static_cast<std::uint16_t>((std::uint32_t{s.mps} * 2291) >> 10);
    s.kmh = static_cast<std::uint16_t>((std::uint32_t{s.mps} * 3686) >> 10);
  }
  std::uint32_t sum = 0;
  for (std::uint8_t w : params->class_weights) sum += w;
  costs->weight_average = sum / 4;
  // Seconds per metre in 1024ths, rounded down, which errs on the low side: at 25 m/s 409 / 10 is
  // 40, and 1000 metres come to 39 seconds, not 40. Speed 0 gives a zero estimate of time.
  costs->heuristic_factor = params->reference_speed ? 10240u / params->reference_speed / 10 : 0;
  costs->lon_scale = 0x80000000u;  // the equator until the search sets its latitude
  for (std::uint32_t c = 0; c < 8; ++c) costs->class_factors[c] = MDB_route_class_weight(costs, c, 7, 0);
  costs->class0_factor = costs->class_factors[0];
}

std::uint32_t MDB_route_distance(const scposn_type* a, const scposn_type* b,
                                 std::uint32_t lon_scale) {
  const std::int64_t dy = std::int64_t{a->lat} - b->lat;
  const std::int64_t dx = ((std::int64_t{a->lon} - b->lon) * std::int64_t{lon_scale}) >> 31;
  const std::uint64_t ax = static_cast<std::uint64_t>(dx < 0 ? -dx : dx);
  const std::uint64_t ay = static_cast<std::uint64_t>(dy < 0 ? -dy : dy);
  const std::uint64_t big = std::max(ax, ay), small = std::min(ax, ay);
  // 7/8 of the longer side plus half the shorter stands in for the square root: sides of 4000 and
  // 3000 give (7000 + 3000) / 2 = 5000. With a very short second side the sum falls below the
  // longer side, which then counts.
  std::uint64_t m = (big * 7 / 4 + small) / 2;
  if (m <= big) m = big;
  // A full turn of 2^32 units is 40076594 metres; the two shifts divide by 2^32 with rounding.
  return mdb::route::Saturate((((m * 40076594u) >> 31) + 1) >> 1);
}

std::uint32_t MDB_route_travel_time(const MDB_route_costs* costs, std::uint32_t sub_step,
                                    std::uint32_t speed_class, int mph, std::uint32_t distance) {
  const MDB_route_params* p = costs->params;
  // Sub-step 7, class_speeds_only and pedestrians take the class's search speed; the others use
  // the speed coded by class and sub-step.
  if (sub_step == 7 || p->class_speeds_only || p->vehicle_type == MDB_VEHICLE_PEDESTRIAN) {
    const std::uint32_t factor = speed_class < 8 ? costs->speeds[speed_class].time_factor : 1;
    return mdb::route::ScaleRounded(factor, distance);
  }
  std::uint32_t e;
  // The formula below would give class 7 at sub-step 6 a speed of 130 + 30 = 160 km/h; this case
  // holds it at 361 tenths of a metre per second, 130 km/h, or 357, 80 mph.
  if (sub_step == 6 && speed_class == 7) {
    e = mph ? 357 : 361;
  } else {
    const std::uint32_t cls = std::min<std::uint32_t>(speed_class, 7);
    const std::uint32_t base = (mph ? mdb::route::kMphBaseSpeed : mdb::route::kKmhBaseSpeed)[cls];
    e = ((base + 5 * sub_step) * (mph ? 4580u : 2850u)) >> 10;
  }
  // Class 0 at sub-step 0 has speed 0, which the division below cannot take.
  if (e == 0) e = 1;
  return mdb::route::ScaleRounded(10240 / e, distance);
}

std::uint32_t MDB_route_turn_cost(const MDB_route_costs* costs, const MDB_route_turn_query* q,
                                  bool* sharp) {
  const MDB_route_params* p = costs->params;
  *sharp = false;
  const std::uint32_t a_cls = (std::uint32_t{q->in_class} + q->out_class) / 2;
  const bool minor = a_cls <= 2 && q->in_road_class == 0 && q->out_road_class == 0;
  // Byte arithmetic wraps at the full turn: from heading 250 to 10 is 16.
  std::uint8_t angle = static_cast<std::uint8_t>(q->out_heading - q->in_heading);
  if (q->backward) angle = static_cast<std::uint8_t>(-angle);
  const bool side = costs->side_flag != 0;
  const bool alt = p->alternative_model != 0;
  const bool markers_differ = q->in_marker != q->out_marker;

  // The flag is settled before the pedestrian return because it can hold for them too, with
  // no_shortcut set and U-turns not allowed.
  if (mdb::route::InBand(angle, 112, 144) && !q->in_marker && !q->out_marker &&
      q->arc_count > 2 && ((q->in_one_way && q->out_one_way) || p->no_shortcut != 0)) {
    *sharp = p->vehicle_type != MDB_VEHICLE_PEDESTRIAN || (p->no_shortcut != 0 && p->uturns_allowed == 0);
  }
  if (p->vehicle_type == MDB_VEHICLE_PEDESTRIAN) return 0;

  const bool in_bridge = costs->in_bridge;
  // Inside the bridge map turns cost a quarter, or three quarters between road classes below 4
  // with at least one below 3. Adding 3 before dividing rounds up, so a cost of 1 stays 1.
  auto bridge = [&](std::uint64_t cost) {
    if (!in_bridge) return cost;
    if (q->in_road_class < 4 && q->out_road_class < 4 &&
        (q->in_road_class < 3 || q->out_road_class < 3))
      return (cost * 3 + 3) / 4;
    return (cost + 3) / 4;
  };

  const std::uint8_t band_index = mdb::route::kBandOfAngle.band[angle];
  const mdb::route::TurnBand* band =
      band_index == mdb::route::kNoBand ? nullptr : &mdb::route::kTurnBands[band_index];
  // Nearly straight on: no mode 2 speed change is added here. MDB_route_junction_cost adds it
  // instead, and MDB_route_manoeuvre_cost asks for that when the turn cost 0.
  if (!band) return mdb::route::Saturate(bridge(markers_differ ? 1 : 0));

  std::uint64_t cost;
  if (side)
    cost = alt ? (minor ? band->alt_s_minor : band->alt_s_other) : (minor ? band->s_minor : band->s_other);
  else
    cost = alt ? (minor ? band->alt_c_minor : band->alt_c_other) : (minor ? band->c_minor : band->c_other);
  const bool u_band = band->lo == 112;
  const bool crossing = !u_band && (side ? angle < 128 : angle > 128);

  if (p->turn_cost_factor != 0) {
    // A factor of 2 and mean class 3 turn a base cost of 4 into 24; in the standard model a truck
    // pays 96, and 72 when it crosses to or from a one-way arc. Mode 0 counts in metres, so there
    // the class speed is multiplied in.
    cost = cost * a_cls * static_cast<std::uint32_t>(p->turn_cost_factor);
    if (p->cost_mode == 0) cost *= mdb::route::ClassMps(costs, a_cls);
    if (p->vehicle_type == MDB_VEHICLE_TRUCK) cost = alt ? cost * 3 / 2 : cost * 4;
    if (crossing && (q->in_one_way || q->out_one_way)) cost = std::max<std::uint64_t>(cost * 3 / 4, 1);
  }
  if (q->in_marker && q->out_marker)
    cost = 0;
  else if (markers_differ)
    cost /= 2;
  cost = bridge(cost);
  if (!minor && q->in_road_class == 0 && q->out_road_class == 0)
    cost = p->cost_mode == 0 ? cost / 4 : cost * 3 / 4;
  // Comes after the reductions, so the change of speed is charged in full.
  if (p->cost_mode == 2 && !costs->no_speed_change)
    cost += MDB_route_speed_change(costs, q->in_class, q->in_step, q->in_mph, q->out_class, q->out_step, q->out_mph);
  return mdb::route::Saturate(cost);
}

// Charges for going through a node where other roads cross: the highest classes among the crossing
// arcs set the amount, and the arc taken is weighed against them.
std::uint32_t MDB_route_junction_cost(const MDB_route_costs* costs,
                                      const MDB_route_junction_query* q) {
  const MDB_route_params* p = costs->params;
  std::uint8_t in_h = q->in_heading, out_h = q->out_heading;
  // The backward search passes the node from the far side, so the headings change places and each
  // turns by half a turn.
  if (q->backward) {
    std::swap(in_h, out_h);
    in_h = static_cast<std::uint8_t>(in_h + 128);
    out_h = static_cast<std::uint8_t>(out_h + 128);
  }
  const std::uint32_t threshold = p->crossing_class_threshold;
  // Starts just below the threshold, which each counted arc reaches; the test for 0 keeps the
  // subtraction from wrapping.
  std::uint32_t a_cls = threshold ? threshold - 1 : 0, b_cls = 0, n = 0;
  bool all_one_way = true;
  for (std::uint32_t i = 0; i < q->count; ++i) {
    if (static_cast<int>(i) == q->in_index || static_cast<int>(i) == q->out_index) continue;
    const MDB_route_arc& arc = q->arcs[i];
    const std::uint32_t cls = MDB_route_arc_speed_class(arc);
    if (cls < threshold || arc.heading == in_h || arc.heading == out_h) continue;
    // One right angle, to the way in or the way out, is enough: a difference of 60 counts, 100
    // does not.
    if (!mdb::route::RightAngle(static_cast<std::uint8_t>(arc.heading - in_h)) &&
        !mdb::route::RightAngle(static_cast<std::uint8_t>(arc.heading - out_h)))
      continue;
    ++n;
    a_cls = std::max(a_cls, cls);
    b_cls = std::max(b_cls, MDB_route_arc_road_class(arc));
    if (!(arc.flags & (MDB_ARC_CLOSED_FORWARD | MDB_ARC_CLOSED_BACKWARD))) all_one_way = false;
  }
  // Mode 2 charges the change of speed from the arc in to the arc out (none
  // at a start, which has no arc in).
  std::uint32_t speed_change = 0;
  const auto used = [&](int k) { return k >= 0 && static_cast<std::uint32_t>(k) < q->count; };
  if (p->cost_mode == 2 && !costs->no_speed_change && used(q->in_index) && used(q->out_index)) {
    const MDB_route_arc& a = q->arcs[q->in_index];
    const MDB_route_arc& b = q->arcs[q->out_index];
    speed_change = MDB_route_speed_change(costs, MDB_route_arc_speed_class(a), a.speed & 7u,
                                          (a.speed & MDB_ARC_SPEED_MPH) ? 1 : 0, q->out_class, b.speed & 7u,
                                          (b.speed & MDB_ARC_SPEED_MPH) ? 1 : 0);
  }
  if (n == 0) return speed_change;
  const std::int64_t unit = p->junction_cost_unit;
  std::int64_t d = unit * a_cls;
  // Leaving on a weaker road costs more, on a stronger one less. With unit 2, a_cls 4, out_class
  // 3, b_cls 2 and out_road_class 1 this gives 8 + 2 + 4 = 14; outside mode 0 a single crossing
  // arc halves it to 7, and if that is one-way to 4.
  if (q->out_class < a_cls) d += unit;
  if (q->out_class > a_cls) d = std::max<std::int64_t>(d - unit, 0);
  if (q->out_road_class < b_cls) d += (b_cls - q->out_road_class + 1) * unit;
  if (q->out_road_class > b_cls) d = std::max<std::int64_t>(d - unit * (q->out_road_class - b_cls), 0);
  if (d < 0) d = 0;
  std::uint64_t cost = static_cast<std::uint64_t>(d);
  if (p->cost_mode == 0) cost *= mdb::route::ClassMps(costs, a_cls);
  // The halvings round up, so a cost above 0 never becomes free.
  if (b_cls == 0 && q->out_road_class == 0 && a_cls <= 2 && q->out_class <= 2) cost = (cost + 1) / 2;
  if (n == 1) cost = (cost + 1) / 2;
  if (all_one_way) cost = (cost + 1) / 2;
  return mdb::route::Saturate(cost + speed_change);
}

// Follows one road from far_node, node by node, and adds up what MDB_route_junction_cost charges
// at each. The walk ends where the road has no further arc, at no node, back at far_node or after
// 64 nodes; a failed read returns its status with *cost at 0.
int MDB_route_second_junction(const MDB_route_costs* costs, const MDB_route_map_desc* desc,
                              MDB_route_ctl* ctl, std::uint32_t far_node, std::uint32_t road,
                              bool against, std::uint32_t* cost) {
  constexpr std::uint32_t kNodes = 64, kArcs = 8;
  *cost = 0;
  std::uint64_t total = 0;
  std::uint32_t node = far_node;
  for (std::uint32_t step = 0; step < kNodes && node != MDB_ROUTE_NO_NODE; ++step) {
    MDB_route_group group;
    MDB_route_node at;
    MDB_route_arc arcs[kArcs];
    std::uint32_t count = 0, restr = 0;
    if (int st = mdb::route::ReadNodeArcs(desc, ctl, node, &group, &at, arcs, kArcs, &count, &restr)) return st;
    std::uint32_t out = 0, in = 0;
    if (MDB_route_find_arc_dir(arcs, count, road, against, &out) != MDB_OK) break;
    const bool has_in = MDB_route_find_arc_dir(arcs, count, road, !against, &in) == MDB_OK;
    MDB_route_junction_query q{};
    q.arcs = arcs;
    q.count = count;
    // The road's arc in the other direction leads back the way it came, hence the half turn added
    // to its heading below; where there is none, -1 matches no arc and the passage counts as
    // straight.
    q.in_index = has_in ? static_cast<int>(in) : -1;
    q.out_index = static_cast<int>(out);
    q.out_heading = arcs[out].heading;
    q.in_heading = has_in ? static_cast<std::uint8_t>(arcs[in].heading + 128) : arcs[out].heading;
    q.out_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(arcs[out]));
    q.out_road_class = static_cast<std::uint8_t>(MDB_route_arc_road_class(arcs[out]));
    total += MDB_route_junction_cost(costs, &q);
    node = arcs[out].target;
    if (node == far_node) break;
  }
  *cost = mdb::route::Saturate(total);
  return MDB_OK;
}

std::int32_t MDB_route_arc_cost(const MDB_route_costs* costs, const MDB_route_arc_query* q) {
  const MDB_route_params* p = costs->params;
  // -1 bars the arc, here and for banned tolls below, until MDB_route_relax sets the penalty to
  // 1800 and CalcRelax puts the toll weight back.
  if (q->avoid_applies && q->avoid_penalty == -1) return -1;
  if ((q->flags & MDB_ARC_TOLL) && p->toll_weight == 255) return -1;
  const std::uint32_t m = std::min<std::uint32_t>(q->level_class, 3);
  const std::uint32_t c = std::min<std::uint32_t>(q->prev_level_class, 3);
  std::uint64_t w = p->class_weights[m];
  const std::uint64_t wc = p->class_weights[c];
  const std::uint64_t wm = w;
  // An arc to be avoided gets at least the average weight, or a preferred class would make it
  // cheap. wm keeps the original for the level change below.
  if (q->avoid_applies && w < costs->weight_average) w = costs->weight_average;
  const std::uint64_t a = q->cost;
  std::uint64_t sum;
  // Weight 0 drops the arc's own cost, while the terms below still count. Cost 100 at weight 32
  // gives 6400 >> 7 = 50.
  if (w == 0)
    sum = 0;
  else if (w <= 128)
    sum = (a * w * 2) >> 7;
  else
    sum = a + ((a * (w - 127) * 8) >> 7);
  // Moving from a lower weight to a higher one is charged in both searches alike: backwards the
  // previous arc lies later on the route, so the test is turned round. From 10 to 73 it is 64 *
  // 120 >> 8 = 30.
  if (!q->backward && wc < wm) sum += ((wm - wc + 1) * 120) >> 8;
  if (q->backward && wm < wc) sum += ((wc - wm + 1) * 120) >> 8;
  if ((q->flags & MDB_ARC_TOLL) && p->toll_weight > 1) sum += a * (p->toll_weight - 1u);
  if ((q->flags & MDB_ARC_SECOND_AVOID) && p->second_avoid_weight > 1)
    sum += a * (p->second_avoid_weight - 1u);
  if ((q->flags & (1u << 24)) && p->vehicle_type == MDB_VEHICLE_CAR) sum += a;
  // Capped before the penalty joins in 64 bits, and held at 0 or above afterwards, so -1 keeps its
  // one meaning.
  std::int64_t total = static_cast<std::int64_t>(std::min<std::uint64_t>(sum, 0x7FFFFFFE));
  if (q->avoid_applies) total += q->avoid_penalty;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, 0x7FFFFFFE));
}

// Catches a U-turn made of two turns to the same side. The alternative model bars it with -1;
// otherwise *extra grows by 15 times the turn cost, or 3 times where U-turns are allowed: 300 or
// 60 for a turn cost of 20.
int MDB_route_uturn_manoeuvre(const MDB_route_costs* costs, std::uint8_t a, std::uint8_t b,
                              std::uint32_t turn, std::int64_t* extra) {
  const MDB_route_params* p = costs->params;
  // Angles are bytes of a turn: two left turns of 190 make a turn of 124.
  const std::uint32_t sum = (std::uint32_t{a} + b) & 0xFF;
  const bool side = costs->side_flag != 0;
  if (p->alternative_model) {
    const bool both = side ? mdb::route::InBand(a, 48, 80) && mdb::route::InBand(b, 48, 80)
                           : mdb::route::InBand(a, 160, 224) && mdb::route::InBand(b, 160, 224);
    return mdb::route::InBand(sum, 112, 160) && both ? -1 : 0;
  }
  const bool both = side ? mdb::route::InBand(a, 48, 80) && mdb::route::InBand(b, 48, 80)
                         : mdb::route::InBand(a, 176, 208) && mdb::route::InBand(b, 176, 208);
  if (mdb::route::InBand(sum, 112, 144) && both)
    *extra += std::int64_t{turn} * (p->uturns_allowed ? 3 : 15);
  return 0;
}

std::uint32_t MDB_route_successor_g(std::uint32_t prev_g, std::uint32_t time, std::uint32_t turn,
                                    std::uint32_t junction, std::int32_t restriction,
                                    std::int64_t extra) {
  // The restriction and extra terms may be negative, so the sum is taken in signed 64 bits and
  // held at 0 or above.
  const std::int64_t g = std::int64_t{prev_g} + time + turn + junction + restriction + extra;
  return g < 0 ? 0 : mdb::route::Saturate(static_cast<std::uint64_t>(g));
}

std::uint32_t MDB_route_estimate(const MDB_route_costs* costs, std::uint32_t metres) {
  const MDB_route_params* p = costs->params;
  switch (p->cost_mode) {
    case 0: {
      // The share, in 256ths, added to the straight distance: profile 0 makes 1000 metres 1500,
      // profile 4 leaves 1000. When CalcAfterNoRoom lowers level_profile the estimate therefore
      // grows.
      static constexpr std::uint32_t kProfile[5] = {128, 89, 51, 25, 0};
      const std::uint32_t f = kProfile[std::min<std::uint32_t>(p->level_profile, 4)];
      return mdb::route::Saturate(std::uint64_t{metres} + ((std::uint64_t{metres} * f) >> 8));
    }
    case 2:
      return mdb::route::Saturate(std::uint64_t{metres} *
                                  static_cast<std::uint32_t>(std::max(p->mode2_estimate_factor, 0)));
    default:
      return mdb::route::ScaleRounded(costs->heuristic_factor, metres);
  }
}

namespace mdb::route {
namespace {

constexpr std::uint16_t kDefaultClassSpeeds[8] = {22, 58, 111, 156, 201, 259, 299, 357};
// The first 5 km/h step of each class, its base speed divided by 5: class 3 starts at 50 / 5 = 10.
// The top step is class 7's first plus sub-step 6, 26 + 6 = 32.
constexpr std::uint8_t kKmhLowerStep[8] = {0, 2, 6, 10, 14, 18, 20, 26};
constexpr std::uint8_t kMphLowerStep[8] = {0, 1, 4, 6, 8, 11, 13, 16};
constexpr std::uint32_t kKmhTopStep = 32, kMphTopStep = 22;
constexpr std::uint32_t kClass0Share[8] = {51, 51, 12, 0, 0, 0, 0, 0};
constexpr std::uint32_t kHeavyShare[8] = {1024, 768, 384, 128, 64, 0, 0, 0};

// The consumption factor of a speed step; 1 without tables.
std::uint32_t StepFactor(const MDB_route_params* p, std::uint32_t step, bool mph) {
  if (!p->consumption_table) return 1;
  const std::uint32_t columns = mph ? MDB_ROUTE_CONSUMPTION_COLUMNS_MPH : MDB_ROUTE_CONSUMPTION_COLUMNS_KMH;
  // The km/h columns come first in the table, then the mph ones; steps past the end use the last
  // column and entries of 0 or less count as 1.
  const std::uint32_t first = mph ? MDB_ROUTE_CONSUMPTION_COLUMNS_KMH : 0;
  const std::int32_t v = p->consumption_table[first + std::min(step, columns - 1)];
  return v > 0 ? static_cast<std::uint32_t>(v) : 1;
}

}  // namespace
}  // namespace mdb::route

std::uint32_t MDB_route_class_weight(const MDB_route_costs* costs, std::uint32_t speed_class,
                                     std::uint32_t sub_step, int mph) {
  const MDB_route_params* p = costs->params;
  const std::uint32_t cls = std::min<std::uint32_t>(speed_class, 7);
  const std::uint8_t* lower = mph ? mdb::route::kMphLowerStep : mdb::route::kKmhLowerStep;
  const std::uint32_t top = mph ? mdb::route::kMphTopStep : mdb::route::kKmhTopStep;
  if (sub_step >= 7) {
    // The average over the steps of the class.
    const std::uint32_t from = lower[cls], to = cls < 7 ? lower[cls + 1] : top + 1;
    std::uint64_t sum = 0;
    for (std::uint32_t s = from; s < to; ++s) sum += mdb::route::StepFactor(p, s, mph != 0);
    return to > from ? static_cast<std::uint32_t>(sum / (to - from)) : 1;
  }
  return mdb::route::StepFactor(p, std::min<std::uint32_t>(lower[cls] + sub_step, top), mph != 0);
}

namespace mdb::route {
namespace {

// The speed step of an arc in its own unit.
std::uint32_t ArcSpeedStep(const MDB_route_costs* costs, std::uint32_t speed_class, std::uint32_t sub_step, bool mph) {
  const std::uint32_t cls = std::min<std::uint32_t>(speed_class, 7);
  const std::uint32_t top = mph ? kMphTopStep : kKmhTopStep;
  if (sub_step >= 7) {
    const std::uint32_t v = mph ? costs->speeds[cls].mph : costs->speeds[cls].kmh;
    return std::min((v + 2) / 5, top);
  }
  const std::uint8_t* table = costs->params->speed_step_table;
  // A caller's table replaces the built-in first steps; its first eight entries are km/h, the next
  // eight mph.
  const std::uint32_t lower = table ? table[(mph ? 8 : 0) + cls] : (mph ? kMphLowerStep : kKmhLowerStep)[cls];
  return std::min(lower + sub_step, top);
}

}  // namespace
}  // namespace mdb::route

std::uint32_t MDB_route_speed_change(const MDB_route_costs* costs, std::uint32_t in_class, std::uint32_t in_step,
                                     int in_mph, std::uint32_t out_class, std::uint32_t out_step, int out_mph) {
  const bool mph = out_mph != 0;
  const std::uint32_t to = mdb::route::ArcSpeedStep(costs, out_class, out_step, mph);
  std::uint32_t from = mdb::route::ArcSpeedStep(costs, in_class, in_step, in_mph != 0);
  // Steps of different units cannot be compared: mph step 10 is 50 mph, or 80 km/h, so it becomes
  // step 16.
  if ((in_mph != 0) != mph) {
    // 5 units of the in arc's unit a step, in the out arc's unit.
    const std::uint32_t v = mph ? from * 5 * 1000 / 1609 : from * 5 * 1609 / 1000;
    from = std::min((v + 2) / 5, mph ? mdb::route::kMphTopStep : mdb::route::kKmhTopStep);
  }
  std::uint64_t cost = 0;
  // Each step between the two speeds adds the mean factor of its ends, so slowing down costs as
  // much as speeding up and equal speeds cost 0. Without a table steps 10 to 16 add 6.
  for (std::uint32_t s = std::min(from, to); s < std::max(from, to); ++s)
    cost += (std::uint64_t{mdb::route::StepFactor(costs->params, s, mph)} +
             mdb::route::StepFactor(costs->params, s + 1, mph)) / 2;
  return mdb::route::Saturate(cost);
}

std::uint32_t MDB_route_road_change(const MDB_route_costs* costs, bool other_road, bool arc_major,
                                    bool label_major, std::uint32_t out_class) {
  const MDB_route_params* p = costs->params;
  if (!other_road || !arc_major || !label_major || p->road_change_cost <= 0) return 0;
  std::uint64_t cost = static_cast<std::uint32_t>(p->road_change_cost);
  if (p->cost_mode == 0) cost *= mdb::route::ClassMps(costs, out_class);
  if (p->cost_mode == 2) cost *= MDB_route_class_weight(costs, out_class, 7, 0);
  return mdb::route::Saturate(cost);
}

std::uint32_t MDB_route_speed_drop(const MDB_route_costs* costs, std::uint32_t in_class,
                                   std::uint32_t out_class, std::uint32_t out_step, int out_mph) {
  const MDB_route_params* p = costs->params;
  // A drop of one class is free: from 6 to 5 adds nothing, from 6 to 4 does.
  if (p->vehicle_type == MDB_VEHICLE_PEDESTRIAN || p->vehicle_type == MDB_VEHICLE_BICYCLE || out_class + 2 > in_class)
    return 0;
  if (p->cost_mode == 0) return p->speed_drop_distance;
  if (in_class < 4) return 0;
  return mdb::route::Saturate(std::uint64_t{12} *
                              MDB_route_travel_time(costs, out_step, out_class, out_mph, p->speed_drop_distance));
}

std::int64_t MDB_route_class_terms(const MDB_route_costs* costs, std::uint32_t time, std::uint32_t turn,
                                   std::uint32_t road_class, std::uint32_t in_road_class,
                                   std::uint32_t speed_class, bool load_marked) {
  const MDB_route_params* p = costs->params;
  const std::uint32_t cls = std::min<std::uint32_t>(speed_class, 7);
  std::int64_t extra = 0;
  if (p->cost_mode == 0) {
    if (p->class0_flag && road_class == 0 && road_class < in_road_class) extra += turn;
    if (p->class0_flag && road_class == 0) extra += std::int64_t{time} * mdb::route::kClass0Share[cls] / 256;
    const std::uint32_t param = p->class_speeds[cls], engine = mdb::route::kDefaultClassSpeeds[cls];
    if (p->vehicle_type != MDB_VEHICLE_PEDESTRIAN && p->vehicle_type != MDB_VEHICLE_BICYCLE && param != 0 &&
        param != engine) {
      // Rescales the time from the engine's speed to the caller's, in 128ths. Class 3 at 78
      // instead of 156 gives r = 256 and adds the time once more; at 312 r is 64 and half the time
      // is taken off.
      const std::int64_t r = std::int64_t{128} * engine / param;
      extra += std::int64_t{time} * r / 128 - time;
    }
  }
  if (p->vehicle_type == MDB_VEHICLE_TRUCK && !load_marked)
    extra += std::int64_t{time} * mdb::route::kHeavyShare[cls] / 256;
  return extra;
}

std::uint32_t MDB_route_region_level(std::uint32_t format_flags, const scposn_type* node, bool* wide) {
  *wide = false;
  const std::uint32_t code = (format_flags >> 20) & 3;
  // Codes 1 to 3 in the format flags give levels 0 to 2 outright; only code 0 goes by position,
  // and only the rectangle sets *wide.
  if (code) return code - 1;
  if (node->lat >= 596530426 && node->lat <= 709266954 && node->lon >= -132465094 && node->lon <= 27287699) {
    *wide = true;
    return 2;
  }
  return 1;
}

// The longer the route, the larger the shift and the smaller the share of g that
// MDB_route_alternative_g adds: 1000 seconds give shift 2, a quarter.
std::uint8_t MDB_route_alt_shift(const MDB_route_params* p, std::uint32_t estimate) {
  static constexpr std::uint32_t kSeconds[4] = {144, 576, 4608, 18432};
  static constexpr std::uint32_t kMetres[4] = {3219, 12875, 103000, 412000};
  const std::uint32_t* bounds = p->cost_mode == 0 ? kMetres : kSeconds;
  for (std::uint8_t s = 0; s < 4; ++s)
    if (estimate < bounds[s]) return s;
  return 4;
}

std::uint32_t MDB_route_alternative_g(const MDB_route_costs* costs, std::uint32_t g, std::uint32_t arc_flags,
                                      bool load_marked, std::uint32_t time, std::uint32_t road_class,
                                      std::uint32_t region_level, bool wide) {
  // The surcharges are shares of g itself, so they grow along the route. With g 3200 and alt_shift
  // 2 an arc with neither bit 6 nor a load mark pays 100 + 800 where wide is false; the lower
  // bounds of 1 and 2 still charge a small g.
  std::uint64_t j = (arc_flags & (1u << 6)) ? 0 : std::max<std::uint32_t>(g >> 5, 1);
  if (wide) j *= 4;
  const std::uint64_t k = load_marked ? 0 : std::max<std::uint32_t>(g >> std::min<std::uint8_t>(costs->alt_shift, 31), 2);
  std::uint64_t u = 0;
  if (road_class < region_level) {
    // One level below the region's multiplies the time by 32, two levels by 128.
    const std::uint32_t shift = 2 * (region_level - road_class) + 3;
    u = shift >= 32 ? 0xFFFFFFFEull : std::uint64_t{time} << shift;
  }
  return mdb::route::Saturate(std::uint64_t{g} + j + k + u);
}

std::uint32_t MDB_route_corridor_distance(const MDB_route_costs* costs, const scposn_type* p) {
  const MDB_route_params* params = costs->params;
  if (!params->corridor || params->corridor_count <= 0) return 0;
  const std::uint32_t n = static_cast<std::uint32_t>(params->corridor_count);
  std::uint32_t best = 0xFFFFFFFFu;
  const std::int32_t* c = params->corridor;
  if (n == 1) {
    const scposn_type only{c[0], c[1]};
    return MDB_route_distance(p, &only, costs->lon_scale);
  }
  std::int32_t cosine = MDB_cos(p->lat);
  // Keeps a zero cosine, at a pole, from reaching MDB_nearest_on_segment.
  if (cosine == 0) cosine = 1;
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const scposn_type a{c[2 * i], c[2 * i + 1]}, b{c[2 * i + 2], c[2 * i + 3]};
    scposn_type foot{};
    MDB_nearest_on_segment(&a, &b, p, &foot, cosine);
    best = std::min(best, MDB_route_distance(p, &foot, costs->lon_scale));
  }
  return best;
}

int MDB_route_manoeuvre_cost(MDB_route_ctx* ctx, const MDB_route_map_desc* desc, std::uint32_t node_offset,
                             std::uint32_t in_road, bool in_against, std::uint32_t out_road, bool out_against,
                             std::uint32_t* cost) {
  constexpr std::uint32_t kArcs = 32;
  *cost = 0;
  MDB_route_group group;
  MDB_route_node node;
  MDB_route_arc arcs[kArcs];
  std::uint32_t count = 0, restr = 0;
  if (int st = mdb::route::ReadNodeArcs(desc, nullptr, node_offset, &group, &node, arcs, kArcs, &count, &restr))
    return st == 3 ? MDB_FAIL : st;
  // The arriving road's arc at the node points back the way it came.
  std::uint32_t in = 0, out = 0;
  if (MDB_route_find_arc_dir(arcs, count, in_road, !in_against, &in) != MDB_OK ||
      MDB_route_find_arc_dir(arcs, count, out_road, out_against, &out) != MDB_OK)
    return MDB_FAIL;
  // Runs before the turn query is built, so that the query sees the arcs as this step leaves them.
  if (node.flags & MDB_NODE_RESTRICTED) {
    if (int e = MDB_route_arc_speed_limit(ctx, desc, &node, &group, restr, &arcs[in])) return e;
    if (int e = MDB_route_arc_speed_limit(ctx, desc, &node, &group, restr, &arcs[out])) return e;
  }
  const MDB_route_arc& a = arcs[in];
  const MDB_route_arc& b = arcs[out];
  MDB_route_turn_query q =
      mdb::route::TurnQuery(a, b, static_cast<std::uint8_t>(a.heading + 128), b.heading, false, count);
  // The manoeuvre is weighed as mode 2 weighs it.
  MDB_route_params params = *ctx->costs.params;
  params.cost_mode = 2;
  // The costs are copied and pointed at the local block, so the context keeps its own mode.
  MDB_route_costs costs = ctx->costs;
  costs.params = &params;
  // The change of speed counts only if the request itself runs in mode 2.
  costs.no_speed_change = ctx->costs.params->cost_mode != 2;
  bool sharp = false;
  *cost = MDB_route_turn_cost(&costs, &q, &sharp);
  // A turn with a cost stands alone; only a free one, such as straight on, is charged for the
  // roads it crosses.
  if (*cost == 0) {
    MDB_route_junction_query j{};
    j.arcs = arcs;
    j.count = count;
    j.in_index = static_cast<int>(in);
    j.out_index = static_cast<int>(out);
    j.in_heading = q.in_heading;
    j.out_heading = q.out_heading;
    j.out_class = q.out_class;
    j.out_road_class = q.out_road_class;
    *cost = MDB_route_junction_cost(&costs, &j);
  }
  return MDB_OK;
}
