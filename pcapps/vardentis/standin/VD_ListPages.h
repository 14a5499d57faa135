#pragma once
// The four list pages of the main window's tab sheet.
//
// Stand-in: the pages are empty (no rows to select, show or copy) until the
// map, waypoint, route and track pages land; they replace this class and
// keep the base's commands.

#include "VD_UserDataPage.h"

namespace vd {

class EmptyListPage_t : public UserDataPage_t {
 public:
  explicit EmptyListPage_t(wxWindow* parent) : UserDataPage_t(parent, 0) {
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
      ShowContextMenu(e.GetPosition() == wxDefaultPosition ? ClientToScreen(wxPoint(0, 0)) : e.GetPosition());
    });
  }
  void GetSelectionText(std::wstring& /*text*/) override {}
  void SelectAll() override {}
  bool CanSelectAll() const override { return true; }
};

}  // namespace vd
