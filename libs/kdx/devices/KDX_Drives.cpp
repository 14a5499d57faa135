#include "kdx/devices/KDX_Drives.h"

#include <utility>

#include "err/ERR_NonFatalError.h"
#include "kdx/devicefile/KDX_DeviceFiles.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "win/WIN_Error.h"

namespace kdx {

namespace {

Drives_t::Scanner_t& CurrentScanner() {
  static Drives_t::Scanner_t scanner;
  return scanner;
}

}  // namespace

Drives_t& Drives_t::Instance() {
  static Drives_t drives;
  return drives;
}

Drives_t::Scanner_t Drives_t::SetScanner(Scanner_t scanner) { return std::exchange(CurrentScanner(), std::move(scanner)); }

std::wstring Drives_t::DescriptionPath(const std::wstring& root) {
  try {
    return ResolveInside(root, {L"Korvex", L"KorvexDevice.xml"}, __FILE__, __LINE__);
  } catch (const MSTORException_t&) {
    return {};
  }
}

void Drives_t::ScanRemovableDrives(Drives_t& drives, const win::SystemRoots_t& roots, DeviceFilesIntf_t* files) {
  DeviceFilesIntf_t& search = files ? *files : GetSystemDeviceFiles();
  for (const auto& drive : win::GetRemovableDrives(roots)) {
    try {
      const std::wstring path = DescriptionPath(drive.first);
      bool found = false;
      try {
        found = !path.empty() && !search.Find(path).empty();
      } catch (const win::Error_t& error) {
        if (error.GetErrorCode() != win::kErrorNotReady) throw;
        drives.Add(kEmpty, drive.first, drive.second);
        continue;
      }
      if (!found) {
        drives.Add(kPlain, drive.first, drive.second);
        continue;
      }
      try {
        KorvexDeviceFileFactory_t().Create(path);
        drives.Add(kKorvex, drive.first, drive.second);
      } catch (const InvalidKorvexDeviceFile_t& invalid) {
        drives.Add(kInvalid, drive.first, drive.second);
        err::NonFatalError_t{invalid};
      }
    } catch (const win::Error_t&) {
    }
  }
}

void Drives_t::ScanIfNeeded() {
  if (!m_scanned) Scan();
}

void Drives_t::Scan() {
  for (Group_t& group : m_groups) group.clear();
  if (CurrentScanner())
    CurrentScanner()(*this);
  else
    ScanRemovableDrives(*this);
  m_scanned = true;
}

void Drives_t::Reset() {
  for (Group_t& group : m_groups) group.clear();
  m_scanned = false;
}

void Drives_t::Add(Kind_t kind, const std::wstring& root, const std::wstring& displayName) {
  // A drive stands in one group only.
  for (Group_t& group : m_groups) group.erase(root);
  m_groups[kind].emplace(root, displayName);
}

}  // namespace kdx
