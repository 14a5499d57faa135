// The version-2 pass of the index trimmer: the mode check, the order of the
// sub-passes, the descriptors of the sections the mode leaves empty, and
// where the name filters and the word delimiters go.

#include <algorithm>
#include <bit>

#include "mdr/MDR_BloomFilter.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr unsigned kDelimiterOffsetAt = 704;

// Bytes of a section whose length counts bits.
std::uint32_t BytesOfBits(std::uint32_t bits) { return static_cast<std::uint32_t>((std::uint64_t{bits} + 7) / 8); }

}  // namespace

void trimmer_t::release_v2_containers() {
  m_area_entries = {};
  m_mdr36_renumbering.clear();
  m_kept_mdr35 = {};
  m_kept_mdr37 = {};
  m_kept_mdr38 = {};
}

void trimmer_t::place_filter(const bloom_filter_t& filter, unsigned descriptor_at, const char* invalid_mask_text) {
  const int bits = std::popcount(filter.mask());
  if (bits == 0) throw Exception_t(__FILE__, __LINE__, invalid_mask_text);
  set_u32(m_header, descriptor_at + 8, (get_u32(m_header, descriptor_at + 8) & ~0x1Fu) | static_cast<unsigned>(bits - 1));
  MDR_CHECK(m_output.is_open());
  m_output.seekp(0, std::ios::end);
  const std::streamoff at = m_output.tellp();
  MDR_REQUIRE(at >= 0 && at <= 0xFFFFFFFF);
  const std::uint32_t length = filter.write(m_output);
  MDR_REQUIRE(!m_output.bad() && !m_output.fail());
  set_u32(m_header, descriptor_at, static_cast<std::uint32_t>(at));
  set_u32(m_header, descriptor_at + 4, length);
  if (m_delimiters_placed) return;
  m_delimiters_placed = true;
  const std::uint64_t end = static_cast<std::uint64_t>(at) + length;
  MDR_REQUIRE(end <= 0xFFFFFFFFu);
  // A source that has its own delimiter string keeps it, moved here with
  // the filters (its old offset would point into other data).
  if (get_u32(m_source_header, kDelimiterOffsetAt) != 0) {
    copy_string_at(kDelimiterOffsetAt, static_cast<std::uint32_t>(end));
    return;
  }
  const std::string_view delimiters = bloom_filter_t::kDelimiters;
  if (delimiters.empty()) throw Exception_t(__FILE__, __LINE__, "Invalid Bloom filter word delimiter string");
  std::string bytes(delimiters);
  bytes.push_back('\0');
  write_output(static_cast<std::int64_t>(end), bytes.data(), bytes.size());
  set_u32(m_header, kDelimiterOffsetAt, static_cast<std::uint32_t>(end));
}

void trimmer_t::check_mdr25_width() {
  const std::uint32_t r = descriptor_record_size(m_header, 25);
  // Without city numbers there is nothing the width could misplace.
  if (r == 0 || descriptor_length(m_header, 25) == 0) return;
  MDR_CHECK(r == m_mdr25_city_width);
  const std::uint32_t n = descriptor_length(m_header, 25) / r;
  std::uint64_t pois = 0;
  for (std::size_t m = 1; m <= m_map_entries.size(); ++m) {
    std::vector<std::uint32_t> list;
    collect_map_records(list, kListMdr11, static_cast<std::uint32_t>(m));
    pois += list.size();
  }
  std::uint8_t w = 0;
  MDR_REQUIRE(MDB_mdr_width_of_count(std::max<std::uint64_t>(n, pois), &w) == MDB_OK);
  MDR_REQUIRE(w == r);
}

void trimmer_t::write_v2_sections(std::uint32_t& pos) {
  // Exactly one of the two modes.
  MDR_REQUIRE(m_no_regions != m_no_countries);
  const bool country_mode = m_no_regions;
  m_delimiters_placed = false;
  m_group_starts.clear();
  m_group_starts_2.clear();
  m_area_entries.clear();
  store_section(26, pos, 0);
  const auto bits_section = [&](unsigned section, std::uint32_t bits, bool report) {
    store_section(section, pos, bits);
    pos += BytesOfBits(bits);
    if (report) report_progress(pos);
  };
  const auto section = [&](unsigned n, std::uint32_t bytes, bool report) {
    store_section(n, pos, bytes);
    pos += bytes;
    if (report) report_progress(pos);
  };
  if (country_mode) {
    pending_sections({23, 28, 21, 27}, pos, false);
    set_descriptor_record_size(m_header, 21, 0);
    MDR_REQUIRE(select_countries(true) == MDB_OK);
    for (std::uint32_t country : m_kept_countries) add_area_entry(country);
    m_kept_mdr22.clear();
    m_group_prefix_counts.clear();
    section(22, write_street_section(pos, kListMdr22), true);
  } else {
    pending_sections({24, 29, 22, 25}, pos, false);
    set_descriptor_record_size(m_header, 22, 0);
    MDR_REQUIRE(select_regions(true) == MDB_OK);
    for (std::uint32_t region : m_kept_regions) add_area_entry(region);
    m_kept_mdr21.clear();
    m_group_prefix_counts.clear();
    section(21, write_street_section(pos, kListMdr21), true);
  }
  bits_section(36, write_mdr36(pos), false);
  bits_section(35, write_mdr35(pos), true);
  bits_section(38, write_mdr38(pos), true);
  bits_section(37, write_mdr37(pos), true);
  m_kept_mdr35 = {};
  link_area_ranges();
  build_area_prefix_tables();
  // The cities with their street lists, then the areas and the cities by
  // area.
  std::uint32_t city_bytes = 0;
  const std::uint32_t street_lists = write_v2_cities(pos, city_bytes);
  store_section(20, pos, street_lists);
  set_descriptor_record_size(m_header, 20, 0);
  store_section(5, pos + street_lists, city_bytes);
  m_output.seekp(0, std::ios::end);
  pos = static_cast<std::uint32_t>(m_output.tellp());
  report_progress(pos);
  // The areas with their name filter, then the cities by area.
  std::uint32_t sorted = 0, records = 0;
  if (country_mode) {
    write_v2_countries(pos, sorted, records);
    store_section(24, pos, sorted);
    store_section(29, pos + sorted, records);
  } else {
    write_v2_regions(pos, sorted, records);
    store_section(23, pos, sorted);
    store_section(28, pos + sorted, records);
  }
  m_output.seekp(0, std::ios::end);
  pos = static_cast<std::uint32_t>(m_output.tellp());
  report_progress(pos);
  if (country_mode) {
    section(25, write_mdr25(pos), true);
    check_mdr25_width();
  } else {
    section(27, write_mdr27(pos), true);
  }
  // The points of interest.
  write_v2_pois(pos);
  report_progress(pos);
  if (country_mode) {
    section(43, write_mdr43(pos), true);
  } else {
    // State mode writes no MDR43; a source's one would point into other
    // data.
    store_section(43, pos, 0);
  }
  release_v2_containers();
  pos += copy_header_string(pos);
  report_progress(pos);
  pos += copy_mdr42(pos);
  report_progress(pos);
}

}  // namespace mdr
