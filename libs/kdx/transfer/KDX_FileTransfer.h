#pragma once
// The file-copy strategy of devices whose storage the PC reaches as a
// folder: a unit's drive and the mobile-PC application's folders. Every
// operation is a file operation on the PC through the device-file seam.
//
// A copy to the device never cuts the file it replaces: it is written to a
// temporary file beside the target (whose name ends in "~", an extension no
// description lists, so a unit never reads it), flushed and renamed over the
// target. Only when the volume has room for the new file solely by counting
// the one it replaces is that file removed before the copy; a failure then
// leaves no file, never a cut one.

#include <cstdint>
#include <string>
#include <vector>

#include "dsk/DSK_Media.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"
#include "kdx/core/KDX_MSTORTransfer.h"

namespace kdx {

class FileTransfer_t : public MSTORTransferIntf_t {
 public:
  static constexpr std::uint32_t kStreamChunk = 262144;
  static constexpr std::uint32_t kFileChunk = 1048576;
  // The phase numbers the two receives set.
  static constexpr int kReceivePhase = 12;
  static constexpr int kMstorReceivePhase = 5;

  // files: the seam (the system's when null), not owned.
  explicit FileTransfer_t(const std::wstring& deviceText, DeviceFilesIntf_t* files = nullptr);

  std::wstring GetDevicePath() const override { return m_deviceText; }
  void CreateFolderFor(const std::wstring& devicePath) override;
  glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePath) override;
  std::wstring GetSupplementalMapsPath(const KorvexDeviceFileIntf_t& description,
                                       const std::vector<std::wstring>& formats, std::int32_t direction) override;
  void SendStream(fil::FileIntf_t& source, const std::wstring& devicePath, Progress_t& progress,
                  thr::CancelRequested_t& cancel) override;
  void SendFile(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                thr::CancelRequested_t& cancel) override;
  void ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                   thr::CancelRequested_t& cancel) override;
  void ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                        thr::CancelRequested_t& cancel) override;
  void ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                            thr::CancelRequested_t& cancel) override;
  void OnTransferEnd(win::File_t&, const std::wstring&, Progress_t&, thr::CancelRequested_t&) override {}

 protected:
  DeviceFilesIntf_t& Files() const { return *m_files; }
  // What a search on the path finds; kdx::MSTORTroubleCommunicating_t with
  // the system's text when the medium is gone or the search fails otherwise
  // than by finding nothing (sourceFile names the strategy).
  std::vector<DeviceEntry_t> Search(const std::wstring& pattern, const char* sourceFile) const;

 private:
  template <class Read_t>
  void SendChunks(Read_t read, std::uint64_t size, const std::wstring& devicePath, std::uint32_t chunk,
                  Progress_t& progress, thr::CancelRequested_t& cancel);
  void Receive(const std::wstring& devicePath, const std::wstring& localPath, int phase, Progress_t& progress,
               thr::CancelRequested_t& cancel);

  std::wstring m_deviceText;
  DeviceFilesIntf_t* m_files;
};

// Copies the file of that exact name in the root directory of the image's
// first partition to the local path; false when there is none. The image's
// own failures (dsk::BadStream_t, fil and win errors) pass on.
bool ExtractImageRootFile(const std::wstring& imagePath, const std::wstring& name, const std::wstring& localPath,
                          thr::CancelRequested_t& cancel);
// The same on an opened medium.
bool ExtractImageRootFile(const glo::SmartPtr_t<dsk::Media_t>& media, const std::wstring& name,
                          const std::wstring& localPath);

// The system's text for a Win32-equivalent code, as the mass-storage errors
// carry it.
std::wstring SystemText(unsigned code);

}  // namespace kdx
