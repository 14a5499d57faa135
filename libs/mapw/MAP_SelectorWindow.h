#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "glo/GLO_Optional.h"
#include "map/MAP_MapBoundaryDisplayLayer.h"
#include "map/MAP_VdbRenderDatasetIntf.h"
#include "mapw/MAP_Window.h"
#include "vdb/VDB_Map.h"
#include "vdb/VDB_Observer.h"

namespace vdb {
class Database_t;
}

namespace map {

class MapTool_t;

// What the selector window's layers draw from. A base ahead of the window,
// so that the references are bound before the window's constructor asks
// for the layers.
struct SelectorSources_t {
  SelectorSources_t(vdb::Database_t& database, const VdbRenderDatasetIntf_t& dataset)
      : m_database(database), m_dataset(dataset) {}
  vdb::Database_t& m_database;
  const VdbRenderDatasetIntf_t& m_dataset;
};

// The map window in which the user picks the tiles (regions) of a product
// for the document's map set. Regions are map ids of tiles.
class SelectorWindow_t : private SelectorSources_t,
                         public Window_t, public vdb::StdObserver_t, public MapBoundaryDisplayLayer_t::Client_t {
 public:
  using RegionSet_t = std::set<std::uint32_t>;

  // The base window builds its display (and so its layers) while it is
  // constructed, before any derived window could answer a virtual call;
  // the database and the user-data source are therefore handed in here
  // (kept by the sources base, bound before the window is built) and
  // outlive the window. A null cursor name keeps the tool's own cursor.
  SelectorWindow_t(wxWindow* parent, const mpl::MapFactory_t& factory, vdb::Database_t& database,
                   const VdbRenderDatasetIntf_t& dataset, const char* cursorName, bool scrollBars,
                   wxWindowID id = wxID_ANY);
  ~SelectorWindow_t() override;

  virtual vdb::Database_t& GetDatabase() { return m_database; }
  virtual const VdbRenderDatasetIntf_t& GetRenderDataset() { return m_dataset; }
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

  // How many times outlines were drawn and how often a part of the window
  // was redrawn to erase them; read by the window tests.
  unsigned GetOutlineDrawCount() const { return m_outlineDraws; }
  unsigned GetOutlineEraseCount() const { return m_outlineErases; }

 private:
  void CreateSelectorLayers(AfxDisplay_t& display);
  bool BasemapOpen() const;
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
