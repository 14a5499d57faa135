// The region and country side of the trimmed index: the sorted entries of
// the kept maps (MDR23, MDR24), one record per region or country that keeps
// an entry (MDR28, MDR29), and their city and region lists (MDR27, MDR25,
// MDR26). The selections run before the street lists by region and country,
// which the kept regions and countries cut into name groups.

#include <algorithm>
#include <numeric>

#include "mdr/MDR_Trimmer.h"

namespace mdr {

namespace {

// A region or country record waiting for the next one.
struct PlaceRecord {
  std::uint32_t sorted = 0, street = 0, cities = 0, regions = 0, prefix = 0;
};

}  // namespace

// --- the selections ---------------------------------------------------------------

int trimmer_t::select_regions(bool /*version2*/) {
  m_kept_mdr23.clear();
  m_kept_regions.clear();
  m_group_starts.clear();
  const std::uint32_t sorted = source_section(23).count, regions = source_section(28).count;
  for (std::uint32_t n = 1; n <= sorted; ++n) {
    MDB_mdr_map_region_type entry{};
    if (int st = MDB_mdr_read_sorted_region(&m_directory, &entry, n)) return st;
    if (is_map_kept(entry.map)) m_kept_mdr23.push_back(n);
  }
  MDB_mdr_region_type region{}, next{};
  if (regions != 0)
    if (int st = MDB_mdr_read_region(&m_directory, &region, 1)) return st;
  for (std::uint32_t r = 1; r <= regions; ++r) {
    std::uint32_t end = sorted + 1;
    if (r < regions) {
      if (int st = MDB_mdr_read_region(&m_directory, &next, r + 1)) return st;
      end = next.first_map_record;
    }
    // References outside their sections are refused before they are used.
    MDR_REQUIRE(region.first_map_record >= 1 && region.first_map_record <= sorted + 1 && end <= sorted + 1);
    MDR_REQUIRE(region.street_link <= source_section(21).count);
    const auto at = std::lower_bound(m_kept_mdr23.begin(), m_kept_mdr23.end(), region.first_map_record);
    if (at != m_kept_mdr23.end() && *at < end) {
      m_kept_regions.push_back(r);
      m_group_starts.push_back(region.street_link);
    }
    region = next;
  }
  return MDB_OK;
}

int trimmer_t::select_countries(bool /*version2*/) {
  m_kept_mdr24.clear();
  m_kept_countries.clear();
  m_group_starts.clear();
  m_group_starts_2.clear();
  const std::uint32_t sorted = source_section(24).count, countries = source_section(29).count;
  const bool second = (source_section(29).flags & 0x200) != 0;
  for (std::uint32_t n = 1; n <= sorted; ++n) {
    MDB_mdr_map_country_type entry{};
    if (int st = MDB_mdr_read_sorted_country(&m_directory, &entry, n)) return st;
    if (is_map_kept(entry.map)) m_kept_mdr24.push_back(n);
  }
  MDB_mdr_country_type country{}, next{};
  if (countries != 0)
    if (int st = MDB_mdr_read_country(&m_directory, &country, 1)) return st;
  for (std::uint32_t c = 1; c <= countries; ++c) {
    std::uint32_t end = sorted + 1;
    if (c < countries) {
      if (int st = MDB_mdr_read_country(&m_directory, &next, c + 1)) return st;
      end = next.first_map_record;
    }
    MDR_REQUIRE(country.first_map_record >= 1 && country.first_map_record <= sorted + 1 && end <= sorted + 1);
    MDR_REQUIRE(country.street_link <= source_section(22).count);
    MDR_REQUIRE(country.second_street_link <= source_section(22).count);
    const auto at = std::lower_bound(m_kept_mdr24.begin(), m_kept_mdr24.end(), country.first_map_record);
    if (at != m_kept_mdr24.end() && *at < end) {
      m_kept_countries.push_back(c);
      m_group_starts.push_back(country.street_link);
      if (second) m_group_starts_2.push_back(country.second_street_link);
    }
    country = next;
  }
  return MDB_OK;
}

// --- keys ---------------------------------------------------------------------------

trimmer_t::region_key_t trimmer_t::region_key(std::uint32_t sorted_region) {
  MDB_mdr_map_region_type entry{};
  MDR_REQUIRE(MDB_mdr_read_sorted_region(&m_directory, &entry, sorted_region) == MDB_OK);
  // The keys the city pass stored: the country's and the region's names.
  MDR_REQUIRE(entry.region != 0 && entry.region < 0x4000);
  std::uint32_t own = 0, region = 0, country = 0;
  MDR_CHECK(MDB_mdr_get_name_ref(&m_directory, entry.map, entry.region, &own, &region, &country, 0) == MDB_OK);
  return {country, region};
}

std::uint32_t trimmer_t::country_key(std::uint32_t sorted_country) {
  MDB_mdr_map_country_type entry{};
  MDR_REQUIRE(MDB_mdr_read_sorted_country(&m_directory, &entry, sorted_country) == MDB_OK);
  MDR_REQUIRE(entry.country != 0 && entry.country < 0x4000);
  std::uint32_t own = 0, city = 0, country = 0;
  MDR_CHECK(MDB_mdr_get_name_ref(&m_directory, entry.map, 0x4000u | entry.country, &own, &city, &country, 0) ==
            MDB_OK);
  return country;
}

namespace {

// The 1-based position of the first kept record at or after `old` (0 when
// none is left, or for 0).
std::uint32_t FirstKeptAtOrAfter(const std::vector<std::uint32_t>& kept, std::uint32_t old) {
  if (old == 0) return 0;
  const auto at = std::lower_bound(kept.begin(), kept.end(), old);
  return at == kept.end() ? 0 : static_cast<std::uint32_t>(at - kept.begin() + 1);
}

// The prefix reference of each street group: 1 + the prefix entries of all
// groups before it; and its width (of the last group's start).
struct GroupPrefixes {
  std::vector<std::uint32_t> starts;
  std::uint8_t width = 0;
};
GroupPrefixes PrefixStarts(const std::vector<std::uint32_t>& counts, bool wanted) {
  GroupPrefixes g;
  if (!wanted || counts.empty()) return g;
  std::uint32_t sum = 1;
  for (std::uint32_t c : counts) {
    g.starts.push_back(sum);
    sum += c;
  }
  g.width = byte_width(g.starts.back());
  // The flags word has two bits for the width.
  MDR_REQUIRE(g.width <= 3);
  return g;
}

// The group of each street-list reference: groups start at the distinct
// references in order, after a leading group of records before the first.
std::uint32_t GroupOf(const std::vector<std::uint32_t>& distinct, std::uint32_t reference) {
  const auto at = std::lower_bound(distinct.begin(), distinct.end(), reference);
  const bool leading = !distinct.empty() && distinct.front() > 1;
  return static_cast<std::uint32_t>(at - distinct.begin()) + (leading ? 1 : 0);
}

// Records wait one step: one whose street-list reference is the next one's
// owns no streets.
void ReleaseSharedStreetLists(std::vector<PlaceRecord>& records) {
  for (std::size_t i = 0; i + 1 < records.size(); ++i)
    if (records[i].street != 0 && records[i].street == records[i + 1].street) records[i].street = records[i].prefix = 0;
}

std::vector<std::uint32_t> DistinctStreets(const std::vector<PlaceRecord>& records) {
  std::vector<std::uint32_t> d;
  for (const PlaceRecord& r : records)
    if (r.street) d.push_back(r.street);
  std::sort(d.begin(), d.end());
  d.erase(std::unique(d.begin(), d.end()), d.end());
  return d;
}

}  // namespace

// --- regions ---------------------------------------------------------------------

void trimmer_t::write_mdr23_mdr28(std::uint32_t position, std::uint32_t& mdr23_bytes, std::uint32_t& mdr28_bytes) {
  mdr23_bytes = mdr28_bytes = 0;
  m_region_keys.clear();
  m_regions_of_country.clear();
  if (m_no_regions || source_section(28).length == 0) return;
  // MDR23: the kept entries, each with its new map index.
  const MDB_mdr_section_type& s23 = source_section(23);
  MDR_REQUIRE(s23.record_size >= m_source_map_number_width);
  set_descriptor_record_size(m_header, 23, s23.record_size - m_source_map_number_width + m_map_number_width);
  std::vector<std::uint8_t> record(s23.record_size), out;
  for (std::uint32_t n : m_kept_mdr23) {
    read_source(std::int64_t{s23.offset} + std::int64_t{s23.record_size} * (n - 1), record.data(), s23.record_size);
    const auto map = m_map_renumbering.find(read_le(record.data(), m_source_map_number_width));
    MDR_REQUIRE(map != m_map_renumbering.end());
    append_le(out, map->second, m_map_number_width);
    out.insert(out.end(), record.begin() + m_source_map_number_width, record.end());
  }
  if (!out.empty()) write_output(position, out.data(), out.size());
  mdr23_bytes = static_cast<std::uint32_t>(out.size());
  out.clear();

  // MDR28: one record per kept region.
  const std::uint32_t f = source_section(28).flags;
  std::vector<PlaceRecord> records;
  std::uint32_t city_start = 1, largest_city = 0;
  for (std::size_t i = 0; i < m_kept_regions.size(); ++i) {
    MDB_mdr_region_type region{};
    MDR_REQUIRE(MDB_mdr_read_region(&m_directory, &region, m_kept_regions[i]) == MDB_OK);
    PlaceRecord p;
    p.sorted = FirstKeptAtOrAfter(m_kept_mdr23, region.first_map_record);
    MDR_REQUIRE(p.sorted != 0);
    if (f & 2) p.street = FirstKeptAtOrAfter(m_kept_mdr21, region.street_link);
    const region_key_t key = region_key(m_kept_mdr23[p.sorted - 1]);
    const auto cities = m_first_city_of_region.find(key);
    const bool says_cities = !(f & 4) || region.first_city != 0;
    if (cities != m_first_city_of_region.end() && says_cities) {
      p.cities = city_start++;
      largest_city = std::max(largest_city, cities->second);
      m_region_keys.push_back(key);
    }
    if (!m_no_countries) m_regions_of_country.emplace(key.first, static_cast<std::uint32_t>(i + 1));
    records.push_back(p);
  }
  const GroupPrefixes prefixes = PrefixStarts(m_group_prefix_counts, !m_no_prefix_tables);
  const std::vector<std::uint32_t> distinct = DistinctStreets(records);
  for (PlaceRecord& p : records)
    if (p.street && !prefixes.starts.empty())
      p.prefix = prefixes.starts[std::min<std::size_t>(GroupOf(distinct, p.street), prefixes.starts.size() - 1)];
  ReleaseSharedStreetLists(records);
  const std::uint8_t a23 = byte_width(static_cast<std::uint32_t>(m_kept_mdr23.size()));
  const std::uint8_t w21 = byte_width(static_cast<std::uint32_t>(m_kept_mdr21.size()));
  const std::uint8_t w27 = byte_width(largest_city);
  const bool street_field = (f & 2) && w21 != 0;
  // Only the fields written here stay announced.
  set_descriptor_flags(m_header, 28, (street_field ? 0x2u : 0u) | (std::uint32_t{prefixes.width} << 3));
  set_descriptor_record_size(m_header, 27, w27);
  for (const PlaceRecord& p : records) {
    append_le(out, p.sorted, a23);
    if (street_field) append_le(out, p.street, w21);
    append_le(out, p.cities, w27);
    append_le(out, p.prefix, prefixes.width);
  }
  set_descriptor_record_size(m_header, 28, a23 + (street_field ? w21 : 0u) + w27 + prefixes.width);
  if (!out.empty()) write_output(std::int64_t{position} + mdr23_bytes, out.data(), out.size());
  mdr28_bytes = static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr27(std::uint32_t position) {
  if (m_no_regions) return 0;
  const unsigned width = descriptor_record_size(m_header, 27);
  std::vector<std::uint8_t> out;
  for (const region_key_t& key : m_region_keys) {
    const auto at = m_first_city_of_region.find(key);
    MDR_CHECK(at != m_first_city_of_region.end());
    append_le(out, at->second, width);
  }
  set_descriptor_flags(m_header, 28, descriptor_flags(m_header, 28) | 4);
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

// --- countries -------------------------------------------------------------------

void trimmer_t::write_mdr24_mdr29(std::uint32_t position, std::uint32_t& mdr24_bytes, std::uint32_t& mdr29_bytes) {
  mdr24_bytes = mdr29_bytes = 0;
  m_kept_country_keys.clear();
  if (m_no_countries || source_section(29).length == 0) return;
  const MDB_mdr_section_type& s24 = source_section(24);
  MDR_REQUIRE(s24.record_size >= m_source_map_number_width);
  set_descriptor_record_size(m_header, 24, s24.record_size - m_source_map_number_width + m_map_number_width);
  std::vector<std::uint8_t> record(s24.record_size), out;
  for (std::uint32_t n : m_kept_mdr24) {
    read_source(std::int64_t{s24.offset} + std::int64_t{s24.record_size} * (n - 1), record.data(), s24.record_size);
    const auto map = m_map_renumbering.find(read_le(record.data(), m_source_map_number_width));
    MDR_REQUIRE(map != m_map_renumbering.end());
    append_le(out, map->second, m_map_number_width);
    out.insert(out.end(), record.begin() + m_source_map_number_width, record.end());
  }
  if (!out.empty()) write_output(position, out.data(), out.size());
  mdr24_bytes = static_cast<std::uint32_t>(out.size());
  out.clear();

  const std::uint32_t f = source_section(29).flags;
  std::vector<PlaceRecord> records;
  std::uint32_t city_start = 1, region_start = 1, largest_city = 0, largest_region = 0;
  for (std::uint32_t c : m_kept_countries) {
    MDB_mdr_country_type country{};
    MDR_REQUIRE(MDB_mdr_read_country(&m_directory, &country, c) == MDB_OK);
    PlaceRecord p;
    p.sorted = FirstKeptAtOrAfter(m_kept_mdr24, country.first_map_record);
    MDR_REQUIRE(p.sorted != 0);
    if (f & 2) p.street = FirstKeptAtOrAfter(m_kept_mdr22, country.street_link);
    const std::uint32_t key = country_key(m_kept_mdr24[p.sorted - 1]);
    m_kept_country_keys.push_back(key);
    const auto cities = m_first_city_of_country.find(key);
    if (cities != m_first_city_of_country.end()) {
      p.cities = city_start++;
      largest_city = std::max(largest_city, cities->second);
    }
    if (!m_no_regions) {
      const auto [first, last] = m_regions_of_country.equal_range(key);
      if (first != last) {
        p.regions = region_start;
        for (auto it = first; it != last; ++it, ++region_start) largest_region = std::max(largest_region, it->second);
      }
    }
    records.push_back(p);
  }
  const GroupPrefixes prefixes = PrefixStarts(m_group_prefix_counts, !m_no_prefix_tables);
  const std::vector<std::uint32_t> distinct = DistinctStreets(records);
  for (PlaceRecord& p : records)
    if (p.street && !prefixes.starts.empty())
      p.prefix = prefixes.starts[std::min<std::size_t>(GroupOf(distinct, p.street), prefixes.starts.size() - 1)];
  ReleaseSharedStreetLists(records);
  const std::uint8_t a24 = byte_width(static_cast<std::uint32_t>(m_kept_mdr24.size()));
  const std::uint8_t w22 = byte_width(static_cast<std::uint32_t>(m_kept_mdr22.size()));
  const std::uint8_t w25 = byte_width(largest_city);
  const std::uint8_t w26 = m_no_regions ? 0 : byte_width(largest_region);
  const bool street_field = (f & 2) && w22 != 0;
  set_descriptor_flags(m_header, 29, (street_field ? 0x2u : 0u) | (std::uint32_t{prefixes.width} << 4));
  set_descriptor_record_size(m_header, 25, w25);
  set_descriptor_record_size(m_header, 26, w26);
  for (const PlaceRecord& p : records) {
    append_le(out, p.sorted, a24);
    if (street_field) append_le(out, p.street, w22);
    append_le(out, p.cities, w25);
    if (!m_no_regions) append_le(out, p.regions, w26);
    append_le(out, p.prefix, prefixes.width);
  }
  set_descriptor_record_size(m_header, 29,
                             a24 + (street_field ? w22 : 0u) + w25 + (m_no_regions ? 0u : w26) + prefixes.width);
  if (!out.empty()) write_output(std::int64_t{position} + mdr24_bytes, out.data(), out.size());
  mdr29_bytes = static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr25(std::uint32_t position) {
  if (m_no_countries) return 0;
  const unsigned width = descriptor_record_size(m_header, 25);
  std::vector<std::uint8_t> out;
  for (std::uint32_t key : m_kept_country_keys) {
    const auto at = m_first_city_of_country.find(key);
    if (at != m_first_city_of_country.end()) append_le(out, at->second, width);
  }
  set_descriptor_flags(m_header, 29, descriptor_flags(m_header, 29) | 4);
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr26(std::uint32_t position) {
  if (m_no_countries || m_no_regions) return 0;
  const unsigned width = descriptor_record_size(m_header, 26);
  std::vector<std::uint8_t> out;
  for (std::uint32_t key : m_kept_country_keys) {
    const auto [first, last] = m_regions_of_country.equal_range(key);
    for (auto it = first; it != last; ++it) append_le(out, it->second, width);
  }
  set_descriptor_flags(m_header, 29, descriptor_flags(m_header, 29) | 8);
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

}  // namespace mdr
