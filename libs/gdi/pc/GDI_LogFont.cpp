#include "gdi/pc/GDI_LogFont.h"

#include <cstring>

#include "gdi/impl/GDI_FontConfig.h"

namespace gdi {

std::wstring GetFaceName(const LOGFONTW& font) {
  std::wstring face;
  for (char16_t c : font.lfFaceName) {
    if (c == 0) break;
    face.push_back(wchar_t(c));
  }
  return face;
}

void SetFaceName(LOGFONTW& font, const std::wstring& face) {
  std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
  std::size_t n = 0;
  for (wchar_t c : face) {
    if (n >= 31) break;
    // The field is UTF-16; faces outside the basic plane become surrogate pairs.
    if (c > 0xFFFF) {
      if (n + 2 > 31) break;
      const auto v = std::uint32_t(c) - 0x10000;
      font.lfFaceName[n++] = char16_t(0xD800 + (v >> 10));
      font.lfFaceName[n++] = char16_t(0xDC00 + (v & 0x3FF));
    } else {
      font.lfFaceName[n++] = char16_t(c);
    }
  }
}

LOGFONTW GetDefaultFont() {
  LOGFONTW font{};
  // 8 points on the 96 dpi screen of a display-less machine: -MulDiv(8, 96, 72).
  font.lfHeight = -11;
  font.lfWeight = kFontWeightNormal;
  font.lfCharSet = 0;
  font.lfOutPrecision = 7;
  font.lfClipPrecision = 0;
  font.lfQuality = kProofQuality;
  font.lfPitchAndFamily = kFamilySwiss | kVariablePitch;
  SetFaceName(font, impl::DefaultSansFace());
  return font;
}

}  // namespace gdi
