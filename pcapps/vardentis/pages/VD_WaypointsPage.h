#pragma once
// The "Waypoints" tab of the list pane: the document's user waypoints, a
// combo box that limits them to one category (the program-wide category
// filter the map shares), the rows' selection kept equal to the
// application's selection both ways, the waypoint or map point dialog on
// Enter or a double click, and the waypoint items of the context menu.

#include <wx/combobox.h>

#include <functional>
#include <memory>
#include <string>

#include "VD_Selection.h"
#include "pages/VD_UserDataPage.h"
#include "pages/VD_WaypointsListCtrl.h"
#include "afx/AFX_ComboBox.h"
#include "glo/GLO_Optional.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"

namespace vd {

class WaypointsPage_t : public UserDataPage_t, public SelectionListener_t, public vdb::WptCatNamesListener_t {
 public:
  static constexpr unsigned kTemplateId = 217;
  enum Control_t : int { kCategoryCombo = 2619, kList = 2621 };
  // Context-menu commands of the page.
  static constexpr unsigned kCreateRouteCommand = 2624;
  static constexpr unsigned kFindNearestCommand = 9228;
  static constexpr unsigned kSelectMapsAroundCommand = 32899;

  explicit WaypointsPage_t(wxWindow* parent);
  ~WaypointsPage_t() override;

  // UserDataPage_t
  void GetSelectionText(std::wstring& text) override;
  void SelectAll() override;
  bool CanSelectAll() const override { return true; }
  void AddContextMenuItems(wxMenu& menu) override;
  bool OnContextMenuCommand(unsigned command) override;
  void OnPageActivate() override { RestrictSelectionToUserWaypoints(); }
  void RefreshPage() override;

  // SelectionListener_t
  void OnSelectionChanged() override;
  // WptCatNamesListener_t (on the user interface thread)
  void OnCategoryNamesChanged() override;

  // The key of the only selected row; empty unless exactly one is selected.
  glo::Optional_t<vdb::WaypointId_t> GetSelectedWaypoint() const;
  void FillCategoryCombo();
  // The combo goes while it is too narrow to show more than its button.
  void UpdateCategoryComboVisibility();
  // Leaves only user waypoints selected: no maps, routes, tracks or map
  // points.
  void RestrictSelectionToUserWaypoints();

  // What the list's events do.
  void OnCategoryChanged();
  void OnListSelectionChanged();
  void OnListClick();
  // Enter: the dialog of what the application's selection holds.
  void OnOpenItem();
  // A double click is a click, then Enter.
  void OnListDoubleClick();
  void OnPaste() override;

  WaypointsListCtrl_t& GetList() { return *m_list; }
  wxControlWithItems& GetCategoryCombo() { return *m_combo.Get(); }
  // Whether the map window shows a map (the map tool's flag); tests answer.
  static void SetOpenMapQuery(std::function<bool()> query);

 private:
  class NamesRelay_t;
  void BuildControls();
  void OnListContextMenu(const wxPoint& screenPoint);

  WaypointsListCtrl_t* m_list;
  afx::ComboBox_t<int> m_combo;
  int m_rebuiltAtChangeCount = 0;
  unsigned m_rebuiltAtFilter;
  bool m_inSelection = false;
  std::shared_ptr<NamesRelay_t> m_namesRelay;
};

}  // namespace vd
