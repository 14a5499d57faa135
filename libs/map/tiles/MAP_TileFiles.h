#pragma once
// Where tiles outlive the program run: the tile-cache folder and the name of
// each tile's file, which holds the whole identity of its tile, what it was
// drawn from included. A file drawn from another build or another state of
// its product is never asked for again and goes as the disk cache evicts
// it; one named without the source (an older program's) does not parse and
// goes at the start-up scan.

#include <string>

#include "map/tiles/MAP_TileDescriptor.h"

namespace map {

// The per-user data folder of the program + "TileCache/"; made (with any
// missing parents) when first asked for.
const std::wstring& GetTileCacheFolder();
// ".tile".
const std::wstring& GetTileFileSuffix();

// The folder, then product (8 digits), level, detail, north, south, east,
// west, column, row, "d" or "b", display mode and source (16 digits), in
// lower-case hexadecimal (negative numbers as their 32 bits) separated by
// blanks, then ".tile".
std::wstring MakeTileFileName(const TileDescriptor_t& descriptor);
// The same in a given folder (ending in "/").
std::wstring MakeTileFileName(const std::wstring& folder, const TileDescriptor_t& descriptor);

// The descriptor a file name stands for, of no size. A name that does not
// hold the twelve fields, or whose edges are no box, raises glo::Exception_t
// "Invalid tile filename: " and the file's name.
TileDescriptor_t ParseTileFileName(const std::wstring& path);

}  // namespace map
