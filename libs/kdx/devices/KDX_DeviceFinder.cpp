#include "kdx/devices/KDX_DeviceFinder.h"

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

namespace {

constexpr const char* kSource = "KDX_DeviceFinder";
constexpr unsigned kTextMissingFile = 8449;
constexpr unsigned kTextCommunicationError = 5793;
constexpr unsigned kTextUnusableDescription = 8445;
constexpr unsigned kExclamation = 48;

}  // namespace

DeviceFinder_t::DeviceFinder_t() : m_devices(std::make_unique<DeviceList_t>()) {}

DeviceFinder_t::~DeviceFinder_t() { Clear(); }

void DeviceFinder_t::Clear() noexcept {
  if (!m_devices) return;
  for (Device_t* device : *m_devices) {
    try {
      delete device;
    } catch (...) {
    }
  }
  m_devices->clear();
}

const DeviceList_t& DeviceFinder_t::GetDevices() const {
  glo::Assert(m_devices != nullptr, kSource, __LINE__);
  return *m_devices;
}

void DeviceFinder_t::Find(const glo::SmartPtr_t<Finders_t>& finders, tui::MessageBoxIntf_t& messages, bool clear) {
  glo::Assert(m_devices != nullptr, kSource, __LINE__);
  glo::Assert(finders.Get() != nullptr, kSource, __LINE__);
  if (clear) Clear();
  for (FinderIntf_t* finder : finders->GetFinders()) finder->Reset();
  for (FinderIntf_t* finder : finders->GetFinders()) {
    try {
      finder->Find(*m_devices, messages);
    } catch (const fil::FileNotFound_t& missing) {
      messages.Show(win::ResourceString_t(kTextMissingFile, kSource, __LINE__)
                        .FormatArgs({missing.GetFileName()}, kSource, __LINE__),
                    0);
    } catch (const glo::Exception_t&) {
      messages.Show(win::ResourceString_t(kTextCommunicationError, kSource, __LINE__).Get(), 0);
    }
  }
  Drives_t& drives = Drives_t::Instance();
  drives.ScanIfNeeded();
  for (const auto& [root, name] : drives.Get(Drives_t::kInvalid)) {
    messages.Show(
        win::ResourceString_t(kTextUnusableDescription, kSource, __LINE__).FormatArgs({name}, kSource, __LINE__),
        kExclamation);
    std::unique_ptr<Device_t> device(new RemovableMedia_t(root, name));
    m_devices->push_back(device.get());
    device.release();
  }
}

}  // namespace kdx
