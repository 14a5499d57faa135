// Opens the bytes as an image and reads it through the maps databases: the
// image's own and, for each map it names, the database of that map as a
// card would hold it. A damaged image (BadStream_t) and an image without
// maps (MapException_t) are the only failures allowed.
#include <cstdint>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "glo/GLO_Char.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapsDatabaseCard.h"
#include "mpl/MPL_MapsDatabaseImage.h"
#include "win/WIN_Locale.h"

namespace {

void ReadEveryFile(const mpl::MapsDatabaseIntf_t& db) {
  std::vector<char> buffer(4096);
  for (const std::wstring& name : db.ListFiles()) {
    if (!db.HasFile(name)) continue;
    const glo::SmartPtr_t<fil::FileIntf_t> file = db.OpenFile(name);
    while (file->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size())) != 0) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const glo::SmartPtr_t<dsk::Disk_t> disk(
        new dsk::Disk_t(new dsk::MemoryMedia_t(L"fuzz.img", std::vector<std::uint8_t>(data, data + size), true), 8));
    const mpl::MapsDatabaseImage_t image(disk);
    image.UsesCombinedFile();
    image.ListSearchIndexes();
    image.ListSortTables();
    ReadEveryFile(image);
    const std::vector<std::wstring> maps = image.ListMapFiles();
    for (std::size_t i = 0; i < maps.size() && i < 4; ++i) {
      const mpl::MapsDatabaseCard_t card(disk, glo::ToUpper(maps[i], win::kLocaleUserDefault));
      card.ListSearchIndexes();
      ReadEveryFile(card);
      card.ListMapFiles();
    }
  } catch (const dsk::BadStream_t&) {
  } catch (const mpl::MapException_t&) {
  }
  return 0;
}
