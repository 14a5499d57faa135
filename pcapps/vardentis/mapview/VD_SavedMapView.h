#pragma once
// The map window's centre and zoom level as a dialog found them, so that
// Cancel can put back a view the dialog moved.

#include "geo/GEO_Position.h"

namespace vd {

class SavedMapView_t {
 public:
  // Reads the main frame's map window now.
  SavedMapView_t();
  // Centre first, then the zoom level: a zoom level set first would be
  // taken at the moved centre.
  void Restore() const;

  geo::Position_t centre;
  int scaleIndex = 0;
};

}  // namespace vd
