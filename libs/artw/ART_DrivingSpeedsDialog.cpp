/*
 * Lets the user edit five average driving speeds as whole numbers in the current speed unit and
 * writes them back on demand. The constructor copies the stored speeds into m_speeds, Exchange
 * moves them between that array and the controls, and OnReset or OnClose refreshes the array.
 * ApplySpeeds, a separate call, converts back and touches the preferences. m_modified carries over
 * from one opening to the next until ApplySpeeds clears it, and m_filling keeps Exchange's own
 * writes from counting as edits.
 */
#include "artw/ART_DrivingSpeedsDialog.h"

#include <wx/button.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cmath>
#include <string>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "art/ART_RoutePreferences.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace art {

namespace {

constexpr const char* kSpeedsSource = "libs/ART/pc/impl/ART_DrivingSpeedsDialog";

const mat::UnitConverterIntf_t& SpeedConverter() { return mat::GetUnitSettings().GetSpeedConverter(); }

int EditIdOf(std::size_t index) { return DrivingSpeedsDialog_t::kSpinIds[index] - 1; }

// A whole number in the up-down control's range, or nothing.
bool ParseSpeed(const wxString& text, int& value) {
  long parsed = 0;
  // ToLong refuses empty text, and value is left untouched on each refusal.
  if (!text.ToLong(&parsed) || parsed < DrivingSpeedsDialog_t::kSmallestSpeed ||
      parsed > DrivingSpeedsDialog_t::kLargestSpeed)
    return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

// Stored 248 is 24.8 m/s; with a converter to km/h that is 89.28, shown as 89.
int ToShownSpeed(double stored, const mat::UnitConverterIntf_t& converter) {
  return static_cast<int>(std::round(converter.BaseToLarge(stored / 10.0)));
}

// Not an exact inverse, since the rounding is lost: 89 km/h goes back as about 247.2 where 248 was
// stored.
double ToStoredSpeed(int shown, const mat::UnitConverterIntf_t& converter) {
  return converter.LargeToBase(static_cast<double>(shown)) * 10.0;
}

DrivingSpeedsDialog_t::DrivingSpeedsDialog_t(vdb::RoutePreferencesIntf_t& preferences, wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Driving Speeds"), m_preferences(preferences) {
  for (std::size_t i = 0; i < kSpeedCount; ++i) m_speeds[i] = ToShownSpeed(preferences.GetCustomSpeed(i), SpeedConverter());
  BuildControls();
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    const int spinId = kSpinIds[i], editId = EditIdOf(i);
    // SetValue on a text control raises wxEVT_TEXT just as typing does, so without the m_filling
    // test loading the boxes would mark the dialog as changed.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!m_filling) m_modified = true;
    }, editId);
    // The up-down control writes its position into its edit box.
    Bind(wxEVT_SPIN, [this, editId](wxSpinEvent& event) {
      static_cast<wxTextCtrl*>(afx::GetDlgItem(this, editId))->SetValue(std::to_string(event.GetPosition()));
    }, spinId);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kResetId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClose(); }, wxID_OK);
}

void DrivingSpeedsDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (std::size_t i = 0; i < kSpeedCount; ++i) {
      afx::GetDlgItem(this, kSpinIds[i]);
      afx::GetDlgItem(this, EditIdOf(i));
    }
    afx::GetDlgItem(this, kTextId);
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 186, 155}));
  const afx::DlgRect_t prompt{7, 7, 172, 18};
  new wxStaticText(this, kTextId, "Enter your average driving speeds in <units>.", at(prompt), size(prompt),
                   wxST_NO_AUTORESIZE);
  const char* const labels[] = {"Interstate Highways:", "Major Highways:", "Other Highways:", "Collector Roads:",
                                "Residential Streets:"};
  // Top to bottom: interstate highways (index 4) to residential streets (0).
  for (int row = 0; row < 5; ++row) {
    const int y = 30 + row * 20;
    // Row 0 takes index 4 at y 30, row 4 takes index 0 at y 110. The labels follow the same order,
    // so a change to one needs the other.
    const std::size_t index = static_cast<std::size_t>(4 - row);
    const afx::DlgRect_t label{7, y + 2, 90, 8}, edit{100, y, 40, 14}, spin{141, y - 1, 0, 0};
    new wxStaticText(this, wxID_STATIC, labels[row], at(label), size(label), wxST_NO_AUTORESIZE);
    // The validator limits the characters, not the range; 0 or 40000 can still be typed and is
    // turned down by ParseSpeed.
    new wxTextCtrl(this, EditIdOf(index), wxString(), at(edit), size(edit), wxTE_RIGHT, wxTextValidator(wxFILTER_DIGITS));
    // GTK draws the arrows side by side at the size it needs.
    auto* upDown = new wxSpinButton(this, kSpinIds[index], at(spin), wxDefaultSize, wxSP_HORIZONTAL | wxSP_ARROW_KEYS);
    upDown->SetRange(kSmallestSpeed, kLargestSpeed);
  }
  const afx::DlgRect_t reset{7, 134, 50, 14}, close{129, 134, 50, 14};
  new wxButton(this, kResetId, "&Reset", at(reset), size(reset));
  auto* closeButton = new wxButton(this, wxID_OK, "Close", at(close), size(close));
  closeButton->SetDefault();
  SetEscapeId(wxID_CANCEL);
}

void DrivingSpeedsDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  const std::wstring unit = SpeedConverter().GetLargeUnitName();
  afx::GetDlgItem(this, kTextId)
      ->SetLabel(wxString(win::ResourceString_t(kTextPrompt, __FILE__, __LINE__).Format(unit, __FILE__, __LINE__)));
  // Opening the dialog again must neither forget an edit that is not applied yet nor count the
  // refill as one, so the flag is put back.
  const bool modified = m_modified;
  Exchange(false);
  m_modified = modified;
}

void DrivingSpeedsDialog_t::Exchange(bool saving) {
  glo::Assert(kSpinIds.size() == m_speeds.size(), kSpeedsSource, __LINE__);
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    auto* upDown = static_cast<wxSpinButton*>(afx::GetDlgItem(this, kSpinIds[i]));
    auto* edit = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, EditIdOf(i)));
    if (saving) {
      // An entry outside the range does not become the speed: the up-down
      // control keeps its position.
      int typed = 0;
      // Typing does not move the up-down control, so a typed number reaches it here. With the
      // control at 90, a box holding 95 gives 95, while an empty box or 40000 gives 90.
      if (ParseSpeed(edit->GetValue(), typed)) upDown->SetValue(typed);
      m_speeds[i] = upDown->GetValue();
    } else {
      // The range goes first, because a wxSpinButton starts with 0 to 100 and a speed such as 120
      // would not fit.
      upDown->SetRange(kSmallestSpeed, kLargestSpeed);
      upDown->SetValue(m_speeds[i]);
      m_filling = true;
      edit->SetValue(std::to_string(upDown->GetValue()));
      m_filling = false;
    }
  }
}

void DrivingSpeedsDialog_t::OnReset() {
  const RoutePreferences_t defaults;
  for (std::size_t i = 0; i < kSpeedCount; ++i) m_speeds[i] = ToShownSpeed(defaults.GetCustomSpeed(i), SpeedConverter());
  Exchange(false);
  // Exchange filled the boxes under m_filling, so the flag is set by hand; otherwise ApplySpeeds
  // could return early and drop the defaults.
  m_modified = true;
}

void DrivingSpeedsDialog_t::OnClose() {
  Exchange(true);
  EndModal(wxID_OK);
}

void DrivingSpeedsDialog_t::ApplySpeeds() {
  if (!m_modified) return;
  const mat::UnitConverterIntf_t& converter = SpeedConverter();
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    // Compared as shown numbers, so a speed left at 89 keeps its stored 248 instead of drifting to
    // about 247.2.
    if (ToShownSpeed(m_preferences.GetCustomSpeed(i), converter) != m_speeds[i])
      m_preferences.SetCustomSpeed(i, ToStoredSpeed(m_speeds[i], converter));
  }
  m_modified = false;
}

}  // namespace art
