/*
 * Samples elevations along a line by handing the map engine the line's points, a work area and
 * callbacks that supply maps. Calculate first has PrepareMaps index the bounds of the maps near
 * the line; then NextMapInRect walks that index for the engine, CachedMap opens maps on demand,
 * and GetMapContextById finds an opened one again by its id. The callbacks share the profiler's
 * index, cache, cursor and list of lent maps, so one profiler runs one calculation at a time.
 * ProfileSamples_t turns the raw samples into distances and heights, and FillElevationGaps
 * estimates the missing ones.
 */
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_VerticalProfiler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "fil/FIL_FileError.h"
#include "geo/GEO_Position.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_SpatialAreaIndex.h"
#include "mpl/MPL_Utilities.h"

namespace mpl {

namespace {

// The result's step counts 1/32768 of a map unit: a step of 65536 is two units.
constexpr double kStepUnit = 32768.0;
// The work area starts at 1 MiB and doubles while the engine asks for more.
constexpr std::uint32_t kFirstWorkArea = 1u << 20;
// This size is still tried, so the attempts use 1, 2, 4 and 8 MiB.
constexpr std::uint32_t kLastWorkArea = 8u << 20;
constexpr std::size_t kPointsOnAThread = 100000;

// The estimate where no elevation data lies: the two nearest contour
// heights among the 20 nearest lines within 500 m, each weighted by the
// inverse of its distance, which between two contours is linear in the
// distances to them.
constexpr double kFallbackRadiusMetres = 500.0;
constexpr std::uint32_t kFallbackLines = 20, kFallbackContours = 2;
constexpr float kFallbackWeighting = 1.0f;

// Rounds to the nearest map unit. The length must not be negative, as the result is unsigned.
std::uint32_t MapUnitsOf(double metres) {
  return static_cast<std::uint32_t>(std::floor(metres / geo::kMetresPerSemicircle + 0.5));
}

bool HasDemData(const Map_t& map) { return map.IsOpen() && map.HasElevationData(); }
// What the engine can read heights from: elevation data or contours.
bool HasProfileData(const Map_t& map) { return HasDemData(map) || (map.IsOpen() && map.HasContourData()); }

// Empty bounds on either side count as not meeting.
bool BoundsMeet(const Map_t& map, const MDB_rect_type& rect) {
  const geo::Box_t bounds = map.GetBounds();
  const geo::Box_t box = FromEngineRect(rect);
  return !bounds.IsEmpty() && !box.IsEmpty() && bounds.Meets(box);
}

}  // namespace

// ---- ProfileSamples_t ----

ProfileSamples_t::ProfileSamples_t(std::uint32_t capacity) : m_buffer(capacity, 0) {
  // The result points into m_buffer, so the buffer must keep its size while the engine may write
  // through that pointer.
  m_result.wanted = capacity;
  m_result.elevations = m_buffer.data();
}

// Sample i lies at start + i * step metres. The count is capped at the buffer's size, so a larger
// count in the result cannot lead to a read past its end.
void ProfileSamples_t::ToSeries(double start, std::vector<double>& distances,
                                std::vector<ElevationSample>& elevations) const {
  const std::size_t count = std::min<std::size_t>(m_result.used, m_buffer.size());
  distances.clear();
  elevations.clear();
  distances.reserve(count);
  elevations.reserve(count);
  const double step = static_cast<double>(m_result.step) / kStepUnit * geo::kMetresPerSemicircle;
  for (std::size_t i = 0; i < count; ++i) {
    distances.push_back(start + static_cast<double>(i) * step);
    const std::int32_t s = m_buffer[i];
    // Two reserved codes mean that no height was measured; such a sample gets 0.0 for now and is
    // flagged for FillElevationGaps. Other values count 1/256 of a unit: 2560 becomes 10.0.
    const bool measured = s != MDB_ELEV_UNKNOWN && s != MDB_ELEV_VOID;
    elevations.push_back({measured ? s / 256.0 : 0.0, !measured});
  }
  // The samples are evenly spaced: linear over distance is the j-th of k
  // gap samples at a + (b - a) j / (k + 1).
  FillElevationGaps(distances, elevations);
}

// Replaces the height of each flagged sample and leaves its flag set, so callers can still tell
// estimates from measurements. With 10 measured at distance 0 and 40 at 300, gaps at 100 and 200
// become 20 and 30.
void FillElevationGaps(const std::vector<double>& distances, std::vector<ElevationSample>& elevations) {
  const std::size_t n = std::min(distances.size(), elevations.size());
  std::size_t i = 0;
  std::ptrdiff_t before = -1;
  while (i < n) {
    if (!elevations[i].interpolated) {
      before = static_cast<std::ptrdiff_t>(i++);
      continue;
    }
    // The gap is [i, end): end is the next measured sample, or n when the gap runs to the end of
    // the series.
    std::size_t end = i;
    while (end < n && elevations[end].interpolated) ++end;
    for (std::size_t j = i; j < end; ++j) {
      double value = 0.0;
      // Between two measured samples the value is interpolated; a gap at the start or end copies
      // its one measured neighbour, and a series without measurements becomes all 0.0.
      if (before >= 0 && end < n) {
        const auto b = static_cast<std::size_t>(before);
        const double x0 = distances[b], x1 = distances[end], y0 = elevations[b].elevation;
        // Measured neighbours at one distance: the earlier value.
        value = x1 == x0 ? y0 : y0 + (distances[j] - x0) * (elevations[end].elevation - y0) / (x1 - x0);
      } else if (before >= 0) {
        value = elevations[static_cast<std::size_t>(before)].elevation;
      } else if (end < n) {
        value = elevations[end].elevation;
      }
      elevations[j].elevation = value;
    }
    i = end;
  }
}

// ---- MapBoundsIndex_t ----

void MapBoundsIndex_t::Insert(std::uint32_t key, const MDB_rect_type& rect) {
  Put(key, rect, SpatialAreaIndex_t::RectsOf(rect));
}

void MapBoundsIndex_t::Remove(std::uint32_t key) { Erase(key); }

void MapBoundsIndex_t::Clear() {
  mat::SpatialIndex_t<std::uint32_t, MDB_rect_type>::Clear();
  m_results.clear();
}

// Each hit pairs a key with a pointer to the rectangle stored in the index; the returned reference
// is refilled by the next query.
const MapBoundsIndex_t::Results_t& MapBoundsIndex_t::Query(const geo::Box_t& box) {
  m_results.clear();
  if (IsEmpty()) return m_results;
  const std::int32_t north = box.GetNorth(), south = box.GetSouth(), east = box.GetEast(), west = box.GetWest();
  if (east >= west) {
    Search({south, west, north, east}, m_results);
    return m_results;
  }
  Search({south, west, north, geo::kMaxLongitude}, m_results);
  const std::size_t firstHalf = m_results.size();
  Results_t second;
  Search({south, geo::kMinLongitude + 1, north, east}, second);
  // A map on both sides of the meridian was found by the first half.
  for (const auto& hit : second) {
    // Only the first half's hits are compared. The iterators are taken anew for each hit because
    // push_back may move the vector's storage.
    const auto seen = std::find_if(m_results.begin(), m_results.begin() + static_cast<std::ptrdiff_t>(firstHalf),
                                   [&hit](const auto& r) { return r.first == hit.first; });
    if (seen == m_results.begin() + static_cast<std::ptrdiff_t>(firstHalf)) m_results.push_back(hit);
  }
  return m_results;
}

// ---- VerticalProfiler_t ----

VerticalProfiler_t::VerticalProfiler_t(const MapFactory_t& factory) : m_factory(factory), m_cache(kCachedMaps) {}

VerticalProfiler_t::~VerticalProfiler_t() = default;

// Needs at least two points. The two output vectors are rewritten only when the engine succeeds;
// when it reports MDB_ABSENT they stay as the caller passed them.
void VerticalProfiler_t::Calculate(const geo::Polyline_t& line, double start, std::vector<double>& distances,
                                   std::vector<ElevationSample>& elevations) {
  glo::Assert(line.Size() >= 2, __FILE__, __LINE__);
  // The points and the work area are kept from one calculation to the
  // next: a long line's are megabytes, and fresh pages cost more than
  // filling them. A long line's points are turned into the engine's on a
  // thread of their own while the maps along it are looked up.
  std::vector<scposn_type>& points = m_points;
  points.resize(line.Size());
  {
    const std::vector<geo::Position_t>& positions = line.GetPoints();
    const auto convert = [&points, &positions] {
      for (std::size_t i = 0; i < positions.size(); ++i)
        points[i] = scposn_type{positions[i].GetLatitude(), positions[i].GetLongitude()};
    };
    // Declared after the lambda and inside this block, so its destructor joins the thread before
    // the engine reads the points, and also when PrepareMaps throws.
    std::jthread converting;
    try {
      // A thread that cannot be started is no failure: converting stays unjoinable and the
      // conversion runs on this thread below.
      if (positions.size() >= kPointsOnAThread) converting = std::jthread(convert);
    } catch (const std::system_error&) {
    }
    if (!converting.joinable()) convert();
    PrepareMaps(line);
  }
  m_samples = std::make_unique<ProfileSamples_t>(kSampleCount);

  MDB_profile_request_type request{};
  request.mode = 0;
  request.fallback_radius = MapUnitsOf(kFallbackRadiusMetres);
  request.fallback_lines = kFallbackLines;
  request.fallback_contours = kFallbackContours;
  request.fallback_weighting = kFallbackWeighting;
  MDB_profile_default_filters(&request.line_filter, &request.area_filter);
  // The callbacks are static functions, so each gets this profiler through its data pointer and
  // casts it back.
  request.map_fn = &VerticalProfiler_t::NextMapInRect;
  request.map_data = this;
  request.open_fn = &VerticalProfiler_t::GetMapContextById;
  request.open_data = this;
  request.fallback_map_fn = &VerticalProfiler_t::GetBaseMapContext;
  request.fallback_map_data = this;

  try {
    for (std::uint32_t size = kFirstWorkArea; size <= kLastWorkArea; size *= 2) {
      std::vector<std::uint8_t>& work = m_work;
      // Every attempt starts from a zeroed work area, with nothing left over from the smaller one.
      work.assign(size, 0);
      request.work = work.data();
      request.work_size = size;
      // The reset also wipes the wanted count and the buffer pointer, so both are set again before
      // each run.
      m_samples->GetResult() = MDB_profile_result_type{};
      m_samples->GetResult().wanted = kSampleCount;
      m_samples->GetResult().elevations = m_samples->GetBuffer().data();
      const int status = RunEngine(request, points, m_samples->GetResult());
      // The engine has returned and no longer needs the contexts it was lent, whatever its status.
      m_lent.clear();
      if (status == MDB_OK) {
        m_samples->ToSeries(start, distances, elevations);
        return;
      }
      if (status == MDB_NO_ROOM) continue;
      if (status == MDB_ABSENT) return;
      throw MdbException_t(__FILE__, __LINE__, status);
    }
  } catch (...) {
    // A map whose DEM state the engine left half changed is not kept.
    m_lent.clear();
    m_cache.Clear();
    throw;
  }
}

int VerticalProfiler_t::RunEngine(const MDB_profile_request_type& request, const std::vector<scposn_type>& points,
                                  MDB_profile_result_type& result) {
  return MDB_calc_profile(&request, points.data(), static_cast<std::uint32_t>(points.size()), &result);
}

// Resets what the callbacks share, so that no map, key or cursor of an earlier line remains, then
// indexes the maps in the line's box. The maps are not opened here; that waits until the engine
// asks for them.
void VerticalProfiler_t::PrepareMaps(const geo::Polyline_t& line) {
  const Map_t& basemap = m_factory.GetBaseMap();
  if (!basemap.IsOpen()) throw NoElevationMaps_t(__FILE__, __LINE__);
  m_index.Clear();
  m_keysById.clear();
  m_cache.Clear();
  m_candidates.clear();
  m_cursor = 0;
  MapsInView_t found;
  m_factory.FindMapsInBox(LineBounds(line), found);
  for (const auto& [key, area] : found) m_index.Insert(key, area.bounds);
  // Without detail maps the basemap alone can serve, but only if it has elevation data; contours
  // do not suffice here.
  if (m_index.IsEmpty() && !HasDemData(basemap)) throw NoElevationMaps_t(__FILE__, __LINE__);
}

// Keeps the map listed until Calculate clears m_lent after the run, so a context given to the
// engine does not depend on the cache entry alone.
void VerticalProfiler_t::Lend(const Map_t& map) { m_lent.push_back(map); }

int VerticalProfiler_t::GetBaseMapContext(MDB_work_area_tag_type** out, void* context) {
  glo::Assert(out != nullptr, __FILE__, __LINE__);
  glo::Assert(context != nullptr, __FILE__, __LINE__);
  auto& self = *static_cast<VerticalProfiler_t*>(context);
  *out = nullptr;
  const Map_t& basemap = self.m_factory.GetBaseMap();
  // Reports a basemap without elevation data as absent, which is an answer to the engine and not
  // an error.
  if (!HasDemData(basemap)) return MDB_ABSENT;
  *out = basemap.GetMdbContext();
  return MDB_OK;
}

// Gives the map of a key from the cache, or opens and caches it. Returns null for a map with
// neither elevation data nor contours; such a map is not cached, so asking again would open it
// again.
Map_t* VerticalProfiler_t::CachedMap(std::uint32_t key, bool* opened) {
  *opened = false;
  const auto hit = m_cache.Find(key);
  if (hit != m_cache.End()) return hit->second.value;
  Map_t map;
  m_factory.OpenMap(map, key, glo::Optional_t<std::uint32_t>(), L"");
  *opened = true;
  if (!HasProfileData(map)) return nullptr;
  // Stays when the cache drops the map, so GetMapContextById can still get from the id to the key
  // and reopen it.
  m_keysById[map.GetMapId()] = key;
  return m_cache.Insert(key, map)->second.value;
}

int VerticalProfiler_t::GetMapContextById(std::uint32_t mapId, MDB_work_area_tag_type** out, void* context) {
  glo::Assert(out != nullptr, __FILE__, __LINE__);
  glo::Assert(context != nullptr, __FILE__, __LINE__);
  auto& self = *static_cast<VerticalProfiler_t*>(context);
  *out = nullptr;
  const Map_t& basemap = self.m_factory.GetBaseMap();
  // The basemap is not in m_keysById, so it is matched by its own id first.
  if (basemap.IsOpen() && basemap.GetMapId() == mapId) {
    *out = basemap.GetMdbContext();
    return MDB_OK;
  }
  const auto id = self.m_keysById.find(mapId);
  // Only ids of maps that CachedMap accepted during this calculation are known.
  if (id == self.m_keysById.end()) return MDB_FAIL;
  bool opened = false;
  Map_t* map = self.CachedMap(id->second, &opened);
  if (map == nullptr) return MDB_FAIL;
  self.Lend(*map);
  *out = map->GetMdbContext();
  return MDB_OK;
}

// Hands out one map per call. A zero after starts a new walk; any other value just moves on from
// m_cursor, so the calls of one walk must follow each other. With candidates A, B and C, the call
// after A's steps the cursor from 0 to 1 and tries B.
int VerticalProfiler_t::NextMapInRect(std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** out,
                                      void* context) {
  glo::Assert(out != nullptr, __FILE__, __LINE__);
  glo::Assert(context != nullptr, __FILE__, __LINE__);
  glo::Assert(rect != nullptr, __FILE__, __LINE__);
  auto& self = *static_cast<VerticalProfiler_t*>(context);
  *out = nullptr;
  if (after == 0) {
    self.m_candidates.clear();
    const geo::Box_t box = FromEngineRect(*rect);
    // The rectangles are copied, since entries may be removed from the index while the walk is
    // still under way.
    if (!box.IsEmpty() && !self.m_index.IsEmpty())
      for (const auto& [key, bounds] : self.m_index.Query(ExpandBoxByMapUnit(box, self.m_factory.GetBaseMap())))
        self.m_candidates.emplace_back(key, *bounds);
    self.m_cursor = 0;
  } else if (self.m_cursor < self.m_candidates.size()) {
    ++self.m_cursor;
  }
  for (; self.m_cursor < self.m_candidates.size(); ++self.m_cursor) {
    const std::uint32_t key = self.m_candidates[self.m_cursor].first;
    bool opened = false;
    Map_t* map = self.CachedMap(key, &opened);
    if (map == nullptr) {
      // Neither now nor later in this calculation.
      self.m_index.Remove(key);
      continue;
    }
    // The search used a widened box and indexed bounds, so the opened map's own bounds are checked
    // against the rectangle as asked.
    if (BoundsMeet(*map, *rect)) {
      self.Lend(*map);
      *out = map->GetMdbContext();
      return MDB_OK;
    }
  }
  return MDB_ABSENT;
}

// ---- free functions ----

geo::Box_t LineBounds(const geo::Polyline_t& line) {
  // A line without points gives a default box.
  const auto& points = line.GetPoints();
  if (points.empty()) return geo::Box_t();
  // Within half the world, every step the straight way and the box the
  // extremes; beyond it the steps' shorter ways round decide.
  constexpr std::int64_t kHalf = std::int64_t{1} << 31;
  std::int32_t north = points.front().GetLatitude(), south = north;
  std::int32_t east = points.front().GetLongitude(), west = east;
  std::int32_t previous = east;
  for (const geo::Position_t& p : points) {
    const std::int32_t lat = p.GetLatitude(), lon = p.GetLongitude();
    // The difference is taken in 64 bits, as it can exceed 32: from 2000000000 to -2000000000 it
    // is 4000000000, more than 2^31, so the box is left to geo::Box_t.
    if (std::abs(std::int64_t{lon} - previous) >= kHalf) return geo::Box_t(line);
    previous = lon;
    north = std::max(north, lat);
    south = std::min(south, lat);
    east = std::max(east, lon);
    west = std::min(west, lon);
  }
  // Short steps can still add up: longitudes -1500000000, 0 and 1500000000 pass the test on each
  // step but span 3000000000.
  if (std::int64_t{east} - west >= kHalf) return geo::Box_t(line);
  return geo::Box_t(north, south, east, west);
}

// Uses a factory of its own and asks the basemap first, which can spare opening any other map.
// After that it stops at the first map with elevation data or contours.
bool HasElevationCoverage(const geo::Box_t& box) {
  if (box.IsEmpty()) return false;
  MapFactory_t factory;
  const Map_t& basemap = factory.GetBaseMap();
  if (!basemap.IsOpen()) return false;
  const geo::Box_t bounds = basemap.GetBounds();
  if (HasProfileData(basemap) && !bounds.IsEmpty() && bounds.Meets(box)) return true;
  MapsInView_t found;
  factory.FindMapsInBox(box, found);
  for (const auto& [key, area] : found) {
    Map_t map;
    // A map that cannot be opened or whose medium is unavailable is passed over, so it does not
    // hide coverage by the others; other exceptions reach the caller.
    try {
      factory.OpenMap(map, key, glo::Optional_t<std::uint32_t>(), L"");
    } catch (const Exception_t&) {
      continue;
    } catch (const fil::MediaUnavailable_t&) {
      continue;
    }
    if (HasProfileData(map)) return true;
  }
  return false;
}

// Interpolates linearly between the samples around the distance, which must be in ascending order.
// Distances outside the series get the first or last height, and an empty series gives 0.0.
double ElevationAtDistance(const std::vector<double>& distances, const std::vector<ElevationSample>& elevations,
                           double distance) {
  const std::size_t n = std::min(distances.size(), elevations.size());
  if (n == 0) return 0.0;
  // The small shift puts a distance equal to a sample's into the interval after it; among samples
  // at the same distance the last one then counts.
  const double q = distance + 1e-6;
  const auto at = std::lower_bound(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(n), q);
  const auto i = static_cast<std::size_t>(at - distances.begin());
  if (i == 0) return elevations.front().elevation;
  if (i >= n) return elevations[n - 1].elevation;
  // Here x0 < q <= x1. With heights 10 at 0 and 20 at 100, a distance of 50 gives 15, apart from
  // the tiny shift.
  const double x0 = distances[i - 1], x1 = distances[i];
  const double e0 = elevations[i - 1].elevation, e1 = elevations[i].elevation;
  if (x1 == x0) return e0;
  return e0 + (e1 - e0) * (q - x0) / (x1 - x0);
}

}  // namespace mpl
