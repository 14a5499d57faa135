// The area records of a version-2 index: MDR28 (state mode) or MDR29
// (country mode), one record per area entry behind the sorted areas, and
// the area name filter.
//
// Field widths follow what the map engine reads back: the street index of
// records without a flags byte takes the width of the street count alone,
// the MDR37 and MDR38 indexes the width of the MDR35 count, and an MDR42
// index is stored only when MDR42 holds more than one record.

#include <algorithm>

#include "mdr/MDR_AreaReaders.h"
#include "mdr/MDR_BloomFilter.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr std::uint16_t kAreaTextSize = 152;
constexpr std::uint32_t kPlainForm = 0x800000;
constexpr std::uint32_t kFoldedForm = 0x900000;
constexpr std::uint32_t kSecondForm = 0x800080;
constexpr std::uint32_t kSecondOrWholeForm = 0x800010;
constexpr unsigned kAreaFilterBits = 17;

// A field needs at least one byte even when its largest value is 0.
std::uint8_t AtLeastOne(std::uint32_t value) { return std::max<std::uint8_t>(byte_width(value), 1); }

}  // namespace

void trimmer_t::write_v2_regions(std::uint32_t position, std::uint32_t& sorted_bytes, std::uint32_t& record_bytes) {
  MDR_CHECK(!m_no_regions);
  write_v2_areas(position, sorted_bytes, record_bytes);
}

void trimmer_t::write_v2_countries(std::uint32_t position, std::uint32_t& sorted_bytes,
                                   std::uint32_t& record_bytes) {
  MDR_CHECK(m_no_regions);
  write_v2_areas(position, sorted_bytes, record_bytes);
}

// The sorted section goes first, at the position, and the records follow directly behind it. Field
// widths are settled before the first record, since all records share one size. The keys gathered
// on the way are left in m_region_keys or m_kept_country_keys.
void trimmer_t::write_v2_areas(std::uint32_t position, std::uint32_t& sorted_bytes, std::uint32_t& record_bytes) {
  const bool country_mode = m_no_regions;
  const unsigned sorted_section = country_mode ? 24 : 23, section = country_mode ? 29 : 28;
  const std::vector<std::uint32_t>& kept_sorted = country_mode ? m_kept_mdr24 : m_kept_mdr23;
  const std::vector<std::uint32_t>& kept_streets = country_mode ? m_kept_mdr22 : m_kept_mdr21;
  const std::vector<std::uint32_t>& kept_lists = country_mode ? m_kept_mdr38 : m_kept_mdr37;
  const std::uint32_t source_flags = source_section(section).flags;
  const bool flags_byte = (source_flags & (country_mode ? 0x80u : 0x40u)) != 0;
  bloom_filter_t filter(kAreaFilterBits);
  record_bytes = 0;
  m_region_keys.clear();
  m_kept_country_keys.clear();
  sorted_bytes = country_mode ? write_sorted_countries(position) : write_sorted_regions(position);
  report_progress(std::uint64_t{position} + sorted_bytes);
  // Without sorted entries there are no records either: record_bytes stays 0, and neither
  // descriptor flags nor the name filter are set here.
  if (sorted_bytes == 0) return;

  const auto entries = static_cast<std::uint32_t>(m_area_entries.size());
  const auto streets = static_cast<std::uint32_t>(kept_streets.size());
  const std::uint8_t wa = AtLeastOne(static_cast<std::uint32_t>(kept_sorted.size()));
  // With a flags byte the street field may hold an area index instead of a street number, so it
  // must fit the larger of the two counts. For 200 streets and 300 entries that means two bytes.
  const std::uint8_t wb = AtLeastOne(flags_byte ? std::max(streets, entries) : streets);
  std::uint8_t wc = 0;
  if (country_mode) {
    // Adds up the same entries that advance the city counter below. The lookup is a plain map, so
    // an entry contributes 0 or 1.
    std::uint64_t cities = 0;
    for (const area_entry_t& e : m_area_entries)
      if (e.flags & 0x80) cities += m_first_city_of_country.count(e.country_label);
    MDR_REQUIRE(cities <= 0xFFFFFFFFu);
    // The MDR25 width never shrinks.
    m_mdr25_city_width = std::max(m_mdr25_city_width, AtLeastOne(static_cast<std::uint32_t>(cities)));
    wc = m_mdr25_city_width;
  } else {
    std::uint32_t largest = 0;
    for (const auto& [key, city] : m_first_city_of_region) largest = std::max(largest, city);
    wc = AtLeastOne(largest);
  }
  // The cities-by-area section that follows holds numbers of this width,
  // and the engine reads the city index with it.
  set_descriptor_record_size(m_header, country_mode ? 25 : 27, wc);
  // The last entry's offset stands for the largest, which holds as long as offsets do not fall
  // from one entry to the next.
  const std::uint8_t wp = AtLeastOne(m_area_entries.empty() ? 0 : m_area_entries.back().prefix_offset);
  const std::uint32_t size35 = descriptor_record_size(m_header, 35);
  // Taken from the written header, so MDR35 must have its length and record size set before this
  // pass. A record size of 0 counts as no records.
  const std::uint32_t count35 = size35 ? descriptor_length(m_header, 35) / size35 : 0;
  const std::uint8_t wr = kept_lists.empty() ? 0 : AtLeastOne(count35);
  std::uint8_t wm = 0;
  bool mdr42 = false;
  const std::uint32_t size42 = get_u32(m_source_header, 632);
  if (!country_mode && (source_flags & 0x100) && size42 != 0) {
    mdr42 = true;
    const std::uint32_t count42 = source_section(42).length / size42;
    // A single MDR42 record needs no index, so the field is left out while the descriptor flag for
    // MDR42 is still set below.
    wm = count42 > 1 ? AtLeastOne(count42) : 0;
  }
  // The first-part field exists only if the first kept street does not lie beyond the number in
  // the source header; a width of 0 leaves it out of every record.
  const std::uint8_t wf =
      country_mode && !kept_streets.empty() && kept_streets.front() <= get_u32(m_source_header, 640) ? AtLeastOne(streets)
                                                                                                   : 0;
  const std::uint32_t sorted_count = source_section(sorted_section).count;
  const std::uint32_t area_count = source_section(section).count;

  std::uint32_t city_counter = 1;
  char plain[kAreaTextSize], folded[kAreaTextSize], second[kAreaTextSize], parent[kAreaTextSize];
  // The label is a by-value parameter because the reader takes a pointer to it. The last byte is
  // forced to zero, so the buffers can be used as strings.
  const auto read_text = [&](std::uint32_t label, std::uint32_t form, char* text) {
    MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &label, 6, text, kAreaTextSize, form) == MDB_OK);
    text[kAreaTextSize - 1] = 0;
  };
  std::vector<std::uint8_t> record;
  for (std::size_t i = 0; i < m_area_entries.size(); ++i) {
    const area_entry_t& e = m_area_entries[i];
    std::uint32_t first = 0, bound = 0;
    if (country_mode) {
      MDB_mdr_country_type c{};
      bound = read_area_run<country_readers_t>(&m_directory, e.source_number, area_count, sorted_count, c);
      first = c.first_map_record;
    } else {
      MDB_mdr_region_type r{};
      bound = read_area_run<region_readers_t>(&m_directory, e.source_number, area_count, sorted_count, r);
      first = r.first_map_record;
    }
    // A kept area has a kept sorted entry in its range.
    const std::uint32_t sorted_index = first_kept_in_run(kept_sorted, first, bound);
    MDR_REQUIRE(sorted_index != 0);

    std::uint32_t street = 0;
    // Flag 0x80 marks an entry with its own streets, whose first new number is stored. Otherwise
    // the same field holds the 1-based index of the area whose streets it shares.
    if (e.flags & 0x80) {
      street = e.new_street_first;
    } else {
      // An area sharing the streets of an area that was not kept.
      MDR_CHECK(e.shared_area_index >= 1);
      street = e.shared_area_index;
    }
    std::uint32_t city = 0;
    if (country_mode) {
      const auto n = static_cast<std::uint32_t>(m_first_city_of_country.count(e.country_label));
      if (n > 0 && (e.flags & 0x80)) {
        city = city_counter;
        city_counter += n;
        m_kept_country_keys.push_back(e.country_label);
      } else {
        // The placeholder keeps m_kept_country_keys in step with the area entries, one key per
        // entry. The region branch differs: it adds keys only for regions that receive a city
        // number.
        m_kept_country_keys.push_back(0xFFFFFFFFu);
      }
    } else {
      const std::pair<std::uint32_t, std::uint32_t> key{e.country_label, e.region_label};
      const auto n = static_cast<std::uint32_t>(m_first_city_of_region.count(key));
      if (n > 0 && (e.flags & 0x80)) {
        // City numbers start at 1 and advance only for areas that have a first city and their own
        // streets, so 0 in the field means no cities.
        city = city_counter;
        city_counter += n;
        m_region_keys.push_back(key);
      }
    }
    MDR_CHECK(e.prefix_length < 16);
    std::uint32_t prefix_word = 0;
    if (e.prefix_length != 0) {
      const unsigned w = std::max<unsigned>(e.prefix_number_width, 1);
      // Bit 0 marks a prefix block, bits 1-2 hold the number width less 1, the bits from 3 the
      // item size less 2, and the bits from 8 the prefix length less 1. A length of 4 with width 2
      // gives 1 + 2 + 32 + 768 = 0x323. The length limit of 15 keeps the word within two bytes.
      prefix_word = 1 | ((w - 1) << 1) | ((e.prefix_length + w - 2) << 3) | ((e.prefix_length - 1u) << 8);
    }
    record.clear();
    append_le(record, sorted_index, wa);
    append_le(record, street, wb);
    append_le(record, city, wc);
    append_le(record, e.prefix_offset, wp);
    append_le(record, prefix_word, 2);
    if (flags_byte) record.push_back(e.flags);
    if (wr) append_le(record, e.new_list_first, wr);
    if (wm) append_le(record, e.mdr42_index, wm);
    if (wf) append_le(record, e.new_first_part_first, wf);
    MDR_REQUIRE(record.size() < 30);
    // The first record is placed explicitly behind the sorted section; later ones continue where
    // the last write ended. Nothing else may write to the output inside this loop.
    write_output(record_bytes == 0 ? std::int64_t{position} + sorted_bytes : -1, record.data(), record.size());
    if (record_bytes == 0) set_descriptor_record_size(m_header, section, static_cast<std::uint32_t>(record.size()));
    record_bytes += static_cast<std::uint32_t>(record.size());

    // The names: a country is its own parent's second form; a region has
    // its country's. An area whose name the index does not give (no string
    // of its own, no lookup) adds none.
    const std::uint32_t name = country_mode ? e.country_label : e.region_label;
    // The record is already written at this point, so only the name filter goes without this area.
    if (name == 0) continue;
    read_text(name, kPlainForm, plain);
    read_text(name, kFoldedForm, folded);
    if (country_mode) {
      read_text(name, kSecondForm, second);
      filter.add_name(plain, second);
      // The string_view makes this a comparison of text rather than of buffer addresses. A folded
      // name equal to the plain one is not added twice.
      if (std::string_view(folded) != plain) filter.add_name(folded, second);
      if (second[0]) filter.add_name(second, second);
    } else {
      read_text(name, kSecondOrWholeForm, second);
      // Emptied for each region, so that one without a country does not inherit the parent name of
      // the region before it.
      parent[0] = 0;
      if (e.country_label != 0) read_text(e.country_label, kSecondForm, parent);
      filter.add_name(plain, parent);
      if (std::string_view(folded) != plain) filter.add_name(folded, parent);
      if (second[0]) filter.add_name(second, parent);
    }
  }
  report_progress(std::uint64_t{position} + sorted_bytes + record_bytes);
  std::uint32_t flags = 0;
  if (country_mode) {
    // The low two bits of the prefix offset width go to bits 4-5, so width 1 gives 0x56 and width
    // 4 leaves them 0.
    flags = 0x46 + 16u * (wp & 3u);
    if (flags_byte) flags |= 0x80;
    if (wr) flags |= 0x100;
    if (wf) flags |= 0x200;
  } else {
    // The same facts sit at other bits than in country mode: the width at bits 3-4, the flags byte
    // at 0x40 and the list index at 0x80. The flags-byte bits match those tested in the source
    // flags at the start.
    flags = 0x26 + 8u * (wp & 3u);
    if (mdr42) flags |= 0x100;
    if (flags_byte) flags |= 0x40;
    if (wr) flags |= 0x80;
  }
  set_descriptor_flags(m_header, section, flags);
  place_filter(filter, country_mode ? 692 : 680,
               country_mode ? "Invalid country Bloom filter mask size" : "Invalid state Bloom filter mask size");
}

}  // namespace mdr
