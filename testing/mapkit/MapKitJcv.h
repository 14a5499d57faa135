#pragma once
// Writes junction-view subfiles: the header, the index of maps (entries
// sorted by map id), each map's bit-packed road items (sorted by road) and
// the roads' record lists. A record list is written as given: its header
// byte(s) and records.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct JcvRoad {
  std::uint32_t road = 0;
  Bytes records;  // the list header and the records
};

// A record of a road's list; the writer sets the last-record bit on the
// list's last record.
struct JcvRecord {
  std::uint8_t kindBits = 0;  // bit 0: two positions follow
  std::uint8_t elementCount = 0, furtherCount = 0;
  std::uint32_t node = 0;
  bool direction = false;
  std::uint32_t position[2] = {};  // written divided by 16
  std::uint32_t elementBits = 0;   // the element list's length in bits
  std::uint64_t elements = 0;      // its bits, least significant first
  // Or the list as fields (value, bit width) in order, which then give the
  // length and the bits.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> elementFields;
  std::uint32_t padBytes = 0;      // more record bytes than its fields need
  std::optional<std::uint32_t> size;  // a size other than the record's
};

// A road's record list: its header (records present, flag word bytes) and
// the records.
Bytes WriteJcvRecords(const std::vector<JcvRecord>& records, std::uint8_t flagBytes = 2);

struct JcvMap {
  std::uint32_t mapId = 0;
  std::uint32_t baseRoad = 0;
  std::uint8_t roadBitsCode = 3;  // road value width = code + 9 bits
  std::vector<JcvRoad> roads;
};

struct Jcv {
  std::string type = "KORVEX JCV";
  std::uint16_t version = 1;
  std::uint16_t headerLength = 94;  // the written header length field
  std::uint8_t ident[12] = {};
  std::uint8_t listHeaderBytes = 1;
  std::uint32_t dataOffset = 0, dataCount = 0;
  std::uint8_t dataShift = 0;
  std::vector<JcvMap> maps;
};

Bytes WriteJcv(const Jcv& jcv);

}  // namespace mapkit
