/*
 * Loads map pictures from the program's PNG resources, registering the resource table on the first
 * load and only once, even when several threads ask together.
 */
#include "map/impl/MAP_MapPictures.h"

#include <mutex>

#include "gdi/GDI_ImageCodec.h"
#include "vdres/CustomResources_mappictures.h"

namespace map::impl {

void RegisterMapPictures() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_mappictures);
}

std::unique_ptr<gdi::DibSection_t> LoadMapPicture(int resourceId) {
  RegisterMapPictures();
  return gdi::LoadResourceImage(resourceId, L"PNG");
}

}  // namespace map::impl
