#pragma once
// Where a user's click lands in a report list: GTK's own layout of the rows,
// reached through its symbols in the process, as the toolkit reaches them.
// The real input itself is the support layer's (support/RealInput.h).

#include <wx/gdicmn.h>

#include "afx/AFX_ListCtrl.h"
#include "support/RealInput.h"
#include "win/WIN_Library.h"

namespace vdapptest {

// The screen point of a row of a report list, 30 pixels into the row, as
// GTK lays it out; false when GTK's functions are not in the process.
inline bool GetRowScreenPoint(afx::ListCtrlBase_t& list, int row, wxPoint& point) {
  using CellArea_t = void (*)(void*, void*, void*, int*);
  using ToWidget_t = void (*)(void*, int, int, int*, int*);
  using NewPath_t = void* (*)(int, ...);
  using FreePath_t = void (*)(void*);
  auto cellArea = win::FindLoadedFunction<CellArea_t>("gtk_tree_view_get_cell_area");
  auto toWidget = win::FindLoadedFunction<ToWidget_t>("gtk_tree_view_convert_bin_window_to_widget_coords");
  auto newPath = win::FindLoadedFunction<NewPath_t>("gtk_tree_path_new_from_indices");
  auto freePath = win::FindLoadedFunction<FreePath_t>("gtk_tree_path_free");
  if (cellArea == nullptr || toWidget == nullptr || newPath == nullptr || freePath == nullptr) return false;
  void* view = list.GtkGetTreeView();
  void* path = newPath(row, -1);
  int area[4] = {0, 0, 0, 0};  // x, y, width, height in the rows' window
  cellArea(view, path, nullptr, area);
  freePath(path);
  int x = 0;
  int y = 0;
  toWidget(view, 30, area[1] + area[3] / 2, &x, &y);
  point = list.ClientToScreen(wxPoint(x, y));
  return true;
}

}  // namespace vdapptest
