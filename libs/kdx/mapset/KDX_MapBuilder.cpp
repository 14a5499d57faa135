#include "kdx/mapset/KDX_MapBuilder.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "bin/BIN_ofstream.h"
#include "bin/BIN_stringstream.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_File.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/mapset/KDX_MapSetFiles.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapIndex.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Region.h"
#include "win/WIN_File.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr unsigned kInsertDisk = 5709;
constexpr unsigned kInsertDiskCancel = 5710;
constexpr unsigned kBadInstallation = 5797;
constexpr unsigned kExclamationOk = 0x30;
constexpr unsigned kExclamationOkCancel = 0x31;
constexpr std::uint32_t kSpecialProductKey = 0x20001;

bool Contains(const std::wstring& name, const wchar_t* part) { return name.find(part) != std::wstring::npos; }

// Routing data stays off the device when the user said so or the product
// holds it back.
bool LeavesOutRouting(const tdb::Product_t& product) {
  return !GetDeviceSettings().routeCalcData.Get() || product.GetRecord().routingWithheld;
}

const tdb::LeafRegion_t& TileOf(const tdb::Product_t& product, const vdb::Map_t& map) {
  const auto* leaf = dynamic_cast<const tdb::LeafRegion_t*>(&product.GetRegion(map.regionId));
  if (!leaf) throw glo::Assert_t(__FILE__, __LINE__);
  return *leaf;
}

std::wstring UpperKey(const std::wstring& name) { return glo::ToUpper(name, win::GetLocaleUserDefault()); }

std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The records of a map set directory are made in memory and written in one
// piece: written to the file as they are made, each record was three
// system calls.
void WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  bin::ofstream out(path);
  if (!out.is_open()) throw glo::Exception_t(__FILE__, __LINE__);
  if (!bytes.empty()) out.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  out.close();
  if (!out.good()) throw glo::Exception_t(__FILE__, __LINE__);
}

// The directory file of the database's map set as WriteDirectory writes it.
std::vector<std::uint8_t> DirectoryFileOf(const vdb::Database_t& database) {
  bin::stringstream out;
  DirectoryProducts_t products;
  for (const vdb::Map_t& map : database.GetMaps()) products.emplace(map.productId, GetDirectoryProduct(map.productId));
  for (const vdb::Map_t& map : database.GetMaps()) {
    const std::vector<std::uint32_t> noIds{0};
    WriteMapRecord(out, map, map.mapIds.empty() ? noIds : map.mapIds, products.at(map.productId).codePage);
  }
  for (const auto& entry : products) WriteProductRecord(out, entry.first, 0, false);
  WriteNameRecord(out, database.GetVolumeLabel());
  for (const auto& [key, product] : products) WriteProductNameRecord(out, key, product);
  return out.GetData();
}

// Each file under its upper-cased name in the image's root.
void CopyFilesIn(dsk::Disk_t& disk, dsk::DirectoryImpl_t& root, const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    dsk::File_t file(UpperKey(FileNameOf(path)), root, dsk::File_t::kWrite, disk);
    file.Open();
    dsk::CopyFileIn(path, file);
    file.Close();
  }
}

// The first "%s" only: the drive text is the user's, not a format.
std::wstring PutDrive(std::wstring message, const std::wstring& drive) {
  const std::size_t at = message.find(L"%s");
  if (at != std::wstring::npos) message.replace(at, 2, drive);
  return message;
}

// True when the family's index lists the product's maps in order, every
// map of a tile in turn.
bool HoldsWholeIndex(std::uint32_t productKey, const std::set<std::uint32_t>& ids) {
  const std::shared_ptr<const mpl::MapIndex_t> index = mpl::GetMapIndex(static_cast<std::uint16_t>(productKey >> 16));
  if (!index || !index->HasMaps()) return false;
  auto next = ids.begin();
  for (const mpl::MapIndexEntry_t& entry : *index) {
    if (entry.regionId == 0) continue;
    if (next == ids.end() || *next != entry.mapId) return false;
    ++next;
  }
  return true;
}

// The tile's product is not installed whole: the user is told and the
// transfer ends.
[[noreturn]] void ShowBadInstallation(tui::MessageBoxIntf_t& messageBox, const vdb::Map_t& map) {
  messageBox.Show(win::ResourceString_t(kBadInstallation, __FILE__, __LINE__).Format(map.productText, __FILE__, __LINE__),
                  kExclamationOk);
  throw glo::ExitThread_t();
}

}  // namespace

std::unique_ptr<vdb::Database_t> LeaveOutUninstalledMaps(tui::MessageBoxIntf_t& messageBox,
                                                         const vdb::Database_t& database) {
  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  std::vector<vdb::Map_t> missing;
  std::set<std::uint32_t> told;
  for (const vdb::Map_t& map : database.GetMaps()) {
    if (products.HasProduct(map.productId)) continue;
    missing.push_back(map);
    if (!told.insert(map.productId).second) continue;
    messageBox.Show(win::ResourceString_t(kBadInstallation, __FILE__, __LINE__).Format(map.productText, __FILE__, __LINE__),
                    kExclamationOk);
  }
  if (missing.empty()) return nullptr;
  auto kept = std::make_unique<vdb::Database_t>(database);
  for (const vdb::Map_t& map : missing) kept->EraseMap(map);
  kept->EndTransaction();
  return kept;
}

namespace {

struct MapEntry_t {
  std::wstring name;
  vdb::Map_t map;
};

}  // namespace

std::uint32_t CheckedSize32(std::uint64_t size) {
  if (size > 0xFFFFFFFFu) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return static_cast<std::uint32_t>(size);
}

int DiskPrompter_t::Prompt(const std::wstring& message, const std::wstring& drive) {
  return m_messageBox.Show(PutDrive(message, drive), kExclamationOkCancel);
}

void AddFileSizes(FileSizes_t& sizes, const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths)
    sizes.push_back(CheckedSize32(win::File_t(path, win::kGenericRead, win::kOpenExisting).GetSize()));
}

void ListMapSetFileSizes(FileSizes_t& sizes, const vdb::Database_t& database, const std::wstring& scratchPath,
                         bool includeElevation) {
  // Measured, not written: a file written, flushed and deleted for each
  // estimate cost more than copying a tile into the image.
  (void)scratchPath;
  const std::uint32_t directorySize = CheckedSize32(DirectoryFileOf(database).size());

  const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
  for (const vdb::Map_t& map : database.GetMaps()) {
    const tdb::Product_t& product = products.Find(map.productId);
    const tdb::LeafRegion_t& tile = TileOf(product, map);
    const bool leaveOutRouting = LeavesOutRouting(product);
    bool routingSeen = false;
    unsigned counted = 0;
    for (const tdb::LeafRegion_t::Subfile_t& subfile : tile.GetSubfiles()) {
      if (leaveOutRouting && Contains(subfile.name, L".NOD")) {
        routingSeen = true;
      } else if (!includeElevation && Contains(subfile.name, L".DEM")) {
      } else {
        sizes.push_back(subfile.size);
        ++counted;
      }
    }
    // The product's records give its routing data as a fifth subfile of
    // another name; it stays off the device too.
    if (map.productId == kSpecialProductKey && leaveOutRouting && !routingSeen && counted == 5) sizes.pop_back();
  }
  sizes.push_back(directorySize);

  thr::CancelRequestedFunctor_t never;
  for (std::uint16_t familyId : CollectFamilyIds(database, never)) {
    const tdb::Family_t& family = FamilyOf(familyId, __FILE__, __LINE__);
    if (!family.GetTypeFilePath().IsSet()) continue;
    const win::File_t file(family.GetTypeFilePath().Get(), win::kGenericRead, win::kOpenExisting, 0,
                           win::kFileShareRead | win::kFileShareWrite);
    sizes.push_back(CheckedSize32(file.GetSize()));
  }
}

std::wstring PartitionNameOf(const vdb::Database_t& database) {
  std::wstring name = database.GetVolumeLabel().text;
  if (name.empty() && !database.GetMaps().empty()) name = database.GetMaps().begin()->GetName().GetText();
  while (glo::ToUtf8(name).size() > dsk::kMaxPartitionNameBytes) name.pop_back();
  return name;
}

void MapBuilder_t::WriteDirectory(const vdb::Database_t& database, const std::wstring& path) {
  WriteWholeFile(path, DirectoryFileOf(database));
}

void MapBuilder_t::Build(dsk::Disk_t& disk, thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
                         const vdb::Database_t& database, const std::vector<std::wstring>& indexFiles,
                         const std::vector<std::wstring>& trafficFiles, const std::vector<std::wstring>& typeFiles,
                         const std::wstring& scratchPath, thr::Progress_t& progress, bool includeElevation,
                         bool fixedGeometry) {
  try {
    progress.SetTotal(static_cast<unsigned>(database.GetMaps().size()) + 4, true);

    FileSizes_t sizes;
    AddFileSizes(sizes, indexFiles);
    AddFileSizes(sizes, trafficFiles);
    AddFileSizes(sizes, typeFiles);
    ListMapSetFileSizes(sizes, database, scratchPath, includeElevation);

    const std::wstring partitionName = PartitionNameOf(database);
    dsk::Partition_t* partition = nullptr;
    if (fixedGeometry) {
      if (disk.GetFreeBlocks() == 0) disk.ShrinkLastPartition();
      const dsk::PartitionParams_t whole(disk.GetFreeBlocks());
      std::unique_ptr<dsk::PartitionLayout_t> needed;
      try {
        needed = std::make_unique<dsk::PartitionLayout_t>(sizes, whole.GetExponent());
      } catch (const dsk::ExceededMaxDiskSize_t&) {
        throw dsk::DiskFull_t(__FILE__, __LINE__, disk.GetMediaName());
      }
      if (needed->GetBlockCount() > whole.GetBlockCount()) throw dsk::DiskFull_t(__FILE__, __LINE__, disk.GetMediaName());
      const dsk::PartitionParams_t params(std::uint32_t(whole.GetBlockCount()) << whole.GetExponent(),
                                          needed->GetDirectoryEntries());
      partition = &disk.CreatePartition(partitionName, params, true);
    } else {
      const dsk::PartitionLayout_t layout(sizes);
      partition = &disk.CreatePartition(partitionName, dsk::PartitionParams_t(layout), true);
    }
    dsk::DirectoryImpl_t& root = partition->GetDirectory();
    progress.Advance(1);

    const tdb::ProductDir_t& products = tdb::ProductDir_t::Instance();
    std::map<std::wstring, MapEntry_t> entries;  // by the upper-cased main file name
    std::map<std::uint32_t, std::pair<DirectoryProduct_t, std::uint16_t>> productTable;
    for (const vdb::Map_t& map : database.GetMaps()) {
      if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
      try {
        const tdb::Product_t& product = products.Find(map.productId);
        const std::wstring prompt =
            win::ResourceString_t(kInsertDisk, __FILE__, __LINE__).Format(product.GetDiskLabel(), __FILE__, __LINE__) +
            win::ResourceString_t(kInsertDiskCancel, __FILE__, __LINE__).Get();
        const std::uint16_t value = product.GetRecord().productValue.IsSet() ? product.GetRecord().productValue.Get() : 0;
        productTable.emplace(map.productId,
                             std::make_pair(DirectoryProduct_t{product.GetRecord().codePage, product.GetName()}, value));
        const mpl::MapsDatabase_t tileMaps = mpl::OpenMapsDatabaseWithPrompter(
            product, EightDigitStem(map.regionId), prompt, std::make_unique<DiskPrompter_t>(messageBox), cancel.Clone());
        const bool leaveOutRouting = LeavesOutRouting(product);
        for (const std::wstring& file : tileMaps.ListFiles()) {
          if (leaveOutRouting && Contains(file, L".NOD")) continue;
          if (!includeElevation && Contains(file, L".DEM")) continue;
          tileMaps.CopyFileToImage(file, root);
        }
        std::vector<std::uint32_t> ids;
        const std::vector<std::wstring> mapNames = tileMaps.GetMapNames();
        for (const std::wstring& mapName : mapNames) ids.push_back(mpl::Map_t(map.productId, tileMaps, mapName).GetMapId());
        if (!mapNames.empty()) {
          const std::wstring key = mapNames.front() + (tileMaps.UsesCombinedFile() ? L".KMP" : L".TRE");
          vdb::Map_t entry = map;
          entry.mapIds = ids;
          entries.insert_or_assign(UpperKey(key), MapEntry_t{key, entry});
        }
      } catch (const fil::FileNotFound_t&) {
        ShowBadInstallation(messageBox, map);
      } catch (const mpl::MapException_t&) {
        ShowBadInstallation(messageBox, map);
      } catch (const mpl::MdbException_t&) {
        ShowBadInstallation(messageBox, map);
      } catch (const dsk::BadStream_t&) {
        ShowBadInstallation(messageBox, map);  // an image that is no image is as damaged
      }
      progress.Advance(1);
    }

    {
      bin::stringstream out;
      {
        std::map<std::uint32_t, std::set<std::uint32_t>> idsByProduct;
        std::set<std::wstring> written;
        for (const dsk::DirectoryImpl_t::Entry_t& file : root) {
          if (file.isDirectory) continue;
          const std::wstring key = UpperKey(file.name);
          if (!Contains(key, L".KMP") && !Contains(key, L".TRE")) continue;
          const auto found = entries.find(key);
          if (found == entries.end() || !written.insert(found->first).second) continue;
          const vdb::Map_t& map = found->second.map;
          WriteMapRecord(out, map, map.mapIds, productTable.at(map.productId).first.codePage);
          idsByProduct[map.productId].insert(map.mapIds.begin(), map.mapIds.end());
        }
        for (const auto& [key, ids] : idsByProduct)
          WriteProductRecord(out, key, productTable.at(key).second, HoldsWholeIndex(key, ids));
        WriteNameRecord(out, database.GetVolumeLabel());
        for (const auto& [key, product] : productTable) WriteProductNameRecord(out, key, product.first);
      }
      dsk::File_t vdt(kMapSetDirectoryName, root, dsk::File_t::kWrite, disk);
      vdt.Open();
      vdt.Write(out.GetData().data(), out.GetSize());
      vdt.Close();
    }
    progress.Advance(1);

    CopyFilesIn(disk, root, indexFiles);
    progress.Advance(1);
    CopyFilesIn(disk, root, trafficFiles);
    progress.Advance(1);
    CopyFilesIn(disk, root, typeFiles);
  } catch (const fil::MediaUnavailable_t&) {
    throw glo::ExitThread_t();
  }
}

}  // namespace kdx
