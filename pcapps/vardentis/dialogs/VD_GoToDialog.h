#pragma once
// "Go To Position" (template 8706): one field with a position in the user's
// current grid and datum. OK reads the text back into the position; a text
// the grid refuses, or a value out of range, is told and keeps the dialog
// open with the position unchanged, so Cancel leaves the caller's one.

#include <string>

#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "geo/GEO_Position.h"

namespace vd {

class GoToDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 8706;
  static constexpr int kIdPosition = 8744;
  static constexpr unsigned kTextInvalidPosition = 8971;

  explicit GoToDialog_t(const geo::Position_t& position);

  const geo::Position_t& GetPosition() const { return m_position; }

  void OnInitDialog() override;
  // Reads the field; false (the dialog stays) when the text is refused.
  bool DoDataExchange(const afx::DataExchange_t& dx);

 private:
  void BuildControls();
  void OnOk();

  geo::Position_t m_position;
};

}  // namespace vd
