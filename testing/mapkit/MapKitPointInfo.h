#pragma once
// mapkit: what points carry beyond their names — number texts (packed
// digits or a label), point-properties records of the label subfile with
// their presence masks and blocks, information records of the RGN subfile
// (bit streams behind a size-class byte that the extended-point reader
// skips alike), the own records of points on roads, and the phone-template
// table.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapkit/MapKitObjects.h"

namespace mapkit {

// --- number texts -------------------------------------------------------------------

// Characters of "0123456789-", two a byte (first x 11 + second), bit 7 on
// the first and on the last byte; a trailing odd character is paired with
// "-", and a text of one byte's worth gets a "--" byte more.
Bytes PackedNumber(const std::string& text);
// A label's reference as a number text: bits 16-23 first (bit 7 clear),
// then bits 0-15.
Bytes NumberLabel(std::uint32_t label);
// The same in a bit stream: 8 bits (bit 7 clear, bits 16-21 of the label in
// bits 0-5), then 16 bits; packed digits byte by byte.
void PutNumberLabel(LsbBits& bits, std::uint32_t label);
void PutPackedNumber(LsbBits& bits, const std::string& text);

// --- point-properties records --------------------------------------------------------

struct ExitField {
  std::uint32_t label = 0;
  bool flag = false;
  std::uint32_t highway = 0;
  std::optional<std::uint32_t> services{};  // bit 23 of the field
};

// Field widths in bytes, by the LBL table counts.
struct PropertyWidths {
  int city = 1, postal = 1, highway = 1, services = 1, trailing = 1;
};

// The fields that are given are written, in the order of the properties
// flags; the presence mask, when given, follows the label (with its bit 23).
struct PointProperties {
  std::uint32_t label = 0;
  std::optional<std::uint32_t> presence{};
  std::optional<Bytes> number{};
  std::optional<std::uint32_t> street{};  // 24 bits
  std::optional<std::uint32_t> city{}, postal{};
  std::optional<Bytes> phone{};
  std::optional<ExitField> exit{};
  std::optional<Bytes> attached{};   // header and data: AttachedBlock
  std::optional<Bytes> extras{};     // the block after its size
  std::optional<Bytes> second{};     // the block after its size
  std::optional<std::uint32_t> further{};
  std::optional<std::uint32_t> trailing{};
};
Bytes PointPropertiesRecord(const PointProperties& p, const PropertyWidths& widths = {});
// A presence mask of 7 bits a byte, bit 7 on the last; `bytes` at least.
Bytes PresenceMask(std::uint32_t mask, int bytes = 1);
// Header bytes (bits 0-3 length, 4-6 flags, bit 7 on the last) and data.
Bytes AttachedBlock(const Bytes& data, std::uint32_t flags);

// --- RGN information records --------------------------------------------------------

// h, then the body. With an optional part: h = 0xF0 (| bit 0) and the
// body's size as a variable-length number. Without: h = 0x80 | length, the
// body padded with a zero byte when the length's bit 0 does not match
// `labelFollows`; bodies of more than 31 bytes take the sized form.
Bytes RgnInfoRecord(const Bytes& body, bool labelFollows, bool optionalPart);

// The fields of an RGN information record in the order they are read.
struct RgnInfo {
  std::optional<std::uint32_t> labelSkip{};  // 22 bits (none: the record follows the label)
  std::optional<std::string> number{};       // packed digits
  std::optional<std::uint32_t> numberLabel{};
  std::optional<std::uint32_t> street{};
  std::optional<std::uint32_t> city{};       // stored value (the city number - 1)
  int cityBits = 0;
  std::optional<std::uint32_t> postal{};
  int postalBits = 0;
  std::optional<std::string> phone{};
};
// The body bits of the fields; more bits (the optional part) follow.
LsbBits RgnInfoBits(const RgnInfo& info);

// A phone-template record: the label in its first 22 bits.
Bytes PhoneTemplateTable(const std::vector<std::uint32_t>& labels, int recordSize = 3);

// --- points on roads ---------------------------------------------------------------------

// The bits after a compact point's label: flag bit, side (when the block
// gives side code 3), name (with block bit 21), the house-number field (an
// offset of 4, 8, 12 or 16 bits, or a label), extra label (with block bit
// 22), phone.
struct RoadPoi {
  bool flag = false;
  std::optional<std::uint8_t> side{};
  std::optional<std::uint8_t> name{};
  int numberBits = 4;  // 4, 8, 12, 16; 22 a label
  std::uint32_t number = 0;
  std::optional<std::optional<std::uint32_t>> extraLabel{};  // written with block bit 22
  std::optional<std::string> phone{};
};
LsbBits RoadPoiBits(const RoadPoi& poi);

}  // namespace mapkit
