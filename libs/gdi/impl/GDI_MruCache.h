#pragma once
// A small most-recently-used cache that owns its values. Lookups compare keys
// by value (operator==), so a key must carry everything the value was made
// from: content, or a reference that keeps the source alive. Never an address
// alone: a freed object's address comes back for a different object.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace gdi::impl {

template <class Key, class Value>
class MruCache_t {
 public:
  explicit MruCache_t(std::size_t capacity) : m_capacity(capacity) { m_entries.reserve(capacity); }

  // The cached value for an equal key (now the most recently used), or null.
  Value* Find(const Key& key) {
    for (auto& e : m_entries) {
      if (e.key == key) {
        e.stamp = ++m_clock;
        return e.value.get();
      }
    }
    return nullptr;
  }

  // Inserts as the most recently used; a full cache first drops its least
  // recently used entry.
  Value* Insert(Key key, std::unique_ptr<Value> value) {
    if (m_capacity == 0) return nullptr;
    if (m_entries.size() >= m_capacity) {
      std::size_t oldest = 0;
      for (std::size_t i = 1; i < m_entries.size(); ++i) {
        if (m_entries[i].stamp < m_entries[oldest].stamp) oldest = i;
      }
      m_entries.erase(m_entries.begin() + std::ptrdiff_t(oldest));
    }
    m_entries.push_back(Entry{std::move(key), std::move(value), ++m_clock});
    return m_entries.back().value.get();
  }

  std::size_t Size() const { return m_entries.size(); }
  void Clear() { m_entries.clear(); }

 private:
  struct Entry {
    Key key;
    std::unique_ptr<Value> value;
    std::uint64_t stamp;  // 64 bits: never wraps
  };
  std::size_t m_capacity;
  std::uint64_t m_clock = 0;
  std::vector<Entry> m_entries;
};

}  // namespace gdi::impl
