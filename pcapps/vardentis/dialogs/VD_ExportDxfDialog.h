#pragma once
// The DXF options dialog (template 146 "DXF Export Customization"): shows
// the state of its logic (VD_ExportDxfLogic.h) and passes the user's clicks
// to it. OK ends the dialog only when the logic accepts the four scales.

#include "VD_ExportDxfLogic.h"
#include "afx/AFX_Dialog.h"

namespace vd {

class ExportDxfDialog_t : public afx::NoRegDialog_t {
 public:
  enum : unsigned { kTemplateId = 146 };

  ExportDxfDialog_t(ExportDxfLogic_t& logic, wxWindow* parent);
  void OnInitDialog() override;

 private:
  void BuildControls();
  // Brings every control in line with the logic; the edits' texts only when
  // asked (the user's typing stays).
  void ShowState(bool withEditTexts);
  void OnOk();

  ExportDxfLogic_t& m_logic;
};

}  // namespace vd
