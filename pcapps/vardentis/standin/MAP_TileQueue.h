#pragma once
// The tile engine's front end, as far as start-up and shutdown need it.
//
// Stand-in: the tile queue runs its workers (one per processor) but has no
// jobs to give them yet; the tile engine replaces this file and keeps these
// names.

#include <cstddef>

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

// Accepts view data from sibling programs while its slave flag is set.
class SlaveModeManager_t {
 public:
  static SlaveModeManager_t& Instance();
  void SetSlave(bool slave) { m_slave = slave; }
  bool IsSlave() const { return m_slave; }

 private:
  bool m_slave = false;
};

}  // namespace map
