#pragma once
// What the tiles of a product are drawn from, as one number: the program's
// build and the product's files. A tile is named by it besides its cell
// (it is part of the tile descriptor's identity and of the tile file's
// name), so a product changed or replaced under the same product number,
// or a rebuilt program, never shows the tiles drawn from the old one; their
// files are left to the disk cache's own eviction.
//
// The program: its version, revision and build time, and its executable
// file. The product: its number, name and version, and every file of its
// folder (two levels down, for the bundle folders), its basemap and type
// file: each one's path, size, modification and change times and file
// number. Contents are not read: a product's images may be gigabytes, and
// a file written anew has a new change time whatever else it keeps.

#include <cstdint>

namespace tdb {
class Product_t;
}

namespace map {

// Worked out once a run for each product (by number, folder and the
// product directory it came from) and never 0.
std::uint64_t GetTileSource(const tdb::Product_t& product);

// The parts, worked out anew on every call.
std::uint64_t ComputeProgramSource();
std::uint64_t ComputeProductSource(const tdb::Product_t& product);

}  // namespace map
