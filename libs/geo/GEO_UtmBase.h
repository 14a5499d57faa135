#pragma once
// Transverse Mercator mathematics shared by UTM, MGRS, USNG, the user grid
// and the national transverse Mercator grids: meridian arc, forward and
// inverse series, grid convergence, and the 24-letter grid alphabet.
// A mix-in without data; every operation is static.

#include <cstdint>
#include <string>

#include "geo/GEO_Datum.h"
#include "geo/GEO_RadianPosition.h"

namespace geo {

class UtmBase_t {
 public:
  // "ABCDEFGHJKLMNPQRSTUVWXYZ": A to Z without I and O.
  static const std::wstring& GridAlphabet();

  // Length of the meridian from the equator to latitude phi (radians).
  static double MeridianArc(const Ellipsoid_t& ellipsoid, double phi);

  // Coordinates of latitude phi at longitude difference dLambda from the
  // central meridian: x from the central meridian, y from the equator, both
  // already scaled by k0.
  static void TmForward(const Ellipsoid_t& ellipsoid, double k0, double phi, double dLambda, double& x, double& y);
  // TmForward rounded to whole metres, half away from zero. A result that is
  // not finite or does not fit 32 bits throws glo::OutOfRange_t before any
  // integer conversion.
  static void ProjectTm(const Ellipsoid_t& ellipsoid, double k0, double phi, double dLambda, std::int32_t& x,
                        std::int32_t& y);
  // Latitude and longitude difference from the central meridian of
  // coordinates measured like TmForward's; no height.
  static RadianPosition_t TmInverse(const Ellipsoid_t& ellipsoid, double k0, double x, double y);

  // Grid convergence in degrees; independent of the ellipsoid's size and
  // flattening.
  static double Convergence(double dLambda, double phi, const Ellipsoid_t& ellipsoid);

  // The letter at a 1-based index (1 to 24) of the grid alphabet; any other
  // index throws glo::OutOfRange_t.
  static wchar_t GridLetter(int index);
  // The 0-based position of a letter in the grid alphabet; a letter outside
  // it throws glo::InvalidInput_t with message 5306 naming the letter.
  static int GridLetterIndex(wchar_t letter);

  // lambda - floor((lambda + pi) / 2pi) * 2pi, into [-pi, pi) with the
  // 15-digit pi of the stored conversions.
  static double NormalizeLongitude(double lambda);

  // Metres rounded half away from zero into 32 bits; not finite or out of
  // range throws glo::OutOfRange_t with the caller's location.
  static std::int32_t RoundMetres(double metres, const char* sourceFile, unsigned line);

 protected:
  UtmBase_t() = default;
  ~UtmBase_t() = default;
};

}  // namespace geo
