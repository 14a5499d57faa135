#pragma once
// The edit control for numbers and short entries: formats a double with a
// fixed or default precision, reads what the user typed, and keeps the value
// inside an optional minimum and maximum while typing and when the focus
// leaves. EditCtrlNoSelect_t leaves the caret at the start on focus instead
// of selecting the text.

#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <string>

#include "afx/AFX_Controls.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace afx {

// An empty number field; its text is "No Input".
class EmptyInput_t : public glo::InvalidInput_t {
 public:
  EmptyInput_t(const char* sourceFile, unsigned line);
};

class EditCtrl_t : public Ctrl_t<wxTextCtrl> {
 public:
  EditCtrl_t(bool fixedPoint = false, int precision = 0, const glo::Optional_t<double>& minimum = {},
             const glo::Optional_t<double>& maximum = {}, bool allowEmpty = false);
  virtual ~EditCtrl_t();
  EditCtrl_t(const EditCtrl_t&) = delete;
  EditCtrl_t& operator=(const EditCtrl_t&) = delete;

  // Binds the member to the dialog's edit (as Ctrl_t) and starts watching
  // the typing and the focus.
  void Initialize(wxWindow* dialog, int controlId);

  // The field's number, rounded to what the field would show. An empty
  // field throws EmptyInput_t, one without a number glo::InvalidInput_t
  // carrying its text.
  double GetValue() const;
  // Shows the value, kept inside the limits.
  void SetValue(double value);

  // Fixed point: the precision's decimals. Otherwise six significant
  // digits, or as many more (up to 17) as the value needs to read back
  // as itself.
  std::wstring Format(double value) const;
  // glo::ParseNumber; false where it finds no number.
  bool Parse(const std::wstring& text, double& value) const;

  // GetValue of a text.
  double ValueOf(const std::wstring& text) const;
  // What a field with this text shows instead: while typing (only with a
  // maximum) and when the focus leaves (with either limit). Nothing when
  // the text stays. Text that can still become a number ("-", ".", "1e",
  // "0x") stays while typing.
  glo::Optional_t<double> RepairWhileTyping(const std::wstring& text) const;
  glo::Optional_t<double> RepairOnFocusLoss(const std::wstring& text) const;

  // The dialog item id users of the control keep here; not used by it.
  unsigned GetControlId() const { return m_controlId; }
  void SetControlId(unsigned id) { m_controlId = id; }

  const glo::Optional_t<double>& GetMinimum() const { return m_minimum; }
  const glo::Optional_t<double>& GetMaximum() const { return m_maximum; }
  bool IsEmptyAllowed() const { return m_allowEmpty; }

 protected:
  // After the toolkit's own focus handling.
  virtual void OnFocusGained() {}
  // The text is replaced by the value, all of it selected.
  void ShowRepaired(double value);

 private:
  void OnTextChange(wxCommandEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  std::wstring GetText() const;

  unsigned m_controlId = 0;
  bool m_fixedPoint;
  int m_precision;
  bool m_ready = true;  // false while SetValue writes the text
  glo::Optional_t<double> m_minimum;
  glo::Optional_t<double> m_maximum;
  bool m_allowEmpty;
  wxWeakRef<wxTextCtrl> m_window;
};

class EditCtrlNoSelect_t : public EditCtrl_t {
 public:
  using EditCtrl_t::EditCtrl_t;

 protected:
  void OnFocusGained() override;
};

}  // namespace afx
