#pragma once
// The feature-type filter of the map layer: which object types (and which of
// their subtypes) an enumeration of the map engine lets through. The engine
// keeps three of them in every map context (points, lines, areas), and the
// display and the searches build, combine and hand them between threads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "thr/THR_Stack.h"

namespace mpl {

// One filter entry: a type and the mask of its subtypes (bit n: subtype n).
struct FeatureType_t {
  static constexpr std::uint32_t kAllSubtypes = 0xFFFFFFFFu;

  // A subtype is reduced to its low five bits, so 33 acts as 1.
  static constexpr std::uint32_t SubtypeBit(std::uint32_t subtype) { return std::uint32_t{1} << (subtype & 31); }

  // Every subtype of the type.
  constexpr explicit FeatureType_t(std::uint16_t t = 0) : type(t), subtypes(kAllSubtypes) {}
  // The one subtype.
  constexpr FeatureType_t(std::uint16_t t, std::uint32_t subtype) : type(t), subtypes(SubtypeBit(subtype)) {}
  // The union of the listed subtypes (none: mask 0).
  FeatureType_t(std::uint16_t t, const std::uint8_t* list, std::size_t count);
  static constexpr FeatureType_t WithMask(std::uint16_t t, std::uint32_t mask) {
    FeatureType_t f(t);
    f.subtypes = mask;
    return f;
  }

  bool HasSubtype(std::uint32_t subtype) const { return (subtypes & SubtypeBit(subtype)) != 0; }
  void AddSubtypes(std::uint32_t mask) { subtypes |= mask; }
  void RemoveSubtypes(std::uint32_t mask) { subtypes &= ~mask; }
  // The mask's four bytes, then the type's two, little-endian: the entry as
  // the engine's filter lists hold it.
  void AppendTo(std::vector<std::uint8_t>& bytes) const {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(subtypes >> (8 * i)));
    bytes.push_back(static_cast<std::uint8_t>(type));
    bytes.push_back(static_cast<std::uint8_t>(type >> 8));
  }

  friend bool operator==(const FeatureType_t&, const FeatureType_t&) = default;

  std::uint16_t type;
  std::uint32_t subtypes;
};

class FeatureTypeFilter_t {
 public:
  // Mode word: in include mode only the listed types pass, in any other mode
  // the listed types are held back. An empty filter passes everything.
  enum Mode_t : std::uint32_t { kExclude = 0, kInclude = 1 };
  using Entries_t = std::vector<FeatureType_t>;  // ascending by type, one per type, no mask 0
  using const_iterator = Entries_t::const_iterator;

  static constexpr std::uint32_t kAllSubtypes = FeatureType_t::kAllSubtypes;
  static constexpr std::uint32_t SubtypeBit(std::uint32_t subtype) { return FeatureType_t::SubtypeBit(subtype); }

  FeatureTypeFilter_t() : m_mode(kExclude) {}
  explicit FeatureTypeFilter_t(std::uint32_t mode) : m_mode(mode) {}
  FeatureTypeFilter_t(const FeatureType_t& entry, std::uint32_t mode);
  // Plain insertion in array order: of two entries of one type the first stays.
  FeatureTypeFilter_t(const FeatureType_t* entries, std::size_t count, std::uint32_t mode);
  // Every type from first to last with all subtypes; none when first > last.
  FeatureTypeFilter_t(std::uint16_t first, std::uint16_t last, std::uint32_t mode);

  // Runs once per decoded object: an empty filter answers without a lookup.
  bool Accepts(std::uint16_t type, std::uint32_t subtype) const {
    if (m_entries.empty()) return true;
    const FeatureType_t* e = Find(type);
    const bool listed = e != nullptr && (e->subtypes & SubtypeBit(subtype)) != 0;
    return m_mode == kInclude ? listed : !listed;
  }

  // Unites the mask with the type's entry; a mask of 0 adds nothing.
  void Add(const FeatureType_t& entry);
  void Add(std::uint16_t type, std::uint32_t subtypeMask) { Add(FeatureType_t::WithMask(type, subtypeMask)); }
  void AddType(std::uint16_t type) { Add(FeatureType_t(type)); }
  // Clears the entry's bits from the type's entry, dropping it when none is left.
  void Remove(const FeatureType_t& entry);
  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  std::size_t GetCount() const { return m_entries.size(); }

  void SetIncludeMode() { m_mode = kInclude; }
  void SetInclude() { m_mode = kInclude; }
  void SetExclude() { m_mode = kExclude; }
  std::uint32_t GetMode() const { return m_mode; }

  // Adds (same mode) or removes (other mode) every entry of the other filter
  // in ascending type order; the changed filter's copy.
  FeatureTypeFilter_t Merge(const FeatureTypeFilter_t& other);

  const Entries_t& GetEntries() const { return m_entries; }
  const_iterator Begin() const { return m_entries.begin(); }
  const_iterator End() const { return m_entries.end(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

  // Across threads: the mode, per entry in ascending order its mask then its
  // type, then the count; Pop takes them back in reverse. A short stack
  // throws the stack's exception.
  void Push(thr::ByteStack_t& stack) const;
  void Pop(thr::ByteStack_t& stack);

  friend bool operator==(const FeatureTypeFilter_t&, const FeatureTypeFilter_t&) = default;

 private:
  const FeatureType_t* Find(std::uint16_t type) const;
  Entries_t::iterator LowerBound(std::uint16_t type);

  std::uint32_t m_mode;
  Entries_t m_entries;
};

// The fixed filters, built on first use (safely from any thread) and never
// changed afterwards.
const FeatureTypeFilter_t& GetBackgroundAreaFilter();  // include 75: all; 141: 1
const FeatureTypeFilter_t& GetDefinitionAreaFilter();  // include 74: all; 141: 0
const FeatureTypeFilter_t& GetContourLineFilter();     // include 32, 33, 34: all; 73: 0-2
const FeatureTypeFilter_t& GetCityPointFilter();       // include 1-13: all; 276: all
const FeatureTypeFilter_t& GetExtendedPointFilter();   // exclude 313, 314, 256: all; 264: 1

}  // namespace mpl
