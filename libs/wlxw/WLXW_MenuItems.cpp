#include "wlxw/WLXW_MenuItems.h"

#include <string>
#include <vector>

#include "mapw/MAP_MenuPresenter.h"
#include "wlx/WLX_WebLinkManager.h"

namespace wlx {

namespace {

constexpr int kFindNearestPlacesCommand = 9228;

// The items the manager gives, collected to be put in their place.
class CollectedItems_t : public MenuIntf_t {
 public:
  void RemoveItem(int /*command*/) override {}  // the map window builds each menu afresh
  void AppendSeparator() override { m_items.AppendSeparator(); }
  void AppendItem(int command, const std::wstring& text) override { m_items.Append(command, text); }
  const map::PopupMenu_t& Get() const { return m_items; }

 private:
  map::PopupMenu_t m_items;
};

void AppendItem(map::PopupMenu_t& menu, const map::PopupMenu_t::Item_t& item) {
  if (item.separator)
    menu.AppendSeparator();
  else
    menu.Append(item.command, item.text);
}

}  // namespace

void AppendMapMenuItems(WebLinkManager_t& manager, map::PopupMenu_t& menu, const geo::Position_t& clicked,
                        const map::NrstFeature_t& selection) {
  CollectedItems_t links;
  manager.AppendMapMenuItems(links, clicked, selection, menu.GetItemCount() > 0);
  if (links.Get().GetItemCount() == 0) return;
  const std::vector<map::PopupMenu_t::Item_t>& own = menu.GetItems();
  std::size_t at = own.size();
  for (std::size_t i = 0; i < own.size(); ++i)
    if (!own[i].separator && own[i].command == kFindNearestPlacesCommand) at = i + 1;
  map::PopupMenu_t merged;
  for (std::size_t i = 0; i < at; ++i) AppendItem(merged, own[i]);
  for (const auto& item : links.Get().GetItems()) AppendItem(merged, item);
  for (std::size_t i = at; i < own.size(); ++i) AppendItem(merged, own[i]);
  menu = merged;
}

}  // namespace wlx
