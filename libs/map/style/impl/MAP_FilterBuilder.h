/*
 * Collects feature types into one filter through chained calls: each adds to the same member and
 * returns the builder, and the result is read by reference or copied out by conversion.
 */
#pragma once
// Writing the fixed filters as the tables give them: types with all their
// subtypes, ranges of types, and types with listed or ranged subtypes.

#include <cstdint>
#include <initializer_list>

#include "mpl/MPL_FeatureTypeFilter.h"

namespace map::impl {

class FilterBuilder_t {
 public:
  explicit FilterBuilder_t(std::uint32_t mode) : m_filter(mode) {}
  FilterBuilder_t& All(std::initializer_list<std::uint16_t> types) {
    for (std::uint16_t t : types) m_filter.AddType(t);
    return *this;
  }
  FilterBuilder_t& AllFrom(std::uint16_t first, std::uint16_t last) {
    // The range carries the mode given to the constructor, so both sides of the merge have the
    // same one.
    m_filter.Merge(mpl::FeatureTypeFilter_t(first, last, m_filter.GetMode()));
    return *this;
  }
  FilterBuilder_t& Subtypes(std::uint16_t type, std::initializer_list<std::uint8_t> subtypes) {
    m_filter.Add(mpl::FeatureType_t(type, subtypes.begin(), subtypes.size()));
    return *this;
  }
  FilterBuilder_t& SubtypesFrom(std::uint16_t type, std::uint8_t first, std::uint8_t last) {
    std::uint32_t mask = 0;
    // The counter is wider than its bound: with last at 255 an 8-bit one would wrap and never end.
    // First above last leaves the mask empty.
    for (std::uint32_t s = first; s <= last; ++s) mask |= mpl::FeatureType_t::SubtypeBit(s);
    m_filter.Add(type, mask);
    return *this;
  }
  // Every subtype but these.
  FilterBuilder_t& AllBut(std::uint16_t type, std::initializer_list<std::uint8_t> subtypes) {
    m_filter.Add(type, ~mpl::FeatureType_t(type, subtypes.begin(), subtypes.size()).subtypes);
    return *this;
  }
  const mpl::FeatureTypeFilter_t& Get() const { return m_filter; }
  // Lets a chain end directly where a filter is expected.
  operator mpl::FeatureTypeFilter_t() const { return m_filter; }

 private:
  mpl::FeatureTypeFilter_t m_filter;
};

constexpr std::uint32_t kIncludeMode = mpl::FeatureTypeFilter_t::kInclude;
constexpr std::uint32_t kExcludeMode = mpl::FeatureTypeFilter_t::kExclude;

}  // namespace map::impl
