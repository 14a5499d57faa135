#pragma once
// A printer surface for the tests: a Letter page at 600 units per inch on a
// cairo recording surface, with every text and line call recorded.

#include <cairo.h>

#include <string>
#include <vector>

#include "prt/PRT_PrintDc.h"

namespace prttest {

struct TextCall_t {
  int x, y;
  unsigned align;
  std::wstring text;
  int fontHeight;
  int fontWeight;
  bool opaque;
  prt::IntRect_t rect;
  prt::ColorRef_t background;
};

struct LineCall_t {
  int x1, y1, x2, y2;
};

class Surface_t {
 public:
  Surface_t() : m_surface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)), m_cr(cairo_create(m_surface)) {
    cairo_scale(m_cr, 72.0 / 600, 72.0 / 600);
  }
  ~Surface_t() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  Surface_t(const Surface_t&) = delete;
  Surface_t& operator=(const Surface_t&) = delete;
  cairo_t* Get() const { return m_cr; }

 private:
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
};

// The surface comes first, so it exists before the device context uses it.
class RecordingDc_t : private Surface_t, public prt::PrintDc_t {
 public:
  explicit RecordingDc_t(int width = 5100, int height = 6600) : prt::PrintDc_t(Surface_t::Get(), width, height, 600) {}

  void TextOut(int x, int y, const std::wstring& text) override {
    if (!m_inOpaque) texts.push_back({x, y, GetTextAlign(), text, GetFont().lfHeight, GetFont().lfWeight, false, {}, 0});
    prt::PrintDc_t::TextOut(x, y, text);
  }
  void ExtTextOutOpaqueClipped(int x, int y, const prt::IntRect_t& rect, const std::wstring& text) override {
    texts.push_back({x, y, GetTextAlign(), text, GetFont().lfHeight, GetFont().lfWeight, true, rect, GetBkColor()});
    m_inOpaque = true;
    prt::PrintDc_t::ExtTextOutOpaqueClipped(x, y, rect, text);
    m_inOpaque = false;
  }
  void Line(int x1, int y1, int x2, int y2) override {
    lines.push_back({x1, y1, x2, y2});
    prt::PrintDc_t::Line(x1, y1, x2, y2);
  }

  std::vector<TextCall_t> texts;
  std::vector<LineCall_t> lines;

 private:
  // The opaque call draws its text through TextOut: only the outer call counts.
  bool m_inOpaque = false;
};

}  // namespace prttest
