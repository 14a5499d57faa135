#pragma once
// The file-transfer strategy of devices whose storage looks like a file
// system, and the failures every strategy reports. The drive and mobile-PC
// strategies are in KDX_FileTransfer; the description readers only map
// between the description's locations and the paths the strategy serves.

#include <cstdint>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "ioa/IOA_Phase.h"
#include "kdx/core/KDX_Exception.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"

namespace fil {
class FileIntf_t;
}
namespace win {
class File_t;
}

namespace kdx {

class KorvexDeviceFileIntf_t;

// A file operation on the device failed; carries the system's text for it.
class MSTORTroubleCommunicating_t : public MSTORException_t {
 public:
  MSTORTroubleCommunicating_t(const char* sourceFile, unsigned line, const std::wstring& detail)
      : MSTORException_t(sourceFile, line), m_detail(detail) {}
  const std::wstring& GetDetail() const { return m_detail; }

 private:
  std::wstring m_detail;
};

// A device file that must exist is missing.
class MSTORFileNotFound_t : public MSTORException_t {
 public:
  MSTORFileNotFound_t(const char* sourceFile, unsigned line) : MSTORException_t(sourceFile, line) {}
};

// A map image on the device is damaged.
class MSTORBadStream_t : public MSTORException_t {
 public:
  MSTORBadStream_t(const char* sourceFile, unsigned line) : MSTORException_t(sourceFile, line) {}
};

class MSTORTransferIntf_t {
 public:
  // The caller's progress; the receives set phase 12 (ReceiveFile) or the
  // mass-storage worker's phase 5 (ReceiveFileMstor) by number.
  using Progress_t = thr::PhasedProgress_t<ioa::Phase_t>;
  virtual ~MSTORTransferIntf_t() = default;
  // The text that names the device's storage to the user.
  virtual std::wstring GetDevicePath() const = 0;
  // Makes every missing folder level above the file.
  virtual void CreateFolderFor(const std::wstring& devicePath) = 0;
  virtual bool Exists(const std::wstring& devicePathOrPattern, thr::CancelRequested_t& cancel, bool wait) = 0;
  // Free space for a file written there (what it replaces included); empty
  // when unknown.
  virtual glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePath) = 0;
  // Direction 0 sends, 1 receives.
  virtual void BeginTransfer(const KorvexDeviceFileIntf_t& description, std::int32_t direction) = 0;
  virtual void EndTransfer() = 0;
  virtual std::wstring GetSupplementalMapsPath(const KorvexDeviceFileIntf_t& description,
                                               const std::vector<std::wstring>& formats, std::int32_t direction) = 0;
  // A location of the description -> the path the file operations take.
  virtual std::wstring ToDevicePath(const std::wstring& location) const = 0;
  // The reverse.
  virtual std::wstring FromDevicePath(const std::wstring& devicePath) const = 0;
  virtual void SendStream(fil::FileIntf_t& source, const std::wstring& devicePath, Progress_t& progress,
                          thr::CancelRequested_t& cancel) = 0;
  virtual void SendFile(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                        thr::CancelRequested_t& cancel) = 0;
  virtual void ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath,
                           Progress_t& progress, thr::CancelRequested_t& cancel) = 0;
  virtual void ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath,
                                Progress_t& progress, thr::CancelRequested_t& cancel) = 0;
  virtual void ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                                    thr::CancelRequested_t& cancel) = 0;
  // Right after a map image has been written, with the send's arguments.
  virtual void OnTransferEnd(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                             thr::CancelRequested_t& cancel) = 0;
};

// Opens the strategy's transfer scope and closes it on every way out (a
// failure to close is ignored).
class MSTORTransferScope_t {
 public:
  MSTORTransferScope_t(MSTORTransferIntf_t& strategy, const KorvexDeviceFileIntf_t& description,
                       std::int32_t direction)
      : m_strategy(strategy) {
    m_strategy.BeginTransfer(description, direction);
  }
  ~MSTORTransferScope_t() {
    try {
      m_strategy.EndTransfer();
    } catch (...) {
    }
  }
  MSTORTransferScope_t(const MSTORTransferScope_t&) = delete;
  MSTORTransferScope_t& operator=(const MSTORTransferScope_t&) = delete;

 private:
  MSTORTransferIntf_t& m_strategy;
};

}  // namespace kdx
