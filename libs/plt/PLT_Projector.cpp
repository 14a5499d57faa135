/*
 * Converts between data pairs and points of the plot area, and reads the curve's height at a given
 * x. Each direction combines the two scales' mappings with the current plot rectangle, flipping y
 * because pixels grow downwards. The pointer lookups first turn a pixel column into an x value and
 * then leave the curve to the interpolation functor. Scales, rectangle and functor are read
 * through pointers on every call, so they must outlive the projector.
 */
#include "plt/PLT_Projector.h"

#include <algorithm>

#include "glo/GLO_Exception.h"

namespace plt {

LinearInterpFunctor_t::LinearInterpFunctor_t(const DataSeries_t* x, const DataSeries_t* y) : m_x(x), m_y(y) {
  glo::Assert(x != nullptr && y != nullptr, __FILE__, __LINE__);
}

DataPair_t LinearInterpFunctor_t::Interpolate(double x) const {
  // Only the samples both series have.
  const std::size_t n = std::min(m_x->Size(), m_y->Size());
  // The At(0) and At(n - 1) calls below need at least one sample.
  if (n == 0) return {x, 0.0};
  const auto begin = m_x->Begin();
  const auto end = begin + std::ptrdiff_t(n);
  // Finds the first sample not below x, which relies on the X series being ascending.
  const auto found = std::lower_bound(begin, end, x, [](const ConverterDataType_t& e, double v) { return e.GetValue() < v; });
  if (found == begin) return {x, m_y->At(0).GetValue()};
  if (found == end) return {x, m_y->At(n - 1).GetValue()};
  const std::size_t i = std::size_t(found - begin);
  const double x0 = m_x->At(i - 1).GetValue(), x1 = m_x->At(i).GetValue();
  const double y0 = m_y->At(i - 1).GetValue(), y1 = m_y->At(i).GetValue();
  // The sample before the found one is strictly below x and the found one is not, so x1 - x0 is
  // positive even with repeated x values. Between (0, 10) and (10, 20), x = 4 gives 10 + 4 * 10 /
  // 10 = 14.
  return {x, y0 + (x - x0) * (y1 - y0) / (x1 - x0)};
}

BasicProjector_t::BasicProjector_t(const ScaleDataIntf_t* horizontal, const ScaleDataIntf_t* vertical,
                                   const gdi::Rect_t* plotArea, const InterpFunctorIntf_t* functor)
    : m_area(plotArea), m_horizontal(horizontal), m_vertical(vertical), m_functor(functor) {
  glo::Assert(horizontal != nullptr && vertical != nullptr && plotArea != nullptr && functor != nullptr, __FILE__,
              __LINE__);
}

gdi::Point_t BasicProjector_t::Project(const DataPair_t& value) const {
  const gdi::Rect_t& a = *m_area;
  return {a.x + m_horizontal->ValueToPixel(a.width, value.first),
          float(a.y + a.height) - m_vertical->ValueToPixel(a.height, value.second)};
}

void BasicProjector_t::ProjectSeries(const DataSeries_t& x, const DataSeries_t& y, std::size_t from,
                                     std::size_t count, gdi::Point_t* out) const {
  // Comparing count with Size() - from, after from itself is checked, avoids the unsigned
  // wraparound that from + count could have.
  glo::Assert(from <= x.Size() && count <= x.Size() - from && from <= y.Size() && count <= y.Size() - from,
              __FILE__, __LINE__);
  const gdi::Rect_t& a = *m_area;
  const float bottom = float(a.y + a.height);
  // Pixels pass through fixed stack buffers, so a long series needs no allocation: 1000 points go
  // as 512 and then 488. The scales read n elements from the address of the first, so each block
  // must lie contiguously in its series.
  constexpr std::size_t kBlock = 512;
  float px[kBlock], py[kBlock];
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(kBlock, count - done);
    m_horizontal->ValuesToPixels(a.width, &x.At(from + done), n, px);
    m_vertical->ValuesToPixels(a.height, &y.At(from + done), n, py);
    for (std::size_t i = 0; i < n; ++i) out[done + i] = {a.x + px[i], bottom - py[i]};
    done += n;
  }
}

float BasicProjector_t::LimitX(float x) const { return std::clamp(x, m_area->x, float(m_area->x + m_area->width)); }

DataPair_t BasicProjector_t::Unproject(const gdi::Point_t& point) const {
  const gdi::Rect_t& a = *m_area;
  // A point left or right of the plot gives the value at the nearer edge.
  const float px = LimitX(point.x);
  return {m_horizontal->PixelToValue(a.width, px - a.x), m_vertical->PixelToValue(a.height, float(a.y + a.height) - point.y)};
}

DataPair_t BasicProjector_t::Interpolate(double x) const { return m_functor->Interpolate(x); }

// Only the point's column counts; its y is ignored, and the returned y comes from the curve.
DataPair_t BasicProjector_t::InterpolateAtPoint(const gdi::Point_t& point) const {
  const float px = LimitX(point.x);
  return m_functor->Interpolate(m_horizontal->PixelToValue(m_area->width, px - m_area->x));
}

}  // namespace plt
