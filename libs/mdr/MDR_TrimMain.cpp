// The trimmer's entry: construction from the directory, the run of the
// section passes in their fixed order, progress and the clean-up after a
// failure or a cancel.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "glo/GLO_StringConv.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"

namespace mdr {

namespace {

constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

}  // namespace

trimmer_t::trimmer_t(mpl::MapDirectory_t& directory) : trimmer_t(*directory.GetContext()) {}

trimmer_t::trimmer_t(const MDB_mdr_ctx& directory) : m_directory(directory) {
  MDR_CHECK(MDB_file_is_open(m_directory.file));
  m_with_labels = true;
  m_no_prefix_tables = MDB_file_is_open(m_directory.srt.file) && (m_directory.srt.flags & 0x1C00) != 0;
  m_is_version2 = (m_directory.sections[1].flags & 0x2) != 0;
  m_mdr11_flag12 = (m_directory.sections[11].flags & 0x1000) != 0;
  m_no_regions = (m_directory.sections[21].flags & 0x800) != 0;
  m_no_countries = (m_directory.sections[22].flags & 0x800) != 0;
  m_date_source = [](std::tm& now) {
    const std::time_t t = std::time(nullptr);
    return t != static_cast<std::time_t>(-1) && localtime_r(&t, &now) != nullptr;
  };
}

trimmer_t::~trimmer_t() {
  release_containers();
  if (m_output.is_open()) m_output.close();
}

std::uint32_t trimmer_t::percent_done(std::uint64_t bytes) const {
  // In 64 bits: positions above 429,496,729 bytes overflowed 32.
  const std::uint64_t tenth = m_estimated_size / 10;
  MDR_CHECK(tenth != 0);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / 10 * 100 / tenth, 100));
}

void trimmer_t::report_progress(std::uint64_t bytes) {
  if (!m_callback) return;
  // The passes report from running estimates that may run ahead of the
  // bytes written: the bar never steps back.
  m_last_reported = std::max(m_last_reported, percent_done(bytes));
  if (!m_callback(static_cast<std::uint8_t>(m_last_reported), m_callback_context)) throw Abort_t();
}

void trimmer_t::report_if_changed(std::uint64_t position, std::uint32_t& last_percent) {
  if (!m_callback) return;
  const std::uint32_t percent = percent_done(position);
  if (percent == last_percent) return;
  last_percent = percent;
  report_progress(position);
}

void trimmer_t::store_section(unsigned section, std::uint32_t position, std::uint32_t length) {
  set_descriptor_offset(m_header, section, position);
  set_descriptor_length(m_header, section, length);
}

void trimmer_t::pending_sections(std::initializer_list<unsigned> sections, std::uint32_t position, bool report) {
  for (unsigned section : sections) store_section(section, position, 0);
  if (report) report_progress(position);
}

void trimmer_t::release_containers() {
  m_map_renumbering.clear();
  m_map_entries = {};
  m_map_extra_entries = {};
  m_kept_types.clear();
  m_prefix_indexes = {};
  m_area_prefix_blocks = {};
  m_kept_streets = {};
  m_kept_mdr20 = {};
  m_kept_mdr21 = {};
  m_kept_mdr22 = {};
  m_group_starts = {};
  m_group_starts_2 = {};
  m_group_prefix_counts = {};
  m_city_table.clear();
  m_first_city_of_country.clear();
  m_first_city_of_region.clear();
  m_kept_pois = {};
  m_kept_pois_done = false;
  m_type_refs = {};
  m_kept_mdr23 = {};
  m_kept_regions = {};
  m_kept_mdr24 = {};
  m_kept_countries = {};
  m_kept_country_keys = {};
  m_regions_of_country.clear();
  m_region_keys = {};
  release_v2_containers();
}

void trimmer_t::open_output(const std::wstring& path) {
  m_output_path = path;
  m_part_path = glo::ToUtf8(path) + ".part";
  m_output.open(m_part_path, std::ios::out | std::ios::binary | std::ios::trunc);
  MDR_CHECK(m_output.good());
  m_output.close();
  m_output.open(m_part_path, std::ios::in | std::ios::out | std::ios::binary);
  MDR_CHECK(m_output.good());
}

void trimmer_t::close_output() {
  if (!m_output.is_open()) return;
  m_output.flush();
  const bool good = m_output.good();
  m_output.close();
  MDR_REQUIRE(good && !m_output.fail());
}

void trimmer_t::run_passes() {
  std::uint32_t position = kHeaderSize;
  const auto advance = [&](unsigned section, std::uint32_t bytes, bool report) {
    store_section(section, position, bytes);
    position += bytes;
    if (report) report_progress(position);
  };
  // a: the map list
  advance(1, write_map_list(m_selected_maps, position, false), true);
  // b to d: postal codes, streets, street prefix blocks
  advance(6, write_mdr6(position), false);
  advance(7, write_street_section(position, kListMdr7), true);
  advance(8, write_mdr8(position), true);
  // e, for a version-2 source, in place of f to r
  if (m_is_version2) {
    write_v2_sections(position);
  } else {
    run_classic_passes(position);
  }
  run_common_passes(position);
}

void trimmer_t::run_classic_passes(std::uint32_t& position) {
  const auto advance = [&](unsigned section, std::uint32_t bytes, bool report) {
    store_section(section, position, bytes);
    position += bytes;
    if (report) report_progress(position);
  };
  // f to r, for a classic source: cities, streets by city, region and
  // country, the region and country tables, points of interest and their
  // prefixes and type index
  collect_map_records(m_kept_mdr20, kListMdr20, 0);
  advance(5, write_mdr5(position), true);
  advance(20, write_street_section(position, kListMdr20), true);
  // i to k: the regions cut the street list by region into name groups
  if (!m_no_regions) {
    MDR_CHECK(select_regions(false) == MDB_OK);
    m_group_prefix_counts.clear();
    advance(21, write_street_section(position, kListMdr21), false);
  } else {
    store_section(21, position, 0);  // never the source's place
  }
  report_progress(position);
  std::uint32_t first = 0, second = 0;
  write_mdr23_mdr28(position, first, second);
  advance(23, first, false);
  advance(28, second, false);
  advance(27, write_mdr27(position), true);
  // l to o: the countries likewise
  if (!m_no_countries) {
    MDR_CHECK(select_countries(false) == MDB_OK);
    m_group_prefix_counts.clear();
    advance(22, write_street_section(position, kListMdr22), false);
  } else {
    store_section(22, position, 0);
  }
  report_progress(position);
  write_mdr24_mdr29(position, first, second);
  advance(24, first, false);
  advance(29, second, false);
  advance(25, write_mdr25(position), true);
  advance(26, write_mdr26(position), true);
  // p to r: points of interest, their prefix blocks and type index
  advance(11, write_mdr11(position), false);
  position += descriptor_length(m_header, 34);
  report_progress(position);
  advance(12, write_mdr12(position), true);
  write_mdr9_mdr10(position, first, second);
  advance(9, second, false);
  advance(10, first, true);
}

void trimmer_t::run_common_passes(std::uint32_t& position) {
  const auto advance = [&](unsigned section, std::uint32_t bytes, bool report) {
    store_section(section, position, bytes);
    position += bytes;
    if (report) report_progress(position);
  };
  std::uint32_t first = 0, second = 0;
  // s: the type-group index
  write_mdr18_mdr19(position, first, second);
  advance(19, second, false);
  advance(18, first, true);
  // t: the type tables
  constexpr std::pair<unsigned, unsigned> kTypeTables[] = {{0, 2}, {4, 3}, {2, 4}, {3, 32}, {5, 33}};
  for (const auto& [kind, section] : kTypeTables) advance(section, write_type_index(position, kind), false);
  // u: the feature extras
  position += write_mdr39_mdr40(position);
  report_progress(position);
  // v: the whole copies store their own descriptors
  position += copy_mdr30(position);
  position += copy_mdr31(position);
  // w: the prefix indexes
  advance(17, write_prefix_indexes(position), false);
  // x: the address extras
  position += write_mdr41(position);
  report_progress(position);
  // The string at header offset 704 belongs with the version-2 name
  // filters; a source that has one keeps it, moved behind the sections, so
  // that the copied offset never points into other data. (A version-2
  // pass that placed a filter placed it there.)
  if (!m_delimiters_placed) copy_string_at(704, position);
}

void trimmer_t::trim(const std::wstring& path, const std::vector<std::uint32_t>& selected_maps,
                     progress_callback_t callback, void* callback_context) {
  try {
    m_output_path = path;
    m_selected_maps = selected_maps;
    m_estimated_size = estimate_size(m_selected_maps);
    open_output(path);
    m_callback = callback;
    m_callback_context = callback_context;
    m_last_reported = 0;
    report_progress(0);
    prepare_header();
    write_output(0, m_header.data(), kHeaderSize);
    report_progress(kHeaderSize);
    run_passes();
    set_u32(m_header, 660, 0);
    set_u32(m_header, 664, 0);
    write_output(0, m_header.data(), kHeaderSize);
    report_progress(kAllOnes);
    release_containers();
    close_output();
    std::error_code error;
    std::filesystem::rename(m_part_path, std::filesystem::path(path), error);
    MDR_REQUIRE(!error);
  } catch (...) {
    release_containers();
    if (m_output.is_open()) m_output.close();
    if (!m_part_path.empty()) {
      std::error_code ignored;
      std::filesystem::remove(m_part_path, ignored);
    }
    throw;
  }
}

}  // namespace mdr
