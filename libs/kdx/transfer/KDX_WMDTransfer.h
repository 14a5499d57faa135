#pragma once
// The file-transfer strategy of a Windows Mobile handheld: its files are
// reached through the handheld remote-API layer, with "/" paths from the
// handheld's root. Copies to the handheld go through the shared
// replace-by-rename copy, so a failed or cancelled send keeps the old file.
// The handheld's navigation program is started for the transfer and told
// when it ends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsk/DSK_Media.h"
#include "glo/GLO_Optional.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"
#include "kdx/transfer/KDX_FileTransfer.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Device.h"

namespace kdx {

// One place on the handheld a map set can go to: the image file's path, its
// display name, the free space of its root folder and the size of the image
// already there.
class WindowsMobileLocation_t : public ppd::LocationIntf_t {
 public:
  WindowsMobileLocation_t() = default;
  WindowsMobileLocation_t(std::wstring path, std::wstring name, glo::Optional_t<std::uint64_t> free,
                          std::uint32_t size)
      : m_path(std::move(path)), m_name(std::move(name)), m_free(free), m_size(size) {}
  std::wstring GetName() const override { return m_name; }
  std::optional<std::uint64_t> GetFreeSpace() const override {
    return m_free.IsSet() ? std::optional<std::uint64_t>(m_free.Get()) : std::nullopt;
  }
  std::uint32_t GetUsedSpace() const override { return m_size; }
  const std::wstring& GetPath() const { return m_path; }

 private:
  std::wstring m_path;
  std::wstring m_name;
  glo::Optional_t<std::uint64_t> m_free;
  std::uint32_t m_size = 0;
};

// The locations of the candidate image paths: each whose root folder exists,
// "Memory" for the root "Korvex" and for "Storage" when the description
// file lives under "Storage"; ppd failures pass on.
std::vector<WindowsMobileLocation_t> FindWindowsMobileLocations(const std::wstring& descriptionPath,
                                                                const std::vector<std::wstring>& candidates);

// The handheld's files for the shared copy; ppd failures become
// win::FileError_t with the remote API's last error.
class HandheldFiles_t : public DeviceFilesIntf_t {
 public:
  std::vector<DeviceEntry_t> Find(const std::wstring& pattern) override;
  // Of the path's root folder (see WMDTransfer_t::GetAvailableSpace);
  // win::Error_t when it cannot be read.
  std::uint64_t GetFreeSpace(const std::wstring& path) override;
  void CreateFolders(const std::wstring& folder) override;
  std::unique_ptr<DeviceWriterIntf_t> CreateNew(const std::wstring& path) override;
  void Replace(const std::wstring& from, const std::wstring& to) override;
  void Remove(const std::wstring& path) override;
};

// One handheld file as an image container's medium.
class WindowsMobileMedia_t : public dsk::Media_t {
 public:
  // Read-only opens an existing file; otherwise it is opened for reading
  // and writing and made when missing. ppd failures pass on.
  WindowsMobileMedia_t(const std::wstring& path, bool readOnly);
  std::uint32_t GetSize() override;
  void Write(const void* bytes, std::uint32_t length) override;
  std::uint32_t Read(void* buffer, std::uint32_t length) override;
  void Seek(std::uint32_t position) override;
  std::wstring GetName() override { return m_path; }
  bool IsReadOnly() override { return m_readOnly; }
  bool IsSlow() override { return false; }

 private:
  std::wstring m_path;
  ppd::File_t m_file;
  bool m_readOnly;
};

class WMDTransfer_t : public FileTransfer_t {
 public:
  static constexpr const wchar_t* kProgram = L"/Korvex/Zel.exe";
  static constexpr const wchar_t* kStorageProgram = L"/Storage/Korvex/Zel.exe";
  static constexpr unsigned kPollMilliseconds = 500;

  WMDTransfer_t(glo::Optional_t<WindowsMobileLocation_t> location, const std::wstring& deviceName);

  void CreateFolderFor(const std::wstring& devicePath) override;
  // With wait: until the file is there with a size above 0, every 500 ms;
  // glo::Terminate_t when the user cancels.
  bool Exists(const std::wstring& devicePath, thr::CancelRequested_t& cancel, bool wait) override;
  // The free space of the root folder (up to the second "/", or the first
  // without a leading one) plus the file the copy replaces; empty when the
  // handheld gives no free space.
  glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePath) override;
  // Starts the navigation program: the description's, else kProgram, else
  // kStorageProgram, with "-entergpximport" (send) or "-entergpxexport";
  // none there, nothing started.
  void BeginTransfer(const KorvexDeviceFileIntf_t& description, std::int32_t direction) override;
  // "-exitgpx" to the program started; failures ignored.
  void EndTransfer() override;
  // The chosen location's path.
  std::wstring GetSupplementalMapsPath(const KorvexDeviceFileIntf_t& description,
                                       const std::vector<std::wstring>& formats, std::int32_t direction) override;
  std::wstring ToDevicePath(const std::wstring& location) const override { return location; }
  std::wstring FromDevicePath(const std::wstring& devicePath) const override { return devicePath; }
  void ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                   thr::CancelRequested_t& cancel) override;
  void ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath, Progress_t& progress,
                        thr::CancelRequested_t& cancel) override;
  // "VARDENTI.VDT" of the handheld image's first partition; nothing written
  // without one.
  void ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                            thr::CancelRequested_t& cancel) override;

  const std::wstring& GetStartedProgram() const { return m_program; }

 private:
  void Receive(const std::wstring& devicePath, const std::wstring& localPath, int phase, Progress_t& progress,
               thr::CancelRequested_t& cancel);

  glo::Optional_t<WindowsMobileLocation_t> m_location;
  std::wstring m_program;
  HandheldFiles_t m_files;
};

// The root folder of a handheld path as GetAvailableSpace measures it.
std::wstring HandheldRootFolder(const std::wstring& path);

}  // namespace kdx
