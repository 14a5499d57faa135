#pragma once
// The display of the program's map window: the library's window display,
// whose canvas is the program's (vd::Canvas_t).

#include "mapw/MAP_Window.h"

namespace vd {

class MapDisplay_t : public map::AfxDisplay_t {
 public:
  MapDisplay_t(map::Window_t& window, tdb::ProductSelection_t* selection, mpl::MapFactory_t* factory,
               map::MapCache_t* cache);
  // The new canvas first; the one held goes once it exists.
  void CreateCanvas() override;
};

}  // namespace vd
