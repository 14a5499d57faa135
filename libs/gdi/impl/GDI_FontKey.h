#pragma once
// The key of a font cache: every field of the font description and the face
// up to its NUL, never the description's address (a freed description's
// address comes back for another one).

#include <array>
#include <cstdint>
#include <string>
#include <tuple>

#include "gdi/pc/GDI_LogFont.h"

namespace gdi::impl {

struct FontKey_t {
  explicit FontKey_t(const LOGFONTW& f)
      : fields{f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight,
               f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
               f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily},
        face(GetFaceName(f)) {}
  std::array<std::int32_t, 13> fields;
  std::wstring face;  // up to its NUL: what follows is not part of the font
  friend bool operator<(const FontKey_t& a, const FontKey_t& b) {
    return std::tie(a.fields, a.face) < std::tie(b.fields, b.face);
  }
};

}  // namespace gdi::impl
