/*
 * Turns document colour ids into opaque ARGB words, taking the line colour from the document's
 * colour table and the contrast colour from the id alone.
 */
#include "ogl/impl/OGL_Color.h"

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Color.h"

namespace ogl {

std::uint32_t GetLineColor(std::int32_t colour) {
  const vdb::Color_t::Rgb_t rgb = vdb::Color_t::GetRgb(colour);
  // Red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
  return 0xFF000000u | (std::uint32_t(rgb.red) << 16) | (std::uint32_t(rgb.green) << 8) | rgb.blue;
}

std::uint32_t GetContrastColor(std::int32_t colour) {
  if (colour < 0 || colour > kThinColour) throw glo::Assert_t("OGL_Color", __LINE__);
  // Tested first, or id 0 would fall into the grey range below.
  if (colour == 0 || colour == 9 || colour == 17) return kOpaqueWhite;
  if (colour <= 7) return 0xFFE0E0E0u;
  return kOpaqueBlack;
}

}  // namespace ogl
