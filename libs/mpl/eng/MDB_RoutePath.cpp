// The lines of a calculated route: every polyline of every road on the path,
// turned to the direction of travel, the first cut at the start position and
// the last at the end position; polylines outside the search box are
// skipped. A packed road is one network line, so the polyline indexes of a
// packed path are 0; indexes beyond the road's polylines or points are
// refused (status 1).

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Hands out a calculated route one polyline per call, so a caller runs MDB_route_lines_first once
// and then MDB_route_lines_next with the same path and state. A path of kind 1 goes to NextPacked,
// which has a single line to give; the others go to NextClassic, which resumes from the road,
// reference and distance kept in the state. NextRoad loads a road and measures where the start or
// end position lies along it. SegmentAt turns such a distance into a segment, and Cut trims the
// polyline there.
std::int32_t RouteCosine(std::int32_t lat) {
  const std::int32_t c = MDB_cos(lat);
  return c == 0 ? 1 : c;
}

// The cosine is a fixed-point factor with 31 fraction bits: with c = 0x40000000 a longitude
// difference of 1000 counts as 500. The product needs 64 bits before the shift.
std::uint32_t RouteSegment(const scposn_type& a, const scposn_type& b, std::int32_t c) {
  return Hypot((std::int64_t{LonDelta(a.lon, b.lon)} * c) >> 31, std::int64_t{b.lat} - a.lat);
}

void ReversePoints(MDB_poly_type* poly) { std::reverse(poly->points, poly->points + poly->count); }

void Rebound(MDB_poly_type* poly) {
  // An empty polyline has no first point to start the box from, so its bounds stay as they were.
  if (!poly->count) return;
  poly->bounds = {poly->points[0].lat, poly->points[0].lon, poly->points[0].lat, poly->points[0].lon};
  for (std::uint32_t i = 1; i < poly->count; ++i) MDB_box_extend(&poly->bounds, &poly->points[i]);
}

// Keeps points [from, to] of the polyline, `first` (when given) in place of
// the first and `last` in place of the last; a point equal to the one
// before it is not repeated.
void Cut(MDB_poly_type* poly, std::uint32_t from, std::uint32_t to, const scposn_type* first, const scposn_type* last) {
  std::uint32_t w = 0;
  auto put = [&](const scposn_type& p) {
    if (w > 0 && poly->points[w - 1].lat == p.lat && poly->points[w - 1].lon == p.lon) return;
    poly->points[w++] = p;
  };
  // Head and tail are copied first because the points are then packed down in place. With from = 2
  // and to = 4, head lands at 0, point 3 at 1 and tail at 2, so writing never overtakes reading.
  const scposn_type head = first ? *first : poly->points[from];
  const scposn_type tail = last ? *last : poly->points[to];
  put(head);
  for (std::uint32_t i = from + 1; i < to; ++i) put(poly->points[i]);
  // With from equal to to, a tail is added only when `last` is given; otherwise the head alone
  // remains, without the point it replaced.
  if (to > from) put(tail);
  else if (last)
    put(tail);
  poly->count = w;
  Rebound(poly);
}

// The first segment whose end lies at `target` or beyond, counting from
// `along` at the polyline's first point; the last segment when none does.
std::uint32_t SegmentAt(const MDB_poly_type& poly, std::uint64_t along, std::uint64_t target, std::int32_t c,
                        bool* reached) {
  *reached = false;
  for (std::uint32_t i = 0; i + 1 < poly.count; ++i) {
    along += RouteSegment(poly.points[i], poly.points[i + 1], c);
    // A target exactly on a point belongs to the segment ending there. From along = 200 with
    // segments of 100 and 50, target 300 gives segment 0 and target 340 gives segment 1.
    if (along >= target) {
      *reached = true;
      return i;
    }
  }
  return poly.count >= 2 ? poly.count - 2 : 0;
}

std::uint64_t PolyLength(const MDB_poly_type& poly, std::int32_t c) {
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i + 1 < poly.count; ++i) total += RouteSegment(poly.points[i], poly.points[i + 1], c);
  return total;
}

int NextRoad(MDB_work_area_tag_type* ctx, std::uint16_t option, const MDB_route_path_type* path,
             MDB_route_lines_type* st, MDB_uline_type* line) {
  if (st->road >= path->road_count || !path->roads) return MDB_ABSENT;
  // The low 22 bits are the road reference and bit 22 the direction: 0x400123 is road 0x123
  // travelled backwards.
  const std::uint32_t entry = path->roads[st->road];
  const auto ref = static_cast<std::int32_t>(entry & 0x3FFFFF);
  const std::uint8_t backwards = (entry >> 22) & 1;
  MDB_ulnk_hdr_type& road = st->road_record;
  road = MDB_ulnk_hdr_type{};
  road.road_ref = ref;
  if (int e = MDB_net_read_road(ctx, &road, backwards, nullptr, 0)) return e;
  // A road without segments at the current level is read once more at the fallback level. The
  // search level is put back before the status is tested, so an error return does not leave it
  // changed.
  if (road.level_seg_count == 0 && st->fallback_level < MDB_LEVELS) {
    const std::uint8_t level = ctx->search.current_level;
    ctx->search.current_level = st->fallback_level;
    road = MDB_ulnk_hdr_type{};
    road.road_ref = ref;
    const int e = MDB_net_read_road(ctx, &road, backwards, nullptr, 0);
    ctx->search.current_level = level;
    if (e) return e;
  }
  st->ref = 0;
  st->refs = road.level_seg_count;
  st->distance = 0;
  st->road_done = 0;
  // Distances must count in the direction of travel, as st->distance does. On a road of length
  // 1000, a point located at 300 lies at 700 when the road is travelled backwards.
  auto locate = [&](const scposn_type& p, std::uint32_t* out) -> int {
    std::uint32_t d = 0, length = 0;
    if (int e = MDB_road_locate_point(ctx, ref, &p, line, option, &d, &length)) return e;
    *out = backwards ? length - d : d;
    return MDB_OK;
  };
  // Only the first road needs the start distance and only the last the end distance; a path of one
  // road gets both.
  if (st->road == 0)
    if (int e = locate(path->start, &st->start_distance)) return e;
  if (st->road + 1u == path->road_count)
    if (int e = locate(path->end, &st->end_distance)) return e;
  return MDB_OK;
}

int NextClassic(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                const MDB_route_path_type* path, MDB_route_lines_type* st) {
  // Every turn reads one reference of a road or moves to the next road.
  for (;;) {
    // A restart reads road 0 without advancing. A road without references comes straight back here
    // and is passed over, and after the last road NextRoad ends the walk with MDB_ABSENT.
    if (st->restart || st->ref >= st->refs || st->road_done) {
      if (!st->restart) ++st->road;
      st->restart = 0;
      if (int e = NextRoad(ctx, option, path, st, line)) return e;
      continue;
    }
    std::uint32_t id = 0;
    if (int e = MDB_road_line_refs(ctx, &st->road_record, &id, 1)) return e;
    const bool firstOfPath = !st->first_done;
    const bool lastRoad = st->road + 1u == path->road_count;
    const bool lastRef = st->ref + 1u == st->refs;
    ++st->ref;
    // Skipping a polyline unread also leaves its length out of st->distance, which is harmless
    // only where no position is still to be found by distance. The last reference of a road is
    // read regardless, so that st->last gets its end point. The upper half of the id is the
    // subdivision number.
    if (!firstOfPath && !lastRoad && !lastRef) {
      MDB_rect_type box{};
      if (int e = MDB_subdiv_box(ctx, &box, static_cast<std::uint16_t>(id >> 16))) return e;
      if (!MDB_rect_overlap(&box, &ctx->search.rect)) continue;
    }
    line->poly.id = id;
    if (int e = MDB_get_line(ctx, line, option ? option : 0x7FFF, nullptr)) return e;
    MDB_poly_type& poly = line->poly;
    // Reversal comes before any measuring, since the start and end distances follow the direction
    // of travel.
    if (st->road_record.reverse) ReversePoints(&poly);
    const std::uint64_t along = st->distance;
    std::uint32_t from = 0, to = poly.count ? poly.count - 1 : 0;
    const scposn_type* first = nullptr;
    const scposn_type* last = nullptr;
    if (firstOfPath) {
      bool reached = false;
      const std::uint32_t seg = SegmentAt(poly, along, st->start_distance, RouteCosine(path->start.lat), &reached);
      // With polylines of 300 and 500 and a start at 420, the first only adds its 300 and the
      // second is searched from there. On the road's last reference the last segment is taken even
      // if the lengths fall short, so a start is still set.
      if (!reached && !lastRef) {
        st->distance += PolyLength(poly, RouteCosine(path->start.lat));
        continue;  // the whole polyline lies before the start
      }
      from = seg;
      first = &path->start;
      st->first_done = 1;
    }
    if (lastRoad) {
      bool reached = false;
      const std::uint32_t seg = SegmentAt(poly, along, st->end_distance, RouteCosine(path->end.lat), &reached);
      if (reached || lastRef) {
        // If the end falls in a segment before the start's, to is raised to from, and Cut leaves
        // just the start and end positions.
        to = std::max(seg + 1, from);
        last = &path->end;
        st->road_done = 1;
      }
    }
    // The full length has to be added before Cut shortens the polyline.
    st->distance += PolyLength(poly, RouteCosine(path->start.lat));
    // For a single point SegmentAt gives 0 and to becomes 1, so it is held to the last index.
    if (poly.count >= 1 && (first || last)) Cut(&poly, from, std::min(to, poly.count - 1), first, last);
    if (poly.count) st->last = poly.points[poly.count - 1];
    line->poly.id = 0xFFFFFFFF;
    // Cut has rebuilt the bounds, so this tests the trimmed part; a polyline outside the box has
    // still updated st->distance and st->last.
    if (MDB_rect_overlap(&poly.bounds, &ctx->search.rect)) return MDB_OK;
  }
}

int TwoPoints(MDB_uline_type* line, const scposn_type& a, const scposn_type& b) {
  line->poly.count = 0;
  if (int e = SetFirstPoint(&line->poly, a)) return e;
  if (int e = AppendPoint(&line->poly, b)) return e;
  MDB_road_box(&a, &b, 0, &line->poly.bounds);
  return MDB_OK;
}

int NextPacked(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
               const MDB_route_path_type* path, MDB_route_lines_type* st) {
  if (!st->restart) return MDB_ABSENT;  // a packed road is one line
  st->restart = 0;
  if (path->road_ref == -1) {
    line->direction = 0;
    line->road_reference = -1;
    line->poly.id = 0xFFFFFFFF;
    return TwoPoints(line, path->start, path->end);
  }
  const MDB_route_indexes_type* ix = path->indexes;
  if (!ix) return MDB_FAIL;
  // Travel is backwards when the end index pair comes before the start pair, as with points 7 to 3
  // of one polyline.
  const bool backwards = ix->end_polyline < ix->start_polyline ||
                         (ix->end_polyline == ix->start_polyline && ix->end_point < ix->start_point);
  MDB_ulnk_hdr_type& road = st->road_record;
  road = MDB_ulnk_hdr_type{};
  road.road_ref = path->road_ref;
  if (int e = MDB_net_read_road(ctx, &road, backwards ? 1 : 0, nullptr, 0)) return e;
  if (int e = LocatePackedRoad(ctx, &road)) return e;
  // This marker has to be tested before the check for index 0 below, which would refuse it. The
  // result is a straight line between the two positions.
  if (ix->start_polyline == 0xFFFF) {
    if (int e = MDB_road_line_at(ctx, &road, 0, line, 0)) return e;
    line->poly.id = 0xFFFFFFFF;
    return TwoPoints(line, path->start, path->end);
  }
  if (ix->start_polyline != 0 || ix->end_polyline != 0) return MDB_FAIL;
  if (int e = MDB_road_line_at(ctx, &road, 0, line, option ? option : 0x7FFF)) return e;
  MDB_poly_type& poly = line->poly;
  const std::uint32_t n = poly.count;
  // Checked before mirroring, where an index beyond the points would wrap below zero. An empty
  // polyline fails here too.
  if (ix->start_point >= n || ix->end_point >= n) return MDB_FAIL;
  std::uint32_t from = ix->start_point, to = ix->end_point;
  // Mirroring puts from before to again: with 10 points, 7 to 3 becomes 2 to 6.
  if (backwards) {
    ReversePoints(&poly);
    from = n - 1 - from;
    to = n - 1 - to;
  }
  Cut(&poly, from, to, &path->start, &path->end);
  line->poly.id = 0xFFFFFFFF;
  return MDB_OK;
}

}  // namespace

int MDB_route_lines_first(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                          const MDB_route_path_type* path, MDB_route_lines_type* state) {
  // These two fields are the caller's input and must be set before the call; they outlive the
  // reset. A fallback level of 0 selects the map's lowest level.
  const std::uint8_t fallback = state->fallback_level;
  const std::uint8_t skip = state->skip_outside;
  *state = MDB_route_lines_type{};
  state->fallback_level = fallback ? fallback : ctx->tre.lowest_level;
  state->skip_outside = skip;
  state->restart = 1;
  state->last = path->start;
  return MDB_route_lines_next(ctx, line, option, path, state);
}

int MDB_route_lines_next(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                         const MDB_route_path_type* path, MDB_route_lines_type* state) {
  if (path->kind == 1) {
    const int st = NextPacked(ctx, line, option, path, state);
    // Only the packed branch consults skip_outside; NextClassic tests the box regardless.
    if (st == MDB_OK && state->skip_outside && !MDB_rect_overlap(&line->poly.bounds, &ctx->search.rect))
      return MDB_ABSENT;
    return st;
  }
  if (state->road >= path->road_count && !state->restart) return MDB_ABSENT;
  return NextClassic(ctx, line, option, path, state);
}
