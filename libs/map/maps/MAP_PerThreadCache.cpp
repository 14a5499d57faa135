#include "map/maps/MAP_PerThreadCache.h"

#include <utility>
#include <vector>

namespace map::impl {

namespace {

// The objects of one thread's caches, released in reverse order of their
// making when the thread ends.
class ThreadObjectKeeper_t {
 public:
  ~ThreadObjectKeeper_t() {
    while (!m_kept.empty()) {
      Kept_t last = std::move(m_kept.back());
      m_kept.pop_back();
      last.forget();
      last.object.reset();
    }
  }
  void Keep(std::shared_ptr<void> object, std::function<void()> forget) {
    m_kept.push_back({std::move(object), std::move(forget)});
  }

 private:
  struct Kept_t {
    std::shared_ptr<void> object;
    std::function<void()> forget;
  };
  std::vector<Kept_t> m_kept;
};

}  // namespace

void KeepUntilThreadEnds(std::shared_ptr<void> object, std::function<void()> forget) {
  thread_local ThreadObjectKeeper_t keeper;
  keeper.Keep(std::move(object), std::move(forget));
}

}  // namespace map::impl
