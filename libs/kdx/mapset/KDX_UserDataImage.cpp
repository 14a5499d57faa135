/*
 * Moves waypoints, routes and tracks between a database and user-data files inside a disk image,
 * and to and from GPX files. WriteRezImage and ReadRezImage work on an open image, choosing the
 * partition by how many there are and what the first holds. WriteRezFile and ReadRezFile wrap them
 * for an image in a file of its own and show message boxes for the failures they know. The GPX
 * functions load or copy a whole database and let TrimToKinds cut it down.
 */
#include "kdx/mapset/KDX_UserDataImage.h"

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "dsk/DSK_File.h"
#include "dsk/DSK_Geometry.h"
#include "fil/FIL_FileError.h"
#include "fil/FIL_MemoryFile.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "gpxex/GPXEX_DocumentFactory.h"
#include "gpxex/GPXEX_WriteGpxFile.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "mpl/MPL_FileMedia.h"
#include "rez/REZ_Exception.h"
#include "rez/REZ_FileReader.h"
#include "rez/REZ_FileWriter.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

// The name is only given to a partition created here. Existing partitions are picked by position,
// so one with another name is still read and written.
constexpr const wchar_t* kUserDataPartition = L"USERDATA";
constexpr const wchar_t* kWaypointFile = L"USERDATA.WPT";
constexpr const wchar_t* kProximityFile = L"USERDATA.PRX";
constexpr const wchar_t* kRouteFile = L"USERDATA.RTE";
constexpr const wchar_t* kTrackFile = L"USERDATA.TRK";
constexpr unsigned kUnreadable = 5771;
constexpr unsigned kNewerVersion = 5773;
constexpr unsigned kWarningFlags = 0x30;  // exclamation icon, OK

bool HasProximityWaypoint(const vdb::Database_t& database) {
  for (const auto& entry : database.GetWaypoints())
    if (entry.second.proximity.IsSet()) return true;
  return false;
}

// A partition's first file that belongs to a map set, if any.
bool HoldsMapSet(dsk::Partition_t& partition) {
  for (const dsk::DirectoryImpl_t::Entry_t& file : partition.GetDirectory()) {
    if (file.isDirectory) continue;
    if (file.name == kMapSetDirectoryName || file.name.find(L".KMP") != std::wstring::npos ||
        file.name.find(L".TRE") != std::wstring::npos)
      return true;
  }
  return false;
}

bool HoldsDirectoryFile(dsk::Partition_t& partition) {
  for (const dsk::DirectoryImpl_t::Entry_t& file : partition.GetDirectory())
    if (!file.isDirectory && file.name == kMapSetDirectoryName) return true;
  return false;
}

// A finished file held in memory until it is known to fit. The name is not copied, so the string
// must outlive the struct, as the constants above do.
struct MadeFile_t {
  explicit MadeFile_t(const wchar_t* fileName) : name(fileName), bytes({}, fileName) {}
  const wchar_t* name;
  fil::MemoryFile_t bytes;
};

// The blocks the files take in a freshly formatted partition of so many
// blocks of that exponent, its own tables included.
std::uint64_t BlocksNeeded(const std::list<MadeFile_t>& files, std::uint32_t blocks, std::uint8_t exponent) {
  const std::uint64_t blockSize = std::uint64_t(dsk::kSectorSize) << exponent;
  std::uint64_t needed = dsk::TableBlocks(blocks, exponent) + dsk::DirectoryBlocks(dsk::kDefaultDirectoryEntries, exponent);
  for (const MadeFile_t& file : files) {
    // Rounds up to whole blocks: with 4096-byte blocks, 4096 bytes take (4096 + 4095) / 4096 = 1
    // block, 4097 take 2 and an empty file takes none.
    needed += (file.bytes.GetBytes().size() + blockSize - 1) / blockSize;
  }
  return needed;
}

void CheckFits(const std::list<MadeFile_t>& files, std::uint32_t blocks, std::uint8_t exponent,
               const dsk::Disk_t& image) {
  if (blocks == 0 || BlocksNeeded(files, blocks, exponent) > blocks)
    throw dsk::DiskFull_t(__FILE__, __LINE__, image.GetMediaName());
}

std::wstring ProductName() { return win::GetAppMetaData().GetProductName(); }

}  // namespace

void WriteRezImage(thr::Progress_t& progress, RezImagePhaseChangeIntf_t& phases, const vdb::Database_t& database,
                   DataKinds_t kinds, dsk::Disk_t& image) {
  // Everything is made before the device's partition is touched: a set of
  // files that does not fit must leave the old user data whole.
  rez::FileWriter_t writer(database);
  std::list<MadeFile_t> files;
  auto make = [&](const wchar_t* name, void (rez::FileWriter_t::*write)(fil::FileIntf_t&, thr::Progress_t&)) {
    files.emplace_back(name);
    (writer.*write)(files.back().bytes, progress);
  };
  if (HasWaypoints(kinds)) {
    phases.StartWaypoints();
    make(kWaypointFile, &rez::FileWriter_t::WriteWaypoints);
    // The proximity file is made only when some waypoint has a proximity set, whereas the other
    // files are made for their kind even with no entries.
    if (HasProximityWaypoint(database)) {
      phases.StartProximityWaypoints();
      make(kProximityFile, &rez::FileWriter_t::WriteProximityWaypoints);
    }
  }
  if (HasRoutes(kinds)) {
    phases.StartRoutes();
    make(kRouteFile, &rez::FileWriter_t::WriteRoutes);
  }
  if (HasTracks(kinds)) {
    phases.StartTracks();
    make(kTrackFile, &rez::FileWriter_t::WriteTracks);
  }

  dsk::Partition_t* target = nullptr;
  bool created = false;  // a new partition comes formatted
  // The size check uses the block count and exponent that PartitionParams_t worked out, not the
  // raw free blocks, and comes before CreatePartition so that a set too large adds no partition.
  auto createOverFreeBlocks = [&](bool writtenByPc) {
    const dsk::PartitionParams_t params(image.GetFreeBlocks());
    CheckFits(files, params.GetBlockCount(), params.GetExponent(), image);
    target = &image.CreatePartition(kUserDataPartition, params, writtenByPc);
    created = true;
  };
  switch (image.GetPartitionCount()) {
    case 0:
      if (image.GetFreeBlocks() == 0) throw dsk::DiskFull_t(__FILE__, __LINE__, image.GetMediaName());
      createOverFreeBlocks(true);
      break;
    case 1:
      if (HoldsMapSet(image.GetPartition(0))) {
        // The map partition's unused tail only: its files stay.
        if (image.GetFreeBlocks() == 0) image.ShrinkLastPartition();
        createOverFreeBlocks(!image.IsPreprogrammed());
      } else {
        target = &image.GetPartition(0);
      }
      break;
    case 2:
      // Of two partitions the second is taken as user data without looking at its files;
      // ReadRezImage makes the same choice.
      target = &image.GetPartition(1);
      break;
    default:
      throw glo::Assert_t(__FILE__, __LINE__);
  }
  if (!target) throw glo::Assert_t(__FILE__, __LINE__);
  if (!created) {
    // An existing partition keeps its size, so the files must fit its own block count. Format
    // wipes it, which is why the check comes first.
    CheckFits(files, target->GetBlockCount(), target->GetExponent(), image);
    target->Format();
  }

  for (MadeFile_t& made : files) {
    dsk::File_t file(made.name, target->GetDirectory(), dsk::File_t::kWrite, image);
    file.Open();
    const std::vector<std::uint8_t>& bytes = made.bytes.GetBytes();
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
  }
}

void ReadRezImage(thr::Progress_t& progress, RezImagePhaseChangeIntf_t& phases, dsk::Disk_t& image,
                  DataKinds_t kinds, vdb::Database_t& database) {
  dsk::Partition_t* source = nullptr;
  if (image.GetPartitionCount() == 1) {
    // Returning here leaves the database as it was and raises nothing, so the caller can't tell
    // this from an image without user-data files.
    if (HoldsDirectoryFile(image.GetPartition(0))) return;  // a map set and no user data
    source = &image.GetPartition(0);
  } else if (image.GetPartitionCount() == 2) {
    source = &image.GetPartition(1);
  } else {
    return;
  }
  dsk::DirectoryImpl_t& directory = source->GetDirectory();
  rez::FileReader_t reader(database);
  auto read = [&](const wchar_t* name, void (RezImagePhaseChangeIntf_t::*start)()) {
    // A missing file is normal, for instance the proximity file when no waypoint had a proximity,
    // so it is passed over without its phase being announced.
    if (!directory.Contains(name)) return;
    (phases.*start)();
    dsk::File_t file(name, directory, dsk::File_t::kRead, image);
    file.Open();
    reader.Read(file, progress);
  };
  if (HasWaypoints(kinds)) {
    read(kProximityFile, &RezImagePhaseChangeIntf_t::StartProximityWaypoints);
    read(kWaypointFile, &RezImagePhaseChangeIntf_t::StartWaypoints);
  }
  if (HasRoutes(kinds)) read(kRouteFile, &RezImagePhaseChangeIntf_t::StartRoutes);
  if (HasTracks(kinds)) read(kTrackFile, &RezImagePhaseChangeIntf_t::StartTracks);
}

void TrimToKinds(vdb::Database_t& database, const DataKinds_t& kinds) {
  const bool waypoints = HasWaypoints(kinds), routes = HasRoutes(kinds);
  // With waypoints A, B and C and a route through A and B, asking for routes alone leaves A, B and
  // the route, while waypoints alone leaves all three and drops the route. With both kinds no
  // branch applies, and only the tracks can go.
  if (!waypoints && !routes)
    database.EraseAllWaypoints();
  else if (routes && !waypoints)
    database.EraseWaypointsWithoutRoutes();
  else if (waypoints && !routes)
    database.EraseAllRoutes();
  if (!HasTracks(kinds)) database.EraseAllTracks();
}

void ReadGpxFile(thr::Progress_t& progress, const std::wstring& path, DataKinds_t kinds, vdb::Database_t& database) {
  const std::unique_ptr<gpxex::DocumentIntf_t> document = gpxex::CreateDocument(path);
  if (!document) throw glo::Assert_t(__FILE__, __LINE__);
  progress.Advance(1);
  document->ToDatabase(database);
  progress.Advance(1);
  // The cut works on the whole database, not just on what the file added, so entries of unwanted
  // kinds that were there before go as well.
  TrimToKinds(database, kinds);
}

void WriteRezFile(tui::MessageBoxIntf_t& messageBox, thr::CancelRequested_t& cancel, const vdb::Database_t& database,
                  const DataKinds_t& kinds, const std::wstring& destinationLabel,
                  const glo::Optional_t<std::uint64_t>& available, const std::wstring& path) {
  // Does not return: the exception leaves WriteRezFile, so the code after the first catch can
  // count on geometry being set.
  auto noRoom = [&]() {
    messageBox.Show(win::ResourceString_t(kNoDiskSpaceMessage, __FILE__, __LINE__).Format(destinationLabel, __FILE__, __LINE__),
                    kWarningFlags);
    throw glo::ExitThread_t();
  };
  const glo::SmartPtr_t<dsk::Media_t> media(new mpl::FileMedia_t(path, false, L"", cancel));
  // An unknown amount of free space counts as the limit, and more than the limit is cut to it:
  // 10000000000 bytes give 4294967295, while 1000000 stay 1000000.
  const std::uint64_t capacity = available.IsSet() ? std::min(available.Get(), kImageByteLimit) : kImageByteLimit;
  dsk::Geometry_t geometry;
  try {
    geometry = dsk::ComputeGeometry(capacity);
  } catch (const glo::OutOfRange_t&) {
    noRoom();
  }
  try {
    const glo::SmartPtr_t<dsk::Disk_t> image(new dsk::Disk_t(media, dsk::Disk_t::kUpdate, geometry));
    thr::Progress_t unseen;
    SilentRezPhaseChange_t silent;
    WriteRezImage(unseen, silent, database, kinds, *image);
    image->Close();
  } catch (const dsk::DiskFull_t&) {
    noRoom();
  }
}

void ReadRezFile(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                 const std::wstring& path, const DataKinds_t& kinds, vdb::Database_t& database) {
  auto tell = [&](const std::wstring& text) { messageBox.Show(text, kWarningFlags); };
  // Each failure caught below is shown and then rethrown with its own type, so the caller still
  // has to handle it. Failures of other types pass on with no message.
  try {
    const glo::SmartPtr_t<dsk::Media_t> media(new mpl::FileMedia_t(path, true, L"", cancel));
    const glo::SmartPtr_t<dsk::Disk_t> image(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
    progress.Advance(1);
    thr::Progress_t unseen;
    SilentRezPhaseChange_t silent;
    ReadRezImage(unseen, silent, *image, kinds, database);
  } catch (const dsk::BadStream_t&) {
    tell(win::ResourceString_t(kUnreadable, __FILE__, __LINE__).Get());
    throw;
  } catch (const fil::BadFilePosition_t&) {
    tell(win::ResourceString_t(kUnreadable, __FILE__, __LINE__).Get());
    throw;
  } catch (const rez::InvalidFileFormat_t&) {
    tell(win::ResourceString_t(kUnreadable, __FILE__, __LINE__).Get());
    throw;
  } catch (const rez::VersionMismatch_t&) {
    tell(win::ResourceString_t(kNewerVersion, __FILE__, __LINE__).Format(ProductName(), __FILE__, __LINE__));
    throw;
  }
}

void WriteGpxFile(const vdb::Database_t& database, const DataKinds_t& kinds, const std::wstring& path) {
  // Trimming erases entries, so it works on a copy and the caller's database stays whole.
  vdb::Database_t copy(database);
  TrimToKinds(copy, kinds);
  gpxex::WriteGpxFile(path, copy, true);
}

void WriteGpxFileCancellable(const vdb::Database_t& database, const DataKinds_t& kinds, const std::wstring& path,
                             thr::CancelRequested_t& cancel) {
  // Copying and trimming run to their end before cancel is handed on; here only the GPX writer
  // gets it.
  vdb::Database_t copy(database);
  TrimToKinds(copy, kinds);
  gpxex::WriteGpxFile(path, copy, cancel, true);
}

}  // namespace kdx
