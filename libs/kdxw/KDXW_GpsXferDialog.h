#pragma once
// The transfer dialog of the receivers on the link protocol (template 5807,
// serial and USB alike): a progress dialog that starts the receivers' worker
// when it opens, with the box "Turn off GPS after each transfer" below. A
// completed transfer with the box ticked turns the receiver off at once; a
// box ticked only afterwards turns it off when the dialog is dismissed, and
// then the box's state is saved. Also the serial receiver's options window
// (template 8409).

#include <memory>

#include "afx/AFX_UiThread.h"
#include "kdx/devices/KDX_GpsXferThread.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "tui/TUI_ProgressDlg.h"

class wxCheckBox;

namespace kdx {

inline constexpr unsigned kIddGpsTransfer = 5807;
inline constexpr int kIdcTurnOff = 5851;
inline constexpr unsigned kIddBaudRateOptions = 8409;
inline constexpr int kIdcBaudRates = 8410;

class GpsXferDialog_t : public tui::ProgressDlg_t {
 public:
  explicit GpsXferDialog_t(const GpsXferParams_t& params);
  ~GpsXferDialog_t() override;

  void OnInitDialog() override;
  // The done state, then the box moves up to the shortened window's edge
  // and, when ticked, the receiver is turned off.
  void ShowDone() override;
  // On the way out: after a completed transfer the box is saved and a
  // receiver not yet turned off is turned off when the box asks for it.
  void StopWorker() override;
  // How long a stop waits for the worker (3000 milliseconds unless changed).
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }

  wxCheckBox* GetTurnOffBox() const { return m_turnOffBox; }
  // The database sent, or the device's one received into.
  const vdb::Database_t* GetDatabase() const { return m_params.database.get(); }
  bool WasTurnedOff() const { return m_turnedOff; }

 protected:
  // One command 8 on a link of its own; an unreachable unit is passed over.
  virtual void TurnOffDevice();

 private:
  void StopThread();

  GpsXferParams_t m_params;
  std::unique_ptr<afx::UiThread_t> m_worker;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
  wxCheckBox* m_turnOffBox = nullptr;
  bool m_turnedOff = false;
  bool m_dismissed = false;
};

// The options window of template 8409 over the rates.
std::unique_ptr<BaudRateOptionsIntf_t> MakeBaudRateOptions(wxWindow* parent, const std::vector<std::wstring>& rates,
                                                           const std::wstring& setting);

}  // namespace kdx
