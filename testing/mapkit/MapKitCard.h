#pragma once
// Writes the files that describe card products and product families on
// their own (no code shared with libs/mpl): the ".card" file of a card
// product and the "Midx" map index file of a family.
//
// .card, integers little-endian, strings UTF-8 with a closing NUL:
//   u16 version, family record, product record, string card name,
//   u32 n x (u32 map id, area)                      definition areas
//   u32 n x (u32 map id, u32 m x (u8 resolution, u32 k x area))  background
//   u32 n x area                                    area list
//   u32 n x (u32 map id, string name)               map names
//   string basemap image path, u32 medium kind
// area: u16 type, u8 subtype, u32 two references, i32 north, east, south,
// west, u32 p x (i32 lat, i32 lon).
// Midx: "Midx", u16 field, u32 entry size, u32 entry count, then the entries
// (u32 map id, product key, region id, padded with zeros to the entry size).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct CardArea {
  std::uint16_t type = 0x4B;
  std::uint8_t subtype = 0;
  std::uint32_t first = 0, second = 0;
  std::int32_t north = 0, east = 0, south = 0, west = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> points;  // (lat, lon)
};

struct CardFile {
  std::uint16_t version = 12;
  Bytes family;   // the family record's bytes (prodkit::FamilyBytes)
  Bytes product;  // the product record's bytes (prodkit::ProductBytes)
  std::string cardName = "Card";
  std::vector<std::pair<std::uint32_t, CardArea>> definitionAreas;
  std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::uint8_t, std::vector<CardArea>>>>> backgroundAreas;
  std::vector<CardArea> areaList;
  std::vector<std::pair<std::uint32_t, std::string>> mapNames;
  std::string basemapImage;
  std::uint32_t mediumKind = 1;
};

Bytes CardFileBytes(const CardFile& card);

struct MapIndexEntry {
  std::uint32_t mapId, productKey, regionId;
};

struct MapIndexFile {
  std::uint16_t field = 1;
  std::uint32_t entrySize = 12;
  std::optional<std::uint32_t> count;  // the number of entries when not given
  std::vector<MapIndexEntry> entries;
  std::string magic = "Midx";
};

Bytes MapIndexBytes(const MapIndexFile& index);

}  // namespace mapkit
