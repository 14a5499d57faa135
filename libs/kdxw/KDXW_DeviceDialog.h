#pragma once
// The device chooser that the application's device dialogs embed (template
// 8413): the list of connected devices that can do what the host asks for,
// "Find Device", and below them the chosen device's options window. It
// searches by itself 50 ms after it is shown; what it lists and chooses is
// the device chooser's (KDX_DeviceChooser.h).

#include <memory>

#include <wx/timer.h>

#include "afx/AFX_ToolBar.h"
#include "kdx/devices/KDX_DeviceChooser.h"
#include "tui/TUI_MessageBox.h"

class wxComboBox;

namespace kdx {

class DeviceDialog_t : public afx::EmbeddedDialog_t, private DeviceChooserViewIntf_t {
 public:
  static constexpr unsigned kTemplateId = 8413;
  static constexpr int kIdGroup = 8417;
  static constexpr int kIdText = 8418;
  static constexpr int kIdFindDevice = 8415;
  static constexpr int kIdLabel = 8440;
  static constexpr int kIdDevices = 8414;
  static constexpr int kIdOptionsPlace = 8416;
  static constexpr unsigned kFirstSearchDelay = 50;

  DeviceDialog_t(wxWindow* host, const TransferKinds_t& kinds, const glo::Optional_t<std::uint32_t>& unitId = {});
  DeviceDialog_t(wxWindow* host, TransferKind_t kind, const glo::Optional_t<std::uint32_t>& unitId = {});
  ~DeviceDialog_t() override;

  // Takes the place of the host's placeholder and starts the first search's
  // timer.
  void CreateInPlace(int placeholderId);

  void AddListener(DeviceDialogListener_t* listener);
  Device_t* GetSelectedDevice() const;
  // "LastDevice" becomes the selected device's name.
  void RememberSelectedDevice();
  virtual bool IsDeviceUsable(Device_t* device);
  virtual glo::SmartPtr_t<Finders_t> CreateFinders(bool quickSearch);
  DeviceChooser_t& GetChooser();

 private:
  class Chooser_t;
  void BuildControls();
  void OnTimer(wxTimerEvent& event);

  void SetEntries(const std::vector<std::wstring>& names) override;
  void Select(int index) override;
  void EnableList(bool enable) override;
  void EnableFindButton(bool enable) override;
  void FitDropDown() override;
  ChooserSize_t GetOptionsPlace() override;
  ChooserSize_t ShowOptions(Device_t& device, const TransferKinds_t& kinds) override;
  void HideOptions(Device_t& device, const TransferKinds_t& kinds) override;
  ChooserSize_t GetSize() override;
  void SetSize(const ChooserSize_t& size) override;
  void RepaintText() override;
  tui::MessageBoxIntf_t& GetMessages() override { return m_messages; }
  void ShowMessage(const std::wstring& text) override;

  std::unique_ptr<Chooser_t> m_chooser;
  wxComboBox* m_devices = nullptr;
  wxTimer m_timer;
  tui::MessageBox_t m_messages;
};

}  // namespace kdx
