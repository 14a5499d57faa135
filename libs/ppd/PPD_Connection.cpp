#include "ppd/PPD_Connection.h"

#include <algorithm>
#include <cstring>

#include "ppd/PPD_Exception.h"
#include "win/WIN_ResourceString.h"

namespace ppd {

namespace {

constexpr unsigned kTextPocketPc = 8220;

std::wstring PocketPcName() {
  try {
    return win::ResourceString_t(kTextPocketPc, __FILE__, __LINE__).Get();
  } catch (const glo::Exception_t&) {
    return L"Pocket PC";
  }
}

}  // namespace

Connection_t::~Connection_t() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_uses > 0) GetRapi().Uninit();
  m_uses = 0;
}

void Connection_t::Connect() {
  m_resetPending = false;
  m_deviceName = PocketPcName();
  RapiIntf_t& rapi = GetRapi();
  RapiInit_t init;
  const std::int32_t started = rapi.InitEx(init);
  if (started != 0) {
    InitializationError_t error(m_deviceName, __FILE__, __LINE__);
    error.AppendMessage(L"Result: " + std::to_wstring(started));
    throw error;
  }
  const std::uint32_t waited = rapi.WaitForInit(init, kConnectTimeout);
  if (waited == kWaitTimeout) {
    rapi.Uninit();
    throw InitializationError_t(m_deviceName, __FILE__, __LINE__);
  }
  if (waited == kWaitSignalled && init.result != 0) {
    rapi.Uninit();
    InitializationError_t error(m_deviceName, __FILE__, __LINE__);
    error.AppendMessage(L"Result: " + std::to_wstring(init.result));
    throw error;
  }
}

void Connection_t::Open() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_uses == 0) {
    Connect();
  } else if (m_resetPending) {
    GetRapi().Uninit();
    Connect();
  }
  ++m_uses;
}

void Connection_t::Close() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_uses > 0) --m_uses;
  if (m_uses == 0) GetRapi().Uninit();
}

void Connection_t::SetDeviceName(const std::wstring& name) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_deviceName = name;
}

std::wstring Connection_t::GetDeviceName() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_deviceName;
}

void Connection_t::SetResetPending(bool pending) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_resetPending = pending;
}

bool Connection_t::ResetPending() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_resetPending;
}

int Connection_t::GetUseCount() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_uses;
}

Connection_t& GetConnection() {
  static Connection_t connection;
  return connection;
}

ConnectionUse_t::ConnectionUse_t(ConnectionIntf_t& connection) : m_connection(connection) { m_connection.Open(); }

ConnectionUse_t::~ConnectionUse_t() {
  try {
    m_connection.Close();
  } catch (const glo::Exception_t&) {
  }
}

std::size_t Invoke(const std::wstring& library, const std::wstring& function, std::size_t inputSize,
                   const std::uint8_t* input, std::vector<std::uint8_t>& reply) {
  std::vector<std::uint8_t> in;
  if (inputSize > 0) in.assign(input, input + inputSize);
  std::vector<std::uint8_t> answer(reply.size());
  const std::int32_t result = GetRapi().Invoke(library, function, in, answer);
  if (result != 0) {
    Error_t error(__FILE__, __LINE__, result);
    error.AppendMessage(L"\nCalling '" + function + L"' on '" + library);
    error.AppendMessage(L"\nInput Size: " + std::to_wstring(inputSize));
    throw error;
  }
  if (answer.size() > reply.size()) throw MemoryOverflow_t(__FILE__, __LINE__);
  std::copy(answer.begin(), answer.end(), reply.begin());
  return answer.size();
}

std::size_t Invoke(const std::wstring& library, const std::wstring& function, std::vector<std::uint8_t>& reply) {
  return Invoke(library, function, 0, nullptr, reply);
}

std::vector<std::uint8_t> InvokeForBytes(const std::wstring& library, const std::wstring& function,
                                         std::size_t size) {
  std::vector<std::uint8_t> reply(size);
  glo::Assert(Invoke(library, function, reply) == size, __FILE__, __LINE__);
  return reply;
}

std::int32_t InvokeForValue(const std::wstring& library, const std::wstring& function) {
  return static_cast<std::int32_t>(ReadU32(InvokeForBytes(library, function, 4).data()));
}

File_t::~File_t() {
  try {
    Close();
  } catch (const glo::Exception_t&) {
  }
}

void File_t::Open(const std::wstring& path, std::uint32_t access, std::uint32_t creation, std::uint32_t flags,
                  std::uint32_t share) {
  Close();
  RapiIntf_t& rapi = GetRapi();
  const std::uint32_t handle = rapi.CreateFile(path, access, share, creation, flags);
  if (handle == kInvalidHandle) {
    if (creation == kOpenExisting && rapi.GetLastError() == kErrorFileNotFound)
      throw FileNotFound_t(__FILE__, __LINE__);
    throw FileError_t(__FILE__, __LINE__);
  }
  m_handle = handle;
}

std::uint64_t File_t::GetSize() const {
  std::uint32_t high = 0;
  const std::uint32_t low = GetRapi().GetFileSize(m_handle, high);
  if (low == kInvalidHandle) throw FileError_t(__FILE__, __LINE__);
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::uint32_t File_t::Read(std::uint8_t* buffer, std::uint32_t size) {
  std::uint32_t read = 0;
  if (!GetRapi().ReadFile(m_handle, buffer, size, read)) throw FileError_t(__FILE__, __LINE__);
  return std::min(read, size);
}

std::uint32_t File_t::Write(const std::uint8_t* bytes, std::uint32_t size) {
  std::uint32_t written = 0;
  if (!GetRapi().WriteFile(m_handle, bytes, size, written)) throw FileError_t(__FILE__, __LINE__);
  return written;
}

void File_t::Seek(std::int32_t distance, std::uint32_t method) {
  if (GetRapi().SetFilePointer(m_handle, distance, method) == kInvalidHandle) throw FileError_t(__FILE__, __LINE__);
}

void File_t::Close() {
  if (m_handle == kInvalidHandle) return;
  const std::uint32_t handle = m_handle;
  m_handle = kInvalidHandle;
  if (!GetRapi().CloseHandle(handle)) throw FileError_t(__FILE__, __LINE__);
}

FoundFile_t::~FoundFile_t() { Close(); }

void FoundFile_t::FindFirst(const std::wstring& path) {
  Close();
  std::wstring pattern = path;
  if (!pattern.empty() && (pattern.back() == L'\\' || pattern.back() == L'/')) pattern.pop_back();
  m_data = FindData_t();
  m_handle = GetRapi().FindFirstFile(pattern, m_data);
}

void FoundFile_t::Close() {
  if (m_handle == kInvalidHandle) return;
  GetRapi().FindClose(m_handle);
  m_handle = kInvalidHandle;
}

bool CreateDirectory(const std::wstring& path) {
  glo::Assert(!path.empty(), __FILE__, __LINE__);
  RapiIntf_t& rapi = GetRapi();
  if (rapi.CreateDirectory(path)) return true;
  if (rapi.GetLastError() == kErrorAlreadyExists) return false;
  throw Error_t(__FILE__, __LINE__);
}

bool CreateDirectories(const std::wstring& path) {
  const std::wstring separators = L"\\/";
  std::size_t at = path.find_first_of(separators);
  if (at == 0) at = 1;
  bool created = false;
  while (at != std::wstring::npos && at < path.size()) {
    const std::size_t next = path.find_first_of(separators, at);
    const std::wstring folder = next == std::wstring::npos ? path : path.substr(0, next);
    if (CreateDirectory(folder)) created = true;
    at = next == std::wstring::npos ? next : next + 1;
  }
  return created;
}

void MoveFile(const std::wstring& from, const std::wstring& to) {
  if (!GetRapi().MoveFile(from, to)) throw Error_t(__FILE__, __LINE__);
}

void DeleteFile(const std::wstring& path) {
  RapiIntf_t& rapi = GetRapi();
  if (rapi.DeleteFile(path)) return;
  const std::uint32_t error = rapi.GetLastError();
  if (error == kErrorFileNotFound || error == kErrorPathNotFound) return;
  throw Error_t(__FILE__, __LINE__);
}

void CreateProcess(const std::wstring& program, const std::wstring& arguments) {
  if (!GetRapi().CreateProcess(program, arguments)) throw Error_t(__FILE__, __LINE__);
}

std::optional<std::uint64_t> GetDiskFreeSpace(const std::wstring& path) {
  std::vector<std::uint8_t> input(path.size() * 2);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto unit = static_cast<std::uint16_t>(path[i]);
    input[2 * i] = static_cast<std::uint8_t>(unit);
    input[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
  }
  std::vector<std::uint8_t> reply(8);
  try {
    if (Invoke(kLibraryFile, L"GetDiskFreeSpace", input.size(), input.data(), reply) != 8) return std::nullopt;
  } catch (const MemoryOverflow_t&) {
    throw;
  } catch (const Error_t&) {
    return std::nullopt;
  }
  std::uint64_t free = 0;
  for (int i = 7; i >= 0; --i) free = (free << 8) | reply[static_cast<std::size_t>(i)];
  return free;
}

std::uint32_t ReadU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void WriteU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace ppd
