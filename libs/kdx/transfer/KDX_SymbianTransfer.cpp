#include "kdx/transfer/KDX_SymbianTransfer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dsk/DSK_Exception.h"
#include "fil/FIL_FileIntf.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/transfer/KDX_FileTransfer.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "sym/SYM_Exception.h"
#include "sym/SYM_NokiaApi.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr const char* kSymbianSource = "KDX_SymbianTransfer";
constexpr const wchar_t* kPhoneDirectoryFile = L"VARDENTI.VDT";

sym::NokiaApi_t& Phones() { return sym::NokiaApi_t::Instance(); }

// The folder of a phone path (up to its last separator) and the directory
// file's name.
std::wstring DirectoryFileBeside(const std::wstring& imagePath) {
  const std::wstring normal = sym::NormalizePath(imagePath);
  std::wstring folder;
  std::wstring file;
  sym::SplitPhonePath(normal, folder, file);
  return folder + kPhoneDirectoryFile;
}

MSTORTroubleCommunicating_t Trouble(unsigned line, const glo::Exception_t& e) {
  return MSTORTroubleCommunicating_t(kSymbianSource, line, e.GetMessage());
}

}  // namespace

SymbianTransfer_t::SymbianTransfer_t(const std::wstring& serialNumber) : m_serialNumber(serialNumber) {}

std::wstring SymbianTransfer_t::GetDevicePath() const {
  try {
    return Phones().GetDeviceName(m_serialNumber);
  } catch (const sym::Exception_t&) {
    return sym::NokiaApi_t::kUnknownPhoneName;
  }
}

void SymbianTransfer_t::CreateFolderFor(const std::wstring& devicePath) {
  try {
    Phones().CreateFolder(m_serialNumber, devicePath);
  } catch (const sym::Exception_t& e) {
    throw Trouble(__LINE__, e);
  }
}

bool SymbianTransfer_t::Exists(const std::wstring& devicePath, thr::CancelRequested_t&, bool) {
  try {
    return Phones().FileExists(m_serialNumber, devicePath);
  } catch (const sym::Exception_t& e) {
    throw Trouble(__LINE__, e);
  }
}

glo::Optional_t<std::uint64_t> SymbianTransfer_t::GetAvailableSpace(const std::wstring&) {
  try {
    return glo::Optional_t<std::uint64_t>(Phones().GetFreeMemory(m_serialNumber));
  } catch (const sym::Exception_t&) {
    return glo::Optional_t<std::uint64_t>();
  }
}

std::wstring SymbianTransfer_t::GetSupplementalMapsPath(const KorvexDeviceFileIntf_t& description,
                                                        const std::vector<std::wstring>& formats,
                                                        std::int32_t direction) {
  const std::vector<std::wstring> locations =
      description.GetFirstFilePaths(L"SupplementalMaps", formats, L"Korvex", L"Temp", direction);
  glo::Assert(!locations.empty(), kSymbianSource, __LINE__);
  return ToDevicePath(locations.front());
}

std::wstring SymbianTransfer_t::FromDevicePath(const std::wstring& devicePath) const {
  const std::wstring prefix(kCardPrefix);
  if (devicePath.compare(0, prefix.size(), prefix) == 0) return devicePath.substr(prefix.size());
  return devicePath;
}

void SymbianTransfer_t::Send(const std::wstring& localPath, const std::wstring& devicePath, Progress_t& progress,
                             thr::CancelRequested_t& cancel) {
  try {
    Phones().CopyToDevice(m_serialNumber, localPath, devicePath, progress, cancel);
  } catch (const sym::FileBusy_t&) {
    throw MSTORTroubleCommunicating_t(kSymbianSource, __LINE__,
                                      win::ResourceString_t(kIdsExitPhoneApplication, __FILE__, __LINE__).Get());
  } catch (const sym::Exception_t& e) {
    throw Trouble(__LINE__, e);
  }
}

void SymbianTransfer_t::SendStream(fil::FileIntf_t& source, const std::wstring& devicePath, Progress_t& progress,
                                   thr::CancelRequested_t& cancel) {
  // The library copies files: the rest of the stream becomes one first.
  glo::SmartPtr_t<win::SmartTempFile_t> copy(new win::SmartTempFile_t(L"tmp", 0));
  try {
    win::File_t file(copy->GetPath(), win::kGenericWrite, win::kCreateAlways);
    std::vector<std::uint8_t> buffer(FileTransfer_t::kStreamChunk);
    for (;;) {
      const std::uint32_t count = source.Read(buffer.data(), FileTransfer_t::kStreamChunk);
      if (count == 0) break;
      if (file.Write(buffer.data(), count) < count) throw MSTORException_t(kSymbianSource, __LINE__);
    }
  } catch (const win::FileError_t& e) {
    throw MSTORTroubleCommunicating_t(kSymbianSource, __LINE__, SystemText(e.GetErrorCode()));
  }
  Send(copy->GetPath(), devicePath, progress, cancel);
}

void SymbianTransfer_t::SendFile(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                                 thr::CancelRequested_t& cancel) {
  Send(source.GetName(), devicePath, progress, cancel);
}

void SymbianTransfer_t::Receive(const std::wstring& devicePath, const std::wstring& localPath, int phase,
                                Progress_t& progress, thr::CancelRequested_t& cancel) {
  std::optional<std::uint64_t> size;
  try {
    size = Phones().GetFileSize(m_serialNumber, devicePath);
  } catch (const sym::Exception_t& e) {
    throw Trouble(__LINE__, e);
  }
  if (!size) throw MSTORFileNotFound_t(kSymbianSource, __LINE__);
  std::int32_t bytes = 0;
  glo::NarrowToInt(static_cast<std::int64_t>(*size), bytes, kSymbianSource, __LINE__);
  progress.SetPhase(static_cast<ioa::Phase_t>(phase), static_cast<unsigned>(bytes) + 2);
  try {
    Phones().CopyFromDevice(m_serialNumber, devicePath, localPath, progress, cancel);
  } catch (const sym::Exception_t& e) {
    throw Trouble(__LINE__, e);
  } catch (const win::FileError_t& e) {
    throw MSTORTroubleCommunicating_t(kSymbianSource, __LINE__, SystemText(e.GetErrorCode()));
  }
}

void SymbianTransfer_t::ReceiveFile(const std::wstring& devicePath, const std::wstring& localPath,
                                    Progress_t& progress, thr::CancelRequested_t& cancel) {
  Receive(devicePath, localPath, FileTransfer_t::kReceivePhase, progress, cancel);
}

void SymbianTransfer_t::ReceiveFileMstor(const std::wstring& devicePath, const std::wstring& localPath,
                                         Progress_t& progress, thr::CancelRequested_t& cancel) {
  Receive(devicePath, localPath, FileTransfer_t::kMstorReceivePhase, progress, cancel);
}

void SymbianTransfer_t::ExtractDirectoryFile(const std::wstring& imagePath, const std::wstring& localPath,
                                             thr::CancelRequested_t& cancel) {
  const std::wstring directory = DirectoryFileBeside(imagePath);
  try {
    if (!Phones().FileExists(m_serialNumber, directory)) throw MSTORFileNotFound_t(kSymbianSource, __LINE__);
    Progress_t own(1, ioa::Phase_t::kMapData);
    Phones().CopyFromDevice(m_serialNumber, directory, localPath, own, cancel);
  } catch (const sym::Exception_t& e) {
    throw Trouble(__LINE__, e);
  }
}

void SymbianTransfer_t::OnTransferEnd(win::File_t& source, const std::wstring& devicePath, Progress_t& progress,
                                      thr::CancelRequested_t& cancel) {
  glo::SmartPtr_t<win::SmartTempFile_t> directory(new win::SmartTempFile_t(L"vdt", 0));
  try {
    if (!ExtractImageRootFile(source.GetName(), kPhoneDirectoryFile, directory->GetPath(), cancel)) return;
  } catch (const dsk::BadStream_t&) {
    return;
  }
  try {
    Phones().CopyToDevice(m_serialNumber, directory->GetPath(), DirectoryFileBeside(devicePath), progress, cancel);
  } catch (const sym::Exception_t&) {
  }
}

}  // namespace kdx
