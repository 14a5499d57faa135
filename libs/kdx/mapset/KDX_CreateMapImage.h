#pragma once
// Turns a document's map set into one map image file for a device: checks
// that it can be built and fits (the image format's 4 GiB, the free space
// at the destination, the device's map memory), builds the trimmed index
// and traffic files and the type-file list, then has the map builder write
// the image. Also the size estimates the Maps page shows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "kdx/mapset/KDX_MapBuilder.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// The most bytes an image file may hold, and the message that the
// destination has no room (string 5747, the destination's name for %1$@).
inline constexpr std::uint64_t kImageByteLimit = 0xFFFFFFFFu;
inline constexpr unsigned kNoDiskSpaceMessage = 5747;

// Runs on a transfer worker. A failure of size, space or memory is shown
// (8438, 5747, 5746, 8441) and ends in glo::ExitThread_t; a cancel raises
// glo::Terminate_t; other failures pass on. A disk that fills while the set
// is built is named by what filled: the PC's disk under the trimmed files
// or the image (5747 with its mount point, also when a sync finds no room),
// the device's memory (5746 with the size the image takes), or with no
// memory known the format's limit (8438). The index and traffic files are
// gone when it returns, whatever the outcome once their builders returned;
// a partly written destination is left to the caller.
void CreateMapImage(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, thr::CancelRequested_t& cancel,
                    MapImagePhaseChangeIntf_t& phaseChange, const std::wstring& destination,
                    const vdb::Database_t& database, const std::wstring& destinationName,
                    const glo::Optional_t<std::uint64_t>& deviceMemory, bool includeElevation, bool fixedGeometry);

// The bytes the image file takes (its first sector and a partition of whole
// container blocks): of everything, and of the map data without index and
// traffic files. The
// directory file is written to scratchPath to measure it.
// dsk::ExceededMaxDiskSize_t beyond the container's limit.
std::uint64_t EstimateMapSetSize(const vdb::Database_t& database, const std::wstring& scratchPath,
                                 bool includeElevation);
std::uint64_t EstimateMapDataSize(const vdb::Database_t& database, const std::wstring& scratchPath,
                                  bool includeElevation);
// Appends what the trimmed index and traffic files of the set will take.
void ListIndexAndTrafficSizes(FileSizes_t& sizes, const vdb::Database_t& database);
// Message 5746 for the estimate and the capacity (whole kilobytes below
// 1000 KB of capacity, else megabytes).
std::wstring FormatMapSetSizeMessage(std::uint64_t estimate, std::uint64_t capacity);

// Deletes each file, ignoring every failure, and empties the list.
void DeleteTemporaryFiles(std::vector<std::wstring>& paths);

// Where the destination's free space is asked; tests give their own (an
// empty function restores the system's).
void SetDestinationFreeSpaceFunction(std::function<std::uint64_t(const std::wstring& path)> freeSpace);

}  // namespace kdx
