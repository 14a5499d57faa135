/*
 * Puts the web-link items a manager supplies into two kinds of menu, in both cases after the entry
 * with command 9228 or else at the end. The manager writes through MenuIntf_t, which has one
 * implementation for each kind. For the map's own popup menu the items are collected first and a
 * merged menu then replaces the old one. A toolkit menu is changed in place, so old link items
 * must go before the insert position is worked out.
 */
#include "wlxw/WLXW_MenuItems.h"

#include <wx/menu.h>

#include <algorithm>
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

// Inserts into a toolkit menu from a position on.
class InsertingMenu_t : public MenuIntf_t {
 public:
  InsertingMenu_t(wxMenu& menu, std::size_t at) : m_menu(menu), m_at(at) {}
  void RemoveItem(int command) override {
    while (wxMenuItem* item = m_menu.FindChildItem(command)) m_menu.Destroy(item);
  }
  void AppendSeparator() override { m_menu.InsertSeparator(Next()); }
  void AppendItem(int command, const std::wstring& text) override { m_menu.Insert(Next(), command, wxString(text)); }
  std::size_t GetInserted() const { return m_inserted; }

 private:
  // The position moves on with each insert, separators included, which keeps the items in the
  // order given: from 3 they land at 3, 4, 5. The cap keeps it within the menu's current count,
  // the last position wxMenu can insert at.
  std::size_t Next() { return std::min(m_at + m_inserted++, m_menu.GetMenuItemCount()); }
  wxMenu& m_menu;
  std::size_t m_at;
  std::size_t m_inserted = 0;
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
  // With several matches the last one wins. A match at index 2 of five entries gives 3: entries 0
  // to 2, the links, then 3 and 4.
  for (std::size_t i = 0; i < own.size(); ++i)
    if (!own[i].separator && own[i].command == kFindNearestPlacesCommand) at = i + 1;
  // Built apart from menu, since own may refer to the entries inside it; menu is replaced only
  // after the last of them is copied.
  map::PopupMenu_t merged;
  for (std::size_t i = 0; i < at; ++i) AppendItem(merged, own[i]);
  for (const auto& item : links.Get().GetItems()) AppendItem(merged, item);
  for (std::size_t i = at; i < own.size(); ++i) AppendItem(merged, own[i]);
  menu = merged;
}

void AppendWaypointMenuItems(WebLinkManager_t& manager, wxMenu& menu, const std::wstring& name,
                             const geo::Position_t& position) {
  // Clears links left from an earlier call, before any position is counted. The inner loop also
  // catches a command that occurs twice.
  for (int command = WebLinkManager_t::kFirstCommand; command <= WebLinkManager_t::kLastCommand; ++command)
    while (wxMenuItem* item = menu.FindChildItem(command)) menu.Destroy(item);
  std::size_t at = menu.GetMenuItemCount();
  const wxMenuItemList& items = menu.GetMenuItems();
  std::size_t index = 0;
  for (const wxMenuItem* item : items) {
    ++index;
    if (item->GetId() == kFindNearestPlacesCommand) at = index;
  }
  InsertingMenu_t links(menu, at);
  manager.AppendWaypointMenuItems(links, name, position, true);
  // Without inserted items no closing separator is added. With three inserted from position 3 it
  // goes in at 6, right behind them.
  if (links.GetInserted() > 0) menu.InsertSeparator(std::min(at + links.GetInserted(), menu.GetMenuItemCount()));
}

}  // namespace wlx
