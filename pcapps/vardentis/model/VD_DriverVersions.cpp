/*
 * Builds the About box text on the device's USB drivers from a fixed list of file names. The full
 * overload takes the folder and a version reader as arguments; the short one supplies the system's
 * folder and the files' own version data, then goes through the same path.
 */
#include "VD_DriverVersions.h"

#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace vd {

std::wstring GetUsbDriverVersionsText(const std::wstring& driversFolder, const DriverVersionReader_t& readVersion) {
  static const wchar_t* const kDriverFiles[] = {L"krvx0200.sys", L"krvx0400.sys", L"krvx1200.sys", L"krvxusb.sys"};
  std::wstring lines;
  for (const wchar_t* name : kDriverFiles) {
    const std::wstring path = driversFolder + name;
    // Absent files are skipped before the reader is called, so it only sees paths that were found.
    // An error it raises leaves the function and no text is returned.
    if (!win::FoundFile_t(path).IsFound()) continue;
    const win::VersionNumbers_t v = readVersion(path);
    lines += std::wstring(name) + L": " + std::to_wstring(v.major) + L"." + std::to_wstring(v.minor) + L"." +
             std::to_wstring(v.build) + L"." + std::to_wstring(v.revision) + L"\n";
  }
  if (lines.empty()) return win::ResourceString_t(8921, "About", __LINE__).Get();
  return win::ResourceString_t(8922, "About", __LINE__).Format(lines, "About", __LINE__);
}

std::wstring GetUsbDriverVersionsText() {
  return GetUsbDriverVersionsText(win::GetDriversFolder(), [](const std::wstring& path) {
    return win::FileMetaData_t(path).GetVersion();
  });
}

}  // namespace vd
