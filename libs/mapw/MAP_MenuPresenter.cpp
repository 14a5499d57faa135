/*
 * Builds a toolkit menu from the entry list on each call, shows it modally and hands back the
 * chosen command.
 */
#include "mapw/MAP_MenuPresenter.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <cmath>

namespace map {

int WxMenuPresenter_t::Track(const PopupMenu_t& menu, wxWindow& window, const gdi::Point_t& clientPoint) {
  wxMenu popup;
  for (const PopupMenu_t::Item_t& item : menu.GetItems()) {
    if (item.separator) {
      popup.AppendSeparator();
    } else if (item.checkable) {
      popup.AppendCheckItem(item.command, wxString(item.text));
    } else {
      popup.Append(item.command, wxString(item.text));
    }
  }
  const wxPoint at(static_cast<int>(std::lround(clientPoint.x)), static_cast<int>(std::lround(clientPoint.y)));
  const int chosen = window.GetPopupMenuSelectionFromUser(popup, at);
  // The toolkit reports a cancelled menu as wxID_NONE, while callers expect 0, the command that
  // separators carry.
  return chosen == wxID_NONE ? 0 : chosen;
}

}  // namespace map
