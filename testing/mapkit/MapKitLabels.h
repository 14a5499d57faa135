#pragma once
// mapkit: label texts and the LBL tables around them — label encoders for
// every encoding (6-bit with its three character sets, 7-bit, 8-bit,
// prefix-coded), word dictionaries and tagged text records, sort file
// records (characters, expansions, contractions), and the place, highway,
// map-record, postal-code and exit-service records.
//
// Like the rest of mapkit these writers follow the file layouts alone and
// share nothing with the engine that reads them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitObjects.h"

namespace mapkit {

// --- label texts -----------------------------------------------------------------

// 6-bit codes of the text (shift codes 27 and 28 before characters of the
// second and third sets), then the top bits of an end code, padded with
// ones: the text ends where a reader first sees them.
Bytes SixBitLabel(const std::string& text);
// The 6-bit codes as given, packed the same way (for texts no set holds).
Bytes SixBitCodes(const std::vector<int>& codes);
Bytes SevenBitLabel(const std::string& text);  // bit 7 on the last character
Bytes EightBitLabel(const std::string& text);  // the bytes and a zero
// The bytes and a zero symbol in a code table's codes, padded with zeros.
Bytes CodedLabel(const std::string& text, const Encoder& encoder);

// Label data built label by label: each label starts at a multiple of
// 2^shift (padding with zeros) and its reference is its offset >> shift.
class LabelData {
 public:
  explicit LabelData(std::uint8_t shift = 0) : m_shift(shift) { m_bytes = Bytes(std::size_t{1} << shift, '\0'); }
  std::uint32_t Add(const Bytes& label);
  const Bytes& bytes() const { return m_bytes; }

 private:
  std::uint8_t m_shift;
  Bytes m_bytes;
};

// Word dictionary: 256 entries of `recordSize` bytes (0 a literal byte).
Bytes WordDictionary(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& words, int recordSize);
// A tagged text record: its size, `headerBytes` header bytes (the first
// given, the others zero) and the tokens (raw bytes, or coded with a zero
// symbol when an encoder is given).
Bytes TaggedRecord(const std::vector<std::uint8_t>& tokens, int headerBytes, std::uint8_t header,
                   const Encoder* encoder = nullptr);
// Token table entries of three bytes, padded to the record size.
Bytes TokenTable(const std::vector<std::uint32_t>& entries, int recordSize = 3);

// --- sort files --------------------------------------------------------------------

// Weights packed from bit 0 up with the widths, into `bytes` bytes.
Bytes SortElement(const std::vector<std::uint32_t>& weights, const std::vector<int>& widths, int bytes);
// A character record: flags, the contraction reference (when given, in
// `refBytes` bytes), the element; padded to `size`.
Bytes SortRecord(std::uint8_t flags, const Bytes& element, int size, std::optional<std::uint32_t> contraction = {},
                 int refBytes = 1);
// A contraction entry: header, sequence, elements.
Bytes ContractionEntry(const std::string& sequence, const std::vector<Bytes>& elements);

// --- place tables and the other LBL records ------------------------------------------

// The reference takes `referenceBytes` bytes (0: no field), stored plus 1.
Bytes CountryRecord(std::uint32_t label, int group, std::optional<std::uint8_t> language,
                    std::optional<std::uint32_t> reference, int referenceBytes);
Bytes RegionRecord(std::uint16_t country, std::uint32_t label, int group, std::optional<std::uint8_t> language);
struct CityRecordSpec {
  std::optional<std::uint32_t> label{};  // none: given by a point
  std::uint16_t subdivision = 0;
  std::uint16_t point = 0;               // up to 12 bits
  bool extendedPoint = false;
  std::uint16_t place = 0;               // region, or country with `country`
  bool country = false;
  std::optional<std::uint16_t> extension{};  // language, group bits, group position (extension word)
};
Bytes CityRecord(const CityRecordSpec& c);
Bytes HighwayRecord(std::uint32_t label, std::uint32_t first);
Bytes PostalCodeRecord(std::uint32_t label);

// A postal point record, most significant bit first: the flag, the element
// count - 1 and every delta coded with the encoder (of the code table the
// section's flags name), the postal-code index - 1 in the width of the
// map's postal-code count, the suffixes as 6-bit codes, padding, element
// 0's coordinates (24 bits of multiples of 256) and the signs of the deltas.
struct PostalPointSpec {
  bool flag = false;
  std::uint32_t postalIndex = 1;      // 1-based
  std::vector<std::string> suffixes;  // one a element, each of the section's suffix length
  std::int32_t a = 0, b = 0;          // element 0
  int signA = 0, signB = 0;           // +1 or -1: the deltas carry no sign bits; 0: each nonzero one does
  std::vector<std::pair<std::int32_t, std::int32_t>> deltas;  // of elements 1 on, multiples of 256
};
Bytes PostalPointRecord(const PostalPointSpec& p, std::uint32_t postalCount, const Encoder& encoder);
Bytes ExitServiceRecord(std::uint32_t label, bool last, std::uint8_t code, std::uint8_t serviceClass,
                        std::optional<std::uint8_t> extra);
struct MapRecordSpec {
  std::uint8_t value2 = 0, code = 0;
  std::uint32_t label1 = 0, label2 = 0;
  std::int32_t values[6] = {};
  std::uint8_t byte25 = 0;
  std::uint32_t value29 = 0, value32 = 0;
  std::uint16_t years[3] = {}, months[3] = {};
  std::uint8_t day = 0, byte42 = 0;
  std::uint32_t value43 = 0;
};
Bytes MapRecord(const MapRecordSpec& m, int size = 46);

}  // namespace mapkit
