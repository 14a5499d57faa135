#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
  void DrawRegionOutlines(const RegionSet_t& regionIds);
  void EraseRegionOutlines(const RegionSet_t& regionIds);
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

  // How many times outlines were drawn and how often a part of the window
  // was redrawn to erase them; read by the window tests.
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

  MapTool_t* m_mapTool = nullptr;
  unsigned m_outlineDraws = 0;
  unsigned m_outlineErases = 0;
};

}  // namespace map
