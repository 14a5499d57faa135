/*
 * Supplies the map window's display, passing construction straight to the library base and
 * replacing only the canvas it draws on.
 */
#include "mapview/VD_MapDisplay.h"

#include <memory>

#include "VD_Canvas.h"
#include "map/render/MAP_LayerFactory.h"

namespace vd {

namespace {
// The process-wide anti-aliased renderer, as the library's display uses.
constexpr int kCanvasRendererKind = 1;
}  // namespace

MapDisplay_t::MapDisplay_t(map::Window_t& window, tdb::ProductSelection_t* selection, mpl::MapFactory_t* factory,
                           map::MapCache_t* cache)
    : map::AfxDisplay_t(window, selection, factory, cache) {}

void MapDisplay_t::CreateCanvas() {
  // The argument is built before SetCanvas runs, so a throw while making it leaves the held canvas
  // untouched.
  SetCanvas(std::make_unique<Canvas_t>(GetWindow(), map::LayerFactory_t::Instance().CreateRenderer(kCanvasRendererKind)));
}

}  // namespace vd
