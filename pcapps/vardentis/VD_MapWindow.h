#pragma once
// The main frame's map window: the map library's window with the hand tool
// current (until the application's own tools arrive) and what the shell
// asks of it before the selector window and the map features exist.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapw/MAP_Hand.h"
#include "map/MAP_SlaveModeScaleLink.h"
#include "mapw/MAP_Window.h"
#include "standin/MAP_Picking.h"
#include "standin/VD_UserModeMapCache.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {

class MapWindow_t : public map::Window_t, public map::PickIntf_t {
 public:
  explicit MapWindow_t(wxWindow* parent);
  ~MapWindow_t() override;

  // Adds the library's map and label layers once the tile queue runs (the
  // start-up's step after it); later calls do nothing.
  void ShowMapLayers();

  // The selected product, or the empty product when none is.
  const tdb::Product_t& GetProductSelection() const;
  // The product check sees each product before it is shown and may throw
  // what showing it would; tests make products fail with it.
  void ApplyProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;
  using ProductCheck_t = std::function<void(const tdb::Product_t&)>;
  static void SetProductCheck(ProductCheck_t check);

  // The zoom level, 0 the coarsest scale.
  int GetZoomLevel() const { return static_cast<int>(map::Window_t::GetZoomLevel()); }
  void SetZoomLevel(int level);
  // The scale names of the current distance units, in the table's order
  // (index 0 the most detailed, zoom level count - 1).
  static std::vector<std::wstring> GetScaleNames();

  // The program's activation reaches the window's tool.
  void OnAppActivate(bool active);
  bool IsAppActive() const { return m_appActive; }

  // The map area a click with a tolerance in pixels covers.
  geo::Circle_t GetSearchArea(const map::ScreenPoint_t& point, int tolerance) const override;
  geo::Box_t GetVisibleBox() const { return GetScale().GetVisibleBox(); }

  const geo::Position_t GetCenter() const { return GetScale().GetCenter(); }
  void CenterOn(const geo::Position_t& position) { SetCenter(position); }
  // The maps the user picked himself, shown instead of the library's choice.
  const vd::UserModeMapCache_t& GetUserModeMapCache() const { return m_userModeMapCache; }

 private:
  // Follows the sibling programs' views and tells them ours; a view that
  // arrives is painted at once.
  class SlaveLink_t : public map::SlaveModeScaleLink_t {
   public:
    SlaveLink_t(MapWindow_t& window, map::ScaleIntf_t& scale);
    void OnSlaveModeChanged(const map::ProjectorView_t& view) override;

   private:
    MapWindow_t& m_window;
  };

  std::unique_ptr<map::Hand_t> m_hand;
  // Last member: it goes first, while the scale it listens to still exists.
  std::unique_ptr<SlaveLink_t> m_slaveLink;
  bool m_appActive = false;
  bool m_mapLayersShown = false;
  vd::UserModeMapCache_t m_userModeMapCache;
};

}  // namespace vd
