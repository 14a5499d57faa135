#pragma once
// Rubber-band feedback over a window: a rectangle frame, a line and a
// growing polyline. GTK 3 has no inverting raster operations, so figures are
// kept in an overlay: the window paints its back buffer, then each shown
// figure, inverting the pixels under it in our code. Draw toggles whether a
// figure is shown (so the erase-move-draw sequences of XOR drawing work), a
// shown figure stays across repaints, and each toggle repaints only the
// figure's own area. The compositor works on DIB sections without a display.

#include <wx/gdicmn.h>

#include <array>
#include <compare>
#include <functional>
#include <map>
#include <vector>

namespace gdi {
class DibSection_t;
}

namespace afx {

// The pixels of a figure: row spans [x0, x1) on row y, sorted, no pixel
// twice.
struct PixelSpan_t {
  int y, x0, x1;
  friend auto operator<=>(const PixelSpan_t&, const PixelSpan_t&) = default;
};
using PixelSpans_t = std::vector<PixelSpan_t>;

// The four strips of a frame of thickness t just outside the rectangle from
// anchor to corner, each covering one corner square, as rectangles of
// positive size (empty ones left out).
std::vector<wxRect> GetMarqueeStrips(const wxRealPoint& anchor, const wxRealPoint& corner, int thickness);
// The point inside the client area shrunk by the margin on every side.
wxRealPoint ClampToClient(const wxRealPoint& point, const wxSize& client, int margin);
// The pixels of rectangles, of a line of a pen width, of a polyline.
PixelSpans_t SpansOfRects(const std::vector<wxRect>& rects);
PixelSpans_t SpansOfPolyline(const std::vector<wxPoint>& points, int penWidth);

class MarqueeOverlay_t {
 public:
  // Repaints the window's area (client coordinates).
  explicit MarqueeOverlay_t(std::function<void(const wxRect&)> repaint) : m_repaint(std::move(repaint)) {}

  // Shows the figure with these pixels, or hides it when shown; the area
  // it covers is repainted. Returns the figure's id (0: a new one).
  int Toggle(int id, const PixelSpans_t& pixels);
  bool IsShown(int id) const { return m_figures.count(id) != 0; }
  // Hides the figure when shown.
  void Remove(int id);
  std::size_t GetShownCount() const { return m_figures.size(); }

  // out = back with every pixel of each shown figure inverted (colour
  // bits; alpha kept). Sizes must match.
  void Compose(const gdi::DibSection_t& back, gdi::DibSection_t& out) const;

  // While its window paints, the figures a tool takes down and puts back
  // are part of that paint and ask for no repaint of their own: otherwise
  // each paint would ask for the next one. A figure that did not come back
  // as it was repaints its old and new areas once the scope ends.
  class PaintScope_t {
   public:
    explicit PaintScope_t(MarqueeOverlay_t& overlay);
    ~PaintScope_t();
    PaintScope_t(const PaintScope_t&) = delete;
    PaintScope_t& operator=(const PaintScope_t&) = delete;

   private:
    MarqueeOverlay_t& m_overlay;
    std::vector<PixelSpans_t> m_before;
  };

 private:
  std::vector<PixelSpans_t> ShownFigures() const;
  std::function<void(const wxRect&)> m_repaint;
  std::map<int, PixelSpans_t> m_figures;
  int m_nextId = 1;
  bool m_painting = false;
};

// What a marquee needs of its window.
class MarqueeHost_t {
 public:
  virtual ~MarqueeHost_t() = default;
  virtual MarqueeOverlay_t& GetOverlay() = 0;
  virtual wxSize GetMarqueeClientSize() const = 0;
  virtual void CaptureMarqueeMouse() {}
  virtual void ReleaseMarqueeMouse() {}
};

// What the figures share: their window, the pen's width (a frame's
// thickness), whether their points stay inside the client area, and the
// figure they show in the window's overlay, erased when they go.
class MarqueeFigure_t {
 public:
  MarqueeFigure_t(const MarqueeFigure_t&) = delete;
  MarqueeFigure_t& operator=(const MarqueeFigure_t&) = delete;

 protected:
  MarqueeFigure_t(MarqueeHost_t& window, int width, bool confine)
      : m_window(window), m_width(width), m_confine(confine) {}
  // Never throws.
  ~MarqueeFigure_t();
  // The point kept the pen's width inside the client area when confined.
  wxRealPoint Confine(const wxRealPoint& point) const;
  bool IsShown() const;
  // Draw of every figure: a shown figure is hidden, else it is shown with
  // the pixels made now (none: nothing shows).
  void Toggle(const std::function<PixelSpans_t()>& makePixels);

  MarqueeHost_t& m_window;
  int m_width;

 private:
  bool m_confine;
  int m_figure = 0;
};

class Marquee_t : public MarqueeFigure_t {
 public:
  // Anchor and corner at the start; the window holds the mouse while the
  // marquee lives; the frame is drawn at once.
  Marquee_t(const wxRealPoint& start, MarqueeHost_t& window, int thickness, bool confine);
  // Lets the mouse go and erases the frame; never throws.
  ~Marquee_t();

  float anchorX, anchorY, cornerX, cornerY;

  void Draw();
  wxRealPoint ClampPoint(const wxRealPoint& point) const { return Confine(point); }
  // (left, top, width, height).
  std::array<float, 4> GetRect() const;
};

class MarqueeLine_t : public MarqueeFigure_t {
 public:
  // Erases the line when it goes.
  MarqueeLine_t(const wxRealPoint& start, MarqueeHost_t& window, int penWidth, bool confine);

  float startX, startY, endX, endY;

  void Draw();
  void MoveEnd(const wxRealPoint& point);
};

class MarqueePolyline_t : public MarqueeFigure_t {
 public:
  // Erases the polyline when it goes.
  MarqueePolyline_t(const wxRealPoint& start, MarqueeHost_t& window, int penWidth, bool confine);

  // Only a polyline of two points or more is drawn.
  void Draw();
  void AddPoint(const wxRealPoint& point);
  void Extend(const wxRealPoint& point);
  const std::vector<wxPoint>& GetPoints() const { return m_points; }

 private:
  std::vector<wxPoint> m_points;
};

}  // namespace afx
