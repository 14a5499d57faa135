// Restriction records of the routing network: reading a node's records,
// whether one applies to the vehicle and the time, its penalty, matching a
// chain against the path behind a label, speed limits of an arc and the
// charges of a finished path.

#include <algorithm>
#include <cstring>

#include "mpl/route/MDB_RouteInternal.h"

namespace {

using mdb::route::NodeEnd;

// A longer condition list makes MDB_route_restr_in_force fail; it is not cut short.
constexpr std::uint32_t kMaxItems = 32;

bool Barred(const MDB_route_params* p, std::uint32_t mask) { return mdb::route::AccessBarred(p, mask); }

// The product is formed in 64 bits so that it can't overflow, and the result is cut down, not
// rounded: 100 gives 30.
std::uint32_t Feet(std::uint32_t v) { return static_cast<std::uint32_t>(std::uint64_t{v} * 3048 / 10000); }
std::uint32_t ShortTons(std::uint32_t v) {
  return static_cast<std::uint32_t>(std::uint64_t{v} * 9072 / 10000);
}

// Both ends are inclusive. A `to` of 0 means the single value `from`, and from > to wraps round:
// 11 to 2 holds 12 and 1 but not 5.
bool InRange(std::uint32_t v, std::uint32_t from, std::uint32_t to) {
  if (to == 0) to = from;
  return from <= to ? (v >= from && v <= to) : (v >= from || v <= to);
}

// One condition item's own test, before the time window.
bool ItemDate(const MDB_date* d, const MDB_route_condition& it) {
  // With flag2 set, most kinds count from the end of the period, starting at 1: day 31 of a 31-day
  // month becomes 1 and day 30 becomes 2.
  const bool rev = it.flag2;
  // A missing to value is 0 and falls back to the from value, which makes the range a single
  // point.
  const std::uint32_t f = it.from_value, t = it.to_value ? it.to_value : it.from_value;
  switch (it.kind) {
    case 0:
      return true;
    // Full dates are packed as year from bit 9, month in bits 5-8 and day in bits 0-4. They are
    // compared as day numbers, so this range does not wrap and flag2 plays no part.
    case 1: {
      auto day = [](std::uint32_t v) {
        const MDB_date x{static_cast<std::uint8_t>(v >> 5 & 0xF), static_cast<std::uint8_t>(v & 0x1F),
                         static_cast<std::uint16_t>(v >> 9)};
        return MDB_date_day_number(&x);
      };
      const std::uint32_t n = MDB_date_day_number(d);
      return n >= day(f) && n <= day(t);
    }
    case 2: {
      std::uint32_t doy = MDB_date_day_of_year(d);
      if (rev) doy = MDB_date_days_in_year(d) + 1 - doy;
      return InRange(doy, f & 0xFFF, t & 0xFFF);
    }
    case 3: {
      std::uint32_t dom = d->day;
      if (rev) dom = MDB_date_days_in_month(d) + 1 - dom;
      return InRange(dom, f & 0xFF, t & 0xFF);
    }
    // Both kinds keep a week of the month in the low four bits; kind 4 also has a weekday in the
    // next four. A week of 0 means every week for kind 4, but for kind 6 nothing is left to test
    // and the item does not match.
    case 4:
    case 6: {
      if (it.kind == 4 && !InRange(MDB_date_weekday(d), f >> 4 & 0xF, t >> 4 & 0xF)) return false;
      if ((f & 0xF) == 0) return it.kind == 4;
      std::uint32_t w = MDB_date_week_of_month(d);
      if (rev) w = MDB_date_weeks_in_month(d) + 1 - w;
      return InRange(w, f & 0xF, t & 0xF);
    }
    // Same scheme as kinds 4 and 6, with a week of the year in the low byte and, for kind 5, the
    // weekday in bits 8-11.
    case 5:
    case 7: {
      if (it.kind == 5 && !InRange(MDB_date_weekday(d), f >> 8 & 0xF, t >> 8 & 0xF)) return false;
      if ((f & 0xFF) == 0) return it.kind == 5;
      std::uint32_t w = MDB_date_week_of_year(d);
      if (rev) w = MDB_date_weeks_in_year(d) + 1 - w;
      return InRange(w, f & 0xFF, t & 0xFF);
    }
    case 8: {
      const std::uint32_t m = rev ? 13u - d->month : d->month;
      return InRange(m, f & 0xF, t & 0xF);
    }
    // Month and day are tested as two separate ranges. A range of months 3 to 5 and days 10 to 20
    // thus holds on 15 April but not on 25 April. flag2 reverses the day only.
    case 9: {
      if (!InRange(d->month, f & 0xF, t & 0xF)) return false;
      std::uint32_t dom = d->day;
      if (rev) dom = MDB_date_days_in_month(d) + 1 - dom;
      return InRange(dom, f >> 4 & 0xFF, t >> 4 & 0xFF);
    }
    case 10:
      // The value is a set of weekdays, one bit each: weekday 1 tests bit 6 and weekday 7 tests
      // bit 0. The to value is not used.
      return (f >> (7 - MDB_date_weekday(d)) & 1) != 0;
    default:
      return false;
  }
}

bool ItemMatches(const MDB_date* d, const std::uint16_t* minutes, const MDB_route_condition& it) {
  if (!ItemDate(d, it)) return false;
  // Without a time of day the date alone decides. Equal times mean that the item has no window.
  if (!minutes || it.from_time == it.to_time) return true;
  // Named times (dawn and dusk pairs) have no clock value here: the window
  // counts as met, which keeps the restriction rather than dropping it.
  if (it.from_time >= 1440 || it.to_time >= 1440) return true;
  // An end at midnight is stored as 0, which InRange would take as "same as from", so it is passed
  // as 1440: 1320 to 0 then holds 1380. A window such as 1320 to 360 runs over midnight through
  // the wrap in InRange.
  return InRange(*minutes, it.from_time, it.to_time ? it.to_time : 1440);
}

// Reads the fields of one record at iter->pos.
int ReadRestriction(MDB_route_restr_iter* it, MDB_route_restr* r) {
  // The fields follow each other without gaps and their sizes depend on earlier ones, so they must
  // be read in this order: header, access mask, nodes, roads, condition offset, value offset.
  const MDB_route_map_desc* d = it->desc;
  mdb::route::Cursor c{d->restr_file, d->node_start, it->records_end, it->pos};
  *r = MDB_route_restr{};
  std::uint32_t h = 0, v = 0;
  // Header bits: 0-3 kind, 4-7 low part of the subtype, 8 conditions, 9-10 top of the mask, 11
  // mask byte present, 12 both ways, 13-17 node count less one, 18-23 high part of the subtype.
  // For example 0x0C201F is kind 15, subtype 0x31 with two nodes.
  if (int st = c.Read(3, &h)) return st;
  r->kind = static_cast<std::uint8_t>(h & 0xF);
  r->subtype = static_cast<std::uint16_t>((h >> 4 & 0xF) | (h >> 18 & 0x3F) << 4);
  r->conditions = h >> 8 & 1;
  r->both_ways = h >> 12 & 1;
  r->node_count = static_cast<std::uint8_t>((h >> 13 & 0x1F) + 1);
  std::uint32_t mask = (h >> 9 & 3) << 8;
  if (h & 0x800) {
    if (int st = c.Read(1, &v)) return st;
    mask |= v;
  }
  // Swaps bits 4 and 8 of the mask. Only differing bits need work: 0x010 loses bit 4 and gains 240
  // + 16, giving 0x100, while 0x100 becomes 0x010.
  if ((mask >> 4 & 1) != (mask >> 8 & 1)) mask = (mask & ~0x110u) + ((mask & 0x10) ? 240u : 0u) + 16u;
  r->exempt = static_cast<std::uint16_t>(mask & 0x3FF);
  const std::uint64_t node_units = std::uint64_t{d->node_length} >> d->node_shift;
  for (std::uint32_t i = 0; i < r->node_count; ++i) {
    if (int st = c.Read(2, &v)) return st;
    std::uint32_t node = 0;
    // With bit 15 set the low bits are a distance back from the node that owns the record: at node
    // 100, 0x8003 means node 97 and 0x8000 the node itself. Otherwise the value is resolved
    // through the node's group.
    if (v & 0x8000) {
      if ((v & 0x7FFF) > it->node) return MDB_FAIL;
      node = it->node - (v & 0x7FFF);
    } else if (int st = MDB_route_group_target(d, &it->group, v, &node)) {
      return st;
    }
    if (node >= node_units) return MDB_FAIL;
    r->nodes[i] = node;
  }
  // Road i joins nodes i and i + 1, so there is one road fewer than nodes. Each is stored as a
  // link index into the node's group, and a link without a readable road fails the whole record.
  for (std::uint32_t i = 0; i + 1 < r->node_count; ++i) {
    if (int st = c.Read(1, &v)) return st;
    if (v >= it->group.link_count) return MDB_FAIL;
    r->roads[i] = MDB_route_link_road(d, &it->group, v, it->ctl);
    if (r->roads[i] < 0) return MDB_FAIL;
  }
  // Turns a 15-bit offset into a file position, with bit 15 as a separate flag. With records from
  // 1000 to 1040, 0x8032 gives position 1050 and flag 1; an offset below 40 would point back into
  // the records and is refused.
  auto offset = [&](std::uint32_t* pos, std::uint8_t* flag) -> int {
    if (int st = c.Read(2, &v)) return st;
    // Lists lie behind the records, inside the node's area.
    const std::uint64_t at = std::uint64_t{it->data_start} + (v & 0x7FFF);
    if (at < it->records_end || at >= it->area_end) return MDB_FAIL;
    *pos = static_cast<std::uint32_t>(at);
    if (flag) *flag = v >> 15 & 1;
    return MDB_OK;
  };
  if (r->conditions)
    if (int st = offset(&r->cond_pos, nullptr)) return st;
  const std::uint32_t low = r->subtype & 0xF;
  // For other records value_pos stays 0, which ReadLimit and MDB_route_collect_charges take as "no
  // value". A stored position can't be 0, since the four header bytes of the area lie before it.
  if ((r->kind == 15 && low == 1) || (r->kind == 12 && (low == 1 || low == 2)) || r->kind == 10)
    if (int st = offset(&r->value_pos, &r->value_flag)) return st;
  r->area_end = it->area_end;
  // The iterator moves on only after the whole record was read; after a failure it still stands at
  // the same record.
  it->pos = static_cast<std::uint32_t>(c.pos);
  return MDB_OK;
}

// A node id holds the map number above `bits` and the node's number within the map below. With 20
// bits, 0x00312345 is node 0x12345 of map 3.
std::uint32_t OffsetOf(std::uint32_t id, std::uint32_t bits) { return id & ((1u << bits) - 1); }

// The road a label of direction `dir` was reached over: the link of its
// arc in the group of its predecessor's node, for a seed its end point's
// road; -1 when that cannot be read.
std::int32_t RoadOfLabel(MDB_route_ctx* c, int dir, const MDB_route_label* l, std::uint32_t bits) {
  if (l->store_flags & MDB_LABEL_SEED) {
    const MDB_route_end_point* end = c->ends[dir];
    return end && end->road >= 0 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(end->road) & 0xFFFFFF) : -1;
  }
  if (l->pred == MDB_ROUTE_NO_NODE) return -1;
  MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(l->pred >> bits), true);
  if (!d) return -1;
  MDB_route_group g{};
  MDB_route_node n{};
  // The id tells the read which node to fetch. The link index l->arc counts in that node's group,
  // not in the group of the label's own node.
  n.id = OffsetOf(l->pred, bits);
  if (MDB_route_read_node(d, &g, &n, nullptr)) return -1;
  return MDB_route_link_road(d, &g, l->arc, nullptr);
}

// Chain position i as the direction reads it: from the end forward, from
// the start backward.
std::uint32_t ChainNode(const MDB_route_restr* r, int dir, std::uint32_t i) {
  // With nodes {A, B, C} and roads {x, y}, direction 0 sees C, B, A and y, x. In both directions
  // road i therefore lies between positions i and i + 1.
  return dir == 0 ? r->nodes[r->node_count - 1 - i] : r->nodes[i];
}
std::int32_t ChainRoad(const MDB_route_restr* r, int dir, std::uint32_t i) {
  return dir == 0 ? r->roads[r->node_count - 2 - i] : r->roads[i];
}

// Position 0 of the chain must be the arc's target and position 1 the label's node; the rest is
// compared with the path behind the label, one predecessor per step. The chain needs at least two
// nodes. With exactly two the loop does not run and the first tests decide.
bool ChainMatches(MDB_route_ctx* c, int dir, const MDB_route_label* label, const MDB_route_arc* arc,
                  std::int32_t arc_road, const MDB_route_restr* r, std::uint32_t expected,
                  std::uint32_t bits) {
  const std::uint32_t own = OffsetOf(label->node, bits);
  if (arc->target == MDB_ROUTE_NO_NODE || OffsetOf(arc->target, bits) != ChainNode(r, dir, 0))
    return false;
  if (arc_road != ChainRoad(r, dir, 0) || own != ChainNode(r, dir, 1)) return false;
  // The nodes behind are those of the label's predecessors in the closed
  // table; a seed has none and continues through the expected node.
  const MDB_route_label* at = label;
  for (std::uint32_t m = 1; m + 1 < r->node_count; ++m) {
    const MDB_route_label* q = nullptr;
    std::uint32_t pred = MDB_ROUTE_NO_NODE;
    // At a seed one more node may be known, either the expected one given by the caller or the
    // seed's own predecessor entry.
    if (at->store_flags & MDB_LABEL_SEED) {
      pred = expected != MDB_ROUTE_NO_NODE ? expected : at->pred;
    } else {
      q = MDB_route_closed_find(c, dir, at->pred, at->pred2, at->pred_arc);
      if (!q) return false;
      pred = q->node;
    }
    // Records number their nodes within one map, so equal offsets mean the same node only when the
    // maps agree too.
    if (pred == MDB_ROUTE_NO_NODE || !MDB_route_same_map(pred, label->node, bits) ||
        OffsetOf(pred, bits) != ChainNode(r, dir, m + 1))
      return false;
    if (RoadOfLabel(c, dir, at, bits) != ChainRoad(r, dir, m)) return false;
    // Nothing is known behind a seed, so the chain must end with the node just compared. From a
    // seed label a chain of 3 nodes can match here (1 + 2 == 3), one of 4 cannot.
    if (!q) return m + 2 == r->node_count;
    at = q;
  }
  return true;
}

// Sets the arc's one-way flags from a kind-3 record of two nodes.
void OneWay(const MDB_route_restr* r, std::uint32_t own, MDB_route_arc* arc, std::uint32_t bits) {
  // Subtype 2 lifts both closures, including those the arc already carried. As records are applied
  // in file order, a later one can set them again.
  if ((r->subtype & 0xF) == 2) {
    arc->flags &= ~(MDB_ARC_CLOSED_BACKWARD | MDB_ARC_CLOSED_FORWARD);
    return;
  }
  const std::uint32_t to = OffsetOf(arc->target, bits);
  // The chain gives the direction the record speaks of: if it runs from this node to the target,
  // the arc is closed backward, and if it runs from the target to this node, it is closed forward.
  if (own == r->nodes[0] && to == r->nodes[1]) arc->flags |= MDB_ARC_CLOSED_BACKWARD;
  if (own == r->nodes[1] && to == r->nodes[0]) arc->flags |= MDB_ARC_CLOSED_FORWARD;
}

int ReadLimit(const MDB_route_map_desc* d, const MDB_route_restr* r, MDB_route_limit* limit) {
  // Kinds 10 and 12 can have a value position too, but what lies there is not a vehicle limit.
  if (!r->value_pos || r->kind != 15) return MDB_ABSENT;
  return MDB_route_read_limit(d, r->kind, static_cast<std::uint8_t>(r->subtype & 0xFF), r->value_flag,
                              r->value_pos, r->area_end, limit);
}

// The penalty of a matching record that is in force at the node: the
// larger of it and *penalty; -1 prohibits.
int RecordPenalty(MDB_route_ctx* c, const MDB_route_map_desc* d, const MDB_route_restr* r,
                  const MDB_route_limit* limit, const MDB_route_node* node, std::int32_t* penalty) {
  bool in_force = true;
  const scposn_type here{node->lat, node->lon};
  if (int e = MDB_route_restr_in_force_at(c, d, r, &here, &in_force)) return e;
  if (!in_force) return MDB_OK;
  const std::int32_t pen = MDB_route_restriction_penalty(r, c, limit);
  // -1 wins over any amount, yet it is also smaller than all of them, so a later record with
  // penalty 0 would replace it. Callers must therefore stop as soon as *penalty is -1.
  if (pen == -1 || pen > *penalty) *penalty = pen;
  return MDB_OK;
}

}  // namespace

int MDB_route_restr_first(const MDB_route_map_desc* d, MDB_route_ctl* ctl, const MDB_route_group* g,
                          std::uint32_t node, std::uint32_t restr_pos, MDB_route_restr_iter* it,
                          MDB_route_restr* rec) {
  *it = MDB_route_restr_iter{};
  it->desc = d;
  it->ctl = ctl;
  // The group is copied, so the caller's may change afterwards; the descriptor and ctl are kept as
  // pointers and must outlive the iterator.
  it->group = *g;
  it->node = node;
  mdb::route::Cursor c{d->restr_file, d->node_start, NodeEnd(d), restr_pos};
  std::uint32_t records = 0, total = 0;
  if (int st = c.Read(2, &records)) return st;
  if (int st = c.Read(2, &total)) return st;
  // The area opens with two 16-bit lengths: that of the records, and that of records and lists
  // together. With restr_pos 500 and lengths 40 and 90, the records span 504 to 544 and the lists
  // reach up to 594.
  if (records > total || c.pos + total > NodeEnd(d)) return MDB_FAIL;
  it->pos = static_cast<std::uint32_t>(c.pos);
  it->records_end = it->pos + records;
  it->data_start = it->pos;  // offsets count from the first record
  it->area_end = it->pos + total;
  return MDB_route_restr_next(it, rec);
}

int MDB_route_restr_next(MDB_route_restr_iter* it, MDB_route_restr* rec) {
  // MDB_ABSENT is the normal end of the list, also for a node with zero record bytes. The callers
  // turn it into success and pass on other codes as failures.
  if (it->pos >= it->records_end) return MDB_ABSENT;
  return ReadRestriction(it, rec);
}

bool MDB_route_condition_holds(const MDB_date* date, const std::uint16_t* minutes,
                               const MDB_route_condition* items, std::uint32_t count) {
  // The items are alternatives: one match without flag1 is enough. An item with flag1 counts only
  // in first place and only when it does not match, so a lone one holds everywhere outside its
  // period. An empty list does not hold.
  bool result = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const bool match = ItemMatches(date, minutes, items[i]);
    const bool negate = items[i].flag1;
    if (match && !negate) result = true;
    if (!match && negate && i == 0) result = true;
  }
  return result;
}

int MDB_route_restr_in_force(const MDB_route_ctx* c, const MDB_route_map_desc* d,
                             const MDB_route_restr* r, bool* in_force) {
  *in_force = true;
  if (!r->conditions) return MDB_OK;
  // With the condition switch off, timed and dated records stay out of
  // force (seasonal closures are not avoided).
  if (c->params && !c->params->time_conditions) {
    *in_force = false;
    return MDB_OK;
  }
  MDB_route_condition items[kMaxItems];
  std::uint32_t count = 0;
  const int st = MDB_route_read_conditions(d, r->cond_pos, r->area_end, items, kMaxItems, &count, nullptr);
  // Kept apart from MDB_NO_ROOM because MDB_route_collect_charges returns that code for a full
  // zone list.
  if (st == MDB_NO_ROOM) return MDB_FAIL;
  if (st) return st;
  if (!c->date) return MDB_OK;  // no departure given: every condition is taken as met
  std::uint16_t minutes = 0;
  // A negative c->minutes means that no time of day is known. The null pointer passed below then
  // limits the test to dates.
  if (c->minutes >= 0) minutes = static_cast<std::uint16_t>(c->minutes);
  *in_force = MDB_route_condition_holds(c->date, c->minutes >= 0 ? &minutes : nullptr, items, count);
  return MDB_OK;
}

int MDB_route_restr_in_force_at(const MDB_route_ctx* c, const MDB_route_map_desc* d,
                                const MDB_route_restr* r, const scposn_type* node, bool* in_force) {
  // An arrival can only be estimated with a date and a time factor, and it matters only for
  // records whose conditions are evaluated. The plain test covers the rest.
  if (!r->conditions || !c->date || !c->time_factor || (c->params && !c->params->time_conditions))
    return MDB_route_restr_in_force(c, d, r, in_force);
  const std::int32_t cosine = MDB_cos(node->lat);
  // The differences are formed in 64 bits and then cut to 32, so a pair far apart wraps instead of
  // overflowing signed arithmetic. A cosine of 0 is replaced by 1.
  const std::uint64_t dist = MDB_distance(static_cast<std::int32_t>(std::int64_t{node->lon} - c->start.lon),
                                          static_cast<std::int32_t>(std::int64_t{node->lat} - c->start.lat),
                                          cosine ? cosine : 1);
  // Two roundings to nearest: first the division by 1024, then the one by 60. A product of 92160
  // gives 90 and then (90 + 30) / 60 = 2 minutes.
  const std::uint64_t minutes = (((((dist * c->time_factor) >> 9) + 1) >> 1) + 30) / 60;
  // The test runs on a copy of the context whose date points to a local variable, so the caller's
  // context and departure date stay as they are.
  MDB_route_ctx at = *c;
  MDB_date date = *c->date;
  at.date = &date;
  if (minutes > 60 || c->minutes < 0) {
    // Only the date of the arrival counts.
    MDB_time_of_day t{static_cast<std::int16_t>(c->minutes < 0 ? 0 : c->minutes / 60),
                      static_cast<std::uint8_t>(c->minutes < 0 ? 0 : c->minutes % 60)};
    MDB_date_add_minutes(&date, &t, static_cast<std::uint32_t>(std::min<std::uint64_t>(minutes, 0xFFFFFFF)));
    at.minutes = -1;
    return MDB_route_restr_in_force(&at, d, r, in_force);
  }
  // Tests the conditions about 15 minutes before and after the estimated arrival, and one hit is
  // enough. An estimate of 40 minutes is tested at 25 and 55, one of 10 at 0 and 30.
  for (const std::uint32_t shift : {0u, 30u}) {
    // Starts again from the departure date, because the previous pass has moved it forward.
    date = *c->date;
    const std::uint32_t first = minutes >= 15 ? static_cast<std::uint32_t>(minutes - 15) : 0u;
    MDB_time_of_day t{static_cast<std::int16_t>(c->minutes / 60), static_cast<std::uint8_t>(c->minutes % 60)};
    MDB_date_add_minutes(&date, &t, first + shift);
    at.minutes = t.hours * 60 + t.minutes;
    if (int st = MDB_route_restr_in_force(&at, d, r, in_force)) return st;
    if (*in_force) return MDB_OK;
  }
  return MDB_OK;
}

// Returns true when the limit does not affect this vehicle: MDB_route_restr_skipped drops the
// record on true and keeps it on false. Mind this sense when adding a case. A null limit gives
// true.
bool MDB_route_vehicle_blocked(const MDB_route_restr* r, const MDB_route_limit* limit,
                               const MDB_route_params* p) {
  if (!limit) return true;
  const std::uint32_t kind = r->subtype >> 4 & 0xF;
  const bool enforced = (r->subtype >> 8 & 1) != 0;
  const std::uint32_t v = limit->value;
  // True if the limit is at least as large as the vehicle's own value: with a vehicle value of 40,
  // a limit of 50 gives true and 35 gives false. A vehicle value of 0 gives false, which keeps the
  // record. Without bit 8 of the subtype the numbers are not compared at all.
  auto compare = [&](std::uint32_t converted, std::uint32_t have) {
    if (!enforced) return true;
    return have != 0 && converted >= have;
  };
  switch (kind) {
    // Limits without the unit bit are converted first and cut down in doing so, so 130 is compared
    // as 39.
    case 0: return compare(limit->unit ? v : Feet(v), p->vehicle_limits[0]);
    case 1: return compare(limit->unit ? v : ShortTons(v), p->vehicle_limits[1]);
    case 2: return compare(limit->unit ? v : ShortTons(v), p->vehicle_limits[2]);
    case 3: return compare(limit->unit ? v : Feet(v), p->vehicle_limits[3]);
    case 4: return compare(limit->unit ? v : Feet(v), p->vehicle_limits[4]);
    case 6: case 7: case 8: return compare(limit->unit ? v : ShortTons(v), p->vehicle_limits[1]);
    case 5: {
      const std::uint32_t cls = limit->limit_class;
      if (cls == 8) return !p->hazardous;
      if (cls >= 12 && cls <= 15) return p->class_byte != 1;
      if (cls == 9 || cls == 11) return p->load_class == 0;
      // The value was raised by one when read and runs from 1 to 16. Value 1 is tested against
      // load class 0, the others against the load class of the same number.
      if (cls == 16) return v == 1 ? p->load_class == 0 : v == p->load_class;
      return true;
    }
    case 10:
      return p->load_class == 2 || p->load_class == 4 || p->load_class == 5;
    default:
      return false;
  }
}

bool MDB_route_restr_skipped(const MDB_route_params* p, const MDB_route_restr* r,
                             const MDB_route_limit* limit, const MDB_route_arc* arc) {
  if (Barred(p, r->exempt)) return true;
  // Callers that judge a record apart from an arc pass null, and the arc's access is then left
  // out.
  if (arc && Barred(p, MDB_route_arc_access(*arc))) return true;
  const std::uint32_t low = r->subtype & 0xF;
  if (r->kind == 7 || (r->kind == 15 && r->subtype == 0) || (r->kind == 1 && !(r->subtype & 1)))
    return true;
  if ((r->kind == 8 && p->kind8_switch) || (r->kind == 9 && p->kind9_switch) ||
      ((r->kind == 10 || (r->kind == 4 && r->subtype == 10)) && p->kind10_switch))
    return true;
  // Such limits count only under the alternative model, and then only if MDB_route_vehicle_blocked
  // returns false. Since a null limit gives true there, a limit that could not be read drops the
  // record.
  if (r->kind == 15 && low == 1)
    return !p->alternative_model || MDB_route_vehicle_blocked(r, limit, p);
  return false;
}

std::int32_t MDB_route_restriction_penalty(const MDB_route_restr* r, const MDB_route_ctx* c,
                                           const MDB_route_limit* limit) {
  const MDB_route_params* p = c->params;
  const std::uint32_t st = r->subtype;
  std::int32_t v = 0;
  switch (r->kind) {
    case 0:
      // Weights 0 and 1 cost nothing, 255 prohibits, and the values between are charged 40 each,
      // so 10 gives 400 before the scaling at the end.
      v = p->toll_weight < 2 ? 0 : p->toll_weight == 255 ? -1 : 40 * p->toll_weight;
      break;
    case 1:
      v = st == 0 ? 0 : 900;
      break;
    case 2:
      v = st <= 1 ? p->ferry_cost : p->vehicle_type == MDB_VEHICLE_EMERGENCY ? 0 : 4 * p->ferry_cost;
      break;
    case 3:
      // Without conditions a kind-3 record prohibits outright; with them it only costs.
      v = r->conditions ? p->kind3_cost : -1;
      break;
    case 4:
      if (st == 10) {
        const std::uint8_t t = p->vehicle_type;
        const bool tolled = t != MDB_VEHICLE_BUS && t != MDB_VEHICLE_PEDESTRIAN && t != MDB_VEHICLE_BICYCLE &&
                            t != MDB_VEHICLE_EMERGENCY;
        v = p->toll_weight > 1 && tolled ? p->prohibition_value : 0;
      } else {
        v = p->vehicle_type != 3 && p->strict_access ? p->prohibition_value : 0;
      }
      break;
    case 5:
      v = r->conditions ? p->timed_cost : p->prohibition_value;
      break;
    case 6:
      // The order matters: the seasonal flag goes first, then conditions, and the fixed months May
      // to September serve only records with an odd subtype and no conditions of their own.
      if (p->seasonal_flag && (st & 1))
        v = 0;
      else if (r->conditions)
        v = p->timed_cost;
      else if ((st & 1) && c->date && c->date->month >= 5 && c->date->month <= 9)
        v = 0;
      else
        v = p->barred_arc_penalty;
      break;
    case 15:
      if ((st & 0xF) == 1) {
        const std::uint32_t lk = st >> 4 & 0xF;
        // Without a limit the class is 0, which falls outside 12 to 15 and so prohibits for lk 5.
        const std::uint32_t cls = limit ? limit->limit_class : 0;
        if (lk == 5)
          v = cls >= 12 && cls <= 15 ? 5000 : -1;
        else if (lk == 9 || lk >= 11)
          v = 0;
        else if (lk == 10)
          v = p->kind15_cost;
        else
          v = -1;
      }
      break;
    default:
      break;
  }
  // 0 and -1 are markers, not amounts, and must not be scaled: -1 times a factor would no longer
  // be recognised as a prohibition.
  if (v == 0 || v == -1) return v;
  // Brings the amount to the unit of the cost mode: in mode 0, 900 at a reference speed of 50
  // becomes 45000. Modes other than 0 and 2 use it as it is.
  if (p->cost_mode == 0) return v * p->reference_speed;
  if (p->cost_mode == 2) return v * static_cast<std::int32_t>(c->class0_factor);
  return v;
}

int MDB_route_turn_restricted(MDB_route_ctx* c, int dir, const MDB_route_label* label,
                              MDB_route_arc* arc, const MDB_route_node* node,
                              const MDB_route_group* group, std::uint32_t restr_pos,
                              std::uint32_t expected, std::int32_t* penalty) {
  *penalty = 0;
  if (!(node->flags & MDB_NODE_RESTRICTED) || !restr_pos) return MDB_OK;
  const std::uint32_t bits = c->params->node_bits;
  MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(label->node >> bits), true);
  if (!d) return MDB_FAIL;
  const std::uint32_t own = OffsetOf(label->node, bits);
  const std::int32_t arc_road = MDB_route_link_road(d, group, arc->index, nullptr);
  MDB_route_restr_iter it;
  MDB_route_restr r;
  int st = MDB_route_restr_first(d, nullptr, group, own, restr_pos, &it, &r);
  // The guard bounds the work at 4096 records per node.
  for (std::uint32_t guard = 0; st == MDB_OK && guard < 4096; ++guard) {
    MDB_route_limit limit{};
    // A limit that is absent or unreadable is handed on as null and does not end the search.
    const bool has_limit = ReadLimit(d, &r, &limit) == MDB_OK;
    if (!MDB_route_restr_skipped(c->params, &r, has_limit ? &limit : nullptr, arc)) {
      bool match = false;
      if (r.both_ways) {
        // A record for both ways is tested as a plain pair of nodes in either order, so a longer
        // chain is treated as bad data.
        if (r.node_count != 2) return MDB_FAIL;
        const std::uint32_t to = OffsetOf(arc->target, bits);
        match = arc->target != MDB_ROUTE_NO_NODE && arc_road == r.roads[0] &&
                ((own == r.nodes[0] && to == r.nodes[1]) || (own == r.nodes[1] && to == r.nodes[0]));
      } else if (r.node_count >= 2) {
        match = ChainMatches(c, dir, label, arc, arc_road, &r, expected, bits);
      }
      if (match) {
        const bool cond_switch = c->params->time_conditions != 0;
        // Plain one-way records change the arc's flags instead of adding a penalty, so the caller
        // has to look at both results. This includes records with conditions while the condition
        // switch is off; RecordPenalty would find those not in force and ignore them.
        if (r.kind == 3 && r.node_count == 2 && (!r.conditions || !cond_switch)) {
          if (c->params->vehicle_type != MDB_VEHICLE_CAR || !(r.exempt & 0x80)) OneWay(&r, own, arc, bits);
        } else {
          if (int e = RecordPenalty(c, d, &r, has_limit ? &limit : nullptr, node, penalty)) return e;
          if (*penalty == -1) return MDB_OK;
        }
      }
    }
    st = MDB_route_restr_next(&it, &r);
  }
  return st == MDB_ABSENT ? MDB_OK : st;
}

int MDB_route_chain_restricted(MDB_route_ctx* c, const std::uint32_t* nodes, const std::int32_t* roads,
                               std::uint32_t count, std::uint32_t at, std::uint32_t meeting,
                               const MDB_route_node* node, const MDB_route_group* group, std::uint32_t restr_pos,
                               std::int32_t* penalty) {
  *penalty = 0;
  // Index 0 has no node before it, and a chain read at its second node needs one.
  if (!(node->flags & MDB_NODE_RESTRICTED) || !restr_pos || at == 0 || at >= count) return MDB_OK;
  const std::uint32_t bits = c->params->node_bits;
  MDB_route_map_desc* d = MDB_route_get_map(c, static_cast<std::uint16_t>(nodes[at] >> bits), true);
  if (!d) return MDB_FAIL;
  MDB_route_restr_iter it;
  MDB_route_restr r;
  int st = MDB_route_restr_first(d, nullptr, group, OffsetOf(nodes[at], bits), restr_pos, &it, &r);
  // The next record is read in the loop header, so each `continue` below still moves on.
  for (std::uint32_t guard = 0; st == MDB_OK && guard < 4096; ++guard, st = MDB_route_restr_next(&it, &r)) {
    // Chains read at their second node whose arc before the last leaves a
    // node beyond the meeting: neither direction saw them whole.
    const std::uint32_t first = at - 1;
    // The chain covers path positions first to first + node_count - 1 and has to fit in the path.
    // With at = 3 and four nodes it spans 2 to 5, so count must be at least 6 and meeting at most
    // 3.
    if (r.both_ways || r.node_count < 4 || first + r.node_count > count || first + r.node_count - 2 <= meeting) continue;
    MDB_route_limit limit{};
    const bool has_limit = ReadLimit(d, &r, &limit) == MDB_OK;
    if (MDB_route_restr_skipped(c->params, &r, has_limit ? &limit : nullptr, nullptr)) continue;
    bool match = true;
    for (std::uint32_t m = 0; m < r.node_count && match; ++m) {
      const std::uint32_t id = nodes[first + m];
      // The last node has no road after it; testing that first keeps both road arrays from being
      // read past the chain.
      match = MDB_route_same_map(id, nodes[at], bits) && OffsetOf(id, bits) == r.nodes[m] &&
              (m + 1 == r.node_count || roads[first + m] == r.roads[m]);
    }
    if (!match) continue;
    if (int e = RecordPenalty(c, d, &r, has_limit ? &limit : nullptr, node, penalty)) return e;
    if (*penalty == -1) return MDB_OK;
  }
  return st == MDB_ABSENT ? MDB_OK : st;
}

int MDB_route_arc_speed_limit(MDB_route_ctx* c, const MDB_route_map_desc* d,
                              const MDB_route_node* node, const MDB_route_group* group,
                              std::uint32_t restr_pos, MDB_route_arc* arc) {
  if (!(node->flags & MDB_NODE_RESTRICTED) || !restr_pos) return MDB_OK;
  const std::int32_t road = MDB_route_link_road(d, group, arc->index, nullptr);
  MDB_route_restr_iter it;
  MDB_route_restr r;
  int st = MDB_route_restr_first(d, nullptr, group, node->id, restr_pos, &it, &r);
  // Starting from the arc's own class and step means that a record can only lower the limit, and
  // that the lowest of several wins whatever their order.
  std::uint8_t best_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(*arc));
  std::uint8_t best_step = static_cast<std::uint8_t>(arc->speed & 7);
  for (std::uint32_t guard = 0; st == MDB_OK && guard < 4096; ++guard) {
    const bool alt = c->params->alternative_model && r.kind == 15 && r.subtype >= 0x91 && r.subtype <= 0x9F;
    // Only the chain's first road and second node are compared, so the record counts for an arc
    // leaving along the start of the chain.
    if ((r.kind == 8 || alt) && r.node_count >= 2 && r.roads[0] == road &&
        r.nodes[1] == arc->target && !MDB_route_restr_skipped(c->params, &r, nullptr, arc)) {
      bool in_force = true;
      if (int e = MDB_route_restr_in_force(c, d, &r, &in_force)) return e;
      if (in_force) {
        // The speed is stored in steps of 5 in bits 4-8 of the subtype: 0x50 gives 25. A stored 0
        // skips the conversion and keeps class 7, step 6.
        const std::uint32_t speed = (r.subtype >> 4 & 0x1F) * 5;
        std::uint8_t cls = 7, step = 6;
        if (speed) MDB_route_speed_step(speed, r.subtype >> 9 & 1, &cls, &step);
        // Class first, then step: (4, 6) beats (5, 0), and (5, 0) beats (5, 3).
        if (cls < best_class || (cls == best_class && step < best_step)) {
          best_class = cls;
          best_step = step;
        }
      }
    }
    st = MDB_route_restr_next(&it, &r);
  }
  // The arc is written only after the whole list was read; a failed read leaves it unchanged.
  if (st != MDB_ABSENT) return st;
  arc->flags = (arc->flags & ~(7u << MDB_ARC_SPEED_CLASS_SHIFT)) |
               (std::uint32_t{best_class} << MDB_ARC_SPEED_CLASS_SHIFT);
  // The step takes the low three bits of the speed byte; the upper five are kept.
  arc->speed = static_cast<std::uint8_t>((arc->speed & ~7u) | best_step);
  return MDB_OK;
}

int MDB_route_collect_charges(MDB_route_ctx* c, const MDB_route_map_desc* d,
                              const MDB_route_node* node, const MDB_route_group* group,
                              std::uint32_t restr_pos, std::uint32_t from, std::uint32_t to,
                              MDB_route_charges* charges) {
  if (!(node->flags & MDB_NODE_RESTRICTED) || !restr_pos) return MDB_OK;
  MDB_route_restr_iter it;
  MDB_route_restr r;
  int st = MDB_route_restr_first(d, nullptr, group, node->id, restr_pos, &it, &r);
  for (std::uint32_t guard = 0; st == MDB_OK && guard < 4096; ++guard) {
    // A record is read as from-to in the order of its chain; the reverse order counts only if it
    // is marked for both ways.
    const bool ordered = r.node_count == 2 && r.nodes[0] == from && r.nodes[1] == to;
    const bool reverse = r.node_count == 2 && r.both_ways && r.nodes[0] == to && r.nodes[1] == from;
    if (r.kind == 10 && (ordered || reverse) && r.value_pos &&
        !MDB_route_restr_skipped(c->params, &r, nullptr, nullptr)) {
      bool in_force = true;
      if (int e = MDB_route_restr_in_force(c, d, &r, &in_force)) return e;
      std::uint8_t b[8];
      // Eight bytes: a signed 32-bit amount, then a 32-bit zone number. The amount may be negative
      // and then lowers the total.
      if (int e = mdb::route::ReadIn(d->restr_file, d->node_start, r.area_end, r.value_pos, b, 8)) return e;
      const std::int32_t value = static_cast<std::int32_t>(mdb::route::Le(b, 4));
      const std::uint32_t zone = mdb::route::Le(b + 4, 4);
      // The zone list is kept in ascending order without duplicates, so the search stops either at
      // the zone or at the place where it belongs.
      std::uint32_t at = 0;
      while (at < charges->zone_count && charges->zones[at] < zone) ++at;
      const bool listed = at < charges->zone_count && charges->zones[at] == zone;
      const std::uint32_t low = r.subtype & 3;
      // Type 3 is charged at once. Type 2 charges nothing but lists its zone, and type 1 is
      // charged only if its zone is listed already: a type 2 record for zone 7 makes a later type
      // 1 record for zone 7 count. The nodes must thus be visited in path order with the same
      // charges object, which is added to and not reset here.
      if (in_force && low == 3) charges->total += value;
      if (in_force && low == 1 && listed) charges->total += value;
      if (in_force && low == 2 && !listed) {
        if (charges->zone_count >= charges->zone_capacity) return MDB_NO_ROOM;
        // Moves the larger zones up by one to open the slot; the ranges overlap, hence memmove.
        // The capacity test must come first.
        std::memmove(charges->zones + at + 1, charges->zones + at,
                     (charges->zone_count - at) * sizeof(std::uint32_t));
        charges->zones[at] = zone;
        ++charges->zone_count;
      }
    }
    st = MDB_route_restr_next(&it, &r);
  }
  return st == MDB_ABSENT ? MDB_OK : st;
}

int MDB_route_segment_restrictions(const MDB_route_params* p, const MDB_route_map_desc* d,
                                   std::uint32_t node_a, std::uint32_t node_b,
                                   MDB_route_segment_eval* eval) {
  *eval = MDB_route_segment_eval{};
  // 7 is the highest class and step, standing for "no limit found" as long as `limited` is 0.
  eval->speed_class[0] = eval->speed_class[1] = 7;
  eval->sub_step[0] = eval->sub_step[1] = 7;
  // A context made up for this call, with the fields that MDB_route_restr_in_force reads. There is
  // no start point or time factor, so conditions are judged at the departure and not at an
  // estimated arrival.
  MDB_route_ctx when{};
  when.params = const_cast<MDB_route_params*>(p);
  when.class0_factor = 1;
  when.date = p->departure_date;
  when.minutes = p->departure_time ? *p->departure_time : -1;
  // Either end may hold records for the segment, so both are read and merged into the same result.
  for (const std::uint32_t at : {node_a, node_b}) {
    MDB_route_group g{};
    MDB_route_node n{};
    n.id = at;
    if (int st = MDB_route_read_node(d, &g, &n, nullptr)) return st;
    if (!(n.flags & MDB_NODE_RESTRICTED) || !n.arc_pos) continue;
    MDB_route_arc arcs[32];
    std::uint32_t count = 0, restr = 0;
    // Needed for `restr`, the position of the node's records, which this read delivers; the arcs
    // are not looked at further.
    if (int st = MDB_route_read_arcs(d, nullptr, &n, &g, 0, arcs, 30, &count, &restr, nullptr, nullptr, true))
      return st;
    MDB_route_restr_iter it;
    MDB_route_restr r;
    int st = MDB_route_restr_first(d, nullptr, &g, at, restr, &it, &r);
    for (std::uint32_t guard = 0; st == MDB_OK && guard < 4096; ++guard) {
      const bool forward = r.node_count == 2 && r.nodes[0] == node_a && r.nodes[1] == node_b;
      const bool backward = r.node_count == 2 && r.nodes[0] == node_b && r.nodes[1] == node_a;
      if ((forward || backward) && (r.kind == 3 || r.kind == 8) && !MDB_route_restr_skipped(p, &r, nullptr, nullptr)) {
        bool in_force = true;
        if (int e = MDB_route_restr_in_force(&when, d, &r, &in_force)) return e;
        // Direction index of travel from the chain's first node to its second.
        const int towards = forward ? 1 : 0;
        // A closure applies against the chain's direction: a record from node_a to node_b has
        // towards = 1 and sets closed[0].
        if (in_force && r.kind == 3 && (r.subtype & 0xF) <= 1) eval->closed[1 - towards] = 1;
        if (in_force && r.kind == 8) {
          const std::uint32_t speed = (r.subtype >> 4 & 0x1F) * 5;
          std::uint8_t cls = 7, step = 6;
          if (speed) MDB_route_speed_step(speed, r.subtype >> 9 & 1, &cls, &step);
          // The first limit found for a direction always replaces the initial 7 and 7; later ones,
          // also from the other end, count only if they are lower. Meeting the same record twice
          // changes nothing.
          if (!eval->limited[towards] || cls < eval->speed_class[towards] ||
              (cls == eval->speed_class[towards] && step < eval->sub_step[towards])) {
            eval->speed_class[towards] = cls;
            eval->sub_step[towards] = step;
          }
          eval->limited[towards] = 1;
        }
      }
      st = MDB_route_restr_next(&it, &r);
    }
    // The first node's list must have ended normally before the second node is read; a read error
    // ends the evaluation with the results so far in *eval.
    if (st != MDB_ABSENT) return st;
  }
  return MDB_OK;
}
