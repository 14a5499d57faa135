#pragma once
// The map window as a find dialog moves it: a chosen place centres it (on
// the place's product when it is another installed one) and marks the
// place there; Restore puts the centre, zoom level and product the dialog
// opened on back once anything moved.

#include <cstdint>

#include "geo/GEO_Position.h"

namespace map {
class Window_t;
}

namespace fnd {

class ResultIntf_t;

class FoundPlaceView_t {
 public:
  static constexpr unsigned kFoundZoomLevel = 23;
  explicit FoundPlaceView_t(map::Window_t& window);
  void Show(const ResultIntf_t& result);
  void Restore();
  bool HasMoved() const { return m_moved; }

 private:
  map::Window_t& m_window;
  std::uint32_t m_product;
  geo::Position_t m_centre;
  unsigned m_zoom;
  bool m_moved = false;
};

}  // namespace fnd
