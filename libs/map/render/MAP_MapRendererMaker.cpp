/*
 * Makes a map renderer from a replaceable maker if one is set, and from CreateMapRenderer
 * otherwise. One mutex guards the stored maker, so it can be replaced while other threads make
 * renderers.
 */
#include "map/render/MAP_MapRendererMaker.h"

#include <mutex>

namespace map {

namespace {

std::mutex g_mapRendererMakerLock;

MapRendererMaker_t& CurrentMapRendererMaker() {
  static MapRendererMaker_t maker;
  return maker;
}

}  // namespace

void SetMapRendererMaker(MapRendererMaker_t maker) {
  std::lock_guard<std::mutex> guard(g_mapRendererMakerLock);
  CurrentMapRendererMaker() = std::move(maker);
}

std::unique_ptr<MapRendererIntf_t> MakeMapRenderer(const MapRendererSetup_t& setup) {
  MapRendererMaker_t maker;
  {
    // The maker is copied under the lock and called after it is released, so a slow maker holds up
    // nobody and may itself call SetMapRendererMaker without locking twice.
    std::lock_guard<std::mutex> guard(g_mapRendererMakerLock);
    maker = CurrentMapRendererMaker();
  }
  std::unique_ptr<MapRendererIntf_t> renderer;
  if (maker) renderer = maker(setup);
  // A picture drawn once for the whole view: screen mode 0.
  if (!renderer)
    renderer = CreateMapRenderer(&setup.screenCanvas, &setup.drawingCanvas, &setup.labeler, &setup.mapCache,
                                 &setup.productSelection, &setup.scale, &setup.areaGroups, &setup.lineGroups,
                                 &setup.pointFilter, &setup.settings, &setup.displayMode, 0, &setup.cancel);
  return renderer;
}

}  // namespace map
