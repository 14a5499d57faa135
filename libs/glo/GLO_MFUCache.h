#pragma once
// Most-frequently-used cache: keeps the values of the keys touched most
// often. Every key ever touched keeps its use count for the life of the
// cache, cached or not, so a key that comes back often wins its place over
// keys used once. Among keys of equal count the oldest goes first, and a
// newcomer as often used as the least used cached key takes its place.
// Values are moved in and destroyed when evicted or cleared. No lock is
// taken.

#include <cstddef>
#include <deque>
#include <map>
#include <utility>

#include "glo/GLO_Exception.h"

namespace glo {

template <class K, class V>
class MFUCache_t {
 public:
  explicit MFUCache_t(std::size_t capacity) : m_capacity(capacity) { Assert(capacity > 0, __FILE__, __LINE__); }
  MFUCache_t(const MFUCache_t&) = delete;
  MFUCache_t& operator=(const MFUCache_t&) = delete;

  // Counts a use of the key; a cached key moves to the front of the bucket
  // of its new count.
  void Touch(const K& key) {
    unsigned& count = m_counts[key];
    if (m_values.count(key) != 0) {
      auto bucket = m_buckets.find(count);
      Assert(bucket != m_buckets.end(), __FILE__, __LINE__);
      RemoveFromBucket(bucket, key);
      m_buckets[count + 1].push_front(key);
    }
    ++count;
  }

  // The cached value of the key, or null.
  V* Find(const K& key) {
    auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
  }

  // Caches the value unless the key is used less than every cached key of
  // a full cache; then the value is left as it was and null comes back. A
  // key already cached keeps its value and its place is returned.
  V* Insert(const K& key, V&& value) {
    if (V* cached = Find(key)) return cached;
    const unsigned count = GetCount(key);
    if (m_values.size() >= m_capacity) {
      auto lowest = m_buckets.begin();
      Assert(lowest != m_buckets.end() && !lowest->second.empty(), __FILE__, __LINE__);
      if (count < lowest->first) return nullptr;
      const K victim = lowest->second.back();
      lowest->second.pop_back();
      if (lowest->second.empty()) m_buckets.erase(lowest);
      // The evicted value is destroyed here, before the newcomer goes in.
      m_values.erase(victim);
    }
    m_buckets[count].push_front(key);
    return &m_values.emplace(key, std::move(value)).first->second;
  }

  // How often the key was touched.
  unsigned GetCount(const K& key) const {
    auto found = m_counts.find(key);
    return found == m_counts.end() ? 0 : found->second;
  }
  // Drops the values (destroying them), the buckets and the counts.
  void Clear() {
    m_buckets.clear();
    m_counts.clear();
    m_values.clear();
  }
  template <class F>
  void ForEach(F f) {
    for (auto& [key, value] : m_values) f(key, value);
  }
  std::size_t Size() const { return m_values.size(); }
  std::size_t GetCapacity() const { return m_capacity; }

 private:
  using Buckets_t = std::map<unsigned, std::deque<K>>;
  void RemoveFromBucket(typename Buckets_t::iterator bucket, const K& key) {
    auto& keys = bucket->second;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      if (*it == key) {
        keys.erase(it);
        if (keys.empty()) m_buckets.erase(bucket);
        return;
      }
    }
    throw Assert_t(__FILE__, __LINE__);
  }

  std::size_t m_capacity;
  std::map<K, V> m_values;
  std::map<K, unsigned> m_counts;
  Buckets_t m_buckets;
};

}  // namespace glo
