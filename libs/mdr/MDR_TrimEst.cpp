// The size estimate of a trimmed index: the records the kept maps own in
// each section, combined with the source's record sizes, flags and section
// lengths. A prediction: nothing checks the written size against it.

#include <cmath>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

// Binary digits of x, 1 for x <= 1.
std::uint32_t Bits(std::uint64_t x) {
  // Testing bits < 64 before the shift keeps the shift count in range. For 5, the shifts by 1 and
  // 2 leave 2 and 1, the shift by 3 leaves 0, so the result is 3.
  std::uint32_t bits = 1;
  while (bits < 64 && (x >> bits) != 0) ++bits;
  return bits;
}

// A fraction of a length or count, truncated toward zero.
std::uint32_t Part(double fraction, std::uint64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(fraction * static_cast<double>(value)));
}

std::uint32_t CeilEighth(std::uint64_t bits) { return static_cast<std::uint32_t>((bits + 7) / 8); }

// A product of the 32-bit sum with a factor, truncated and wrapped to 32 bits.
std::uint32_t Scale(std::uint32_t sum, double factor) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(static_cast<double>(sum) * factor)));
}

}  // namespace

// Adds up section sizes in p, applies a margin to get e, then adds the remaining sections without
// a margin. trim stores the result as the divisor for percent_done, which rejects a value below
// 10.
std::uint32_t trimmer_t::estimate_size(const std::vector<std::uint32_t>& selected_maps) {
  read_source_header();
  // The estimate reads the kept maps' sub-headers.
  MDR_CHECK((source_section(1).flags & 0x1) != 0);
  // Must come before the sums, which read m_map_entries. trim has not opened the output yet, so
  // this passes true where run_passes passes false.
  write_map_list(selected_maps, 0, true);

  // Sums a little-endian 32-bit field at byte offset at over the kept maps: bytes 10 02 00 00
  // (hex) add 528. The sum wraps at 32 bits.
  const auto sub_count = [&](unsigned at) {
    std::uint32_t sum = 0;
    for (const map_entry_t& e : m_map_entries)
      sum += std::uint32_t{e.sub_header[at]} | (std::uint32_t{e.sub_header[at + 1]} << 8) |
             (std::uint32_t{e.sub_header[at + 2]} << 16) | (std::uint32_t{e.sub_header[at + 3]} << 24);
    return sum;
  };
  const std::uint32_t k11 = sub_count(6), k7 = sub_count(18), k5 = sub_count(26), k6 = sub_count(34);
  const std::uint32_t k20 = sub_count(42), k21 = sub_count(50), k22 = sub_count(58), k35 = sub_count(66);
  m_list_total = {k11, k7, k5, k6, k20, k21, k22, k35};
  const std::uint32_t w20 = byte_width(k20), w21 = byte_width(k21), w22 = byte_width(k22);

  const auto L = [&](unsigned k) { return source_section(k).length; };
  const auto R = [&](unsigned k) { return source_section(k).record_size; };
  const auto F = [&](unsigned k) { return source_section(k).flags; };
  const auto C = [&](unsigned k) { return source_section(k).count; };

  const auto s = static_cast<std::uint32_t>(selected_maps.size());
  const std::uint32_t m_count = C(1);
  // The kept share of the source's maps, 0 for a source without maps to avoid dividing by zero.
  // With 3 of 12 maps it is 0.25, and Part turns a length of 1000 into 250.
  const double b = m_count ? static_cast<double>(s) / m_count : 0.0;
  m_kept_fraction = b;
  const std::uint32_t w = m_map_number_width, ws = m_source_map_number_width, sw = m_string_offset_width;
  const bool labels = m_with_labels;
  const bool v2 = m_is_version2;
  const bool reduced = v2 && !m_mdr11_flag12;
  const std::uint32_t name_size = labels ? (((F(7) >> 6) & 7) ? ((F(7) >> 6) & 7) : 4) : 0;

  // The first type group's share of MDR11 (version 2 only).
  std::uint32_t g1 = 0;
  // The first group counts only if its type is 1. Its size is the distance to the second group's
  // first record, or all of C(11) if it stands alone. With g1 = 400, C(11) = 1000 and k11 = 250, m
  // becomes 100.
  if (v2 && C(9) != 0) {
    MDB_mdr_feature_group_type first{}, second{};
    MDR_REQUIRE(MDB_mdr_read_feature_group(&m_directory, &first, 1) == MDB_OK);
    if (first.type == 1) {
      if (C(9) == 1) {
        g1 = C(11);
      } else {
        MDR_REQUIRE(MDB_mdr_read_feature_group(&m_directory, &second, 2) == MDB_OK);
        g1 = second.first - first.first;
      }
    }
  }
  // A source without MDR11 records has no share to scale by.
  const std::uint32_t m = reduced && k11 > 0
                              ? (C(11) ? static_cast<std::uint32_t>(std::uint64_t{g1} * k11 / C(11)) : 0)
                              : k11;

  std::uint32_t p = kHeaderSize + 4 * s + L(2) + L(3) + L(4) + L(32) + L(42);
  std::uint32_t v = 0;
  if (v2) {
    std::uint8_t width = 0;
    MDR_REQUIRE(MDB_mdr_width_of_count(m_no_regions ? C(29) : C(28), &width) == MDB_OK);
    v = width;
  }
  p += (w + (F(5) & 3) + w20 + 4 + v) * k5;
  p += (w + (F(6) & 3) + 1) * k6;
  // Swaps the source's map number width for the new one and drops the string offset: R(7) = 10, sw
  // = 3, ws = 2 and w = 1 give 6 bytes, before the optional 4.
  if (!v2) p += (w + R(7) - sw - ws + ((F(7) & 0x1C0) == 0 && labels ? 4 : 0)) * k7;
  // One block per (F(8) & 0xFF) * 1024 streets, plus one: 5000 streets at a factor of 1 give 5
  // blocks. The zero test also guards the division.
  if (!v2 && (F(8) & 0xFF) != 0 && k7 != 0)
    p += (byte_width(k7) + ((F(8) >> 8) & 0xFF)) * (k7 / ((F(8) & 0xFF) * 1024) + 1);
  const std::uint32_t r11 = (F(11) & 1) ? w + 8 + ((F(11) >> 2) & 3) : w + 6;
  p += r11 * m;
  if ((F(12) & 0xFF) != 0 && !reduced)
    p += (byte_width(k11) + ((F(12) >> 8) & 0xFF)) * (k11 / ((F(12) & 0xFF) * 1024) + 1);
  p += m * (byte_width(2 * m) + 1);
  if (reduced && k11 > 0)
    p += g1 > 0 ? byte_width(m) + 1 : 0;
  else if (R(9) != 0)
    p += (L(9) / R(9)) * (byte_width(k11) + 1);
  // Three record forms: fields built up from flags, a bare number wide enough for the list 21 or
  // 22 count, or the source record with its widths exchanged.
  std::uint32_t r20 = 0;
  if (F(20) & 0x800)
    r20 = w + 3 + ((F(7) & 0x20) ? 1 : 0) + name_size;
  else if (F(20) & 0x20000)
    r20 = L(21) != 0 ? w21 : w22;
  else
    r20 = w + R(20) + ((F(20) & 0x38) == 0 ? 4 : 0) - sw - ws;
  p += r20 * k20;
  const auto street_list = [&](unsigned k, std::uint32_t kept) {
    const std::uint32_t r = (F(k) & 0x1000) ? w + ((F(7) >> 5) & 1) + 3 + name_size
                                            : w + R(k) + ((F(k) & 0x38) == 0 ? 4 : 0) - sw - ws;
    return r * kept;
  };
  if (!m_no_regions) p += street_list(21, k21);
  if (!m_no_countries) p += street_list(22, k22);
  if (!m_no_regions) p += Part(b, L(27)) + Part(b, L(23)) + L(28);
  if (!m_no_countries) {
    p += Part(b, L(43)) + Part(b, L(25)) + Part(b, L(24)) + L(29);
    if (!m_no_regions) p += Part(b, L(26));
  }

  // Only what p holds by now gets the margin; later additions go in unscaled. Version 2 adds 4
  // MiB, and 64 KiB for each of regions and countries present.
  std::uint32_t e = v2 ? Scale(p, 1.05) + 0x400000 + (m_no_regions ? 0 : 0x10000) + (m_no_countries ? 0 : 0x10000)
                       : Scale(p, 1.15);

  if (!reduced) {
    const std::uint32_t types = C(2) + C(3) + C(4);
    e += types * (byte_width(2 * k11) + 1);
    e += byte_width(2 * k11) * k11;
  }
  e += L(30) + source_section(30).extra[1] + L(31) + source_section(31).extra[1];
  const std::uint32_t a = Part(b, C(36));
  const auto kept_maps = static_cast<std::uint32_t>(m_map_renumbering.size());
  // Keeps the map field from growing. With 12 source maps (4 bits) and 3 kept (2 bits), a 40-bit
  // record shrinks to 38; R(36) is in bits here, hence CeilEighth.
  MDR_REQUIRE(Bits(m_count) >= Bits(kept_maps));
  const std::uint64_t h = std::uint64_t{k35} * (Bits(a) + 1);
  const std::uint64_t a2 = std::uint64_t{a} * static_cast<std::uint32_t>(Bits(kept_maps) + R(36) - Bits(m_count));
  e += CeilEighth(h) + CeilEighth(a2);
  if (!m_no_regions) e += CeilEighth(std::uint64_t{k35} * Bits(k35));
  if (!m_no_countries) e += CeilEighth(std::uint64_t{k35} * Bits(k35));
  // Starts zeroed because the free below runs whether or not the read succeeds. A failed read just
  // leaves section 41 out of the sum.
  MDB_mdr41_table_type table{};
  if (MDB_mdr_read_mdr41_table(&m_directory, &table) == MDB_OK) {
    std::uint64_t blocks = 0;
    for (std::uint32_t i = 0; i < table.count; ++i) blocks += table.records[i].length;
    e += L(41);
    if (R(1) != 0 && m_count != 0) e += Part(static_cast<double>(s) / m_count, blocks);
  }
  MDB_mdr_free_mdr41_table(&table);
  e += L(40);
  if (R(1) != 0 && m_count != 0) e += Part(static_cast<float>(static_cast<double>(s) / m_count), L(39));
  return e;
}

}  // namespace mdr
