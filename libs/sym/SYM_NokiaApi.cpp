/*
 * Runs each phone operation as a short chain of calls on one shared back end. CurrentApi holds the
 * back end and CurrentInstance the started NokiaApi_t, both replaced under InstanceLock.
 * Operations open a FileSystem_t for the serial number, make their call and let destructors give
 * back handles and records, also when an exception passes. Result codes become exceptions here,
 * except those that mean a plain no, such as a missing file or an existing folder.
 */
#include "sym/SYM_NokiaApi.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Exception.h"
#include "sym/SYM_Exception.h"
#include "sym/SYM_FileListener.h"

namespace sym {

namespace {

// More phones than a PC can have connected; a larger count is not believed.
constexpr std::uint32_t kMaxDevices = 1024;

std::shared_ptr<ConnApiIntf_t>& CurrentApi() {
  static std::shared_ptr<ConnApiIntf_t> current = std::make_shared<FolderConnApi_t>();
  return current;
}

std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<NokiaApi_t>& CurrentInstance() {
  static std::unique_ptr<NokiaApi_t> instance;
  return instance;
}

bool IsAbsent(std::int32_t result) { return result == kFileNotFound || result == kFolderNotFound; }

}  // namespace

ConnApiIntf_t& GetConnApi() { return *CurrentApi(); }

// Returns the previous back end so that a caller can put it back later. A null pointer selects a
// FolderConnApi_t, so CurrentApi is not left empty.
std::shared_ptr<ConnApiIntf_t> SetConnApi(std::shared_ptr<ConnApiIntf_t> api) {
  if (!api) api = std::make_shared<FolderConnApi_t>();
  std::lock_guard<std::mutex> guard(InstanceLock());
  // Ends the old session before the swap. References from an earlier Instance() dangle from here
  // on, and the next Instance() starts on the new back end.
  CurrentInstance().reset();
  return std::exchange(CurrentApi(), std::move(api));
}

std::wstring NormalizePath(const std::wstring& path) {
  std::wstring normal = path;
  std::replace(normal.begin(), normal.end(), L'/', L'\\');
  return normal;
}

void SplitPhonePath(const std::wstring& path, std::wstring& folder, std::wstring& file) {
  const std::size_t last = path.find_last_of(L'\\');
  // A drive letter without a folder ("C:name") keeps its drive as folder.
  std::size_t split = last == std::wstring::npos ? 0 : last + 1;
  if (last == std::wstring::npos && path.size() >= 2 && path[1] == L':') split = 2;
  folder = path.substr(0, split);
  file = path.substr(split);
}

bool SplitParentFolder(const std::wstring& folder, std::wstring& parent, std::wstring& last) {
  if (folder.size() <= 1) return false;
  std::wstring text = folder;
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  const std::size_t slash = text.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  last = text.substr(slash + 1);
  parent = text.substr(0, slash + 1);
  return parent.find_first_not_of(L'\\') != std::wstring::npos;
}

// ---- Handles ---------------------------------------------------------------

DeviceList_t::DeviceList_t(ConnApiIntf_t& api, std::uint32_t deviceManagement) : m_api(api) {
  std::uint32_t count = 0;
  if (m_api.GetDeviceCount(deviceManagement, count) != 0) throw Exception_t(__FILE__, __LINE__);
  if (count == 0) return;
  if (count > kMaxDevices) throw Exception_t(__FILE__, __LINE__);
  m_records.resize(count);
  std::uint32_t filled = count;
  if (m_api.GetDevices(deviceManagement, filled, m_records) != 0) {
    // The records go back even when filling them failed.
    try {
      // A constructor that throws gets no destructor call, so the records have to be returned
      // here, with the count they were sized for.
      m_api.FreeDevices(count, m_records);
    } catch (...) {
    }
    throw Exception_t(__FILE__, __LINE__);
  }
  // A phone unplugged between the two calls leaves its record unfilled.
  if (filled < m_records.size()) m_records.resize(filled);
}

DeviceList_t::~DeviceList_t() {
  if (m_records.empty()) return;
  try {
    m_api.FreeDevices(static_cast<std::uint32_t>(m_records.size()), m_records);
  } catch (...) {
  }
}

FileSystem_t::FileSystem_t(ConnApiIntf_t& api, const std::wstring& serialNumber) : m_api(api) {
  std::uint32_t media = 1;
  std::uint32_t deviceId = 0;
  if (m_api.OpenFileSystem(serialNumber, media, m_handle, deviceId) != 0) throw Exception_t(__FILE__, __LINE__);
}

FileSystem_t::~FileSystem_t() {
  try {
    m_api.CloseFileSystem(m_handle);
  } catch (...) {
  }
}

// The file system is a member, so it stays open until the destructor body has freed the record,
// and it closes itself when this constructor throws.
FileInfo_t::FileInfo_t(ConnApiIntf_t& api, const std::wstring& serialNumber, const std::wstring& phonePath)
    : m_fileSystem(api, serialNumber), m_api(api) {
  std::wstring folder;
  std::wstring file;
  SplitPhonePath(NormalizePath(phonePath), folder, file);
  const std::int32_t result = m_api.GetFileInfo(m_fileSystem.GetHandle(), file, m_record, folder);
  if (result == 0) {
    m_found = true;
  } else if (!IsAbsent(result)) {
    try {
      m_api.FreeFileInfo(m_record);
    } catch (...) {
    }
    throw Exception_t(__FILE__, __LINE__);
  }
}

FileInfo_t::~FileInfo_t() {
  try {
    m_api.FreeFileInfo(m_record);
  } catch (...) {
  }
}

// ---- The connectivity object ---------------------------------------------

NokiaApi_t& NokiaApi_t::Instance() {
  std::lock_guard<std::mutex> guard(InstanceLock());
  std::unique_ptr<NokiaApi_t>& instance = CurrentInstance();
  // A constructor that throws leaves the pointer empty, which is what lets the next call try
  // again. Plain new is used because std::make_unique cannot reach the private constructor.
  if (!instance) instance.reset(new NokiaApi_t(CurrentApi()));
  return *instance;
}

bool NokiaApi_t::IsLibraryPresent() {
  std::shared_ptr<ConnApiIntf_t> api;
  {
    std::lock_guard<std::mutex> guard(InstanceLock());
    // The copy keeps the back end alive if SetConnApi swaps it meanwhile, and lets Load run
    // without holding the lock.
    api = CurrentApi();
  }
  return api->Load();
}

NokiaApi_t::NokiaApi_t(std::shared_ptr<ConnApiIntf_t> api) : m_api(std::move(api)) {
  if (m_api->Initialize(kApiVersion, kApplication, 0) != 0) throw Exception_t(__FILE__, __LINE__);
  if (m_api->OpenDeviceManagement(m_deviceManagement) != 0) {
    try {
      // The library was already started, and no destructor will run to end it.
      m_api->Uninitialize(0);
    } catch (...) {
    }
    throw Exception_t(__FILE__, __LINE__);
  }
}

NokiaApi_t::~NokiaApi_t() {
  try {
    m_api->CloseDeviceManagement(m_deviceManagement);
  } catch (...) {
  }
  // A separate try block, so the library is ended even when closing device management threw.
  try {
    m_api->Uninitialize(0);
  } catch (...) {
  }
}

std::vector<std::wstring> NokiaApi_t::FindDevices() {
  std::vector<std::wstring> found;
  DeviceList_t list(*m_api, m_deviceManagement);
  const std::wstring description = std::wstring(kRootPath) + kDescriptionFolder + kDescriptionFile;
  for (const DeviceRecord_t& record : list.GetRecords()) {
    if (!FileExists(record.serialNumber, description)) continue;
    found.push_back(record.serialNumber);
    // Taken only after the file query, so GetDeviceName on another thread does not wait for the
    // library.
    std::lock_guard<std::mutex> guard(m_namesLock);
    m_names[record.serialNumber] = record.friendlyName;
  }
  return found;
}

std::wstring NokiaApi_t::GetDeviceName(const std::wstring& serialNumber) const {
  std::lock_guard<std::mutex> guard(m_namesLock);
  const auto it = m_names.find(serialNumber);
  return it == m_names.end() ? std::wstring(kUnknownPhoneName) : it->second;
}

std::wstring NokiaApi_t::GetRootPath(const std::wstring&) const { return kRootPath; }

std::uint64_t NokiaApi_t::GetFreeMemory(const std::wstring& serialNumber) {
  FileSystem_t fileSystem(*m_api, serialNumber);
  std::uint64_t free = 0;
  std::uint64_t total = 0;
  std::uint64_t used = 0;
  if (m_api->GetMemoryValues(fileSystem.GetHandle(), kMemoryCard, free, total, used) != 0)
    throw Exception_t(__FILE__, __LINE__);
  return free;
}

std::optional<std::uint64_t> NokiaApi_t::GetFileSize(const std::wstring& serialNumber,
                                                     const std::wstring& phonePath) {
  const FileInfo_t info(*m_api, serialNumber, phonePath);
  if (!info.IsFound()) return std::nullopt;
  return info.GetSize();
}

bool NokiaApi_t::FileExists(const std::wstring& serialNumber, const std::wstring& phonePath) {
  return FileInfo_t(*m_api, serialNumber, phonePath).IsFound();
}

bool NokiaApi_t::CreateFolder(const std::wstring& serialNumber, const std::wstring& phonePath) {
  std::wstring folder;
  std::wstring file;
  SplitPhonePath(NormalizePath(phonePath), folder, file);
  std::wstring parent;
  std::wstring last;
  if (!SplitParentFolder(folder, parent, last)) return false;
  CreateFolder(serialNumber, parent);
  FileSystem_t fileSystem(*m_api, serialNumber);
  const std::int32_t result = m_api->CreateFolder(fileSystem.GetHandle(), last, parent);
  if (result == 0) return true;
  if (result == kFolderExists) return false;
  throw Exception_t(__FILE__, __LINE__);
}

void NokiaApi_t::Copy(const std::wstring& serialNumber, std::uint32_t options, const std::wstring& phonePath,
                      const std::wstring& pcPath, thr::Progress_t& progress, thr::CancelRequested_t& cancel) {
  FileSystem_t fileSystem(*m_api, serialNumber);
  std::wstring folder;
  std::wstring file;
  SplitPhonePath(NormalizePath(phonePath), folder, file);
  std::int32_t result = 0;
  {
    FileListener_t listener(*m_api, fileSystem.GetHandle(), cancel, progress);
    // CopyFile takes the source side before the target side, so the phone folder and the PC path
    // trade places with the direction.
    result = options == kCopyToPhone ? m_api->CopyFile(fileSystem.GetHandle(), options, file, pcPath, folder)
                                     : m_api->CopyFile(fileSystem.GetHandle(), options, file, folder, pcPath);
    // Thrown while the listener lives, so its destructor sees an exception in flight and keeps
    // quiet about a failing stop.
    if (result == kFileInUse && options == kCopyToPhone) throw FileBusy_t(__FILE__, __LINE__);
    if (result == kCancelled) throw glo::ExitThread_t();
  }
  if (result != 0) throw Exception_t(__FILE__, __LINE__);
}

void NokiaApi_t::CopyFromDevice(const std::wstring& serialNumber, const std::wstring& phonePath,
                                const std::wstring& pcPath, thr::Progress_t& progress, thr::CancelRequested_t& cancel) {
  Copy(serialNumber, kCopyFromPhone, phonePath, pcPath, progress, cancel);
}

void NokiaApi_t::CopyToDevice(const std::wstring& serialNumber, const std::wstring& pcPath,
                              const std::wstring& phonePath, thr::Progress_t& progress, thr::CancelRequested_t& cancel) {
  Copy(serialNumber, kCopyToPhone, phonePath, pcPath, progress, cancel);
}

}  // namespace sym
