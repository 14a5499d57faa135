#pragma once
// The card programmer chooser (template 8352): a child dialog that lists the
// connected USB data-card programmers by display name, keeps the device path
// of the chosen one, refreshes the list on demand and tells its parent after
// every refill (an EVT_USB_PROGRAMMERS_REFILLED command event with its id,
// 8352). Saving refuses a programmer that has gone away (message 8300).

#include <wx/event.h>

#include <string>
#include <utility>
#include <vector>

#include "afx/AFX_ToolBar.h"

class wxChoice;

namespace vd {

wxDECLARE_EVENT(EVT_USB_PROGRAMMERS_REFILLED, wxCommandEvent);

class UsbSettingsDialog_t : public afx::EmbeddedDialog_t {
 public:
  static constexpr unsigned kTemplateId = 8352;
  static constexpr int kIdGroup = 8353;
  static constexpr int kIdList = 8350;
  static constexpr int kIdRefresh = 8351;
  static constexpr unsigned kTextNotAvailable = 8300;

  UsbSettingsDialog_t(wxWindow* parent, unsigned templateId, const std::wstring& devicePath);

  // Puts the chooser in place of the parent's placeholder, gives it its
  // template id as window id and fills the list.
  void Create(int placeholderId);
  void Refresh();
  // The display text of the selected programmer; empty without one.
  std::wstring GetSelectedName() const;
  const std::wstring& GetDevicePath() const { return m_devicePath; }
  bool HasProgrammers() const { return !m_programmers.empty(); }
  // Saving: the selection becomes the chosen path; a chosen programmer that
  // does not open is told (8300) and refuses the save.
  bool TransferDataFromWindow() override;

 private:
  void BuildControls();
  void OnSelectionChanged();
  int SelectPath(const std::wstring& path);

  wxChoice* m_list = nullptr;
  std::wstring m_devicePath;
  // (display name, device path) in the list's order.
  std::vector<std::pair<std::wstring, std::wstring>> m_programmers;
};

}  // namespace vd
