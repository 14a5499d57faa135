#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "map/display/MAP_MapBoundaryDisplayLayer.h"
#include "map/display/MAP_VdbRenderDatasetIntf.h"
#include "mapw/MAP_Window.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/database/VDB_Observer.h"

namespace vdb {
class Database_t;
}

namespace map {

class MapTool_t;

// The map window in which the user picks the tiles (regions) of a product
// for the document's map set. Regions are map ids of tiles.
class SelectorWindow_t : public Window_t, public vdb::StdObserver_t, public MapBoundaryDisplayLayer_t::Client_t {
 public:
  using RegionSet_t = std::set<std::uint32_t>;
  // The tile under a point could not be told.
  class RegionIdException_t : public glo::Exception_t {
   public:
    using glo::Exception_t::Exception_t;
  };

  // A null cursor name keeps the tool's own cursor. The layer maker, when
  // given, stands in for the library's map layers (see Window_t).
  SelectorWindow_t(wxWindow* parent, const mpl::MapFactory_t& factory, const char* cursorName, bool scrollBars,
                   wxWindowID id = wxID_ANY, LayerMaker_t layers = {}, DisplayMaker_t display = {});
  ~SelectorWindow_t() override;

  // Where tiles are selected into, what the user-data layer draws, and the
  // status text of one tile: the deriving window's.
  virtual vdb::Database_t& GetDatabase() = 0;
  virtual const VdbRenderDatasetIntf_t& GetRenderDataset() = 0;
  virtual std::wstring GetRegionText(std::uint32_t regionId) = 0;

  MapTool_t& GetMapTool() { return *m_mapTool; }

  bool ShowBoundaries() const override;
  bool FillBoundaries() const override { return false; }
  void OnTransactionComplete(unsigned changeFlags) override;
  void SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;

  bool IsMapLayerStale() const;
  // Asks for the map layer to be drawn again (the tile outlines come and go
  // with the map tool).
  void InvalidateMapLayer();
  RegionSet_t RegionsAtPoint(float x, float y);
  glo::Optional_t<std::uint32_t> RegionAt(float x, float y);
  RegionSet_t RegionsInRect(float x, float y, float width, float height);
  bool IsSelectableRegion(std::uint32_t regionId);
  bool IsRegionSelected(std::uint32_t regionId);
  void SelectRegions(const RegionSet_t& regionIds);
  void DeselectRegions(const RegionSet_t& regionIds);
  // The outlines of the tiles the map tool highlights belong to the
  // picture: inside a paint they are drawn on it, outside one the window
  // asks for a paint of their area. Erasing them inside a paint asks for
  // nothing (the new picture has none until they are drawn again), nor
  // while the map layer awaits its redraw.
  void DrawRegionOutlines(const RegionSet_t& regionIds);
  void EraseRegionOutlines(const RegionSet_t& regionIds);
  // A paint of the tiles' outline area now, also from inside a paint: for
  // outlines that one paint drew otherwise than the paint before. False
  // when none of them is in view.
  bool RepaintRegionOutlines(const RegionSet_t& regionIds);
  vdb::Map_t MakeMapEntry(std::uint32_t regionId);

  // A tile under a click and its outline, a closed ring of positions (the
  // last point joins the first).
  struct BorderCandidate_t {
    std::uint32_t id;
    const std::vector<geo::Position_t>* ring;
  };
  // The candidate whose border passes closest to the position. A border
  // edge counts only where the position's nearest point on it lies within
  // the edge; none counting gives none. Ties keep the earlier candidate.
  static glo::Optional_t<std::uint32_t> NearestBorder(const std::vector<BorderCandidate_t>& candidates,
                                                      const geo::Position_t& position);

  // How many times outlines were drawn or asked for and how often a part of
  // the window was redrawn to erase them; read by the window tests.
  unsigned GetOutlineDrawCount() const { return m_outlineDraws; }
  unsigned GetOutlineEraseCount() const { return m_outlineErases; }

 protected:
  // The base window's layers, then the tile outlines, the selected tiles,
  // the user's data and the screen decorations.
  void CreateRenderers() override;

 private:
  bool BasemapOpen() const;
  bool HasProductSelected() const;
  bool TileSelectionOff() const;
  ScreenMapCache_t& ScreenMaps(unsigned line) const;
  // The region's entry of the factory's maps in view; null when the view
  // moved since the index was asked.
  const mpl::Area_t* AreaInView(std::uint32_t regionId) const;
  // The tiles' outlines on the screen, as closed rings of window points.
  std::vector<std::vector<gdi::Point_t>> OutlineRings(const RegionSet_t& regionIds);
  // The window area the tiles' outlines may cover, with the pen's width;
  // false when none of them is in view.
  bool OutlineArea(const RegionSet_t& regionIds, gdi::Rect_t& area);

  MapTool_t* m_mapTool = nullptr;
  unsigned m_outlineDraws = 0;
  unsigned m_outlineErases = 0;
};

}  // namespace map
