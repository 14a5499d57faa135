// The map directory: opening the family's index, its names, and the cache of
// directories per family and thread.

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_GlobalCriticalSection.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MixedCase.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mpl/MPL_Utilities.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Locale.h"

namespace mpl {

MapDirectory_t::MapDirectory_t() : m_handle(new MDB_user_hndl_type_struct) {
  MDB_mdr_ctx_clear(&m_ctx);
  MDB_mdr_set_map_opener(&m_ctx, &MapDirectory_t::OpenMapCallback, this);
}

MapDirectory_t::MapDirectory_t(std::uint16_t family, const MapsDatabase_t& database, const std::wstring& indexName)
    : MapDirectory_t() {
  Open(family, database, indexName);
}

MapDirectory_t::~MapDirectory_t() {
  try {
    Close();
  } catch (...) {
  }
}

void MapDirectory_t::Open(std::uint16_t family, const MapsDatabase_t& database, const std::wstring& indexName) {
  Close();
  std::vector<std::wstring> sorts = database.ListSortTables();
  std::sort(sorts.begin(), sorts.end());
  const bool withSort = std::binary_search(sorts.begin(), sorts.end(), indexName);
  m_handle->database = database;
  m_handle->familyId = family;
  m_family = family;
  const std::string name = glo::ToNarrowString(indexName, win::GetAsciiCodePage());
  const int opened = MDB_mdr_open(&m_ctx, name.c_str(), withSort ? name.c_str() : nullptr, &m_handle->platform);
  ThrowOnMdbError(opened, __FILE__, __LINE__, 0);
  // Without a sort file the header's code page is the strings'.
  if (m_ctx.srt.code_page == 0) m_ctx.srt.code_page = m_ctx.code_page;
  if (m_ctx.srt.code_page == 0) m_ctx.srt.code_page = 1252;
  m_locale = CodePageToLocale(m_ctx.srt.code_page);
  const int loaded = MDB_mdr_load_code_table(&m_ctx);
  if (loaded != MDB_OK) {
    MDB_mdr_close(&m_ctx);
    m_locale.Reset();
    ThrowOnMdbError(loaded, __FILE__, __LINE__, 0);
  }
}

void MapDirectory_t::Close() {
  MDB_mdr_close(&m_ctx);
  m_currentMap.Close();
  m_states.clear();
  m_secondaryStates.clear();
  m_countries.clear();
  m_secondaryCountries.clear();
}

bool MapDirectory_t::IsOpen() const { return MDB_file_is_open(m_ctx.file); }

std::uint16_t MapDirectory_t::GetFamily() const {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  return m_family;
}

std::wstring MapDirectory_t::GetName(std::uint32_t offset, std::uint32_t options) const {
  return GetItemName(&offset, 6, options);
}

std::wstring MapDirectory_t::GetNameOfEntry(const MDB_mdr_street_type& entry, std::uint32_t options) const {
  // With the short form the engine picks the entry's own reference.
  if (options & MDB_TXT_SHORT) return GetItemName(&entry, 8, options);
  return GetName(entry.string, options);
}

std::wstring MapDirectory_t::GetPreferredName(std::uint32_t offset) const {
  std::wstring name = GetName(offset, kSecondName);
  return name.empty() ? GetName(offset, kMixedCase) : name;
}

void MapDirectory_t::SetProgressCallback(MDB_mdr_progress_fn callback, void* task) {
  MDB_mdr_set_progress(&m_ctx, callback, callback != nullptr ? task : nullptr);
}

int MapDirectory_t::OpenMapCallback(void* self, std::uint32_t, std::uint32_t mapId, MDB_work_area_tag_type** map) {
  auto* directory = static_cast<MapDirectory_t*>(self);
  *map = nullptr;
  try {
    directory->m_currentMap = OpenMapInFamily(directory->m_family, mapId);
    *map = directory->m_currentMap.GetMdbContext();
    return MDB_OK;
  } catch (const glo::Exception_t&) {
    // The engine answers a map it cannot have with its own status.
    return MDB_FAIL;
  }
}

// --- the cache ------------------------------------------------------------------------

namespace {

class MapDirectoryCache_t {
 public:
  static MapDirectoryCache_t& Instance() {
    // Never destroyed: threads may end after the statics have gone.
    static MapDirectoryCache_t* cache = new MapDirectoryCache_t;
    return *cache;
  }

  MapDirectory_t& Get(std::uint16_t family);
  std::vector<std::unique_ptr<MapDirectory_t>> Take(std::thread::id thread) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    std::vector<std::unique_ptr<MapDirectory_t>> taken;
    const auto takeFrom = [&](auto& entries) {
      for (auto it = entries.begin(); it != entries.end();) {
        if (it->first.second == thread) {
          taken.push_back(std::move(it->second));
          it = entries.erase(it);
        } else {
          ++it;
        }
      }
    };
    takeFrom(m_entries);
    takeFrom(m_retired);
    return taken;
  }
  std::size_t GetCount() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Retire();
    return m_entries.size();
  }

 private:
  using Key_t = std::pair<std::uint16_t, std::thread::id>;
  std::recursive_mutex m_lock;
  std::map<Key_t, std::unique_ptr<MapDirectory_t>> m_entries;
  // The product directory the entries were opened from. Directories of an
  // older one may still be referred to, so they are kept, never handed out.
  std::uint64_t m_generation = 0;
  std::multimap<Key_t, std::unique_ptr<MapDirectory_t>> m_retired;

  // A family number names another family once the product directory is
  // built anew from another store: what was opened before is no longer
  // handed out, and goes with its thread.
  void Retire() {
    const std::uint64_t generation = tdb::ProductDir_t::Generation();
    if (generation == m_generation) return;
    for (auto& entry : m_entries) m_retired.emplace(entry.first, std::move(entry.second));
    m_entries.clear();
    m_generation = generation;
  }
};

// Hands a thread's directories back when the thread ends: a finished find
// task would otherwise keep its index and sort files open, and a new thread
// with the reused id would inherit them.
struct MapDirectoryRelease_t {
  bool registered = false;
  ~MapDirectoryRelease_t() {
    if (!registered) return;
    try {
      // Closed outside the cache's lock.
      MapDirectoryCache_t::Instance().Take(std::this_thread::get_id()).clear();
    } catch (...) {
    }
  }
};

thread_local MapDirectoryRelease_t t_directoryRelease;

}  // namespace

std::unique_ptr<MapDirectory_t> OpenFamilyDirectory(std::uint16_t family) {
  const tdb::Family_t& record = tdb::ProductDir_t::Instance().GetFamily(family);
  if (!record.GetSearchIndexPath().IsSet()) return std::make_unique<MapDirectory_t>();
  const MapsDatabase_t database = OpenSearchIndexDatabase(record, thr::CancelRequestedFunctor_t());
  const std::vector<std::wstring> indexes = database.ListSearchIndexes();
  if (indexes.empty())
    throw MapException_t(__FILE__, __LINE__,
                         L"No map directory files found.\nFamily: " + std::to_wstring(family) +
                             L"\nMdr file name: " + record.GetSearchIndexPath().Get() + L"\n");
  return std::make_unique<MapDirectory_t>(family, database, indexes.front());
}

namespace {

MapDirectory_t& MapDirectoryCache_t::Get(std::uint16_t family) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  Retire();
  const Key_t key{family, std::this_thread::get_id()};
  if (const auto it = m_entries.find(key); it != m_entries.end()) return *it->second;
  t_directoryRelease.registered = true;
  if (family == 0) return *m_entries.emplace(key, std::make_unique<MapDirectory_t>()).first->second;
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  // Nothing is kept for a family that is not installed: it may be later.
  if (!products.HasFamily(family)) return Get(0);
  std::unique_ptr<MapDirectory_t> directory = OpenFamilyDirectory(family);
  MapDirectory_t* held = m_entries.emplace(key, std::move(directory)).first->second.get();
  glo::Assert(held != nullptr, __FILE__, __LINE__);
  return *held;
}

}  // namespace

MapDirectory_t& MapDirectory_t::ForFamily(std::uint16_t family) {
  std::lock_guard<std::recursive_mutex> global(glo::GetGlobalCriticalSection());
  MapDirectoryCache_t& cache = MapDirectoryCache_t::Instance();
  try {
    return cache.Get(family);
  } catch (...) {
    return cache.Get(0);
  }
}

MapDirectory_t& GetMapDirectory(std::uint32_t productKey) {
  return MapDirectory_t::ForFamily(static_cast<std::uint16_t>(productKey >> 16));
}

std::size_t GetMapDirectoryCount() { return MapDirectoryCache_t::Instance().GetCount(); }

}  // namespace mpl
