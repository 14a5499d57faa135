#pragma once
// A fixed table of (key, value) pairs with a default: sorted once when it is
// built, then searched. A key that occurs more than once is a fault of the
// table, found when it is looked up.

#include <algorithm>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"

namespace glo {

template <class Key, class Value>
class LookupTable_t {
 public:
  using Pair_t = std::pair<Key, Value>;

  LookupTable_t() = default;
  LookupTable_t(Value defaultValue, std::vector<Pair_t> pairs)
      : m_default(std::move(defaultValue)), m_pairs(std::move(pairs)) {
    std::stable_sort(m_pairs.begin(), m_pairs.end(),
                     [](const Pair_t& a, const Pair_t& b) { return a.first < b.first; });
  }

  // The key's value, or the default when the key is absent; a key held twice
  // is glo::Assert_t.
  const Value& Find(const Key& key) const {
    const auto range = std::equal_range(m_pairs.begin(), m_pairs.end(), Pair_t{key, Value{}},
                                        [](const Pair_t& a, const Pair_t& b) { return a.first < b.first; });
    if (range.first == range.second) return m_default;
    Assert(range.second - range.first == 1, __FILE__, __LINE__);
    return range.first->second;
  }
  const Value& GetDefault() const { return m_default; }

 private:
  Value m_default{};
  std::vector<Pair_t> m_pairs;
};

}  // namespace glo
