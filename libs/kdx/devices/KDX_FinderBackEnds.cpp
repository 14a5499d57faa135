#include "kdx/devices/KDX_FinderBackEnds.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "iou/IOU_FindDevices.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_Palm.h"
#include "kdx/devices/KDX_PocketPD.h"
#include "kdx/devices/KDX_SymbianDevice.h"
#include "kdx/devices/KDX_WindowsMobileDevice.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_Libraries.h"
#include "plm/PLM_Utilities.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_Rapi.h"
#include "sym/SYM_Exception.h"
#include "sym/SYM_NokiaApi.h"
#include "usb/USB_AvtnCard.h"
#include "usb/USB_EzUsbDevice.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"

namespace kdx {

namespace {

// Found, and read by the description factory; the reader is dropped at once.
bool DescriptionOpens(const std::wstring& path) {
  try {
    if (!win::FoundFile_t(path).IsFound()) return false;
    KorvexDeviceFileFactory_t().Create(path);
    return true;
  } catch (const InvalidKorvexDeviceFile_t&) {
  } catch (const win::Error_t&) {
  }
  return false;
}

// The HotSync users, or nothing when the desktop libraries do not load.
std::optional<std::vector<std::wstring>> PalmUsers() {
  try {
    plm::Libraries_t libraries;
    std::vector<std::wstring> names;
    for (const auto& [name, id] : plm::GetUsers()) names.push_back(name);
    return names;
  } catch (const plm::Exception_t&) {
    return std::nullopt;
  }
}

// The phones that carry a description, or nothing when the connectivity
// library does not load; a failed search finds no phone.
std::optional<std::vector<std::wstring>> PhoneIds() {
  if (!sym::NokiaApi_t::IsLibraryPresent()) return std::nullopt;
  try {
    return sym::NokiaApi_t::Instance().FindDevices();
  } catch (const sym::Exception_t&) {
    return std::vector<std::wstring>();
  }
}

// The handheld's connection held while the finder searches it.
class HandheldRemoteApi_t : public RemoteApiIntf_t {
 public:
  bool FileExists(const std::wstring& path) override {
    ppd::FoundFile_t found;
    found.FindFirst(path);
    return found.IsFound();
  }

 private:
  ppd::ConnectionUse_t m_use;
};

// Without a handheld folder set nothing is asked of the remote API; a
// connection that does not open finds no handheld.
std::unique_ptr<RemoteApiIntf_t> OpenRemoteApi() {
  if (&ppd::GetRapi() == &ppd::GetFolderRapi() && ppd::GetFolderRapi().Root().empty()) return nullptr;
  try {
    return std::make_unique<HandheldRemoteApi_t>();
  } catch (const ppd::Exception_t&) {
    return nullptr;
  }
}

FinderBackEnds_t ProgramBackEnds() {
  FinderBackEnds_t b;
  b.usbDevicePaths = [] { return iou::FindDevices(); };
  b.dataCardProgrammers = [](thr::CancelRequested_t& cancel) { return usb::FindDataCardProgrammers(cancel); };
  b.aviationCardProgrammers = [](thr::CancelRequested_t& cancel) {
    return usb::FindAviationDataCardProgrammers(cancel);
  };
  b.readAviationCardUnitId = [](const std::wstring& deviceName) {
    thr::CancelRequestedFunctor_t cancel;
    usb::AvtnNandDataCard_t card(cancel, deviceName);
    return card.GetUnitId();
  };
  b.palmUsers = PalmUsers;
  b.openRemoteApi = OpenRemoteApi;
  b.phoneIds = PhoneIds;
  b.descriptionOpens = DescriptionOpens;
  b.makePalm = [](const std::wstring& userName) -> Device_t* {
    return new Palm_t(userName, GetCapabilitiesFinders());
  };
  b.makeWindowsMobile = [](const std::wstring& descriptionPath) -> Device_t* {
    return new WindowsMobileDevice_t(descriptionPath);
  };
  b.makePocketPc = []() -> Device_t* { return new PocketPD_t(GetCapabilitiesFinders()); };
  b.makeMassStorage = [](const std::wstring& root, const std::wstring& name,
                         const std::wstring& descriptionPath) -> Device_t* {
    return new KorvexMassStorage_t(root, name, descriptionPath, KorvexDeviceFileFactory_t());
  };
  b.makeMobilePc = [](const std::wstring& name, const std::wstring& descriptionPath) -> Device_t* {
    return new KorvexMassStorage_t(name, descriptionPath, KorvexDeviceFileFactory_t());
  };
  b.makePhone = [](const std::wstring& serialNumber) -> Device_t* { return new SymbianDevice_t(serialNumber); };
  return b;
}

FinderBackEnds_t& Current() {
  static FinderBackEnds_t current = ProgramBackEnds();
  return current;
}

template <class F>
void Fill(F& member, const F& fallback) {
  if (!member) member = fallback;
}

}  // namespace

const FinderBackEnds_t& GetFinderBackEnds() { return Current(); }

FinderBackEnds_t SetFinderBackEnds(FinderBackEnds_t b) {
  const FinderBackEnds_t own = ProgramBackEnds();
  Fill(b.usbDevicePaths, own.usbDevicePaths);
  Fill(b.dataCardProgrammers, own.dataCardProgrammers);
  Fill(b.aviationCardProgrammers, own.aviationCardProgrammers);
  Fill(b.readAviationCardUnitId, own.readAviationCardUnitId);
  Fill(b.palmUsers, own.palmUsers);
  Fill(b.openRemoteApi, own.openRemoteApi);
  Fill(b.phoneIds, own.phoneIds);
  Fill(b.descriptionOpens, own.descriptionOpens);
  Fill(b.makePalm, own.makePalm);
  Fill(b.makeWindowsMobile, own.makeWindowsMobile);
  Fill(b.makePocketPc, own.makePocketPc);
  Fill(b.makeMassStorage, own.makeMassStorage);
  Fill(b.makeMobilePc, own.makeMobilePc);
  Fill(b.makePhone, own.makePhone);
  return std::exchange(Current(), std::move(b));
}

}  // namespace kdx
