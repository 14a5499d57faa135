// Reads the bytes as a tile file. The descriptor the reader is asked for is
// the one the bytes begin with, so that the fuzzer reaches the layers,
// labels and grid behind it: a tile or a failed stream, never a read beyond
// the data or an allocation the data cannot fill.
#include <cstdint>

#include "bin/BIN_memstream.h"
#include "map/MAP_Tile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  map::TileDescriptor_t requested;
  {
    bin::imemstream head(data, size);
    requested.Read(head);
  }
  bin::imemstream in(data, size);
  map::TilePtr_t tile(new map::Tile_t(nullptr));
  tile->Read(in, requested);
  if (!in.fail() && tile->HasLineLayer()) tile->Compose();
  return 0;
}
