#include "afx/AFX_EditCtrl.h"

#include <iomanip>
#include <limits>
#include <sstream>

#include "glo/GLO_Number.h"

namespace afx {

EmptyInput_t::EmptyInput_t(const char* sourceFile, unsigned line)
    : glo::InvalidInput_t(L"No Input", sourceFile, line) {
  SetMessage(L"No Input");
}

EditCtrl_t::EditCtrl_t(bool fixedPoint, int precision, const glo::Optional_t<double>& minimum,
                       const glo::Optional_t<double>& maximum, bool allowEmpty)
    : m_fixedPoint(fixedPoint), m_precision(precision), m_allowEmpty(allowEmpty) {
  if (minimum.IsSet()) m_minimum = minimum.Get();
  if (maximum.IsSet()) m_maximum = maximum.Get();
}

EditCtrl_t::~EditCtrl_t() {
  if (wxTextCtrl* window = m_window.get()) {
    window->Unbind(wxEVT_TEXT, &EditCtrl_t::OnTextChange, this);
    window->Unbind(wxEVT_KILL_FOCUS, &EditCtrl_t::OnKillFocus, this);
    window->Unbind(wxEVT_SET_FOCUS, &EditCtrl_t::OnSetFocus, this);
  }
}

void EditCtrl_t::Initialize(wxWindow* dialog, int controlId) {
  Ctrl_t<wxTextCtrl>::Initialize(dialog, controlId);
  m_window = Get();
  m_window->Bind(wxEVT_TEXT, &EditCtrl_t::OnTextChange, this);
  m_window->Bind(wxEVT_KILL_FOCUS, &EditCtrl_t::OnKillFocus, this);
  m_window->Bind(wxEVT_SET_FOCUS, &EditCtrl_t::OnSetFocus, this);
}

std::wstring EditCtrl_t::Format(double value) const {
  std::wostringstream out;
  if (m_fixedPoint) {
    out << std::fixed << std::setprecision(m_precision) << value;
    return out.str();
  }
  // Six significant digits turn 1234567 into 1234570: more digits are
  // used, but only where six would change the value.
  for (int digits = 6; digits < std::numeric_limits<double>::max_digits10; ++digits) {
    out.str(std::wstring());
    out << std::setprecision(digits) << value;
    double back = 0;
    if (Parse(out.str(), back) && back == value) return out.str();
  }
  out.str(std::wstring());
  out << std::setprecision(std::numeric_limits<double>::max_digits10) << value;
  return out.str();
}

bool EditCtrl_t::Parse(const std::wstring& text, double& value) const {
  try {
    value = glo::ParseNumber(text);
    return true;
  } catch (const glo::BadNumberFormat_t&) {
    return false;
  }
}

double EditCtrl_t::ValueOf(const std::wstring& text) const {
  if (text.empty()) throw EmptyInput_t(__FILE__, __LINE__);
  double value = 0;
  if (!Parse(text, value)) throw glo::InvalidInput_t(text, __FILE__, __LINE__);
  // What the field would show, read back.
  std::wistringstream shown(Format(value));
  double rounded = 0;
  shown >> rounded;
  return shown.fail() ? value : rounded;
}

std::wstring EditCtrl_t::GetText() const {
  glo::Assert(IsBound(), __FILE__, __LINE__);
  return Get()->GetValue().ToStdWstring();
}

double EditCtrl_t::GetValue() const { return ValueOf(GetText()); }

void EditCtrl_t::SetValue(double value) {
  glo::Assert(IsBound(), __FILE__, __LINE__);
  m_ready = false;
  if (m_minimum.IsSet() && value < m_minimum.Get()) {
    value = m_minimum.Get();
  } else if (m_maximum.IsSet() && value > m_maximum.Get()) {
    value = m_maximum.Get();
  }
  Get()->ChangeValue(wxString(Format(value)));
  m_ready = true;
}

glo::Optional_t<double> EditCtrl_t::RepairWhileTyping(const std::wstring& text) const {
  if (!m_maximum.IsSet()) return {};
  try {
    if (ValueOf(text) > m_maximum.Get()) return m_maximum.Get();
  } catch (const EmptyInput_t&) {
    if (m_minimum.IsSet() && !m_allowEmpty) return m_minimum.Get();
  } catch (const glo::InvalidInput_t&) {
    // A text one more digit makes a number ("-", ".", "1e-", "0x") is on
    // its way to one: replacing it would make negative numbers, fractions
    // and exponents impossible to type. The repair on focus loss stays.
    double ignored = 0;
    if (m_minimum.IsSet() && !Parse(text + L"1", ignored)) return m_minimum.Get();
  }
  return {};
}

glo::Optional_t<double> EditCtrl_t::RepairOnFocusLoss(const std::wstring& text) const {
  if (!m_minimum.IsSet() && !m_maximum.IsSet()) return {};
  try {
    const double value = ValueOf(text);
    if (m_minimum.IsSet() && value < m_minimum.Get()) return m_minimum.Get();
    if (m_maximum.IsSet() && value > m_maximum.Get()) return m_maximum.Get();
  } catch (const EmptyInput_t&) {
    if (m_minimum.IsSet() && !m_allowEmpty) return m_minimum.Get();
  } catch (const glo::InvalidInput_t&) {
    if (m_minimum.IsSet()) return m_minimum.Get();
  }
  return {};
}

void EditCtrl_t::ShowRepaired(double value) {
  SetValue(value);
  // GTK keeps the caret in view itself (showing a position would move the
  // caret and drop the selection).
  Get()->SetSelection(-1, -1);
}

void EditCtrl_t::OnTextChange(wxCommandEvent& event) {
  event.Skip();
  if (!m_ready || !IsBound()) return;
  const glo::Optional_t<double> repaired = RepairWhileTyping(GetText());
  if (repaired.IsSet()) ShowRepaired(repaired.Get());
}

void EditCtrl_t::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!IsBound()) return;
  const glo::Optional_t<double> repaired = RepairOnFocusLoss(GetText());
  if (repaired.IsSet()) ShowRepaired(repaired.Get());
}

void EditCtrl_t::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  OnFocusGained();
}

void EditCtrlNoSelect_t::OnFocusGained() {
  // GTK selects an entry's text when it takes the focus, after this
  // handler: the caret goes to the start once that is done.
  wxWeakRef<wxTextCtrl> window(Get());
  if (window) {
    window->CallAfter([window] {
      if (window) {
        window->SetSelection(0, 0);
        window->ShowPosition(0);
      }
    });
  }
}

}  // namespace afx
