#pragma once
// A vector of pointers that owns the objects: inserting hands the object
// over, removing an element, clearing and destruction delete it.

#include <cstddef>
#include <memory>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/impl/GLO_DeleteOwned.h"

namespace glo {

template <class T>
class PointerVector_t : public NonCopyable_t {
 public:
  using iterator = typename std::vector<T*>::iterator;
  using const_iterator = typename std::vector<T*>::const_iterator;

  PointerVector_t() = default;
  virtual ~PointerVector_t() { Clear(); }

  // Takes ownership of p, also when the vector cannot grow (p is then deleted).
  void PushBack(T* p) {
    std::unique_ptr<T> guard(p);
    m_items.push_back(p);
    guard.release();
  }
  // Deletes the last object.
  void PopBack() {
    Assert(!m_items.empty(), __FILE__, __LINE__);
    impl::DeleteOwned(m_items.back());
    m_items.pop_back();
  }
  iterator Erase(iterator it) {
    impl::DeleteOwned(*it);
    return m_items.erase(it);
  }
  void Clear() noexcept {
    for (T* p : m_items) impl::DeleteOwned(p);
    m_items.clear();
  }

  T* operator[](std::size_t i) const { return m_items[i]; }
  T* At(std::size_t i) const {
    Assert(i < m_items.size(), __FILE__, __LINE__);
    return m_items[i];
  }
  T* Back() const { return At(m_items.size() - 1); }
  std::size_t Size() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  void Reserve(std::size_t n) { m_items.reserve(n); }

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

 private:
  std::vector<T*> m_items;
};

}  // namespace glo
