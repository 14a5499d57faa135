#pragma once
// The main frame's map window: a selector window over the open document,
// with the hand tool current until the user picks another, and what the
// shell asks of it before the map features exist.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/link/MAP_SlaveModeScaleLink.h"
#include "mapw/MAP_Hand.h"
#include "mapw/MAP_SelectorWindow.h"
#include "standin/MAP_Picking.h"
#include "standin/VD_UserModeMapCache.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {

class MapWindow_t : public map::SelectorWindow_t, public map::PickIntf_t {
 public:
  // The commands that make a tool current.
  static constexpr unsigned kMapToolCommand = 124;
  static constexpr unsigned kHandToolCommand = 9198;

  // Observes the document that exists when it is made.
  explicit MapWindow_t(wxWindow* parent);
  ~MapWindow_t() override;

  // The open document's database and what its user data is drawn from;
  // glo::Assert_t (source "Document") while there is no document.
  vdb::Database_t& GetDatabase() override;
  const map::VdbRenderDatasetIntf_t& GetRenderDataset() override;
  // The tile's name and the name of the region that holds it; empty when
  // the basemap is closed or the region directory does not know the tile.
  std::wstring GetRegionText(std::uint32_t regionId) override;
  // A product is shown (the map tool has tiles to pick).
  bool HasProduct() const;

  // Adds the library's map and label layers once the tile queue runs (the
  // start-up's step after it); later calls do nothing. The window's other
  // layers come with CreateLayers, which its owner calls once it is made.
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

  void BindToolCommands();
  // The document the window was made over still exists.
  bool HasDocument() const;
  // Draws nothing once the document is gone (the program is closing): the
  // user-data layers read it.
  void Draw(gdi::Layer_t& picture) override;

  std::unique_ptr<map::Hand_t> m_hand;
  // The document observed; detached from only while it still exists.
  bool m_observing = false;
  unsigned m_documentSerial = 0;
  // Last member: it goes first, while the scale it listens to still exists.
  std::unique_ptr<SlaveLink_t> m_slaveLink;
  bool m_appActive = false;
  bool m_mapLayersShown = false;
  vd::UserModeMapCache_t m_userModeMapCache;
};

}  // namespace vd
