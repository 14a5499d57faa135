// The NET road of a routing arc (its record at the level of the routing
// network and its routing attributes), and stretches of a road's shape
// between positions on it, for the avoided roads of a calculation.

#include <algorithm>
#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/route/MDB_RouteInternal.h"

namespace mdb::route {
namespace {

// Places positions or distances on a road by walking its polylines in order at the lowest map
// level and adding up span lengths into a running distance. MDB_road_project does this walk.
// MDB_route_road_range turns two projected feet, or the two ends of the whole road, into segment
// and point indexes, a packed length and a box. The remaining entry points read the road record
// and its attributes. The level lives in the shared context, so the code that changes it puts it
// back before returning.
constexpr std::uint32_t kMaxQueries = 8;
// Starting distance of a result, so the first measured foot replaces it; also the cap for a stored
// running distance.
constexpr std::uint32_t kNoFoot = 0xFFFFFFFFu;
constexpr std::uint32_t kMaxSegments = 4096;

// The whole geometry of each polyline, whatever the caller's read mode.
std::uint32_t ShapeMode(std::uint32_t mode) { return (mode & 0x7FFF) < 2 ? mode | 0x7FFF : mode; }

// Cosine that scales longitude steps, as a fraction of 2^31. Callers take it once per polyline, at
// its first point, and a zero is lifted to 1.
std::int32_t SegmentCosine(std::int32_t lat) {
  const std::int32_t c = MDB_cos(lat);
  return c == 0 ? 1 : c;
}

// Subtracts unsigned so the step wraps where longitude does: from 0x7FFFFFFF to -0x80000000 it
// gives 1, the short way round.
std::int32_t LonStep(std::int32_t from, std::int32_t to) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

std::uint32_t Between(const scposn_type& a, const scposn_type& b, std::int32_t c) {
  return MDB_distance(LonStep(a.lon, b.lon), static_cast<std::int32_t>(std::int64_t{b.lat} - a.lat), c);
}

// The bearing of the segment: the angle of (latitude step, -scaled
// longitude step) less a quarter turn; half steps keep it in 32 bits.
std::int32_t SegmentBearing(const scposn_type& p, const scposn_type& q, std::int32_t c) {
  const std::int64_t dy = (std::int64_t{q.lat} - p.lat) / 2;
  // With c at 0x40000000, one half, a longitude step of 1000 scales to 500 and is halved to 250.
  const std::int64_t dx = ((std::int64_t{LonStep(p.lon, q.lon)} * c) >> 31) / 2;
  const std::uint32_t a = static_cast<std::uint32_t>(MDB_angle(static_cast<std::int32_t>(dy),
                                                               static_cast<std::int32_t>(-dx)));
  // Unsigned, so an angle below a quarter turn wraps instead of overflowing: 0 becomes 0xC0000000,
  // read back as a negative bearing.
  return static_cast<std::int32_t>(a - 0x40000000u);
}

// The point at `into` of the `length` of p-q.
scposn_type PointAlong(const scposn_type& p, const scposn_type& q, std::uint32_t into, std::uint32_t length) {
  // Returns q itself at or past the end, free of rounding, and keeps a zero length away from the
  // divisions below.
  if (length == 0 || into >= length) return into >= length ? q : p;
  const std::int64_t dlat = std::int64_t{q.lat} - p.lat;
  const std::int64_t dlon = LonStep(p.lon, q.lon);
  scposn_type r;
  // Multiplies before dividing, in 64 bits: from latitude 100 to 200, 25 into a length of 50 gives
  // 150.
  r.lat = static_cast<std::int32_t>(p.lat + dlat * into / length);
  r.lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lon) +
                                    static_cast<std::uint32_t>(dlon * into / length));
  return r;
}

// Wider than the type test in MDB_net_road_attributes, which accepts 12 alone.
bool IsRoundabout(const MDB_poly_type& poly) {
  return poly.type == 12 || (poly.type == 72 && poly.subtype == 11);
}

// Saturates rather than wraps, 40000 becoming 32767, so an index can't turn into the -1 that marks
// a missing foot.
std::int16_t Index16(std::uint32_t v) { return static_cast<std::int16_t>(std::min<std::uint32_t>(v, 0x7FFF)); }

// Restores the context's level when the call ends.
struct MostDetailed {
  // Guards may nest: MDB_road_project sets its own inside that of MDB_route_road_range, and the
  // inner one then restores the level already lowered.
  explicit MostDetailed(MDB_work_area_tag_type* c) : ctx(c), saved(c->search.current_level) {
    ctx->search.current_level = ctx->tre.lowest_level;
  }
  ~MostDetailed() { ctx->search.current_level = saved; }
  MDB_work_area_tag_type* ctx;
  std::uint8_t saved;
};

// Walks to the last line to learn its index and point count, which are the far end of the range.
// The positions serve only for the box. A road with no line, or whose last line has no points, is
// MDB_ABSENT.
int WholeRoadRange(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                   std::int32_t road_ref, const scposn_type* positions, bool reverse,
                   MDB_road_range* out) {
  MDB_ulnk_hdr_type road{};
  road.road_ref = road_ref;
  if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) return st;
  std::uint32_t segments = 0, last_points = 0;
  std::uint64_t walked = 0;
  int st = MDB_first_road_line(ctx, &road, line, ShapeMode(mode));
  for (; st == MDB_OK && segments < kMaxSegments; ++segments) {
    // Taken before the next read reuses line.
    last_points = line->poly.count;
    if (line->poly.count) {
      const std::int32_t c = SegmentCosine(line->poly.points[0].lat);
      for (std::uint32_t i = 0; i + 1 < line->poly.count; ++i)
        walked += Between(line->poly.points[i], line->poly.points[i + 1], c);
    }
    st = MDB_next_road_line(ctx, &road, line, ShapeMode(mode));
  }
  // The walk normally ends with MDB_ABSENT; MDB_OK here means it stopped at kMaxSegments.
  if (st != MDB_OK && st != MDB_ABSENT) return st;
  if (segments == 0 || last_points == 0) return MDB_ABSENT;
  // Three lines with five points in the last give n = 2 and m = 4.
  const std::int16_t n = Index16(segments - 1), m = Index16(last_points - 1);
  // Reverse runs from the road's start to its end; otherwise the first end of the range is the
  // road's last point and the second its start.
  if (reverse) {
    out->first_segment = out->first_point = 0;
    out->second_segment = n;
    out->second_point = m;
  } else {
    out->first_segment = n;
    out->first_point = m;
    out->second_segment = out->second_point = 0;
  }
  // The recorded length wins; the walked sum stands in when it is zero.
  const std::uint32_t length =
      road.length ? road.length : static_cast<std::uint32_t>(std::min<std::uint64_t>(walked, 0x0FFFFFFF));
  // Length sits above the low four bits, which hold the level: 100 at level 2 packs to 1602. The
  // cap keeps the shift from losing bits.
  out->level_length = (std::min<std::uint32_t>(length, 0x0FFFFFFF) << 4) | (ctx->search.current_level & 0xF);
  MDB_road_box(&positions[0], &positions[1], static_cast<std::int32_t>(std::min<std::uint32_t>(length, 0x7FFFFFFF)),
               &out->box);
  return MDB_OK;
}

int PartialRoadRange(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                     std::int32_t road_ref, const scposn_type* positions, MDB_road_range* out) {
  MDB_road_projection feet[2];
  // Both positions go through one walk, so their running distances can be compared. The -1 lets
  // every segment of the road take part.
  if (int st = MDB_road_project(ctx, line, mode, road_ref, 2, nullptr, positions, -1, feet)) return st;
  if (feet[0].segment < 0 || feet[1].segment < 0) return MDB_ABSENT;
  // Both feet on one span leave no shape point between them: the range gets segment -1 and length
  // 0, and its box shrinks to the first foot.
  if (feet[0].segment == feet[1].segment && feet[0].point == feet[1].point) {
    out->first_segment = -1;
    out->second_segment = -1;
    out->first_point = out->second_point = 0;
    out->level_length = ctx->search.current_level & 0xF;
    out->box = MDB_rect_type{feet[0].foot.lat, feet[0].foot.lon, feet[0].foot.lat, feet[0].foot.lon};
    return MDB_OK;
  }
  // A foot inside a segment that lies before the other foot starts the
  // stretch at the segment's next shape point.
  if (feet[0].along < feet[1].along && feet[0].inside) ++feet[0].point;
  // With feet inside the spans starting at points 3 and 7 of one line, the nearer moves to 4 and
  // the farther stays at 7, so both ends lie between the feet. The step stays in the line, as a
  // foot's point is at most the last but one.
  if (feet[1].along < feet[0].along && feet[1].inside) ++feet[1].point;
  out->first_segment = feet[0].segment;
  out->first_point = feet[0].point;
  out->second_segment = feet[1].segment;
  out->second_point = feet[1].point;
  // Measured between the feet themselves, not between the shape points chosen above; the values
  // are unsigned, so the smaller is subtracted.
  const std::uint32_t length =
      feet[0].along > feet[1].along ? feet[0].along - feet[1].along : feet[1].along - feet[0].along;
  out->level_length = (std::min<std::uint32_t>(length, 0x0FFFFFFF) << 4) | (ctx->search.current_level & 0xF);
  MDB_road_box(&feet[0].foot, &feet[1].foot, static_cast<std::int32_t>(std::min<std::uint32_t>(length, 0x7FFFFFFF)),
               &out->box);
  return MDB_OK;
}

}  // namespace
}  // namespace mdb::route

// Clears and refills road, so its former content is lost even when the read fails. attr may be
// null, and is filled only after a successful read.
int MDB_route_net_road(std::int32_t road_ref, MDB_ulnk_hdr_type* road, MDB_work_area_tag_type* ctx,
                       MDB_road_attr_type* attr) {
  if (!road || !ctx || road_ref == -1) return MDB_FAIL;
  const std::uint8_t saved = ctx->search.current_level;
  ctx->search.current_level = ctx->tre.lowest_level;
  *road = MDB_ulnk_hdr_type{};
  road->road_ref = road_ref;
  int st = MDB_net_read_road(ctx, road, 0, nullptr, 0);
  if (st == MDB_OK && attr) st = MDB_road_get_link_record(ctx, road, attr);
  ctx->search.current_level = saved;
  return st;
}

// kind and continuation are optional. A failure while looking up the next road is returned after
// attr and kind have already been written.
int MDB_net_road_attributes(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_road_attr_type* attr,
                            std::uint8_t* kind, std::uint8_t* continuation) {
  if (!ctx || !road || !attr) return MDB_FAIL;
  if (int st = MDB_road_get_link_record(ctx, road, attr)) return st;
  if (kind) {
    std::uint16_t type = 0;
    // Only the line type is looked up at the lowest level; the link record and the next road are
    // read at the caller's.
    const std::uint8_t saved = ctx->search.current_level;
    ctx->search.current_level = ctx->tre.lowest_level;
    const int st = MDB_road_first_line_type(ctx, road, &type);
    ctx->search.current_level = saved;
    // A road without a readable line keeps the ordinary kind.
    *kind = 0;
    if (st == MDB_OK) {
      if (type == 8 || type == 9) *kind = MDB_ROAD_KIND_RAMP;
      else if (type == 12) *kind = MDB_ROAD_KIND_ROUNDABOUT;
      else if (type == 27) *kind = MDB_ROAD_KIND_FERRY;
    }
  }
  if (continuation) {
    MDB_ulnk_hdr_type next{};
    if (int st = MDB_net_next_road(ctx, road, &next)) return st;
    *continuation = next.road_ref != -1 ? 1 : 0;
  }
  return MDB_OK;
}

// With positions, finds the nearest foot of each; without them, finds the point at each distance
// along the road. When both are given, distances only settle ties between equally near feet.
int MDB_road_project(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                     std::int32_t road_ref, std::uint32_t count, const std::uint32_t* distances,
                     const scposn_type* positions, std::int32_t segment_filter,
                     MDB_road_projection* results) {
  // Queries past the eighth are dropped and their results left untouched.
  count = std::min(count, mdb::route::kMaxQueries);
  // Reset ahead of the checks, so early returns also leave segment -1, which PartialRoadRange
  // tests for.
  for (std::uint32_t k = 0; k < count; ++k) {
    results[k] = MDB_road_projection{};
    results[k].segment = -1;
    results[k].distance = mdb::route::kNoFoot;
    results[k].direction = 10;
  }
  if (road_ref == -1) return MDB_ABSENT;
  if (!positions && !distances) return MDB_FAIL;
  mdb::route::MostDetailed level(ctx);
  MDB_ulnk_hdr_type road{};
  road.road_ref = road_ref;
  if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) return st;
  MDB_road_attr_type attr{};
  // An unreadable link record isn't an error here; it just switches off the roundabout handling at
  // the end.
  const bool flag7 = MDB_road_get_link_record(ctx, &road, &attr) == MDB_OK && attr.k7;

  std::uint64_t along = 0;
  bool any = false, kept_valid = false, ended_in_last = false;
  MDB_road_projection kept{};
  std::uint32_t segment = 0;
  int st = MDB_first_road_line(ctx, &road, line, mdb::route::ShapeMode(mode));
  if (st == MDB_ABSENT) return MDB_ABSENT;
  while (st == MDB_OK && segment < mdb::route::kMaxSegments) {
    const MDB_poly_type& poly = line->poly;
    // Whether this is the road's last segment is known only after the next
    // read, so a distance query that runs past the end is settled below.
    if (poly.count) {
      // A line with a single point has no span to project on but still counts as shape, and takes
      // a segment index.
      any = true;
      const std::int32_t c = mdb::route::SegmentCosine(poly.points[0].lat);
      for (std::uint32_t i = 0; i + 1 < poly.count; ++i) {
        const scposn_type& p = poly.points[i];
        const scposn_type& q = poly.points[i + 1];
        const std::uint32_t d = mdb::route::Between(p, q, c);
        const std::uint64_t before = along;
        along += d;
        for (std::uint32_t k = 0; k < count; ++k) {
          MDB_road_projection& r = results[k];
          if (positions) {
            // Skipped after the length was added, so distances still count from the road's start.
            if (segment_filter != -1 && static_cast<std::int32_t>(segment) != segment_filter) continue;
            scposn_type foot{};
            const std::uint32_t j = MDB_nearest_on_segment(&p, &q, &positions[k], &foot, c);
            if (j > r.distance) continue;
            const std::uint64_t to_foot = before + mdb::route::Between(p, foot, c);
            // Neighbouring spans share a point and can tie. Without distances the later span wins.
            // With them, the foot closer to the expected distance wins: for 500, a foot at 480
            // holds against one at 530.
            if (j == r.distance && distances) {
              const auto off = [&](std::uint64_t v) {
                return v > distances[k] ? v - distances[k] : distances[k] - v;
              };
              if (off(to_foot) >= off(r.along)) continue;
            }
            // Must be read before segment is overwritten below.
            const bool first_record = r.segment == -1;
            r.inside = (foot.lat != p.lat || foot.lon != p.lon) ? 1 : 0;
            r.segment = mdb::route::Index16(segment);
            r.point = mdb::route::Index16(i);
            r.foot = foot;
            r.distance = j;
            r.along = static_cast<std::uint32_t>(std::min<std::uint64_t>(to_foot, mdb::route::kNoFoot));
            r.bearing = mdb::route::SegmentBearing(p, q, c);
            r.direction = MDB_direction_code(&p, &q);
            if (k == 0 && first_record && mdb::route::IsRoundabout(poly)) {
              kept = r;
              kept_valid = true;
            }
          } else if (r.segment == -1 && along >= distances[k]) {
            // Can't go below zero: earlier spans all ended short of this distance. With spans of
            // 40 and 60, distance 70 falls 30 into the second.
            r.foot = mdb::route::PointAlong(p, q, static_cast<std::uint32_t>(distances[k] - before), d);
            // Compared with the span's end q here, but with its start p for positions.
            r.inside = (r.foot.lat != q.lat || r.foot.lon != q.lon) ? 1 : 0;
            r.segment = mdb::route::Index16(segment);
            r.point = mdb::route::Index16(i);
            r.along = distances[k];
            r.distance = 0;
            r.bearing = mdb::route::SegmentBearing(p, q, c);
            r.direction = MDB_direction_code(&p, &q);
          }
        }
      }
    }
    // Copied now because poly refers into line, which the next read reuses.
    const scposn_type last = poly.count ? poly.points[poly.count - 1] : scposn_type{};
    const std::uint32_t last_index = poly.count ? poly.count - 1 : 0;
    st = MDB_next_road_line(ctx, &road, line, mdb::route::ShapeMode(mode));
    if (st == MDB_ABSENT && !positions) {
      // A distance beyond the road's length is its last point.
      for (std::uint32_t k = 0; k < count; ++k) {
        MDB_road_projection& r = results[k];
        if (r.segment != -1) continue;
        r.foot = last;
        r.inside = 0;
        r.segment = mdb::route::Index16(segment);
        r.point = mdb::route::Index16(last_index);
        // Keeps the distance asked for, not the road's length.
        r.along = distances[k];
        r.distance = 0;
      }
    }
    if (st == MDB_ABSENT && positions && count > 0 && results[0].segment == mdb::route::Index16(segment))
      ended_in_last = true;
    ++segment;
  }
  if (st != MDB_OK && st != MDB_ABSENT) return st;
  if (!any) return MDB_ABSENT;
  // On a roundabout both positions may lie on the shape with the second
  // one behind the first: the first position then keeps its first foot,
  // the one before the ring closes, and both are marked.
  if (positions && count == 2 && flag7 && results[0].distance == 0 && results[1].distance == 0 &&
      results[1].along < results[0].along) {
    // On a closed ring 100 long, a first position at the closing point is found at 0, then again
    // at 100, where the tie moves it. A second position at 30 would then lie behind it, so the
    // foot at 0 is put back.
    if (kept_valid && ended_in_last) results[0] = kept;
    // The 2 is a mark here, not a measured distance.
    results[0].distance = results[1].distance = 2;
  }
  return MDB_OK;
}

int MDB_route_road_range(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                         std::int32_t road, const scposn_type* positions, std::uint8_t entry_flags,
                         MDB_road_range* range) {
  if (!ctx || !line || !positions || !range) return MDB_FAIL;
  if (road == -1) return MDB_ABSENT;
  // Works on a copy, so a failure leaves the caller's range as it was.
  MDB_road_range out = *range;
  int st;
  {
    // Also decides the level the helpers pack into level_length.
    mdb::route::MostDetailed level(ctx);
    // The reverse flag counts only for a whole road; a partial one takes its order from the two
    // positions.
    st = (entry_flags & MDB_AVOID_WHOLE_ROAD)
             ? mdb::route::WholeRoadRange(ctx, line, mode, road, positions,
                                          (entry_flags & MDB_AVOID_REVERSE) != 0, &out)
             : mdb::route::PartialRoadRange(ctx, line, mode, road, positions, &out);
  }
  if (st == MDB_OK) *range = out;
  return st;
}
