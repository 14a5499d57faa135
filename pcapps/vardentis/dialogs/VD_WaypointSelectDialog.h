#pragma once
// "Select Waypoint": the user picks one or more of the document's user
// waypoints from the waypoints list, whatever the category filter; the
// chosen keys come back ordered by name. The application's selection is
// not touched.

#include <wx/dialog.h>

#include "pages/VD_WaypointsListCtrl.h"
#include "vdb/database/VDB_Database.h"

namespace vd {

class WaypointSelectDialog_t : public wxDialog {
 public:
  static constexpr unsigned kTemplateId = 8714;
  enum Control_t : int { kOk = 1, kCancel = 2, kList = 8765 };

  explicit WaypointSelectDialog_t(wxWindow* parent = nullptr);
  // wxID_OK when the user confirmed; the keys are then in GetResult.
  int DoModal() { return ShowModal(); }
  const vdb::Database_t::WaypointKeySet_t& GetResult() const { return m_result; }
  WaypointsListCtrl_t& GetList() { return *m_list; }
  // OK: the selected rows' keys become the result.
  void OnOK();

 private:
  void BuildControls();
  void OnInitDialog();

  WaypointsListCtrl_t* m_list;
  vdb::Database_t::WaypointKeySet_t m_result;
};

}  // namespace vd
