/*
 * Lets the user leave a product's projection angle to the program or fix it from a list of whole
 * degrees. An optional angle is the working state: unset stands for the program's choice, and a
 * value is the custom angle. OnInitDialog shows that state in the controls, the click handlers
 * keep the two in step and note a change, and OnOK hands the result to the product.
 */
#include "dialogs/VD_ProjectionAngleDialog.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>

#include "afx/AFX_DialogTemplate.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

ProjectionAngleDialog_t::ProjectionAngleDialog_t(const tdb::Product_t& product)
    : afx::NoRegDialog_t(kTemplateId, nullptr, "%ph%"), m_product(product), m_angle(product.GetProjectionAngle()) {
  BuildControls();
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoiceClicked(); }, kIdAutomatic);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoiceClicked(); }, kIdCustom);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnAngleChanged(); }, kIdAngles);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void ProjectionAngleDialog_t::BuildControls() {
  // A loaded template brings its own controls, so the layout below is the fallback.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) return;  // the members' binding checks the ids
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 316, 86}));
  const afx::DlgRect_t group{7, 7, 302, 53}, automatic{13, 24, 287, 10}, custom{13, 41, 192, 10},
      angles{207, 39, 94, 14}, note{7, 63, 177, 16}, ok{205, 65, 50, 14}, cancel{259, 65, 50, 14};
  new wxStaticBox(this, wxID_STATIC, "Projection Angle Selection", at(group), size(group));
  // The group style starts a new radio group that the next button joins, so choosing one clears
  // the other.
  new wxRadioButton(this, kIdAutomatic, "Let Vardentis choose the projection angle", at(automatic), size(automatic),
                    wxRB_GROUP);
  new wxRadioButton(this, kIdCustom, "Use custom projection angle", at(custom), size(custom));
  new wxChoice(this, kIdAngles, at(angles), size(angles));
  new wxStaticText(this, wxID_STATIC, "For any changes to take effect, Vardentis will have to be restarted.", at(note),
                   size(note), wxST_NO_AUTORESIZE);
  auto* okButton = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
  new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  okButton->SetDefault();
}

void ProjectionAngleDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  m_automatic.Initialize(this, kIdAutomatic);
  m_custom.Initialize(this, kIdCustom);
  m_angles.Initialize(this, kIdAngles);
  const std::wstring degrees = win::ResourceString_t(kTextDegrees, __FILE__, __LINE__).Get();
  // One entry per degree in rising order, 81 in all. The position is therefore the angle less 5,
  // and both conversions below rely on that.
  for (int angle = kSmallestAngle; angle <= kLargestAngle; ++angle) {
    m_angles->Append(wxString(std::to_wstring(angle) + L" " + degrees));
  }
  // Stands when the stored angle lies outside the list. The display then shows 5 degrees while
  // m_angle keeps its value.
  m_angles->SetSelection(0);
  int shown = kShownAutomaticAngle;
  if (m_angle.IsSet()) {
    shown = m_angle.Get();
    m_custom->SetValue(true);
  } else {
    m_angles->Enable(false);
    m_automatic->SetValue(true);
  }
  // The automatic 35 degrees selects entry 30, and the limits 5 and 85 give entries 0 and 80.
  if (shown >= kSmallestAngle && shown <= kLargestAngle) m_angles->SetSelection(shown - kSmallestAngle);
  SetTitle(wxString(win::ResourceString_t(kTextTitle, __FILE__, __LINE__).Format(m_product.GetName(), __FILE__, __LINE__)));
}

// Acts on a real switch between the two states. Clicking the button that is already chosen matches
// neither test, so it does not count as a change.
void ProjectionAngleDialog_t::OnChoiceClicked() {
  const bool custom = m_custom->GetValue();
  if (m_angle.IsSet() && !custom) {
    m_changed = true;
    m_angles->Enable(false);
    m_angle.Reset();
  }
  if (!m_angle.IsSet() && custom) {
    m_changed = true;
    m_angles->Enable(true);
    // Takes over the angle the list is showing, so a custom choice has a value at once, even if
    // the list is never touched.
    OnAngleChanged();
  }
}

void ProjectionAngleDialog_t::OnAngleChanged() {
  const int index = m_angles->GetSelection();
  glo::Assert(index != wxNOT_FOUND, __FILE__, __LINE__);
  // Entry 40 becomes 45 degrees. The largest result is 85, which fits the eight bits.
  m_angle = static_cast<std::uint8_t>(index + kSmallestAngle);
  m_changed = true;
}

void ProjectionAngleDialog_t::OnOK() {
  // Ends the modal loop without leaving this function, so the members can still be used on the
  // next line. An unset angle is passed on as the program's choice.
  EndModal(wxID_OK);
  if (m_changed) m_product.SetProjectionAngle(glo::Optional_t<std::uint8_t>(m_angle));
}

}  // namespace vd
