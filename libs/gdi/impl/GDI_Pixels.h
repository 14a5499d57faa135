#pragma once
// Between our straight-alpha images and cairo's premultiplied ARGB32 surfaces.

#include <cstdint>

#include <cairo.h>

#include "gdi/GDI_DibSection.h"

namespace gdi::impl {

inline std::uint32_t Premultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

inline std::uint32_t Unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto div = [a](std::uint32_t c) {
    const std::uint32_t v = (c * 255 + a / 2) / a;
    return v > 255 ? 255u : v;
  };
  return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

// A new premultiplied surface holding the image; a surface in error state
// (check cairo_surface_status) when it cannot be made.
cairo_surface_t* CreateSurfaceFromDib(const DibSection_t& image);
// Copies the image into a surface of the same size.
void CopyDibToSurface(const DibSection_t& image, cairo_surface_t* surface);
// Writes the surface back into the image. A pixel whose premultiplied value
// still equals the image's own premultiplied pixel was not drawn on and keeps
// its exact straight value (premultiplying loses precision at low alpha).
void CopySurfaceToDib(cairo_surface_t* surface, DibSection_t& image);

}  // namespace gdi::impl
