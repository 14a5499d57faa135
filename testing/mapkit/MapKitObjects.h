#pragma once
// mapkit: the object data of map tiles — subdivision object sections, point
// records, extended-object fields and information blocks, extension records
// of the TRE subdivision-extension section, precision streams, code tables
// and coded coordinate streams.
//
// Like the rest of mapkit these writers work from the file layouts alone and
// share nothing with the engine that reads them.

#include <cstdint>
#include <optional>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

// Bits written into bytes, least significant first (LsbBits) or most
// significant first (MsbBits); the last byte is padded with 0.
template <bool MsbFirst>
class BitWriter {
 public:
  void Put(std::uint32_t value, int bits);
  const Bytes& bytes() const { return m_bytes; }
  std::size_t size() const { return m_bits; }

 private:
  Bytes m_bytes;
  std::size_t m_bits = 0;
};
using LsbBits = BitWriter<false>;
using MsbBits = BitWriter<true>;

// Variable-length number: the shortest form, or a given width of 1-4 bytes.
Bytes Varnum(std::uint32_t value, int width = 0);

// --- classic and indexed points, subdivision object data ---------------------

struct PointRecord {
  std::uint8_t type = 0;
  std::uint32_t label = 0;  // 22 bits
  bool infoReference = false;  // the label field is an information reference
  std::optional<std::uint8_t> subtype{};
  std::int16_t dlon = 0, dlat = 0;  // in units of the level
};

Bytes ClassicPoint(const PointRecord& p);
Bytes IndexedPoint(const PointRecord& p);  // 8 bytes, label flags not written

// The classic sections of one subdivision; an absent kind is not written.
struct ObjectData {
  std::optional<Bytes> points, indexed, lines, areas, network;
};
// The pointer table and the sections.
Bytes SubdivisionData(const ObjectData& data);
// Kind bits of the TRE record (bits 0-3) for the data.
std::uint8_t Kinds(const ObjectData& data);

// --- TRE subdivision extension -------------------------------------------------

struct ExtRecord {
  std::uint32_t areas = 0, lines = 0, points = 0;  // offsets in the extended sections
  std::uint32_t categories = 0;
  // Precision streams: extended areas, lines, points, classic areas, lines,
  // points.
  std::uint32_t precision[6] = {};
};
// The fields of a record that the flag word declares, in file order.
Bytes ExtRecordBytes(const ExtRecord& r, std::uint32_t flags);

// A precision stream: per object a (p + 1)-bit longitude and a (p + 1)-bit
// latitude correction (two's complement), packed least significant bit first.
Bytes PrecisionStream(int p, const std::vector<std::pair<int, int>>& lonLat);

// --- extended-object fields and information blocks ------------------------------

struct FieldDecl {
  int field;     // 0-28
  int sizeCode;  // 0-2: 1-3 bytes; 3: size prefix and data
};
// Sets words 4-6 of a section descriptor.
void DeclareFields(RgnExtSection& section, const std::vector<FieldDecl>& fields,
                   bool presenceWord);
// A presence word of 1-4 bytes holding `bits`.
Bytes PresenceWord(std::uint32_t bits, int width);
// One field's bytes: the data as it is, or (size code 3) prefixed by its size.
Bytes FieldBytes(int sizeCode, const Bytes& data);

// A sized attribute record (written as a size-code-3 field): the size, a
// flag byte whose bits 3-4 give the value's width in bytes minus 1, and the
// value, little-endian.
Bytes SizedAttribute(std::uint8_t flag, std::uint32_t value);

// The packed first field of a line: 2 bytes, `high` (4 bits) at bit 6 and
// `low` (6 bits) at bit 0.
Bytes LinePair(std::uint8_t high, std::uint8_t low);
// The packed first field of an area: `first` (6 bits) at bit 10, `third` (4
// bits) at bit 6, `second` (6 bits) at bit 0, in the field's first 2 bytes;
// a 3-byte field (size code 2) ends with a 0.
Bytes AreaTriple(std::uint8_t first, std::uint8_t second, std::uint8_t third, int sizeCode = 1);
// A flag record (written as a size-code-3 field): the 32-bit flag word, then
// values[i] in the width the flags give it: bits 1-2, 4-5, 7-8 and, when
// bits 10-11 are not both clear, bits 10-11. `extra` bytes end the record.
Bytes FlagRecord(std::uint32_t flags, const std::vector<std::uint32_t>& values, const Bytes& extra = {});

// An information record: flag word, label, further bytes.
Bytes InfoRecord(std::uint32_t flags, std::uint32_t label, const Bytes& more = {});
// The block around a record: size class 1 (0x80-0x9F), 2, 3 or 4 (0xE0 and a
// variable-length size).
Bytes InfoBlock(const Bytes& record, int sizeClass);

// --- extended points ------------------------------------------------------------

struct ExtPoint {
  std::uint8_t type = 0;  // the type byte; type code 0x100 + type
  std::uint8_t subtype = 0;
  std::int16_t dlon = 0, dlat = 0;
  std::optional<std::uint32_t> label{};  // 24 bits
  Bytes info{};     // an information block (InfoBlock), written when not empty
  Bytes fields{};   // field bytes (presence word included), written when not empty
  Bytes trailer{};  // written as it is
};
Bytes ExtPointRecord(const ExtPoint& p);
// A record of type byte 0x0A with its compact block: header byte 0xE0, the
// block's size, a one-byte field, the count byte when the subtype is 31, and
// `body` bytes.
Bytes CompactBlockRecord(std::uint8_t subtype, std::optional<std::uint8_t> countMinus1,
                         const Bytes& body);

// --- extended lines and areas ----------------------------------------------------

struct ExtPoly {
  std::uint8_t type = 0;
  std::uint8_t subtype = 0;
  std::int16_t dlon = 0, dlat = 0;  // the first point, in units of the level
  Bytes geometry{};                 // the coordinate stream
  std::optional<std::uint32_t> label{};
  Bytes info{}, fields{}, trailer{};
};
// Fixed part, geometry length (variable-length number), geometry, label,
// information block, fields, trailer.
Bytes ExtPolyRecord(const ExtPoly& p);

// The information block of a land-survey area (extended area 0x13, type
// 147): its size class, then the 52-byte detail block, little-endian: the
// kind 19 at 0, the area value at 4 (32 bits), township direction at 8,
// township number at 12 (32 bits), township fraction at 16, range
// direction at 17, range number at 20 (32 bits), range fraction at 24,
// alternate flag at 25, meridian at 26 and section number at 28 (16 bits).
struct SurveyAreaBlock {
  std::uint32_t value = 0;
  std::uint8_t townshipDirection = 0;
  std::uint32_t township = 0;
  std::uint8_t townshipFraction = 0, rangeDirection = 0;
  std::uint32_t range = 0;
  std::uint8_t rangeFraction = 0, rangeAlternate = 0, meridian = 0;
  std::uint16_t section = 0;
};
Bytes SurveyAreaInfo(const SurveyAreaBlock& b);

// --- code tables and coded streams -----------------------------------------------

struct Code {
  std::uint32_t symbol;
  std::uint8_t length;
};

struct CodeTable {
  std::vector<Code> codes;  // canonical order: by length, then as listed
  std::uint8_t lookupBits = 0;
  bool bitPacked = false;
  std::uint8_t symbolWidth = 8;
  int indexBytes = 1;  // width of the rows' symbol-index field
};

// The table with its size prefix (one block of the code-table section).
Bytes CodeTableBlock(const CodeTable& table);

// Writes symbols with a table's canonical codes.
class Encoder {
 public:
  explicit Encoder(const CodeTable& table);
  void Put(MsbBits& bits, std::uint32_t symbol) const;

 private:
  struct Entry {
    std::uint32_t code;
    std::uint8_t length;
  };
  std::vector<std::pair<std::uint32_t, Entry>> m_codes;
};

struct CodedPoint {
  std::int32_t dlon = 0, dlat = 0;  // in units of the level plus precision
  std::optional<std::uint32_t> attribute{};
};

struct CodedPoly {
  bool line = true;
  int lonSign = 0, latSign = 0;  // 0 each delta has a sign bit, +1 / -1 fixed (lines)
  bool attributes = false;
  bool presenceBits = false;
  std::optional<int> explicitWidth{};  // W + 1 of an explicit attribute coding
  bool codedAttributes = false;        // H = 1
  std::optional<std::pair<std::uint32_t, std::uint32_t>> precision{};  // lon, lat
  std::optional<std::uint32_t> firstAttribute{};
  std::vector<CodedPoint> points;  // the points after the first
  bool endPair = false;            // a (0, 0) pair after the points
  int attributeWidth = 8;          // width of plain attributes
};
MsbBits CodedPolyStream(const CodedPoly& poly, const Encoder& encoder);

}  // namespace mapkit
