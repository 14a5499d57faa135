#pragma once
// The map cache of the maps the user picks himself from the map window's
// context menu ("Show This Map Only"), while it is in use.
//
// Stand-in until the map view's user mode lands (subsystem 11, with the map
// window's context menu): nothing can switch user mode on yet, so the cache
// is never in use.

namespace vd {

class UserModeMapCache_t {
 public:
  // True while the map window shows user-mode maps.
  bool IsInUse() const { return false; }
};

}  // namespace vd
