// The address at a position on a road: the point, the road's heading there,
// and for both sides the house number interpolated at the position, the
// postal code, the city and the road name.
//
// Interpolation is done in 64 bits, and at most 1024 intervals of a road
// are walked.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {


// Length of the segment from a to b in latitude units. The longitude difference is scaled by the
// Q31 cosine c first, and Hypot limits the result to 32 bits.
std::uint32_t AtSegment(const scposn_type& a, const scposn_type& b, std::int32_t c) {
  return Hypot((std::int64_t{LonDelta(a.lon, b.lon)} * c) >> 31, std::int64_t{b.lat} - a.lat);
}

// MDB_angle measures from its x axis, so the longitude is negated and a quarter turn taken off.
// That makes the heading clockwise from north: due north gives 0, due east about 0x40000000, due
// west -0x40000000. The subtraction is unsigned because due south lands on 0x80000000, which would
// overflow in signed arithmetic.
std::int32_t HeadingOf(const scposn_type& a, const scposn_type& b, std::int32_t c) {
  const std::int64_t dlon = (std::int64_t{LonDelta(a.lon, b.lon)} * c) >> 31;
  const std::int64_t dlat = std::clamp<std::int64_t>(std::int64_t{b.lat} - a.lat, -0x7FFFFFFF, 0x7FFFFFFF);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(MDB_angle(static_cast<std::int32_t>(-dlon),
                                                                          static_cast<std::int32_t>(dlat))) -
                                   0x40000000u);
}

// The walk's findings.
struct Position {
  bool found = false;
  // before is the road vertex that precedes point, or point itself when the walk was cut off at a
  // vertex.
  scposn_type point{}, before{};
  std::int32_t heading = 0;
  std::uint16_t interval = 0;
  std::uint64_t intoInterval = 0;  // distance from the interval's start
  std::uint64_t alongRoad = 0;
  std::uint64_t intervalLength = 0;
  // Set once the mark that ends the found interval has been passed. Until then intervalLength is
  // not final.
  bool intervalClosed = false;
};

// Heading of segment i of the polyline, or of the next one with a length.
std::int32_t HeadingFrom(const MDB_poly_type& poly, std::uint32_t i, std::int32_t c) {
  for (std::uint32_t k = i; k + 1 < poly.count; ++k) {
    const scposn_type a = WithoutNodeMark(poly.points[k]), b = WithoutNodeMark(poly.points[k + 1]);
    if (a.lat != b.lat || a.lon != b.lon) return HeadingOf(a, b, c);
  }
  return 0;
}

// Walks the road's polylines in order and fills pos. In point mode the target is a vertex given by
// polyline and point_index; otherwise it is a distance into an interval. Intervals are separated
// by the low bit of a vertex's latitude, and along and inInterval grow together, but inInterval
// restarts at each mark.
int WalkRoad(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_uline_type* line, std::uint16_t option,
             bool pointMode, const MDB_addr_request_type& req, Position* pos) {
  const std::uint32_t mode = 0x7FFFu | (road->has_address ? 0x8000u : 0u) | (option & 0x7FFF);
  std::uint64_t along = 0, inInterval = 0;
  std::uint32_t interval = 0, polyline = 0;
  scposn_type lastPoint{};
  bool any = false;
  int st = MDB_first_road_line(ctx, road, line, mode);
  for (; st == MDB_OK; ++polyline) {
    const MDB_poly_type& poly = line->poly;
    // An empty polyline still counts: continue runs ++polyline, so the number stays comparable
    // with req.polyline.
    if (poly.count == 0) {
      st = MDB_next_road_line(ctx, road, line, mode);
      continue;
    }
    // One cosine, taken midway between the end latitudes, serves the whole polyline. Each latitude
    // is halved before the addition because two values near 0x40000000 would overflow 32 bits.
    const std::int32_t c = [&] {
      const std::int32_t v = MDB_cos(poly.points[0].lat / 2 + poly.points[poly.count - 1].lat / 2);
      return v == 0 ? 1 : v;
    }();
    for (std::uint32_t i = 0; i < poly.count; ++i) {
      const scposn_type p = WithoutNodeMark(poly.points[i]);
      // The mark must be read from the raw point, since p has already lost it.
      const bool flagged = (poly.points[i].lat & 1) != 0;
      // Only segments inside a polyline add length; a gap between two polylines adds none.
      if (any && i > 0) {
        const std::uint32_t seg = AtSegment(WithoutNodeMark(poly.points[i - 1]), p, c);
        const scposn_type a = WithoutNodeMark(poly.points[i - 1]);
        // The first segment that reaches the distance wins, so part lies between 0 and seg. With
        // segments of 300 and 200 and a distance of 400, the second matches with part 100, its
        // middle.
        if (!pos->found && !pointMode && interval == req.interval && inInterval + seg >= req.distance) {
          // The target lies on this segment.
          const std::uint64_t part = req.distance - inInterval;
          pos->found = true;
          pos->before = a;
          // A segment without length would divide by zero, so its start is taken. The longitude is
          // added unsigned so that it wraps at the 180 degree meridian.
          pos->point = seg ? scposn_type{static_cast<std::int32_t>(a.lat + (std::int64_t{p.lat} - a.lat) *
                                                                               static_cast<std::int64_t>(part) / seg),
                                         static_cast<std::int32_t>(static_cast<std::uint32_t>(a.lon) +
                                                                   static_cast<std::uint32_t>(
                                                                       std::int64_t{LonDelta(a.lon, p.lon)} *
                                                                       static_cast<std::int64_t>(part) / seg))}
                           : a;
          pos->heading = HeadingFrom(poly, i - 1, c);
          pos->interval = static_cast<std::uint16_t>(interval);
          pos->intoInterval = req.distance;
          pos->alongRoad = along + part;
        }
        along += seg;
        inInterval += seg;
      }
      // The requested point lies beyond vertex p, so the straight distance from p is added to the
      // lengths summed so far.
      if (pointMode && !pos->found && polyline == req.polyline && i == req.point_index) {
        pos->found = true;
        pos->point = req.point;
        pos->before = p;
        const std::uint32_t part = AtSegment(p, req.point, c);
        pos->heading = HeadingFrom(poly, i, c);
        pos->interval = static_cast<std::uint16_t>(interval);
        pos->intoInterval = inInterval + part;
        pos->alongRoad = along + part;
      }
      // A mark closes the current interval, except on the road's very first point, where no
      // interval has gone by yet.
      if (flagged && any && (i > 0 || polyline > 0)) {
        // Before the position is found, the requested interval is the target, so its length is
        // recorded even when the requested distance goes beyond its end.
        const bool target = pos->found ? interval == pos->interval : !pointMode && interval == req.interval;
        if (target) {
          pos->intervalLength = inInterval;
          pos->intervalClosed = true;
        }
        if (++interval > kMostAddressIntervals) return MDB_OK;
        inInterval = 0;
      }
      // The walk goes on past the position until the interval closes, because interpolation needs
      // the length of the whole interval.
      if (pos->found && pos->intervalClosed) return MDB_OK;
      any = true;
      lastPoint = p;
      // For a distance of 900 in an interval of 500, no segment matched, so the position is held
      // at the closing mark with intoInterval 500.
      if (!pos->found && !pointMode && interval > req.interval) {
        // Past the target interval: its last point.
        pos->found = true;
        pos->point = pos->before = p;
        pos->heading = HeadingFrom(poly, i > 0 ? i - 1 : 0, c);
        pos->interval = req.interval;
        pos->intoInterval = pos->intervalLength;
        pos->alongRoad = along;
        return MDB_OK;
      }
    }
    st = MDB_next_road_line(ctx, road, line, mode);
  }
  // MDB_ABSENT is how the list of lines ends; any other status is a failure.
  if (st != MDB_ABSENT) return st;
  // The road ran out before the target, so its last point is used and the heading stays 0.
  if (!pos->found && any) {
    pos->found = true;
    pos->point = pos->before = lastPoint;
    pos->interval = static_cast<std::uint16_t>(std::min<std::uint32_t>(interval, 0xFFFF));
    pos->intoInterval = inInterval;
    pos->alongRoad = along;
  }
  // Without a closing mark the interval ends with the road, and the length summed so far is its
  // length.
  if (!pos->intervalClosed) pos->intervalLength = inInterval;
  return MDB_OK;
}

std::int32_t ListValue(const MDB_addr_run_type& run, int side) { return side == 0 ? run.x : run.y; }

}  // namespace

// Postal code, city and label become -1, not 0, to stand for no value.
void MDB_nrst_adr_clear(MDB_nrst_adr_type* out) {
  *out = MDB_nrst_adr_type{};
  for (MDB_nrst_adr_side_type& s : out->side) s.postal = s.city = s.label = -1;
}

// Interpolates from the low number upwards. Styles 1 and 2 move in steps of two and so keep the
// parity of the low number; style 3 moves in ones, and other styles give 0. From 1 to 21 at 50 of
// 100 in style 1: ten steps, five taken, number 11.
std::int32_t MDB_hn_interpolate(std::int32_t end, std::uint32_t distance, std::uint32_t length, std::int32_t start,
                                std::uint8_t style) {
  if (style < 1 || style > 3) return 0;
  const int k = style == 3 ? 0 : 1;
  std::int64_t low = start, high = end;
  std::uint64_t b = distance;
  // Falling numbers are measured from the far end, so rounding is towards the low number here too.
  // From 21 to 1 at 25 of 100, b is 75, seven of ten steps are taken and the result is 15.
  if (high < low) {
    std::swap(low, high);
    b = length >= distance ? length - distance : 0;
  }
  if (length == 0) return static_cast<std::int32_t>(low);
  const std::int64_t steps = ((high - low) >> k) * static_cast<std::int64_t>(std::min<std::uint64_t>(b, length)) /
                             static_cast<std::int64_t>(length);
  return static_cast<std::int32_t>(low + (steps << k));
}

// Clears out, locates the position with WalkRoad, then steps the address lists up to its interval
// and interpolates each side. On failure out may be partly filled, and in point mode req->road_ref
// may be replaced.
int MDB_addr_at_position(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option, std::uint8_t mode,
                         MDB_addr_request_type* req, MDB_nrst_adr_type* out) {
  MDB_nrst_adr_clear(out);
  if (req->road_ref == -1) return MDB_ABSENT;
  const std::uint8_t level = ctx->search.current_level;
  ctx->search.current_level = ctx->tre.lowest_level;
  // Every return after the level has been switched must go through done, or the caller's search
  // level stays changed.
  auto done = [&](int st) {
    ctx->search.current_level = level;
    return st;
  };
  const bool pointMode = mode != 0;
  MDB_ulnk_hdr_type road{};
  road.road_ref = req->road_ref;
  if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) return done(st);
  std::uint32_t nameIndex = req->name_index < 4 ? req->name_index : 0;
  if (pointMode) {
    std::int32_t ref = req->road_ref, label = -1;
    if (int st = MDB_road_pick_label(ctx, &ref, &label, &nameIndex, 1, 0)) return done(st);
    if (ref != req->road_ref && ref != -1) {
      MDB_ulnk_hdr_type chosen{};
      chosen.road_ref = ref;
      if (int st = MDB_net_read_road(ctx, &chosen, 0, nullptr, 0)) return done(st);
      // A road with addresses is never given up for one without.
      if (chosen.has_address || !road.has_address) {
        road = chosen;
        req->road_ref = ref;
      } else {
        ref = road.road_ref;
        // The label is picked again for the road that is kept, so that nameIndex belongs to it and
        // not to the rejected one.
        if (int st = MDB_road_pick_label(ctx, &ref, &label, &nameIndex, 0, 0)) return done(st);
      }
    }
  }
  for (MDB_nrst_adr_side_type& s : out->side) {
    s.label = road.names[nameIndex].label_offset;
    s.name_index = static_cast<std::uint8_t>(nameIndex);
  }
  Position pos;
  if (int st = WalkRoad(ctx, &road, line, option, pointMode, *req, &pos)) return done(st);
  out->lat = pos.point.lat;
  out->lon = pos.point.lon;
  out->heading = pos.heading;
  out->interval = pos.interval;
  out->interval_distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(pos.intoInterval, 0xFFFFFFFFu));
  out->distance = static_cast<std::uint32_t>(std::min<std::uint64_t>(pos.alongRoad, 0xFFFFFFFFu));
  out->before_lat = pos.before.lat;
  out->before_lon = pos.before.lon;
  if (!road.has_address) return done(MDB_OK);

  MDB_road_addr_type a{};
  // Absent address data is no failure: the position alone is the answer.
  if (int st = MDB_road_read_address(ctx, &road, &a, nullptr)) return done(st == MDB_ABSENT ? MDB_OK : st);
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  if (int st = MDB_byte_reader_open(&reader, ctx->net.file, 0, buffer, sizeof buffer)) return done(st);
  const std::uint32_t names = MDB_road_name_count(&road);
  // extra_list counts from 1; 0 or a number past extra_count selects no list.
  MDB_extra_list_type* extra =
      req->extra_list >= 1 && req->extra_list <= a.extra_count ? &a.extras[req->extra_list - 1] : nullptr;
  const std::uint32_t target = std::min<std::uint32_t>(pos.interval, kMostAddressIntervals - 1);
  // The lists are sequential, so each is advanced once per interval, the target included: interval
  // 2 takes three steps.
  for (std::uint32_t i = 0; i <= target; ++i) {
    MDB_addr_run_next(&a.postal, &reader);
    MDB_addr_run_next(&a.city, &reader);
    if (extra) MDB_addr_run_next(&extra->run, &reader);
    if (int st = MDB_addr_mask_next(&a.masks, &reader, names)) return done(st);
    if (int st = MDB_number_stream_next(ctx, &a.stream1, &reader, 0)) return done(st);
    if (!a.has_stream2) continue;
    // Every range of the intervals before, and at the target as many as asked.
    const std::uint32_t ranges = i < target ? 64 : std::max<std::uint32_t>(req->range2, 1);
    for (std::uint32_t k = 0; k < ranges; ++k) {
      if (int st = MDB_number_stream_next(ctx, &a.stream2, &reader, 1)) return done(st);
      if (a.stream2.last_range || a.stream2.end) break;
    }
  }
  const bool hasMaskList = a.masks.pos != 0;
  // The low four bits stand for the road's four names. The separate mask list, if there is one,
  // takes precedence over the mask in the first stream.
  const std::uint32_t mask1 = hasMaskList ? a.masks.mask & 15 : a.stream1.mask & 15;
  const std::uint32_t mask2 = a.stream2.mask & 15;
  const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::uint64_t>(pos.intervalLength, 0xFFFFFFFFu));
  for (int side = 0; side < 2; ++side) {
    MDB_nrst_adr_side_type& s = out->side[side];
    const MDB_number_stream_type& s1 = a.stream1;
    const MDB_number_stream_type& s2 = a.stream2;
    const std::int32_t start1 = side ? s1.start_y : s1.start_x, end1 = side ? s1.end_y : s1.end_x;
    const std::int32_t start2 = side ? s2.start_y : s2.start_x, end2 = side ? s2.end_y : s2.end_x;
    const bool empty1 = start1 == 0 && end1 == 0, empty2 = start2 == 0 && end2 == 0;
    const std::uint32_t bit = 1u << s.name_index;
    // The second stream is used when a range was asked for, or when it has numbers and the first
    // either has none or does not cover this name. With mask1 0001, mask2 0010 and name 1, the
    // second is used.
    const bool use2 = a.has_stream2 && (req->range2 != 0 ||
                                         (!empty2 && (empty1 || (!(mask1 & bit) && (mask2 & bit)))));
    const MDB_number_stream_type& used = use2 ? s2 : s1;
    const std::int32_t start = use2 ? start2 : start1, end = use2 ? end2 : end1;
    const std::uint8_t style = side ? used.style_y : used.style_x;
    s.number = MDB_hn_interpolate(end, out->interval_distance, length, start, style);
    s.form = use2 ? (side ? s2.form_y : s2.form_x) : 0;
    const std::uint32_t mask = use2 ? mask2 : mask1;
    // Outside point mode, a name the numbers do not cover gives way to the lowest one they do:
    // mask 0110 with name 0 selects name 1.
    if (!pointMode && !(mask & bit))
      for (std::uint32_t n = 0; n < 4; ++n)
        if (mask & (1u << n)) {
          s.name_index = static_cast<std::uint8_t>(n);
          s.label = road.names[n].label_offset;
          break;
        }
    const std::int32_t postal = extra ? ListValue(extra->run, side) : ListValue(a.postal, side);
    // With none_below at 4 the postal value sits above two low bits, so 42 becomes 10. Negative
    // values pass unchanged.
    s.postal = extra && extra->run.none_below == 4 && postal >= 0 ? postal >> 2 : postal;
    s.city = ListValue(a.city, side);
  }
  return done(MDB_OK);
}

// Runs MDB_addr_at_position in point mode from a nearest-line result, and clears out again on
// failure so that no partial address is left.
int MDB_addr_at_nearest(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                        const MDB_nearest_line_type* nearest, MDB_nrst_adr_type* out) {
  MDB_addr_request_type req{};
  req.road_ref = nearest->road_ref;
  req.point = nearest->point;
  req.polyline = static_cast<std::uint16_t>(nearest->id);
  req.point_index = nearest->segment;
  const int st = MDB_addr_at_position(ctx, line, option, 1, &req, out);
  if (st) MDB_nrst_adr_clear(out);
  return st;
}
