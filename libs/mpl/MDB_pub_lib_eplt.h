#pragma once
// Public interface of the map engine: the decoder of map tiles (TRE, RGN, LBL
// and the optional NET, NOD, DEM, MAR subfiles, as separate files or inside
// the combined ".KMP" container).
//
// The engine is a library of plain functions over plain records. Every
// function takes its context record first, hands results back through output
// arguments and returns an integer status (MDB_OK ... MDB_STOPPED). It throws
// nothing itself; exceptions of the caller's file callbacks pass through it.
// All file access goes through the callbacks of MDB_platform_type and of the
// file handles it opens, so the engine never touches the file system.
//
// Map files are outside input: every read is checked against the size of the
// file and against the section lengths of the headers, a read that delivers
// fewer bytes than asked is a failure, and every loop over file data is
// bounded by a count that was checked before.
//
// Units: latitude and longitude are signed 32-bit map units (2^31 units are
// 180 degrees); fractions are Q31 (0x7FFFFFFF is 1.0).

#include <cstddef>
#include <cstdint>

#include "mpl/MPL_FeatureTypeFilter.h"

// ---------------------------------------------------------------------------
// Status codes
// ---------------------------------------------------------------------------

enum : int {
  MDB_OK = 0,       // success
  MDB_FAIL = 1,     // missing file, bad header or data, read error, unknown kind
  MDB_NO_ROOM = 2,  // memory or caller's buffer too small
  MDB_ABSENT = 3,   // absent, not found or end of data; not an error
  MDB_STOPPED = 4,  // stopped by the progress callback
};

// Further outcomes of a route calculation; 3 never leaves it (an attempt's
// "no route" ends as MDB_NO_ROUTE once every rule has been relaxed).
enum : int {
  MDB_NO_START_ROAD = 5,   // no road near the start
  MDB_NO_GOAL_ROAD = 6,    // no road near the goal
  MDB_NO_ROUTE = 7,        // no route after every relaxation
  MDB_SEARCH_NO_ROOM = 8,  // the search ran out of work memory after every relaxation
};

// Manoeuvre kinds, bits 0-4 of a route step's manoeuvre byte. Kinds 0-7 are
// the angle buckets of a turn; 9 is never written; 22 and 23 are the route's
// two ends, named by the map search layer only.
enum : std::uint8_t {
  MDB_MAN_NONE = 0,
  MDB_MAN_SLIGHT_RIGHT = 1,
  MDB_MAN_RIGHT = 2,
  MDB_MAN_SHARP_RIGHT = 3,
  MDB_MAN_U_TURN = 4,
  MDB_MAN_SHARP_LEFT = 5,
  MDB_MAN_LEFT = 6,
  MDB_MAN_SLIGHT_LEFT = 7,
  MDB_MAN_CONTINUE = 8,  // straight on, but the junction needs announcing
  MDB_MAN_TO_RAMP = 10,  // bit 6 to the left, bit 7 an exit from a fast road
  MDB_MAN_FROM_RAMP = 11,
  MDB_MAN_BOARD_FERRY = 12,
  MDB_MAN_LEAVE_FERRY = 13,
  MDB_MAN_ENTER_ROUNDABOUT = 14,
  MDB_MAN_ROUNDABOUT_RIGHT = 15,      // exits counted on the right, bits 6-7 exit - 1
  MDB_MAN_ROUNDABOUT_LEFT = 16,       // exits counted on the left
  MDB_MAN_BRIDGE_FAST_ROAD = 17,      // onto or off a fast road of the bridge map
  MDB_MAN_ROUNDABOUT_RIGHT_FAR = 18,  // as 15 for exits 5 to 8
  MDB_MAN_ROUNDABOUT_LEFT_FAR = 19,   // as 16 for exits 5 to 8
  MDB_MAN_LEAVE_MAP = 20,             // bits 5-7 the crossing type
  MDB_MAN_ENTER_MAP = 21,             // the step after a map crossing
  MDB_MAN_START = 22,
  MDB_MAN_DESTINATION = 23,
  MDB_MAN_KEEP_LEFT = 24,
  MDB_MAN_KEEP_RIGHT = 25,
  MDB_MAN_FLAG5_CHANGE = 26,  // the road's attribute flag 5 changes without a turn
  MDB_MAN_NODE_RULE = 27,     // a node record of kind 0 with its first flag applies
  MDB_MAN_KIND_MASK = 0x1F,
};

// Vehicle types of the routing parameters (codes 3 and 7 exist but have no
// name); each is a bit of a road's access mask.
enum : std::uint8_t {
  MDB_VEHICLE_CAR = 0,
  MDB_VEHICLE_BUS = 1,
  MDB_VEHICLE_TAXI = 2,
  MDB_VEHICLE_PEDESTRIAN = 4,
  MDB_VEHICLE_BICYCLE = 5,
  MDB_VEHICLE_TRUCK = 6,
  MDB_VEHICLE_DELIVERY = 8,
  MDB_VEHICLE_EMERGENCY = 9,
  MDB_VEHICLE_TYPES = 10,
};

// Flags of a routing node (bits 0-4 are kept in the node record; 5 and 6
// only steer the reading of the record from the file).
enum : std::uint8_t {
  MDB_NODE_LEVEL_MASK = 0x07,
  MDB_NODE_BOUNDARY = 0x08,    // the road network continues in another map
  MDB_NODE_RESTRICTED = 0x10,  // the node has restriction records
  MDB_NODE_WIDE_DELTAS = 0x20,
  MDB_NODE_HAS_ARCS = 0x40,
  MDB_NODE_RECORD_MASK = 0x1F,
};

// Phases of the route search's progress reports.
enum : int {
  MDB_REPORT_OPENED = 0,  // a label entered the open set
  MDB_REPORT_CLOSED = 1,
  MDB_REPORT_LEVEL_UP = 2,  // a label rose above its direction's level
  MDB_REPORT_MEETING = 3,
  MDB_REPORT_MAP_HANDOVER = 4,   // a label went on into another map at a boundary
  MDB_REPORT_DEAD_BOUNDARY = 5,  // a boundary without continuation
  MDB_REPORT_PROGRESS = 7,       // percent done; 100 when a search ends well
  MDB_REPORT_SECOND_PASS = 8,
  MDB_REPORT_REFUSED = 9,  // the look-ahead refused a label
};

// ---------------------------------------------------------------------------
// Platform: files and memory (supplied by the caller)
// ---------------------------------------------------------------------------

// Operations of one open file. A file has a current position; the engine
// reads through it in the pages of the caller's read cache.
struct MDB_file_ops_type {
  // Reads exactly `length` bytes at `offset` (below 0: at the current
  // position) and leaves the position after them. 0, or 1 when fewer bytes
  // exist or the file fails: a short read is a failure, never a success.
  int (*read)(void* file, std::int64_t offset, void* buffer, std::uint32_t length);
  // Mode 0 from the start, 1 from the current position, 2 back from the end.
  // The new position, or -1 (negative absolute or end offset, file error).
  std::int64_t (*seek)(void* file, std::int64_t offset, int mode);
  std::int64_t (*tell)(void* file);
  // Pointer to the byte at the current position inside its cache page and the
  // number of valid bytes from there to the page's end; `before` (optional)
  // receives the bytes from the page start up to and including that byte.
  // 0 and a null pointer at the end of the file. The pointer stays valid
  // until the next operation on this file.
  std::uint32_t (*get_window)(void* file, const std::uint8_t** data, std::uint32_t* before);
  void (*close)(void* file);
  // Optional, for files held wholly in memory: all of the file's bytes, its
  // size in *size, valid while the file is open; null (or no operation) for
  // files that are read piecewise. Readers of small records decode them in
  // place instead of copying each one out through `read`.
  const std::uint8_t* (*bytes)(void* file, std::uint64_t* size) = nullptr;
};

// A file handle slot: empty (no ops) or holding one open file.
struct MDB_file_hndl_type {
  const MDB_file_ops_type* ops = nullptr;
  void* file = nullptr;
};

// The caller's side of a map: opening files by name and knowing whether a
// map's subfiles live in its ".KMP" container. `user_data` is handed back.
struct MDB_platform_type {
  // Opens `name` into the empty slot; 0, or 1 when the slot is taken or the
  // file is missing.
  int (*open)(void* user_data, MDB_file_hndl_type* slot, const char* name);
  bool (*in_container)(void* user_data, const char* map_name, const char* ext);
  void* user_data;
};

int MDB_file_open(const MDB_platform_type* platform, MDB_file_hndl_type* slot, const char* name);
int MDB_file_read(MDB_file_hndl_type file, std::int64_t offset, void* buffer, std::uint32_t length);
std::int64_t MDB_file_seek(MDB_file_hndl_type file, std::int64_t offset, int mode);
std::int64_t MDB_file_tell(MDB_file_hndl_type file);
// The size of the file, or -1 without a file.
std::int64_t MDB_file_size(MDB_file_hndl_type file);
std::uint32_t MDB_file_get_window(MDB_file_hndl_type file, const std::uint8_t** data,
                                  std::uint32_t* before);
// The whole bytes of a file held in memory and its size, or null (size 0)
// where the file has no such bytes and must be read.
const std::uint8_t* MDB_file_bytes(MDB_file_hndl_type file, std::uint64_t* size);
int MDB_file_close(MDB_file_hndl_type* slot);
bool MDB_file_is_open(MDB_file_hndl_type file);
bool MDB_map_in_container(const MDB_platform_type* platform, const char* map_name,
                          const char* ext);

// Heap blocks of the engine's buffers. MDB_malloc stores the block (null when
// out of memory) through `out` and returns it; `zero` asks for a cleared block.
void* MDB_malloc(std::size_t size, void** out, int zero);
// Frees the block and clears the pointer; harmless on a null pointer.
void MDB_free(void** block);

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

struct scposn_type {
  std::int32_t lat;
  std::int32_t lon;
};

struct MDB_rect_type {
  std::int32_t north;
  std::int32_t east;
  std::int32_t south;
  std::int32_t west;
};

// ---------------------------------------------------------------------------
// Bit streams, variable-length numbers, binary search, fixed point
// ---------------------------------------------------------------------------

struct MDB_memory_source_type {
  const std::uint8_t* data;
  std::uint32_t size;
};

struct MDB_bitstream_type;
using MDB_refill_fn = void (*)(MDB_bitstream_type* stream);

struct MDB_bitstream_type {
  // LSB-first: bits of `word` not yet consumed. MSB-first and backward: bits
  // of `word` already consumed (32 = used up).
  std::uint32_t bits;
  std::uint32_t word;
  // File position of the next byte to load (forward), or of the next byte to
  // load going down (backward). Kept in 64 bits so that running off either
  // end of a file never wraps round to a valid position.
  std::int64_t pos;
  MDB_file_hndl_type file;
  const std::uint8_t* cur;    // byte at `pos` inside the window; null: no data
  std::int64_t limit;         // forward: window end; backward: just below it
  MDB_refill_fn refill;
  const MDB_memory_source_type* memory;
  const std::uint8_t* start;  // first byte of the window (lowest address)
};

int MDB_bitstream_open(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t skip_bits,
                       MDB_refill_fn refill, const MDB_memory_source_type* memory,
                       MDB_bitstream_type* stream);
int MDB_bitstream_open_file(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t skip_bits,
                            MDB_bitstream_type* stream);
// A forward stream read most significant bit first.
int MDB_bitstream_open_msb(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t skip_bits,
                           MDB_refill_fn refill, const MDB_memory_source_type* memory,
                           MDB_bitstream_type* stream);
void MDB_bitstream_refill_file(MDB_bitstream_type* stream);
void MDB_bitstream_refill_memory(MDB_bitstream_type* stream);
// Reads of n bits take 1 <= n <= 32; any other n is refused with 1.
int MDB_bitstream_read_bits(MDB_bitstream_type* stream, std::uint32_t n, std::uint32_t* value);
int MDB_bitstream_read_bytes(MDB_bitstream_type* stream, void* dest, std::uint32_t n);
int MDB_bitstream_read_varnum(MDB_bitstream_type* stream, std::uint32_t* value);
int MDB_bitstream_read_pair(MDB_bitstream_type* stream, std::uint32_t* x, std::uint32_t* y,
                            std::uint32_t* y_width);
int MDB_bitstream_unread(MDB_bitstream_type* stream, std::uint32_t value, std::uint32_t n);
int MDB_bitstream_read_bits_msb(MDB_bitstream_type* stream, std::uint32_t n,
                                std::uint32_t* value);
int MDB_bitstream_open_backward(MDB_file_hndl_type file, std::uint32_t pos,
                                std::uint32_t skip_bits, MDB_bitstream_type* stream);
void MDB_bitstream_refill_backward(MDB_bitstream_type* stream);
int MDB_bitstream_read_bits_back(MDB_bitstream_type* stream, std::uint32_t n,
                                 std::uint32_t* value);
int MDB_bitstream_read_bytes_back(MDB_bitstream_type* stream, void* dest, std::uint32_t n);
int MDB_bitstream_read_varnum_back(MDB_bitstream_type* stream, std::uint32_t* value);
int MDB_bitstream_read_pair_back(MDB_bitstream_type* stream, std::uint32_t* x, std::uint32_t* y,
                                 std::uint32_t* y_width);

// Buffered byte reader over a file.
struct MDB_byte_reader_type {
  MDB_file_hndl_type file;
  std::int64_t pos;          // file position of the next refill
  std::int64_t eof;          // size of the file
  std::uint8_t size;         // buffer size, at most 255
  std::uint8_t cursor;       // next byte in the buffer; == size: empty
  std::uint8_t valid_from;   // the buffer holds file bytes from here to `size`
  std::uint8_t* buffer;
};

int MDB_byte_reader_open(MDB_byte_reader_type* reader, MDB_file_hndl_type file,
                         std::uint32_t pos, std::uint8_t* buffer, std::uint32_t size);
int MDB_byte_reader_read(MDB_byte_reader_type* reader, void* dest, std::uint16_t count);
int MDB_byte_reader_seek(MDB_byte_reader_type* reader, std::int64_t pos);
int MDB_byte_reader_read_varnum(MDB_byte_reader_type* reader, std::uint32_t* value);

// Reads a variable-length number byte by byte; `pos` advances by one for
// every byte read, also for a failed one.
int MDB_read_varnum(MDB_file_hndl_type file, std::uint32_t* pos, std::uint32_t* value);

// Compare: 0 the entry matches, 1 the key lies below it, 2 above it, other
// values stop the search.
using MDB_compare_fn = int (*)(void* user_data, std::int32_t index);
std::int32_t MDB_binary_search(MDB_compare_fn compare, void* user_data, std::int32_t first,
                               std::int32_t last, std::int32_t* index);

std::int32_t MDB_mul_div_round(std::int32_t a, std::int32_t b, std::int32_t c);
void MDB_point_in_rect(const MDB_rect_type* rect, const scposn_type* point, std::uint8_t* flag);
std::int32_t MDB_sin(std::int32_t angle);
std::int32_t MDB_cos(std::int32_t angle);
// Cosine of an angle of at most 45 degrees.
std::int32_t MDB_cos_kernel(std::int32_t angle);
// (a << 31) / b as a Q31 fraction, saturated when |a| >= |b|.
std::int32_t MDB_frac_div(std::int32_t a, std::int32_t b);
// Rectangle of radius r around a point; c is the cosine of its latitude.
void MDB_point_box(const scposn_type* point, std::int32_t radius, std::int32_t cosine,
                   MDB_rect_type* out);

// ---------------------------------------------------------------------------
// Subfile parts of the map context
// ---------------------------------------------------------------------------

inline constexpr int MDB_LEVELS = 9;  // level numbers 0 (most detailed) to 8

struct MDB_date_type {
  std::uint16_t year;
  std::uint8_t month, day, hour, minute, second;
};

// One TRE overview section or extended type list.
struct MDB_overview_type {
  std::uint32_t offset;
  std::uint16_t count;
  std::uint16_t record_size;
};

struct MDB_tre_info_type {
  MDB_file_hndl_type file;
  std::uint32_t subdiv_offset;
  std::uint16_t subdiv_total;
  std::uint16_t level_mask;  // bit L clear: level L present and not inherited
  std::uint16_t first_subdiv[MDB_LEVELS];
  std::uint8_t level_bits[MDB_LEVELS];
  std::uint8_t select_bits[MDB_LEVELS];
  std::uint8_t lowest_level;
  std::uint8_t highest_level;
  // Extended-object (subdivision extension) section.
  std::uint16_t ext_record_size;
  std::uint16_t ext_count;        // number of records minus one
  std::uint16_t ext_first_subdiv;
  std::uint32_t ext_offset;
  std::uint32_t ext_flags;
  std::uint16_t derived_a;
  std::uint8_t derived_b;
  std::uint32_t flags;
  MDB_overview_type line_overview, area_overview, point_overview;
  MDB_overview_type ext_lines, ext_areas, ext_points;
  std::uint8_t line_option, area_option, point_option;
  std::uint8_t byte206;
  std::uint16_t reserved;
  // Kept from the header for the readers that follow.
  std::uint16_t header_length;
  MDB_date_type created;
  std::uint8_t special_product;
};

// An RGN extended section descriptor: seven words stored as they are.
struct MDB_rgn_ext_section_type {
  std::uint32_t offset, length, word2, word3, word4, flags, word6;
};

struct MDB_rgn_info_type {
  MDB_file_hndl_type file;
  std::uint32_t data_offset;
  std::uint32_t data_length;
  MDB_rgn_ext_section_type ext_areas, ext_lines, ext_points;
  std::uint32_t flags;
  std::uint32_t fifth_offset;
  std::uint32_t fifth_length;
  void* blocks[4];  // code-table blocks of the coded readers
  std::uint8_t block_in_use[4];
  std::uint32_t post_words[3];  // words of the block that follows the header
  std::uint16_t header_length;
};

// A section of the LBL header. The record count is length / record size
// (0 when the record size is 0) for the groups that have records.
struct MDB_lbl_section_type {
  std::uint32_t offset;
  std::uint32_t length;
  std::uint16_t record_size;
  std::uint32_t count;
  std::uint32_t flags;
};

struct MDB_lbl_info_type {
  MDB_file_hndl_type file;
  std::uint8_t point_props_shift;
  std::uint8_t label_shift;
  std::uint8_t encoding;
  std::uint8_t option;  // LBL option byte, bits 0-4
  std::uint32_t label_offset, label_length;
  MDB_lbl_section_type country, region, city, point_index, section100, postal, highway, exits,
      highway_data;
  std::uint32_t point_props_offset, point_props_length, point_props_option;
  std::uint16_t code_page;
  std::uint16_t sort_id1;
  std::uint16_t sort_id2;  // bit 15 a flag, bits 0-14 the id
  std::uint32_t words176[4];
  std::uint32_t word192;
  std::uint32_t tide_offset, tide_length, tide_flags;
  MDB_lbl_section_type section208;
  std::uint32_t section222_offset, section222_length;
  std::uint8_t section222_option[2];
  MDB_lbl_section_type prefecture, prefecture_city, housing_area, token_table, word_dict,
      section306, section320;
  std::uint32_t words334[3];
  MDB_lbl_section_type prefecture_index, city_index, section374, section388;
  std::uint32_t words398[3];
  std::uint32_t words410[4][3];
  MDB_lbl_section_type phone_template, section472;
  std::uint32_t words486[3];
  void* word_dict_buffer;
  void* token_table_buffer;
  std::uint16_t header_length;
};

struct MDB_net_info_type {
  MDB_file_hndl_type file, file2;  // two independent handles on the subfile
  std::uint32_t road_offset, road_length;
  std::uint32_t road2_offset, road2_length;
  std::uint8_t address_gate;
  std::uint8_t road_shift;
  std::uint8_t road2_shift;
  std::uint8_t level_index[MDB_LEVELS];  // position among populated levels, 0xFF none
  std::uint16_t index_record_size;       // in bits when index_bit_packed
  std::uint32_t index_offset;
  std::uint32_t index_count;
  std::uint8_t index_bit_packed;
  std::uint32_t flags;
  std::uint32_t permissions;
  std::uint32_t packed_offset, packed_length;
  std::uint8_t packed_shift;
  std::uint16_t last_record_size;
  std::uint32_t last_offset, last_count, last_flags;
  void* buffer;
  std::uint16_t header_length;
  // The road data are held outside NET: a road's exit and sign tables are
  // named by its road record. No NET header sets it.
  std::uint8_t roads_outside;
};

// A decoded header of a packed routing-node group (NOD section 5).
struct MDB_nod_group_type {
  std::uint32_t record;       // record number: the group starts at section 5 + (record << shift)
  std::uint32_t unused;
  std::uint32_t b;            // B: base latitude of the group's nodes (map units)
  std::uint32_t a;            // A: base longitude of the group's nodes (map units)
  std::uint32_t block_length; // optional block length L (24 bits)
  std::uint8_t e;             // number of roads
  std::uint8_t f;             // number of 24-bit items
  std::uint8_t n2;            // number of 16-bit items
  std::uint8_t g;             // number of type runs
  std::uint16_t d;            // bits per road entry
  std::uint16_t w;            // group flags
  std::uint32_t index;        // group index (section 6 entry), 0xFFFFFFFF unknown
  std::uint32_t c;            // base of relative road references
  std::uint8_t x;             // extension byte
  std::uint16_t ext_count;
  std::uint8_t ext_width;
  std::uint8_t option;        // group option byte, low 6 bits
  std::uint32_t mask;         // M
  // Where the parts lie (file positions), all checked to lie inside section 5.
  std::uint32_t entries_pos;  // road entries
  std::uint32_t items_pos;    // 24-bit items
  std::uint32_t runs_pos;     // type runs
  std::uint32_t items16_pos;  // 16-bit items
  std::uint32_t ext_pos;      // extension table
  std::uint32_t end;          // first byte after the group
};

// Section 6 entry: the positions from `start` to `end` (both inclusive)
// belong to group `index`, whose record number is `record`.
struct MDB_nod_index_entry_type {
  std::uint32_t start, end, index, record;
};

struct MDB_nod_run_type {
  std::uint32_t record;
  std::int32_t type;  // line type, -1 none
  std::uint32_t first, end;
};

struct MDB_nod_info_type {
  MDB_file_hndl_type file, file2;
  std::uint32_t section1_offset, section1_length;
  std::uint32_t flags;
  std::uint8_t byte33, byte34;
  std::uint16_t word35;
  std::uint32_t section2_offset, section2_length;
  std::uint32_t section3_offset, section3_length;
  std::uint16_t section3_record_size;
  std::uint8_t bits59;  // low 3 bits of byte 59
  // The boundary-node tables are sections 3 (entry size at 57) and 4; byte
  // 60 is the level from which labels use section 4, bit 0 of byte 61 says
  // the entries carry precision bytes.
  std::uint8_t boundary_level, boundary_flags;
  std::uint32_t section4_offset, section4_length;
  std::uint32_t section5_offset, section5_length;
  std::uint16_t section5_record_size;
  std::uint32_t section6_offset, section6_length;
  std::uint16_t section6_record_size;
  std::uint32_t word123;
  std::uint8_t node_cache[64];
  std::uint8_t cache_byte1;
  std::int32_t cache_keys[8];
  std::uint8_t cache_byte2;
  std::uint8_t cache_keys2[192];
  std::uint8_t cache_byte3;
  void* buffer;
  std::uint32_t sub_offset;
  std::uint32_t extra0, extra4;
  std::uint16_t extra8;
  std::uint32_t extra10;
  std::uint16_t header_length;
  // Most-recently-used caches of the packed node groups, first entry newest.
  // An entry counts only with its `valid` byte set; a cache whose busy byte
  // is found set was left half-written and is emptied before use.
  MDB_nod_index_entry_type index_cache[4];
  std::uint8_t index_valid[4];
  std::uint8_t index_busy;
  MDB_nod_group_type group_cache[4];
  std::uint8_t group_valid[4];
  std::uint8_t group_busy;
  MDB_nod_run_type run_cache[4];
  std::uint8_t run_valid[4];
  std::uint8_t run_busy;
};

struct MDB_srt_info_type {
  MDB_file_hndl_type file;
  std::uint32_t descriptor_offset;
  std::uint16_t code_page;
  std::uint32_t flags;
  std::uint32_t single_table;
  std::uint32_t word16;
  std::uint32_t single_record_size;
  std::uint32_t expansion_table;
  std::uint32_t expansion_count;
  std::uint32_t element_size;
  std::uint32_t word40;
  std::uint32_t contraction_table;
  std::uint32_t contraction_size;
  std::uint32_t entry_word_a, entry_word_b;
  std::uint32_t first_page, last_page;
  std::uint32_t page_table;
  std::uint32_t word64;
  std::uint32_t page_entry_size;
  std::uint32_t word72;
  std::uint32_t unicode_table;
  std::uint32_t word80;
  std::uint32_t unicode_record_size;
  std::uint32_t word88;
};

struct MDB_dem_level_type {
  std::uint16_t tile_flags;
  std::uint16_t tile_record_size;
  std::uint16_t near_bound;
  std::int16_t highest;
  std::int16_t lowest;
  std::uint16_t tile_width, tile_height;
  std::uint16_t last_row_height, last_col_width;
  std::uint32_t columns, rows;
  std::uint32_t tile_table;
  std::uint32_t data_base;
  std::int32_t lat_step, lon_step;
  std::int32_t north, east, south, west;
};

struct MDB_dem_info_type {
  MDB_file_hndl_type file;
  std::uint8_t metres;   // 1 metres, 0 feet
  std::uint8_t has_alternative;
  std::uint32_t file_size;
  MDB_dem_level_type main[MDB_LEVELS];
  MDB_dem_level_type alternative[MDB_LEVELS];
  MDB_dem_level_type* active;
  std::uint8_t active_set;
  std::uint8_t flat;
  std::uint8_t tile_flags_byte;
  std::uint8_t current_level;  // 9 = none
  std::uint16_t current_row;   // 0xFFFF = none
  std::int16_t base;
  std::uint32_t current_tile;  // 0x80000000 = none
  void* decoder;
  std::uint16_t* prev_row;
  std::uint16_t* cur_row;
  void* tile_table_copy;
  std::uint32_t sub_offset;
};

struct MDB_mar_record_type {
  std::uint32_t first_word;
  struct Section {
    std::uint32_t offset, record_size, length, count;
  } sections[5];
  std::uint32_t section6_offset, section6_length;
  Section section7;
  std::uint8_t options[4];
  std::uint32_t number;
  std::uint8_t kind;  // low 2 bits of the kind word
};

struct MDB_mar_info_type {
  MDB_file_hndl_type file;
  std::uint32_t map_id;
  std::uint32_t record_offset;
  std::uint32_t record_size;
  std::uint32_t section_length;
  std::uint32_t record_count;
  MDB_mar_record_type record0;
};

// ---------------------------------------------------------------------------
// Search state, type caches, the map context
// ---------------------------------------------------------------------------

enum MDB_kind_type : std::uint8_t { MDB_KIND_POINT = 0, MDB_KIND_LINE = 1, MDB_KIND_AREA = 2 };

using MDB_progress_fn = bool (*)(std::uint32_t, std::uint32_t, void* user_data);
using MDB_object_hook_fn = int (*)(void* user_data, const void* object);

// Enumeration state of one object kind; grows with the object readers.
struct MDB_enum_state_type {
  std::uint32_t object_id;
  std::uint8_t started;
};

struct MDB_search_state_type {
  std::uint8_t flags;
  std::uint8_t current_level;
  std::uint16_t level_cursor[MDB_LEVELS];
  const mpl::FeatureTypeFilter_t* active_filter;
  mpl::FeatureTypeFilter_t point_filter;
  mpl::FeatureTypeFilter_t line_filter;
  mpl::FeatureTypeFilter_t area_filter;
  MDB_rect_type rect;
  MDB_rect_type exclusion;
  MDB_enum_state_type point_state, line_state, area_state;
  std::uint32_t category_mask;
  MDB_progress_fn progress;
  void* progress_data;
  MDB_object_hook_fn area_hook;
  void* area_hook_data;
  MDB_object_hook_fn line_hook;
  void* line_hook_data;
  // Extended areas whose size attribute, scaled by its unit, is below the
  // threshold are left out while the switch is on (not 0).
  std::uint32_t small_area_threshold;
  std::uint8_t small_area_switch;
};

// A type that exists in a category (from the overviews' category bytes).
struct MDB_category_item_type {
  std::uint16_t type;
  std::uint8_t category;  // the stored byte minus 1
  std::uint32_t mask;     // subtypes of the type in that category
};

struct MDB_type_cache_type {
  std::uint32_t capacity;
  std::uint32_t count;
  std::uint16_t item_count;
  std::uint8_t item_capacity;
  std::uint8_t level;
  std::uint8_t items_complete;  // 0 when category items did not all fit
  std::uint16_t* types;
  std::uint32_t* masks;
  MDB_category_item_type* items;
};

inline constexpr int MDB_NAME_CHARS = 10;

// ---------------------------------------------------------------------------
// Subdivisions, section cursors, code tables (parts of the map context)
// ---------------------------------------------------------------------------

// Cursor over the objects of one section of the loaded subdivision. Positions
// are kept in 32 bits and only ever moved inside [start, start + length]: a
// record that would reach past the end is bad data, not a wrap-around.
struct MDB_section_cursor_type {
  std::uint32_t start;
  std::uint32_t pos;
  std::uint16_t length;
  std::uint16_t next;  // number of the next object, from 1
};

// Kind bits of a subdivision.
enum : std::uint8_t {
  MDB_SUBDIV_POINTS = 1,
  MDB_SUBDIV_INDEXED = 2,
  MDB_SUBDIV_LINES = 4,
  MDB_SUBDIV_AREAS = 8,
  MDB_SUBDIV_NETWORK = 16,
};

// Classic cursors (in the subdivision's object data) and extended and
// precision cursors, by kind.
enum : int { MDB_SEC_POINTS = 0, MDB_SEC_INDEXED, MDB_SEC_LINES, MDB_SEC_AREAS, MDB_SEC_NETWORK };
enum : int { MDB_EXT_AREAS = 0, MDB_EXT_LINES, MDB_EXT_POINTS };
enum : int {
  MDB_PREC_EXT_AREAS = 0,
  MDB_PREC_EXT_LINES,
  MDB_PREC_EXT_POINTS,
  MDB_PREC_AREAS,
  MDB_PREC_LINES,
  MDB_PREC_POINTS,
};

// The one subdivision that is loaded.
struct MDB_subdiv_type {
  std::uint16_t number;  // 0 = none
  std::uint8_t slot;
  std::uint8_t level_bits;
  std::uint32_t rgn_offset;
  std::uint8_t kinds;
  std::uint8_t last_in_chain;
  std::uint8_t ext_loaded;
  std::uint16_t data_length;
  std::uint16_t first_child;
  std::int32_t lat, lon;
  MDB_rect_type bounds;
  std::uint32_t ext_offset[3], ext_length[3];      // by MDB_EXT_*
  std::uint32_t category_mask;
  std::uint32_t prec_offset[6], prec_length[6];    // by MDB_PREC_*
  std::uint8_t precision_bits;
  std::uint16_t prepared;  // subdivision whose cursors are set; 0 = none
  MDB_section_cursor_type sections[5];  // by MDB_SEC_*
  MDB_section_cursor_type ext[3];       // by MDB_EXT_*
  MDB_section_cursor_type prec[6];      // by MDB_PREC_*
  // Extended points: records read from the start of the section (the index of
  // their precision records), and the compact-point block being skipped.
  std::uint32_t ext_point_records;
  std::uint16_t compact_left;
  // The compact-point block passed last: its record's file position, the
  // number of its first point and its point count (0: none).
  std::uint32_t compact_pos;
  std::uint16_t compact_first;
  std::uint16_t compact_count;
};

// The open block of the network-line section of the loaded subdivision and
// the entry read last.
struct MDB_network_cursor_type {
  std::uint16_t subdiv;      // subdivision of the open block, 0 none
  std::uint32_t block;       // number of the open block
  std::uint32_t entries;     // data position of its entries
  std::uint32_t next_block;  // data position of the block after it
  std::uint32_t base;        // base reference
  std::uint16_t a, b, c;     // entries of each width (the block holds at most 255)
  std::uint16_t next;        // index of the next entry in the block
  std::uint32_t before;      // entries of the blocks before this one
  // The entry read last: network line `number` (from 1) is road `road` of
  // node group `group`.
  std::uint32_t number;
  std::uint32_t group;
  std::uint32_t road;
};

// Decoder record of one canonical prefix-code table.
struct MDB_code_table_type {
  std::uint8_t index_bits;    // n: width of the lookup index, 0 = none
  std::uint8_t lookup_size;   // sb + 1
  std::uint8_t max_length;    // L
  std::uint8_t code_bytes;    // cb
  std::uint8_t* block;        // the whole block, size prefix included
  std::uint32_t block_size;
  std::uint32_t rows_offset;  // from the start of the block
  std::uint8_t cached;        // 1: the block belongs to the context's cache
  const std::uint8_t* lookup;
  const std::uint8_t* rows;
  const std::uint8_t* symbols;
  std::uint32_t symbol_count;  // entries of the symbol table
  std::uint8_t row_size;       // cb + 1 + k
  std::uint8_t row_count;      // R
  std::uint8_t mode;           // 8 whole-byte symbols, 1 bit-packed
  std::uint8_t symbol_bits;    // w
  std::uint8_t symbol_bytes;   // sb
  std::uint16_t index_bytes;   // k
};

// State of one coded bit stream.
struct MDB_coded_stream_type {
  MDB_bitstream_type reader;
  std::uint32_t fetched;
  std::uint32_t lookahead;  // most recently fetched bits in its low end
  std::uint32_t length;     // stream length in bits
  std::uint8_t end;         // set when a code ran past the end of the stream
  std::uint32_t valid;      // valid bits in the lookahead
  const MDB_code_table_type* table;
  std::uint8_t backward;
};

// Coded point-position stream of the address readers, set up by its caller:
// the stream's bits start at bit `bit_pos` after byte `base + adjust` of the
// RGN subfile and end at byte `end`. A step of 0 means deltas carry sign
// bits. `lat`/`lon` are the running position, the result of each read.
struct MDB_coded_position_type {
  std::uint32_t base;
  std::uint32_t adjust;
  std::uint32_t bit_pos;
  std::uint32_t end;
  std::int16_t lon_step, lat_step;
  std::int32_t lat, lon;
  // The position's resolution: level bits and precision bits.
  std::uint8_t level_bits, precision_bits;
};

struct MDB_work_area_tag_type {
  char map_name[MDB_NAME_CHARS + 1];
  char sort_name[MDB_NAME_CHARS + 1];
  const MDB_platform_type* user_data;
  std::uint32_t map_id;
  MDB_rect_type bounds;
  MDB_tre_info_type tre;
  std::uint32_t tre_sub_offset;
  MDB_rgn_info_type rgn;
  std::uint32_t rgn_sub_offset;
  MDB_lbl_info_type lbl;
  std::uint32_t lbl_sub_offset;
  MDB_net_info_type net;
  std::uint32_t net_sub_offset;
  MDB_nod_info_type nod;
  MDB_srt_info_type srt;
  MDB_dem_info_type dem;
  MDB_search_state_type search;
  MDB_type_cache_type caches[3];  // indexed by MDB_kind_type
  std::uint32_t word;
  // Bit 0 allows extended point type 0x139, bit 1 type 0x13A.
  std::uint32_t ext_point_permissions;
  MDB_subdiv_type subdiv;
  // Code tables: extended geometry, road shapes and point positions, index
  // search.
  MDB_code_table_type code_tables[3];
  MDB_coded_position_type coded_position;
  MDB_network_cursor_type network;
};

// ---------------------------------------------------------------------------
// Map context, opening and closing
// ---------------------------------------------------------------------------

void MDB_init_map_ctx(MDB_work_area_tag_type* ctx);
int MDB_open_map(MDB_work_area_tag_type* ctx, const char* map_name, const char* sort_name,
                 const MDB_platform_type* user_data);
void MDB_close_map(MDB_work_area_tag_type* ctx);
// Opens one subfile (ext with its dot: ".TRE" ...) separately or inside the
// container; `sub_offset` receives the position of its header.
int MDB_open_subfile(MDB_file_hndl_type* slot, const char* map_name, const char* ext,
                     const MDB_platform_type* user_data, std::uint32_t* sub_offset);
std::uint32_t MDB_map_id_from_name(const char* map_name, const MDB_date_type* created);

// ---------------------------------------------------------------------------
// Subfile headers
// ---------------------------------------------------------------------------

int MDB_tre_read_header(MDB_work_area_tag_type* ctx, std::uint32_t* map_id);
int MDB_rgn_read_header(MDB_work_area_tag_type* ctx);
int MDB_lbl_read_header(MDB_work_area_tag_type* ctx);
int MDB_net_read_header(MDB_work_area_tag_type* ctx);
int MDB_nod_read_header(MDB_nod_info_type* nod, const char* map_name,
                        const MDB_platform_type* user_data, std::uint32_t* words,
                        std::uint32_t word_count);
void MDB_nod_close(MDB_nod_info_type* nod);
int MDB_mar_read_header(MDB_mar_info_type* mar, MDB_work_area_tag_type* ctx,
                        const MDB_platform_type* user_data, std::uint32_t map_id);
int MDB_mar_read_record(const MDB_mar_info_type* mar, std::uint32_t n, MDB_mar_record_type* out);
void MDB_mar_close(MDB_mar_info_type* mar);

// Sort descriptor of the map's sort file.
int MDB_srt_open_file(MDB_work_area_tag_type* ctx, const char* file_name);
int MDB_srt_read_descriptor(MDB_srt_info_type* srt, std::uint16_t sort_id1,
                            std::uint16_t sort_id2);

// Elevation subfile: header and level records.
int MDB_dem_read_header(MDB_work_area_tag_type* ctx, std::uint8_t set);
int MDB_dem_read_level(MDB_work_area_tag_type* ctx, MDB_dem_level_type* table,
                       std::uint32_t offset);
void MDB_dem_reset(MDB_work_area_tag_type* ctx);

// ---------------------------------------------------------------------------
// Levels, level selection, search state, map information
// ---------------------------------------------------------------------------

struct MDB_map_info_type {
  std::uint8_t level_count;
  std::uint8_t levels[MDB_LEVELS];
  std::uint8_t tre_flag_byte;
  std::uint8_t second_flag_byte;
  std::uint16_t second_flag_word;
  std::uint8_t level_byte;
  std::uint8_t first_level_bits;
  std::uint32_t map_id;
  std::uint32_t flags;
  MDB_rect_type bounds;
  std::uint16_t date_code;
  std::uint16_t reserved;
  std::uint32_t elevation_marine;
};

bool MDB_level_usable(const MDB_work_area_tag_type* ctx, int level);
std::uint8_t MDB_select_level(MDB_work_area_tag_type* ctx, std::uint8_t bits, std::int16_t step);
void MDB_reset_search(MDB_work_area_tag_type* ctx);
// Sets the search rectangle and switches the exclusion rectangle off.
void MDB_set_search_box(MDB_work_area_tag_type* ctx, const MDB_rect_type* box);
void MDB_set_search_ring(MDB_work_area_tag_type* ctx, const scposn_type* centre,
                         std::int32_t outer, std::int32_t inner);
MDB_rect_type MDB_empty_box();
void MDB_filter_set_types(mpl::FeatureTypeFilter_t* filter, const std::uint16_t* types,
                          const std::uint32_t* masks, std::uint32_t count);
bool MDB_has_point_types(MDB_work_area_tag_type* ctx, const std::uint16_t* types,
                         std::uint32_t count);
int MDB_get_map_info(MDB_work_area_tag_type* ctx, MDB_map_info_type* info,
                     std::uint16_t capacity, std::uint32_t* references);
const std::uint16_t* MDB_routable_line_types(std::uint32_t* count);

// ---------------------------------------------------------------------------
// Type overviews, feature filters, category masks
// ---------------------------------------------------------------------------

// Reader kinds: 0-5 the map's classic and extended points, lines and areas;
// 6, 8, 9, 11 those of a map directory.
enum : std::uint8_t {
  MDB_OVERVIEW_POINTS = 0,
  MDB_OVERVIEW_LINES = 1,
  MDB_OVERVIEW_AREAS = 2,
  MDB_OVERVIEW_EXT_POINTS = 3,
  MDB_OVERVIEW_EXT_LINES = 4,
  MDB_OVERVIEW_EXT_AREAS = 5,
};

int MDB_read_type_overview(MDB_file_hndl_type file, std::uint8_t level, std::uint16_t* types,
                           std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
                           MDB_category_item_type* items, std::uint32_t item_capacity,
                           std::uint32_t* item_count, const MDB_overview_type* section,
                           const mpl::FeatureTypeFilter_t* filter, std::uint16_t type_mask,
                           std::uint16_t type_base, bool has_subtype, bool has_category,
                           const MDB_work_area_tag_type* ctx, std::uint8_t kind);
int MDB_list_point_types(MDB_work_area_tag_type* ctx, std::uint16_t* types,
                         std::uint32_t capacity, std::uint32_t* count, std::uint32_t* masks,
                         MDB_category_item_type* items, std::uint32_t item_capacity,
                         std::uint32_t* item_count);
int MDB_list_line_types(MDB_work_area_tag_type* ctx, std::uint16_t* types, std::uint32_t capacity,
                        std::uint32_t* count, std::uint32_t* masks, MDB_category_item_type* items,
                        std::uint32_t item_capacity, std::uint32_t* item_count);
int MDB_list_area_types(MDB_work_area_tag_type* ctx, std::uint16_t* types, std::uint32_t capacity,
                        std::uint32_t* count, std::uint32_t* masks, MDB_category_item_type* items,
                        std::uint32_t item_capacity, std::uint32_t* item_count);
int MDB_filter_accepts(const mpl::FeatureTypeFilter_t* filter, std::uint16_t type,
                       std::uint32_t subtype);
bool MDB_filter_can_match(MDB_work_area_tag_type* ctx, MDB_kind_type kind,
                          const mpl::FeatureTypeFilter_t* filter, std::uint8_t item_capacity);
std::uint32_t MDB_category_mask(MDB_work_area_tag_type* ctx, MDB_kind_type kind,
                                const mpl::FeatureTypeFilter_t* filter);
int MDB_find_cached_type(std::uint16_t type, std::uint32_t subtype_mask,
                         const std::uint16_t* types, const std::uint32_t* masks,
                         std::uint32_t count, std::uint32_t* index);

// ---------------------------------------------------------------------------
// Subdivisions and the subdivision walk
// ---------------------------------------------------------------------------

// True when the rectangles share a point (longitudes modulo 2^32).
bool MDB_rect_overlap(const MDB_rect_type* a, const MDB_rect_type* b);
// The same test with the answer in `flag` (1 overlap, 0 none).
void MDB_rect_overlap(const MDB_rect_type* a, const MDB_rect_type* b, std::uint8_t* flag);
// Sets `flag` when b lies entirely inside a (longitudes modulo 2^32).
void MDB_rect_inside(const MDB_rect_type* a, const MDB_rect_type* b, std::uint8_t* flag);

int MDB_load_subdivision(MDB_work_area_tag_type* ctx, std::uint16_t n, std::uint8_t with_extension);
int MDB_load_subdivision_ext(MDB_work_area_tag_type* ctx, std::uint16_t n);
int MDB_prepare_sections(MDB_work_area_tag_type* ctx);
void MDB_reset_walk(MDB_work_area_tag_type* ctx);
int MDB_next_subdivision(MDB_work_area_tag_type* ctx, std::uint8_t slot);
int MDB_subdiv_box(MDB_work_area_tag_type* ctx, MDB_rect_type* out, std::uint16_t n);

// ---------------------------------------------------------------------------
// Extended-object fields
// ---------------------------------------------------------------------------

// The extra-field block of a point, line or area record.
struct MDB_ext_fields_type {
  std::uint8_t kind;  // 0 area, 2 line, 4 point
  std::int32_t a, b, c;
  std::uint32_t value;
  std::int32_t d, e, f;
  std::uint16_t alt_type;
  std::int32_t g, h;
};

// The detail block of an object: what its extra-information block holds.
// The block's layout is: a size-class byte (0x80-0x9F: one size byte follows
// ... see MDB_ext_read_extra), then the information record; its first 32-bit
// field is a flag word, its second the label.
struct MDB_point_detail_type {
  std::int32_t position;     // file position of the information record, -1 none
  std::uint32_t size;        // bytes of the record
  std::uint32_t flags;       // the record's first 32-bit field
  std::int32_t label;        // the record's second 32-bit field, -1 none
};

void MDB_ext_fields_reset(MDB_ext_fields_type* block, std::uint8_t kind);
int MDB_ext_read_fields(MDB_work_area_tag_type* ctx, const MDB_rgn_ext_section_type* section,
                        std::uint32_t* pos, MDB_ext_fields_type* block);
// Record kinds: 18 extended points, 12 extended lines, 2 extended areas.
int MDB_ext_read_extra(MDB_work_area_tag_type* ctx, std::uint8_t kind, std::uint16_t type,
                       std::uint8_t subtype, std::uint32_t* pos, MDB_point_detail_type* detail);
int MDB_ext_skip_trailer(MDB_work_area_tag_type* ctx, const MDB_rgn_ext_section_type* section,
                         std::uint32_t* pos, MDB_point_detail_type* detail);
bool MDB_alt_type_accepted(std::uint16_t value);
// A sized attribute record at `pos` (-1: none, success with zeros): a
// variable-length size, a flag byte into `flag` and ((flag >> 3) & 3) + 1
// value bytes, little-endian, into `value`. Status 1 when the size is 0 or
// smaller than the bytes the flag asks for.
int MDB_ext_byte_record(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t* flag,
                        std::uint32_t* value);
// The packed values of a line's first field (a 2-byte field: (v >> 6) & 0x0F
// and v & 0x3F). Status 1 for an absent field (position 0 or -1) or when the
// extended-line section does not declare its first field 2 bytes wide.
int MDB_ext_line_pair(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint8_t* high, std::uint8_t* low);
// The packed values of an area's first field ((v >> 10) & 0x3F, v & 0x3F,
// (v >> 6) & 0x0F of its first two bytes; a sized field holds them after its
// size). Status 1 for an absent field or a 1-byte one.
int MDB_ext_area_triple(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint8_t* first, std::uint8_t* second,
                        std::uint8_t* third);
// A sized flag record (-1: none, success with zeros): a variable-length size,
// a 32-bit flag word f into out[0], then (f >> 1) & 3, (f >> 4) & 3 and
// (f >> 7) & 3 bytes into out[1] to out[3] and, when f & 0xC00, (f >> 10) & 3
// bytes into out[4], each little-endian. Status 1 when the size is smaller
// than the bytes the flags ask for.
int MDB_ext_flag_record(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t out[5]);
// A point's small value: ((word 5 >> 6) & 3) + 1 bytes of the extended-point
// section, little-endian. Status 1 for an absent field or when bit 7 of that
// word is set.
int MDB_ext_point_value(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t* value);

// ---------------------------------------------------------------------------
// Point objects
// ---------------------------------------------------------------------------

struct MDB_point_type {
  std::uint16_t type;
  std::uint8_t subtype;
  std::uint32_t id;
  std::int32_t label;
  std::int32_t lat, lon;
  MDB_ext_fields_type fields;
  std::int32_t info;
  std::uint32_t compact_value;
  std::uint16_t compact_word;
};

// Object identifier parts.
inline constexpr std::uint32_t MDB_ID_NUMBER_MASK = 0xFFF;
inline constexpr std::uint32_t MDB_ID_NETWORK = 0x2000;
inline constexpr std::uint32_t MDB_ID_EXTENDED = 0x8000;
inline constexpr std::uint32_t MDB_make_id(std::uint16_t subdiv, std::uint32_t number,
                                           bool extended) {
  return (std::uint32_t{subdiv} << 16) | (number & MDB_ID_NUMBER_MASK) |
         (extended ? MDB_ID_EXTENDED : 0);
}

int MDB_get_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail);
// The three readers over the prepared sections of the loaded subdivision:
// indexed point n, classic point m (object number `number`), extended point n.
int MDB_read_indexed_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, std::uint32_t n);
int MDB_read_classic_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, std::uint32_t m,
                           std::uint32_t number);
int MDB_read_ext_point(MDB_work_area_tag_type* ctx, MDB_point_type* point,
                       MDB_point_detail_type* detail, std::uint32_t n);
int MDB_read_point(MDB_point_detail_type* detail, MDB_point_type* point, MDB_work_area_tag_type* ctx);
int MDB_first_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail);
int MDB_next_point(MDB_work_area_tag_type* ctx, MDB_point_type* point, MDB_point_detail_type* detail);

// ---------------------------------------------------------------------------
// Code tables and coded bit streams
// ---------------------------------------------------------------------------

int MDB_code_block_locate(MDB_work_area_tag_type* ctx, std::uint32_t n, std::uint32_t* size,
                          std::uint32_t* offset);
int MDB_code_block_read(MDB_work_area_tag_type* ctx, std::uint32_t n, void** buffer,
                        std::uint32_t* size);
int MDB_code_block_get(MDB_work_area_tag_type* ctx, std::uint32_t n, std::uint8_t* cached,
                       void** buffer, std::uint32_t* size);
// Parses a table from a block in memory (size prefix included). 1 when the
// table is malformed: a code length of 0 or above the longest, a row or
// symbol index outside the table, a block too short for its parts.
int MDB_code_table_parse(MDB_code_table_type* table, std::uint8_t* block, std::uint32_t size);
int MDB_code_table_load(MDB_work_area_tag_type* ctx, std::uint32_t n, MDB_code_table_type* table);
int MDB_code_table_attach(MDB_work_area_tag_type* ctx, std::uint32_t n, MDB_code_table_type* table);
// Frees a non-cached table's block; a cached one stays with the map.
void MDB_code_table_release(MDB_code_table_type* table);
// `bits` holds the next 32 stream bits, the next one in bit 31. 0, or 1 when
// the bits select no valid row or symbol of the table.
int MDB_code_table_decode(const MDB_code_table_type* table, std::uint32_t bits,
                          std::uint32_t* symbol, std::uint32_t* length);
std::uint32_t MDB_le_unsigned(const std::uint8_t* p, std::uint32_t count);
int MDB_coded_open(MDB_coded_stream_type* stream, MDB_file_hndl_type file, std::uint32_t pos,
                   std::uint32_t length_bits, const MDB_code_table_type* table);
int MDB_coded_open_back(MDB_coded_stream_type* stream, MDB_file_hndl_type file, std::uint32_t pos,
                        std::uint32_t length_bits, const MDB_code_table_type* table);
int MDB_coded_read(MDB_coded_stream_type* stream, std::uint32_t* symbol);
int MDB_coded_read_back(MDB_coded_stream_type* stream, std::uint32_t* symbol);
// Plain bits of a coded stream (sign, flag and attribute bits); 3 when the
// stream has fewer bits left (the end flag is set then).
int MDB_coded_read_bits(MDB_coded_stream_type* stream, std::uint32_t n, std::uint32_t* value);

// Bits of a buffer in memory, most significant first.
struct MDB_membits_type {
  const std::uint8_t* data;
  std::uint32_t bytes;
  std::uint32_t pos;  // bits read so far
};
// Reads n (1-32) bits; 3 (nothing read) when fewer are left, 1 for a bad n.
int MDB_membits_read(MDB_membits_type* in, std::uint32_t n, std::uint32_t* value);

// Output of an expansion: symbols of whole bytes go out little-endian, others
// are packed least significant bit first into the current byte, which is
// stored when full. `ended` is set when the output is full or, with
// `stop_at_zero`, right after a zero byte has been stored.
struct MDB_outbits_type {
  std::uint8_t* out;
  std::uint32_t size;
  std::uint32_t written;
  std::uint32_t current;   // bits of the byte being packed
  std::uint32_t current_bits;
  std::uint8_t stop_at_zero;
  std::uint8_t ended;
};
// Writes one symbol of w (1-32) bits; 0, 3 when the output has ended (before
// or by this symbol), 1 for a bad w.
int MDB_outbits_write(MDB_outbits_type* out, std::uint32_t symbol, std::uint32_t w);

// Expands a compressed buffer through the code table in `block` (a whole
// block, size prefix included, of `block_size` bytes). A negative
// `output_size` stops the output after a zero byte. With resume pointers
// (both or none) bits left over at the end of the source are kept for the
// next call. Returns the bytes written, or -1 when the table is malformed or
// the arguments are unusable (an empty output, one resume pointer, a resume
// count above 32).
std::int32_t MDB_code_expand(std::uint8_t* output, std::int32_t output_size,
                             const std::uint8_t* block, std::uint32_t block_size,
                             const std::uint8_t* source, std::uint32_t source_bytes,
                             std::uint32_t* resume_value, std::uint32_t* resume_count,
                             std::uint32_t* bits_decoded);

// Reads the next coded point position of `ctx->coded_position` with the code
// table named by the NET flag word's bits 2-5 (through `ctx->code_tables[1]`).
// 0 with the new running position, 1 when the stream is already at or beyond
// its end, a code runs past the end, or the table cannot be used; a file
// status.
int MDB_read_coded_position(MDB_work_area_tag_type* ctx);

// ---------------------------------------------------------------------------
// Extended lines and areas: coded coordinate streams
// ---------------------------------------------------------------------------

// The least of the line and area record that the coded decoder fills.
struct MDB_poly_type {
  std::uint16_t type;
  std::uint8_t subtype;
  std::uint32_t id;
  std::uint32_t label;
  MDB_rect_type bounds;
  std::uint8_t classic;
  MDB_ext_fields_type fields;  // the attribute block's field positions and value
  scposn_type* points;
  std::uint32_t count;
  std::uint32_t capacity;
  // Set by the classic decoder: each point carried an extra bit.
  std::uint8_t extra_bits;
};

// Reads extended line or area n (the record's identifier) of the loaded
// subdivision's extended section. Request bits 0-14: 0 no geometry, 1 the
// first point, 2 or more the whole geometry; bit 15 keeps point attributes.
// 0, 3 (section empty, object absent or filtered out), 2 (no point, or a
// classic coordinate stream that cannot be decoded), 1 (bad data), or a file
// status.
int MDB_read_ext_poly(MDB_work_area_tag_type* ctx, MDB_poly_type* poly, std::uint32_t request,
                      MDB_point_detail_type* detail, std::uint8_t is_area);
// Frees the point list of a record.
void MDB_poly_clear(MDB_poly_type* poly);
// Number of significant bits of a value, at least 1.
std::uint32_t MDB_bit_length(std::uint32_t value);
void MDB_box_extend(MDB_rect_type* rect, const scposn_type* pos);
int MDB_decode_coded_poly(MDB_work_area_tag_type* ctx, std::uint32_t pos, std::uint8_t level_bits,
                          std::uint8_t precision_bits, std::uint32_t length, MDB_poly_type* poly,
                          std::uint32_t request, std::uint8_t is_area);

// ---------------------------------------------------------------------------
// Classic coordinate streams, line and area objects
// ---------------------------------------------------------------------------

// State of the classic coordinate decoder.
struct MDB_classic_decoder_type {
  std::uint8_t bits;       // level bits plus precision bits (1-31)
  std::uint8_t flag;       // 4 lines, 6 areas, 0 precision pass
  std::uint16_t extra;     // 1: each point carries an extra bit; 3: kept in bit 0 of its latitude
  std::uint32_t length;    // bytes of the stream, its first byte included
  MDB_work_area_tag_type* ctx;
  std::uint32_t pos;       // RGN file position of the stream's first byte
  MDB_rect_type bounds;    // out: north, east, south, west of the points
  std::uint8_t classic;    // out: set by every decode
};

// Decodes up to `wanted` points (the first, preset in the list, counted) of
// the classic stream. The first byte's low nibble selects the longitude width
// and the high nibble the latitude width (2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13,
// 15, 17, 19, 21, 23 bits). The bits after it are read least significant
// first: for the longitude and then the latitude a bit that fixes the sign of
// all deltas, followed (when set) by that sign (1 negative); then, when each
// point carries an extra bit, the first point's extra bit; then per point the
// longitude delta, the latitude delta and its extra bit. A delta of fixed sign
// is its magnitude in the width; otherwise it is a two's-complement value one
// bit wider. Deltas are in units of 2^(32 - bits). The stream has no point
// count: points follow while a whole point's bits remain, except that a point
// of zero deltas (and a zero extra bit) that starts in the last byte is the
// byte's padding and ends the stream. Precision mode
// replaces the points after the first by the finer decode and keeps the
// bounds already set, growing them. Returns the number of points, 0 on
// failure (a stream shorter than its header, an unusable width or bits).
std::uint32_t MDB_decode_classic_poly(MDB_classic_decoder_type* state, MDB_poly_type* poly,
                                      std::uint32_t wanted, std::uint8_t precision_mode);
// Adds the precision corrections of a precision entry to the points: per
// point a (p + 1)-bit longitude and latitude correction, two's complement,
// least significant bit first, in units of 2^(32 - level bits - p). Returns
// the points handled (0 on failure); an entry one point short drops the last
// point.
std::uint32_t MDB_refine_poly_precision(MDB_work_area_tag_type* ctx, std::uint8_t level_bits,
                                        std::uint8_t precision_bits, std::uint32_t entry_pos,
                                        std::uint32_t entry_length, MDB_poly_type* poly);

// A line: a classic, extended or network line.
struct MDB_uline_type {
  std::uint8_t direction;
  std::int32_t road_reference;  // NET road reference, -1 none
  MDB_poly_type poly;
};

// The classic line and area reader over the loaded subdivision's sections:
// object poly->id & 0xFFF of the cursor's section. Leaves the whole 24-bit
// label field in poly->label for its callers.
int MDB_read_poly(MDB_work_area_tag_type* ctx, MDB_section_cursor_type* cursor,
                  MDB_poly_type* poly, std::uint32_t mode, MDB_section_cursor_type* precision,
                  std::uint8_t is_area);
int MDB_read_line(MDB_point_detail_type* detail, MDB_work_area_tag_type* ctx,
                  MDB_uline_type* line, std::uint32_t mode);
int MDB_get_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                 MDB_point_detail_type* detail);
int MDB_first_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                   MDB_point_detail_type* detail);
int MDB_next_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                  MDB_point_detail_type* detail);

int MDB_read_area(MDB_point_detail_type* detail, MDB_work_area_tag_type* ctx, MDB_poly_type* area,
                  std::uint32_t mode);
int MDB_get_area(MDB_work_area_tag_type* ctx, MDB_poly_type* area, std::uint32_t mode,
                 MDB_point_detail_type* detail);
int MDB_first_area(MDB_work_area_tag_type* ctx, MDB_poly_type* area, std::uint32_t mode,
                   MDB_point_detail_type* detail);
int MDB_next_area(MDB_work_area_tag_type* ctx, MDB_poly_type* area, std::uint32_t mode,
                  MDB_point_detail_type* detail);

// ---------------------------------------------------------------------------
// Network-line sections
// ---------------------------------------------------------------------------

// Entry (value, class) of a block with base reference `base` names road
// `value` of node group `base + class`.
int MDB_open_network_block(MDB_work_area_tag_type* ctx, std::uint32_t block);
int MDB_next_network_entry(MDB_work_area_tag_type* ctx);
int MDB_seek_network_line(MDB_work_area_tag_type* ctx, std::uint32_t n);

// ---------------------------------------------------------------------------
// Packed routing-node groups
// ---------------------------------------------------------------------------

// A road entry of a group.
struct MDB_nod_road_type {
  std::uint32_t index;       // road index in the group (in)
  std::uint32_t reference;   // road reference
  std::uint32_t attributes;  // attribute word
  std::uint32_t position;    // position value (position flag)
  std::uint32_t ext_flags;   // expanded extension flags
  std::int32_t item16;       // the 16-bit item, -1 none
  std::uint8_t speeds[2];
};

int MDB_nod_group_index_entry(MDB_nod_info_type* nod, MDB_nod_index_entry_type* out,
                              std::uint32_t index);
int MDB_nod_group_find(MDB_nod_info_type* nod, std::uint32_t position,
                       MDB_nod_index_entry_type* out);
std::int64_t MDB_nod_group_of_pos(MDB_nod_info_type* nod, std::uint32_t position);
int MDB_nod_group_read(MDB_nod_info_type* nod, MDB_nod_group_type* group);
int MDB_nod_group_get(MDB_nod_info_type* nod, std::uint32_t index, MDB_nod_group_type* group);
int MDB_nod_group_get_by_num(MDB_nod_info_type* nod, MDB_nod_group_type* group);
int MDB_nod_group_road(MDB_nod_info_type* nod, const MDB_nod_group_type* group,
                       MDB_nod_road_type* road, std::uint8_t full, std::uint8_t position);
int MDB_nod_group_road_type(MDB_nod_info_type* nod, const MDB_nod_group_type* group,
                            std::uint32_t road, MDB_nod_run_type* out);
std::uint32_t MDB_nod_group_ext_flags(MDB_nod_info_type* nod, const MDB_nod_group_type* group,
                                      std::uint32_t e);
int MDB_nod_group_item24(MDB_nod_info_type* nod, const MDB_nod_group_type* group,
                         std::uint32_t item, std::uint32_t* value);
int MDB_nod_group_road_speeds(MDB_nod_info_type* nod, const MDB_nod_group_type* group,
                              std::uint32_t road, std::uint8_t* first, std::uint8_t* second);

// ---------------------------------------------------------------------------
// Routing nodes (NOD section 1, packed format)
// ---------------------------------------------------------------------------

inline constexpr std::uint32_t MDB_NO_NODE = 0xFFFFFFFF;
inline constexpr int MDB_NODE_LINKS = 8;

struct MDB_nod_link_type {
  std::uint32_t target;  // node reference, MDB_NO_NODE none
  std::uint8_t flags;    // bit 2: continues along the same road
  std::int32_t road;     // position value of the road it runs along, -1 untagged
  std::uint32_t flags2;  // second flag word (extended links), 0 otherwise
};

struct MDB_nod_node_type {
  std::uint32_t reference;  // node reference
  std::uint8_t group_delta;
  std::uint8_t flags;
  std::int32_t dlon, dlat;  // deltas in map units
  scposn_type position;     // group base plus deltas
  std::uint32_t links_pos;  // file position of its links (flags bit 6)
};

// Reads routing nodes and their links; the group of the current node is
// kept so that nodes of one group cost no group lookup.
struct MDB_nod_walker_type {
  MDB_nod_info_type* nod;
  MDB_nod_group_type group;
  MDB_nod_index_entry_type range;  // section 6 range of `group`
  std::uint8_t has_group;
  MDB_nod_node_type node;
  MDB_nod_link_type links[MDB_NODE_LINKS];
  std::uint8_t link_count;
};

int MDB_nod_read_node_flags(MDB_nod_walker_type* walker, std::uint32_t reference);
int MDB_nod_read_links(MDB_nod_walker_type* walker);
int MDB_nod_read_links_ext(MDB_nod_walker_type* walker);
// Node and links in one call; `count` receives the links (at most capacity).
int MDB_nod_read_node(MDB_nod_info_type* nod, std::uint32_t reference, MDB_nod_link_type* links,
                      std::uint32_t capacity, std::uint32_t* count, MDB_nod_node_type* node);

// ---------------------------------------------------------------------------
// Network-line shapes
// ---------------------------------------------------------------------------

struct MDB_shape_state_type {
  std::uint32_t next_node;  // MDB_NO_NODE when the walk has ended
  MDB_nod_walker_type walker;
  std::uint32_t data_end;   // file position of the last byte of the shape data
  std::uint8_t coded, single_level, free_start;
  std::uint32_t position;   // the road's position value
  std::uint32_t attributes;
  std::uint32_t road;       // road index in the group
  std::uint16_t line_type;
  MDB_nod_group_type group;
  scposn_type node_pos;     // current node
  std::uint8_t node_flags;
  std::uint8_t shift;       // level bits plus precision bits of the coded deltas
};

int MDB_network_shape_begin(MDB_work_area_tag_type* ctx, std::uint32_t group, std::uint32_t road,
                            MDB_shape_state_type* state);
int MDB_network_next_node(MDB_shape_state_type* state);
int MDB_decode_network_shape(MDB_work_area_tag_type* ctx, MDB_shape_state_type* state,
                             MDB_uline_type* line, std::uint32_t request);
int MDB_read_network_line(MDB_work_area_tag_type* ctx, MDB_uline_type* line,
                          std::uint32_t request);

// The index of the road `reference` (a position value) in node group
// `group`: the road whose position value equals it, else the one with the
// largest value below it; 1 when there is none. `levels` (may be null)
// takes 1 for a single-level road, else the levels of its level table.
int MDB_road_node_index(MDB_work_area_tag_type* ctx, std::uint32_t reference, std::uint32_t group,
                        std::uint32_t* index, std::uint32_t* levels);

// A walk over the routing nodes along a packed road, from its first node
// to its last. Set `group` and either `road` (the index in the group) or
// `road` = -1 and `reference` (the road's position value) before opening.
struct MDB_road_nodes_type {
  std::uint32_t group;
  std::int32_t road;
  std::uint32_t reference;
  MDB_shape_state_type shape;
  std::uint32_t steps;  // nodes passed, bounded by the size of the node section
};

// Opens the walk and gives the road's first node.
int MDB_road_nodes_open(MDB_work_area_tag_type* ctx, MDB_road_nodes_type* walk,
                        MDB_nod_node_type* node);
// The next node; 3 after the road's last node, 1 when the walk runs in a
// circle.
int MDB_road_nodes_step(MDB_work_area_tag_type* ctx, MDB_road_nodes_type* walk,
                        MDB_nod_node_type* node);

// An entry of the NET sorted-road index.
struct MDB_road_index_entry_type {
  std::uint32_t reference;  // road reference
  std::uint8_t kind;
  std::int32_t postal;      // postal-code reference, -1 none (bit-packed index only)
  std::int32_t city;        // city reference, -1 none (bit-packed index only)
};

// Entry n of the sorted-road index, read through `file` (a handle on the NET
// subfile); 1 when n is beyond the count or the entry size is 0.
int MDB_road_index_read(MDB_work_area_tag_type* ctx, MDB_file_hndl_type file, std::uint32_t n,
                        MDB_road_index_entry_type* entry);

// ---------------------------------------------------------------------------
// Compact-point blocks
// ---------------------------------------------------------------------------

// Point `index` (from 0) of the compact block whose record (type byte 0x0A)
// starts at RGN position `record_pos`; the point's position is taken from
// the road line the block names. 3 when the block has fewer points.
int MDB_open_compact_points(MDB_work_area_tag_type* ctx, MDB_point_type* point,
                            MDB_point_detail_type* detail, std::uint32_t record_pos,
                            std::uint32_t index);

// ---------------------------------------------------------------------------
// Vector angles, integer roots and distances
// ---------------------------------------------------------------------------

// Direction of (x, y) from the x axis towards the y axis; 2^31 = 180
// degrees. (0, 0) gives 0x40000000; the result is never 0x80000000 (exactly
// -180 degrees comes back as 0x80000001).
std::int32_t MDB_angle(std::int32_t x, std::int32_t y);
// Arc tangent of a Q31 ratio in [0, 1), in map units of angle.
std::int32_t MDB_atan_ratio(std::int32_t r);
// Arc tangent of a small Q30 value, in map units of angle divided by 2.
std::int32_t MDB_atan_kernel(std::int32_t a);
// (a x b) >> 31 with a 64-bit product.
std::int32_t MDB_mul_q31(std::int32_t a, std::int32_t b);
// True when `value` is one of the n ascending values.
bool MDB_sorted_contains(std::uint32_t value, const std::uint32_t* values, std::uint32_t n);
// Largest r with r x r <= value.
std::uint32_t MDB_isqrt64(std::uint64_t value);
// sqrt(a x a - b x b), 0 when |b| >= |a|.
std::uint32_t MDB_sqrt_diff_sq(std::int32_t a, std::int32_t b);
// sqrt(dlat^2 + (|dlon| x c >> 31)^2); c is the Q31 cosine of the mean
// latitude (0 counts as 1). Saturates at 0xFFFFFFFF.
std::uint32_t MDB_distance(std::int32_t dlon, std::int32_t dlat, std::int32_t cosine);
// Rectangle that holds every path of length `length` between the points.
void MDB_road_box(const scposn_type* a, const scposn_type* b, std::int32_t length,
                  MDB_rect_type* out);

// ---------------------------------------------------------------------------
// NET road records
// ---------------------------------------------------------------------------

struct MDB_road_name_type {
  std::int32_t label_offset;  // 22-bit label offset, -1 no such name
  std::int32_t label_extra;   // the name's extra 24-bit value, -1 none
};

// A road record read from NET; also the state of the walk over its
// polylines. The caller sets `road_ref` before reading.
struct MDB_ulnk_hdr_type {
  std::int32_t road_ref;
  MDB_road_name_type names[4];
  std::uint32_t length;  // map units, 0 when not given
  std::uint8_t ext_flag;
  std::uint8_t flag08;
  std::uint8_t has_address;
  std::uint8_t side_order;
  std::uint8_t has_link;
  std::uint8_t top_level;
  std::uint8_t class_byte;  // 0xF0 when the record has none
  std::uint8_t reverse;
  std::uint16_t level_seg_count;  // 0xFFFF for packed records
  std::uint16_t cur_seg;
  std::uint32_t seg_ref_pos;
  std::uint32_t tail_pos;
  MDB_rect_type box;
  std::uint8_t label_nibble[4];
  std::uint8_t label_bits[4];
  std::uint8_t flag02;
  // Packed records only.
  std::uint8_t packed_ext_count;
  std::uint32_t packed_ext_pos;
  std::uint8_t packed_flag04;
  std::uint16_t node_index;  // 0xFFFF unknown
  std::int32_t node_group;   // -1 unknown
  std::int32_t extra_value;  // -1 none
  std::uint32_t packed_block_pos[2];
  // Packed only: the file position after the record (0 until read).
  std::uint32_t packed_end_pos;
  // Where the map's road data are held outside NET (the context's
  // `roads_outside`): the offsets of the road's exit and sign tables in the
  // NET file, 0 when absent. Nothing in NET lays them out, so the NET reader
  // leaves them 0.
  std::uint32_t exit_table, sign_table;
};

// True when the map's roads are read in the packed layout.
bool MDB_net_is_packed(const MDB_work_area_tag_type* ctx);
// Number of names of a read road record.
std::uint32_t MDB_road_name_count(const MDB_ulnk_hdr_type* road);

// Reads road `road->road_ref` at the current level. With a line record and a
// non-zero option word the box is the box of the road's lowest-level
// polylines, widened to the current level's grid; otherwise the whole world
// (packed roads: the map's bounds). 0, 3 (road -1 or beyond the section), 1
// (bad data), or a file status.
int MDB_net_read_road(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint8_t reverse,
                      MDB_uline_type* line, std::uint16_t option);
int MDB_net_read_road_packed(MDB_ulnk_hdr_type* road, MDB_work_area_tag_type* ctx,
                             std::uint8_t reverse);
// The extras byte of a packed record and what it announces; no bit is read
// at or beyond file position `end`.
int MDB_net_read_road_extras(MDB_bitstream_type* stream, MDB_ulnk_hdr_type* road,
                             std::uint32_t names, std::uint32_t end);
// Position of the road's record in NOD section 2 and (optional) its link
// byte. 3 without a routing link or NOD subfile; 1 for a bad link.
int MDB_net_get_nod_link(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                         std::uint32_t* position, std::uint8_t* link_byte);

// Label references of a road: with `match` -1 and index 0-3 name `index`
// into labels[0]; index 4 or more all four names into labels[0..3] (-1 for
// missing ones); with a match value the name whose extra value equals it.
// `road_class` (optional) takes the road's small class value.
int MDB_net_road_label(MDB_work_area_tag_type* ctx, std::int32_t road_ref, std::int32_t match,
                       std::uint32_t index, std::int32_t* labels, std::uint8_t* road_class);
int MDB_net_road_label_packed(MDB_work_area_tag_type* ctx, std::int32_t road_ref,
                              std::int32_t match, std::uint32_t index, std::int32_t* labels,
                              std::uint8_t* road_class);
// The first polyline reference as a line identifier (subdivision << 16 |
// line number), or -1 with 3.
int MDB_net_first_polyline(MDB_work_area_tag_type* ctx, std::int32_t road_ref, std::int32_t* out);
// The NET offset right behind a read road record, where its exit and sign
// tables are introduced (the flags byte read by MDB_road_tables_at): classic
// records end after their polyline references and routing link, packed ones
// after their extras. 3 where the record's end is not known (a classic
// address block, whose tail runs on behind the link, or a packed extension)
// or nothing follows it in its section; 1 for a bad routing link.
int MDB_net_road_offset(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, std::uint32_t* offset);

// ---------------------------------------------------------------------------
// Polylines of a road
// ---------------------------------------------------------------------------

int MDB_road_line_refs(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t* ids,
                       std::uint32_t n);
int MDB_first_road_line(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                        MDB_uline_type* line, std::uint32_t mode);
int MDB_next_road_line(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                       MDB_uline_type* line, std::uint32_t mode);
int MDB_road_line_at(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t k,
                     MDB_uline_type* line, std::uint32_t mode);
int MDB_road_line_index(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, std::uint32_t id,
                        std::uint32_t* index);
// The routing-node group of a packed road, from the NET road-to-group index.
int MDB_road_node_group(MDB_work_area_tag_type* ctx, std::int32_t road_ref, std::uint32_t* group);

// ---------------------------------------------------------------------------
// Routing attributes and routing nodes of a road
// ---------------------------------------------------------------------------

// The routing nodes of a classic map are those of its routing network in NOD
// section 1, read by the routing engine (MDB_pub_route.h).

struct MDB_route_map_desc;
struct MDB_route_group;
// The two 3-bit speed values of road `road` (its link index) of a node's
// group: the road's alternative attributes; 1 for an index not below the
// group's link count, 3 when the map or the link carries none.
int MDB_node_road_speeds(const MDB_route_map_desc* desc, const MDB_route_group* group, std::uint32_t road,
                         std::uint8_t* first, std::uint8_t* second);

struct MDB_road_attr_type {
  std::uint8_t road_class;
  std::uint8_t speed;
  std::uint8_t kind_code;
  std::uint8_t k3, k4, k5, k6, k7, k8, k9, k10, k11;
  std::uint32_t ext_flags;
  std::uint8_t link_kind;
  std::uint8_t both_ends;
};

int MDB_road_get_attributes(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                            std::uint8_t* road_class, std::uint8_t* speed,
                            std::uint8_t* link_kind, std::uint8_t* both_ends,
                            std::uint8_t* flag02);
int MDB_road_first_line_type(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                             std::uint16_t* type);
int MDB_road_get_link_record(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                             MDB_road_attr_type* attr);
int MDB_road_get_dir_speeds(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                            std::uint8_t* first, std::uint8_t* second);

// Walk over the node candidates of a road. Packed maps walk the road's
// shape and report a node at every step.
struct MDB_road_node_iter_type {
  MDB_ulnk_hdr_type* road;
  std::uint32_t first_node;
  std::uint32_t current;  // MDB_NO_NODE before the first
  std::uint16_t index;
  std::uint16_t count;
  std::uint8_t bitmap;
  std::uint32_t bitmap_pos;
  std::uint32_t bitmap_end;  // first byte past the bitmap
  MDB_road_nodes_type packed;
  std::uint8_t packed_open;
};

// out = the node reference, or MDB_NO_NODE when the candidate is no node.
int MDB_road_nodes_first(MDB_work_area_tag_type* ctx, MDB_road_node_iter_type* iter,
                         std::uint32_t* node);
int MDB_road_nodes_next(MDB_work_area_tag_type* ctx, MDB_road_node_iter_type* iter,
                        std::uint32_t* node);
// Candidates stepped and nodes passed up to and including `node`; 3 when
// the road does not reach it.
int MDB_road_count_to_node(MDB_work_area_tag_type* ctx, std::uint32_t node,
                           MDB_ulnk_hdr_type* road, std::uint16_t* candidates,
                           std::uint16_t* nodes);

// Per-segment attributes of a road. Neither road record layout carries
// such data, so every road answers that it has none: the segments reader
// gives 0 with `has_data` and `has_second` clear, the attribute reader 3
// with bits 0, and the stretch test 3 (not passed); 1 for a stretch whose
// first index lies beyond its last, or a missing output.
int MDB_net_road_segments(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, std::uint32_t* offset,
                          bool* has_data, bool* has_second);
int MDB_net_segment_attr(MDB_work_area_tag_type* ctx, std::uint32_t offset, std::uint8_t format,
                         std::uint32_t index, std::uint8_t* bits);
int MDB_net_stretch_test(MDB_work_area_tag_type* ctx, std::uint32_t first, std::uint32_t last,
                         const MDB_ulnk_hdr_type* road);

struct MDB_road_node_pos_type {
  std::int32_t road_ref;          // in
  std::uint32_t node;             // in
  std::int32_t word;              // set to -1
  std::uint16_t polylines_passed;
  std::int32_t lat, lon;          // out
  std::uint16_t point_index;      // candidate's point within its polyline
  std::uint16_t candidates;       // out
  std::uint16_t nodes_passed;     // out
  std::uint8_t speed;             // out
  std::uint32_t distance;         // out, map units along the road
  // out: the candidate's index among the points of the road's lowest-level
  // polylines taken in order (each polyline's points counted).
  std::uint32_t shape_index;
};

int MDB_road_node_position(MDB_work_area_tag_type* ctx, MDB_uline_type* line,
                           std::uint16_t option, MDB_road_node_pos_type* request);
int MDB_road_access_table(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road,
                          std::uint32_t* position, std::uint8_t* kind, std::uint8_t* flag);
int MDB_road_access_flags(MDB_work_area_tag_type* ctx, std::uint32_t position, std::uint8_t kind,
                          std::uint32_t node, std::uint8_t* flags);

// ---------------------------------------------------------------------------
// Road address blocks and house-number runs
// ---------------------------------------------------------------------------

// A run list of postal codes, cities or extra places: values of both sides
// (-1 none) for the current interval.
struct MDB_addr_run_type {
  std::uint8_t finished;
  std::int32_t x, y;
  std::uint16_t counter;     // intervals left in the current run
  std::uint32_t pos;         // file position of the next head
  std::uint16_t remaining;   // bytes of the list not read yet
  std::uint16_t width;       // bytes per value
  std::uint8_t none_below;   // values below this read as none
  std::uint16_t intervals;   // intervals left in the road
};

struct MDB_number_stream_type {
  std::int32_t base_x, base_y;
  std::int32_t start_x, start_y;
  std::int32_t end_x, end_y;
  std::int32_t last_x, last_y;
  std::uint8_t width_b, width_a;
  std::uint8_t style_x, style_y;  // 0 none, 1 even, 2 odd, 3 all
  std::uint32_t bit_buffer;
  std::uint32_t pos;
  std::uint16_t remaining;
  std::uint16_t skip;
  std::uint8_t bits;
  std::uint8_t form_x, form_y;
  std::uint8_t end;
  std::uint8_t mask_width;
  std::uint8_t mask;
  std::uint8_t started;     // header read
  std::uint8_t last_range;  // the range just read ends its interval
  std::uint16_t intervals;  // intervals left in the road
};

struct MDB_name_mask_list_type {
  std::uint32_t pos;
  std::uint16_t remaining;
  std::uint32_t mask;
  std::uint8_t counter;
  std::uint16_t intervals;
};

struct MDB_extra_list_type {
  std::uint8_t kind;
  std::uint8_t shift;
  MDB_addr_run_type run;
};

struct MDB_road_addr_type {
  std::uint16_t node_count;
  std::uint8_t extra_count;
  MDB_addr_run_type postal, city;
  MDB_number_stream_type stream1, stream2;
  MDB_name_mask_list_type masks;
  MDB_extra_list_type extras[7];
  std::uint32_t block_size;
  std::int32_t extra_value;
  std::uint8_t has_stream2;
};

// Decodes the road's address block. `entry` gives the defaults of packed
// roads; without it they are none. 3 when the road has no block.
int MDB_road_read_address(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                          MDB_road_addr_type* addr, const MDB_road_index_entry_type* entry);
// Size of the road's classic address block up to its numbers part.
int MDB_road_address_size(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                          std::uint32_t* size);
// The readers step one interval on; `reader` is a byte reader over the NET
// file (any buffer; it is moved to the list's position).
int MDB_addr_run_next(MDB_addr_run_type* run, MDB_byte_reader_type* reader);
int MDB_addr_run_first_packed(MDB_addr_run_type* run, MDB_bitstream_type* stream,
                              std::int32_t default_value);
int MDB_addr_mask_next(MDB_name_mask_list_type* list, MDB_byte_reader_type* reader,
                       std::uint32_t names);
// One range of the stream (`last_range` tells whether it ends its interval),
// or an interval without numbers. `second` selects the stream-2 form.
int MDB_number_stream_next(MDB_work_area_tag_type* ctx, MDB_number_stream_type* stream,
                           MDB_byte_reader_type* reader, std::uint8_t second);

// ---------------------------------------------------------------------------
// Collation of the sort descriptor
// ---------------------------------------------------------------------------

// Fills the record from entry n of table 1 or 2; 3 when n is beyond it.
int MDB_srt_read_descriptor_n(MDB_srt_info_type* srt, std::uint32_t n, int table);
// -1, 0 or 1 over at most n sort elements and strengths 0 to `strength`.
int MDB_srt_strncmp(const MDB_srt_info_type* srt, const char* a, const char* b, std::uint32_t n,
                    std::uint32_t strength);
std::uint32_t MDB_srt_strlen(const MDB_srt_info_type* srt, const char* s);
std::uint32_t MDB_srt_element_count(const MDB_srt_info_type* srt, const char* s, std::uint32_t* chars);
const char* MDB_srt_skip(const MDB_srt_info_type* srt, const char* s, std::uint32_t n);
std::uint32_t MDB_srt_skip_bytes(const MDB_srt_info_type* srt, const char* s, std::uint32_t n);
const char* MDB_srt_last_element(const MDB_srt_info_type* srt, const char* s, const char* end);
const char* MDB_srt_next_element(const MDB_srt_info_type* srt, const char* s, std::uint32_t* chars);
// The first place where `pattern` equals `s` at the primary strength; null
// when none. `skipped` and `length` (optional) count sort elements.
const char* MDB_srt_strstr(const MDB_srt_info_type* srt, const char* s, const char* pattern,
                           std::uint32_t* skipped, std::uint32_t* length);
std::uint8_t MDB_srt_fold_char(const MDB_srt_info_type* srt, std::uint8_t c);
// The weights (at most 8, zero weights left out) of the sort element at s
// at strength `mode`, and its length in bytes. Under a UTF-8 descriptor a
// code point the descriptor does not list takes the implicit weights of
// the Unicode Collation Algorithm. A NUL at s gives no weights and length 0.
int MDB_mdr_char_weights(const MDB_srt_info_type* srt, const char* s, std::uint32_t mode, std::uint32_t* weights,
                         std::uint32_t* count, std::uint32_t* length);
// 0 for a valid UTF-8 sequence (at most `left` bytes), 1 otherwise.
int MDB_utf8_decode(const char* s, std::uint32_t left, std::uint32_t* code_point, std::uint32_t* count);

// ---------------------------------------------------------------------------
// Labels
// ---------------------------------------------------------------------------

inline constexpr std::uint32_t MDB_TXT_KEEP_BOTH = 0x000001;
inline constexpr std::uint32_t MDB_TXT_SHORT = 0x000002;
inline constexpr std::uint32_t MDB_TXT_SHIELD = 0x000004;
inline constexpr std::uint32_t MDB_TXT_TYPE_NAME = 0x000008;
inline constexpr std::uint32_t MDB_TXT_SECOND_NAME = 0x000010;
inline constexpr std::uint32_t MDB_TXT_ROAD_CHOICE = 0x000020;
inline constexpr std::uint32_t MDB_TXT_TYPE_NAME_8_9 = 0x000040;
inline constexpr std::uint32_t MDB_TXT_SECOND_ONLY = 0x000080;
inline constexpr std::uint32_t MDB_TXT_CONTOUR = 0x000100;
inline constexpr std::uint32_t MDB_TXT_SPOT = 0x000200;
inline constexpr std::uint32_t MDB_TXT_MIXED_CASE = 0x000800;
inline constexpr std::uint32_t MDB_TXT_CONTOUR_B = 0x001000;
inline constexpr std::uint32_t MDB_TXT_SPOT_B = 0x002000;
inline constexpr std::uint32_t MDB_TXT_ROAD_DIRECTION = 0x008000;
inline constexpr std::uint32_t MDB_TXT_USER_LANGUAGE = 0x010000;
inline constexpr std::uint32_t MDB_TXT_KEEP_MARKERS = 0x020000;
inline constexpr std::uint32_t MDB_TXT_SUFFIX = 0x040000;
inline constexpr std::uint32_t MDB_TXT_SHIELD_HWY = 0x080000;
inline constexpr std::uint32_t MDB_TXT_FOLD = 0x100000;
inline constexpr std::uint32_t MDB_TXT_TAGGED = 0x200000;
inline constexpr std::uint32_t MDB_TXT_NARROW = 0x800000;

// An escape of label text: its descriptor and the bytes of attached data.
struct MDB_lbl_escape_type {
  std::uint8_t descriptor;
  std::uint8_t length;
};

// Narrow text of a label reference (0 empty, 0xFFFFFFFF none, bit 31 an RGN
// position) in the map's code page, at most `size` - 1 bytes. `next`
// (optional) takes the file position where the following label starts.
int MDB_lbl_read_text(MDB_work_area_tag_type* ctx, std::uint32_t ref, char* buffer, std::uint32_t size,
                      std::uint32_t options, std::uint32_t* next);
// The base-set character of a 6-bit code; 1 above 63.
int MDB_lbl_6bit_char(std::uint32_t code, std::uint8_t* c);
// Takes escapes out of decoded text (recording at most `capacity`; a third
// one is status 2) and turns control bytes into spaces.
int MDB_lbl_scan_escapes(char* text, std::uint8_t encoding, std::uint16_t code_page, std::uint32_t size,
                         MDB_lbl_escape_type* escapes, std::uint32_t capacity, std::uint32_t* count);
int MDB_lbl_expand_words(MDB_work_area_tag_type* ctx, char* buffer, std::uint32_t size);
int MDB_lbl_read_tagged(MDB_work_area_tag_type* ctx, char* buffer, std::uint32_t size,
                        std::uint32_t options, MDB_file_hndl_type file, std::uint32_t* pos);
void MDB_lbl_apply_options(const MDB_srt_info_type* srt, char* buffer, std::uint32_t size,
                           std::uint32_t options);

// Records of the label text kinds that have no record of their own.
struct MDB_highway_type {
  std::int32_t number;  // 1-based; -1: do not read
  std::int32_t label;
  std::uint32_t first;  // first highway-data index
  std::uint32_t count;  // highway-data entries
};
struct MDB_road_item_type {
  std::uint32_t word;
  std::int32_t road_ref;
  std::int32_t label;
  std::uint16_t type;
  std::uint8_t subtype;
};
struct MDB_link_label_type {
  std::int32_t link;
  std::int32_t road_ref;
  std::int32_t label;
};

// The display text of an object of kind 0 area, 1 highway, 2 line, 3 road
// item, 4 point, 5 label reference, 6 postal code number, 7 routing link:
// UTF-16 (at most size / 2 - 1 units) unless MDB_TXT_NARROW.
int MDB_lbl_get_text(MDB_work_area_tag_type* ctx, void* object, std::uint32_t kind, void* buffer,
                     std::uint32_t size, std::uint32_t options);

struct MDB_lang_list_type {
  std::int32_t pos;       // next entry, -1 none
  std::uint32_t end;      // first byte after the list
  std::int32_t own;       // the object's own label
  std::uint8_t own_language;
  std::uint8_t own_done;  // the own label was read
  std::uint8_t last;      // the previous entry ended the list
};
struct MDB_lang_entry_type {
  std::int32_t label;
  std::uint8_t kind;
  std::uint8_t language;
  std::uint8_t flag;
};
int MDB_lbl_lang_list_open(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t own,
                           MDB_lang_list_type* list);
int MDB_lbl_lang_list_read(MDB_work_area_tag_type* ctx, MDB_lang_list_type* list,
                           MDB_lang_entry_type* entries, std::uint32_t wanted, std::uint32_t* read);
int MDB_lbl_lang_list_bounds(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t* start,
                             std::uint32_t* end);
// A language byte of 0xFF takes the extended point section's default and
// then the list's header byte; 1 for a null pointer.
int MDB_lbl_object_language(MDB_work_area_tag_type* ctx, std::uint8_t* language, std::int32_t start,
                            std::uint32_t end);
int MDB_lbl_select_language(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t own,
                            std::int32_t* label, std::uint32_t* index);
int MDB_lbl_postal_code_label(MDB_work_area_tag_type* ctx, std::uint32_t number, std::int32_t* label);
int MDB_lbl_poi_label(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t* label);
int MDB_net_link_label_ref(MDB_work_area_tag_type* ctx, std::int32_t link, std::int32_t* road_ref);
int MDB_road_pick_label(MDB_work_area_tag_type* ctx, std::int32_t* road_ref, std::int32_t* label,
                        std::uint32_t* index, std::uint8_t follow, std::uint8_t shield_first);
bool MDB_road_name_is_plain(const MDB_work_area_tag_type* ctx, const char* text, std::uint32_t index,
                            std::uint8_t class_nibble);
bool MDB_road_append_direction(MDB_work_area_tag_type* ctx, const MDB_uline_type* line, char* text,
                               std::uint32_t size, std::uint16_t code_page);

// ---------------------------------------------------------------------------
// Places, highways, map records, exit services, house numbers
// ---------------------------------------------------------------------------

enum : std::uint8_t { MDB_PLACE_CITY = 1, MDB_PLACE_REGION = 2, MDB_PLACE_COUNTRY = 3 };

struct MDB_place_type {
  std::uint32_t number;  // 1-based
  std::uint8_t kind;
  std::uint8_t group_bits;
  std::uint8_t language;
  std::uint8_t group_position;  // 0 none, 1 first, 2 inside, 3 last
  std::int32_t label;           // -1: a city given by a point
  std::int32_t reference;
  std::uint32_t information;
};

int MDB_read_place(MDB_work_area_tag_type* ctx, MDB_place_type* place);
int MDB_step_place(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t forward);
int MDB_group_end(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t to_first);
int MDB_place_in_language(MDB_work_area_tag_type* ctx, MDB_place_type* place, std::uint8_t language);
int MDB_city_places(MDB_work_area_tag_type* ctx, std::uint32_t city, std::uint32_t* information,
                    std::int32_t* city_label, std::int32_t* region_label, std::int32_t* country_label,
                    std::uint8_t language);

struct MDB_map_record_type {
  std::uint32_t number;  // 1-based, in
  std::uint8_t value2;
  std::uint8_t code;
  std::int32_t label1, label2;
  std::int32_t values[6];
  std::uint8_t byte25;
  std::uint32_t value29, value32;
  MDB_date_type dates[3];
  std::uint8_t byte42;
  std::uint32_t value43;
};
int MDB_read_map_record(MDB_work_area_tag_type* ctx, MDB_map_record_type* record);
int MDB_read_highway(MDB_work_area_tag_type* ctx, MDB_highway_type* highway);

// State of a city name search.
struct MDB_city_search_type {
  char name[151];
  std::uint8_t prefix;    // prefix length
  std::uint16_t length;   // of the name in sort elements
  std::uint16_t mode;     // bits 0-1 direction, bit 2 last exact match, bits 3-5 wrap (8)
  std::uint32_t position; // current city index (0-based)
  std::uint32_t count;    // cities
  std::uint8_t language;
  std::uint16_t regions;  // regions of the restriction, 0xFFFF one region
  MDB_point_type* point;  // receives each hit
  std::uint32_t last;     // city compared last
  std::int32_t country;   // wanted, -1 none
  std::int32_t region;    // wanted, -1 none
  std::uint32_t first_region;  // first region of a country restriction
  std::uint32_t range_start, range_end;
  std::uint32_t visited;  // cities walked, at most one lap
  std::uint8_t walked;
};
int MDB_first_city(MDB_work_area_tag_type* ctx, const char* name, std::uint8_t language,
                   std::int32_t country, std::int32_t region, MDB_city_search_type* state,
                   std::uint32_t* count);
int MDB_next_city(MDB_work_area_tag_type* ctx, MDB_city_search_type* state);

struct MDB_ex_srvc_type {
  std::uint32_t entry;  // 1-based, in
  std::int32_t label;
  std::uint8_t service_class;
  std::uint8_t code;
  std::uint8_t extra;
};
int MDB_count_exit_services(MDB_work_area_tag_type* ctx, std::uint32_t first, std::uint16_t* count);
int MDB_read_exit_service(MDB_work_area_tag_type* ctx, MDB_ex_srvc_type* service);

struct MDB_city_info_type {
  std::uint32_t city;  // in
  std::int32_t point;  // object identifier of the city's point, -1 none
  std::int32_t label;
  std::int32_t region;
  std::int32_t country;
};
int MDB_get_city_info(MDB_work_area_tag_type* ctx, MDB_city_info_type* info, std::uint8_t all_languages);
int MDB_city_region_country(MDB_work_area_tag_type* ctx, std::uint32_t city, std::uint16_t* region,
                            std::uint16_t* country);

// The text of a house number in its one-byte format, at most size - 1
// bytes; the output's last byte is always 0.
void MDB_format_house_number(char* buffer, std::uint32_t size, std::int32_t number, std::uint8_t format);

// ---------------------------------------------------------------------------
// Nearest-point geometry, areas at a position, nearest lines and junctions
// ---------------------------------------------------------------------------

struct MDB_nearest_line_type {
  std::uint32_t id;
  std::int32_t road_ref;
  std::uint32_t label;
  scposn_type start, end;     // the nearest segment
  std::uint16_t segment;      // index of its first point
  std::uint16_t type;
  std::uint8_t subtype;
  std::uint8_t side;
  std::uint8_t direction;     // direction code, 10 for a line without direction
  std::uint8_t end_code;      // 0 first point, 2 last point, 1 between
  std::uint32_t distance;     // 0xFFFFFFFF none
  scposn_type point;          // the nearest point
};

// The nearest point Q of segment AB to P, and its distance.
std::uint32_t MDB_nearest_on_segment(const scposn_type* a, const scposn_type* b, const scposn_type* p,
                                     scposn_type* q, std::int32_t cosine);
void MDB_rect_clip_to_radius(MDB_rect_type* rect, const scposn_type* p, std::int32_t cosine, std::int32_t radius);
// 1 when a nearest segment was found (the result filled), else 0. The
// result's identifying words, type and subtype are the caller's; `directed`
// asks for the direction code of the segment.
int MDB_nearest_on_polyline(const scposn_type* p, std::int32_t cosine, const MDB_rect_type* filter,
                            const scposn_type* points, std::uint32_t count, std::uint8_t directed,
                            MDB_nearest_line_type* result);
// 1 when P lies inside the closed polygon (longitudes across 180 degrees
// when east < west).
int MDB_point_in_polygon(const scposn_type* points, std::uint32_t count, std::int32_t north, std::int32_t east,
                         std::int32_t south, std::int32_t west, const scposn_type* p);
std::uint8_t MDB_direction_code(const scposn_type* a, const scposn_type* b);
void MDB_rect_intersect(MDB_rect_type* out, const MDB_rect_type* a, const MDB_rect_type* b);
// 1 when P lies on the left of A->B or on it (exact products).
std::uint8_t MDB_point_side(const scposn_type* p, const scposn_type* a, const scposn_type* b);
// The crossing point of two segments rounded to the 24-bit grid; segments
// sharing an end point (bit 0 ignored) cross there.
bool MDB_segment_intersect(const scposn_type* seg1, const scposn_type* seg2, scposn_type* point);

int MDB_first_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                      MDB_point_detail_type* detail);
// Whether an area of `filter` at the map's lowest level holds the position
// (a map whose data some areas bound inside its bounds): 0 with the area
// in `area`, 3 when none does, or a read status. The map's search
// (rectangles, level, area filter and enumeration) is as it was.
int MDB_map_coverage_test(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area,
                          mpl::FeatureTypeFilter_t* filter);
int MDB_next_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                     MDB_point_detail_type* detail);
int MDB_areas_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                 std::uint32_t* ids, MDB_point_detail_type* details, std::uint32_t n);
int MDB_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area, std::uint32_t mode,
                MDB_point_detail_type* detail);
int MDB_background_area_at(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_poly_type* area,
                           std::uint32_t mode, MDB_point_detail_type* detail);

// Road restriction of the nearest-line search: mode 0 the route path lines
// of `road`, 1 lines of `road`, 2 lines of roads that pass `test`.
struct MDB_road_restriction_type {
  std::uint8_t mode;
  std::int32_t road;
  bool (*test)(void* data, MDB_work_area_tag_type* ctx, std::int32_t road_ref);
  void* data;
  const struct MDB_route_path_type* path;
};
int MDB_nearest_lines(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_uline_type* line, std::uint32_t mode,
                      MDB_nearest_line_type* results, std::uint32_t n, const MDB_road_restriction_type* restriction);

struct MDB_junction_type {
  scposn_type point;
  std::uint32_t distance;
  std::uint32_t id;
  std::int32_t road_ref;
  std::uint32_t label;
  scposn_type before, after;  // 0xBFFFFFFF none
  std::uint8_t directed;      // 1 or 10
  std::uint8_t direction;
  std::uint16_t vertex;
  std::uint16_t type;
};
int MDB_find_junctions(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_uline_type* line,
                       MDB_uline_type* other, std::uint32_t mode, MDB_junction_type* results, std::uint32_t n,
                       std::uint32_t kind);
int MDB_nearest_junctions(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_uline_type* line,
                          MDB_uline_type* other, std::uint32_t mode, MDB_junction_type* results, std::uint32_t n,
                          std::uint32_t kind);
// The nearest point on a road's polylines; the result's id is the number of
// the polyline within the road.
int MDB_nearest_point_on_road(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_ulnk_hdr_type* road,
                              std::uint32_t mode, MDB_nearest_line_type* result);
// Distance along the road to its point nearest to P and the road's length.
int MDB_road_locate_point(MDB_work_area_tag_type* ctx, std::int32_t road_ref, const scposn_type* p,
                          MDB_uline_type* line, std::uint16_t option, std::uint32_t* distance,
                          std::uint32_t* length);
// The same for `count` points in one walk of the road: their distances, and
// the road's length at each one's latitude unless `lengths` is null.
int MDB_road_locate_points(MDB_work_area_tag_type* ctx, std::int32_t road_ref, const scposn_type* points,
                           std::uint32_t count, MDB_uline_type* line, std::uint16_t option,
                           std::uint32_t* distances, std::uint32_t* lengths);

// ---------------------------------------------------------------------------
// Address at a road position
// ---------------------------------------------------------------------------

struct MDB_addr_request_type {
  std::int32_t road_ref;
  std::uint32_t distance;   // interval mode: into the interval
  scposn_type point;        // point mode
  std::uint16_t interval;
  std::uint8_t name_index;
  std::uint8_t extra_list;  // 0 none, 1-7
  std::uint8_t range2;      // stream-2 range number, 0 none
  std::uint16_t polyline;   // point mode
  std::uint16_t point_index;
};

struct MDB_nrst_adr_side_type {
  std::int32_t number;
  std::int32_t postal;
  std::int32_t city;
  std::int32_t label;
  std::uint8_t form;
  std::uint8_t name_index;
};

struct MDB_nrst_adr_type {
  std::uint32_t interval_distance;
  std::int32_t lat, lon;
  std::int32_t heading;
  std::uint16_t interval;
  MDB_nrst_adr_side_type side[2];
  std::uint32_t distance;
  std::int32_t before_lat, before_lon;
  std::uint32_t words[2];
};

void MDB_nrst_adr_clear(MDB_nrst_adr_type* out);
std::int32_t MDB_hn_interpolate(std::int32_t end, std::uint32_t distance, std::uint32_t length, std::int32_t start,
                                std::uint8_t style);
int MDB_addr_at_position(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                         std::uint8_t mode, MDB_addr_request_type* request, MDB_nrst_adr_type* out);
int MDB_addr_at_nearest(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                        const MDB_nearest_line_type* nearest, MDB_nrst_adr_type* out);

// ---------------------------------------------------------------------------
// Route path lines
// ---------------------------------------------------------------------------

struct MDB_route_indexes_type {
  std::uint16_t start_polyline, end_polyline, start_point, end_point;
};

struct MDB_route_path_type {
  std::uint16_t kind;  // 1 a path within one packed road
  std::uint16_t road_count;
  scposn_type start, end;
  std::int32_t road_ref;                       // packed: -1 a straight connection
  const MDB_route_indexes_type* indexes;       // packed
  const std::uint32_t* roads;                  // classic: bits 0-21 road, bit 22 backwards
};

struct MDB_route_lines_type {
  std::uint8_t restart;
  std::uint16_t road;           // index in the path
  std::uint16_t ref, refs;      // references of the current road done / in all
  std::uint32_t batch[4];
  std::uint16_t batch_at, batch_count;
  std::uint32_t distance;
  scposn_type last;
  MDB_ulnk_hdr_type road_record;
  std::uint8_t fallback_level;
  std::uint32_t start_distance, end_distance;
  std::uint8_t first_done, road_done, skip_outside;
  std::uint16_t packed_line;
};

int MDB_route_lines_first(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                          const MDB_route_path_type* path, MDB_route_lines_type* state);
int MDB_route_lines_next(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint16_t option,
                         const MDB_route_path_type* path, MDB_route_lines_type* state);

// ---------------------------------------------------------------------------
// House-number search, intersections, the road index entry of a road
// ---------------------------------------------------------------------------

// The entry of a road (by its first name) in the NET road index; 3 when none
// names it.
int MDB_road_index_entry(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road,
                         MDB_road_index_entry_type* entry);
// The name of road-index entry n as the searches compare it.
int MDB_road_index_name(MDB_work_area_tag_type* ctx, std::uint32_t n, std::uint32_t options, char* text,
                        std::uint32_t size);

struct MDB_hn_form_type {
  std::uint8_t form;  // bits 0-4 kind, 5-7 variant
  std::uint32_t value;
};
// The forms a typed house number can mean (at least one).
std::uint32_t MDB_hn_parse(const char* text, MDB_hn_form_type* forms, std::uint32_t capacity);

struct MDB_addr_filter_type {
  std::int32_t id;
  std::uint8_t kind;  // 1 city, 2 region, 3 country
};

struct MDB_addr_query_type {
  const char* number;
  std::int32_t street_label;  // -1 with a road list
  const MDB_addr_filter_type* filters;
  std::uint32_t filter_count;
  std::int32_t postal;        // -1 any
  const std::uint32_t* roads; // bits 0-23 road reference, 29-31 name index
  std::uint32_t road_count;
  std::uint8_t exact;
};

struct MDB_addr_match_type {
  std::int32_t found;
  std::int32_t label;
  std::int32_t city;
  std::uint16_t region, country;
  std::int32_t extras[7];
  std::int32_t postal;
  std::int32_t lat, lon;
  std::int32_t start, end;
  std::int32_t road_ref;
  std::uint32_t distance;
  std::uint16_t interval;
  std::uint8_t name_index;
  std::uint8_t range2;
  std::uint8_t side;
  std::uint8_t style;
  std::uint8_t form;
  std::uint32_t score;  // 0x3FFFFFFF no match
};

struct MDB_addr_score_context_type {
  const MDB_addr_query_type* query;
  const MDB_hn_form_type* forms;
  std::uint32_t form_count;
  std::uint8_t exact_road;  // the current road's name is an exact match
};
std::uint32_t MDB_addr_score(MDB_addr_match_type* candidate, const MDB_addr_score_context_type* context);
void MDB_addr_match_insert(std::uint32_t interval, std::uint32_t pass, MDB_addr_match_type* results,
                           std::uint32_t capacity, const MDB_addr_match_type* candidate);
void MDB_addr_city_pairs_add(MDB_work_area_tag_type* ctx, const MDB_addr_match_type* candidate, std::uint32_t* pairs,
                             std::uint32_t* count, std::uint32_t size);
int MDB_addr_find_number(MDB_work_area_tag_type* ctx, const MDB_addr_query_type* query, MDB_uline_type* line,
                         std::uint16_t option, MDB_addr_match_type* results, std::uint32_t capacity,
                         std::uint8_t two_stage, std::uint32_t* pairs, std::uint32_t pairs_size);

struct MDB_isect_filter_type {
  const MDB_addr_filter_type* filters;
  std::uint32_t count;
  std::int32_t labels[2];
  std::uint8_t match;  // bit 0 first label, bit 1 second label
  std::int32_t postal; // -1 none
};

struct MDB_isect_type {
  std::int32_t road_refs[2];
  std::int32_t labels[2];
  std::uint16_t polylines[2];
  std::uint16_t points[2];
  std::int32_t lat, lon;
  std::int32_t city;
  std::uint16_t region, country;
  std::int32_t postal;
  std::uint8_t directions[2];
  std::uint8_t score;
  std::uint8_t spare;
};

void MDB_name_normalise_shield(MDB_work_area_tag_type* ctx, char* text, std::uint32_t size);
std::uint8_t MDB_isect_score(const MDB_isect_filter_type* filter, const MDB_isect_type* isect);
void MDB_isect_insert(std::uint32_t count, std::uint8_t score, MDB_isect_type* results, const MDB_isect_type* isect);
void MDB_box_to_24bit(std::uint8_t* out, const MDB_rect_type* box);
int MDB_road_filter_match(MDB_work_area_tag_type* ctx, std::int32_t city, const MDB_addr_filter_type* filter,
                          std::uint8_t* match);
// Whether the road's place runs (within 1024 intervals) hold a place the
// filter entry accepts and, with a postal code, that code; without both a
// road always matches.
int MDB_addr_runs_match(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type* road, const MDB_addr_filter_type* filter,
                        std::int32_t postal, std::uint8_t* match);
bool MDB_roads_share_label(const MDB_ulnk_hdr_type* a, const MDB_ulnk_hdr_type* b, std::uint32_t name_a,
                           std::uint32_t name_b);
// The intersections of two street names (labels), best first; `results`
// entries not filled are all 0xFF. 3 without a road index.
int MDB_find_road_intersections(MDB_work_area_tag_type* ctx, const std::int32_t* names, MDB_uline_type* line,
                                MDB_uline_type* other, std::uint16_t option, MDB_isect_type* results,
                                std::uint32_t n, const MDB_isect_filter_type* filter, std::uint8_t skip_crossings,
                                std::uint8_t two_stage);

// ---------------------------------------------------------------------------
// Point information
// ---------------------------------------------------------------------------

// What a point carries beyond its name. Texts are UTF-16 in their byte
// buffers unless narrow (or, for the address, tagged) output is asked.
struct MDB_upinfo_type {
  std::int32_t info;
  std::int32_t label;
  std::int32_t city;    // -1 none
  std::int32_t postal;  // -1 none
  std::int32_t street;  // label reference, -1 none
  char address[152];    // number, street, unit
  char number[104];     // LBL form: house number, then the phone; RGN forms: the phone
  char phone[151];      // the phone, always UTF-16 (RGN forms: formatted by its template); empty none
  std::uint8_t lengths[3];  // number part, address (LBL) or unit (RGN), street part
  std::uint8_t category;
  std::uint8_t exit_flag;
  std::int32_t exit_label;
  std::int32_t highway;
  std::int32_t exit_services;
  std::uint16_t block_length;
  std::uint32_t block_pos;
  std::uint32_t block_flags;
  std::int32_t block_tail;
  std::int32_t extra[2];
  std::int32_t extras_value;       // flag 0x40
  std::uint8_t extras_small[2];    // flags 0x0C, 0x30
  std::uint8_t extras_flags;
  std::uint8_t extras_byte;
  std::uint32_t extras_pos[2];
  std::uint8_t second_byte;
  std::uint8_t second_flag;
  std::uint32_t second_pos;
  std::int32_t further_label;
  std::int32_t trailing;
};

// The category of a point type: 0 for 0x29-0x32, 1 for 0x20-0x27, 2 for
// 0x16-0x1B, 3 for 0x1D, 4 for 0x12, 5 for the others.
std::uint8_t MDB_point_category(std::uint16_t type);
int MDB_get_upinfo(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point,
                   std::uint32_t options);
int MDB_get_upinfo_default(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point);
int MDB_get_upinfo_value(MDB_work_area_tag_type* ctx, const MDB_point_type* point, std::int32_t* value);
// A number text of the properties record at `pos` (LBL form, not read at
// or past `end`) or of the bit stream (RGN forms), at most size - 1
// characters; 1 when the packed digits run past the buffer or `end`.
int MDB_read_number_text(MDB_work_area_tag_type* ctx, MDB_file_hndl_type file, std::uint32_t* pos, std::uint32_t end,
                         char* text, std::uint32_t size);
int MDB_read_number_bits(MDB_work_area_tag_type* ctx, MDB_bitstream_type* stream, char* text, std::uint32_t size);
// Cuts the number text at its unit code and writes "prefix" and the unit
// number into `unit`; 2 when that does not fit.
int MDB_split_unit(char* text, char* unit, std::uint32_t size);
// The phone of the number text formatted by the template the stream names,
// into `out` (UTF-16 of at most size / 2 - 1 units).
int MDB_format_phone(MDB_work_area_tag_type* ctx, MDB_bitstream_type* stream, const char* number, char* out,
                     std::uint32_t size);

// The own record of a point on a road.
struct MDB_road_poi_type {
  std::uint32_t header;
  std::int32_t label;      // -1 when the record follows the label text
  std::uint32_t low_bits;  // the 2 bits after the label
  std::int32_t word;       // -1 none
  std::uint8_t flag;       // numbers of the interval's second stream
  std::uint8_t side;
  std::uint8_t name;       // which of the road's names is the street
  std::int8_t number_kind; // 0-3 an offset of 4, 8, 12, 16 bits; 4 a label
  std::uint32_t number;    // the offset or the label
  std::int32_t extra_label;  // -1 none
  char phone[104];
};
int MDB_read_road_poi(MDB_work_area_tag_type* ctx, const MDB_point_type* point, MDB_road_poi_type* poi,
                      MDB_bitstream_type* stream);
int MDB_get_upinfo_road(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point,
                        std::uint32_t options);

// ---------------------------------------------------------------------------
// Nearest points with criteria
// ---------------------------------------------------------------------------

struct MDB_nearest_point_type {
  std::uint32_t id;  // 0 empty
  std::uint32_t distance;
  std::int32_t lat, lon;
  std::uint32_t unused;
  std::int32_t extra;  // the matched category word, or -1
};

struct MDB_route_point_type {
  std::int32_t lat, lon;
  std::uint32_t along;  // distance from the route's start
};
struct MDB_excluded_segment_type {
  scposn_type start, end;
  std::uint8_t flags;  // bit 0: ignore
};

struct MDB_quota_group_type {
  std::uint32_t type_count;
  const std::uint16_t* types;
  const std::uint32_t* subtype_masks;  // none: all subtypes
  std::uint32_t slots;
  std::uint32_t first_slot;
  std::uint8_t active;
};
struct MDB_quota_list_type {
  MDB_quota_group_type* groups;
  std::uint32_t count;
  std::uint32_t flags;  // bit 4: skip points nearer than the bounds when they are equal
  std::uint32_t bounds[2];
};

// A name to find in the points' labels.
struct MDB_name_match_type {
  const char* name;  // none: every label
  char* buffer;      // decoded labels
  std::uint16_t size;
  std::uint8_t normalise;
};

// The criteria of a query; `kind` (0-9) selects the fields that count.
struct MDB_point_criteria_type {
  std::uint8_t kind;
  std::uint8_t require_info;
  std::int32_t direction;      // kind 0: from north, 2^32 to the circle
  std::uint32_t tolerance;
  const char* highway;         // kind 0: the exit's highway name, or none
  char* text;
  std::uint16_t text_size;
  std::uint32_t category_mask; // kind 1; -1 any
  MDB_name_match_type name;
  const std::uint32_t* categories;  // ascending
  std::uint32_t category_count;
  const std::uint8_t* languages;
  std::uint8_t language_count;
  std::uint8_t language_check;
  const MDB_route_point_type* route;
  std::uint32_t route_count;
  const MDB_excluded_segment_type* excluded;
  std::uint32_t excluded_count;
  std::uint32_t limit;
  MDB_quota_list_type* quotas;
};

int MDB_nearest_points(MDB_work_area_tag_type* ctx, const scposn_type* p, MDB_point_type* point,
                       MDB_nearest_point_type* results, std::uint32_t n, const MDB_point_criteria_type* criteria);
std::uint32_t MDB_route_distance(std::uint32_t count, const scposn_type* p, const MDB_route_point_type* route,
                                 std::int32_t cosine, std::uint32_t limit, std::uint8_t* accepted,
                                 const MDB_excluded_segment_type* excluded, std::uint32_t excluded_count);
int MDB_label_has_name(MDB_work_area_tag_type* ctx, const MDB_point_type* point, const MDB_name_match_type* match,
                       std::uint8_t* language);
bool MDB_label_language_ok(std::uint8_t language, const std::uint8_t* languages, std::uint8_t count);
void MDB_normalise_label(const MDB_srt_info_type* srt, char* text, std::uint16_t code_page);
void MDB_fold_label(MDB_work_area_tag_type* ctx, char* text);

// ---------------------------------------------------------------------------
// Object references
// ---------------------------------------------------------------------------

// A stored key: object word, attribute word, kind, three bytes, two 16-bit
// words (kind 1: a byte, a 16-bit word, a 32-bit word; kind 44: three bytes
// and a 32-bit word), little-endian.
struct MDB_object_ref_type {
  std::uint8_t bytes[16];
};

// The hit of the kinds other than 31 and 33.
struct MDB_ref_hit_type {
  std::uint32_t words[4];
  std::uint8_t flags[4];
  std::uint16_t index;
  std::uint32_t position;
  std::uint8_t bytes[2];
  std::uint8_t level;
  const MDB_work_area_tag_type* ctx;  // kinds 15 and 30: the current level of maps without roads
};

// The route point of kinds 31 and 33.
struct MDB_route_key_type {
  std::uint32_t map_id;
  std::uint32_t road;
  std::uint32_t length;
  std::int32_t node;  // -1 none
  std::uint32_t road_offset;
  std::uint8_t maneuver;
  std::uint8_t flags[7];
  std::uint8_t suppress;  // the sixth and seventh flags are left out
  std::uint32_t road_class;
};

int MDB_make_object_ref(std::uint8_t kind, MDB_object_ref_type* out, const void* hit);
