/*
 * Holds the label font in two places: the registry value and an immutable shared copy that readers
 * take. Encode and Decode translate a font to and from its 92 stored bytes, and SameFont compares
 * through Encode. Set compares, writes the value, swaps the copy and then tells the listeners, in
 * that order.
 */
#include "map/style/MAP_MapFont.h"

#include <algorithm>
#include <iterator>


namespace win {

namespace {

// Five 4-byte integers and eight single bytes come first: 5 * 4 + 8 = 28. The 32 two-byte
// characters after them end at 28 + 64 = 92.
constexpr std::size_t kMapFontFaceOffset = 28;

void PutFontInt(std::uint8_t* bytes, std::int32_t value) {
  // Unsigned, so the shifts work on the plain bits: a height of -12 becomes 0xFFFFFFF4 and is
  // stored as F4 FF FF FF.
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t TakeFontInt(const std::uint8_t* bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return static_cast<std::int32_t>(v);
}

}  // namespace

void RegTraits_t<LOGFONTW>::Encode(const LOGFONTW& font, std::uint8_t* bytes) {
  PutFontInt(bytes, font.lfHeight);
  PutFontInt(bytes + 4, font.lfWidth);
  PutFontInt(bytes + 8, font.lfEscapement);
  PutFontInt(bytes + 12, font.lfOrientation);
  PutFontInt(bytes + 16, font.lfWeight);
  const std::uint8_t small[8] = {font.lfItalic,        font.lfUnderline,     font.lfStrikeOut, font.lfCharSet,
                                 font.lfOutPrecision,  font.lfClipPrecision, font.lfQuality,   font.lfPitchAndFamily};
  for (int i = 0; i < 8; ++i) bytes[20 + i] = small[i];
  for (int i = 0; i < 32; ++i) {
    bytes[kMapFontFaceOffset + 2 * i] = static_cast<std::uint8_t>(font.lfFaceName[i] & 0xFF);
    bytes[kMapFontFaceOffset + 2 * i + 1] = static_cast<std::uint8_t>(font.lfFaceName[i] >> 8);
  }
}

LOGFONTW RegTraits_t<LOGFONTW>::Decode(const std::uint8_t* bytes) {
  LOGFONTW font{};
  font.lfHeight = TakeFontInt(bytes);
  font.lfWidth = TakeFontInt(bytes + 4);
  font.lfEscapement = TakeFontInt(bytes + 8);
  font.lfOrientation = TakeFontInt(bytes + 12);
  font.lfWeight = TakeFontInt(bytes + 16);
  font.lfItalic = bytes[20];
  font.lfUnderline = bytes[21];
  font.lfStrikeOut = bytes[22];
  font.lfCharSet = bytes[23];
  font.lfOutPrecision = bytes[24];
  font.lfClipPrecision = bytes[25];
  font.lfQuality = bytes[26];
  font.lfPitchAndFamily = bytes[27];
  for (int i = 0; i < 32; ++i) {
    font.lfFaceName[i] = static_cast<char16_t>(bytes[kMapFontFaceOffset + 2 * i] |
                                               (bytes[kMapFontFaceOffset + 2 * i + 1] << 8));
  }
  // Whatever another program stored, the name ends inside its field.
  font.lfFaceName[31] = 0;
  return font;
}

}  // namespace win

namespace map {

// All 32 characters of the name count, so equal names with different leftovers behind the
// terminating zero make different fonts.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
  std::uint8_t x[92], y[92];
  win::RegTraits_t<LOGFONTW>::Encode(a, x);
  win::RegTraits_t<LOGFONTW>::Encode(b, y);
  return std::equal(std::begin(x), std::end(x), std::begin(y));
}

// m_current is initialized from m_font, so m_font must stay declared before it in the class.
MapFont_t::MapFont_t(const win::RegKey_t& settingsKey)
    : m_font(settingsKey, L"MapFont", gdi::GetDefaultFont()), m_current(std::make_shared<const LOGFONTW>(m_font.Get())) {}

LOGFONTW MapFont_t::Get() const {
  std::shared_ptr<const LOGFONTW> current;
  {
    std::lock_guard<std::mutex> hold(m_currentLock);
    current = m_current;
  }
  // Copied outside the lock; the local pointer keeps this font alive even if Set swaps in another
  // meanwhile.
  return *current;
}

MapFont_t& MapFont_t::Instance() {
  static MapFont_t font(win::GetSettingsKey());
  return font;
}

void MapFont_t::Set(const LOGFONTW& font) {
  {
    std::lock_guard<std::mutex> setting(m_setLock);
    // Get locks m_currentLock itself, and that mutex is not recursive, so this call must come
    // before the lock below.
    if (SameFont(font, Get())) return;
    // The registry first: a failed write leaves readers the old font.
    m_font.Set(font);
    auto copy = std::make_shared<const LOGFONTW>(font);
    std::lock_guard<std::mutex> hold(m_currentLock);
    m_current = std::move(copy);
  }
  // Both mutexes are released by now, so a listener can call Get or Set from its notification.
  m_listeners.Tell(&FontListener_t::OnFontChanged);
}

void MapFont_t::AddListener(FontListener_t* listener) { m_listeners.Add(listener, __FILE__, __LINE__); }

void MapFont_t::RemoveListener(FontListener_t* listener) { m_listeners.Remove(listener); }

}  // namespace map
