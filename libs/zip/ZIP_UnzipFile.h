#pragma once
// Extracts a whole zip archive into a folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zip/ZIP_ProgressMonitor.h"

namespace thr {
class CancelRequested_t;
}

namespace zip {

// What an extraction may unpack unless its caller sets less.
constexpr std::uint64_t kDefaultMaxUnpackedBytes = std::uint64_t(4) << 30;

class UnzipFile_t {
 public:
  explicit UnzipFile_t(const std::wstring& zipPath) : zipPath(zipPath) {}

  // Extracts every entry below the output folder, which must exist.
  //
  // Before any file is written the archive is read through once: every entry
  // must decompress (and match its CRC), and every name must stay inside the
  // folder: names that are absolute, start with a drive ("C:") or have a ".."
  // component are refused with InvalidZipFileFormatException_t ("/" and "\"
  // both separate components; "." and empty ones are dropped). The free space
  // of the folder's volume must hold the unpacked total.
  //
  // Entries are then written below the folder, component by component,
  // without following any symbolic link found there (a link where a folder
  // should be fails with CreateDirectoryException_t). Each file is written to
  // a temporary file and renamed over its name, so a link of that name is
  // replaced, never written through. Files and folder entries get the
  // entries' DOS times (failures there are ignored). The files are made
  // durable together, by one sync of the output volume at the end.
  //
  // The archive is outside input, and the work it can cause is bounded
  // before it is done:
  // - entries whose compressed data overlap (many entries made from one
  //   block) are damage: InvalidZipFileFormatException_t, before anything is
  //   inflated;
  // - the sizes the headers declare, and then what inflating produces, may
  //   not pass maxUnpackedBytes (TooLargeException_t); inflating stops at the
  //   first block beyond it;
  // - a cancellation request is seen between blocks and entries and ends the
  //   job with thr::Task_t::TaskAborted_t (files already written stay).
  void Extract(const std::wstring& outputFolder);

  std::wstring zipPath;
  std::wstring password;
  // Not owned; may be null.
  ProgressMonitorIntf_t* monitor = nullptr;
  // The most the archive may unpack to; the program's own small archives
  // set much less.
  std::uint64_t maxUnpackedBytes = kDefaultMaxUnpackedBytes;
  // Polled while extracting; not owned, may be null.
  thr::CancelRequested_t* cancel = nullptr;
  // The free bytes of the volume of a folder (win::GetDiskFreeSpace); tests
  // put a small volume here.
  std::function<std::uint64_t(const std::wstring&)> freeSpaceOf;
};

namespace impl {
// The components of an entry name below the output folder; false for a name
// that would leave it. isFolder tells a folder entry (a name ending with a
// separator).
bool SplitEntryName(const std::wstring& name, std::vector<std::wstring>& components, bool& isFolder);
}  // namespace impl

}  // namespace zip
