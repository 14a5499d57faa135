#pragma once
// The release of the map library's shared drawing resources when the
// program exits, before the process-wide objects are destroyed. The steps
// run in a fixed order. Each is filled by the part that owns its resource
// (the tile factory when its first instance is made, the image caches, the
// user-data images, the waypoint font, the layer factory, the overlay
// manager), and a step nobody filled does nothing.

#include <functional>

namespace map {

enum SharedResource_t : int {
  kReleaseTileFactory = 0,
  kReleaseImageListCache,
  kReleaseWaypointImages,
  kReleaseUserDataIcons,
  kReleaseWaypointFont,
  kReleaseLayerFactory,
  kReleaseOverlayCache,
  kSharedResourceCount
};

// Replaces the step's release (an empty function empties the step) and
// gives back the one it had.
std::function<void()> SetSharedResourceRelease(SharedResource_t step, std::function<void()> release);

// Runs the steps in the order above, once per call. A failure of any step
// but the last is swallowed, so the others still run; the last one's
// failure reaches the caller.
void ReleaseSharedResources();

}  // namespace map
