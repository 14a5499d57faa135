#pragma once
// "Map Set Name" (template 142): the map-set name and whether the map set
// names itself from its maps. Ticking or clearing Autoname takes effect at
// once, and Cancel keeps it; OK stores a typed name, cut to 50 characters.

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "dialogs/VD_DatabaseDialog.h"
#include "afx/AFX_Controls.h"

namespace vd {

class VolLabelDialog_t : public DatabaseDialog_t {
 public:
  static constexpr unsigned kTemplateId = 142;
  enum Control_t : int { kAutoname = 1089, kName = 1088 };

  VolLabelDialog_t(vdb::Database_t& database, wxWindow* parent);

  void OnInitDialog() override;
  void OnOK() override;
  // Ends the dialog without taking back what Autoname did.
  void OnCancel() override;
  void OnAutonameClicked();

 private:
  void BuildControls();
  void ShowName();

  afx::Ctrl_t<wxCheckBox> m_autoname;
  afx::Ctrl_t<wxTextCtrl> m_name;
};

}  // namespace vd
