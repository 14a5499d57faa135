#pragma once
// Erase Korvex Storage Card: the setup dialog (template 208) in which the
// user picks the programmer through the chooser and confirms, and the modal
// progress dialog (template 5884) that runs the erase worker. A declined
// warning, a failure or Abort leaves the setup dialog open for another try;
// a finished erase closes it after the user's OK.

#include <memory>
#include <string>

#include "dialogs/VD_UsbEraseThread.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_UiThread.h"
#include "tui/TUI_ProgressDlg.h"

namespace vd {

class UsbSettingsDialog_t;

class UsbEraseDialog_t : public tui::ProgressDlg_t {
 public:
  static constexpr unsigned kTextErasing = 9042;

  UsbEraseDialog_t(const std::wstring& displayName, const std::wstring& devicePath);
  ~UsbEraseDialog_t() override;

  void OnInitDialog() override;
  void StopWorker() override;

 private:
  UsbEraseThread_t::Params_t m_params;
  std::unique_ptr<afx::UiThread_t> m_worker;
};

class UsbCardProgrammerEraseDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 208;
  static constexpr int kIdPlaceholder = 1395;
  static constexpr unsigned kTextErase = 9043;
  static constexpr unsigned kTextTitle = 9044;

  UsbCardProgrammerEraseDialog_t();

  void OnInitDialog() override;
  UsbSettingsDialog_t& GetChooser() { return *m_chooser; }

 private:
  void BuildControls();
  void OnOk();
  void EnableOk();

  // A child window of the dialog, destroyed with it.
  UsbSettingsDialog_t* m_chooser = nullptr;
  bool m_created = false;
};

// The Utilities command.
void RunEraseCardDialog();

}  // namespace vd
