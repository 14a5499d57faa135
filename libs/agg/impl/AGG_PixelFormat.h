#pragma once
// The canvas pixel format of the anti-aliased renderer: 32-bit BGRA with
// straight (not premultiplied) alpha, as the program's images hold it.
//
// For a source colour of alpha a and coverage c: the effective alpha is a at
// full coverage, else (a (c + 1)) >> 8; alpha 0 leaves the pixel, alpha 255
// replaces it, otherwise each colour channel becomes (α (S - D) + 256 D) >> 8
// and the alpha α + A - ((A α + 255) >> 8). Colour spans (images, texture and
// hatch brushes, image pens) replace a fully transparent destination pixel
// with the source colour at alpha α instead of blending with it; solid
// colours blend with whatever is there.
//
// With a clip mask (one byte per pixel) every coverage c becomes
// (m c + 255) >> 8, m the mask byte of that pixel.

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>
#include <cstring>

namespace agg::impl {

class PixelFormat_t {
 public:
  typedef rgba8 color_type;
  typedef rgba8::value_type value_type;
  typedef rgba8::calc_type calc_type;
  typedef rendering_buffer::row_data row_data;
  typedef order_bgra order_type;
  enum { pix_width = 4, num_components = 4 };

  explicit PixelFormat_t(rendering_buffer& rb) : m_rb(&rb) {}

  // The clip mask (width x height bytes) or nullptr.
  void SetMask(const std::uint8_t* mask) { m_mask = mask; }

  unsigned width() const { return m_rb->width(); }
  unsigned height() const { return m_rb->height(); }
  int stride() const { return m_rb->stride(); }
  int8u* row_ptr(int y) { return m_rb->row_ptr(y); }
  const int8u* row_ptr(int y) const { return m_rb->row_ptr(y); }

  color_type pixel(int x, int y) const {
    const int8u* p = m_rb->row_ptr(y) + x * 4;
    return color_type(p[2], p[1], p[0], p[3]);
  }

  void copy_pixel(int x, int y, const color_type& c) { Put(x, y, c); }
  void blend_pixel(int x, int y, const color_type& c, int8u cover) {
    Blend(x, y, c, Masked(x, y, cover), false);
  }
  void copy_hline(int x, int y, unsigned len, const color_type& c) {
    for (unsigned i = 0; i < len; ++i) Put(x + int(i), y, c);
  }
  void copy_vline(int x, int y, unsigned len, const color_type& c) {
    for (unsigned i = 0; i < len; ++i) Put(x, y + int(i), c);
  }
  void blend_hline(int x, int y, unsigned len, const color_type& c, int8u cover) {
    if (c.a == 0 || len == 0) return;
    int8u* p = m_rb->row_ptr(y) + std::ptrdiff_t(x) * 4;
    if (!m_mask) {
      if (cover == 255 && c.a == 255) {
        // Opaque: every pixel becomes the colour.
        const int8u px[4] = {c.b, c.g, c.r, 255};
        for (unsigned i = 0; i < len; ++i) std::memcpy(p + std::size_t(i) * 4, px, 4);
        return;
      }
      for (unsigned i = 0; i < len; ++i, p += 4) BlendAt(p, c, cover, false);
      return;
    }
    const std::uint8_t* m = MaskAt(x, y);
    for (unsigned i = 0; i < len; ++i, p += 4) BlendAt(p, c, MaskCover(m[i], cover), false);
  }
  void blend_vline(int x, int y, unsigned len, const color_type& c, int8u cover) {
    if (c.a == 0) return;
    for (unsigned i = 0; i < len; ++i) Blend(x, y + int(i), c, Masked(x, y + int(i), cover), false);
  }
  // The outline renderer and the scanline fills draw through these two; a
  // row (or column) is walked by pointer rather than pixel by pixel, and an
  // opaque colour at full cover is one store.
  void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const int8u* covers) {
    if (c.a == 0) return;
    int8u* p = m_rb->row_ptr(y) + std::ptrdiff_t(x) * 4;
    if (!m_mask) {
      if (c.a == 255) {
        const int8u px[4] = {c.b, c.g, c.r, 255};
        for (unsigned i = 0; i < len; ++i, p += 4) {
          if (covers[i] == 255) std::memcpy(p, px, 4);
          else BlendAt(p, c, covers[i], false);
        }
        return;
      }
      for (unsigned i = 0; i < len; ++i, p += 4) BlendAt(p, c, covers[i], false);
      return;
    }
    const std::uint8_t* m = MaskAt(x, y);
    for (unsigned i = 0; i < len; ++i, p += 4) BlendAt(p, c, MaskCover(m[i], covers[i]), false);
  }
  void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const int8u* covers) {
    if (c.a == 0) return;
    const std::ptrdiff_t stride = m_rb->stride();
    int8u* p = m_rb->row_ptr(y) + std::ptrdiff_t(x) * 4;
    if (!m_mask) {
      if (c.a == 255) {
        const int8u px[4] = {c.b, c.g, c.r, 255};
        for (unsigned i = 0; i < len; ++i, p += stride) {
          if (covers[i] == 255) std::memcpy(p, px, 4);
          else BlendAt(p, c, covers[i], false);
        }
        return;
      }
      for (unsigned i = 0; i < len; ++i, p += stride) BlendAt(p, c, covers[i], false);
      return;
    }
    const std::uint8_t* m = MaskAt(x, y);
    const std::size_t w = width();
    for (unsigned i = 0; i < len; ++i, p += stride, m += w) BlendAt(p, c, MaskCover(*m, covers[i]), false);
  }
  void copy_color_hspan(int x, int y, unsigned len, const color_type* colors) {
    for (unsigned i = 0; i < len; ++i) Blend(x + int(i), y, colors[i], Masked(x + int(i), y, 255), true);
  }
  void copy_color_vspan(int x, int y, unsigned len, const color_type* colors) {
    for (unsigned i = 0; i < len; ++i) Blend(x, y + int(i), colors[i], Masked(x, y + int(i), 255), true);
  }
  void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const int8u* covers,
                         int8u cover) {
    for (unsigned i = 0; i < len; ++i) {
      Blend(x + int(i), y, colors[i], Masked(x + int(i), y, covers ? covers[i] : cover), true);
    }
  }
  void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const int8u* covers,
                         int8u cover) {
    for (unsigned i = 0; i < len; ++i) {
      Blend(x, y + int(i), colors[i], Masked(x, y + int(i), covers ? covers[i] : cover), true);
    }
  }

  // The pixel rule itself (public for the unscaled image copy).
  void Blend(int x, int y, const color_type& c, unsigned cover, bool span) {
    BlendAt(m_rb->row_ptr(y) + std::ptrdiff_t(x) * 4, c, cover, span);
  }

  // Inlined into every span loop: as a call it costs as much as the rule.
  [[gnu::always_inline]] static inline void BlendAt(int8u* p, const color_type& c, unsigned cover, bool span) {
    if (cover == 0) return;
    const unsigned alpha = cover == 255 ? c.a : (unsigned(c.a) * (cover + 1)) >> 8;
    if (alpha == 0) return;
    if (alpha == 255 || (span && p[3] == 0)) {
      p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = int8u(alpha);
      return;
    }
    const int a = int(alpha);
    p[0] = int8u((a * (int(c.b) - int(p[0])) + int(p[0]) * 256) >> 8);
    p[1] = int8u((a * (int(c.g) - int(p[1])) + int(p[1]) * 256) >> 8);
    p[2] = int8u((a * (int(c.r) - int(p[2])) + int(p[2]) * 256) >> 8);
    const unsigned d = p[3];
    p[3] = int8u(alpha + d - ((d * alpha + 255) >> 8));
  }

  static unsigned MaskCover(unsigned m, unsigned cover) { return (m * cover + 255) >> 8; }
  const std::uint8_t* MaskAt(int x, int y) const { return m_mask + std::size_t(y) * width() + unsigned(x); }

  unsigned Masked(int x, int y, unsigned cover) const {
    if (!m_mask) return cover;
    return MaskCover(*MaskAt(x, y), cover);
  }

 private:
  void Put(int x, int y, const color_type& c) {
    if (m_mask) {
      Blend(x, y, c, Masked(x, y, 255), false);
      return;
    }
    int8u* p = m_rb->row_ptr(y) + x * 4;
    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
  }

  rendering_buffer* m_rb;
  const std::uint8_t* m_mask = nullptr;
};

}  // namespace agg::impl
