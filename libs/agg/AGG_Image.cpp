/*
 * Sets up views that point into existing pixels, so those pixels must outlive the view.
 */
#include "agg/AGG_Image.h"

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"

namespace agg {

Image_t::Image_t(const gdi::DibSection_t& image)
    : m_first(reinterpret_cast<const std::uint8_t*>(image.GetPixels())),
      m_width(image.GetWidth()),
      m_height(image.GetHeight()),
      m_stride(image.GetWidth() * 4) {}

Image_t::Image_t(const std::uint8_t* bits, int width, int height, int stride, unsigned pixelFormat)
    : m_width(width), m_height(height), m_stride(stride) {
  glo::Assert(pixelFormat == kFormat32bppArgb, "AGG_Image", 48);
  // With stride -40 and height 3, the first row is bits + 80, the highest of the three.
  m_first = stride < 0 && bits && height > 0 ? bits - std::ptrdiff_t(stride) * (height - 1) : bits;
}

Image_t::Image_t(const gdi::DibSection_t& image, int x, int y, int width, int height)
    : m_width(width), m_height(height), m_stride(image.GetWidth() * 4) {
  // The sums are made in 64 bits, since x + width could overflow an int.
  glo::Assert(x >= 0 && y >= 0 && width >= 0 && height >= 0 &&
                  (long long)x + width <= image.GetWidth() &&
                  (long long)y + height <= image.GetHeight(),
              __FILE__, __LINE__);
  // A block without area gets a null pointer, which IsEmpty reports.
  m_first = image.HasPixels() && width > 0 && height > 0
                ? reinterpret_cast<const std::uint8_t*>(image.GetRow(y) + x)
                : nullptr;
}

}  // namespace agg
