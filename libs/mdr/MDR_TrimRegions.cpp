// The region and country side of the trimmed index: the sorted entries of
// the kept maps (MDR23, MDR24), one record per region or country that keeps
// an entry (MDR28, MDR29), and their city and region lists (MDR27, MDR25,
// MDR26). The selections run before the street lists by region and country,
// which the kept regions and countries cut into name groups.

#include <algorithm>
#include <numeric>

#include "mdr/MDR_AreaReaders.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

// A region or country record waiting for the next one.
struct PlaceRecord {
  std::uint32_t sorted = 0, street = 0, cities = 0, regions = 0, prefix = 0;
};

}  // namespace

// --- the selections ---------------------------------------------------------------

int trimmer_t::select_regions(bool /*version2*/) {
  m_kept_regions.clear();
  m_group_starts.clear();
  const std::uint32_t streets = source_section(21).count;
  return select_areas<region_readers_t>(
      &m_directory, source_section(23).count, source_section(28).count,
      [this](std::uint32_t map) { return is_map_kept(map); }, m_kept_mdr23,
      [&](std::uint32_t r, const MDB_mdr_region_type& region, bool kept) {
        // References outside their sections are refused before they are used.
        MDR_REQUIRE(region.street_link <= streets);
        if (!kept) return;
        m_kept_regions.push_back(r);
        m_group_starts.push_back(region.street_link);
      });
}

int trimmer_t::select_countries(bool /*version2*/) {
  m_kept_countries.clear();
  m_group_starts.clear();
  m_group_starts_2.clear();
  const std::uint32_t streets = source_section(22).count;
  const bool second = (source_section(29).flags & 0x200) != 0;
  return select_areas<country_readers_t>(
      &m_directory, source_section(24).count, source_section(29).count,
      [this](std::uint32_t map) { return is_map_kept(map); }, m_kept_mdr24,
      [&](std::uint32_t c, const MDB_mdr_country_type& country, bool kept) {
        MDR_REQUIRE(country.street_link <= streets);
        MDR_REQUIRE(country.second_street_link <= streets);
        if (!kept) return;
        m_kept_countries.push_back(c);
        m_group_starts.push_back(country.street_link);
        if (second) m_group_starts_2.push_back(country.second_street_link);
      });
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

// The fields regions and countries share: a kept area's first kept sorted
// entry and, with `kept_streets`, its first kept street.
template <class Readers>
PlaceRecord KeptPlace(const MDB_mdr_ctx* ctx, std::uint32_t n, const std::vector<std::uint32_t>& kept_sorted,
                      const std::vector<std::uint32_t>* kept_streets, typename Readers::area_t& area) {
  MDR_REQUIRE(Readers::read_area(ctx, &area, n) == MDB_OK);
  PlaceRecord p;
  p.sorted = FirstKeptAtOrAfter(kept_sorted, area.first_map_record);
  MDR_REQUIRE(p.sorted != 0);
  if (kept_streets) p.street = FirstKeptAtOrAfter(*kept_streets, area.street_link);
  return p;
}

// Gives each record with a street list the prefix reference of its street
// group, then takes the list from a record that shares it with the next.
GroupPrefixes LinkStreetGroups(std::vector<PlaceRecord>& records, const std::vector<std::uint32_t>& counts,
                               bool wanted) {
  const GroupPrefixes prefixes = PrefixStarts(counts, wanted);
  const std::vector<std::uint32_t> distinct = DistinctStreets(records);
  for (PlaceRecord& p : records)
    if (p.street && !prefixes.starts.empty())
      p.prefix = prefixes.starts[std::min<std::size_t>(GroupOf(distinct, p.street), prefixes.starts.size() - 1)];
  ReleaseSharedStreetLists(records);
  return prefixes;
}

// The width of each field of a region or country record, in record order;
// a field of width 0 is not written.
struct PlaceWidths {
  std::uint8_t sorted = 0, street = 0, cities = 0, regions = 0, prefix = 0;
  std::uint32_t size() const { return std::uint32_t{sorted} + street + cities + regions + prefix; }
};

std::vector<std::uint8_t> PlaceRecordBytes(const std::vector<PlaceRecord>& records, const PlaceWidths& w) {
  std::vector<std::uint8_t> out;
  for (const PlaceRecord& p : records) {
    append_le(out, p.sorted, w.sorted);
    append_le(out, p.street, w.street);
    append_le(out, p.cities, w.cities);
    append_le(out, p.regions, w.regions);
    append_le(out, p.prefix, w.prefix);
  }
  return out;
}

}  // namespace

// --- regions ---------------------------------------------------------------------

std::uint32_t trimmer_t::write_sorted_areas(unsigned section, const std::vector<std::uint32_t>& kept,
                                            std::uint32_t position) {
  const MDB_mdr_section_type& s = source_section(section);
  MDR_REQUIRE(s.record_size >= m_source_map_number_width);
  set_descriptor_record_size(m_header, section, s.record_size - m_source_map_number_width + m_map_number_width);
  std::vector<std::uint8_t> record(s.record_size), out;
  for (std::uint32_t n : kept) {
    read_source(std::int64_t{s.offset} + std::int64_t{s.record_size} * (n - 1), record.data(), s.record_size);
    const auto map = m_map_renumbering.find(read_le(record.data(), m_source_map_number_width));
    MDR_REQUIRE(map != m_map_renumbering.end());
    append_le(out, map->second, m_map_number_width);
    out.insert(out.end(), record.begin() + m_source_map_number_width, record.end());
  }
  if (!out.empty()) write_output(position, out.data(), out.size());
  return static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_sorted_regions(std::uint32_t position) {
  return write_sorted_areas(23, m_kept_mdr23, position);
}

std::uint32_t trimmer_t::write_sorted_countries(std::uint32_t position) {
  return write_sorted_areas(24, m_kept_mdr24, position);
}

void trimmer_t::write_mdr23_mdr28(std::uint32_t position, std::uint32_t& mdr23_bytes, std::uint32_t& mdr28_bytes) {
  mdr23_bytes = mdr28_bytes = 0;
  m_region_keys.clear();
  m_regions_of_country.clear();
  if (m_no_regions || source_section(28).length == 0) return;
  // MDR23: the kept entries, each with its new map index.
  mdr23_bytes = write_sorted_regions(position);

  // MDR28: one record per kept region.
  const std::uint32_t f = source_section(28).flags;
  std::vector<PlaceRecord> records;
  std::uint32_t city_start = 1, largest_city = 0;
  for (std::size_t i = 0; i < m_kept_regions.size(); ++i) {
    MDB_mdr_region_type region{};
    PlaceRecord p = KeptPlace<region_readers_t>(&m_directory, m_kept_regions[i], m_kept_mdr23,
                                                (f & 2) ? &m_kept_mdr21 : nullptr, region);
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
  const GroupPrefixes prefixes = LinkStreetGroups(records, m_group_prefix_counts, !m_no_prefix_tables);
  const std::uint8_t w21 = byte_width(static_cast<std::uint32_t>(m_kept_mdr21.size()));
  const bool street_field = (f & 2) && w21 != 0;
  PlaceWidths w;
  w.sorted = byte_width(static_cast<std::uint32_t>(m_kept_mdr23.size()));
  w.street = street_field ? w21 : 0;
  w.cities = byte_width(largest_city);
  w.prefix = prefixes.width;
  // Only the fields written here stay announced.
  set_descriptor_flags(m_header, 28, (street_field ? 0x2u : 0u) | (std::uint32_t{prefixes.width} << 3));
  set_descriptor_record_size(m_header, 27, w.cities);
  set_descriptor_record_size(m_header, 28, w.size());
  const std::vector<std::uint8_t> out = PlaceRecordBytes(records, w);
  if (!out.empty()) write_output(std::int64_t{position} + mdr23_bytes, out.data(), out.size());
  mdr28_bytes = static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr27(std::uint32_t position) {
  if (m_no_regions) return 0;
  const unsigned width = descriptor_record_size(m_header, 27);
  std::vector<std::uint8_t> out;
  for (const region_key_t& key : m_region_keys) {
    const auto [first, last] = m_first_city_of_region.equal_range(key);
    MDR_CHECK(first != last);
    for (auto at = first; at != last; ++at) append_le(out, at->second, width);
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
  mdr24_bytes = write_sorted_countries(position);

  const std::uint32_t f = source_section(29).flags;
  std::vector<PlaceRecord> records;
  std::uint32_t city_start = 1, region_start = 1, largest_city = 0, largest_region = 0;
  for (std::uint32_t c : m_kept_countries) {
    MDB_mdr_country_type country{};
    PlaceRecord p = KeptPlace<country_readers_t>(&m_directory, c, m_kept_mdr24, (f & 2) ? &m_kept_mdr22 : nullptr,
                                                 country);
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
  const GroupPrefixes prefixes = LinkStreetGroups(records, m_group_prefix_counts, !m_no_prefix_tables);
  const std::uint8_t w22 = byte_width(static_cast<std::uint32_t>(m_kept_mdr22.size()));
  const bool street_field = (f & 2) && w22 != 0;
  PlaceWidths w;
  w.sorted = byte_width(static_cast<std::uint32_t>(m_kept_mdr24.size()));
  w.street = street_field ? w22 : 0;
  w.cities = byte_width(largest_city);
  w.regions = m_no_regions ? 0 : byte_width(largest_region);
  w.prefix = prefixes.width;
  set_descriptor_flags(m_header, 29, (street_field ? 0x2u : 0u) | (std::uint32_t{prefixes.width} << 4));
  set_descriptor_record_size(m_header, 25, w.cities);
  set_descriptor_record_size(m_header, 26, w.regions);
  set_descriptor_record_size(m_header, 29, w.size());
  const std::vector<std::uint8_t> out = PlaceRecordBytes(records, w);
  if (!out.empty()) write_output(std::int64_t{position} + mdr24_bytes, out.data(), out.size());
  mdr29_bytes = static_cast<std::uint32_t>(out.size());
}

std::uint32_t trimmer_t::write_mdr25(std::uint32_t position) {
  if (m_no_countries) return 0;
  const unsigned width = descriptor_record_size(m_header, 25);
  std::vector<std::uint8_t> out;
  for (std::uint32_t key : m_kept_country_keys) {
    const auto [first, last] = m_first_city_of_country.equal_range(key);
    for (auto at = first; at != last; ++at) append_le(out, at->second, width);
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
