#pragma once
// A first-in first-out queue of pointers that owns the queued objects.

#include <cstddef>
#include <deque>
#include <memory>

#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/impl/GLO_DeleteOwned.h"

namespace glo {

template <class T>
class PointerQueue_t : public NonCopyable_t {
 public:
  PointerQueue_t() = default;
  virtual ~PointerQueue_t() {
    for (T* p : m_items) impl::DeleteOwned(p);
  }

  // Takes ownership of p.
  void Push(T* p) {
    std::unique_ptr<T> guard(p);
    m_items.push_back(p);
    guard.release();
  }
  // Takes the front object out; its ownership passes to the caller. An empty
  // queue is a fault of the caller.
  AutoPtr_t<T> Pop() {
    Assert(!m_items.empty(), __FILE__, __LINE__);
    AutoPtr_t<T> front(m_items.front());
    m_items.pop_front();
    return front;
  }
  T& Front() const {
    Assert(!m_items.empty(), __FILE__, __LINE__);
    return *m_items.front();
  }
  std::size_t Size() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }

 private:
  std::deque<T*> m_items;
};

}  // namespace glo
