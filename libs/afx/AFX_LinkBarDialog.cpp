/*
 * Builds the links bar, fills its combo from a record's links, and opens or replaces the link in
 * the edit field. The constructor makes the controls and binds their events; Create then embeds
 * the bar in its host, and Exchange carries the links in and out. The combo's text drives the
 * rest: the open button's state and tooltip are derived from it, opening reads it, and browsing
 * overwrites it.
 */
#include "afx/AFX_LinkBarDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Image.h"
#include "afx/AFX_OpenLink.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_String.h"
#include "win/WIN_Error.h"
#include "win/WIN_ResourceString.h"

namespace afx {

namespace {

// An icon of the resources; a missing one is an error of the system's kind.
wxBitmap LoadLinkBarIcon(unsigned id) {
  try {
    return wxBitmap(ToWxImage(*gdi::LoadResourceImage(static_cast<int>(id), L"ICON")));
  } catch (const glo::Exception_t&) {
    // Callers see one error type here, whatever kind of glo::Exception_t the loading or decoding
    // raised.
    throw win::Error_t(__FILE__, __LINE__, win::kErrorResourceNameNotFound);
  }
}

}  // namespace

LinkBarDialog_t::LinkBarDialog_t(wxWindow* host) : EmbeddedDialog_t(host, kTemplateId) {
  // The controls must exist before the combo is attached and the open button is looked up by id.
  BuildControls();
  m_combo.Initialize(this, kIdCombo);
  // wxAnyButton is the common base of plain and bitmap buttons, so either kind passes; any other
  // control trips the assertion.
  auto* open = dynamic_cast<wxAnyButton*>(GetDlgItem(this, kIdOpen));
  glo::Assert(open != nullptr, __FILE__, __LINE__);
  open->SetBitmap(LoadLinkBarIcon(kIconOpen));
  open->SetBitmapDisabled(LoadLinkBarIcon(kIconOpenDisabled));
  Bind(wxEVT_BUTTON, &LinkBarDialog_t::OnOpen, this, kIdOpen);
  Bind(wxEVT_BUTTON, &LinkBarDialog_t::OnBrowse, this, kIdBrowse);
  Bind(EVT_LIST_EDITED, [this](wxCommandEvent&) { UpdateOpenButton(); });
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& key) {
    // A key that did not trigger the default button is skipped, so that it still reaches the
    // focused control.
    if (!ClickDefaultOnEnter(key, wxWindow::FindFocus(), nullptr)) key.Skip();
  });
  // No edit has been reported yet, so the first state is set by hand.
  UpdateOpenButton();
}

void LinkBarDialog_t::BuildControls() {
  // A template from the pack supplies the whole layout; the fixed one below is only the fallback.
  if (LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {kIdGroup, kIdLabel, kIdCombo, kIdOpen, kIdBrowse}) GetDlgItem(this, id);
    return;
  }
  SetClientSize(DlgSize(*this, {0, 0, 223, 28}));
  // In dialog units as x, y, width, height, with gaps of 3 between neighbours: the combo ends at
  // 36 + 109 = 145 and the open button starts at 148.
  const DlgRect_t group{0, 0, 223, 28}, label{3, 14, 30, 8}, combo{36, 11, 109, 14}, open{148, 11, 17, 14},
      browse{168, 11, 50, 14};
  new wxStaticBox(this, kIdGroup, "Links", DlgPos(*this, group), DlgSize(*this, group));
  new wxStaticText(this, kIdLabel, "File/URL:", DlgPos(*this, label), DlgSize(*this, label),
                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  new wxComboBox(this, kIdCombo, wxString(), DlgPos(*this, combo), DlgSize(*this, combo), 0, nullptr, wxCB_DROPDOWN);
  new wxButton(this, kIdOpen, wxString(), DlgPos(*this, open), DlgSize(*this, open), wxBU_EXACTFIT | wxBU_NOTEXT);
  new wxButton(this, kIdBrowse, "Browse...", DlgPos(*this, browse), DlgSize(*this, browse));
}

void LinkBarDialog_t::Create(int placeholderId) {
  Embed(placeholderId);
  AddControl(static_cast<unsigned>(kIdGroup), 2, 1);
  AddControl(static_cast<unsigned>(kIdLabel), 0, 1);
  AddControl(static_cast<unsigned>(kIdCombo), 2, 1);
  AddControl(static_cast<unsigned>(kIdOpen), 1, 1);
  AddControl(static_cast<unsigned>(kIdBrowse), 1, 1);
}

void LinkBarDialog_t::SetVarious() { m_combo.SetVarious(4141, 4142); }

void LinkBarDialog_t::Exchange(const DataExchange_t& dx, std::vector<std::wstring>& links) {
  m_combo.Exchange(dx, links);
  if (!dx.IsSaving()) UpdateOpenButton();
}

void LinkBarDialog_t::UpdateOpenButton() {
  wxWindow* open = GetDlgItem(this, kIdOpen);
  open->Enable(m_combo.HasText());
  open->SetToolTip(wxString(GetOpenToolTip()));
}

std::wstring LinkBarDialog_t::GetOpenToolTip() const {
  std::wstring tip = win::ResourceString_t(kIdsOpenLink, __FILE__, __LINE__).Format(m_combo.GetText(), __FILE__, __LINE__);
  // With an empty combo the blank before the missing link goes too, leaving "Open Link".
  glo::TrimRight(tip);
  return tip;
}

std::wstring LinkBarDialog_t::RunBrowseDialog(const std::wstring& filter) {
  // The filter's closing "||" ends the list on the system this mirrors; wx
  // takes the pairs alone.
  std::wstring pairs = filter;
  while (!pairs.empty() && pairs.back() == L'|') pairs.pop_back();
  FileDialog_t dialog(true, wxString(), wxString(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxString(pairs), this);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
}

void LinkBarDialog_t::OpenCurrentLink() { OpenLink(m_combo.GetText()); }

void LinkBarDialog_t::OnOpen(wxCommandEvent&) {
  // Checked again here, so an empty text is never opened whatever state the button shows.
  if (!m_combo.GetText().empty()) OpenCurrentLink();
}

void LinkBarDialog_t::OnBrowse(wxCommandEvent&) {
  const std::wstring filter = win::ResourceString_t(kIdsAllFiles, __FILE__, __LINE__).Get() + L"|*.*||";
  const std::wstring path = RunBrowseDialog(filter);
  // Cancelling yields an empty path and leaves the current text alone.
  if (!path.empty()) m_combo.SetEditText(path);
}

}  // namespace afx
