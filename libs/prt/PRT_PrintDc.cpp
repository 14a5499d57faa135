#include "prt/PRT_PrintDc.h"

#include <cairo.h>

#include <cmath>

#include "gdi/GDI_GdiPlusRenderer.h"

namespace prt {

namespace {

gdi::Color_t ToArgb(ColorRef_t colour) {
  const std::uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return gdi::Color_t(0xFF000000u | (r << 16) | (g << 8) | b);
}

constexpr gdi::Color_t kInk = 0xFF000000u;

}  // namespace

PrintDc_t::PrintDc_t(cairo_t* context, int width, int height, int dpi)
    : m_context(context),
      m_width(width),
      m_height(height),
      m_dpi(dpi),
      m_renderer(std::make_unique<gdi::GdiPlusRenderer_t>(context)) {
  m_font = gdi::GetDefaultFont();
  m_renderer->SetFont(m_font);
  m_renderer->SetSolidPen(kInk, 1);
}

PrintDc_t::~PrintDc_t() = default;

LOGFONTW PrintDc_t::SelectFont(const LOGFONTW& font) {
  const LOGFONTW previous = m_font;
  m_font = font;
  m_renderer->SetFont(m_font);
  return previous;
}

TextExtent_t PrintDc_t::GetTextExtent(const std::wstring& text) {
  if (text.empty()) {
    // The height of the font's line, as the platform gives for an empty text.
    const gdi::Size_t line = m_renderer->MeasureText(L" ");
    return {0, static_cast<int>(std::lround(line.height))};
  }
  // One line, as the platform measures it: line ends do not break it.
  std::wstring line = text;
  for (wchar_t& c : line) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  const gdi::Size_t size = m_renderer->MeasureText(line);
  // The renderer leaves a sixth of an em at each end, as the platform's
  // string format does; a device context measures the text alone.
  const double em = m_font.lfHeight < 0 ? -double(m_font.lfHeight) : 0.0;
  const double width = std::max(0.0, double(size.width) - em / 3.0);
  return {static_cast<int>(std::lround(width)), static_cast<int>(std::lround(size.height))};
}

unsigned PrintDc_t::SetTextAlign(unsigned align) {
  const unsigned previous = m_align;
  m_align = align;
  return previous;
}

int PrintDc_t::AlignedLeft(int x, int width) const {
  if ((m_align & kTaCenter) == kTaCenter) return x - width / 2;
  if ((m_align & kTaRight) == kTaRight) return x - width;
  return x;
}

void PrintDc_t::TextOut(int x, int y, const std::wstring& text) {
  if (text.empty()) return;
  const TextExtent_t extent = GetTextExtent(text);
  const double em = m_font.lfHeight < 0 ? -double(m_font.lfHeight) : 0.0;
  m_renderer->SetSolidBrush(kInk);
  // The renderer's text box starts its padding before the text.
  m_renderer->DrawText(gdi::Point_t(float(AlignedLeft(x, extent.cx) - em / 6.0), float(y)), text, false);
  m_renderer->Flush();
}

void PrintDc_t::ExtTextOutOpaqueClipped(int x, int y, const IntRect_t& rect, const std::wstring& text) {
  const gdi::Rect_t box(float(rect.left), float(rect.top), float(rect.right - rect.left),
                        float(rect.bottom - rect.top));
  m_renderer->SaveState();
  m_renderer->SetClipRect(box);
  m_renderer->SetSolidBrush(ToArgb(m_background));
  m_renderer->FillRectangle(box);
  TextOut(x, y, text);
  m_renderer->RestoreState();
  m_renderer->Flush();
}

void PrintDc_t::Line(int x1, int y1, int x2, int y2) {
  m_renderer->SetSolidPen(kInk, 1);
  m_renderer->DrawLine(gdi::Point_t(float(x1), float(y1)), gdi::Point_t(float(x2), float(y2)));
  m_renderer->Flush();
}

LOGFONTW CreatePrintFont(const PrintDc_t& dc, LOGFONTW font, int points) {
  // MulDiv rounds half away from zero.
  const long long product = static_cast<long long>(points) * dc.GetLogPixelsY();
  const long long height = product >= 0 ? (product + 36) / 72 : -((-product + 36) / 72);
  font.lfHeight = -static_cast<std::int32_t>(height);
  return font;
}

}  // namespace prt
