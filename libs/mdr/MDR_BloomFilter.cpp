/*
 * Turns names into marks in an array of nibbles and writes that array out raw. add_name passes a
 * name through add_words twice, once without hyphens and apostrophes and once as given; add_words
 * combines the word hashes and sets cells through mark and mark_parent. After the constructor
 * cells are only OR-ed, so names may come in any order and a repeated name changes nothing.
 */
#include "mdr/MDR_BloomFilter.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "mdr/MDR_Exception.h"

namespace mdr {

bloom_filter_t::bloom_filter_t(unsigned bits) {
  if (bits > 32) throw Exception_t(__FILE__, __LINE__, "Bloom filter bit size is too large");
  // 32 needs its own case because shifting a 32-bit one by 32 is undefined. With 4 bits the mask
  // is 15 and the array takes 15 / 2 + 1 = 8 bytes.
  m_mask = bits == 32 ? 0xFFFFFFFFu : bits == 0 ? 0x7FFFFFu : (1u << bits) - 1u;
  m_byte_count = m_mask / 2 + 1;
  try {
    m_cells.assign(m_byte_count, 0);
  } catch (const std::bad_alloc&) {
    throw Exception_t(__FILE__, __LINE__, "Out of memory");
  } catch (const std::length_error&) {
    throw Exception_t(__FILE__, __LINE__, "Out of memory");
  }
}

std::uint32_t bloom_filter_t::word_hash(std::string_view word) const {
  std::uint32_t h = 5381;
  // Without the cast, bytes above 0x7F would be sign-extended where char is signed and hash
  // differently there.
  for (char c : word) h = h * 33 + static_cast<unsigned char>(c);
  return h & m_mask;
}

bool bloom_filter_t::cell_of(std::uint32_t hash, std::uint32_t& index, unsigned& shift) const {
  index = hash / 2;
  shift = (hash & 1) ? 0 : 4;  // even values in the high nibble
  return index < m_byte_count;
}

unsigned bloom_filter_t::cell(std::uint32_t hash) const {
  std::uint32_t index = 0;
  unsigned shift = 0;
  if (!cell_of(hash, index, shift)) return 0;
  return (m_cells[index] >> shift) & 0xF;
}

void bloom_filter_t::mark(std::uint32_t hash, unsigned level) {
  std::uint32_t index = 0;
  unsigned shift = 0;
  if (!cell_of(hash, index, shift)) return;
  // A complete name (3) is never lowered to a prefix (1).
  if (((m_cells[index] >> shift) & 3) < level) m_cells[index] |= static_cast<std::uint8_t>(level << shift);
}

void bloom_filter_t::mark_parent(std::uint32_t hash) {
  std::uint32_t index = 0;
  unsigned shift = 0;
  if (!cell_of(hash, index, shift)) {
    char text[64];
    std::snprintf(text, sizeof text, "Failed to set hash bit for: 08x%X", hash);
    throw Exception_t(__FILE__, __LINE__, text);
  }
  m_cells[index] |= static_cast<std::uint8_t>(4u << shift);
}

std::ptrdiff_t bloom_filter_t::find_delimiter(std::string_view text, std::string_view set) {
  const std::size_t at = text.find_first_of(set);
  return at == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

unsigned bloom_filter_t::add_words(std::string_view name, std::string_view parent) {
  std::string_view rest = name;
  unsigned words = 1;
  std::uint32_t v = 0;
  for (std::ptrdiff_t p = find_delimiter(rest, kDelimiters); p >= 0; p = find_delimiter(rest, kDelimiters)) {
    if (p > 0) {
      // Three words a, b, c mark h(a) and h(a)^h(b) as prefixes, then h(a)^h(b)^h(c) as complete.
      // An empty word adds no hash and no mark.
      v ^= word_hash(rest.substr(0, static_cast<std::size_t>(p)));
      mark(v, 1);
    }
    ++words;  // an empty word counts too
    rest.remove_prefix(static_cast<std::size_t>(p) + 1);
  }
  if (!rest.empty()) v ^= word_hash(rest);
  mark(v, 3);
  if (!parent.empty()) mark_parent(v ^ word_hash(parent));
  return words;
}

unsigned bloom_filter_t::add_name(std::string_view name, std::string_view parent) {
  std::string joined;
  joined.reserve(name.size());
  for (char c : name)
    if (c != '-' && c != '\'') joined.push_back(c);
  // This count is dropped: A-B joined is one word, but two as given.
  add_words(joined, parent);
  return add_words(name, parent);
}

std::uint32_t bloom_filter_t::write(std::ostream& out) const {
  out.write(reinterpret_cast<const char*>(m_cells.data()), static_cast<std::streamsize>(m_cells.size()));
  return m_byte_count;
}

}  // namespace mdr
