#pragma once
// The main frame's map window: a selector window over the open document,
// with its tools (the zoom and hand tools and the selector's map tool so
// far), their commands and keys, the zoom commands, and the current tool
// kept across runs in "CurrentTool".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/link/MAP_SlaveModeScaleLink.h"
#include "mapw/MAP_Hand.h"
#include "mapw/MAP_SelectorWindow.h"
#include "mapw/MAP_Zoomer.h"
#include "standin/MAP_Picking.h"
#include "standin/VD_UserModeMapCache.h"
#include "tdb/TDB_ProductDir.h"

namespace vd {

class MapWindow_t : public map::SelectorWindow_t, public map::PickIntf_t {
 public:
  // The commands that make a tool current.
  static constexpr unsigned kMapToolCommand = 124;
  static constexpr unsigned kZoomToolCommand = 9186;
  static constexpr unsigned kHandToolCommand = 9198;
  static constexpr unsigned kSelectionToolCommand = 8707;
  static constexpr unsigned kRouteToolCommand = 8709;
  static constexpr unsigned kWaypointToolCommand = 8712;
  static constexpr unsigned kDistanceToolCommand = 8713;
  static constexpr unsigned kTrackDrawToolCommand = 9386;
  static constexpr unsigned kTrackDivideToolCommand = 9390;
  // The zoom commands of the menu and the tool's cancel (Esc).
  static constexpr unsigned kZoomInCommand = 9183;
  static constexpr unsigned kZoomOutCommand = 9184;
  static constexpr unsigned kZoomInMaxCommand = 9187;
  static constexpr unsigned kZoomOutRegionCommand = 9188;
  static constexpr unsigned kCancelToolCommand = 2626;
  // The "CurrentTool" codes of the tools the window has.
  static constexpr int kZoomToolCode = 1;
  static constexpr int kHandToolCode = 2;
  static constexpr int kMapToolCode = 6;
  // The letters of accelerator table 196, each with the command of its tool.
  struct ToolKey_t {
    char key;
    unsigned command;
  };
  static constexpr ToolKey_t kToolKeys[] = {{'H', kHandToolCommand},       {'Z', kZoomToolCommand},
                                            {'M', kMapToolCommand},        {'S', kSelectionToolCommand},
                                            {'R', kRouteToolCommand},      {'D', kDistanceToolCommand},
                                            {'W', kWaypointToolCommand},   {'T', kTrackDrawToolCommand},
                                            {'E', 9387},                   {'P', 9388},
                                            {'J', 9389},                   {'C', kTrackDivideToolCommand}};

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
  // A product other than "No Map" is shown (the map tool has tiles to
  // pick).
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

  // The tool a select command makes current; null for a tool the window
  // does not have yet (its command stays disabled).
  map::Tool_t* GetToolOfCommand(unsigned command);
  map::Tool_t& GetZoomTool() { return *m_zoom; }
  map::Tool_t& GetHandTool() { return *m_hand; }
  // The "CurrentTool" code of a tool; 0 for one that has none.
  int GetToolCode(const map::Tool_t* tool);
  // Makes the tool of a "CurrentTool" value current: 2 the hand, 6 the map
  // tool, anything else (and no value) the zoom tool.
  void RestoreCurrentTool(const glo::Optional_t<int>& code);
  // Writes the current tool's code to "CurrentTool"; nothing for a tool
  // without one.
  void SaveCurrentTool();

  // Popups over more than three features add the hint that the context
  // menu lists them: not with the zoom tool, nor while exactly one item is
  // selected.
  bool OffersMoreHint() const override;
  // The centre crosshair is drawn while "ShowCrossHair" holds.
  bool ShowCrosshair() const override;
  // The distance a dragged thumb has scrolled, into status pane 9193.
  void OnHorzThumbTrack(int position) override;
  void OnVertThumbTrack(int position) override;
  // "W <distance>" for a negative position, else "E <distance>"; vertically
  // "N" and "S".
  std::wstring FormatScrollDistance(bool horizontal, int position) const;

  // The program's activation reaches the window's tool.
  void OnAppActivate(bool active);
  bool IsAppActive() const { return m_appActive; }

  // The context menu offers the web links for the place clicked, and their
  // items open the links' addresses.
  void BuildContextMenu(map::PopupMenu_t& menu, const gdi::Point_t& point) override;
  bool OnContextCommand(std::uint32_t flags, const gdi::Point_t& point, int command) override;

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
  // The menu shows the tool letters and the zoom keys, and the toolkit then
  // takes them as the frame's accelerators. They are the map's keys only:
  // a plain key pressed elsewhere in the frame marks itself here, and the
  // command it brings is dropped.
  void WatchForeignKeys();
  bool IsFromForeignKey(unsigned command);
  void OnFrameKey(wxKeyEvent& event);
  void BindZoomCommands();
  void SetAccelerators();
  // The document the window was made over still exists.
  bool HasDocument() const;
  // Draws nothing once the document is gone (the program is closing): the
  // user-data layers read it.
  void Draw(gdi::Layer_t& picture) override;

  std::unique_ptr<map::Zoomer_t> m_zoom;
  std::unique_ptr<map::Hand_t> m_hand;
  // The document observed; detached from only while it still exists.
  bool m_observing = false;
  unsigned m_documentSerial = 0;
  // Last member: it goes first, while the scale it listens to still exists.
  std::unique_ptr<SlaveLink_t> m_slaveLink;
  bool m_appActive = false;
  bool m_mapLayersShown = false;
  // The frame whose keys are watched, and the plain key (upper case) being
  // handled there while the map does not have the focus; 0: none.
  wxWindow* m_keyFrame = nullptr;
  int m_foreignKey = 0;
  vd::UserModeMapCache_t m_userModeMapCache;
};

}  // namespace vd
