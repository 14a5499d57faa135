/*
 * Keeps one replaceable maker function for the process and calls it to create renderers. A caller
 * gets a renderer in every case that returns, since a blank one stands in when there is no maker
 * or it yields null.
 */
#include "map/MAP_MapRendererMaker.h"

#include <mutex>

namespace map {

namespace {

std::mutex g_mapRendererMakerLock;

MapRendererMaker_t& CurrentMapRendererMaker() {
  static MapRendererMaker_t maker;
  return maker;
}

// Without a registered renderer there is no map to draw.
class BlankMapRenderer_t : public MapRendererIntf_t {
 public:
  std::int32_t GetMinLabelPriority(double /*scale*/) const override { return 0; }
  std::uint8_t Render(bool /*drawDetailMaps*/, bool /*shadeRelief*/) override { return 0; }
};

}  // namespace

void SetMapRendererMaker(MapRendererMaker_t maker) {
  std::lock_guard<std::mutex> guard(g_mapRendererMakerLock);
  CurrentMapRendererMaker() = std::move(maker);
}

std::unique_ptr<MapRendererIntf_t> MakeMapRenderer(const MapRendererSetup_t& setup) {
  MapRendererMaker_t maker;
  {
    std::lock_guard<std::mutex> guard(g_mapRendererMakerLock);
    // The maker is copied under the lock and called after its release, so a slow maker blocks
    // nobody and one that registers another maker does not deadlock.
    maker = CurrentMapRendererMaker();
  }
  std::unique_ptr<MapRendererIntf_t> renderer;
  if (maker) renderer = maker(setup);
  if (!renderer) renderer = std::make_unique<BlankMapRenderer_t>();
  return renderer;
}

}  // namespace map
