#pragma once
// "Scale Settings" (dialog 9298): the automatic range of the elevation
// profile's vertical scale, or two fixed endpoints in the shown unit. The
// endpoints stay at least 20 units apart: a field that loses the focus with
// a minimum too high, a maximum too low, or no number is put right at once.

#include "afx/AFX_Dialog.h"
#include "afx/AFX_EditCtrl.h"
#include "mat/MAT_UnitConverter.h"
#include "plt/PLT_VerticalProfileScale.h"

namespace plt {

class VerticalProfileScaleSettings_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 9298;
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kIdAutoscale = 9299;
  static constexpr int kIdFixed = 9300;
  static constexpr int kIdMinimum = 9301;
  static constexpr int kIdMaximum = 9302;
  static constexpr int kIdMinimumUnit = 9303;
  static constexpr int kIdMaximumUnit = 9304;

  // type: the converter's small (1) or large (2) unit; another is a failed
  // check. The values are in that unit.
  VerticalProfileScaleSettings_t(bool autoscale, const mat::UnitConverterIntf_t* converter, ConverterType_t type,
                                 double minimum, double maximum, wxWindow* parent = nullptr);

  void OnInitDialog() override;
  virtual void OnEndpointModeClicked();
  virtual void OnMinimumKillFocus();
  virtual void OnMaximumKillFocus();

  bool IsAutoscale() const { return m_autoscale; }
  double GetMinimum() const { return m_minimum; }
  double GetMaximum() const { return m_maximum; }

 private:
  void BuildControls();
  // The endpoint as the converter shows it: in the dialog's unit with the
  // unit's default decimals.
  std::wstring Format(double value) const;
  std::wstring UnitName() const;

  const mat::UnitConverterIntf_t* m_converter;
  ConverterType_t m_type;
  bool m_autoscale;
  double m_minimum;
  double m_maximum;
  afx::EditCtrl_t m_minimumEdit{true, 1};
  afx::EditCtrl_t m_maximumEdit{true, 1};
};

// The elevation scale's way to the dialog: shows it modally over the
// owner's top-level window.
class ScaleSettingsEditor_t : public ScaleLimitsEditorIntf_t {
 public:
  explicit ScaleSettingsEditor_t(wxWindow* owner = nullptr) : m_owner(owner) {}
  bool EditLimits(const mat::UnitConverterIntf_t* converter, ConverterType_t type, ScaleLimits_t& limits) override;

 private:
  wxWindow* m_owner;
};

}  // namespace plt
