/*
 * Translates between LOGFONTW and wxFont so that the wxWidgets font dialog can edit a GDI font.
 * The caller's font changes only after OK.
 */
#include "dialogs/VD_MapFontDialog.h"

#include <wx/cmndata.h>
#include <wx/fontdlg.h>

#include <cmath>
#include <cstdlib>

namespace vd {

namespace {
constexpr double kScreenDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr int kDefaultEm = 11;  // 8 points
}  // namespace

wxFont ToWxFont(const LOGFONTW& font) {
  // Negative heights are the em, positive ones the cell; both serve as the
  // size the user sees.
  const int em = font.lfHeight == 0 ? kDefaultEm : std::abs(font.lfHeight);
  // Pixels become points at 96 dpi: the default em of 11 gives 11 * 72 / 96 = 8.25 points.
  wxFontInfo info(em * kPointsPerInch / kScreenDpi);
  info.FaceName(wxString(gdi::GetFaceName(font)))
      .Weight(font.lfWeight > 0 ? font.lfWeight : gdi::kFontWeightNormal)
      .Italic(font.lfItalic != 0)
      .Underlined(font.lfUnderline != 0)
      .Strikethrough(font.lfStrikeOut != 0);
  return wxFont(info);
}

LOGFONTW FromWxFont(const wxFont& chosen, const LOGFONTW& base) {
  // Starting from the base keeps the fields that are not set here, such as underline and
  // strikeout, which the dialog does not offer.
  LOGFONTW font = base;
  // The minus sign marks the height as an em: 8.25 points give 8.25 * 96 / 72 = 11, stored as -11.
  font.lfHeight = -static_cast<std::int32_t>(std::lround(chosen.GetFractionalPointSize() * kScreenDpi / kPointsPerInch));
  font.lfWidth = 0;
  font.lfWeight = chosen.GetNumericWeight();
  font.lfItalic = chosen.GetStyle() != wxFONTSTYLE_NORMAL ? 1 : 0;
  gdi::SetFaceName(font, chosen.GetFaceName().ToStdWstring());
  return font;
}

bool RunMapFontDialog(wxWindow* parent, LOGFONTW& font) {
  wxFontData data;
  data.SetInitialFont(ToWxFont(font));
  data.EnableEffects(false);
  wxFontDialog dialog(parent, data);
  if (dialog.ShowModal() != wxID_OK) return false;
  font = FromWxFont(dialog.GetFontData().GetChosenFont(), font);
  return true;
}

}  // namespace vd
