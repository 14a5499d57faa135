#pragma once
// The model of the "User Defined Grid Properties" dialog (template 5402): the
// four fields of a user grid as the user edits them, the exchange between
// those texts and the grid, and the changed flag the preference page reads.
// The window that shows it comes with the dialog framework; it binds its
// edits to the control ids below and forwards edits, OK and Cancel here.

#include <string>

#include "geo/GEO_UserGrid.h"

namespace geo {

class UserGridDialog_t {
 public:
  // Control ids of the template.
  enum Control_t : int {
    kLongitudeOrigin = 5385,
    kScaleFactor = 5387,
    kFalseEasting = 5389,
    kFalseNorthing = 5390,
  };
  enum State_t { kOpen, kClosedOk, kClosedCancel };

  // The grid is copied in; the fields are filled from it and the dialog is
  // open and unchanged.
  explicit UserGridDialog_t(const UserGrid_t& grid);

  // The text of a field, as the edit shows it.
  const std::wstring& GetText(Control_t control) const;
  // A change notification of an edit: the field takes the text and the
  // dialog counts as changed.
  void SetText(Control_t control, const std::wstring& text);

  // OK: reads the fields into the grid. A field that cannot be read shows
  // its message in a message box (OK button only) and keeps the dialog open
  // (false); the grid changes only when every field was read.
  bool Ok();
  // Cancel, Escape or the close box: closed, no change reported.
  void Cancel();

  State_t GetState() const { return m_state; }
  // Whether the dialog reports a change (read after it has closed).
  bool IsChanged() const { return m_changed; }
  // A copy of the grid as edited.
  UserGrid_t GetGrid() const { return m_grid; }

  // "E" and the central meridian, or "W" and its absolute value when it is
  // negative, fixed with 4 decimals.
  static std::wstring FormatLongitudeOrigin(double degrees);

 private:
  void Fill();
  std::wstring& Field(Control_t control);

  UserGrid_t m_grid;
  std::wstring m_longitude;
  std::wstring m_scale;
  std::wstring m_easting;
  std::wstring m_northing;
  bool m_changed = false;
  State_t m_state = kOpen;
};

}  // namespace geo
