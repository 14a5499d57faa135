#pragma once
// One coordinate system for the plots and the selector: data pairs (x, y in
// the series' shown units) to points of the plot area and back, and the
// profile curve under any x by straight-line interpolation between samples.
// Nothing here owns what it points to.

#include <cstddef>
#include <utility>

#include "gdi/GDI_Types.h"
#include "plt/PLT_Scale.h"
#include "plt/PLT_Series.h"

namespace plt {

using DataPair_t = std::pair<double, double>;

class InterpFunctorIntf_t {
 public:
  virtual ~InterpFunctorIntf_t() = default;
  virtual DataPair_t Interpolate(double x) const = 0;
};

// Over an ascending X series and a Y series of the same length; beyond the
// samples the curve goes on flat at the first or last value. Empty series
// give y 0.
class LinearInterpFunctor_t : public InterpFunctorIntf_t {
 public:
  LinearInterpFunctor_t(const DataSeries_t* x, const DataSeries_t* y);
  DataPair_t Interpolate(double x) const override;

 private:
  const DataSeries_t* m_x;
  const DataSeries_t* m_y;
};

class ProjectorIntf_t {
 public:
  virtual ~ProjectorIntf_t() = default;
  virtual gdi::Point_t Project(const DataPair_t& value) const = 0;
  // Project of the pairs x[from + i], y[from + i] for i below count, into
  // out: a long series without a call per point.
  virtual void ProjectSeries(const DataSeries_t& x, const DataSeries_t& y, std::size_t from, std::size_t count,
                             gdi::Point_t* out) const = 0;
  virtual DataPair_t Unproject(const gdi::Point_t& point) const = 0;
  virtual DataPair_t Interpolate(double x) const = 0;
  // The point of the curve under the pixel column.
  virtual DataPair_t InterpolateAtPoint(const gdi::Point_t& point) const = 0;
};

class BasicProjector_t : public ProjectorIntf_t {
 public:
  // The plot area is the graph's own rectangle, so the projector always
  // sees the current layout.
  BasicProjector_t(const ScaleDataIntf_t* horizontal, const ScaleDataIntf_t* vertical, const gdi::Rect_t* plotArea,
                   const InterpFunctorIntf_t* functor);

  // Larger values lie further right and higher up; nothing is clamped.
  gdi::Point_t Project(const DataPair_t& value) const override;
  void ProjectSeries(const DataSeries_t& x, const DataSeries_t& y, std::size_t from, std::size_t count,
                     gdi::Point_t* out) const override;
  // x is limited to the plot area's width, y is not.
  DataPair_t Unproject(const gdi::Point_t& point) const override;
  DataPair_t Interpolate(double x) const override;
  DataPair_t InterpolateAtPoint(const gdi::Point_t& point) const override;

 private:
  float LimitX(float x) const;

  const gdi::Rect_t* m_area;
  const ScaleDataIntf_t* m_horizontal;
  const ScaleDataIntf_t* m_vertical;
  const InterpFunctorIntf_t* m_functor;
};

}  // namespace plt
