#pragma once
// mapkit: a whole traffic subfile ("KORVEX TRF") from a description: labels
// with languages and two-string labels, point locations with their map info
// blocks (with and without map indexes), roads with their extensions and
// areas, in the three header-flag forms. It follows the file layout alone
// and is the ground truth of the trimmer's tests.
//
// References name records by their 0-based number in the country's table;
// label references name an entry of `Traffic::labels`. A location's info
// record lies in the group of one map of the map table: the given one, else
// the smallest map id of its map info records, else the table's first map.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct TrafficLabelText {
  std::string text;
  std::optional<std::string> second;  // a two-string label
};

struct TrafficLabelRef {
  std::uint32_t label = 0;  // into Traffic::labels
  std::uint8_t language = 0;
};

// Absent when it has no entry.
struct TrafficLabelList {
  std::uint8_t code = 0;  // language width code: 2 x code bits a language
  std::vector<TrafficLabelRef> entries;
};

struct TrafficMapInfo {
  std::uint32_t mapId = 0;
  std::uint8_t direction = 0;
  std::uint32_t linkId = 0, asegStart = 0, asegEnd = 0;
  std::array<std::uint32_t, 4> box{};
};

struct TrafficLocation {
  std::uint16_t id = 0;
  std::uint32_t x = 0, y = 0;
  std::optional<std::uint32_t> area, road, first, second;
  TrafficLabelList labels;
  std::vector<TrafficMapInfo> maps;  // empty: no map info block
  std::uint8_t asegWidth = 4, boxWidth = 6;  // bits, 1-32
  bool explicitMapIndexes = false;  // also when the group gives the map
  std::optional<std::uint32_t> group;
  std::optional<std::uint32_t> mapInfoSize;  // bytes, over the computed (header flag bit 1 files)
  std::optional<std::uint8_t> sizeCode;      // as written, over the right one
};

struct TrafficRoad {
  std::uint16_t id = 0;
  std::optional<std::uint32_t> firstRoad, secondRoad, location;
  TrafficLabelList main, second, third;
  bool extension = false;
  std::optional<std::uint32_t> parent;  // in the extension
  TrafficLabelList extension1, extension2;
  std::optional<std::uint32_t> extendedFlags;  // in the extension (road flags bit 7)
};

struct TrafficArea {
  std::uint16_t id = 0;
  std::array<std::uint32_t, 4> corners{};  // NEC latitude, longitude, SEC latitude, longitude
  TrafficLabelList labels;
  std::optional<std::uint32_t> parent;
};

struct TrafficCountry {
  std::uint8_t extendedCode = 0, table = 0, code = 0;  // 8, 6 and 4 bits
  std::uint8_t coordinateWidth = 24;                   // 1-32
  std::array<std::int32_t, 4> box{};                   // 32-bit coordinates; the top bits are stored
  std::vector<TrafficLocation> locations;
  std::vector<TrafficRoad> roads;
  std::vector<TrafficArea> areas;
  // Info offset widths in bytes of the three tables; 0: what the offsets need.
  std::array<std::uint8_t, 3> infoOffsetWidths{};
};

struct Traffic {
  std::uint16_t headerLength = 73;
  Date date{};
  std::uint8_t boxWidth = 24;     // bits of a country's bounding-box values
  std::uint8_t linkIdWidth = 12;  // bits of a map info record's link id
  std::uint32_t flags = 3;        // header flags
  std::vector<std::uint32_t> mapIds;  // the map table, in order
  std::vector<TrafficLabelText> labels;
  std::vector<TrafficCountry> countries;
};

Bytes WriteTraffic(const Traffic& traffic);

// The group a location's info record is written in.
std::uint32_t TrafficGroupOf(const Traffic& traffic, const TrafficLocation& location);

// A generated product's worth of traffic: `countries` countries, each with
// `locationsPerMap` point locations on every map of `mapIds` (some on two
// neighbouring maps) whose offset references run to their neighbours (now
// and then to a far one), roads and areas that link them, shared labels in
// several languages. The same arguments give the same description.
Traffic GenerateTraffic(const std::vector<std::uint32_t>& mapIds, std::uint32_t locationsPerMap, int countries = 2,
                        std::uint32_t seed = 1);

}  // namespace mapkit
