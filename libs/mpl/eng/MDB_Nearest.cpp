// Nearest-point geometry and the spatial queries over the enumerated
// objects: nearest points of segments and polylines, narrowing search
// rectangles, point in polygon, direction codes, areas at a position,
// nearest lines, junctions and the nearest point of a road.
//
// Products of coordinate differences are exact: latitude differences are
// taken in 64 bits, longitude differences the short way round the globe,
// and their products and sums in 128 bits.

#include <algorithm>
#include <cstring>
#include <utility>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Marks a distance not yet found and also an absent id or label. Searches start from it and accept
// only smaller distances.
constexpr std::uint32_t kFar = 0xFFFFFFFFu;

// The cosine later serves as a divisor when lengths are turned back into longitudes, so the zero
// at a pole is replaced by 1.
std::int32_t CosineAt(std::int32_t lat) {
  const std::int32_t c = MDB_cos(lat);
  return c == 0 ? 1 : c;
}

// The cosine is a fraction of 2^31, which brings a longitude difference to latitude units: 1000 at
// a cosine of 0x40000000 becomes 500. The shift rounds towards minus infinity, so -1 stays -1
// there.
std::int64_t Scale(std::int64_t d, std::int32_t c) { return (d * c) >> 31; }

// A longitude offset in latitude units back to longitude units.
std::int32_t Unscale(std::int64_t v, std::int32_t c) {
  const std::int64_t mag = v < 0 ? -v : v;
  const std::int64_t cc = c < 0 ? -std::int64_t{c} : c;
  // When the offset is as large as the cosine, the quotient would leave 32 bits, so it is held at
  // the largest value of the right sign. Otherwise 500 at a cosine of 0x40000000 gives back 1000.
  if (mag >= cc) return (v < 0) != (c < 0) ? -0x7FFFFFFF : 0x7FFFFFFF;
  return static_cast<std::int32_t>((v * (std::int64_t{1} << 31)) / c);
}

// Adds modulo 2^32 in unsigned arithmetic, so a longitude that passes the half circle comes out on
// the other side of the globe instead of overflowing.
std::int32_t AddWrapped(std::int32_t a, std::int64_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(d));
}

bool Same(const scposn_type& a, const scposn_type& b) { return a.lat == b.lat && a.lon == b.lon; }

// Distances are in latitude units, with longitudes scaled by the one cosine passed in. Values are
// comparable only when they were made with the same cosine.
std::uint32_t PointDistance(const scposn_type& a, const scposn_type& b, std::int32_t c) {
  return Hypot(Scale(LonDelta(a.lon, b.lon), c), std::int64_t{b.lat} - a.lat);
}

MDB_rect_type SegmentBox(const scposn_type& a, const scposn_type& b) {
  MDB_rect_type r{};
  r.north = std::max(a.lat, b.lat);
  r.south = std::min(a.lat, b.lat);
  // East and west follow the short way from A to B, not the numeric order. A segment across the
  // antimeridian therefore gets a west edge numerically greater than its east edge, the form the
  // box tests have to cope with.
  const bool bWest = LonDelta(a.lon, b.lon) < 0;
  r.east = bWest ? a.lon : b.lon;
  r.west = bWest ? b.lon : a.lon;
  return r;
}

// Low 15 bits of 0 or 1 are raised to 0x7FFF, while bit 15 and above stay as they were: 0x8001
// becomes 0xFFFF. Other values pass unchanged.
std::uint32_t WholeGeometry(std::uint32_t mode) { return (mode & 0x7FFF) < 2 ? mode | 0x7FFF : mode; }

}  // namespace

// Projects P on AB in latitude units and clamps the result to the segment. With AB 100 long due
// north and P 30 north and 40 east of A in scaled units, the dot product is 3000, t is 30, and the
// point lies 30 along at distance 40.
std::uint32_t MDB_nearest_on_segment(const scposn_type* a, const scposn_type* b, const scposn_type* p,
                                     scposn_type* q, std::int32_t c) {
  const std::int64_t abLon = Scale(LonDelta(a->lon, b->lon), c), abLat = std::int64_t{b->lat} - a->lat;
  const std::int64_t apLon = Scale(LonDelta(a->lon, p->lon), c), apLat = std::int64_t{p->lat} - a->lat;
  const std::uint32_t ab = Hypot(abLon, abLat), ap = Hypot(apLon, apLat);
  *q = *a;
  // Q already holds A, which is the answer for a segment of no length and for P lying on A. The
  // test also keeps the division by the length away from zero.
  if (ab != 0 && ap != 0) {
    const __int128 dot = static_cast<__int128>(apLat) * abLat + static_cast<__int128>(apLon) * abLon;
    const __int128 t = dot / ab;
    if (t >= ab) {
      *q = *b;
    } else if (t > 0) {
      q->lat = AddWrapped(a->lat, static_cast<std::int64_t>(t * abLat / ab));
      // The longitude part was scaled for the projection and must be taken back to longitude units
      // before it is added to A.
      q->lon = AddWrapped(a->lon, Unscale(static_cast<std::int64_t>(t * abLon / ab), c));
    }
  }
  // The distance is measured to the rounded point that is handed out, so the two agree.
  return PointDistance(*p, *q, c);
}

void MDB_rect_intersect(MDB_rect_type* out, const MDB_rect_type* a, const MDB_rect_type* b) {
  const std::uint32_t spanA = static_cast<std::uint32_t>(a->east) - static_cast<std::uint32_t>(a->west);
  const std::uint32_t spanB = static_cast<std::uint32_t>(b->east) - static_cast<std::uint32_t>(b->west);
  const MDB_rect_type& w = spanA >= spanB ? *a : *b;
  const MDB_rect_type& n = spanA >= spanB ? *b : *a;
  // Longitudes are compared by their unsigned distance from the point half a globe west of the
  // wider box's west edge. That edge then lies at 0x80000000, and the order holds across the
  // antimeridian.
  const std::uint32_t origin = static_cast<std::uint32_t>(w.west) - 0x80000000u;
  auto rel = [origin](std::int32_t x) { return static_cast<std::uint32_t>(x) - origin; };
  // The result is built apart from the output because callers pass the same rectangle as input and
  // output. Boxes with no common latitude come out with north below south.
  MDB_rect_type r{};
  r.north = std::min(a->north, b->north);
  r.south = std::max(a->south, b->south);
  r.east = rel(a->east) <= rel(b->east) ? a->east : b->east;
  r.west = rel(n.west) > rel(w.east) ? w.west : n.west;
  *out = r;
}

// Shrinks a search box to the surroundings of P within r, which is in latitude units. It serves to
// read fewer objects; leaving the box as it was costs time but loses no result.
void MDB_rect_clip_to_radius(MDB_rect_type* rect, const scposn_type* p, std::int32_t c, std::int32_t r) {
  if (MDB_mul_q31(0x3FFFFFFF, c) <= r) return;  // the radius would reach round the globe
  MDB_rect_type around{};
  // Latitudes stop at plus or minus 0x40000000, a quarter circle, while the longitudes below may
  // wrap.
  around.south = static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{p->lat} - r, -0x40000000));
  around.north = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{p->lat} + r, 0x40000000));
  // The radius covers more longitude the smaller the cosine is. The test at the top keeps this
  // offset near a quarter circle at most, so the box stays narrower than half the globe.
  const std::int32_t lonRadius = MDB_frac_div(r, c);
  around.east = AddWrapped(p->lon, lonRadius);
  around.west = AddWrapped(p->lon, -std::int64_t{lonRadius});
  MDB_rect_intersect(rect, rect, &around);
}

// Tells by the sign of the cross product on which side of the line from A to B the point lies: 1
// for the right or on the line, 0 for the left. For A at the origin, B 10 north and P 5 north and
// 5 east, it compares -25 with 25 and gives 1. No cosine is needed, as stretching one axis by a
// positive factor keeps the sign.
std::uint8_t MDB_point_side(const scposn_type* p, const scposn_type* a, const scposn_type* b) {
  const __int128 left = static_cast<__int128>(LonDelta(p->lon, a->lon)) * (std::int64_t{b->lat} - p->lat);
  const __int128 right = static_cast<__int128>(LonDelta(p->lon, b->lon)) * (std::int64_t{a->lat} - p->lat);
  return left <= right ? 1 : 0;
}

// Equal points have no direction and give 1. Other pairs give a code from 2 to 9 for one of eight
// sectors, so 1 can also stand for a direction not yet worked out.
std::uint8_t MDB_direction_code(const scposn_type* a, const scposn_type* b) {
  if (Same(*a, *b)) return 1;
  // Each latitude is halved before adding, so the mean cannot overflow.
  const std::int32_t c = CosineAt(a->lat / 2 + b->lat / 2);
  const std::int64_t dlon = Scale(LonDelta(a->lon, b->lon), c);
  const std::int64_t dlat = std::clamp<std::int64_t>(std::int64_t{b->lat} - a->lat, -0x7FFFFFFF, 0x7FFFFFFF);
  const std::int32_t angle = MDB_angle(static_cast<std::int32_t>(-dlon), static_cast<std::int32_t>(dlat));
  static constexpr std::uint8_t kCodes[8] = {8, 9, 2, 3, 4, 5, 6, 7};
  // Half a sector, 0x10000000, is added so that sectors are centred on their directions. An angle
  // of 0x0FFFFFFF falls in sector 0 and 0x10000000 in sector 1; the unsigned addition wraps the
  // last half sector round to 0.
  return kCodes[(static_cast<std::uint32_t>(angle) + 0x10000000u) >> 29];
}

// Keeps the segment that comes nearest to P and describes the hit. If the filter passes no
// segment, or there are fewer than two points, it returns 0 with the distance still at kFar and
// the segment fields unset.
int MDB_nearest_on_polyline(const scposn_type* p, std::int32_t c, const MDB_rect_type* filter,
                            const scposn_type* points, std::uint32_t count, std::uint8_t directed,
                            MDB_nearest_line_type* r) {
  r->distance = kFar;
  r->direction = directed ? 1 : 10;
  bool found = false;
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const scposn_type& a = points[i];
    const scposn_type& b = points[i + 1];
    if (filter) {
      const MDB_rect_type box = SegmentBox(a, b);
      if (!MDB_rect_overlap(&box, filter)) continue;
    }
    scposn_type q{};
    const std::uint32_t d = MDB_nearest_on_segment(&a, &b, p, &q, c);
    // Equal distances keep the earlier segment, so a hit on a shared vertex belongs to the segment
    // that ends there.
    if (d >= r->distance) continue;
    found = true;
    r->distance = d;
    r->start = a;
    r->end = b;
    r->segment = static_cast<std::uint16_t>(std::min<std::uint32_t>(i, 0xFFFF));
    r->point = q;
    // 0 means the first point of the polyline, 2 its last point and 1 anything between. When one
    // segment has both ends at the hit, 0 wins.
    r->end_code = (i == 0 && Same(q, points[0])) ? 0 : (i + 2 == count && Same(q, points[count - 1])) ? 2 : 1;
    if (directed) r->direction = MDB_direction_code(&a, &b);
  }
  if (!found) return 0;
  r->side = MDB_point_side(p, &r->start, &r->end);
  return 1;
}

// Counts the edges that a ray from P to the east crosses; an odd number means inside. The ring is
// closed from the last point to the first, so the points need not repeat the first one, and a
// repeated one does no harm.
int MDB_point_in_polygon(const scposn_type* points, std::uint32_t count, std::int32_t north, std::int32_t east,
                         std::int32_t south, std::int32_t west, const scposn_type* p) {
  (void)north;
  (void)south;
  if (count < 3) return 0;
  // For a box across the antimeridian, longitudes are shifted so that its west edge becomes the
  // smallest 32-bit value and the rest of the box follows in rising order. Plain comparisons then
  // work on both sides of the seam.
  const std::uint32_t origin = east < west ? static_cast<std::uint32_t>(west) + 0x80000000u : 0u;
  auto rel = [origin](std::int32_t x) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(x) - origin));
  };
  const std::int64_t px = rel(p->lon);
  bool inside = false;
  const scposn_type* prev = &points[count - 1];
  for (std::uint32_t i = 0; i < count; prev = &points[i], ++i) {
    const scposn_type& cur = points[i];
    // A vertex level with P counts as above it, so two edges meeting there on a rising path count
    // once. For P at latitude 10, the edge from 0 to 10 crosses and the one from 10 to 20 does
    // not. Horizontal edges drop out here as well.
    if ((prev->lat >= p->lat) == (cur.lat >= p->lat)) continue;
    const std::int64_t cx = rel(cur.lon), qx = rel(prev->lon);
    bool counts = false;
    if (cx >= px && qx >= px) {
      counts = true;
    } else if (cx >= px || qx >= px) {
      const __int128 num = static_cast<__int128>(std::int64_t{cur.lat} - p->lat) * (qx - cx);
      // Finds the edge's longitude at P's latitude; the divisor is not zero because the ends lie
      // on different sides. From (lat 0, lon 0) to (lat 10, lon 20) and P at latitude 5, -100 / 10
      // is -10, so the crossing is at longitude 10.
      const std::int64_t x = cx - static_cast<std::int64_t>(num / (std::int64_t{prev->lat} - cur.lat));
      counts = x >= px;
    }
    if (counts) inside = !inside;
  }
  return inside ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Areas at a position
// ---------------------------------------------------------------------------

namespace {

bool AreaContains(const MDB_poly_type& area, const scposn_type& p) {
  return MDB_point_in_polygon(area.points, area.count, area.bounds.north, area.bounds.east, area.bounds.south,
                              area.bounds.west, &p) != 0;
}

// The smallest distance from P to an edge of the area.
std::uint32_t AreaDistance(const MDB_poly_type& area, const scposn_type& p, std::int32_t c) {
  std::uint32_t best = kFar;
  for (std::uint32_t i = 0; i < area.count; ++i) {
    const scposn_type& a = area.points[i];
    // The modulo joins the last point to the first. An area without points leaves the distance at
    // kFar.
    const scposn_type& b = area.points[(i + 1) % area.count];
    scposn_type q{};
    best = std::min(best, MDB_nearest_on_segment(&a, &b, &p, &q, c));
  }
  return best;
}

// Puts the search rectangle back on every way out of a function that narrows it, early returns
// included. Level, filters and enumeration state are not covered and need their own restoring.
class SavedRect {
 public:
  explicit SavedRect(MDB_work_area_tag_type* ctx) : m_ctx(ctx), m_rect(ctx->search.rect) {}
  ~SavedRect() { m_ctx->search.rect = m_rect; }
  const MDB_rect_type& rect() const { return m_rect; }

 private:
  MDB_work_area_tag_type* m_ctx;
  MDB_rect_type m_rect;
};

bool Inside(const MDB_rect_type& r, const scposn_type& p) {
  std::uint8_t in = 0;
  MDB_point_in_rect(&r, &p, &in);
  return in != 0;
}

// Steps the area enumeration to the next area that contains P.
int NextContaining(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                   MDB_point_detail_type* detail, bool first) {
  const SavedRect saved(ctx);
  // The caller's rectangle is tested before it is replaced by the single point below; afterwards
  // its limits would be lost. A continued search does not repeat the test.
  if (first && !Inside(saved.rect(), *p)) return MDB_ABSENT;
  // Shrinking the box to the point lets the enumeration drop areas elsewhere. The box alone does
  // not prove that the point is inside, so each area is still tested against its outline.
  ctx->search.rect = {p->lat, p->lon, p->lat, p->lon};
  mode = WholeGeometry(mode);
  int st = MDB_OK;
  if (first) {
    st = MDB_first_area(ctx, area, mode, detail);
  } else {
    if (ctx->search.progress) ctx->search.progress(0, 0, ctx->search.progress_data);
    st = MDB_next_area(ctx, area, mode, detail);
  }
  // Each turn reads the next area of the enumeration, which ends.
  while (st == MDB_OK && !AreaContains(*area, *p)) st = MDB_next_area(ctx, area, mode, detail);
  return st;
}

}  // namespace

int MDB_first_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                      MDB_point_detail_type* detail) {
  return NextContaining(ctx, p, area, mode, detail, true);
}

int MDB_map_coverage_test(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area,
                          mpl::FeatureTypeFilter_t* filter) {
  // The map's own search is borrowed and put back.
  MDB_search_state_type& search = ctx->search;
  const MDB_rect_type rect = search.rect, exclusion = search.exclusion;
  const std::uint8_t level = search.current_level;
  const MDB_enum_state_type state = search.area_state;
  // The filter is exchanged with the caller's and exchanged back after the search. No return may
  // come between the two swaps, or each side would keep the other's filter.
  std::swap(search.area_filter, *filter);
  search.current_level = ctx->tre.lowest_level;
  const MDB_rect_type at{p->lat, p->lon, p->lat, p->lon};
  // The box is set to the point itself, so the test does not depend on the rectangle the map was
  // last searched with.
  MDB_set_search_box(ctx, &at);
  const int st = MDB_first_area_at(ctx, p, area, 0x7FFF, nullptr);
  std::swap(search.area_filter, *filter);
  search.rect = rect;
  search.exclusion = exclusion;
  search.current_level = level;
  search.area_state = state;
  return st;
}

int MDB_next_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                     MDB_point_detail_type* detail) {
  return NextContaining(ctx, p, area, mode, detail, false);
}

// Works in two ways. Normally it lists the first n areas that contain P in enumeration order. With
// bit 15 of the mode and an id array it lists the n nearest areas in the search rectangle, sorted
// by distance, where areas containing P count as 0. Unused slots stay filled with 0xFF.
int MDB_areas_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                 std::uint32_t* ids, MDB_point_detail_type* details, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    if (ids) ids[i] = kFar;
    if (details) std::memset(&details[i], 0xFF, sizeof details[i]);
  }
  if (n == 0) return MDB_ABSENT;
  std::uint32_t found = 0;
  if (!((mode & 0x8000) && ids)) {
    MDB_point_detail_type detail{};
    int st = MDB_first_area_at(ctx, p, area, mode & 0x7FFF, &detail);
    while (st == MDB_OK && found < n) {
      if (ids) ids[found] = area->id;
      if (details) details[found] = detail;
      ++found;
      // No further area is read once the list is full, so the area record still holds the last one
      // listed. The single-area lookup depends on this.
      if (found < n) st = MDB_next_area_at(ctx, p, area, mode & 0x7FFF, &detail);
    }
    if (st != MDB_OK && st != MDB_ABSENT) return st;
    return found ? MDB_OK : MDB_ABSENT;
  }
  void* block = nullptr;
  if (!MDB_malloc(std::size_t{n} * sizeof(std::uint32_t), &block, 1)) return MDB_NO_ROOM;
  auto* distances = static_cast<std::uint32_t*>(block);
  const std::int32_t c = CosineAt(p->lat);
  MDB_point_detail_type detail{};
  int st = MDB_first_area(ctx, area, 0x7FFF, &detail);
  while (st == MDB_OK) {
    // The distance to the outline alone would place a point deep inside a large area far away from
    // it, so containing areas are set to 0 first.
    const std::uint32_t d = AreaContains(*area, *p) ? 0 : AreaDistance(*area, *p, c);
    std::uint32_t at = 0;
    while (at < found && distances[at] <= d) ++at;
    // Inserts in order, equal distances after the earlier ones. With n = 3 and distances 5, 9, 12,
    // a new 7 goes to slot 1, 9 moves to slot 2 and 12 drops out.
    if (at < n) {
      const std::uint32_t keep = std::min(found, n - 1);
      for (std::uint32_t k = keep; k > at; --k) {
        distances[k] = distances[k - 1];
        ids[k] = ids[k - 1];
        if (details) details[k] = details[k - 1];
      }
      distances[at] = d;
      ids[at] = area->id;
      if (details) details[at] = detail;
      found = std::min(found + 1, n);
    }
    // A stop asked for by the progress call ends the search but keeps what was found so far, and
    // the block is still released below.
    if (ctx->search.progress && !ctx->search.progress(0, 0, ctx->search.progress_data)) break;
    st = MDB_next_area(ctx, area, 0x7FFF, &detail);
  }
  MDB_free(&block);
  if (st != MDB_OK && st != MDB_ABSENT) return st;
  return found ? MDB_OK : MDB_ABSENT;
}

int MDB_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                MDB_point_detail_type* detail) {
  // Bit 15 is cleared and no ids are passed, both of which lead to the containing-area search with
  // room for one.
  return MDB_areas_at(ctx, p, area, mode & 0x7FFF, nullptr, detail, 1);
}

// Borrows the area search with a fixed type filter at the lowest level, then restores level,
// filter and state. The search rectangle is left in force, so a point outside it is reported as
// absent.
int MDB_background_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area,
                           std::uint32_t mode, MDB_point_detail_type* detail) {
  MDB_search_state_type& s = ctx->search;
  const std::uint8_t level = s.current_level;
  const mpl::FeatureTypeFilter_t filter = s.area_filter;
  const MDB_enum_state_type state = s.area_state;
  s.current_level = ctx->tre.lowest_level;
  static constexpr std::uint16_t kTypes[] = {0x4B, 0x8D};
  static constexpr std::uint32_t kMasks[] = {0xFFFFFFFFu, 0x2u};
  MDB_filter_set_types(&s.area_filter, kTypes, kMasks, 2);
  const int st = MDB_first_area_at(ctx, p, area, mode, detail);
  s.current_level = level;
  s.area_filter = filter;
  s.area_state = state;
  return st;
}

// ---------------------------------------------------------------------------
// Nearest lines
// ---------------------------------------------------------------------------

namespace {

void ClearResult(MDB_nearest_line_type* r) {
  std::memset(r, 0, sizeof *r);
  r->id = kFar;
  r->road_ref = -1;
  r->label = kFar;
  r->distance = kFar;
}

// The nearest point of a line record, with the line's identifying words.
bool LineResult(const MDB_uline_type& line, const scposn_type& p, std::int32_t c, const MDB_rect_type* filter,
                MDB_nearest_line_type* r) {
  // The marks for no id, road, label and distance are set first and then overwritten from the
  // line, so that a result never carries values of an earlier one.
  ClearResult(r);
  r->id = line.poly.id;
  r->road_ref = line.road_reference;
  r->label = line.poly.label;
  r->type = line.poly.type;
  r->subtype = line.poly.subtype;
  return MDB_nearest_on_polyline(&p, c, filter, line.poly.points, line.poly.count, line.direction, r) != 0;
}

}  // namespace

// Keeps the n nearest lines sorted by distance while the enumeration runs. Once the list is full,
// the search box shrinks to the distance of the last entry, so later reads skip lines that cannot
// improve it.
int MDB_nearest_lines(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_uline_type* line, std::uint32_t mode,
                      MDB_nearest_line_type* results, std::uint32_t n, const MDB_road_restriction_type* restriction) {
  const std::int32_t c = CosineAt(p->lat);
  // Results are cleared before the first return, so the caller finds marked empty slots even when
  // P lies outside the search rectangle.
  for (std::uint32_t i = 0; i < n; ++i) ClearResult(&results[i]);
  const SavedRect saved(ctx);
  if (n == 0 || !Inside(saved.rect(), *p)) return MDB_ABSENT;
  mode = WholeGeometry(mode);
  // Mode 0 with a path walks the lines of that path instead of the map's. Mode 1 keeps the lines
  // of one road, and mode 2 those with a road that passes the test, or with just a road when there
  // is no test.
  const bool routeLines = restriction && restriction->mode == 0 && restriction->path;
  MDB_route_lines_type route{};
  int st = routeLines ? MDB_route_lines_first(ctx, line, static_cast<std::uint16_t>(mode), restriction->path, &route)
                      : MDB_first_line(ctx, line, mode, nullptr);
  std::uint32_t found = 0;
  while (st == MDB_OK) {
    if (ctx->search.progress && !ctx->search.progress(0, 0, ctx->search.progress_data)) return MDB_STOPPED;
    bool keep = true;
    if (restriction && restriction->mode == 1) keep = line->road_reference == restriction->road;
    if (restriction && restriction->mode == 2)
      keep = line->road_reference != -1 && (!restriction->test ||
                                            restriction->test(restriction->data, ctx, line->road_reference));
    MDB_nearest_line_type r;
    // The filter is the live search box, so segments outside it are skipped too as soon as the box
    // has shrunk.
    if (keep && LineResult(*line, *p, c, &ctx->search.rect, &r)) {
      std::uint32_t at = 0;
      while (at < found && results[at].distance <= r.distance) ++at;
      if (at < n) {
        for (std::uint32_t k = std::min(found, n - 1); k > at; --k) results[k] = results[k - 1];
        results[at] = r;
        found = std::min(found + 1, n);
        // Before the list is full even a distant line has a place, so the box must not shrink yet.
        // With n = 1 it shrinks from the first hit on.
        if (found == n)
          MDB_rect_clip_to_radius(&ctx->search.rect, p, c,
                                  static_cast<std::int32_t>(std::min<std::uint32_t>(results[n - 1].distance, 0x7FFFFFFF)));
      }
    }
    st = routeLines ? MDB_route_lines_next(ctx, line, static_cast<std::uint16_t>(mode), restriction->path, &route)
                    : MDB_next_line(ctx, line, mode, nullptr);
  }
  if (st != MDB_ABSENT) return st;
  if (!found) return MDB_ABSENT;
  // The enumeration leaves the last line it read in the record, also one it
  // passed over: the nearest line is read again.
  if (!routeLines) {
    line->poly.id = results[0].id;
    // The record was overwritten by later lines, and callers such as the junction search go on to
    // use it as the nearest line.
    if (int e = MDB_get_line(ctx, line, mode, nullptr)) return e;
  }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Junctions
// ---------------------------------------------------------------------------

namespace {

// One unit below the lowest latitude, -0x40000000, so it cannot be mistaken for a neighbouring
// vertex.
constexpr std::int32_t kNoVertex = static_cast<std::int32_t>(0xBFFFFFFFu);

// Describes one line's part in a meeting. The neighbours before and after the vertex are copied,
// because the line record is reused for the next line and the direction is worked out later from
// these copies.
MDB_junction_type JunctionOf(const MDB_uline_type& line, std::uint32_t vertex, const scposn_type& point,
                             std::uint32_t distance, bool withLabel) {
  MDB_junction_type j{};
  j.point = point;
  j.distance = distance;
  j.id = line.poly.id;
  j.road_ref = line.road_reference;
  j.label = withLabel ? line.poly.label : kFar;
  const std::uint32_t count = line.poly.count;
  j.before = vertex > 0 ? line.poly.points[vertex - 1] : scposn_type{kNoVertex, kNoVertex};
  j.after = vertex + 1 < count ? line.poly.points[vertex + 1] : scposn_type{kNoVertex, kNoVertex};
  j.directed = line.direction ? 1 : 10;
  j.vertex = static_cast<std::uint16_t>(std::min<std::uint32_t>(vertex, 0xFFFF));
  j.type = line.poly.type;
  return j;
}

}  // namespace

// Finds the meeting point on one reference line that is nearest to P, and the lines that share it.
// Slot 0 holds the reference line and the others follow. Bit 0 of kind limits the search to the
// roads already in the results, and bit 2 accepts crossings between vertices besides shared
// vertices.
int MDB_find_junctions(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_uline_type* line,
                       MDB_uline_type* other, std::uint32_t mode, MDB_junction_type* results, std::uint32_t n,
                       std::uint32_t kind) {
  if (n < 2) return MDB_ABSENT;
  MDB_search_state_type& s = ctx->search;
  const SavedRect saved(ctx);
  const std::uint8_t level = s.current_level;
  const mpl::FeatureTypeFilter_t filter = s.line_filter;
  const std::int32_t c = CosineAt(p->lat);
  mode = WholeGeometry(mode);
  const bool secondPass = kind & 1;
  // The roads of the first pass, kept while the results are rebuilt.
  std::int32_t roads[10];
  std::uint32_t roadCount = 0;
  if (secondPass) {
    for (std::uint32_t i = 0; i < n && roadCount < 10; ++i)
      if (results[i].road_ref != -1) roads[roadCount++] = results[i].road_ref;
  }
  MDB_nearest_line_type ref{};
  // Only a kind of exactly 2 takes the caller's line as the reference; otherwise the nearest line
  // is looked up and read into it.
  if (kind == 2) {
    if (!LineResult(*line, *p, c, nullptr, &ref)) return MDB_ABSENT;
  } else if (int st = MDB_nearest_lines(ctx, p, line, mode, &ref, 1, nullptr)) {
    return st;
  }
  // Only lines reaching the box of the reference line can meet it, so the search is cut down to
  // that.
  MDB_rect_intersect(&s.rect, &saved.rect(), &line->poly.bounds);
  if (secondPass) {
    std::uint16_t types[10];
    std::uint32_t masks[10];
    for (std::uint32_t i = 0; i < roadCount; ++i) {
      types[i] = results[i].type;
      masks[i] = 0xFFFFFFFFu;
    }
    s.current_level = ctx->tre.lowest_level;
    MDB_filter_set_types(&s.line_filter, types, masks, std::min<std::uint32_t>(roadCount, 10));
  }
  // The results are wiped only now, since a second pass has just taken its roads and types from
  // them.
  for (std::uint32_t i = 0; i < n; ++i) std::memset(&results[i], 0xFF, sizeof results[i]);
  std::uint32_t count = 0, best = kFar;
  const std::uint32_t refId = line->poly.id;
  int st = MDB_first_line(ctx, other, mode, nullptr);
  while (st == MDB_OK) {
    if (s.progress && !s.progress(0, 0, s.progress_data)) {
      st = MDB_STOPPED;
      break;
    }
    // The reference line would meet itself at each of its own vertices and is left out. In the
    // second pass so are lines of roads the first pass did not list.
    const bool skip = other->poly.id == refId ||
                      (secondPass && std::find(roads, roads + roadCount, other->road_reference) == roads + roadCount);
    for (std::uint32_t i = 0; !skip && i < line->poly.count; ++i)
      for (std::uint32_t k = 0; k < other->poly.count; ++k) {
        const scposn_type& a = line->poly.points[i];
        const scposn_type& b = other->poly.points[k];
        scposn_type meet = a;
        bool meets = Same(a, b);
        // Crossings are tried between the segments that end at the two vertices, so index 0 has
        // none. The vertex kept for such a meeting is the end of its segment.
        if (!meets && (kind & 4) && i > 0 && k > 0) {
          const scposn_type seg1[2] = {line->poly.points[i - 1], a};
          const scposn_type seg2[2] = {other->poly.points[k - 1], b};
          meets = MDB_segment_intersect(seg1, seg2, &meet);
        }
        if (!meets) continue;
        const std::uint32_t d = PointDistance(*p, meet, c);
        // A nearer meeting starts the list afresh with both lines. One at the same distance and
        // place adds its line, unless that line was the last one added, as happens when it touches
        // the point twice.
        if (d < best) {
          best = d;
          results[0] = JunctionOf(*line, i, meet, d, !secondPass);
          results[1] = JunctionOf(*other, k, meet, d, !secondPass);
          count = 2;
          // The box reaches two units beyond the distance, leaving room for other lines through
          // the same point. The cap keeps the sum within a signed 32-bit value.
          MDB_rect_clip_to_radius(&s.rect, p, c, static_cast<std::int32_t>(std::min<std::uint32_t>(d, 0x7FFFFFF0) + 2));
        } else if (d == best && Same(meet, results[0].point) && count < n && results[count - 1].id != other->poly.id) {
          results[count++] = JunctionOf(*other, k, meet, d, !secondPass);
        }
      }
    st = MDB_next_line(ctx, other, mode, nullptr);
  }
  // A stopped search leaves its loop by a break rather than a return, so that level and filter are
  // put back here in that case too.
  s.current_level = level;
  s.line_filter = filter;
  if (st != MDB_ABSENT && st != MDB_OK) return st;
  // A meeting counts when at least one of its lines has a road reference. If slot 0 has none, a
  // differing reference in a later slot is such a road; otherwise the slots are wiped and nothing
  // is reported.
  bool counts = count >= 2 && results[0].road_ref != -1;
  for (std::uint32_t i = 1; i < count && !counts; ++i) counts = results[i].road_ref != results[0].road_ref;
  if (!counts) {
    for (std::uint32_t i = 0; i < n; ++i) std::memset(&results[i], 0xFF, sizeof results[i]);
    return MDB_ABSENT;
  }
  // Slot 0 stays in front because it is the reference line; the others are ordered by type and
  // then by id, whatever order they were read in.
  std::sort(results + 1, results + count, [](const MDB_junction_type& x, const MDB_junction_type& y) {
    return x.type != y.type ? x.type < y.type : x.id < y.id;
  });
  return MDB_OK;
}

int MDB_nearest_junctions(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_uline_type* line,
                          MDB_uline_type* other, std::uint32_t mode, MDB_junction_type* results, std::uint32_t n,
                          std::uint32_t kind) {
  // The first pass runs at the current level with bit 0 cleared. Its results feed the second pass
  // at the lowest level, which is left out when the search is already there. If the second pass
  // finds nothing, that is the outcome.
  int st = MDB_find_junctions(ctx, p, line, other, mode, results, n, kind & ~1u);
  if (st == MDB_OK && (kind & 1) && ctx->search.current_level != ctx->tre.lowest_level)
    st = MDB_find_junctions(ctx, p, line, other, mode, results, n, kind);
  if (st) return st;
  for (std::uint32_t i = 0; i < n && results[i].id != kFar; ++i)
    if (results[i].directed == 1) {
      // The direction leads from the meeting point to the next vertex. At the line's last vertex
      // there is none, so it is taken from the previous vertex to the point.
      const bool hasAfter = results[i].after.lat != kNoVertex;
      results[i].direction = hasAfter ? MDB_direction_code(&results[i].point, &results[i].after)
                                      : MDB_direction_code(&results[i].before, &results[i].point);
    }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Roads
// ---------------------------------------------------------------------------

int MDB_nearest_point_on_road(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_ulnk_hdr_type* road,
                              std::uint32_t mode, MDB_nearest_line_type* result) {
  // Walks the polylines of a road and keeps the nearest hit, with the polyline's index in place of
  // the line id. The end code is turned from one about a polyline into one about the whole road.
  ClearResult(result);
  const std::uint8_t level = ctx->search.current_level;
  MDB_select_level(ctx, 24, 0);
  auto done = [&](int st) {
    ctx->search.current_level = level;
    return st;
  };
  if (int st = MDB_net_read_road(ctx, road, 0, nullptr, 0)) return done(st);
  const std::int32_t c = CosineAt(p->lat);
  MDB_uline_type line{};
  bool onLast = false;
  std::uint32_t polyline = 0, best = kFar;
  int st = MDB_first_road_line(ctx, road, &line, WholeGeometry(mode));
  for (; st == MDB_OK; ++polyline) {
    MDB_nearest_line_type r;
    if (LineResult(line, *p, c, nullptr, &r) && r.distance < best) {
      best = r.distance;
      *result = r;
      result->id = polyline;
      // A hit at the end of a polyline is the road's end only if no further polyline follows. With
      // three polylines and the nearest hit at the end of the second, the third clears the mark
      // and the code stays 1.
      onLast = r.end_code == 2;
      result->end_code = (polyline == 0 && r.end_code == 0) ? 0 : 1;
    } else if (best != kFar) {
      onLast = false;
    }
    st = MDB_next_road_line(ctx, road, &line, WholeGeometry(mode));
  }
  // The line is local and its points are released before either result is returned.
  MDB_poly_clear(&line.poly);
  if (st != MDB_ABSENT) return done(st);
  if (best == kFar) return done(MDB_ABSENT);
  if (onLast) result->end_code = 2;
  if (result->direction == 1) result->direction = MDB_direction_code(&result->start, &result->end);
  return done(MDB_OK);
}

int MDB_road_locate_point(MDB_work_area_tag_type* ctx, std::int32_t road_ref, const scposn_type* p,
                          MDB_uline_type* line, std::uint16_t option, std::uint32_t* distance,
                          std::uint32_t* length) {
  return MDB_road_locate_points(ctx, road_ref, p, 1, line, option, distance, length);
}

namespace {

// One point's walk along the road: the distance along its own cosine so
// far, and where its nearest point lies.
struct Locating {
  std::int32_t c;
  std::uint32_t best;
  // Both are sums of 32-bit lengths and are kept in 64 bits, so they cannot wrap before being
  // capped at the end.
  std::uint64_t along, at;
};

// No point of segment AB that MDB_nearest_on_segment finds for P lies
// nearer to P than this. The point lies within the segment's latitudes and,
// its longitude offset from A being at most A to B's the same way, within
// its longitudes; a distance is never less than its latitude part nor its
// scaled longitude part.
std::uint32_t SegmentDistanceBound(const scposn_type& a, const scposn_type& b, const scposn_type& p, std::int32_t c) {
  const std::int64_t south = std::min(a.lat, b.lat), north = std::max(a.lat, b.lat);
  // Zero when P's latitude lies within the segment's. For latitudes 100 to 200 and P at 250 it is
  // 50.
  const std::int64_t lat = p.lat < south ? south - p.lat : p.lat > north ? p.lat - north : 0;
  const std::int64_t along = LonDelta(a.lon, b.lon);
  // The far end is reached by going on from A along the segment, not by its own short way from P,
  // so the two values enclose the longitudes the segment really covers.
  const std::int64_t from = LonDelta(p.lon, a.lon), to = from + along;
  const std::int64_t west = std::min(from, to), east = std::max(from, to);
  // A half-circle segment or one whose longitudes wrap round P has no
  // longitude bound.
  if (along == INT32_MIN || west <= INT32_MIN || east > INT32_MAX) return static_cast<std::uint32_t>(lat);
  const std::int64_t lon = Scale(west > 0 ? west : east < 0 ? -east : 0, c);
  // Each part alone is a lower bound, so the larger one is too. With 30 in latitude and 40 in
  // longitude the bound is 40, while the true distance is about 50.
  return static_cast<std::uint32_t>(std::max(lat, lon));
}

}  // namespace

// Gives for each point how far along the road its nearest point lies, not how far it is from the
// road, and on request the road's whole length. Both are measured with that point's own cosine, so
// lengths may differ between points.
int MDB_road_locate_points(MDB_work_area_tag_type* ctx, std::int32_t road_ref, const scposn_type* points,
                           std::uint32_t count, MDB_uline_type* line, std::uint16_t option,
                           std::uint32_t* distances, std::uint32_t* lengths) {
  for (std::uint32_t k = 0; k < count; ++k) {
    distances[k] = 0;
    if (lengths) lengths[k] = 0;
  }
  if (road_ref == -1) return MDB_ABSENT;
  // Points beyond one batch's state take further walks of the road.
  constexpr std::uint32_t kBatch = 64;
  if (count > kBatch) {
    const std::uint32_t rest = count - kBatch;
    // An error or an absent road in the first batch ends the call; the remaining points keep the
    // zeros set above.
    if (int st = MDB_road_locate_points(ctx, road_ref, points, kBatch, line, option, distances, lengths))
      return st;
    return MDB_road_locate_points(ctx, road_ref, points + kBatch, rest, line, option, distances + kBatch,
                                  lengths ? lengths + kBatch : nullptr);
  }
  Locating state[kBatch];
  for (std::uint32_t k = 0; k < count; ++k) state[k] = Locating{CosineAt(points[k].lat), kFar, 0, 0};
  const std::uint8_t level = ctx->search.current_level;
  // No return lies between this and the restoring of the level after the walk; an error in reading
  // the road falls through to it.
  ctx->search.current_level = ctx->tre.lowest_level;
  MDB_ulnk_hdr_type road{};
  road.road_ref = road_ref;
  int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0);
  bool any = false;
  // Points that lie on the road are settled at distance 0; without lengths
  // to finish they are not walked further.
  std::uint32_t open = count;
  if (st == MDB_OK) st = MDB_first_road_line(ctx, &road, line, WholeGeometry(option));
  while (st == MDB_OK) {
    const scposn_type* pts = line->poly.points;
    const std::uint32_t segments = line->poly.count > 1 ? line->poly.count - 1 : 0;
    for (std::uint32_t k = 0; open > 0 && k < count; ++k) {
      Locating& l = state[k];
      // A distance of 0 cannot be improved, and without lengths the rest of the walk would add
      // nothing for this point.
      if (!lengths && l.best == 0) continue;
      const scposn_type& p = points[k];
      // The polyline's nearest segment to P is the first that comes nearest,
      // if nearer than the best so far. The segment that may come nearest is
      // measured first; then only those that may come as near as it.
      std::uint32_t seed = 0, seedBound = kFar;
      for (std::uint32_t i = 0; i < segments; ++i) {
        const std::uint32_t bound = SegmentDistanceBound(pts[i], pts[i + 1], p, l.c);
        if (bound < seedBound) {
          seed = i;
          seedBound = bound;
        }
      }
      // Only a segment that may come as near as the first measured one, and
      // nearer than the best so far, can be the nearest.
      const bool measure = seedBound < l.best;
      scposn_type seedPoint{};
      const std::uint32_t seedDistance =
          measure ? MDB_nearest_on_segment(&pts[seed], &pts[seed + 1], &p, &seedPoint, l.c) : kFar;
      // The best distance is above 0 whenever a segment is measured, so taking one off cannot
      // wrap. With a best of 100, a first measurement of 70 gives a reach of 70, and one of 120
      // gives 99.
      const std::uint32_t reach = measure ? std::min(seedDistance, l.best - 1) : 0;
      for (std::uint32_t i = 0; i < segments; ++i) {
        const scposn_type& a = pts[i];
        const scposn_type& b = pts[i + 1];
        if (measure && (i == seed || SegmentDistanceBound(a, b, p, l.c) <= reach)) {
          scposn_type q = seedPoint;
          const std::uint32_t d = i == seed ? seedDistance : MDB_nearest_on_segment(&a, &b, &p, &q, l.c);
          // Segments are compared in road order although one was measured ahead. An earlier
          // segment at the same distance therefore still wins, as in a full scan.
          if (d < l.best) {
            l.best = d;
            // The length walked so far excludes the current segment here, which is why it is added
            // only afterwards.
            l.at = l.along + PointDistance(a, q, l.c);
            if (d == 0 && !lengths) --open;
          }
        }
        // Skipped segments are added as well; otherwise later positions and the total length would
        // come out short.
        l.along += PointDistance(a, b, l.c);
      }
    }
    any = any || line->poly.count > 0;
    st = MDB_next_road_line(ctx, &road, line, WholeGeometry(option));
  }
  ctx->search.current_level = level;
  // The walk ends normally with MDB_ABSENT, so any other status here is an error. Only then is a
  // road without points told apart.
  if (st != MDB_ABSENT) return st;
  if (!any) return MDB_ABSENT;
  for (std::uint32_t k = 0; k < count; ++k) {
    distances[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>(state[k].at, 0xFFFFFFFFu));
    if (lengths) lengths[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>(state[k].along, 0xFFFFFFFFu));
  }
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Segment crossings
// ---------------------------------------------------------------------------

bool MDB_segment_intersect(const scposn_type* s1, const scposn_type* s2, scposn_type* point) {
  // Ends count as equal when their latitudes differ only in the lowest bit, and the point handed
  // out has that bit cleared. This comes before the general calculation, so segments on one line
  // that share an end still meet.
  auto same = [](const scposn_type& a, const scposn_type& b) {
    return (a.lat & ~1) == (b.lat & ~1) && a.lon == b.lon;
  };
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k)
      if (same(s1[i], s2[k])) {
        *point = s1[i];
        point->lat &= ~1;
        return true;
      }
  // In coordinates relative to the first segment's start (longitudes the
  // short way round).
  const std::int64_t ax = 0, ay = 0;
  const std::int64_t bx = LonDelta(s1[0].lon, s1[1].lon), by = std::int64_t{s1[1].lat} - s1[0].lat;
  const std::int64_t cx = LonDelta(s1[0].lon, s2[0].lon), cy = std::int64_t{s2[0].lat} - s1[0].lat;
  const std::int64_t dx = LonDelta(s1[0].lon, s2[1].lon), dy = std::int64_t{s2[1].lat} - s1[0].lat;
  const __int128 rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
  const __int128 denom = rx * sy - ry * sx;
  // Parallel segments and those of no length are reported as not meeting, even where they overlap,
  // unless they share an end.
  if (denom == 0) return false;
  const __int128 tnum = (cx - ax) * sy - (cy - ay) * sx;
  const __int128 unum = (cx - ax) * ry - (cy - ay) * rx;
  // Tests that the fraction num / denom lies between 0 and 1 without dividing, for either sign of
  // the divisor: -3 over -8 is within, 3 over -8 is not.
  auto within = [&](__int128 num) { return denom > 0 ? num >= 0 && num <= denom : num <= 0 && num >= denom; };
  if (!within(tnum) || !within(unum)) return false;
  const std::int64_t x = static_cast<std::int64_t>(rx * tnum / denom);
  const std::int64_t y = static_cast<std::int64_t>(ry * tnum / denom);
  // Rounds to the nearest multiple of 256, halves upwards: 300 becomes 256 and 400 becomes 512.
  auto grid = [](std::int64_t v) { return static_cast<std::int32_t>((v + 128) & ~std::int64_t{0xFF}); };
  point->lat = grid(std::int64_t{s1[0].lat} + y);
  // The longitude is added from its unsigned form and cut to 32 bits, so a crossing past the
  // antimeridian wraps to the other side.
  point->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(
      (static_cast<std::int64_t>(static_cast<std::uint32_t>(s1[0].lon)) + x + 128) & ~std::int64_t{0xFF}));
  return true;
}
