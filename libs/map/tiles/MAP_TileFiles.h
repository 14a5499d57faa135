#pragma once
// Where tiles outlive the program run: the tile-cache folder and the name of
// each tile's file, which holds the whole identity of its tile.

#include <string>

#include "map/tiles/MAP_TileDescriptor.h"

namespace map {

// The per-user data folder of the program + "TileCache/"; made (with any
// missing parents) when first asked for.
const std::wstring& GetTileCacheFolder();
// ".tile".
const std::wstring& GetTileFileSuffix();

// The folder, then product (8 digits), level, detail, north, south, east,
// west, column, row, "d" or "b" and display mode, in lower-case hexadecimal
// (negative numbers as their 32 bits) separated by blanks, then ".tile".
std::wstring MakeTileFileName(const TileDescriptor_t& descriptor);
// The same in a given folder (ending in "/").
std::wstring MakeTileFileName(const std::wstring& folder, const TileDescriptor_t& descriptor);

// The descriptor a file name stands for, of no size. A name that does not
// hold the eleven fields, or whose edges are no box, raises glo::Exception_t
// "Invalid tile filename: " and the file's name.
TileDescriptor_t ParseTileFileName(const std::wstring& path);

}  // namespace map
