#pragma once
// Drawing objects that every drawing thread keeps for itself (icon image
// lists, road-shield images, topmark images): one object per thread and
// cache, made on the thread's first request and used only by that thread.
//
// An object lives as long as its thread: when the thread ends it is
// released there. Clear forgets every object, so that the next request of a
// thread makes a new one, but deletes none that a running thread may still
// draw with; those go when their thread ends.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace map {

namespace impl {
// Keeps object alive until the calling thread ends; then runs forget (which
// drops the cache's own reference) and releases it on that thread.
void KeepUntilThreadEnds(std::shared_ptr<void> object, std::function<void()> forget);
}  // namespace impl

template <class T>
class PerThreadCache_t {
 public:
  PerThreadCache_t() = default;
  PerThreadCache_t(const PerThreadCache_t&) = delete;
  PerThreadCache_t& operator=(const PerThreadCache_t&) = delete;
  ~PerThreadCache_t() { Clear(); }

  // The calling thread's object, made with T's default constructor on the
  // first request (a failing construction leaves the cache as it was).
  T& FindOrCreate() {
    const std::thread::id self = std::this_thread::get_id();
    std::shared_ptr<State_t> state = m_state;
    {
      std::lock_guard<std::mutex> hold(state->lock);
      auto found = state->objects.find(self);
      if (found != state->objects.end()) return *found->second;
    }
    auto object = std::make_shared<T>();
    {
      std::lock_guard<std::mutex> hold(state->lock);
      state->objects[self] = object;
    }
    std::weak_ptr<State_t> weak = state;
    const T* address = object.get();
    impl::KeepUntilThreadEnds(object, [weak, self, address] {
      if (const std::shared_ptr<State_t> alive = weak.lock()) {
        std::lock_guard<std::mutex> hold(alive->lock);
        auto found = alive->objects.find(self);
        if (found != alive->objects.end() && found->second.get() == address) alive->objects.erase(found);
      }
    });
    return *object;
  }

  // Forgets every thread's object (see above).
  void Clear() {
    std::map<std::thread::id, std::shared_ptr<T>> dropped;
    {
      std::lock_guard<std::mutex> hold(m_state->lock);
      dropped.swap(m_state->objects);
    }
  }

  // How many threads have an object in the cache.
  std::size_t GetCount() const {
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->objects.size();
  }

 private:
  struct State_t {
    std::mutex lock;
    std::map<std::thread::id, std::shared_ptr<T>> objects;
  };
  std::shared_ptr<State_t> m_state = std::make_shared<State_t>();
};

}  // namespace map
