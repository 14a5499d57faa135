#pragma once
// Map engine, routing: what the engine's callers see. The parameter block
// and the request of a route calculation with the host's callbacks, the
// end points, the avoidances and the result's steps; the readers of the
// routing network in a map's NOD subfile (node groups, nodes, arc lists and
// road links) with their most-recently-used caches; and the exit and sign
// tables of roads. The search's own state (the label store, labels, the
// two directions, the control block, costs, restrictions, junctions and the
// path assembly) lies in mpl/route/MDB_RouteWork.h, which only the engine,
// its tests, fuzzers and benchmarks include: callers of the engine are not
// rebuilt when the search changes.
//
// The NOD subfile is outside input: every position taken from it is checked
// against the node section (and the file) before it is read; a list walk ends
// at its last-entry mark, at the caller's capacity (2) and at the end of the
// node section (1).
//
// Node section layout (first node format): node groups and their nodes lie in
// NOD section 1. A group lies at section start + (group index << s_g), a node
// at section start + (node offset << s_n), restriction records of a node
// right after its arc list.
//
// Packing of a road-link entry (the entry size is at least 5 bytes):
//   bytes 0-1, byte 2 bits 0-5: NET road reference (22 bits)
//   byte 2 bit 6: one-way (open only along the digitised direction)
//   byte 2 bit 7: the arc needs the look-ahead check before it is followed
//   byte 3 (class and speed byte): bits 0-2 speed class, bit 3 speed unit
//          (1 miles per hour, 0 kilometres per hour), bits 4-6 road class,
//          bit 7 toll road
//   byte 4: bits 0-2 speed sub-step (7: the class speed of the parameter
//          block), bit 3 second avoidance (unpaved), bits 4-7 access mask
//          bits 0-3
//   byte 5 (entries of 6 bytes or more): bits 0-5 access mask bits 4-9
//   byte 6 (entries of 7 bytes or more): the road's alternative attributes,
//          two speed classes for the two sides of the road (bits 0-2 the
//          first, bits 3-5 the second), present when bit 6 is set; they
//          count only in maps whose format flags have bit 14 set.
//          Further bytes are skipped.
// An arc carries a heading byte unless it continues the previous arc's road
// in the same direction.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

// ---------------------------------------------------------------------------
// Routing parameters
// ---------------------------------------------------------------------------

struct MDB_date {
  std::uint8_t month;  // 1-12
  std::uint8_t day;    // 1-31
  std::uint16_t year;
};

struct MDB_time_of_day {
  std::int16_t hours;
  std::uint8_t minutes;
};

struct MDB_route_params {
  std::uint8_t strict_access;
  std::uint8_t avoid_ferries;
  std::uint8_t toll_weight;
  std::uint8_t second_avoid_weight;
  std::uint8_t uturns_allowed;
  std::uint8_t cost_mode;
  std::uint8_t class0_flag;
  std::uint8_t time_conditions;
  std::uint8_t announce_switch;
  std::uint8_t fork_switch;
  std::uint8_t vehicle_type;
  std::int32_t ferry_cost;
  std::int32_t kind3_cost;
  std::int32_t timed_cost;
  std::int32_t prohibition_value;
  std::int32_t road_change_cost;
  std::int32_t barred_arc_penalty;
  const MDB_date* departure_date;
  const std::uint16_t* departure_time;  // minutes of the day
  std::uint16_t class_speeds[8];
  std::uint16_t estimate_speeds[8];
  std::uint16_t extra_expansions;
  std::uint8_t level_profile;
  std::uint8_t level_count;
  std::uint8_t expansions_per_turn;
  std::uint8_t reference_speed;
  std::uint8_t meetings_wanted;
  std::uint8_t bridge_fallback_level;
  std::uint8_t pending_size;
  std::uint8_t flush_stall;
  std::uint16_t flush_expansions;
  std::int32_t bridge_search_radius;
  std::uint8_t bridge_speed_factor;
  std::uint8_t flush_progress;
  std::uint8_t flush_progress_2;
  std::uint8_t free_memory_percent;
  std::uint8_t checkpoint_interval;
  std::uint8_t group_cache_size;
  std::uint8_t link_cache_size;
  std::uint8_t hash_bits;
  std::uint8_t node_bits;
  std::uint8_t spare_descriptors;
  std::uint16_t max_maps;
  std::uint16_t open_maps;
  std::uint8_t class_weights[4];
  std::uint8_t mixed_products;
  std::uint8_t no_label_callbacks;
  std::uint8_t long_progress_form;
  std::uint16_t speed_drop_distance;
  std::uint8_t level_raise_option;
  std::uint8_t avoid_option;
  std::uint8_t crossing_class_threshold;
  std::int32_t junction_cost_unit;
  std::int32_t turn_cost_factor;
  const std::uint8_t* start_heading;
  std::int32_t follow_distance;
  const void* avoided_roads;  // 28-byte entries
  std::uint16_t avoided_road_count;
  std::int32_t avoid_penalty;
  const void* avoided_areas;  // 36-byte entries
  std::uint16_t avoided_area_count;
  std::uint8_t assembly_option_a;
  std::uint8_t junction_option;
  std::uint8_t expand_option;
  std::uint8_t side_attribute;
  std::int32_t corridor_limit;
  const std::int32_t* corridor;  // latitude, longitude pairs
  std::int32_t corridor_count;
  std::uint8_t slack_divisor;
  std::uint8_t class_speeds_only;
  std::uint8_t kind8_switch;
  std::uint8_t kind9_switch;
  std::uint8_t kind10_switch;
  std::uint8_t seasonal_flag;
  std::uint8_t loop_check_km;
  std::int32_t no_shortcut;
  std::uint8_t chain_switch_1;
  std::uint8_t chain_switch_2;
  const std::int32_t* consumption_table;  // 29 columns, then 41 columns
  const std::uint8_t* speed_step_table;   // lower step of speed classes 0-7: km/h, then mph
  std::int32_t mode2_estimate_factor;
  std::uint8_t alternative_model;
  std::uint16_t vehicle_limits[5];  // height, weight, axle weight, length, width
  std::uint8_t load_class;
  std::uint8_t hazardous;
  std::int32_t kind15_cost;
  std::uint8_t class_byte;
};

inline constexpr int MDB_ROUTE_CONSUMPTION_COLUMNS_KMH = 29;
inline constexpr int MDB_ROUTE_CONSUMPTION_COLUMNS_MPH = 41;

// Fills every field with its default and returns the block.
MDB_route_params* MDB_route_params_init(MDB_route_params* params);

// ---------------------------------------------------------------------------
// NOD records
// ---------------------------------------------------------------------------

// The NOD values of a map's routing descriptor that the readers use.
struct MDB_route_map_desc {
  MDB_file_hndl_type node_file;   // groups, nodes and arcs
  MDB_file_hndl_type restr_file;  // restriction records
  std::uint32_t node_start, node_length;  // node section (file offset, bytes)
  std::uint8_t node_shift;   // s_n
  std::uint8_t group_shift;  // s_g
  std::uint16_t link_size;   // road-link entry size in bytes
  std::uint32_t format_flags;
  std::uint8_t second_format;  // NOD section 5 is not empty: not routed here
  std::uint32_t second_start;
  std::uint8_t rounding_bits;  // 1-23: positions round to multiples of 2^(32 - n)
  std::uint32_t map_id;
  // Where the NOD subfile is opened again (the map table of a search).
  const MDB_platform_type* platform;
  char map_name[16];
  std::uint8_t desc_flags;  // bits 0-1 routable with its NOD files, bit 2 keep-open
  // Boundary-node tables in `node_file` (file offset and bytes): the first,
  // and the second for labels at or above `boundary_level` when it is not
  // empty. Entries of `boundary_entry_size` bytes: longitude (24 bits, the
  // top of the coordinate), latitude (bits 0-22: bits 8-30 of the
  // coordinate with its sign; bit 23 unused), node offset (24 bits), then
  // with `boundary_precision` (2g + 7) / 8 bytes extending both, g the
  // format flags' bits 10-12 (at least 4).
  std::uint32_t boundary_start[2], boundary_length[2];
  std::uint16_t boundary_entry_size;
  std::uint8_t boundary_level;
  std::uint8_t boundary_precision;
  std::uint16_t family, product_code;  // of the map's product (from its item)
  MDB_rect_type bounds;                // of the map
};

// The descriptor of an open NOD subfile; 1 for a map of the second node
// format, a road-link entry below 5 bytes or shifts of 32 or more (the file
// handles stay owned by `nod`).
int MDB_route_desc_from_nod(MDB_route_map_desc* desc, const MDB_nod_info_type* nod,
                            std::uint32_t map_id, std::uint8_t rounding_bits);

struct MDB_route_group {
  std::uint32_t index;  // in
  std::uint32_t map_id;
  std::int32_t lat, lon;  // base position
  std::uint32_t restr_length;
  std::uint8_t link_count;    // A
  std::uint8_t target_count;  // B
  std::uint8_t extra;
  std::uint8_t flags;
};

struct MDB_route_link {
  std::uint32_t map_id;
  std::uint32_t group;
  std::uint32_t road;          // NET road reference
  std::uint16_t class_speed;   // byte 3 | 0x700
  std::uint16_t flags;         // byte 4, byte 2 bits 6-7 as bits 8-9
  std::uint8_t access_high;    // byte 5 (0 for 5-byte entries)
  std::uint8_t index;          // in
  std::uint8_t alt;            // byte 6 (0 for shorter entries)
};

// The two alternative attributes (speed classes) of a link's road; 3 when the
// map carries none (format flags bit 14 clear) or the entry holds none.
int MDB_net_road_alt_attributes(const MDB_route_map_desc* desc, const MDB_route_link* link,
                                std::uint8_t* first, std::uint8_t* second);

struct MDB_route_node {
  std::uint32_t id;  // in: node offset
  std::uint32_t group;
  std::uint8_t flags;  // bits 0-2 level, bit 3 continues in another map, bit 4 restrictions
  std::int16_t dlon, dlat;
  std::int32_t lat, lon;
  std::uint32_t arc_pos;  // from the node's start; 0 no arcs
  std::uint8_t arc_count;
};

inline constexpr std::uint32_t MDB_ROUTE_NO_NODE = 0xFFFFFFFF;

// Arc flags.
enum : std::uint32_t {
  MDB_ARC_CLOSED_BACKWARD = 1u << 0,
  MDB_ARC_CLOSED_FORWARD = 1u << 1,
  MDB_ARC_AGAINST = 1u << 2,
  MDB_ARC_SECOND_AVOID = 1u << 4,
  MDB_ARC_LEVEL_SHIFT = 11,
  MDB_ARC_SPEED_CLASS_SHIFT = 14,
  MDB_ARC_ACCESS_SHIFT = 17,
  MDB_ARC_TOLL = 1u << 27,
  MDB_ARC_ROAD_CLASS_SHIFT = 28,
  MDB_ARC_EXPLICIT_SPEED = 1u << 31,
};
// Speed byte.
enum : std::uint8_t { MDB_ARC_SPEED_MPH = 0x08, MDB_ARC_LOOK_AHEAD = 0x20 };

struct MDB_route_arc {
  std::uint32_t target;  // node id, MDB_ROUTE_NO_NODE leads nowhere
  std::uint32_t road;
  std::uint32_t length;  // metres
  std::int32_t length_scale;
  std::uint32_t flags;
  std::uint32_t net_offset;
  std::uint32_t restr_ref;
  std::uint8_t index;    // road-link index
  std::uint8_t heading;  // 1/256 turn
  std::uint8_t fraction;
  std::uint8_t speed;    // bits 0-2 sub-step, bit 3 unit, bit 5 look-ahead
  std::uint16_t curve[2];
};

inline std::uint32_t MDB_route_arc_level(const MDB_route_arc& a) { return (a.flags >> 11) & 7; }
inline std::uint32_t MDB_route_arc_speed_class(const MDB_route_arc& a) { return (a.flags >> 14) & 7; }
inline std::uint32_t MDB_route_arc_access(const MDB_route_arc& a) { return (a.flags >> 17) & 0x3FF; }
inline std::uint32_t MDB_route_arc_road_class(const MDB_route_arc& a) { return (a.flags >> 28) & 7; }

struct MDB_route_cache_stats {
  std::uint32_t group_hits, group_misses, link_hits, link_misses;
};

// The caches of the readers, in the caller's memory, most recently used
// first; a null control block reads without caches.
struct MDB_route_ctl {
  MDB_route_group* groups;
  std::uint16_t group_capacity, group_count;
  MDB_route_link* links;
  std::uint16_t link_capacity, link_count;
  MDB_route_cache_stats stats;
  // Of the parameter block: 1 or 2 makes the first or second alternative
  // attribute of a road, where the map carries one, the speed class of its
  // arcs (with the class speed, sub-step 7).
  std::uint8_t side_attribute;
  // Per hash of a link key the number of link-cache entries with that hash
  // (MDB_ROUTE_LINK_FILTER_SLOTS counters), lent by the caller from outside
  // the work memory; null none. Most link reads miss the cache, and a zero
  // counter proves the miss without comparing every entry.
  std::uint16_t* link_filter;
};

inline constexpr std::uint32_t MDB_ROUTE_LINK_FILTER_SLOTS = 1024;

// Point the caches at the arrays (sizes of the parameter block).
void MDB_route_ctl_init(MDB_route_ctl* ctl, MDB_route_group* groups, std::uint16_t group_capacity,
                        MDB_route_link* links, std::uint16_t link_capacity);
// Lends the link cache MDB_ROUTE_LINK_FILTER_SLOTS counters (null takes the
// filter away), counting the entries it holds already.
void MDB_route_ctl_lend_link_filter(MDB_route_ctl* ctl, std::uint16_t* counters);

int MDB_route_read_group(const MDB_route_map_desc* desc, MDB_route_group* group, MDB_route_ctl* ctl);
int MDB_route_read_link(const MDB_route_map_desc* desc, MDB_route_link* link,
                        const MDB_route_group* group, MDB_route_ctl* ctl);
// Target entry `index` of a group: a node offset of another group.
int MDB_route_group_target(const MDB_route_map_desc* desc, const MDB_route_group* group,
                           std::uint32_t index, std::uint32_t* node);
int MDB_route_read_node(const MDB_route_map_desc* desc, MDB_route_group* group,
                        MDB_route_node* node, MDB_route_ctl* ctl);

// Accepts (true) or rejects an arc.
using MDB_route_arc_filter = bool (*)(void* user_data, const MDB_route_arc* arc);

int MDB_route_read_arcs(const MDB_route_map_desc* desc, MDB_route_ctl* ctl, MDB_route_node* node,
                        const MDB_route_group* group, std::uint32_t min_level,
                        MDB_route_arc* arcs, std::uint32_t capacity, std::uint32_t* count,
                        std::uint32_t* restr_pos, MDB_route_arc_filter filter,
                        void* filter_data, bool all_arcs);

// Road reference of a link index or of an arc's link index; -1 for index
// 255 or on error.
std::int32_t MDB_route_link_road(const MDB_route_map_desc* desc, const MDB_route_group* group,
                                 std::uint32_t index, MDB_route_ctl* ctl);
std::int32_t MDB_route_arc_road(const MDB_route_map_desc* desc, const MDB_route_group* group,
                                const MDB_route_arc* arc, MDB_route_ctl* ctl);
// Largest level class of a node's arcs (the node flags' level).
std::uint32_t MDB_route_max_arc_level(const MDB_route_node* node);
// First arc of `road` (and, with the _dir form, of that direction bit); 3
// when none matches.
bool MDB_route_arc_matches(const MDB_route_arc* arc, std::uint32_t road, int against);
int MDB_route_find_arc(const MDB_route_arc* arcs, std::uint32_t count, std::uint32_t road,
                       std::uint32_t* index);
int MDB_route_find_arc_dir(const MDB_route_arc* arcs, std::uint32_t count, std::uint32_t road,
                           bool against, std::uint32_t* index);

// Reads NET road `road_ref` at the map's lowest level (the level of the
// routing network; the current level is kept) and, when `attr` is given, its
// routing attributes.
int MDB_route_net_road(std::int32_t road_ref, MDB_ulnk_hdr_type* road, MDB_work_area_tag_type* ctx,
                       MDB_road_attr_type* attr);

// The attributes of a read road record (MDB_route_net_road) as the route
// manoeuvres read them: its link record's class, speed and flags into
// `attr`, and through the two optional outputs the road kind (ramp for line
// types 8 and 9, roundabout for 12, ferry for 27, else 0, from the road's
// first line at the lowest level) and the continuation flag (1 when the road
// has a following record in its chain). 0 or a read status.
int MDB_net_road_attributes(MDB_work_area_tag_type* ctx, MDB_ulnk_hdr_type* road, MDB_road_attr_type* attr,
                            std::uint8_t* kind, std::uint8_t* continuation);

// The position of graph node `node` (a node offset of the map's node
// section): 0, or the node reader's status. A null control block reads
// without caches.
int MDB_route_node_position(scposn_type* out, MDB_route_ctl* ctl, const MDB_route_map_desc* desc,
                            std::uint32_t node);

// ---------------------------------------------------------------------------
// Map descriptors and the map table
// ---------------------------------------------------------------------------

// Descriptor flags.
enum : std::uint8_t {
  MDB_DESC_ROUTABLE = 0x03,  // bits 0 and 1: routable, its NOD files are opened
  MDB_DESC_KEEP_OPEN = 0x04,
};

// Opens the map's NOD subfile into `desc`, which then owns both handles.
int MDB_route_desc_open(MDB_route_map_desc* desc, const MDB_platform_type* platform,
                        const char* map_name, std::uint32_t map_id, std::uint8_t rounding_bits);
// Closes both handles (when bits 0 and 1 are set) and clears the flags.
int MDB_route_desc_release(MDB_route_map_desc* desc);

// Where a map's descriptor comes from (the search keeps them, route/).
struct MDB_route_slot_entry;

struct MDB_route_map_table {
  MDB_route_map_desc** slots;
  std::uint8_t* desc_top;  // descriptors are stored downward from here
  MDB_route_slot_entry* recent;  // most recently used first
  std::uint32_t space_left;
  std::uint16_t stored, used, open, max_open;
  std::uint16_t max_maps, spare;
  std::uint8_t node_bits;
};

// ---------------------------------------------------------------------------
// Road snapping and avoidances
// ---------------------------------------------------------------------------

// The nearest-line search of the map between `inner` and `radius` (map
// units) around the position; an inner radius of 0 or less excludes nothing.
void MDB_set_search_area(MDB_work_area_tag_type* ctx, const scposn_type* p, std::int32_t radius,
                         std::int32_t inner);

struct MDB_route_end_point {
  std::int32_t lat, lon;
  std::int32_t node_a, node_b;  // -1 none
  std::int16_t nodes_before, node_b_index;
  std::uint32_t distance_a, distance_b;
  std::uint8_t heading_a, heading_b;
  std::uint8_t host_a, host_b;
  std::uint32_t flags;
  std::int16_t shape_word;
  std::uint32_t label;
  std::int32_t road;
  std::uint32_t line_ref;
  std::uint16_t segment, point;
  std::uint32_t point_lat, point_lon;
  std::uint32_t road_offset;
  std::uint32_t map_id;
  std::int32_t candidate_distance;
  std::uint32_t chosen_distance;
};

// End-point flags.
enum : std::uint32_t {
  MDB_END_SIDE_A = 1u << 1,
  MDB_END_SIDE_B = 1u << 2,
  MDB_END_MOVED = 1u << 10,
};

// An avoided area of the parameter block: a 36-byte entry whose first 16
// bytes are the box; the rest is the owner's.
struct MDB_route_avoided_area {
  MDB_rect_type box;
  std::uint8_t owner[20];
};
static_assert(sizeof(MDB_route_avoided_area) == 36);

// An avoided road of the parameter block: the stretch of `road` of a map
// between two of its routing nodes (offsets; MDB_ROUTE_NO_NODE for the
// road's end), or the whole road with MDB_AVOID_WHOLE_ROAD; its penalty (-1
// bars the road).
struct MDB_route_avoided_road {
  std::uint32_t map_id;
  std::int32_t road;
  std::uint32_t node_a, node_b;
  std::uint16_t index_a, index_b;  // their places among the road's nodes; 0xFFFF: found on use
  std::int32_t penalty;
  std::uint8_t flags;
  std::uint8_t spare[3];
};
static_assert(sizeof(MDB_route_avoided_road) == 28);

// ---------------------------------------------------------------------------
// Map choice and the request
// ---------------------------------------------------------------------------

// A candidate map, filled by the host's map enumeration.
struct MDB_route_map_item {
  std::uint8_t basemap;  // non-zero: an overview map
  const MDB_platform_type* data_source;  // opens the map with its name
  char name[11];
  std::uint8_t priority;  // higher first
  std::uint16_t family;
  std::uint32_t map_id;
  std::uint32_t flags;  // bit 14: routable
  MDB_rect_type bounds;
  std::uint16_t product_version, product_code;
  // Set by the engine for each end: the position to test and the family to
  // prefer (null for none).
  const scposn_type* test_position;
  const std::uint16_t* prefer_family;
  std::uint8_t filter;  // set by the map choice's optional item filter
};

inline constexpr std::uint32_t MDB_ROUTE_ITEM_ROUTABLE = 0x4000;

// Next candidate map into *item: 0 gives one, non-zero ends the enumeration.
// The boxes are the search boxes around the start and the goal; the host may
// change fields of the parameter block (its open-maps limit).
using MDB_route_enum_maps_fn = int (*)(void* ctx, int first, MDB_route_map_item* item,
                                       const MDB_rect_type* start_box, const MDB_rect_type* goal_box,
                                       MDB_route_params* params);

// Fills a routing descriptor for the open map: with `reread` its own NOD
// handles from the map's files (to be released with MDB_route_desc_release),
// else the map context's NOD values; then the map information record. The
// keep flag becomes MDB_DESC_KEEP_OPEN. 0 or the read status. Family and
// product code are the caller's (the map choice takes them from the map's
// item).
int MDB_get_route_map_info(MDB_work_area_tag_type* map, MDB_route_map_desc* desc, bool reread,
                           bool keep);

// The host's map for a boundary position: fills up to n spare descriptors
// with maps that continue the network there (their NOD files opened for
// them) and returns how many.
using MDB_route_map_lookup_fn = std::uint32_t (*)(const scposn_type* query,
                                                  const MDB_route_map_table* table,
                                                  MDB_route_map_desc* spare, std::uint32_t n,
                                                  std::uint16_t product_code, void* data);

// A position record of a label report.
struct MDB_route_label_pos {
  std::int32_t lat, lon;
  std::uint32_t node_offset;  // 24 bits
  std::uint8_t kind;          // 255
  std::int32_t value;         // -1
  std::uint32_t zero[2];
};
using MDB_route_progress_fn = bool (*)(std::int32_t phase, const MDB_route_label_pos* first,
                                       const MDB_route_label_pos* second, std::int32_t percent,
                                       void* context);
using MDB_route_progress_long_fn = bool (*)(std::int32_t phase, const MDB_route_label_pos* first,
                                            const MDB_route_label_pos* second, std::int32_t percent,
                                            void* context, std::int32_t extra);

// The host's cost of an arc (`arc_cost_cb` of the request): -1 unknown.
struct MDB_route_arc_record {
  std::uint32_t map_id;
  std::int32_t road;
  std::uint32_t node_from, node_to;
  std::uint32_t length;  // metres
  std::uint8_t speed_class, sub_step, mph, backward;
  std::uint32_t travel_time;
  scposn_type position;  // of the arc's far end
};
using MDB_route_arc_cost_fn = std::int32_t (*)(const MDB_route_arc_record* arc, void* data);

struct MDB_route_set;  // the road set of the path extraction (route/)
struct MDB_jcv_ctx;    // a junction-view subfile the host opens (route/)

// Counters of one calculation.
struct MDB_route_stats {
  std::int32_t peak_blocks;
  std::uint32_t block_bytes;
  std::uint32_t peak_slots;
  std::int32_t closed_lookups;
  std::int32_t block_releases;
  std::uint32_t slot_bytes;
  std::uint32_t fixed_bytes;
  std::uint32_t maps_registered;
  std::uint32_t meetings;
  std::uint8_t top_level;
  std::uint32_t descriptors_stored;
  std::int32_t second_pass;
  // Further counters of the search: the best meeting's cost, labels closed,
  // the peak of open labels, driver passes, the level each direction
  // reached, and whether the memory ran out after a meeting.
  std::uint32_t best_cost;
  std::uint32_t labels_closed;
  std::uint32_t peak_open;
  std::uint32_t passes;
  std::uint8_t levels[2];
  std::uint8_t exhausted;
  std::uint64_t assembly_ns;  // the path assembly's time
};

// A route calculation's request: filled by the caller; the engine writes the
// end points, their descriptors, the statistics and the result back.
struct MDB_route_request {
  std::int32_t start_lat, start_lon;
  std::int32_t snap_radius;  // metres; 0 is refused
  const MDB_nearest_line_type* start_candidate;  // a ready road for the start, or null
  std::uint32_t start_preferred;  // label of a road the start favours, 0 none
  std::uint8_t start_heading, start_heading_valid;
  std::uint8_t goal_heading, goal_heading_valid;
  std::uint8_t snap_option;       // 1
  std::uint32_t snap_parameter;   // 45
  std::uint32_t candidate_map_id;  // the map of start_candidate
  std::int32_t goal_lat, goal_lon;
  std::uint32_t goal_preferred;
  void* work_memory;
  std::uint32_t work_size;
  MDB_route_params* params;
  MDB_route_enum_maps_fn enum_maps;
  void* enum_ctx;  // must not be null
  MDB_route_map_lookup_fn map_lookup_cb;
  void* map_lookup_ctx;
  MDB_route_progress_fn progress_cb;
  void* progress_ctx;
  MDB_route_arc_cost_fn arc_cost_cb;  // may be null
  void* arc_cost_data;
  int (*jcv_cb)(void* data, int first, struct MDB_jcv_ctx* jcv);  // may be null
  void* jcv_ctx;
  std::uint8_t adapt_speed;
  MDB_route_set* route_set;  // null from the map search layer
  MDB_route_map_desc start_desc, goal_desc;
  // Cleared with everything below by the map choice.
  MDB_route_end_point start_end, goal_end;
  MDB_route_stats stats;
  void* result;
  std::uint32_t result_size;
  std::uint32_t start_extra, goal_extra;  // the accepted candidates' label words
  std::uint16_t relax_flags;
  std::uint8_t attempt_count;
};

// ---------------------------------------------------------------------------
// Route result
// ---------------------------------------------------------------------------

// The route result header; crossing records and step records follow it.
struct MDB_route_crossing {
  std::int32_t lat, lon;
  std::uint32_t line_ref;
  std::int16_t segment, next_point;
  std::uint32_t flags;
};
static_assert(sizeof(MDB_route_crossing) == 20);

struct MDB_route_step {
  std::uint32_t map_id;
  std::uint8_t road[3];  // 24-bit, 0xFFFFFF none
  std::uint8_t manoeuvre;
  std::uint8_t node[3];  // 24-bit node offset
  std::uint8_t unused;
  std::uint32_t flags;   // bits 0-5 turn angle / 4, bit 6 against, bit 8 look-ahead, bit 13 boundary
  std::uint32_t length, time, cost;
  std::uint8_t speed_class, sub_step, mph, unused2;
  std::int32_t lat, lon;
};
static_assert(sizeof(MDB_route_step) == 40);

inline std::uint32_t MDB_route_step_road(const MDB_route_step& s) {
  return s.road[0] | (std::uint32_t{s.road[1]} << 8) | (std::uint32_t{s.road[2]} << 16);
}
inline std::uint32_t MDB_route_step_node(const MDB_route_step& s) {
  return s.node[0] | (std::uint32_t{s.node[1]} << 8) | (std::uint32_t{s.node[2]} << 16);
}

enum : std::uint32_t {
  MDB_STEP_AGAINST = 1u << 6,
  MDB_STEP_LOOK_AHEAD = 1u << 8,
  MDB_STEP_BACKWARD_LABEL = 1u << 13,
};

struct MDB_route_result {
  std::uint32_t step_count;
  std::uint16_t crossing_count;
  std::uint16_t unused;
  std::uint32_t length, time, cost;
  std::uint32_t junction_cost;
  std::uint32_t start_length, start_time, start_cost;
  MDB_route_crossing* crossings;  // null when there are none
  MDB_route_step* steps;
};

// ---------------------------------------------------------------------------
// Exit and sign tables of roads
// ---------------------------------------------------------------------------

//
// Outside input: table sizes, entries and data offsets are checked against
// their table blocks and the file (1).

// Where the tables of a road lie. With `find_road` null the roads are those
// of the map `map` (MDB_net_find_road), read from its NET file; otherwise
// (tables kept apart from any road record, as fuzzing and table tests keep
// them) `find_road` gives the offset behind a road's flags and tables bytes
// (MDB_road_tables_at reads them) and the tables byte (bit 0 exit table, bit
// 1 sign table), 3 when it has none, and the tables lie in `file`.
struct MDB_road_table_src {
  MDB_file_hndl_type file;
  int (*find_road)(void* data, std::uint32_t road, std::uint32_t* offset, std::uint8_t* tables);
  void* data;
  std::uint8_t language;  // the user's language code
  MDB_work_area_tag_type* map;
};

struct MDB_road_exit {
  std::uint32_t road, other_road;
  std::uint16_t point, other_point;  // A on this road, B on the other
  std::uint16_t sign;
};

struct MDB_road_exit_iter {
  std::uint16_t from, to;  // in
  std::uint32_t road;      // in
  std::uint32_t entries, entry_count, index, end;
  std::uint8_t a_bits, b_bits, c_bits, entry_bytes;
  MDB_road_exit entry;
};

// The exits of the road with from <= A < to (swapped when to < from): 0 with
// the entry, 3 when none is left or the road has no exit table.
int MDB_road_exit_first(const MDB_road_table_src* src, MDB_road_exit_iter* it);
int MDB_road_exit_next(const MDB_road_table_src* src, MDB_road_exit_iter* it);

// Sign items: bits 0-21 the reference, bits 23-25 the kind.
inline std::uint32_t MDB_sign_item_kind(std::uint32_t item) { return (item >> 23) & 7; }
// The items of the sign an exit names on the other road, at most `max`, of
// the user's language (or each group's first item's): 0, 3 without a sign
// table or an entry of the point, 2 when the language list cannot be had.
int MDB_road_sign_read(const MDB_road_table_src* src, const MDB_road_exit* exit, std::uint32_t* items,
                       std::uint32_t max, std::uint32_t* count);
// The text of a sign item into a zero-filled buffer; exit numbers (kind 0)
// as their digits.
int MDB_sign_item_text(MDB_work_area_tag_type* ctx, std::uint32_t item, void* buffer, std::uint32_t length,
                       bool to_wide, std::uint32_t options);

// ---------------------------------------------------------------------------
// Route request
// ---------------------------------------------------------------------------

// The engine's one entry: one route between the request's start and goal
// over the maps of its enumeration, in its work memory. 0 with the result
// (header, crossing records, steps) at the head of the (8-aligned) work
// memory, request->result and request->result_size set; 1 an invalid
// request or parameters, or a cancel; 2 the work memory is too small for
// the set-up before any search; 5 no road for the start; 6 none for the
// goal; 7 no route after every relaxation; 8 out of memory after every
// relaxation; or a map read status. The parameter block is relaxed in place
// (request->relax_flags tells which rules).
int MDB_calc_route(MDB_route_request* request);
