#pragma once
// The vertical scale: elevation. Its ticks are multiples of the step from
// the one at or below the view's minimum to the first above its maximum,
// and zooming and scrolling may go a tenth of the data range beyond the data.

#include "plt/PLT_Scale.h"

namespace plt {

class LinearYScale_t : public LinearScale_t {
 public:
  LinearYScale_t(const ScaleSettings_t& settings, const DataSeries_t* series);

  static float GetRectBottom(const gdi::Rect_t& r) { return r.y + r.height; }
  static float GetRectTop(const gdi::Rect_t& r) { return r.y; }
  static bool OverlapsFirstLabel(const gdi::Rect_t& first, const gdi::Rect_t& label) {
    return label.y + label.height >= first.y;
  }
  static bool OverlapsLastLabel(const gdi::Rect_t& last, const gdi::Rect_t& label) {
    return last.y + last.height >= label.y;
  }
  bool BuildTicks() override { return BuildStepMultipleTicks(); }

  void Resize(const gdi::Size_t& size) override;
  float GetThickness(gdi::RenderIntf_t& renderer) override;
  void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& area, int side,
            const glo::Optional_t<gdi::Rect_t>& plotArea) override;
  void ZoomOut() override;
  void ResetView() override;
  bool CanZoomOut() const override;
  void Scroll(int code, int position) override;
  void GetScrollInfo(ScrollInfo_t& info) const override;

  // The range scrolling may reach: the data widened by a tenth of its
  // range, rounded out to whole steps.
  double GetScrollMin() const;
  double GetScrollMax() const;

 protected:
  double ThumbOffset(int position, double lower, double upper) const override;

 private:
  // A tenth of the data range.
  double Widening() const;
};

}  // namespace plt
