#pragma once
// Opening maps written by mapkit through the in-memory file callbacks.

#include <memory>
#include <string>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"

namespace mpltest {

// A subdivision record: centre, half-width and half-height in level units.
inline mapkit::Subdivision Sub(std::int32_t lat, std::int32_t lon, std::uint16_t half, bool last,
                               std::uint16_t firstChild = 0) {
  mapkit::Subdivision s;
  s.lat = lat;
  s.lon = lon;
  s.halfWidth = s.halfHeight = half;
  s.lastInChain = last;
  s.firstChild = firstChild;
  return s;
}

// Makes the map one level (24 bits) of one subdivision that holds `data`.
inline void PutOneSubdivision(mapkit::Map& m, const mapkit::ObjectData& data) {
  m.tre.points.records.clear();
  m.tre.levels = {{0, 24, 1}};
  m.rgn.data = mapkit::SubdivisionData(data);
  mapkit::Subdivision s = Sub(0, 0, 0x10, true);
  s.kinds = mapkit::Kinds(data);
  m.tre.subdivisions = {s};
  m.tre.endWord = static_cast<std::uint32_t>(m.rgn.data.size());
}

enum class Storage { kSeparate, kContainer };

// A map context that is initialised on construction and closed on
// destruction, over its own in-memory files.
class OpenMap {
 public:
  explicit OpenMap(std::uint32_t pageSize = 4096) : m_files(pageSize) { MDB_init_map_ctx(&m_ctx); }
  ~OpenMap() { MDB_close_map(&m_ctx); }
  OpenMap(const OpenMap&) = delete;
  OpenMap& operator=(const OpenMap&) = delete;

  // Stores the map's files and opens it; the status of MDB_open_map.
  int Open(const mapkit::Map& map, Storage storage = Storage::kSeparate,
           const mapkit::Container& container = {}, const char* sortName = nullptr) {
    Put(map, storage, container);
    return MDB_open_map(&m_ctx, map.name.c_str(), sortName, m_files.GetPlatform());
  }

  void Put(const mapkit::Map& map, Storage storage, const mapkit::Container& container = {}) {
    m_files.Clear();
    if (storage == Storage::kSeparate)
      for (auto& [name, bytes] : mapkit::SeparateFiles(map)) m_files.Put(name, bytes);
    else
      m_files.Put(map.name + ".KMP", mapkit::ContainerFile(map, container));
  }

  MDB_work_area_tag_type* operator->() { return &m_ctx; }
  MDB_work_area_tag_type* get() { return &m_ctx; }
  mpl::MemoryFiles_t& files() { return m_files; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_work_area_tag_type m_ctx;
};

// Opens the map with `part` cut to every shorter length (and the sort file
// "SORT.SRT" when given) and runs `exercise(ctx, length)` on each map that
// opens.
template <typename Exercise>
void ForEveryCut(const mapkit::Map& whole, mapkit::Bytes& (*part)(mapkit::Map&), Exercise exercise,
                 const mapkit::Bytes* sort = nullptr) {
  mapkit::Map probe = whole;
  const std::size_t size = part(probe).size();
  for (std::size_t length = 0; length < size; ++length) {
    mapkit::Map m = whole;
    part(m).resize(length);
    OpenMap map;
    map.Put(m, Storage::kSeparate);
    if (sort) map.files().Put("SORT.SRT", *sort);
    if (MDB_open_map(map.get(), m.name.c_str(), sort ? "SORT" : nullptr, map.files().GetPlatform()) != MDB_OK)
      continue;
    exercise(map.get(), length);
  }
}

}  // namespace mpltest
