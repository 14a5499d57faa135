#pragma once
// A small installed product for the map window's tests: three tiles side
// by side, 0x400000 wide from longitude 0x0A000000 eastwards between
// latitudes 0x10000000 and 0x12000000, "Tile 1" to "Tile 3" in the region
// "Tile Country", with a basemap that knows them. Tile 2 has elevation
// data: flat ground at kTileElevation metres. Also the map window drawn
// now and mouse events sent to it, for the tests that choose tiles.

#include <wx/event.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "MAP_WindowTestSupport.h"
#include "mapkit/MapKitMdr.h"
#include "prodkit/ProdKit.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "geo/GEO_Box.h"
#include "tdb/TDB_ProductDir.h"
#include "support/TestEnv.h"

namespace vdapptest {

inline constexpr std::uint32_t kTileTopoProduct = 0x00090001;
inline constexpr std::uint32_t kTileCountryRegion = 100;
inline constexpr std::int16_t kTileElevation = 120;
// With contours, tile 3 (no elevation data) has north-south contour lines
// of kTileContourFeet[i] feet at longitude kTileContourLon[i], from 0x64000
// units south to 0x64000 north of latitude 0x11000000.
inline constexpr int kTileContourFeet[] = {100, 300, 400, 700};
inline constexpr std::int32_t kTileContourLon[] = {0x0A9C0000, 0x0A9C5000, 0x0A9CA000, 0x0A9CF000};
// The image files of each tile, as the region directory lists them.
inline constexpr std::uint32_t kTileSubfileSize = 3 * 1024 * 1024 / 2;

// Layered: the product's maps overlap (the map tool offers to show one
// alone). A twin is a second product of the same tiles under its own id,
// "Tile Topo Twin". With a search index the family has one that lists the
// tiles and finds nothing in them: Find Places opens, with the user's
// waypoints alone to find.
inline void InstallTileTopoProduct(const char* folderName, bool layered = false, std::uint32_t twin = 0,
                                   bool searchIndex = false, bool contours = false) {
  const std::filesystem::path dir = vdtest::MakeTempDir(folderName);
  const std::filesystem::path maps = dir / "maps";
  std::filesystem::create_directories(maps);
  prodkit::ProductFile topo;
  topo.family.id = static_cast<std::uint16_t>(kTileTopoProduct >> 16);
  topo.product.key = kTileTopoProduct;
  topo.product.name = "Tile Topo";
  topo.product.folder = maps.string();
  topo.product.basemap = (maps / "basemap.img").string();
  topo.product.diskLabel = "Topo Disk";
  topo.product.hasBasemap = true;
  topo.product.hasDetailMaps = true;
  topo.product.hasElevation = true;
  topo.product.layered = layered;
  // The coverage: the basemap's (north, east, south, west).
  topo.product.box = prodkit::Box{0x13000000, 0x0D000000, 0x0F000000, 0x09000000};
  prodkit::Region country;
  country.leaf = false;
  country.id = kTileCountryRegion;
  country.name = "Tile Country";
  country.productId = kTileTopoProduct;
  std::vector<mpltest::AreaShape_t> definitions;
  for (std::uint32_t k = 1; k <= 3; ++k) {
    maptest::DetailSpec_t d;
    d.id = k;
    d.west = 0x0A000000 + static_cast<std::int32_t>(k - 1) * 0x400000;
    d.east = d.west + 0x400000;
    d.south = 0x10000000;
    d.north = 0x12000000;
    definitions.push_back(maptest::DefinitionOf(d));
    const std::wstring name = mpl::ImageNameOf(k);
    const std::string file(name.begin(), name.end());
    std::optional<maptest::FlatElevation_t> elevation;
    if (k == 2) elevation = maptest::FlatElevation_t{kTileElevation, d.north, d.west, 0x80000, 0x10000, {}};
    std::vector<mapkit::ClassicPoly> lines;
    std::vector<std::string> labels;
    for (std::size_t i = 0; contours && k == 3 && i < std::size(kTileContourFeet); ++i) {
      // In units of 0x1000 from the basemap's centre (the tiles' one
      // subdivision of 20 bits).
      mapkit::ClassicPoly line;
      line.type = 0x20;
      line.dlon = static_cast<std::int16_t>((kTileContourLon[i] - maptest::kBaseLon) / 0x1000);
      line.dlat = -100;
      line.deltas = {{0, 200}};
      lines.push_back(line);
      labels.push_back(std::to_string(kTileContourFeet[i]));
    }
    vdtest::WriteFileBytes(maps / (file + ".img"), maptest::PlainMapImage(file, k, d.north, d.south, d.east, d.west,
                                                                          false, elevation, {}, lines, labels));
    prodkit::Region region;
    region.id = k;
    region.name = "Tile " + std::to_string(k);
    region.productId = kTileTopoProduct;
    region.parent = kTileCountryRegion;
    region.box = prodkit::Box{d.north, d.east, d.south, d.west};
    region.subfiles.push_back(prodkit::Subfile{file + ".TRE", kTileSubfileSize / 2});
    region.subfiles.push_back(prodkit::Subfile{file + ".RGN", kTileSubfileSize / 2});
    topo.regions.push_back(region);
    country.children.push_back(k);
  }
  topo.regions.push_back(country);
  if (searchIndex) {
    mapkit::Mdr index;
    index.maps = {1, 2, 3};
    mapkit::WriteMdrIndexFolder(dir / "family", "FAMILY01", index, true);
    topo.family = prodkit::SearchIndexFamily(topo.family.id, dir / "family", 1);
  }
  vdtest::WriteFileBytes(maps / "basemap.img", maptest::PlainMapImage("00000999", 999, 0x13000000, 0x0F000000,
                                                                      0x0D000000, 0x09000000, false, {}, definitions));
  if (twin == 0) {
    mpltest::InstallProducts(dir, {topo});
    return;
  }
  prodkit::ProductFile other = topo;
  other.product.key = twin;
  other.product.name = "Tile Topo Twin";
  other.family.id = static_cast<std::uint16_t>(twin >> 16);
  for (prodkit::Region& region : other.regions) region.productId = twin;
  mpltest::InstallProducts(dir, {topo, other});
}

// The frame's map window on the tile product, the view on the middle tile.
inline vd::MapWindow_t& ShowTileTopoView(vd::MainFrame_t& frame) {
  vd::MapWindow_t& window = frame.GetMapWindow();
  if (window.GetProductSelection().GetId() != kTileTopoProduct)
    window.SetProduct(tdb::ProductDir_t::Instance().Find(kTileTopoProduct), L"", L"");
  frame.SetClientSize(900, 600);
  SettleFrame();
  window.ZoomToBox(geo::Box_t(0x11400000, 0x10C00000, 0x0B200000, 0x09E00000));
  SettleFrame();
  return window;
}

// Paints the window now and waits until its maps, every tile of the view
// in, and its user data are drawn.
inline void DrawMapsNow(vd::MapWindow_t& window) {
  ASSERT_TRUE(mapwtest::DrawMapsNow(window)) << "the map was not drawn complete within the limit";
}

// A mouse event of the type at the window point, the left button down or up.
inline void SendMouse(vd::MapWindow_t& window, wxEventType type, const gdi::Point_t& p, bool left) {
  wxMouseEvent e(type);
  e.SetPosition(wxPoint(int(p.x), int(p.y)));
  e.SetLeftDown(left);
  e.SetEventObject(&window);
  window.GetEventHandler()->ProcessEvent(e);
}

}  // namespace vdapptest
