/*
 * Keeps a list of object types with subtype masks, sorted by type, and edits, merges and transfers
 * it. The sort order, one entry per type and no mask of 0 are what the binary search and the
 * comparison of filters rely on, so the constructors and editing methods here preserve them.
 * LowerBound finds the place for changes and Find serves lookups. The fixed filters at the end are
 * built from small tables through the same constructors.
 */
#include "mpl/MPL_FeatureTypeFilter.h"

#include <algorithm>
#include <iterator>

namespace mpl {

FeatureType_t::FeatureType_t(std::uint16_t t, const std::uint8_t* list, std::size_t count) : type(t), subtypes(0) {
  // The list {0, 2} gives the mask 0x5, and 33 sets the same bit as 1.
  for (std::size_t i = 0; i < count; ++i) subtypes |= SubtypeBit(list[i]);
}

FeatureTypeFilter_t::FeatureTypeFilter_t(const FeatureType_t& entry, std::uint32_t mode) : m_mode(mode) { Add(entry); }

FeatureTypeFilter_t::FeatureTypeFilter_t(const FeatureType_t* entries, std::size_t count, std::uint32_t mode)
    : m_mode(mode) {
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].subtypes == 0) continue;  // no entry without a subtype is ever kept
    const auto at = LowerBound(entries[i].type);
    // Inserting at the lower bound sorts entries given in any order. A repeated type is skipped
    // here, whereas Add would unite the masks.
    if (at == m_entries.end() || at->type != entries[i].type) m_entries.insert(at, entries[i]);
  }
}

FeatureTypeFilter_t::FeatureTypeFilter_t(std::uint16_t first, std::uint16_t last, std::uint32_t mode) : m_mode(mode) {
  if (first > last) return;
  m_entries.reserve(std::size_t(last) - first + 1);
  // The counter is wider than the type: a 16-bit one would wrap from 65535 to 0 and never end the
  // loop when last is 65535.
  for (std::uint32_t t = first; t <= last; ++t) m_entries.push_back(FeatureType_t(static_cast<std::uint16_t>(t)));
}

FeatureTypeFilter_t::Entries_t::iterator FeatureTypeFilter_t::LowerBound(std::uint16_t type) {
  return std::lower_bound(m_entries.begin(), m_entries.end(), type,
                          [](const FeatureType_t& e, std::uint16_t t) { return e.type < t; });
}

const FeatureType_t* FeatureTypeFilter_t::Find(std::uint16_t type) const {
  // Binary search over the sorted entries: the largest filter has 315.
  std::size_t lo = 0, hi = m_entries.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (m_entries[mid].type < type)
      lo = mid + 1;
    else
      hi = mid;
  }
  // lo is now the first entry whose type is not below the wanted one; it may be the end or a
  // higher type, so both are tested.
  return lo < m_entries.size() && m_entries[lo].type == type ? &m_entries[lo] : nullptr;
}

void FeatureTypeFilter_t::Add(const FeatureType_t& entry) {
  if (entry.subtypes == 0) return;
  const auto at = LowerBound(entry.type);
  if (at != m_entries.end() && at->type == entry.type)
    at->subtypes |= entry.subtypes;
  else
    m_entries.insert(at, entry);
}

void FeatureTypeFilter_t::Remove(const FeatureType_t& entry) {
  const auto at = LowerBound(entry.type);
  if (at == m_entries.end() || at->type != entry.type) return;
  at->subtypes &= ~entry.subtypes;
  // Dropping the entry keeps masks of 0 out of the list. If it was the last one, the filter is
  // empty and accepts everything, even in include mode.
  if (at->subtypes == 0) m_entries.erase(at);
}

FeatureTypeFilter_t FeatureTypeFilter_t::Merge(const FeatureTypeFilter_t& other) {
  // A copy first: merging a filter into itself works on what it held.
  const Entries_t entries = other.m_entries;
  // Any mode word other than kInclude counts as exclude, so 0 and 2 are the same mode here.
  // Example: an include filter with 32: 0x7 merged with an exclude filter with 32: 0x1 keeps 32:
  // 0x6. This filter's own mode does not change.
  const bool sameMode = (other.m_mode == kInclude) == (m_mode == kInclude);
  for (const FeatureType_t& e : entries) {
    if (sameMode)
      Add(e);
    else
      Remove(e);
  }
  return *this;
}

void FeatureTypeFilter_t::Push(thr::ByteStack_t& stack) const {
  stack.PushValue<std::uint32_t>(m_mode);
  for (const FeatureType_t& e : m_entries) {
    stack.PushValue<std::uint32_t>(e.subtypes);
    stack.PushValue<std::uint16_t>(e.type);
  }
  // The count goes last so that Pop meets it first; two entries take 4 + 2 * 6 + 4 = 20 bytes.
  stack.PushValue<std::uint32_t>(static_cast<std::uint32_t>(m_entries.size()));
}

void FeatureTypeFilter_t::Pop(thr::ByteStack_t& stack) {
  const std::uint32_t count = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  // Entries are gathered apart from the filter, so a pop that throws leaves the filter as it was,
  // though the values already taken are gone from the stack.
  Entries_t entries;
  // Bounded by the stack: every entry takes six bytes or the pop throws.
  for (std::uint32_t i = 0; i < count; ++i) {
    FeatureType_t e;
    e.type = stack.PopValue<std::uint16_t>(__FILE__, __LINE__);
    e.subtypes = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
    entries.push_back(e);
  }
  const std::uint32_t mode = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  // Entries come off the stack from the highest type down.
  FeatureTypeFilter_t popped(entries.data(), entries.size(), mode);
  *this = std::move(popped);
}

namespace {

template <std::size_t N>
FeatureTypeFilter_t FixedFilterOf(const FeatureType_t (&entries)[N], std::uint32_t mode) {
  // N is deduced from the table, so the count follows when an entry is added.
  return FeatureTypeFilter_t(entries, N, mode);
}

}  // namespace

const FeatureTypeFilter_t& GetBackgroundAreaFilter() {
  // The second argument is a subtype number, not a mask: 1u gives the mask 0x2.
  static const FeatureType_t entries[] = {FeatureType_t(75), FeatureType_t(141, 1u)};
  static const FeatureTypeFilter_t filter = FixedFilterOf(entries, FeatureTypeFilter_t::kInclude);
  return filter;
}

const FeatureTypeFilter_t& GetDefinitionAreaFilter() {
  // Subtype 0 gives the mask 0x1, so this entry is not an empty one.
  static const FeatureType_t entries[] = {FeatureType_t(74), FeatureType_t(141, 0u)};
  static const FeatureTypeFilter_t filter = FixedFilterOf(entries, FeatureTypeFilter_t::kInclude);
  return filter;
}

const FeatureTypeFilter_t& GetContourLineFilter() {
  static const FeatureType_t entries[] = {FeatureType_t(32), FeatureType_t(33), FeatureType_t(34),
                                          FeatureType_t::WithMask(73, 0x7)};
  static const FeatureTypeFilter_t filter = FixedFilterOf(entries, FeatureTypeFilter_t::kInclude);
  return filter;
}

const FeatureTypeFilter_t& GetCityPointFilter() {
  static const FeatureTypeFilter_t filter = [] {
    // The range gives 13 entries and 276 is added behind them, 14 in all.
    FeatureTypeFilter_t f(1, 13, FeatureTypeFilter_t::kInclude);
    f.AddType(276);
    return f;
  }();
  return filter;
}

const FeatureTypeFilter_t& GetExtendedPointFilter() {
  // The table is out of order; the constructor sorts it to 256, 264, 313, 314. In exclude mode 264
  // is held back for subtype 1 and passes for subtype 2.
  static const FeatureType_t entries[] = {FeatureType_t(313), FeatureType_t(314), FeatureType_t(256),
                                          FeatureType_t(264, 1u)};
  static const FeatureTypeFilter_t filter = FixedFilterOf(entries, FeatureTypeFilter_t::kExclude);
  return filter;
}

}  // namespace mpl
