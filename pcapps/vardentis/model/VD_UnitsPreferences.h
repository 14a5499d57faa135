#pragma once
// The model of the "Units" preference page (template 8724): the unit of
// each measured quantity, the kind of heading and the user's magnetic
// variation. The settings are written only from OnOK after a change.

#include <array>
#include <functional>
#include <string>

#include "geo/GEO_ComboItems.h"
#include "geo/GEO_Settings.h"
#include "mat/MAT_Units.h"

namespace vd {

class UnitsPreferences_t {
 public:
  static constexpr unsigned kTemplateId = 8724;
  enum Control_t : int {
    kHeading = 8777,
    kDistance = 8779,
    kElevation = 8780,
    kDepth = 8781,
    kVariation = 8784,
    kArea = 8864,
    kTemperature = 8912,
  };
  static constexpr std::array<Control_t, 6> kLists = {kDistance, kHeading, kElevation, kDepth, kArea, kTemperature};
  using Item_t = geo::ComboItem_t;
  // How the variation edit is offered.
  enum class EditState_t { kEditable, kReadOnly, kDisabled };

  // Reads the settings; the automatic variation gives the magnetic
  // variation (degrees) at the map's reference position.
  UnitsPreferences_t(mat::Units_t& units, geo::Settings_t& position, std::function<double()> automaticVariation);
  UnitsPreferences_t(const UnitsPreferences_t&) = delete;
  UnitsPreferences_t& operator=(const UnitsPreferences_t&) = delete;

  // The items of a list in the order it shows them (sorted by text where
  // the list sorts).
  static geo::ComboItems_t GetItems(Control_t list);

  void OnInitDialog() { m_dirty = false; }
  // The item index of the page's value in a list, -1 when none matches.
  int GetSelection(Control_t list) const;
  const std::wstring& GetVariationText() const { return m_variationText; }
  EditState_t GetEditState() const;

  // The user picks item index of a list: the heading list changes the edit
  // at once; the others only mark the page.
  void OnSelect(Control_t list, int index);
  // The edit's text changed; returns it as the edit shows it (upper case).
  std::wstring OnVariationEdit(const std::wstring& text);
  // The data exchange when the page is left or applied: with the user
  // variation chosen, the edit's text must be E or W and degrees; the
  // message to show is returned and nothing changes otherwise.
  std::wstring Save();
  // The sheet's OK or Apply: the five units, the heading kind and, for the
  // user variation, the variation, in that order.
  void OnOK();
  bool IsDirty() const { return m_dirty; }
  double GetUserVariation() const { return m_userVariation; }

  // "E2.5", "W10.0".
  static std::wstring FormatVariation(double degrees);
  // Degrees normalised into [-180, 180).
  static double NormaliseVariation(double degrees);

 private:
  std::int32_t& Value(Control_t list);
  std::int32_t Value(Control_t list) const;
  void ComputeVariationText();

  mat::Units_t& m_units;
  geo::Settings_t& m_position;
  std::function<double()> m_automaticVariation;
  // The page's values in the order of kLists.
  std::array<std::int32_t, 6> m_values{};
  double m_userVariation;
  std::wstring m_variationText;
  bool m_dirty = false;
};

}  // namespace vd
