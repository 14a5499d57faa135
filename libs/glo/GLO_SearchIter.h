#pragma once
// Input iterator over the items of a search: the items of an owner (a map, a
// map-search area) that meet criteria, found one by one by a get-first and a
// get-next functor. The iterator owns its current item and its search state
// (a copy of the iterator duplicates both); an iterator without a current
// item is the end.
//
// The functors:
//   bool GetFirst::operator()(Owner& owner, const Criteria& criteria, State& state, Item& item)
//   bool GetNext::operator()(Owner& owner, State& state, Item& item)
// fill the item (and keep their position in the state) and answer false when
// there is no such item.

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include "glo/GLO_Exception.h"

namespace glo {

template <class Owner, class Item, class Criteria, class GetFirst, class GetNext,
          class State = typename GetFirst::State_t>
class SearchIter_t {
 public:
  using value_type = Item;
  using reference = const Item&;
  using pointer = const Item*;
  using difference_type = std::ptrdiff_t;
  using iterator_category = std::input_iterator_tag;

  // The end iterator.
  SearchIter_t() = default;
  // The first item of owner that meets criteria, or the end.
  SearchIter_t(Owner& owner, const Criteria& criteria, GetFirst getFirst = {}, GetNext getNext = {})
      : m_owner(&owner), m_getNext(std::move(getNext)),
        m_state(std::make_unique<State>()), m_item(std::make_unique<Item>()) {
    if (!getFirst(owner, criteria, *m_state, *m_item)) MakeEnd();
  }
  SearchIter_t(const SearchIter_t& other)
      : m_owner(other.m_owner), m_getNext(other.m_getNext),
        m_state(other.m_state ? std::make_unique<State>(*other.m_state) : nullptr),
        m_item(other.m_item ? std::make_unique<Item>(*other.m_item) : nullptr) {}
  SearchIter_t(SearchIter_t&&) noexcept = default;
  SearchIter_t& operator=(const SearchIter_t& other) {
    if (this != &other) *this = SearchIter_t(other);
    return *this;
  }
  SearchIter_t& operator=(SearchIter_t&&) noexcept = default;
  virtual ~SearchIter_t() = default;

  const Item& operator*() const {
    Assert(m_item != nullptr, __FILE__, __LINE__);
    return *m_item;
  }
  const Item* operator->() const { return &**this; }

  SearchIter_t& operator++() {
    Assert(m_item != nullptr, __FILE__, __LINE__);
    if (!m_getNext(*m_owner, *m_state, *m_item)) MakeEnd();
    return *this;
  }
  void operator++(int) { ++*this; }

  bool IsEnd() const { return m_item == nullptr; }

  // Equal iterators stand at the same item of the same owner; all ends are equal.
  friend bool operator==(const SearchIter_t& a, const SearchIter_t& b) {
    if (a.IsEnd() || b.IsEnd()) return a.IsEnd() == b.IsEnd();
    if (a.m_owner != b.m_owner) return false;
    if constexpr (requires(const Item& x) { x == x; })
      return *a.m_item == *b.m_item;
    else
      return a.m_item == b.m_item;
  }

 private:
  void MakeEnd() {
    m_item.reset();
    m_state.reset();
    m_owner = nullptr;
  }

  Owner* m_owner = nullptr;
  GetNext m_getNext{};
  std::unique_ptr<State> m_state;
  std::unique_ptr<Item> m_item;
};

// The begin and end iterators of one search.
template <class Iter>
class SearchRange_t {
 public:
  SearchRange_t(Iter begin, Iter end) : m_begin(std::move(begin)), m_end(std::move(end)) {}
  Iter Begin() const { return m_begin; }
  Iter End() const { return m_end; }
  // True when the search found nothing.
  bool IsEmpty() const { return m_begin == m_end; }
  Iter begin() const { return m_begin; }
  Iter end() const { return m_end; }

 private:
  Iter m_begin;
  Iter m_end;
};

}  // namespace glo
