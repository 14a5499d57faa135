/*
 * Runs a receiver's transfer behind a progress dialog and acts on the turn-off box when it is
 * done. OnInitDialog starts the worker, which reaches the dialog through the access point;
 * ShowDone follows a completed transfer and StopWorker is the way out. These two share
 * m_turnedOff, so that the second does not repeat the first one's command. The baud rate window is
 * independent of the dialog and is handed out through MakeBaudRateOptions.
 */
#include "kdxw/KDXW_GpsXferDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <utility>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

namespace {

// The program's own layout of template 5807, in dialog units.
constexpr afx::DlgRect_t kTurnOffRect{7, 56, 121, 8};
constexpr int kGpsDialogWidth = 249;
constexpr int kGpsDialogHeight = 70;
// What the done state takes off the window's height: the box and the
// margin below it.
constexpr int kTurnOffRoom = 70 - 56;

class BaudRateOptions_t : public BaudRateOptionsIntf_t {
 public:
  BaudRateOptions_t(wxWindow* parent, const std::vector<std::wstring>& rates, const std::wstring& setting) {
    m_panel = new wxPanel(parent, wxID_ANY);
    if (afx::LoadPackTemplate(m_panel, kIddBaudRateOptions) == nullptr) {
      m_panel->SetClientSize(afx::DlgSize(*m_panel, {0, 0, 142, 25}));
      new wxStaticText(m_panel, wxID_ANY, L"Baud Rate:", afx::DlgPos(*m_panel, {0, 2, 37, 8}),
                       afx::DlgSize(*m_panel, {0, 2, 37, 8}));
      new wxChoice(m_panel, kIdcBaudRates, afx::DlgPos(*m_panel, {41, 0, 100, 69}),
                   afx::DlgSize(*m_panel, {41, 0, 100, 12}));
      new wxStaticText(m_panel, wxID_ANY, L"If errors occur, use a lower baud rate.",
                       afx::DlgPos(*m_panel, {0, 16, 123, 9}), afx::DlgSize(*m_panel, {0, 16, 123, 9}));
    }
    m_list = dynamic_cast<wxChoice*>(afx::GetDlgItem(m_panel, kIdcBaudRates));
    glo::Assert(m_list != nullptr, __FILE__, __LINE__);
    for (const std::wstring& rate : rates) m_list->Append(rate);
    // The saved rate's own item, else the first (the fastest).
    const int found = m_list->FindString(setting, true);
    // With the rates 115200, 57600 and 9600, the setting 9600 selects row 2, and a setting that is
    // not among them selects row 0.
    m_list->SetSelection(found == wxNOT_FOUND ? 0 : found);
  }
  ~BaudRateOptions_t() override {
    // The parent may have taken the window with it already.
    if (m_panel && !m_panel->IsBeingDeleted()) m_panel->Destroy();
  }
  wxWindow* GetWindow() override { return m_panel; }
  std::optional<std::wstring> GetSelection() const override {
    const int selected = m_list->GetSelection();
    // wxNOT_FOUND is -1 and would become a huge row number in the unsigned cast below, so it
    // leaves first.
    if (selected == wxNOT_FOUND) return std::nullopt;
    return m_list->GetString(static_cast<unsigned>(selected)).ToStdWstring();
  }

 private:
  // The wx parent owns the window while the caller owns this object, and either may go first. The
  // weak reference turns null when the window is deleted, which the destructor relies on; m_list
  // has no such guard and is valid only while the panel lives.
  wxWeakRef<wxPanel> m_panel;
  wxChoice* m_list = nullptr;
};

}  // namespace

std::unique_ptr<BaudRateOptionsIntf_t> MakeBaudRateOptions(wxWindow* parent, const std::vector<std::wstring>& rates,
                                                           const std::wstring& setting) {
  return std::make_unique<BaudRateOptions_t>(parent, rates, setting);
}

GpsXferDialog_t::GpsXferDialog_t(const GpsXferParams_t& params)
    : tui::ProgressDlg_t(nullptr, 0, false, kIddGpsTransfer), m_params(params) {
  m_turnOffBox = dynamic_cast<wxCheckBox*>(FindWindow(kIdcTurnOff));
  if (m_turnOffBox == nullptr) {
    // No pack template: the program's own layout, with the box below the
    // progress dialog's controls.
    SetClientSize(ConvertDialogToPixels(wxSize(kGpsDialogWidth, kGpsDialogHeight)));
    m_turnOffBox = new wxCheckBox(this, kIdcTurnOff, L"&Turn off GPS after each transfer",
                                  afx::DlgPos(*this, kTurnOffRect), afx::DlgSize(*this, kTurnOffRect));
  }
}

// Uses StopThread, not StopWorker, so destruction by itself neither saves the box nor turns the
// receiver off.
GpsXferDialog_t::~GpsXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopThread();
  EndTarget();
}

void GpsXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(TransferText(m_params.direction == 0 ? kIdsSendingTo : kIdsReceivingFrom));
  SetItemText(tui::kIdcText2, L"");
  m_turnOffBox->SetValue(GetDeviceSettings().turnOff.Get());
  // The worker gets a copy under shared ownership, so what it reads does not depend on the
  // dialog's own member.
  auto params = std::make_shared<GpsXferParams_t>(m_params);
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->SetStopLimit(m_stopLimit);
  // The lambda captures nothing of the dialog, because it runs on the worker's thread; parameters,
  // access point and stop event all come from the context.
  m_worker->Start(
      [](afx::UiThreadContext_t& context) -> unsigned {
        win::InstallSeTranslator();
        const auto* workerParams = context.GetUserData<GpsXferParams_t>();
        glo::Assert(workerParams != nullptr, __FILE__, __LINE__);
        return GpsXferThread_t::ThreadMain(*workerParams, context.GetAccessPoint(), context.GetStopEvent(),
                                           MakeProxyTransferUi());
      },
      GetAccessPointWindow(), dio::WM_ACCESS_POINT, params, false);
}

void GpsXferDialog_t::ShowDone() {
  tui::ProgressDlg_t::ShowDone();
  // The same number of pixels comes off the window's height and the box's position, so the box
  // keeps its distance from the bottom edge. The size is read after the base class has set its
  // done state.
  const int room = ConvertDialogToPixels(wxSize(0, kTurnOffRoom)).GetHeight();
  const wxSize client = GetClientSize();
  SetClientSize(client.GetWidth(), client.GetHeight() - room);
  const wxPoint at = m_turnOffBox->GetPosition();
  m_turnOffBox->Move(at.x, at.y - room);
  if (m_turnOffBox->GetValue() && !m_turnedOff) {
    // Set before the call, so a turn-off that throws is not tried again by StopWorker.
    m_turnedOff = true;
    TurnOffDevice();
  }
}

void GpsXferDialog_t::StopWorker() {
  // After an abort IsDone is false, and the box is neither saved nor obeyed. m_dismissed limits
  // this block to the first call, as StopWorker can be called more than once.
  if (IsDone() && !m_dismissed) {
    m_dismissed = true;
    const bool turnOff = m_turnOffBox->GetValue();
    // Saved ahead of the turn-off, so the user's choice is kept even if that fails.
    GetDeviceSettings().turnOff.Set(turnOff);
    if (turnOff && !m_turnedOff) {
      m_turnedOff = true;
      TurnOffDevice();
    }
  }
  // Outside the condition, so an aborted transfer's worker is stopped too.
  StopThread();
}

void GpsXferDialog_t::StopThread() { StopAndReleaseWorker(m_worker); }

void GpsXferDialog_t::TurnOffDevice() { TurnOffReceiver(m_params); }

}  // namespace kdx
