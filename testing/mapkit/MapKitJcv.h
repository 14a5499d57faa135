#pragma once
// Writes junction-view subfiles: the header, the index of maps (entries
// sorted by map id), each map's bit-packed road items (sorted by road) and
// the roads' record lists. A record list is written as given: its header
// byte(s) and records.

#include <cstdint>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct JcvRoad {
  std::uint32_t road = 0;
  Bytes records;  // the list header and the records
};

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
