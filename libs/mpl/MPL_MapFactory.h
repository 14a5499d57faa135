#pragma once
// The map factory: the maps of one installed product at a time. It keeps the
// product's sort table, its basemap, the index of the basemap's definition
// areas (map id to area), a view box with the detail maps that touch it, and
// opens detail maps on request.
//
// A handle attaches to the implementation its thread shares with every other
// handle made on that thread (made on first use, gone with the thread's last
// handle); CreatePrivate gives one of its own, so selecting a product there
// disturbs no other user of the thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_SpatialAreaIndex.h"

namespace mpl {

// The maps touching a box: map id -> definition area, in map-id order.
using MapsInView_t = std::map<std::uint32_t, Area_t>;

// What the map search layer knows of a product's sort table.
struct SortInfo_t {
  bool hasTable = false;
  bool fromFamilyIndex = false;  // in the family's search-index image, else in the basemap's
  std::string baseName;          // without ".SRT"
  std::uint16_t sortId1 = 0, sortId2 = 0;
  std::uint32_t codePage = 0;
};
// The sort information of products comes from the map search layer's sort
// keys (GetMapSortInfo); tests may set another source, and without one no
// product has a sort table.
using SortInfoSource_t = SortInfo_t (*)(std::uint32_t productKey);
void SetSortInfoSource(SortInfoSource_t source);
SortInfo_t GetSortInfo(std::uint32_t productKey);

// The image name of a leaf or map id: 8 decimal digits.
std::wstring ImageNameOf(std::uint32_t id);

class MapFactoryImpl_t;

class MapFactory_t {
 public:
  // The calling thread's shared implementation.
  MapFactory_t();
  static MapFactory_t CreatePrivate();
  MapFactory_t(const MapFactory_t& other);
  MapFactory_t& operator=(const MapFactory_t& other);
  ~MapFactory_t();

  // Another key closes everything first (basemap, sort table, index, view);
  // 0 leaves no product. A sort table that cannot be opened leaves no
  // product and raises MapException_t.
  void SetProduct(std::uint32_t productKey);
  std::uint32_t GetProduct() const;
  // Opens the product's basemap that covers the position and indexes its
  // definition areas, unless a basemap is open.
  void OpenBaseMap(const geo::Position_t& position, std::uint8_t resolution, const std::wstring& location);
  // Another basemap of the product when another covers the position.
  void SelectBaseMap(const geo::Position_t& position, std::uint8_t resolution);
  Map_t& GetBaseMap() const;

  void SetViewBox(const geo::Box_t& box);
  const geo::Box_t& GetViewBox() const;
  const MapsInView_t& GetMapsInView() const;
  void ClearView();
  // The maps whose definition areas touch the box (nothing while the
  // basemap is closed).
  void FindMapsInBox(const geo::Box_t& box, MapsInView_t& out) const;
  // The same without the maps whose definition areas lie wholly inside the
  // inner box.
  void FindMapsInBoxBeyond(const geo::Box_t& box, const geo::Box_t& inner, MapsInView_t& out) const;

  // The map of the leaf's image (the first, or the one of the map id).
  void OpenMap(Map_t& map, std::uint32_t leaf, const glo::Optional_t<std::uint32_t>& mapId,
               const std::wstring& promptSuffix);
  // The map of the named image that covers the position.
  void OpenNamedMap(Map_t& map, const std::wstring& imageName, const geo::Position_t& position,
                    const std::wstring& promptSuffix, std::uint8_t resolution);
  // The detail map that covers the position, found through the index.
  void OpenMapAt(Map_t& map, const geo::Position_t& position, const std::wstring& promptSuffix,
                 std::uint8_t resolution);

  const MDB_srt_info_type* GetSortDescriptor() const;
  const std::uint32_t* GetSortCodePage() const;
  // 8 per map the box touches.
  std::uint32_t GetTileJobCost(const geo::Box_t& box) const;
  // The index of the basemap's definition areas by map id.
  const SpatialAreaIndex_t& GetMapIndex() const;

 private:
  friend class MapFactoryRegistry_t;
  explicit MapFactory_t(MapFactoryImpl_t* impl);
  MapFactoryImpl_t* m_impl;
};

// The implementations that the handles of each thread share, by thread.
// Never destroyed: handles held in static objects may let go of theirs after
// every static has gone.
class MapFactoryRegistry_t {
 public:
  static MapFactoryRegistry_t& Instance();
  // The calling thread's implementation, made and registered when it has none.
  MapFactoryImpl_t* GetForCurrentThread();
  // A handle over an implementation of its own, registered nowhere.
  static MapFactory_t CreatePrivate();
  // The implementation's last handle went: a registered one leaves the
  // registry (looked up by address, since the handle may go on another
  // thread); then it is destroyed.
  void Free(MapFactoryImpl_t* impl);
  // The threads that have a shared implementation.
  std::size_t GetCount();

 private:
  MapFactoryRegistry_t() = default;
  std::mutex m_lock;
  std::map<std::thread::id, MapFactoryImpl_t*> m_byThread;
};

}  // namespace mpl
