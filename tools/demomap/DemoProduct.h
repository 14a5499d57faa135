#pragma once
// The demo map product: a world basemap from the coarse shorelines and
// detail maps of 20-degree tiles from the intermediate ones, each its own
// image, with the product file that lists them.
//
// Basemap (map 71000000, "basemap.img"): one subdivision per coarse bin in
// level 1 (14 bits) and level 0 (16 bits), each with the bin's background
// area (type 75), sea (Ocean 0x28) and lakes (Lake 0x3C), shorelines (0x15),
// international borders (0x1E) and, for every detail map of the bin, its
// definition area (type 74) labelled with the map id in decimal.
// Detail maps (72000000 + tile number, "<id>.img"): the 16 intermediate bins
// of the tile as subdivisions of one drawn level (22 bits),
// with the same kinds of objects but the definition areas. Tiles of open
// sea only get no detail map. Tile numbers count 20-degree tiles row by row
// from the north, columns eastward from 0 degrees.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GshhgFile.h"

namespace demomap {

constexpr std::uint32_t kBasemapId = 71000000;
constexpr std::uint32_t kFirstDetailId = 72000000;
constexpr std::uint32_t kProductKey = (1000u << 16) | 1u;
constexpr const char* kProductName = "World Coastlines (Demo)";

struct DemoInput_t {
  GshhgFile_t coarse, intermediate, coarseBorders, intermediateBorders;
};
// Reads the four files of the package folder.
DemoInput_t ReadDemoInput(const std::string& folder);

// An object as written, in map units (2^31 = 180 degrees).
struct DemoObject_t {
  std::uint16_t type;
  std::uint32_t labelOffset;  // 0: no label
  std::vector<std::pair<std::int32_t, std::int32_t>> points;  // (lat, lon) as given, before the level's rounding
};

struct DemoMap_t {
  std::uint32_t id;
  std::string fileName;
  std::int32_t north, east, south, west;
  std::vector<DemoObject_t> areas, lines;  // of level 0
  std::string labelBytes;                  // the label section: texts after a NUL
  std::string image;                       // the container's bytes
  std::vector<std::pair<std::string, std::uint32_t>> subfiles;
};

struct Demo_t {
  DemoMap_t basemap;
  std::vector<DemoMap_t> details;
  std::string productFile;
  // Where each detail map lies: its definition area in the basemap.
  std::map<std::uint32_t, std::string> labels;  // map id -> label text
};

Demo_t BuildDemo(const DemoInput_t& input);
// Writes the images and "product.prd" into the folder (created when missing).
void WriteDemo(const Demo_t& demo, const std::string& folder);

// Degrees (-180 .. 180) to map units; 180 becomes the greatest value.
std::int32_t LatitudeUnits(double degrees);
std::int32_t LongitudeUnits(double degrees);

}  // namespace demomap
