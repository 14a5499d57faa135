/*
 * Edits a position as text, using one exchange function for both directions: OnInitDialog formats
 * the position into the field, and OnOk parses the field back. The stored position is replaced
 * only after a successful parse, so callers can read it after either way of closing.
 */
#include "dialogs/VD_GoToDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "afx/AFX_DialogTemplate.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

GoToDialog_t::GoToDialog_t(const geo::Position_t& position)
    : afx::NoRegDialog_t(kTemplateId, nullptr, "Go To Position"), m_position(position) {
  BuildControls();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void GoToDialog_t::BuildControls() {
  // A template from the pack supplies the controls when there is one, and the three ids used here
  // are looked up in it. The layout below is built only when no template was loaded.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {kIdPosition, static_cast<int>(wxID_OK), static_cast<int>(wxID_CANCEL)}) afx::GetDlgItem(this, id);
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 213, 50}));
  const afx::DlgRect_t label{2, 17, 35, 8}, field{41, 15, 99, 14}, ok{152, 7, 50, 14}, cancel{152, 24, 50, 14};
  new wxStaticText(this, wxID_STATIC, "Position:", at(label), size(label), wxST_NO_AUTORESIZE | wxALIGN_RIGHT);
  new wxTextCtrl(this, kIdPosition, wxString(), at(field), size(field));
  auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void GoToDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  DoDataExchange(afx::DataExchange_t(this, false));
}

bool GoToDialog_t::DoDataExchange(const afx::DataExchange_t& dx) {
  std::wstring text;
  if (!dx.IsSaving()) {
    try {
      geo::FormatPosition(text, m_position);
    } catch (const glo::OutOfRange_t&) {
      text.clear();  // a position the grid cannot show opens an empty field
    }
  }
  // The direction is carried by dx: when loading, the text goes to the field; when saving, the
  // field's content replaces the still empty string.
  afx::DDX_Text(dx, kIdPosition, text);
  if (!dx.IsSaving()) return true;
  try {
    const geo::Position_t parsed = geo::ParsePosition(geo::PositionText_t(text, geo::OptionalDouble_t(0.0)));
    // Parsing comes first and may throw, in which case this assignment is never reached and the
    // old position remains.
    m_position = geo::Position_t(parsed.GetLatitude(), parsed.GetLongitude(), parsed.GetAltitude());
  } catch (const glo::InvalidInput_t& error) {
    // A text that cannot be parsed is reported with the exception's own input, a value out of
    // range with a fixed resource text. Both return false, which keeps OnOk from ending the
    // dialog.
    win::ShowMessageBox(error.GetInput(), win::kMbOk);
    return false;
  } catch (const glo::OutOfRange_t&) {
    win::ShowMessageBox(win::ResourceString_t(kTextInvalidPosition, __FILE__, __LINE__).Get(), win::kMbOk);
    return false;
  }
  return true;
}

void GoToDialog_t::OnOk() {
  if (DoDataExchange(afx::DataExchange_t(this, true))) EndModal(wxID_OK);
}

}  // namespace vd
