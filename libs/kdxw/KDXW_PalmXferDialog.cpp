/*
 * Shows the Palm device's storage-location panel inside a parent window and runs a Palm transfer
 * behind a modal progress dialog. InstallPalmWindows registers one object through which the device
 * side creates both. The dialog starts its thread from OnInitDialog, once the base class has set
 * the window up, and the thread talks back through proxies on the dialog's access point window. On
 * the way out the thread is stopped before the access point is ended, so that order must stay.
 */
#include "kdxw/KDXW_PalmXferDialog.h"

#include <optional>
#include <string>
#include <vector>

#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_Palm.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "tui/TUI_MessageBox.h"
#include "win/WIN_StructuredException.h"

namespace kdx {

namespace {

constexpr int kIddStorageLocations = 8411;
constexpr int kIdcStorageLocations = 8412;

class PalmOptions_t : public PalmOptionsWindowIntf_t {
 public:
  PalmOptions_t(wxWindow* parent, const std::vector<std::wstring>& entries, std::size_t selected)
      : m_panel(new wxPanel(parent, kIddStorageLocations)) {
    // A null result means no template was loaded, and the layout is built here in dialog units. A
    // loaded template brings its own controls, which must include a list box with id 8412.
    if (afx::LoadPackTemplate(m_panel, kIddStorageLocations) == nullptr) {
      const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*m_panel, r); };
      const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*m_panel, r); };
      m_panel->SetClientSize(size({0, 0, 156, 80}));
      const afx::DlgRect_t label{7, 7, 142, 8}, list{7, 18, 142, 55};
      new wxStaticText(m_panel, wxID_ANY, "Storage Location:", at(label), size(label));
      new wxListBox(m_panel, kIdcStorageLocations, at(list), size(list), 0, nullptr, wxLB_SINGLE);
    }
    m_list = dynamic_cast<wxListBox*>(m_panel->FindWindow(kIdcStorageLocations));
    // The cast also gives null when the control exists but is not a list box, so a template with
    // the wrong class under this id ends here too.
    if (m_list == nullptr)
      throw glo::Exception_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(kIdcStorageLocations));
    for (const std::wstring& entry : entries) m_list->Append(entry);
    // An index past the end selects nothing: with three entries, 2 marks the last one and 3 leaves
    // the list without a selection.
    if (selected < entries.size()) m_list->SetSelection(static_cast<int>(selected));
  }
  // The parent destroys the panel when it goes first.
  ~PalmOptions_t() override = default;

  wxWindow* GetWindow() override { return m_panel; }
  // Gives the entry's text, not its index, and nullopt while nothing is selected.
  std::optional<std::wstring> GetSelection() const override {
    const int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND) return std::nullopt;
    return m_list->GetString(static_cast<unsigned>(selected)).ToStdWstring();
  }

 private:
  // Neither pointer is owned: both windows belong to the parent's window tree.
  wxPanel* m_panel;
  wxListBox* m_list = nullptr;
};

class PalmWindows_t : public PalmWindowsIntf_t {
 public:
  std::unique_ptr<PalmOptionsWindowIntf_t> CreateOptions(wxWindow* parent, const std::vector<std::wstring>& entries,
                                                         std::size_t selected) override {
    return std::make_unique<PalmOptions_t>(parent, entries, selected);
  }
  // Blocks until the dialog closes. The dialog is local, so its destructor stops the worker before
  // the caller gets the result.
  int RunSendDialog(const PalmXferThread_t::Params_t& params) override {
    PalmXferDialog_t dialog(params);
    return dialog.DoModal();
  }
  tui::MessageBoxIntf_t& GetMessageBox() override { return m_messages; }

 private:
  tui::MessageBox_t m_messages;
};

}  // namespace

PalmXferDialog_t::PalmXferDialog_t(const PalmXferThread_t::Params_t& params)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress), m_params(params) {}

PalmXferDialog_t::~PalmXferDialog_t() {
  // The stop goes before the dialog's end of the access point (as on
  // Abort): a worker still calling the dialog fails and ends as stopped.
  StopWorker();
  EndTarget();
}

void PalmXferDialog_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  // Zero is the sending direction; any other value gets the receiving title.
  SetTitle(TransferText(m_params.direction == 0 ? kIdsSendingTo : kIdsReceivingFrom));
  // The thread gets its own copy, so it does not read m_params while the dialog is being
  // destroyed.
  auto params = std::make_shared<PalmXferThread_t::Params_t>(m_params);
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->Start(
      [](afx::UiThreadContext_t& context) -> unsigned {
        win::InstallSeTranslator();
        // The type named here must be the one passed to Start below.
        const auto* workerParams = context.GetUserData<PalmXferThread_t::Params_t>();
        glo::Assert(workerParams != nullptr, __FILE__, __LINE__);
        return PalmXferThread_t::ThreadMain(*workerParams, context.GetAccessPoint(), context.GetStopEvent(),
                                            MakeProxyTransferUi());
      },
      GetAccessPointWindow(), dio::WM_ACCESS_POINT, params, false);
}

// The destructor calls this as well, with m_worker still null if the dialog never opened.
void PalmXferDialog_t::StopWorker() { StopAndReleaseWorker(m_worker); }

void InstallPalmWindows() { SetPalmWindows(std::make_shared<PalmWindows_t>()); }

}  // namespace kdx
