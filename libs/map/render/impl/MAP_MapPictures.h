#pragma once
// The map pictures compiled into the library (drawn by
// tools/gen_map_pictures.py): made known to the resource lookup once.

#include <memory>

#include "gdi/GDI_DibSection.h"

namespace map::impl {

void RegisterMapPictures();
// A "PNG" picture of the library; a missing one raises gdi::ImageLoadFailed_t.
std::unique_ptr<gdi::DibSection_t> LoadMapPicture(int resourceId);

}  // namespace map::impl
