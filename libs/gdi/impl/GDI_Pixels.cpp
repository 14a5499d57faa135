/*
 * Copies pixels between straight-alpha images and premultiplied cairo surfaces, row by row because
 * a surface's stride is in bytes and may exceed the row's pixels. Direct access to the pixels is
 * bracketed by cairo's flush before and, after writing, its dirty mark.
 */
#include "gdi/impl/GDI_Pixels.h"

#include <cstring>

#include "glo/GLO_Exception.h"

namespace gdi::impl {

cairo_surface_t* CreateSurfaceFromDib(const DibSection_t& image) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight());
  // A surface in error state has no pixels to fill and is returned as it is, for the caller to
  // check and destroy.
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) CopyDibToSurface(image, surface);
  return surface;
}

void CopyDibToSurface(const DibSection_t& image, cairo_surface_t* surface) {
  glo::Assert(cairo_image_surface_get_width(surface) == image.GetWidth() &&
                  cairo_image_surface_get_height(surface) == image.GetHeight(),
              __FILE__, __LINE__);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // An image without pixels leaves the surface's content alone.
  if (!image.HasPixels()) return;
  for (int y = 0; y < image.GetHeight(); ++y) {
    const std::uint32_t* src = image.GetRow(y);
    auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    for (int x = 0; x < image.GetWidth(); ++x) dst[x] = Premultiply(src[x]);
  }
  // Without this cairo could go on using content it cached before the direct write.
  cairo_surface_mark_dirty(surface);
}

void CopySurfaceToDib(cairo_surface_t* surface, DibSection_t& image) {
  glo::Assert(cairo_image_surface_get_width(surface) == image.GetWidth() &&
                  cairo_image_surface_get_height(surface) == image.GetHeight(),
              __FILE__, __LINE__);
  if (!image.HasPixels()) return;
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.GetHeight(); ++y) {
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    std::uint32_t* dst = image.GetRow(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      // For example, 0x01C80000 premultiplies to 0x01010000, which would come back as 0x01FF0000;
      // the comparison keeps the 0xC8.
      if (src[x] != Premultiply(dst[x])) dst[x] = Unpremultiply(src[x]);
    }
  }
}

}  // namespace gdi::impl
