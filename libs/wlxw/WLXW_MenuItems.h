#pragma once
// The web-link items in the map window's context menu.

#include <string>

class wxMenu;

namespace geo {
class Position_t;
}
namespace map {
class PopupMenu_t;
struct NrstFeature_t;
}  // namespace map

namespace wlx {

class WebLinkManager_t;

// Right after "Find Nearest Places..." (command 9228) when the menu has it,
// else after the menu's own entries, behind a separator: the items of the
// place under the pointer, or of the clicked position when that holds no
// map feature.
void AppendMapMenuItems(WebLinkManager_t& manager, map::PopupMenu_t& menu, const geo::Position_t& clicked,
                        const map::NrstFeature_t& selection);

// The waypoints page's form, for one selected waypoint: right after "Find
// Nearest Places..." when the menu has it, else at its end, behind a
// separator and followed by one of its own.
void AppendWaypointMenuItems(WebLinkManager_t& manager, wxMenu& menu, const std::wstring& name,
                             const geo::Position_t& position);

}  // namespace wlx
