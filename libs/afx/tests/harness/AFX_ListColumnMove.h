#pragma once
// Moving a report list's column as the user does by dragging its heading:
// GTK's own move, which the toolkit does not offer (GTK is in the process
// through wx; its headers are not needed).

#include <gtest/gtest.h>
#include <wx/dataview.h>

#include "win/WIN_Library.h"

namespace vdwx {

// The column (by its GTK index) moves to just after the other one.
inline void MoveColumnAfter(wxDataViewCtrl& list, int column, int after) {
  using GetColumn_t = void* (*)(void*, int);
  using Move_t = void (*)(void*, void*, void*);
  auto getColumn = win::FindLoadedFunction<GetColumn_t>("gtk_tree_view_get_column");
  auto move = win::FindLoadedFunction<Move_t>("gtk_tree_view_move_column_after");
  ASSERT_TRUE(getColumn != nullptr && move != nullptr);
  void* view = list.GtkGetTreeView();
  move(view, getColumn(view, column), getColumn(view, after));
}

}  // namespace vdwx
