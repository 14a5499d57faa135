#pragma once
// "Driving Speeds" (template 11102): the average driving speeds of the five
// road classes in the user's speed unit. The dialog keeps what the user
// typed between openings; nothing reaches the route preferences before the
// Routing page applies it, and then only the speeds that differ from the
// stored ones.

#include <array>
#include <cstddef>

#include "afx/AFX_Dialog.h"
#include "glo/GLO_NonCopyable.h"
#include "mat/MAT_UnitConverter.h"
#include "vdb/records/VDB_RoutePreferences.h"

namespace art {

// A stored speed (tenths of a metre per second) in whole units of the
// converter, halves away from zero; and back.
int ToShownSpeed(double stored, const mat::UnitConverterIntf_t& converter);
double ToStoredSpeed(int shown, const mat::UnitConverterIntf_t& converter);

class DrivingSpeedsDialog_t : public afx::NoRegDialog_t, private glo::NonCopyable_t {
 public:
  static constexpr unsigned kTemplateId = 11102;
  static constexpr int kTextId = 11144;
  static constexpr int kResetId = 11155;
  static constexpr unsigned kTextPrompt = 11162;
  static constexpr int kSmallestSpeed = 1;
  static constexpr int kLargestSpeed = 32767;
  static constexpr std::size_t kSpeedCount = vdb::RoutePreferencesIntf_t::kSpeedCount;
  // The up-down controls by speed index (0 residential streets to 4
  // interstate highways); each one's edit box has the id before it.
  static constexpr std::array<int, kSpeedCount> kSpinIds{11154, 11152, 11150, 11148, 11146};

  // The speeds of the preferences (borrowed), in the user's unit now.
  explicit DrivingSpeedsDialog_t(vdb::RoutePreferencesIntf_t& preferences, wxWindow* parent = nullptr);

  void OnInitDialog() override;
  // Reset: the default speeds into the dialog (not yet stored).
  void OnReset();
  // "Close": takes the values from the controls.
  void OnClose();
  // Writes each speed that differs from the stored one, when the dialog was
  // changed; the flag is cleared.
  void ApplySpeeds();

  bool IsModified() const { return m_modified; }
  const std::array<int, kSpeedCount>& GetSpeeds() const { return m_speeds; }

 private:
  void BuildControls();
  // The values into the controls, or the controls into the values.
  void Exchange(bool saving);

  vdb::RoutePreferencesIntf_t& m_preferences;
  std::array<int, kSpeedCount> m_speeds{};
  bool m_modified = false;
  bool m_filling = false;
};

}  // namespace art
