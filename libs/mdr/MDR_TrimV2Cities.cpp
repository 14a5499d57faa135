// The cities of a version-2 index: MDR20, one bit-packed list per city
// with a street list of its own (each street's place in its area's kept
// street range), then MDR5, and the city name filter behind it.
//
// The source lists are read as the map engine reads them (the city's range
// in the source MDR20, its values places in the source area's street run);
// a street of a dropped map is left out of its city's list. A city that
// uses another city's list names that city by its new number, or the next
// kept owner of its name when that one was dropped.

#include <algorithm>
#include <cstring>

#include "mdr/MDR_BloomFilter.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr std::uint16_t kCityTextSize = 151;
constexpr std::uint32_t kCityPlain = 0x800000;
constexpr std::uint32_t kCityFolded = 0x900000;
constexpr std::uint32_t kCitySecond = 0x800080;
constexpr unsigned kCityFilterBits = 23;
// Bits of a street list held in memory before the whole bytes among them are written out: 1024
// bytes.
constexpr std::size_t kListPieceBits = 8192;

// Cities are gathered here first and written in a second loop, because the width of `reference`
// depends on the final size of MDR20 and a city may refer to an owner that comes later.
struct CityRecord {
  std::uint32_t old = 0, map = 0, index = 0, label = 0, area = 0, flags_byte = 0, mdr42 = 0;
  bool own = false;
  std::uint32_t reference = 0;  // own: the list's offset in MDR20; else the owner's old number
  std::size_t area_entry = 0;   // 1-based, 0 for none
  std::uint32_t source_area = 0;
};

}  // namespace

// Writes MDR20 at `start` and MDR5 directly behind it, returning the bytes of the first and
// setting city_bytes to those of the second. The areas' new street ranges must be linked
// beforehand, as list values are counted from them.
std::uint32_t trimmer_t::write_v2_cities(std::uint32_t start, std::uint32_t& city_bytes) {
  const bool country_mode = m_no_regions;
  bloom_filter_t filter(kCityFilterBits);
  std::vector<std::uint32_t> kept;
  collect_map_records(kept, kListMdr5, 0);
  const MDB_mdr_section_type& s5 = source_section(5);
  const std::uint32_t f5 = s5.flags;
  const std::uint32_t f20 = source_section(20).flags;
  // Without all of these flags the source street lists are not read, list.count stays 0 and MDR20
  // comes out empty.
  const bool range_mode = (f20 & 0x60000) == 0x60000 && (f5 & 0x810) == 0x810 && (f5 & 0x400);
  const std::uint8_t area_width = std::max<std::uint8_t>(byte_width(static_cast<std::uint32_t>(m_area_entries.size())), 1);
  const std::uint32_t size42 = get_u32(m_source_header, 632);
  const bool mdr42 = (f5 & 0x2000) && size42 != 0;
  const std::uint32_t count42 = size42 ? source_section(42).length / size42 : 0;
  // With one MDR42 record or none there is nothing to choose between, so the field takes no bytes.
  const std::uint8_t mdr42_width = mdr42 && count42 > 1 ? std::max<std::uint8_t>(byte_width(count42), 1) : 0;
  std::uint64_t pois = 0;
  for (std::size_t m = 1; m <= m_map_entries.size(); ++m) {
    std::vector<std::uint32_t> list;
    collect_map_records(list, kListMdr11, static_cast<std::uint32_t>(m));
    pois += list.size();
  }
  // The prefix length follows the number of kept MDR11 records, not of cities; the 64-bit sum is
  // capped to fit the 32-bit parameter.
  const unsigned prefix_length = width_for_length(static_cast<std::uint32_t>(std::min<std::uint64_t>(pois, 0xFFFFFFFFu)));
  std::uint32_t flags = (f5 & 3) | 0x10 | 0xC00 | (f5 & 0x200) | (f5 & 0x1000) | (mdr42 ? 0x2000 : 0);
  set_descriptor_flags(m_header, 20, 0x60000);
  m_city_table.clear();
  // Decides whether m_city_table gives a city's new record number or its index within its map. It
  // is read from the new header, so section 11's flags must be settled by now.
  const bool by_record = (descriptor_flags(m_header, 11) & 0x10) != 0;
  std::map<std::uint32_t, std::size_t> entry_of;  // source area number to 1-based entry
  for (std::size_t i = 0; i < m_area_entries.size(); ++i) entry_of.emplace(m_area_entries[i].source_number, i + 1);
  // Country pairs: the partners of each kept country.
  std::multimap<std::uint32_t, std::uint32_t> partners;  // source country to partner's label
  if (country_mode)
    for (std::uint32_t d = 1; d <= source_section(43).count; ++d) {
      std::uint32_t a = 0, b = 0;
      MDR_REQUIRE(MDB_mdr_read_mdr43(&m_directory, d, &a, &b) == MDB_OK);
      // A pair counts when its second country is kept. A dropped first country does no harm, as
      // the lookups below go by the numbers of kept areas.
      const auto other = entry_of.find(b);
      if (other != entry_of.end()) partners.emplace(a, m_area_entries[other->second - 1].country_label);
    }

  const std::vector<std::uint32_t>& streets = country_mode ? m_kept_mdr22 : m_kept_mdr21;
  std::vector<CityRecord> cities;
  cities.reserve(kept.size());
  prefix_index_t index;
  std::vector<std::uint8_t> bits;
  std::size_t byte_at = 0;
  unsigned bit_at = 0;
  std::uint32_t mdr20 = 0, last_percent = 0xFFFFFFFFu;
  // Writes the finished bytes and moves a partly filled one to the front of the buffer, so bit_at
  // stays valid across the call.
  const auto write_whole_bytes = [&] {
    if (byte_at == 0) return;
    write_output(std::int64_t{start} + mdr20, bits.data(), byte_at);
    mdr20 += static_cast<std::uint32_t>(byte_at);
    bits.erase(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(byte_at));
    byte_at = 0;
  };
  char plain[kCityTextSize], folded[kCityTextSize], parent[kCityTextSize], last_prefix[kCityTextSize] = {};
  // Labels are masked to 22 bits, so this start value matches none and the first city's names are
  // read.
  std::uint32_t previous_label = 0xFFFFFFFFu;
  std::size_t previous_area = static_cast<std::size_t>(-1);
  for (std::size_t p = 0; p < kept.size(); ++p) {
    const std::uint32_t old = kept[p];
    MDB_mdr_city_type c{};
    MDR_REQUIRE(MDB_mdr_read_city(&m_directory, &c, old) == MDB_OK);
    const auto map = m_map_renumbering.find(c.map);
    MDR_REQUIRE(map != m_map_renumbering.end());
    const auto number = static_cast<std::uint32_t>(p + 1);
    m_city_table[old] = by_record ? number : c.index;
    CityRecord r;
    r.old = old;
    r.map = map->second;
    // The index flag takes the top bit of the index field: with a two-byte field (f5 & 3 is 1),
    // index 5 with the flag becomes 0x8005.
    r.index = c.index | (c.index_flag ? 1u << (8 * ((f5 & 3) + 1) - 1) : 0u);
    r.label = c.label & 0x3FFFFF;
    r.own = c.principal == old;
    r.reference = c.principal;
    MDR_CHECK(c.value6 <= 63);
    r.flags_byte = (c.value6 & 0x3Fu) | (r.own ? 0x80u : 0u) | (c.second_flag ? 0x40u : 0u);
    r.mdr42 = c.section44;
    r.source_area = c.reference;
    if (f5 & 0x400) {
      const auto at = entry_of.find(c.reference);
      if (at != entry_of.end()) r.area_entry = at->second;
    }
    // A city without a kept area is written with area 1, while area_entry keeps 0 to tell the
    // cases apart.
    r.area = r.area_entry ? static_cast<std::uint32_t>(r.area_entry) : 1;
    const area_entry_t* area = r.area_entry ? &m_area_entries[r.area_entry - 1] : nullptr;
    // The names of a city once per name and area.
    if (r.label != previous_label || r.area_entry != previous_area) {
      MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &c, 1, plain, kCityTextSize, kCityPlain) == MDB_OK);
      MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &c, 1, folded, kCityTextSize, kCityFolded) == MDB_OK);
      plain[kCityTextSize - 1] = folded[kCityTextSize - 1] = 0;
      parent[0] = 0;
      if (area && area->country_label != 0) {
        std::uint32_t label = area->country_label;
        MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &label, 6, parent, kCityTextSize, kCitySecond) == MDB_OK);
        parent[kCityTextSize - 1] = 0;
      }
      filter.add_name(plain, parent);
      // The folded spelling goes into the filter only when it differs, each form paired with the
      // country name, which is empty when unknown.
      if (std::strcmp(plain, folded) != 0) filter.add_name(folded, parent);
      previous_label = r.label;
      previous_area = r.area_entry;
    }
    if (r.own) {
      r.label |= 0x800000;
      if (area) {
        if (country_mode) {
          // emplace keeps the first number stored, so the earliest city wins; a city also stands
          // for the paired countries that have none yet.
          m_first_city_of_country.emplace(area->country_label, number);
          const auto [first, last] = partners.equal_range(area->source_number);
          for (auto it = first; it != last; ++it) m_first_city_of_country.emplace(it->second, number);
        } else {
          m_first_city_of_region.emplace(std::make_pair(area->country_label, area->region_label), number);
        }
      }
      if (!m_no_prefix_tables && prefix_length > 0) {
        if (p == 0 || MDB_srt_strncmp(&m_directory.srt, plain, last_prefix, prefix_length, 0) != 0) {
          prefix_item_t item;
          std::memcpy(item.prefix.data(), plain, strnlen(plain, std::min(prefix_length, 16u)));
          item.record = number;
          index.items.push_back(item);
          std::memcpy(last_prefix, plain, kCityTextSize);
        }
      }
      // Taken before the list is written. A city without streets gets the offset at which the next
      // list starts, which makes its own list empty.
      r.reference = mdr20;
      MDB_mdr_street_list_type list{};
      if (range_mode) MDR_REQUIRE(MDB_mdr_city_street_list(&m_directory, old, &list) == MDB_OK);
      if (list.count != 0) {
        // A city with streets but no kept area to number them in.
        MDR_REQUIRE(area != nullptr);
        // A sharing area numbers its streets in the owner's range. The max keeps the subtraction
        // from wrapping when the owner was dropped; the check after it then refuses that case.
        const area_entry_t& owner =
            area->shared_area ? m_area_entries.at(std::max<std::uint32_t>(area->shared_area_index, 1) - 1) : *area;
        MDR_REQUIRE(area->shared_area == 0 || area->shared_area_index != 0);
        std::uint32_t previous = 0;
        for (std::uint32_t k = 0; k < list.count; ++k) {
          std::uint32_t v = 0;
          MDR_REQUIRE(MDB_mdr_read_list_entry(&m_directory, &v, list.offset, list.length, list.width, k) == MDB_OK);
          const std::uint64_t source_street = std::uint64_t{list.run_first} + v;
          MDR_REQUIRE(source_street <= 0xFFFFFFFFu);
          std::uint32_t renumbered = 0;
          // Streets of dropped maps have no new number and are skipped, and a repeat of the street
          // just before is written once.
          if (streets.empty() || !find_new_number(streets, static_cast<std::uint32_t>(source_street), renumbered)) continue;
          if (k > 0 && renumbered == previous) continue;
          previous = renumbered;
          // The street must lie in the area's kept range.
          MDR_REQUIRE(owner.new_street_count != 0 && renumbered >= owner.new_street_first &&
                      renumbered < owner.new_street_first + owner.new_street_count);
          if (std::size_t{byte_at} * 8 + bit_at + owner.street_bits > kListPieceBits) write_whole_bytes();
          // With a kept range of 6 streets starting at 11, street_bits is 3 and street 14 is
          // stored as 3. A width of 0 is raised to 1, so each street takes up room in the list.
          append_bits(bits, byte_at, bit_at, std::max<unsigned>(owner.street_bits, 1), renumbered - owner.new_street_first);
        }
        // Each list starts on a byte boundary, since MDR5 refers to it by a byte offset; the
        // unused bits of the last byte stay zero.
        if (bit_at != 0) {
          ++byte_at;
          bit_at = 0;
        }
        write_whole_bytes();
      }
      report_if_changed(std::uint64_t{start} + mdr20, last_percent);
    }
    cities.push_back(r);
  }
  if (!index.items.empty()) {
    // The index number goes into the flags from bit 5 up, next to other flags, so few indexes can
    // be registered.
    MDR_REQUIRE(m_prefix_indexes.size() < 7);
    index.flags = prefix_index_flags(static_cast<std::uint32_t>(kept.size()), prefix_length, prefix_length);
    index.kind = 255;
    flags |= register_prefix_index(std::move(index)) << 5;
  }
  set_descriptor_flags(m_header, 5, flags);
  std::uint8_t reference_width = 0;
  // The size of MDR20 is final here, and it sets the width of the reference field in every MDR5
  // record.
  MDR_REQUIRE(MDB_mdr_width_of_count(mdr20, &reference_width) == MDB_OK);

  // The owners' new numbers; a city whose owner was dropped takes the next
  // kept owner of its name.
  std::map<std::uint32_t, std::uint32_t> owner_number;
  for (std::size_t i = 0; i < cities.size(); ++i)
    if (cities[i].own) owner_number.emplace(cities[i].old, static_cast<std::uint32_t>(i + 1));
  std::vector<std::uint8_t> out;
  const unsigned index_width = (f5 & 3) + 1;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    CityRecord& r = cities[i];
    if (!r.own) {
      const auto at = owner_number.find(r.reference);
      if (at != owner_number.end()) {
        r.reference = at->second;
      } else {
        // The dropped owner's name and area, found again among the kept.
        MDB_mdr_city_type dropped{};
        MDR_REQUIRE(MDB_mdr_read_city(&m_directory, &dropped, r.reference) == MDB_OK);
        // Cities stand in the order of `kept`, so this takes the first kept owner with a higher
        // source number and the same label and source area. Finding none is refused rather than
        // written as a dangling number.
        const auto next = std::find_if(cities.begin(), cities.end(), [&](const CityRecord& o) {
          return o.own && o.old > r.reference && (o.label & 0x3FFFFF) == (dropped.label & 0x3FFFFF) &&
                 o.source_area == dropped.reference;
        });
        MDR_REQUIRE(next != cities.end());
        r.reference = static_cast<std::uint32_t>(next - cities.begin() + 1);
      }
    }
    const std::size_t begin = out.size();
    append_le(out, r.map, m_map_number_width);
    append_le(out, r.index, index_width);
    append_le(out, r.label, 3);
    append_le(out, r.reference, reference_width);
    append_le(out, r.area, area_width);
    if (flags & 0x1000) out.push_back(static_cast<std::uint8_t>(r.flags_byte));
    if (mdr42_width) append_le(out, r.mdr42, mdr42_width);
    // All records have the same length, so the first one gives the record size.
    if (i == 0) set_descriptor_record_size(m_header, 5, static_cast<std::uint32_t>(out.size() - begin));
  }
  if (!out.empty()) write_output(std::int64_t{start} + mdr20, out.data(), out.size());
  city_bytes = static_cast<std::uint32_t>(out.size());
  report_progress(std::uint64_t{start} + mdr20 + city_bytes);
  // The filter is appended at the end of the output, so it must follow the MDR5 write. Its bytes
  // are in neither returned size, which is why the caller takes its next position from the end of
  // the file.
  place_filter(filter, 668, "Invalid city Bloom filter mask size");
  return mdr20;
}

}  // namespace mdr
