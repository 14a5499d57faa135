/*
 * Keeps five edit texts beside the five numbers they stand for and moves text into numbers only in
 * Ok. Ok first parses every edit, then tests the datum the numbers give, and stores them only when
 * both steps pass. SetText and Ok require the open state. An index in kOrder is also the index in
 * m_texts and in the values Ok reads, so these must change together.
 */
#include "geo/GEO_UserDatumDialog.h"

#include "geo/GEO_Datum.h"
#include "geo/GEO_Settings.h"
#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

// The edits in the order of the exchange.
constexpr UserDatumDialog_t::Control_t kOrder[] = {UserDatumDialog_t::kDeltaX, UserDatumDialog_t::kDeltaY,
                                                   UserDatumDialog_t::kDeltaZ, UserDatumDialog_t::kDeltaA,
                                                   UserDatumDialog_t::kDeltaF};

void ShowDatumMessage(unsigned resourceId) {
  win::ShowMessageBox(win::ResourceString_t(resourceId, __FILE__, __LINE__).Get(), win::kMbOk);
}

}  // namespace

UserDatumDialog_t::UserDatumDialog_t(double df, double da, double dx, double dy, double dz)
    : m_df(df), m_da(da), m_dx(dx), m_dy(dy), m_dz(dz) {
  // Filled through Text and not SetText, so the dialog starts unmodified.
  Text(kDeltaX) = impl::FormatEditNumber(dx);
  Text(kDeltaY) = impl::FormatEditNumber(dy);
  Text(kDeltaZ) = impl::FormatEditNumber(dz);
  Text(kDeltaA) = impl::FormatEditNumber(da);
  Text(kDeltaF) = impl::FormatEditNumber(df);
}

std::wstring& UserDatumDialog_t::Text(Control_t edit) {
  for (int i = 0; i < 5; ++i) {
    if (kOrder[i] == edit) return m_texts[i];
  }
  // Reached only for an id that is not in kOrder.
  throw glo::Assert_t(__FILE__, __LINE__);
}

const std::wstring& UserDatumDialog_t::GetText(Control_t edit) const {
  return const_cast<UserDatumDialog_t*>(this)->Text(edit);
}

void UserDatumDialog_t::SetText(Control_t edit, const std::wstring& text) {
  glo::Assert(m_state == kOpen, __FILE__, __LINE__);
  Text(edit) = text;
  m_modified = true;
}

bool UserDatumDialog_t::Ok() {
  glo::Assert(m_state == kOpen, __FILE__, __LINE__);
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    // The first edit that fails ends the loop; later edits are not looked at until the next OK.
    if (!impl::ReadEditNumber(m_texts[i], values[i])) {
      ShowDatumMessage(5413);
      m_focus = kOrder[i];
      return false;
    }
  }
  const double dx = values[0], dy = values[1], dz = values[2], da = values[3], df = values[4];
  // The record the page will store: WGS 84 minus the differences.
  const Datum_t& wgs84 = GetWgs84Datum();
  // For a local axis of 6378388 m the user enters DA = 6378137 - 6378388 = -251, and subtracting
  // it restores 6378388.
  const Datum_t datum(kDatumUser, wgs84.GetSemiMajorAxis() - da, wgs84.GetFlattening() - df / 10000.0, -dx, -dy, -dz);
  if (!IsValidUserDatum(datum)) {
    ShowDatumMessage(5415);
    // With a positive axis the refusal is put down to the flattening, otherwise to the axis.
    m_focus = datum.GetSemiMajorAxis() > 0.0 ? kDeltaF : kDeltaA;
    return false;
  }
  m_dx = dx;
  m_dy = dy;
  m_dz = dz;
  m_da = da;
  m_df = df;
  m_state = kClosedOk;
  return true;
}

void UserDatumDialog_t::Cancel() {
  m_modified = false;
  m_state = kClosedCancel;
}

}  // namespace geo
