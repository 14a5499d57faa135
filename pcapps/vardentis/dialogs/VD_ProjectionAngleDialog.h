#pragma once
// The projection angle of one installed product (template 228): the
// program's choice or a fixed angle of 5 to 85 degrees. Nothing is stored
// before OK, and OK stores only a choice the user changed; the display
// takes it at the next start.

#include <wx/choice.h>
#include <wx/radiobut.h>

#include <cstdint>

#include "afx/AFX_Controls.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "tdb/TDB_Product.h"

namespace vd {

class ProjectionAngleDialog_t : public afx::NoRegDialog_t, private glo::NonCopyable_t {
 public:
  static constexpr unsigned kTemplateId = 228;
  static constexpr int kIdAutomatic = 1477;
  static constexpr int kIdCustom = 1478;
  static constexpr int kIdAngles = 2620;
  static constexpr unsigned kTextDegrees = 9429;
  static constexpr unsigned kTextTitle = 32910;
  static constexpr int kSmallestAngle = 5;
  static constexpr int kLargestAngle = 85;
  // Shown, greyed, while the program chooses.
  static constexpr int kShownAutomaticAngle = 35;

  // The product outlives the dialog.
  explicit ProjectionAngleDialog_t(const tdb::Product_t& product);

  void OnInitDialog() override;
  void OnChoiceClicked();
  void OnAngleChanged();
  void OnOK();

  const glo::Optional_t<std::uint8_t>& GetAngle() const { return m_angle; }
  bool IsChanged() const { return m_changed; }

 private:
  void BuildControls();

  bool m_changed = false;
  afx::Ctrl_t<wxRadioButton> m_automatic;
  afx::Ctrl_t<wxRadioButton> m_custom;
  afx::Ctrl_t<wxChoice> m_angles;
  const tdb::Product_t& m_product;
  glo::Optional_t<std::uint8_t> m_angle;
};

}  // namespace vd
