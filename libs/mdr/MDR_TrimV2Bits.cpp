// The bit-packed sections of a version-2 index: MDR36 (renumbered by map),
// MDR35 (the kept maps' records, pointing at the new MDR36 records), and
// the lists MDR37 and MDR38 of MDR35 records by region and by country.
//
// The sections come from the source: their record sizes and counts are
// checked against the section and the file before anything is written,
// and every field must fit 32 bits.

#include <algorithm>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"
#include "trf/TRF_BitBuffer.h"

namespace mdr {

void append_bits(std::vector<std::uint8_t>& buffer, std::size_t& index, unsigned& bit, unsigned count,
                 std::uint32_t value) {
  MDR_CHECK(count >= 1 && count <= 32 && bit < 8);
  const std::size_t last = index + (bit + count - 1) / 8;
  if (buffer.size() <= last) buffer.resize(last + 1, 0);
  if (bit == 0) buffer[index] = 0;
  for (std::size_t i = index + 1; i <= last; ++i) buffer[i] = 0;
  std::uint64_t rest = value & (count == 32 ? 0xFFFFFFFFu : (1u << count) - 1u);
  rest <<= bit;
  for (std::size_t i = index; i <= last; ++i, rest >>= 8) buffer[i] |= static_cast<std::uint8_t>(rest);
  const unsigned end = bit + count;
  index += end / 8;
  bit = end % 8;
}

unsigned bit_length(std::uint32_t v) {
  unsigned n = 1;
  while (n < 32 && (v >> n) != 0) ++n;
  return n;
}

unsigned bits_for_count(std::uint32_t n) {
  if (n == 1) return 1;
  if (n == 0 || n - 1 == 0) return 0;
  return bit_length(n - 1);
}

namespace {

// Fields appended to a bit buffer, written to the output in 512-byte pieces
// once more than `threshold` bits are held.
class BitSink {
 public:
  BitSink(trimmer_t& trimmer, std::uint32_t position, std::size_t threshold)
      : m_trimmer(trimmer), m_position(position), m_threshold(threshold), m_buffer(m_bytes) {}
  void Put(std::uint32_t value, unsigned bits) {
    if (bits == 0) return;
    m_buffer.Write(value, bits);
    m_total += bits;
    if (m_buffer.TotalBits() > m_threshold) {
      m_trimmer.write_output(m_position, m_bytes.data(), 512);
      m_position += 512;
      m_buffer.Discard(512);
    }
  }
  // Pads the last byte and writes what is held; all the bits put.
  std::uint32_t Finish() {
    m_buffer.PadToByte();
    if (!m_bytes.empty()) m_trimmer.write_output(m_position, m_bytes.data(), m_bytes.size());
    m_position += static_cast<std::uint32_t>(m_bytes.size());
    m_buffer.Discard(m_bytes.size());
    // A section's length in bits is a 32-bit field.
    MDR_REQUIRE(m_total <= 0xFFFFFFFFu);
    return static_cast<std::uint32_t>(m_total);
  }

 private:
  trimmer_t& m_trimmer;
  std::uint32_t m_position;
  std::size_t m_threshold;
  trf::Bytes_t m_bytes;
  trf::BitBuffer_t m_buffer;
  std::uint64_t m_total = 0;
};

// Reads fields of up to 32 bits from a bit-packed source section; any bit
// outside the section's bits is refused.
class BitSource {
 public:
  BitSource(const MDB_mdr_ctx& ctx, const MDB_mdr_section_type& s, std::uint64_t first_bit) : m_end(s.length) {
    const std::uint64_t bytes = (std::uint64_t{s.length} + 7) / 8;
    MDR_REQUIRE(ctx.file_size >= 0 && s.offset + bytes <= static_cast<std::uint64_t>(ctx.file_size));
    MDR_REQUIRE(first_bit <= m_end);
    m_at = first_bit;
    MDR_REQUIRE(MDB_bitstream_open_file(ctx.file, static_cast<std::uint32_t>(s.offset + first_bit / 8),
                                        static_cast<std::uint32_t>(first_bit % 8), &m_stream) == MDB_OK);
  }
  std::uint32_t Read(unsigned bits) {
    if (bits == 0) return 0;
    MDR_REQUIRE(bits <= 32 && m_at + bits <= m_end);
    std::uint32_t v = 0;
    MDR_REQUIRE(MDB_bitstream_read_bits(&m_stream, bits, &v) == MDB_OK);
    m_at += bits;
    return v;
  }
  void Skip(std::uint64_t bits) {
    while (bits) {
      const unsigned take = static_cast<unsigned>(std::min<std::uint64_t>(bits, 32));
      Read(take);
      bits -= take;
    }
  }

 private:
  MDB_bitstream_type m_stream{};
  std::uint64_t m_at = 0;
  std::uint64_t m_end;
};

}  // namespace

std::uint32_t trimmer_t::write_mdr36(std::uint32_t position) {
  const MDB_mdr_section_type& s = source_section(36);
  const std::uint32_t flags = s.flags;
  set_descriptor_flags(m_header, 36, flags);
  const unsigned source_map_bits = bit_length(source_section(1).count);
  const unsigned new_map_bits = bit_length(static_cast<std::uint32_t>(m_map_entries.size()));
  const unsigned second_bits = (flags & 0x1F) + 1;
  // The engine reads no third field when there are no areas.
  const auto area_bits = [](std::uint32_t n) { return n == 0 ? 0u : bit_length(n); };
  const unsigned source_third_bits = area_bits(source_section(flags & 0x20 ? 29 : 28).count);
  const unsigned new_third_bits = area_bits(static_cast<std::uint32_t>(m_area_entries.size()));
  std::map<std::uint32_t, std::uint32_t> area_position;
  for (std::size_t i = 0; i < m_area_entries.size(); ++i)
    area_position.emplace(m_area_entries[i].source_number, static_cast<std::uint32_t>(i + 1));
  set_descriptor_record_size(m_header, 36, second_bits + new_map_bits + new_third_bits);
  m_mdr36_renumbering.clear();
  if (s.count == 0) return 0;
  const std::uint64_t fields = std::uint64_t{source_map_bits} + second_bits + source_third_bits;
  // The rest of a record skipped must not be negative.
  MDR_REQUIRE(s.record_size >= fields);
  MDR_REQUIRE(std::uint64_t{s.count} * s.record_size <= s.length);
  BitSource in(m_directory, s, 0);
  BitSink out(*this, position, 4096);
  std::uint32_t next = 0;
  for (std::uint32_t k = 0; k < s.count; ++k) {
    const std::uint32_t map = in.Read(source_map_bits);
    const std::uint32_t second = in.Read(second_bits);
    const std::uint32_t third = in.Read(source_third_bits);
    in.Skip(s.record_size - fields);
    const auto kept = m_map_renumbering.find(map);
    if (kept == m_map_renumbering.end()) continue;
    m_mdr36_renumbering[k] = next++;
    const auto area = area_position.find(third);
    out.Put(kept->second, new_map_bits);
    out.Put(second, second_bits);
    out.Put(area == area_position.end() ? 0 : area->second, new_third_bits);
  }
  return out.Finish();
}

std::uint32_t trimmer_t::write_mdr35(std::uint32_t position) {
  if (m_mdr36_renumbering.empty()) return 0;
  const MDB_mdr_section_type& s = source_section(35);
  const bool with_flag = (s.flags & 0x2) != 0;
  const unsigned source_index_bits = std::max(bits_for_count(source_section(36).count), 1u);
  const unsigned new_index_bits = std::max(bits_for_count(static_cast<std::uint32_t>(m_mdr36_renumbering.size())), 1u);
  set_descriptor_record_size(m_header, 35, new_index_bits + 8 + (with_flag ? 1 : 0));
  set_descriptor_flags(m_header, 35, with_flag ? 2 : 0);
  collect_map_records(m_kept_mdr35, kListMdr35, 0);
  // A source whose records carry a string offset (flags bit 0) has it
  // between the byte and the flag bit; it is not written.
  const unsigned string_bits = (s.flags & 1) ? 8u * m_directory.w_str : 0u;
  const std::uint64_t fields = std::uint64_t{source_index_bits} + 8 + string_bits + (with_flag ? 1 : 0);
  if (!m_kept_mdr35.empty()) {
    MDR_REQUIRE(s.record_size >= fields);
    MDR_REQUIRE(std::uint64_t{s.count} * s.record_size <= s.length);
  }
  BitSink out(*this, position, 4096);
  for (std::uint32_t r : m_kept_mdr35) {
    MDR_REQUIRE(r >= 1 && r <= s.count);
    BitSource in(m_directory, s, std::uint64_t{s.record_size} * (r - 1));
    const std::uint32_t index = in.Read(source_index_bits);
    const std::uint32_t byte = in.Read(8);
    const auto renumbered = m_mdr36_renumbering.find(index);
    out.Put(renumbered == m_mdr36_renumbering.end() ? 0 : renumbered->second, new_index_bits);
    out.Put(byte, 8);
    in.Skip(string_bits);
    if (with_flag) out.Put(in.Read(1), 1);
  }
  return out.Finish();
}

std::uint32_t trimmer_t::write_mdr35_list(unsigned section, std::uint32_t position, std::vector<std::uint32_t>& kept) {
  kept.clear();
  const MDB_mdr_section_type& s = source_section(section);
  if (m_kept_mdr35.empty() || s.count == 0) return 0;
  const unsigned bits = s.record_size;
  // A list entry is one field of at most 32 bits.
  MDR_REQUIRE(bits >= 1 && bits <= 32);
  MDR_REQUIRE(std::uint64_t{s.count} * bits <= s.length);
  const unsigned new_bits = bit_length(static_cast<std::uint32_t>(m_kept_mdr35.size()));
  set_descriptor_record_size(m_header, section, new_bits);
  BitSource in(m_directory, s, 0);
  BitSink out(*this, position, 4103);
  for (std::uint32_t k = 1; k <= s.count; ++k) {
    const std::uint32_t entry = in.Read(bits);
    std::uint32_t number = 0;
    if (!find_new_number(m_kept_mdr35, entry, number)) continue;
    kept.push_back(k);
    out.Put(number, new_bits);
  }
  return out.Finish();
}

std::uint32_t trimmer_t::write_mdr37(std::uint32_t position) {
  if (m_no_regions) {
    m_kept_mdr37.clear();
    return 0;
  }
  return write_mdr35_list(37, position, m_kept_mdr37);
}

std::uint32_t trimmer_t::write_mdr38(std::uint32_t position) {
  if (m_no_countries) {
    m_kept_mdr38.clear();
    return 0;
  }
  return write_mdr35_list(38, position, m_kept_mdr38);
}

}  // namespace mdr
