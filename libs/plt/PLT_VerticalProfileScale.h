#pragma once
// The elevation scale of the route profile: a vertical scale whose range the
// user may fix through the Scale Settings dialog, opened by a right click on
// the scale. The dialog is a window; the scale reaches it through an editor
// that the window library installs.

#include "mat/MAT_UnitConverter.h"
#include "plt/PLT_LinearYScale.h"

namespace plt {

// The endpoints as the dialog edits them, in the shown unit.
struct ScaleLimits_t {
  bool autoscale = true;
  double minimum = 0.0;
  double maximum = 0.0;
};

class ScaleLimitsEditorIntf_t {
 public:
  virtual ~ScaleLimitsEditorIntf_t() = default;
  // Shows the limits for the converter's unit; true (with the user's
  // choice in limits) when the user confirmed them.
  virtual bool EditLimits(const mat::UnitConverterIntf_t* converter, ConverterType_t type, ScaleLimits_t& limits) = 0;
};

class VerticalProfileScale_t : public LinearYScale_t {
 public:
  VerticalProfileScale_t(const ScaleSettings_t& settings, const DataSeries_t* series);

  // The scale's rectangle in the graph (the graph's vertical axis band).
  void SetArea(const gdi::Rect_t* area) { m_area = area; }
  void SetLimitsEditor(ScaleLimitsEditorIntf_t* editor) { m_editor = editor; }

  // The fixed limit when set, else the data's.
  double GetDataMin() const override;
  double GetDataMax() const override;
  // End-exact ticks with both fixed limits, else step-multiple ticks.
  bool BuildTicks() override;
  void ResetView() override;

  void SetFixedLimits(double minimum, double maximum);
  void ClearFixedLimits();
  bool HasFixedLimits() const { return m_fixedMin.IsSet() && m_fixedMax.IsSet(); }
  const glo::Optional_t<double>& GetFixedMin() const { return m_fixedMin; }
  const glo::Optional_t<double>& GetFixedMax() const { return m_fixedMax; }

  // A right-button release at the point: inside the scale's area the
  // editor is shown; on OK the fixed limits are set (or cleared with
  // autoscale) and the scale is reset. Cancel changes nothing.
  void EditLimitsAt(float x, float y);

 private:
  const gdi::Rect_t* m_area = nullptr;
  glo::Optional_t<double> m_fixedMin;
  glo::Optional_t<double> m_fixedMax;
  ScaleLimitsEditorIntf_t* m_editor = nullptr;
};

}  // namespace plt
