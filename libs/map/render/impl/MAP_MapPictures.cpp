#include "map/render/impl/MAP_MapPictures.h"

#include <map>
#include <mutex>

#include "gdi/GDI_ImageCodec.h"
#include "vdres/CustomResources_mappictures.h"

namespace map::impl {

void RegisterMapPictures() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_mappictures);
}

// Every map renderer makes its own pen and brush caches, so without this
// each tile would decode the same few compiled-in pictures again. They are
// decoded once per process (the set is fixed and small) and handed out as
// copies; a picture that fails to load is not kept and fails again.
std::unique_ptr<gdi::DibSection_t> LoadMapPicture(int resourceId) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<gdi::DibSection_t>> decoded;
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto found = decoded.find(resourceId); found != decoded.end())
      return std::make_unique<gdi::DibSection_t>(*found->second);
  }
  RegisterMapPictures();
  std::unique_ptr<gdi::DibSection_t> image = gdi::LoadResourceImage(resourceId, L"PNG");
  const std::lock_guard<std::mutex> guard(lock);
  const auto [kept, added] = decoded.emplace(resourceId, std::make_unique<gdi::DibSection_t>(*image));
  (void)kept, (void)added;
  return image;
}

}  // namespace map::impl
