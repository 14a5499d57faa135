#pragma once
// Writes the map image of a map set: one partition named after the set,
// every selected tile's subfiles copied out of its product's own image, the
// map-set directory file, and the families' index, traffic and type files.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Media.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

using FileSizes_t = std::vector<std::uint32_t>;

// The insert-disk prompt of a tile whose product lives on a disc: the
// message's first "%s" becomes the drive, shown with OK and Cancel.
class DiskPrompter_t : public dsk::MediaPrompterIntf_t {
 public:
  explicit DiskPrompter_t(tui::MessageBoxIntf_t& messageBox) : m_messageBox(messageBox) {}
  int Prompt(const std::wstring& message, const std::wstring& drive) override;

 private:
  tui::MessageBoxIntf_t& m_messageBox;
};

// The size as the container's 32-bit file sizes hold it; 4 GiB or more is
// a glo::OutOfRange_t.
std::uint32_t CheckedSize32(std::uint64_t size);
// Appends the size of each file on disk (a file of 4 GiB or more is a
// glo::OutOfRange_t).
void AddFileSizes(FileSizes_t& sizes, const std::vector<std::wstring>& paths);
// Appends the sizes of the tiles' subfiles as their products record them
// (".NOD" left out without routing data, ".DEM" without elevation data),
// then the directory file's (as WriteDirectory would write it; nothing is
// written to scratchPath), then the families' type files'.
void ListMapSetFileSizes(FileSizes_t& sizes, const vdb::Database_t& database, const std::wstring& scratchPath,
                         bool includeElevation);

// A map set may keep tiles of a product that has since been uninstalled; no
// image can carry them, but the rest of the transfer need not suffer. When
// some tile's product is not installed: message 5797 for each such product
// (by the name its tiles carry, once each) and a copy of the database
// without those tiles, whose automatic map-set name follows the tiles it
// keeps. Null when every tile's product is installed.
std::unique_ptr<vdb::Database_t> LeaveOutUninstalledMaps(tui::MessageBoxIntf_t& messageBox,
                                                         const vdb::Database_t& database);

// The name of the image's partition: the map-set name (else the first
// tile's name) cut to whole characters within the partition name's 16 bytes.
std::wstring PartitionNameOf(const vdb::Database_t& database);

class MapBuilder_t {
 public:
  // Writes the image into the container; the caller completes it by
  // closing the container. The progress advances (tiles + 4) times. A tile
  // whose files are missing or damaged shows 5797 and raises
  // glo::ExitThread_t, as does the user's Cancel in the insert-disk prompt
  // (without a message); a cancel request raises glo::Terminate_t before
  // the next tile; no room raises dsk::DiskFull_t (with a fixed geometry
  // before any tile is copied).
  void Build(dsk::Disk_t& disk, thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
             const vdb::Database_t& database, const std::vector<std::wstring>& indexFiles,
             const std::vector<std::wstring>& trafficFiles, const std::vector<std::wstring>& typeFiles,
             const std::wstring& scratchPath, thr::Progress_t& progress, bool includeElevation, bool fixedGeometry);

  // The directory file of the database's map set alone (the tiles' own map
  // id lists, product values and complete flags 0), for measuring it.
  // glo::Exception_t when the file cannot be written.
  static void WriteDirectory(const vdb::Database_t& database, const std::wstring& path);
};

}  // namespace kdx
