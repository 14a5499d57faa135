#pragma once
// A non-owning view of 32-bit BGRA pixels (straight alpha) as the
// anti-aliased renderer draws them: first row, width, height and the byte
// distance between rows (negative for bottom-up pixel memory).

#include <cstdint>

namespace gdi {
class DibSection_t;
}

namespace agg {

class Image_t {
 public:
  // The whole image.
  explicit Image_t(const gdi::DibSection_t& image);
  // Pixels of width x height with `stride` bytes between rows; with a
  // negative stride `bits` is the lowest address and the first row is at
  // bits - stride * (height - 1). Only 32 bpp ARGB (format 0x26200A) is
  // drawn; any other format raises glo::Assert_t.
  Image_t(const std::uint8_t* bits, int width, int height, int stride,
          unsigned pixelFormat = kFormat32bppArgb);
  // Block (x, y, width, height) of the image, which must lie inside it
  // (glo::Assert_t).
  Image_t(const gdi::DibSection_t& image, int x, int y, int width, int height);

  static constexpr unsigned kFormat32bppArgb = 0x26200A;

  const std::uint8_t* GetFirstRow() const { return m_first; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetStride() const { return m_stride; }
  bool IsEmpty() const { return m_first == nullptr || m_width <= 0 || m_height <= 0; }

 private:
  const std::uint8_t* m_first = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
};

}  // namespace agg
