#pragma once
// What the map window tests share.

#include <cstdint>

#include <wx/app.h>
#include <wx/utils.h>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Layer.h"
#include "map/display/MAP_Canvas.h"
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

// Serves the toolkit until the count of paints has moved past `before`:
// whether it did within about ten seconds (a loaded machine with many test
// programs on one X server can take seconds).
inline bool WaitForPaintAfter(const int& paints, int before) {
  for (int i = 0; i < 2000 && paints == before; ++i) {
    wxYield();
    wxMilliSleep(5);
  }
  return paints > before;
}

}  // namespace mapwtest
