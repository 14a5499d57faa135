/*
 * Keeps the state of one selected map product and opens its detail maps. Handles share a
 * reference-counted implementation, so what one handle selects is seen by the others attached to
 * it. Selecting a product opens its sort table, opening a basemap then builds an index of
 * definition areas, and box queries on that index tell which detail maps to look at. Opening a map
 * by position needs the basemap open, since candidates come from the index. Each map opened here
 * gets the product's sort descriptor if its sort file is open.
 */
#include "mpl/MPL_MapFactory.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_CardProductCache.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_MapSorting.h"
#include "mpl/MPL_MapStateSaver.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mpl/MPL_Utilities.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Region.h"
#include "win/WIN_Locale.h"

namespace mpl {

namespace {

// Atomic so that a source can be set on one thread while another looks up a product.
std::atomic<SortInfoSource_t> g_sortInfoSource{&GetMapSortInfo};

// The map id a definition area's label names: its leading decimal digits
// (none: 0; beyond 32 bits: the largest id, as the C run-time reads it).
std::uint32_t MapIdOfLabel(const std::string& text) {
  // Accumulated in 64 bits so that overflow shows before the value is narrowed: "4294967296"
  // reaches 429496729 after nine digits, passes the 32-bit limit on the tenth and returns
  // 4294967295. "12a3" stops at the letter and gives 12.
  std::uint64_t id = 0;
  for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    id = id * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (id > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<std::uint32_t>(id);
}

// Latitude limits are inclusive, so a position on the edge is held; an empty box holds nothing.
bool BoxHoldsPosition(const geo::Box_t& box, const geo::Position_t& p) {
  return !box.IsEmpty() && box.GetSouth() <= p.GetLatitude() && p.GetLatitude() <= box.GetNorth() &&
         box.ContainsLongitude(p.GetLongitude());
}

std::wstring PositionText(const geo::Position_t& p, std::uint8_t resolution) {
  std::wostringstream text;
  text << L"(lat,lon): " << p.GetLatitudeDegrees() << L", " << p.GetLongitudeDegrees() << L"\nResolution: "
       << static_cast<unsigned>(resolution) << L"\n";
  return text.str();
}

}  // namespace

void SetSortInfoSource(SortInfoSource_t source) { g_sortInfoSource.store(source); }

SortInfo_t GetSortInfo(std::uint32_t productKey) {
  // Loaded once, so the null test and the call use the same pointer even if the source changes in
  // between. A null source yields a default SortInfo_t, whose hasTable is false.
  const SortInfoSource_t source = g_sortInfoSource.load();
  return source != nullptr ? source(productKey) : SortInfo_t();
}

std::wstring ImageNameOf(std::uint32_t id) {
  // Eight digits is a minimum width: 1234 gives "00001234", while the largest id prints all ten of
  // its digits, which still fit with the terminator.
  wchar_t name[16];
  std::swprintf(name, std::size(name), L"%08u", id);
  return name;
}

// --- the implementation ------------------------------------------------------------

class MapFactoryImpl_t {
 public:
  MapFactoryImpl_t() : sortHandle(new MDB_user_hndl_type_struct), sortCodePage(win::GetAsciiCodePage()) {}
  // Nothing may escape a destructor, so an error raised while closing is swallowed here.
  ~MapFactoryImpl_t() {
    try {
      Close();
    } catch (...) {
    }
  }
  MapFactoryImpl_t(const MapFactoryImpl_t&) = delete;
  MapFactoryImpl_t& operator=(const MapFactoryImpl_t&) = delete;

  // Returns to the state without a product. The sort file is closed before its descriptor is
  // overwritten, because the descriptor holds the open file and resetting it first would lose it.
  void Close() {
    productKey = 0;
    index.Clear();
    inView.clear();
    viewBox = geo::Box_t();
    if (MDB_file_is_open(sort.file)) MDB_file_close(&sort.file);
    sort = MDB_srt_info_type{};
    basemap.Close();
  }

  // Reads productKey, so the key must be set before the call. A product without a table returns
  // with the sort file closed, which OpenWithSort takes as the sign to open maps without a
  // descriptor.
  void OpenSortTable() {
    const SortInfo_t info = GetSortInfo(productKey);
    if (!info.hasTable) return;
    const tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
    MapsDatabase_t database;
    if (info.fromFamilyIndex) {
      // The upper 16 bits of a product key are the family number: 0x002C0001 gives 0x002C, or 44.
      const tdb::Family_t* family = directory.FindFamily(static_cast<std::uint16_t>(productKey >> 16));
      if (family == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
      database = OpenSearchIndexDatabase(*family, thr::CancelRequestedFunctor_t());
    } else {
      database = OpenBasemapDatabase(directory.Find(productKey), L"");
    }
    // Filled in before the open, because MDB_file_open is given a pointer into this structure.
    sortHandle->database = database;
    sortHandle->familyId = static_cast<std::uint16_t>(productKey >> 16);
    int rc = MDB_file_open(&sortHandle->platform, &sort.file, (info.baseName + ".SRT").c_str());
    if (rc == 0) rc = MDB_srt_read_descriptor(&sort, info.sortId1, info.sortId2);
    sortCodePage = info.codePage;
    if (rc != 0) {
      // The file may have opened and only the descriptor failed to read. Closing it keeps the rule
      // that an open sort file means a usable descriptor.
      if (MDB_file_is_open(sort.file)) MDB_file_close(&sort.file);
      throw MapException_t(__FILE__, __LINE__, L"Error opening sort file in database: " + database.GetName());
    }
  }

  void OpenWithSort(Map_t& map, const MapsDatabase_t& database, const std::wstring& name) const {
    if (MDB_file_is_open(sort.file))
      map.Open(productKey, database, name, sort);
    else
      map.Open(productKey, database, name);
  }

  // Fills the index from the card product cache or, for other products, from the open basemap. It
  // only inserts, so a caller replacing a basemap must clear the index first.
  void BuildIndex() {
    const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(productKey);
    if (product.IsCardProduct()) {
      for (const auto& [mapId, area] : CardProductCache_t::Instance().GetDefinitionAreas(productKey))
        index.Insert(mapId, area);
      return;
    }
    if (!basemap.IsOpen()) return;
    MapStateSaver_t saver(basemap);
    Criteria_t criteria;
    criteria.resolution = 24;
    criteria.searchArea = basemap.GetBounds();
    criteria.filter = GetDefinitionAreaFilter();
    std::vector<Area_t> found;
    const std::uint8_t first = basemap.GetFirstLevel();
    // Tries one resolution after another and stops at the first that yields areas. With a first
    // level of 26 it searches 24, 25 and 26, then gives up even if nothing was found; with a first
    // level of 24 or less it searches only once.
    for (;;) {
      for (const Area_t& area : basemap.FindAreas(criteria)) found.push_back(area);
      if (!found.empty() || criteria.resolution >= first) break;
      ++criteria.resolution;
    }
    const unsigned codePage = win::GetAsciiCodePage();
    for (const Area_t& area : found) {
      // The map id is read from the area's second name. A label without leading digits gives 0,
      // which must pass the same region check as any other id.
      const std::uint32_t mapId =
          MapIdOfLabel(glo::ToNarrowString(basemap.GetLabelText(area.label, MDB_TXT_SECOND_NAME), codePage));
      try {
        product.GetRegion(mapId);
      } catch (const tdb::RegionDir_t::RegionNotFound_t&) {
        continue;  // not a map of this product
      }
      // Several areas may name the same map; the polygon with the most points wins and a tie keeps
      // the earlier one. After areas of 40, 55 and 55 points, the second is the one held.
      const AreaBoundingBox_t* held = index.Find(mapId);
      if (held == nullptr || area.polygon.size() > held->area.polygon.size()) index.Insert(mapId, area);
    }
  }

  void FindMapsInBox(const geo::Box_t& box, MapsInView_t& out) {
    // Cleared before the basemap test, so a closed basemap gives an empty result and not the
    // caller's previous one.
    out.clear();
    if (!basemap.IsOpen()) return;
    for (const auto& [mapId, area] : index.Query(ExpandBoxByMapUnit(box, basemap))) out.emplace(mapId, *area);
  }

  // Counts the attached handles. It starts at 0 because the handle's constructor, not the creator
  // of the implementation, adds the first reference.
  std::atomic<int> references{0};
  std::uint32_t productKey = 0;
  MDB_srt_info_type sort{};
  glo::SmartPtr_t<MDB_user_hndl_type_struct> sortHandle;
  std::uint32_t sortCodePage;
  Map_t basemap;
  geo::Box_t viewBox;
  MapsInView_t inView;
  SpatialAreaIndex_t index;
};

MapFactoryRegistry_t& MapFactoryRegistry_t::Instance() {
  static MapFactoryRegistry_t* registry = new MapFactoryRegistry_t;
  return *registry;
}

MapFactoryImpl_t* MapFactoryRegistry_t::GetForCurrentThread() {
  std::lock_guard<std::mutex> hold(m_lock);
  // The subscript adds a null entry for a new thread, and the reference lets the new
  // implementation be stored straight into it.
  MapFactoryImpl_t*& impl = m_byThread[std::this_thread::get_id()];
  if (impl == nullptr) impl = new MapFactoryImpl_t;
  return impl;
}

MapFactory_t MapFactoryRegistry_t::CreatePrivate() { return MapFactory_t(new MapFactoryImpl_t); }

// The lock covers only the registry search. Deletion comes after it is released, so closing files
// does not hold up other threads. A private implementation matches no entry and is simply deleted.
void MapFactoryRegistry_t::Free(MapFactoryImpl_t* impl) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto it = m_byThread.begin(); it != m_byThread.end(); ++it)
      if (it->second == impl) {
        m_byThread.erase(it);
        break;
      }
  }
  delete impl;
}

std::size_t MapFactoryRegistry_t::GetCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_byThread.size();
}

namespace {

void AttachFactory(MapFactoryImpl_t* impl) { ++impl->references; }

void ReleaseFactory(MapFactoryImpl_t* impl) {
  // The handle that takes the count from 1 to 0 frees the implementation, on whichever thread it
  // is released.
  if (impl != nullptr && --impl->references == 0) MapFactoryRegistry_t::Instance().Free(impl);
}

}  // namespace

// --- the handle ------------------------------------------------------------------

MapFactory_t::MapFactory_t() : m_impl(MapFactoryRegistry_t::Instance().GetForCurrentThread()) { AttachFactory(m_impl); }

MapFactory_t::MapFactory_t(MapFactoryImpl_t* impl) : m_impl(impl) { AttachFactory(m_impl); }

MapFactory_t MapFactory_t::CreatePrivate() { return MapFactoryRegistry_t::CreatePrivate(); }

MapFactory_t::MapFactory_t(const MapFactory_t& other) : m_impl(other.m_impl) { AttachFactory(m_impl); }

MapFactory_t& MapFactory_t::operator=(const MapFactory_t& other) {
  if (other.m_impl != m_impl) {
    // The new implementation is attached and stored before the old one is released, so the handle
    // never points at a destroyed object. Assigning a handle on the same implementation changes
    // nothing.
    AttachFactory(other.m_impl);
    MapFactoryImpl_t* old = m_impl;
    m_impl = other.m_impl;
    ReleaseFactory(old);
  }
  return *this;
}

MapFactory_t::~MapFactory_t() {
  try {
    ReleaseFactory(m_impl);
  } catch (...) {
  }
}

void MapFactory_t::SetProduct(std::uint32_t productKey) {
  MapFactoryImpl_t& f = *m_impl;
  // Selecting the current product again keeps its basemap, index and view.
  if (productKey == f.productKey) return;
  f.Close();
  f.productKey = productKey;
  if (productKey == 0) return;
  try {
    f.OpenSortTable();
  } catch (...) {
    // Close also resets the key to 0. Otherwise a second call with the same key would return early
    // as if the product had been selected.
    f.Close();
    throw;
  }
}

std::uint32_t MapFactory_t::GetProduct() const { return m_impl->productKey; }

void MapFactory_t::OpenBaseMap(const geo::Position_t& position, std::uint8_t resolution, const std::wstring& location) {
  MapFactoryImpl_t& f = *m_impl;
  // An open basemap stays even if the position lies outside it; SelectBaseMap is the call that
  // switches.
  if (f.basemap.IsOpen()) return;
  const tdb::Product_t& product = tdb::ProductDir_t::Instance().Find(f.productKey);
  if (product.GetBasemap().empty()) return;
  const MapsDatabase_t database = OpenBasemapDatabase(product, location);
  f.OpenWithSort(f.basemap, database, database.FindMapAt(f.productKey, position, resolution));
  f.BuildIndex();
}

void MapFactory_t::SelectBaseMap(const geo::Position_t& position, std::uint8_t resolution) {
  MapFactoryImpl_t& f = *m_impl;
  if (!f.basemap.IsOpen()) throw glo::Assert_t(__FILE__, __LINE__);
  const MapsDatabase_t database = f.basemap.GetMapsDatabase();
  const std::wstring name = database.FindMapAt(f.productKey, position, resolution);
  // When the same basemap covers the position, the index and the view remain valid and are kept.
  if (name == f.basemap.GetName()) return;
  f.OpenWithSort(f.basemap, database, name);
  // The index and view were derived from the previous basemap, so both are emptied before indexing
  // the new one. The view box ends up empty too, and callers must set it again to get maps in
  // view.
  f.index.Clear();
  f.inView.clear();
  f.viewBox = geo::Box_t();
  f.BuildIndex();
}

// Refers to the shared basemap itself, so a product change through another handle on the same
// implementation closes it for this caller as well.
Map_t& MapFactory_t::GetBaseMap() const { return m_impl->basemap; }

void MapFactory_t::SetViewBox(const geo::Box_t& box) {
  m_impl->viewBox = box;
  // The maps in view are worked out once here; GetMapsInView only returns the stored result.
  m_impl->FindMapsInBox(m_impl->viewBox, m_impl->inView);
}

const geo::Box_t& MapFactory_t::GetViewBox() const { return m_impl->viewBox; }
const MapsInView_t& MapFactory_t::GetMapsInView() const { return m_impl->inView; }

void MapFactory_t::ClearView() {
  m_impl->inView.clear();
  m_impl->viewBox = geo::Box_t();
}

void MapFactory_t::FindMapsInBox(const geo::Box_t& box, MapsInView_t& out) const { m_impl->FindMapsInBox(box, out); }

void MapFactory_t::FindMapsInBoxBeyond(const geo::Box_t& box, const geo::Box_t& inner, MapsInView_t& out) const {
  FindMapsInBox(box, out);
  MapsInView_t inside;
  // Only maps touching the inner box can lie inside it, so a second query gives the candidates for
  // removal.
  FindMapsInBox(inner, inside);
  for (const auto& [mapId, area] : inside) {
    const geo::Box_t bounds = FromEngineRect(area.bounds);
    // Without a usable area or inner box nothing can be shown to lie inside, so the map stays in
    // the result.
    if (bounds.IsEmpty() || inner.IsEmpty()) continue;
    // With an inner box from latitude 40 to 50, an area from 42 to 48 passes the latitude part,
    // while one from 42 to 55 fails and its map is kept. Both east and west edges must pass as
    // well.
    const bool within = inner.GetSouth() <= bounds.GetNorth() && bounds.GetNorth() <= inner.GetNorth() &&
                        inner.GetSouth() <= bounds.GetSouth() && bounds.GetSouth() <= inner.GetNorth() &&
                        inner.ContainsLongitude(bounds.GetEast()) && inner.ContainsLongitude(bounds.GetWest());
    if (within) out.erase(mapId);
  }
}

// Opens the image's maps in turn until one has the wanted id. On success the map is left open for
// the caller; a rejected one is closed before the next is tried.
void MapFactory_t::OpenMap(Map_t& map, std::uint32_t leaf, const glo::Optional_t<std::uint32_t>& mapId,
                           const std::wstring& promptSuffix) {
  MapFactoryImpl_t& f = *m_impl;
  std::wstring context = L"Map product, leaf: " + std::to_wstring(f.productKey) + L", " + std::to_wstring(leaf) + L"\n";
  if (mapId.IsSet()) context += L"Map id: " + std::to_wstring(mapId.Get()) + L"\n";
  const std::wstring image = ImageNameOf(leaf);
  try {
    const MapsDatabase_t database = OpenMapsDatabase(f.productKey, image, promptSuffix);
    std::vector<std::wstring> names;
    try {
      names = database.GetMapNames();
    } catch (MapException_t& e) {
      e.AppendMessage(L"Error finding all maps.\n");
      throw;
    }
    for (const std::wstring& name : names) {
      f.OpenWithSort(map, database, name);
      // Without a map id the first map that opens is accepted.
      if (!mapId.IsSet() || map.GetMapId() == mapId.Get()) return;
      map.Close();
    }
    // Also reached when the image lists no maps, in which case the message gives a count of 0.
    std::wstring text = L"Couldn't find map in " + image + L"\nMap names (" + std::to_wstring(names.size()) + L"):\n";
    for (const std::wstring& name : names) text += name + L", ";
    throw MapException_t(__FILE__, __LINE__, text + L"\n");
  } catch (const dsk::BadStream_t&) {
    // The new exception carries the context itself, since the handler below does not catch what
    // this one throws.
    throw MapException_t(__FILE__, __LINE__, L"DSK error opening map: " + context);
  } catch (glo::Exception_t& e) {
    e.AppendMessage(L"Opening map\n" + context);
    throw;
  }
}

void MapFactory_t::OpenNamedMap(Map_t& map, const std::wstring& imageName, const geo::Position_t& position,
                                const std::wstring& promptSuffix, std::uint8_t resolution) {
  MapFactoryImpl_t& f = *m_impl;
  try {
    const MapsDatabase_t database = OpenMapsDatabase(f.productKey, imageName, promptSuffix);
    f.OpenWithSort(map, database, database.FindMapAt(f.productKey, position, resolution));
  } catch (const dsk::BadStream_t&) {
    throw MapException_t(__FILE__, __LINE__, L"DSK error opening map at " + PositionText(position, resolution));
  } catch (glo::Exception_t& e) {
    e.AppendMessage(L"Opening map at " + PositionText(position, resolution));
    throw;
  }
}

void MapFactory_t::OpenMapAt(Map_t& map, const geo::Position_t& position, const std::wstring& promptSuffix,
                             std::uint8_t resolution) {
  if (!m_impl->basemap.IsOpen()) throw MapException_t(__FILE__, __LINE__);
  std::vector<std::wstring> tried;
  try {
    MapsInView_t candidates;
    // A box with the position at both corners turns the box query into a point query.
    FindMapsInBox(geo::Box_t(position, position), candidates);
    for (const auto& [mapId, area] : candidates) {
      const std::wstring name = ImageNameOf(mapId);
      tried.push_back(name);
      try {
        OpenNamedMap(map, name, position, promptSuffix, resolution);
      } catch (const Exception_t&) {
        // A candidate that cannot be opened does not end the search; the next map id is tried.
        continue;
      }
      // Touching definition areas only suggest a map. Its own bounds decide, and a map that does
      // not hold the position is closed again.
      if (BoxHoldsPosition(map.GetBounds(), position)) return;
      map.Close();
    }
  } catch (const dsk::BadStream_t&) {
    throw MapException_t(__FILE__, __LINE__, L"DSK error opening map at " + PositionText(position, resolution));
  } catch (glo::Exception_t& e) {
    e.AppendMessage(L"Opening map at " + PositionText(position, resolution));
    throw;
  }
  std::wstring text = L"Labels (" + std::to_wstring(tried.size()) + L"):\n";
  for (const std::wstring& name : tried) text += name + L"\n";
  throw MapException_t(__FILE__, __LINE__, text);
}

// Points into the implementation, so the contents change with the selected product. Without a sort
// table it still returns a descriptor, a zeroed one.
const MDB_srt_info_type* MapFactory_t::GetSortDescriptor() const { return &m_impl->sort; }
const std::uint32_t* MapFactory_t::GetSortCodePage() const { return &m_impl->sortCodePage; }

std::uint32_t MapFactory_t::GetTileJobCost(const geo::Box_t& box) const {
  MapsInView_t maps;
  // Runs its own query and leaves the stored view alone; a box touching 3 maps costs 24.
  FindMapsInBox(box, maps);
  return static_cast<std::uint32_t>(8 * maps.size());
}

const SpatialAreaIndex_t& MapFactory_t::GetMapIndex() const { return m_impl->index; }

}  // namespace mpl
