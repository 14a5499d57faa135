#pragma once
// mapkit: the TYP file of a product family (custom draw types): header,
// area, line and point elements, icons and symbol images, labels in several
// languages and the draw order.
//
// Layout: the header (u16 length, ten-character type, u16 version, 7-byte
// date, u16 code page at 21, then seven u32 offset/length pairs at 23: data,
// labels, draw order, the area, line, point and symbol indexes), then the
// label section, the draw order, the data section and the four indexes.
// Indexes are sorted 8-byte records (u32 key, u32 offset in the data
// section); elements are keyed by (type << 8) | (subtype & 0x1F), symbols by
// their number. Elements: area 160 bytes (label, day and night colour pairs,
// flags, subtype, type, 128 pattern bytes, 8 zero bytes), line 156 bytes
// (label, colours, pattern height, subtype, type, 128 pattern bytes, 4 zero
// bytes), point 32 bytes (type, subtype, 0, label, colour count, day and
// night bits per pixel, width, height, size of the image record that
// follows, 12 zero bytes). A label is a text count and per text a language
// byte, a length byte and the text. A draw-order group is a u16 count and
// entries of a u16 type and a u32 mask.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRecords.h"

namespace mapkit {

struct TypArea {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::int32_t label = -1;  // a reference into the label section
  std::uint32_t day[2] = {}, night[2] = {};
  std::uint8_t flags = 0;
  Bytes pattern{};  // up to 128 bytes, 4 a row
};

struct TypLine {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::int32_t label = -1;
  std::uint32_t day[2] = {}, night[2] = {};
  std::uint8_t patternHeight = 0;
  Bytes pattern{};
};

struct TypPoint {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::int32_t label = -1;
  std::optional<TypImage> icon{};
  // What the element states about its icon; by default the icon's own.
  std::optional<std::uint32_t> colourCount{};
  std::optional<std::uint8_t> dayBpp{}, nightBpp{}, width{}, height{};
};

struct TypLabel {
  std::vector<std::pair<std::uint8_t, std::string>> texts;  // language code, text
};

struct TypSymbol {
  std::uint32_t index = 0;
  std::vector<TypImage> variants;
};

struct Typ {
  std::uint16_t headerLength = 79;
  std::string type = "KORVEX TYP";
  std::uint16_t version = 1;
  Date date;
  std::uint16_t codePage = 1252;
  std::vector<TypLabel> labels;
  std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>> drawOrder;
  std::vector<TypArea> areas;
  std::vector<TypLine> lines;
  std::vector<TypPoint> points;
  std::vector<TypSymbol> symbols;
};

// The reference of every label: its offset in the label section.
std::vector<std::int32_t> TypLabelReferences(const std::vector<TypLabel>& labels);
// Bits per pixel and entry count (the transparent one included) of an
// image part as an element states them: palette images index every entry
// with 1, 2, 4 or 8 bits; an image of colours per pixel has no palette and
// as many bits as its colour depth.
std::uint8_t TypPartBitsPerPixel(const TypImagePart& part);
std::uint32_t TypPartEntries(const TypImagePart& part);

Bytes TypAreaRecord(const TypArea& area);
Bytes TypLineRecord(const TypLine& line);
// The element and its image record.
Bytes TypPointRecord(const TypPoint& point);
Bytes TypLabelRecord(const TypLabel& label);
Bytes TypDrawOrder(const std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>>& groups);
Bytes WriteTyp(const Typ& typ);

}  // namespace mapkit
