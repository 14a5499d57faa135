#pragma once
// Most-recently-used cache keyed by value: open maps, file pages, disk blocks,
// rendered tiles, pens, brushes and fonts. When the cache is full, inserting
// a new key evicts the entry used least recently, where a use is an
// insertion or a successful Find. No lock is taken: owners that share a
// cache between threads guard it themselves.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "glo/GLO_Exception.h"

namespace glo {

template <class K, class V>
class MRUCache_t {
 public:
  // An entry as the by-age index sees it; the value is owned by the cache.
  struct Entry_t {
    const K* key;
    V* value;
  };
  // Use stamps are 64-bit: a 32-bit counter wraps after 2^32 uses of one
  // long-lived cache (a file page cache sees that many) and would then sort
  // the newest entries as the oldest.
  using Stamp_t = std::uint64_t;
  using AgeIndex_t = std::map<Stamp_t, Entry_t, std::greater<Stamp_t>>;
  // Iterates from the most recently used entry to the least recently used.
  using iterator = typename AgeIndex_t::iterator;

  explicit MRUCache_t(std::size_t capacity) : m_capacity(capacity) {
    Assert(capacity > 0, __FILE__, __LINE__);
  }
  MRUCache_t(const MRUCache_t&) = delete;
  MRUCache_t& operator=(const MRUCache_t&) = delete;
  virtual ~MRUCache_t() = default;

  // The entry of key, made the most recent one, or End() when it is absent
  // (then nothing changes).
  iterator Find(const K& key) {
    auto found = m_byKey.find(key);
    if (found == m_byKey.end()) return m_byAge.end();
    Promote(found);
    return m_byAge.begin();
  }

  // Stores a copy of value under key as the most recent entry. A key that is
  // present has its value replaced without an eviction; otherwise a full
  // cache first evicts its least recently used entry through OnEvict.
  iterator Insert(const K& key, const V& value) {
    auto found = m_byKey.find(key);
    if (found != m_byKey.end()) {
      m_byAge.erase(found->second.stamp);
      m_byKey.erase(found);
    } else if (m_byKey.size() >= m_capacity) {
      auto oldest = std::prev(m_byAge.end());
      OnEvict(*oldest->second.value);
      m_byKey.erase(*oldest->second.key);
      m_byAge.erase(oldest);
    }
    auto added = m_byKey.emplace(key, KeyEntry_t{m_nextStamp, std::make_unique<V>(value)}).first;
    return m_byAge.emplace(m_nextStamp++, Entry_t{&added->first, added->second.value.get()}).first;
  }

  // Drops every entry without OnEvict; the stamp counter goes on.
  void Clear() {
    m_byAge.clear();
    m_byKey.clear();
  }

  iterator Begin() { return m_byAge.begin(); }
  iterator End() { return m_byAge.end(); }
  std::size_t Size() const { return m_byKey.size(); }
  std::size_t GetCapacity() const { return m_capacity; }

 protected:
  // Called with the value of an entry just before it is evicted for lack of
  // room; caches of raw handles release them here.
  virtual void OnEvict(V& /*value*/) {}
  // Lets a test start the stamps where a long run would have them.
  void SetNextStamp(Stamp_t stamp) { m_nextStamp = stamp; }

 private:
  struct KeyEntry_t {
    Stamp_t stamp;
    std::unique_ptr<V> value;
  };
  using KeyIndex_t = std::map<K, KeyEntry_t>;

  void Promote(typename KeyIndex_t::iterator found) {
    if (m_byAge.begin()->first == found->second.stamp) return;  // already the most recent
    auto node = m_byAge.extract(found->second.stamp);
    node.key() = m_nextStamp;
    found->second.stamp = m_nextStamp++;
    m_byAge.insert(std::move(node));
  }

  KeyIndex_t m_byKey;
  AgeIndex_t m_byAge;
  Stamp_t m_nextStamp = 0;
  std::size_t m_capacity;
};

}  // namespace glo
