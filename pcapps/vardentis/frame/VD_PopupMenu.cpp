/*
 * Shows a menu and returns the chosen id, or runs a command in a window. TrackPopupMenu goes to
 * the stored hook when one is set and otherwise to wxWidgets; it sends no command itself, so
 * callers pass the choice to SendCommand.
 */
#include "frame/VD_PopupMenu.h"

#include <wx/window.h>

#include "VD_CommandIds.h"

namespace vd {

namespace {
PopupMenuHook_t& PopupHook() {
  static PopupMenuHook_t hook;
  return hook;
}
}  // namespace

int TrackPopupMenu(wxWindow& window, wxMenu& menu, const wxPoint& point) {
  if (PopupHook()) {
    menu.UpdateUI(window.GetEventHandler());
    return PopupHook()(window, menu);
  }
  return window.GetPopupMenuSelectionFromUser(menu, point);
}

void SetPopupMenuHook(PopupMenuHook_t hook) { PopupHook() = std::move(hook); }

bool SendCommand(wxWindow& window, unsigned command) {
  wxCommandEvent event(wxEVT_MENU, ToWindowId(command));
  event.SetEventObject(&window);
  event.StopPropagation();
  return window.GetEventHandler()->ProcessEvent(event);
}

}  // namespace vd
