// Where the web-link items go in the map window's and the waypoints page's
// context menus.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "geo/GEO_Position.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mapw/MAP_MenuPresenter.h"
#include "support/TestEnv.h"
#include "wlx/WLX_WebLinkManager.h"
#include "wlxw/WLXW_MenuItems.h"

namespace {

// A separator shows as 0.
std::vector<int> Commands(const wxMenu& menu) {
  // Only the commands and the separators' places are compared, so one list of numbers states both
  // the order and the grouping of a menu.
  std::vector<int> ids;
  for (const wxMenuItem* item : menu.GetMenuItems()) ids.push_back(item->IsSeparator() ? 0 : item->GetId());
  return ids;
}

// The same reading of the program's own menu type, so that both kinds of menu are checked against
// lists of the same form.
std::vector<int> Commands(const map::PopupMenu_t& menu) {
  std::vector<int> ids;
  for (const auto& item : menu.GetItems()) ids.push_back(item.separator ? 0 : item.command);
  return ids;
}

// The folder holds the two built-in links only: items 10850 and 10851.
class MenuItems : public testing::Test {
 protected:
  // Made anew for each test on a fresh folder.
  wlx::WebLinkManager_t m_manager{vdtest::MakeTempDir("links").wstring() + L"/", L"ENU"};
  // 2^29 semicircles, which is 45 degrees north on the zero meridian.
  const geo::Position_t m_at{536870912, 0};
};

// The items go directly behind command 9228 with a separator on each side, which pushes Delete to
// the end. Without that command they go to the end of the menu, and the closing separator is still
// there.
TEST_F(MenuItems, TheWaypointsPageGetsThemAfterFindNearestPlacesBetweenSeparators) {
  wxMenu menu;
  menu.Append(1, "Properties...");
  menu.Append(9228, "Find Nearest Places...");
  menu.Append(2, "Delete");
  wlx::AppendWaypointMenuItems(m_manager, menu, L"Pier", m_at);
  EXPECT_EQ(Commands(menu), (std::vector<int>{1, 9228, 0, 10850, 10851, 0, 2}));
  EXPECT_EQ(menu.FindItem(10851)->GetItemLabelText(), "View Satellite Imagery on maps.google.com");

  wxMenu plain;
  plain.Append(1, "Properties...");
  wlx::AppendWaypointMenuItems(m_manager, plain, L"Pier", m_at);
  EXPECT_EQ(Commands(plain), (std::vector<int>{1, 0, 10850, 10851, 0}));
}

// Unlike the waypoints page, the map menu gets a separator only in front of the items, so
// Properties follows 10851 directly.
TEST_F(MenuItems, TheMapWindowGetsThemAfterFindNearestPlacesOrAfterItsOwnEntries) {
  map::NrstFeature_t none;  // kind 8: the clicked position alone
  map::PopupMenu_t withFind;
  withFind.Append(4430, L"Show on Map");
  withFind.Append(9228, L"Find Nearest Places...");
  withFind.Append(4431, L"Properties");
  wlx::AppendMapMenuItems(m_manager, withFind, m_at, none);
  EXPECT_EQ(Commands(withFind), (std::vector<int>{4430, 9228, 0, 10850, 10851, 4431}));

  map::PopupMenu_t own;
  own.Append(4431, L"Properties");
  wlx::AppendMapMenuItems(m_manager, own, m_at, none);
  EXPECT_EQ(Commands(own), (std::vector<int>{4431, 0, 10850, 10851}));

  // With no entry before the items there is nothing to set them apart from, so the separator is
  // left out too.
  map::PopupMenu_t empty;
  wlx::AppendMapMenuItems(m_manager, empty, m_at, none);
  EXPECT_EQ(Commands(empty), (std::vector<int>{10850, 10851}));
  EXPECT_EQ(empty.GetItems()[0].text, L"Find Nearby Geocaches on geocaching.com");
}

}  // namespace
