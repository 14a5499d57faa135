#pragma once
// mapkit: the routing network of a map's NOD section 1 in the first node
// format, from a compact graph description — node groups with their road
// links and target tables, nodes in both delta widths, arc lists in every
// length form, and restriction records (condition items, vehicle limits)
// after a node's arc list. The description is the oracle of the tests.
//
// Layout: the nodes of a group come first, each at a multiple of 2^nodeShift,
// then the group at a multiple of 2^groupShift, so that a node's group delta
// (group index - (node byte offset >> groupShift) - 1) is a byte.
//
// Road-link entry packing (as the engine reads it):
//   bytes 0-1 + byte 2 bits 0-5 road; byte 2 bit 6 one-way, bit 7 look-ahead;
//   byte 3 bits 0-2 speed class, bit 3 miles per hour, bits 4-6 road class,
//   bit 7 toll; byte 4 bits 0-2 sub-step (7 class speed), bit 3 unpaved,
//   bits 4-7 access bits 0-3; byte 5 (entries of 6 bytes or more) access
//   bits 4-9; byte 6 (entries of 7 bytes or more) the two alternative speed
//   classes (bits 0-2, 3-5) with bit 6 set, 0 without; further bytes zero.
// An arc's heading byte is written unless the arc continues the previous
// arc's road (same link, same direction); the byte is stored as read.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct RouteLink {
  std::uint32_t road = 0;  // 22 bits
  bool oneWay = false, lookAhead = false;
  std::uint8_t speedClass = 0, roadClass = 0;
  bool mph = false, toll = false, unpaved = false;
  std::uint8_t subStep = 7;
  std::uint16_t access = 0;  // 10 bits, one per vehicle type
  std::optional<std::pair<std::uint8_t, std::uint8_t>> sides;  // alternative speed classes
};

enum class ArcLengthForm {
  Auto,
  Short,       // bits 3-4 and one byte
  ShortCurve,  // bits 3-5 of 4-6: one byte, a curve block
  Long7,       // form 7, u bit 7 clear: one more byte, a curve block
  Long14,      // form 7, u bits 7 and 6: a word, a curve block
  Long6,       // form 7, u bit 7 alone: one more byte
};

struct RouteArc {
  int target = -1;            // node of the same network (index into the group's nodes
  int targetGroup = -1;       //   of group targetGroup, -1 the arc's own group); -1 nowhere
  bool viaTargetEntry = false;  // forced for a target in another group
  std::uint8_t link = 0;
  bool linkByte = false;  // forced for the first arc and a change of link
  bool against = false;   // direction bit
  std::uint8_t level = 0;
  std::uint32_t length = 0;  // before the length shift
  ArcLengthForm form = ArcLengthForm::Auto;
  std::uint8_t heading = 0;
  std::optional<std::uint8_t> curve;  // v; below 32 a second byte follows
  std::uint8_t curve2 = 0;
  Bytes extra;  // by the format's extra-byte kind (kinds 1, 2: zeros when empty; kind 3: the counted block's bytes)
};

struct RouteRestriction;

struct RouteNode {
  std::int32_t lat = 0, lon = 0;  // map units; base + multiples of 256
  std::uint8_t level = 0;
  bool boundary = false, restrictions = false;
  bool wide = false;  // 16-bit deltas even when 12 bits suffice
  std::vector<RouteArc> arcs;
  Bytes restrictionBytes;  // after the arc list
  // Restriction records, written as the node's restriction area after the
  // arc list (instead of restrictionBytes), with the node's flag bit 4.
  std::vector<RouteRestriction> records;
};

struct RouteGroup {
  std::int32_t baseLat = 0, baseLon = 0;  // a low byte other than 0 writes the precision byte
  bool lowLat = false, lowLon = false;    // write the precision bytes anyway
  std::vector<RouteLink> links;
  std::vector<RouteNode> nodes;
  std::uint32_t targetPadding = 0;  // dummy target entries before the real ones
  std::uint8_t restrLengthBytes = 0;  // 0-3
  std::uint32_t restrLength = 0;
  std::optional<std::uint8_t> extra;
};

// The boundary-node tables of a map whose network continues in its
// neighbours: an entry per node with the boundary flag, sorted by longitude
// then latitude; with a second-table level, the nodes of that level and
// above also in the second table.
struct RouteBoundaryTables {
  bool precision = false;       // the extension bytes of format flags bits 10-12 (at least 4 bits)
  std::uint8_t secondLevel = 0;  // 0: no second table
  std::uint16_t entrySize = 0;   // 0: the fields' size
  std::uint8_t latFlags = 0;     // written into the unused bit 23 of latitudes (0x80)
};

struct RouteNet {
  std::uint8_t nodeShift = 0, groupShift = 4;
  std::uint16_t linkSize = 5;
  std::uint32_t formatFlags = 0;  // bits 3-4 extra-byte kind, bits 5-7 length shift
  std::vector<RouteGroup> groups;
  std::optional<RouteBoundaryTables> boundaryTables{};
};

struct RouteLayout {
  Bytes section1;
  std::vector<std::uint32_t> groupIndex;               // per group
  std::vector<std::vector<std::uint32_t>> nodeOffset;  // per group and node (node offsets)
  std::vector<std::vector<std::uint32_t>> restrPos;    // section-relative restriction bytes
};

// Throws std::invalid_argument for a description the format cannot hold.
RouteLayout LayOutRouteNet(const RouteNet& net);
// Sets the map's NOD subfile to the network's node section.
RouteLayout AddRouteNet(Map& map, const RouteNet& net);
Nod RouteNod(const RouteNet& net, RouteLayout* layout = nullptr);
// Writes the net's boundary tables (when it has them) into NOD sections 3
// and 4: entry size at 57, the second table's level at 60, the precision
// flag in bit 0 of 61.
void AddBoundaryTables(Nod& nod, const RouteNet& net, const RouteLayout& layout);

// --- restriction records --------------------------------------------------------

struct RouteTime {
  std::uint8_t hours = 0;
  std::optional<std::uint8_t> minutes;  // written with bit 7
  std::uint8_t named = 0;               // bits 5-6 without minutes
};

struct RouteCondition {
  std::uint8_t kind = 0;  // 0-15 (11 and above are refused by the reader)
  bool flag1 = false, flag2 = false;
  std::uint32_t fromValue = 0;
  std::optional<std::uint32_t> toValue;
  std::optional<RouteTime> fromTime, toTime;
  // Extra part: first value of 2-4 bytes (0 none), second of 0-3 bytes,
  // padding; its size is written in bits 0-4.
  std::uint8_t value1Bytes = 0, value2Bytes = 0, padding = 0;
  std::uint32_t value1 = 0, value2 = 0;
  bool extraByte = false;  // an extra part of only its first byte
};

// Value widths of a kind: 1 three bytes; 2, 5, 9 two; 3, 4, 6, 7, 8, 10 one;
// others none.
int RouteConditionWidth(std::uint8_t kind);
// The items, the last one marked.
Bytes RouteConditions(const std::vector<RouteCondition>& items);

struct RouteLimit {
  std::uint8_t limitClass = 0;
  std::uint32_t lat24 = 0, lon24 = 0;
  std::optional<std::uint32_t> value;  // with its unit bit where the kind has one
  bool unit = false;
  std::uint8_t valueBits = 15;  // bits of the value field
  bool unitBit = true;
};
// The limit as a bit stream, most significant bit first.
Bytes RouteLimitBits(const RouteLimit& limit);

// A chain node of a restriction record: node `node` of group `group` (-1
// the record's own group), written as an entry of the own group's target
// table, or with `back` as the distance in offset units before the own node.
struct RouteChainNode {
  int node = 0;
  int group = -1;
  bool back = false;
};

// A restriction record (the layout is the engine's, MDB_pub_route.h).
struct RouteRestriction {
  std::uint8_t kind = 0;
  std::uint16_t subtype = 0;  // 10 bits
  bool bothWays = false;
  std::uint16_t exempt = 0;  // vehicle types 0-9, as stored
  bool maskByte = false;     // write the byte of bits 0-7 even when they are 0
  std::vector<RouteChainNode> nodes;  // 1-32, in the order of travel
  std::vector<std::uint8_t> arcs;     // link indexes of the own group, one fewer
  std::vector<RouteCondition> conditions;  // empty: no condition list
  std::optional<RouteLimit> limit;         // kind 15 value list
  std::optional<std::pair<std::int32_t, std::uint32_t>> charge;  // kind 10: value, zone
};

// A grid of w x h nodes spaced `step` map units apart, joined along rows and
// columns by two-way roads (link per row and column); blocks of `block` x
// `block` nodes form a group. Rows of the top level (every `major`-th row
// and column) carry level class 1 and road class 2.
RouteNet RouteGrid(int w, int h, int block, std::int32_t step, int major);

}  // namespace mapkit
