#pragma once
// mapkit: lines and areas of map tiles — classic line and area records with
// their classic coordinate streams, network-line sections, packed routing-node
// groups (NOD section 5 with its index in section 6), routing nodes (NOD
// section 1), road shapes of the NET packed road section, compact-point
// blocks — and a builder that lays a whole packed road network out.
//
// Classic coordinate stream: a byte whose low nibble selects the longitude
// width and whose high nibble the latitude width (2, 3, 4, 5, 6, 7, 8, 9, 10,
// 11, 13, 15, 17, 19, 21, 23 bits); then, least significant bit first, per
// axis a bit that fixes the sign of all deltas and (when set) that sign;
// the first point's extra bit (when points carry one); then per point the
// longitude delta, the latitude delta and its extra bit. A delta of fixed sign
// is its magnitude; otherwise a two's-complement value one bit wider.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "mapkit/MapKitObjects.h"

namespace mapkit {

// --- classic lines and areas --------------------------------------------------

struct ClassicPoly {
  std::uint8_t type = 0;        // lines: 6 bits; areas: 7 bits
  bool direction = false;       // lines: type bit 6
  std::uint32_t label = 0;      // 22 bits (a NET road reference with roadReference)
  bool roadReference = false;   // label field bit 23
  bool extraBits = false;       // label field bit 22
  std::int16_t dlon = 0, dlat = 0;  // first point, from the subdivision centre
  std::vector<std::pair<int, int>> deltas;  // further points: (dlon, dlat) in level units
  std::vector<int> extra;       // extra bit of every point, the first included
  bool twoByteLength = false;   // type bit 7 even when the length fits a byte
};

// The stream alone (widths byte first).
Bytes ClassicStream(const std::vector<std::pair<int, int>>& deltas, const std::vector<int>* extra);
Bytes ClassicPolyRecord(const ClassicPoly& p);

// A code table of 2^bits symbols 0 .. 2^bits - 1, each `bits` long.
CodeTable FlatCodeTable(int bits);

// --- network-line sections ---------------------------------------------------------

struct NetworkBlock {
  std::uint32_t base = 0;
  int baseWidth = 1;
  std::vector<std::uint8_t> a;                            // values
  std::vector<std::pair<std::uint8_t, std::uint8_t>> b;   // (value, class)
  std::vector<std::pair<std::uint8_t, std::uint8_t>> c;   // (value, class 1-4)
};
// Length, widths byte, base, counts and entries.
Bytes NetworkBlockBytes(const NetworkBlock& block);

// --- packed routing-node groups ------------------------------------------------------

struct NodRoad {
  bool relative = false;
  std::uint32_t reference = 0;  // absolute: the reference; relative: the bits after C
  std::uint32_t u = 0;          // relative: the k-bit value
  std::uint16_t g = 0;          // the 12 bits (bit 8 is set from `relative`)
  std::uint32_t item16 = 0;     // 16-bit item index (N2 present)
  std::uint8_t speeds[2] = {};  // (NOD flags bit 14)
  std::uint32_t kind = 0;       // by the kind code mode
  std::uint32_t options = 0;    // one bit per option bit of the group, in order
  std::uint32_t extIndex = 0;   // (extension table present)
};

struct NodGroup {
  std::uint32_t a = 0, b = 0, c = 0;
  int d = 8;  // width of an absolute reference (8-39)
  int k = 0;  // width of the relative part
  std::optional<std::uint16_t> bitsPerRoad;  // D; default the bits a road needs
  std::vector<NodRoad> roads;
  std::vector<std::uint32_t> items24;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> runs;  // (line type, first road)
  std::uint16_t runSize = 2;
  std::optional<std::vector<std::uint16_t>> items16;  // N2 present
  int blockLengthWidth = 0;                           // s
  Bytes block;
  std::optional<std::uint8_t> option;
  int kindMode = 0;
  bool speeds = false;  // roads carry speed pairs (NOD flags bit 14)
  std::optional<std::uint8_t> x;  // extension byte
  std::uint32_t extMask = 0;
  int extWidth = 1;
  std::vector<std::uint32_t> extValues;
};
Bytes NodGroupBytes(const NodGroup& group);

// --- routing nodes ---------------------------------------------------------------------

struct NodLink {
  std::uint8_t flags = 0x04;  // bit 2 continues the road (bits 3 and 7 are set by the writer)
  std::uint32_t target = 0xFFFFFF;
  std::optional<std::uint32_t> road;  // road tag
  std::uint32_t flags2 = 0;           // extended links
};

struct NodNode {
  std::uint8_t groupDelta = 0;
  std::uint8_t flags = 0;  // bits 0-4
  bool wide = false;
  bool extendedLinks = false;
  std::int32_t dlon = 0, dlat = 0;  // units of 2^8
  std::vector<NodLink> links;
};
Bytes NodNodeBytes(const NodNode& node);
// The links alone: flag byte (bit 7 on the last), target, road tag, and the
// second flag word when `extended`.
Bytes NodLinkBytes(const std::vector<NodLink>& links, bool extended);

// --- road shapes ----------------------------------------------------------------------------

// A coded shape block: the segments' points between routing nodes, as deltas
// in units of the coded shift; with flag C one segment without a count.
struct CodedShape {
  bool flagA = false, flagB = false, flagC = false;
  int lonSign = 0, latSign = 0;  // 0 each delta signed, +1 / -1 fixed
  std::vector<std::vector<std::pair<int, int>>> segments;
  bool endCount = true;  // a count of 0 after the segments
};
// Bits in reading order (the file holds them backwards).
MsbBits CodedShapeBits(const CodedShape& shape, const Encoder& encoder);
// A multi-level shape: the length, the level table and the level blocks.
MsbBits LevelShapeBits(const std::vector<std::uint32_t>& counts, int widthCode,
                       const std::vector<MsbBits>& blocks);
// File bytes of a backward stream: reading order reversed.
Bytes Backward(const MsbBits& bits);

// --- a packed road network ---------------------------------------------------------------------

struct PackedRoad {
  std::uint8_t lineType = 0;
  bool direction = false;
  std::vector<std::pair<std::int32_t, std::int32_t>> nodes;  // (lat, lon), multiples of 2^8
  // Points between node i and node i + 1 (absolute lat, lon at the coded
  // resolution); empty lists for a road of nodes only.
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> between;
  bool coded = true;
  // Multi-level roads: node counts per stored level (all but the last).
  std::optional<std::vector<std::uint32_t>> levelCounts;
  // The road's NET record, written where its shape ends (the road's
  // position); none: the next road's shape follows at once.
  Bytes record{};
};

struct PackedNetwork {
  std::vector<PackedRoad> roads;
  int roadsPerGroup = 4;
  int codedShift = 24;  // level bits plus precision bits of the coded deltas
};

struct PackedPlace {
  std::uint32_t group, road;
};

// Writes NOD sections 1, 5 and 6, the NET packed road section and the NET
// road-to-group index (its last section: per group the first road's position
// value in three bytes) into the map (creating NET and NOD), the code table into the RGN code-table section
// (as table `tableNumber`, which must be the next block there), and returns
// where every road went.
std::vector<PackedPlace> AddPackedNetwork(Map& map, const PackedNetwork& network,
                                          std::uint32_t tableNumber);

// The network-line section naming the given roads, in order: one block with
// base = the smallest group and class = group - base (A entries for class 0,
// B entries otherwise). The base takes `baseWidth` bytes: 1 for maps of at
// most 256 node groups, 2 up to 65536, else 3.
Bytes NetworkSection(const std::vector<PackedPlace>& places, int baseWidth = 1);

// --- compact points ----------------------------------------------------------------------------

struct CompactPoint {
  std::uint8_t type = 0;  // type code minus 0x10B (0-7)
  std::uint8_t subtype = 0;
  std::optional<std::uint32_t> label{};  // 22 bits; none: inline text follows
  std::optional<std::uint32_t> word{};   // compact-point word
  Bytes rest{};                          // further data (the inline label text)
};
// A record of type byte 0x0A naming road line `line` (from 1) of its
// subdivision.
Bytes CompactPointsRecord(std::uint16_t line, const std::vector<CompactPoint>& points,
                          std::optional<std::uint8_t> high = std::nullopt);

}  // namespace mapkit
