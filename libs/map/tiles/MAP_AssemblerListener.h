#pragma once
// Who hears how far the map picture of a view is assembled: the display,
// which repaints at once when it is complete and otherwise on a timer. The
// tile engine declares it, so that it reports to whoever listens without
// knowing the display.

#include <cstdint>

namespace map {

// Hears the tile assembler's progress: the detail flag and resolution over
// the tiles assembled so far and the share of the needed tiles that is
// ready (100 also when none is needed).
class AssemblerListener_t {
 public:
  virtual ~AssemblerListener_t() = default;
  virtual void OnAssemblyProgress(std::uint8_t detail, std::uint8_t resolution, std::int32_t percent) = 0;
};

}  // namespace map
