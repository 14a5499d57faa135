#pragma once
// How the find dialogs show what they found on a map window: the window
// zooms or centres as needed, marks the place with a label (and a symbol
// where the item has one) and highlights a found map area. The window
// keeps no reference to the item.

#include <cstdint>
#include <string>

#include "fnd/FND_ResultIntf.h"
#include "geo/GEO_Position.h"

namespace geo {
class Region_t;
}

namespace mpl {
class Map_t;
struct Area_t;
struct Point_t;
}  // namespace mpl

namespace fnd {

class ResultRenderIntf_t {
 public:
  virtual ~ResultRenderIntf_t() = default;
  // The waypoint symbol's image at the position.
  virtual void ShowWaypointSymbol(const ResultIntf_t& item, const geo::Position_t& position, std::int32_t symbol) = 0;
  // Zooms to the area's box, labels its centre with the item's text and
  // highlights the area.
  virtual void ShowMapArea(const ResultIntf_t& item, const mpl::Area_t& area) = 0;
  // The point's position and symbol as the map gives them, without text.
  virtual void ShowMapPoint(const ResultIntf_t& item, const mpl::Map_t& map, const mpl::Point_t& point) = 0;
  // The symbol's image at the position, or the text where the symbol is 0.
  virtual void ShowSymbol(const ResultIntf_t& item, const geo::Position_t& position, std::uint32_t symbol,
                          const std::wstring& text) = 0;
  // Zooms to the region's bounds and labels their centre.
  virtual void ShowRegion(const ResultIntf_t& item, geo::Region_t& region) = 0;
  virtual void ShowText(const ResultIntf_t& item, const geo::Position_t& position, const std::wstring& text) = 0;
  // Removes the label and the highlight.
  virtual void ClearFound() = 0;
};

}  // namespace fnd
