#include "kdx/devices/KDX_Finder.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "iou/IOU_Exception.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_FinderBackEnds.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_LocationList.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "usb/USB_Exception.h"
#include "sym/SYM_Exception.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr unsigned kTextNewerUsbDriver = 5831;
constexpr unsigned kTextDataCardProgrammer = 8404;
constexpr unsigned kTextAviationProgrammer = 8414;

// Appends what make returns, owned by the list from the moment it is made.
template <class Make_t>
void Append(DeviceList_t& devices, Make_t make) {
  std::unique_ptr<Device_t> device(make());
  if (!device) return;
  devices.push_back(device.get());
  device.release();
}

// Whether a folder entry is a folder (a link to one counts).
bool IsFolder(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error);
}

bool SameNameInLocale(const std::wstring& a, const std::wstring& b) { return glo::NoCaseEqual_t()(a, b); }

}  // namespace

std::wstring GetDevicesFolder() { return win::GetUserDataFolder(L"Devices"); }

void UsbFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) {
  for (const std::wstring& path : GetFinderBackEnds().usbDevicePaths()) {
    try {
      Append(devices, [&] { return CreateDevice(path); });
    } catch (const iou::FutureApi_t&) {
      const std::wstring product = win::GetAppMetaData().GetProductName();
      messages.Show(win::ResourceString_t(kTextNewerUsbDriver, __FILE__, __LINE__)
                        .FormatArgs({product}, __FILE__, __LINE__),
                    0);
      return;
    } catch (const glo::Timeout_t&) {
    } catch (const iou::Exception_t&) {
    }
  }
}

Device_t* UsbFinder_t::CreateDevice(const std::wstring& devicePath) {
  return new UsbGps_t(devicePath, GetCapabilitiesFinders());
}

void PalmDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  if (!win::MachineCompanyKeyExists()) return;
  try {
    if (!win::GetMachineCompanyKey().SubKeyExists(L"iZel")) return;
  } catch (const win::Error_t&) {
    return;
  }
  const auto users = GetFinderBackEnds().palmUsers();
  if (!users) return;
  for (const std::wstring& user : *users) Append(devices, [&] { return CreateDevice(user); });
}

Device_t* PalmDeviceFinder_t::CreateDevice(const std::wstring& userName) {
  return GetFinderBackEnds().makePalm(userName);
}

void WindowsMobileDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) {
  std::unique_ptr<RemoteApiIntf_t> remote = GetFinderBackEnds().openRemoteApi();
  if (!remote) return;
  std::wstring found;
  if (remote->FileExists(kDescriptionPath))
    found = kDescriptionPath;
  else if (remote->FileExists(kStorageDescriptionPath))
    found = kStorageDescriptionPath;
  try {
    if (!found.empty())
      Append(devices, [&] { return CreateDevice(found); });
    else
      Append(devices, [&] { return CreatePocketPcDevice(); });
  } catch (const InvalidKorvexDeviceFile_t&) {
  } catch (const ppd::UnknownApiVersion_t& failure) {
    // A map application of another version is told, in a plain box: it
    // needs an update.
    try {
      messages.Show(ppd::FailureText(failure), 0);
    } catch (const glo::Exception_t&) {
    }
  } catch (const ppd::Exception_t&) {
    // A handheld that stopped answering, or whose description cannot be
    // copied, is not offered.
  }
}

Device_t* WindowsMobileDeviceFinder_t::CreateDevice(const std::wstring& descriptionPath) {
  return GetFinderBackEnds().makeWindowsMobile(descriptionPath);
}

Device_t* WindowsMobileDeviceFinder_t::CreatePocketPcDevice() { return GetFinderBackEnds().makePocketPc(); }

std::vector<std::wstring> NameProgrammers(const std::wstring& text, std::size_t count) {
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(count < 2 ? text : text + L" " + std::to_wstring(i + 1));
  return names;
}

void DataCardDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  thr::CancelRequestedFunctor_t cancel;
  const std::vector<std::wstring> paths = GetFinderBackEnds().dataCardProgrammers(cancel);
  const std::vector<std::wstring> names =
      NameProgrammers(win::ResourceString_t(kTextDataCardProgrammer, __FILE__, __LINE__).Get(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) Append(devices, [&] { return CreateDevice(names[i], paths[i]); });
}

Device_t* DataCardDeviceFinder_t::CreateDevice(const std::wstring& displayName, const std::wstring& deviceName) {
  return new DataCardProgrammer_t(displayName, deviceName);
}

void AviationDataCardDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  thr::CancelRequestedFunctor_t cancel;
  const std::vector<std::wstring> paths = GetFinderBackEnds().aviationCardProgrammers(cancel);
  const std::vector<std::wstring> names =
      NameProgrammers(win::ResourceString_t(kTextAviationProgrammer, __FILE__, __LINE__).Get(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::unique_ptr<Device_t> device(CreateDevice(names[i], paths[i]));
    glo::Optional_t<std::uint32_t> unitId;
    try {
      unitId = GetFinderBackEnds().readAviationCardUnitId(paths[i]);
    } catch (const usb::DataCardMissing_t&) {
      if (m_checkCard) continue;
    } catch (const glo::CommunicationsError_t&) {
      // A card the programmer cannot read as an aviation card: listed, with
      // no unit id to tell.
    } catch (const win::Error_t&) {
    }
    if (auto* programmer = dynamic_cast<AvtnCardProgrammer_t*>(device.get())) programmer->SetCardUnitId(unitId);
    devices.push_back(device.get());
    device.release();
  }
}

Device_t* AviationDataCardDeviceFinder_t::CreateDevice(const std::wstring& displayName,
                                                       const std::wstring& deviceName) {
  return new AvtnCardProgrammer_t(displayName, deviceName);
}

void KorvexMassStorageFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  Drives_t& drives = Drives_t::Instance();
  drives.ScanIfNeeded();
  // Each drive taken whole: the fuzz build's compiler does not let a lambda
  // capture a structured binding.
  for (const auto& drive : drives.Get(Drives_t::kKorvex)) {
    const std::wstring path = Drives_t::DescriptionPath(drive.first);
    Append(devices, [&] { return CreateDevice(drive.first, drive.second, path); });
  }
}

void KorvexMassStorageFinder_t::Reset() { Drives_t::Instance().Reset(); }

Device_t* KorvexMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& displayName,
                                                  const std::wstring& descriptionPath) {
  return GetFinderBackEnds().makeMassStorage(root, displayName, descriptionPath);
}

void ProxyKorvexMassStorageFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  const std::wstring folder = GetDevicesFolder();
  std::error_code error;
  std::filesystem::directory_iterator it(glo::ToUtf8(folder), error), end;
  std::vector<std::wstring> names;
  // The listing is bounded by what the folder holds; a failure ends it.
  for (; !error && it != end; it.increment(error)) {
    if (!IsFolder(*it)) continue;
    const std::wstring name = glo::FromUtf8(it->path().filename().string());
    if (name == L"." || name == L".." || SameNameInLocale(name, MobilePcDeviceFinder_t::kName)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) {
    const std::wstring root = folder + name + L"/";
    const std::wstring path = root + L"KorvexDevice.XML";
    if (GetFinderBackEnds().descriptionOpens(path)) Append(devices, [&] { return CreateDevice(root, name, path); });
  }
}

Device_t* ProxyKorvexMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                       const std::wstring& descriptionPath) {
  return GetFinderBackEnds().makeMassStorage(root, name, descriptionPath);
}

void RemovableMediaFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  Drives_t& drives = Drives_t::Instance();
  drives.ScanIfNeeded();
  for (const auto& drive : drives.Get(Drives_t::kPlain))
    Append(devices, [&] { return CreateDevice(drive.first, drive.second); });
  if (!m_includeNotReady) return;
  for (const auto& drive : drives.Get(Drives_t::kEmpty))
    Append(devices, [&] { return CreateDevice(drive.first, drive.second); });
}

void RemovableMediaFinder_t::Reset() { Drives_t::Instance().Reset(); }

Device_t* RemovableMediaFinder_t::CreateDevice(const std::wstring& root, const std::wstring& displayName) {
  return new RemovableMedia_t(root, displayName);
}

void TavrinProxyDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  try {
    const std::wstring path = win::GetTempFolder() + kInfoFile;
    std::error_code error;
    if (std::filesystem::exists(glo::ToUtf8(path), error)) Append(devices, [&] { return CreateDevice(path); });
  } catch (const win::FileError_t&) {
  }
}

Device_t* TavrinProxyDeviceFinder_t::CreateDevice(const std::wstring& infoPath) { return new DeviceProxy_t(infoPath); }

void MobilePcDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  const std::wstring path = GetDevicesFolder() + kName + L"/KorvexDevice.XML";
  if (GetFinderBackEnds().descriptionOpens(path)) Append(devices, [&] { return CreateDevice(kName, path); });
}

Device_t* MobilePcDeviceFinder_t::CreateDevice(const std::wstring& name, const std::wstring& descriptionPath) {
  return GetFinderBackEnds().makeMobilePc(name, descriptionPath);
}

void SymbianDeviceFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) {
  const auto phones = GetFinderBackEnds().phoneIds();
  if (!phones) return;
  for (const std::wstring& id : *phones) {
    try {
      Append(devices, [&] { return GetFinderBackEnds().makePhone(id); });
    } catch (const InvalidKorvexDeviceFile_t&) {
    } catch (const sym::Exception_t&) {
    }
  }
}

}  // namespace kdx
