/*
 * Holds the waypoint preference page's values as a working copy, with an example name that follows
 * the prefix and length. The edit handlers change the copy and set the dirty flag. Save only
 * checks the length and returns the message to show, empty when it is valid. OnOK must follow a
 * successful check, since it asserts the length before it writes the settings and, if there is
 * one, the database.
 */
#include "VD_WaypointPreferences.h"

#include <limits>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// The value of a text of decimal digits; false when it does not fit 32
// bits (it would wrap around into a small length).
bool WaypointLengthValue(const std::wstring& text, unsigned& value) {
  // The sum is 64 bits wide and checked after each digit, so it cannot overflow itself:
  // "4294967296" is rejected at its last digit.
  std::uint64_t n = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    n = n * 10 + static_cast<unsigned>(c - L'0');
    if (n > std::numeric_limits<std::uint32_t>::max()) return false;
  }
  value = static_cast<unsigned>(n);
  // An empty text passes the loop with value 0 and is refused only here.
  return !text.empty();
}

}  // namespace

WaypointPreferences_t::WaypointPreferences_t(vdb::WaypointPreferences_t& settings, vdb::Database_t* database,
                                             const vdb::WaypointImages_t& images)
    : m_settings(settings),
      m_database(database),
      m_images(images),
      m_prefix(settings.namePrefix.Get()),
      m_imageIndex(images.GetImageIndex(settings.symbol.Get())),
      m_displayMode(settings.display.Get()),
      m_mapFeature(settings.choices.Get() == vdb::WaypointPreferences_t::kApplyToAll),
      m_lengthText(std::to_wstring(settings.nameLength.Get())) {
  // The page offers no image modes: they show as their symbol modes.
  if (m_displayMode == 3) m_displayMode = 0;
  if (m_displayMode == 4) m_displayMode = 1;
}

const std::vector<std::int32_t>& WaypointPreferences_t::GetDisplayModes() {
  static const std::vector<std::int32_t> modes{0, 1, 2};
  return modes;
}

const std::vector<std::wstring>& WaypointPreferences_t::GetLengthChoices() {
  static const std::vector<std::wstring> choices{L"6", L"10"};
  return choices;
}

// "2" is too small and "3" is valid, the least that holds the example's three digits. A number
// beyond 32 bits counts as not a number.
WaypointPreferences_t::LengthKind_t WaypointPreferences_t::ClassifyLength(const std::wstring& text) {
  unsigned value = 0;
  if (!WaypointLengthValue(text, value)) return LengthKind_t::kNotANumber;
  return value <= 2 ? LengthKind_t::kTooSmall : LengthKind_t::kValid;
}

void WaypointPreferences_t::OnInitDialog() {
  m_exampleEnabled = true;
  UpdateExample();
  m_dirty = false;
}

void WaypointPreferences_t::UpdateExample() {
  if (!m_exampleEnabled) return;
  unsigned n = 0;
  // Returning here keeps the previous example, and it also keeps n - 3 below from wrapping around.
  if (!WaypointLengthValue(m_lengthText, n) || n < 3) return;
  // Prefix "WAYPOINT" with length 6 gives "WAY001"; a shorter prefix is used whole, so "AB" with
  // length 10 gives "AB001".
  m_example = m_prefix.substr(0, n - 3) + L"001";
}

void WaypointPreferences_t::OnPrefixEdit(const std::wstring& prefix) {
  m_prefix = prefix;
  UpdateExample();
  m_dirty = true;
}

void WaypointPreferences_t::OnLengthEdit(const std::wstring& text) {
  m_lengthText = text;
  m_dirty = true;
  // Set before UpdateExample, which reads it. After an invalid length, prefix edits leave the
  // example alone until a valid length is typed.
  m_exampleEnabled = ClassifyLength(text) == LengthKind_t::kValid;
  UpdateExample();
}

void WaypointPreferences_t::OnSymbol(int imageIndex) {
  m_imageIndex = imageIndex;
  m_dirty = true;
}

void WaypointPreferences_t::OnDisplayMode(std::int32_t mode) {
  m_displayMode = mode;
  m_dirty = true;
}

void WaypointPreferences_t::OnMapFeature(bool checked) {
  // A report of the state already held must not make the page dirty.
  if (checked == m_mapFeature) return;
  m_mapFeature = checked;
  m_dirty = true;
}

std::wstring WaypointPreferences_t::Save() const {
  switch (ClassifyLength(m_lengthText)) {
    case LengthKind_t::kNotANumber: return win::ResourceString_t(9033, "WaypointPreferences", __LINE__).Get();
    case LengthKind_t::kTooSmall: return win::ResourceString_t(9034, "WaypointPreferences", __LINE__).Get();
    case LengthKind_t::kValid: break;
  }
  return {};
}

void WaypointPreferences_t::OnOK() {
  if (!m_dirty) return;
  unsigned n = 0;
  glo::Assert(WaypointLengthValue(m_lengthText, n) && n > 2, "WaypointPreferences", __LINE__);
  m_settings.namePrefix.Set(m_prefix);
  m_settings.symbol.Set(m_images.GetSymbol(m_imageIndex));
  m_settings.display.Set(m_displayMode);
  m_settings.choices.Set(m_mapFeature ? vdb::WaypointPreferences_t::kApplyToAll
                                      : vdb::WaypointPreferences_t::kKeepFeatureNameAndSymbol);
  m_settings.nameLength.Set(n);
  // The database holds its own prefix and maximum length, so both are set there besides the
  // settings; without a database only the settings change.
  if (m_database != nullptr) {
    m_database->SetWaypointNamePrefix(vdb::Name_t(m_prefix));
    m_database->SetMaxWaypointNameLength(n);
  }
  m_dirty = false;
}

}  // namespace vd
