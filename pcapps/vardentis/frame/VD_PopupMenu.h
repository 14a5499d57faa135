#pragma once
// Context menus that return the command chosen. The menu runs its own loop
// until it closes; tests put a hook in its place that picks a command.

#include <wx/gdicmn.h>
#include <wx/menu.h>

#include <functional>

namespace vd {

// Shows the menu at a point in the window's client coordinates; the item
// states are updated through the window first. The chosen command's
// window id, or wxID_NONE.
int TrackPopupMenu(wxWindow& window, wxMenu& menu, const wxPoint& point);

// The hook gets the window and the menu (its states updated) and returns
// the chosen id; an empty hook restores the real menu.
using PopupMenuHook_t = std::function<int(wxWindow& window, wxMenu& menu)>;
void SetPopupMenuHook(PopupMenuHook_t hook);

// Runs a command in a window's own handlers, without passing it on to the
// window's parents when they do not take it.
bool SendCommand(wxWindow& window, unsigned command);

}  // namespace vd
