// Postal point records of the label subfile: a postal code of the map with
// the full codes that extend it, each a suffix of 6-bit characters and a
// position, read most significant bit first.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_LabelServices.h"

namespace {

constexpr std::uint32_t kMostElements = 256;
constexpr std::uint32_t kSuffixSize = 151;

// Bits of the section from a byte on, most significant first, never beyond
// `limit` bits.
class PostalPointBits {
 public:
  PostalPointBits(MDB_file_hndl_type file, std::uint64_t start, std::uint64_t limit)
      : m_file(file), m_start(start), m_limit(limit) {}
  // The next 32 bits without taking them; bits beyond the limit read 0.
  int Peek(std::uint32_t* bits) const {
    *bits = 0;
    const std::uint64_t left = m_limit - m_bit;
    if (left == 0) return MDB_OK;
    std::uint8_t b[5] = {};
    const std::uint64_t first = m_bit / 8;
    const std::uint64_t lastBit = std::min(m_limit, m_bit + 32);
    const auto bytes = static_cast<std::uint32_t>((lastBit + 7) / 8 - first);
    if (int st = MDB_file_read(m_file, static_cast<std::int64_t>(m_start + first), b, bytes)) return st;
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < 5; ++i) v = (v << 8) | b[i];
    v <<= (m_bit % 8);
    std::uint32_t w = static_cast<std::uint32_t>(v >> 8);
    if (left < 32) w &= ~0u << (32 - left);
    *bits = w;
    return MDB_OK;
  }
  int Take(std::uint32_t n, std::uint32_t* value) {
    *value = 0;
    if (n == 0) return MDB_OK;
    if (n > 32 || m_bit + n > m_limit) return MDB_FAIL;
    std::uint32_t bits = 0;
    if (int st = Peek(&bits)) return st;
    *value = n == 32 ? bits : bits >> (32 - n);
    m_bit += n;
    return MDB_OK;
  }
  int Coded(const MDB_code_table_type& table, std::uint32_t* value) {
    std::uint32_t bits = 0, length = 0;
    if (int st = Peek(&bits)) return st;
    if (MDB_code_table_decode(&table, bits, value, &length) != MDB_OK || length == 0) return MDB_FAIL;
    if (m_bit + length > m_limit) return MDB_FAIL;
    m_bit += length;
    return MDB_OK;
  }
  void AlignToByte() { m_bit = std::min(m_limit, (m_bit + 7) / 8 * 8); }

 private:
  MDB_file_hndl_type m_file;
  std::uint64_t m_start, m_limit, m_bit = 0;
};

// A sign field: 0 when absent, else +1 or -1.
int ReadPostalSign(PostalPointBits& bits, int* sign) {
  *sign = 0;
  std::uint32_t present = 0, negative = 0;
  if (int st = bits.Take(1, &present)) return st;
  if (!present) return MDB_OK;
  if (int st = bits.Take(1, &negative)) return st;
  *sign = negative ? -1 : 1;
  return MDB_OK;
}

// A delta: the coded number shifted into map units, signed by the field's
// sign or, without one, by a bit after every nonzero value.
int ReadPostalDelta(PostalPointBits& bits, const MDB_code_table_type& table, int sign, std::int64_t* delta) {
  std::uint32_t d = 0;
  if (int st = bits.Coded(table, &d)) return st;
  std::int64_t v = std::int64_t{d} << 8;
  if (sign < 0) v = -v;
  if (sign == 0 && d != 0) {
    std::uint32_t negative = 0;
    if (int st = bits.Take(1, &negative)) return st;
    if (negative) v = -v;
  }
  *delta = v;
  return MDB_OK;
}

int DecodePostalPoint(MDB_work_area_tag_type* map, const MDB_code_table_type& table, std::uint32_t offset,
                      std::uint32_t element, scposn_type* position, std::uint32_t* postal_index,
                      std::uint8_t* flag, char* suffix) {
  const std::uint32_t* section = map->lbl.words410[0];
  const std::uint32_t flags = section[2];
  const std::uint32_t length = section[1];
  if (offset >= length) return MDB_FAIL;
  PostalPointBits bits(map->lbl.file, std::uint64_t{section[0]} + offset, std::uint64_t{length - offset} * 8);
  std::uint32_t v = 0;
  if (int st = bits.Take(1, &v)) return st;
  *flag = static_cast<std::uint8_t>(v);
  if (int st = bits.Coded(table, &v)) return st;
  const std::uint64_t count = std::uint64_t{v} + 1;
  if (count > kMostElements || element >= count) return MDB_FAIL;
  const std::uint32_t codes = map->lbl.postal.count;
  if (codes < 1) return MDB_FAIL;
  if (int st = bits.Take(std::max<std::uint32_t>(MDB_mdr_bit_width(codes), 1), &v)) return st;
  *postal_index = v + 1;
  if (flags & 0xC0) return MDB_FAIL;
  const std::uint32_t k = (flags >> 3) & 7;
  for (std::uint32_t e = 0; e < count; ++e)
    for (std::uint32_t c = 0; c < k; ++c) {
      if (int st = bits.Take(6, &v)) return st;
      std::uint8_t ch = 0;
      if (MDB_lbl_6bit_char(v, &ch) != MDB_OK) return MDB_FAIL;
      if (e == element) suffix[c] = static_cast<char>(ch);
    }
  bits.AlignToByte();
  std::uint32_t a = 0, b = 0;
  if (int st = bits.Take(24, &a)) return st;
  if (int st = bits.Take(24, &b)) return st;
  std::int64_t posA = static_cast<std::int32_t>(a << 8), posB = static_cast<std::int32_t>(b << 8);
  int signA = 0, signB = 0;
  if (int st = ReadPostalSign(bits, &signA)) return st;
  if (int st = ReadPostalSign(bits, &signB)) return st;
  for (std::uint32_t e = 1; e <= element; ++e) {
    std::int64_t da = 0, db = 0;
    if (int st = ReadPostalDelta(bits, table, signA, &da)) return st;
    if (int st = ReadPostalDelta(bits, table, signB, &db)) return st;
    posA += da;
    posB += db;
  }
  if (position) {
    position->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(posB));
    position->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(posA));
  }
  return MDB_OK;
}

}  // namespace

int MDB_lbl_read_postal_point(MDB_work_area_tag_type* map, std::uint32_t offset, std::uint32_t element,
                              scposn_type* position, std::uint32_t* postal_index, std::uint8_t* flag,
                              void* text_buffer, std::uint32_t text_size, std::uint32_t text_options,
                              void* extra) {
  (void)extra;  // the per-element extra data is never asked for
  std::uint32_t index = 0;
  std::uint8_t pointFlag = 0;
  if (postal_index) *postal_index = 0;
  if (flag) *flag = 0;
  if (!map || !MDB_file_is_open(map->lbl.file)) return MDB_FAIL;
  char suffix[kSuffixSize] = {};
  MDB_code_table_type table{};
  int st = MDB_code_table_attach(map, map->lbl.words410[0][2] & 7, &table);
  scposn_type where{};
  if (st == MDB_OK) st = DecodePostalPoint(map, table, offset, element, &where, &index, &pointFlag, suffix);
  MDB_code_table_release(&table);
  if (st != MDB_OK) return st;
  if (position) *position = where;
  if (postal_index) *postal_index = index;
  if (flag) *flag = pointFlag;
  if (!text_buffer || text_size == 0) return MDB_OK;
  auto* text = static_cast<char*>(text_buffer);
  std::memset(text, 0, text_size);
  std::uint32_t number = index;
  if ((st = MDB_lbl_get_text(map, &number, 6, text, text_size, text_options | MDB_TXT_NARROW))) return st;
  text[text_size - 1] = 0;
  const std::size_t used = std::strlen(text);
  const std::size_t room = text_size - 1 - used;
  std::memcpy(text + used, suffix, std::min(room, std::strlen(suffix)));
  text[text_size - 1] = 0;
  if (!(text_options & MDB_TXT_NARROW)) MDB_convert_to_wide(text, text_size, map->lbl.code_page);
  return MDB_OK;
}
