#pragma once
// The name filter of a version-2 search index: one 4-bit cell per value of
// a masked word hash. A device asks it whether a typed name, or the first
// words of one, can exist before it searches the sorted tables, so a kept
// name must never be missing from it (a false positive only costs a
// search).
//
// A cell's low two bits tell what ends at its hash: 1 a word prefix of a
// longer name, 3 a complete name; bit 2 a complete name combined with the
// name of its parent area. The hash of several words is the XOR of the
// words' hashes.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mdr {

class bloom_filter_t {
 public:
  // The words of a name are cut at these bytes (the index stores them once).
  static constexpr char kDelimiterBytes[9] = {0x2C, 0x20, 0x2D, 0x27, 0x2F, 0x2E, 0x26, 0x5C, 0x22};
  static constexpr std::string_view kDelimiters{kDelimiterBytes, 9};

  // A filter of `bits` mask bits (0 stands for 23; above 32 refused).
  explicit bloom_filter_t(unsigned bits);

  // Marks the name (and, when `parent` is not empty, the name with its
  // parent area's name); both are bytes in the index's code page. Returns
  // the words of the name as given.
  unsigned add_name(std::string_view name, std::string_view parent);

  // Appends the cells at the stream's current position; the byte count.
  std::uint32_t write(std::ostream& out) const;

  std::uint32_t mask() const { return m_mask; }
  std::uint32_t byte_count() const { return m_byte_count; }
  const std::vector<std::uint8_t>& cells() const { return m_cells; }
  // The 4-bit cell of a hash value (0 beyond the array).
  unsigned cell(std::uint32_t hash) const;

  std::uint32_t word_hash(std::string_view word) const;

 private:
  unsigned add_words(std::string_view name, std::string_view parent);
  void mark(std::uint32_t hash, unsigned level);
  void mark_parent(std::uint32_t hash);
  // Byte index and nibble shift of a hash value; false beyond the array.
  bool cell_of(std::uint32_t hash, std::uint32_t& index, unsigned& shift) const;
  static std::ptrdiff_t find_delimiter(std::string_view text, std::string_view set);

  std::uint32_t m_mask = 0;
  std::uint32_t m_byte_count = 0;
  std::vector<std::uint8_t> m_cells;
};

}  // namespace mdr
