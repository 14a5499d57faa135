#pragma once
// The companion file (".MD2") of a trimmed search index: the index's map
// numbers, where each city's, region's and country's street names start,
// bit streams that mark where a new street name begins in the street
// lists, tables of three-byte name prefixes and the names of the points of
// interest in search form. Everything is read from the trimmed index
// through the map engine's directory readers.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace md2 {

inline constexpr unsigned kHeaderSize = 236;

class builder_t {
 public:
  // Takes the trimmed index's engine context whole (its file and its map
  // opener stay the caller's).
  explicit builder_t(const MDB_mdr_ctx& directory);
  virtual ~builder_t();
  builder_t(const builder_t&) = delete;
  builder_t& operator=(const builder_t&) = delete;

  // Writes the whole file at `path`; failures raise mdr::Exception_t (a
  // callback answering false: "User Cancellation"). The callback may be
  // null; what it throws passes through.
  void build(const std::wstring& path, mdr::progress_callback_t callback, void* context);

  // Tests fix the time stamp.
  void set_date_source(mdr::date_source_t source) { m_date_source = std::move(source); }
  std::uint32_t progress_total() const { return m_progress_total; }

 private:
  struct prefix_t {
    std::array<std::uint8_t, 3> bytes{};
    std::uint32_t index = 0;
  };
  using prefix_list_t = std::vector<prefix_t>;

  void write(const void* data, std::size_t length);
  std::uint32_t position();
  void put_u16(unsigned at, std::uint32_t value);
  void put_u32(unsigned at, std::uint32_t value);
  void put_table(unsigned at, std::uint32_t offset, std::uint32_t length, std::uint32_t size, std::uint32_t flags);
  void count_entry(std::uint32_t& last_percent);
  // The prefix step: a new prefix of the name (search form, three bytes)
  // joins the list.
  void add_prefix(prefix_list_t& list, const char* name, std::uint32_t index, std::array<std::uint8_t, 3>& last,
                  bool& have_last);
  // The street name of an entry: whether it differs from the previous one.
  bool differs(const MDB_mdr_street_type& entry, std::uint32_t list_flags, bool always_read, char* previous,
               bool& have_previous, char* name, const char* failure);
  void write_map_table();
  void index_cities();
  void index_places(bool regions);
  void write_bits(std::vector<std::uint8_t>& bits, unsigned at);
  void write_city_lloc();
  void write_lloc(const std::vector<std::uint32_t>& lloc, std::uint32_t records, unsigned at, const char* message);
  void write_prefixes(prefix_list_t& list, unsigned at);
  void write_poi_names();

  MDB_mdr_ctx m_directory;
  bool m_no_strings = false;
  std::ofstream m_output;
  std::array<std::uint8_t, kHeaderSize> m_header{};
  prefix_list_t m_city_name_prefixes, m_city_street_prefixes, m_region_street_prefixes, m_country_street_prefixes;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_city_lloc;
  std::vector<std::uint32_t> m_region_lloc, m_country_lloc;
  mdr::progress_callback_t m_callback = nullptr;
  void* m_callback_context = nullptr;
  std::uint32_t m_visited = 0;
  std::uint32_t m_progress_total = 0;
  mdr::date_source_t m_date_source;
};

}  // namespace md2
