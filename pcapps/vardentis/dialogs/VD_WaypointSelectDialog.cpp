/*
 * Builds a modal picker, from a loaded template or from fixed coordinates, around a waypoint list
 * whose first row starts out selected. Confirming by button or row activation goes through OnOK,
 * which turns the selected rows into the key set callers read after the dialog closes; cancelling
 * empties that set.
 */
#include "dialogs/VD_WaypointSelectDialog.h"

#include <wx/button.h>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_DialogTemplate.h"

namespace vd {

namespace {

// Template 8714, in dialog units.
constexpr afx::DlgRect_t kSelectSize{0, 0, 250, 150};
constexpr afx::DlgRect_t kSelectList{7, 7, 236, 116};
// The buttons end flush with the list: 193 + 50 = 243 = 7 + 236, leaving a margin of 7 in the
// width of 250.
constexpr afx::DlgRect_t kSelectOk{139, 129, 50, 14};
constexpr afx::DlgRect_t kSelectCancel{193, 129, 50, 14};

}  // namespace

WaypointSelectDialog_t::WaypointSelectDialog_t(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Select Waypoint"), m_list(new WaypointsListCtrl_t(false)) {
  // Return on the list is OK, as on any control of a dialog.
  afx::BindDialogKeys(*this);
  // Must precede OnInitDialog, which initialises the list with the kList id created here.
  BuildControls();
  OnInitDialog();
  SetAffirmativeId(kOk);
  SetEscapeId(kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOk);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_result.clear();
    if (IsModal()) EndModal(wxID_CANCEL);
  }, kCancel);
  m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnOK(); });
}

void WaypointSelectDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {int(kOk), int(kCancel), int(kList)}) afx::GetDlgItem(this, id);
    return;
  }
  // Reached only when no template was loaded.
  SetClientSize(afx::DlgSize(*this, kSelectSize));
  new wxWindow(this, kList, afx::DlgPos(*this, kSelectList), afx::DlgSize(*this, kSelectList));
  auto* ok = new wxButton(this, kOk, "OK", afx::DlgPos(*this, kSelectOk), afx::DlgSize(*this, kSelectOk));
  ok->SetDefault();
  new wxButton(this, kCancel, "Cancel", afx::DlgPos(*this, kSelectCancel), afx::DlgSize(*this, kSelectCancel));
}

void WaypointSelectDialog_t::OnInitDialog() {
  m_list->Initialize(this, kList);
  m_list->Rebuild();
  // An empty list has no row 0 to select or focus.
  if (m_list->GetItemCount() > 0) {
    m_list->DeselectAllItems();
    m_list->SetItemSelected(0, true);
    m_list->SetFocusedItem(0);
    m_list->SetFocus();
  }
}

void WaypointSelectDialog_t::OnOK() {
  // Drops keys from an earlier confirmation. With nothing selected the result stays empty, yet the
  // return code is still wxID_OK.
  m_result.clear();
  // The set keeps one key per name, in name order.
  for (int item : m_list->GetSelectedItems()) m_result.insert(m_list->GetItemKey(item));
  // EndModal is valid only while modal; otherwise just the return code is set and the window stays
  // open.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
  }
}

}  // namespace vd
