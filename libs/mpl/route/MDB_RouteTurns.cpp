// Map engine, routing: what the driver does at a node of the route. The
// junction record describes the other roads at the node relative to the
// arriving and the leaving arc; the classifier turns it and the two roads
// into a manoeuvre kind; the passes over the finished steps merge steps that
// announce nothing, dissolve node chains without a manoeuvre, silence keeps
// right before a turn to the same side and join short turns into U-turns;
// the relabelling moves a manoeuvre that belongs to the node before.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace {

using Angle = std::uint8_t;

// Headings are bytes with 256 units to a full circle, so the cast makes the subtraction wrap. A
// result below 128 means a lies to the right of b, and above 128 to the left: heading 10 against
// 250 gives 16, a slight bend to the right.
Angle TurnDiff(std::uint32_t a, std::uint32_t b) { return static_cast<Angle>(a - b); }
// Drops the side and keeps the size, 0 to 128: both 16 and 240 fold to 16.
Angle FoldAngle(Angle d) { return d <= 128 ? d : static_cast<Angle>(256 - d); }
// Within n of straight on: below n or above 256 - n.
bool NearStraight(Angle a, int n) { return a < n || a > 256 - n; }
// Both ends belong to the range, unlike NearStraight, which leaves its limits out. The range does
// not wrap through 0, so lo must not be above hi.
bool InTurnRange(Angle a, int lo, int hi) { return a >= lo && a <= hi; }

// With `any` set, as for pedestrians, an arc closed in the forward direction still counts as a way
// out of the node.
bool TurnArcUsable(const MDB_route_arc& arc, bool any) {
  return any || (arc.flags & MDB_ARC_CLOSED_FORWARD) == 0;
}

std::uint8_t TurnKindOf(const MDB_route_junction_arcs* in, std::uint32_t k) {
  return in->kinds != nullptr ? in->kinds[k] : 0;
}

// Moves one of two arcs that share a heading byte by one unit, so that a later difference puts
// them on different sides. With both at 64 and real headings of 60 for i and 66 for k, d is 6 and
// arc i becomes 63. The arcs are changed in place, and later k are compared with the heading
// already moved.
void PartEqualHeadings(const MDB_route_junction_arcs* in) {
  if (in->real_headings == nullptr) return;
  for (std::uint32_t i = 0; i < in->count; ++i)
    for (std::uint32_t k = i + 1; k < in->count; ++k) {
      if (in->arcs[i].heading != in->arcs[k].heading) continue;
      const Angle d = TurnDiff(in->real_headings[k], in->real_headings[i]);
      in->arcs[i].heading = static_cast<Angle>(in->arcs[i].heading + (d > 128 ? 1 : -1));
    }
}

// `diff` is the other arc's heading minus the leaving arc's, so the side is seen from the road the
// route takes and not from the arrival. An arc exactly opposite, at 128, counts as left.
void CountSide(MDB_route_junction* j, Angle diff, std::uint8_t kind) {
  const bool ramp = kind == MDB_ROAD_KIND_RAMP;
  if (diff == 0) {
    ++j->same;
    if (ramp) ++j->same_ramps;
  } else if (diff >= 128) {
    ++j->left;
    if (ramp) ++j->left_ramps;
    if (kind == MDB_ROAD_KIND_ROUNDABOUT) ++j->left_roundabout;
  } else {
    ++j->right;
    if (ramp) ++j->right_ramps;
    if (kind == MDB_ROAD_KIND_ROUNDABOUT) ++j->right_roundabout;
  }
}

}  // namespace

// Sorts a turn angle into eight kinds that mirror each other: 16 to 31 is slight right and 225 to
// 240 slight left, 32 to 96 right and 160 to 224 left. The tests run upwards and lean on the ones
// before, so their order matters. Angles within 15 units of straight on give no manoeuvre.
std::uint8_t MDB_route_angle_bucket(std::uint8_t a) {
  if (a < 16 || a > 240) return MDB_MAN_NONE;
  if (a < 32) return MDB_MAN_SLIGHT_RIGHT;
  if (a <= 96) return MDB_MAN_RIGHT;
  if (a < 128) return MDB_MAN_SHARP_RIGHT;
  if (a == 128) return MDB_MAN_U_TURN;
  if (a < 160) return MDB_MAN_SHARP_LEFT;
  if (a <= 224) return MDB_MAN_LEFT;
  return MDB_MAN_SLIGHT_LEFT;
}

// Fills the junction record in up to three passes over the arcs: the first finds the arc closest
// to straight on, the second counts the arcs that compete with the leaving one, the third loosens
// the limits for a ramp without competitors. Without a leaving arc the record keeps its defaults
// and, if found, the arriving arc.
void MDB_route_count_junction(const MDB_route_junction_arcs* in, MDB_route_junction* j) {
  // These six fields were set from the node's records before the call, by
  // MDB_route_analyse_junction for instance. They are carried over the memset, which would wipe
  // them.
  const std::uint8_t fork = j->fork, silent = j->silent, kind0 = j->kind0;
  const std::uint8_t chain = j->chain_match, countdown = j->chain_countdown;
  const std::uint32_t node = j->node;
  std::memset(j, 0, sizeof *j);
  j->fork = fork;
  j->silent = silent;
  j->kind0 = kind0;
  j->chain_match = chain;
  j->chain_countdown = countdown;
  j->node = node;
  // 128 is the largest folded angle, so a competing arc can only lower it. The -1 pair stands for
  // no closest road, and no_alternative holds until the second pass meets a usable arc besides the
  // route's own two.
  j->smallest_angle = 128;
  j->closest_node = j->closest_road = -1;
  j->no_alternative = 1;
  const std::uint32_t count = in->count < 30 ? in->count : 30;
  j->arc_count = static_cast<std::uint8_t>(count);
  // Turns down both -1 for an arc not found and an index beyond the cap of 30, so the array reads
  // below stay within the arcs looked at.
  const auto is_arc = [count](std::int32_t k) { return k >= 0 && static_cast<std::uint32_t>(k) < count; };
  PartEqualHeadings(in);

  const MDB_route_arc* arcs = in->arcs;
  const bool have_arriving = is_arc(in->arriving), have_leaving = is_arc(in->leaving);
  if (have_arriving) {
    j->arriving = arcs[in->arriving];
    j->arriving_found = 1;
  }
  if (!have_leaving) return;
  const MDB_route_arc& leaving = arcs[in->leaving];
  // Arc headings point away from the node, so the arriving arc turned by 128 gives the direction
  // of travel. An arriving arc at 192 gives 64. Without that arc the direction comes from the turn
  // itself: leaving at 128 with a turn of 64 gives 64 as well.
  const Angle arrival = have_arriving ? TurnDiff(arcs[in->arriving].heading, 128)
                                      : TurnDiff(leaving.heading, in->turn_angle);

  // The best arc: the one closest to straight ahead.
  Angle best_fold = 255;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (static_cast<std::int32_t>(k) == in->arriving || !TurnArcUsable(arcs[k], in->any_arc)) continue;
    // The leaving arc is not skipped in this pass, so `others` and `ahead` include it when it is
    // usable. The classifiers' test for ahead == 1 has to be read with that in mind.
    ++j->others;
    const Angle fold = FoldAngle(TurnDiff(arcs[k].heading, arrival));
    if (fold < 80) ++j->ahead;
    if (!j->best_found || fold < best_fold) {
      j->best = arcs[k];
      j->best_found = 1;
      best_fold = fold;
    } else if (fold == best_fold) {
      ++j->ties;
      // Where two arcs are equally close to straight on, the leaving arc takes the place, so that
      // leaving_is_best does not hang on the order of the arcs in the node.
      if (static_cast<std::int32_t>(k) == in->leaving) j->best = arcs[k];
    }
  }
  if (j->best_found) {
    // Tells on which side of the leaving arc the best arc lies. From 1 to 31 it is slightly to the
    // right, from 225 to 255 slightly to the left; farther apart neither flag is set and the
    // classifier's best_near test fails.
    const Angle d = TurnDiff(j->best.heading, leaving.heading);
    if (d == 0)
      j->leaving_is_best = 1;
    else if (d < 32)
      j->best_right = 1;
    else if (d > 224)
      j->best_left = 1;
  }

  // An arc whose angle to the leaving arc falls within low to high is too far off to be mistaken
  // for it and does not compete, unless it goes nearly straight on. Coming off a roundabout the
  // band shrinks to 128 alone, so nearly everything competes; this case goes before the fork and
  // ramp bands.
  int low = 32, high = 224;
  if (in->arriving_kind == MDB_ROAD_KIND_ROUNDABOUT && in->leaving_kind != MDB_ROAD_KIND_ROUNDABOUT)
    low = high = 128;
  else if (j->fork)
    low = 64, high = 192;
  else if (in->leaving_kind == MDB_ROAD_KIND_RAMP)
    low = 48, high = 208;
  // Starts true only for a leaving ramp and is cleared by the first competing arc that is no ramp.
  // With no competitor it therefore stays true, which the third pass relies on.
  j->all_ramps = in->leaving_kind == MDB_ROAD_KIND_RAMP;
  std::uint32_t near = 0;
  Angle closest_fold = 255;
  for (std::uint32_t k = 0; k < count; ++k) {
    const auto sk = static_cast<std::int32_t>(k);
    if (sk == in->arriving || sk == in->leaving || !TurnArcUsable(arcs[k], in->any_arc)) continue;
    const MDB_route_arc& arc = arcs[k];
    const std::uint8_t kind = TurnKindOf(in, k);
    j->no_alternative = 0;
    const auto sc = static_cast<std::uint8_t>(MDB_route_arc_speed_class(arc));
    const auto rc = static_cast<std::uint8_t>(MDB_route_arc_road_class(arc));
    // The largest classes are taken before the competing test below, so a big road far off to the
    // side still counts here.
    if (sc > j->largest_speed_class) j->largest_speed_class = sc;
    if (rc > j->largest_road_class) j->largest_road_class = rc;
    const Angle diff = TurnDiff(arc.heading, leaving.heading);
    const Angle ahead = TurnDiff(arc.heading, arrival);
    const bool straight = ahead < 17 || ahead > 239;
    // The near band is 16 units wider at both ends than the competing band, for instance below 48
    // or above 208 with the default limits. An arc found here but not below is what lets the third
    // pass run.
    if (diff < low + 16 || diff > high - 16 || straight) {
      ++near;
      if (rc > j->largest_near_class) j->largest_near_class = rc;
    }
    if (!(diff < low || diff > high || straight)) continue;
    ++j->competing;
    if (kind == MDB_ROAD_KIND_RAMP) ++j->competing_ramps;
    else j->all_ramps = 0;
    const Angle fold = FoldAngle(ahead);
    if (fold < j->smallest_angle) j->smallest_angle = fold;
    if (fold < closest_fold) {
      closest_fold = fold;
      // Arcs from index `own` on come from other maps. Their node and road numbers mean nothing in
      // this map, so they are given as -1 and KeepCheckPasses does not look them up.
      const bool own = k < in->own;
      j->closest_node = own ? static_cast<std::int32_t>(arc.target) : -1;
      j->closest_road = own ? static_cast<std::int32_t>(arc.road) : -1;
    }
    CountSide(j, diff, kind);
  }
  // The last pass is for leaving on a ramp with near arcs but no competitor. It also counts arcs
  // up to 32 units off straight on, or exactly 48 off the leaving arc. The smallest angle, the
  // closest road and all_ramps keep the values of the pass before.
  if (near == 0 || !j->all_ramps || j->competing != 0) return;
  for (std::uint32_t k = 0; k < count; ++k) {
    const auto sk = static_cast<std::int32_t>(k);
    if (sk == in->arriving || sk == in->leaving || !TurnArcUsable(arcs[k], in->any_arc)) continue;
    const Angle diff = TurnDiff(arcs[k].heading, leaving.heading);
    const Angle ahead = TurnDiff(arcs[k].heading, arrival);
    if (InTurnRange(diff, 49, 207) && InTurnRange(ahead, 33, 223)) continue;
    const std::uint8_t kind = TurnKindOf(in, k);
    ++j->competing;
    if (kind == MDB_ROAD_KIND_RAMP) ++j->competing_ramps;
    CountSide(j, diff, kind);
  }
}

namespace {

// Where a routing node lies among the road's shape points.
int NodeShapeIndex(MDB_work_area_tag_type* map, MDB_uline_type* line, std::int32_t road, std::uint32_t node,
                   std::uint32_t* index) {
  MDB_road_node_pos_type at{};
  at.road_ref = road;
  at.node = node;
  if (int st = MDB_road_node_position(map, line, 0x7FFF, &at)) return st;
  *index = at.shape_index;
  return MDB_OK;
}

// The masked attribute bits of the segment that starts at shape point
// `index`; none where the road has no such data. No layout gives the data a
// format byte, so none is passed.
std::uint8_t SegmentBits(MDB_work_area_tag_type* map, std::uint32_t offset, std::uint32_t index, std::uint8_t mask) {
  // A failed read counts as no bits, whatever the reason, so a road without segment data does not
  // stop the turn from being classified.
  std::uint8_t bits = 0;
  if (MDB_net_segment_attr(map, offset, 0, index, &bits) != MDB_OK) return 0;
  return static_cast<std::uint8_t>(bits & mask);
}

}  // namespace

// Describes the stretch of a road between two of its nodes. Both nodes are placed among the road's
// shape points, and first and last are those indexes in rising order, while start_bits and
// end_bits follow the travel from `node` to `next_node`.
int MDB_route_turn_geometry(MDB_work_area_tag_type* map, std::int32_t road, std::uint32_t node,
                            std::uint32_t next_node, std::uint8_t mask, MDB_route_turn_stretch* out) {
  if (map == nullptr || out == nullptr || road == -1) return MDB_FAIL;
  *out = MDB_route_turn_stretch{};
  MDB_uline_type line{};
  std::uint32_t from = 0, to = 0;
  int st = NodeShapeIndex(map, &line, road, node, &from);
  if (st == MDB_OK) st = NodeShapeIndex(map, &line, road, next_node, &to);
  // Cleared before the status is looked at, so that a failed lookup goes through the same clean-up
  // as a good one.
  MDB_poly_clear(&line.poly);
  if (st) return st;
  out->first = std::min(from, to);
  out->last = std::max(from, to);
  MDB_ulnk_hdr_type record{};
  if (int e = MDB_route_net_road(road, &record, map, nullptr)) return e;
  std::uint32_t offset = 0;
  bool has = false, second = false;
  if (int e = MDB_net_road_segments(map, &record, &offset, &has, &second)) return e;
  if (has) {
    // The stretch's segments start at its points from the lower index up to
    // the one before the higher; its start is at the first node's end.
    const std::uint32_t low = out->first, high = out->last > out->first ? out->last - 1 : out->first;
    // Travelling from point 7 to point 3 gives first 3 and last 7, so the segments are 3 to 6. As
    // the way is downwards, the start bits come from segment 6 and the end bits from segment 3. If
    // both nodes share a point, that one segment serves for both.
    const bool up = from <= to;
    out->start_bits = SegmentBits(map, offset, up ? low : high, mask);
    out->end_bits = SegmentBits(map, offset, up ? high : low, mask);
  }
  // A result other than MDB_OK is taken as false here and not passed on as an error.
  out->stretch_test = MDB_net_stretch_test(map, out->first, out->last, &record) == MDB_OK;
  return MDB_OK;
}

namespace {

// The stretch of step `from`'s road from its node to step `from + 1`'s.
int StepStretch(MDB_work_area_tag_type* map, const MDB_route_result* r, std::uint32_t from,
                MDB_route_turn_stretch* out) {
  *out = MDB_route_turn_stretch{};
  // The caller must make sure that step `from + 1` exists. Two steps in different maps, or a step
  // without a road (0xFFFFFF), share no stretch; that gives an empty one and no error.
  const MDB_route_step& a = r->steps[from];
  const MDB_route_step& b = r->steps[from + 1];
  const std::uint32_t road = MDB_route_step_road(a);
  if (a.map_id != b.map_id || road == 0xFFFFFF) return MDB_OK;
  const int st = MDB_route_turn_geometry(map, static_cast<std::int32_t>(road), MDB_route_step_node(a),
                                         MDB_route_step_node(b), 17, out);
  // The geometry may have filled in the shape indexes before it found data absent, so the stretch
  // is emptied again and absence becomes an ordinary empty answer.
  if (st == MDB_ABSENT) *out = MDB_route_turn_stretch{};
  return st == MDB_ABSENT ? MDB_OK : st;
}

}  // namespace

// The arriving stretch runs from the step before to this one and the leaving stretch from this one
// to the next. At the first step the arriving one stays empty, and at the last step the leaving
// one does.
int MDB_route_turn_stretches(MDB_work_area_tag_type* map, const MDB_route_result* result, std::uint32_t index,
                             MDB_route_turn_stretch* arriving, MDB_route_turn_stretch* leaving) {
  if (map == nullptr || result == nullptr || arriving == nullptr || leaving == nullptr) return MDB_FAIL;
  *arriving = *leaving = MDB_route_turn_stretch{};
  if (index >= result->step_count) return MDB_FAIL;
  if (index > 0)
    if (int st = StepStretch(map, result, index - 1, arriving)) return st;
  if (index + 1 < result->step_count) return StepStretch(map, result, index, leaving);
  return MDB_OK;
}

namespace {

// Both 0 and -1 stand for a road without a label. Two unnamed roads compare as equal, so the rules
// that rest on a shared name ask this as well.
bool LabelSet(std::int32_t label) { return label != 0 && label != -1; }

// The keep check of the keep rules.
bool KeepCheckPasses(const MDB_route_turn_case* t, const MDB_route_junction* j, bool same_label) {
  // A change of label, or bit 0x10 on the leaving stretch, is enough to announce the keep.
  // Otherwise the closest competing road must be looked up.
  if (!same_label) return true;
  if ((t->leaving_stretch & 0x10) != 0) return true;
  // The default has the bit set, so if the closest road is unknown or cannot be read, the check
  // fails and the keep stays silent. It passes only when that road was read without the bit and
  // the leaving speed class is above 3.
  std::uint8_t attribute = 0x10;
  MDB_route_turn_stretch closest{};
  if (j->closest_road != -1 && j->closest_node != -1 && t->map != nullptr &&
      MDB_route_turn_geometry(t->map, j->closest_road, j->node, static_cast<std::uint32_t>(j->closest_node), 0x10,
                              &closest) == MDB_OK)
    attribute = closest.start_bits;
  return t->leaving_speed > 3 && (attribute & 0x10) == 0;
}

// Fills the gap the bucket leaves around straight on: 5 becomes slight right and 250 slight left.
// An angle of exactly 0 still falls through to the bucket's answer.
std::uint8_t SlightOrBucket(Angle a, std::uint8_t b) {
  if (InTurnRange(a, 1, 16)) return MDB_MAN_SLIGHT_RIGHT;
  if (InTurnRange(a, 240, 255)) return MDB_MAN_SLIGHT_LEFT;
  return b;
}

// The rules run from the most specific to the most general, and the first that fits decides.
// MDB_route_classify_turn has already dealt with angles from 49 to 207, so the turn here is at
// most 48 units off straight on.
std::uint8_t ClassifyFromRamp(const MDB_route_turn_case* t, const MDB_route_junction* j, Angle a) {
  if (j->ahead == 1 && j->arc_count >= 3 && (a <= 32 || a >= 224)) return MDB_MAN_FROM_RAMP;
  // With no ramp among the competitors, they must all lie on one side for a keep to the other
  // side. If they are spread over both sides, neither test holds and the rules below decide.
  if (j->competing > 0 && j->competing_ramps == 0) {
    if (j->left == j->competing) return MDB_MAN_KEEP_RIGHT;
    if (j->right == j->competing) return MDB_MAN_KEEP_LEFT;
  }
  // Where the competitors are ramps too, a keep is given only if the route does not follow the
  // straightest arc.
  if (j->competing > 0 && !j->leaving_is_best && NearStraight(a, 33) && j->competing_ramps == j->competing) {
    if (j->left == j->competing) return MDB_MAN_KEEP_RIGHT;
    if (j->right == j->competing) return MDB_MAN_KEEP_LEFT;
  }
  if (j->no_alternative && j->arc_count >= 3 && j->best_found &&
      ((j->best.speed & MDB_ARC_LOOK_AHEAD) != 0 ||
       (t->leaving_speed > 4 && t->leaving_class > 2 && NearStraight(a, 17))))
    return MDB_MAN_FROM_RAMP;
  // Given the limit on the angle, this catches 32 to 48 as a right turn and 208 to 224 as a left
  // turn in the next line.
  if (InTurnRange(a, 32, 127)) return MDB_MAN_RIGHT;
  if (InTurnRange(a, 128, 224)) return MDB_MAN_LEFT;
  if (j->competing == 0 && (j->arc_count < 3 || (j->ahead > 1 && NearStraight(a, 17)))) return MDB_MAN_NONE;
  return MDB_MAN_FROM_RAMP;
}

// Competing ramps on both sides give a plain continue, and those on one side a keep to the other.
// The last return also takes ramps that share the leaving arc's heading and so count for neither
// side.
std::uint8_t ClassifyRampToRamp(const MDB_route_junction* j, Angle a, std::uint8_t b) {
  if (j->competing_ramps > 0) {
    if (j->right_ramps > 0 && j->left_ramps > 0) return MDB_MAN_CONTINUE;
    if (j->right_ramps > 0) return MDB_MAN_KEEP_LEFT;
    return MDB_MAN_KEEP_RIGHT;
  }
  // The route leaves the straightest way here, so even a bend too small for the bucket is
  // announced as a slight turn.
  if (!j->leaving_is_best) return SlightOrBucket(a, b);
  if (j->ahead > 1 && !j->all_ramps) {
    if (j->competing == 0) return MDB_MAN_CONTINUE;
    if (j->right == j->competing && j->smallest_angle < 32) return MDB_MAN_KEEP_LEFT;
    if (j->left == j->competing && j->smallest_angle < 32) return MDB_MAN_KEEP_RIGHT;
    return MDB_MAN_CONTINUE;
  }
  return MDB_MAN_NONE;
}

std::uint8_t ClassifyOntoRamp(const MDB_route_turn_case* t, const MDB_route_junction* j, Angle a,
                              std::uint8_t b) {
  // This also holds when nothing competes, since both counts are then 0; the inner tests therefore
  // check for that case again.
  if (NearStraight(a, 32) && j->competing_ramps == j->competing) {
    if (j->ahead == 1) return MDB_MAN_NONE;
    if (j->competing == 0 && NearStraight(a, 17)) return MDB_MAN_CONTINUE;
    // Competing ramps that are not on the right mean keep right. Past this line, ramps on both
    // sides or no competing ramp give the exit kind, and ramps on the right alone give keep left.
    if (j->right_ramps == 0 && j->competing_ramps > 0) return MDB_MAN_KEEP_RIGHT;
    if (j->left_ramps > 0 || j->competing_ramps == 0) return MDB_MAN_TO_RAMP;
    return MDB_MAN_KEEP_LEFT;
  }
  // Of the first range only 48 and 208 can arrive, as the caller has handled the angles between. A
  // nearly straight way, or a fast and important arriving road, makes it an exit; otherwise the
  // angle's own kind is used.
  if (InTurnRange(a, 48, 208) || j->ahead != 1)
    return NearStraight(a, 33) || (t->arriving_speed > 4 && t->arriving_class > 2) ? std::uint8_t{MDB_MAN_TO_RAMP} : b;
  return MDB_MAN_NONE;
}

std::uint8_t ClassifyOrdinary(const MDB_route_turn_case* t, const MDB_route_junction* j, Angle a,
                              std::uint8_t b, bool same_label) {
  // At a fork the ramps are looked at first and then the arcs as a whole. A keep needs them all on
  // one side and none at the leaving arc's own heading; otherwise the fork goes on to the ordinary
  // rules.
  if (j->fork) {
    if (j->right_ramps && !j->left_ramps && !j->same_ramps) return MDB_MAN_KEEP_LEFT;
    if (j->left_ramps && !j->right_ramps && !j->same_ramps) return MDB_MAN_KEEP_RIGHT;
    if (j->right && !j->left && !j->same) return MDB_MAN_KEEP_LEFT;
    if (j->left && !j->right && !j->same) return MDB_MAN_KEEP_RIGHT;
  }
  const bool best_near = j->leaving_is_best || j->best_right || j->best_left;
  // True also without a competitor, 0 being equal to 0, so a small bend with nothing beside it is
  // silent at the next line.
  const bool all_ramps = j->competing_ramps == j->competing;
  if (all_ramps && best_near && NearStraight(a, 32)) return MDB_MAN_NONE;
  const int lc = t->leaving_class, ls = t->leaving_speed;
  const int r = j->largest_road_class, s = j->largest_speed_class;
  const bool labelled = same_label && LabelSet(t->leaving_label);
  // Following the same named road straight on is silent if it clearly outranks the others: the
  // largest other class is 0, or at least two below the leaving one. Leaving class 3 against 1 is
  // silent, 2 against 1 goes on to the later rules.
  if (j->leaving_is_best && !j->fork && (j->ties == 0 || r < lc) && labelled && NearStraight(a, 33) &&
      (t->arriving_stretch == 0 || t->leaving_stretch == 0 || NearStraight(a, 17)) &&
      (r == 0 || lc >= r + 2) && (r < lc || (r == 0 && lc == 0)))
    return MDB_MAN_NONE;
  if (j->largest_near_class == 0 && !j->fork && j->others > 1 && labelled && lc > 1 && NearStraight(a, 33))
    return MDB_MAN_NONE;
  // Roads count as alike if their speed classes are less than 2 apart, or exactly 2 apart with
  // both above 2. So 5 and 3 match, while 3 and 1 do not. A new label with an almost straight
  // competitor passes whatever the speeds.
  const bool speeds_match = std::abs(ls - s) < 2 || (!same_label && b == 0 && j->smallest_angle < 17) ||
                            (ls > 2 && s > 2 && std::abs(ls - s) < 3);
  // Requires a road on the left that is no ramp and nothing on the right. The keep goes to the
  // empty side, and the block below is its mirror image.
  if (j->left_ramps < j->left && j->right == 0 && best_near && speeds_match && NearStraight(a, 32)) {
    if (t->bridge_map) return MDB_MAN_SLIGHT_RIGHT;
    return KeepCheckPasses(t, j, same_label) ? MDB_MAN_KEEP_RIGHT : MDB_MAN_NONE;
  }
  if (j->right_ramps < j->right && j->left == 0 && best_near && speeds_match && NearStraight(a, 32)) {
    if (t->bridge_map) return MDB_MAN_SLIGHT_LEFT;
    return KeepCheckPasses(t, j, same_label) ? MDB_MAN_KEEP_LEFT : MDB_MAN_NONE;
  }
  if (j->leaving_is_best) {
    // Tested before the silent cases below, so a bend of 17 or more between two marked stretches
    // gets its bucket kind even on a road with one name.
    if (t->arriving_stretch != 0 && t->leaving_stretch != 0 && InTurnRange(a, 17, 239)) return b;
    if (same_label && (j->ties == 0 || (lc >= r && ls >= s)) && NearStraight(a, 48)) return MDB_MAN_NONE;
    if ((j->ties == 0 || all_ramps) && NearStraight(a, 32)) return MDB_MAN_NONE;
    if (j->no_alternative &&
        (NearStraight(a, 48) || same_label || (t->previous_kind == MDB_MAN_ENTER_MAP && t->previous_length < 16)))
      return MDB_MAN_NONE;
    if (j->competing || j->right || j->left || j->same || j->ties || t->leaving_stretch == 0) return b;
  } else if (j->best_found) {
    // The route leaves the straightest arc. With a new label even a bend inside the bucket's dead
    // zone is announced as slight; with the same label the bucket's answer stands.
    if (b != 0 || same_label) return b;
    return SlightOrBucket(a, b);
  } else if (!same_label) {
    return b;
  }
  // Reached when no rule above has decided. A bend of at least 33 units keeps its kind, and a
  // smaller one is silent, although the bucket would call 20 a slight right.
  return InTurnRange(a, 33, 223) ? b : 0;
}

}  // namespace

// The order of the tests is the order of precedence: a silent record beats everything, then
// ferries, roundabouts and large angles. The ramp and ordinary classifiers are called last and
// depend on large angles having been returned already.
std::uint8_t MDB_route_classify_turn(const MDB_route_turn_case* t, const MDB_route_junction* j) {
  const Angle a = t->angle;
  const std::uint8_t b = MDB_route_angle_bucket(a);
  const std::uint8_t ak = t->arriving_kind, lk = t->leaving_kind;
  const bool same_label = t->arriving_label == t->leaving_label;
  if (j->silent) return MDB_MAN_NONE;
  if (ak == MDB_ROAD_KIND_FERRY) return lk == MDB_ROAD_KIND_FERRY ? MDB_MAN_NONE : MDB_MAN_LEAVE_FERRY;
  if (lk == MDB_ROAD_KIND_FERRY) return MDB_MAN_BOARD_FERRY;
  // Staying on the ring is silent. If a ring arc lies to the right of the road taken, the exit
  // goes off to the left, and otherwise to the right.
  if (ak == MDB_ROAD_KIND_ROUNDABOUT)
    return lk == MDB_ROAD_KIND_ROUNDABOUT ? MDB_MAN_NONE
                                          : (j->right_roundabout ? MDB_MAN_ROUNDABOUT_LEFT : MDB_MAN_ROUNDABOUT_RIGHT);
  if (lk == MDB_ROAD_KIND_ROUNDABOUT) return MDB_MAN_ENTER_ROUNDABOUT;
  if (InTurnRange(a, 49, 207)) {
    // A turn just short of a full reversal counts as a U-turn if it leans towards the side from
    // which such a turn is made. In right-hand traffic 150 becomes a U-turn, where the bucket
    // alone would say sharp left.
    if (t->both_flag7 && same_label && (t->left_hand ? InTurnRange(a, 97, 128) : InTurnRange(a, 128, 159)))
      return MDB_MAN_U_TURN;
    // A new name or a real choice makes the turn worth announcing. What remains is a bend of the
    // same road without an alternative, announced only from 97 to 159, or from 96 to 160 outside a
    // bridge map.
    if (!same_label || !j->no_alternative) return b;
    if (InTurnRange(a, 97, 159) || (!t->bridge_map && InTurnRange(a, 96, 160))) return b;
    return MDB_MAN_NONE;
  }
  if (ak == MDB_ROAD_KIND_RAMP && lk != MDB_ROAD_KIND_RAMP) return ClassifyFromRamp(t, j, a);
  if (ak == MDB_ROAD_KIND_RAMP) return ClassifyRampToRamp(j, a, b);
  if (lk == MDB_ROAD_KIND_RAMP) return ClassifyOntoRamp(t, j, a, b);
  return ClassifyOrdinary(t, j, a, b, same_label);
}

// Adds the side and exit bits to the kind, so the result is a whole manoeuvre byte. A kind-0
// record replaces whatever the classifier found.
std::uint8_t MDB_route_adjust_turn(const MDB_route_turn_case* t, const MDB_route_junction* j,
                                   std::uint32_t index, std::uint8_t kind) {
  if (j->kind0) return MDB_MAN_NODE_RULE;
  const Angle a = t->angle;
  std::uint8_t byte = kind;
  if (kind == MDB_MAN_CONTINUE && t->leaving_kind == MDB_ROAD_KIND_RAMP) {
    // A continue onto a ramp is dropped shortly after another announced manoeuvre, where
    // arriving_stretch is set or the previous step is under 40 long. Otherwise it is kept with bit
    // 0x40.
    if (t->previous_kind != MDB_MAN_NONE && t->previous_kind != MDB_MAN_FROM_RAMP &&
        (t->arriving_stretch != 0 || (index > 0 && t->previous_length < 40)))
      return MDB_MAN_NONE;
    byte |= 0x40;
  } else if (kind == MDB_MAN_TO_RAMP) {
    // Chooses the side of the exit, with 0x40 for left. With ordinary roads on both sides the
    // angle decides; with arcs on the right, an ordinary road there, or nothing on the left or at
    // the same heading, makes it left; otherwise the left must be empty and the angle at least
    // 129.
    bool left = false;
    if (j->right_ramps < j->right && j->left_ramps < j->left)
      left = a >= 129;
    else if (j->right > 0)
      left = j->right_ramps < j->right || (j->left == 0 && j->same == 0);
    else
      left = j->left == 0 && a >= 129;
    if (left) byte |= 0x40;
    const int as = t->arriving_speed, ac = t->arriving_class;
    // Bit 0x80 needs a fast arriving road. Speed class 5, or 4 with road class 2, is enough if the
    // turn is within 32 of straight on; at larger angles it takes speed class 5 with road class 3.
    if (((as >= 5 || (ac >= 2 && as >= 4)) && !InTurnRange(a, 33, 223)) || (as >= 5 && ac >= 3)) byte |= 0x80;
  }
  return byte;
}

// Packs the exit number into the manoeuvre byte. The number is stored from 0, its low two bits in
// bits 6 and 7, and the far kinds stand for 4 more. A count of 6 becomes 5, so the far kind with 1
// in the top bits.
void MDB_route_number_exit(std::uint8_t* manoeuvre, std::uint32_t right_count, std::uint32_t left_count) {
  std::uint8_t kind = *manoeuvre & MDB_MAN_KIND_MASK;
  if (kind != MDB_MAN_ROUNDABOUT_RIGHT && kind != MDB_MAN_ROUNDABOUT_LEFT) return;
  std::uint32_t n = kind == MDB_MAN_ROUNDABOUT_RIGHT ? right_count : left_count;
  if (n == 0) {
    // If no exit was counted on the kind's own side, the other side's count is used and the kind
    // changes side with it, so kind and number agree. With both counts 0 the kind stays and the
    // number is 0.
    n = kind == MDB_MAN_ROUNDABOUT_RIGHT ? left_count : right_count;
    if (n != 0) kind = kind == MDB_MAN_ROUNDABOUT_RIGHT ? MDB_MAN_ROUNDABOUT_LEFT : MDB_MAN_ROUNDABOUT_RIGHT;
  }
  if (n != 0) --n;
  // Numbers from 8 up do not fit in two bits and the far kind, so a plain right or left turn is
  // given instead.
  if (n >= 8) {
    *manoeuvre = static_cast<std::uint8_t>((*manoeuvre & 0xE0) |
                                           (kind == MDB_MAN_ROUNDABOUT_RIGHT ? MDB_MAN_RIGHT : MDB_MAN_LEFT));
    return;
  }
  if (n >= 4) kind = kind == MDB_MAN_ROUNDABOUT_RIGHT ? MDB_MAN_ROUNDABOUT_RIGHT_FAR : MDB_MAN_ROUNDABOUT_LEFT_FAR;
  *manoeuvre = static_cast<std::uint8_t>((*manoeuvre & 0x20) | ((n % 4) << 6) | kind);
}

namespace {

// Steps at a change of map tie the two maps together, so the merging and relabelling code leaves
// them alone.
bool IsCrossingStep(const MDB_route_step& s) {
  const std::uint8_t k = MDB_route_step_kind(s);
  return k == MDB_MAN_LEAVE_MAP || k == MDB_MAN_ENTER_MAP;
}

// Needs i of at least 1. The length goes to the step before, so the sum of the lengths stays the
// same. Afterwards index i, and a reference to it, names the step that followed.
void RemoveStepAt(MDB_route_result* r, std::uint32_t i) {
  r->steps[i - 1].length += r->steps[i].length;
  std::memmove(r->steps + i, r->steps + i + 1, (r->step_count - i - 1) * sizeof(MDB_route_step));
  --r->step_count;
}

}  // namespace

void MDB_route_merge_steps(MDB_route_result* r) {
  if (r == nullptr || r->steps == nullptr) return;
  // After a removal i stays put, because the next step has moved into its place and must be
  // compared with the same predecessor. The bounds keep the first and the last step.
  for (std::uint32_t i = 1; i + 1 < r->step_count;) {
    const MDB_route_step& s = r->steps[i];
    const MDB_route_step& before = r->steps[i - 1];
    if (MDB_route_step_road(s) == MDB_route_step_road(before) && s.speed_class == before.speed_class &&
        MDB_route_step_kind(s) == MDB_MAN_NONE && !IsCrossingStep(before) && MDB_route_step_chain(s) == 0 &&
        (s.flags & MDB_STEP_JUNCTION_VIEW) == 0)
      RemoveStepAt(r, i);
    else
      ++i;
  }
}

// Works on the chain marks: 1 begins a chain, 2 continues it and 3 marks a step next to one. A
// chain with a manoeuvre stays and marks the step before it; one without is dissolved, so 3 1 2 3
// becomes 0 0 0 0.
void MDB_route_mark_chains(MDB_route_result* r) {
  if (r == nullptr || r->steps == nullptr) return;
  MDB_route_step* s = r->steps;
  const std::uint32_t n = r->step_count;
  const auto inside = [](std::uint32_t m) { return m == 1 || m == 2; };
  for (std::uint32_t i = 0; i < n; ++i) {
    if (MDB_route_step_chain(s[i]) != 1) continue;
    std::uint32_t end = i + 1;  // behind the run of mark 2
    bool manoeuvre = MDB_route_step_kind(s[i]) != MDB_MAN_NONE;
    while (end < n && MDB_route_step_chain(s[end]) == 2) {
      if (MDB_route_step_kind(s[end]) != MDB_MAN_NONE) manoeuvre = true;
      ++end;
    }
    if (manoeuvre) {
      if (i > 0 && MDB_route_step_chain(s[i - 1]) == 0) MDB_route_step_set_chain(s[i - 1], 3);
      continue;
    }
    // The start of a dissolved chain may still directly follow another chain. It is then that
    // chain's neighbour and gets mark 3 instead of 0.
    MDB_route_step_set_chain(s[i], i > 0 && inside(MDB_route_step_chain(s[i - 1])) ? 3 : 0);
    // The step before loses its mark 3 unless it also follows another chain, for which it must
    // keep the mark.
    if (i > 0 && MDB_route_step_chain(s[i - 1]) == 3 && !(i > 1 && inside(MDB_route_step_chain(s[i - 2]))))
      MDB_route_step_set_chain(s[i - 1], 0);
    for (std::uint32_t k = i + 1; k < end; ++k) MDB_route_step_set_chain(s[k], 0);
    // The mark behind the chain goes too. If that step stands before a later chain that stays, the
    // loop reaches that chain afterwards and sets the mark again.
    if (end < n && MDB_route_step_chain(s[end]) == 3) MDB_route_step_set_chain(s[end], 0);
  }
  // Merging comes last, since steps with a chain mark are not merged and the steps just freed of
  // one may now be.
  MDB_route_merge_steps(r);
}

void MDB_route_cancel_keeps(MDB_route_result* r) {
  if (r == nullptr || r->steps == nullptr) return;
  for (std::uint32_t i = 0; i + 1 < r->step_count; ++i) {
    const std::uint8_t next = MDB_route_step_kind(r->steps[i + 1]);
    if (next != MDB_MAN_RIGHT && next != MDB_MAN_LEFT) continue;
    const std::uint8_t sought = next == MDB_MAN_RIGHT ? MDB_MAN_KEEP_RIGHT : MDB_MAN_KEEP_LEFT;
    std::uint64_t sum = 0;
    // Walks back from the turn, adding up the distance to it. A keep of length 20, a silent step
    // of 30 and then a right turn sum to 50, so the keep right is cancelled; with 45 in place of
    // 30 the sum is 65 and it stays. The first manoeuvre met ends the walk, whichever it is.
    for (std::uint32_t k = i + 1; k-- > 0;) {
      sum += r->steps[k].length;
      if (sum > 60) break;
      const std::uint8_t kind = MDB_route_step_kind(r->steps[k]);
      if (kind == sought) {
        r->steps[k].manoeuvre = 0;
        break;
      }
      if (kind != MDB_MAN_NONE) break;
    }
  }
}

// Joins two turns at most 30 apart into one U-turn on the first of them. At least one must be the
// turn across the oncoming side: left in right-hand traffic, right in left-hand traffic. Without
// the road_flag7 callback nothing is joined.
void MDB_route_fix_short_turns(const MDB_route_step_facts* facts, bool pedestrian, MDB_route_result* r) {
  if (pedestrian || r == nullptr || r->steps == nullptr || facts == nullptr) return;
  for (std::uint32_t j = 1; j < r->step_count; ++j) {
    MDB_route_step& cur = r->steps[j];
    MDB_route_step& prev = r->steps[j - 1];
    if (prev.length > 30) continue;
    const bool left_hand = facts->left_hand != nullptr && facts->left_hand(facts->data, cur.map_id);
    const std::uint8_t turn = left_hand ? MDB_MAN_RIGHT : MDB_MAN_LEFT;
    if (MDB_route_step_kind(cur) != turn && MDB_route_step_kind(prev) != turn) continue;
    // The steps hold the angle in units of 4 in the low six bits. Multiplying by 4 and casting to
    // a byte pushes bits 6 and 7 out, so the wider mask does no harm. Two turns stored as 16 add
    // up to 128, a full reversal.
    const Angle sum = static_cast<Angle>(4 * ((cur.flags & 0xFF) + (prev.flags & 0xFF)));
    // The sum is a multiple of 4, so the two tests together take the values from 112 to 144.
    if (!InTurnRange(sum, 112, 140) && sum != 144) continue;
    if (facts->road_flag7 == nullptr || !facts->road_flag7(facts->data, &cur)) continue;
    prev.manoeuvre = static_cast<std::uint8_t>((prev.manoeuvre & 0xC0) | 0x20 | MDB_MAN_U_TURN);
    cur.manoeuvre = static_cast<std::uint8_t>(cur.manoeuvre & 0xC0);
  }
}

namespace {

bool BothBelow(Angle a, Angle b, int n) { return a < n && b < n; }
bool BothFrom(Angle a, Angle b, int n) { return a >= n && b >= n; }
// Compares kinds by number, so it depends on the order of the manoeuvre constants between slight
// right and slight left.
bool PlainTurnKind(std::uint8_t k) {
  return (k >= MDB_MAN_SLIGHT_RIGHT && k <= MDB_MAN_SLIGHT_LEFT) || k == MDB_MAN_KEEP_LEFT || k == MDB_MAN_KEEP_RIGHT;
}
bool RoundaboutExitKind(std::uint8_t k) {
  return k == MDB_MAN_ROUNDABOUT_RIGHT || k == MDB_MAN_ROUNDABOUT_LEFT || k == MDB_MAN_ROUNDABOUT_RIGHT_FAR ||
         k == MDB_MAN_ROUNDABOUT_LEFT_FAR;
}

// The manoeuvre the previous step takes over from this one; `k` is this
// step's kind and may become 0.
std::uint8_t MovePreviousKind(MDB_route_step& prev, MDB_route_step& cur, const MDB_route_relabel_case* c,
                              std::uint8_t* k) {
  const std::uint8_t p = MDB_route_step_kind(prev);
  const bool af = c->arriving_stretch != 0;
  // The low six bits of the flags are the turn angle divided by 4: a stored 16 is an angle of 64.
  const Angle pa = static_cast<Angle>(4 * (prev.flags & 0x3F));
  const Angle ca = static_cast<Angle>(4 * (cur.flags & 0x3F));
  // The end of a very short ramp is not worth a manoeuvre of its own. The step before becomes a
  // plain turn instead: a keep turns into a turn to its side, and other kinds take the bucket of
  // the step's own angle or, if that is straight, of this one's.
  if (*k == MDB_MAN_FROM_RAMP && (p == MDB_MAN_TO_RAMP || af || prev.length < 76)) {
    if (c->previous_all_ramps || c->previous_leaving_stretch || c->previous_fork) return prev.manoeuvre;
    std::uint8_t np = p == MDB_MAN_KEEP_RIGHT  ? std::uint8_t{MDB_MAN_RIGHT}
                      : p == MDB_MAN_KEEP_LEFT ? std::uint8_t{MDB_MAN_LEFT}
                                               : MDB_route_angle_bucket(pa);
    if (np == MDB_MAN_NONE) np = MDB_route_angle_bucket(ca);
    *k = MDB_MAN_NONE;
    return static_cast<std::uint8_t>((prev.manoeuvre & 0xE0) | np);
  }
  // Here the ramp ended at the previous node and the real turn follows. The previous step falls
  // silent, and this one gets a plain kind from its own angle or, if that is straight, from the
  // previous one.
  if (p == MDB_MAN_FROM_RAMP && (af || *k != MDB_MAN_NONE)) {
    if (*k != MDB_MAN_CONTINUE) {
      *k = MDB_route_angle_bucket(ca);
      if (*k == MDB_MAN_NONE) *k = MDB_route_angle_bucket(pa);
    }
    return static_cast<std::uint8_t>(prev.manoeuvre & 0xE0);
  }
  if (c->both_ramps) return prev.manoeuvre;
  std::uint8_t np = p;
  // A roundabout exit keeps its kind and number and swallows this step's manoeuvre. The branch is
  // empty because np already holds the kind and `k` is cleared behind the chain.
  if (RoundaboutExitKind(p)) {
  } else if (PlainTurnKind(*k) && ((af && (BothBelow(pa, ca, 80) || BothFrom(pa, ca, 177))) ||
                                   BothBelow(pa, ca, 48) || BothFrom(pa, ca, 209))) {
    np = *k;
  } else if (*k == MDB_MAN_ENTER_ROUNDABOUT && p == (c->left_hand ? MDB_MAN_KEEP_LEFT : MDB_MAN_KEEP_RIGHT)) {
    np = MDB_MAN_ENTER_ROUNDABOUT;
  } else if (*k == MDB_MAN_TO_RAMP && p >= MDB_MAN_RIGHT && p <= MDB_MAN_LEFT) {
  } else if (*k != MDB_MAN_NONE && !PlainTurnKind(*k) && *k != MDB_MAN_CONTINUE &&
             (p <= MDB_MAN_CONTINUE || p == MDB_MAN_KEEP_LEFT || p == MDB_MAN_KEEP_RIGHT)) {
    np = *k;
  } else {
    // No rule joins the two, so both keep what they have. This return must come before `k` is
    // cleared.
    return prev.manoeuvre;
  }
  *k = MDB_MAN_NONE;
  // A joined manoeuvre stands for two bends, so a slight turn is raised to a full one.
  if (np == MDB_MAN_SLIGHT_RIGHT) np = MDB_MAN_RIGHT;
  if (np == MDB_MAN_SLIGHT_LEFT) np = MDB_MAN_LEFT;
  if (np != MDB_MAN_TO_RAMP) return static_cast<std::uint8_t>((prev.manoeuvre & 0xE0) | np);
  // The exit's side and exit bits go with it.
  std::uint8_t byte = static_cast<std::uint8_t>((cur.manoeuvre & 0xE0) | MDB_MAN_TO_RAMP);
  if ((p >= MDB_MAN_SHARP_LEFT && p <= MDB_MAN_SLIGHT_LEFT) || p == MDB_MAN_KEEP_LEFT) byte |= 0x40;
  // The side and exit bits have moved to the previous step, so they are taken off this one; the
  // relabelling later keeps whatever upper bits it finds here.
  cur.manoeuvre &= MDB_MAN_KIND_MASK;
  return byte;
}

}  // namespace

// Writes the new manoeuvre into step i and decides whether it belongs to the step before. The
// result is a set of bits telling the caller whether the previous step changed and whether step i
// is gone; after a removal index i names the following step.
int MDB_route_relabel_step(MDB_route_result* r, std::uint32_t i, const MDB_route_relabel_case* c) {
  if (r == nullptr || r->steps == nullptr || c == nullptr || i == 0 || i >= r->step_count) return 0;
  MDB_route_step& prev = r->steps[i - 1];
  MDB_route_step& cur = r->steps[i];
  if (IsCrossingStep(prev) || IsCrossingStep(cur)) return 0;
  cur.manoeuvre = c->manoeuvre;
  std::uint8_t k = static_cast<std::uint8_t>(c->manoeuvre & MDB_MAN_KIND_MASK);
  const std::uint8_t before = prev.manoeuvre;
  const std::uint8_t p = MDB_route_step_kind(prev);
  const bool af = c->arriving_stretch != 0;
  // A previous step that is long enough, or a named road ahead of a plain
  // junction, keeps its own manoeuvre.
  bool relabel = !((!af && c->leaving_stretch) || p == MDB_MAN_NONE || p == MDB_MAN_ENTER_ROUNDABOUT ||
                   p == MDB_MAN_FLAG5_CHANGE || (c->arriving_named && c->arriving_kind != MDB_ROAD_KIND_RAMP));
  // Without an arriving stretch the previous step must be at most 100 long and shorter than this
  // one, or the two nodes are too far apart to be one manoeuvre.
  if (relabel && !af && (prev.length >= 101 || prev.length >= cur.length)) relabel = false;
  if (relabel && !(p == MDB_MAN_CONTINUE && k == MDB_MAN_NONE)) {
    // A continue ahead of a real manoeuvre says nothing more. The mask 0xA0 clears its kind and
    // its ramp bit 0x40 and leaves the other two bits.
    if (p == MDB_MAN_CONTINUE)
      prev.manoeuvre = static_cast<std::uint8_t>(prev.manoeuvre & 0xA0);
    else
      prev.manoeuvre = MovePreviousKind(prev, cur, c, &k);
    if (af || !c->arriving_named) prev.manoeuvre |= 0x20;
  }
  // A change of flag 5 is announced only if nothing else is. Bit 0x40 tells the direction: clear
  // when the flag begins, set when it ends.
  if (k == MDB_MAN_NONE && c->previous_flag5 != c->current_flag5 && !c->silent) {
    k = MDB_MAN_FLAG5_CHANGE;
    cur.manoeuvre = static_cast<std::uint8_t>((cur.manoeuvre & ~0x40) | (c->current_flag5 ? 0 : 0x40));
  }
  if (c->announce && k == MDB_MAN_NONE && !c->previous_flag8 && c->current_flag8 && !c->silent) k = MDB_MAN_CONTINUE;
  cur.flags = (cur.flags & ~MDB_STEP_ROAD_FLAG8) | (c->current_flag8 ? std::uint32_t{MDB_STEP_ROAD_FLAG8} : 0u);
  cur.manoeuvre = static_cast<std::uint8_t>((cur.manoeuvre & 0xE0) | k);
  // Bit 0x20 is left out of the comparison, so setting it alone is not reported as a change of the
  // previous step.
  const int out = ((prev.manoeuvre ^ before) & ~0x20) != 0 ? MDB_RELABEL_PREVIOUS_CHANGED : 0;
  // The same conditions as in MDB_route_merge_steps, including that the last step stays. `cur`
  // refers to another step after the removal, so the function returns at once.
  if (MDB_route_step_road(cur) == MDB_route_step_road(prev) && i + 1 < r->step_count &&
      cur.speed_class == prev.speed_class && k == MDB_MAN_NONE && MDB_route_step_chain(cur) == 0 &&
      (cur.flags & MDB_STEP_JUNCTION_VIEW) == 0) {
    RemoveStepAt(r, i);
    return out | MDB_RELABEL_STEP_REMOVED;
  }
  if ((k == MDB_MAN_NONE || k == MDB_MAN_CONTINUE) && MDB_route_step_kind(prev) != MDB_MAN_NONE && c->current_named &&
      ((c->arriving_stretch & 0x10) != 0 || !c->arriving_named))
    prev.manoeuvre |= 0x20;
  return out;
}

namespace {

// Bounds the walk around a ring, so that damaged or unusual data cannot keep it going; after 64
// nodes the count is given up with status 1.
constexpr std::uint32_t kRingNodes = 64;
constexpr std::uint32_t kRingArcs = 30;

// A node of the map with its arcs.
struct TurnNode {
  MDB_route_group group;
  MDB_route_node at;
  MDB_route_arc arcs[kRingArcs];
  std::uint32_t count = 0, restr = 0;
  int Read(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, std::uint32_t node) {
    return mdb::route::ReadNodeArcs(desc, ctl, node, &group, &at, arcs, kRingArcs, &count, &restr);
  }
};

bool RingRoad(const MDB_route_ring_query* q, std::uint32_t road) {
  return q->is_roundabout != nullptr && q->is_roundabout(q->data, road);
}

}  // namespace

// Walks the ring from the entry node to the exit node and counts the nodes that have a road on the
// right and on the left. Two roads on one side of a node count once. The counts hold for status 0;
// other results may leave them partly filled.
int MDB_route_count_roundabout_exits(const MDB_route_result* r, std::uint32_t index,
                                     const MDB_route_ring_query* q, std::uint32_t* right_count,
                                     std::uint32_t* left_count) {
  if (r == nullptr || q == nullptr || right_count == nullptr || left_count == nullptr) return 1;
  *right_count = *left_count = 0;
  if (r->steps == nullptr || index + 1 >= r->step_count) return 1;
  const MDB_route_step& step = r->steps[index];
  const std::uint32_t ring = MDB_route_step_road(step);
  if (ring == 0xFFFFFF) return 1;
  const bool against = (step.flags & MDB_STEP_AGAINST) != 0;
  const std::uint32_t first = MDB_route_step_node(step);
  const std::uint32_t last = MDB_route_step_node(r->steps[index + 1]);
  const std::uint32_t exit_road = MDB_route_step_road(r->steps[index + 1]);
  // A route that starts on the ring has no entry road at its first node, so exits there count and
  // a missing arriving arc is accepted.
  const bool inside = q->start_road != -1;
  std::uint32_t node = first;
  for (std::uint32_t n = 0; n < kRingNodes; ++n) {
    TurnNode walk;
    if (const int st = walk.Read(q->desc, q->ctl, node)) return st;
    MDB_route_arc* arcs = walk.arcs;
    const std::uint32_t count = walk.count;
    const bool at_last = node == last;
    std::uint32_t cont = 0, arr = 0;
    // The way on is the ring's arc in the step's direction and the way in the one against it. Both
    // must be known, so that the ring itself is not counted as an exit.
    bool has_cont = MDB_route_find_arc_dir(arcs, count, ring, against, &cont) == 0;
    bool has_arr = MDB_route_find_arc_dir(arcs, count, ring, !against, &arr) == 0;
    if (!has_arr && n == 0 && inside)
      has_arr = MDB_route_find_arc(arcs, count, static_cast<std::uint32_t>(q->start_road), &arr) == 0;
    // A ring drawn as several roads: at the node where the ring's road
    // begins, the ring arrives on the road before it.
    if (!has_arr)
      for (std::uint32_t k = 0; k < count && !has_arr; ++k)
        if ((!has_cont || k != cont) && arcs[k].road != ring && RingRoad(q, arcs[k].road)) {
          arr = k;
          has_arr = true;
        }
    if (!has_cont)
      for (std::uint32_t k = 0; k < count && !has_cont; ++k)
        if ((!has_arr || k != arr) && RingRoad(q, arcs[k].road)) {
          cont = k;
          has_cont = true;
        }
    // At the exit node the ring may end without a further arc; before it, that means the walk has
    // lost the ring.
    if (!has_cont && !at_last) return 1;
    if (!has_arr && !inside) return 1;
    if (has_cont && (n > 0 || inside)) {
      const std::uint8_t c = arcs[cont].heading;
      bool right = false, left = false;
      for (std::uint32_t k = 0; k < count; ++k) {
        const MDB_route_arc& arc = arcs[k];
        if (k == cont || (has_arr && k == arr) || arc.road == ring) continue;
        if (!TurnArcUsable(arc, q->pedestrian)) continue;
        // The road the route leaves by counts even if its access is barred, because the number
        // must include the exit taken.
        if (arc.road != exit_road && (MDB_route_arc_access(arc) & q->barred_access) != 0) continue;
        if (at_last && RingRoad(q, arc.road)) continue;
        const Angle m = TurnDiff(arc.heading, c);
        // Measured against the way on around the ring. Angles below 112 are right and above 144
        // left; the nearly opposite ones between go right in right-hand traffic and left in
        // left-hand traffic, so 128 depends on the map.
        if (m < 112 || (m <= 144 && !q->left_hand))
          right = true;
        else
          left = true;
      }
      *right_count += right ? 1 : 0;
      *left_count += left ? 1 : 0;
    }
    if (at_last) return 0;
    node = arcs[cont].target;
    if (node == first || node == MDB_ROUTE_NO_NODE) return 1;
  }
  return 1;
}

namespace {

// The heading towards an arc's target node, for arcs of one heading byte.
std::uint8_t BearingToTarget(const MDB_route_junction_ctx* jc, const scposn_type& from, const MDB_route_arc& arc) {
  // Tries the callback first, then the bearing to the target node, and falls back on the arc's
  // stored heading byte where neither can be had.
  if (jc->real_heading != nullptr) {
    std::uint8_t h = 0;
    if (jc->real_heading(jc->data, &from, &arc, &h) == 0) return h;
  }
  if (arc.target == MDB_ROUTE_NO_NODE) return arc.heading;
  MDB_route_group group;
  MDB_route_node at;
  MDB_route_arc none[1];
  std::uint32_t count = 0, restr = 0;
  if (mdb::route::ReadNodeArcs(jc->desc, jc->ctl, arc.target, &group, &at, none, 1, &count, &restr) != 0)
    return arc.heading;
  const scposn_type to{at.lat, at.lon};
  return MDB_route_heading(&from, &to);
}

// Chain records at the junction: a kind-12 chain that begins with this turn
// and goes on along the route ahead, or a kind-13 record one of whose road
// and node pairs is the arriving road into this node.
void ChainRecord(const MDB_route_restr& rec, const MDB_route_chain_ahead& ahead, std::uint32_t node, std::uint32_t from,
                 std::uint32_t to, std::uint32_t arriving_road, std::uint32_t leaving_road, MDB_route_junction* j) {
  // The first three nodes and two roads of a kind-12 record must be exactly this turn. The rest is
  // compared with the route ahead: with 5 nodes, two more nodes and roads must agree, and
  // chain_countdown becomes 2. If the route ahead is too short, nothing matches.
  if (rec.kind == 12 && rec.node_count >= 3 && rec.nodes[0] == from && rec.nodes[1] == node && rec.nodes[2] == to &&
      rec.roads[0] == static_cast<std::int32_t>(arriving_road) && rec.roads[1] == static_cast<std::int32_t>(leaving_road)) {
    const std::uint32_t further = rec.node_count - 3u;
    if (further > ahead.count) return;
    for (std::uint32_t m = 0; m < further; ++m)
      if (ahead.nodes[m] != rec.nodes[3 + m] || static_cast<std::int32_t>(ahead.roads[m]) != rec.roads[2 + m]) return;
    j->chain_match = 1;
    j->chain_countdown = static_cast<std::uint8_t>(further);
    return;
  }
  if (rec.kind != 13) return;
  // In a kind-13 record a single pair is enough, so the turn may lie anywhere along it. A record
  // valid both ways also matches with the two nodes exchanged, and the countdown stays 0.
  for (std::uint32_t m = 0; m + 1 < rec.node_count; ++m) {
    if (rec.roads[m] != static_cast<std::int32_t>(arriving_road)) continue;
    if ((rec.nodes[m] == from && rec.nodes[m + 1] == node) ||
        (rec.both_ways && rec.nodes[m] == node && rec.nodes[m + 1] == from)) {
      j->chain_match = 1;
      return;
    }
  }
}

}  // namespace

namespace {

// Two arcs this close in heading at one place are one road in two maps (a
// road along a map's edge is held by both); the crossing angle the
// assembly gives such a place comes in steps of 4.
constexpr std::uint8_t kSameRoadHeadings = 4;

bool NearHeading(std::uint8_t a, std::uint8_t b, std::uint8_t within) {
  // The byte difference wraps, so the second test catches headings just to the left: 254 against 1
  // gives 253, which is within 4.
  const std::uint8_t d = static_cast<std::uint8_t>(a - b);
  return d <= within || d >= 256 - within;
}

// The other maps' arcs at a boundary node behind the node's own `count`
// ones, but those that go where an arc already there goes; ordinary roads
// with their own headings. The number of arcs now.
std::uint32_t OtherMapsArcs(const MDB_route_junction_ctx* jc, const MDB_route_node& at, MDB_route_arc* arcs,
                            std::uint32_t count, std::uint8_t* kinds, std::uint8_t* real) {
  if (jc->other_maps == nullptr || count >= kRingArcs) return count;
  MDB_route_arc more[kRingArcs];
  std::uint32_t got = 0;
  if (jc->other_maps(jc->other_data, &at, more, kRingArcs - count, &got) != 0) return count;
  std::uint32_t n = count;
  for (std::uint32_t k = 0; k < got && n < kRingArcs; ++k) {
    if (more[k].target == MDB_ROUTE_NO_NODE) continue;
    bool known = false;
    // The search runs to n and not to count, so two other maps holding the same road add it once.
    for (std::uint32_t i = 0; i < n && !known; ++i) known = NearHeading(arcs[i].heading, more[k].heading, kSameRoadHeadings);
    if (known) continue;
    arcs[n] = more[k];
    kinds[n] = 0;
    real[n] = more[k].heading;
    ++n;
  }
  return n;
}

// The arc that goes back where the route came from (`back`, an arc's
// heading byte): the way in, held here by another map or by this map's
// own copy of a road along its edge; -1 none.
std::int32_t ArcBackFrom(const MDB_route_arc* arcs, std::uint32_t count, std::uint8_t back) {
  std::int32_t best = -1;
  // Starting one above 8 means that an arc may be at most 8 units away, twice the tolerance for
  // one road. Of equally near arcs the first is kept.
  std::uint8_t gap = 2 * kSameRoadHeadings + 1;
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint8_t d = static_cast<std::uint8_t>(arcs[k].heading - back);
    const std::uint8_t g = d < 128 ? d : static_cast<std::uint8_t>(256 - d);
    if (g < gap) {
      gap = g;
      best = static_cast<std::int32_t>(k);
    }
  }
  return best;
}

}  // namespace

// Reads the node, finds the route's two arcs, takes the marks from the node's records, adds the
// arcs of neighbouring maps and then hands over to MDB_route_count_junction. The order matters:
// the marks must be in `j` before the counting, and the arc indexes must not move, so foreign arcs
// are appended behind.
int MDB_route_analyse_junction(const MDB_route_junction_ctx* jc, std::uint32_t node, scposn_type* position_out,
                               std::uint8_t arrival_angle, std::uint32_t arriving_road, bool arriving_reverse,
                               std::uint8_t arriving_kind, std::uint32_t leaving_road, bool leaving_reverse,
                               std::uint8_t leaving_kind, MDB_route_junction* j, bool* single_arriving,
                               bool* single_leaving) {
  if (jc == nullptr || j == nullptr) return 1;
  std::memset(j, 0, sizeof *j);
  j->node = node;
  TurnNode read;
  if (const int st = read.Read(jc->desc, jc->ctl, node)) return st;
  const MDB_route_group& group = read.group;
  const MDB_route_node& at = read.at;
  MDB_route_arc* arcs = read.arcs;
  const std::uint32_t count = read.count, restr = read.restr;
  const scposn_type here{at.lat, at.lon};
  if (position_out != nullptr) *position_out = here;
  std::uint8_t kinds[kRingArcs] = {};
  std::uint32_t on_arriving = 0, on_leaving = 0;
  std::int32_t arriving = -1, leaving = -1;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint8_t kind = jc->road_kind != nullptr ? jc->road_kind(jc->data, arcs[k].road) : 0;
    // For pedestrians a roundabout is an ordinary road, so its arcs are not counted as ring arcs.
    if (jc->pedestrian && kind == MDB_ROAD_KIND_ROUNDABOUT) kind = 0;
    kinds[k] = kind;
    const bool against = (arcs[k].flags & MDB_ARC_AGAINST) != 0;
    if (arcs[k].road == arriving_road) {
      ++on_arriving;
      // The arriving arc points back along the way in, so its direction must be the opposite of
      // the travel; the leaving arc below must have the same one. This tells the two arcs of a
      // road passing through the node apart.
      if (arriving < 0 && against != arriving_reverse) arriving = static_cast<std::int32_t>(k);
    }
    if (arcs[k].road == leaving_road) {
      ++on_leaving;
      if (leaving < 0 && against == leaving_reverse) leaving = static_cast<std::int32_t>(k);
    }
  }
  if (single_arriving != nullptr) *single_arriving = on_arriving == 1;
  if (single_leaving != nullptr) *single_leaving = on_leaving == 1;

  // Node records that name this turn: forks, silent nodes and kind-0 marks.
  if (restr != 0 && (at.flags & MDB_NODE_RESTRICTED) != 0 && arriving_kind != 0 && arriving >= 0 && leaving >= 0) {
    MDB_route_restr_iter it;
    MDB_route_restr rec;
    int st = MDB_route_restr_first(jc->desc, jc->ctl, &group, node, restr, &it, &rec);
    for (std::uint32_t guard = 0; st == 0 && guard < 256; ++guard) {
      if (rec.node_count == 3 && rec.nodes[0] == arcs[arriving].target && rec.nodes[1] == node &&
          rec.nodes[2] == arcs[leaving].target && rec.roads[0] == static_cast<std::int32_t>(arriving_road) &&
          rec.roads[1] == static_cast<std::int32_t>(leaving_road)) {
        if (rec.kind == 7 && (rec.subtype != 0 || jc->fork_switch)) j->fork = 1;
        if (rec.kind == 15 && rec.subtype == 0) j->silent = 1;
        if (rec.kind == 0 && (rec.subtype & 1) != 0) j->kind0 = 1;
      }
      // A new chain is looked for only while no earlier one is being counted down, and the first
      // match is kept.
      if (jc->chain != nullptr && jc->chain->countdown == 0 && !j->chain_match)
        ChainRecord(rec, *jc->chain, node, arcs[arriving].target, arcs[leaving].target, arriving_road, leaving_road, j);
      st = MDB_route_restr_next(&it, &rec);
    }
    // Status 3 is the ordinary end of the records; other non-zero results are errors and are
    // passed on.
    if (st != 0 && st != 3) return st;
  }

  // Arcs of one heading byte are parted by the headings of their shapes.
  std::uint8_t real[kRingArcs];
  // Real headings cost extra lookups, so they are worked out only if two of the node's own arcs
  // share a byte, and then for all of them, since any of them may be compared.
  bool equal = false;
  for (std::uint32_t a = 0; a < count; ++a)
    for (std::uint32_t b = a + 1; b < count; ++b) equal = equal || arcs[a].heading == arcs[b].heading;
  if (equal)
    for (std::uint32_t k = 0; k < count; ++k) real[k] = BearingToTarget(jc, here, arcs[k]);
  // At a boundary node the junction goes on in the maps beside.
  const std::uint32_t all = (at.flags & MDB_NODE_BOUNDARY) ? OtherMapsArcs(jc, at, arcs, count, kinds, real) : count;
  // At a boundary the way in may be held by another map. The leaving heading less the turn is the
  // direction of travel, and 128 more points back: leaving at 128 with a turn of 64 gives 192.
  if (arriving < 0 && (at.flags & MDB_NODE_BOUNDARY) && leaving >= 0)
    arriving = ArcBackFrom(arcs, all, static_cast<std::uint8_t>(arcs[leaving].heading - arrival_angle + 128));
  MDB_route_junction_arcs in{};
  // These arcs are this function's own copy, so the headings moved apart during the counting do
  // not reach the caller.
  in.arcs = arcs;
  in.count = all;
  in.own = count;
  in.kinds = kinds;
  in.real_headings = equal ? real : nullptr;
  in.arriving = arriving;
  in.leaving = leaving;
  in.turn_angle = arrival_angle;
  in.arriving_kind = arriving_kind;
  in.leaving_kind = leaving_kind;
  in.any_arc = jc->pedestrian;
  MDB_route_count_junction(&in, j);
  return 0;
}

namespace {

// Node `offset` and its arcs of road `road`.
int ArcsOfRoad(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, std::uint32_t offset, std::uint32_t road,
               MDB_route_node* node, MDB_route_arc* arcs, std::uint32_t* count) {
  MDB_route_group group{};
  MDB_route_arc all[32];
  std::uint32_t n = 0, restr = 0;
  if (const int st = mdb::route::ReadNodeArcs(desc, ctl, offset, &group, node, all, 30, &n, &restr)) return st;
  *count = 0;
  // The output is filled without a check, so the caller's array must hold the 30 arcs that may be
  // read. Arcs without a target node are dropped.
  for (std::uint32_t i = 0; i < n; ++i)
    if ((all[i].road & 0xFFFFFF) == road && all[i].target != MDB_ROUTE_NO_NODE) arcs[(*count)++] = all[i];
  return 0;
}

}  // namespace

// Adds a step at the next node along a road, behind the given step or, going backward, before it.
// Status 0 also covers the case where no step is needed, 1 means that no fitting arc or neighbour
// step exists, 2 that the work area is full; read errors are passed on.
int MDB_route_insert_arc_step(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, MDB_route_result* r,
                              std::uint32_t* index, const void* work_end, bool forward) {
  if (desc == nullptr || r == nullptr || index == nullptr || r->steps == nullptr) return 1;
  const std::uint32_t i = *index;
  if (i >= r->step_count || (forward ? i + 1 >= r->step_count : i == 0)) return 1;
  MDB_route_step& here = r->steps[i];
  const MDB_route_step& near = forward ? r->steps[i + 1] : r->steps[i - 1];
  const MDB_route_step& along = forward ? here : r->steps[i - 1];
  const std::uint32_t road = MDB_route_step_road(along);
  const bool against = (along.flags & MDB_STEP_AGAINST) != 0;
  MDB_route_node node{};
  MDB_route_arc arcs[30];
  std::uint32_t count = 0;
  if (const int st = ArcsOfRoad(desc, ctl, MDB_route_step_node(here), road, &node, arcs, &count)) return st;
  // Forward the arc on in the step's direction; backward the arc back along
  // the step before.
  const MDB_route_arc* arc = nullptr;
  for (std::uint32_t k = 0; k < count && arc == nullptr; ++k)
    if (((arcs[k].flags & MDB_ARC_AGAINST) != 0) == (forward ? against : !against)) arc = &arcs[k];
  if (arc == nullptr) return 1;
  // The neighbouring step already stands at the arc's end in the same map, so there is no node
  // between them to add.
  if (arc->target == MDB_route_step_node(near) && near.map_id == here.map_id) return 0;
  if (reinterpret_cast<const std::uint8_t*>(r->steps + r->step_count + 1) > static_cast<const std::uint8_t*>(work_end))
    return 2;
  MDB_route_step add{};
  add.map_id = here.map_id;
  mdb::route::Put24(add.road, road);
  mdb::route::Put24(add.node, arc->target);
  add.speed_class = along.speed_class;
  add.sub_step = along.sub_step;
  add.mph = along.mph;
  add.flags = (against ? std::uint32_t{MDB_STEP_AGAINST} : 0u) | ((arc->speed & MDB_ARC_LOOK_AHEAD) ? std::uint32_t{MDB_STEP_LOOK_AHEAD} : 0u);
  const std::uint32_t arc_units = mdb::route::MetresToUnits(arc->length);
  MDB_route_node far{};
  MDB_route_arc next[30];
  std::uint32_t next_count = 0;
  // Read before the first change to the steps, so that a failure leaves the route as it was.
  if (const int st = ArcsOfRoad(desc, ctl, arc->target, road, &far, next, &next_count)) return st;
  if (forward) {
    // The stretch is divided at the new node. A step of 500 with an arc of 200 keeps 200 and the
    // new step gets 300; backward, the step before keeps 300 and the new one gets 200.
    add.length = here.length > arc_units ? here.length - arc_units : 0;
    here.length = arc_units;
  } else {
    MDB_route_step& before = r->steps[i - 1];
    if (arc_units < before.length) {
      add.length = arc_units;
      before.length -= arc_units;
    }
    add.lat = far.lat;
    add.lon = far.lon;
  }
  // The turn at the new node: the arc going on against the other one.
  const MDB_route_arc* on = nullptr;
  const MDB_route_arc* other = nullptr;
  for (std::uint32_t k = 0; k < next_count; ++k) {
    const bool same = ((next[k].flags & MDB_ARC_AGAINST) != 0) == against;
    if (same && on == nullptr)
      on = &next[k];
    else if (!same && other == nullptr)
      other = &next[k];
  }
  // The turn is the way on against the way in reversed. Arcs at 70 and 192 give 6, stored as 1.
  // The cast to a byte comes before the division so that a negative difference wraps first.
  if (on != nullptr && other != nullptr)
    add.flags |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(on->heading - other->heading + 128) / 4) & 0x3F;
  const std::uint32_t at = forward ? i + 1 : i;
  std::memmove(r->steps + at + 1, r->steps + at, sizeof(MDB_route_step) * (r->step_count - at));
  r->steps[at] = add;
  ++r->step_count;
  // The given step has moved up by one, and the caller's index follows it.
  if (!forward) ++*index;
  return 0;
}

namespace {

constexpr std::uint32_t kKeepWalkUnits = 428000;  // about 3994 m
constexpr std::uint32_t kKeepWalkNodes = 256;

// The earlier junction explains the keep when its ramps lie on one side
// only and all its arcs on either side are ramps: the kind it takes there.
std::uint8_t EarlierKeep(std::uint8_t kind, const MDB_route_junction& e) {
  // Equal ramp counts also cover no ramps at all. The fast and important roads required here, and
  // sides made up of ramps alone, keep small junctions from taking over the keep.
  if (e.left_ramps == e.right_ramps || e.same_ramps != 0 || e.largest_speed_class < 3 ||
      e.largest_road_class < 3 || e.left_ramps != e.left || e.right_ramps != e.right)
    return 0;
  // A keep right after an exit to the right is announced at the exit as a
  // keep left, and the mirror image (the ramps lie on one side of the exit).
  if (kind == MDB_MAN_KEEP_RIGHT && e.right_ramps != 0 && e.left_ramps == 0) return MDB_MAN_KEEP_LEFT;
  if (kind == MDB_MAN_KEEP_LEFT && e.left_ramps != 0 && e.right_ramps == 0) return MDB_MAN_KEEP_RIGHT;
  return MDB_MAN_NONE;
}

}  // namespace

// Walks back from a keep, arc by arc, to the first junction with a real choice. If EarlierKeep
// accepts that junction, a keep is announced there too, on the silent step standing at it or on a
// new step put in. Status 0 covers both success and nothing to do, and new_step tells whether the
// list grew.
int MDB_route_keep_split(const MDB_route_junction_ctx* jc, const MDB_route_junction* junction,
                         std::uint8_t arriving_kind, MDB_route_result* r, std::uint32_t* index,
                         const void* work_end, bool* new_step) {
  if (new_step != nullptr) *new_step = false;
  if (jc == nullptr || junction == nullptr || r == nullptr || r->steps == nullptr || index == nullptr) return 1;
  const std::uint32_t i = *index;
  if (i == 0 || i >= r->step_count || IsCrossingStep(r->steps[i])) return 0;
  const std::uint8_t kind = MDB_route_step_kind(r->steps[i]);
  if ((kind != MDB_MAN_KEEP_LEFT && kind != MDB_MAN_KEEP_RIGHT) || !junction->arriving_found ||
      junction->arriving.length >= kKeepWalkUnits || MDB_route_arc_speed_class(junction->arriving) < 3 ||
      (arriving_kind != 0 && arriving_kind != 1 && arriving_kind != 3))
    return 0;
  std::uint32_t total = mdb::route::MetresToUnits(junction->arriving.length);
  std::uint32_t since_step = total;  // back from step j+1's node
  std::uint32_t node = junction->arriving.target;
  std::uint32_t j = i - 1;
  for (std::uint32_t guard = 0; total < kKeepWalkUnits && guard < kKeepWalkNodes; ++guard) {
    MDB_route_step& sj = r->steps[j];
    // The node is step j's own, where the route may change roads, or one
    // that step j's stretch passes.
    const bool at_step = MDB_route_step_node(sj) == node && sj.map_id == r->steps[j + 1].map_id;
    // An earlier manoeuvre or the start of the route ends the search. As j is then above 0, the
    // step before can be read and the --j below cannot run under.
    if (at_step && (sj.manoeuvre != 0 || j == 0)) return 0;
    const MDB_route_step& from = at_step ? r->steps[j - 1] : sj;
    const std::uint32_t road = MDB_route_step_road(sj), arriving_road = MDB_route_step_road(from);
    const bool against = (sj.flags & MDB_STEP_AGAINST) != 0;
    const bool arriving_against = (from.flags & MDB_STEP_AGAINST) != 0;
    MDB_route_node at{};
    MDB_route_arc arcs[30];
    std::uint32_t count = 0;
    const MDB_route_arc* back = nullptr;
    const MDB_route_arc* on = nullptr;
    if (const int st = ArcsOfRoad(jc->desc, jc->ctl, node, arriving_road, &at, arcs, &count)) return st;
    // The arc is copied because a second read for a different leaving road overwrites the array it
    // was found in.
    MDB_route_arc back_arc{};
    for (std::uint32_t k = 0; k < count && back == nullptr; ++k)
      if (((arcs[k].flags & MDB_ARC_AGAINST) != 0) != arriving_against) back_arc = arcs[k], back = &back_arc;
    if (road != arriving_road) {
      if (const int st = ArcsOfRoad(jc->desc, jc->ctl, node, road, &at, arcs, &count)) return st;
    }
    for (std::uint32_t k = 0; k < count && on == nullptr; ++k)
      if (((arcs[k].flags & MDB_ARC_AGAINST) != 0) == against) on = &arcs[k];
    const Angle turn = on != nullptr && back != nullptr ? static_cast<Angle>(on->heading - back->heading + 128) : 0;
    const auto kind_of = [&](std::uint32_t rd) {
      return jc->road_kind != nullptr ? jc->road_kind(jc->data, rd) : std::uint8_t{0};
    };
    MDB_route_junction e{};
    scposn_type position{};
    if (const int st = MDB_route_analyse_junction(jc, node, &position, turn, arriving_road, arriving_against,
                                                  kind_of(arriving_road), road, against, kind_of(road), &e, nullptr,
                                                  nullptr))
      return st;
    // The first node with another usable arc and more than one way ahead decides the matter,
    // whatever the outcome; nodes without a choice are passed over.
    if (!e.no_alternative && e.ahead > 1) {
      if (IsCrossingStep(sj) || (j > 0 && MDB_route_step_kind(r->steps[j - 1]) == MDB_MAN_LEAVE_MAP)) return 0;
      const std::uint8_t earlier = EarlierKeep(kind, e);
      if (earlier == 0) return 0;
      if (at_step) {
        sj.manoeuvre = static_cast<std::uint8_t>((sj.manoeuvre & 0xE0) | earlier);
        return 0;
      }
      if (reinterpret_cast<const std::uint8_t*>(r->steps + r->step_count + 1) > static_cast<const std::uint8_t*>(work_end))
        return 2;
      MDB_route_step add = sj;
      mdb::route::Put24(add.node, node);
      add.lat = position.lat;
      add.lon = position.lon;
      add.manoeuvre = earlier;
      // The new step takes the distance walked back since the following step's node. With arcs of
      // 300 and 200 in a step of 900 it gets 500 and the old one keeps 400. The limit keeps the
      // subtraction below from wrapping.
      add.length = since_step < sj.length ? since_step : sj.length;
      add.time = add.cost = 0;
      const MDB_route_arc& speed = on != nullptr ? *on : *back;
      add.speed_class = static_cast<std::uint8_t>(MDB_route_arc_speed_class(speed));
      add.sub_step = speed.speed & 7;
      add.mph = (speed.speed & MDB_ARC_SPEED_MPH) != 0 ? 1 : 0;
      add.flags = (turn / 4u) | (against ? std::uint32_t{MDB_STEP_AGAINST} : 0u) |
                  ((speed.speed & MDB_ARC_LOOK_AHEAD) != 0 ? std::uint32_t{MDB_STEP_LOOK_AHEAD} : 0u);
      sj.flags &= ~MDB_STEP_NO_CHOICE;
      sj.length -= add.length;
      std::memmove(r->steps + j + 2, r->steps + j + 1, sizeof(MDB_route_step) * (r->step_count - j - 1));
      r->steps[j + 1] = add;
      ++r->step_count;
      // The insertion lies before the keep, so the caller's index must move with it.
      ++*index;
      if (new_step != nullptr) *new_step = true;
      return 0;
    }
    if (!e.arriving_found) return 0;
    const std::uint32_t units = mdb::route::MetresToUnits(e.arriving.length);
    total += units;
    node = e.arriving.target;
    // Back along step j's stretch, or (from step j's node) along the one before.
    if (at_step) {
      // The next stretch belongs to the step before, so the distance starts afresh from the node
      // just left, while `total` goes on towards the overall limit.
      --j;
      since_step = units;
    } else {
      since_step += units;
    }
  }
  return 0;
}
