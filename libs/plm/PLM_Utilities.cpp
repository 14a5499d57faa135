#include "plm/PLM_Utilities.h"

#include <functional>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "plm/PLM_Desktop.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_Libraries.h"
#include "win/WIN_Locale.h"

namespace plm {

namespace {

constexpr std::uint32_t kTypePose = 0x706F7365;  // 'pose'
constexpr std::uint32_t kTypePnps = 0x706E7073;  // 'pnps'
// Storage location names never need more than this; a larger answer is not
// trusted.
constexpr std::uint32_t kMaxLocationName = 64 * 1024;

std::string Narrow(const std::wstring& text) { return glo::ToNarrowString(text, win::GetAnsiCodePage()); }
std::wstring Wide(const std::string& text) { return glo::ToWideString(text, win::GetAnsiCodePage()); }

void Check(std::int32_t code, unsigned line) {
  if (code != 0) throw Error_t(__FILE__, line, code);
}

std::uint32_t UserIdOf(DesktopIntf_t& desktop, const std::wstring& userName) {
  std::uint32_t id = 0;
  Check(desktop.GetUserIdOf(Narrow(userName), id), __LINE__);
  return id;
}

// Empty when the user has no locations.
std::vector<std::uint32_t> LocationIds(DesktopIntf_t& desktop, std::uint32_t userId, bool noneIsAnswer) {
  std::int16_t count = 0;
  const std::int32_t code = desktop.GetLocationCount(userId, count);
  if (noneIsAnswer && code == kErrNoStorageLocations && count == 0) return {};
  Check(code, __LINE__);
  if (count <= 0) return {};
  std::vector<std::uint32_t> ids;
  Check(desktop.GetLocationIds(userId, ids, count), __LINE__);
  if (ids.size() > static_cast<std::size_t>(count)) ids.resize(static_cast<std::size_t>(count));
  return ids;
}

// First with a 256-byte buffer; once more with the size a -504 asks for.
std::wstring LocationName(DesktopIntf_t& desktop, std::uint32_t userId, std::uint32_t locationId) {
  std::string text;
  std::uint32_t size = 256;
  std::int32_t code = desktop.GetLocationName(userId, locationId, text, size);
  if (code == kErrBufferTooSmall && size > 256 && size <= kMaxLocationName)
    code = desktop.GetLocationName(userId, locationId, text, size);
  Check(code, __LINE__);
  return Wide(text);
}

// The call, and after a -512 the removal and the call again.
void Queue(const std::function<std::int32_t()>& install, const std::function<std::int32_t()>& remove) {
  std::int32_t code = install();
  if (code == kErrAlreadyQueued) {
    Check(remove(), __LINE__);
    code = install();
  }
  Check(code, __LINE__);
}

}  // namespace

std::map<std::wstring, std::uint32_t> GetUsers() {
  DesktopIntf_t& desktop = GetDesktop();
  std::map<std::wstring, std::uint32_t> users;
  const std::int16_t count = desktop.GetUserCount();
  for (std::int16_t index = 0; index < count; ++index) {
    std::uint32_t id = 0;
    if (desktop.GetUserIdAt(index, id) < 0) continue;
    std::string name;
    std::uint32_t size = 21;
    if (desktop.GetUserName(id, name, size) < 0) continue;
    users[Wide(name)] = id;
  }
  return users;
}

std::uint32_t GetUserId(const std::wstring& userName) {
  Libraries_t libraries;
  return UserIdOf(GetDesktop(), userName);
}

std::map<std::wstring, std::uint32_t> GetStorageLocations(const std::wstring& userName) {
  DesktopIntf_t& desktop = GetDesktop();
  const std::uint32_t userId = UserIdOf(desktop, userName);
  std::map<std::wstring, std::uint32_t> locations;
  for (std::uint32_t id : LocationIds(desktop, userId, true)) {
    std::uint32_t type = 0;
    Check(desktop.GetLocationType(userId, id, type), __LINE__);
    if (type == kTypePose || type == kTypePnps) continue;
    locations[LocationName(desktop, userId, id)] = id;
  }
  return locations;
}

std::uint32_t GetStorageLocationId(std::uint32_t userId, const std::wstring& locationName) {
  DesktopIntf_t& desktop = GetDesktop();
  const std::vector<std::uint32_t> ids = LocationIds(desktop, userId, false);
  if (ids.empty()) throw Exception_t(__FILE__, __LINE__);
  bool found = false;
  std::uint32_t result = 0;
  for (std::uint32_t id : ids)
    if (LocationName(desktop, userId, id) == locationName) {
      result = id;
      found = true;
    }
  if (!found) throw Exception_t(__FILE__, __LINE__);
  return result;
}

void InstallFile(const std::wstring& userName, const std::wstring& path) {
  DesktopIntf_t& desktop = GetDesktop();
  const std::string user = Narrow(userName);
  const std::string file = Narrow(path);
  Queue([&] { return desktop.Install(user, file); }, [&] { return desktop.Remove(user, file); });
}

void InstallFileToCard(std::uint32_t userId, std::uint32_t locationId, const std::wstring& path) {
  DesktopIntf_t& desktop = GetDesktop();
  const std::string file = Narrow(path);
  Queue([&] { return desktop.InstallToCard(userId, locationId, file); },
        [&] { return desktop.RemoveFromCard(userId, locationId, file); });
}

std::wstring GetDesktopFolder() {
  Libraries_t libraries;
  std::string text;
  std::uint32_t size = 260;
  const std::int32_t code = GetDesktop().GetRootFolder(text, size);
  if (code < 1) throw Error_t(__FILE__, __LINE__, code);
  return Wide(text);
}

std::wstring GetUserFolder(std::uint32_t userId) {
  const std::wstring root = GetDesktopFolder();
  Libraries_t libraries;
  std::string text;
  std::uint32_t size = 260;
  const std::int32_t code = GetDesktop().GetUserFolder(userId, text, size);
  if (code < 0) throw Error_t(__FILE__, __LINE__, code);
  return root + Wide(text);
}

std::wstring GetMapPdbName(const std::wstring& folder) { return folder + L"KMAPSUPP.PDB"; }
std::wstring GetMapImgName(const std::wstring& folder) { return folder + L"KMAPSUPP.IMG"; }

}  // namespace plm
