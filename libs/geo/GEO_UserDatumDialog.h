#pragma once
// The model of the "User Defined Datum Properties" dialog (template 5400):
// the user datum as WGS 84 minus the local datum (DX, DY, DZ, DA in metres,
// DF the flattening difference x 10000), as the user edits it. The window
// that shows it comes with the dialog framework; it binds its edits to the
// control ids below and forwards edits, OK and Cancel here.

#include <string>

namespace geo {

class UserDatumDialog_t {
 public:
  enum Control_t : int {
    kDeltaX = 5394,
    kDeltaY = 5395,
    kDeltaZ = 5396,
    kDeltaA = 5397,
    kDeltaF = 5398,
  };
  enum State_t { kOpen, kClosedOk, kClosedCancel };

  // The five values as the page holds them; the edits show them with up to
  // 15 significant digits; the dialog is open and unmodified.
  UserDatumDialog_t(double df, double da, double dx, double dy, double dz);

  const std::wstring& GetText(Control_t edit) const;
  // A change notification of an edit: the dialog counts as modified.
  void SetText(Control_t edit, const std::wstring& text);

  // OK: in the order DX, DY, DZ, DA, DF each edit must hold a number
  // ("Enter a number."), and the datum they give must be usable: a
  // semi-major axis above 0 and a flattening from 0 to below 1 (message
  // 5415 on DA or DF). A refused edit takes the focus and the dialog stays
  // open (false); the values change only when all five are accepted.
  bool Ok();
  // Cancel, Escape or the close box: closed and unmodified.
  void Cancel();

  State_t GetState() const { return m_state; }
  Control_t GetFocus() const { return m_focus; }
  bool IsModified() const { return m_modified; }
  double GetDF() const { return m_df; }
  double GetDA() const { return m_da; }
  double GetDX() const { return m_dx; }
  double GetDY() const { return m_dy; }
  double GetDZ() const { return m_dz; }

 private:
  std::wstring& Text(Control_t edit);

  double m_df, m_da, m_dx, m_dy, m_dz;
  std::wstring m_texts[5];
  bool m_modified = false;
  State_t m_state = kOpen;
  Control_t m_focus = kDeltaX;
};

}  // namespace geo
