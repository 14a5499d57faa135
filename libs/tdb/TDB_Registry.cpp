/*
 * Keeps small per-user values in the registry below one settings key: a single value for the last
 * used product, and a subkey per product for its view, projection angle and reminder. The
 * per-product readers first check that the subkey exists, then turn missing or damaged data into
 * an empty result, so a caller has one case to handle. The writers open the subkey by its path and
 * let a failure reach the caller. No value is cached here, so each read sees what was last stored.
 */
#include "tdb/TDB_Registry.h"

#include <cstring>

#include "win/WIN_RegValue.h"

namespace tdb {

namespace {

const wchar_t* const kMruProductValue = L"MRUProduct";
const wchar_t* const kProjectionAngleValue = L"ProjectionAngle";
const wchar_t* const kViewValue = L"View";
const wchar_t* const kRemindDateValue = L"RemindDate";
constexpr std::uint32_t kViewBytes = 24;

}  // namespace

// The function-local static opens the settings key on the first call and keeps it for the rest of
// the process.
Registry_t& Registry_t::Instance() {
  static Registry_t registry(win::GetSettingsKey());
  return registry;
}

// The id is written in decimal, so product 0x10002 has the path Products\65538.
std::wstring Registry_t::ProductKeyPath(ProductId_t id) const { return L"Products\\" + std::to_wstring(id); }

// On false, key is left as the caller passed it, so the result must be tested before key is used.
bool Registry_t::OpenProductKey(ProductId_t id, win::RegKey_t& key) const {
  // Reading never creates the key.
  if (!m_settings.SubKeyExists(ProductKeyPath(id))) return false;
  key = win::RegKey_t(m_settings, ProductKeyPath(id), win::RegKey_t::KeyReader_t());
  return true;
}

glo::Optional_t<ProductId_t> Registry_t::GetMRUProduct() const {
  // Read afresh: the map window records the product it shows at any time.
  glo::Optional_t<unsigned int> stored;
  try {
    win::impl::ReadRegValue(m_settings, kMruProductValue, stored);
  } catch (const win::RegException_t&) {
    return {};  // a damaged value counts as none remembered
  }
  if (!stored.IsSet()) return {};
  return glo::Optional_t<ProductId_t>(stored.Get());
}

void Registry_t::SetMRUProduct(ProductId_t id) const {
  win::impl::WriteRegValue<unsigned int>(m_settings, kMruProductValue, id);
}

glo::Optional_t<Registry_t::ProductViewData_t> Registry_t::GetView(ProductId_t id) const {
  try {
    win::RegKey_t key;
    if (!OpenProductKey(id, key)) return {};
    if (!key.HasValue(kViewValue)) return {};
    std::uint8_t bytes[kViewBytes];
    key.GetValue(kViewValue, win::kRegBinary, bytes, kViewBytes);
    std::int32_t lat = 0, lon = 0;
    ProductViewData_t view;
    // memcpy is used because the byte array need not be aligned for a double. The offsets 0, 4, 8
    // and 16 must stay the same as in SaveView.
    std::memcpy(&lat, bytes, 4);
    std::memcpy(&lon, bytes + 4, 4);
    std::memcpy(&view.scale, bytes + 8, 8);
    std::memcpy(&view.angle, bytes + 16, 8);
    view.centre = geo::Position_t(lat, lon);
    return view;
  } catch (const glo::Exception_t&) {
    return {};  // a damaged view is as good as none: the map starts on the product's bounds
  }
}

void Registry_t::SaveView(ProductId_t id, const geo::Position_t& centre, double scale, double angle) const {
  std::uint8_t bytes[kViewBytes];
  const std::int32_t lat = centre.GetLatitude(), lon = centre.GetLongitude();
  std::memcpy(bytes, &lat, 4);
  std::memcpy(bytes + 4, &lon, 4);
  std::memcpy(bytes + 8, &scale, 8);
  std::memcpy(bytes + 16, &angle, 8);
  win::RegKey_t(m_settings, ProductKeyPath(id)).SetValue(kViewValue, win::kRegBinary, bytes, kViewBytes);
}

glo::Optional_t<std::uint8_t> Registry_t::GetProjectionAngle(ProductId_t id) const {
  try {
    win::RegKey_t key;
    if (!OpenProductKey(id, key)) return {};
    glo::Optional_t<unsigned long> stored;
    // The range is checked on the full stored number, before the cast to eight bits. A stored 276
    // is therefore refused, where the cast alone would turn it into 20; 89 passes and 90 does not.
    if (!win::impl::ReadRegValue(key, kProjectionAngleValue, stored) || stored.Get() >= 90) return {};
    return static_cast<std::uint8_t>(stored.Get());
  } catch (const win::RegException_t&) {
    return {};
  }
}

void Registry_t::SetProjectionAngle(ProductId_t id, const glo::Optional_t<std::uint8_t>& angle) const {
  if (angle.IsSet()) {
    win::impl::WriteRegValue<unsigned long>(win::RegKey_t(m_settings, ProductKeyPath(id)), kProjectionAngleValue,
                                            angle.Get());
    return;
  }
  // Clearing an angle must not leave a new, empty key behind for a product that has none.
  if (!m_settings.SubKeyExists(ProductKeyPath(id))) return;
  const win::RegKey_t key(m_settings, ProductKeyPath(id));
  if (key.HasValue(kProjectionAngleValue)) key.DeleteValue(kProjectionAngleValue);
}

glo::Optional_t<glo::Time_t> Registry_t::GetReminderDate(ProductId_t id) const {
  try {
    win::RegKey_t key;
    if (!OpenProductKey(id, key)) return {};
    glo::Optional_t<int> stored;
    if (!win::impl::ReadRegValue(key, kRemindDateValue, stored)) return {};
    return glo::Time_t::FromSeconds(stored.Get());
  } catch (const glo::Exception_t&) {
    return {};  // unreadable or out of range: no reminder
  }
}

void Registry_t::SetReminderDate(ProductId_t id, const glo::Time_t& date) const {
  win::impl::WriteRegValue<int>(win::RegKey_t(m_settings, ProductKeyPath(id)), kRemindDateValue, date.GetSeconds());
}

}  // namespace tdb
