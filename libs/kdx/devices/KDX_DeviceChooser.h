#pragma once
// What the embedded device dialog decides, without its windows: the search
// (quick the first time, thorough after), which devices are listed and which
// is chosen, the room the chosen device's options window needs and the
// listeners that are told of every change. The dialog carries it out through
// the view.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/devices/KDX_DeviceFinder.h"
#include "kdx/core/KDX_Kinds.h"

namespace tui {
class MessageBoxIntf_t;
}

namespace kdx {

class DeviceDialogListener_t {
 public:
  virtual ~DeviceDialogListener_t() = default;
  virtual void OnDeviceSelectionChanged() = 0;
};

struct ChooserSize_t {
  int width = 0;
  int height = 0;
  friend bool operator==(const ChooserSize_t&, const ChooserSize_t&) = default;
};

// The dialog's windows as the chooser drives them.
class DeviceChooserViewIntf_t {
 public:
  virtual ~DeviceChooserViewIntf_t() = default;
  // Replaces the list's entries, in this order.
  virtual void SetEntries(const std::vector<std::wstring>& names) = 0;
  // -1: none.
  virtual void Select(int index) = 0;
  virtual void EnableList(bool enable) = 0;
  virtual void EnableFindButton(bool enable) = 0;
  // The drop-down as wide as its longest entry needs.
  virtual void FitDropDown() = 0;
  // The place of the options windows (control 8416).
  virtual ChooserSize_t GetOptionsPlace() = 0;
  // Shows the device's options window below the place: its size.
  virtual ChooserSize_t ShowOptions(Device_t& device, const TransferKinds_t& kinds) = 0;
  virtual void HideOptions(Device_t& device, const TransferKinds_t& kinds) = 0;
  virtual ChooserSize_t GetSize() = 0;
  virtual void SetSize(const ChooserSize_t& size) = 0;
  virtual void RepaintText() = 0;
  // The messages of the search, and the OK box with the product name.
  virtual tui::MessageBoxIntf_t& GetMessages() = 0;
  virtual void ShowMessage(const std::wstring& text) = 0;
};

class DeviceChooser_t : public glo::NonCopyable_t {
 public:
  DeviceChooser_t(const TransferKinds_t& kinds, const glo::Optional_t<std::uint32_t>& unitId);
  virtual ~DeviceChooser_t();

  // The view lives as long as the chooser.
  void Attach(DeviceChooserViewIntf_t& view) { m_view = &view; }
  // The dialog's size when it opened; the list and the button wait for the
  // first search.
  void Open(const ChooserSize_t& openingSize);
  // The first search (the dialog's timer).
  void OnFirstSearch();
  // "Find Device": a thorough search, explained when nothing is listed.
  void OnFindDevice();
  void OnSelectionChanged(int index);

  // Told at once and after every change.
  void AddListener(DeviceDialogListener_t* listener);
  void RemoveListener(DeviceDialogListener_t* listener) { m_listeners.erase(listener); }
  Device_t* GetSelectedDevice() const;
  // The selected device's name becomes "LastDevice".
  void RememberSelectedDevice();
  virtual bool IsDeviceUsable(Device_t* device);
  virtual glo::SmartPtr_t<Finders_t> CreateFinders(bool quickSearch);

  const TransferKinds_t& GetKinds() const { return m_kinds; }
  bool HasSearched() const { return m_searched; }
  int GetSelection() const { return m_selection; }
  const std::vector<Device_t*>& GetListed() const { return m_listed; }
  // The number of devices the finders found.
  std::size_t Refresh();

 private:
  DeviceChooserViewIntf_t& View() const;

  DeviceFinder_t m_finder;
  TransferKinds_t m_kinds;
  glo::Optional_t<std::uint32_t> m_unitId;
  glo::Optional_t<ChooserSize_t> m_openingSize;
  bool m_searched = false;
  std::set<DeviceDialogListener_t*> m_listeners;
  std::vector<Device_t*> m_listed;
  int m_selection = -1;
  int m_shownOptions = -1;
  DeviceChooserViewIntf_t* m_view = nullptr;
};

}  // namespace kdx
