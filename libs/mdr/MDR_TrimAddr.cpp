// The address passes of the trimmer: the four street sections with their
// partial-name values, the cities, the postal codes, the street prefix
// blocks and the address extras.
//
// Street records are read through the engine's readers, which bound every
// read by its section; names through the record-text reader. Every number a
// record gives (a map, a record, an item) is looked up, never indexed with.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "mdr/MDR_SourceBits.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"
#include "trf/TRF_BitBuffer.h"

namespace mdr {

namespace {

constexpr std::uint16_t kNameSize = 151;
constexpr std::uint32_t kNameOption = 0x800006;
constexpr std::uint32_t kFirstFormOption = 0x820004;
constexpr std::uint32_t kSecondFormOption = 0x840004;
constexpr std::uint32_t kCityNameOption = 0x800000;
constexpr std::uint32_t kNoValue = 0xFFFFFFFFu;
constexpr unsigned kPrimary = 0;
constexpr unsigned kAllStrengths = 0xFFFF;
constexpr std::uint32_t kBlockFlush = 4096;

unsigned BitLength(std::uint64_t v) {
  unsigned n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// Bytes of a partial-name value of `bits` bits.
unsigned ValueWidth(unsigned bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 24 ? 3 : 4; }

// The section of a street list kind; 0 for another kind.
unsigned StreetSection(unsigned kind) {
  switch (kind) {
    case kListMdr7: return 7;
    case kListMdr20: return 20;
    case kListMdr21: return 21;
    case kListMdr22: return 22;
    default: return 0;
  }
}

int Collate(const MDB_srt_info_type& srt, const char* a, const char* b, std::uint32_t n, unsigned strength) {
  return MDB_srt_strncmp(&srt, a, b, n, strength);
}

// The first `length` bytes of a name, zeros after a shorter one.
prefix_item_t PrefixOf(const char* name, unsigned length, std::uint32_t record) {
  prefix_item_t item;
  const std::size_t n = strnlen(name, length);
  std::memcpy(item.prefix.data(), name, n);
  item.record = record;
  return item;
}

// The prefix entries of a street or city section and the count each name
// group received.
class PrefixCollector {
 public:
  PrefixCollector(const MDB_srt_info_type& srt, unsigned length, std::vector<std::uint32_t>* group_counts)
      : m_srt(srt), m_length(length), m_group_counts(group_counts) {}
  void Add(const char* name, std::uint32_t number, bool group_start) {
    if (group_start) CloseGroup();
    char last[17] = {};
    if (!m_items.empty()) std::memcpy(last, m_items.back().prefix.data(), m_length);
    if (m_items.empty() || group_start || Collate(m_srt, name, last, m_length, kPrimary) != 0) {
      m_items.push_back(PrefixOf(name, m_length, number));
      ++m_group;
    }
  }
  void CloseGroup() {
    if (m_group != 0 && m_group_counts) m_group_counts->push_back(m_group);
    m_group = 0;
  }
  std::vector<prefix_item_t>& items() { return m_items; }

 private:
  const MDB_srt_info_type& m_srt;
  unsigned m_length;
  std::vector<std::uint32_t>* m_group_counts;
  std::vector<prefix_item_t> m_items;
  std::uint32_t m_group = 0;
};

// A street record waiting in its batch with its three name forms.
struct PendingStreet {
  street_item_t item;
  std::string name, first, second;
};

// Numbers the partial forms of a batch, orders it by exact name (old order
// within one name) and marks the first record of each name.
void NumberBatch(std::vector<PendingStreet>& batch, unsigned shift) {
  std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> forms;
  for (const PendingStreet& p : batch) {
    auto& f = forms[p.name];
    f.first.insert(p.first);
    f.second.insert(p.second);
  }
  std::map<std::string, std::uint32_t> exact;
  for (const auto& [name, unused] : forms) exact.emplace(name, static_cast<std::uint32_t>(exact.size()));
  for (PendingStreet& p : batch) {
    const auto& f = forms[p.name];
    const auto first = static_cast<std::uint32_t>(std::distance(f.first.begin(), f.first.find(p.first)));
    const auto second = static_cast<std::uint32_t>(std::distance(f.second.begin(), f.second.find(p.second)));
    MDR_CHECK(first == 0 || shift != 0);
    const std::uint64_t value = (std::uint64_t{first} | (std::uint64_t{second} << shift)) << 1;
    p.item.partial = static_cast<std::uint32_t>(value);
    p.item.exact_number = exact[p.name];
  }
  std::stable_sort(batch.begin(), batch.end(), [](const PendingStreet& a, const PendingStreet& b) {
    return a.item.exact_number < b.item.exact_number;
  });
  for (std::size_t i = 0; i < batch.size(); ++i)
    if (i == 0 || batch[i].item.exact_number != batch[i - 1].item.exact_number) batch[i].item.partial |= 1;
}

using SourceBits = source_bits_t;

}  // namespace

// --- street sections --------------------------------------------------------------

int trimmer_t::read_street_text(const MDB_mdr_street_type& record, std::uint32_t option, char* buffer) {
  const int status = MDB_mdr_read_record(&m_directory, &record, 8, buffer, kNameSize, option);
  buffer[kNameSize - 1] = 0;
  return status;
}

trimmer_t::group_bound_t trimmer_t::next_group_bound(const group_bound_t& bound, std::uint32_t record,
                                                     bool two_lists) const {
  group_bound_t next;
  const auto search = [&](const std::vector<std::uint32_t>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i)
      if (list[i] != 0 && list[i] > record && (!next.has || list[i] < next.value)) {
        next = {true, list[i], i};
        return;
      }
  };
  const std::size_t from = bound.has ? bound.index + 1 : 1;
  search(m_group_starts, from);
  if (two_lists) search(m_group_starts_2, from);
  return next;
}

int trimmer_t::measure_partial_names(unsigned& width, unsigned& shift, std::uint64_t& estimate) {
  width = shift = 0;
  std::vector<std::uint32_t> kept;
  collect_map_records(kept, kListMdr7, 0);
  const std::size_t n = kept.size();
  std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> batch;
  std::size_t largest_first = 0, largest_second = 0;
  char name[kNameSize] = {}, previous[kNameSize] = {}, first[kNameSize] = {}, second[kNameSize] = {};
  bool have_string = false;
  std::uint32_t previous_string = 0, last_percent = kNoValue;
  for (std::size_t k = 0; k <= n; ++k) {
    if (k % 2 == 1) {
      estimate += 8;
      report_if_changed(estimate, last_percent);
    }
    bool differs = k == n;
    if (k < n) {
      MDB_mdr_street_type record{};
      if (int st = MDB_mdr_read_street(&m_directory, &record, kept[k])) return st;
      // Records sharing a string share their forms: measured once.
      if (have_string && record.string == previous_string) continue;
      have_string = true;
      previous_string = record.string;
      if (int st = read_street_text(record, kNameOption, name)) return st;
      if (int st = read_street_text(record, kFirstFormOption, first)) return st;
      if (int st = read_street_text(record, kSecondFormOption, second)) return st;
      differs = Collate(m_directory.srt, name, previous, kNoValue, kPrimary) != 0;
    }
    if (differs) {
      for (const auto& [exact, f] : batch) {
        largest_first = std::max(largest_first, f.first.size());
        largest_second = std::max(largest_second, f.second.size());
      }
      batch.clear();
    }
    if (k < n) {
      auto& f = batch[name];
      f.first.insert(first);
      f.second.insert(second);
      std::memcpy(previous, name, kNameSize);
    }
  }
  const unsigned s1 = BitLength(largest_first), s2 = BitLength(largest_second);
  const unsigned total = s1 + s2 + 1;
  if (total > 32) return 1;
  width = ValueWidth(total);
  shift = s1;
  return 0;
}

std::uint32_t trimmer_t::write_street_section(std::uint32_t position, unsigned kind) {
  const unsigned section = StreetSection(kind);
  MDR_REQUIRE(section != 0);
  const std::uint32_t source_flags = source_section(section).flags;
  std::uint32_t flags = descriptor_flags(m_header, section);
  std::uint32_t flags7 = descriptor_flags(m_header, 7);
  std::vector<std::uint32_t>* kept = &m_kept_streets;
  bool carried = false, reference = false;
  group_bound_t bound;
  unsigned width = 0, shift = 0;
  std::uint64_t estimate = position;
  if (kind == kListMdr7) {
    if (m_is_version2) return 0;
    carried = (source_flags & 0x1C0) != 0;
    // The written index has prefix indexes of its own numbering.
    flags7 = (flags7 | 0x2) & ~0x1Cu;
    collect_map_records(m_kept_streets, kListMdr7, 0);
    m_list_total[1] = static_cast<std::uint32_t>(m_kept_streets.size());
    if (m_with_labels && !carried) {
      measure_partial_names(width, shift, estimate);
      MDR_CHECK(width >= 1 && width <= 4);
      flags7 = (flags7 & ~0x3FC0u) | (width << 6) | (shift << 9);
    }
    std::uint32_t size = source_section(7).record_size;
    if (size != 0) {
      if (m_source_map_number_width > m_map_number_width)
        MDR_CHECK(size >= std::uint32_t{m_source_map_number_width} - m_map_number_width);
      size = size + m_map_number_width - m_source_map_number_width + width;
      // Only a source whose records hold string offsets loses them.
      if (size != 0 && (source_flags & 0x1)) {
        MDR_CHECK(size >= m_string_offset_width);
        size -= m_string_offset_width;
      }
    }
    set_descriptor_record_size(m_header, 7, size);
    flags = flags7;
  } else {
    if (kind == kListMdr21 && m_no_regions) return 0;
    if (kind == kListMdr22 && m_no_countries) return 0;
    carried = (source_flags & 0x38) != 0;
    const std::uint32_t reference_bit = kind == kListMdr20 ? 0x800 : 0x1000;
    reference = !carried && (source_flags & reference_bit);
    if (reference) flags = kind == kListMdr20 ? 0 : source_flags & 0x800;
    // The prefix index numbers of the source mean nothing here.
    flags &= kind == kListMdr20 ? ~0x7000u : kind == kListMdr21 ? ~0xE000u : ~0x1CE000u;
    flags |= 0x2;
    set_descriptor_record_size(m_header, section, descriptor_record_size(m_header, 7));
    kept = kind == kListMdr20 ? &m_kept_mdr20 : kind == kListMdr21 ? &m_kept_mdr21 : &m_kept_mdr22;
    if (kept->empty()) collect_map_records(*kept, kind, 0);
    m_list_total[kind - 1] = static_cast<std::uint32_t>(kept->size());
    if (kept->empty()) {
      set_descriptor_flags(m_header, section, flags);
      return 0;
    }
    if (kind == kListMdr20) MDR_CHECK(!m_group_starts.empty());
    if (kind == kListMdr22) MDR_CHECK(m_group_starts_2.empty() || m_group_starts_2.size() == m_group_starts.size());
    bound = next_group_bound({}, 0, kind == kListMdr22);
    if (!carried && m_with_labels) flags = (flags & ~0x7F8u) | (((flags7 >> 6) & 0xFF) << 3);
    if (reference) flags = (flags & ~0x7F8u) | (((source_section(7).flags >> 6) & 0xFF) << 3);
    if (flags7 & 0x20) flags |= 0x4;
    width = (flags7 >> 6) & 7;
    shift = (flags7 >> 9) & 0x1F;
  }
  set_descriptor_flags(m_header, section, flags);
  if (carried || reference)
    return copy_street_section(position, kind, *kept, bound, (flags7 & 0x20) != 0, reference);

  const bool name_offset = (flags7 & 0x20) != 0;
  const bool prefixes_wanted = kind != kListMdr20 && !m_no_prefix_tables && !m_is_version2;
  PrefixCollector prefixes(m_directory.srt, 4, &m_group_prefix_counts);
  std::vector<PendingStreet> batch;
  char name[kNameSize] = {}, previous[kNameSize] = {}, first[kNameSize] = {}, second[kNameSize] = {};
  std::uint32_t previous_string = 0, written = 0, last_percent = kNoValue;
  std::uint8_t previous_chars = 0;
  const std::size_t count = kept->size();
  for (std::size_t n = 0; n <= count; ++n) {
    bool group_start = false, differs = n == count;
    PendingStreet pending;
    if (n < count) {
      const std::uint32_t r = (*kept)[n];
      MDB_mdr_street_type record{};
      MDR_REQUIRE(read_street_record(record, r, kind) == MDB_OK);
      const auto map = m_map_renumbering.find(record.map);
      MDR_REQUIRE(map != m_map_renumbering.end());
      group_start = bound.has && r >= bound.value;
      const bool new_name = n == 0 || group_start || record.string != previous_string ||
                            (name_offset && record.chars != previous_chars);
      pending.item.map = map->second;
      pending.item.label = (record.label & 0x3FFFFF) | (new_name ? 0x800000u : 0u);
      pending.item.name_offset = name_offset ? record.chars : 0;
      previous_string = record.string;
      previous_chars = record.chars;
      MDR_CHECK(read_street_text(record, kNameOption, name) == MDB_OK);
      if (m_with_labels) {
        MDR_CHECK(read_street_text(record, kSecondFormOption, second) == MDB_OK);
        MDR_CHECK(read_street_text(record, kFirstFormOption, first) == MDB_OK);
      }
      if (prefixes_wanted) prefixes.Add(name, static_cast<std::uint32_t>(n + 1), group_start);
      differs = n == 0 || Collate(m_directory.srt, name, previous, kNoValue, kPrimary) != 0;
      if (group_start) bound = next_group_bound(bound, r, kind == kListMdr22);
    }
    if ((differs || group_start) && !batch.empty()) {
      if (m_with_labels) NumberBatch(batch, shift);
      std::vector<street_item_t> items;
      items.reserve(batch.size());
      for (const PendingStreet& p : batch) items.push_back(p.item);
      const std::uint32_t bytes = write_street_records(items, position + written, width);
      written += bytes;
      batch.clear();
    }
    if (n < count) {
      pending.name = name;
      pending.first = first;
      pending.second = second;
      batch.push_back(std::move(pending));
      std::memcpy(previous, name, kNameSize);
      if (kind != kListMdr7 || !m_with_labels || n % 2 == 1) {
        estimate += width + 5;
        report_if_changed(estimate, last_percent);
      }
    }
  }
  if (!prefixes.items().empty()) {
    prefix_index_t entry;
    entry.flags = prefix_index_flags(static_cast<std::uint32_t>(count), 4, 4);
    entry.kind = 255;
    entry.items = std::move(prefixes.items());
    const std::uint32_t number = register_prefix_index(std::move(entry));
    prefixes.CloseGroup();
    flags += kind == kListMdr7 ? number * 4 : number << (kind == kListMdr21 ? 13 : 18);
    set_descriptor_flags(m_header, section, flags);
  }
  return written;
}

std::uint32_t trimmer_t::copy_street_section(std::uint32_t position, unsigned kind,
                                             const std::vector<std::uint32_t>& kept, group_bound_t bound,
                                             bool name_offset, bool reference) {
  const unsigned section = StreetSection(kind);
  MDR_REQUIRE(section != 0);
  const std::uint32_t source7 = source_section(7).flags;
  unsigned width = 0, shift = 0;
  if (reference) {
    MDR_REQUIRE(kind != kListMdr7);
    if (m_is_version2) MDR_REQUIRE(kind == kListMdr21 || kind == kListMdr22);
    width = (source7 >> 6) & 7;
    MDR_REQUIRE(width != 0);
    shift = (source7 >> 9) & 0x1F;
    if (m_is_version2) {
      const std::uint32_t size = ((source7 & 0x20) ? 1u : 0u) + m_map_number_width + width + 3;
      set_descriptor_record_size(m_header, 7, size);
      set_descriptor_record_size(m_header, section, size);
    } else {
      set_descriptor_record_size(m_header, section, descriptor_record_size(m_header, 7));
    }
  } else if (kind == kListMdr7) {
    width = (source7 >> 6) & 7;
    shift = (source7 >> 9) & 0x1F;
  } else {
    const std::uint32_t f = source_section(section).flags;
    width = (f >> 3) & 7;
    shift = (f >> 6) & 0x1F;
  }
  MDR_REQUIRE(width <= 4);
  const bool prefixes_wanted = kind != kListMdr20 && !m_no_prefix_tables && !m_is_version2;
  PrefixCollector prefixes(m_directory.srt, 4, &m_group_prefix_counts);
  std::vector<street_item_t> batch;
  char name[kNameSize] = {}, previous[kNameSize] = {};
  std::uint32_t previous_string = 0, written = 0, last_percent = kNoValue;
  std::uint8_t previous_chars = 0;
  std::uint64_t estimate = position;
  const std::size_t count = kept.size();
  for (std::size_t j = 0; j <= count; ++j) {
    bool group_start = false, differs = j == count;
    street_item_t item;
    std::uint32_t low = 0, high = 0;
    if (j < count) {
      const std::uint32_t r = kept[j];
      MDB_mdr_street_type record{};
      MDR_REQUIRE(read_street_record(record, r, kind) == MDB_OK);
      if (reference) {
        const std::uint32_t target = record.target;
        MDR_REQUIRE(MDB_mdr_read_street(&m_directory, &record, target) == MDB_OK);
      }
      const auto map = m_map_renumbering.find(record.map);
      MDR_REQUIRE(map != m_map_renumbering.end());
      group_start = bound.has && r >= bound.value;
      const bool new_name = j == 0 || group_start || record.string != previous_string ||
                            (name_offset && record.chars != previous_chars);
      item.map = map->second;
      item.label = (record.label & 0x3FFFFF) | (new_name ? 0x800000u : 0u);
      item.name_offset = name_offset ? record.chars : 0;
      previous_string = record.string;
      previous_chars = record.chars;
      low = record.bit_set;
      high = record.further;
      MDR_CHECK(read_street_text(record, kNameOption, name) == MDB_OK);
      if (prefixes_wanted) prefixes.Add(name, static_cast<std::uint32_t>(j + 1), group_start);
      differs = j == 0 || Collate(m_directory.srt, name, previous, kNoValue, kAllStrengths) != 0;
      if (group_start) bound = next_group_bound(bound, r, kind == kListMdr22);
    }
    if ((differs || group_start) && !batch.empty()) {
      written += write_street_records(batch, position + written, width);
      batch.clear();
    }
    if (j < count) {
      if (batch.empty()) item.label |= 0x800000u;
      MDR_CHECK(low == 0 || shift != 0);
      const std::uint64_t value = (batch.empty() ? 1u : 0u) | (std::uint64_t{low} << 1) |
                                  (shift + 1 < 64 ? std::uint64_t{high} << (shift + 1) : 0);
      item.partial = static_cast<std::uint32_t>(value);
      batch.push_back(item);
      std::memcpy(previous, name, kNameSize);
      estimate += width + 5;
      report_if_changed(estimate, last_percent);
    }
  }
  if (!prefixes.items().empty()) {
    MDR_CHECK(kind != kListMdr20);
    prefix_index_t entry;
    entry.flags = prefix_index_flags(static_cast<std::uint32_t>(count), 4, 4);
    entry.kind = 255;
    entry.items = std::move(prefixes.items());
    const std::uint32_t number = register_prefix_index(std::move(entry));
    prefixes.CloseGroup();
    const std::uint32_t flags = descriptor_flags(m_header, section);
    set_descriptor_flags(m_header, section,
                         flags + (kind == kListMdr7 ? number * 4 : number << (kind == kListMdr21 ? 13 : 18)));
  }
  return written;
}

// --- cities -----------------------------------------------------------------------

std::uint32_t trimmer_t::write_city_records(const std::vector<city_item_t>& cities, std::int64_t position,
                                            unsigned index_width) {
  const std::uint32_t flags = descriptor_flags(m_header, 5);
  const unsigned reference_width = (flags & 0x100) ? descriptor_record_size(m_header, 5) - m_map_number_width -
                                                         index_width - 3
                                                   : 0;
  MDR_CHECK(m_map_number_width <= 4);
  MDR_CHECK(index_width <= 4);
  MDR_CHECK(reference_width <= 4);
  std::vector<std::uint8_t> out;
  for (const city_item_t& c : cities) {
    append_le(out, c.map, m_map_number_width);
    append_le(out, c.index, index_width);
    append_le(out, c.label, 3);
    append_le(out, c.reference, reference_width);
  }
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr5(std::uint32_t position) {
  const MDB_mdr_section_type& s5 = source_section(5);
  // The passes rely on string offsets; an index without cities needs none.
  if (s5.count != 0) MDR_CHECK((s5.flags & 0x8) != 0);
  std::vector<std::uint32_t> kept;
  collect_map_records(kept, kListMdr5, 0);
  if (m_kept_mdr20.empty()) collect_map_records(m_kept_mdr20, kListMdr20, 0);
  const unsigned index_width = (s5.flags & 3) + 1;
  // The engine reads the reference with the width of the larger of the
  // city and street counts.
  const std::uint32_t streets = m_list_total[4];
  const unsigned reference_width =
      streets ? byte_width(std::max<std::uint32_t>(streets, static_cast<std::uint32_t>(kept.size()))) : 0;
  // Only the fields written here stay announced: place, string, offset
  // link, region, flags byte and MDR44 reference are not written.
  std::uint32_t flags = (descriptor_flags(m_header, 5) | 0x10) & ~(0x4u | 0x8u | 0xE0u | 0x100u | 0x400u | 0x800u |
                                                                  0x1000u | 0x2000u);
  if (reference_width) flags |= 0x100;
  set_descriptor_flags(m_header, 5, flags);
  set_descriptor_record_size(m_header, 5, m_map_number_width + reference_width + 3 + index_width);
  m_city_table.clear();
  const bool by_record = (source_section(11).flags & 0x10) != 0;
  PrefixCollector prefixes(m_directory.srt, 2, nullptr);
  std::vector<city_item_t> pending;
  std::uint32_t written = 0;
  std::size_t search = 0;
  std::uint32_t last_name = 0, last_region = 0, last_country = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::uint32_t r = kept[i];
    MDB_mdr_city_type city{};
    MDR_REQUIRE(MDB_mdr_read_city(&m_directory, &city, r) == MDB_OK);
    const std::uint32_t old_reference = city.count_link;
    if (source_section(20).length != 0) m_group_starts.push_back(old_reference);
    const auto map = m_map_renumbering.find(city.map);
    MDR_REQUIRE(map != m_map_renumbering.end());
    const auto number = static_cast<std::uint32_t>(i + 1);
    m_city_table[r] = by_record ? number : city.index;
    std::uint32_t name = 0, region = 0, country = 0;
    MDR_REQUIRE(MDB_mdr_get_name_ref(&m_directory, city.map, r, &name, &region, &country, 1) == MDB_OK);
    if (!m_no_prefix_tables) {
      char text[kNameSize] = {};
      MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &name, 6, text, kNameSize, kCityNameOption) == MDB_OK);
      text[kNameSize - 1] = 0;
      prefixes.Add(text, number, false);
    }
    std::uint32_t reference = 0;
    if ((s5.flags & 0x100) && old_reference != 0) {
      while (search < m_kept_mdr20.size() && m_kept_mdr20[search] < old_reference) ++search;
      if (search < m_kept_mdr20.size()) reference = static_cast<std::uint32_t>(search + 1);
    }
    city_item_t item{map->second, city.index, city.label & 0x3FFFFF, reference_width ? reference : 0};
    const bool new_city = i == 0 || name != last_name || region != last_region || country != last_country;
    if (new_city) {
      item.label |= 0x800000;
      if (!m_no_countries && !m_first_city_of_country.count(country)) m_first_city_of_country.emplace(country, number);
      if (!m_no_regions && !m_first_city_of_region.count({country, region}))
        m_first_city_of_region.emplace(std::make_pair(country, region), number);
      if (!pending.empty() && pending.front().reference == item.reference) {
        // The run has no street of its own.
        for (city_item_t& p : pending) {
          MDR_CHECK(p.reference == item.reference);
          p.reference = 0;
        }
      }
      written += write_city_records(pending, std::int64_t{position} + written, index_width);
      pending.clear();
    }
    last_name = name;
    last_region = region;
    last_country = country;
    pending.push_back(item);
  }
  written += write_city_records(pending, std::int64_t{position} + written, index_width);
  if (!prefixes.items().empty()) {
    prefix_index_t entry;
    entry.flags = prefix_index_flags(static_cast<std::uint32_t>(kept.size()), 2, 2);
    entry.kind = 255;
    entry.items = std::move(prefixes.items());
    const std::uint32_t registered = register_prefix_index(std::move(entry));
    set_descriptor_flags(m_header, 5, descriptor_flags(m_header, 5) + (registered << 5));
  }
  return written;
}

// --- postal codes and street prefix blocks ------------------------------------------

std::uint32_t trimmer_t::write_mdr6(std::uint32_t position) {
  const MDB_mdr_section_type& s6 = source_section(6);
  std::vector<std::uint32_t> kept;
  collect_map_records(kept, kListMdr6, 0);
  const unsigned rest = (s6.flags & 3) + 1;
  const std::uint32_t size = m_map_number_width + rest;
  set_descriptor_record_size(m_header, 6, size);
  if (kept.empty()) return 0;
  const std::uint32_t source_size = s6.record_size;
  // The source record must hold its map number and the bytes copied.
  MDR_REQUIRE(source_size >= m_source_map_number_width + rest);
  std::vector<std::uint8_t> record(source_size), out;
  out.reserve(std::size_t{size} * kept.size());
  for (std::uint32_t r : kept) {
    MDR_REQUIRE(r >= 1 && std::uint64_t{r} * source_size <= s6.length);
    read_source(std::int64_t{s6.offset} + std::int64_t{source_size} * (r - 1), record.data(), source_size);
    const auto map = m_map_renumbering.find(read_le(record.data(), m_source_map_number_width));
    MDR_REQUIRE(map != m_map_renumbering.end());
    append_le(out, map->second, m_map_number_width);
    out.insert(out.end(), record.begin() + m_source_map_number_width,
               record.begin() + m_source_map_number_width + rest);
  }
  write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr8(std::uint32_t position) {
  return write_prefix_blocks(8, m_kept_streets, position);
}

// --- address extras ---------------------------------------------------------------

std::uint32_t trimmer_t::write_mdr41_block(std::uint32_t position, std::uint32_t record,
                                           std::array<std::uint8_t, 20>& head, item_renumbering_t& renumbering) {
  MDB_mdr41_table_type table{};
  const int status = MDB_mdr_read_mdr41_table(&m_directory, &table);
  std::vector<MDB_mdr_subindex_desc> records(table.records, table.records + (status == MDB_OK ? table.count : 0));
  MDB_mdr_free_mdr41_table(&table);
  MDR_REQUIRE(status == MDB_OK);
  const unsigned map_bits = std::max(1u, BitLength(m_map_entries.size()));
  const std::uint32_t word3 = read_le(head.data() + 12, 4);
  const unsigned old_map_bits = word3 & 0x3F;
  const auto update_head = [&](std::uint32_t bytes) {
    const std::uint32_t bits = read_le(head.data() + 8, 4) + map_bits - old_map_bits;
    std::vector<std::uint8_t> words;
    append_le(words, position, 4);
    append_le(words, bytes, 4);
    append_le(words, bits, 4);
    append_le(words, (word3 & ~0x3Fu) | map_bits, 4);
    std::copy(words.begin(), words.end(), head.begin());
  };
  if (record == 0 || record > records.size()) {
    update_head(0);
    return 0;
  }
  const MDB_mdr_subindex_desc& d = records[record - 1];
  const bool first_index = (word3 >> 31) & 1, second_index = (word3 >> 30) & 1;
  const unsigned widths[] = {d.w_map, d.w_name, d.w_coord, d.w_item, d.w_e, d.w_d, d.w_f, d.w_g};
  for (unsigned width : widths) MDR_REQUIRE(width <= 32);
  const std::uint64_t field_bits = std::uint64_t{d.w_map} + d.w_name * (unsigned{first_index} + second_index) +
                                   d.w_item + d.w_d + d.w_e + 2u * d.w_coord + d.w_f + d.w_g;
  // An item whose fields exceed its bits is refused before any is written.
  MDR_REQUIRE(d.count == 0 || field_bits <= d.entry_bits);
  if (d.count != 0) require_in_source(d.offset, d.length);
  const std::uint64_t rest_bits = d.count ? d.entry_bits - field_bits : 0;
  SourceBits in(*this, d.offset, d.length);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * kBlockFlush);
  UTL::bit_buffer<std::vector<std::uint8_t>> out(bytes);
  std::uint64_t flushed = 0;
  std::uint32_t next_number = 0;
  bool head_kept = false;
  // Reference fields written as 0 until their target has its number: the
  // block's bit where each starts.
  std::map<std::uint32_t, std::vector<std::uint64_t>> waiting;
  const auto patch = [&](std::uint64_t bit, std::uint32_t value) {
    for (unsigned b = 0; b < d.w_item; ++b) {
      const std::uint64_t at = bit + b;
      const unsigned one = (value >> b) & 1;
      if (at / 8 >= flushed) {
        std::uint8_t& byte = bytes[static_cast<std::size_t>(at / 8 - flushed)];
        byte = static_cast<std::uint8_t>((byte & ~(1u << (at % 8))) | (one << (at % 8)));
      } else {
        patch_byte_bits(static_cast<std::uint32_t>(position + at / 8), static_cast<unsigned>(at % 8), one, 1);
      }
    }
  };
  std::uint32_t last_percent = kNoValue;
  for (std::uint32_t i = 0; i < d.count; ++i) {
    in.Seek(std::uint64_t{i} * d.entry_bits);
    const std::uint32_t map = in.Read(d.w_map);
    const std::uint32_t index1 = first_index ? in.Read(d.w_name) : 0;
    const std::uint32_t index2 = second_index ? in.Read(d.w_name) : 0;
    const std::uint32_t reference = in.Read(d.w_item);
    const std::uint32_t count = in.Read(d.w_d);
    std::uint32_t flags = in.Read(d.w_e);
    const std::uint32_t pair1 = in.Read(d.w_coord), pair2 = in.Read(d.w_coord);
    const std::uint32_t field_a = in.Read(d.w_f), field_b = in.Read(d.w_g);
    const auto kept_map = m_map_renumbering.find(map);
    if (kept_map == m_map_renumbering.end()) {
      if (!(flags & 0x10)) head_kept = false;
      continue;
    }
    out.Write(kept_map->second, map_bits);
    if (first_index) out.Write(index1, d.w_name);
    if (second_index) out.Write(index2, d.w_name);
    const std::uint32_t list = flags & 7;
    std::uint32_t new_reference = 0, new_count = 0;
    if (reference != 0 && (field_a != 0 || field_b != 0)) {
      const auto found = renumbering.find({record, reference});
      if (found != renumbering.end())
        new_reference = found->second;
      else
        waiting[reference].push_back(flushed * 8 + out.TotalBits());
    } else if (list != 0) {
      // The range is `count` items from the reference on: the reference
      // takes its first kept one, the count counts the kept ones.
      const std::uint64_t end = std::uint64_t{reference} + count;
      for (auto it = renumbering.lower_bound({list, reference});
           it != renumbering.end() && it->first.first == list && it->first.second < end; ++it) {
        if (new_count == 0) new_reference = it->second;
        ++new_count;
      }
    }
    out.Write(new_reference, d.w_item);
    out.Write(list != 0 && count != 0 ? new_count : 0, d.w_d);
    if (!head_kept) flags &= ~0x10u;
    out.Write(flags, d.w_e);
    out.Write(pair1, d.w_coord);
    out.Write(pair2, d.w_coord);
    out.Write(field_a, d.w_f);
    out.Write(field_b, d.w_g);
    for (std::uint64_t left = rest_bits; left;) {
      const auto take = static_cast<unsigned>(std::min<std::uint64_t>(left, 32));
      out.Write(in.Read(take), take);
      left -= take;
    }
    if (!(flags & 0x10)) head_kept = true;
    renumbering[{record, i + 1}] = ++next_number;
    const auto wait = waiting.find(i + 1);
    if (wait != waiting.end()) {
      for (std::uint64_t bit : wait->second) patch(bit, next_number);
      waiting.erase(wait);
    }
    if (bytes.size() > kBlockFlush) {
      write_output(std::int64_t{position} + static_cast<std::int64_t>(flushed), bytes.data(), kBlockFlush);
      out.Discard(kBlockFlush);
      flushed += kBlockFlush;
      report_if_changed(position + flushed, last_percent);
    }
  }
  out.PadToByte();
  if (!bytes.empty())
    write_output(std::int64_t{position} + static_cast<std::int64_t>(flushed), bytes.data(), bytes.size());
  const auto total = static_cast<std::uint32_t>(flushed + bytes.size());
  report_if_changed(position + total, last_percent);
  update_head(total);
  return total;
}

std::uint32_t trimmer_t::write_mdr41(std::uint32_t position) {
  const MDB_mdr_section_type& s41 = source_section(41);
  const std::uint32_t size = s41.record_size;
  const std::uint32_t count = size ? s41.length / size : 0;
  const auto store_empty = [&](std::uint32_t at) {
    store_section(41, at, 0);
    set_descriptor_record_size(m_header, 41, 0);
    set_u32(m_header, 612, 0);
  };
  if (size == 0 || count == 0) {
    store_empty(position);
    return 0;
  }
  MDR_REQUIRE(size >= 20);
  require_in_source(s41.offset, std::uint64_t{count} * size);
  struct Record {
    std::array<std::uint8_t, 20> head{};
    std::vector<std::uint8_t> rest;
  };
  std::vector<Record> records(count);
  item_renumbering_t renumbering;
  std::uint32_t total = 0;
  for (std::uint32_t n = count; n-- > 0;) {
    Record& r = records[n];
    r.rest.resize(size - 20);
    read_source(std::int64_t{s41.offset} + std::int64_t{size} * n, r.head.data(), 20);
    read_source(-1, r.rest.data(), size - 20);
    total += write_mdr41_block(position + total, n + 1, r.head, renumbering);
  }
  if (total == 0) {
    store_empty(position);
    return 0;
  }
  store_section(41, position + total, count * size);
  set_descriptor_record_size(m_header, 41, size);
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{count} * size);
  for (const Record& r : records) {
    out.insert(out.end(), r.head.begin(), r.head.end());
    out.insert(out.end(), r.rest.begin(), r.rest.end());
  }
  write_output(position + total, out.data(), out.size());
  return total + count * size;
}

}  // namespace mdr
