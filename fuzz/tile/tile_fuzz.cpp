// Reads the bytes as a tile file. The descriptor the reader is asked for is
// the one the bytes begin with, so that the fuzzer reaches the layers,
// labels and grid behind it: a tile or a failed stream, never a read beyond
// the data or an allocation the data cannot fill.
#include <cstdint>
#include <memory>

#include "bin/BIN_memstream.h"
#include "gdi/GDI_Layer.h"
#include "map/tiles/MAP_Tile.h"

namespace {

class FuzzLayerFactory : public gdi::LayerFactoryIntf_t {
 public:
  std::unique_ptr<gdi::LayerIntf_t> CreateLayer(const gdi::Size_t& size) override {
    return std::make_unique<gdi::Layer_t>(size, 1);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  map::TileDescriptor_t requested;
  {
    bin::imemstream head(data, size);
    requested.Read(head);
  }
  FuzzLayerFactory factory;
  bin::imemstream in(data, size);
  map::TilePtr_t tile(new map::Tile_t(&factory));
  tile->Read(in, requested);
  // A tile that reads back is drawn as the assembler would draw it.
  if (!in.fail()) tile->GetImage();
  return 0;
}
