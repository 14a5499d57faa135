#pragma once
// The swatches of the display colours as one strip of 16 by 16 pixel
// images, built without a display; the program's colour image list is cut
// from it (VD_ColorImageList.h).

#include <cstdint>
#include <map>

#include "gdi/GDI_DibSection.h"
#include "vdb/records/VDB_Color.h"

namespace vd {

inline constexpr int kColorSwatchSize = 16;

// Image n (the table's n-th entry, in value order) is a one-pixel frame in
// the colour of "Transparent" (17) around 14 by 14 pixels of the entry's
// colour; a pixel holds blue, green, red and 0. glo::OutOfRange_t when the
// table lacks colour 17.
gdi::DibSection_t BuildColorStrip(const std::map<std::int32_t, vdb::ColorEntry_t>& table);

}  // namespace vd
