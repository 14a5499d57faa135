#pragma once
// The HotSync users, their folders and storage locations, and the install
// queue. Texts cross to the desktop in the ANSI code page. GetUserId,
// GetDesktopFolder and GetUserFolder hold the libraries themselves; the
// others need their caller to hold a Libraries_t.

#include <cstdint>
#include <map>
#include <string>

namespace plm {

// Name to id; a name that repeats keeps the last id.
std::map<std::wstring, std::uint32_t> GetUsers();
// Error_t when there is no such user.
std::uint32_t GetUserId(const std::wstring& userName);
// The locations that take files (not 'pose' or 'pnps'): name to id.
std::map<std::wstring, std::uint32_t> GetStorageLocations(const std::wstring& userName);
// Any location whose name is the given one (the last match); Exception_t
// when none is.
std::uint32_t GetStorageLocationId(std::uint32_t userId, const std::wstring& locationName);
// Queues a file for the handheld's own memory, replacing one queued before.
void InstallFile(const std::wstring& userName, const std::wstring& path);
void InstallFileToCard(std::uint32_t userId, std::uint32_t locationId, const std::wstring& path);
std::wstring GetDesktopFolder();
// The desktop folder followed at once by the user's folder name.
std::wstring GetUserFolder(std::uint32_t userId);
std::wstring GetMapPdbName(const std::wstring& folder);
std::wstring GetMapImgName(const std::wstring& folder);

}  // namespace plm
