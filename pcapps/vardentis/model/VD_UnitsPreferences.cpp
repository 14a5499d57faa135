/*
 * Holds the page's choices as plain numbers copied from the settings, and writes them back in OnOK
 * if anything was changed. Each list is known by its control id, which is turned into a slot of
 * m_values, so a new list needs an entry in kLists, a larger array, a case in GetItems and lines
 * in the constructor and OnOK. The variation takes a path of its own: typed text waits in
 * m_variationText until Save parses it into m_userVariation. Save must therefore succeed before
 * OnOK, which stores the number and never reads the text.
 */
#include "VD_UnitsPreferences.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "geo/GEO_Heading.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitNames.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Unsorted items keep the map's ascending key order. Each value becomes a 32-bit integer, so lists
// over different enums can share one item type.
template <class Key_t>
geo::ComboItems_t UnitsPageItems(const std::map<Key_t, std::wstring>& names, bool sorted) {
  geo::ComboItems_t items;
  for (const auto& [value, name] : names) items.push_back({name, static_cast<std::int32_t>(value)});
  if (sorted) geo::SortComboItems(items);
  return items;
}

// Throws for an id that is not in kLists, such as kVariation, which is an edit and has no slot.
std::size_t UnitsListIndex(UnitsPreferences_t::Control_t list) {
  for (std::size_t i = 0; i < UnitsPreferences_t::kLists.size(); ++i) {
    if (UnitsPreferences_t::kLists[i] == list) return i;
  }
  throw glo::Assert_t("UnitsPreferences", __LINE__);
}

}  // namespace

UnitsPreferences_t::UnitsPreferences_t(mat::Units_t& units, geo::Settings_t& position,
                                       std::function<double()> automaticVariation)
    : m_units(units),
      m_position(position),
      m_automaticVariation(std::move(automaticVariation)),
      m_userVariation(geo::GetUserMagVar()) {
  Value(kDistance) = units.GetDistanceUnitsType();
  Value(kHeading) = position.GetHeadingType();
  Value(kElevation) = units.GetElevationUnits();
  Value(kDepth) = units.GetDepthUnits();
  Value(kArea) = units.GetAreaUnits();
  Value(kTemperature) = units.GetTemperatureUnits();
  // Needs the heading kind set above, which decides what the text shows.
  ComputeVariationText();
}

geo::ComboItems_t UnitsPreferences_t::GetItems(Control_t list) {
  switch (list) {
    case kDistance: return UnitsPageItems(mat::GetDistUnitsNames(), true);
    case kHeading: return UnitsPageItems(geo::GetHeadingDisplayNames(), false);
    case kElevation: return UnitsPageItems(mat::GetElevationUnitsNames(), true);
    case kDepth: return UnitsPageItems(mat::GetDepthUnitsNames(), false);
    case kArea: return UnitsPageItems(mat::GetAreaUnitsNames(), true);
    case kTemperature: return UnitsPageItems(mat::GetTemperatureUnitsNames(), true);
    default: throw glo::Assert_t("UnitsPreferences", __LINE__);
  }
}

std::int32_t& UnitsPreferences_t::Value(Control_t list) { return m_values[UnitsListIndex(list)]; }
std::int32_t UnitsPreferences_t::Value(Control_t list) const { return m_values[UnitsListIndex(list)]; }

// Searches by value, not position, because sorting by text moves the items away from their numeric
// order.
int UnitsPreferences_t::GetSelection(Control_t list) const {
  const geo::ComboItems_t items = GetItems(list);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].value == Value(list)) return static_cast<int>(i);
  }
  return -1;
}

UnitsPreferences_t::EditState_t UnitsPreferences_t::GetEditState() const {
  switch (Value(kHeading)) {
    case geo::kHeadingUserMag: return EditState_t::kEditable;
    case geo::kHeadingAutoMag: return EditState_t::kReadOnly;
    default: return EditState_t::kDisabled;
  }
}

void UnitsPreferences_t::ComputeVariationText() {
  switch (Value(kHeading)) {
    case geo::kHeadingUserMag: m_variationText = FormatVariation(m_userVariation); break;
    case geo::kHeadingAutoMag:
      // Without a function the variation counts as 0.0 and shows as "E0.0".
      m_variationText = FormatVariation(m_automaticVariation ? m_automaticVariation() : 0.0);
      break;
    default: m_variationText.clear(); break;  // the edit is emptied and disabled
  }
}

void UnitsPreferences_t::OnSelect(Control_t list, int index) {
  const geo::ComboItems_t items = GetItems(list);
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index >= 0 && static_cast<std::size_t>(index) < items.size()) {
    Value(list) = items[static_cast<std::size_t>(index)].value;
  }
  // The text is built anew from m_userVariation, so typed text that Save has not yet taken is
  // replaced.
  if (list == kHeading) ComputeVariationText();
  m_dirty = true;
}

std::wstring UnitsPreferences_t::OnVariationEdit(const std::wstring& text) {
  std::wstring upper = text;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  // Compared in upper case, so "e2.5" over "E2.5" does not mark the page as changed.
  if (upper != m_variationText) {
    m_variationText = upper;
    m_dirty = true;
  }
  return upper;
}

std::wstring UnitsPreferences_t::Save() {
  if (Value(kHeading) != geo::kHeadingUserMag) return {};
  const std::size_t first = m_variationText.find_first_not_of(L' ');
  if (first == std::wstring::npos || (m_variationText[first] != L'E' && m_variationText[first] != L'W')) {
    return win::ResourceString_t(9021, "UnitsPreferences", __LINE__).Get();
  }
  const wchar_t* begin = m_variationText.c_str() + first + 1;
  wchar_t* end = nullptr;
  const double degrees = std::wcstod(begin, &end);
  // A letter with no number after it leaves end at begin. The finite test is needed because wcstod
  // also accepts words such as INF and NAN.
  if (end == begin || !std::isfinite(degrees)) {
    return win::ResourceString_t(9022, "UnitsPreferences", __LINE__).Get();
  }
  // East is positive. "W200" becomes -200, which normalises to 160, and the text is then rewritten
  // as "E160.0".
  m_userVariation = NormaliseVariation(m_variationText[first] == L'E' ? degrees : -degrees);
  m_variationText = FormatVariation(m_userVariation);
  return {};
}

void UnitsPreferences_t::OnOK() {
  if (!m_dirty) return;
  m_units.SetDistanceUnitsType(static_cast<mat::DistUnitsTypes_t>(Value(kDistance)));
  m_units.SetElevationUnits(static_cast<mat::ElevationUnits_t>(Value(kElevation)));
  m_units.SetDepthUnits(static_cast<mat::DepthUnits_t>(Value(kDepth)));
  m_units.SetAreaUnits(static_cast<mat::AreaUnits_t>(Value(kArea)));
  m_units.SetTemperatureUnits(static_cast<mat::TemperatureUnits_t>(Value(kTemperature)));
  m_position.SetHeadingType(static_cast<geo::Headings_t>(Value(kHeading)));
  // The variation is written only for the user heading, the one kind for which Save reads the
  // edit.
  if (Value(kHeading) == geo::kHeadingUserMag) m_position.SetUserMagVar(m_userVariation);
  m_dirty = false;
}

// The letter carries the sign, so the number is printed without one; zero counts as east.
std::wstring UnitsPreferences_t::FormatVariation(double degrees) {
  wchar_t text[64];
  if (std::swprintf(text, 64, L"%lc%.1f", degrees >= 0 ? L'E' : L'W', std::fabs(degrees)) < 0) return {};
  return text;
}

// Takes off whole turns: 190 gives floor(370 / 360) = 1 and so -170, while 180 becomes -180 and
// -180 stays as it is.
double UnitsPreferences_t::NormaliseVariation(double degrees) {
  return degrees - 360.0 * std::floor((degrees + 180.0) / 360.0);
}

}  // namespace vd
