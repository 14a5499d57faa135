#pragma once
// The horizontal scale: distance along the line. Its ticks start and end
// exactly at the view's ends, with the multiples of the step between.

#include "plt/PLT_Scale.h"

namespace plt {

class LinearXScale_t : public LinearScale_t {
 public:
  LinearXScale_t(const ScaleSettings_t& settings, const DataSeries_t* series);

  double GetFullMin() const { return GetDataMin(); }
  double GetFullMax() const { return GetDataMax(); }
  bool BuildTicks() override { return BuildEndExactTicks(); }

  void Resize(const gdi::Size_t& size) override;
  float GetThickness(gdi::RenderIntf_t& renderer) override;
  void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& area, int side,
            const glo::Optional_t<gdi::Rect_t>& plotArea) override;
  void Scroll(int code, int position) override;
  void GetScrollInfo(ScrollInfo_t& info) const override;

 protected:
  double ThumbOffset(int position, double lower, double upper) const override;
};

}  // namespace plt
