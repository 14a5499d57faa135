#pragma once
// What the map window tests share.

#include <chrono>
#include <cstdint>
#include <functional>

#include <wx/app.h>
#include <wx/utils.h>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_DisplayList.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "mapw/MAP_Window.h"

namespace mapwtest {

// Paints the whole map in one colour: the window needs a layer to draw, and
// the tests look for what is drawn over it.
struct SolidLayer_t : map::DisplayLayerIntf_t {
  map::AfxDisplay_t& display;
  std::uint32_t colour;
  SolidLayer_t(map::AfxDisplay_t& d, std::uint32_t c) : display(d), colour(c) {}
  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 0; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  void Draw() override {
    auto& image = const_cast<gdi::DibSection_t&>(
        gdi::GetLayerImage(*display.GetCanvas().GetLayer(0).GetLayer(), __FILE__, __LINE__));
    image.Fill(colour);
  }
};

// Serves the toolkit until the condition holds or the time is up; whether
// it held. The limit is a time, not a count of rounds: on a loaded machine
// each round takes longer.
inline bool ServeUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
  return true;
}

// Serves the toolkit until the count of paints has moved past `before`:
// whether it did within ten seconds (a loaded machine with many test
// programs on one X server can take seconds).
inline bool WaitForPaintAfter(const int& paints, int before) {
  return ServeUntil([&] { return paints > before; }, std::chrono::seconds(10));
}

// Whether the display draws the map with the library's map layer, whose
// tiles come from the tile workers.
inline bool HasTileMapLayer(map::Display_t& display) {
  const map::DisplayList_t& layers = display.GetDisplayList();
  for (std::size_t i = 0; i < layers.GetLayerCount(0); ++i) {
    if (dynamic_cast<map::MapDisplayLayer_t*>(&layers.GetLayer(0, i)) != nullptr) return true;
  }
  return false;
}

// Serves the toolkit until the window shows its maps and user data as they
// are: with the library's map layer, until the display's picture of the
// view is complete (every tile in, which the first paint sets going), then
// until the map and user layers are drawn again with it. The display's own
// repaint of a completed picture waits on its timer; this one is asked for
// at once. The limit is generous: on a loaded machine the tiles come
// slowly. Whether it got there.
inline bool DrawMapsNow(map::Window_t& window, std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const auto left = [&] { return end - std::chrono::steady_clock::now(); };
  map::AfxDisplay_t& display = window.GetDisplay();
  map::Canvas_t& canvas = display.GetCanvas();
  if (HasTileMapLayer(display)) {
    window.Refresh(false);
    if (!ServeUntil([&] { return display.IsComplete(); }, left())) return false;
  }
  canvas.InvalidateAll();
  window.Refresh(false);
  return ServeUntil([&] { return !canvas.GetLayer(0).NeedsRedraw() && !canvas.IsUserLayerDirty(); }, left());
}

}  // namespace mapwtest
