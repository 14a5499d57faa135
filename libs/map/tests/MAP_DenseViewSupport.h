#pragma once
// A display over one of the dense products whose tiles the tile queue's
// workers render with the program's renderers, and its picture.

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "MAP_DenseRenderSupport.h"
#include "dio/pc/DIO_UiLoopThread.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_Layer.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "map/tests/MAP_AssemblerTestSupport.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mpl/MPL_MapFactory.h"

namespace maptest {

struct DenseView_t {
  gdi::DibSection_t tileTarget{1, 1};
  gdi::GdiPlusRenderer_t tileRenderer{tileTarget};
  mpl::MapFactory_t mapFactory = mpl::MapFactory_t::CreatePrivate();
  tdb::ProductSelection_t selection;
  CairoDisplay display{&selection, &mapFactory, nullptr, &tileRenderer};
  gdi::Layer_t screen;

  // The display asks for no tile until it is first painted. Without a
  // display collection the view box of the maps is set here, so that the
  // detail maps in view are known.
  DenseView_t(std::uint32_t product, const geo::Position_t& centre, int width, int height)
      : screen(gdi::Size_t(width, height), 0) {
    mapFactory.SetProduct(product);
    mapFactory.OpenBaseMap(centre, 20, L"");
    selection.Select(product);
    display.GetScale().Projector().SetReferenceLatitude(selection.GetProduct().GetReferenceLatitude(nullptr));
    display.GetScale().SetView(map::ProjectorView_t{kDenseScale, centre, 0.0});
    display.Initialize(gdi::Rect_t(0, 0, width, height));
    mapFactory.SetViewBox(display.GetScale().GetVisibleBox());
  }
  map::Assembler_t& Assembler() {
    return dynamic_cast<map::MapDisplayLayer_t&>(display.GetDisplayList().GetLayer(0, 0)).GetAssembler();
  }
  const gdi::DibSection_t& Paint() {
    display.GetCanvas().InvalidateAll();
    screen.GetRenderer().Clear(gdi::Color_t(0xFF000000u));
    display.Draw(screen.GetRenderer());
    screen.GetRenderer().Flush();
    return screen.GetDibSection();
  }
  // Outside the picture: 0.
  std::uint32_t Pixel(int x, int y) {
    const gdi::DibSection_t& image = screen.GetDibSection();
    if (x < 0 || y < 0 || x >= int(image.GetWidth()) || y >= int(image.GetHeight())) return 0;
    return image.GetPixel(x, y);
  }
};

// Waits, up to 30 seconds, until every tile of the view made on the user
// interface thread is in; whether they all came.
inline bool WaitForTiles(dio::UiLoopThread_t& ui, DenseView_t& view) {
  bool complete = false;
  for (int i = 0; i < 1500 && !complete; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ui.Run([&] { complete = view.Assembler().GetPercentComplete() == 100; });
  }
  return complete;
}

// On the user interface thread: drops the view and the tiles it had drawn,
// so that no later view is shown them, and stops the tile queue.
inline void EndTileQueue(std::unique_ptr<DenseView_t>& view) {
  if (view) map::TileFactory_t::Instance().Flush();
  view.reset();
  if (map::TileQueueManager_t::IsStarted()) map::TileQueueManager_t::Instance().Shutdown();
}

}  // namespace maptest
