#pragma once
// The downloaded installer: where it is kept, the checks it must pass before
// it is put there and made executable, and starting it.

#include <functional>
#include <string>
#include <vector>

namespace upd {

struct AvailableUpdate_t;

// The private temporary folder + "Korvex Software Updates/" + the file name;
// the folder is made (mode 0700, a symbolic link refused) when missing. A
// failure raises UpdateFailure_t.
std::wstring GetUpdatesFolderFile(const std::wstring& fileName);
// GetUpdatesFolderFile(product name + ".exe"), computed on first use.
std::wstring GetInstallerPath();
// Removes what is left at the installer path (a link itself, never its
// target); every failure is swallowed.
void DeleteOldInstaller();
// GetUpdatesFolderFile("Update.RGN"), computed on first use: where the
// updater keeps the unit software update it downloaded.
std::wstring GetUnitUpdateDownloadPath();
// Removes what is left there, as DeleteOldInstaller does.
void DeleteUnitUpdateDownload();

// Only an installer fetched over HTTPS is taken (letter case aside).
bool IsSecureLocation(const std::wstring& url);

// Checks the downloaded file against the offer: its length within 1024
// bytes of Size × 1024 and, when the offer has one, its MD5 sum (either
// case). A file that fails raises InvalidResponse_t.
void CheckDownloadedFile(const std::wstring& path, const AvailableUpdate_t& update);
// Replaces the installer by the checked file (a rename, no link followed)
// and makes it executable for its owner only (0700). A failure raises
// UpdateFailure_t.
void PlaceInstaller(const std::wstring& downloadedPath, const std::wstring& installerPath);

// Starts a program from an argument vector (no shell), not waited for; true
// when it started. The system's unless a test put its own in (an empty
// function restores it); the previous one is returned.
using LauncherFunction_t = std::function<bool(const std::vector<std::wstring>& arguments)>;
LauncherFunction_t SetLauncherFunction(LauncherFunction_t launcher);
bool LaunchProgram(const std::vector<std::wstring>& arguments);

}  // namespace upd
