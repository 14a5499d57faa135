#pragma once
// Writes raster overlay files on its own (it shares no code with libs/jnx):
// magic, unit id, metadata with levels, tiles with their images. Texts are
// u16 byte counts and UTF-8; boxes a presence byte and four i32 edges.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"

namespace mapkit {

struct JnxBox {
  std::int32_t north, east, south, west;
};

struct JnxLevel {
  std::string text1, text2, text3;
  std::uint32_t number = 0;
};

struct JnxTile {
  std::int64_t value = 0;
  std::int32_t order = 0;
  std::uint16_t width = 0, height = 0;
  std::string text;
  std::optional<JnxBox> box;
  std::string imageName;
  Bytes image;
};

struct Jnx {
  std::optional<std::uint32_t> unitId;
  std::string text1, text2, text3;
  std::uint16_t number = 0;
  std::optional<JnxBox> bounds;
  std::vector<JnxLevel> levels;
  std::vector<JnxTile> tiles;
};

Bytes JnxBytes(const Jnx& jnx);

}  // namespace mapkit
