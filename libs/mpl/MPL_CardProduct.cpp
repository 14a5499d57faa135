/*
 * Reads the stored description of a data-card product and opens its map and basemap images when
 * they are asked for. Read parses the whole stream into locals and changes the members only after
 * the last value was good. Each thread gets disks of its own, kept in tables under one lock and
 * dropped when the thread ends. The tables are held by a shared pointer and the threads keep only
 * weak ones, so product and thread may end in either order.
 */
#include "mpl/MPL_CardProduct.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_CardMedia.h"
#include "mpl/MPL_Exception.h"
#include "tdb/TDB_Region.h"

namespace mpl {

namespace {

// Atomic because one thread may set the factory while another opens a disk. While it is null, a
// programmer medium is reported as unavailable.
std::atomic<ProgrammerMediaFactory_t> g_programmerMedia{nullptr};

// The smallest area record: type, subtype, two references, box, count.
constexpr std::uint32_t kMinCardAreaBytes = 2 + 1 + 4 + 4 + 16 + 4;
constexpr std::uint32_t kCardPointBytes = 8;

// Reads one area into a local and hands it over only when complete, so a false return leaves the
// caller's area as it was. The point count has to pass CountFits before it sizes the reserve.
bool ReadCardArea(bin::istream& s, Area_t& area) {
  Area_t read;
  std::uint32_t points = 0;
  s >> read.type >> read.subtype >> read.id >> read.label >> read.bounds.north >> read.bounds.east >>
      read.bounds.south >> read.bounds.west >> points;
  if (s.fail() || !tdb::impl::CountFits(s, points, kCardPointBytes)) return false;
  read.polygon.reserve(points);
  for (std::uint32_t i = 0; i < points; ++i) {
    std::int32_t lat = 0, lon = 0;
    s >> lat >> lon;
    // 2^30 is a quarter of the 2^32 units of a full circle, so latitudes from -90 to 90 degrees
    // pass, both ends included. Longitudes may use the whole 32-bit range.
    if (s.fail() || lat < -(1 << 30) || lat > (1 << 30)) return false;
    read.polygon.emplace_back(lat, lon);
  }
  area = std::move(read);
  return true;
}

// Containers a thread holds are released when it ends: each thread keeps
// the releases of the tables it took containers from.
struct CardThreadReleases_t {
  // Holds one entry for each product whose disks the thread has opened.
  std::vector<std::function<void()>> releases;
  ~CardThreadReleases_t() {
    for (auto& release : releases) release();
  }
};
thread_local CardThreadReleases_t t_cardThreadReleases;

}  // namespace

// Affects only media opened later; disks already in a thread's table stay in use.
void SetProgrammerMediaFactory(ProgrammerMediaFactory_t factory) { g_programmerMedia.store(factory); }

// Kept apart from the product so that a thread's release can refer to the tables without keeping
// the product alive. The lock guards both maps.
struct CardProduct_t::DiskTables_t {
  std::mutex lock;
  std::map<std::thread::id, glo::SmartPtr_t<dsk::Disk_t>> maps;
  std::map<std::thread::id, glo::SmartPtr_t<dsk::Disk_t>> basemaps;

  void Forget(std::thread::id thread) {
    glo::SmartPtr_t<dsk::Disk_t> map, basemap;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (auto it = maps.find(thread); it != maps.end()) {
        map = it->second;
        maps.erase(it);
      }
      if (auto it = basemaps.find(thread); it != basemaps.end()) {
        basemap = it->second;
        basemaps.erase(it);
      }
    }
    // The containers close here, outside the lock; a failed close of a
    // read-only image loses nothing.
    try {
      // Clearing the pointers here, not in their destructors, puts a throwing close inside the
      // try. Forget runs from a destructor at thread end, where an escaping exception would end
      // the program.
      map = nullptr;
      basemap = nullptr;
    } catch (...) {
    }
  }
};

// Starts with a product made from a default record, so m_product can be dereferenced before any
// Read.
CardProduct_t::CardProduct_t()
    : m_product(std::make_unique<tdb::Product_t>(tdb::ProductRecord_t())), m_disks(std::make_shared<DiskTables_t>()) {}

CardProduct_t::~CardProduct_t() = default;

// The reading order is the storage format: version, family, record, card name, the four area and
// name tables, basemap image, medium kind. A false return leaves all members unchanged.
bool CardProduct_t::Read(bin::istream& s, const std::wstring& defaultBasemap) {
  std::uint16_t version = 0;
  s >> version;
  if (s.fail() || version != kVersion) return false;
  tdb::Family_t family;
  tdb::ProductRecord_t record;
  std::wstring cardName;
  if (!family.Read(s) || !record.Read(s, defaultBasemap) || !tdb::impl::ReadUtf8(s, cardName)) return false;

  DefinitionAreas_t definitions;
  std::uint32_t count = 0;
  s >> count;
  // An entry takes at least 35 bytes: 4 for the map id and 31 for the smallest area.
  if (s.fail() || !tdb::impl::CountFits(s, count, 4 + kMinCardAreaBytes)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t mapId = 0;
    Area_t area;
    s >> mapId;
    if (s.fail() || !ReadCardArea(s, area)) return false;
    // A map id that occurs twice keeps its last area.
    definitions[mapId] = std::move(area);
  }

  BackgroundAreas_t backgrounds;
  s >> count;
  if (s.fail() || !tdb::impl::CountFits(s, count, 8)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t mapId = 0, resolutions = 0;
    s >> mapId >> resolutions;
    // Each resolution takes at least 5 bytes, one for its value and four for its area count.
    if (s.fail() || !tdb::impl::CountFits(s, resolutions, 5)) return false;
    auto& byResolution = backgrounds[mapId];
    for (std::uint32_t r = 0; r < resolutions; ++r) {
      std::uint8_t resolution = 0;
      std::uint32_t areas = 0;
      s >> resolution >> areas;
      if (s.fail() || !tdb::impl::CountFits(s, areas, kMinCardAreaBytes)) return false;
      // A resolution that occurs twice for a map collects the areas of both in one list, unlike
      // the definition areas above.
      std::vector<Area_t>& list = byResolution[resolution];
      for (std::uint32_t a = 0; a < areas; ++a) {
        Area_t area;
        if (!ReadCardArea(s, area)) return false;
        list.push_back(std::move(area));
      }
    }
  }

  AreaList_t areaList;
  s >> count;
  if (s.fail() || !tdb::impl::CountFits(s, count, kMinCardAreaBytes)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    Area_t area;
    if (!ReadCardArea(s, area)) return false;
    areaList.push_back(std::move(area));
  }

  MapNames_t names;
  s >> count;
  if (s.fail() || !tdb::impl::CountFits(s, count, 5)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t mapId = 0;
    std::wstring name;
    s >> mapId;
    if (s.fail() || !tdb::impl::ReadUtf8(s, name)) return false;
    names[mapId] = std::move(name);
  }

  std::wstring basemapImage;
  std::uint32_t mediumKind = 0;
  if (!tdb::impl::ReadUtf8(s, basemapImage)) return false;
  s >> mediumKind;
  if (s.fail()) return false;

  // No failing read gets past this point; the members are replaced together from here on.
  m_cardName = std::move(cardName);
  m_family = std::move(family);
  m_product = std::make_unique<tdb::Product_t>(record);
  m_definitionAreas = std::move(definitions);
  m_backgroundAreas = std::move(backgrounds);
  m_areaList = std::move(areaList);
  m_mapNames = std::move(names);
  m_basemapImage = std::move(basemapImage);
  m_mediumKind = mediumKind;
  return true;
}

// An unknown id throws instead of giving an empty name. The reference points into the name table,
// which the next successful Read replaces.
const std::wstring& CardProduct_t::GetMapName(std::uint32_t mapId) const {
  const auto it = m_mapNames.find(mapId);
  if (it == m_mapNames.end()) throw tdb::RegionDir_t::RegionNotFound_t(__FILE__, __LINE__, mapId);
  return it->second;
}

glo::SmartPtr_t<dsk::Disk_t> CardProduct_t::GetMapsDisk(const thr::CancelRequested_t& cancel) {
  return ThreadDisk(false, cancel);
}

glo::SmartPtr_t<dsk::Disk_t> CardProduct_t::GetBasemapDisk(const thr::CancelRequested_t& cancel) {
  const std::uint32_t kind = m_product->GetStorageKind();
  // Storage kinds 3 and 5 are refused a basemap disk; ThreadDisk relies on this when it tests only
  // kind 4 for a basemap.
  if (kind == 3 || kind == 5) throw glo::Assert_t(__FILE__, __LINE__);
  return ThreadDisk(true, cancel);
}

std::size_t CardProduct_t::GetOpenDiskCount() const {
  std::lock_guard<std::mutex> hold(m_disks->lock);
  // A thread that holds both a map and a basemap disk counts twice.
  return m_disks->maps.size() + m_disks->basemaps.size();
}

glo::SmartPtr_t<dsk::Disk_t> CardProduct_t::ThreadDisk(bool basemap, const thr::CancelRequested_t& cancel) {
  const std::thread::id thread = std::this_thread::get_id();
  // Held while the image is opened as well, so threads that open disks of the same product wait
  // for one another.
  std::lock_guard<std::mutex> hold(m_disks->lock);
  auto& table = basemap ? m_disks->basemaps : m_disks->maps;
  // A thread's later calls end here with its existing disk, and cancel is not consulted.
  if (const auto it = table.find(thread); it != table.end()) return it->second;

  const std::wstring& path = basemap ? m_basemapImage : m_product->GetFolder();
  const std::uint32_t kind = m_product->GetStorageKind();
  const bool cacheFirstSector = basemap ? kind == 4 : (kind == 4 || kind == 5);
  glo::SmartPtr_t<dsk::Media_t> media;
  try {
    if (m_mediumKind == kCardImage) {
      media = new CardMedia_t(path, cacheFirstSector);
    } else if (m_mediumKind == kProgrammer) {
      const ProgrammerMediaFactory_t factory = g_programmerMedia.load();
      if (factory == nullptr) throw fil::MediaUnavailable_t(__FILE__, __LINE__, path);
      media = factory(path, cancel);
    } else {
      throw MapException_t(__FILE__, __LINE__);
    }
  } catch (const fil::FileError_t&) {
    // A locked or missing image: the card is not there to be read.
    throw fil::MediaUnavailable_t(__FILE__, __LINE__, path);
  }
  glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(media, 64));
  // Has to be worked out before the new disk enters the table, or the thread would already be
  // found there.
  const bool firstForThread = m_disks->maps.count(thread) == 0 && m_disks->basemaps.count(thread) == 0;
  table[thread] = disk;
  // One release for each thread is enough, since Forget clears both tables: a thread that takes a
  // map disk and later a basemap disk registers only the first time.
  if (firstForThread) {
    // The weak pointer finds nothing once the product and its tables are gone, and the release
    // then does nothing.
    t_cardThreadReleases.releases.push_back([tables = std::weak_ptr<DiskTables_t>(m_disks), thread] {
      if (const auto alive = tables.lock()) alive->Forget(thread);
    });
  }
  return disk;
}

}  // namespace mpl
