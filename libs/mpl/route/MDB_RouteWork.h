#pragma once
// Map engine, routing: the search's own state and steps behind
// mpl/MDB_pub_route.h. The label store and its labels, the closed tables,
// the two directions and the control block of a search, restrictions and
// vehicle limits, road stretches and snapping, arc and turn costs, the map
// choice's records, boundary continuation, look-ahead checks, set-up,
// search and path extraction, junctions and manoeuvres, junction-view
// subfiles and the path assembly. Private to the engine (route/), its
// tests, fuzzers and benchmarks (libs/mpl/layers.txt).

#include <cstdint>

#include "mpl/MDB_pub_route.h"

// ---------------------------------------------------------------------------
// Road stretches
// ---------------------------------------------------------------------------
//
// A road's shape is the sequence of its polylines at the most detailed level
// (its "segments"); distances are map units with longitudes scaled by the
// cosine of each segment's first latitude.

// Where a query meets a road. `segment` -1 when nothing was found.
struct MDB_road_projection {
  std::uint8_t inside;     // the foot is not a shape point
  std::uint8_t direction;  // octant class of the segment
  std::int16_t segment;
  std::int16_t point;      // shape point before the foot
  scposn_type foot;
  std::int32_t bearing;    // of the segment, 2^32 per turn
  std::uint32_t distance;  // from the query
  std::uint32_t along;     // from the road's start to the foot
};

// For `count` queries (at most 8): with `positions` the nearest point of the
// road to each, else the point at each of `distances` along it. A
// `segment_filter` other than -1 restricts position queries to that
// segment. 0; 3 for road -1 or a road without shape; a read status.
int MDB_road_project(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                     std::int32_t road, std::uint32_t count, const std::uint32_t* distances,
                     const scposn_type* positions, std::int32_t segment_filter,
                     MDB_road_projection* results);

// The stretch of a road between two positions, or the whole road. First
// segment -1: an empty stretch.
struct MDB_road_range {
  std::int16_t first_segment, second_segment;
  std::int16_t first_point, second_point;
  std::uint32_t level_length;  // bits 0-3 the level used, bits 4-31 the length
  MDB_rect_type box;
};

// Avoided-road entry flags.
inline constexpr std::uint8_t MDB_AVOID_WHOLE_ROAD = 0x80;
inline constexpr std::uint8_t MDB_AVOID_REVERSE = 0x40;

// With MDB_AVOID_WHOLE_ROAD in `entry_flags` the whole road, from its end
// (or, with MDB_AVOID_REVERSE, from its start); otherwise the stretch
// between positions[0] and positions[1]. 0 or a read status (the range is
// then left as it was).
int MDB_route_road_range(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                         std::int32_t road, const scposn_type* positions, std::uint8_t entry_flags,
                         MDB_road_range* range);

// Speed class and step of a speed (unit: 1 miles per hour, 0 km/h).
void MDB_route_speed_step(std::uint32_t value, int mph, std::uint8_t* speed_class,
                          std::uint8_t* step);

// The arc that continues most straight ahead from the arriving arc, -1 when
// no single one does.
int MDB_route_straight_arc(const MDB_route_arc* arcs, std::uint32_t count, std::uint32_t arriving,
                           std::uint32_t threshold = 32, bool need_target = true);

// Restriction conditions.
struct MDB_route_condition {
  std::uint8_t kind;
  std::uint8_t flag1, flag2;
  std::uint32_t from_value, to_value;
  std::uint16_t from_time, to_time;
  std::uint8_t has_value;
  std::uint32_t value1, value2;
};

inline constexpr std::uint16_t MDB_ROUTE_TIME_A = 1500;
inline constexpr std::uint16_t MDB_ROUTE_TIME_B = 1501;

// Reads condition items from `position` (restriction file handle) until the
// last one, never past `end` (the end of the restriction area); `next` takes
// the position after the items.
int MDB_route_read_conditions(const MDB_route_map_desc* desc, std::uint32_t position,
                              std::uint32_t end, MDB_route_condition* items,
                              std::uint32_t capacity, std::uint32_t* count, std::uint32_t* next);

struct MDB_route_limit {
  std::uint8_t limit_class;
  std::int32_t lat, lon;  // the two positions
  std::uint8_t has_value;
  std::uint8_t unit;
  std::uint32_t value;
};

// The vehicle-limit value of a restriction record (kind 15, subtype low
// nibble 1; others give 3); `flags` bit 0: a value follows.
int MDB_route_read_limit(const MDB_route_map_desc* desc, std::uint8_t kind, std::uint8_t subtype,
                         std::uint8_t flags, std::uint32_t position, std::uint32_t end,
                         MDB_route_limit* limit);

// ---------------------------------------------------------------------------
// Calendar
// ---------------------------------------------------------------------------

bool MDB_date_is_leap(std::uint32_t year);
std::uint32_t MDB_date_days_in_month(const MDB_date* date);
std::uint32_t MDB_date_days_in_year(const MDB_date* date);
std::uint32_t MDB_date_day_number(const MDB_date* date);
std::uint32_t MDB_date_day_of_year(const MDB_date* date);
std::uint32_t MDB_date_weekday(const MDB_date* date);  // 1 Sunday .. 7 Saturday
std::uint32_t MDB_date_week_of_month(const MDB_date* date);
std::uint32_t MDB_date_week_of_year(const MDB_date* date);
std::uint32_t MDB_date_weeks_in_month(const MDB_date* date);
std::uint32_t MDB_date_weeks_in_year(const MDB_date* date);
void MDB_date_add_minutes(MDB_date* date, MDB_time_of_day* time, std::uint32_t minutes);
std::int32_t MDB_route_step_row(std::int32_t value, bool flag);

// ---------------------------------------------------------------------------
// Search label store: the block pool of the work memory, the tree of partly
// used blocks, closed tables and the control block's map table
// ---------------------------------------------------------------------------
//
// Everything lives in memory the caller hands over; nothing is allocated
// from the heap. Handles of closed records are 16-bit while the memory is
// small (28-byte records) and 32-bit from 2 MiB of label memory upward
// (32-byte records); a store with 16-bit handles never holds more blocks
// than 16-bit handles can name.

struct MDB_label_store;

// Tree node of a block with free slots, kept in one of its free slots; the
// children are byte offsets from the pool base (0 none).
struct MDB_block_node {
  std::uint8_t used;  // bit i: slot i is in use
  std::uint32_t left;
  std::uint32_t right;
  std::int32_t balance;  // height right - height left
};

struct MDB_block_tree {
  const MDB_label_store* pool;
  std::uint32_t root;
};

void MDB_block_tree_clear(MDB_block_tree* tree);
bool MDB_block_tree_empty(const MDB_block_tree* tree);
// The node already in the tree for the block, or `node` once inserted.
MDB_block_node* MDB_block_tree_insert(MDB_block_tree* tree, MDB_block_node* node);
// The removed node of that block, null when absent.
MDB_block_node* MDB_block_tree_remove(MDB_block_tree* tree, MDB_block_node* node);
MDB_block_node* MDB_block_tree_first(const MDB_block_tree* tree);
MDB_block_node* MDB_block_tree_last(const MDB_block_tree* tree);
MDB_block_node* MDB_block_tree_find(const MDB_block_tree* tree, std::uint32_t block);
MDB_block_node* MDB_block_tree_rotate(const MDB_block_tree* tree, MDB_block_node* node);
// A free slot of the lowest block with room; null when the tree is empty.
void* MDB_block_take_slot(MDB_block_tree* tree, const MDB_label_store* pool,
                          std::uint32_t slot_size, std::uint32_t slots_per_block);

struct MDB_label_store {
  std::uint8_t* base;
  std::uint32_t length;
  std::uint32_t block_size;
  std::uint32_t free_blocks;
  std::uint32_t block_count;
  std::uint32_t bitmap_blocks;
  std::uint32_t low_water;
  std::uint32_t free_head;  // block index, 0 none
  MDB_block_tree tree;
  std::uint32_t free_threshold;
  std::uint16_t open_size;    // 44
  std::uint16_t record_size;  // 28 or 32
  std::uint16_t records_per_block;
  std::uint8_t handle_width;  // 16 or 32
};

inline std::uint32_t MDB_label_store_block_index(const MDB_label_store* s, const void* p) {
  return static_cast<std::uint32_t>((static_cast<const std::uint8_t*>(p) - s->base) / s->block_size);
}

// The pool alone: 1 for a null buffer, 2 for fewer than two blocks.
int MDB_label_pool_init(MDB_label_store* s, void* buffer, std::uint32_t length,
                        std::uint32_t block_size);
void* MDB_label_pool_take(MDB_label_store* s);
void MDB_label_pool_give(MDB_label_store* s, void* block);
bool MDB_label_pool_in_use(const MDB_label_store* s, std::uint32_t block);
// Gives up the blocks above `length`: 1 when it exceeds the pool, 2 when a
// block up there is in use.
int MDB_label_pool_shrink(MDB_label_store* s, std::uint32_t length);
// Pool with the record size and handle width of its memory.
int MDB_label_store_init(MDB_label_store* s, void* buffer, std::uint32_t length);

void* MDB_label_record_alloc(MDB_label_store* s, std::uint32_t* handle);
void MDB_label_record_free(MDB_label_store* s, std::uint32_t handle);
void* MDB_label_record(const MDB_label_store* s, std::uint32_t handle);

// The label of the search: key (node, pred, arc); the predecessor's key is
// (pred, pred2, pred_arc). Closed records hold the first 20 bytes.
struct MDB_route_label {
  std::uint32_t node;
  std::uint32_t pred;
  std::uint32_t pred2;
  std::uint32_t cost;
  std::uint16_t store_flags;
  std::uint8_t arc;
  std::uint8_t pred_arc;
  // Open labels only.
  std::uint16_t search_flags;
  std::int8_t turn;
  std::uint8_t spare;
  std::uint32_t arc_word;
  std::uint32_t estimate;
  std::uint32_t open_parent, open_left, open_right;  // open set (block indexes)
};
inline constexpr std::uint32_t MDB_ROUTE_CLOSED_BYTES = 20;

// Store flags.
enum : std::uint16_t {
  MDB_LABEL_SUCC_MASK = 0x7,
  MDB_LABEL_CLASS_SHIFT = 3,
  MDB_LABEL_CLASS_MASK = 0x18,
  MDB_LABEL_PRED_SEED = 1u << 5,
  MDB_LABEL_BACKWARD = 1u << 6,
  MDB_LABEL_CHAIN_CUT = 1u << 7,
  MDB_LABEL_SEED = 1u << 8,
  MDB_LABEL_LEVEL_SHIFT = 9,
  MDB_LABEL_CHECKPOINT_SHIFT = 12,
};
inline std::uint32_t MDB_route_label_class(const MDB_route_label* l) {
  return (l->store_flags >> MDB_LABEL_CLASS_SHIFT) & 3;
}
inline std::uint32_t MDB_route_label_succ(const MDB_route_label* l) {
  return l->store_flags & MDB_LABEL_SUCC_MASK;
}

// Closed table: 2^B bucket roots (handles) of trees ordered by key and
// heaped by removability.
struct MDB_route_closed_table {
  std::uint32_t* roots;
  std::uint32_t bucket_mask;
};

struct MDB_route_store_stats {
  std::uint32_t closed, lookups, compactions, max_open;
  std::uint8_t reclaimed;
  std::uint32_t map_hits, map_misses;
};

// Where a map's descriptor comes from; enough to build it again.
struct MDB_route_slot_entry {
  MDB_route_slot_entry* next;
  const MDB_platform_type* platform;
  char map_name[16];
  std::uint32_t map_id;
  std::uint32_t node_length;
  std::int16_t slot;
  std::uint8_t flags;  // descriptor flags; bit 3: counted as open
  std::uint8_t rounding_bits;
  std::uint16_t family, product_code;
  // The map's bounds to 2^16 units, rounded outward (north, east, south,
  // west): the entry fits a label block.
  std::int16_t box[4];
};
// The bounds of a slot entry's map as the entry holds them.
MDB_rect_type MDB_route_slot_bounds(const MDB_route_slot_entry* e);

// Per speed class, computed from the block's class speed t (0.1 m/s).
struct MDB_route_class_speed {
  std::uint16_t mps;          // (t + 5) / 10
  std::uint32_t time_factor;  // 10240 / t, 0 when t is 0
  std::uint16_t mph, kmh;
};

// The cost values of the control block, set up once per calculation.
struct MDB_route_costs {
  const MDB_route_params* params;
  MDB_route_class_speed speeds[8];
  std::uint32_t weight_average;    // of the four class weights
  std::uint32_t heuristic_factor;  // 10240 / reference speed / 10 (37 for 27)
  std::uint32_t lon_scale;         // cosine of the search latitude, Q31
  std::uint8_t side_flag;          // NOD format flag bit 8 of the current map
  bool in_bridge;                  // the current map is the request's bridge map
  std::uint16_t map_count;         // maps in the table
  std::uint32_t class0_factor;     // mode-2 class factor of class 0; 1 default
  std::uint32_t class_factors[8];  // mode-2 class factors of arcs without sub-step
  std::uint8_t alt_shift;          // s of the alternative model's K term (0-4)
  // The path's manoeuvres are weighed as cost mode 2 weighs them; a route
  // costed in another mode keeps them free of the speed-change term.
  bool no_speed_change;
  MDB_route_arc_cost_fn arc_cost_cb;
  void* arc_cost_data;
};

struct MDB_route_ctx;
struct MDB_route_avoid_maps;

// The latitude table of the search: at [0] the longitude scale factor of
// the mean latitude of start and goal, then those of 90 degrees down to the
// equator in steps of 5.625 degrees (2^30 - k * 2^26 map units, k 0-16);
// each with 2^62 over the factor (all ones at the poles).
struct MDB_route_trig_entry {
  std::uint32_t factor;
  std::uint64_t inverse;
};
inline constexpr std::uint32_t MDB_ROUTE_TRIG_ENTRIES = 18;
void MDB_route_trig_table(MDB_route_trig_entry* table, std::int32_t mean_lat);

// One direction of the route search (0 forward from the start, 1 backward
// from the goal): its open set (a tree of open labels ordered by key and
// heaped by f, children as block indexes of the label store), the pending
// list of labels that crossed into another map, and the counters of its
// level climbing.
struct MDB_route_dir {
  std::uint32_t root;  // block index of the cheapest open label, 0 empty
  std::uint32_t open;  // labels in the open set
  const MDB_route_end_point* target;  // the other end
  std::uint16_t target_slot, origin_slot;
  std::uint32_t radius;     // metres from the origin of the farthest new label
  std::uint32_t best_h;     // smallest estimate closed so far
  std::uint8_t stall;       // expansions since it improved (at most 255)
  std::uint32_t threshold[2];  // free-block thresholds of the level
  std::uint16_t risen, risen_away, below;
  std::uint8_t level_expansions[3];
  std::uint8_t level, start_level;
  std::uint8_t zone_left, zone_labels;
  MDB_route_label** pending;  // sorted by f, params->pending_size of them
  std::uint8_t pending_count;
  std::uint16_t pending_passes;
  std::uint8_t flushed, in_bridge;
  std::uint32_t expansions;
  std::uint32_t* snapshot;  // closed-table roots kept over a second pass
};

// The best meeting of the two directions: the node and the keys of the two
// labels that met there, with their costs.
struct MDB_route_meeting {
  std::uint32_t node;
  std::uint32_t fwd_pred, bwd_pred;
  std::uint8_t fwd_arc, bwd_arc;
  std::uint32_t fwd_cost, bwd_cost;
};

// Seams of the search's open set: remove a label from a direction's open
// set; visit its open labels in key order (then the pending list).
using MDB_route_open_remove_fn = void (*)(MDB_route_ctx* ctx, int dir, MDB_route_label* label);
using MDB_route_open_visit_fn = void (*)(MDB_route_ctx* ctx, int dir,
                                         void (*visit)(MDB_route_ctx*, int, MDB_route_label*));

// The parts of the route control block that the label store, the closed
// tables and the map table own. Direction 0 forward, 1 backward; closed[2]
// is the scratch table of reclamation.
struct MDB_route_ctx {
  MDB_route_params* params;
  MDB_label_store store;
  MDB_route_closed_table closed[3];
  std::uint32_t open_count[2];
  std::uint8_t pruned[2];
  std::uint8_t reclaim_first;
  MDB_route_map_table maps;
  MDB_route_store_stats* stats;
  MDB_route_progress_fn progress_cb;
  MDB_route_progress_long_fn progress_long_cb;
  void* progress_ctx;
  std::int32_t percent;
  MDB_route_open_remove_fn open_remove;
  MDB_route_open_visit_fn open_visit;
  std::uint32_t class0_factor;  // mode-2 class factor of class 0 (set-up); 1 default
  const MDB_date* date;         // of the departure, for the restriction conditions
  std::int32_t minutes;         // of the day; -1 none
  // Time along the route: a node's conditions are tested at the departure
  // plus the straight distance from `start` times `time_factor` (set up by
  // the search; 0 tests every node at the departure).
  scposn_type start;
  std::uint32_t time_factor;
  MDB_route_costs costs;
  // The boundary continuation: a spare map context in which candidate maps
  // are opened, the bridge map's context and slot (0xFFFF none), whether the
  // start's and goal's maps connect without it, the host's map lookup with
  // its spare descriptors (params->spare_descriptors of them), the shape
  // buffer of road searches, and per direction the continuations into maps
  // of another product found at level 0, whether it starts in the bridge map
  // and its origin.
  MDB_work_area_tag_type* lookup_map;
  MDB_work_area_tag_type* bridge_map;
  std::uint16_t bridge_slot;
  std::uint8_t direct;
  std::uint32_t (*map_lookup_cb)(const scposn_type* query, const MDB_route_map_table* table,
                                 MDB_route_map_desc* spare, std::uint32_t n,
                                 std::uint16_t product_code, void* data);
  void* map_lookup_ctx;
  MDB_route_map_desc* spare_descs;
  MDB_uline_type* shape;
  std::uint8_t other_product[2];
  std::uint8_t starts_in_bridge[2];
  scposn_type origin[2];
  // The search (set up by MDB_route_setup): both directions, the end points,
  // the best meeting, the start-to-goal estimate and the progress range.
  MDB_route_dir dir[2];
  const MDB_route_end_point* ends[2];  // start, goal
  std::uint16_t end_slot[2];
  MDB_route_meeting meeting;
  std::uint32_t meetings, best_cost;
  std::uint32_t bridge_meetings;
  std::uint8_t bridge_stop;
  std::uint8_t second_pass;   // a sub-search of the second pass runs
  std::uint8_t long_route, distance_class;
  std::uint32_t estimate;     // start to goal (cost units)
  std::int32_t progress_start, progress_span;
  std::uint32_t extra_done, extra_allowed;
  std::uint32_t passes;
  std::uint8_t exhausted;      // the memory ran out after a meeting
  std::uint32_t start_blocks;  // free blocks when the search began
  MDB_route_store_stats store_stats;
  MDB_route_ctl ctl;  // the readers' caches during the search
  MDB_route_set* route_set;  // for the path extraction; null none
  // Metres from the start's first node (`follow_from`) within which a path
  // keeps to the most straight-ahead arc (0 off).
  std::uint32_t follow_distance;
  scposn_type follow_from;
  // Route mode 0: per class the default speed times 128 over the search
  // speed (0 when exactly 128), and 0x8000 when any class differs.
  std::int16_t class_ratio[8];
  std::uint16_t ratio_flag;
  // Per class the average step factor of the parameter block's tables:
  // [0] km/h steps, [1] mph steps.
  std::uint32_t class_averages[2][8];
  MDB_route_trig_entry trig[MDB_ROUTE_TRIG_ENTRIES];
  // The path assembly: the free work memory behind the steps (the set-up
  // records it) and the host's junction-view subfiles.
  std::uint8_t* free_begin;
  std::uint8_t* free_end;
  int (*jcv_cb)(void* data, int first, struct MDB_jcv_ctx* jcv);
  void* jcv_data;
  // The user's avoidances: their map context (null without avoidances).
  MDB_route_avoid_maps* avoid;
  // Per direction a list of boundary_list_size node ids for the search at
  // map boundaries (null without a bridge map of another map).
  std::uint32_t* boundary_list[2];
  std::uint32_t boundary_list_size;
  // Per direction MDB_ROUTE_CLOSED_FILTER_WORDS words of node bits that the
  // set-up lends the search from its own stack (null none): a node whose
  // bit is clear has no closed record in that direction's table.
  std::uint64_t* closed_filter;
  // Per direction MDB_ROUTE_FIND_MEMO_SLOTS entries that the set-up lends
  // the search from its own stack (null none): the handle a closed-table
  // lookup found, by its key's hash, in the low half, and in the high half
  // the generation of the tables it was found in. The walks back along a
  // chain ask for the same predecessors again and again.
  std::uint64_t* find_memo;
  // Moves on whenever a record leaves a closed table of the directions or
  // their roots are set aside: an entry of an older generation is stale.
  std::uint32_t find_memo_generation;
};

// Words of a direction's closed-node filter (MDB_route_ctx::closed_filter).
inline constexpr std::uint32_t MDB_ROUTE_CLOSED_FILTER_WORDS = 4096;
// Entries of a direction's closed-lookup memo (MDB_route_ctx::find_memo).
inline constexpr std::uint32_t MDB_ROUTE_FIND_MEMO_SLOTS = 4096;
// The records of the directions' closed tables may no longer be where
// earlier lookups found them.
void MDB_route_closed_forget(MDB_route_ctx* ctx);

// Lays out the closed tables, the map slots and the label store over the
// buffer: 1 for a null buffer or parameter block, 2 when it is too small.
int MDB_route_ctx_init(MDB_route_ctx* ctx, MDB_route_params* params, void* buffer,
                       std::uint32_t length);

// The label store over [pool, end) and the map table's descriptor top.
int MDB_route_ctx_store(MDB_route_ctx* ctx, std::uint8_t* pool, std::uint8_t* end);

MDB_route_label* MDB_route_label_alloc(MDB_route_ctx* ctx, int dir);
int MDB_route_label_close(MDB_route_ctx* ctx, int dir, MDB_route_label* label);

// A label the search does not make because it would be freed as soon as
// made (a successor left behind below its direction's level) leaves the
// store as making and freeing it would. The store's low-water mark of free
// blocks decides when it reclaims labels, and the peak of open labels is
// reported: a search that skipped them would prune at other times than one
// that made the label, and so find other routes. With a block free only the
// two marks move; without one the allocation runs, with the reclamation it
// may start, and the block goes straight back. `apply` false only asks
// whether anything would change, so that the caller can skip working the
// successor out at all.
enum : int { MDB_LABEL_UNMADE_NO_ROOM = -1, MDB_LABEL_UNMADE_SAME = 0, MDB_LABEL_UNMADE_CHANGED = 1 };
int MDB_route_label_unmade(MDB_route_ctx* ctx, int dir, bool apply);

// Closed tables.
MDB_route_label* MDB_route_closed_insert(MDB_route_ctx* ctx, int table, std::uint32_t handle);
void MDB_route_closed_remove(MDB_route_ctx* ctx, int table, std::uint32_t handle);
MDB_route_label* MDB_route_closed_find(MDB_route_ctx* ctx, int table, std::uint32_t node,
                                       std::uint32_t pred, std::uint8_t arc,
                                       std::uint32_t* handle = nullptr);
std::uint32_t MDB_route_closed_first_of(MDB_route_ctx* ctx, int table, std::uint32_t node);
std::uint32_t MDB_route_closed_next_of(MDB_route_ctx* ctx, int table, std::uint32_t handle);
// In-order walk of one bucket: first (handle 0 starts) and next.
std::uint32_t MDB_route_closed_first(MDB_route_ctx* ctx, int table, std::uint32_t bucket);
std::uint32_t MDB_route_closed_next(MDB_route_ctx* ctx, std::uint32_t handle);
// Moves a record up or down after its removability changed.
void MDB_route_closed_reposition(MDB_route_ctx* ctx, int table, std::uint32_t handle);
// Drops the bucket roots that are removable; true when any went.
bool MDB_route_remove_removable(MDB_route_ctx* ctx, int dir, bool cascade);
// 0, or 2 when a record of the top block cannot move.
int MDB_route_compact(MDB_route_ctx* ctx);
// Forgets the labels of a direction off the kept chains; true when any went.
bool MDB_route_reclaim(MDB_route_ctx* ctx, int dir, int mode);

MDB_route_label* MDB_route_oldest_ancestor(MDB_route_ctx* ctx, int dir, MDB_route_label* label);
void MDB_route_release_succ(MDB_route_ctx* ctx, int dir, const MDB_route_label* label);
int MDB_route_report_label(MDB_route_ctx* ctx, std::int32_t event, const MDB_route_label* label,
                           const std::uint32_t* pred);
int MDB_route_report_label_long(MDB_route_ctx* ctx, std::int32_t event,
                                const MDB_route_label* label, const std::uint32_t* pred,
                                std::int32_t extra);

// ---------------------------------------------------------------------------
// Routing graph: node ids and the map table
// ---------------------------------------------------------------------------

inline std::uint32_t MDB_route_node_id(std::uint32_t slot, std::uint32_t offset,
                                       std::uint32_t bits = 24) {
  return (slot << bits) | (offset & ((1u << bits) - 1));
}
inline bool MDB_route_same_map(std::uint32_t a, std::uint32_t b, std::uint32_t bits = 24) {
  return static_cast<std::uint16_t>(a >> bits) == static_cast<std::uint16_t>(b >> bits);
}

int MDB_route_add_map(MDB_route_ctx* ctx, MDB_route_map_desc* desc, std::uint16_t* slot,
                      bool keep_open);
MDB_route_map_desc* MDB_route_get_map(MDB_route_ctx* ctx, std::uint16_t slot, bool open);
std::uint16_t MDB_route_find_map_slot(const MDB_route_map_table* table, std::uint32_t map_id);
int MDB_route_open_nod(MDB_route_ctx* ctx, std::uint16_t slot);
// Releases every routable descriptor but those of the listed maps.
int MDB_route_release_maps(MDB_route_ctx* ctx, const std::uint32_t* keep, std::uint32_t count);
// Moves the table's slot entries together right below `top` (8-aligned, at
// or above the top of the label pool; every entry in a pool block), in
// recently used order kept; the lowest byte they take. The entries are how
// the table opens a map whose descriptor it gave up, so they outlive the
// label store when the route's steps take its blocks over.
std::uint8_t* MDB_route_pack_slot_entries(MDB_route_map_table* table, std::uint8_t* top);

// ---------------------------------------------------------------------------
// Restrictions and vehicle limits
// ---------------------------------------------------------------------------
//
// A node's restriction area starts at its restriction position (right after
// its arc list): a 16-bit length of the records, a 16-bit length of the
// whole area after these four bytes, the records, then the condition and
// value lists they point at. A record, least significant bit first in whole
// bytes: the 24-bit header (bits 0-3 kind, 4-7 and 18-23 the subtype, bit 8
// a condition list, bits 9-10 exemption bits 8-9, bit 11 a byte of
// exemption bits 0-7 follows, bit 12 both directions, bits 13-17 nodes - 1);
// that byte; 16 bits per chain node (bit 15: the node lies value & 0x7FFF
// offset units before the record's own node; else an index into its group's
// target table); 8 bits per chain arc (road-link indexes of the own group);
// with a condition list its 16-bit offset from the first record; for kind 15
// with subtype low bits 1, kind 12 with low bits 1 or 2 and kind 10 a 16-bit
// value-list offset (bit 15: a value follows). Kind 10 value lists hold the
// charge and the zone id (32 bits each).
//
// Chains are written in the order of travel, n0 to nk. The forward search
// reads a record at the node where its last arc leaves (nk-1), matching it
// from its end; the backward search at the node where its first arc ends
// (n1), matching it from its start: a chain of three nodes lies at its
// middle node for both.

struct MDB_route_restr {
  std::uint8_t kind;
  std::uint16_t subtype;  // 10 bits
  std::uint8_t conditions;
  std::uint8_t both_ways;
  std::uint16_t exempt;  // vehicle types 0-9
  std::uint8_t node_count;
  std::uint32_t nodes[32];  // node offsets of the map
  std::int32_t roads[31];
  std::uint32_t cond_pos;   // file position, 0 none
  std::uint32_t value_pos;  // file position, 0 none
  std::uint8_t value_flag;
  std::uint32_t area_end;
};

struct MDB_route_restr_iter {
  const MDB_route_map_desc* desc;
  MDB_route_ctl* ctl;
  MDB_route_group group;
  std::uint32_t node;  // the records' own node offset
  std::uint32_t pos, records_end, data_start, area_end;
};

// The first and the next record of a node; 3 at the end of its list, 1 for
// a record or a chain node outside the node section or the area.
int MDB_route_restr_first(const MDB_route_map_desc* desc, MDB_route_ctl* ctl,
                          const MDB_route_group* group, std::uint32_t node,
                          std::uint32_t restr_pos, MDB_route_restr_iter* iter,
                          MDB_route_restr* rec);
int MDB_route_restr_next(MDB_route_restr_iter* iter, MDB_route_restr* rec);

// True when the conditions put the restriction in force; `minutes` null
// tests the date only.
bool MDB_route_condition_holds(const MDB_date* date, const std::uint16_t* minutes,
                               const MDB_route_condition* items, std::uint32_t count);
// Reads the record's condition list and tests it at the control block's
// date and time; a record without conditions is in force. The _at form tests
// a record met at a node of the path: a node within 60 minutes of the start
// at 15 minutes before and 15 after its time, a later one by its date only.
int MDB_route_restr_in_force_at(const MDB_route_ctx* ctx, const MDB_route_map_desc* desc,
                                const MDB_route_restr* rec, const scposn_type* node,
                                bool* in_force);
int MDB_route_restr_in_force(const MDB_route_ctx* ctx, const MDB_route_map_desc* desc,
                             const MDB_route_restr* rec, bool* in_force);
// True when the record does not apply (exempt vehicle, switched-off kind,
// a vehicle limit the vehicle passes).
bool MDB_route_restr_skipped(const MDB_route_params* params, const MDB_route_restr* rec,
                             const MDB_route_limit* limit, const MDB_route_arc* arc);
// True when the vehicle passes the record's limit.
bool MDB_route_vehicle_blocked(const MDB_route_restr* rec, const MDB_route_limit* limit,
                               const MDB_route_params* params);
// 0 no effect, -1 prohibited, else the penalty in cost units.
std::int32_t MDB_route_restriction_penalty(const MDB_route_restr* rec, const MDB_route_ctx* ctx,
                                           const MDB_route_limit* limit);

// The turn over arc `arc` leaving the node of label `label` (whose node
// record and group are given, restriction position from the arc reader):
// penalty 0, a penalty, or -1 prohibited; kind-3 records without conditions
// change the arc's one-way flags. 1 for a malformed record.
int MDB_route_turn_restricted(MDB_route_ctx* ctx, int dir, const MDB_route_label* label,
                              MDB_route_arc* arc, const MDB_route_node* node,
                              const MDB_route_group* group, std::uint32_t restr_pos,
                              std::uint32_t expected, std::int32_t* penalty);

// A path joined at a meeting: nodes[0..count) in the order of travel,
// roads[i] the road from nodes[i] to nodes[i + 1], the meeting at index
// `meeting`. The chains of the records of nodes[at] (read at their second
// node) that lie along the path and end beyond the meeting node's next
// arc: penalty 0, the largest penalty, or -1 prohibited; 1 for a malformed
// record.
int MDB_route_chain_restricted(MDB_route_ctx* ctx, const std::uint32_t* nodes, const std::int32_t* roads,
                               std::uint32_t count, std::uint32_t at, std::uint32_t meeting,
                               const MDB_route_node* node, const MDB_route_group* group, std::uint32_t restr_pos,
                               std::int32_t* penalty);

// Lowers the arc's speed class and sub-step to the speed limits of the
// node's records that match it.
int MDB_route_arc_speed_limit(MDB_route_ctx* ctx, const MDB_route_map_desc* desc,
                              const MDB_route_node* node, const MDB_route_group* group,
                              std::uint32_t restr_pos, MDB_route_arc* arc);

// Charges of a finished path, collected into a record of the caller's; the
// zone list is the caller's memory.
struct MDB_route_charges {
  std::int32_t total;
  std::uint32_t* zones;  // sorted, no duplicates
  std::uint32_t zone_count, zone_capacity;
};
// The kind-10 records of the node that match the arc from `from` to `to`
// (node offsets); 2 when the zone list is full.
int MDB_route_collect_charges(MDB_route_ctx* ctx, const MDB_route_map_desc* desc,
                              const MDB_route_node* node, const MDB_route_group* group,
                              std::uint32_t restr_pos, std::uint32_t from, std::uint32_t to,
                              MDB_route_charges* charges);

// ---------------------------------------------------------------------------
// Road snapping
// ---------------------------------------------------------------------------

// A road position for the road locator: in the road and the point, out the
// distance along the road to the road's point nearest to it and the road's
// length.
struct MDB_road_locator {
  std::int32_t road_ref;
  scposn_type point;
  std::uint32_t distance;
  std::uint32_t length;
};
int MDB_road_locate(MDB_work_area_tag_type* ctx, MDB_uline_type* line, std::uint32_t mode,
                    MDB_road_locator* locator);

// Metres as map units (107 a metre), in 64 bits and clamped to 2^30 units, a
// quarter of the circle.
std::int32_t MDB_route_metres_to_units(std::uint32_t metres);
// The outer radii of the growing search rings of a radius in metres: 400 m
// (or the radius), then five times the last, up to the radius; their number.
std::uint32_t MDB_route_snap_rings(std::uint32_t metres, std::int32_t* outer, std::uint32_t capacity);

// What a snapped position is for: a route's start and goal obey the one-way
// links of their stretch; another use (a map crossing) leaves that to the
// search.
enum MDB_snap_role : std::uint8_t { MDB_SNAP_OTHER = 0, MDB_SNAP_START = 1, MDB_SNAP_GOAL = 2 };

struct MDB_route_snap_query {
  std::int32_t lat, lon;
  std::uint32_t radius;  // metres
  const MDB_nearest_line_type* candidate;  // only this one when given
  std::uint32_t preferred_label;  // 0 and -1 none
  std::uint8_t keep_point;
  std::uint8_t side_selector;
  std::uint8_t heading;
  std::uint8_t heading_valid;
  std::uint8_t request[2];
  std::uint8_t snap_option;
  std::uint8_t end_role;  // MDB_SNAP_OTHER, MDB_SNAP_START or MDB_SNAP_GOAL
  std::uint32_t host_value;
  const MDB_route_params* params;
  const void* unused2;
  const std::uint32_t* road_hint;
};

// Compass bearing between two positions, 1/256 turn.
std::uint8_t MDB_route_heading(const scposn_type* from, const scposn_type* to);
bool MDB_route_candidate_compare(const MDB_nearest_line_type* a, const MDB_nearest_line_type* b);
// Lowers the distances of the candidates on a preferred road by 1070 units
// (short distances become ranks 1, 2, ...) and sorts them when any was;
// true when any was.
bool MDB_route_rank_preferred(MDB_nearest_line_type* candidates, const bool* preferred,
                              std::uint32_t count);
int MDB_route_snap_ring(MDB_work_area_tag_type* ctx, const MDB_route_snap_query* query,
                        MDB_uline_type* line, std::uint32_t mode,
                        MDB_nearest_line_type* candidates, std::uint32_t count);
int MDB_route_snap_candidate(MDB_work_area_tag_type* ctx, const MDB_route_map_desc* desc,
                             const MDB_route_snap_query* query, MDB_uline_type* line,
                             std::uint32_t mode, const MDB_nearest_line_type* candidate,
                             MDB_route_end_point* end);
// Places the position onto the nearest suitable road of the map (its
// routing descriptor `desc`): 0 with the end point and the accepted
// candidate, 3 when no road qualifies, or a read status.
int MDB_route_snap(MDB_work_area_tag_type* ctx, const MDB_route_map_desc* desc,
                   const MDB_route_snap_query* query, MDB_uline_type* line, std::uint32_t mode,
                   MDB_nearest_line_type* candidate_io, MDB_route_end_point* end);

// The stretch of a road between two nodes (offsets) as its restriction
// records at both nodes see it, at the parameter block's departure: per
// direction (0 towards node a, 1 towards node b) whether a one-way record
// closes it and the lowest speed class and sub-step of its speed limits.
struct MDB_route_segment_eval {
  std::uint8_t closed[2];
  std::uint8_t limited[2];
  std::uint8_t speed_class[2], sub_step[2];
};
int MDB_route_segment_restrictions(const MDB_route_params* params, const MDB_route_map_desc* desc,
                                   std::uint32_t node_a, std::uint32_t node_b,
                                   MDB_route_segment_eval* eval);

// ---------------------------------------------------------------------------
// Arc and turn costs
// ---------------------------------------------------------------------------
//
// Unsigned 32-bit arithmetic with truncating divisions, as the search's
// costs are compared against stored labels; products that could pass 32 bits
// are formed in 64 bits and saturate, so a large cost never wraps into a
// small one. The minimum-length parameter of the sharp-turn flag is the
// block's `no_shortcut`. In cost mode 2 the turn and the junction of a node
// also charge the change of speed between the two arcs.

void MDB_route_costs_init(MDB_route_costs* costs, const MDB_route_params* params);

// Metres between two positions (2^32 units per turn); `lon_scale` as above.
std::uint32_t MDB_route_distance(const scposn_type* a, const scposn_type* b,
                                 std::uint32_t lon_scale);
// Seconds to cover `distance` metres at a class, sub-step (7: class speed)
// and unit (mph non-zero).
std::uint32_t MDB_route_travel_time(const MDB_route_costs* costs, std::uint32_t sub_step,
                                    std::uint32_t speed_class, int mph, std::uint32_t distance);

// The turn from the arc into a node onto the arc out of it. Headings are the
// directions of travel (a straight continuation has equal headings).
struct MDB_route_turn_query {
  std::uint8_t in_class, in_step, in_mph;
  std::uint8_t out_class, out_step, out_mph;
  std::uint8_t in_road_class, out_road_class;
  std::uint8_t in_heading, out_heading;
  bool in_one_way, out_one_way;
  bool in_marker, out_marker;  // arc flag bit 3
  bool backward;
  std::uint32_t arc_count;  // arcs at the node
};
// Sets *sharp for a sharp turn the caller may have to drop.
std::uint32_t MDB_route_turn_cost(const MDB_route_costs* costs, const MDB_route_turn_query* q,
                                  bool* sharp);

// The cost of crossing the node's other arcs; `in_index` and `out_index`
// (-1 for none) name the two arcs used, which never count.
struct MDB_route_junction_query {
  const MDB_route_arc* arcs;
  std::uint32_t count;
  int in_index, out_index;
  std::uint8_t in_heading, out_heading;
  std::uint8_t out_class, out_road_class;
  bool backward;
};
std::uint32_t MDB_route_junction_cost(const MDB_route_costs* costs,
                                      const MDB_route_junction_query* q);

// The second junction term: from `far_node` along `road` in the direction
// bit `against`, the junction cost of each node (of its first 8 arcs), until
// the road has no further arc, after 64 nodes, or back at `far_node` (a ring
// road). 0 or a read status.
int MDB_route_second_junction(const MDB_route_costs* costs, const MDB_route_map_desc* desc,
                              MDB_route_ctl* ctl, std::uint32_t far_node, std::uint32_t road,
                              bool against, std::uint32_t* cost);

// The weighted cost of an arc of travel cost `cost`. `avoid_penalty` is the
// avoidance penalty that applies to the arc (0 none, -1 barred). Returns -1
// for a barred arc.
struct MDB_route_arc_query {
  std::uint32_t cost;
  std::uint32_t flags;  // arc flags
  std::uint8_t level_class, prev_level_class;  // 0-3
  bool backward;
  bool avoid_applies;
  std::int32_t avoid_penalty;
};
std::int32_t MDB_route_arc_cost(const MDB_route_costs* costs, const MDB_route_arc_query* q);

// The avoidance map context of a search: the context in which the maps of
// the arcs tested are opened, one at a time, for their roads' nodes and
// shapes (the product map context when the search has one), the request's
// bridge map (open already, used as it is), the scratch list for the
// shapes (null: arcs are tested by their lines alone), and the last map
// that would not open (0 none), which is not tried again.
struct MDB_route_avoid_maps {
  MDB_work_area_tag_type* map;
  MDB_work_area_tag_type* bridge;
  MDB_uline_type* shape;
  std::uint32_t refused_map;
  std::uint32_t opened;  // maps opened in the context
};

// An arc to be tested against the avoidances: its map (the map context for
// the road's nodes and geometry, optional; without it the map of `desc` is
// opened in `maps` when a test needs it), road and end nodes with their
// positions.
struct MDB_route_avoid_query {
  MDB_work_area_tag_type* map;
  MDB_uline_type* shape;
  MDB_route_avoid_maps* maps;
  const MDB_route_map_desc* desc;
  std::uint32_t map_id;
  std::int32_t road;  // -1 unknown
  std::uint32_t node_from, node_to;
  scposn_type from, to;
  const MDB_route_arc_record* record;  // for arc_cost_cb, optional
};

// The avoidance penalty of an arc: an avoided road whose stretch the arc's
// stretch of the road overlaps gives its penalty; an avoided area that holds
// the arc's end, or whose box grown by 0x4000 units the arc's line crosses
// while the road's shape crosses the box itself, adds the block's
// `avoid_penalty`; then the host's arc cost (rounded (r + 7) / 8 in mode 1;
// -1 counts as 1800). -1 bars the arc; the total is scaled by the cost mode.
std::int32_t MDB_route_avoid_cost(const MDB_route_costs* costs, const MDB_route_avoid_query* q);

// The avoidance map context over `map` (an initialised map context, which
// the caller closes), with the request's bridge map and the scratch list.
void MDB_route_avoid_attach(MDB_route_avoid_maps* maps, MDB_work_area_tag_type* map,
                            MDB_work_area_tag_type* bridge, MDB_uline_type* shape);
// The query's map context for the map of its descriptor: the query's own,
// the bridge map, or the avoidance context holding that map; null when none
// opens.
MDB_work_area_tag_type* MDB_route_avoid_map(const MDB_route_avoid_query* q);

// The manoeuvre at a node from road `in_road` (arriving with direction bit
// `in_against`) onto `out_road` (leaving with `out_against`), for the path's
// steps: the mode-2 turn cost of the two arcs (their speeds lowered by the
// node's speed-limit records), or the junction cost when that is 0. 1 when
// either arc is missing; a read status.
int MDB_route_manoeuvre_cost(MDB_route_ctx* ctx, const MDB_route_map_desc* desc, std::uint32_t node,
                             std::uint32_t in_road, bool in_against, std::uint32_t out_road, bool out_against,
                             std::uint32_t* cost);

// The U-turn manoeuvre over a short arc: P's turn angle `a` and this turn's
// `b`. Returns -1 when the arc is dropped, else adds to *extra the multiple of
// `turn` it costs (0 when the manoeuvre does not hold).
int MDB_route_uturn_manoeuvre(const MDB_route_costs* costs, std::uint8_t a, std::uint8_t b,
                              std::uint32_t turn, std::int64_t* extra);

// The new label's g: the predecessor's g plus time, turn, junction, the
// restriction penalty and the extra terms, the extra counted once; a negative
// sum becomes 0 and a sum past 32 bits saturates.
std::uint32_t MDB_route_successor_g(std::uint32_t prev_g, std::uint32_t time, std::uint32_t turn,
                                    std::uint32_t junction, std::int32_t restriction,
                                    std::int64_t extra);
// The estimate h from `metres` (straight distance plus corridor distance).
std::uint32_t MDB_route_estimate(const MDB_route_costs* costs, std::uint32_t metres);

// The mode-2 consumption factor of a speed: the parameter block's table (29
// km/h columns, then 41 mph columns, by speed step) or 1 without one; an arc
// without sub-step (7) takes its class's factor, the average over the
// class's steps.
std::uint32_t MDB_route_class_weight(const MDB_route_costs* costs, std::uint32_t speed_class,
                                     std::uint32_t sub_step, int mph);

// The mode-2 cost of changing from the speed of one arc to that of the next:
// over every speed step between them (5 units of the out arc's unit; the
// in arc's speed converted to it), the mean of the consumption factors at
// the step's two ends. An arc's step is its class's lowest step in the
// block's step table plus its sub-step; without a sub-step (7) its class
// speed. 0 between equal speeds.
std::uint32_t MDB_route_speed_change(const MDB_route_costs* costs, std::uint32_t in_class, std::uint32_t in_step,
                                     int in_mph, std::uint32_t out_class, std::uint32_t out_step, int out_mph);

// The cost of changing onto another road where both are major: the block's
// road-change cost (mode 0 times the out class's metres per second, mode 2
// times its class factor); 0 otherwise.
std::uint32_t MDB_route_road_change(const MDB_route_costs* costs, bool other_road, bool arc_major,
                                    bool label_major, std::uint32_t out_class);

// The speed drop of step 7: the out speed class two or more below the in
// class costs the speed-drop distance (mode 0) or, from an in class of 4, 12
// times the travel time of that distance at the out speed. Nothing for
// pedestrians and bicycles (vehicle types 4 and 5).
std::uint32_t MDB_route_speed_drop(const MDB_route_costs* costs, std::uint32_t in_class,
                                   std::uint32_t out_class, std::uint32_t out_step, int out_mph);

// The class and vehicle terms of step 8 added to extra: in mode 0 the turn
// again onto a road of class 0 from a higher class and a share of the time on
// class-0 roads (with the class-0 flag), the correction for class speeds
// other than the engine's, and for vehicle type 6 (unless the load test marks
// the arc) a share of the time by speed class.
std::int64_t MDB_route_class_terms(const MDB_route_costs* costs, std::uint32_t time, std::uint32_t turn,
                                   std::uint32_t road_class, std::uint32_t in_road_class,
                                   std::uint32_t speed_class, bool load_marked);

// The region level L of the alternative model: the format flags' region code
// (bits 20-21) less 1, else 2 inside the box of the European network (*wide
// set: its J term counts four times), else 1.
std::uint32_t MDB_route_region_level(std::uint32_t format_flags, const scposn_type* node, bool* wide);
// s of the K term from the start-to-goal estimate (seconds in mode 1, metres
// in mode 0).
std::uint8_t MDB_route_alt_shift(const MDB_route_params* params, std::uint32_t estimate);
// g + J + K + U of the alternative model.
std::uint32_t MDB_route_alternative_g(const MDB_route_costs* costs, std::uint32_t g, std::uint32_t arc_flags,
                                      bool load_marked, std::uint32_t time, std::uint32_t road_class,
                                      std::uint32_t region_level, bool wide);

// Metres from a position to the nearest segment of the parameter block's
// corridor polyline (0 without one).
std::uint32_t MDB_route_corridor_distance(const MDB_route_costs* costs, const scposn_type* p);

// ---------------------------------------------------------------------------
// Map choice
// ---------------------------------------------------------------------------

// -1 when a comes before b, 1 when after, 0 when they rank alike (the list
// order decides).
int MDB_route_item_order(const MDB_route_map_item* a, const MDB_route_map_item* b);

using MDB_route_item_filter_fn = std::uint8_t (*)(void* ctx, const MDB_route_map_item* item);

// Enumerates the candidate maps into `items` (capacity slots) and keeps the
// routable ones whose bounds overlap the start or the goal box. Counts every
// routable map in params->max_maps (capped at what the node ids can number)
// and sets params->mixed_products when the detail maps are of more than one
// family or product. 2 when an item finds no free slot.
int MDB_route_collect_maps(MDB_route_params* params, MDB_route_enum_maps_fn enum_maps,
                           void* enum_ctx, MDB_route_item_filter_fn filter, void* filter_ctx,
                           const MDB_rect_type* start_box, const MDB_rect_type* goal_box,
                           MDB_route_map_item* items, std::uint32_t capacity,
                           std::uint32_t* kept);

// The box of radius `r` (map units) around a position: latitude +- r,
// longitude +- r over the cosine of the latitude (0 counting as 1).
MDB_rect_type MDB_route_box_around(const scposn_type* p, std::int32_t r);

// The snapping record behind the bridge map context in the work memory.
struct MDB_route_snap_record {
  MDB_rect_type goal_box, start_box;
  MDB_nearest_line_type chosen, nearest;
  MDB_route_end_point end;
  MDB_route_snap_query query;
  MDB_route_map_desc desc;
  MDB_route_end_point saved;
  std::uint32_t saved_extra;
  MDB_uline_type line;  // the snapping's shape buffer
};

// The bytes the map choice takes at the head of the work memory for the
// bridge map context and for the snapping record (at least 3288 and 820, as
// the request's callers size their memory by them; more when the records
// here are larger), each a multiple of 16.
std::uint32_t MDB_route_bridge_bytes();
std::uint32_t MDB_route_snap_bytes();

// One end (side 1 the start, 0 the goal) onto the best road of the kept
// items, opened in turn in `bridge`. With `record_only` the end point stays
// in the snapping record; else it goes into the request with the side's
// descriptor. True when the end was snapped.
bool MDB_route_snap_end(MDB_route_request* request, MDB_route_snap_record* record,
                        MDB_route_map_item* items, std::uint32_t count,
                        MDB_work_area_tag_type* bridge, int side, bool record_only);

// Chooses the maps of a calculation and snaps its ends (above). 0; 1 for a
// request without work memory, enumeration context or snap radius; 2 when
// the work memory cannot hold the bridge map context, the snapping record
// and the map items; 5 no road for the start; 6 none for the goal. The
// bridge map context, when a bridge map is open, lies at the head of the
// work memory (close it with MDB_route_bridge_close); *direct is 1 when the
// start's and the goal's maps connect without it. The request's start and
// goal descriptors hold their NOD files, whatever the status, until the
// caller releases them (MDB_route_desc_release).
int MDB_route_choose_maps(MDB_route_request* request, MDB_route_map_item* bridge_item,
                          MDB_work_area_tag_type** bridge, std::uint8_t* bridge_open,
                          std::uint8_t* direct, MDB_route_item_filter_fn filter, void* filter_ctx);
// Closes a bridge map context of the map choice and ends its life.
void MDB_route_bridge_close(MDB_work_area_tag_type* bridge);

// ---------------------------------------------------------------------------
// Boundary continuation
// ---------------------------------------------------------------------------

// The boundary node of this map at `position`, from the table chosen by
// `level`: 0 with *node the node offset; 3 when the table is empty or does not
// hold the position (*node -1); 1 for an entry size of 0 or too small for its
// fields, or a table that passes the end of its file; a read status.
int MDB_route_boundary_lookup(const MDB_route_map_desc* desc, const scposn_type* position,
                              std::int32_t* node, std::uint32_t level);
// The same place in the other maps of the table of `current`'s product and
// family (not the bridge map) whose boundary table for `level` holds it: up
// to `capacity` slots with the node there, in recently used order. *status
// 0 or a read status. Asking for a map may load its descriptor where
// another one's was, `current`'s among them.
std::uint32_t MDB_route_boundary_places(MDB_route_ctx* ctx, const MDB_route_map_desc* current,
                                        const scposn_type* at, std::uint32_t level, std::uint16_t* slots,
                                        std::uint32_t* nodes, std::uint32_t capacity, int* status);

// ---------------------------------------------------------------------------
// Look-ahead checks
// ---------------------------------------------------------------------------

inline constexpr std::uint16_t MDB_LABEL_RESTRICTED_ARC = 1u << 11;  // search flags

// Sets the child's chain counter (top byte of its arc word): 0 when the child
// has the restricted-arc marker; 1 when the parent has it and `marker` is
// not -1; else the parent's counter plus 1 when that is not 0 (at most 255);
// else 0.
void MDB_route_chain_count(const MDB_route_label* parent, MDB_route_label* child, int marker);

// A point of a chain: node offset (-1 none), road (-1 none), map, position.
struct MDB_route_chain_ref {
  std::int32_t node;
  std::int32_t road;
  std::uint32_t map_id;
  scposn_type position;
};

// Follows the road from `start` in `desc` (direction 0 forward, 1 backward)
// for at most loop_check_km kilometres and 256 nodes. *result is 1 when it
// leads back to the reference road within the limit. The walk takes a node's
// only arc onward (other than the one back), else the first onward arc of
// its road; it ends without a result where the road ends, at the map's edge,
// at an arc an avoidance bars, or when the readers find no or too many arcs.
// The far end of an arc is its target node's position.
// With a search context `ctx` a node at the map's edge goes on in the map
// that its single boundary continuation (level 1) leads into. `came_from`
// (a node offset) is where the arc to the start came from: the walk does not
// go back there.
int MDB_route_look_ahead(const MDB_route_chain_ref* start, const MDB_route_chain_ref* ref,
                         int direction, std::uint32_t level, const MDB_route_map_desc* desc,
                         const MDB_route_costs* costs, MDB_route_ctl* ctl, std::uint8_t* result,
                         MDB_route_ctx* ctx = nullptr, std::uint32_t came_from = MDB_ROUTE_NO_NODE);

// The larger of an arc's level and its road class.
std::uint32_t MDB_route_arc_top_level(const MDB_route_arc* arc);

// The reference point of a label's chain: the label itself when it has the
// restricted-arc marker and counter 0, else the label its counter's number
// of predecessors back (through the closed table of its direction), with
// the road of its arc at its predecessor. The road stays -1 when there is
// none. 0 or a read status.
int MDB_route_chain_reference(MDB_route_chain_ref* ref, MDB_route_ctx* ctx, const MDB_route_label* label);

// Before a marked arc leaving `label` (in map slot `slot`) is followed:
// *result 1 when its road leads back to the chain's road within the limit
// (the arc is refused). 0 or a read status.
int MDB_route_check_arc(MDB_route_ctx* ctx, const MDB_route_label* label, const MDB_route_arc* arc,
                        std::uint16_t slot, const scposn_type* far_end, std::uint8_t* result);

// Before the directions meet at `label` and `other`: the same test from the
// first marked arc along other's predecessors.
int MDB_route_check_meeting(MDB_route_ctx* ctx, const MDB_route_label* label, const MDB_route_label* other,
                            std::uint8_t* result);

// The position `metres` from `p` along a compass heading (1/256 turn).
scposn_type MDB_route_offset_position(const scposn_type* p, std::uint8_t heading, std::uint32_t metres);

// Makes the map context hold the descriptor's map (opened by its name and
// platform) at its most detailed level; 0 or the open status.
int MDB_route_open_desc_map(const MDB_route_map_desc* desc, MDB_work_area_tag_type* map);

// The road at a position of a map: the position snapped (MDB_route_snap,
// `mode` as the query's side selector) within `radius` metres onto a road of
// the 16 main road types, or of the 21 routable types with `extended`; with
// `keep_nodes` the end point keeps only the nodes on its usable sides. The
// map's line filter is restored. The snapping status.
int MDB_route_find_crossing_road(const MDB_route_params* params, MDB_uline_type* shape,
                                 MDB_work_area_tag_type* map, const MDB_route_map_desc* desc,
                                 const scposn_type* position, MDB_route_end_point* road,
                                 std::uint8_t mode, std::uint8_t heading, bool heading_valid,
                                 std::uint32_t radius, bool extended, bool keep_nodes);

// An optional list of maps: its first four entries in the record, the rest
// in a file at `offset` + index x `record_size`.
struct MDB_route_map_list_item {
  std::uint32_t map_id;
  std::uint8_t data[16];
};
static_assert(sizeof(MDB_route_map_list_item) == 20);
struct MDB_route_map_list {
  std::uint32_t count;
  MDB_route_map_list_item first[4];
  MDB_file_hndl_type file;
  std::uint32_t offset;
  std::uint16_t record_size;
};
// Entry `index` of the list: 0, 3 when the index is not below the count, 1
// for a record size of 0, or a read status (at most 20 bytes are read).
int MDB_route_map_list_entry(const MDB_route_map_list* list, MDB_route_map_list_item* entry,
                             std::uint32_t index);

// Where the road network goes on at the boundary node `boundary` of the map
// of `current` (direction `dir`): a map of the same product through the
// boundary tables (maps of the table first, then those the host's
// map_lookup_cb supplies while the table has room), a map of another
// product by the road at the position, or the bridge map. Appends at most
// `capacity` continuation arcs at arc_out (*added their number, *slot the
// map's slot). 0 when arcs were added, 3 when none, or a read status.
// `new_maps_only`: the maps of the table were asked already; only a map of
// the same product that the host supplies is looked for.
int MDB_route_continue_at_boundary(MDB_route_ctx* ctx, int dir, MDB_route_arc* arc_out,
                                   std::uint32_t capacity, const MDB_route_node* boundary,
                                   std::uint32_t level, std::uint32_t level_for_tables,
                                   const MDB_route_map_desc* current, std::uint32_t* added,
                                   std::uint16_t* slot, std::uint8_t heading, bool heading_valid,
                                   bool* by_road = nullptr, bool new_maps_only = false);
// Of `count` continuation arcs found by a road search (their headings the
// bearings to their nodes), keeps in place those whose node lies elsewhere
// than the boundary node and whose heading is not within 32 steps of the
// heading of one of the node's own arcs (the road goes on in this map
// there); returns how many are kept.
std::uint32_t MDB_route_keep_continuations(const MDB_route_arc* own, std::uint32_t own_count,
                                           MDB_route_arc* continuations, std::uint32_t count);

// Appends to arcs[*added...] (up to `capacity` in all) a continuation arc for
// node A and then node B of `end` (each when not -1) whose largest arc level
// is at least `level`: target the node, road the end's road (0xFFFFFF when
// unknown), index 255, the node's level in the level and road-class fields,
// the direction bit for node B when the road is known, as length the
// metres from `boundary` to the node and as heading the bearing to it. 0, 2
// when the arcs are full, or a read status.
int MDB_route_continuation_arcs(const MDB_route_end_point* end, std::uint32_t* added,
                                MDB_route_arc* arcs, std::uint32_t capacity,
                                const MDB_route_map_desc* desc, std::uint32_t level,
                                const scposn_type* boundary, const MDB_route_costs* costs,
                                MDB_route_ctl* ctl);

// ---------------------------------------------------------------------------
// Route set-up, search and path
// ---------------------------------------------------------------------------
//
// One attempt of a route calculation runs in the caller's work memory: the
// control block, the tables of the search and the label store lie there, and
// after status 0 the route result lies at the head of the (4-aligned) memory.
// Nothing is taken from the heap.

inline constexpr std::uint32_t MDB_ROUTE_CTX_BYTES = 2544;

// A path entry of the extraction: a step and the next entry (a label-store
// block each).
struct MDB_route_path_entry {
  MDB_route_step step;
  MDB_route_path_entry* next;
  std::uint32_t id;  // the node id in the search
};

// Route route set of the request: road references the path extraction
// consults and extends. `refs` holds `spare` references, the first
// `saved_count` sorted; an index of -1 switches the set off.
struct MDB_route_set {
  std::uint32_t* refs;
  std::uint32_t count, saved_count, spare;
  std::int32_t index;
};
// The reference of a road in a route set: the map id's low byte above the
// 24-bit road number.
inline std::uint32_t MDB_route_set_ref(std::uint32_t map_id, std::uint32_t road) {
  return (map_id & 0xFF) << 24 | (road & 0xFFFFFF);
}
// The route-set test of a road reference: 0 when the set holds it or takes
// it on, 2 when it is full, 3 when the set is off.
int MDB_route_set_test(MDB_route_set* set, std::uint32_t ref);

// An end point on a node, left by or reached along any of its arcs at the
// class speed of class 2 both ways: how a search is seeded without the
// snapping (the tests, the fuzzer).
inline MDB_route_end_point MDB_route_node_end(std::uint32_t map_id, std::uint32_t node, std::int32_t lat,
                                              std::int32_t lon) {
  MDB_route_end_point e{};
  e.lat = lat;
  e.lon = lon;
  e.node_a = static_cast<std::int32_t>(node);
  e.node_b = -1;
  e.road = -1;
  e.map_id = map_id;
  e.flags = MDB_END_SIDE_A | 2u << 12 | 7u << 15 | 2u << 19 | 7u << 22;
  return e;
}

// One attempt (above). 0 with the result at the head of the aligned memory;
// 1 bad arguments or parameters or a cancel; 2 memory too small or
// exhausted before any meeting; 3 an end point has neither node, or the
// search found no connection (the request relaxes its rules on it); or a
// read status. `params` null takes the defaults.
int MDB_route_setup(MDB_route_map_desc* start_desc, const MDB_route_end_point* start,
                    MDB_route_map_desc* goal_desc, const MDB_route_end_point* goal,
                    MDB_work_area_tag_type* bridge, void* memory, std::uint32_t size,
                    MDB_route_params* params, MDB_route_stats* stats,
                    MDB_route_map_lookup_fn map_lookup_cb, void* map_lookup_ctx,
                    MDB_route_progress_fn progress_cb, void* progress_ctx,
                    MDB_route_arc_cost_fn arc_cost_cb, void* arc_cost_data, MDB_route_set* route_set,
                    int (*jcv_cb)(void* data, int first, struct MDB_jcv_ctx* jcv) = nullptr,
                    void* jcv_data = nullptr);

// The search over a seeded control block: 0 with at least one meeting, 1
// cancelled, 2 out of memory before any meeting, 3 no connection, or a read
// status.
int MDB_route_search(MDB_route_ctx* ctx);
// Expands the cheapest open label of a direction.
int MDB_route_expand(MDB_route_ctx* ctx, int dir);
// A label of `dir` whose node has closed labels in the other direction.
int MDB_route_meet(MDB_route_ctx* ctx, MDB_route_label* label, int dir, bool* recorded);
void MDB_route_flush_pending(MDB_route_ctx* ctx, int dir);
void MDB_route_raise_level(MDB_route_ctx* ctx, int dir);
bool MDB_route_level_due(const MDB_route_ctx* ctx, int dir);
// Seeds a direction from an end point (its usable end nodes); 2 when no
// label fits.
int MDB_route_seed(MDB_route_ctx* ctx, int dir, const MDB_route_end_point* end, std::uint16_t slot);
// Open labels of a direction: insert (false when a cheaper one of the same
// state is there: the label is then freed) and the cheapest.
bool MDB_route_open_insert(MDB_route_ctx* ctx, int dir, MDB_route_label* label);
MDB_route_label* MDB_route_open_root(MDB_route_ctx* ctx, int dir);
// Frees every open and pending label of both directions.
void MDB_route_open_clear(MDB_route_ctx* ctx);
// Keeps of a direction's closed labels only the chain from the label with
// the key back to its seed (or cut); the rest is freed.
void MDB_route_keep_chain(MDB_route_ctx* ctx, int dir, std::uint32_t node, std::uint32_t pred,
                          std::uint8_t arc);

// The path of the best meeting as a list of entries (start to goal) and the
// result header's sums: 0, 1 a chain does not reach its end road or a label
// is missing, 2 the step limit or the store ran out, or a read status.
int MDB_route_extract_path(MDB_route_ctx* ctx, const MDB_route_meeting* meeting, MDB_route_result* header,
                           MDB_route_path_entry** list, std::uint32_t step_limit, std::uint32_t* boundary);
// Lays the list out as the header's step array (the header's step pointer);
// *free_byte takes the first byte behind the steps. The map table's slot
// entries lying where the steps go move to other blocks first.
int MDB_route_compact_path(MDB_route_ctx* ctx, MDB_route_path_entry* list, MDB_route_result* header,
                           std::uint32_t count, std::uint8_t** free_byte);

// ---------------------------------------------------------------------------
// Junctions and manoeuvres
// ---------------------------------------------------------------------------
//
// Angles are bytes in 1/256 of a full turn, clockwise (64 a right angle to
// the right, 128 straight back); their differences are taken modulo 256.
// Road kinds: 0 ordinary, 2 roundabout, 3 ramp, 4 ferry.

enum : std::uint8_t {
  MDB_ROAD_KIND_ROUNDABOUT = 2,
  MDB_ROAD_KIND_RAMP = 3,
  MDB_ROAD_KIND_FERRY = 4,
};

// Step flag bits of the assembly (beside MDB_STEP_AGAINST and the others).
enum : std::uint32_t {
  MDB_STEP_NO_CHOICE = 1u << 7,
  MDB_STEP_ROAD_FLAG8 = 1u << 9,
  MDB_STEP_CHAIN_SHIFT = 10,
  MDB_STEP_JUNCTION_VIEW = 1u << 12,
};

inline std::uint32_t MDB_route_step_chain(const MDB_route_step& s) {
  return (s.flags >> MDB_STEP_CHAIN_SHIFT) & 3;
}
inline void MDB_route_step_set_chain(MDB_route_step& s, std::uint32_t mark) {
  s.flags = (s.flags & ~(3u << MDB_STEP_CHAIN_SHIFT)) | ((mark & 3) << MDB_STEP_CHAIN_SHIFT);
}
inline std::uint8_t MDB_route_step_kind(const MDB_route_step& s) { return s.manoeuvre & MDB_MAN_KIND_MASK; }

// 0 for angles 0-15 and 241-255, 1 for 16-31, 2 for 32-96, 3 for 97-127,
// 4 for 128, 5 for 129-159, 6 for 160-224, 7 for 225-240.
std::uint8_t MDB_route_angle_bucket(std::uint8_t angle);

// What a junction offers besides the route, relative to the arriving and the
// leaving arc.
struct MDB_route_junction {
  MDB_route_arc best;      // the usable arc, not the arriving one, closest to straight ahead
  MDB_route_arc arriving;  // as read at this node (reversed)
  std::uint32_t node;
  std::int32_t closest_node, closest_road;  // of the competing arc closest to straight ahead; -1 none
  std::uint8_t arriving_found, best_found, no_alternative, leaving_is_best;
  std::uint8_t best_right, best_left, all_ramps, ties;
  std::uint8_t largest_speed_class, largest_road_class, largest_near_class;
  std::uint8_t arc_count, others, ahead;
  std::uint8_t left, right, same;
  std::uint8_t left_ramps, left_roundabout, right_roundabout, right_ramps, same_ramps;
  std::uint8_t competing, competing_ramps, smallest_angle;
  std::uint8_t fork, silent, kind0;
  // A chain record (kind 12 along the route ahead, kind 13 on the arriving
  // road) names this junction; the countdown of a kind-12 chain's nodes to go.
  std::uint8_t chain_match, chain_countdown;
};

// The arcs of one node as the junction analysis counts them: `kinds` holds
// the road kind of each arc's road (a roundabout already counted as 0 for
// pedestrians), `real_headings` (or null) the heading towards each arc's
// next shape point, used only to part two arcs of the same heading byte;
// `arriving` and `leaving` index the arcs (-1 when not found). The
// record's fork, silent, kind-0 and chain flags are kept as they are.
struct MDB_route_junction_arcs {
  MDB_route_arc* arcs;  // headings may be moved by one unit
  std::uint32_t count;
  const std::uint8_t* kinds;
  const std::uint8_t* real_headings;
  std::int32_t arriving, leaving;
  std::uint8_t turn_angle;  // for the arrival heading when the arriving arc is missing
  std::uint8_t arriving_kind, leaving_kind;
  bool any_arc;  // vehicle type 4: closed arcs count too
  // Arcs from this index on are other maps' at the same place (a boundary
  // node): they compete as any arc does, but name no road or node of this
  // map.
  std::uint32_t own = 0xFFFFFFFFu;
};
void MDB_route_count_junction(const MDB_route_junction_arcs* in, MDB_route_junction* j);

// The facts of one turn besides the junction record.
struct MDB_route_turn_case {
  std::uint8_t angle;
  std::uint8_t arriving_kind, leaving_kind;
  std::int32_t arriving_label, leaving_label;  // first label references
  std::uint8_t arriving_speed, leaving_speed;  // speed classes
  std::uint8_t arriving_class, leaving_class;  // road classes
  // Segment attribute bits (mask 17) at the end of the arriving stretch and
  // at the start of the leaving one: the end bits of the arriving road's
  // MDB_route_turn_geometry from the node before to this node, and the
  // start bits of the leaving road's from this node to the next.
  std::uint8_t arriving_stretch, leaving_stretch;
  bool bridge_map, left_hand, both_flag7;
  std::uint8_t previous_kind;
  std::uint32_t previous_length;  // circle units
  // The junction's map: the keep check reads the start attribute (bit 4) of
  // the closest competing road's turn geometry there. Null, an unknown road
  // or a failed read counts as bit 4 set.
  MDB_work_area_tag_type* map;
};

// The stretch of a road between two of its routing nodes (NOD offsets of
// the map): the shape-point indexes of the two nodes (MDB_road_node_pos_type's
// shape_index), lower first; the segment attribute bits, masked, at the
// stretch's start (the first node's segment) and at its end (the second
// node's); and whether it passed the map's stretch test.
struct MDB_route_turn_stretch {
  std::uint32_t first, last;
  std::uint8_t start_bits, end_bits;
  bool stretch_test;
};
// 0, 1 for a missing argument or road -1, 3 when the road does not reach a
// node, or a read status.
int MDB_route_turn_geometry(MDB_work_area_tag_type* map, std::int32_t road, std::uint32_t node,
                            std::uint32_t next_node, std::uint8_t mask, MDB_route_turn_stretch* out);
// The two stretches of the turn at step `index` (map: that step's map): the
// arriving road (step index-1's) from step index-1's node to this step's,
// and the leaving road (this step's) from this step's node to step
// index+1's, mask 17. A stretch without a road, across a map change, at the
// route's ends or that its road does not reach stays empty (all 0). 0 or a
// read status.
int MDB_route_turn_stretches(MDB_work_area_tag_type* map, const MDB_route_result* result, std::uint32_t index,
                             MDB_route_turn_stretch* arriving, MDB_route_turn_stretch* leaving);
// The manoeuvre kind of the turn (bits 0-4 of the step's manoeuvre byte).
std::uint8_t MDB_route_classify_turn(const MDB_route_turn_case* t, const MDB_route_junction* j);

// The manoeuvre byte from the classifier's kind at step `index`: a fork of
// ramps (8) that follows a manoeuvre closely falls silent or gets bit 6, an
// exit onto a ramp (10) gets bit 6 to the left and bit 7 for an exit from a
// fast road, and a kind-0 node record makes it 27.
std::uint8_t MDB_route_adjust_turn(const MDB_route_turn_case* t, const MDB_route_junction* j,
                                   std::uint32_t index, std::uint8_t kind);

// Writes the exit number of a roundabout exit (kind 15 or 16) into the
// manoeuvre byte from the exits counted on either side.
void MDB_route_number_exit(std::uint8_t* manoeuvre, std::uint32_t right_count, std::uint32_t left_count);

// The passes over finished steps. Merging removes kind-0 steps that go on
// along the road of the step before; chain marks dissolve chains without a
// manoeuvre (then merge); keeps are cancelled within 60 m of a turn to the
// same side (lengths in metres); short turns become U-turns.
void MDB_route_merge_steps(MDB_route_result* result);
void MDB_route_mark_chains(MDB_route_result* result);
void MDB_route_cancel_keeps(MDB_route_result* result);
struct MDB_route_step_facts {
  bool (*left_hand)(void* data, std::uint32_t map_id);        // the map's side flag
  bool (*road_flag7)(void* data, const MDB_route_step* step);  // attribute flag 7 of the step's road
  void* data;
};
void MDB_route_fix_short_turns(const MDB_route_step_facts* facts, bool pedestrian,
                               MDB_route_result* result);

// What the relabelling of the step before a manoeuvre looks at besides the
// two steps (lengths in circle units, as in the assembly loop).
struct MDB_route_relabel_case {
  std::uint8_t manoeuvre;  // as the classifier and its adjustments found it at the step
  // Segment attribute bits (mask 17) at the end of the previous step's
  // stretch, and the leaving stretch's test flag (MDB_route_turn_geometry's
  // end bits of the arriving road and stretch test of the leaving one, as
  // for the classifier).
  std::uint8_t arriving_stretch;
  bool leaving_stretch;
  std::uint8_t arriving_kind;
  bool arriving_named, current_named;  // first label neither 0 nor -1
  bool both_ramps;
  bool left_hand;  // the map's side flag
  // The junction of the previous step.
  bool previous_all_ramps, previous_leaving_stretch, previous_fork;
  bool silent;  // this junction's
  bool previous_flag5, current_flag5, previous_flag8, current_flag8;
  bool announce;  // the parameter block's switch for roads gaining flag 8
};
enum : int {
  MDB_RELABEL_PREVIOUS_CHANGED = 1,  // the step before took another manoeuvre byte
  MDB_RELABEL_STEP_REMOVED = 2,      // the step went into the one before: look at `index` again
};
// Settles the manoeuvre of step `index` (> 0) against the step before: a
// manoeuvre that belongs to the previous node moves there, a short step
// between two halves of one turn loses one of them, a change of attribute
// flag 5 or (announced) flag 8 becomes a step of its own, and a quiet step
// going on along the same road goes into the one before. Crossing steps on
// either side are left as they are. Returns the MDB_RELABEL bits.
int MDB_route_relabel_step(MDB_route_result* result, std::uint32_t index, const MDB_route_relabel_case* c);

// ---------------------------------------------------------------------------
// Junction-view subfiles ("KORVEX JCV")
// ---------------------------------------------------------------------------
//
// Outside input: the header's areas are checked against the file and every
// index entry against the index before it is used (1).

inline constexpr std::uint32_t MDB_JCV_HEADER_BYTES = 94;

struct MDB_jcv_ctx {
  MDB_file_hndl_type file;
  std::uint8_t ident[12];
  std::uint32_t index_offset, index_length, entry_count;
  std::uint16_t entry_size;
  std::uint8_t item_width_bytes;  // of an entry's item-width field, 1-4
  std::uint32_t data_offset, data_count;
  std::uint8_t data_shift, data_count_bits;
  std::uint8_t byte59, byte80, byte81;
  std::uint32_t values[3];
  std::uint32_t item_area, item_pos_bytes, record_area, record_pos_bytes;
  std::uint8_t list_header_bytes;  // of a road's record list, 1-4
  std::int64_t file_size;
  std::int32_t selected;  // entry index, -1 none
};

struct MDB_jcv_entry {
  std::uint32_t index;
  std::uint32_t key;  // map id
  std::uint32_t base_road;
  std::uint8_t road_bits, record_bits;
  std::uint16_t item_bits;
  std::uint32_t item_pos;    // bit position P in the item area
  std::uint32_t record_pos;  // Q, from the record area
  std::uint32_t item_count;
};

// The header as stored (at most 94 bytes; bytes beyond its own length 0).
int MDB_jcv_read_header(MDB_file_hndl_type file, std::uint8_t header[MDB_JCV_HEADER_BYTES]);
// Reads and checks the header of the file in ctx->file: 1 for a wrong type
// string or version, a data range beyond 0x7FFFFFFF or areas outside the file.
int MDB_jcv_open(MDB_jcv_ctx* ctx);
int MDB_jcv_read_entry(const MDB_jcv_ctx* ctx, std::uint32_t index, MDB_jcv_entry* entry);
// 0 with the entry of the map, 3 when the file has none.
int MDB_jcv_find_entry(const MDB_jcv_ctx* ctx, std::uint32_t map_id, MDB_jcv_entry* entry);
// Opens the next JCV subfile into the context (first: 1 for the first one):
// 0, 3 when there are no more, or a failure status.
using MDB_jcv_cb = int (*)(void* data, int first, MDB_jcv_ctx* ctx);
int MDB_jcv_select_map(std::uint32_t map_id, MDB_jcv_ctx* ctx, MDB_jcv_entry* entry, MDB_jcv_cb jcv_cb,
                       void* cb_data);

// A road's record list in the junction-view subfile.
struct MDB_jcv_reader {
  std::uint32_t road;
  std::uint32_t list;     // file offset of the list header
  std::uint32_t records;  // of the first record
  std::uint8_t flag_bytes;  // of a record's flag word, 1-4
  std::uint32_t next;       // of the next record
  bool done;                // the last record was read
};

// A junction-view record of a road.
struct MDB_jcv_record {
  std::uint8_t flags;  // bit 0 direction, bits 1-2 kind bits, bit 3 last record
  std::uint8_t element_count, further_count;
  std::uint32_t node;
  std::uint32_t position[2];  // with kind bit 0
  std::uint64_t elements;     // bit position of the element list in the file
  std::uint32_t element_length;
};
// The road's records in turn: 0, 3 when none is left, 1 when a record's end
// lies before the bits read or beyond the file.
int MDB_jcv_first_record(const MDB_jcv_ctx* ctx, MDB_jcv_reader* reader, MDB_jcv_record* record);
int MDB_jcv_next_record(const MDB_jcv_ctx* ctx, MDB_jcv_reader* reader, MDB_jcv_record* record);
// The record list of a road of the entry: 0, or 3 when the road is absent or
// has no records.
int MDB_jcv_select_road(const MDB_jcv_ctx* ctx, const MDB_jcv_entry* entry, std::uint32_t road,
                        MDB_jcv_reader* reader);

// The element list of a record: the roads a route must follow for the view,
// read over the road network from the record's node. An element is an arc
// of the current node (its road, target node and direction; the target
// becomes the current node), the last one of a record with kind bit 1 a
// road-link of the node's group (road and direction, no node), and at a
// boundary node (not straight after a switch) a map switch: a map id and a
// node there, where reading goes on.
struct MDB_jcv_element {
  std::uint32_t map_id;
  std::int32_t road;      // -1 for a map switch
  std::uint32_t node;     // node offset in map_id's map; 0xFFFFFFFF none
  std::uint8_t against;   // the road is followed against its direction
  std::uint8_t map_switch;
};
// The routing descriptor of a map for the element list: 0 with *desc (NOD
// files open), or a status.
using MDB_jcv_map_fn = int (*)(void* data, std::uint32_t map_id, const MDB_route_map_desc** desc);
struct MDB_jcv_element_reader {
  MDB_jcv_map_fn map_cb;
  void* map_data;
  const MDB_route_map_desc* desc;
  std::uint32_t map_id;
  MDB_route_group group;
  MDB_route_node node;
  MDB_route_arc arcs[30];
  std::uint32_t arc_count;
  std::uint64_t bit, end;  // bit positions in the file
  std::uint32_t left;      // elements still to read
  bool last_link;          // the last element is a road-link (kind bit 1)
  bool switched;           // the element before was a map switch
};
// 0 with the first or next element, 3 when the list is done, 1 for an arc
// index not below the node's arc count, a read beyond the list's length or
// a map the callback cannot give; or a read status.
int MDB_jcv_first_element(const MDB_jcv_ctx* ctx, const MDB_jcv_record* record, std::uint32_t map_id,
                          MDB_jcv_map_fn map_cb, void* map_data, MDB_jcv_element_reader* reader,
                          MDB_jcv_element* element);
int MDB_jcv_next_element(const MDB_jcv_ctx* ctx, MDB_jcv_element_reader* reader, MDB_jcv_element* element);

// ---------------------------------------------------------------------------
// Path assembly
// ---------------------------------------------------------------------------

// The assembly's scratch block, laid at the top of the free work memory
// (ctx->free_begin .. ctx->free_end), which must hold at least
// MDB_ROUTE_ASSEMBLY_BYTES; inserted steps may grow up to its start.
inline constexpr std::uint32_t MDB_ROUTE_ASSEMBLY_BYTES = 10316;
struct MDB_route_assembly_scratch {
  MDB_work_area_tag_type step_map;  // the map of the current step
  MDB_work_area_tag_type far_map;   // the map across a crossing
  MDB_work_area_tag_type* current;  // step_map, or the bridge map's context
  const MDB_route_map_desc* desc;   // of the current step's map
  std::uint32_t current_id;         // map id `current` holds, 0xFFFFFFFF none
  std::uint8_t map_open;            // `current` holds the map's own files
  MDB_route_arc arcs[30];
  MDB_route_end_point crossing_road;
  MDB_route_node node;
  MDB_route_group group;
  MDB_route_junction previous;
  MDB_uline_type shape;  // the control block's shape buffer meanwhile
};

// Makes the scratch block's current context hold the map of `map_id`: 0, 1
// when the map is not in the map table. A map the search knows by its
// routing network alone (its map files cannot be opened) is read through
// its descriptor only (map_open 0).
int MDB_route_open_step_map(std::uint32_t map_id, MDB_route_assembly_scratch* scratch, MDB_route_ctx* ctx);
// The heading with which the route leaves (forward) or reaches (backward)
// the node of step `index`, backward on the road of step `from` (the step
// before, or the last one before a run of crossing steps): 0, 1 when an end
// step's node is no node of its end point, 3 when no arc of the road
// matches, or a read status.
int MDB_route_step_heading(const MDB_route_result* result, MDB_route_ctx* ctx, std::uint32_t index, bool forward,
                           std::uint8_t* heading_out, std::uint32_t from = 0xFFFFFFFF);
// The crossing record `crossing` of the kind-20 step `index`: the road
// across the boundary in `map_ctx` (its descriptor `desc`), found within
// `radius` metres; step `index` takes its road, length and speed values.
// Into the map (types 1 and 3) at step index's node, or out of it at the
// next step's node (types 2 and 4). 0, 1 when the road found meets the
// path's node at neither end, or a snapping or read status.
int MDB_route_cross_into_map(MDB_work_area_tag_type* map_ctx, const MDB_route_map_desc* desc, std::uint32_t radius,
                             MDB_route_crossing* crossing, MDB_route_result* result, std::uint32_t index,
                             std::uint8_t* heading_out, MDB_route_ctx* ctx, MDB_route_assembly_scratch* scratch);
int MDB_route_cross_at_node(MDB_route_assembly_scratch* scratch, std::uint32_t index, MDB_route_ctx* ctx,
                            MDB_work_area_tag_type* map_ctx, const MDB_route_map_desc* desc, std::uint32_t radius,
                            MDB_route_crossing* crossing, MDB_route_result* result, std::uint8_t* heading_out);
// The crossing type of a change from map a to map b: 1 into the bridge
// map, 2 out of it, else 3 (4 at a boundary node) when product or family
// differ, 0 when they agree (no crossing record).
std::uint8_t MDB_route_crossing_type(const MDB_route_map_desc* a, const MDB_route_map_desc* b, bool a_is_bridge,
                                     bool b_is_bridge, bool boundary);
// The turn angle kept at a crossing: 0 for angles below 32 or from 225 up.
std::uint8_t MDB_route_crossing_angle(std::uint8_t angle);
// The state of the junction-view lookup along the route.
struct MDB_route_jv_state {
  std::int64_t map_id;  // last selected, -1 none
  bool map_has_views;
  std::int64_t road;  // last selected, -1 none
  bool road_has_views;
  MDB_jcv_ctx jcv;
  MDB_jcv_entry entry;
  MDB_jcv_reader reader;
};
// Sets or clears flag bit 12 of step `index`: a junction-view record of the
// road arriving there whose element list the route follows. 0, or a read
// status other than 3.
int MDB_route_attach_junction_view(const MDB_route_end_point* start_point, MDB_route_ctx* ctx,
                                   MDB_route_jv_state* jv, MDB_route_result* result, std::uint32_t index);
// The host's time of each step but the last (arc_cost_cb) into its word at
// offset 28 and into the total time (-1 from the first unknown answer on).
int MDB_route_apply_step_cost(MDB_route_result* result, MDB_route_ctx* ctx, MDB_route_assembly_scratch* scratch);
// Splits each kind-21 step of crossing types 1-4 into the crossing point
// and the continuation: 0, or 2 when the steps would reach `work_end`.
int MDB_route_split_crossings(MDB_route_result* result, const void* work_end);
// Where the route turns onto or off a fast road of the bridge map (a turn
// of kind 2, 3, 5 or 6 there, from or onto speed class 5 and above), the
// turn becomes kind 17, with bit 6 when it leaves the fastest classes. 0.
int MDB_route_mark_bridge_turns(MDB_route_result* result, MDB_route_ctx* ctx);

// Turns the extracted path (steps with map, node, road, direction, class
// and raw length) into the route: manoeuvres, crossing records, junction
// views, lengths in metres and the sums. `boundary_node` a node offset that
// counts as a boundary node (-1 none), `work_end` the limit of inserted
// steps (null: the start of the scratch block). 0, 1 when path and maps do
// not agree (or a crossing finds no reserved record), 2 when the free work
// memory is below MDB_ROUTE_ASSEMBLY_BYTES or inserted steps would not fit,
// or a read status.
int MDB_route_assemble(MDB_route_ctx* ctx, MDB_route_result* result, const MDB_route_end_point* start_point,
                       const MDB_route_end_point* goal_point, std::uint32_t boundary_node, const void* work_end);

// ---------------------------------------------------------------------------
// Exit and sign tables of roads
// ---------------------------------------------------------------------------

// Reads a road's flags byte (bit 7 set, else 3; bit 0 an extra block) and
// tables byte at `offset` and moves the offset behind them.
int MDB_road_tables_at(MDB_file_hndl_type file, std::uint32_t* offset, std::uint8_t* tables);
// The tables of road `road` of the map: the offset behind its flags and
// tables bytes, which follow its NET record (MDB_net_road_offset), and the
// tables byte. Where the map's road data are held outside NET (the NET
// info's `roads_outside`) the road record names them: bit 1 and the sign
// table's offset, bit 0 and the exit table's offset (the exit table wins
// when both exist). 3 when the road has neither table or the flags byte
// cannot be read; 1 without a map; a read status of the road record.
int MDB_net_find_road(MDB_work_area_tag_type* map, std::uint32_t road, std::uint32_t* offset, std::uint8_t* tables);
// The same for a road record already read.
int MDB_net_road_tables(MDB_work_area_tag_type* map, const MDB_ulnk_hdr_type* road, std::uint32_t* offset,
                        std::uint8_t* tables);

// Removes the element at index of an array of count.
void MDB_array_remove(std::uint32_t count, std::uint32_t index, std::uint32_t* array);

// An extra step for the arc that leaves step *index's node on the road
// concerned (desc: that node's map), when it does not lead to the route's
// neighbouring node: forward, on step *index's road in its direction, after
// it (taking what step *index is longer than the arc); backward, on the road
// of the step before against its direction, before step *index (taking the
// arc's length from the step before; *index moves on by one). 0 (also when
// nothing is inserted), 1 without such an arc, 2 when the steps would reach
// `work_end`, or a read status.
int MDB_route_insert_arc_step(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, MDB_route_result* result,
                              std::uint32_t* index, const void* work_end, bool forward);

// What the roundabout exit count needs besides the steps.
struct MDB_route_ring_query {
  const MDB_route_map_desc* desc;
  MDB_route_ctl* ctl;
  bool (*is_roundabout)(void* data, std::uint32_t road);  // road kind 2
  void* data;
  std::uint32_t barred_access;  // access bits that bar an arc for the vehicle
  bool pedestrian;              // vehicle type 4: closed arcs count too
  bool left_hand;               // the map's side flag
  std::int32_t start_road;      // -1 unless the start point lies in the roundabout
};
// Counts the exits passed on either side from step `index` (on the
// roundabout) to the next step's node, that one's exit included: 0, or 1
// when the ring cannot be followed or does not reach the node within 64
// nodes or comes back to its first node.
int MDB_route_count_roundabout_exits(const MDB_route_result* result, std::uint32_t index,
                                     const MDB_route_ring_query* query, std::uint32_t* right_count,
                                     std::uint32_t* left_count);

// What the junction analysis reads a node with.
struct MDB_route_junction_ctx {
  const MDB_route_map_desc* desc;
  MDB_route_ctl* ctl;
  std::uint8_t (*road_kind)(void* data, std::uint32_t road);  // null: every road ordinary
  // The heading from the node to the arc's next shape point; null, or a
  // status other than 0, takes the bearing to the arc's target node.
  int (*real_heading)(void* data, const scposn_type* node, const MDB_route_arc* arc, std::uint8_t* heading);
  void* data;
  bool fork_switch;  // of the parameter block: every kind-7 record makes a fork
  bool pedestrian;   // vehicle type 4: closed arcs count, roundabouts are ordinary roads
  // The route beyond the leaving arc's target for the chain records (null
  // unless the parameter block's first chain switch is set).
  const struct MDB_route_chain_ahead* chain = nullptr;
  // At a boundary node: the arcs of the same place in the maps beside this
  // one, where the roads of the junction that this map does not hold go
  // on. Null, or a status other than 0, counts none. The call may load
  // other maps' descriptors where `desc`'s was: `desc` is not read after it.
  int (*other_maps)(void* data, const MDB_route_node* node, MDB_route_arc* arcs, std::uint32_t capacity,
                    std::uint32_t* count) = nullptr;
  void* other_data = nullptr;
};
// The nodes the route reaches after the leaving arc's target, each with the
// road it is reached on; a countdown above 0 (a chain still running) keeps
// new chains from matching.
struct MDB_route_chain_ahead {
  const std::uint32_t* nodes;
  const std::uint32_t* roads;
  std::uint32_t count;
  std::uint32_t countdown;
};
// Reads node `node` with its arcs (at most 30) and its restriction records
// and fills the junction record (MDB_route_count_junction) for the route
// arriving on one road and leaving on another: 0 or a read status.
int MDB_route_analyse_junction(const MDB_route_junction_ctx* jc, std::uint32_t node, scposn_type* position_out,
                               std::uint8_t arrival_angle, std::uint32_t arriving_road, bool arriving_reverse,
                               std::uint8_t arriving_kind, std::uint32_t leaving_road, bool leaving_reverse,
                               std::uint8_t leaving_kind, MDB_route_junction* junction_out,
                               bool* single_arriving_out, bool* single_leaving_out);

// A keep at step *index that a motorway junction shortly before it explains:
// walks back along the route (at most about 4 km) to the first node with
// alternatives and more than one arc ahead (a node of a step or one its
// stretch passes); when that node's ramps lie on one side only, on the side
// the route keeps to, and its arcs on either side are all ramps, the step
// there takes the opposite keep, or a step with it is put there (and *index
// moves on by one). `junction` is the keep's junction, `arriving_kind`
// the kind of the road the route arrives on. *new_step tells whether a step
// was inserted. 0 (also when nothing is done), 2 when the steps would reach
// `work_end`, or a read status.
int MDB_route_keep_split(const MDB_route_junction_ctx* jc, const MDB_route_junction* junction,
                         std::uint8_t arriving_kind, MDB_route_result* result, std::uint32_t* index,
                         const void* work_end, bool* new_step);

// ---------------------------------------------------------------------------
// Route request
// ---------------------------------------------------------------------------

// Relaxes the next rule of the request's parameter block (flags in
// request->relax_flags): true when one was relaxed, false when none is left.
bool MDB_route_relax(MDB_route_request* request);

// The steps of MDB_calc_route that reach the maps, for a host that supplies
// its own (null members take the engine's): the map choice and end
// snapping; one set-up and search (the result at the head of the aligned
// `memory`); and the snapping of one end (side 1 the start, 0 the goal)
// inside the bridge map only, into the record.
struct MDB_route_calc_ops {
  int (*choose)(void* data, MDB_route_request* request, MDB_route_map_item* bridge_item,
                MDB_work_area_tag_type** bridge, std::uint8_t* bridge_open, std::uint8_t* direct);
  int (*attempt)(void* data, MDB_route_request* request, MDB_route_map_desc* start_desc,
                 const MDB_route_end_point* start, MDB_route_map_desc* goal_desc, const MDB_route_end_point* goal,
                 MDB_work_area_tag_type* bridge, void* memory, std::uint32_t size);
  bool (*snap_in_bridge)(void* data, MDB_route_request* request, MDB_route_snap_record* record,
                         MDB_route_map_item* bridge_item, MDB_work_area_tag_type* bridge, int side);
  void* data;
};
int MDB_route_calc(MDB_route_request* request, const MDB_route_calc_ops* ops);
