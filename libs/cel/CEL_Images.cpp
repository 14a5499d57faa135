/*
 * Loads a PNG picture from the program's resources, registering the resource set once before the
 * first load, even with concurrent callers.
 */
#include "cel/CEL_Images.h"

#include <mutex>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "vdres/CustomResources_celestial.h"

namespace cel {

std::unique_ptr<gdi::DibSection_t> LoadCelestialImage(int resourceId) {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_celestial);
  return gdi::LoadResourceImage(resourceId, L"PNG");
}

}  // namespace cel
