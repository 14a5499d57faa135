#include "gdi/GDI_DibSection.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"

namespace gdi {
namespace {

std::unique_ptr<std::uint32_t[]> AllocatePixels(int width, int height) {
  std::size_t bytes = 0;
  if (!CheckedImageBytes(width, height, bytes)) {
    throw ResourcesUnavailable_t(__FILE__, __LINE__, width, height);
  }
  // Value-initialised: a new image is transparent black, never stale memory.
  std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[bytes / 4 + 1]());
  if (!pixels) throw ResourcesUnavailable_t(__FILE__, __LINE__, width, height);
  return pixels;
}

}  // namespace

bool CheckedImageBytes(long long width, long long height, std::size_t& bytes) {
  bytes = 0;
  if (width < 0 || height < 0) return false;
  unsigned long long product = 0;
  if (__builtin_mul_overflow(static_cast<unsigned long long>(width),
                             static_cast<unsigned long long>(height), &product)) {
    return false;
  }
  if (__builtin_mul_overflow(product, 4ull, &product)) return false;
  if (product > kMaxImageBytes) return false;
  bytes = static_cast<std::size_t>(product);
  return true;
}

DibSection_t::DibSection_t(int width, int height)
    : m_width(width), m_height(height), m_pixels(AllocatePixels(width, height)) {}

DibSection_t::DibSection_t(const std::wstring& path) {
  auto image = LoadImageFile(path);
  if (!image) throw RenderFailed_t(__FILE__, __LINE__);
  *this = std::move(*image);
}

DibSection_t::DibSection_t(const DibSection_t& other)
    : glo::RefCounter_t(), m_width(other.m_width), m_height(other.m_height) {
  if (other.m_pixels) {
    m_pixels = AllocatePixels(m_width, m_height);
    std::memcpy(m_pixels.get(), other.m_pixels.get(), std::size_t(GetPixelCount()) * 4);
  }
}

DibSection_t& DibSection_t::operator=(const DibSection_t& other) {
  if (this != &other) {
    DibSection_t copy(other);
    *this = std::move(copy);
  }
  return *this;
}

DibSection_t::DibSection_t(DibSection_t&& other) noexcept
    : glo::RefCounter_t(), m_width(other.m_width), m_height(other.m_height), m_pixels(std::move(other.m_pixels)) {
  other.m_width = other.m_height = 0;
}

DibSection_t& DibSection_t::operator=(DibSection_t&& other) noexcept {
  if (this != &other) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixels = std::move(other.m_pixels);
    other.m_width = other.m_height = 0;
  }
  return *this;
}

DibSection_t::~DibSection_t() noexcept = default;

DibSection_t DibSection_t::Adopt(int width, int height, std::unique_ptr<std::uint32_t[]> pixels) {
  std::size_t bytes = 0;
  glo::Assert(pixels != nullptr && CheckedImageBytes(width, height, bytes), __FILE__, __LINE__);
  DibSection_t dib;
  dib.m_width = width;
  dib.m_height = height;
  dib.m_pixels = std::move(pixels);
  return dib;
}

std::uint32_t DibSection_t::GetPixel(int x, int y) const {
  glo::Assert(m_pixels && x >= 0 && y >= 0 && x < m_width && y < m_height, __FILE__, __LINE__);
  return m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

void DibSection_t::SetPixel(int x, int y, std::uint32_t value) {
  glo::Assert(m_pixels && x >= 0 && y >= 0 && x < m_width && y < m_height, __FILE__, __LINE__);
  m_pixels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)] = value;
}

void DibSection_t::Fill(std::uint32_t value) {
  glo::Assert(m_pixels != nullptr, __FILE__, __LINE__);
  std::fill_n(m_pixels.get(), GetPixelCount(), value);
}

void DibSection_t::ReplaceColour(std::uint32_t from, std::uint32_t to) {
  glo::Assert(m_pixels != nullptr, __FILE__, __LINE__);
  std::replace(m_pixels.get(), m_pixels.get() + GetPixelCount(), from, to);
}

void DibSection_t::CopyRect(int destX, int destY, int width, int height,
                            const DibSection_t& source, int sourceX, int sourceY) {
  glo::Assert(m_pixels && source.m_pixels, __FILE__, __LINE__);
  // Whole blocks inside both images: a block that ran off the right edge would
  // otherwise wrap into the next row and copy the wrong pixels.
  auto inside = [](long long x, long long y, long long w, long long h, const DibSection_t& d) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= d.m_width && y + h <= d.m_height;
  };
  glo::Assert(inside(destX, destY, width, height, *this), __FILE__, __LINE__);
  glo::Assert(inside(sourceX, sourceY, width, height, source), __FILE__, __LINE__);
  if (width == 0) return;
  if (&source == this && sourceY < destY) {
    for (int row = height - 1; row >= 0; --row) {
      std::memmove(GetRow(destY + row) + destX, source.GetRow(sourceY + row) + sourceX,
                   std::size_t(width) * 4);
    }
  } else {
    for (int row = 0; row < height; ++row) {
      std::memmove(GetRow(destY + row) + destX, source.GetRow(sourceY + row) + sourceX,
                   std::size_t(width) * 4);
    }
  }
}

void InvertAlpha(std::uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] ^= 0xFF000000u;
}

}  // namespace gdi
