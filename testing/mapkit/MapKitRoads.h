#pragma once
// mapkit: the road network of classic maps and the records of packed roads —
// NET road records in the classic layout (prefix bytes below the record, the
// record, polyline references, address block and routing link) and in the
// packed layout, address blocks with their run lists, name masks, extra
// place lists and both house-number streams, NOD road records with access
// tables, classic routing nodes, and a builder that lays a whole classic
// network out over the subdivisions of a map.
//
// Classic routing nodes (NOD section 1, node n at offset n << NOD byte 33):
// byte 0 flags (bit 5 the links carry a second flag word, bit 6 links
// follow), bytes 1-3 longitude and 4-6 latitude (24-bit, units of 2^8), byte
// 7 the number of roads, bytes 8-12 reserved (and 13 with NOD flags bit 2),
// then one entry per road of NOD word 35 bytes (byte 0 two 3-bit speeds,
// bytes 1-3 the road's NET reference), then the links.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitRoadTables.h"
#include "mapkit/MapKitRouting.h"

namespace mapkit {

// --- address blocks ------------------------------------------------------------

// One run of a run list: kind 0-7, the intervals it holds, and its values
// (kinds 0-2 one, kind 3 two: side Y first, then side X).
struct RunEntry {
  std::uint8_t kind = 0;
  std::uint32_t count = 1;  // 1-1024
  std::vector<std::uint32_t> values{};
};
// Head bytes (a second one from 33 intervals on) and values of `width` bytes.
Bytes RunListBytes(const std::vector<RunEntry>& runs, int width);

// A name-mask run: the intervals it holds and, when given, the new mask in
// `maskBytes` bytes (1-3); without one the mask shifts by the name count.
struct NameMaskRun {
  std::uint32_t count = 1;  // 1-64
  std::optional<std::uint32_t> mask{};
  int maskBytes = 1;
};
Bytes NameMaskBytes(const std::vector<NameMaskRun>& runs);

// An extra place list of the single-value form: head byte (kind, and u with
// bit 0 clear) and the value (stored as value - 1 over the head's top bits
// and `width` - 1 more bytes).
Bytes ExtraSingleList(std::uint8_t kind, std::uint32_t value, int width);
// An extra place list of the run form: `u` (bit 0 set) selects the none rule
// and shift; the length goes into the head (and one more byte when it does
// not fit).
Bytes ExtraRunList(std::uint8_t kind, std::uint8_t u, const Bytes& runs);

// House-number streams, least significant bit first. Values go out in the
// current width and mode of A or B: mode 0 plain, 1 stored negated, 2 a
// two's-complement value one bit wider.
class NumberStreamWriter {
 public:
  explicit NumberStreamWriter(bool second) : m_second(second) {}
  // The header and the first number: short form in `firstBits` bits (stream
  // 1: 5-20, stream 2: 0-31), or the long form (firstBits 0) in `gate` bits.
  void Header(int modeA, int widthA, int modeB, int widthB, std::uint32_t first, int firstBits,
              int gate = 0);
  void Style(int x, int y, std::optional<std::uint8_t> formX = {},
             std::optional<std::uint8_t> formY = {}, std::optional<std::uint32_t> mask = {},
             int maskBits = 0);
  void Width(bool b, int mode, int width);
  void Skip(std::uint32_t intervals);  // 1-1024
  // One side numbered: no delta means 0 (code bit 1), no length the last one
  // (code bit 2).
  void OneSide(std::optional<std::int32_t> delta, std::optional<std::int32_t> length,
               bool lastRange = true);
  // Both sides numbered, with the form f and the final r of the layout; only
  // the values that f and r ask for are written.
  void BothSides(std::uint32_t f, std::uint32_t r, std::int32_t dx, std::int32_t lx, std::int32_t dy,
                 std::int32_t ly, bool lastRange = true);
  void Bits(std::uint32_t value, int n) { m_bits.Put(value, n); }
  const Bytes& bytes() const { return m_bits.bytes(); }

 private:
  void Value(std::int32_t v, bool b);
  LsbBits m_bits;
  bool m_second;
  int m_mode[2] = {0, 0};
  int m_width[2] = {0, 0};
};

// Postal or city part: form 0 or 1 (a run list with a length of form + 1
// bytes), 2 (one value for the whole road) or 3 (none).
struct PlacePart {
  int form = 3;
  std::uint32_t single = 0;
  std::vector<RunEntry> runs{};
};

struct ClassicAddress {
  std::uint16_t nodeCount = 1;
  PlacePart postal{}, city{};
  int postalWidth = 1, cityWidth = 1;
  std::optional<Bytes> stream1{};  // with a length of `stream1LengthBytes`
  int stream1LengthBytes = 1;
  // After the routing link: extra lists (head and data), the second numbers
  // block, the name masks, the extra value.
  std::vector<Bytes> extraLists{};
  bool secondBlock = false;
  std::optional<Bytes> stream2{};  // inside the second block
  bool wideStream2Length = false;
  std::optional<Bytes> nameMasks{};
  std::optional<std::uint32_t> extraValue{};
};

// The block up to its numbers part (what the routing link follows), and the
// rest.
Bytes ClassicAddressHead(const ClassicAddress& a);
Bytes ClassicAddressTail(const ClassicAddress& a);

// A packed list's first run, bit-packed and padded to a byte: the count,
// the kind (0-4) and with kind 3 the explicit side-X value of 8 x width
// bits; then further runs in the classic form.
struct PackedPlaceList {
  std::uint8_t kind = 0;
  std::uint32_t count = 1;
  std::uint32_t explicitValue = 0;
  int width = 1;
  std::vector<RunEntry> rest{};
};

struct PackedAddress {
  std::optional<PackedPlaceList> postal{}, city{};
  std::optional<Bytes> stream1{}, stream2{};
  std::vector<Bytes> extraLists{};
};
// The block after its size: flag byte, lists and streams.
Bytes PackedAddressBody(const PackedAddress& a);

// --- NET road records -----------------------------------------------------------

struct RoadName {
  std::uint32_t label = 0;               // 22 bits
  std::optional<std::uint32_t> extra{};  // classic: a 24-bit value after the entry (bit 22)
  bool bit22 = false;                    // packed: bit 22, no value follows
};

struct RoadLink {
  int width = 2;  // pointer bytes, 2-4
  std::uint8_t kind = 0;
  std::uint32_t pointer = 0;
};

struct PolylineRef {
  std::uint16_t subdivision;
  std::uint8_t line;
};

struct ClassicRoad {
  std::vector<RoadName> names;
  bool lastBit = true;                    // bit 23 on the last name
  std::optional<std::uint8_t> classByte;  // none: flag bit 2
  // Extension byte (flag bit 7): bit 0 name nibbles, bit 1 extension flag,
  // bits 2-3 the width code w of the per-name fields.
  std::optional<std::uint8_t> extension;
  std::vector<std::uint8_t> nibbles{};    // per name
  std::vector<std::uint8_t> languages{};  // per name, 2w bits each
  // Per-name bytes are written for this many names (default: the names).
  std::optional<std::size_t> prefixNames{};
  std::uint8_t flagBits = 0;  // bits 1, 3, 5: flag 0x02, flag 0x08, side order
  std::uint32_t length = 0;   // 24-bit units
  std::vector<std::vector<PolylineRef>> levels{};  // per populated level, lowest first
  bool wideCounts = false;
  std::optional<ClassicAddress> address{};
  std::optional<RoadLink> link{};
  // The road's exit and sign tables right behind the record (not with an
  // address block, whose tail would lie between).
  std::optional<RoadTables> tables{};
};

struct RoadBytes {
  Bytes bytes;
  std::size_t record;  // offset of the record (its first name) in `bytes`
};
RoadBytes ClassicRoadBytes(const ClassicRoad& road);
// Appends the road to the road section, its record aligned to 2^roadShift,
// and returns its road reference.
std::uint32_t AddClassicRoad(Net& net, const ClassicRoad& road);

struct PackedExtras {
  std::vector<std::uint8_t> nibbles{};  // G bit 0
  int bitsWidth = 0;                    // 0, 2, 4 or 6
  std::vector<std::uint8_t> bits{};
  std::optional<std::uint32_t> extraValue{};
  std::optional<Bytes> block1{}, block2{};
  std::uint8_t extCount = 0;  // 0-3
  Bytes ext{};                // what the extension position points at
};

struct PackedRoadRecord {
  std::vector<RoadName> names{};    // empty: no names follow
  std::optional<Bytes> address{};   // a packed block body (PackedAddressBody)
  bool flag04 = false, extFlag = false, sideOrder = false;
  std::optional<PackedExtras> extras{};
  // Right behind the record (not after an extension, extCount > 0).
  std::optional<RoadTables> tables{};
};
Bytes PackedRoadRecordBytes(const PackedRoadRecord& record);

// --- NOD road records and routing nodes -------------------------------------------------

// Access tables of the three kinds.
Bytes AccessKind1(std::uint8_t node, std::uint8_t flags);  // flags 0x01, 0x08, 0x10, 0x20
Bytes AccessKind2(std::uint8_t node, std::uint8_t flags);  // flags 0x01-0x40

struct AccessEntry {
  std::uint32_t node;
  std::uint8_t flags;  // of the carried ones
};
struct AccessKind3 {
  int indexBits = 4;             // 3-10
  int entrySize = 2;             // bytes; 4 or more is written as a size byte
  bool explicitCount = true;
  std::uint8_t carried = 0x7F;   // bit j: entries carry flag 1 << j
  std::vector<AccessEntry> entries{};
  std::optional<std::uint8_t> sizeByte{};  // written instead of the entry size
  std::optional<std::uint32_t> count{};    // written instead of the entries' count
};
// With its total size first.
Bytes AccessKind3Bytes(const AccessKind3& table);

struct NodRoadData {
  std::uint8_t speed = 0, roadClass = 0;
  std::optional<std::uint32_t> firstNode{};  // with `candidates`: flag bit 0
  std::vector<bool> candidates{};
  bool access = false;                       // flag bit 7
  std::optional<Bytes> block1{}, block2{};   // skipped blocks (after their size)
  std::uint8_t accessKind = 0;
  Bytes table{};
};
Bytes NodRoadBytes(const NodRoadData& road);

// --- a classic road network ----------------------------------------------------------------

using LatLon = std::pair<std::int32_t, std::int32_t>;

struct RoadPolyline {
  std::uint16_t subdivision;        // where the line lies (from 1)
  std::vector<LatLon> points;       // map units, multiples of the level's unit
  std::vector<bool> nodeMarks{};    // lowest level: the point is a node candidate
};

struct NetworkRoad {
  std::uint8_t lineType = 5;
  std::vector<std::uint32_t> labels{0};
  std::uint32_t length = 0;  // 24-bit units; 0: the sum of the lowest level's segments
  // Per populated level, lowest first.
  std::vector<std::vector<RoadPolyline>> levels;
  std::optional<ClassicAddress> address{};
  bool routing = false;  // NOD record and nodes at the marked points
  std::uint8_t speed = 0, roadClass = 0;
  std::uint8_t linkKind = 0;
  // The candidates of the NOD bitmap: by default the marked points, with the
  // road's end point as the last one.
  std::optional<std::vector<bool>> candidates{};
  // The NOD record's access part (written when accessKind is not 0).
  std::uint8_t accessKind = 0;
  Bytes accessTable{};
  std::optional<Bytes> accessBlock1{}, accessBlock2{};
  // The road's link entries in the routing network (MapKitRouting.h): one-way
  // (open along the digitised direction only), toll, speed unit, sub-step
  // (7: the class speed), unpaved, access mask, look-ahead mark, the arcs'
  // level class, and the two alternative speed classes (the link entries
  // then take 7 bytes).
  bool oneWay = false, toll = false, mph = false, unpaved = false, lookAhead = false;
  std::uint8_t subStep = 7;
  std::uint16_t access = 0;
  std::uint8_t level = 0;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> sides{};
  std::uint8_t flagBits = 0;
  std::optional<std::uint8_t> classByte{};
  std::optional<RoadTables> tables{};  // behind the NET record
};

// A restriction record of a node in the network's own terms: its chain as
// node positions in the order of travel and the roads between them (indexes
// into the network's roads, each with a link in the node's group); the
// record's own nodes and arcs are filled from these.
struct NetworkRestriction {
  RouteRestriction record;
  std::vector<LatLon> chain;
  std::vector<std::size_t> roads;
};

// What a routing node carries beyond its roads, by its position.
struct NetworkNode {
  LatLon at;
  bool boundary = false;                // continues in another map
  std::optional<std::uint8_t> level{};  // default: the highest level of its roads
  Bytes restrictions{};                 // after its arc list (flag bit 4 when not empty)
  std::vector<NetworkRestriction> records{};  // in place of `restrictions` when not empty
};

struct ClassicNetwork {
  std::vector<NetworkRoad> roads;
  std::uint8_t roadShift = 0;
  std::vector<NetworkNode> nodes{};  // each at the position of a routing node
  std::optional<RouteBoundaryTables> boundaryTables{};  // of the nodes with the boundary flag
  // Area records kept beside the roads' lines, by subdivision (in TRE
  // order); none: the subdivisions hold the lines alone.
  std::vector<Bytes> subdivisionAreas{};
};

struct PlacedRoad {
  std::uint32_t reference;
  std::vector<std::uint32_t> nodes;  // node offsets along the road
};

// Writes the roads' lines into the subdivisions' data (RGN and the TRE
// offsets; the subdivisions and levels must be set), their NET records, and
// for routed roads their NOD records and the routing network of NOD section
// 1 (which must be empty): one node per node position, shared by the roads
// that meet there, and per road through a node an arc back to the road's
// previous node (direction bit set) and one to its next node (bit clear),
// with the length and headings (+128) of the road's lowest-level line; the
// arcs' level class is the road's; the network's node descriptions add the
// boundary flag, a level and restriction records. Nodes form
// groups of up to 32 in the order the roads reach them. The NOD header's
// node shift is kept, a group shift of 0 becomes 6, link entries take at
// least 5 bytes (6 for access bits 4-9, 7 for alternative speeds); the format flags
// (extra-byte kind, length shift) are those already set. Throws
// std::invalid_argument for a road that passes a node twice or a node
// description at no routing node.
std::vector<PlacedRoad> AddClassicNetwork(Map& map, const ClassicNetwork& network);

// The same records, but the roads' lines are handed back by subdivision (in
// TRE order, the roads' line records in the order their NET records number
// them) instead of becoming the subdivisions' data, for a map whose RGN data
// holds other objects too: the lines go first among a subdivision's lines.
struct NetworkLines {
  std::vector<PlacedRoad> placed;
  std::vector<Bytes> lines;
};
NetworkLines AddClassicNetworkLines(Map& map, const ClassicNetwork& network);

// A grid of w x h routing nodes `step` map units apart from `origin` (lat,
// lon) in subdivision `subdivision`: one two-way road per row (west to east)
// and per column (south to north), sharing the nodes where they cross. Every
// `major`-th row and column is a major road (road class 2, speed 4, level
// 1), the others minor (class 0, speed 2, level 0). Roads are 0..h-1 for the
// rows, then h..h+w-1 for the columns.
ClassicNetwork RoadGrid(int w, int h, LatLon origin, std::int32_t step, int major, std::uint16_t subdivision);

// A generated map of `roads` routed roads with address blocks (four
// intervals each) over a grid of subdivisions, for benchmarks and fuzzing;
// `placed` (optional) takes where the roads went.
Map GeneratedRoadMap(int roads, std::uint32_t seed = 1, std::vector<PlacedRoad>* placed = nullptr);

}  // namespace mapkit
