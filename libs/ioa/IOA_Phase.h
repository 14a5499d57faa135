#pragma once
// The progress phases of the receiver transfers, as a phased progress
// reports them; the transfer dialog shows a text for each.

namespace ioa {

enum class Phase_t {
  kInitializing = 0,
  kBuildingMapSet = 1,
  kBuildingIndexFiles = 2,
  kBuildingTrafficFiles = 3,
  // The receiver prepares a map region.
  kPreparingRegion = 4,
  kCategoryNames = 5,
  kProximityWaypoints = 6,
  kWaypoints = 7,
  kRoutes = 8,
  kTracks = 9,
  // Map-region data; receiving the map-set directory file.
  kMapData = 12,
  kRegionFileEnd = 15,
  kRegionRecordDelay = 16,
};

}  // namespace ioa
