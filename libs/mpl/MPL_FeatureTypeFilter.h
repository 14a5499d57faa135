#pragma once
// The feature-type filter of the map layer: which object types (and which of
// their subtypes) an enumeration of the map engine lets through. The engine
// keeps three of them in every map context (points, lines, areas).

#include <cstddef>
#include <cstdint>
#include <map>

namespace mpl {

class FeatureTypeFilter_t {
 public:
  // Mode word: in include mode only the listed types pass, in exclude mode the
  // listed types are held back. An empty filter passes everything either way.
  enum Mode_t : std::uint32_t { kExclude = 0, kInclude = 1 };
  using Entries_t = std::map<std::uint16_t, std::uint32_t>;  // type -> subtype mask

  static constexpr std::uint32_t kAllSubtypes = 0xFFFFFFFFu;

  // Bit of a subtype in a subtype mask; subtypes beyond the mask have none.
  static constexpr std::uint32_t SubtypeBit(std::uint32_t subtype) {
    return subtype < 32 ? (std::uint32_t{1} << subtype) : 0;
  }

  bool Accepts(std::uint16_t type, std::uint32_t subtype) const;

  void Clear() { m_entries.clear(); }
  void SetInclude() { m_mode = kInclude; }
  void SetExclude() { m_mode = kExclude; }
  std::uint32_t GetMode() const { return m_mode; }

  // Adds a type with a subtype mask, merged with an existing entry of the type.
  void Add(std::uint16_t type, std::uint32_t subtypeMask);
  void AddType(std::uint16_t type) { Add(type, kAllSubtypes); }

  bool IsEmpty() const { return m_entries.empty(); }
  std::size_t GetCount() const { return m_entries.size(); }
  const Entries_t& GetEntries() const { return m_entries; }

 private:
  std::uint32_t m_mode = kExclude;
  Entries_t m_entries;
};

}  // namespace mpl
