#include "plt/PLT_AreaPlot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>
#include <utility>

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_System.h"

namespace plt {

namespace {

// The points of one pixel column that a run of consecutive points leaves:
// its lowest and highest (the first of equal ones) and where they came in
// the run.
struct ColumnRun_t {
  float column = 0;
  gdi::Point_t low, high;
  std::size_t lowIndex = 0, highIndex = 0, count = 0;
};

// Adds a later run of the same column: its extremes win only when beyond
// the earlier ones, as its points taken one by one would.
void Merge(ColumnRun_t& into, const ColumnRun_t& run) {
  if (run.low.y < into.low.y) into.low = run.low, into.lowIndex = into.count + run.lowIndex;
  if (run.high.y > into.high.y) into.high = run.high, into.highIndex = into.count + run.highIndex;
  into.count += run.count;
}

// Takes projected points (or runs of them, in their order) and keeps, of
// each run of consecutive points in one pixel column, the lowest and the
// highest in their order. Runs of one column taken one after another keep
// what their points taken one by one keep.
class ColumnThinner_t {
 public:
  explicit ColumnThinner_t(gdi::PointBuffer_t& out) : m_out(out) {}
  void Add(const gdi::Point_t& p) { Add(ColumnRun_t{std::floor(p.x), p, p, 0, 0, 1}); }
  void Add(const ColumnRun_t& run) {
    if (m_open && run.column != m_run.column) Close();
    if (!m_open) {
      m_open = true;
      m_run = run;
    } else {
      Merge(m_run, run);
    }
  }
  void Close() {
    if (!m_open) return;
    // The extremes in their order; each once.
    if (m_run.lowIndex == m_run.highIndex) {
      m_out.push_back(m_run.low);
    } else if (m_run.lowIndex < m_run.highIndex) {
      m_out.push_back(m_run.low);
      m_out.push_back(m_run.high);
    } else {
      m_out.push_back(m_run.high);
      m_out.push_back(m_run.low);
    }
    m_open = false;
  }

 private:
  gdi::PointBuffer_t& m_out;
  bool m_open = false;
  ColumnRun_t m_run;
};

// The column runs of a stretch of consecutive points, in their order.
class RunCollector_t {
 public:
  void Add(const gdi::Point_t& p) {
    const ColumnRun_t run{std::floor(p.x), p, p, 0, 0, 1};
    if (m_runs.empty() || run.column != m_runs.back().column)
      m_runs.push_back(run);
    else
      Merge(m_runs.back(), run);
  }
  const std::vector<ColumnRun_t>& Runs() const { return m_runs; }

 private:
  std::vector<ColumnRun_t> m_runs;
};

}  // namespace

void ThinToPixelColumns(std::size_t count, const PointBlock_t& points, std::size_t threads, gdi::PointBuffer_t& out) {
  // Points are asked for a block at a time, so a long series costs a call a
  // block, not a call a point.
  constexpr std::size_t kBlock = 2048;
  const auto each = [&](std::size_t from, std::size_t to, const auto& take) {
    gdi::Point_t block[kBlock];
    for (std::size_t done = from; done < to;) {
      const std::size_t n = std::min(kBlock, to - done);
      points(done, n, block);
      for (std::size_t i = 0; i < n; ++i) take(block[i]);
      done += n;
    }
  };
  ColumnThinner_t thinner(out);
  threads = std::max<std::size_t>(1, std::min(threads, count));
  if (threads == 1) {
    each(0, count, [&](const gdi::Point_t& p) { thinner.Add(p); });
  } else {
    // Each stretch cut into its column runs at once; the runs taken in
    // order keep what the points taken one by one keep.
    std::vector<RunCollector_t> stretches(threads);
    const auto collect = [&](std::size_t t) {
      const std::size_t share = count / threads;
      const std::size_t to = t + 1 == threads ? count : (t + 1) * share;
      each(t * share, to, [&](const gdi::Point_t& p) { stretches[t].Add(p); });
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(collect, t);
    collect(0);
    for (std::thread& w : workers) w.join();
    for (const RunCollector_t& stretch : stretches)
      for (const ColumnRun_t& run : stretch.Runs()) thinner.Add(run);
  }
  thinner.Close();
}

gdi::PointBuffer_t ThinToPixelColumns(const gdi::PointBuffer_t& points) {
  gdi::PointBuffer_t out;
  out.reserve(std::min<std::size_t>(points.size(), 4096));
  ThinToPixelColumns(
      points.size(),
      [&](std::size_t from, std::size_t n, gdi::Point_t* into) {
        std::copy_n(points.begin() + std::ptrdiff_t(from), n, into);
      },
      1, out);
  return out;
}

AreaPlot_t::AreaPlot_t(const AreaPlotSettings_t& settings, const ProjectorIntf_t* projector, const DataSeries_t* x,
                       const DataSeries_t* y, const ScaleDataIntf_t* vertical)
    : m_projector(projector), m_x(x), m_y(y), m_vertical(vertical), m_settings(settings) {
  glo::Assert(projector != nullptr && x != nullptr && y != nullptr && vertical != nullptr, __FILE__, __LINE__);
}

void AreaPlot_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& r) {
  glo::Assert(m_x->Size() == m_y->Size(), __FILE__, __LINE__);
  glo::Assert(m_x->Size() > 1, __FILE__, __LINE__);
  gdi::RenderStateSaver_t state(renderer);
  renderer.SetClipRect(gdi::Rect_t(r.x, r.y, r.width + 1, r.height));

  const float edge = m_settings.fillDownwards ? r.y + r.height : r.y;
  // Long series: what each pixel column shows, with the same picture. Point
  // markers need every point; without them the long series is thinned while
  // it is projected, without a buffer of all its points.
  const bool thinned = m_x->Size() > 2 * static_cast<std::size_t>(r.width + 2);
  gdi::PointBuffer_t polygon, curve;
  polygon.reserve(thinned ? 4 * static_cast<std::size_t>(r.width + 2) : m_x->Size() + 2);
  if (!thinned || m_settings.markerRadius != 0) curve.reserve(m_x->Size());
  {
    polygon.emplace_back(0.0f, edge);
    const std::size_t n = m_x->Size();
    const auto xs = m_x->Begin();
    const auto ys = m_y->Begin();
    const auto project = [&](std::size_t i) {
      return m_projector->Project({xs[std::ptrdiff_t(i)].GetValue(), ys[std::ptrdiff_t(i)].GetValue()});
    };
    if (thinned && m_settings.markerRadius == 0) {
      // A few hundred thousand points a thread.
      constexpr std::size_t kPointsPerThread = 200000;
      const std::size_t threads =
          std::min<std::size_t>({n / kPointsPerThread, win::GetUsableProcessorCount(), 4});
      ThinToPixelColumns(
          n,
          [&](std::size_t from, std::size_t count, gdi::Point_t* into) {
            m_projector->ProjectSeries(*m_x, *m_y, from, count, into);
          },
          threads, polygon);
    } else {
      ColumnThinner_t thinner(polygon);
      for (std::size_t i = 0; i < n; ++i) {
        const gdi::Point_t p = project(i);
        if (thinned)
          thinner.Add(p);
        else
          polygon.push_back(p);
        curve.push_back(p);
      }
      thinner.Close();
    }
    polygon.front().x = polygon[1].x;
    polygon.emplace_back(polygon.back().x, edge);
  }
  if (thinned && m_settings.markerRadius == 0) curve.assign(polygon.begin() + 1, polygon.end() - 1);

  // The thinned outline climbs up and down the whole height in every
  // column: rasterised at once, each row crosses a thousand of its edges.
  // It is drawn in bands of columns instead, each band clipped to its own
  // columns and given the piece of the outline that reaches into it (one
  // point beyond on either side, further than the pen's half width), so
  // every pixel is painted once, as the whole outline paints it. The bands
  // start at whole columns after the first, so no pixel is any two bands',
  // and they are drawn apart, on several threads where the renderer can.
  if (thinned && m_settings.markerRadius == 0) {
    struct Band_t {
      gdi::Rect_t rect;
      gdi::PointBuffer_t::const_iterator first, last;
    };
    std::vector<Band_t> bands;
    const float plotLeft = r.x, plotRight = r.x + r.width + 1;
    constexpr float kBand = 32;
    auto first = curve.cbegin();
    for (float left = std::floor(plotLeft); left < plotRight; left += kBand) {
      const float from = std::max(left, plotLeft), to = std::min(left + kBand, plotRight);
      while (first + 1 != curve.cend() && (first + 1)->x < from - 1) ++first;
      auto last = first;
      while (last != curve.cend() && last->x < to + 1) ++last;
      if (last != curve.cend()) ++last;
      if (last - first >= 2 || (last - first == 1 && first->x >= from - 1 && first->x < to + 1))
        bands.push_back({gdi::Rect_t(from, r.y, to - from, r.height), first, last});
    }
    // A few bands a thread.
    const std::size_t threads = std::min<std::size_t>(win::GetUsableProcessorCount(), 8);
    renderer.DrawApart(bands.size(), threads, [&](std::size_t i, gdi::RenderIntf_t& part) {
      const Band_t& band = bands[i];
      gdi::RenderStateSaver_t state(part);
      // The clip is the polygon: filling the plot through it paints the
      // same, without stroking the thinned outline's steep edges.
      gdi::PointBufferList_t clip(1);
      gdi::PointBuffer_t& piece = clip.front();
      piece.reserve(std::size_t(band.last - band.first) + 2);
      piece.assign(1, gdi::Point_t(band.first->x, edge));
      piece.insert(piece.end(), band.first, band.last);
      piece.emplace_back((band.last - 1)->x, edge);
      part.SetGradientBrush(r, m_settings.fill1, m_settings.fill2);
      part.SetClipRegion(clip);
      part.FillRectangle(band.rect);
      part.SetGradientPen(r, m_settings.line1, m_settings.line2, 1.0f);
      part.SetClipRect(band.rect);
      piece.assign(band.first, band.last);
      part.DrawPolyline(piece);
    });
  } else {
    renderer.SetGradientBrush(r, m_settings.fill1, m_settings.fill2);
    if (thinned) {
      // As a band above, the whole outline at once.
      gdi::RenderStateSaver_t fill(renderer);
      gdi::PointBufferList_t clip(1);
      gdi::PointBuffer_t& piece = clip.front();
      piece.assign(1, gdi::Point_t(curve.front().x, edge));
      piece.insert(piece.end(), curve.begin(), curve.end());
      piece.emplace_back(curve.back().x, edge);
      renderer.SetClipRegion(clip);
      renderer.FillRectangle(gdi::Rect_t(r.x, r.y, r.width + 1, r.height));
    } else {
      gdi::RenderStateSaver_t fill(renderer);
      renderer.SetClipRegion(gdi::PointBufferList_t{polygon});
      renderer.FillPolygon(polygon);
    }
    renderer.SetGradientPen(r, m_settings.line1, m_settings.line2, 1.0f);
    renderer.DrawPolyline(curve);
  }

  if (m_settings.markerRadius != 0) {
    renderer.SetSolidBrush(m_settings.markerFill);
    renderer.SetSolidPen(m_settings.markerOutline, 1.0f);
    renderer.FillCircles(curve, m_settings.markerRadius);
    renderer.DrawCircles(curve, m_settings.markerRadius);
  }

  if (m_settings.showGrid && m_vertical->GetTickCount() > 2) {
    renderer.SetSolidPen(gdi::Color_t(m_settings.grid, 0x32), 1.0f);
    // Not at the lowest and the highest tick, which the frame of the plot
    // already marks.
    const std::size_t n = m_vertical->GetTickCount();
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const float ty = r.y + r.height - m_vertical->ValueToPixel(r.height, m_vertical->GetTick(i).value);
      renderer.DrawLine({r.x, ty}, {r.x + r.width + 1, ty});
    }
  }
}

}  // namespace plt
