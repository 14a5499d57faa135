/*
 * Shows the one update on offer and, when the user agrees, downloads and places its installer. The
 * constructor builds the controls and binds the events, OnInitDialog registers the controls for
 * resizing and fills in the texts, and OnOK saves the user's work before calling Install. The
 * modal result does not tell whether anything was installed: m_installed is set only at the very
 * end of Install, and an exception on the way is kept in m_failure. Layout work waits for
 * m_initialised, because size events can arrive before the controls are registered.
 */
#include "updw/UPDW_SoftwareUpdatesDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_TimeSpan.h"
#include "net/NET_BinaryDownloader.h"
#include "netw/NETW_HttpXferDialog.h"
#include "upd/UPD_Installer.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceString.h"

namespace upd {

namespace {

constexpr unsigned kIdsTitle = 9802, kIdsInformation = 9811, kIdsQuestion = 9812, kIdsDownloadTitle = 9830,
                   kIdsChangesLabel = 9820;
// A 56k modem's rate, in bytes a second.
constexpr std::uint64_t kModemBytesPerSecond = 4608;

std::wstring DialogText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
std::wstring DialogFormat(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// Needs a list with at least one entry, since front() of an empty one is undefined. The dialog's
// constructor asserts this; a direct caller of GetInformationText has to see to it.
const AvailableUpdate_t& Offered(const UpdateAvailability_t& outcome) {
  return outcome.GetUpdates().GetList().front();
}

}  // namespace

std::wstring ToDialogLineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 8);
  for (wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

std::wstring GetInformationText(const UpdateAvailability_t& outcome) {
  const AvailableUpdate_t& update = Offered(outcome);
  const std::uint64_t bytes = update.GetSizeBytes();
  // The division is done in whole numbers before the cast, so fractions of a second are dropped:
  // 1,000,000 bytes / 4608 gives 217 seconds, and fewer than 4608 bytes give 0.
  const glo::TimeSpan_t estimate(static_cast<double>(bytes / kModemBytesPerSecond));
  return DialogFormat(kIdsInformation, {outcome.GetProductName(), update.version.GetText(), win::FormatFileSize(bytes),
                                  estimate.FormatDuration(true)});
}

SoftwareUpdatesDialog_t::SoftwareUpdatesDialog_t(const UpdateAvailability_t& outcome,
                                                 SaveAllModifiedFunction_t saveAllModified, wxWindow* parent)
    : afx::Dialog_t(kIddSoftwareUpdates, win::GetSettingsKey(), L"SoftwareUpdatesDialog", parent,
                    wxString(DialogText(kIdsTitle)), wxCAPTION | wxRESIZE_BORDER),
      m_outcome(outcome),
      m_saveAllModified(std::move(saveAllModified)) {
  // The check never offers more than one build.
  glo::Assert(m_outcome.GetUpdates().GetList().size() == 1, "UPD_SoftwareUpdatesDialog", 43);
  BuildControls();
  SetEscapeId(win::kIdCancel);
  // With no affirmative id, wxWidgets does not apply its own validate-and-close handling to a
  // button; Yes is left to the binding below and OnOK.
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, win::kIdOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(win::kIdCancel); }, win::kIdCancel);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    // EndModal may only be called while the modal loop runs. The event is not skipped, so closing
    // the window counts as No.
    if (IsModal()) EndModal(win::kIdCancel);
  });
  // Bound after the base's handler, so it runs first: the anchors, then the
  // grip in the corner.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Before OnInitDialog has finished, the event is passed on to the base's handler. Afterwards
    // it is consumed here, so the layout is not done a second time by the base.
    if (!m_initialised) {
      event.Skip();
      return;
    }
    const wxSize client = GetClientSize();
    LayOutControls(afx::Size_t{client.GetWidth(), client.GetHeight()});
  });
}

SoftwareUpdatesDialog_t::~SoftwareUpdatesDialog_t() = default;

// A language pack's template when it has one, else the English layout, in
// dialog units.
void SoftwareUpdatesDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kIddSoftwareUpdates) != nullptr) {
    for (int id : {int(kIdcUpdateInformation), int(kIdcChangesLabel), int(kIdcChangeDescription),
                   int(kIdcUpdateQuestion), int(win::kIdOk), int(win::kIdCancel)})
      afx::GetDlgItem(this, id);
    return;
  }
  // Both helpers take dialog units and convert them for this window, so the layout follows the
  // dialog's font.
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 226, 188}));
  // Each entry is left, top, width, height. The wide controls end at 7 + 213 = 220 of 226 units;
  // Yes ends at 57 + 53 = 110, three units before No at 113; the buttons end at 170 + 15 = 185 of
  // 188.
  const afx::DlgRect_t information{7, 6, 213, 33}, label{7, 45, 213, 8}, changes{7, 55, 213, 88},
      question{7, 146, 213, 16}, yes{57, 170, 53, 15}, no{113, 170, 53, 15};
  // The controls are created with new and not deleted here: wxWidgets destroys child windows
  // together with their parent.
  new wxTextCtrl(this, kIdcUpdateInformation, wxString(), at(information), size(information),
                 wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
  new wxStaticText(this, kIdcChangesLabel, wxString(DialogText(kIdsChangesLabel)), at(label), size(label),
                   wxST_NO_AUTORESIZE);
  new wxTextCtrl(this, kIdcChangeDescription, wxString(), at(changes), size(changes),
                 wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
  new wxStaticText(this, kIdcUpdateQuestion, "@ph@", at(question), size(question), wxST_NO_AUTORESIZE);
  auto* yesButton = new wxButton(this, win::kIdOk, "Yes", at(yes), size(yes));
  new wxButton(this, win::kIdCancel, "No", at(no), size(no));
  yesButton->SetDefault();
}

void SoftwareUpdatesDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  AddControl(kIdcUpdateInformation, 2, 0);
  AddControl(kIdcChangesLabel, 2, 0);
  AddControl(kIdcChangeDescription, 2, 2);
  AddControl(kIdcUpdateQuestion, 2, 1);
  AddControl(win::kIdOk, 3, 1);
  AddControl(win::kIdCancel, 3, 1);
  // The test keeps a repeated initialisation from creating a second grip.
  if (m_grip == nullptr) {
    m_grip = new afx::SizeGrip_t;
    m_grip->Create(this);
  }
  SaveInitialSize();
  // Set after the controls are registered and the initial size is saved, but before the placement
  // is restored: the restored size may raise size events, and LayOutControls ignores them while
  // this is false.
  m_initialised = true;
  RestorePlacement();
  const AvailableUpdate_t& update = Offered(m_outcome);
  // The cast is unchecked, so a language pack's template must supply a wxTextCtrl under this id
  // and under the information id. ChangeValue, unlike SetValue, sends no text event.
  static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdcChangeDescription))
      ->ChangeValue(wxString(ToDialogLineBreaks(update.changeDescription)));
  static_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdcUpdateInformation))
      ->ChangeValue(wxString(GetInformationText(m_outcome)));
  afx::GetDlgItem(this, kIdcUpdateQuestion)
      ->SetLabel(wxString(DialogFormat(kIdsQuestion, {m_outcome.GetProductName(), update.version.GetText()})));
}

void SoftwareUpdatesDialog_t::Layout(const afx::Size_t& newClientSize) { LayOutControls(newClientSize); }

void SoftwareUpdatesDialog_t::LayOutControls(const afx::Size_t& newClientSize) {
  // Layout can be called from the base as well as from the size handler, so the guard stands here,
  // where both paths meet.
  if (!m_initialised) return;
  afx::ResizableWndBase_t::Layout(newClientSize);
  if (m_grip != nullptr) m_grip->Reposition();
  // Repaints at once instead of waiting for the next paint event.
  Update();
}

void SoftwareUpdatesDialog_t::OnOK() {
  SavePlacement();
  try {
    // Without a save function the installation goes straight ahead. When saving returns false, the
    // dialog still ends with kIdOk but m_installed stays unset, so a caller has to look at that
    // state and not at the result alone.
    if (m_saveAllModified && !m_saveAllModified()) {
      EndModal(win::kIdOk);
      return;
    }
    Install();
  } catch (...) {
    // Handled by the updater once the modal loop has ended.
    m_failure = std::current_exception();
  }
  EndModal(win::kIdOk);
}

void SoftwareUpdatesDialog_t::Install() {
  // The steps depend on their order: the address is checked before any transfer, the file before
  // the old installer is removed, and the old installer goes before the new one takes its place. A
  // file that fails its check therefore leaves the old installer where it was.
  const AvailableUpdate_t& update = Offered(m_outcome);
  // A program fetched in the clear could be anyone's.
  if (!IsSecureLocation(update.location)) throw InvalidResponse_t(__FILE__, __LINE__, update.location, {}, {});
  net::DownloadItem_t item;
  item.size = update.sizeKilobytes;
  item.url = update.location;
  // Drops what an earlier attempt left, so that the count below speaks of this download alone.
  m_downloaded.clear();
  int result = 0;
  {
    net::HttpXferDialog_t dialog({item}, &m_downloaded, true,
                                 std::wstring(DialogFormat(kIdsDownloadTitle, {m_outcome.GetProductName()})));
    result = dialog.DoModal();
    // A file longer than offered is refused as one of another size would
    // be after its download.
    if (dialog.GetFailureCode() == net::kDownloadSizeMismatch)
      throw InvalidResponse_t(__FILE__, __LINE__, update.location, {}, {});
  }
  // A cancelled or otherwise unfinished transfer ends here without an exception and without
  // setting m_installed.
  if (result != win::kIdOk) return;
  if (m_downloaded.size() != 1) throw InvalidResponse_t("UPD_SoftwareUpdatesDialog", 142, {}, {}, {});
  const std::wstring downloaded = m_downloaded.front()->GetPath();
  // Checked where it was downloaded, before it is given the installer's name
  // or may be run.
  CheckDownloadedFile(downloaded, update);
  DeleteOldInstaller();
  PlaceInstaller(downloaded, GetInstallerPath());
  // Last on purpose: a throw from any step above leaves it unset.
  m_installed = true;
}

}  // namespace upd
