#pragma once
// The search-index trimmer of map sets: a copy of a product's search index
// (MDR) that indexes only the selected maps, written section by section
// with maps and records renumbered so that the copy stands on its own. The
// source is read through the map engine's directory reader; the copy is
// written beside the output path and renamed over it when whole.
//
// Every section pass is an operation of the trimmer and shares its work
// containers.

#include <array>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mdr/MDR_Exception.h"
#include "mdr/MDR_Layout.h"
#include "mdr/MDR_Utilities.h"
#include "mpl/MDB_pub_mdr.h"

namespace mpl {
class MapDirectory_t;
}

namespace mdr {

// Percent done (0-100) and the caller's context; false asks to stop.
using progress_callback_t = bool (*)(unsigned percent, void* context);
// The local time of writing; false when it cannot be told.
using date_source_t = std::function<bool(std::tm&)>;

// The list kinds of the per-map record lists.
enum : unsigned {
  kListMdr11 = 0,
  kListMdr10 = 1,
  kListMdr7 = 2,
  kListMdr5 = 3,
  kListMdr6 = 4,
  kListMdr20 = 5,
  kListMdr21 = 6,
  kListMdr22 = 7,
  kListMdr35 = 8,
  kListKinds = 9,
};

inline constexpr unsigned kSubHeaderSize = 70;
inline constexpr unsigned kSecondBlockSize = 10;

// A kept map: its 1-based place in the source MDR1, where its sub-header
// starts and the sub-header's first 70 bytes (zeros after a shorter one).
struct map_entry_t {
  std::uint32_t old_index = 0;
  std::uint32_t sub_header_offset = 0;
  std::array<std::uint8_t, kSubHeaderSize> sub_header{};
};
// The map's second block: where it starts and its first 10 bytes (all zero
// when the source MDR1 records are shorter than 12 bytes).
struct extra_map_entry_t {
  std::uint32_t zero = 0;
  std::uint32_t offset = 0;
  std::array<std::uint8_t, kSecondBlockSize> block{};
};

// A street record about to be written.
struct street_item_t {
  std::uint32_t map = 0;    // the new map index
  std::uint32_t label = 0;  // the 3-byte label word
  std::uint8_t name_offset = 0;
  std::uint32_t partial = 0;
  std::uint32_t exact_number = 0;
};

// One prefix of a prefix index: 16 prefix bytes and the new number of the
// first record that carries it.
struct prefix_item_t {
  std::array<std::uint8_t, 16> prefix{};
  std::uint32_t record = 0;
};
// A prefix index registered by a pass: the plain form (flags bit 0) or the
// split form, whose items come in one block per area.
struct prefix_index_t {
  std::uint16_t flags = 0;
  std::uint16_t second = 0;
  std::uint8_t kind = 0;  // split form: the list kind of the street section
  std::vector<prefix_item_t> items;
};
// Where an area's block of a split prefix index lies among its records.
struct area_prefix_block_t {
  std::uint32_t prefix_length = 0;
  std::uint32_t prefix_offset = 0;
  std::uint32_t number_width = 0;
};

class trimmer_t {
 public:
  // Takes the directory's engine context whole (the source file stays the
  // directory's). A context without an open file fails the check.
  explicit trimmer_t(mpl::MapDirectory_t& directory);
  explicit trimmer_t(const MDB_mdr_ctx& directory);
  ~trimmer_t();
  trimmer_t(const trimmer_t&) = delete;
  trimmer_t& operator=(const trimmer_t&) = delete;

  // Writes the trimmed index of the selected maps (MDR1 map numbers, each
  // once) to `path`. Failures raise; the partly written file is removed.
  void trim(const std::wstring& path, const std::vector<std::uint32_t>& selected_maps,
            progress_callback_t callback, void* callback_context);
  // The expected size of the trimmed index in bytes; reads the source
  // header and the kept maps' sub-headers.
  std::uint32_t estimate_size(const std::vector<std::uint32_t>& selected_maps);

  // Tests fix the time stamp of the written header.
  void set_date_source(date_source_t source) { m_date_source = std::move(source); }

  // --- progress
  std::uint32_t percent_done(std::uint64_t bytes) const;
  void report_progress(std::uint64_t bytes);

  // --- the header
  void read_source_header();
  void prepare_header();
  const header_image_t& source_header() const { return m_source_header; }
  const header_image_t& header() const { return m_header; }
  header_image_t& header() { return m_header; }
  // Offset and length of MDRn in the written header.
  void store_section(unsigned section, std::uint32_t position, std::uint32_t length);

  // --- the map list and the per-map record lists
  std::uint32_t write_map_list(const std::vector<std::uint32_t>& selected_maps, std::uint32_t position,
                               bool estimate_only);
  void collect_map_records(std::vector<std::uint32_t>& out, unsigned kind, std::uint32_t map);
  void compute_list_widths();
  bool is_map_kept(std::uint32_t old_index) const { return m_map_renumbering.count(old_index) != 0; }
  std::uint8_t map_number_width() const { return m_map_number_width; }
  std::uint8_t source_map_number_width() const { return m_source_map_number_width; }
  const std::map<std::uint32_t, std::uint32_t>& map_renumbering() const { return m_map_renumbering; }
  const std::vector<map_entry_t>& map_entries() const { return m_map_entries; }
  const std::vector<extra_map_entry_t>& map_extra_entries() const { return m_map_extra_entries; }

  // --- prefix indexes (MDR17)
  // Returns the entry's number (1-based).
  std::uint32_t register_prefix_index(prefix_index_t entry);
  std::uint32_t write_prefix_indexes(std::uint32_t position);
  std::uint32_t write_split_prefix_index(std::uint32_t position, std::uint32_t entry);
  std::vector<area_prefix_block_t>& area_prefix_blocks() { return m_area_prefix_blocks; }
  void set_split_prefix_total(std::uint32_t total) { m_split_prefix_total = total; }

  // --- reading and writing
  // At `offset` (-1: where the previous read ended).
  void read_source(std::int64_t offset, void* buffer, std::uint32_t length);
  // At `offset` (negative: where the previous write ended).
  void write_output(std::int64_t offset, const void* buffer, std::size_t length);
  void patch_byte_bits(std::uint32_t offset, unsigned shift, std::uint32_t value, unsigned count);
  void patch_bits(std::uint32_t offset, unsigned shift, const std::uint8_t* value, unsigned count);
  std::uint32_t copy_source_block(std::uint32_t source_offset, std::uint32_t length, std::uint32_t output_offset);
  // Opens the output (step 3 of a trim) and closes it.
  void open_output(const std::wstring& path);
  void close_output();

  // --- whole-section copies and type tables
  std::uint32_t copy_mdr30(std::uint32_t position);
  std::uint32_t copy_mdr31(std::uint32_t position);
  std::uint32_t copy_mdr42(std::uint32_t position);
  std::uint32_t copy_header_string(std::uint32_t position);
  std::uint32_t write_type_index(std::uint32_t position, unsigned kind);
  std::set<type_key_t>& kept_types() { return m_kept_types; }

  // --- street records
  int read_street_record(MDB_mdr_street_type& record, std::uint32_t number, unsigned kind) const;
  std::uint32_t write_street_records(const std::vector<street_item_t>& items, std::uint32_t position,
                                     unsigned partial_width);

  // --- the address passes: streets, cities, postal codes, street prefix
  // blocks and the address extras; each returns the bytes it wrote.
  std::uint32_t write_street_section(std::uint32_t position, unsigned kind);
  // 0, or the failed engine read's status (width and shift then 0; 1 when
  // the values would need more than 32 bits).
  int measure_partial_names(unsigned& width, unsigned& shift, std::uint64_t& estimate);
  // Where a street section's name groups start: the old record number of
  // the group's first record, and the list index it came from.
  struct group_bound_t {
    bool has = false;
    std::uint32_t value = 0;
    std::size_t index = 0;
  };
  std::uint32_t copy_street_section(std::uint32_t position, unsigned kind, const std::vector<std::uint32_t>& kept,
                                    group_bound_t bound, bool name_offset, bool reference);
  std::uint32_t write_mdr5(std::uint32_t position);
  struct city_item_t {
    std::uint32_t map = 0, index = 0, label = 0, reference = 0;
  };
  std::uint32_t write_city_records(const std::vector<city_item_t>& cities, std::int64_t position,
                                   unsigned index_width);
  std::uint32_t write_mdr6(std::uint32_t position);
  std::uint32_t write_mdr8(std::uint32_t position);
  std::uint32_t write_mdr41(std::uint32_t position);
  using item_renumbering_t = std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>;
  std::uint32_t write_mdr41_block(std::uint32_t position, std::uint32_t record, std::array<std::uint8_t, 20>& head,
                                  item_renumbering_t& renumbering);

  // The work containers of the address passes.
  std::vector<std::uint32_t>& kept_streets() { return m_kept_streets; }
  std::vector<std::uint32_t>& kept_mdr20() { return m_kept_mdr20; }
  std::vector<std::uint32_t>& group_starts() { return m_group_starts; }
  std::vector<std::uint32_t>& group_starts_2() { return m_group_starts_2; }
  std::vector<std::uint32_t>& group_prefix_counts() { return m_group_prefix_counts; }
  const std::map<std::uint32_t, std::uint32_t>& city_table() const { return m_city_table; }
  const std::map<std::uint32_t, std::uint32_t>& first_city_of_country() const { return m_first_city_of_country; }
  const std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t>& first_city_of_region() const {
    return m_first_city_of_region;
  }
  const std::vector<prefix_index_t>& prefix_indexes() const { return m_prefix_indexes; }

  // --- estimate inputs
  const std::array<std::uint32_t, 8>& list_total() const { return m_list_total; }
  double kept_fraction() const { return m_kept_fraction; }
  bool is_version2() const { return m_is_version2; }
  bool no_regions() const { return m_no_regions; }
  bool no_countries() const { return m_no_countries; }
  bool no_prefix_tables() const { return m_no_prefix_tables; }
  std::uint8_t string_offset_width() const { return m_string_offset_width; }

  // --- points of interest, their prefix blocks and type indexes, the
  // feature extras, regions and countries; each returns the bytes it wrote.
  // The prefix blocks over a kept list (MDR8 over streets, MDR12 over
  // points of interest).
  std::uint32_t write_prefix_blocks(unsigned section, const std::vector<std::uint32_t>& kept,
                                    std::uint32_t position);
  // MDR11, then MDR34 behind it (stored here, not counted).
  std::uint32_t write_mdr11(std::uint32_t position);
  std::uint32_t write_mdr12(std::uint32_t position);
  std::uint32_t new_city_number(std::uint32_t old_city) const;
  // MDR9 at the position, MDR10 behind it.
  void write_mdr9_mdr10(std::uint32_t position, std::uint32_t& mdr10_bytes, std::uint32_t& mdr9_bytes);
  // MDR19 at the position, MDR18 behind it.
  void write_mdr18_mdr19(std::uint32_t position, std::uint32_t& mdr18_bytes, std::uint32_t& mdr19_bytes);
  // MDR39 and MDR40 with their descriptors; both sections' bytes.
  std::uint32_t write_mdr39_mdr40(std::uint32_t position);
  // 0 or the engine's status.
  int select_regions(bool version2);
  int select_countries(bool version2);
  void write_mdr23_mdr28(std::uint32_t position, std::uint32_t& mdr23_bytes, std::uint32_t& mdr28_bytes);
  void write_mdr24_mdr29(std::uint32_t position, std::uint32_t& mdr24_bytes, std::uint32_t& mdr29_bytes);
  std::uint32_t write_mdr27(std::uint32_t position);
  std::uint32_t write_mdr25(std::uint32_t position);
  std::uint32_t write_mdr26(std::uint32_t position);
  // The kept MDR11 records, collected on first use.
  const std::vector<std::uint32_t>& kept_pois();
  std::vector<std::uint32_t>& kept_mdr23() { return m_kept_mdr23; }
  std::vector<std::uint32_t>& kept_regions() { return m_kept_regions; }
  std::vector<std::uint32_t>& kept_mdr24() { return m_kept_mdr24; }
  std::vector<std::uint32_t>& kept_countries() { return m_kept_countries; }

 private:
  friend struct trimmer_probe_t;  // tests look at the work containers

  const MDB_mdr_section_type& source_section(unsigned section) const;
  std::uint64_t source_size() const;
  // The source bytes [offset, offset + length) must lie in the file.
  void require_in_source(std::uint64_t offset, std::uint64_t length) const;
  std::uint32_t copy_long_section(unsigned section, std::uint32_t position);
  // The zero-terminated string whose offset the source header holds at
  // `header_offset`, copied to the position (0 stays 0).
  std::uint32_t copy_string_at(unsigned header_offset, std::uint32_t position);
  // Reports when the rounded percentage of the position changed.
  void report_if_changed(std::uint64_t position, std::uint32_t& last_percent);
  // Stores sections not written yet at the position with length 0.
  void pending_sections(std::initializer_list<unsigned> sections, std::uint32_t position, bool report);
  void release_containers();
  // A street record's text under the record-text reader's option word.
  int read_street_text(const MDB_mdr_street_type& record, std::uint32_t option, char* buffer);
  group_bound_t next_group_bound(const group_bound_t& bound, std::uint32_t record, bool two_lists) const;
  void run_passes();

  MDB_mdr_ctx m_directory;
  progress_callback_t m_callback = nullptr;
  void* m_callback_context = nullptr;
  std::uint32_t m_last_reported = 0;
  std::uint32_t m_estimated_size = 0;
  std::vector<std::uint32_t> m_selected_maps;
  header_image_t m_source_header{};
  header_image_t m_header{};
  std::uint8_t m_map_number_width = 0;
  std::uint8_t m_source_map_number_width = 0;
  std::fstream m_output;
  std::wstring m_output_path;
  std::string m_part_path;
  std::int64_t m_read_end = 0;
  bool m_no_prefix_tables = false;
  std::map<std::uint32_t, std::uint32_t> m_map_renumbering;
  std::vector<map_entry_t> m_map_entries;
  std::vector<extra_map_entry_t> m_map_extra_entries;
  std::set<type_key_t> m_kept_types;
  std::array<std::uint8_t, kListKinds> m_list_width{};
  bool m_list_widths_done = false;
  std::array<std::uint32_t, 8> m_list_total{};
  double m_kept_fraction = 0;
  std::uint8_t m_string_offset_width = 3;
  bool m_no_regions = false;
  bool m_no_countries = false;
  bool m_with_labels = true;
  bool m_is_version2 = false;
  bool m_mdr11_flag12 = false;
  std::vector<prefix_index_t> m_prefix_indexes;
  std::vector<area_prefix_block_t> m_area_prefix_blocks;
  std::uint32_t m_split_prefix_total = 0;
  date_source_t m_date_source;
  std::vector<std::uint32_t> m_kept_streets;
  std::vector<std::uint32_t> m_kept_mdr20, m_kept_mdr21, m_kept_mdr22;
  std::vector<std::uint32_t> m_group_starts, m_group_starts_2;
  std::vector<std::uint32_t> m_group_prefix_counts;
  std::map<std::uint32_t, std::uint32_t> m_city_table;
  std::map<std::uint32_t, std::uint32_t> m_first_city_of_country;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> m_first_city_of_region;
  // The point-of-interest, type, region and country passes.
  using region_key_t = std::pair<std::uint32_t, std::uint32_t>;
  region_key_t region_key(std::uint32_t sorted_region);
  std::uint32_t country_key(std::uint32_t sorted_country);
  std::vector<std::uint32_t> m_kept_pois;
  bool m_kept_pois_done = false;
  std::uint32_t m_poi_records = 0;  // MDR11 records written, linked ones too
  std::vector<std::pair<std::uint16_t, std::uint32_t>> m_type_refs;
  std::vector<std::uint32_t> m_kept_mdr23, m_kept_regions, m_kept_mdr24, m_kept_countries;
  std::vector<std::uint32_t> m_kept_country_keys;
  std::multimap<std::uint32_t, std::uint32_t> m_regions_of_country;
  std::vector<region_key_t> m_region_keys;
};

}  // namespace mdr
