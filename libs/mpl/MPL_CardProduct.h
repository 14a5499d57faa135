#pragma once
// A card product as its ".card" file describes it: its family and product
// records, the areas of its maps, the names of its maps inside the card
// image and where its basemap is; and, for each thread, that thread's own
// containers over the card and basemap images.
//
// .card file (integers little-endian, strings zero-terminated UTF-8):
//   u16 version (12), family record (TDB_Family.h), product record
//   (TDB_Product.h), string card name,
//   definition areas: u32 n x (u32 map id, area),
//   background areas: u32 n x (u32 map id, u32 m x (u8 resolution, u32 k x area)),
//   area list: u32 n x area,
//   map names: u32 n x (u32 map id, string),
//   string basemap image path, u32 medium kind (1 card image, 2 programmer).
// area: u16 type, u8 subtype, u32 two references, i32 north, east, south,
// west, u32 p x (i32 latitude, i32 longitude).

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "dsk/DSK_Disk.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_SmartPtr.h"
#include "mpl/MPL_Map.h"
#include "tdb/TDB_Family.h"
#include "tdb/TDB_Product.h"
#include "thr/THR_CancelRequested.h"

namespace mpl {

// The medium of a card in the data-card programmer, made by the device code
// that drives it (none until then: such cards are unavailable).
using ProgrammerMediaFactory_t = glo::SmartPtr_t<dsk::Media_t> (*)(const std::wstring& path,
                                                                   const thr::CancelRequested_t& cancel);
void SetProgrammerMediaFactory(ProgrammerMediaFactory_t factory);

class CardProduct_t : public glo::NonCopyable_t {
 public:
  static constexpr std::uint16_t kVersion = 12;
  enum MediumKind_t : std::uint32_t { kCardImage = 1, kProgrammer = 2 };

  using DefinitionAreas_t = std::map<std::uint32_t, Area_t>;
  using BackgroundAreas_t = std::map<std::uint32_t, std::map<std::uint8_t, std::vector<Area_t>>>;
  using AreaList_t = std::list<Area_t>;
  using MapNames_t = std::map<std::uint32_t, std::wstring>;

  CardProduct_t();
  ~CardProduct_t();

  // Reads the file's fields; false when the version is not 12, the bytes end
  // early, a count is more than the bytes left could hold, or a record is
  // out of its range. Nothing is allocated for a count before it is checked.
  bool Read(bin::istream& s, const std::wstring& defaultBasemap);

  const std::wstring& GetCardName() const { return m_cardName; }
  const tdb::Family_t& GetFamily() const { return m_family; }
  const tdb::Product_t& GetProduct() const { return *m_product; }
  const DefinitionAreas_t& GetDefinitionAreas() const { return m_definitionAreas; }
  const BackgroundAreas_t& GetBackgroundAreas() const { return m_backgroundAreas; }
  const AreaList_t& GetAreaList() const { return m_areaList; }
  const MapNames_t& GetMapNames() const { return m_mapNames; }
  const std::wstring& GetBasemapImagePath() const { return m_basemapImage; }
  std::uint32_t GetMediumKind() const { return m_mediumKind; }

  // The map's name inside the card image; tdb::RegionDir_t::RegionNotFound_t
  // for a map id without one.
  const std::wstring& GetMapName(std::uint32_t mapId) const;

  // The calling thread's container over the card image (the same one each
  // time it asks; another thread gets its own). A medium kind other than 1
  // and 2 raises MapException_t with an empty message; a missing or locked
  // image fil::MediaUnavailable_t carrying its path. A thread's containers
  // are released when it ends.
  glo::SmartPtr_t<dsk::Disk_t> GetMapsDisk(const thr::CancelRequested_t& cancel);
  // The same over the basemap image; products whose basemap is a folder
  // (storage kinds 3 and 5) have none (a failed check).
  glo::SmartPtr_t<dsk::Disk_t> GetBasemapDisk(const thr::CancelRequested_t& cancel);
  // Containers held for threads, both tables together.
  std::size_t GetOpenDiskCount() const;

 private:
  struct DiskTables_t;
  glo::SmartPtr_t<dsk::Disk_t> ThreadDisk(bool basemap, const thr::CancelRequested_t& cancel);

  std::wstring m_cardName;
  tdb::Family_t m_family;
  std::unique_ptr<tdb::Product_t> m_product;
  DefinitionAreas_t m_definitionAreas;
  BackgroundAreas_t m_backgroundAreas;
  AreaList_t m_areaList;
  MapNames_t m_mapNames;
  std::wstring m_basemapImage;
  std::uint32_t m_mediumKind = 0;
  std::shared_ptr<DiskTables_t> m_disks;
};

}  // namespace mpl
