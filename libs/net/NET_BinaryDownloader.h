#pragma once
// Downloads a list of files over HTTP and HTTPS into temporary files of the
// program's private temporary folder: a free-space check before anything is
// made, one server connection while files come from the same scheme, host
// and port, an optional MD5 check with one retry, an optional move to a
// target path, and the outcome of each file told to listeners. What a server
// answers is outside input: certificates are checked, only http and https
// are spoken, and every transfer is bounded in bytes and time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "net/NET_Exception.h"
#include "net/NET_HttpFile.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "win/WIN_TempFile.h"

namespace net {

struct DownloadItem_t {
  // Declared size in kilobytes; 0 when unknown.
  std::uint32_t size = 0;
  std::wstring url;
  // When set, the downloaded file is moved there.
  glo::Optional_t<std::wstring> target;
  // When set, the expected MD5 sum (hexadecimal digits, either case).
  glo::Optional_t<std::wstring> md5;

  // By url, then by target (none first); size and md5 take no part.
  bool operator<(const DownloadItem_t& other) const;
};

// Failure codes beside the HTTP statuses.
enum : std::uint32_t {
  kDownloadFileError = 1000,
  kDownloadChecksumMismatch = 1001,
  kDownloadRenameFailed = 1002,
  kDownloadHttpError = 1003,
  // The body ran past the size the item declared (and the slack a size in
  // whole kilobytes leaves); the transfer stopped there.
  kDownloadSizeMismatch = 1004,
};
// What a body may exceed its declared size by: the declared size is in
// whole kilobytes.
inline constexpr std::uint64_t kDownloadSizeSlack = 1024;

class DownloadListener_t {
 public:
  virtual ~DownloadListener_t() = default;
  virtual void OnDownloadSucceeded(const DownloadItem_t& item) = 0;
  virtual void OnDownloadFailed(const DownloadItem_t& item, std::uint32_t code) = 0;
};

// Listeners (not owned) told in address order. Registrations made inside a
// notification take effect when it ends; a notification never nests.
class DownloadBroadcaster_t {
 public:
  virtual ~DownloadBroadcaster_t() = default;
  void Add(DownloadListener_t* listener);
  void Remove(DownloadListener_t* listener);
  void NotifySucceeded(const DownloadItem_t& item);
  void NotifyFailed(const DownloadItem_t& item, std::uint32_t code);

 private:
  void BeginNotify();
  void EndNotify();
  template <class Call_t>
  void Notify(Call_t call);

  bool m_notifying = false;
  std::set<DownloadListener_t*> m_listeners;
  std::set<DownloadListener_t*> m_pendingRemovals;
  std::set<DownloadListener_t*> m_pendingAdditions;
};

// String 7710 with the volume of the temporary folder.
class InsufficientDownloadDriveSpace_t : public Exception_t {
 public:
  InsufficientDownloadDriveSpace_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : Exception_t(sourceFile, line, message) {}
};

// A cancel between two files.
class DownloadAborted_t : public Exception_t {
 public:
  DownloadAborted_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line, {}) {}
};

// The free bytes of the volume of a folder: the system's unless a test put
// its own in (an empty function restores the system's); the previous one is
// returned.
using FreeSpaceFunction_t = std::function<std::uint64_t(const std::wstring& folder)>;
FreeSpaceFunction_t SetFreeSpaceFunction(FreeSpaceFunction_t function);
// The volume named in string 7710: the mount point of the folder's drive, or
// the folder itself when it lies on no drive.
std::wstring GetDownloadVolumeName(const std::wstring& folder);

class BinaryDownloader_t {
 public:
  explicit BinaryDownloader_t(std::vector<DownloadItem_t> items);
  virtual void AddListener(DownloadListener_t* listener);
  virtual void RemoveListener(DownloadListener_t* listener);
  // Lets go of the temporary files; each is deleted when no other holder
  // keeps it.
  virtual ~BinaryDownloader_t();
  BinaryDownloader_t(const BinaryDownloader_t&) = delete;
  BinaryDownloader_t& operator=(const BinaryDownloader_t&) = delete;

  // Downloads the list. A file's own failure (an HTTP status, a transfer or
  // file failure, an MD5 mismatch after the retry, a target that cannot be
  // replaced) is told to the listeners and the next file follows; not
  // enough space (before anything is made), a cancel between files
  // (DownloadAborted_t) or during one (glo::Terminate_t) and every other
  // failure stop the list.
  void Download(thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress,
                const glo::Optional_t<std::uint8_t>& progressStep);

  // Every temporary file the last Download made, in order of creation (a
  // file moved to its target is no longer at its temporary path).
  const win::SmartTempFileList_t& GetDownloadedFiles() const { return m_downloaded; }
  // The items downloaded (and checked), in order of completion.
  const std::vector<DownloadItem_t>& GetSucceeded() const { return m_succeeded; }
  // The file of each of them, in the same order (checked, and for an item
  // with a target no longer at its temporary path).
  const win::SmartTempFileList_t& GetSucceededFiles() const { return m_succeededFiles; }

  // The bounds of each transfer: the bytes of a reply body and the time of
  // one request (0: unbounded). An item that declares its size is also
  // stopped as soon as its body passes that size and the slack
  // (kDownloadSizeMismatch), not only at the byte bound.
  std::uint64_t maxBytes = std::uint64_t(4) << 30;
  std::chrono::milliseconds maxTime{0};
  // A PEM file of authorities trusted beside the system's; the machine
  // setting when empty.
  std::wstring extraCaFile;

 private:
  class Connection_t;
  void DownloadItem(std::size_t index, Connection_t& connection, thr::CancelRequested_t& cancel,
                    thr::PhasedProgress_t<Phase_t>* progress);

  std::vector<DownloadItem_t> m_items;
  std::vector<DownloadItem_t> m_succeeded;
  win::SmartTempFileList_t m_succeededFiles;
  std::set<DownloadItem_t> m_retried;
  win::SmartTempFileList_t m_downloaded;
  glo::Optional_t<std::uint8_t> m_progressStep;
  DownloadBroadcaster_t m_broadcaster;
};

}  // namespace net
