// The trimmer's shared operations: the source header and the written one,
// the map list with the per-map record lists, reading the source and
// writing the output, the whole-section copies, the type tables, the street
// records and the prefix indexes.
//
// The source is outside input: every offset, count and length it gives is
// checked against the file before anything is reserved or read.

#include <algorithm>
#include <cstring>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

// This is also the size of the stack buffer in copy_source_block, so a larger value costs stack
// there.
constexpr std::uint32_t kCopyChunk = 1024;
constexpr std::uint32_t kMdr42Chunk = 4096;
// collect_map_records rounds this down to whole record numbers, so that no number straddles two
// reads: a width of 3 gives 1365 numbers, or 4095 bytes.
constexpr std::uint32_t kListChunk = 4096;

// The places of the list offsets and counts in a map sub-header, by kind
// (kind 1 shares the MDR11 count).
constexpr unsigned kListOffsetAt[kListKinds] = {2, 10, 14, 22, 30, 38, 46, 54, 62};
constexpr unsigned kListCountAt[kListKinds] = {6, 6, 18, 26, 34, 42, 50, 58, 66};
// The section each kind's record numbers refer to for their width.
constexpr unsigned kListWidthSection[kListKinds] = {11, 11, 7, 5, 6, 20, 21, 22, 35};

// `count` bits of a value stored least significant bit first, from bit
// `from` on.
std::uint32_t BitsOf(const std::uint8_t* value, unsigned from, unsigned count) {
  // Bits are counted from the low end of the first byte, and the result starts at bit 0. For the
  // bytes 0x34 0x12, from = 4 and count = 8 give 0x23. The count must not exceed 32, the width of
  // the result.
  std::uint32_t v = 0;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned bit = from + i;
    if ((value[bit / 8] >> (bit % 8)) & 1) v |= 1u << i;
  }
  return v;
}

}  // namespace

// --- the source and the output ------------------------------------------------

const MDB_mdr_section_type& trimmer_t::source_section(unsigned section) const {
  // Section numbers as used here are not directly indexes into the directory: engine_section
  // translates them first.
  return m_directory.sections[engine_section(section)];
}

std::uint64_t trimmer_t::source_size() const {
  // A size of zero or less counts as an empty file, for which require_in_source accepts nothing
  // but an empty range at offset 0.
  return m_directory.file_size > 0 ? static_cast<std::uint64_t>(m_directory.file_size) : 0;
}

void trimmer_t::require_in_source(std::uint64_t offset, std::uint64_t length) const {
  // The length is compared with what is left after the offset, since adding the two could wrap. In
  // a file of 100 bytes, offset 90 with length 20 fails because only 10 are left. The order
  // matters: the subtraction is valid only once the offset has passed.
  MDR_REQUIRE(offset <= source_size() && length <= source_size() - offset);
}

void trimmer_t::read_source(std::int64_t offset, void* buffer, std::uint32_t length) {
  MDR_CHECK(MDB_file_is_open(m_directory.file));
  // A negative offset means "go on where the last read ended", which collect_map_records uses to
  // walk through a list. The resumed position is checked against the file like any other.
  const std::int64_t at = offset < 0 ? m_read_end : offset;
  require_in_source(static_cast<std::uint64_t>(at), length);
  if (length == 0) return;
  MDR_REQUIRE(MDB_file_read(m_directory.file, at, buffer, length) == MDB_OK);
  // Moved only after a successful read of at least one byte; a read of length 0 returns earlier
  // and leaves the resume position as it was.
  m_read_end = at + length;
}

void trimmer_t::write_output(std::int64_t offset, const void* buffer, std::size_t length) {
  MDR_CHECK(m_output.is_open());
  // A negative offset leaves the stream where it is, so the bytes follow whatever was last written
  // or sought.
  if (offset >= 0) m_output.seekp(offset);
  m_output.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(length));
  MDR_REQUIRE(!m_output.bad() && !m_output.fail());
}

// Reads one output byte back, replaces `count` bits of it from bit `shift` up and writes it again,
// so the byte must already have been written. With shift 2 and count 3 the mask is 0x1C, and value
// 5 turns 0xFF into 0xF7. Bits that would go past the top of the byte are cut off by the mask.
void trimmer_t::patch_byte_bits(std::uint32_t offset, unsigned shift, std::uint32_t value, unsigned count) {
  MDR_CHECK(m_output.is_open());
  MDR_CHECK(count <= 8);
  MDR_CHECK(shift < 8);
  if (count == 0) return;
  char byte = 0;
  m_output.seekg(offset);
  m_output.read(&byte, 1);
  MDR_REQUIRE(m_output.good());
  const unsigned mask = (((1u << count) - 1u) << shift) & 0xFFu;
  const auto patched = static_cast<char>((static_cast<unsigned char>(byte) & ~mask) | ((value << shift) & mask));
  // The seek returns to the byte just read, and a file stream also needs one between a read and a
  // write.
  m_output.seekp(offset);
  m_output.write(&patched, 1);
  MDR_REQUIRE(m_output.good());
}

void trimmer_t::patch_bits(std::uint32_t offset, unsigned shift, const std::uint8_t* value, unsigned count) {
  MDR_CHECK(shift < 8);
  if (shift + count <= 8) {
    patch_byte_bits(offset, shift, BitsOf(value, 0, count), count);
    return;
  }
  // The field crosses a byte boundary: its low bits fill the top of the first byte and the others
  // go to the bottom of the next. With shift 6 and count 5, two bits go into the first byte and
  // three into the second. No more than two bytes are touched, so a field has room for 16 - shift
  // bits.
  const unsigned first = 8 - shift;
  patch_byte_bits(offset, shift, BitsOf(value, 0, first), first);
  const unsigned rest = std::min(count - first, 8u);
  patch_byte_bits(offset + 1, 0, BitsOf(value, first, rest), rest);
}

std::uint32_t trimmer_t::copy_source_block(std::uint32_t source_offset, std::uint32_t length,
                                           std::uint32_t output_offset) {
  // The whole range is checked up front, so a block that runs past the end of the file fails
  // before any of it is written.
  require_in_source(source_offset, length);
  std::uint8_t chunk[kCopyChunk];
  std::uint32_t last_percent = 0xFFFFFFFFu;
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t take = std::min(length - done, kCopyChunk);
    // The sums are made in 64 bits, because a 32-bit offset plus the progress could wrap; a
    // negative offset would also mean "resume" to both calls.
    read_source(std::int64_t{source_offset} + done, chunk, take);
    write_output(std::int64_t{output_offset} + done, chunk, take);
    done += take;
    report_if_changed(std::uint64_t{output_offset} + done, last_percent);
  }
  return length;
}

// --- the header ---------------------------------------------------------------

void trimmer_t::read_source_header() {
  // Both headers are zeroed first, so a field beyond the end of a short source header reads as 0.
  // copy_string_at relies on this, since it takes an offset of 0 as "no string".
  m_source_header.fill(0);
  m_header.fill(0);
  read_source(0, m_source_header.data(), 2);
  const std::uint32_t length = get_u16(m_source_header, 0);
  // A length below 14 would wrap the rest to read.
  MDR_REQUIRE(length >= 14);
  // The first two bytes are already read, so they are left out of the count. A stated length of
  // 700 reads up to byte 572, and one of 709 or more is read only as far as kHeaderSize.
  const std::uint32_t rest = length == 700 ? 570 : length >= 709 ? kHeaderSize - 2 : length - 2;
  read_source(2, m_source_header.data() + 2, rest);
  // The written header starts as a copy of the source's, so a field that no pass changes goes out
  // with its source value. Only the length is set at once, because the output has a header of
  // kHeaderSize whatever the source had.
  m_header = m_source_header;
  set_u16(m_header, 0, kHeaderSize);
  // Three bytes reach offsets up to 0xFFFFFF, so a section of 16777216 bytes or more takes four.
  // poi_layout uses this width to step over the string field of a record.
  m_string_offset_width = source_section(15).length > 0xFFFFFF ? 4 : 3;
}

void trimmer_t::prepare_header() {
  // Clears only the named bits and keeps the others: flags of 0x1F with 0x4 | 0x8 cleared become
  // 0x13. It works on the copied header, so read_source_header must have run.
  const auto clear_flags = [&](unsigned section, std::uint32_t bits) {
    set_descriptor_flags(m_header, section, descriptor_flags(m_header, section) & ~bits);
  };
  const auto empty = [&](unsigned section) {
    store_section(section, 0, 0);
  };
  clear_flags(5, 0x4 | 0x8);
  clear_flags(6, 0x4);
  clear_flags(7, 0x1 | 0x4000);
  clear_flags(11, 0x2);
  clear_flags(1, 0x1);
  clear_flags(20, 0x1);
  if (m_no_regions)
    set_descriptor_flags(m_header, 21, 0);
  else
    clear_flags(21, 0x1);
  if (m_no_countries)
    set_descriptor_flags(m_header, 22, 0);
  else
    clear_flags(22, 0x1);
  for (unsigned section : {13u, 14u, 15u, 16u}) clear_descriptor(m_header, section);
  if (m_no_countries)
    set_descriptor_flags(m_header, 29, 0);
  else
    clear_flags(29, m_no_regions ? 0x1 | 0x8 : 0x1);
  if (m_no_regions)
    set_descriptor_flags(m_header, 28, 0);
  else
    clear_flags(28, 0x1);
  for (unsigned section : {25u, 26u, 27u}) clear_descriptor(m_header, section);
  // Some of these are filled again later: copy_mdr30 stores section 30 and write_mdr34 stores
  // section 34. This must therefore come before those passes, or it would wipe what they stored.
  for (unsigned section : {30u, 32u, 33u, 34u, 35u, 36u, 37u, 38u}) empty(section);
  std::tm now{};
  // The time comes through a callback; if none is set, or it reports failure, the header is
  // refused rather than given a zero date.
  MDR_CHECK(m_date_source && m_date_source(now));
  // std::tm counts years from 1900 and months from 0, so a tm_year of 100 is written as 2000 and a
  // tm_mon of 0 as 1.
  set_u16(m_header, 14, static_cast<std::uint32_t>(now.tm_year + 1900));
  m_header[16] = static_cast<std::uint8_t>(now.tm_mon + 1);
  m_header[17] = static_cast<std::uint8_t>(now.tm_mday);
  m_header[18] = static_cast<std::uint8_t>(now.tm_hour);
  m_header[19] = static_cast<std::uint8_t>(now.tm_min);
  m_header[20] = static_cast<std::uint8_t>(now.tm_sec);
}

// --- the map list ---------------------------------------------------------------

std::uint32_t trimmer_t::write_map_list(const std::vector<std::uint32_t>& selected_maps, std::uint32_t position,
                                        bool estimate_only) {
  // Besides writing the list, this fills the map entries, the renumbering and both map number
  // widths that later passes need. With estimate_only it does all of that but writes nothing and
  // returns 0.
  const MDB_mdr_section_type& s1 = source_section(1);
  const std::uint32_t n = s1.count;
  const std::uint32_t record_size = s1.record_size;
  // A record holds at least the map number and the sub-header offset.
  if (s1.length != 0) MDR_REQUIRE(record_size >= 8);
  require_in_source(s1.offset, std::uint64_t{n} * record_size);
  m_source_map_number_width = byte_width(n);
  set_descriptor_flags(m_header, 1, descriptor_flags(m_header, 1) & ~0x1u);
  set_descriptor_record_size(m_header, 1, 4);
  m_map_entries.clear();
  m_map_extra_entries.clear();
  m_map_renumbering.clear();
  m_map_entries.reserve(selected_maps.size());
  m_map_extra_entries.reserve(selected_maps.size());
  // A sorted copy serves the binary search and leaves the caller's order alone.
  std::vector<std::uint32_t> wanted(selected_maps);
  std::sort(wanted.begin(), wanted.end());
  std::vector<std::uint8_t> numbers;
  // The walk follows the source's order, not the selection's, so new numbers rise with the old
  // ones. If records 3 and 7 are kept, they become 1 and 2 however the caller listed them.
  for (std::uint32_t i = 1; i <= n && !wanted.empty(); ++i) {
    // At most the first 12 bytes matter here, so longer records are read only that far, while the
    // step between records still uses the full record size.
    std::uint8_t record[12] = {};
    const std::uint32_t take = std::min<std::uint32_t>(record_size, 12);
    read_source(s1.offset + std::uint64_t{record_size} * (i - 1), record, take);
    const std::uint32_t id = read_le(record, 4);
    if (!std::binary_search(wanted.begin(), wanted.end(), id)) continue;
    // Taken before the entry is added, so the new number, counted from 1, is the place the entry
    // is about to get in m_map_entries.
    m_map_renumbering[i] = static_cast<std::uint32_t>(m_map_entries.size() + 1);
    map_entry_t entry;
    entry.old_index = i;
    entry.sub_header_offset = read_le(record + 4, 4);
    std::uint8_t length[2] = {};
    read_source(entry.sub_header_offset, length, 2);
    const std::uint32_t stated = read_le(length, 2);
    require_in_source(entry.sub_header_offset, stated);
    // The block's stated length has been checked against the file; only its first kSubHeaderSize
    // bytes are kept, and a shorter block fills just the start of the array.
    read_source(entry.sub_header_offset, entry.sub_header.data(), std::min(stated, kSubHeaderSize));
    m_map_entries.push_back(entry);
    extra_map_entry_t extra;
    // Only records of 12 bytes or more have room for the offset of a second block. An entry is
    // added below in either case, so that both vectors keep the same index for the same map.
    if (record_size >= 12) {
      extra.offset = read_le(record + 8, 4);
      read_source(extra.offset, length, 2);
      const std::uint32_t second = read_le(length, 2);
      require_in_source(extra.offset, second);
      read_source(extra.offset, extra.block.data(), std::min(second, kSecondBlockSize));
    }
    m_map_extra_entries.push_back(extra);
    if (!estimate_only) append_le(numbers, id, 4);
  }
  // A selected map that MDR1 does not list, or one selected twice.
  MDR_CHECK(selected_maps.size() == m_map_entries.size());
  m_map_number_width = byte_width(static_cast<std::uint32_t>(selected_maps.size()));
  if (estimate_only) return 0;
  if (!numbers.empty()) write_output(position, numbers.data(), numbers.size());
  return static_cast<std::uint32_t>(numbers.size());
}

// The lists hold record numbers of the source, so their widths follow from the source's counts,
// not from what is kept.
void trimmer_t::compute_list_widths() {
  for (unsigned kind = 0; kind < kListKinds; ++kind)
    m_list_width[kind] = byte_width(source_section(kListWidthSection[kind]).count);
  m_list_widths_done = true;
}

// Gathers the source record numbers that one kept map lists, or all kept maps when `map` is 0.
// `map` is the new number, counted from 1, so write_map_list must have run. The lists are first
// checked and added up, and only then is memory reserved and the data read.
void trimmer_t::collect_map_records(std::vector<std::uint32_t>& out, unsigned kind, std::uint32_t map) {
  if (!m_list_widths_done) compute_list_widths();
  MDR_CHECK(map <= m_map_entries.size());
  MDR_CHECK(kind < kListKinds);
  out.clear();
  // Map 3 gives the range from 2 up to but not including 3; map 0 gives the whole vector.
  const std::size_t first = map ? map - 1 : 0;
  const std::size_t last = map ? map : m_map_entries.size();
  const unsigned width = m_list_width[kind];
  struct List {
    std::uint64_t at;
    std::uint32_t count;
  };
  std::vector<List> lists;
  std::uint64_t values = 0, bytes = 0;
  const auto add = [&](std::uint64_t base, const std::uint8_t* block, unsigned offset_at, unsigned count_at) {
    const std::uint32_t count = read_le(block + count_at, 4);
    if (count == 0) return;
    // Record numbers of an empty section cannot be listed.
    MDR_REQUIRE(width != 0);
    // The list offset is relative to the start of the block that holds it, not to the file.
    const std::uint64_t at = base + read_le(block + offset_at, 4);
    require_in_source(at, std::uint64_t{count} * width);
    values += count;
    bytes += std::uint64_t{count} * width;
    lists.push_back({at, count});
  };
  for (std::size_t m = first; m < last; ++m) {
    add(m_map_entries[m].sub_header_offset, m_map_entries[m].sub_header.data(), kListOffsetAt[kind],
        kListCountAt[kind]);
    // This kind can have a second list per map, named by the second block of the MDR1 record; its
    // numbers join those of the first.
    if (kind == kListMdr22)
      add(m_map_extra_entries[m].offset, m_map_extra_entries[m].block.data(), 2, 6);
  }
  if (values == 0) return;
  // Lists of different maps never share bytes: together they fit the file.
  MDR_REQUIRE(bytes <= source_size());
  out.reserve(static_cast<std::size_t>(values));
  // The division needs a width other than 0, which the early return above ensures: a list is only
  // added after that check.
  const std::uint32_t chunk = width * (kListChunk / width);
  std::vector<std::uint8_t> buffer(chunk);
  for (const List& list : lists) {
    std::uint64_t left = std::uint64_t{list.count} * width;
    // The first read goes to the list's start; the later ones pass -1 to continue, so no other
    // read may come between them.
    for (std::int64_t at = static_cast<std::int64_t>(list.at); left; at = -1) {
      const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, chunk));
      read_source(at, buffer.data(), take);
      for (std::uint32_t i = 0; i < take; i += width) out.push_back(read_le(buffer.data() + i, width));
      left -= take;
    }
  }
  // The result must be ascending: write_prefix_blocks searches it with lower_bound. Duplicates are
  // not removed.
  std::sort(out.begin(), out.end());
}

// --- whole-section copies ---------------------------------------------------------

std::uint32_t trimmer_t::copy_long_section(unsigned section, std::uint32_t position) {
  const MDB_mdr_section_type& s = source_section(section);
  const std::uint32_t tail_offset = s.extra[0], tail_length = s.extra[1];
  // A record size of 0 gives 0 here, so the check below then passes only for an empty section.
  const std::uint64_t records = s.record_size ? std::uint64_t{s.length / s.record_size} * s.record_size : 0;
  // Every record whole: a length that is not a multiple of the record size
  // fails here, before anything is written.
  MDR_CHECK(records == s.length);
  // The header holds 32-bit offsets, so the end of the records and of the tail must stay within
  // that range; the sum is made in 64 bits so that it can't wrap first.
  MDR_REQUIRE(std::uint64_t{position} + s.length + tail_length <= 0xFFFFFFFFu);
  std::uint32_t copied = copy_source_block(s.offset, s.length, position);
  // The tail is a second block that may lie anywhere in the source. In the output it comes
  // directly after the records, which is why its offset in the header is set anew below.
  copied += copy_source_block(tail_offset, tail_length, position + s.length);
  const descriptor_slot_t slot = descriptor_slot(section);
  store_section(section, position, s.length);
  set_descriptor_record_size(m_header, section, s.record_size);
  set_descriptor_flags(m_header, section, s.flags);
  set_u32(m_header, slot.at + 14, position + s.length);
  set_u32(m_header, slot.at + 18, tail_length);
  MDR_CHECK(copied == s.length + tail_length);
  return copied;
}

std::uint32_t trimmer_t::copy_mdr30(std::uint32_t position) { return copy_long_section(30, position); }

std::uint32_t trimmer_t::copy_mdr31(std::uint32_t position) { return copy_long_section(31, position); }

std::uint32_t trimmer_t::copy_mdr42(std::uint32_t position) {
  const MDB_mdr_section_type& s = source_section(42);
  require_in_source(s.offset, s.length);
  // A section shorter than the chunk gets a buffer of its own size. An empty one skips the loop
  // but still has its descriptor stored, with length 0.
  std::vector<std::uint8_t> chunk(std::min(s.length, kMdr42Chunk));
  for (std::uint32_t done = 0; done < s.length;) {
    const std::uint32_t take = std::min(s.length - done, kMdr42Chunk);
    read_source(std::int64_t{s.offset} + done, chunk.data(), take);
    write_output(std::int64_t{position} + done, chunk.data(), take);
    done += take;
  }
  // Stored only once every byte it claims is written.
  store_section(42, position, s.length);
  set_descriptor_record_size(m_header, 42, s.record_size);
  set_descriptor_flags(m_header, 42, s.flags);
  return s.length;
}

// If the source header was read only up to a point before byte 620, the field is still zero and no
// string is written.
std::uint32_t trimmer_t::copy_header_string(std::uint32_t position) { return copy_string_at(620, position); }

std::uint32_t trimmer_t::copy_string_at(unsigned header_offset, std::uint32_t position) {
  const std::uint32_t at = get_u32(m_source_header, header_offset);
  if (at == 0) {
    set_u32(m_header, header_offset, 0);
    return 0;
  }
  // The string ends at its zero, which must come before the file's end.
  std::vector<std::uint8_t> text;
  // The string's length is not stated anywhere, so it is read in small pieces until a zero turns
  // up.
  std::uint8_t chunk[64];
  for (std::uint64_t pos = at;;) {
    MDR_REQUIRE(pos < source_size());
    // The last piece is cut at the end of the file, so a string close to the end can still be
    // read.
    const auto take = static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof chunk, source_size() - pos));
    read_source(static_cast<std::int64_t>(pos), chunk, take);
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(chunk, 0, take));
    // The zero itself is copied too: "ab" takes three bytes in the output.
    const std::uint8_t* end = zero ? zero + 1 : chunk + take;
    text.insert(text.end(), static_cast<const std::uint8_t*>(chunk), end);
    if (zero) break;
    pos += take;
  }
  // Written only once the end is found, so an unterminated string fails with nothing written and
  // the header field unchanged.
  write_output(position, text.data(), text.size());
  set_u32(m_header, header_offset, position);
  return static_cast<std::uint32_t>(text.size());
}

// --- type tables ---------------------------------------------------------------

std::uint32_t trimmer_t::write_type_index(std::uint32_t position, unsigned kind) {
  // Each kind has its own section. For kinds 2 and 3 the last byte of a record belongs to its key
  // as well; for the others that part of the key is 0, and entries in m_kept_types must be built
  // the same way.
  unsigned section = 0;
  bool by_last_byte = false;
  switch (kind) {
    case 0: section = 2; break;
    case 4: section = 3; break;
    case 2: section = 4, by_last_byte = true; break;
    case 3: section = 32, by_last_byte = true; break;
    case 5: section = 33; break;
    default: MDR_CHECK(false);
  }
  const MDB_mdr_section_type& s = source_section(section);
  if (s.length == 0 || s.record_size == 0) return 0;
  // Rounds down, so bytes after the last whole record are left out.
  const std::uint32_t count = s.length / s.record_size;
  require_in_source(s.offset, std::uint64_t{count} * s.record_size);
  // Records of any size, read one at a time.
  std::vector<std::uint8_t> record(s.record_size);
  std::vector<std::uint8_t> kept;
  std::uint32_t written = 0;
  const auto flush = [&] {
    if (kept.empty()) return;
    // `written` must grow with each flush, because the next one is placed by it.
    write_output(std::int64_t{position} + written, kept.data(), kept.size());
    written += static_cast<std::uint32_t>(kept.size());
    kept.clear();
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    read_source(s.offset + std::uint64_t{i} * s.record_size, record.data(), s.record_size);
    const type_key_t key{static_cast<std::uint8_t>(kind), record.front(), by_last_byte ? record.back() : std::uint8_t{0}};
    if (!m_kept_types.count(key)) continue;
    kept.insert(kept.end(), record.begin(), record.end());
    // Keeps the buffer near 64 KiB however many records are kept.
    if (kept.size() >= 0x10000) flush();
  }
  flush();
  return written;
}

// --- street records ---------------------------------------------------------------

int trimmer_t::read_street_record(MDB_mdr_street_type& record, std::uint32_t number, unsigned kind) const {
  // The number counts in the source's list for that kind. An unlisted kind returns MDB_FAIL and
  // leaves `record` untouched, so the caller must test the result.
  switch (kind) {
    case kListMdr7: return MDB_mdr_read_street(&m_directory, &record, number);
    case kListMdr20: return MDB_mdr_read_city_street(&m_directory, &record, number);
    case kListMdr21: return MDB_mdr_read_region_street(&m_directory, &record, number);
    case kListMdr22: return MDB_mdr_read_country_street(&m_directory, &record, number);
    default: return MDB_FAIL;
  }
}

std::uint32_t trimmer_t::write_street_records(const std::vector<street_item_t>& items, std::uint32_t position,
                                              unsigned partial_width) {
  // The size comes from the header being written, so the descriptor of section 7 must be set
  // before this is called.
  const std::uint32_t record_size = descriptor_record_size(m_header, 7);
  const bool name_offset = (source_section(7).flags & 0x20) != 0;
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{record_size} * items.size());
  for (const street_item_t& item : items) {
    const std::size_t start = out.size();
    append_le(out, item.map, m_map_number_width);
    append_le(out, item.label, 3);
    if (name_offset) out.push_back(item.name_offset);
    if (m_with_labels) append_le(out, item.partial, std::min(partial_width, 4u));
    // Checked before the resize, which would otherwise cut a longer record without notice. A
    // shorter one is padded: 2 map bytes, 3 label bytes and 1 name offset in a record of 8 leave
    // two zero bytes.
    MDR_CHECK(out.size() - start <= record_size);
    out.resize(start + record_size, 0);
  }
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

// --- prefix indexes ---------------------------------------------------------------

std::uint32_t trimmer_t::register_prefix_index(prefix_index_t entry) {
  // The returned number is the size after adding, so numbers start at 1. write_prefix_indexes
  // writes the entries in this same order, so entries must not be removed or moved once their
  // number is in use.
  m_prefix_indexes.push_back(std::move(entry));
  return static_cast<std::uint32_t>(m_prefix_indexes.size());
}

std::uint32_t trimmer_t::write_prefix_indexes(std::uint32_t position) {
  std::uint32_t total = 0;
  std::uint32_t last_percent = 0xFFFFFFFFu;
  std::vector<std::uint8_t> out;
  for (std::uint32_t number = 1; number <= m_prefix_indexes.size(); ++number) {
    const prefix_index_t& entry = m_prefix_indexes[number - 1];
    // With bit 0 clear, the index is made of blocks with their own widths, and its items go
    // through write_split_prefix_index.
    if (!(entry.flags & 1)) {
      total += write_split_prefix_index(position + total, number);
      continue;
    }
    // The flags pack b, the prefix bytes, n, the record number bytes, and the record size. Flags
    // of 0x337 give b = 4, n = 4, c = 0 and a record size of 8, which matches b + n.
    const unsigned b = ((entry.flags >> 8) & 0xF) + 1;
    const unsigned n = ((entry.flags >> 1) & 3) + 1;
    const unsigned c = (entry.flags >> 12) & 7;
    const unsigned record_size = ((entry.flags >> 3) & 0x1F) + 2;
    MDR_REQUIRE(c == 0 || !m_no_prefix_tables);
    MDR_REQUIRE(c <= b);
    // The length counts records of the flags' size: they must be b + n.
    MDR_REQUIRE(record_size == b + n);
    // The extra 2 are the flag bytes, which the length covers although the length's own bytes are
    // not counted: three items of 8 bytes give 26.
    const std::uint64_t body = std::uint64_t{record_size} * entry.items.size() + 2;
    MDR_REQUIRE(body <= 0x1FFFFFFF);
    const varint_t length = encode_varint(static_cast<std::uint32_t>(body));
    out.clear();
    append_le(out, length.code, length.length);
    append_le(out, entry.flags, 2);
    write_output(std::int64_t{position} + total, out.data(), out.size());
    total += static_cast<std::uint32_t>(out.size());
    for (const prefix_item_t& item : entry.items) {
      out.assign(item.prefix.begin(), item.prefix.begin() + b);
      // A c other than 0 keeps the first c prefix bytes and zeroes the rest: with b = 4 and c = 2,
      // "ABCD" keeps "AB" followed by two zeros.
      if (c) std::fill(out.begin() + c, out.end(), 0);
      append_le(out, item.record, n);
      write_output(std::int64_t{position} + total, out.data(), out.size());
      total += static_cast<std::uint32_t>(out.size());
      report_if_changed(std::uint64_t{position} + total, last_percent);
    }
  }
  return total;
}

// Writes the items of one index block by block, each block with its own prefix and number widths.
// m_area_prefix_blocks and m_split_prefix_total must already be final, because the length is
// written first and is taken from them.
std::uint32_t trimmer_t::write_split_prefix_index(std::uint32_t position, std::uint32_t number) {
  MDR_CHECK(number >= 1 && number <= m_prefix_indexes.size());
  const prefix_index_t& entry = m_prefix_indexes[number - 1];
  MDR_REQUIRE(entry.kind == kListMdr21 || entry.kind == kListMdr22);
  MDR_REQUIRE(entry.second & 1);
  // The limit is lowered by 4 instead of adding 4 to the total, which could wrap. The 4 bytes are
  // the two flag words written after the length.
  MDR_REQUIRE(m_split_prefix_total <= 0x1FFFFFFF - 4);
  const varint_t length = encode_varint(m_split_prefix_total + 4);
  std::vector<std::uint8_t> out;
  append_le(out, length.code, length.length);
  append_le(out, entry.flags, 2);
  append_le(out, entry.second, 2);
  write_output(position, out.data(), out.size());
  std::uint32_t written = static_cast<std::uint32_t>(out.size());
  std::uint32_t last_percent = 0xFFFFFFFFu;
  std::size_t item = 0;
  const auto& blocks = m_area_prefix_blocks;
  for (std::size_t a = 0; a < blocks.size(); ++a) {
    const std::uint64_t size = std::uint64_t{blocks[a].prefix_length} + blocks[a].number_width;
    // A block with both widths 0 has no items, and the search for the next offset below passes
    // over it too.
    if (size == 0) continue;
    // Prefixes of at most 16 bytes and numbers of at most 4.
    MDR_REQUIRE(blocks[a].prefix_length <= 16 && blocks[a].number_width <= 4);
    // A block ends where the next block in use begins, or at the total if none follows. With
    // offsets 0 and 24 and a size of 4 + 2, the first block holds 4 items.
    std::uint32_t end = m_split_prefix_total;
    for (std::size_t next = a + 1; next < blocks.size(); ++next)
      if (blocks[next].prefix_length + blocks[next].number_width != 0) {
        end = blocks[next].prefix_offset;
        break;
      }
    MDR_REQUIRE(end >= blocks[a].prefix_offset);
    const std::uint32_t span = end - blocks[a].prefix_offset;
    MDR_REQUIRE(span % size == 0);
    const std::uint64_t items = span / size;
    // Checked before the items are read, because the count comes from the block offsets and not
    // from the item list itself.
    MDR_REQUIRE(item + items <= entry.items.size());
    // `item` runs on across the blocks, so the entry's items must be in the same order as the
    // blocks.
    for (std::uint64_t k = 0; k < items; ++k, ++item) {
      out.assign(entry.items[item].prefix.begin(), entry.items[item].prefix.begin() + blocks[a].prefix_length);
      append_le(out, entry.items[item].record, blocks[a].number_width);
      write_output(std::int64_t{position} + written, out.data(), out.size());
      written += static_cast<std::uint32_t>(out.size());
      report_if_changed(std::uint64_t{position} + written, last_percent);
    }
  }
  // Every item must have found a block, and the bytes written must match the length already in the
  // output; otherwise a reader would look for the next index in the wrong place.
  MDR_REQUIRE(item == entry.items.size());
  MDR_REQUIRE(written == m_split_prefix_total + length.length + 4);
  return written;
}

}  // namespace mdr
