#pragma once
// Batches of a document's records worked on ahead by worker threads and
// taken in stream order by the thread that reads or writes the document,
// which does any batch nobody has begun yet itself, and works on later ones
// rather than wait for one that a worker is on. What each batch yields is
// then the same whichever thread did it.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "win/WIN_System.h"

namespace vdb {

class OrderedWork_t {
 public:
  // work(i) does batch i and must not throw. Workers: at most this many,
  // fewer where the machine has fewer cores or threads cannot be started.
  OrderedWork_t(std::size_t batches, unsigned maxWorkers, std::function<void(std::size_t)> work);
  // Stops the workers after the batches they are on and waits for them.
  ~OrderedWork_t();
  OrderedWork_t(const OrderedWork_t&) = delete;
  OrderedWork_t& operator=(const OrderedWork_t&) = delete;

  // Returns when batch i is done, doing it now when nobody has begun it;
  // while another thread is on it, doing the next batches nobody has begun.
  void Await(std::size_t i);

  // Whether worker threads are worth starting: the process may run on
  // more than one core.
  static bool HasSpareCores() { return win::GetUsableProcessorCount() >= 2; }

 private:
  static constexpr int kFree = 0, kBusy = 1, kDone = 2;
  // Does batch i when nobody has begun it; false when someone has.
  bool Claim(std::size_t i);
  void Work();

  std::function<void(std::size_t)> m_work;
  std::unique_ptr<std::atomic<int>[]> m_states;
  std::size_t m_count;
  std::atomic<std::size_t> m_next{0};
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_workers;
};

}  // namespace vdb
