#pragma once
// Helpers shared by the grid tests.

#include <cmath>
#include <string>
#include <vector>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"

namespace geotest {

inline geo::Position_t At(double latitude, double longitude) {
  geo::Position_t p;
  p.SetLatitude(latitude);
  p.SetLongitude(longitude);
  return p;
}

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
