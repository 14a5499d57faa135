#pragma once
// Map engine: elevation tiles of the DEM subfile — the near-lossless
// predictive decoder of raster tiles, rows and sample values, and the
// elevation at a position.
//
// Elevations leave these functions in 1/256 metre (0x80000000 unknown);
// decoded values are signed 16-bit numbers in the DEM's unit, -32768 no data
// and -32767 void.

#include "mpl/MDB_pub_lib_eplt.h"

inline constexpr std::int32_t MDB_DEM_NO_DATA = -32768;
inline constexpr std::int32_t MDB_DEM_VOID = -32767;
inline constexpr std::int32_t MDB_ELEV_UNKNOWN = static_cast<std::int32_t>(0x80000000u);
inline constexpr std::int32_t MDB_ELEV_VOID = static_cast<std::int32_t>(0x80000001u);

// Bytes of the decoder state at the start of the caller's buffer; the two
// row buffers follow it.
inline constexpr std::uint32_t MDB_DEM_STATE_BYTES = 576;
inline constexpr std::uint32_t MDB_DEM_BLOCK_BYTES = 508;

// The decoder state. Contexts: [0] regular samples, [1] and [2] run
// interruption samples of type 0 and 1 (whose b holds Nn).
struct MDB_dem_decoder_type {
  std::uint8_t input[MDB_DEM_BLOCK_BYTES];
  std::uint16_t in_pos;       // next byte of the block
  std::uint16_t in_len;       // bytes of the block; in_pos == in_len: used up
  std::uint32_t bits;         // bit buffer, the next bit in bit 31
  std::uint32_t data_offset;  // file position of the tile's coded data
  std::uint32_t consumed;     // bytes of coded data read into blocks
  std::uint32_t range;
  std::int32_t a[3];
  std::int32_t b[3];
  std::uint16_t near_bound, maxval, width, height;
  std::uint16_t rows;         // index of the last decoded row, 0xFFFF none
  std::uint16_t rg;           // run length unit
  std::uint8_t n[3];
  std::uint8_t bit_count;
  std::uint8_t bpp, qbpp;
  std::uint8_t limit;         // escape limit of regular samples
  std::uint8_t run_index;
  std::uint8_t j;             // J of the run index
  std::uint8_t ri_adjust;     // J + 1 of the interrupted run
};
static_assert(sizeof(MDB_dem_decoder_type) <= MDB_DEM_STATE_BYTES, "decoder state");

// Where a position falls: the tile and the column and row inside it (16.16).
struct MDB_dem_place_type {
  std::uint32_t tile;
  std::uint32_t column, row;
};

// Raster coordinates of a position: the tile's column and row and the
// in-tile column and row (16.16).
struct MDB_dem_raster_type {
  std::uint32_t tile_column, tile_row;
  std::uint32_t column, row;
};

// 0 main set, 1 alternative (3 when the DEM has none); other sets are 1.
int MDB_dem_select_set(MDB_work_area_tag_type* ctx, std::uint8_t set);
// Bytes the decoder of a level needs; 0 without data.
std::uint32_t MDB_dem_buffer_size(const MDB_work_area_tag_type* ctx, std::uint8_t level);
int MDB_dem_begin(MDB_work_area_tag_type* ctx, std::uint8_t level, void* buffer, std::uint32_t size,
                  std::uint32_t* used);
// Reads at most `length` bytes at `*position`, never past the file's end;
// the position moves past them. 3 when none can be read.
int MDB_dem_read_data(void* buffer, std::uint32_t length, std::uint32_t* position, MDB_work_area_tag_type* ctx);
int MDB_dem_read_tile_header(MDB_work_area_tag_type* ctx, std::uint32_t tile, MDB_dem_decoder_type* decoder,
                             std::uint8_t* flat);
int MDB_dem_tile_size(const MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint16_t* width,
                      std::uint16_t* height, std::uint8_t* last_column, std::uint8_t* last_row);
// The requested row of a tile into the current-row buffer, the row above
// it into the previous-row buffer.
int MDB_dem_load_row(MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint32_t row);
// Code to value of the current tile.
void MDB_dem_sample_value(const MDB_work_area_tag_type* ctx, std::int32_t* value);
void MDB_dem_cache_value(const MDB_work_area_tag_type* ctx, std::int32_t* value);
// A value of the DEM's unit in 1/256 metre; no data and void are unknown.
std::int32_t MDB_dem_value_to_elevation(const MDB_work_area_tag_type* ctx, std::int32_t value);

// The decoder.
void MDB_dem_init_coder(MDB_dem_decoder_type* decoder);
void MDB_dem_run_reset(MDB_dem_decoder_type* decoder);
void MDB_dem_input_reset(MDB_dem_decoder_type* decoder);
int MDB_dem_start_tile(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* decoder);
int MDB_dem_decode_run(std::uint32_t remaining, MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* decoder,
                       std::uint32_t* length, std::uint8_t* to_end);
int MDB_dem_decode_regular(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* decoder, std::int32_t ra,
                           std::int32_t rb, std::int32_t rc, std::uint16_t* sample);
int MDB_dem_decode_interruption(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* decoder, std::int32_t ra,
                                std::int32_t rb, std::uint16_t* sample);
int MDB_dem_decode_row(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* decoder);
int MDB_dem_decode_to_row(MDB_work_area_tag_type* ctx, std::uint32_t row);

// Elevation at a position.
int MDB_dem_locate(const MDB_work_area_tag_type* ctx, const scposn_type* position, std::uint8_t with_fractions,
                   MDB_dem_place_type* place);
void MDB_dem_position_to_sample(const MDB_work_area_tag_type* ctx, const scposn_type* position,
                                std::uint8_t with_fractions, MDB_dem_raster_type* raster);
int MDB_dem_sample_to_position(const MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint32_t column,
                               std::uint32_t row, scposn_type* position);
int MDB_dem_read_samples(MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place, std::uint8_t with_fractions,
                         std::int32_t* elevation);
int MDB_dem_elevation_at(MDB_work_area_tag_type* ctx, const scposn_type* position, std::uint8_t with_fractions,
                         std::int32_t* elevation);
// Corners c[0] (x0, y0), c[1] (x1, y0), c[2] (x0, y1), c[3] (x1, y1);
// fractions in 1/65536.
std::int32_t MDB_dem_interpolate(std::uint32_t fx, std::uint32_t fy, const std::int32_t corners[4]);
std::int32_t MDB_dem_interpolate_fast(std::uint32_t fx, std::uint32_t fy, const std::int32_t corners[4]);
// True when a level goes once round the earth (its columns wrap).
bool MDB_dem_level_wraps(const MDB_dem_level_type* level);

// ---------------------------------------------------------------------------
// Ordered index over caller-supplied nodes
// ---------------------------------------------------------------------------

inline constexpr int MDB_INDEX_OK = 9;
inline constexpr int MDB_INDEX_ABSENT = 5;

// The links a node carries for the index; a node is an item whose first
// member is its links.
struct MDB_index_node_type {
  MDB_index_node_type* left;
  MDB_index_node_type* right;
  std::int32_t height;
};

using MDB_index_compare_fn = int (*)(const MDB_index_node_type* a, const MDB_index_node_type* b);
using MDB_index_accessor_fn = MDB_index_node_type* (*)(void* item);

struct MDB_index_type {
  MDB_index_node_type* root;
  std::uint32_t count;
  MDB_index_compare_fn compare;
  MDB_index_accessor_fn node_of;
  void* owner;
};

// 9 when the compare function, accessor and owner are set, else 1.
int MDB_index_init(MDB_index_type* index, MDB_index_compare_fn compare, MDB_index_accessor_fn node_of, void* owner);
// 9 with the node equal to `key`, else 5.
int MDB_index_find(const MDB_index_type* index, const MDB_index_node_type* key, MDB_index_node_type** found);
// 9 with the in-order successor of `node`, else 5.
int MDB_index_next(const MDB_index_type* index, const MDB_index_node_type* node, MDB_index_node_type** next);
// 9, or 1 when an equal node is present.
int MDB_index_insert(MDB_index_type* index, MDB_index_node_type* node);
// 9, or 5 when the node is not in the index.
int MDB_index_remove(MDB_index_type* index, MDB_index_node_type* node);

// ---------------------------------------------------------------------------
// Cache of decoded elevation tiles
// ---------------------------------------------------------------------------

// Bytes of tile data one entry may hold: a tile of 65535 x 65535 samples
// would ask for 8 GiB.
inline constexpr std::uint64_t MDB_DEM_CACHE_MAX_ENTRY = std::uint64_t{1} << 26;

struct MDB_dem_cache_entry_type {
  MDB_index_node_type links;
  std::uint8_t flags;  // bit 0 referenced, bit 1 last tile row, bit 2 last tile column
  std::uint8_t level;
  std::uint16_t width, height;
  std::uint32_t tile;
  std::uint32_t map_id;  // 0: empty
  void* data;            // int16 values (elevation) or bytes (alternative), rows from the north
};

struct MDB_dem_cache_type {
  MDB_dem_cache_entry_type* block;
  MDB_dem_cache_entry_type* first;
  MDB_dem_cache_entry_type* last_hit;
  std::uint32_t hand;
  std::uint32_t n;
  MDB_index_type index;
};

int MDB_dem_cache_compare(const MDB_index_node_type* a, const MDB_index_node_type* b);
int MDB_dem_cache_init(MDB_dem_cache_type* cache, std::uint32_t n);
// Frees the tiles and the slots; 1 for a record that counts slots without
// having them (it is cleared).
int MDB_dem_cache_free(MDB_dem_cache_type* cache);
int MDB_dem_cache_get(MDB_dem_cache_type* cache, MDB_work_area_tag_type* ctx, std::uint32_t tile,
                      MDB_dem_cache_entry_type** entry);
int MDB_dem_cache_get_alt(MDB_dem_cache_type* cache, MDB_work_area_tag_type* ctx, std::uint32_t tile,
                          MDB_dem_cache_entry_type** entry);
int MDB_dem_cache_elevation(MDB_dem_cache_type* cache, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place,
                            std::int32_t* elevation, std::uint8_t with_fractions);
int MDB_dem_cache_alt_value(MDB_dem_cache_type* cache, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place,
                            std::int32_t* value, std::uint8_t with_fractions);
int MDB_dem_cache_elevation_at(MDB_dem_cache_type* cache, MDB_work_area_tag_type* ctx, const scposn_type* position,
                               std::int32_t* elevation, std::uint8_t with_fractions);

// The four elevations around a place through the cache: (row, column),
// (row, column + 1), (row + 1, column), (row + 1, column + 1), in 1/256
// metre (0x80000000 no data, 0x80000001 void).
int MDB_dem_cache_block(MDB_dem_cache_type* cache, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place,
                        std::int32_t corners[4]);

// ---------------------------------------------------------------------------
// Elevation grid over a rectangle
// ---------------------------------------------------------------------------

// A map over a rectangle: the map after `after` (0 the first) whose current
// DEM level is begun; 3 when there is no further map.
using MDB_dem_map_fn = int (*)(std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** ctx,
                               void* user_data);
// Receives `count` output values (whole rows of triples).
using MDB_dem_chunk_fn = int (*)(const std::int32_t* chunk, std::uint32_t count, void* user_data);

// Maps asked for one position before the search gives up: a callback that
// never answers 3 cannot keep the grid running.
inline constexpr std::uint32_t MDB_DEM_GRID_MAX_MAPS = 64;

struct MDB_dem_grid_request_type {
  std::uint8_t output;  // bit 0 values, bit 1 differences; 0 both
  std::uint8_t mode;    // 0 automatic, 1 nearest once a step spans more than a sample, 2 nearest
  std::int32_t* chunk;
  std::uint32_t chunk_capacity;  // bytes
  std::int32_t* window;
  std::uint32_t window_capacity;  // 32-bit values, at least 16
  std::uint32_t columns, rows;
  scposn_type north_west, south_east;
  MDB_dem_chunk_fn chunk_fn;
  MDB_dem_map_fn map_fn;
  void* user_data;
  MDB_dem_cache_type* cache;
  MDB_dem_cache_type* alt_cache;
  std::uint8_t alternative;
};

// For each grid point, rows from the north: the horizontal difference, the
// vertical difference and the elevation (with alternative values the first
// is the nearest sample's alternative byte).
int MDB_dem_fill_grid(const MDB_dem_grid_request_type* request);

// ---------------------------------------------------------------------------
// Lengths and positions along a polyline
// ---------------------------------------------------------------------------

// One segment of a polyline: where it starts along the line and its length,
// in map units.
struct MDB_line_length_type {
  std::uint32_t start;
  std::uint32_t length;
};

// Cumulative lengths of the segments (straight lines in map units, the
// longitude difference taken the short way round); `lengths` may be null.
// 1 with fewer than 2 points or a line longer than 2^32 - 1 map units.
int MDB_line_lengths(const scposn_type* points, std::uint32_t count, MDB_line_length_type* lengths,
                     std::uint64_t* total);
// The position `distance` (1/32768 map unit) along the line; `segment`
// starts the search and is left at the segment found. A distance beyond the
// end gives the last point.
void MDB_line_position_at(const scposn_type* points, std::uint32_t count, std::uint64_t distance,
                          const MDB_line_length_type* lengths, std::uint32_t* segment, scposn_type* position);

// ---------------------------------------------------------------------------
// Elevation profile along a line
// ---------------------------------------------------------------------------

// The map around a position after `after` (0 the first); 3 when there is
// no further map.
using MDB_profile_map_fn = int (*)(std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** ctx,
                                   void* user_data);
// The map of a map id.
using MDB_profile_open_fn = int (*)(std::uint32_t map_id, MDB_work_area_tag_type** ctx, void* user_data);
// The map that stands behind every other (the base map), for the fallback
// estimator.
using MDB_profile_fallback_map_fn = int (*)(MDB_work_area_tag_type** ctx, void* user_data);
struct MDB_profile_result_type;
using MDB_profile_progress_fn = void (*)(std::uint32_t phase, const MDB_profile_result_type* result,
                                         void* user_data);

// Maps asked around one position before the search gives up.
inline constexpr std::uint32_t MDB_PROFILE_MAX_MAPS = 64;
// Bytes per sample of the work area for its records (four corners of 24
// bytes), beyond the room of the neighbour table.
inline constexpr std::uint32_t MDB_PROFILE_SAMPLE_BYTES = 96;
inline constexpr std::uint32_t MDB_PROFILE_TABLE_MIN_BYTES = 2220;

struct MDB_profile_request_type {
  std::uint8_t mode;  // level choice, 0 to 4
  // The estimate of a sample no elevation data holds, from the land
  // contours of `line_filter` within `fallback_radius` map units of it in
  // the map around it: of the `fallback_lines` nearest lines, the
  // `fallback_contours` nearest different heights, each weighted by its
  // distance to the power -`fallback_weighting` (the height of a contour
  // the sample lies on). A radius or a count of 0: no estimate.
  std::uint32_t fallback_radius;
  std::uint32_t fallback_lines;
  std::uint32_t fallback_contours;
  float fallback_weighting;
  // Contour lines and areas: the fallback estimator's lines, and the areas
  // that bound a map's elevation data. Empty filters take the defaults.
  mpl::FeatureTypeFilter_t line_filter, area_filter;
  std::uint32_t work_size;
  void* work;
  MDB_profile_map_fn map_fn;
  void* map_data;
  MDB_profile_open_fn open_fn;
  void* open_data;
  MDB_profile_fallback_map_fn fallback_map_fn;
  void* fallback_map_data;
  MDB_profile_progress_fn progress_fn;
  void* progress_data;
};

struct MDB_profile_result_type {
  std::uint32_t wanted;
  std::uint32_t used;
  std::uint64_t length;  // map units
  std::uint64_t step;    // 1/32768 map unit
  MDB_line_length_type* lengths;  // one per segment, or null: the work area holds them
  std::int32_t* elevations;       // `wanted` values, 1/256 metre
};

// One sample, or one corner of a sample's 2 x 2 block.
struct MDB_profile_record_type {
  std::uint8_t flags;   // bit 0 interpolate, bit 1 located, bit 2 corner of a block; bits 4-7 the level
  std::uint8_t corner;  // 0 to 3 in a block
  std::uint16_t sample;
  std::uint32_t tile;
  std::uint32_t column, row;  // 16.16; the first corner keeps the fractions
  std::int32_t elevation;
  std::uint32_t map_id;
};
static_assert(sizeof(MDB_profile_record_type) * 4 == MDB_PROFILE_SAMPLE_BYTES, "profile record");

// The level of a map for samples `spacing` (1/32768 map unit) apart; it
// becomes the map's current DEM level.
void MDB_profile_select_level(MDB_work_area_tag_type* ctx, std::uint8_t mode, std::uint64_t spacing,
                              std::uint8_t* level, std::uint8_t* interpolate, std::uint8_t* no_data);
// The default filters of contour lines and of the areas bounding elevation
// data.
void MDB_profile_default_filters(mpl::FeatureTypeFilter_t* lines, mpl::FeatureTypeFilter_t* areas);
// Estimates a sample no elevation data covers from the contours of the map
// of `map_id` (opened through the request's open callback; 0: none), its
// search as it was afterwards; 3 when it cannot.
int MDB_profile_fallback(const MDB_profile_request_type* request, std::uint32_t sample, const scposn_type* position,
                         std::uint32_t map_id, std::int32_t* elevation);
// Elevations at `result->wanted` evenly spaced points along the line.
int MDB_calc_profile(const MDB_profile_request_type* request, const scposn_type* points, std::uint32_t count,
                     MDB_profile_result_type* result);
