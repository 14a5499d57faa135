#pragma once
// The program's only contact with mobile phones: a handful of operations
// keyed by a phone's serial number over the connectivity library's back end
// (SYM_ConnApi). Every handle of the library stays inside this layer; every
// failure the layer tests for becomes a sym::Exception_t (sym::FileBusy_t
// for a phone file in use), and a cancelled copy glo::ExitThread_t.
//
// No lock guards the layer's calls: the device search and the transfers do
// not overlap (the transfer dialogs are modal); only the friendly-name table,
// which the transfer worker reads, has one.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sym/SYM_ConnApi.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"

namespace sym {

// The phone path with every "/" made "\".
std::wstring NormalizePath(const std::wstring& path);
// A folder's parent (up to and including the last backslash, trailing ones
// cut first) and its last name; false when the folder has at most one
// character, no backslash, or a parent of backslashes alone.
bool SplitParentFolder(const std::wstring& folder, std::wstring& parent, std::wstring& last);
// The normalized path's folder (drive and directory, the trailing backslash
// kept) and its file name.
void SplitPhonePath(const std::wstring& path, std::wstring& folder, std::wstring& file);

class NokiaApi_t {
 public:
  static constexpr const wchar_t* kRootPath = L"\\\\E:";
  static constexpr const wchar_t* kDescriptionFolder = L"\\Korvex\\";
  static constexpr const wchar_t* kDescriptionFile = L"KorvexDevice.xml";
  static constexpr const wchar_t* kMemoryCard = L"MMC";
  static constexpr const wchar_t* kApplication = L"Nokia";
  static constexpr std::uint32_t kApiVersion = 11;
  // The name of a phone no search has found.
  static constexpr const wchar_t* kUnknownPhoneName = L"Korvex Wayfell";

  // Started at the first call; a start that fails throws sym::Exception_t
  // and the next call tries again.
  static NokiaApi_t& Instance();
  // Whether the back end's library loads; the phone finder does nothing
  // without it.
  static bool IsLibraryPresent();

  NokiaApi_t(const NokiaApi_t&) = delete;
  NokiaApi_t& operator=(const NokiaApi_t&) = delete;
  // Closes device management and ends the library; failures are swallowed.
  ~NokiaApi_t();

  // The serial numbers of the connected phones that carry the device
  // description, in the library's order; records each one's friendly name.
  std::vector<std::wstring> FindDevices();
  // The friendly name a search recorded, else kUnknownPhoneName.
  std::wstring GetDeviceName(const std::wstring& serialNumber) const;
  std::wstring GetRootPath(const std::wstring& serialNumber) const;
  // Free bytes of the memory card.
  std::uint64_t GetFreeMemory(const std::wstring& serialNumber);
  // Nothing when the file does not exist.
  std::optional<std::uint64_t> GetFileSize(const std::wstring& serialNumber, const std::wstring& phonePath);
  bool FileExists(const std::wstring& serialNumber, const std::wstring& phonePath);
  // Makes the folders above the path from the top down: true when the last
  // one was created, false when it existed or the path has no parent folder.
  bool CreateFolder(const std::wstring& serialNumber, const std::wstring& phonePath);
  // The copy tells the progress its position and stops when the cancel
  // functor asks (glo::ExitThread_t).
  void CopyFromDevice(const std::wstring& serialNumber, const std::wstring& phonePath, const std::wstring& pcPath,
                      thr::Progress_t& progress, thr::CancelRequested_t& cancel);
  // sym::FileBusy_t when the phone file is in use.
  void CopyToDevice(const std::wstring& serialNumber, const std::wstring& pcPath, const std::wstring& phonePath,
                    thr::Progress_t& progress, thr::CancelRequested_t& cancel);

 private:
  friend std::shared_ptr<ConnApiIntf_t> SetConnApi(std::shared_ptr<ConnApiIntf_t> api);
  explicit NokiaApi_t(std::shared_ptr<ConnApiIntf_t> api);
  void Copy(const std::wstring& serialNumber, std::uint32_t options, const std::wstring& phonePath,
            const std::wstring& pcPath, thr::Progress_t& progress, thr::CancelRequested_t& cancel);

  std::shared_ptr<ConnApiIntf_t> m_api;
  mutable std::mutex m_namesLock;
  std::map<std::wstring, std::wstring> m_names;
  std::uint32_t m_deviceManagement = 0;
};

// The connected phones at one moment; the records go back to the library
// when the list ends.
class DeviceList_t {
 public:
  DeviceList_t(ConnApiIntf_t& api, std::uint32_t deviceManagement);
  ~DeviceList_t();
  DeviceList_t(const DeviceList_t&) = delete;
  DeviceList_t& operator=(const DeviceList_t&) = delete;
  const std::vector<DeviceRecord_t>& GetRecords() const { return m_records; }

 private:
  ConnApiIntf_t& m_api;
  std::vector<DeviceRecord_t> m_records;
};

// One phone's open file system, closed by the destructor.
class FileSystem_t {
 public:
  FileSystem_t(ConnApiIntf_t& api, const std::wstring& serialNumber);
  ~FileSystem_t();
  FileSystem_t(const FileSystem_t&) = delete;
  FileSystem_t& operator=(const FileSystem_t&) = delete;
  std::uint32_t GetHandle() const { return m_handle; }

 private:
  ConnApiIntf_t& m_api;
  std::uint32_t m_handle = 0;
};

// The answer to one file query.
class FileInfo_t {
 public:
  FileInfo_t(ConnApiIntf_t& api, const std::wstring& serialNumber, const std::wstring& phonePath);
  ~FileInfo_t();
  FileInfo_t(const FileInfo_t&) = delete;
  FileInfo_t& operator=(const FileInfo_t&) = delete;
  bool IsFound() const { return m_found; }
  std::uint64_t GetSize() const { return m_record.size; }

 private:
  FileSystem_t m_fileSystem;
  ConnApiIntf_t& m_api;
  FileInfoRecord_t m_record;
  bool m_found = false;
};

}  // namespace sym
