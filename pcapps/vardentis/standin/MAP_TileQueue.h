#pragma once
// The tile engine's front end and the map library's shared resources, as far
// as start-up and shutdown need them.
//
// Stand-in: the tile queue runs its workers (one per processor) but has no
// jobs to give them yet; the tile engine replaces this file and keeps these
// names.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace map {

class TileQueueManager_t {
 public:
  // The process-wide front end; the first call after construction or after
  // Shutdown starts the workers.
  static TileQueueManager_t& Instance();

  // Stops the workers, empties the queues and deletes the implementation.
  void Shutdown();

  bool IsRunning() const;
  std::size_t GetWorkerCount() const;

  // Whether workers run, without starting them (for checks at exit).
  static bool IsStarted();

 private:
  TileQueueManager_t() = default;
  static TileQueueManager_t& Manager();
  struct Impl_t;
  Impl_t* m_impl = nullptr;
};

// At exit: clears the per-thread waypoint symbol images and the other
// map-library singletons.
void ReleaseSharedResources();

// Accepts view data from sibling programs while its slave flag is set.
// Stand-in until the map display's slave mode: a record is kept, not shown.
class SlaveModeManager_t {
 public:
  static SlaveModeManager_t& Instance();
  void SetSlave(bool slave) { m_slave = slave; }
  bool IsSlave() const { return m_slave; }
  // Takes a view record while in slave mode; true when it did.
  bool ApplyViewData(const std::vector<std::uint8_t>& record);
  const std::vector<std::uint8_t>& GetLastViewData() const { return m_lastViewData; }

 private:
  bool m_slave = false;
  std::vector<std::uint8_t> m_lastViewData;
};

}  // namespace map
