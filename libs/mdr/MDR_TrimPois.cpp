// The point-of-interest passes of the trimmer: the records of the kept maps
// (MDR11) with their shared labels (MDR34), and the prefix blocks over a
// kept list (MDR8 over streets, MDR12 over points of interest).
//
// A record may name another record of MDR11 (the next record of its chain):
// a named record that no kept map lists is written behind the kept ones, in
// the order first named, so that every chain ends inside the written copy.

#include <algorithm>
#include <cstring>
#include <map>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr std::uint16_t kPoiNameSize = 151;
constexpr std::uint32_t kPoiNameOption = 0x800000;
constexpr std::size_t kPoiFlush = 0x10000;
constexpr std::uint32_t kMaxMdr34Record = 18;

}  // namespace

const std::vector<std::uint32_t>& trimmer_t::kept_pois() {
  if (!m_kept_pois_done) {
    collect_map_records(m_kept_pois, kListMdr11, 0);
    m_kept_pois_done = true;
  }
  return m_kept_pois;
}

std::uint32_t trimmer_t::new_city_number(std::uint32_t old_city) const {
  const auto at = m_city_table.find(old_city);
  MDR_CHECK(at != m_city_table.end());
  return at->second;
}

trimmer_t::poi_layout_t trimmer_t::poi_layout() const {
  const MDB_mdr_section_type& s = source_section(11);
  const std::uint32_t f = s.flags;
  poi_layout_t l;
  l.object_width = (f & 0x100) ? 4 : 3;
  l.label_width = (f & 0x200) ? 4 : 3;
  l.city_width = (f & 1) ? ((f >> 2) & 3) + 2 : 0;
  l.string_width = (f & 2) ? m_string_offset_width : 0;
  l.flag_width = (f & 0x400) ? 1 : 0;
  l.next_width = (f >> 14) & 7;
  l.extra_width = (f >> 17) & 7;
  l.source_size = s.record_size;
  l.record_size =
      m_map_number_width + l.object_width + l.label_width + l.city_width + l.flag_width + l.next_width + l.extra_width;
  return l;
}

void trimmer_t::check_poi_layout(const poi_layout_t& l) const {
  const std::uint32_t fields = m_source_map_number_width + l.object_width + l.label_width + l.city_width +
                               l.string_width + l.flag_width + l.next_width + l.extra_width;
  // Flags may name a city field of five bytes, whose top bit no 32-bit
  // value holds: refused, as the engine's readers refuse it.
  MDR_REQUIRE(l.city_width <= 4);
  MDR_REQUIRE(l.next_width <= 4 && l.source_size >= fields);
}

trimmer_t::poi_fields_t trimmer_t::append_poi_fields(const poi_layout_t& l, std::uint32_t old,
                                                     std::vector<std::uint8_t>& out, mdr34_numbers_t& mdr34) {
  const MDB_mdr_section_type& s = source_section(11);
  const std::uint32_t f = s.flags;
  MDR_REQUIRE(old >= 1 && old <= s.count);
  std::vector<std::uint8_t> record(l.source_size);
  read_source(std::int64_t{s.offset} + std::int64_t{l.source_size} * (old - 1), record.data(), l.source_size);
  const std::uint8_t* p = record.data();
  poi_fields_t fields;
  fields.map = read_le(p, m_source_map_number_width);
  const auto map = m_map_renumbering.find(fields.map);
  MDR_REQUIRE(map != m_map_renumbering.end());
  p += m_source_map_number_width;
  append_le(out, map->second, m_map_number_width);
  out.insert(out.end(), p, p + l.object_width);
  p += l.object_width;
  std::uint32_t label = read_le(p, l.label_width);
  p += l.label_width;
  const std::uint32_t shared = 1u << (8 * l.label_width - 2);
  if ((f & 0x800) && (label & shared)) {
    const std::uint32_t old34 = label & (shared - 1);
    MDR_REQUIRE(old34 >= 1 && old34 <= source_section(34).count);
    auto [at, added] = mdr34.numbers.emplace(old34, static_cast<std::uint32_t>(mdr34.order.size() + 1));
    if (added) mdr34.order.push_back(old34);
    label = (label & ~(shared - 1)) | at->second;
  }
  append_le(out, label, l.label_width);
  if (l.city_width) {
    std::uint32_t city = read_le(p, l.city_width);
    const std::uint32_t top = 1u << (8 * l.city_width - 1);
    // A city record number (top bit) becomes the kept city's new number;
    // the top bit alone names none.
    if ((f & 0x10) && (city & top) && (city & ~top) != 0) {
      // The version-2 pass writes no city records yet: such a point names
      // no city rather than a record that is not there.
      if (m_is_version2 && m_city_table.empty())
        city = top;
      else
        city = top | new_city_number(city & ~top);
    }
    append_le(out, city, l.city_width);
    p += l.city_width;
  }
  if (l.string_width) {
    fields.string = read_le(p, l.string_width);
    p += l.string_width;
  }
  if (l.flag_width) out.push_back(*p++);
  fields.next = read_le(p, l.next_width);
  p += l.next_width;
  fields.extra.assign(p, p + l.extra_width);
  return fields;
}

std::uint32_t trimmer_t::write_mdr34(std::uint32_t position, const mdr34_numbers_t& mdr34) {
  const MDB_mdr_section_type& s34 = source_section(34);
  set_descriptor_record_size(m_header, 34, s34.record_size);
  set_descriptor_flags(m_header, 34, s34.flags);
  std::vector<std::uint8_t> out;
  if (!mdr34.order.empty()) {
    MDR_REQUIRE(s34.record_size != 0 && s34.record_size <= kMaxMdr34Record);
    std::vector<std::uint8_t> label(s34.record_size);
    for (std::uint32_t old34 : mdr34.order) {
      read_source(std::int64_t{s34.offset} + std::int64_t{s34.record_size} * (old34 - 1), label.data(),
                  s34.record_size);
      out.insert(out.end(), label.begin(), label.end());
    }
    write_output(position, out.data(), out.size());
  }
  store_section(34, position, static_cast<std::uint32_t>(out.size()));
  return static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr11(std::uint32_t position) {
  MDR_REQUIRE(!m_is_version2 || m_mdr11_flag12);
  const std::vector<std::uint32_t>& kept = kept_pois();
  const MDB_mdr_section_type& s = source_section(11);
  const std::uint32_t f = s.flags;
  const poi_layout_t layout = poi_layout();
  if (!kept.empty()) check_poi_layout(layout);
  const unsigned next_width = layout.next_width;
  const std::uint32_t record_size = layout.record_size;
  set_descriptor_record_size(m_header, 11, record_size);
  std::uint32_t flags = descriptor_flags(m_header, 11) & ~0xE0u;  // the source's prefix index means nothing here

  mdr34_numbers_t mdr34;  // old MDR34 numbers in first-use order
  std::vector<std::uint32_t> linked;  // old numbers of records written behind the kept ones
  std::map<std::uint32_t, std::uint32_t> linked_numbers;
  const auto kept_count = static_cast<std::uint32_t>(kept.size());
  const auto chain_number = [&](std::uint32_t old) {
    // Refused before it is followed.
    MDR_REQUIRE(old >= 1 && old <= s.count);
    std::uint32_t number = 0;
    if (find_new_number(kept, old, number)) return number;
    const auto at = linked_numbers.find(old);
    if (at != linked_numbers.end()) return at->second;
    linked.push_back(old);
    number = kept_count + static_cast<std::uint32_t>(linked.size());
    linked_numbers.emplace(old, number);
    return number;
  };

  const bool prefixes_wanted = !m_no_prefix_tables && (f & 2) != 0;
  prefix_index_t index;
  std::vector<std::uint8_t> out;
  std::uint32_t written = 0, last_percent = 0xFFFFFFFFu;
  const auto flush = [&] {
    if (out.empty()) return;
    write_output(std::int64_t{position} + written, out.data(), out.size());
    written += static_cast<std::uint32_t>(out.size());
    out.clear();
  };
  const auto write_record = [&](std::uint32_t old, std::uint32_t k, bool is_kept) {
    const std::size_t start = out.size();
    poi_fields_t fields = append_poi_fields(layout, old, out, mdr34);
    std::uint32_t string = fields.string;
    if (next_width) {
      const std::uint32_t next = fields.next;
      const std::uint32_t renumbered = next ? chain_number(next) : 0;
      MDR_REQUIRE(next_width == 4 || renumbered < (1u << (8 * next_width)));
      append_le(out, renumbered, next_width);
    }
    out.insert(out.end(), fields.extra.begin(), fields.extra.end());
    MDR_CHECK(out.size() - start == record_size);
    if (is_kept && prefixes_wanted) {
      char name[kPoiNameSize] = {};
      MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &string, 6, name, kPoiNameSize, kPoiNameOption) == MDB_OK);
      name[kPoiNameSize - 1] = 0;
      char last[5] = {};
      if (!index.items.empty()) std::memcpy(last, index.items.back().prefix.data(), 4);
      if (k == 0 || MDB_srt_strncmp(&m_directory.srt, name, last, 4, 0) != 0) {
        prefix_item_t item;
        std::memcpy(item.prefix.data(), name, strnlen(name, 4));
        item.record = k + 1;
        index.items.push_back(item);
      }
    }
    if (out.size() >= kPoiFlush) flush();
    report_if_changed(std::uint64_t{position} + written + out.size(), last_percent);
  };
  for (std::uint32_t k = 0; k < kept_count; ++k) write_record(kept[k], k, true);
  // Each linked record is written once; the list grows while it is walked.
  for (std::size_t i = 0; i < linked.size(); ++i) write_record(linked[i], 0, false);
  flush();
  m_poi_records = kept_count + static_cast<std::uint32_t>(linked.size());
  if (!index.items.empty()) {
    index.flags = prefix_index_flags(kept_count, 4, 4);
    index.kind = 255;
    const std::uint32_t number = register_prefix_index(std::move(index));
    flags |= number << 5;
  }
  set_descriptor_flags(m_header, 11, flags);

  // MDR34: the shared labels the written records name, in that order.
  write_mdr34(position + written, mdr34);
  return written;
}

std::uint32_t trimmer_t::write_mdr12(std::uint32_t position) {
  return write_prefix_blocks(12, kept_pois(), position);
}

std::uint32_t trimmer_t::write_prefix_blocks(unsigned section, const std::vector<std::uint32_t>& kept,
                                             std::uint32_t position) {
  const MDB_mdr_section_type& s = source_section(section);
  if (s.length == 0) return 0;
  const std::uint32_t g = s.record_size;
  const std::uint32_t m = (s.flags >> 8) & 0xFFFF;
  // A record size of 0 would divide by zero, a longer prefix overrun it.
  MDR_REQUIRE(g != 0 && m <= g && m <= 251);
  const std::size_t records = kept.size();
  const unsigned w = records < 0x100 ? 1 : records < 0x10000 ? 2 : records < 0x1000000 ? 3 : 4;
  set_descriptor_record_size(m_header, section, m + w);
  const std::uint32_t entries = s.length / g;
  require_in_source(s.offset, std::uint64_t{entries} * g);
  if (entries == 0) return 0;
  std::vector<std::uint8_t> entry(g), first(m), out;
  read_source(s.offset, entry.data(), g);
  std::copy(entry.begin(), entry.begin() + m, first.begin());
  const auto threshold = static_cast<std::uint32_t>(((s.flags & 0xFF) * 1024) * 9 / 10);
  std::uint64_t pending = 0;
  std::size_t i = 0;
  bool first_pending = true;
  for (std::uint32_t k = 1; k < entries; ++k) {
    read_source(std::int64_t{s.offset} + std::int64_t{g} * k, entry.data(), g);
    const std::uint32_t number = read_le(entry.data() + m, g - m);
    const std::size_t c = static_cast<std::size_t>(
        std::lower_bound(kept.begin() + static_cast<std::ptrdiff_t>(i), kept.end(), number) -
        (kept.begin() + static_cast<std::ptrdiff_t>(i)));
    i += c;
    if (i == records) break;
    if (pending + c <= threshold) {
      pending += c;
      continue;
    }
    if (first_pending) {
      out.insert(out.end(), first.begin(), first.end());
      append_le(out, 1, w);
      first_pending = false;
    }
    out.insert(out.end(), entry.begin(), entry.begin() + m);
    append_le(out, static_cast<std::uint32_t>(i + 1), w);
    pending = 0;
  }
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

}  // namespace mdr
