#pragma once
// The Win32 font description, kept byte for byte (92 bytes) because settings
// store it raw and callers fill it field by field. The face name is UTF-16.

#include <cstdint>
#include <string>

struct tagLOGFONTW {
  std::int32_t lfHeight;  // < 0: character (em) height in pixels; > 0: cell height
  std::int32_t lfWidth;
  std::int32_t lfEscapement;   // tenths of a degree
  std::int32_t lfOrientation;  // tenths of a degree
  std::int32_t lfWeight;       // 400 regular, 700 bold
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char16_t lfFaceName[32];  // NUL-terminated
};
using LOGFONTW = tagLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW keeps its Win32 size");

namespace gdi {

inline constexpr std::int32_t kFontWeightNormal = 400;
inline constexpr std::int32_t kFontWeightBold = 700;
inline constexpr std::uint8_t kDefaultCharset = 1;
inline constexpr std::uint8_t kDefaultQuality = 0;
inline constexpr std::uint8_t kProofQuality = 2;
inline constexpr std::uint8_t kAntialiasedQuality = 4;
inline constexpr std::uint8_t kFamilySwiss = 0x20;
inline constexpr std::uint8_t kVariablePitch = 2;

// The face name up to its NUL (at most 32 characters), as a wide string.
std::wstring GetFaceName(const LOGFONTW& font);
// Copies at most 31 characters and the NUL; the rest of the field is zeroed.
void SetFaceName(LOGFONTW& font, const std::wstring& face);

// The system's default user-interface font at 8 points on a 96 dpi screen:
// height -11, weight 400, proof quality, variable pitch Swiss, face of the
// system's sans-serif font.
LOGFONTW GetDefaultFont();

}  // namespace gdi
