#pragma once
// The printer's drawing surface as the print jobs use it: a cairo context
// whose user space is the printer's device units (600 per inch for a PDF
// file: Letter is 5100 x 6600), with the text calls of a device context.
// Text is measured and drawn through the cairo renderer (Pango) in the
// selected font; a text position is its top edge, at the left, the right
// or the centre of the text by the text alignment.

#include <cstdint>
#include <memory>
#include <string>

#include "gdi/GDI_Types.h"
#include "gdi/pc/GDI_LogFont.h"

typedef struct _cairo cairo_t;

namespace gdi {
class GdiPlusRenderer_t;
}

namespace prt {

// Text alignments.
inline constexpr unsigned kTaLeft = 0;
inline constexpr unsigned kTaRight = 2;
inline constexpr unsigned kTaCenter = 6;

// A COLORREF (0x00BBGGRR; 0x02 in the top byte: palette-relative, the same
// colour here).
using ColorRef_t = std::uint32_t;
inline constexpr ColorRef_t kPaletteWhite = 0x02FFFFFF;

struct TextExtent_t {
  int cx = 0;
  int cy = 0;
};

struct IntRect_t {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class PrintDc_t {
 public:
  // The context stays the caller's; width and height are the page's size
  // in device units, dpi its resolution.
  PrintDc_t(cairo_t* context, int width, int height, int dpi);
  virtual ~PrintDc_t();
  PrintDc_t(const PrintDc_t&) = delete;
  PrintDc_t& operator=(const PrintDc_t&) = delete;

  int GetHorzRes() const { return m_width; }
  int GetVertRes() const { return m_height; }
  int GetLogPixelsY() const { return m_dpi; }
  cairo_t* GetContext() const { return m_context; }

  // The previous font.
  virtual LOGFONTW SelectFont(const LOGFONTW& font);
  const LOGFONTW& GetFont() const { return m_font; }
  virtual TextExtent_t GetTextExtent(const std::wstring& text);

  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const { return m_align; }
  void SetBkColor(ColorRef_t colour) { m_background = colour; }
  ColorRef_t GetBkColor() const { return m_background; }

  // In the current font, black, the background left as it is.
  virtual void TextOut(int x, int y, const std::wstring& text);
  // The rectangle filled with the background colour and the text clipped
  // to it.
  virtual void ExtTextOutOpaqueClipped(int x, int y, const IntRect_t& rect, const std::wstring& text);
  // A line in the current pen (black, one unit wide).
  virtual void Line(int x1, int y1, int x2, int y2);

  // The left edge of a text of that width at x by the alignment.
  int AlignedLeft(int x, int width) const;

 private:
  cairo_t* m_context;
  int m_width;
  int m_height;
  int m_dpi;
  LOGFONTW m_font{};
  unsigned m_align = kTaLeft;
  ColorRef_t m_background = 0x00FFFFFF;
  std::unique_ptr<gdi::GdiPlusRenderer_t> m_renderer;
};

// A font of that size in points for the printer: the description with its
// character height -points x LOGPIXELSY / 72, rounded as MulDiv does.
LOGFONTW CreatePrintFont(const PrintDc_t& dc, LOGFONTW font, int points);

}  // namespace prt
