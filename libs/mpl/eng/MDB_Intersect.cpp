// Intersections of two streets: the roads of both names from the road
// index, the user's place filters on roads and meeting points, the points
// where a polyline of one street meets one of the other (shared points or
// crossing segments), and the best results kept in order.
//
// One walk serves classic and packed roads (the road-line walk reads both).
// At most 1024 address intervals of a road are walked.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Finds where roads of two street names meet: it looks up both ranges of index entries, loops over
// the smaller set inside the larger, and screens pairs by box, place filter and shared labels
// before loading polylines. Each meeting gets place data and a score, lower being better, and goes
// into a fixed result array. A score of 0xFF marks an empty slot, so the array must be filled with
// 0xFF before the first insertion. Bit 0 of a stored latitude is the node mark that drives the
// interval count; it is masked when points are tested for equality or reported.
constexpr std::uint32_t kWalkMode = 0xFFFF;  // whole geometry, node candidates marked

bool IsRamp(const MDB_poly_type& poly) { return poly.type == 8 || poly.type == 9; }

bool SamePoint(const scposn_type& a, const scposn_type& b) {
  return (a.lat & ~1) == (b.lat & ~1) && a.lon == b.lon;
}

// The box of a point list, longitudes measured from the first point so
// that a line across 180 degrees keeps a narrow box.
MDB_rect_type BoxOf(const std::vector<scposn_type>& points) {
  // An empty list gets an inverted box, north 0 below south 1, as there is no first point to
  // measure from.
  if (points.empty()) return {0, 0, 1, 1};
  std::int64_t lo = 0, hi = 0;
  std::int32_t north = points[0].lat, south = points[0].lat;
  for (const scposn_type& p : points) {
    // The difference wraps in 32 bits. From longitude 0x7FFFFF00 to 0x80000100 it is 0x200, so the
    // box runs 0x200 units east across the line instead of almost all the way round.
    const std::int64_t d = LonDelta(points[0].lon, p.lon);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    north = std::max(north, p.lat);
    south = std::min(south, p.lat);
  }
  const auto lon0 = static_cast<std::uint32_t>(points[0].lon);
  return {north, static_cast<std::int32_t>(lon0 + static_cast<std::uint32_t>(hi)), south,
          static_cast<std::int32_t>(lon0 + static_cast<std::uint32_t>(lo))};
}

std::int32_t Sign24(const std::uint8_t* p) {
  const std::uint32_t v = U24(p);
  // Moving the value to the top of the word and back copies bit 23 into the upper byte: 0xFFFFFF
  // becomes -1.
  return static_cast<std::int32_t>(v << 8) >> 8;
}

// A box record read back, widened to whole grid cells so that no overlap is
// lost to the rounding.
MDB_rect_type BoxFrom24(const std::uint8_t* r) {
  // A stored 0x123456 comes back as 0x123456FF for north and east and as 0x12345600 for south and
  // west.
  auto up = [](std::int32_t v) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 8) | 0xFFu);
  };
  auto down = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); };
  return {up(Sign24(r)), up(Sign24(r + 3)), down(Sign24(r + 6)), down(Sign24(r + 9))};
}

// One polyline of a road, kept while the other street's roads are walked.
struct KeptLine {
  // Parallel to intervals: one index gives a point and its address interval. Latitudes keep their
  // node mark here.
  std::vector<scposn_type> points;
  std::vector<std::uint16_t> intervals;  // interval index at each point
  MDB_rect_type box{};
  std::uint16_t index = 0;  // polyline within its road
  bool ramp = false;
  bool directed = false;
};

// The polylines of a road on the current level, with the address interval
// at each point (a node candidate after the road's first point starts a new
// interval).
int KeepRoadLines(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_uline_type* line,
                  std::vector<KeptLine>* out) {
  out->clear();
  // The count and the flag live outside the polyline loop, because intervals are numbered along
  // the whole road and do not restart with each polyline.
  std::uint32_t interval = 0;
  bool any = false;
  std::uint32_t index = 0;
  int st = MDB_first_road_line(ctx, road, line, kWalkMode);
  for (; st == MDB_OK; st = MDB_next_road_line(ctx, road, line, kWalkMode), ++index) {
    KeptLine k;
    k.index = static_cast<std::uint16_t>(std::min<std::uint32_t>(index, 0xFFFF));
    k.ramp = IsRamp(line->poly);
    k.directed = line->direction != 0;
    k.points.reserve(line->poly.count);
    k.intervals.reserve(line->poly.count);
    for (std::uint32_t i = 0; i < line->poly.count; ++i) {
      const scposn_type p = line->poly.points[i];
      // Marks 1, 0, 1, 1 on a road's first points give intervals 0, 0, 1, 2: the first point opens
      // interval 0 even when marked. The cap also keeps the number within the 16 bits it is stored
      // in.
      if ((p.lat & 1) && any && interval < kMostAddressIntervals) ++interval;
      any = true;
      k.points.push_back(p);
      k.intervals.push_back(static_cast<std::uint16_t>(interval));
    }
    k.box = BoxOf(k.points);
    out->push_back(std::move(k));
  }
  // Running out of polylines is the normal end of the walk; another status is passed on, with the
  // lines read so far left in out.
  return st == MDB_ABSENT ? MDB_OK : st;
}

// The place data of one interval of a road: postal code and city, side X
// first.
int PlaceAt(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type& road, std::uint32_t interval, std::int32_t* postal,
            std::int32_t* city) {
  *postal = *city = -1;
  if (!road.has_address) return MDB_OK;
  MDB_road_addr_type a{};
  if (int st = MDB_road_read_address(ctx, &road, &a, nullptr)) return st == MDB_ABSENT ? MDB_OK : st;
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  if (int st = MDB_byte_reader_open(&reader, ctx->net.file, 0, buffer, sizeof buffer)) return st;
  // Stops at the road's last interval, so interval 5 of a road with node_count 3 takes the values
  // of interval 2.
  const std::uint32_t last = std::min<std::uint32_t>({interval, a.node_count ? a.node_count - 1u : 0u, kMostAddressIntervals});
  // The runs are read forward one interval at a time, so reaching interval 2 takes three steps,
  // and the values left by the last step are the ones used.
  for (std::uint32_t i = 0; i <= last; ++i) {
    if (int st = MDB_addr_run_next(&a.postal, &reader)) return st;
    if (int st = MDB_addr_run_next(&a.city, &reader)) return st;
  }
  *postal = a.postal.x != -1 ? a.postal.x : a.postal.y;
  *city = a.city.x != -1 ? a.city.x : a.city.y;
  return MDB_OK;
}

bool FilterPasses(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type& road, const MDB_isect_filter_type* f,
                  int* status) {
  *status = MDB_OK;
  // No filter, or one with neither places nor a postal code, lets the road through without reading
  // its address data.
  if (!f || (f->count == 0 && f->postal == -1)) return true;
  std::uint8_t match = 0;
  if (f->count == 0) {
    *status = MDB_addr_runs_match(ctx, &road, nullptr, f->postal, &match);
    return match != 0;
  }
  // One matching place is enough, but the postal code is tested together with each place. An error
  // also ends the loop, so the caller must look at status when the result is false.
  for (std::uint32_t i = 0; i < f->count && !match && *status == MDB_OK; ++i)
    *status = MDB_addr_runs_match(ctx, &road, &f->filters[i], f->postal, &match);
  return match != 0;
}

std::uint8_t DirectionAt(const KeptLine& line, std::uint32_t i) {
  if (!line.directed || line.points.size() < 2) return 10;
  // The last point has no segment after it and takes the direction of the one before: with 4
  // points, index 3 uses points 2 and 3.
  const std::uint32_t a = i + 1 < line.points.size() ? i : i - 1;
  const scposn_type p = WithoutNodeMark(line.points[a]), q = WithoutNodeMark(line.points[a + 1]);
  return MDB_direction_code(&p, &q);
}

struct PairWalk {
  MDB_work_area_tag_type* ctx;
  const MDB_isect_filter_type* filter;
  bool skipCrossings;
  MDB_isect_type* results;
  // Must be at least 1 when a meeting is scored, since the last result slot is read for
  // comparison.
  std::uint32_t n;
  bool swapped;  // the larger set holds the second name
};

// A meeting point of the two roads: its place data, score and insertion.
int Meet(const PairWalk& w, const MDB_ulnk_hdr_type* roads, const std::uint32_t* names, const KeptLine* const* lines,
         const std::uint32_t* at, scposn_type point) {
  // The first road's place data, gaps filled from the second's.
  std::int32_t postal = -1, city = -1;
  // The second road is read just when the first left the city or the postal code at -1, and it
  // fills only what is still missing.
  for (int r = 0; r < 2 && (city == -1 || postal == -1); ++r) {
    std::int32_t p = -1, c = -1;
    if (int st = PlaceAt(w.ctx, roads[r], lines[r]->intervals[at[r]], &p, &c)) return st;
    if (postal == -1) postal = p;
    if (city == -1) city = c;
  }
  MDB_isect_type x{};
  for (int r = 0; r < 2; ++r) {
    // Puts results back in the order the caller named the streets. When swapped, roads[0] belongs
    // to the second name and goes to slot 1, and roads[1] to slot 0.
    const int slot = (r == 0) != w.swapped ? 0 : 1;
    x.road_refs[slot] = roads[r].road_ref;
    x.labels[slot] = roads[r].names[names[r]].label_offset;
    x.polylines[slot] = lines[r]->index;
    x.points[slot] = static_cast<std::uint16_t>(std::min<std::uint32_t>(at[r], 0xFFFF));
    x.directions[slot] = DirectionAt(*lines[r], at[r]);
  }
  x.lat = point.lat & ~1;
  x.lon = point.lon;
  x.city = city;
  x.postal = postal;
  // Region and country stay 0 when no city is known.
  if (city > 0)
    if (int st = MDB_city_region_country(w.ctx, static_cast<std::uint32_t>(city), &x.region, &x.country)) return st;
  const std::uint8_t score = MDB_isect_score(w.filter, &x);
  // The last slot holds the worst score, or 0xFF while there is room. A meeting that only equals
  // it could not be placed, as ties go behind existing entries.
  if (score < w.results[w.n - 1].score) MDB_isect_insert(w.n, score, w.results, &x);
  return MDB_OK;
}

// The meeting points of two polylines.
int MeetLines(const PairWalk& w, const MDB_ulnk_hdr_type* roads, const std::uint32_t* names, const KeptLine& a,
              const KeptLine& b) {
  const KeptLine* lines[2] = {&a, &b};
  const std::size_t na = a.points.size(), nb = b.points.size();
  for (std::uint32_t i = 0; i < na; ++i)
    for (std::uint32_t k = 0; k < nb; ++k) {
      // For a crossing, these are the start points of the two segments, so interval and direction
      // are taken from there.
      const std::uint32_t at[2] = {i, k};
      if (SamePoint(a.points[i], b.points[k])) {
        if (int st = Meet(w, roads, names, lines, at, a.points[i])) return st;
        continue;
      }
      // Past this point a segment is needed on both lines, so the last point of either takes part
      // in the shared-point test alone.
      if (w.skipCrossings || i + 1 >= na || k + 1 >= nb) continue;
      const scposn_type s1[2] = {a.points[i], a.points[i + 1]};
      const scposn_type s2[2] = {b.points[k], b.points[k + 1]};
      // Shared end points are found above as shared points.
      if (SamePoint(s1[1], s2[0]) || SamePoint(s1[1], s2[1]) || SamePoint(s1[0], s2[1])) continue;
      scposn_type p{};
      if (MDB_segment_intersect(s1, s2, &p))
        if (int st = Meet(w, roads, names, lines, at, p)) return st;
    }
  return MDB_OK;
}

struct Entry {
  std::int32_t ref;
  std::uint32_t name;
};

int ReadIndexEntry(MDB_work_area_tag_type* ctx, std::int32_t n, Entry* e) {
  MDB_road_index_entry_type r{};
  if (int st = MDB_road_index_read(ctx, ctx->net.file2, static_cast<std::uint32_t>(n), &r)) return st;
  e->ref = static_cast<std::int32_t>(r.reference);
  // Selects which of the road's names this entry stands for; the mask keeps it in 0 to 3, the
  // range used to index names.
  e->name = r.kind & 3u;
  return MDB_OK;
}

}  // namespace

void MDB_name_normalise_shield(MDB_work_area_tag_type* ctx, char* text, std::uint32_t size) {
  if (size == 0) return;
  text[size - 1] = 0;
  const auto code = static_cast<std::uint8_t>(text[0]);
  // A leading code from 1 to 6 selects a letter, and other codes below 32 give a space. The letter
  // moves behind the text: code 1 followed by 95, with bytes 3, becomes 95I, and whatever followed
  // is cut off.
  if (code != 0 && code < 32) {
    static constexpr char kLetters[] = " IUSMPO";
    const char letter = code <= 6 ? kLetters[code] : ' ';
    const std::uint32_t length = MDB_srt_skip_bytes(&ctx->srt, text, size);
    // The text was terminated at size - 1, so strlen is below size and the terminator written at
    // text[bytes] stays inside the buffer.
    const std::uint32_t bytes = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(std::strlen(text)));
    std::memmove(text, text + 1, bytes - 1);
    text[bytes - 1] = letter;
    text[bytes] = 0;
  }
  // Runs after the leading code has been turned into a letter; earlier it would have blanked that
  // code.
  for (char* p = text; *p; ++p)
    if (static_cast<std::uint8_t>(*p) < 32) *p = ' ';
}

// Each bit is one mismatch: 1 the second label, 2 the first label, 4 the place, 8 the postal code.
// Heavier bits outweigh all lighter ones together, so a wrong postal code (8) ranks behind both
// labels and the place failing (7). Without a filter the score is 7.
std::uint8_t MDB_isect_score(const MDB_isect_filter_type* f, const MDB_isect_type* x) {
  std::uint8_t score = 0;
  if (!(f && (f->match & 2) && x->labels[1] == f->labels[1])) score |= 1;
  if (!(f && (f->match & 1) && x->labels[0] == f->labels[0])) score |= 2;
  bool matched = false;
  for (std::uint32_t i = 0; f && i < f->count && !matched; ++i) {
    const MDB_addr_filter_type& e = f->filters[i];
    matched = (e.kind == 1 && x->city > 0 && x->city == e.id) || (e.kind == 2 && x->region == e.id) ||
              (e.kind == 3 && x->country == e.id);
  }
  if (!matched) score |= 4;
  if (f && f->postal != -1 && x->postal != f->postal) score |= 8;
  return score;
}

void MDB_isect_insert(std::uint32_t count, std::uint8_t score, MDB_isect_type* results, const MDB_isect_type* x) {
  if (count == 0) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Entries are packed from the front, so the first empty slot ends the search for the same pair
    // of roads.
    if (results[i].score == 0xFF) break;
    if (results[i].road_refs[0] != x->road_refs[0] || results[i].road_refs[1] != x->road_refs[1]) continue;
    // A pair of roads holds one slot, and an equal score keeps the meeting found first.
    if (score >= results[i].score) return;
    // The better meeting of the same roads takes the old one's place.
    std::memmove(results + i, results + i + 1, sizeof *results * (count - i - 1));
    std::memset(results + count - 1, 0xFF, sizeof *results);
    break;
  }
  // Going past equal scores keeps ties in order of arrival. Inserting 3 into scores 1, 3, 7 puts
  // it at index 2, and the 7 drops off the end.
  std::uint32_t at = 0;
  while (at < count && results[at].score <= score) ++at;
  if (at >= count) return;
  std::memmove(results + at + 1, results + at, sizeof *results * (count - at - 1));
  results[at] = *x;
  results[at].score = score;
}

void MDB_box_to_24bit(std::uint8_t* out, const MDB_rect_type* box) {
  // North and east round up, south and west down; the east edge stops at
  // the last cell before 180 degrees rather than wrap to the west.
  const std::int64_t north = std::min<std::int64_t>((std::int64_t{box->north} + 0xFF) >> 8, 0x7FFFFF);
  const std::int64_t east = std::min<std::int64_t>((std::int64_t{box->east} + 0xFF) >> 8, 0x7FFFFF);
  const std::int64_t values[4] = {north, east, box->south >> 8, box->west >> 8};
  for (int i = 0; i < 4; ++i) {
    const auto v = static_cast<std::uint32_t>(values[i]);
    out[3 * i] = static_cast<std::uint8_t>(v);
    out[3 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    out[3 * i + 2] = static_cast<std::uint8_t>(v >> 16);
  }
}

int MDB_road_filter_match(MDB_work_area_tag_type* ctx, std::int32_t city, const MDB_addr_filter_type* f,
                          std::uint8_t* match) {
  *match = 0;
  // Neither value is looked up as a city, so such an interval matches no place.
  if (city == 0 || city == -1) return MDB_OK;
  if (f->kind == 1) {
    *match = city == f->id ? 1 : 0;
    return MDB_OK;
  }
  if (f->kind != 2 && f->kind != 3) return MDB_OK;
  std::uint16_t region = 0, country = 0;
  if (int st = MDB_city_region_country(ctx, static_cast<std::uint32_t>(city), &region, &country)) return st;
  *match = (f->kind == 2 ? region : country) == f->id ? 1 : 0;
  return MDB_OK;
}

int MDB_addr_runs_match(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, const MDB_addr_filter_type* f,
                        std::int32_t postal, std::uint8_t* match) {
  *match = 0;
  if (!f && postal == -1) {
    *match = 1;
    return MDB_OK;
  }
  // With a place or postal code asked for, a road without address data does not match; that is a
  // result and not an error.
  if (!road->has_address) return MDB_OK;
  MDB_road_addr_type a{};
  if (int st = MDB_road_read_address(ctx, road, &a, nullptr)) return st == MDB_ABSENT ? MDB_OK : st;
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  if (int st = MDB_byte_reader_open(&reader, ctx->net.file, 0, buffer, sizeof buffer)) return st;
  // A condition that was not asked for counts as met from the start, so the loop can end as soon
  // as the other one is met.
  bool placeHit = f == nullptr, postalHit = postal == -1;
  const std::uint32_t intervals = std::min<std::uint32_t>(a.node_count, kMostAddressIntervals);
  auto test = [&](std::int32_t city) -> int {
    if (placeHit || city == -1) return MDB_OK;
    std::uint8_t m = 0;
    if (int st = MDB_road_filter_match(ctx, city, f, &m)) return st;
    placeHit = m != 0;
    return MDB_OK;
  };
  // The two hits are collected separately over the road: a place found in interval 0 and a postal
  // code found in interval 5 together make a match.
  for (std::uint32_t i = 0; i < intervals && !(placeHit && postalHit); ++i) {
    if (int st = MDB_addr_run_next(&a.postal, &reader)) return st;
    if (int st = MDB_addr_run_next(&a.city, &reader)) return st;
    if (a.postal.x == postal || a.postal.y == postal) postalHit = true;
    for (std::int32_t v : {a.city.x, a.city.y})
      if (int st = test(v)) return st;
    for (std::uint32_t e = 0; e < a.extra_count && e < 7; ++e) {
      MDB_addr_run_type& run = a.extras[e].run;
      // The extra runs move forward with each interval even when the place is already found, so
      // they stay in step while the postal code is still sought.
      if (int st = MDB_addr_run_next(&run, &reader)) return st;
      for (std::int32_t v : {run.x, run.y}) {
        if (v == -1) continue;
        // In a run with none_below 4 the place sits above the two lowest bits: 22 gives place 5.
        const std::int32_t place = run.none_below == 4 ? v >> 2 : v;
        if (int st = test(place)) return st;
      }
    }
  }
  *match = placeHit && postalHit ? 1 : 0;
  return MDB_OK;
}

// Tells whether each road also carries the name the other was found under. Labels 10, 20 found by
// 10 and labels 20, 10 found by 20 count as shared; if the second road had 20, 30 instead, they
// would not.
bool MDB_roads_share_label(const MDB_ulnk_hdr_type* a, const MDB_ulnk_hdr_type* b, std::uint32_t name_a,
                           std::uint32_t name_b) {
  auto has = [](const MDB_ulnk_hdr_type* road, std::int32_t label) {
    const std::uint32_t n = MDB_road_name_count(road);
    for (std::uint32_t i = 0; i < n && i < 4; ++i)
      if (road->names[i].label_offset == label) return true;
    return false;
  };
  return has(b, a->names[name_a & 3].label_offset) && has(a, b->names[name_b & 3].label_offset);
}

int MDB_find_road_intersections(MDB_work_area_tag_type* ctx, const std::int32_t* names, MDB_uline_type* line,
                                MDB_uline_type* other, std::uint16_t option, MDB_isect_type* results,
                                std::uint32_t n, const MDB_isect_filter_type* filter, std::uint8_t skip_crossings,
                                std::uint8_t two_stage) {
  (void)option;
  // The polyline walk reads the current level, so this must be set before roads are walked. It is
  // not put back on return.
  ctx->search.current_level = ctx->tre.lowest_level;
  // Marks all slots empty before the first return, so the caller can read the array whatever the
  // status is.
  std::memset(results, 0xFF, sizeof *results * n);
  if (ctx->net.index_count == 0) return MDB_ABSENT;
  if (n == 0) return MDB_OK;
  // Both names' ranges of road index entries.
  std::int32_t first[2] = {0, 0}, count[2] = {0, 0};
  const std::int32_t lastEntry = static_cast<std::int32_t>(ctx->net.index_count - 1);
  for (int i = 0; i < 2; ++i) {
    char shortText[kStreetText], fullText[kStreetText];
    if (int st = ReadStreetTexts(ctx, names[i], shortText, fullText)) return st;
    // The searched text must take the same form as the index texts, which the range search
    // normalises under the same flag.
    if (two_stage) MDB_name_normalise_shield(ctx, fullText, sizeof fullText);
    if (int st = FindRoadIndexRange(ctx, shortText, fullText, two_stage != 0, two_stage != 0, 0, lastEntry, &first[i],
                                    &count[i]))
      return st;
    // A name without roads can have no meetings: the status is MDB_OK and the results stay empty.
    if (count[i] == 0) return MDB_OK;
  }
  PairWalk w{ctx, filter, skip_crossings != 0, results, n, false};
  // The second set is the smaller one.
  int big = 0, small = 1;
  // Counts 3 and 40 make the second name the outer set, so boxes and filter outcomes are held for
  // 3 roads and not 40. Equal counts are left unswapped.
  if (count[0] < count[1]) {
    std::swap(big, small);
    w.swapped = true;
  }
  const auto smallCount = static_cast<std::uint32_t>(count[small]);
  // Twelve bytes per road: four edges of three bytes each, in the order north, east, south, west.
  std::unique_ptr<std::uint8_t[]> boxes(new (std::nothrow) std::uint8_t[std::size_t{smallCount} * 12]);
  std::unique_ptr<std::int8_t[]> passes(new (std::nothrow) std::int8_t[smallCount]);
  if (!boxes || !passes) return MDB_NO_ROOM;
  for (std::uint32_t i = 0; i < smallCount; ++i) {
    Entry e{};
    if (int st = ReadIndexEntry(ctx, first[small] + static_cast<std::int32_t>(i), &e)) return st;
    MDB_ulnk_hdr_type road{};
    road.road_ref = e.ref;
    if (int st = MDB_net_read_road(ctx, &road, 0, other, 0x7FFF)) return st;
    MDB_box_to_24bit(boxes.get() + 12 * i, &road.box);
    passes[i] = -1;  // not tested yet
  }
  std::vector<KeptLine> bigLines, smallLines;
  for (std::int32_t b = 0; b < count[big]; ++b) {
    // Asked once per road of the larger set. A zero answer ends the search, and the meetings found
    // so far stay in results.
    if (ctx->search.progress && !ctx->search.progress(0, 0, ctx->search.progress_data)) return MDB_STOPPED;
    Entry eb{};
    if (int st = ReadIndexEntry(ctx, first[big] + b, &eb)) return st;
    MDB_ulnk_hdr_type roads[2]{};
    roads[0].road_ref = eb.ref;
    if (int st = MDB_net_read_road(ctx, &roads[0], 0, line, 0x7FFF)) return st;
    const MDB_rect_type box = roads[0].box;
    int st = MDB_OK;
    // A false result can also come from a failed read, so the status is checked before the road is
    // skipped.
    if (!FilterPasses(ctx, roads[0], filter, &st)) {
      if (st) return st;
      continue;
    }
    bool linesKept = false;
    for (std::uint32_t s = 0; s < smallCount; ++s) {
      const MDB_rect_type smallBox = BoxFrom24(boxes.get() + 12 * s);
      // Uses just the kept box and the remembered filter outcome, so a pair that is far apart or
      // already rejected costs no file read.
      if (!MDB_rect_overlap(&box, &smallBox) || passes[s] == 0) continue;
      Entry es{};
      if (int rs = ReadIndexEntry(ctx, first[small] + static_cast<std::int32_t>(s), &es)) return rs;
      roads[1] = MDB_ulnk_hdr_type{};
      roads[1].road_ref = es.ref;
      if (int rs = MDB_net_read_road(ctx, &roads[1], 0, nullptr, 0)) return rs;
      // The filter runs on a road's first box overlap and its outcome is kept, so later roads of
      // the larger set do not repeat it.
      if (passes[s] < 0) {
        passes[s] = FilterPasses(ctx, roads[1], filter, &st) ? 1 : 0;
        if (st) return st;
        if (!passes[s]) continue;
      }
      const std::uint32_t chosen[2] = {eb.name, es.name};
      // Roads carrying both names are stretches of one street, where each shared point would
      // otherwise count as a meeting.
      if (MDB_roads_share_label(&roads[0], &roads[1], chosen[0], chosen[1])) continue;
      // The outer road's polylines are loaded at the first pair that passes the screens and reused
      // for the remaining inner roads; roads without such a pair are not walked.
      if (!linesKept) {
        if (int rs = KeepRoadLines(ctx, &roads[0], line, &bigLines)) return rs;
        linesKept = true;
      }
      if (int rs = KeepRoadLines(ctx, &roads[1], other, &smallLines)) return rs;
      for (const KeptLine& a : bigLines) {
        // Ramps are left out on both sides, so a meeting needs a polyline of each street that is
        // not a ramp.
        if (a.ramp) continue;
        for (const KeptLine& c : smallLines) {
          if (c.ramp || !MDB_rect_overlap(&a.box, &c.box)) continue;
          if (int rs = MeetLines(w, roads, chosen, a, c)) return rs;
        }
      }
    }
  }
  // Also returned when nothing met; the caller can tell by results[0].score still being 0xFF.
  return MDB_OK;
}
