/*
 * Builds the box for a running print job, fills in its texts and turns its Cancel into a flag that
 * the run can poll. The constructor stores the texts before it creates the controls and calls
 * InitDialog, because OnInitDialog reads those members to fill the labels. From then on the caller
 * moves the page label with SetPage. OnCancel sets the flag and hides the box without destroying
 * it, so IsCancelled can still be asked afterwards.
 */
#include "prtw/PRT_PrintingDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "afx/AFX_DialogTemplate.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace prt {

namespace {

constexpr unsigned kTextPage = 61507;  // "Page %u"

// The text with its first placeholder (%1 or %u) replaced.
std::wstring FillIn(const std::wstring& format, const std::wstring& value) {
  std::wstring text = format;
  // %1 is looked for in the whole text before %u, and only one mark is filled: "on %1" with "lp0"
  // gives "on lp0". A format with neither mark comes back unchanged.
  for (const wchar_t* mark : {L"%1", L"%u"}) {
    const std::size_t at = text.find(mark);
    if (at != std::wstring::npos) return text.replace(at, 2, value);
  }
  return text;
}

}  // namespace

PrintingDialog_t::PrintingDialog_t(wxWindow* parent, const std::wstring& documentName,
                                   const std::wstring& printerName, const std::wstring& portName,
                                   unsigned portFormatId)
    : afx::NoRegDialog_t(kTemplateId, parent, wxString(win::GetAppMetaData().GetProductName()), wxCAPTION),
      m_documentName(documentName),
      m_printerName(printerName),
      m_portName(portName),
      m_portFormatId(portFormatId) {
  BuildControls();
  // Escape is passed on as a press of this button, so it reaches OnCancel through the binding
  // below.
  SetEscapeId(kIdCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kIdCancel);
  InitDialog();
  if (parent != nullptr) CentreOnParent();
  Show();
}

void PrintingDialog_t::BuildControls() {
  // The controls placed by hand further down are built only when no template loads.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {kIdCancel, kIdDocument, kIdPrinter, kIdPort, kIdPage}) afx::GetDlgItem(this, id);
    return;
  }
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 181, 87}));
  auto label = [&](int id, const char* text, const afx::DlgRect_t& r, long style) {
    // The dialog is the parent and deletes the control. Without wxST_NO_AUTORESIZE a later
    // SetLabel would resize the label to its text.
    new wxStaticText(this, id, text, at(r), size(r), wxST_NO_AUTORESIZE | style);
  };
  label(wxID_ANY, "Printing", {6, 7, 168, 8}, wxALIGN_CENTRE_HORIZONTAL);
  label(wxID_ANY, "Document :", {6, 19, 65, 8}, wxALIGN_RIGHT);
  label(kIdDocument, "", {79, 19, 95, 8}, 0);
  label(wxID_ANY, "Page :", {6, 31, 65, 8}, wxALIGN_RIGHT);
  label(kIdPage, "", {79, 31, 95, 8}, 0);
  label(wxID_ANY, "Printer :", {6, 43, 65, 8}, wxALIGN_RIGHT);
  label(kIdPrinter, "", {79, 43, 95, 8}, 0);
  label(wxID_ANY, "Port :", {6, 55, 65, 8}, wxALIGN_RIGHT);
  label(kIdPort, "", {79, 55, 95, 8}, 0);
  const afx::DlgRect_t cancel{70, 67, 40, 14};
  new wxButton(this, kIdCancel, "Cancel", at(cancel), size(cancel));
}

void PrintingDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  afx::GetDlgItem(this, kIdDocument)->SetLabel(m_documentName);
  afx::GetDlgItem(this, kIdPrinter)->SetLabel(m_printerName);
  afx::GetDlgItem(this, kIdPort)
      ->SetLabel(FillIn(win::ResourceString_t(m_portFormatId, __FILE__, __LINE__).Get(), m_portName));
}

void PrintingDialog_t::OnCancel() {
  m_cancelled = true;
  Hide();
}

void PrintingDialog_t::SetPage(unsigned page) {
  afx::GetDlgItem(this, kIdPage)
      ->SetLabel(FillIn(win::ResourceString_t(kTextPage, __FILE__, __LINE__).Get(), std::to_wstring(page)));
}

}  // namespace prt
