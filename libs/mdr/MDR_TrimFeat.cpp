// The bit-packed feature records (MDR39) of the kept maps, their map field
// re-encoded in the fewest bits, and the references into them (MDR40)
// renumbered: a reference to a dropped record names the next kept one.

#include <algorithm>

#include "mdr/MDR_SourceBits.h"
#include "mdr/MDR_Trimmer.h"
#include "trf/TRF_BitBuffer.h"

namespace mdr {

namespace {

constexpr std::size_t kFeatFlush = 4096;

unsigned FeatBitLength(std::uint64_t v) {
  unsigned n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

}  // namespace

std::uint32_t trimmer_t::write_mdr39_mdr40(std::uint32_t position) {
  kept_pois();
  const std::uint32_t offset39 = get_u32(m_source_header, 568), length39 = get_u32(m_source_header, 572);
  const std::uint32_t b = get_u32(m_source_header, 576), w = get_u32(m_source_header, 580);
  const std::uint32_t offset40 = get_u32(m_source_header, 584), length40 = get_u32(m_source_header, 588);
  const std::uint32_t size40 = get_u32(m_source_header, 592), flags40 = get_u32(m_source_header, 596);
  const unsigned k = get_u32(m_source_header, 616) & 0x3F;
  const auto store = [&](unsigned section, std::uint32_t at, std::uint32_t length, std::uint32_t size,
                         std::uint32_t flags) {
    store_section(section, at, length);
    set_descriptor_record_size(m_header, section, size);
    set_descriptor_flags(m_header, section, flags);
  };
  // A source without the sections announces none.
  if (length39 == 0 && (m_kept_pois.empty() || length40 == 0)) {
    store(39, position, 0, 0, 0);
    store(40, position, 0, 0, 0);
    return 0;
  }
  const unsigned a = (w >> 5) & 0x3F, q = (w >> 11) & 0x1F, v = ((w >> 17) & 0x1F) + 1, m = (w >> 24) & 0x3F;
  const bool third = (w >> 22) & 1, fourth = (w >> 23) & 1;
  const std::int64_t rest = std::int64_t{b} - 2 * k - a - m - q - (third ? v : 0) - (fourth ? v : 0);
  MDR_REQUIRE(rest >= 0);
  if (length39 != 0) MDR_REQUIRE(b != 0);
  require_in_source(offset39, length39);
  const std::uint32_t count = b ? static_cast<std::uint32_t>(std::uint64_t{length39} * 8 / b) : 0;
  const unsigned mn = std::max(1u, FeatBitLength(m_map_renumbering.size()));

  // The records of kept maps, each a new number; dropped ones 0.
  std::vector<std::uint32_t> numbers(std::size_t{count} + 1, 0);
  std::vector<std::uint8_t> bytes;
  UTL::bit_buffer<std::vector<std::uint8_t>> out(bytes);
  source_bits_t in(*this, offset39, length39);
  const auto copy = [&](std::uint64_t bits) {
    for (; bits > 0;) {
      const auto take = static_cast<unsigned>(std::min<std::uint64_t>(bits, 32));
      out.Write(in.Read(take), take);
      bits -= take;
    }
  };
  const auto skip = [&](std::uint64_t bits) {
    for (; bits > 0;) {
      const auto take = static_cast<unsigned>(std::min<std::uint64_t>(bits, 32));
      in.Read(take);
      bits -= take;
    }
  };
  std::uint32_t kept = 0, written = 0, last_percent = 0xFFFFFFFFu;
  for (std::uint32_t r = 0; r < count; ++r) {
    // A read outside the section raises: a shortened section is never
    // written as whole.
    in.Seek(std::uint64_t{r} * b);
    skip(a + q);
    const std::uint32_t map = in.Read(m);
    const auto renumbered = m_map_renumbering.find(map);
    if (renumbered == m_map_renumbering.end()) continue;
    in.Seek(std::uint64_t{r} * b);
    copy(a);
    copy(q);
    in.Read(m);
    out.Write(renumbered->second, mn);
    copy((third ? v : 0) + (fourth ? v : 0) + 2 * k + static_cast<std::uint64_t>(rest));
    numbers[r] = ++kept;
    if (bytes.size() > kFeatFlush) {
      write_output(std::int64_t{position} + written, bytes.data(), kFeatFlush);
      out.Discard(kFeatFlush);
      written += kFeatFlush;
      report_if_changed(std::uint64_t{position} + written, last_percent);
    }
  }
  // A dropped record (and the one past the last) names the next kept one.
  numbers[count] = kept + 1;
  for (std::size_t r = count; r-- > 0;)
    if (numbers[r] == 0) numbers[r] = numbers[r + 1];

  std::vector<std::uint8_t> table;
  if (length40 != 0) {
    MDR_REQUIRE(size40 != 0 && size40 <= 4);
    require_in_source(offset40, length40);
    table.resize(length40);
    read_source(offset40, table.data(), length40);
    for (std::uint32_t i = 0; i + size40 <= length40; i += size40) {
      const std::uint32_t value = read_le(table.data() + i, size40);
      if (value == 0) continue;
      // A reference outside the records and the one past them is refused.
      MDR_REQUIRE(value <= std::uint64_t{count} + 1);
      const std::uint32_t renumbered = numbers[value - 1];
      for (unsigned byte = 0; byte < size40; ++byte) table[i + byte] = static_cast<std::uint8_t>(renumbered >> (8 * byte));
    }
  }
  out.PadToByte();
  if (!bytes.empty()) write_output(std::int64_t{position} + written, bytes.data(), bytes.size());
  written += static_cast<std::uint32_t>(bytes.size());
  store(39, position, written, b + mn - m, (w & ~(0x3Fu << 24)) | (mn << 24));
  report_progress(std::uint64_t{position} + written);
  const std::uint32_t at40 = position + written;
  store(40, at40, length40, size40, flags40);
  if (!table.empty()) write_output(at40, table.data(), table.size());
  report_progress(std::uint64_t{at40} + length40);
  return written + length40;
}

}  // namespace mdr
