#pragma once
// The driving directions table: nine columns whose layout (order, widths,
// shown or hidden) is kept in the registry, the selected rows copied as
// tab-separated text, select all, and a context menu whose "Show On Map"
// goes to the page.

#include <functional>

#include "pages/VD_DrivingDirectionsHeader.h"
#include "afx/AFX_ListCtrl.h"
#include "vdb/records/VDB_WaypointId.h"
#include "win/WIN_RegKey.h"

class wxKeyEvent;

namespace vd {

class RouteDialog_t;

class DrivingDirectionsListCtrl_t : public afx::ListCtrl_t<vdb::WaypointId_t> {
 public:
  static constexpr int kControlId = 8751;
  // The menu's commands.
  static constexpr unsigned kCopy = 57634;
  static constexpr unsigned kSelectAll = 9196;
  static constexpr unsigned kShowOnMap = 8963;

  // The header under "Header" of the key.
  explicit DrivingDirectionsListCtrl_t(const win::RegKey_t& key);
  ~DrivingDirectionsListCtrl_t() override;

  // Made in place of the dialog's control 8751 with the stored layout.
  void Initialize(wxWindow* dialog);
  void SetRouteDialog(RouteDialog_t* dialog) { m_dialog = dialog; }
  // What the menu's "Show On Map" runs (the page's).
  void SetShowOnMap(std::function<void()> show) { m_showOnMap = std::move(show); }

  DrivingDirectionsHeader_t& GetDirectionsHeader() { return m_header; }
  // The column's record; an index past the columns is glo::Assert_t.
  const afx::Header_t::ColumnSettings_t& GetColumnSettings(int index) const;

  // The selected rows' texts onto the clipboard as text; without a
  // selection the clipboard is left alone. Returns 0.
  int Copy();
  // Every row selected and focused; returns the row count.
  int SelectAllRows();
  // Ctrl (without Shift) with C or Insert copies, with A selects all; true
  // when the key was taken.
  bool OnKey(int key, bool control, bool shift);
  // The row menu at a point in client coordinates: Copy, Select All and
  // Show On Map (grey with several rows selected or the centre box ticked).
  void ShowContextMenu(const wxPoint& point);
  bool IsShowOnMapEnabled() const;

 protected:
  void OnDestroying() override;

 private:
  void OnKeyDown(wxKeyEvent& event);

  DrivingDirectionsHeader_t m_header;
  RouteDialog_t* m_dialog = nullptr;
  std::function<void()> m_showOnMap;
  bool m_released = false;
};

}  // namespace vd
