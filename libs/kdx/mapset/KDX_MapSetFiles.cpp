#include "kdx/mapset/KDX_MapSetFiles.h"

#include <cstdio>

#include "glo/GLO_Exception.h"
#include "kdx/mapset/KDX_MapSetTrimmers.h"
#include "mpl/MPL_MapIndex.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace kdx {

namespace {

// The trimmers' progress on the caller's progress; a cancel ends the trim.
TrimProgress_t ProgressOf(thr::Progress_t& progress, thr::CancelRequested_t& cancel) {
  return [&progress, &cancel](unsigned percent) {
    progress.SetPosition(percent);
    if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
  };
}

void StartProgress(thr::Progress_t& progress) {
  progress.SetTotal(100, true);
  progress.SetPosition(0);
}

}  // namespace

const tdb::Family_t& FamilyOf(std::uint16_t familyId, const char* sourceFile, unsigned line) {
  const tdb::Family_t* family = tdb::ProductDir_t::Instance().FindFamily(familyId);
  if (!family) throw glo::Assert_t(sourceFile, line);
  return *family;
}

FamilyMapIds_t GroupMapIdsByFamily(const vdb::Database_t& database, thr::CancelRequested_t& cancel) {
  FamilyMapIds_t grouped;
  for (const vdb::Map_t& tile : database.GetMaps()) {
    if (cancel.IsRequested()) throw glo::ExitThread_t();
    const auto familyId = static_cast<std::uint16_t>(tile.productId >> 16);
    const std::shared_ptr<const mpl::MapIndex_t> index = mpl::GetMapIndex(familyId);
    if (!index || !index->HasMaps()) continue;
    std::vector<std::uint32_t>& ids = grouped[familyId];
    for (const mpl::MapIndexEntry_t& entry : *index)
      if (entry.productKey == tile.productId && entry.regionId == tile.regionId) ids.push_back(entry.mapId);
  }
  return grouped;
}

std::set<std::uint16_t> CollectFamilyIds(const vdb::Database_t& database, thr::CancelRequested_t& cancel) {
  std::set<std::uint16_t> families;
  for (const vdb::Map_t& tile : database.GetMaps()) {
    if (cancel.IsRequested()) throw glo::ExitThread_t();
    const auto familyId = static_cast<std::uint16_t>(tile.productId >> 16);
    if (familyId != 0) families.insert(familyId);
  }
  return families;
}

std::wstring EightDigitStem(std::uint32_t number) {
  wchar_t stem[16];
  std::swprintf(stem, 16, L"%08u", static_cast<unsigned>(number));
  return stem;
}

std::wstring GetIndexBuilderFolder() { return win::GetAppTempFolder() + L"KdxIndexBuilder/"; }

std::vector<std::wstring> BuildIndexFiles(thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                                          const vdb::Database_t& database) {
  const FamilyMapIds_t grouped = GroupMapIdsByFamily(database, cancel);
  StartProgress(progress);
  const std::wstring folder = GetIndexBuilderFolder();
  if (win::FolderExists(folder)) win::DeleteFolderTree(folder, win::kFileAttributeReadOnly);
  win::CreateFolder(folder);

  MapSetTrimmersIntf_t& trimmers = GetMapSetTrimmers();
  const TrimProgress_t report = ProgressOf(progress, cancel);
  std::vector<std::wstring> paths;
  for (const auto& [familyId, mapIds] : grouped) {
    const tdb::Family_t& family = FamilyOf(familyId, __FILE__, __LINE__);
    if (!family.GetSearchIndexPath().IsSet()) continue;
    const mpl::MapsDatabase_t familyMaps = mpl::OpenSearchIndexDatabase(family, cancel);
    const std::vector<std::wstring> indexes = familyMaps.ListSearchIndexes();
    if (indexes.empty()) throw glo::Assert_t(__FILE__, __LINE__);
    const std::wstring& indexName = indexes.front();
    const std::wstring stem = FamilyFileStem(familyId);

    const std::wstring indexPath = folder + stem + L".MDR";
    paths.push_back(indexPath);
    trimmers.WriteIndex(family, familyMaps, indexName, mapIds, indexPath, report);

    for (const std::wstring& sortTable : familyMaps.ListSortTables()) {
      if (sortTable != indexName) continue;
      const std::wstring sortPath = folder + stem + L".SRT";
      paths.push_back(sortPath);
      familyMaps.CopyFileToPath(sortTable + L".SRT", sortPath);
      break;
    }

    const std::wstring secondPath = folder + stem + L".MD2";
    const mpl::MapsDatabase_t trimmedMaps = mpl::OpenBundleDatabase(folder);
    if (trimmers.BuildSecondIndex(family, trimmedMaps, stem, secondPath, report))
      paths.push_back(secondPath);
    else
      win::DeleteFile(secondPath);  // nothing half-built goes to the device
  }
  return paths;
}

std::vector<std::wstring> BuildTrafficFiles(thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                                            const vdb::Database_t& database) {
  const FamilyMapIds_t grouped = GroupMapIdsByFamily(database, cancel);
  StartProgress(progress);
  MapSetTrimmersIntf_t& trimmers = GetMapSetTrimmers();
  const TrimProgress_t report = ProgressOf(progress, cancel);
  std::vector<std::wstring> paths;
  for (const auto& [familyId, mapIds] : grouped) {
    const tdb::Family_t& family = FamilyOf(familyId, __FILE__, __LINE__);
    if (!family.GetTrafficPath().IsSet()) continue;
    const std::wstring path = win::GetAppTempFolder() + FamilyFileStem(familyId) + L".TRF";
    if (trimmers.TrimTraffic(family.GetTrafficPath().Get(), mapIds, path, report)) paths.push_back(path);
  }
  return paths;
}

std::vector<std::wstring> BuildTypeFileList(thr::CancelRequested_t& cancel, const vdb::Database_t& database) {
  std::vector<std::wstring> paths;
  for (std::uint16_t familyId : CollectFamilyIds(database, cancel)) {
    if (cancel.IsRequested()) throw glo::ExitThread_t();
    const tdb::Family_t& family = FamilyOf(familyId, __FILE__, __LINE__);
    if (family.GetTypeFilePath().IsSet()) paths.push_back(family.GetTypeFilePath().Get());
  }
  return paths;
}

}  // namespace kdx
