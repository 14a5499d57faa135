#pragma once
// Table between external codes (device data types, exchange-file colours and
// symbols, XML enumerations) and internal enumerations. Built once from
// static data; every first and every second value occurs at most once.

#include <cstddef>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"

namespace glo {

template <class A, class B>
class TwoWayLookupTable_t {
 public:
  using Pair_t = std::pair<A, B>;
  using const_iterator = typename std::vector<Pair_t>::const_iterator;

  // A repeated first or second value is a fault in the program's own data.
  TwoWayLookupTable_t(const Pair_t* pairs, std::size_t count) {
    m_pairs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      Assert(FindByFirst(pairs[i].first) == End() && FindBySecond(pairs[i].second) == End(),
             "GLO_TwoWayLookupTable", 212);
      m_pairs.push_back(pairs[i]);
    }
  }
  template <std::size_t N>
  explicit TwoWayLookupTable_t(const Pair_t (&pairs)[N]) : TwoWayLookupTable_t(pairs, N) {}
  virtual ~TwoWayLookupTable_t() = default;

  // The pair whose first (second) value equals the argument, or End().
  const_iterator FindByFirst(const A& a) const {
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it)
      if (it->first == a) return it;
    return End();
  }
  const_iterator FindBySecond(const B& b) const {
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it)
      if (it->second == b) return it;
    return End();
  }
  const_iterator Begin() const { return m_pairs.begin(); }
  const_iterator End() const { return m_pairs.end(); }
  std::size_t Size() const { return m_pairs.size(); }

 private:
  std::vector<Pair_t> m_pairs;
};

}  // namespace glo
