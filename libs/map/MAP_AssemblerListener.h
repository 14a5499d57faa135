#pragma once
// Who hears how far the map picture of a view is assembled: the display,
// which repaints at once when it is complete and otherwise on a timer.

#include <cstdint>

namespace map {

class AssemblerListener_t {
 public:
  virtual ~AssemblerListener_t() = default;
  // On the user interface thread: whether detailed tiles were painted, the
  // finest tile resolution painted (coordinate bits) and the share of
  // needed tiles that are ready (100 when nothing is pending or nothing is
  // to be assembled).
  virtual void OnAssemblyProgress(std::uint8_t detailed, std::uint8_t resolution, std::int32_t percent) = 0;
};

}  // namespace map
