#pragma once
// Runs a finder list and keeps the devices found until the next search or its
// own end. A finder that fails is reported and the search goes on; drives
// whose device description cannot be used are listed last as plain
// removable media.

#include <memory>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devices/KDX_FinderList.h"

namespace tui {
class MessageBoxIntf_t;
}

namespace kdx {

class DeviceFinder_t : public glo::NonCopyable_t {
 public:
  DeviceFinder_t();
  ~DeviceFinder_t();

  // clear: the devices of the last search are deleted first.
  void Find(const glo::SmartPtr_t<Finders_t>& finders, tui::MessageBoxIntf_t& messages, bool clear);
  // In the order the finders appended them.
  const DeviceList_t& GetDevices() const;

 private:
  void Clear() noexcept;

  std::unique_ptr<DeviceList_t> m_devices;
};

}  // namespace kdx
