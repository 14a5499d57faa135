/*
 * Shows three properties of one map as plain labels. The texts come from the same row and cell
 * functions as the map set list, computed once at initialization from the dialog's own copy of the
 * map.
 */
#include "dialogs/VD_MapDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>

#include "VD_MapSetRows.h"
#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {

MapDialog_t::MapDialog_t(const vdb::Map_t& map)
    : afx::NoRegDialog_t(kTemplateId, nullptr, "Map Properties"), m_map(map) {
  BuildControls();
}

void MapDialog_t::BuildControls() {
  // When the pack has the template, its controls are used and only looked up by id; otherwise the
  // same ids are created by hand below.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {int(kName), int(kArea), int(kSize), int(wxID_OK)}) afx::GetDlgItem(this, id);
    return;
  }
  const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 186, 74}));
  const char* labels[] = {"Name:", "Area:", "Size:"};
  const int fields[] = {kName, kArea, kSize};
  for (int i = 0; i < 3; ++i) {
    // The rows are 14 dialog units apart, with tops at 7, 21 and 35, which leaves room for Close
    // at 53.
    const int top = 7 + 14 * i;
    new wxStaticText(this, wxID_STATIC, labels[i], at({7, top, 30, 8}), size({7, top, 30, 8}), wxST_NO_AUTORESIZE);
    new wxStaticText(this, fields[i], wxString(), at({40, top, 139, 8}), size({40, top, 139, 8}),
                     wxST_NO_AUTORESIZE);
  }
  auto* close = new wxButton(this, wxID_OK, "Close", at({129, 53, 50, 14}), size({129, 53, 50, 14}));
  close->SetDefault();
}

void MapDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  const MapSetRow_t row =
      MakeMapSetRow(m_map, tdb::ProductDir_t::Instance(), kdx::GetDeviceSettings().routeCalcData.Get());
  for (int column : {int(kMapColumnName), int(kMapColumnArea), int(kMapColumnSize)}) {
    // The column number serves as an offset from kName, so the control ids must keep the order of
    // the columns: an offset of 2 gives 1319, which is kSize.
    afx::GetDlgItem(this, kName + column)->SetLabel(wxString(GetMapSetCell(row, column)));
  }
}

}  // namespace vd
