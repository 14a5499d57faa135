/*
 * Fills four texts from a copy of a user grid and, on OK, reads them back into that copy. Ok
 * checks the fields from top to bottom and stops at the first one refused, with a message and the
 * dialog still open. The grid is replaced in one step at the end. The changed flag follows edits
 * and Cancel, not OK, so an OK without edits reports no change.
 */
#include "geo/GEO_UserGridDialog.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "geo/GEO_LatLon.h"
#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

void ShowGridMessage(unsigned resourceId) {
  win::ShowMessageBox(win::ResourceString_t(resourceId, __FILE__, __LINE__).Get(), win::kMbOk);
}

}  // namespace

UserGridDialog_t::UserGridDialog_t(const UserGrid_t& grid) : m_grid(grid) {
  // The edits' notifications while the fields are filled would mark a
  // change; the flag is cleared once they are filled.
  Fill();
  m_changed = false;
}

std::wstring UserGridDialog_t::FormatLongitudeOrigin(double degrees) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed, std::ios::floatfield);
  out.precision(4);
  // -2.5 becomes "W2.5000" and 9 becomes "E9.0000". The letter carries the sign because Ok reads
  // the text back as a lettered coordinate, and the classic locale keeps the decimal point a
  // point.
  out << (degrees < 0.0 ? L'W' : L'E') << std::fabs(degrees);
  return out.str();
}

void UserGridDialog_t::Fill() {
  m_longitude = FormatLongitudeOrigin(m_grid.GetCentralMeridianDegrees());
  m_scale = impl::FormatEditNumber(m_grid.GetScaleFactor());
  m_easting = impl::FormatEditNumber(m_grid.GetFalseEasting());
  m_northing = impl::FormatEditNumber(m_grid.GetFalseNorthing());
  m_changed = true;
}

std::wstring& UserGridDialog_t::Field(Control_t control) {
  switch (control) {
    case kLongitudeOrigin: return m_longitude;
    case kScaleFactor: return m_scale;
    case kFalseEasting: return m_easting;
    case kFalseNorthing: return m_northing;
  }
  // Reached when an integer that is none of the four ids was cast to Control_t.
  throw glo::Assert_t(__FILE__, __LINE__);
}

const std::wstring& UserGridDialog_t::GetText(Control_t control) const {
  return const_cast<UserGridDialog_t*>(this)->Field(control);
}

void UserGridDialog_t::SetText(Control_t control, const std::wstring& text) {
  if (m_state != kOpen) throw glo::Assert_t(__FILE__, __LINE__);
  Field(control) = text;
  m_changed = true;
}

bool UserGridDialog_t::Ok() {
  if (m_state != kOpen) throw glo::Assert_t(__FILE__, __LINE__);
  // 1. The longitude origin: one lettered coordinate; the rest is ignored.
  double centralMeridian = 0.0;
  try {
    bool isLatitude = false;
    std::wstring rest;
    const double degrees = LatLon_t::ReadLetteredCoordinate(m_longitude, isLatitude, rest);
    // A latitude letter parses without an exception, so it has to be turned away separately.
    if (isLatitude) {
      ShowGridMessage(5384);
      return false;
    }
    centralMeridian = degrees / kDegreesPerRadian;
  } catch (const glo::InvalidInput_t& e) {
    // The exception brings its own text to show. Other exception types are not caught and leave Ok
    // with the grid unchanged.
    win::ShowMessageBox(e.GetInput(), win::kMbOk);
    return false;
  }
  // 2. and 3. The numbers; a text that is no number fails the standard
  // exchange with "Not a number.".
  double scale = 0.0;
  if (!impl::ReadEditNumber(m_scale, scale)) {
    ShowGridMessage(8008);
    return false;
  }
  // Tested here so that zero or a negative scale gives a message; SetScaleFactor would throw on
  // it.
  if (!(scale > 0.0)) {
    ShowGridMessage(5382);
    return false;
  }
  double easting = 0.0;
  double northing = 0.0;
  if (!impl::ReadEditNumber(m_easting, easting) || !impl::ReadEditNumber(m_northing, northing)) {
    ShowGridMessage(8008);
    return false;
  }
  // 4. Every field was read: the grid takes them all.
  UserGrid_t grid = m_grid;
  // The setters can throw, so they work on a copy: m_grid and the state change only after all four
  // have succeeded.
  grid.SetCentralMeridian(centralMeridian);
  grid.SetScaleFactor(scale);
  grid.SetFalseEasting(easting);
  grid.SetFalseNorthing(northing);
  m_grid = grid;
  m_state = kClosedOk;
  return true;
}

void UserGridDialog_t::Cancel() {
  // m_grid needs no restoring, because typed text reaches it only through Ok.
  m_changed = false;
  m_state = kClosedCancel;
}

}  // namespace geo
