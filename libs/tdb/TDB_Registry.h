#pragma once
// The per-user memory of the products: the most recently used product, and
// per product (key "Products\<product id in decimal>" below the program's
// settings key):
//   "ProjectionAngle"  REG_DWORD   degrees, below 90
//   "View"             REG_BINARY  24 bytes: i32 centre latitude, i32 centre
//                                  longitude, f64 scale, f64 view angle
//   "RemindDate"       REG_BINARY  4 bytes: i32 seconds since 1970 from which
//                                  the update notice lists the product again

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "tdb/TDB_Region.h"
#include "win/WIN_RegKey.h"

namespace tdb {

class Registry_t {
 public:
  struct ProductViewData_t {
    geo::Position_t centre;
    double scale = 0;
    double angle = 0;
  };

  // The settings below this key (the program's settings key for Instance).
  explicit Registry_t(const win::RegKey_t& settingsKey) : m_settings(settingsKey) {}
  static Registry_t& Instance();

  // "MRUProduct" under the settings key; empty when it was never stored or
  // cannot be read.
  glo::Optional_t<ProductId_t> GetMRUProduct() const;
  void SetMRUProduct(ProductId_t id) const;

  // Empty when never saved or unreadable.
  glo::Optional_t<ProductViewData_t> GetView(ProductId_t id) const;
  void SaveView(ProductId_t id, const geo::Position_t& centre, double scale, double angle) const;

  // Empty when missing, 90 or more, or unreadable.
  glo::Optional_t<std::uint8_t> GetProjectionAngle(ProductId_t id) const;
  // An empty angle deletes a stored one.
  void SetProjectionAngle(ProductId_t id, const glo::Optional_t<std::uint8_t>& angle) const;

  glo::Optional_t<glo::Time_t> GetReminderDate(ProductId_t id) const;
  void SetReminderDate(ProductId_t id, const glo::Time_t& date) const;

 private:
  std::wstring ProductKeyPath(ProductId_t id) const;
  bool OpenProductKey(ProductId_t id, win::RegKey_t& key) const;
  win::RegKey_t m_settings;
};

}  // namespace tdb
