#pragma once
// Helpers shared by the grid tests.

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace geotest {

inline geo::Position_t At(double latitude, double longitude) {
  geo::Position_t p;
  p.SetLatitude(latitude);
  p.SetLongitude(longitude);
  return p;
}

// A registry store of its own for the position-format settings, holding the
// chosen grid and datum.
struct SettingsStore_t {
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t key;
  SettingsStore_t(std::int32_t grid, std::int32_t datum) {
    const auto path = vdtest::MakeTempDir("geosettings") / "registry.sqlite";
    if (win::RegStore_t::Open(path.wstring(), false, store) != 0u) throw std::runtime_error("no registry store");
    key = win::RegKey_t(win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true),
                        L"Software\\Korvex\\Vardentis\\Settings");
    key.SetValue(L"GridId", win::kRegBinary, &grid, 4);
    key.SetValue(L"DatumId", win::kRegBinary, &datum, 4);
  }
  std::uint64_t Writes() const { return store->GetStatistics().valueWrites; }
};

inline const geo::Datum_t& Wgs84() { return geo::GetWgs84Datum(); }

// The message number of the failure to read text, 0 when it was read.
inline unsigned ParseFailure(const geo::Grid_t& grid, const std::wstring& text) {
  try {
    grid.Parse(geo::PositionText_t(text), Wgs84());
  } catch (const glo::InvalidInput_t& e) {
    return e.GetResourceId();
  }
  return 0;
}

// The message text of the failure to read text, empty when it was read.
inline std::wstring FailureText(const geo::Grid_t& grid, const std::wstring& text) {
  try {
    grid.Parse(geo::PositionText_t(text), Wgs84());
  } catch (const glo::InvalidInput_t& e) {
    return e.GetInput();
  }
  return {};
}

// Metres between two nearby positions, on a sphere of 111 km per degree.
inline double Metres(const geo::Position_t& a, const geo::Position_t& b) {
  const double dNorth = (a.GetLatitudeDegrees() - b.GetLatitudeDegrees()) * 111000.0;
  const double dEast = std::remainder(a.GetLongitudeDegrees() - b.GetLongitudeDegrees(), 360.0) * 111000.0 *
                       std::cos(a.GetLatitudeDegrees() / 57.29577951308238);
  return std::hypot(dNorth, dEast);
}

// The texts of the message boxes shown while a MessageBoxes_t lives; each
// box answers OK.
class MessageBoxes_t {
 public:
  MessageBoxes_t() {
    Texts().clear();
    win::SetMessageBoxFunction(&Record);
  }
  ~MessageBoxes_t() { win::SetMessageBoxFunction(nullptr); }
  MessageBoxes_t(const MessageBoxes_t&) = delete;
  MessageBoxes_t& operator=(const MessageBoxes_t&) = delete;

  static std::vector<std::wstring>& Texts() {
    static std::vector<std::wstring> texts;
    return texts;
  }

 private:
  static int Record(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
    Texts().push_back(text);
    return win::kIdOk;
  }
};

}  // namespace geotest
