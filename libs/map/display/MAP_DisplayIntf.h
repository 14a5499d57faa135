#pragma once
// What a map display offers to the code around it: its scale, whether its
// map picture is complete, the listeners that hear when it is, the items
// under a point; and what its display layers, its screen layer and its
// tools ask of it. A display collection presents itself through the same
// display interface, so that code written for one display can be given the
// collection for its scale and its listeners.

#include <cstdint>
#include <string>

#include "gdi/GDI_Types.h"
#include "map/display/MAP_DisplayRepaint.h"
#include "map/features/MAP_NearestSearchIntf.h"

namespace map {

class ScaleIntf_t;

// One layer of a display: drawn into the canvas layer of its group (0 the
// map, 1 user data, 2 selections and screen furniture), in the ascending
// order of its place within the group. A layer that finds nothing leaves
// FindNearest empty.
class DisplayLayerIntf_t : public NearestSearchIntf_t {
 public:
  virtual std::int32_t GetLayerOrder() const = 0;
  // 0, 1 or 2.
  virtual std::int32_t GetCanvasGroup() const = 0;
  // Draws into the canvas layer of its group with that layer's renderer.
  virtual void Draw() = 0;
};

class DisplayIntf_t : public NearestSearchIntf_t {
 public:
  virtual ScaleIntf_t& GetScale() = 0;
  virtual const ScaleIntf_t& GetScale() const = 0;
  // A null listener is glo::Assert_t; removing one that is not registered
  // does nothing.
  virtual void AddMapListener(MapListener_t* listener) = 0;
  virtual void RemoveMapListener(MapListener_t* listener) = 0;
  // The map picture of the current view is fully assembled.
  virtual bool IsComplete() const = 0;
  // 0 to 7: the bit the display collection sets in its mask of the kinds of
  // displays it holds.
  virtual std::int32_t GetKind() const = 0;
};

// What the screen layer labels the map with.
class ScaleInfoIntf_t {
 public:
  virtual ~ScaleInfoIntf_t() = default;
  // Detail maps, not only the basemap, were drawn.
  virtual bool HasDetailMaps() const = 0;
  // The finest map data drawn, in coordinate bits.
  virtual std::uint8_t GetMapResolution() const = 0;
  virtual bool IsBaseMapOpen() const = 0;
};

// What the screen layer asks of the window around the display.
class ScreenDisplayIntf_t {
 public:
  virtual ~ScreenDisplayIntf_t() = default;
  // The display's window has the keyboard focus.
  virtual bool HasFocus() const = 0;
  virtual std::wstring GetCaption() const { return {}; }
};

}  // namespace map
