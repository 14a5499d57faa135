#pragma once
// The elevation profile of a line from the elevation data of the current
// product's maps, and where there is none from their contours. The map
// engine samples the line (MDB_calc_profile); the profiler tells it which
// maps lie where, opens them when the engine asks for them, keeps the last
// 8 open, and turns the engine's samples into distances and elevations in
// metres.
//
// One thread uses a profiler and its maps (the owning dialog's).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_MRUCache.h"
#include "mat/MAT_SpatialIndex.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"

namespace mpl {

// Neither the maps meeting a line nor the basemap have elevation data.
class NoElevationMaps_t : public glo::Exception_t {
 public:
  NoElevationMaps_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

// One element of an elevation series: metres, and whether the value was
// filled in for a gap rather than measured.
struct ElevationSample {
  double elevation = 0.0;
  bool interpolated = false;
  friend bool operator==(const ElevationSample&, const ElevationSample&) = default;
};

// The engine's result record over a buffer of `capacity` samples (1/256
// metre, MDB_ELEV_UNKNOWN where no map has data).
class ProfileSamples_t {
 public:
  explicit ProfileSamples_t(std::uint32_t capacity);
  ProfileSamples_t(const ProfileSamples_t&) = delete;
  ProfileSamples_t& operator=(const ProfileSamples_t&) = delete;

  MDB_profile_result_type& GetResult() { return m_result; }
  const MDB_profile_result_type& GetResult() const { return m_result; }
  std::vector<std::int32_t>& GetBuffer() { return m_buffer; }

  // Distances in metres from `start`, one per sample, and the elevations;
  // runs of samples without data are filled in and flagged: linearly
  // between measured neighbours, with the first or last measured value at
  // the ends, 0 when nothing was measured.
  void ToSeries(double start, std::vector<double>& distances, std::vector<ElevationSample>& elevations) const;

 private:
  std::vector<std::int32_t> m_buffer;
  MDB_profile_result_type m_result{};
};

// Map keys by the maps' rectangles (north, east, south, west in map
// units). A map across the 180-degree meridian is entered with both its
// parts, so boxes on either side find it; a query lists each map once.
class MapBoundsIndex_t : public mat::SpatialIndex_t<std::uint32_t, MDB_rect_type> {
 public:
  using Results_t = std::vector<std::pair<std::uint32_t, const MDB_rect_type*>>;

  // Replaces any entry of the key.
  void Insert(std::uint32_t key, const MDB_rect_type& rect);
  void Remove(std::uint32_t key);
  void Clear();
  // The maps whose rectangles meet the box (edges inclusive), valid until
  // the next query or change. A box across the meridian is searched west
  // part first. The empty box: glo::OutOfRange_t, unless the index is empty.
  const Results_t& Query(const geo::Box_t& box);

 private:
  Results_t m_results;
};

class VerticalProfiler_t {
 public:
  // Samples of one profile, whatever the line's length.
  static constexpr std::uint32_t kSampleCount = 400;
  static constexpr std::size_t kCachedMaps = 8;

  explicit VerticalProfiler_t(const MapFactory_t& factory);
  VerticalProfiler_t(const VerticalProfiler_t&) = delete;
  VerticalProfiler_t& operator=(const VerticalProfiler_t&) = delete;
  virtual ~VerticalProfiler_t();

  // The profile of a line of at least 2 positions (else glo::Assert_t),
  // its distances counted from `start` metres. NoElevationMaps_t before the
  // engine runs when no map can have data; MdbException_t for an engine
  // failure. When the engine gives up (no room even in 8 MiB, or no
  // profile) both series are left as they were.
  void Calculate(const geo::Polyline_t& line, double start, std::vector<double>& distances,
                 std::vector<ElevationSample>& elevations);

  // The engine's callbacks; `profiler` is the profiler.
  static int GetBaseMapContext(MDB_work_area_tag_type** out, void* profiler);
  static int GetMapContextById(std::uint32_t mapId, MDB_work_area_tag_type** out, void* profiler);
  // `after` is 0 for the first map of a rectangle, else the engine id of
  // the map last given; 3 when there is no further map.
  static int NextMapInRect(std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** out,
                           void* profiler);

  const MapBoundsIndex_t& GetMapIndex() const { return m_index; }
  std::size_t GetOpenMapCount() const { return m_cache.Size(); }
  bool IsMapCached(std::uint32_t key) { return m_cache.Find(key) != m_cache.End(); }
  const ProfileSamples_t* GetSamples() const { return m_samples.get(); }

 protected:
  // The engine's calculation; tests put another in its place.
  virtual int RunEngine(const MDB_profile_request_type& request, const std::vector<scposn_type>& points,
                        MDB_profile_result_type& result);

 private:
  void PrepareMaps(const geo::Polyline_t& line);
  // The cached map of the key, opened and cached when absent; null for a
  // map with neither elevation data nor contours (it leaves the index).
  Map_t* CachedMap(std::uint32_t key, bool* opened);
  // Keeps a map lent to the engine open until the calculation returns.
  void Lend(const Map_t& map);

  MapFactory_t m_factory;
  MapBoundsIndex_t m_index;
  std::map<std::uint32_t, std::uint32_t> m_keysById;
  glo::MRUCache_t<std::uint32_t, Map_t> m_cache;
  std::vector<std::pair<std::uint32_t, MDB_rect_type>> m_candidates;
  std::size_t m_cursor = 0;
  std::unique_ptr<ProfileSamples_t> m_samples;
  std::vector<Map_t> m_lent;
  std::vector<scposn_type> m_points;
  std::vector<std::uint8_t> m_work;
};

// Fills the flagged samples (interpolated set) from the measured ones:
// linear over distance between the measured samples around a gap (the
// earlier one's value where both lie at one distance), the first or last
// measured value before and after them, 0 when nothing was measured.
void FillElevationGaps(const std::vector<double>& distances, std::vector<ElevationSample>& elevations);

// The box of the line as geo::Box_t of it gives, its altitudes aside, in
// one pass over the coordinates where the line spans less than half the
// world (the maps that meet a track of a million points are looked up in
// it).
geo::Box_t LineBounds(const geo::Polyline_t& line);

// Whether any map of the current product, or the basemap, has elevation
// data or contours within the box (through the shared map factory). Maps
// that cannot be opened are passed over.
bool HasElevationCoverage(const geo::Box_t& box);

// The elevation at a distance along a profile, linear between its
// samples; the first or last elevation beyond its ends. Empty series: 0.
double ElevationAtDistance(const std::vector<double>& distances, const std::vector<ElevationSample>& elevations,
                           double distance);

}  // namespace mpl
