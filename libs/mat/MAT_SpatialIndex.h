#pragma once
// A table of records by key with an R-tree over their rectangles, answering
// which records' rectangles overlap a query rectangle.
//
// The tree follows Guttman's R-tree with the quadratic split: at most 8
// entries a node, at least 4 in every node but the root; the size of a
// rectangle is the area of its circumscribed circle. Rectangles overlap when
// they overlap or touch in both dimensions (edges inclusive). Coordinates
// are 32-bit signed (latitude, longitude in the map engine's units).

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"

namespace mat {

struct IndexRect_t {
  std::int32_t minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  bool Overlaps(const IndexRect_t& o) const {
    return minLat <= o.maxLat && o.minLat <= maxLat && minLon <= o.maxLon && o.minLon <= maxLon;
  }
  bool Contains(const IndexRect_t& o) const {
    return minLat <= o.minLat && o.maxLat <= maxLat && minLon <= o.minLon && o.maxLon <= maxLon;
  }
  friend bool operator==(const IndexRect_t&, const IndexRect_t&) = default;
};

namespace impl {

// The R-tree itself, over keys; the rectangles of one key may be several.
class RTree_t {
 public:
  static constexpr std::size_t kMaxEntries = 8;
  static constexpr std::size_t kMinEntries = 4;

  // The tree's nodes (defined with the tree's code).
  struct Node_t;

  RTree_t();
  ~RTree_t();
  RTree_t(const RTree_t&) = delete;
  RTree_t& operator=(const RTree_t&) = delete;

  void Insert(const IndexRect_t& rect, std::uint64_t key);
  // False when the tree holds no entry of that rectangle and key.
  bool Remove(const IndexRect_t& rect, std::uint64_t key);
  // The keys of the entries overlapping the rectangle, in traversal order.
  void Search(const IndexRect_t& rect, std::vector<std::uint64_t>& keys) const;
  void Clear();
  std::size_t GetEntryCount() const { return m_count; }
  // Levels from the root to the leaves (1 for a lone root).
  std::size_t GetHeight() const;

 private:
  std::unique_ptr<Node_t> m_root;
  std::size_t m_count = 0;
};

}  // namespace impl

// Records by key, each with its rectangles (one, or two for a record that
// wraps around the range's end), and the tree over them.
template <class Key_t, class Record_t>
class SpatialIndex_t {
 public:
  using Result_t = std::pair<Key_t, const Record_t*>;

  virtual ~SpatialIndex_t() = default;

  // Replaces any entry of the key: its rectangles leave the tree.
  void Put(const Key_t& key, const Record_t& record, const std::vector<IndexRect_t>& rects) {
    Erase(key);
    auto& stored = m_table[key];
    stored.record = record;
    stored.rects = rects;
    for (const IndexRect_t& r : rects) m_tree.Insert(r, KeyBits(key));
  }
  bool Erase(const Key_t& key) {
    const auto it = m_table.find(key);
    if (it == m_table.end()) return false;
    for (const IndexRect_t& r : it->second.rects) m_tree.Remove(r, KeyBits(key));
    m_table.erase(it);
    return true;
  }
  const Record_t* Find(const Key_t& key) const {
    const auto it = m_table.find(key);
    return it == m_table.end() ? nullptr : &it->second.record;
  }
  // Appends the entries whose rectangles overlap the rectangle, each once,
  // in the tree's traversal order.
  void Search(const IndexRect_t& rect, std::vector<Result_t>& results) const {
    std::vector<std::uint64_t> keys;
    m_tree.Search(rect, keys);
    const std::size_t first = results.size();
    for (const std::uint64_t bits : keys) {
      const Key_t key = static_cast<Key_t>(bits);
      const auto it = m_table.find(key);
      if (it == m_table.end()) throw glo::Assert_t("MAT_SpatialIndex", 240);
      // Only a record of several rectangles can be hit twice.
      bool seen = false;
      if (it->second.rects.size() > 1)
        for (std::size_t i = first; i < results.size() && !seen; ++i) seen = results[i].first == key;
      if (!seen) results.emplace_back(key, &it->second.record);
    }
  }
  void Clear() {
    m_table.clear();
    m_tree.Clear();
  }
  bool IsEmpty() const { return m_table.empty(); }
  std::size_t GetSize() const { return m_table.size(); }
  const impl::RTree_t& GetTree() const { return m_tree; }

 private:
  static std::uint64_t KeyBits(const Key_t& key) { return static_cast<std::uint64_t>(key); }
  struct Stored_t {
    Record_t record;
    std::vector<IndexRect_t> rects;
  };
  std::map<Key_t, Stored_t> m_table;
  impl::RTree_t m_tree;
};

}  // namespace mat
