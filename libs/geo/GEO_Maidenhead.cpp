/*
 * Converts between positions and six-character locators. Both axes are scaled to 18 fields, so one
 * helper cuts either of them into letter, digit and letter; longitude fills the even places of the
 * text and latitude the odd ones. Parse checks the characters one by one, reverses the scaling and
 * returns to the caller's datum.
 */
#include "geo/GEO_Maidenhead.h"

#include <algorithm>
#include <cmath>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// Field, square and subsquare of one axis, given in fields from the origin
// (0 to 18, exclusive).
void Characters(double fields, wchar_t& field, wchar_t& square, wchar_t& subsquare) {
  // The upper edge (the north pole) stays in the last subsquare; the value
  // is finite here, so every cast below is in range.
  double u = std::clamp(fields, 0.0, std::nextafter(18.0, 0.0));
  // Longitude 4.9 arrives as 9.245: field 9 is J, 2.45 gives square 2, and 0.45 x 24 = 10.8 gives
  // K.
  const double f = std::trunc(u);
  field = static_cast<wchar_t>(L'A' + static_cast<int>(f));
  u = (u - f) * 10.0;
  // The caps keep the digit at 9 and the letter at X should a product round up to 10 or 24.
  const double s = std::min(std::trunc(u), 9.0);
  square = static_cast<wchar_t>(L'0' + static_cast<int>(s));
  const double b = std::min(std::trunc((u - s) * 24.0), 23.0);
  subsquare = static_cast<wchar_t>(L'A' + static_cast<int>(b));
}

bool InRange(wchar_t c, wchar_t low, wchar_t high) { return c >= low && c <= high; }

}  // namespace

PositionText_t Maidenhead_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  const double longitude = r.longitude * kDegreesPerRadian;
  const double latitude = r.latitude * kDegreesPerRadian;
  // std::clamp lets NaN through, and casting NaN to int is undefined, so such values stop here.
  if (!std::isfinite(longitude) || !std::isfinite(latitude)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  wchar_t text[6];
  Characters(longitude / 20.0 + 9.0, text[0], text[2], text[4]);
  Characters(latitude / 10.0 + 9.0, text[1], text[3], text[5]);
  return PositionText_t(std::wstring(text, 6), r.height);
}

// A locator interleaves its two axes, so there is no separate latitude or longitude text; both
// calls throw.
std::wstring Maidenhead_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t("GEO_Maidenhead", 42);
}

std::wstring Maidenhead_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t("GEO_Maidenhead", 53);
}

Position_t Maidenhead_t::Parse(const PositionText_t& positionText, const Datum_t& datum) const {
  const std::wstring& t = positionText.text;
  // Comes first so that the indexing below stays inside the string.
  if (t.size() < 6) impl::ThrowInvalidInput(5291, __FILE__, __LINE__);
  if (!InRange(t[0], L'A', L'R')) impl::ThrowInvalidInput(5292, __FILE__, __LINE__);
  if (!InRange(t[1], L'A', L'R')) impl::ThrowInvalidInput(5293, __FILE__, __LINE__);
  if (!InRange(t[2], L'0', L'9')) impl::ThrowInvalidInput(5294, __FILE__, __LINE__);
  if (!InRange(t[3], L'0', L'9')) impl::ThrowInvalidInput(5295, __FILE__, __LINE__);
  if (!InRange(t[4], L'A', L'X')) impl::ThrowInvalidInput(5296, __FILE__, __LINE__);
  if (!InRange(t[5], L'A', L'X')) impl::ThrowInvalidInput(5297, __FILE__, __LINE__);
  const double f1 = t[0] - L'A';
  const double f2 = t[1] - L'A';
  const double s3 = t[2] - L'0';
  const double s4 = t[3] - L'0';
  const double b5 = t[4] - L'A';
  const double b6 = t[5] - L'A';
  // The constant is half a subsquare: 10 / 240 / 2 degrees here, 20 / 240 / 2 for longitude.
  // "JO22KJ" gives 52.3958 and 4.875.
  const double latitude = ((b6 / 24.0 + s4) / 10.0 + f2 - 9.0) * 10.0 + 0.020833333333333332;
  const double longitude = ((b5 / 24.0 + s3) / 10.0 + f1 - 9.0) * 20.0 + 0.041666666666666664;
  return impl::PositionFromDatum(RadianPosition_t(latitude / kDegreesPerRadian, longitude / kDegreesPerRadian),
                                 positionText.altitude, datum);
}

}  // namespace geo
