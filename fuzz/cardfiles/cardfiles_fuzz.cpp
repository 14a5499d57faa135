// The first byte chooses the reader: even reads the bytes as a ".card" file,
// odd as a family's map index file. Either reads or refuses; anything else
// (a crash, a read past the bytes, an allocation for a count the bytes
// cannot hold) is a fault.
#include <cstdint>
#include <vector>

#include "bin/BIN_memstream.h"
#include "mpl/MPL_CardProduct.h"
#include "mpl/MPL_MapIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bin::imemstream s(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    mpl::CardProduct_t card;
    if (card.Read(s, L"/basemap/")) {
      for (const auto& [mapId, name] : card.GetMapNames()) (void)card.GetMapName(mapId);
    }
  } else {
    std::vector<mpl::MapIndexEntry_t> entries;
    if (mpl::MapIndex_t::ReadEntries(s, entries)) {
      const mpl::MapIndex_t index(1, std::move(entries));
      for (const mpl::MapIndexEntry_t& e : index) (void)index.FindByMapId(e.mapId);
    }
  }
  return 0;
}
