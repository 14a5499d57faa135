// Elevation profile along a line.
//
// The work area holds, in order: the segment lengths (unless the caller
// gives an array), four 24-byte records per sample, the table of neighbour
// lookups, and the decoder of whichever map is being read. Records are
// sorted by map, level, tile and row before reading, so each raster tile is
// decoded once with its rows in order; blocks are put back together by
// sample afterwards and interpolated.
//
// Each map's DEM state (current level and decoder) is put back once the
// profile is done with it: a map's decoder is never left pointing into the
// caller's work area, nor begun for one level while another is current.
//
// A covering map is one whose bounds hold the position; of the maps around
// a position the first whose DEM holds it is used, so a map without data
// there does not hide one with data.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "mpl/MDB_pub_dem.h"
#include "mpl/eng/MDB_Internal.h"
#include "mpl/eng/MDB_SearchSaver.h"
#include "win/WIN_System.h"

using namespace mdb::impl;

namespace {

constexpr std::uint8_t kProfInterpolate = 1, kProfLocated = 2, kProfCorner = 4;
constexpr std::uint64_t kProfUnit = 32768;
// Latitude step x 32768 x the square root of 2.
constexpr std::uint64_t kProfLevelFactor = 46341;

struct ProfileNeighbour {
  std::int32_t lat, lon;
  std::uint32_t map_id, tile, column, row;
  std::uint8_t used, found, level;
};
static_assert(sizeof(ProfileNeighbour) <= 72, "neighbour entry");

struct ProfileState {
  const MDB_profile_request_type* r;
  MDB_profile_result_type* res;
  MDB_profile_record_type* records;
  std::uint32_t count;  // records made
  ProfileNeighbour* table;
  std::uint32_t tableSize;
  std::uint8_t* rest;
  std::uint32_t restSize;
  MDB_work_area_tag_type* map;  // the map of the last located sample
  mpl::FeatureTypeFilter_t lineFilter, areaFilter;
  MDB_poly_type area;     // the area that covered the last tested position
  std::uint32_t areaMap;  // its map, 0 none
  ~ProfileState() { MDB_poly_clear(&area); }
};

bool ProfileHasData(const MDB_dem_level_type& l) {
  return l.tile_record_size != 0 && l.lat_step > 0 && l.lon_step > 0 && l.columns && l.rows && l.tile_width &&
         l.tile_height;
}

bool ProfileInBounds(const MDB_work_area_tag_type* ctx, const scposn_type& p) {
  std::uint8_t inside = 0;
  MDB_point_in_rect(&ctx->bounds, &p, &inside);
  return inside != 0;
}

// Whether a map's elevation data at a level covers a position: where the
// level's tiles carry flags bytes and the map says areas bound its data,
// inside an area of the area filter (the last one found is tried first);
// otherwise inside the map's bounds.
int ProfileCovers(ProfileState& s, MDB_work_area_tag_type* ctx, const MDB_dem_level_type& l, const scposn_type& p,
                  bool* covered) {
  *covered = false;
  if (!ProfileInBounds(ctx, p)) return MDB_OK;
  if (!(l.tile_flags & 16) || (ctx->tre.flags & 3) != 1) {
    *covered = true;
    return MDB_OK;
  }
  if (s.areaMap == ctx->map_id && s.area.count >= 3 &&
      MDB_point_in_polygon(s.area.points, s.area.count, s.area.bounds.north, s.area.bounds.east,
                           s.area.bounds.south, s.area.bounds.west, &p)) {
    *covered = true;
    return MDB_OK;
  }
  const int st = MDB_map_coverage_test(ctx, &p, &s.area, &s.areaFilter);
  s.areaMap = st == MDB_OK ? ctx->map_id : 0;
  *covered = st == MDB_OK;
  return st == MDB_ABSENT ? MDB_OK : st;
}

struct ProfileFound {
  MDB_work_area_tag_type* map = nullptr;     // the first map whose DEM holds the position
  MDB_work_area_tag_type* around = nullptr;  // else the first map around it
  std::uint8_t level = 0, interpolate = 0;
  MDB_dem_place_type place{};
};

// Whether a map covers a position and, with its level chosen for the
// spacing, the place there (nearest sample or with fractions); the map's
// current level is left as it was.
int ProfileLocateIn(ProfileState& s, MDB_work_area_tag_type* ctx, const scposn_type& p, bool nearest,
                    ProfileFound* f, bool* covered) {
  *covered = false;
  if (!IsOpen(ctx->dem.file) || !ctx->dem.active) {
    *covered = ProfileInBounds(ctx, p);
    return MDB_OK;
  }
  const std::uint8_t old = ctx->dem.current_level;
  std::uint8_t noData = 1, level = 0, interpolate = 0;
  MDB_profile_select_level(ctx, s.r->mode, s.res->step, &level, &interpolate, &noData);
  ctx->dem.current_level = old;
  if (noData) {
    *covered = ProfileInBounds(ctx, p);
    return MDB_OK;
  }
  if (int st = ProfileCovers(s, ctx, ctx->dem.main[level], p, covered)) return st;
  if (!*covered) return MDB_OK;
  ctx->dem.current_level = level;
  MDB_dem_place_type place{};
  const bool found = MDB_dem_locate(ctx, &p, nearest ? 0 : interpolate, &place) == MDB_OK;
  ctx->dem.current_level = old;
  if (found) {
    f->map = ctx;
    f->level = level;
    f->interpolate = interpolate;
    f->place = place;
  }
  return MDB_OK;
}

// Asks the map callback for the maps around a position (at most
// MDB_PROFILE_MAX_MAPS of them, `skip` passed over).
int ProfileSearchMaps(ProfileState& s, const scposn_type& p, const MDB_work_area_tag_type* skip, bool nearest,
                      ProfileFound* f) {
  const MDB_rect_type rect{p.lat, p.lon, p.lat, p.lon};
  std::uint32_t after = 0;
  for (std::uint32_t asked = 0; asked < MDB_PROFILE_MAX_MAPS; ++asked) {
    MDB_work_area_tag_type* ctx = nullptr;
    const int st = s.r->map_fn(after, &rect, &ctx, s.r->map_data);
    if (st == MDB_ABSENT || (st == MDB_OK && !ctx)) break;
    if (st) return st;
    after = ctx->map_id;
    if (skip && ctx->map_id == skip->map_id) continue;
    bool covered = false;
    if (int located = ProfileLocateIn(s, ctx, p, nearest, f, &covered)) return located;
    if (f->map) return MDB_OK;
    if (covered && !f->around) f->around = ctx;
  }
  return MDB_OK;
}

// The sample (global column x, row y) of a level as tile and in-tile
// place; false when it lies outside a level that does not wrap, unless
// `clamp` moves it onto the level's last column or row.
bool ProfileGlobalToTile(const MDB_dem_level_type& l, std::uint64_t x, std::uint64_t y, bool clamp,
                         MDB_dem_place_type* out) {
  const std::uint64_t width = std::uint64_t{l.columns - 1} * l.tile_width + l.last_col_width;
  const std::uint64_t height = std::uint64_t{l.rows - 1} * l.tile_height + l.last_row_height;
  if (width == 0 || height == 0) return false;
  if (x >= width && MDB_dem_level_wraps(&l)) x -= width;
  if (clamp) {
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
  }
  if (x >= width || y >= height) return false;
  const std::uint64_t tc = std::min<std::uint64_t>(x / l.tile_width, l.columns - 1);
  const std::uint64_t tr = std::min<std::uint64_t>(y / l.tile_height, l.rows - 1);
  out->tile = static_cast<std::uint32_t>(tr * l.columns + tc);
  out->column = static_cast<std::uint32_t>((x - tc * l.tile_width) << 16);
  out->row = static_cast<std::uint32_t>((y - tr * l.tile_height) << 16);
  return true;
}

std::uint32_t ProfileHash(const ProfileState& s, std::int32_t lat, std::int32_t lon) {
  return (static_cast<std::uint32_t>(lon) ^ (static_cast<std::uint32_t>(lat) * 16777619u)) % s.tableSize;
}

// The corner of another map at a position past the edge of `from`,
// remembered in the table.
int ProfileNeighbourAt(ProfileState& s, const MDB_work_area_tag_type* from, const scposn_type& p,
                       ProfileNeighbour* out) {
  ProfileNeighbour* slot = nullptr;
  for (std::uint32_t i = 0, h = ProfileHash(s, p.lat, p.lon); i < s.tableSize; ++i, h = (h + 1) % s.tableSize) {
    ProfileNeighbour& e = s.table[h];
    if (!e.used) {
      slot = &e;
      break;
    }
    if (e.lat == p.lat && e.lon == p.lon) {
      *out = e;
      return MDB_OK;
    }
  }
  ProfileNeighbour n{};
  n.lat = p.lat;
  n.lon = p.lon;
  n.used = 1;
  ProfileFound f;
  if (int st = ProfileSearchMaps(s, p, from, true, &f)) return st;
  if (f.map) {
    n.found = 1;
    n.map_id = f.map->map_id;
    n.level = f.level;
    n.tile = f.place.tile;
    n.column = f.place.column;
    n.row = f.place.row;
  }
  if (slot) *slot = n;
  *out = n;
  return MDB_OK;
}

MDB_profile_record_type& ProfileAdd(ProfileState& s, std::uint32_t sample, std::uint8_t flags, std::uint32_t mapId) {
  MDB_profile_record_type& rec = s.records[s.count++];
  rec = MDB_profile_record_type{};
  rec.flags = flags;
  rec.sample = static_cast<std::uint16_t>(sample);
  rec.map_id = mapId;
  rec.elevation = MDB_ELEV_UNKNOWN;
  return rec;
}

// The records of a sample located in `ctx`: one, or the four corners of
// its block, each in the tile (or map) that holds it.
int ProfileMakeRecords(ProfileState& s, MDB_work_area_tag_type* ctx, std::uint32_t sample, std::uint8_t level,
                       std::uint8_t interpolate, const MDB_dem_place_type& place) {
  const std::uint8_t base = static_cast<std::uint8_t>(kProfLocated | (level << 4));
  if (!interpolate) {
    MDB_profile_record_type& rec = ProfileAdd(s, sample, base, ctx->map_id);
    rec.tile = place.tile;
    rec.column = place.column;
    rec.row = place.row;
    return MDB_OK;
  }
  const MDB_dem_level_type& l = ctx->dem.main[level];
  const std::uint64_t x = std::uint64_t{place.tile % l.columns} * l.tile_width + (place.column >> 16);
  const std::uint64_t y = std::uint64_t{place.tile / l.columns} * l.tile_height + (place.row >> 16);
  for (std::uint32_t corner = 0; corner < 4; ++corner) {
    const std::uint64_t cx = x + (corner & 1), cy = y + (corner >> 1);
    MDB_profile_record_type& rec =
        ProfileAdd(s, sample, static_cast<std::uint8_t>(base | kProfInterpolate | kProfCorner), ctx->map_id);
    rec.corner = static_cast<std::uint8_t>(corner);
    MDB_dem_place_type at{};
    if (corner == 0) {
      at = place;  // keeps the fractions
    } else if (!ProfileGlobalToTile(l, cx, cy, false, &at)) {
      // Past the level's edge: the neighbouring map's sample there, else
      // the sample on this side of the edge.
      const scposn_type p{static_cast<std::int32_t>(std::int64_t{l.north} - static_cast<std::int64_t>(cy) * l.lat_step),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(l.west) +
                                                    static_cast<std::uint32_t>(cx * static_cast<std::uint32_t>(l.lon_step)))};
      ProfileNeighbour n{};
      if (int st = ProfileNeighbourAt(s, ctx, p, &n)) return st;
      if (n.found) {
        rec.map_id = n.map_id;
        rec.flags = static_cast<std::uint8_t>(kProfLocated | kProfInterpolate | kProfCorner | (n.level << 4));
        at = MDB_dem_place_type{n.tile, n.column & 0xFFFF0000u, n.row & 0xFFFF0000u};
      } else {
        const std::uint64_t kx = (corner & 1) && !ProfileGlobalToTile(l, cx, y, false, &at) ? x : cx;
        const std::uint64_t ky = (corner & 2) && !ProfileGlobalToTile(l, x, cy, false, &at) ? y : cy;
        ProfileGlobalToTile(l, kx, ky, true, &at);
      }
    }
    rec.tile = at.tile;
    rec.column = at.column;
    rec.row = at.row;
  }
  return MDB_OK;
}

// The map that covers a sample and its records; a sample no DEM holds is
// left to the fallback estimator with the map around it.
int ProfileWalkSample(ProfileState& s, std::uint32_t sample, const scposn_type& p) {
  ProfileFound f;
  bool covered = false;
  if (s.map) {
    if (int st = ProfileLocateIn(s, s.map, p, false, &f, &covered)) return st;
    if (f.map) return ProfileMakeRecords(s, f.map, sample, f.level, f.interpolate, f.place);
  }
  if (int st = ProfileSearchMaps(s, p, nullptr, false, &f)) return st;
  if (f.map) {
    s.map = f.map;
    return ProfileMakeRecords(s, f.map, sample, f.level, f.interpolate, f.place);
  }
  MDB_work_area_tag_type* around = f.around;
  if (!around && s.r->fallback_map_fn) {
    MDB_work_area_tag_type* ctx = nullptr;
    if (s.r->fallback_map_fn(&ctx, s.r->fallback_map_data) == MDB_OK) around = ctx;
  }
  ProfileAdd(s, sample, 0, around ? around->map_id : 0);
  return MDB_OK;
}

bool ProfileReadOrder(const MDB_profile_record_type& a, const MDB_profile_record_type& b) {
  const bool la = a.flags & kProfLocated, lb = b.flags & kProfLocated;
  if (la != lb) return la;
  if (a.map_id != b.map_id) return a.map_id < b.map_id;
  if (!la) return a.sample < b.sample;
  if ((a.flags >> 4) != (b.flags >> 4)) return (a.flags >> 4) < (b.flags >> 4);
  if (a.tile != b.tile) return a.tile < b.tile;
  return a.row < b.row;
}

bool ProfileSampleOrder(const MDB_profile_record_type& a, const MDB_profile_record_type& b) {
  const bool ca = a.flags & kProfCorner, cb = b.flags & kProfCorner;
  if (ca != cb) return ca;
  if (a.sample != b.sample) return a.sample < b.sample;
  return a.corner < b.corner;
}

// Reads every located record, one map (and level) at a time.
int ProfileReadLocated(ProfileState& s) {
  std::sort(s.records, s.records + s.count, ProfileReadOrder);
  MDB_work_area_tag_type* ctx = nullptr;
  MDB_dem_info_type saved{};
  std::uint32_t mapId = 0;
  int level = -1;
  auto putBack = [&]() {
    if (ctx) ctx->dem = saved;
    ctx = nullptr;
  };
  int st = MDB_OK;
  std::uint32_t reported = 0;
  for (std::uint32_t i = 0; i < s.count && !st; ++i) {
    MDB_profile_record_type& rec = s.records[i];
    if (!(rec.flags & kProfLocated)) break;
    if (!ctx || rec.map_id != mapId) {
      putBack();
      MDB_work_area_tag_type* opened = nullptr;
      st = s.r->open_fn(rec.map_id, &opened, s.r->open_data);
      if (!st && !opened) st = MDB_FAIL;
      if (st) break;
      ctx = opened;
      saved = ctx->dem;
      mapId = rec.map_id;
      level = -1;
    }
    if (level != rec.flags >> 4) {
      level = rec.flags >> 4;
      std::uint32_t used = 0;
      st = MDB_dem_begin(ctx, static_cast<std::uint8_t>(level), s.rest, s.restSize, &used);
      if (st) break;
    }
    const MDB_dem_place_type place{rec.tile, rec.column, rec.row};
    st = MDB_dem_read_samples(ctx, &place, 0, &rec.elevation);
    if (st) break;
    if (!(rec.flags & kProfCorner)) s.res->elevations[rec.sample] = rec.elevation;
    if (s.r->progress_fn && (i + 1) * 4 / s.count > reported) {
      reported = (i + 1) * 4 / s.count;
      s.r->progress_fn(1, s.res, s.r->progress_data);
    }
  }
  putBack();
  return st;
}

void ProfileInterpolate(ProfileState& s) {
  std::sort(s.records, s.records + s.count, ProfileSampleOrder);
  for (std::uint32_t i = 0; i + 3 < s.count && (s.records[i].flags & kProfCorner); i += 4) {
    const MDB_profile_record_type* g = s.records + i;
    const std::int32_t c[4] = {g[0].elevation, g[1].elevation, g[2].elevation, g[3].elevation};
    s.res->elevations[g[0].sample] = MDB_dem_interpolate(g[0].column & 0xFFFF, g[0].row & 0xFFFF, c);
  }
}

std::uint64_t ProfileDistance(const MDB_profile_result_type* res, std::uint32_t sample) {
  if (res->used > 1 && sample + 1 == res->used) return res->length * kProfUnit;
  return std::uint64_t{sample} * res->step;
}

// ---- the estimate from contours ----

constexpr std::uint32_t kProfFallbackLines = 32;
constexpr double kProfMetresPerFoot = 0.3048;
constexpr double kProfHighestFeet = 100000;

// A land contour's height in metres from its label, a number of feet with
// an optional sign and decimals between blanks; false for other lines and
// for labels that are no such number or beyond 100000 feet either way.
bool ProfileContourHeight(MDB_work_area_tag_type* ctx, MDB_uline_type& line, double* metres) {
  const std::uint16_t type = line.poly.type;
  const std::uint8_t subtype = line.poly.subtype;
  if (!((type >= 0x20 && type <= 0x22) || (type == 0x49 && subtype <= 2))) return false;
  char text[64] = {};
  if (MDB_lbl_get_text(ctx, &line, 2, text, sizeof text, MDB_TXT_NARROW) != MDB_OK) return false;
  text[sizeof text - 1] = 0;
  const char* c = text;
  while (*c == ' ') ++c;
  double sign = 1;
  if (*c == '-' || *c == '+') sign = *c++ == '-' ? -1 : 1;
  double value = 0, scale = 0;
  bool digits = false;
  for (; (*c >= '0' && *c <= '9') || (*c == '.' && scale == 0); ++c) {
    if (*c == '.') {
      scale = 1;
      continue;
    }
    digits = true;
    value = value * 10 + (*c - '0');
    if (scale != 0) scale *= 10;
  }
  while (*c == ' ') ++c;
  if (!digits || *c != 0) return false;
  const double feet = scale != 0 ? value / scale : value;
  // Far beyond any height on earth: a label that is no contour's.
  if (feet > kProfHighestFeet) return false;
  *metres = sign * feet * kProfMetresPerFoot;
  return true;
}

struct ProfileContour {
  std::uint32_t distance;  // map units
  double metres;
};

// The nearest of the `lines` nearest lines of the search (around p) with a
// contour height, one per height, at most `wanted`, nearest first.
int ProfileNearestContours(MDB_work_area_tag_type* ctx, const scposn_type* p, std::uint32_t lines,
                           std::uint32_t wanted, ProfileContour* out, std::uint32_t* count) {
  *count = 0;
  MDB_nearest_line_type hits[kProfFallbackLines];
  MDB_uline_type line{};
  int st = MDB_nearest_lines(ctx, p, &line, 0, hits, lines, nullptr);
  for (std::uint32_t i = 0; st == MDB_OK && i < lines && *count < wanted; ++i) {
    if (hits[i].distance == 0xFFFFFFFFu) break;
    line.poly.id = hits[i].id;
    if ((st = MDB_get_line(ctx, &line, 0, nullptr)) != MDB_OK) break;
    double metres = 0;
    if (!ProfileContourHeight(ctx, line, &metres)) continue;
    bool seen = false;
    for (std::uint32_t k = 0; k < *count; ++k) seen = seen || out[k].metres == metres;
    if (!seen) out[(*count)++] = ProfileContour{hits[i].distance, metres};
  }
  MDB_poly_clear(&line.poly);
  return st == MDB_ABSENT ? MDB_OK : st;
}

// The segment's length in map units, rounded to the nearest: its east-west
// part shrinks with the cosine of its mean latitude, as a unit of longitude
// does on the ground, so that a profile's distances are the line's own
// wherever it lies (unscaled, a line running east at 60 degrees came out
// twice its length).
std::uint64_t SegmentLength(std::int32_t lat, std::int64_t dlat, std::int64_t dlon) {
  constexpr double kRadiansPerUnit = 3.14159265358979323846 / 2147483648.0;
  const double north = static_cast<double>(dlat);
  const double east =
      static_cast<double>(dlon) * std::cos((static_cast<double>(lat) + north / 2) * kRadiansPerUnit);
  const double root = std::sqrt(north * north + east * east);
  // Halves away from zero, as std::llround does, without its call: the
  // root is below 2^34, so its whole part converts exactly and the
  // fraction left is exact.
  const auto whole = static_cast<std::uint64_t>(root);
  return root - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

std::uint64_t SegmentLengthAt(const scposn_type* points, std::uint32_t i) {
  const std::int64_t dlat = std::int64_t{points[i + 1].lat} - points[i].lat;
  const std::int64_t dlon =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(points[i + 1].lon) - static_cast<std::uint32_t>(points[i].lon));
  return SegmentLength(points[i].lat, dlat, dlon);
}

// Segments from `from` to `to`: each one's length, and its start counted
// from `from`; their sum, or more than 2^32 - 1 when one segment alone is
// longer (its entry is then left unwritten).
std::uint64_t MeasureSegments(const scposn_type* points, std::uint32_t from, std::uint32_t to,
                              MDB_line_length_type* lengths) {
  std::uint64_t sum = 0;
  for (std::uint32_t i = from; i < to; ++i) {
    const std::uint64_t length = SegmentLengthAt(points, i);
    if (length > UINT32_MAX) return length;
    lengths[i] = MDB_line_length_type{static_cast<std::uint32_t>(sum), static_cast<std::uint32_t>(length)};
    sum += length;
  }
  return sum;
}

// A long line's segments are measured on a few threads, each share from
// its own start; the shares' starts are then moved on in order, the same
// sums as segment after segment. A share whose thread cannot be started is
// measured by the calling thread.
constexpr std::uint32_t kSegmentsPerThread = 100000;
constexpr std::uint32_t kMostThreads = 8;

bool MeasureOnThreads(const scposn_type* points, std::uint32_t segments, MDB_line_length_type* lengths,
                      std::uint64_t* total) {
  const std::uint32_t shares =
      std::min({segments / kSegmentsPerThread, win::GetUsableProcessorCount(), kMostThreads});
  const std::uint32_t share = segments / shares;
  const auto begin = [&](std::uint32_t t) { return t * share; };
  const auto end = [&](std::uint32_t t) { return t + 1 == shares ? segments : (t + 1) * share; };
  std::uint64_t sums[kMostThreads] = {};
  std::thread workers[kMostThreads];
  std::uint32_t started = 1;
  for (; started < shares; ++started) {
    try {
      workers[started] =
          std::thread([=, &sums] { sums[started] = MeasureSegments(points, begin(started), end(started), lengths); });
    } catch (const std::system_error&) {
      break;
    }
  }
  for (std::uint32_t t = started; t < shares; ++t) sums[t] = MeasureSegments(points, begin(t), end(t), lengths);
  sums[0] = MeasureSegments(points, begin(0), end(0), lengths);
  for (std::uint32_t t = 1; t < started; ++t) workers[t].join();
  std::uint64_t sum = 0;
  for (std::uint32_t t = 0; t < shares; ++t) {
    if (t > 0)
      for (std::uint32_t i = begin(t); i < end(t); ++i) lengths[i].start += static_cast<std::uint32_t>(sum);
    sum += sums[t];
    if (sum > UINT32_MAX) return false;
  }
  *total = sum;
  return true;
}

}  // namespace

int MDB_line_lengths(const scposn_type* points, std::uint32_t count, MDB_line_length_type* lengths,
                     std::uint64_t* total) {
  *total = 0;
  if (!points || count < 2) return MDB_FAIL;
  if (lengths && count - 1 >= 2 * kSegmentsPerThread)
    return MeasureOnThreads(points, count - 1, lengths, total) ? MDB_OK : MDB_FAIL;
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const std::uint64_t length = SegmentLengthAt(points, i);
    if (sum + length > UINT32_MAX) return MDB_FAIL;
    if (lengths) lengths[i] = MDB_line_length_type{static_cast<std::uint32_t>(sum), static_cast<std::uint32_t>(length)};
    sum += length;
  }
  *total = sum;
  return MDB_OK;
}

void MDB_line_position_at(const scposn_type* points, std::uint32_t count, std::uint64_t distance,
                          const MDB_line_length_type* lengths, std::uint32_t* segment, scposn_type* position) {
  std::uint32_t s = std::min(*segment, count - 2);
  while (s > 0 && distance < std::uint64_t{lengths[s].start} * kProfUnit) --s;
  // On to the first segment that ends beyond the distance, else the last:
  // the ends only grow, so in steps that double and then halve (the samples
  // of a long line lie thousands of segments apart).
  const auto passed = [&](std::uint32_t k) {
    return distance >= (std::uint64_t{lengths[k].start} + lengths[k].length) * kProfUnit;
  };
  if (s + 2 < count && passed(s)) {
    std::uint32_t before = s, to = s;  // `before` passed
    for (std::uint64_t step = 1;; step *= 2) {
      to = count - 2 - before > step ? before + step : count - 2;
      if (to == count - 2 || !passed(to)) break;
      before = to;
    }
    while (to - before > 1) {
      const std::uint32_t middle = before + (to - before) / 2;
      (passed(middle) ? before : to) = middle;
    }
    s = to;
  }
  *segment = s;
  const scposn_type& a = points[s];
  const scposn_type& b = points[s + 1];
  const std::uint64_t length = std::uint64_t{lengths[s].length} * kProfUnit;
  const std::uint64_t start = std::uint64_t{lengths[s].start} * kProfUnit;
  if (length == 0) {
    *position = distance > start ? b : a;
    return;
  }
  const std::uint64_t t = std::min(distance - std::min(distance, start), length);
  const __int128 dlat = std::int64_t{b.lat} - a.lat;
  const __int128 dlon =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(b.lon) - static_cast<std::uint32_t>(a.lon));
  position->lat = static_cast<std::int32_t>(a.lat + static_cast<std::int64_t>(dlat * t / length));
  position->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.lon) +
                                            static_cast<std::uint32_t>(static_cast<std::int64_t>(dlon * t / length)));
}

void MDB_profile_select_level(MDB_work_area_tag_type* ctx, std::uint8_t mode, std::uint64_t spacing,
                              std::uint8_t* level, std::uint8_t* interpolate, std::uint8_t* noData) {
  *level = 0;
  *interpolate = 0;
  *noData = 1;
  if (!IsOpen(ctx->dem.file)) return;
  const MDB_dem_level_type* levels = ctx->dem.main;
  int chosen = -1;
  if (mode >= 3) {
    chosen = 0;
  } else {
    for (int i = 0; i < MDB_LEVELS; ++i) {
      if (!ProfileHasData(levels[i])) continue;
      chosen = i;
      if (static_cast<std::uint64_t>(levels[i].lat_step) * kProfLevelFactor > spacing) break;
    }
  }
  if (chosen < 0 || !ProfileHasData(levels[chosen])) return;
  const std::uint64_t reach = static_cast<std::uint64_t>(levels[chosen].lat_step) * kProfLevelFactor;
  switch (mode) {
    case 0:
    case 3:
      *interpolate = 1;
      break;
    case 1: {
      *interpolate = 1;
      for (int i = chosen - 1; i >= 0; --i)
        if (ProfileHasData(levels[i])) {
          chosen = i;
          *interpolate = 0;
          break;
        }
      break;
    }
    case 2:
      break;
    default:
      *interpolate = spacing < reach;
      break;
  }
  *noData = 0;
  *level = static_cast<std::uint8_t>(chosen);
  ctx->dem.current_level = *level;
}

void MDB_profile_default_filters(mpl::FeatureTypeFilter_t* lines, mpl::FeatureTypeFilter_t* areas) {
  *lines = mpl::FeatureTypeFilter_t(mpl::FeatureTypeFilter_t::kInclude);
  for (std::uint16_t type : {32, 33, 34, 35, 36, 37}) lines->AddType(type);
  lines->Add(67, 126);
  lines->Add(65, 34);
  *areas = mpl::FeatureTypeFilter_t(mpl::FeatureTypeFilter_t::kInclude);
  areas->AddType(98);
  areas->AddType(99);
  areas->Add(259, 14);
}

int MDB_profile_fallback(const MDB_profile_request_type* r, std::uint32_t, const scposn_type* p, std::uint32_t mapId,
                         std::int32_t* elevation) {
  if (!r || !p || !elevation || !r->open_fn || mapId == 0 || r->fallback_radius == 0 || r->fallback_lines == 0 ||
      r->fallback_contours == 0)
    return MDB_ABSENT;
  MDB_work_area_tag_type* ctx = nullptr;
  if (r->open_fn(mapId, &ctx, r->open_data) != MDB_OK || !ctx || !IsOpen(ctx->tre.file)) return MDB_ABSENT;
  mpl::FeatureTypeFilter_t lines = r->line_filter, areas;
  if (lines.IsEmpty()) MDB_profile_default_filters(&lines, &areas);
  ProfileContour found[kProfFallbackLines];
  std::uint32_t count = 0;
  {
    const SearchSaver saved(ctx);
    ctx->search.line_filter = std::move(lines);
    MDB_select_level(ctx, 0xFF, 0);
    MDB_set_search_ring(ctx, p, static_cast<std::int32_t>(std::min<std::uint32_t>(r->fallback_radius, 0x7FFFFFFF)), 0);
    const int st = ProfileNearestContours(ctx, p, std::min(r->fallback_lines, kProfFallbackLines),
                                          std::min(r->fallback_contours, kProfFallbackLines), found, &count);
    if (st != MDB_OK) return MDB_ABSENT;
  }
  if (count == 0) return MDB_ABSENT;
  double metres = found[0].metres;
  if (found[0].distance > 0 && count > 1) {
    double sum = 0, weights = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const double w = std::pow(static_cast<double>(found[i].distance), -static_cast<double>(r->fallback_weighting));
      sum += w * found[i].metres;
      weights += w;
    }
    metres = sum / weights;
  }
  *elevation = static_cast<std::int32_t>(std::lround(metres * 256));
  return MDB_OK;
}

int MDB_calc_profile(const MDB_profile_request_type* r, const scposn_type* points, std::uint32_t count,
                     MDB_profile_result_type* res) {
  if (!r || !res || !r->map_fn || !r->open_fn || !points || count < 2 || res->wanted == 0 || res->wanted > 0xFFFF ||
      !res->elevations)
    return MDB_FAIL;
  const std::uint32_t n = res->wanted;
  for (std::uint32_t i = 0; i < n; ++i) res->elevations[i] = MDB_ELEV_UNKNOWN;
  auto* work = static_cast<std::uint8_t*>(r->work);
  const std::uint64_t size = work ? r->work_size : 0;
  std::uint64_t offset = (0 - reinterpret_cast<std::uintptr_t>(work)) & 7;
  MDB_line_length_type* lengths = res->lengths;
  if (!lengths) {
    const std::uint64_t need = offset + std::uint64_t{count - 1} * sizeof(MDB_line_length_type);
    if (size < need) return MDB_NO_ROOM;
    lengths = reinterpret_cast<MDB_line_length_type*>(work + offset);
    offset = need;
  }
  std::uint64_t total = 0;
  if (MDB_line_lengths(points, count, lengths, &total) || total == 0) return MDB_FAIL;
  res->length = total;
  res->used = n;
  res->step = 0;
  if (n > 1) {
    res->step = total * kProfUnit / (n - 1);
    if (res->step == 0) {
      res->step = 1;
      res->used = static_cast<std::uint32_t>(total * kProfUnit + 1);
    }
  }
  const std::uint64_t tableBytes = std::max<std::uint64_t>(std::uint64_t{4} * n, MDB_PROFILE_TABLE_MIN_BYTES);
  const std::uint64_t recordBytes = std::uint64_t{MDB_PROFILE_SAMPLE_BYTES} * n;
  if (size < offset + recordBytes + tableBytes) return MDB_NO_ROOM;
  ProfileState s{};
  s.r = r;
  s.res = res;
  MDB_profile_default_filters(&s.lineFilter, &s.areaFilter);
  if (!r->line_filter.IsEmpty()) s.lineFilter = r->line_filter;
  if (!r->area_filter.IsEmpty()) s.areaFilter = r->area_filter;
  s.records = reinterpret_cast<MDB_profile_record_type*>(work + offset);
  s.table = reinterpret_cast<ProfileNeighbour*>(work + offset + recordBytes);
  s.tableSize = static_cast<std::uint32_t>(tableBytes / sizeof(ProfileNeighbour));
  std::memset(static_cast<void*>(s.table), 0, std::size_t{s.tableSize} * sizeof(ProfileNeighbour));
  s.rest = work + offset + recordBytes + tableBytes;
  s.restSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - (offset + recordBytes + tableBytes), UINT32_MAX));
  std::uint32_t segment = 0;
  for (std::uint32_t i = 0; i < res->used; ++i) {
    scposn_type p{};
    MDB_line_position_at(points, count, ProfileDistance(res, i), lengths, &segment, &p);
    if (int st = ProfileWalkSample(s, i, p)) return st;
  }
  if (int st = ProfileReadLocated(s)) return st;
  ProfileInterpolate(s);
  segment = 0;
  for (std::uint32_t i = 0; i < s.count; ++i) {
    const MDB_profile_record_type& rec = s.records[i];
    if (rec.flags & kProfLocated) continue;
    scposn_type p{};
    MDB_line_position_at(points, count, ProfileDistance(res, rec.sample), lengths, &segment, &p);
    std::int32_t v = MDB_ELEV_UNKNOWN;
    if (MDB_profile_fallback(r, rec.sample, &p, rec.map_id, &v) == MDB_OK) res->elevations[rec.sample] = v;
  }
  return MDB_OK;
}
