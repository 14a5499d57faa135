/*
 * Derives label fonts from the user's map font on first request and keeps them, together with the
 * extent of each character measured in them. Extents are filed under the address of the font
 * object, so a font and its extents must be dropped together. Both listener callbacks do that, and
 * so end the references GetFont handed out for the dropped fonts.
 */
#include "map/render/MAP_FontCache.h"

#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"

namespace map {

namespace {

struct FontKindRow_t {
  bool relative;
  std::int32_t size;  // percent of the base height, or the height itself
  bool underline;
};

// Rows marked relative scale with the user's font, the others fix the height: with a base height
// of 25, kind 4 gives 29.25, cut to 29, while kind 1 gives 15.
const std::map<std::int32_t, FontKindRow_t>& FontKindTable() {
  static const std::map<std::int32_t, FontKindRow_t> table = {
      {0, {true, 100, false}},  {1, {false, 15, false}}, {2, {false, 14, false}}, {3, {false, 12, false}},
      {4, {true, 117, false}},  {5, {true, 83, false}},  {6, {true, 158, false}}, {7, {true, 100, false}},
      {8, {true, 100, false}},  {9, {true, 83, false}},  {10, {true, 83, false}}, {11, {true, 100, false}},
      {12, {true, 83, false}},  {13, {true, 100, false}}, {14, {true, 83, false}}, {15, {true, 75, true}}};
  return table;
}

// Labels are drawn heavier than the map font the user chose.
constexpr std::int32_t kLabelWeightBoost = 150;

}  // namespace

FontCache_t::FontCache_t(tdb::ProductSelection_t& selection, MapFont_t& mapFont)
    : m_selection(selection), m_mapFont(mapFont) {
  m_selection.AddListener(this);
  m_mapFont.AddListener(this);
  Rebuild();
}

FontCache_t::FontCache_t(tdb::ProductSelection_t& selection) : FontCache_t(selection, MapFont_t::Instance()) {}

FontCache_t::~FontCache_t() {
  m_selection.RemoveListener(this);
  m_mapFont.RemoveListener(this);
}

// Starts from a fresh copy of the map font each time, so the weight boost does not add up over
// repeated changes: 400 becomes 550 on every rebuild.
void FontCache_t::Rebuild() {
  m_extents.clear();
  m_sizedFonts.clear();
  m_kindFonts.clear();
  m_baseFont = m_mapFont.Get();
  m_baseFont.lfWeight += kLabelWeightBoost;
}

void FontCache_t::OnFontChanged() { Rebuild(); }

void FontCache_t::OnProductSelectionChanged() {
  // Extents go first, while the font pointers still identify them. Left behind, they could be
  // taken for those of a new font allocated at the same address. Fonts by kind stay, with their
  // extents.
  for (const auto& [key, font] : m_sizedFonts) m_extents.erase(font.get());
  m_sizedFonts.clear();
}

const LOGFONTW& FontCache_t::GetFont(const FontKey_t& key) {
  // Table kinds ignore the size code, so keys differing only in it share one font.
  if (key.kind != kSizedFontKind) {
    const auto held = m_kindFonts.find(key.kind);
    if (held != m_kindFonts.end()) return *held->second;
    const auto& table = FontKindTable();
    const auto row = table.find(key.kind);
    glo::Assert(row != table.end(), __FILE__, __LINE__);
    const float height = row->second.relative
                             ? float(row->second.size) / 100.0f * float(m_baseFont.lfHeight)
                             : float(row->second.size);
    auto font = std::make_unique<LOGFONTW>(m_baseFont);
    font->lfHeight = std::int32_t(height);
    if (row->second.underline) font->lfUnderline = 1;
    const auto inserted = m_kindFonts.emplace(key.kind, std::move(font));
    glo::Assert(inserted.second, __FILE__, __LINE__);
    return *inserted.first->second;
  }
  const auto held = m_sizedFonts.find(key);
  if (held != m_sizedFonts.end()) return *held->second;
  // For a base height of 25, size code 2 gives 17, code 4 gives 30 and any other code 22,
  // fractions being cut off.
  const float factor = key.sizeCode == 2 ? 0.7f : (key.sizeCode == 4 ? 1.2f : 0.9f);
  auto font = std::make_unique<LOGFONTW>(m_baseFont);
  font->lfHeight = std::int32_t(float(m_baseFont.lfHeight) * factor);
  const auto inserted = m_sizedFonts.emplace(key, std::move(font));
  glo::Assert(inserted.second, __FILE__, __LINE__);
  return *inserted.first->second;
}

gdi::Size_t FontCache_t::MeasureText(const std::wstring& text, const FontKey_t& key, gdi::RenderIntf_t& renderer) {
  gdi::Size_t size;
  if (text.empty()) return size;
  const LOGFONTW& font = GetFont(key);
  auto& extents = m_extents[&font];
  bool selected = false;
  for (const wchar_t ch : text) {
    auto found = extents.find(ch);
    if (found == extents.end()) {
      // The font is selected only when a character is still unmeasured, so afterwards the renderer
      // may or may not hold this font; callers cannot rely on either.
      if (!selected) {
        renderer.SetFont(font);
        selected = true;
      }
      found = extents.emplace(ch, renderer.MeasureText(std::wstring(1, ch))).first;
    }
    size.width += found->second.width;
    if (found->second.height > size.height) size.height = found->second.height;
  }
  return size;
}

}  // namespace map
