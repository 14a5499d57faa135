#include "vdb/doc/VDB_DocWorkers.h"
#include "win/WIN_System.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vdb {

OrderedWork_t::OrderedWork_t(std::size_t batches, unsigned maxWorkers, std::function<void(std::size_t)> work)
    : m_work(std::move(work)), m_states(new std::atomic<int>[batches]), m_count(batches) {
  for (std::size_t i = 0; i < batches; ++i) m_states[i].store(kFree, std::memory_order_relaxed);
  const unsigned cores = win::GetUsableProcessorCount();
  const unsigned workers =
      static_cast<unsigned>(std::min<std::size_t>({cores > 1 ? cores - 1 : 0, maxWorkers, batches}));
  m_workers.reserve(workers);
  try {
    for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for: the caller does what they leave.
  }
}

OrderedWork_t::~OrderedWork_t() {
  m_stop.store(true, std::memory_order_relaxed);
  for (std::thread& worker : m_workers) worker.join();
}

bool OrderedWork_t::Claim(std::size_t i) {
  int expected = kFree;
  if (!m_states[i].compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel)) return false;
  m_work(i);
  m_states[i].store(kDone, std::memory_order_release);
  m_states[i].notify_all();
  return true;
}

void OrderedWork_t::Await(std::size_t i) {
  if (Claim(i)) return;
  // Batch i is on another thread: instead of waiting, this one does the
  // next batches nobody has begun, as a worker would, until it is done.
  while (m_states[i].load(std::memory_order_acquire) != kDone) {
    const std::size_t next = m_next.fetch_add(1, std::memory_order_relaxed);
    if (next >= m_count) break;
    Claim(next);
  }
  for (int state = m_states[i].load(std::memory_order_acquire); state != kDone;
       state = m_states[i].load(std::memory_order_acquire))
    m_states[i].wait(state, std::memory_order_acquire);
}

void OrderedWork_t::Work() {
  for (;;) {
    if (m_stop.load(std::memory_order_relaxed)) return;
    const std::size_t i = m_next.fetch_add(1, std::memory_order_relaxed);
    if (i >= m_count) return;
    Claim(i);
  }
}

}  // namespace vdb
