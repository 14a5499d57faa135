#pragma once
// The calls of the phone maker's PC connectivity library as one back-end
// interface. Each answers with the library's own result codes (0 success).
// Phone paths are wide texts with "\" as separator that begin with "\\E:",
// the phone's memory card.
//
// The program's back end is a folder named by the "PhoneFolder" setting
// (unset: no phone is connected); tests put their own in its place.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sym {

// Result codes the layer tells apart.
constexpr std::int32_t kCancelled = static_cast<std::int32_t>(0x80100020);
constexpr std::int32_t kFileNotFound = static_cast<std::int32_t>(0x80400004);
constexpr std::int32_t kFileInUse = static_cast<std::int32_t>(0x80400007);
constexpr std::int32_t kFolderNotFound = static_cast<std::int32_t>(0x80500001);
constexpr std::int32_t kFolderExists = static_cast<std::int32_t>(0x80500004);
// What the folder back end answers for the rest.
constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80000001);
constexpr std::int32_t kNoDevice = static_cast<std::int32_t>(0x80200001);
constexpr std::int32_t kBadPath = static_cast<std::int32_t>(0x80500002);

// The copy's options.
constexpr std::uint32_t kCopyFromPhone = 0x12;
constexpr std::uint32_t kCopyToPhone = 0x14;

// One connected phone as the library lists it.
struct DeviceRecord_t {
  std::wstring serialNumber;
  std::wstring friendlyName;
};

// The answer to a file query.
struct FileInfoRecord_t {
  std::uint32_t size = 0;
};

// What the library calls while it copies a file.
class FsNotifyIntf_t {
 public:
  virtual ~FsNotifyIntf_t() noexcept(false) = default;
  // During a copy; position is the bytes copied so far. Not 0 stops the copy,
  // which then answers kCancelled.
  virtual std::int32_t Notify(std::uint32_t operation, std::uint32_t status, std::uint32_t position,
                              const std::wstring& file) = 0;
  virtual std::int32_t Notify(std::uint32_t event) = 0;
};

class ConnApiIntf_t {
 public:
  virtual ~ConnApiIntf_t() = default;

  // Whether the library can be loaded at all.
  virtual bool Load() = 0;
  virtual std::int32_t Initialize(std::uint32_t version, const std::wstring& application,
                                  std::uint32_t reserved) = 0;
  virtual std::int32_t Uninitialize(std::uint32_t reserved) = 0;
  virtual std::int32_t OpenDeviceManagement(std::uint32_t& handle) = 0;
  virtual std::int32_t CloseDeviceManagement(std::uint32_t handle) = 0;
  virtual std::int32_t GetDeviceCount(std::uint32_t handle, std::uint32_t& count) = 0;
  // Fills at most count records; count becomes the number filled.
  virtual std::int32_t GetDevices(std::uint32_t handle, std::uint32_t& count,
                                  std::vector<DeviceRecord_t>& records) = 0;
  virtual std::int32_t FreeDevices(std::uint32_t count, std::vector<DeviceRecord_t>& records) = 0;
  virtual std::int32_t OpenFileSystem(const std::wstring& serialNumber, std::uint32_t& media, std::uint32_t& handle,
                                      std::uint32_t& deviceId) = 0;
  virtual std::int32_t CloseFileSystem(std::uint32_t handle) = 0;
  virtual std::int32_t GetMemoryValues(std::uint32_t handle, const std::wstring& memory, std::uint64_t& free,
                                       std::uint64_t& total, std::uint64_t& used) = 0;
  // Creates the folder name inside parent.
  virtual std::int32_t CreateFolder(std::uint32_t handle, const std::wstring& name, const std::wstring& parent) = 0;
  virtual std::int32_t GetFileInfo(std::uint32_t handle, const std::wstring& name, FileInfoRecord_t& info,
                                   const std::wstring& folder) = 0;
  virtual std::int32_t FreeFileInfo(FileInfoRecord_t& info) = 0;
  // From the phone (kCopyFromPhone): source is the phone folder, target the
  // PC file. To the phone (kCopyToPhone): source is the PC file, target the
  // phone folder. name is the file's name on the phone.
  virtual std::int32_t CopyFile(std::uint32_t handle, std::uint32_t options, const std::wstring& name,
                                const std::wstring& source, const std::wstring& target) = 0;
  virtual std::int32_t StartListening(std::uint32_t handle, FsNotifyIntf_t& listener) = 0;
  virtual std::int32_t StopListening(std::uint32_t handle) = 0;
};

// The folder back end. Each subfolder of the root (not hidden, not a link)
// is a connected phone: its name is the serial number, its file
// "PhoneName.txt" holds the friendly name (first line, UTF-8), and the
// subfolder itself is the memory card "\\E:". A phone file on which another
// open file holds an advisory lock (flock or fcntl) is in use. The free
// memory is the free space of the folder's volume. A copy writes a
// temporary file beside its target and renames it over the target only when
// it is complete, so a copy stopped part way leaves the old file as it was.
class FolderConnApi_t : public ConnApiIntf_t {
 public:
  static constexpr const char* kNameFile = "PhoneName.txt";
  static constexpr std::uint32_t kChunk = 65536;

  // An empty root connects no phone.
  explicit FolderConnApi_t(std::filesystem::path root);
  // The root is the "PhoneFolder" setting, read at every device count and
  // file-system opening.
  FolderConnApi_t();

  bool Load() override { return true; }
  std::int32_t Initialize(std::uint32_t, const std::wstring&, std::uint32_t) override { return 0; }
  std::int32_t Uninitialize(std::uint32_t) override { return 0; }
  std::int32_t OpenDeviceManagement(std::uint32_t& handle) override;
  std::int32_t CloseDeviceManagement(std::uint32_t) override { return 0; }
  std::int32_t GetDeviceCount(std::uint32_t handle, std::uint32_t& count) override;
  std::int32_t GetDevices(std::uint32_t handle, std::uint32_t& count, std::vector<DeviceRecord_t>& records) override;
  std::int32_t FreeDevices(std::uint32_t, std::vector<DeviceRecord_t>&) override { return 0; }
  std::int32_t OpenFileSystem(const std::wstring& serialNumber, std::uint32_t& media, std::uint32_t& handle,
                              std::uint32_t& deviceId) override;
  std::int32_t CloseFileSystem(std::uint32_t handle) override;
  std::int32_t GetMemoryValues(std::uint32_t handle, const std::wstring& memory, std::uint64_t& free,
                               std::uint64_t& total, std::uint64_t& used) override;
  std::int32_t CreateFolder(std::uint32_t handle, const std::wstring& name, const std::wstring& parent) override;
  std::int32_t GetFileInfo(std::uint32_t handle, const std::wstring& name, FileInfoRecord_t& info,
                           const std::wstring& folder) override;
  std::int32_t FreeFileInfo(FileInfoRecord_t&) override { return 0; }
  std::int32_t CopyFile(std::uint32_t handle, std::uint32_t options, const std::wstring& name,
                        const std::wstring& source, const std::wstring& target) override;
  std::int32_t StartListening(std::uint32_t handle, FsNotifyIntf_t& listener) override;
  std::int32_t StopListening(std::uint32_t handle) override;

 private:
  struct Open_t {
    std::filesystem::path card;
    FsNotifyIntf_t* listener = nullptr;
  };
  std::filesystem::path Root() const;
  std::vector<std::filesystem::path> Phones() const;
  // The card folder of an open file system; nothing for an unknown handle.
  std::optional<Open_t> Find(std::uint32_t handle) const;

  bool m_fromSetting = false;
  std::filesystem::path m_root;
  mutable std::mutex m_lock;
  std::map<std::uint32_t, Open_t> m_open;
  std::uint32_t m_next = 1;
};

// The back end the layer calls: the folder of the "PhoneFolder" setting,
// unless a test set its own.
ConnApiIntf_t& GetConnApi();
// Replaces it (null: the program's own again), ends the layer's connection
// on the old one and returns what was there.
std::shared_ptr<ConnApiIntf_t> SetConnApi(std::shared_ptr<ConnApiIntf_t> api);

}  // namespace sym
