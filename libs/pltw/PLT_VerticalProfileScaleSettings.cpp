/*
 * Lets the user choose between automatic and fixed endpoints for a vertical scale. EditLimits
 * builds the dialog from the current limits, runs it modally and copies the result back only after
 * OK. While it runs, the members hold the state: OnInitDialog writes them to the controls, and the
 * radio and focus handlers read the controls back into them. The getters therefore never touch a
 * control and can be read after the dialog has ended.
 */
#include "pltw/PLT_VerticalProfileScaleSettings.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"

namespace plt {

namespace {

// The least distance between the two endpoints, in the shown unit.
constexpr double kEndpointGap = 20.0;

}  // namespace

VerticalProfileScaleSettings_t::VerticalProfileScaleSettings_t(bool autoscale, const mat::UnitConverterIntf_t* converter,
                                                               ConverterType_t type, double minimum, double maximum,
                                                               wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Scale Settings", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_converter(converter),
      m_type(type),
      m_autoscale(autoscale),
      m_minimum(minimum),
      m_maximum(maximum) {
  // Format and UnitName ask only whether the unit is the large one and would take any other type
  // for the small one, so other types are stopped here.
  glo::Assert(type == kSmallUnit || type == kLargeUnit, __FILE__, __LINE__);
  // The converter is kept as a bare pointer and used whenever a field is rewritten, so it has to
  // outlive the dialog.
  glo::Assert(converter != nullptr, __FILE__, __LINE__);
  BuildControls();
  SetEscapeId(kIdCancel);
  // No button is the toolkit's affirmative one; the handlers below end the dialog with the class's
  // own ids.
  SetAffirmativeId(wxID_NONE);
  // Command events travel up from the control to the dialog, so binding here by id works the same
  // for a template's controls and for the built-in ones.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnEndpointModeClicked(); }, kIdAutoscale);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnEndpointModeClicked(); }, kIdFixed);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Enter in a field ends the dialog without moving the focus: the field
    // is read as if the focus had left it, so what was typed counts.
    const wxWindow* focus = FindFocus();
    if (m_minimumEdit.IsBound() && focus == m_minimumEdit.Get()) OnMinimumKillFocus();
    if (m_maximumEdit.IsBound() && focus == m_maximumEdit.Get()) OnMaximumKillFocus();
    EndModal(kIdOk);
  }, kIdOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdCancel); }, kIdCancel);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    // EndModal may only be called while the dialog runs modally.
    if (IsModal()) EndModal(kIdCancel);
  });
}

// A language pack's template when it has one, else the English layout, in
// dialog units.
void VerticalProfileScaleSettings_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    // The ids the class relies on are all looked up now, while the dialog is being built, not
    // first when a handler needs one.
    for (int id : {kIdOk, kIdCancel, kIdAutoscale, kIdFixed, kIdMinimum, kIdMaximum, kIdMinimumUnit, kIdMaximumUnit})
      afx::GetDlgItem(this, id);
    // Building on would add a second set of controls with the same ids.
    return;
  }
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  // The sizes below are in dialog units, which the two helpers convert for this dialog. The
  // controls are made with plain new because the parent window deletes its children.
  SetClientSize(size({0, 0, 186, 122}));
  const afx::DlgRect_t modeBox{7, 7, 172, 44}, autoscale{14, 19, 150, 10}, fixed{14, 33, 150, 10};
  const afx::DlgRect_t endpoints{7, 55, 172, 44}, maxLabel{14, 68, 40, 8}, maxEdit{56, 66, 60, 12},
      maxUnit{120, 68, 50, 8}, minLabel{14, 83, 40, 8}, minEdit{56, 81, 60, 12}, minUnit{120, 83, 50, 8};
  const afx::DlgRect_t ok{75, 104, 50, 14}, cancel{129, 104, 50, 14};
  new wxStaticBox(this, wxID_ANY, "Plot Axis Autoscale", at(modeBox), size(modeBox));
  // wxRB_GROUP starts a group that the next radio button joins, so the two must be created one
  // after the other to exclude each other.
  new wxRadioButton(this, kIdAutoscale, "Use autoscaled endpoints", at(autoscale), size(autoscale), wxRB_GROUP);
  new wxRadioButton(this, kIdFixed, "Let me specify the endpoints", at(fixed), size(fixed));
  new wxStaticBox(this, wxID_ANY, "Endpoints", at(endpoints), size(endpoints));
  new wxStaticText(this, wxID_ANY, "Maximum:", at(maxLabel), size(maxLabel), wxST_NO_AUTORESIZE);
  // The order of creation is also the tab order: the maximum comes before the minimum, as in the
  // layout.
  new wxTextCtrl(this, kIdMaximum, "", at(maxEdit), size(maxEdit));
  // The unit labels start empty and get their text in OnInitDialog; without autoresizing they keep
  // the size given here.
  new wxStaticText(this, kIdMaximumUnit, "", at(maxUnit), size(maxUnit), wxST_NO_AUTORESIZE);
  new wxStaticText(this, wxID_ANY, "Minimum:", at(minLabel), size(minLabel), wxST_NO_AUTORESIZE);
  new wxTextCtrl(this, kIdMinimum, "", at(minEdit), size(minEdit));
  new wxStaticText(this, kIdMinimumUnit, "", at(minUnit), size(minUnit), wxST_NO_AUTORESIZE);
  auto* okButton = new wxButton(this, kIdOk, "OK", at(ok), size(ok));
  new wxButton(this, kIdCancel, "Cancel", at(cancel), size(cancel));
  // Enter in a field then presses OK, which is why the OK handler reads the focused field itself.
  okButton->SetDefault();
}

std::wstring VerticalProfileScaleSettings_t::Format(double value) const {
  return m_type == kLargeUnit ? m_converter->FormatLargeValue(value, true, {})
                              : m_converter->FormatSmallValue(value, true, {});
}

std::wstring VerticalProfileScaleSettings_t::UnitName() const {
  return m_type == kLargeUnit ? m_converter->GetLargeUnitName() : m_converter->GetSmallUnitName();
}

void VerticalProfileScaleSettings_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  // The edit controls are bound once only; a second run would otherwise attach the focus handlers
  // twice.
  if (!m_minimumEdit.IsBound()) {
    m_minimumEdit.Initialize(this, kIdMinimum);
    m_minimumEdit.SetControlId(kIdMinimum);
    m_maximumEdit.Initialize(this, kIdMaximum);
    m_maximumEdit.SetControlId(kIdMaximum);
    m_minimumEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      // The toolkit needs focus events for its own handling, so they are passed on.
      e.Skip();
      OnMinimumKillFocus();
    });
    m_maximumEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      e.Skip();
      OnMaximumKillFocus();
    });
  }
  // ChangeValue sets the text without sending a text event, as SetValue would.
  m_minimumEdit->ChangeValue(Format(m_minimum));
  afx::GetDlgItem(this, kIdMinimumUnit)->SetLabel(UnitName());
  m_maximumEdit->ChangeValue(Format(m_maximum));
  afx::GetDlgItem(this, kIdMaximumUnit)->SetLabel(UnitName());
  auto* autoscale = dynamic_cast<wxRadioButton*>(afx::GetDlgItem(this, kIdAutoscale));
  auto* fixed = dynamic_cast<wxRadioButton*>(afx::GetDlgItem(this, kIdFixed));
  glo::Assert(autoscale != nullptr && fixed != nullptr, __FILE__, __LINE__);
  if (m_autoscale) autoscale->SetValue(true);
  else fixed->SetValue(true);
  // Setting a radio button from code sends no event, so the fields are enabled or disabled by this
  // direct call.
  OnEndpointModeClicked();
}

void VerticalProfileScaleSettings_t::OnEndpointModeClicked() {
  auto* autoscale = dynamic_cast<wxRadioButton*>(afx::GetDlgItem(this, kIdAutoscale));
  glo::Assert(autoscale != nullptr, __FILE__, __LINE__);
  // One button tells the mode, as the other is its opposite. The endpoints keep their values while
  // their fields are disabled.
  m_autoscale = autoscale->GetValue();
  afx::GetDlgItem(this, kIdMinimum)->Enable(!m_autoscale);
  afx::GetDlgItem(this, kIdMaximum)->Enable(!m_autoscale);
}

void VerticalProfileScaleSettings_t::OnMinimumKillFocus() {
  // The handler is public and can be called before OnInitDialog has bound the field.
  if (!m_minimumEdit.IsBound()) return;
  try {
    m_minimum = m_minimumEdit.GetValue();
    // The edited endpoint gives way, never the other one: with a maximum of 500, a typed 490
    // becomes 480, while 480 itself stays.
    if (m_minimum > m_maximum - kEndpointGap) m_minimum = m_maximum - kEndpointGap;
  } catch (const glo::InvalidInput_t&) {
    m_minimum = 0;
  }
  // The field is rewritten even when the number was accepted, so it shows the value in the
  // converter's format.
  m_minimumEdit->ChangeValue(Format(m_minimum));
}

void VerticalProfileScaleSettings_t::OnMaximumKillFocus() {
  if (!m_maximumEdit.IsBound()) return;
  try {
    m_maximum = m_maximumEdit.GetValue();
    // The mirror of the minimum's rule: with a minimum of 100, a typed 110 becomes 120.
    if (m_minimum + kEndpointGap > m_maximum) m_maximum = m_minimum + kEndpointGap;
  } catch (const glo::InvalidInput_t&) {
    // Text that is no number gives the lowest maximum allowed, 120 for a minimum of 100.
    m_maximum = m_minimum + kEndpointGap;
  }
  m_maximumEdit->ChangeValue(Format(m_maximum));
}

bool ScaleSettingsEditor_t::EditLimits(const mat::UnitConverterIntf_t* converter, ConverterType_t type,
                                       ScaleLimits_t& limits) {
  wxWindow* parent = m_owner != nullptr ? wxGetTopLevelParent(m_owner) : nullptr;
  VerticalProfileScaleSettings_t dialog(limits.autoscale, converter, type, limits.minimum, limits.maximum, parent);
  // Any end other than OK leaves the caller's limits untouched.
  if (dialog.DoModal() != VerticalProfileScaleSettings_t::kIdOk) return false;
  limits.autoscale = dialog.IsAutoscale();
  // The endpoints are handed back in automatic mode too, so the caller must look at autoscale
  // before using them.
  limits.minimum = dialog.GetMinimum();
  limits.maximum = dialog.GetMaximum();
  return true;
}

}  // namespace plt
