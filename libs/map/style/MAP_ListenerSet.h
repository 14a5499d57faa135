#pragma once
// The listeners of one of the map library's shared settings: registered from
// any thread, told in the order of their addresses under the set's lock.
//
// Telling walks a copy of the set and skips a listener that was removed
// meanwhile, so a listener that adds or removes listeners while it is told
// (its own thread holds the recursive lock) neither breaks the walk nor is
// called after it left.

#include <mutex>
#include <set>
#include <vector>

#include "glo/GLO_Exception.h"

namespace map {

template <class Listener>
class ListenerSet_t {
 public:
  // source and line name the caller in the failed check of a null listener.
  void Add(Listener* listener, const char* source, unsigned line) {
    glo::Assert(listener != nullptr, source, line);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_listeners.insert(listener);
  }
  // An unknown listener is ignored.
  void Remove(Listener* listener) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_listeners.erase(listener);
  }
  // Calls (listener->*notification)() on each; a throwing listener passes
  // its failure on after the lock is released.
  void Tell(void (Listener::*notification)()) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const std::vector<Listener*> snapshot(m_listeners.begin(), m_listeners.end());
    for (Listener* listener : snapshot) {
      if (m_listeners.count(listener) != 0) (listener->*notification)();
    }
  }

 private:
  std::set<Listener*> m_listeners;
  std::recursive_mutex m_lock;
};

}  // namespace map
