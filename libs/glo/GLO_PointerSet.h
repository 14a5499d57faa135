#pragma once
// An ordered set of pointers that owns the objects, ordered by a predicate
// over the pointers (by default the objects' own less-than). An object equal
// to one already held is deleted on insertion.

#include <cstddef>
#include <memory>
#include <set>
#include <utility>

#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_PointerPredicates.h"
#include "glo/impl/GLO_DeleteOwned.h"

namespace glo {

template <class T, class Less = PointerLessThanPredicate_t<T*>>
class PointerSet_t : public NonCopyable_t {
 public:
  using Set_t = std::set<T*, Less>;
  using iterator = typename Set_t::iterator;
  using const_iterator = typename Set_t::const_iterator;

  PointerSet_t() = default;
  explicit PointerSet_t(const Less& less) : m_items(less) {}
  virtual ~PointerSet_t() { Clear(); }

  // Takes ownership of p. When an equal object is held already, p is deleted
  // and the answer is that object's position and false.
  std::pair<iterator, bool> Insert(T* p) {
    std::unique_ptr<T> guard(p);
    auto result = m_items.insert(p);
    if (result.second) guard.release();
    return result;
  }
  // Deletes the object at it.
  iterator Erase(iterator it) {
    T* p = *it;
    auto next = m_items.erase(it);
    impl::DeleteOwned(p);
    return next;
  }
  // Takes the object at it out of the set without deleting it: the caller
  // owns it from now on.
  std::unique_ptr<T> Release(iterator it) {
    T* p = *it;
    m_items.erase(it);
    return std::unique_ptr<T>(p);
  }
  // Finds the held object that compares equal to probe (not owned).
  iterator Find(T* probe) { return m_items.find(probe); }
  const_iterator Find(T* probe) const { return m_items.find(probe); }
  void Clear() noexcept {
    for (T* p : m_items) impl::DeleteOwned(p);
    m_items.clear();
  }

  std::size_t Size() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

 private:
  Set_t m_items;
};

}  // namespace glo
