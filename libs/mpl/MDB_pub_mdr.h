#pragma once
// Map engine: the directory index subfile of a map product family (type
// "KORVEX MDR") and its companion sort file — opening, the header with its
// section descriptors and derived widths, the map table, the string pool,
// the name reader, and the readers of place, street and feature records.
//
// Directory record numbers and map numbers are 1-based; a section number is
// the position of its descriptor in the header. The index is outside input:
// every offset, count and length read from it is checked against its section
// and the size of the subfile before it is used, and every walk over records
// is bounded by a section's record count.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

inline constexpr int MDB_MDR_SECTIONS = 46;  // sections 1 to 46

// One section descriptor as kept: offset and length in bytes from the start
// of the subfile, record size (bits for the bit-packed sections), flags, the
// record count, and the extra values of the shapes that carry them.
struct MDB_mdr_section_type {
  std::uint32_t offset;
  std::uint32_t length;
  std::uint32_t record_size;
  std::uint32_t flags;
  std::uint32_t count;
  std::uint32_t extra[2];
};

// A table of the land-survey block.
struct MDB_mdr_survey_table_type {
  std::uint32_t offset;
  std::uint32_t count;
  std::uint16_t record_bits;
  std::uint32_t flags;
};

// The last name range of the feature search, and of each category pass
// kind (a type or a key) the sub-run that lay in a name range; kept per
// context, so that searches on two threads never share them.
struct MDB_mdr_feature_cache_type {
  std::uint8_t valid;
  char prefix[151];
  std::uint32_t length;
  std::uint32_t first, count;
};
struct MDB_mdr_category_cache_type {
  std::uint8_t valid;
  std::int32_t kind;
  std::int32_t range_first, range_last;
  std::int32_t first;
  std::uint32_t length;
};
inline constexpr int MDB_MDR_CATEGORY_CACHES = 16;

struct MDB_mdr_ctx;
// Asked with (0, 0, user data) by the long searches; 0 cancels.
using MDB_mdr_progress_fn = int (*)(int what, int percent, void* user_data);
// Opens (or finds open) the map of a directory map number and map id and
// hands back its engine context, which stays valid until the next call or
// until the directory closes; a nonzero status when it cannot.
using MDB_mdr_map_opener_fn = int (*)(void* user_data, std::uint32_t map_number, std::uint32_t map_id,
                                      MDB_work_area_tag_type** map);

struct MDB_mdr_ctx {
  char name[MDB_NAME_CHARS + 1];
  char sort_name[MDB_NAME_CHARS + 1];
  const MDB_platform_type* user_data;
  MDB_file_hndl_type file;
  std::int64_t file_size;
  std::uint16_t header_length;
  std::uint16_t code_page;
  std::uint16_t sort_id;
  std::uint16_t sort_version;  // low 15 bits of the header's minimum version
  MDB_mdr_section_type sections[MDB_MDR_SECTIONS + 1];  // [0] unused
  std::uint16_t w10;                                     // feature-reference width
  std::uint32_t value616, value620, value640;
  MDB_mdr_survey_table_type survey[5];
  void* cached[3];  // blocks of the address searches
  std::uint32_t triple668[3], triple680[3], triple692[3];
  char* header_string;  // the string at the offset of header offset 704
  std::uint8_t w_map, w_str;
  MDB_srt_info_type srt;
  std::uint8_t* code_table;  // section 16 in memory (MDB_mdr_load_code_table)
  std::uint32_t code_table_size;
  MDB_work_area_tag_type* current_map;  // the map last opened by MDB_mdr_open_map
  std::uint32_t current_map_number;
  const void* alt_sections;  // always null: the readers take the header's sections
  MDB_mdr_progress_fn progress;
  void* progress_data;
  MDB_mdr_map_opener_fn map_opener;
  void* map_opener_data;
  MDB_mdr_feature_cache_type feature_cache;
  MDB_mdr_category_cache_type category_caches[MDB_MDR_CATEGORY_CACHES];
};

// Clears every field; the context must not hold open files.
void MDB_mdr_ctx_clear(MDB_mdr_ctx* ctx);
// Opens "<name>.MDR" (the first 10 characters of each name) and, with a sort
// name, "<sort>.SRT" with the descriptor the header names. A failure leaves
// the context closed. The map opener survives reopening.
int MDB_mdr_open(MDB_mdr_ctx* ctx, const char* name, const char* sort_name, const MDB_platform_type* user_data);
int MDB_mdr_read_header(MDB_mdr_ctx* ctx);
void MDB_mdr_close(MDB_mdr_ctx* ctx);
// Reads section 16 whole into memory (freed by MDB_mdr_close).
int MDB_mdr_load_code_table(MDB_mdr_ctx* ctx);
MDB_mdr_ctx* MDB_mdr_set_progress(MDB_mdr_ctx* ctx, MDB_mdr_progress_fn progress, void* user_data);
void MDB_mdr_set_map_opener(MDB_mdr_ctx* ctx, MDB_mdr_map_opener_fn opener, void* user_data);
// Makes the map of the map number the current map (mode 1: detail map).
int MDB_mdr_open_map(MDB_mdr_ctx* ctx, std::uint32_t map_number, int mode);

int MDB_mdr_get_map_id(const MDB_mdr_ctx* ctx, std::uint32_t map_number, std::uint32_t* map_id);
int MDB_mdr_find_map_number(const MDB_mdr_ctx* ctx, std::uint32_t map_id, std::int32_t* map_number);

// Bytes for n (1 below 256, 0 included, ... 4); status 0.
int MDB_mdr_byte_width(std::uint32_t n, std::uint8_t* width);
// Bytes for a count (1 for 0, else 1 to 4); 1, with width 0, when it needs
// more than 4.
int MDB_mdr_width_of_count(std::uint64_t value, std::uint8_t* width);
// Binary digits of n - 1, at least 1; 0 for n = 0.
std::uint8_t MDB_mdr_bit_width(std::uint32_t n);

// Text of a directory string; UTF-16 unless MDB_TXT_NARROW. 3 for offset -1.
int MDB_mdr_read_string(MDB_mdr_ctx* ctx, std::uint32_t offset, void* buffer, std::uint16_t size,
                        std::uint32_t flags);
// The name of a directory item of `kind` (0 feature number, 1 city, 2 street,
// 3 postal code, 4 and 5 a record whose third word is a string offset, 6 a
// string offset, 7 map number and label, 8 shortened street, 9 region,
// 10 country, 16 European postal code); flag 2 with kind 8 drops the street's
// leading characters, flag 0x20000 cuts a street name at its marker.
int MDB_mdr_read_record(MDB_mdr_ctx* ctx, const void* ref, std::uint32_t kind, void* buffer, std::uint16_t size,
                        std::uint32_t flags);

// --- place records ----------------------------------------------------------

struct MDB_mdr_city_type {
  std::uint32_t section44;
  std::uint32_t map;
  std::uint32_t principal;
  std::uint32_t index;
  std::uint32_t label;
  std::uint32_t place;
  std::uint32_t string;
  std::uint32_t count_link;
  std::uint32_t offset_link;
  std::uint32_t reference;
  std::uint8_t index_flag;
  std::uint8_t value6;
  std::uint8_t principal_flag;
  std::uint8_t second_flag;
};

struct MDB_mdr_postal_code_type {
  std::uint32_t map;
  std::uint32_t index;
  std::uint32_t string;
};

struct MDB_mdr_map_region_type {  // section 13; section 23 with a label
  std::uint32_t map;
  std::uint16_t region;
  std::uint16_t country;
  std::uint32_t string_or_label;
};

struct MDB_mdr_map_country_type {  // section 14; section 24 with a label
  std::uint32_t map;
  std::uint16_t country;
  std::uint32_t string_or_label;
};

struct MDB_mdr_region_type {
  std::uint32_t section44;
  std::uint32_t first_map_record;  // section 23
  std::uint32_t string;
  std::uint32_t street_link;       // section 21
  std::uint32_t first_city;        // section 27
  std::uint32_t first_postal;      // section 37
  std::uint32_t extra;
  std::uint32_t principal;         // the stored link when not principal, else 0
  std::uint16_t extra16;
  std::uint16_t value6;
  std::uint8_t principal_flag;
  std::uint8_t second_flag;
};

struct MDB_mdr_country_type {
  std::uint32_t reserved;
  std::uint32_t principal;
  std::uint32_t extra;
  std::uint32_t first_map_record;  // section 24
  std::uint32_t first_city;        // section 25
  std::uint32_t street_link;       // section 22
  std::uint32_t first_postal;      // section 38
  std::uint32_t first_region;      // section 26
  std::uint32_t string;
  std::uint32_t second_street_link;
  std::uint16_t extra16;
  std::uint16_t value6;
  std::uint8_t principal_flag;
  std::uint8_t second_flag;
};

int MDB_mdr_read_city(const MDB_mdr_ctx* ctx, MDB_mdr_city_type* city, std::uint32_t n);
int MDB_mdr_read_postal_code(const MDB_mdr_ctx* ctx, MDB_mdr_postal_code_type* code, std::uint32_t n);
int MDB_mdr_read_map_region(const MDB_mdr_ctx* ctx, MDB_mdr_map_region_type* region, std::uint32_t n);
int MDB_mdr_read_map_country(const MDB_mdr_ctx* ctx, MDB_mdr_map_country_type* country, std::uint32_t n);
int MDB_mdr_read_sorted_region(const MDB_mdr_ctx* ctx, MDB_mdr_map_region_type* region, std::uint32_t n);
int MDB_mdr_read_sorted_country(const MDB_mdr_ctx* ctx, MDB_mdr_map_country_type* country, std::uint32_t n);
int MDB_mdr_read_region(const MDB_mdr_ctx* ctx, MDB_mdr_region_type* region, std::uint32_t n);
int MDB_mdr_read_country(const MDB_mdr_ctx* ctx, MDB_mdr_country_type* country, std::uint32_t n);
// Record n of section 25, 26 or 27 as stored (record-size bytes, at most
// `capacity`).
int MDB_mdr_read_raw_record(const MDB_mdr_ctx* ctx, int section, std::uint32_t n, void* buffer,
                            std::uint32_t capacity);
// Section 46: 3 when n is 0 or above the count.
int MDB_mdr_read_country_pair(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* first, std::uint32_t* second);
// The same record in its stored order: the first number when the flags
// have bit 0, the second when they have bit 1 (a missing one is 0); 3 when
// n is 0 or above the count.
int MDB_mdr_read_mdr43(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* first, std::uint32_t* second);

// --- street and feature records ---------------------------------------------

struct MDB_mdr_street_type {
  std::uint32_t map;
  std::uint32_t label;
  std::uint32_t string;
  std::uint8_t chars;
  std::uint32_t bit_set;
  std::uint32_t further;
  std::uint8_t packed_flag;
  std::uint32_t target;
  std::uint32_t short_flags;  // bit 0 the first flag, bit 1 the second
};

struct MDB_mdr_feature_type {
  std::uint32_t map;
  std::uint32_t object;
  std::uint32_t label;
  std::uint32_t place;
  std::uint32_t string;
  std::uint8_t flag1;
  std::uint8_t flag2;
  std::uint8_t language;
  std::uint32_t next;
  std::uint32_t extra;
};

struct MDB_mdr_feature_group_type {
  std::uint8_t type;
  std::uint32_t first;
};

struct MDB_mdr_feature_by_type_type {
  std::uint8_t subtype;
  std::uint32_t number;  // with the run flag on top, as stored
};

struct MDB_mdr_street_list_type {
  std::uint32_t offset;
  std::uint32_t reference;
  std::uint32_t length;
  std::uint8_t width;
  std::uint32_t count;
  std::uint32_t run_first;
};

int MDB_mdr_read_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n);
int MDB_mdr_read_city_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n);
int MDB_mdr_read_region_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n);
int MDB_mdr_read_country_street(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n);
// Entry n of kind 0 (streets), 1 (by city, or through the city's list),
// 2 (by region) or 3 (by country), resolved to its street record.
int MDB_mdr_read_name_entry(const MDB_mdr_ctx* ctx, MDB_mdr_street_type* street, std::uint32_t n, int kind,
                            bool use_list, const MDB_mdr_street_list_type* list);
std::uint8_t MDB_mdr_entry_subindex(const MDB_mdr_ctx* ctx, int kind);
// The run of equal names around record a: 0-based first and count.
int MDB_mdr_name_run(const MDB_mdr_ctx* ctx, std::uint32_t a, int kind, std::uint32_t* first,
                     std::uint32_t* count);
int MDB_mdr_read_street_prefix(const MDB_mdr_ctx* ctx, std::uint32_t i, std::uint32_t* first, std::uint32_t* next);
int MDB_mdr_read_feature_prefix(const MDB_mdr_ctx* ctx, std::uint32_t i, std::uint32_t* first,
                                std::uint32_t* next);
int MDB_mdr_read_feature_group(const MDB_mdr_ctx* ctx, MDB_mdr_feature_group_type* group, std::uint32_t n);
int MDB_mdr_read_feature_by_type(const MDB_mdr_ctx* ctx, MDB_mdr_feature_by_type_type* entry, std::uint32_t n);
// Feature n; with `follow` its chain of next records (a cycle gives 1).
int MDB_mdr_read_feature(const MDB_mdr_ctx* ctx, MDB_mdr_feature_type* feature, std::uint32_t n, bool follow);
int MDB_mdr_read_feature_main(const MDB_mdr_ctx* ctx, MDB_mdr_feature_type* feature, std::uint32_t n);
// Section 34 record n: the shared label (label width 3 or 4) and flag byte.
int MDB_mdr_read_feature_label(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint8_t label_width,
                               std::uint32_t* label, std::uint8_t* flags);
int MDB_mdr_city_street_list(const MDB_mdr_ctx* ctx, std::uint32_t city, MDB_mdr_street_list_type* list);
int MDB_mdr_read_list_entry(const MDB_mdr_ctx* ctx, std::uint32_t* value, std::uint32_t offset, std::uint32_t length,
                            std::uint8_t width, std::uint32_t k);

// The names of a place reference: the item's own city name, a city name and
// a region name (0 each when absent), as string offsets of section 15, or,
// where the directory lacks the names (no lookups by map, no strings, city
// records without their names), as label offsets of the place's map, which
// is opened for them through the map opener. Mode 0: `reference` is the
// place reference of a feature in map `map`; mode 1: a city record number.
// 3 when a lookup or the map finds nothing; 1 for a city record that stands
// for no city of its map's table and whose region or country the directory
// does not keep.
int MDB_mdr_get_name_ref(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t reference, std::uint32_t* own,
                         std::uint32_t* city, std::uint32_t* region, int mode);
// The same names, but only those the directory holds itself, as string
// offsets: 1 wherever a map would have to be asked. For callers that compare
// names across maps or read them as directory strings, which a map's label
// offsets are not.
int MDB_mdr_get_directory_name_ref(const MDB_mdr_ctx* ctx, std::uint32_t map, std::uint32_t reference,
                                   std::uint32_t* own, std::uint32_t* city, std::uint32_t* region, int mode);

// --- prefix sub-tables of section 17 and shared search routines -------------

// One sub-table as read: where its records start, its flags word (bit 0
// plain records, bits 1-2 the target width - 1, bits 3-7 the record size - 2,
// bits 8-11 the prefix length - 1, bit 15 sliced by region or country), the
// second word of a sliced table, the record count, the last valid target
// and the body length.
struct MDB_mdr_prefix_tbl_type {
  std::uint32_t start;
  std::uint16_t flags;
  std::uint16_t second;
  std::uint32_t count;
  std::uint32_t target_count;
  std::uint32_t body_length;
};

struct MDB_mdr_prefix_rec_type {
  std::uint32_t target;
  char prefix[17];
};

// The slice of a sliced sub-table that belongs to one region or country.
struct MDB_mdr_prefix_slice_type {
  std::uint16_t flags;
  std::uint32_t first_street;
  std::uint32_t offset;
  std::uint32_t count;
  std::uint32_t length;
  std::uint32_t last_street;
};

// Sub-table k (1-based) of section 17 for an order of `target_count`
// entries. 1 for an empty section 17, a walk past its end, a body outside it
// or a plain table without a whole record.
int MDB_mdr_read_prefix_table(const MDB_mdr_ctx* ctx, std::uint32_t k, std::uint32_t target_count,
                              MDB_mdr_prefix_tbl_type* table);
int MDB_mdr_read_prefix_rec(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::uint32_t n,
                            MDB_mdr_prefix_rec_type* record);
// The run [first, first + count - 1] (1-based targets) of the entries whose
// names agree with the key over the prefix length; with want_records the
// count is that of the matching prefix records. A target outside the order
// gives 1.
int MDB_mdr_prefix_lookup(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::int32_t* first,
                          std::uint32_t* count, std::uint32_t* position, const char* key,
                          std::uint32_t key_length, int want_records);
// The same within one region (kind 9) or country (10).
int MDB_mdr_scoped_prefix_lookup(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::int32_t* first,
                                 std::uint32_t* count, std::uint32_t* position, const char* key,
                                 std::uint32_t key_length, std::uint32_t scope_number, std::uint8_t scope_kind,
                                 int want_records);
int MDB_mdr_scope_prefix_range(const MDB_mdr_ctx* ctx, std::uint32_t record_count, std::uint32_t number,
                               std::uint8_t kind, std::uint32_t* first, std::uint32_t* last);
int MDB_mdr_region_prefix_slice(const MDB_mdr_ctx* ctx, std::uint32_t region, std::uint32_t table_length,
                                MDB_mdr_prefix_slice_type* slice);
int MDB_mdr_country_prefix_slice(const MDB_mdr_ctx* ctx, std::uint32_t country, std::uint32_t table_length,
                                 MDB_mdr_prefix_slice_type* slice);
// The trailing zero bits of x; 32 for 0.
std::uint32_t MDB_lowest_bit(std::uint32_t x);
// Frees cached block 0, 1 or 2 of a directory context.
int MDB_mdr_free_block(void** blocks, int slot);
// Hands the directory's progress callback (and its user data) to a map
// context for a long operation on that map: the map's own progress calls
// reach the directory's callback while the directory context lives.
MDB_work_area_tag_type* MDB_map_set_progress(MDB_work_area_tag_type* map, const MDB_mdr_ctx* directory);
// The place tables of a map's label subfile: an index with bit 0x4000 clear
// names a first-level record (its label and the next index), which then
// leads to a second-level record; with the bit set only the second level.
int MDB_lbl_resolve_place(MDB_work_area_tag_type* map, std::uint32_t index, std::uint32_t* label,
                          std::uint32_t* second_label);
int MDB_lbl_read_place_index(MDB_work_area_tag_type* map, std::uint32_t n, std::uint32_t* label,
                             std::uint32_t* next);
int MDB_lbl_read_place_label(MDB_work_area_tag_type* map, std::uint32_t n, std::uint32_t* label);

// --- street name search -----------------------------------------------------

struct MDB_mdr_street_query {
  char* name;                 // the typed text, then each result's name
  std::uint8_t name_length;   // sort characters of the typed text
  std::uint16_t size;         // 151
  std::uint32_t flags;        // bits 0-1 mode, 0x4 end of run, 0x8 wrap
  std::uint32_t position;     // 0-based
  std::uint32_t total;
  std::uint32_t current;      // 1-based entry; -1 before the first call
  std::uint32_t reserved;
  std::uint32_t run_length;
  std::uint32_t map;
  const std::uint32_t* maps;  // allowed map numbers (count 0: all)
  std::uint32_t map_count;
  std::uint32_t place;        // 0 or -1: none
  std::uint8_t place_kind;    // 1 city, 9 region, 10 country
  std::uint32_t range_first, range_last;
  std::uint32_t range_first_copy, range_last_copy;
  std::uint8_t entry_kind;    // 0 streets, 1 by city, 2 by region, 3 by country
  std::uint8_t packed;
  MDB_mdr_street_list_type list;
  std::uint32_t list_count;
  const char* alternatives;   // characters that stand for one another
};

// Option bits of MDB_mdr_street_first: 2 short names (flags 6), 4 try the
// alternatives.
int MDB_mdr_street_first(MDB_mdr_ctx* ctx, const char* text, MDB_mdr_street_query* query, std::uint32_t options);
int MDB_mdr_street_next(MDB_mdr_ctx* ctx, MDB_mdr_street_query* query);
int MDB_mdr_street_scan(MDB_mdr_ctx* ctx, MDB_mdr_street_query* query, int direction, int wrap, std::uint32_t first,
                        std::uint32_t last);
// The run of city records with the name of record a: 1-based first, count.
int MDB_mdr_city_run(MDB_mdr_ctx* ctx, std::uint32_t a, std::uint32_t* first, std::uint32_t* count);
// The 0-based entries of a place (kind 1 city, 2 region, 3 country).
int MDB_mdr_place_range(MDB_mdr_ctx* ctx, std::uint32_t place, int kind, std::uint32_t* first, std::uint32_t* last);
int MDB_mdr_map_allowed(std::uint32_t count, const std::uint32_t* maps, std::uint32_t value);

// --- city search ------------------------------------------------------------

// The place condition of a city search: kind 0 none, 3 region B and city A
// (numbers), 4 region B, 5 region text C and city text B, other kinds region
// text C.
struct MDB_mdr_place_cond_type {
  std::uint8_t kind;
  std::uint32_t a;
  std::uint32_t b;
  const char* b_text;
  const char* c_text;
};

struct MDB_mdr_city_sws_type {
  char* name;
  std::uint8_t key_length;
  std::uint16_t size;
  // Bits 0-1 mode, 0x4 last of equal names, 0x8 wrap, 0x1000000 language,
  // 0x2000000 / 0x4000000 index flag set / clear, 0x10000000 streets.
  std::uint32_t options;
  std::uint32_t position;
  std::uint32_t count;
  MDB_mdr_city_type city;
  std::uint32_t record;
  std::uint32_t principal;
  char* place_name;
  std::uint16_t place_size;
  char* region_name;
  std::uint16_t region_size;
  const std::uint32_t* maps;
  std::uint32_t map_count;
  std::uint32_t run_length;
  MDB_mdr_place_cond_type place_cond;
  std::uint32_t scope_number;
  std::uint8_t scope_kind;
  std::uint32_t scope_first, scope_last, scope_position;
};

int MDB_mdr_city_first(MDB_mdr_ctx* ctx, const char* key, MDB_mdr_city_sws_type* record, std::uint32_t options2);
int MDB_mdr_city_next(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* record);
int MDB_mdr_city_step(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* record, int forward, int wrap, std::uint32_t lo,
                      std::uint32_t hi);
int MDB_mdr_city_read_places(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* record);

// --- country and region walks -----------------------------------------------

struct MDB_mdr_walk_sws_type {
  char* name;
  std::uint16_t size;
  std::uint32_t options;  // 0x1000000 language, 0x10000000 streets
  std::uint32_t record;
  std::uint32_t principal;
  char* country_name;     // regions only
  std::uint16_t country_size;
  std::uint32_t country;  // 0 or -1: all regions
  std::uint32_t run_position, run_first, run_last;
};

int MDB_mdr_country_walk_first(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* record);
int MDB_mdr_country_walk_next(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* record);
int MDB_mdr_country_walk_step(MDB_mdr_walk_sws_type* record, MDB_mdr_ctx* ctx, int forward);
int MDB_mdr_region_walk_first(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* record);
int MDB_mdr_region_walk_next(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* record);
int MDB_mdr_region_walk_step(MDB_mdr_walk_sws_type* record, MDB_mdr_ctx* ctx, int forward);
int MDB_mdr_region_read_names(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* record);

// --- bit-packed sections 35 to 38 and the land-survey tables ----------------
//
// Records of these tables are bit-packed: record k (0-based) starts at bit
// k x record size, fields follow least significant bit first. Sections 35 to
// 38 give their length in bits, so that length / record size is their record
// count. Every field is read only when it ends inside its table (count x
// record size bits from its offset) and inside the subfile.

// A postal point of section 36: the map, the record's offset in the map's
// postal point section, and the region (country with flags 0x20) it is in.
struct MDB_mdr_postal_point_type {
  std::uint32_t map;
  std::uint32_t offset;
  std::uint32_t place;
};

// A European postal code of section 35 with the postal point it names.
struct MDB_mdr_epcode_type {
  std::uint32_t point;       // 0-based record of section 36
  std::uint16_t element;     // within the postal point
  std::uint32_t string;      // -1 without
  std::uint8_t flag;
  MDB_mdr_postal_point_type postal_point;
};

int MDB_mdr_read_section35(const MDB_mdr_ctx* ctx, MDB_mdr_epcode_type* code, std::uint32_t n);
int MDB_mdr_read_section36(const MDB_mdr_ctx* ctx, MDB_mdr_postal_point_type* point, std::uint32_t i);
int MDB_mdr_read_section37(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* value);
int MDB_mdr_read_section38(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* value);

// The land-survey tables: 0 states, 1 townships, 2 ranges, 3 sections,
// 4 areas (the descriptors of the block in order).
enum MDB_mdr_pls_level { MDB_PLS_STATE = 0, MDB_PLS_TOWNSHIP, MDB_PLS_RANGE, MDB_PLS_SECTION, MDB_PLS_AREA };

struct MDB_mdr_pls_state_type {
  std::uint32_t string;    // -1 without
  std::uint8_t meridian;   // the principal meridian's number (7 bits)
  std::uint32_t map;
  std::uint32_t area_reference;
  std::uint32_t first_township;
};

struct MDB_mdr_pls_township_type {
  std::uint8_t direction;  // 0 north, 1 south
  std::uint8_t fraction;   // 0 none, 1 a quarter, 2 a half, 3 three quarters
  std::uint16_t number;
  std::uint32_t first_range;
};

struct MDB_mdr_pls_range_type {
  std::uint8_t direction;  // 0 east, 1 west
  std::uint8_t fraction;
  std::uint8_t alternate;
  std::uint16_t number;
  std::uint32_t first_section;
};

struct MDB_mdr_pls_section_type {
  std::uint16_t number;
  std::uint32_t first_area;
};

struct MDB_mdr_pls_area_type {
  std::uint32_t map;
  MDB_rect_type bounds;  // north, east, south, west
  std::uint16_t value;
};

int MDB_mdr_read_pls_state(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_state_type* state);
int MDB_mdr_read_pls_township(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_township_type* township);
int MDB_mdr_read_pls_range(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_range_type* range);
int MDB_mdr_read_pls_section(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_section_type* section);
int MDB_mdr_read_pls_area(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_area_type* area);
// The children of record n of a level (state to section) in the next
// table: [first, last], 1-based; last < first when it has none.
int MDB_mdr_pls_children(const MDB_mdr_ctx* ctx, int level, std::uint32_t n, std::uint32_t* first,
                         std::uint32_t* last);

// --- postal-code and European postal-code searches --------------------------

// The postal-code search over section 6. Options: bits 0-1 the mode (0 the
// first entry, 1 just after the entries matching the key, 2 just before
// them, 3 the first match, which must exist), 0x4 the last of equal names,
// 0x38 = 8 wrap-around.
struct MDB_mdr_pcode_sws_type {
  char* name;                 // the current entry's text
  std::uint8_t key_length;    // sort characters of the key
  std::uint16_t size;         // 151
  std::uint32_t options;
  std::uint32_t position;     // 0-based
  std::uint32_t count;        // records of section 6
  MDB_mdr_postal_code_type code;
  std::uint32_t record;       // 1-based
  const std::uint32_t* maps;  // allowed map numbers (count 0: all)
  std::uint32_t map_count;
  std::uint32_t run_length;   // consecutive entries of the current name
};

int MDB_mdr_pcode_first(MDB_mdr_ctx* ctx, const char* key, MDB_mdr_pcode_sws_type* record);
int MDB_mdr_pcode_next(MDB_mdr_ctx* ctx, MDB_mdr_pcode_sws_type* record);
int MDB_mdr_pcode_step(int forward, MDB_mdr_pcode_sws_type* record, MDB_mdr_ctx* ctx, int wrap, std::uint32_t lo,
                       std::uint32_t hi);
bool MDB_mdr_pcode_in_filter(const MDB_mdr_pcode_sws_type* record, std::uint32_t map_number);

// The European postal-code search over section 35 (options bits 0-1 the
// mode as above). The map filter is kept for the search layer and not
// consulted; the scope fields stay zero.
struct MDB_mdr_epcode_sws_type {
  char* name;
  std::uint8_t key_length;
  std::uint16_t size;
  std::uint32_t options;
  std::uint32_t position;
  std::uint32_t count;        // records of section 35
  std::uint32_t record;       // 1-based
  MDB_mdr_epcode_type code;
  const std::uint32_t* maps;
  std::uint32_t map_count;
  std::uint32_t match_count;
  std::uint32_t scope_number, scope_kind, scope_first, scope_last, scope_position;
};

int MDB_mdr_epcode_first(MDB_mdr_ctx* ctx, const char* key, MDB_mdr_epcode_sws_type* record);
int MDB_mdr_epcode_next(MDB_mdr_ctx* ctx, MDB_mdr_epcode_sws_type* record);
int MDB_mdr_epcode_step(MDB_mdr_ctx* ctx, MDB_mdr_epcode_sws_type* record, int forward, int wrap, std::uint32_t lo,
                        std::uint32_t hi);

// --- postal points of a map's label subfile ---------------------------------
//
// The postal point section is the label header's group of three words at
// offset 410: its offset, its length in bytes and its flags word (bits 0-2
// the code table of the counts and deltas, bits 3-5 the characters of every
// suffix, bits 6-7 zero). A record names one of the map's postal codes and
// lists the full codes that extend it, each a suffix and a position.

// Element `element` (0-based) of the record at byte `offset` of the
// section: its position (latitude B, longitude A), the record's 1-based
// postal-code index and flag, and with a buffer its text (the postal code's
// label and the element's suffix; UTF-16 unless MDB_TXT_NARROW). 1 for an
// element beyond the record, a count above 256, a map without postal codes,
// flags bits 6-7 set or a field beyond the section.
int MDB_lbl_read_postal_point(MDB_work_area_tag_type* map, std::uint32_t offset, std::uint32_t element,
                              scposn_type* position, std::uint32_t* postal_index, std::uint8_t* flag,
                              void* text_buffer, std::uint32_t text_size, std::uint32_t text_options,
                              void* extra);

// --- feature name search ------------------------------------------------------

// One category of a feature search: a type with a subtype mask (0 every
// subtype), and where its walk stands: the current entry (1-based, in
// section 10 for the type pass or section 19 for the key pass) and its
// feature, the run the walk is bounded by, the category key (-1 the type
// pass), the candidate's subtype and whether the category has run out.
struct MDB_mdr_feature_category {
  std::int32_t position;
  std::uint32_t candidate;
  std::int32_t first;
  std::uint32_t length;
  std::uint8_t type;
  std::uint32_t mask;
  std::int16_t key;
  std::uint8_t subtype;
  std::uint8_t exhausted;
};

// The place a feature must lie in (kind 0 none): 1 a run of city records
// [b, c] of city record a (found by the first call), 2 a city reference in
// [d, e] or the own, city and region texts, 3 city a and region b (name
// references), 4 region b, 5 city and region texts, 6 region text, 7 one of
// `texts` as region text.
struct MDB_mdr_feature_place_type {
  std::uint8_t kind;
  std::uint32_t a, b, c, d, e;
  const char* a_text;
  const char* b_text;
  const char* c_text;
  const char* const* texts;
  std::uint32_t text_count;
};

struct MDB_mdr_feature_query {
  char* name;                 // the typed text, then each result's name
  std::uint8_t name_length;   // sort characters of the typed text
  std::uint16_t size;         // 151
  // Bits 0-1 mode (0 the first record, 1 after the exact matches, 2 before
  // them stepping backward, 3 exact matches only), 0x4 the restart rule,
  // 0x38 = 8 wrap at the range's ends, 0x1000000 strict language,
  // 0x20000000 a run of equal names in a category counts once.
  std::uint32_t flags;
  std::uint32_t position;     // 0-based in section 11
  std::uint32_t current;      // the result: 1-based feature number
  std::uint32_t count;        // features whose names match exactly
  MDB_mdr_feature_category* categories;
  std::uint32_t category_count;
  std::uint8_t selected;
  std::int32_t range_first, range_last;  // 0-based, the features of the typed prefix
  const std::uint32_t* maps;  // allowed map numbers (count 0: all)
  std::uint32_t map_count;
  MDB_mdr_feature_place_type place;
  std::uint8_t language;      // the user's, filled by the first call
};

// `cache` allows the name-range and category caches of the context.
int MDB_mdr_feature_first(MDB_mdr_ctx* ctx, const char* text, MDB_mdr_feature_query* query, int cache);
int MDB_mdr_feature_next(MDB_mdr_ctx* ctx, MDB_mdr_feature_query* query);
// Whether feature n passes the query's place filter (into `passes`).
int MDB_mdr_feature_match(MDB_mdr_ctx* ctx, const MDB_mdr_feature_query* query, std::uint32_t n, int* passes);
// The key base of a category type for the key path; 0 outside the table.
std::uint16_t MDB_mdr_feature_key_base(std::uint8_t type);

// The distinct feature codes (the directory's category types) the
// directory holds among the filter's types, each with the mask of the
// subtypes found (bit s subtype s), at most `capacity` of them: the first
// from the type groups (sections 9 and 10), the second from the key ranges
// of the single-subtype searches (sections 18 and 19). 3 when there is
// nothing to list. `reserved` must be 0.
int MDB_mdr_list_feature_codes(MDB_mdr_ctx* ctx, std::uint16_t* codes, std::uint32_t capacity, std::int16_t* count,
                               std::uint32_t* masks, const mpl::FeatureTypeFilter_t* filter, int reserved);
int MDB_mdr_list_feature_codes2(MDB_mdr_ctx* ctx, std::uint16_t* codes, std::uint32_t capacity, std::int16_t* count,
                                std::uint32_t* masks, const mpl::FeatureTypeFilter_t* filter, int reserved);

// --- generic sub-indexes (section 41) -------------------------------------------
//
// Up to six bit-packed lists of named items sorted by name, each with its
// own field widths; an entry: map number, second and first name reference
// (-1 none), item number, a value, flags (0x10 skipped when stepping, 0x20
// filtered), two coordinates (0xBFFFFFFF each without them) and two filter
// bytes.

inline constexpr int MDB_MDR_SUBINDEXES = 6;

struct MDB_mdr_subindex_desc {
  std::uint32_t count;  // entries
  std::uint32_t entry_bits;
  std::uint32_t offset;  // from the start of the subfile
  std::uint32_t length;  // bytes
  std::uint8_t w_item, w_e, w_coord, w_name, w_map, w_d, w_f, w_g;
  std::uint8_t has_first_name, has_second_name;
};

struct MDB_mdr_subindex_entry {
  std::uint32_t map;
  std::uint32_t second_name;  // 0xFFFFFFFF none
  std::uint32_t first_name;
  std::uint32_t item;
  std::uint32_t value;
  std::uint32_t flags;
  std::uint32_t lat, lon;  // 0xBFFFFFFF each without coordinates
  std::uint32_t filter1, filter2;
};

struct MDB_mdr_subindex_table {
  std::uint32_t count;  // sub-indexes (records of section 41)
  MDB_mdr_subindex_desc subindexes[MDB_MDR_SUBINDEXES];
  // The search: its directory, range (1-based entries), sub-index (1-based)
  // and text; the filter (enabled, the accepted bytes, none: any); with
  // `skip_marked` the steps pass over entries flagged 0x10.
  MDB_mdr_ctx* ctx;
  std::uint32_t first, last;
  std::uint32_t subindex;
  const char* text;
  std::uint8_t filter_enabled;
  std::uint8_t skip_marked;
  const std::uint8_t* filter_list;
  std::uint32_t filter_count;
  std::uint32_t current;  // the next entry a step reads
  std::uint32_t matches;
  std::uint32_t result;  // the entry the last search or step stands on
};

// Every record of section 41 decoded as MDB_mdr_load_subindexes decodes
// its first six; the records are allocated with MDB_malloc and freed by
// MDB_mdr_free_mdr41_table (which a table must start from: zeroed).
struct MDB_mdr41_table_type {
  std::uint32_t count;
  MDB_mdr_subindex_desc* records;
};
// 1 for null arguments or records outside the subfile, 2 without memory,
// 3 when section 41 has no records, else the status of the last read (what
// was read before a failure stays in the table).
int MDB_mdr_read_mdr41_table(const MDB_mdr_ctx* ctx, MDB_mdr41_table_type* table);
void MDB_mdr_free_mdr41_table(MDB_mdr41_table_type* table);

// 1 for null arguments, 3 when section 41 has no records.
int MDB_mdr_load_subindexes(MDB_mdr_ctx* ctx, MDB_mdr_subindex_table* table);
// Entry a of sub-index k (both 1-based): 3 for either out of range. Its
// coordinates fill 32 bits by the precision of the entry's map; when that
// map cannot be opened they are left unscaled and the open's status comes
// back with the entry filled.
int MDB_mdr_read_subindex_entry(MDB_mdr_subindex_table* table, std::uint32_t a, std::uint32_t k,
                                MDB_mdr_subindex_entry* entry);
// The name of entry a of the search's sub-index (its second name, else its
// first), read from the entry's map.
int MDB_mdr_subindex_name(std::uint32_t a, MDB_mdr_subindex_table* table, char* buffer, std::uint16_t size);
// Bisects the range for the text under the collation of section 41 (flags &
// 7: 0 the sort order, 1 the natural order; else 1, as is 1 without a sort
// file); the matches are counted and the result is the first (or where the
// text would stand), moved off a filtered entry the filter refuses. 3 when
// nothing matches.
int MDB_mdr_subindex_search(MDB_mdr_subindex_table* table);
// The next entry of the range not flagged 0x10 (with `skip_marked`); 3 at
// the range's end.
int MDB_mdr_subindex_next(MDB_mdr_subindex_table* table);
bool MDB_mdr_subindex_accept(const MDB_mdr_subindex_table* table, const MDB_mdr_subindex_entry* entry);
// Compares a query with an entry's name in the natural order: 0 equal, 1 the
// query before, 2 after; numbers by value, full-width digits as digits under
// code page 65001. Neither text is read past its terminator.
int MDB_mdr_natural_compare(const MDB_srt_info_type* srt, std::uint16_t code_page, const char* query,
                            const char* name, int* result);
// Removes " -.'\"()#&" from the text in place; 0.
int MDB_mdr_strip_punctuation(char* text);

// --- street matching ----------------------------------------------------------
//
// The streets of one name in every map of the family, from the street
// orders: kind 0 the street table (section 7), 1 by city (20), 2 by region
// (21), 3 by country (22). A match names the map and the street's label in
// it; each map gives at most one.

// A city (kind 1), region (2) or country (3) by its 1-based record number;
// number 0 or -1, or kind 0: none.
struct MDB_mdr_scope_type {
  std::uint32_t number;
  std::uint8_t kind;
};

struct MDB_mdr_street_match_type {
  std::uint32_t map;          // 1-based record of section 1
  std::uint32_t label;        // the street's label in that map (22 bits)
  std::uint8_t exact;         // 1 the full form is the key's too, 0 only the short form
  std::uint8_t offset;        // 1 the entry names the street from a later character
  std::uint8_t offset_copy;
};

// The entries of a street order whose short form equals the key's (0-based
// first and count; first -1 for none) and among them those whose full form
// does too. `entry` (1-based, -1 with keys) names the entry whose name is
// matched; with both keys given they are the two forms instead. `shortened`
// reads the entry's short form from its character count on.
int MDB_mdr_street_range(MDB_mdr_ctx* ctx, std::int32_t entry, int kind, std::uint32_t scope_number,
                         std::int32_t* first, std::uint32_t* count, std::int32_t* exact_first,
                         std::uint32_t* exact_count, int shortened, const char* short_key, const char* full_key);
// The matches of street-table entry `entry` (with a city scope: of the
// city's order), at most one a map: the exact sub-range first, then (unless
// `exact_only`) the rest of the short-form range before and after it. A
// non-empty map filter keeps only its maps. 2 when the array fills up (what
// it holds is counted). `whole_names` must be 1 and `continue_mode` 0.
int MDB_mdr_find_streets(MDB_mdr_ctx* ctx, std::uint32_t entry, MDB_mdr_street_match_type* matches,
                         std::uint32_t* match_count, std::uint32_t capacity, const std::uint32_t* filter_maps,
                         std::uint32_t filter_count, int exact_only, MDB_mdr_scope_type scope, int whole_names,
                         int continue_mode);
// How many matches MDB_mdr_find_streets can give: one a map.
int MDB_mdr_count_street_matches(const MDB_mdr_ctx* ctx, std::uint32_t entry, MDB_mdr_scope_type scope,
                                 std::uint32_t* bound);

// --- the per-map lookups behind the address and intersection searches --------

// A place of a map's own tables that the lookups are restricted to
// (kind 1 city, 2 region, 3 country).
using MDB_mdr_place_ref_type = MDB_addr_filter_type;

struct MDB_mdr_addr_req_type {
  const char* house;                    // the typed house number, as typed
  std::uint32_t label;                  // the street's label in the map
  const MDB_mdr_place_ref_type* places; // null: anywhere
  std::uint32_t place_count;
  std::int32_t postal;                  // the postal code's index in the map, -1 any
  std::uint8_t first_flag;              // always 0
  std::uint8_t exact;                   // the street's name matched exactly
};

struct MDB_mdr_isect_req_type {
  std::uint32_t labels[2];
  const MDB_mdr_place_ref_type* places;
  std::uint32_t place_count;
  std::int32_t postal;
  std::uint8_t flags;  // bit 0 the first street matched exactly, bit 1 the second
};

// The house number of the request on the map's roads of the request's label:
// `count` records best score first, the unfilled ones with found -1 and
// score 0x3FFFFFFF. `work` (at least one record) is scratch, its points freed
// before the return; `flag` 1 asks for the second-stage name comparison;
// `extra` (extra_size bytes, may be null) collects the city pairs met.
int MDB_map_find_address(MDB_work_area_tag_type* map, const MDB_mdr_addr_req_type* request, MDB_uline_type* work,
                         std::uint16_t work_count, MDB_addr_match_type* results, std::uint16_t count,
                         std::uint8_t flag, std::uint32_t* extra, std::uint32_t extra_size);
// The crossings of the map's roads of the two labels, best (smallest) rank
// first; unfilled records are all 0xFF. The work arrays (at least one record
// each) are scratch, their points freed before the return; the buffer is
// not needed by this finder.
int MDB_map_find_intersections(MDB_work_area_tag_type* map, const MDB_mdr_isect_req_type* request,
                               MDB_uline_type* work1, MDB_uline_type* work2, std::uint16_t work_count,
                               MDB_isect_type* results, std::uint16_t count, void* buffer, std::uint32_t buffer_size);
// The same crossing: equal positions and the same two roads in either order.
bool MDB_isect_same(const MDB_isect_type* a, const MDB_isect_type* b);

// One object of the nearest-object search: a road hit has its road in
// `road` and -1 in `point`; a line that is no road has its line id in
// `point`.
struct MDB_nearest_object_type {
  std::uint32_t id;
  std::int32_t road;
  std::int32_t point;
  scposn_type position;
  std::uint32_t distance;  // 0xFFFFFFFF none
};
inline constexpr std::uint32_t MDB_NEAREST_LINES = 0x001;  // object kind mask bits
inline constexpr std::uint32_t MDB_NEAREST_ROADS = 0x100;
// The nearest objects of the kinds of the mask within the map's search area
// that pass its line-type filter, nearest first; 3 when none. `work` is
// scratch, its points freed before the return; `options` is the geometry
// mode of the nearest-line search (0: the whole geometry).
int MDB_find_nearest(MDB_work_area_tag_type* map, const scposn_type* position, MDB_uline_type* work,
                     std::uint32_t kinds, MDB_nearest_object_type* results, std::uint32_t count,
                     std::uint32_t options);
// The next record of a road's chain of name records: `next->road_ref` -1
// when the road has none. The road records of these maps carry all their
// names in one record, so no road has a next record.
int MDB_net_next_road(MDB_work_area_tag_type* map, const MDB_ulnk_hdr_type* road, MDB_ulnk_hdr_type* next);
// The labels of a road and of its chain of next records (found by `next`,
// MDB_net_next_road by default), in slot order: an empty slot or a next
// record of -1 ends the list, at most `capacity` labels.
using MDB_next_road_fn = int (*)(MDB_work_area_tag_type* map, const MDB_ulnk_hdr_type* road, MDB_ulnk_hdr_type* next);
int MDB_road_labels(MDB_work_area_tag_type* map, std::int32_t road_ref, MDB_next_road_fn next, std::uint32_t* labels,
                    std::uint32_t capacity, std::uint32_t* count);

// --- the address, intersection and European address searches ----------------

// One address result: the map it was found in (0: an empty result) and the
// map's address record.
struct MDB_mdr_ainfo_type {
  std::uint32_t reserved;
  std::uint32_t map;
  MDB_addr_match_type address;
  std::uint32_t reserved2;
};

// One crossing: its map (0: empty) and the map's crossing record.
struct MDB_mdr_iinfo_type {
  std::uint32_t reserved;
  std::uint32_t map;
  MDB_isect_type crossing;
};

// Every result zeroed, its address record empty (found -1, no score).
void MDB_mdr_clear_addresses(MDB_mdr_ainfo_type* results, std::uint32_t count);

// The section 23 records (one a map) of region record `region`: 1-based
// first, count; 1 for none.
int MDB_mdr_region_map_run(const MDB_mdr_ctx* ctx, std::uint32_t region, std::uint32_t* first, std::uint32_t* count);
// The per-map records (section 24) of country record `country` sorted by
// map number, allocated with MDB_malloc and the caller's to free; through
// the country's group (section 46) when it has no street link of its own
// but the second street value. 1 (3 through a group) for none, 2 without
// memory.
int MDB_mdr_country_maps(const MDB_mdr_ctx* ctx, std::uint32_t country, MDB_mdr_map_country_type** list,
                         std::uint32_t* count);
int MDB_mdr_country_group_maps(const MDB_mdr_ctx* ctx, std::uint32_t country, MDB_mdr_map_country_type** list,
                               std::uint32_t* count);
// The records of one map in a list sorted by map number: 0-based first and
// last; 3 when the map has none.
int MDB_mdr_find_map_run(const MDB_mdr_map_country_type* list, std::uint32_t count, std::uint32_t map_number,
                         std::uint32_t* first, std::uint32_t* last);
// A record of map `map_number` among records start .. start + count - 1
// (1-based) of a table ordered by map: kind 1 cities (5), 9 region labels
// (23), 10 country labels (24), 3 postal codes (6). Found: `index` the
// record's index within the map; for cities the first of the map's
// neighbouring records with its index flag, position and their number
// (`run`). Not found: index -1 and status 0.
int MDB_mdr_find_in_map(const MDB_mdr_ctx* ctx, std::uint32_t map_number, std::uint32_t start, std::uint32_t count,
                        std::int32_t* index, int kind, std::uint8_t* flag, std::uint32_t* position,
                        std::uint32_t* run);
// The run of section 6 records whose text is that of `postal_record`:
// 1-based first, count. 1 for -1 or a record beyond the count.
int MDB_mdr_pcode_run(MDB_mdr_ctx* ctx, std::int32_t postal_record, std::uint32_t* first, std::uint32_t* count);

// A house number on the streets of the matches, in the scope and with the
// postal code (record of section 6, -1 none), over all their maps: results
// merged by score, best first. The work arrays pass to the per-map lookup.
// 4 when the progress callback asks to stop (what was merged stays).
int MDB_mdr_find_addresses(MDB_mdr_ctx* ctx, const MDB_mdr_street_match_type* matches, std::uint32_t match_count,
                           const char* house_text, MDB_mdr_scope_type scope, std::int32_t postal_record,
                           MDB_mdr_ainfo_type* results, std::uint16_t result_capacity, MDB_uline_type* work,
                           std::uint16_t work_count, MDB_addr_match_type* map_results, std::uint16_t map_result_count,
                           std::uint8_t first_flag, std::uint32_t* extra, std::uint32_t extra_size);
// Where the streets of two match lists cross, over the maps they share:
// results merged by rank, best first, a crossing kept once.
int MDB_mdr_find_intersections(MDB_mdr_ctx* ctx, const MDB_mdr_street_match_type* matches1, std::uint32_t count1,
                               const MDB_mdr_street_match_type* matches2, std::uint32_t count2,
                               MDB_mdr_scope_type scope, std::int32_t postal_record, MDB_uline_type* work1,
                               MDB_uline_type* work2, std::uint16_t work_count, MDB_mdr_iinfo_type* results,
                               std::uint16_t result_capacity, MDB_isect_type* map_results,
                               std::uint16_t map_result_count, void* buffer, std::uint32_t buffer_size);
// A house number near the postal point of European postal code `postal_record`
// (section 35): the names of the road nearest to the point looked up as
// streets of its region (country with section 36 flag 0x20), each searched
// for the house number, merged by score. 3 when no named road is near.
int MDB_mdr_find_euro_addresses(MDB_mdr_ctx* ctx, const char* house_text, std::uint32_t postal_record,
                                MDB_mdr_ainfo_type* results, std::uint16_t result_capacity,
                                MDB_mdr_ainfo_type* road_results, std::uint16_t road_capacity, MDB_uline_type* work,
                                std::uint16_t work_count, MDB_addr_match_type* map_results,
                                std::uint16_t map_result_count);
