#pragma once
// mapkit: the traffic subfile (TRF), draw-type images of a TYP data section
// with their type index, long text records, the two streams of a point's
// linked records, and the Japanese address tables.
//
// Like the rest of mapkit these writers follow the file layouts alone and
// share nothing with the engine that reads them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapkit/MapKitObjects.h"

namespace mapkit {

// --- traffic subfile -------------------------------------------------------------

struct TrfCountry {
  std::uint8_t codeA = 0, codeB = 0, codeC = 0;
  std::uint8_t countD = 1;  // 1-32
  std::array<std::uint32_t, 4> edges{};  // as stored (width bits each)
  std::array<std::uint32_t, 3> references{};
  std::array<std::uint16_t, 3> recordSizes{};  // of the three tables
  std::uint8_t recordByte = 0;
  std::array<std::uint32_t, 3> extra{};
};

struct Trf {
  std::uint16_t headerLength = 73;
  std::string type = "KORVEX TRF";
  std::uint16_t format = 1;
  Date date{};
  std::uint8_t coordinateWidth = 24;
  std::uint8_t byte22 = 0;
  std::uint32_t dataBase = 0, dataEnd = 0;
  std::uint32_t word31 = 0, word35 = 0, word41 = 0, word69 = 0;
  std::uint16_t word39 = 0;
  std::uint32_t extraLimit = 0;
  std::vector<TrfCountry> countries;
  std::optional<std::uint16_t> recordSize{};  // default: the longest record
  Bytes second;
  std::uint16_t secondRecordSize = 0;
  std::vector<Field> fields{};  // raw header fields, written last
};
// Header, country section, second section.
Bytes WriteTrf(const Trf& trf);
// One country record as the header's widths make it.
Bytes TrfCountryRecord(const TrfCountry& c, std::uint8_t width, std::uint32_t dataEnd, std::uint32_t extraLimit);

// The common header of a stand-alone file: length, ten-character type,
// format word and the 7-byte date, at the start of `out`.
void PutCommonHeader(Bytes& out, std::uint16_t headerLength, const std::string& type, std::uint16_t format,
                     const Date& date);

// --- draw-type images -------------------------------------------------------------

struct TypImagePart {
  int mode = 0;                        // 0 24-bit, 1 24-bit and transparent, 2 28-bit, 3 32-bit
  std::vector<std::uint32_t> palette;  // stored colours (transparent entry not included)
  Bytes bitmap;                        // palette indexes, rows padded to bytes
  // Without a palette: the transparent colour (mode 1) and one colour per pixel.
  std::uint32_t transparent = 0;
  std::vector<std::uint32_t> pixels;
};

struct TypImage {
  std::uint8_t flags = 1;  // bit 0 day, bit 1 night colours (both: a night bitmap)
  std::uint8_t width = 0, height = 0;
  TypImagePart day, night;
};
Bytes TypImageRecord(const TypImage& image);
// The variant count byte, then per variant its size and its record.
Bytes TypTypeRecord(const std::vector<Bytes>& variants);
// Sorted (key, offset) records of 8 bytes.
Bytes TypIndex(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries);

// --- long texts ------------------------------------------------------------------

struct LongTextPart {
  std::string text;
  bool coded = false;
  std::uint8_t encoding = 1;  // for coded parts
  int lengthWidth = 2;        // bytes of the decoded length
  std::optional<std::uint8_t> table{};
  std::uint8_t low = 0;       // low byte of the header
};
// Head byte, part count (countWidth bytes), parts. Coded parts use the
// encoder and end with padding to a byte.
Bytes LongTextRecord(const std::vector<LongTextPart>& parts, int countWidth = 1, const Encoder* encoder = nullptr,
                     std::optional<std::uint32_t> partCount = {});

// --- linked records -------------------------------------------------------------

struct LinkedRecord {
  std::uint32_t lat = 0, lon = 0;  // 24 and 23 bits as stored
  bool flagBit = false;            // bit 23 of the longitude field
  std::uint32_t label = 0;
  std::uint8_t labelKind = 0;
  // Second stream.
  std::uint16_t attributes = 0;    // 9 bits with labels, else bits 7-8
  std::optional<std::int16_t> number{};
  Bytes skipped{};                 // bytes after a size (attribute bit 8)
  std::uint32_t latBits = 0, lonBits = 0;  // precision bits
  std::vector<std::uint32_t> sublist{};    // 32-bit entries (attribute bit 6)
};
// The first stream then the second (with its leading size) from the same
// bit offset; `offset` bits of padding come first.
Bytes LinkedStreams(const std::vector<LinkedRecord>& records, bool labels, bool second, int precision,
                    int offset = 0, std::uint32_t secondSize = 1);

// --- Japanese address tables ------------------------------------------------------

struct JpnRecord {
  std::uint32_t label = 0;
  bool shared = false;
  std::optional<std::uint32_t> second{};
  std::uint32_t child = 0;
  std::uint32_t companion = 0;
};
// Records of a prefecture or city table with w-byte child and m-byte
// companion fields, padded to the record size.
Bytes JpnTable(const std::vector<JpnRecord>& records, int w, int m, int recordSize);
struct HousingArea {
  std::optional<std::uint32_t> label{}, second{};
  std::optional<std::int32_t> lat{}, lon{};  // map units
};
Bytes HousingAreaRecord(const HousingArea& h, int recordSize);
// Values of b bits, most significant first.
Bytes SortedList(const std::vector<std::uint32_t>& values, int bits);

}  // namespace mapkit
