#pragma once
// The in-memory raster image of the program: 32-bit pixels 0xAARRGGBB (bytes
// blue, green, red, alpha), rows top-down, no padding, straight alpha. Pixel
// (x, y) is at index y * width + x.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "glo/GLO_SmartPtr.h"

namespace gdi {

// Largest pixel buffer we make: images from files declare their own size, and
// a huge declaration must end in a clear error, not in an allocation.
inline constexpr std::size_t kMaxImageBytes = std::size_t(256) << 20;

// width * height * 4 with checked arithmetic: false (and 0) when a dimension
// is negative or the product overflows or exceeds kMaxImageBytes.
bool CheckedImageBytes(long long width, long long height, std::size_t& bytes);

// Gives a pixel buffer back: large ones (mapped pages of their own) to a free
// list shared by all threads (see the source), others and adopted ones (no
// element count) to the heap.
struct PixelBufferDeleter_t {
  std::size_t elements = 0;
  void operator()(std::uint32_t* pixels) const noexcept;
};

// Unmaps the large pixel buffers waiting for reuse, when a burst of drawing is
// over and the memory is better back with the system.
void ReleaseSparePixelBuffers() noexcept;
// What those buffers hold (0 under the address checker, which pools nothing).
std::size_t GetSparePixelBufferBytes() noexcept;

// Shared by reference count (glo::SmartPtr_t) where several holders need one
// image; also used as a plain value.
class DibSection_t : public glo::RefCounter_t {
 public:
  DibSection_t() = default;  // empty: no pixels
  // All pixels 0 (transparent black). A size that is negative or beyond
  // kMaxImageBytes, or memory that cannot be had, raises ResourcesUnavailable_t.
  DibSection_t(int width, int height);
  // Decodes an image file; a file that yields no image raises RenderFailed_t.
  explicit DibSection_t(const std::wstring& path);
  DibSection_t(const DibSection_t& other);
  DibSection_t& operator=(const DibSection_t& other);
  DibSection_t(DibSection_t&& other) noexcept;
  DibSection_t& operator=(DibSection_t&& other) noexcept;
  ~DibSection_t() noexcept override;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetPixelCount() const { return m_width * m_height; }
  bool HasPixels() const { return m_pixels != nullptr; }
  std::uint32_t* GetPixels() { return m_pixels.get(); }
  const std::uint32_t* GetPixels() const { return m_pixels.get(); }
  std::uint32_t* GetRow(int y) { return m_pixels.get() + std::size_t(y) * std::size_t(m_width); }
  const std::uint32_t* GetRow(int y) const {
    return m_pixels.get() + std::size_t(y) * std::size_t(m_width);
  }
  // Checked access (glo::Assert_t outside the image).
  std::uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t value);

  // Every pixel becomes the value.
  void Fill(std::uint32_t value);
  // Every pixel equal to `from` becomes `to`.
  void ReplaceColour(std::uint32_t from, std::uint32_t to);
  // Copies the width x height block of `source` at (sourceX, sourceY) to
  // (destX, destY). Both blocks must lie inside their images (glo::Assert_t).
  void CopyRect(int destX, int destY, int width, int height, const DibSection_t& source,
                int sourceX, int sourceY);

  // Takes over a decoded pixel buffer of width * height pixels.
  static DibSection_t Adopt(int width, int height, std::unique_ptr<std::uint32_t[]> pixels);

 private:
  int m_width = 0;
  int m_height = 0;
  std::unique_ptr<std::uint32_t[], PixelBufferDeleter_t> m_pixels;
};

// Alpha becomes 255 minus alpha; the colour bytes stay.
void InvertAlpha(std::uint32_t* pixels, std::size_t count);

}  // namespace gdi
