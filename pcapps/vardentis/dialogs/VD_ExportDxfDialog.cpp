/*
 * Mirrors the state of a logic object in a dialog that is laid out in code. A click on a check box
 * or radio button goes to the logic first, and ShowState then writes the resulting state back to
 * the controls, so what is visible, enabled or checked is decided in the logic alone. The scale
 * edits work differently: they are filled once at initialization and read again in OnOk, where a
 * refused value keeps the dialog open.
 */
#include "dialogs/VD_ExportDxfDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "afx/AFX_DialogTemplate.h"

namespace vd {

namespace {

// The edits of the four scales.
constexpr int kDxfScaleEdits[] = {kDxfXyScale, kDxfProximityScale, kDxfZScale, kDxfTextHeight};

}  // namespace

ExportDxfDialog_t::ExportDxfDialog_t(ExportDxfLogic_t& logic, wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "DXF Export Customization"), m_logic(logic) {
  BuildControls();
  // Wraps a handler because one click can change the state of other controls too. The false leaves
  // the edits alone, so a scale that has been typed but not yet confirmed survives the click.
  const auto rerun = [this](auto handler) {
    return [this, handler](wxCommandEvent& event) {
      handler(event);
      ShowState(false);
    };
  };
  Bind(wxEVT_CHECKBOX, rerun([this](wxCommandEvent& e) { m_logic.OnIncludeElevation(e.IsChecked()); }),
       kDxfIncludeElevation);
  Bind(wxEVT_CHECKBOX, rerun([this](wxCommandEvent& e) { m_logic.OnCreateSymbols(e.IsChecked()); }), kDxfSymbols);
  Bind(wxEVT_CHECKBOX, rerun([this](wxCommandEvent& e) { m_logic.OnWesternPositive(e.IsChecked()); }),
       kDxfWesternPositive);
  Bind(wxEVT_RADIOBUTTON, rerun([this](wxCommandEvent&) { m_logic.OnDecimalDegrees(); }), kDxfDegrees);
  Bind(wxEVT_RADIOBUTTON, rerun([this](wxCommandEvent&) { m_logic.OnUtmCoordinates(); }), kDxfUtm);
  for (std::size_t i = 0; i < std::size(kDxfZoneButtons); ++i) {
    // The index is captured by value because the handler runs long after the loop variable is
    // gone.
    Bind(wxEVT_RADIOBUTTON, rerun([this, i](wxCommandEvent&) { m_logic.OnZoneButton(i); }), kDxfZoneButtons[i]);
  }
  // The event is not skipped, so wxDialog's own OK handling, which would close the dialog, does
  // not run ahead of the logic's check.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

void ExportDxfDialog_t::BuildControls() {
  SetClientSize(afx::DlgSize(*this, {0, 0, 300, 246}));
  const auto at = [this](const afx::DlgRect_t& r) { return std::make_pair(afx::DlgPos(*this, r), afx::DlgSize(*this, r)); };
  const auto text = [&](int id, const char* label, const afx::DlgRect_t& r, long style = 0) {
    const auto [pos, size] = at(r);
    // Without wxST_NO_AUTORESIZE a new label would resize the control to its text, and the
    // right-aligned corner text would lose its fixed right edge.
    new wxStaticText(this, id, label, pos, size, style | wxST_NO_AUTORESIZE);
  };
  const auto edit = [&](int id, const afx::DlgRect_t& r) {
    const auto [pos, size] = at(r);
    new wxTextCtrl(this, id, wxString(), pos, size);
  };
  const auto check = [&](int id, const char* label, const afx::DlgRect_t& r) {
    const auto [pos, size] = at(r);
    new wxCheckBox(this, id, label, pos, size);
  };
  const auto radio = [&](int id, const char* label, const afx::DlgRect_t& r, long style = 0) {
    const auto [pos, size] = at(r);
    new wxRadioButton(this, id, label, pos, size, style);
  };

  const auto [boxPos, boxSize] = at({7, 7, 286, 38});
  new wxStaticBox(this, wxID_ANY, "Document Extents", boxPos, boxSize);
  text(kDxfNorthEast, "", {150, 18, 136, 10}, wxALIGN_RIGHT);
  text(kDxfSouthWest, "", {14, 30, 136, 10});

  radio(kDxfDegrees, "Use decimal degrees", {7, 52, 140, 10}, wxRB_GROUP);
  radio(kDxfUtm, "Use UTM coordinates", {7, 64, 140, 10});
  text(kDxfUseZone, "Use zone", {160, 52, 40, 10});
  // The second wxRB_GROUP starts a separate group. Without it, choosing a zone would clear the
  // choice between degrees and UTM.
  radio(kDxfZone1, "", {200, 52, 30, 10}, wxRB_GROUP);
  radio(kDxfZone2, "", {200, 64, 30, 10});
  radio(kDxfZone3, "", {200, 76, 30, 10});
  check(kDxfWesternPositive, "Make western longitudes positive values in DXF graphics", {7, 90, 286, 10});
  text(kDxfXyLabel, "", {7, 106, 200, 10});
  edit(kDxfXyScale, {220, 104, 73, 13});

  check(kDxfIncludeElevation, "Include elevation information", {7, 126, 200, 10});
  text(kDxfElevationLabel, "Elevation range:", {18, 140, 70, 10});
  text(kDxfElevationRange, "", {90, 140, 110, 10});
  text(kDxfZLabel, "", {18, 156, 190, 10});
  edit(kDxfZScale, {220, 154, 73, 13});

  check(kDxfSymbols, "Create symbols to contain waypoint, route, and track details", {7, 176, 286, 10});
  text(kDxfProximityLabel, "", {18, 192, 190, 10});
  edit(kDxfProximityScale, {220, 190, 73, 13});
  text(kDxfTextLabel, "Text height (drawing units)", {18, 208, 190, 10});
  edit(kDxfTextHeight, {220, 206, 73, 13});

  const auto [okPos, okSize] = at({186, 226, 50, 14});
  auto* ok = new wxButton(this, wxID_OK, "OK", okPos, okSize);
  ok->SetDefault();
  const auto [cancelPos, cancelSize] = at({243, 226, 50, 14});
  new wxButton(this, wxID_CANCEL, "Cancel", cancelPos, cancelSize);
}

void ExportDxfDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  // The logic must be initialized before its state is shown; this is the one call that also fills
  // the edits.
  m_logic.Init();
  ShowState(true);
}

void ExportDxfDialog_t::ShowState(bool withEditTexts) {
  for (wxWindow* child : GetChildren()) {
    const int id = child->GetId();
    // OK and Cancel have no state in the logic. The static box was made with wxID_ANY, for which
    // wxWidgets assigns a negative id, so it is passed over as well.
    if (id == wxID_OK || id == wxID_CANCEL || id < 0) continue;
    const ExportDxfLogic_t::Control_t& state = m_logic.GetControl(id);
    child->Show(state.visible);
    child->Enable(state.enabled);
    if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
      box->SetValue(state.checked);
    } else if (auto* button = dynamic_cast<wxRadioButton*>(child)) {
      // Only the checked button is set; wxWidgets then clears the others of its group.
      if (button->GetValue() != state.checked && state.checked) button->SetValue(true);
      if (!state.text.empty()) button->SetLabel(wxString(state.text));
    } else if (auto* label = dynamic_cast<wxStaticText*>(child)) {
      // An empty text normally means that the label from BuildControls stays, as with "Elevation
      // range:". The two corners and the elevation range show data, so for them an empty text must
      // erase the old value.
      if (!state.text.empty() || id == kDxfNorthEast || id == kDxfSouthWest || id == kDxfElevationRange)
        label->SetLabel(wxString(state.text));
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(child); field != nullptr && withEditTexts) {
      field->ChangeValue(wxString(state.text));
    }
  }
}

void ExportDxfDialog_t::OnOk() {
  std::map<int, std::wstring> texts;
  // All four edits are read, including hidden or disabled ones; which of them matter is left to
  // the logic.
  for (int id : kDxfScaleEdits) texts[id] = static_cast<wxTextCtrl*>(FindWindow(id))->GetValue().ToStdWstring();
  if (const std::optional<int> refused = m_logic.OnOk(texts)) {
    auto* field = static_cast<wxTextCtrl*>(FindWindow(*refused));
    field->SetFocus();
    field->SelectAll();
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace vd
