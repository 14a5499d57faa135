#pragma once
// The fonts of map labels, derived from the user's map font by font key, and
// the widths of label texts measured character by character, so placing
// labels does not ask the drawing back end about every label. Each label
// renderer has one; it is used on that renderer's thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "gdi/GDI_Types.h"
#include "gdi/pc/GDI_LogFont.h"
#include "map/style/MAP_MapFont.h"
#include "tdb/TDB_ProductSelection.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

// The font of a label: kinds 0 to 15 from the font kind table; kind 16 takes
// its size code from the map and scales the base font.
struct FontKey_t {
  std::int32_t sizeCode = 0;
  std::int32_t kind = 0;
  friend bool operator<(const FontKey_t& a, const FontKey_t& b) {
    return std::make_pair(a.kind, a.sizeCode) < std::make_pair(b.kind, b.sizeCode);
  }
};

class FontCache_t : public tdb::ProductSelectionListener_t, public FontListener_t {
 public:
  static constexpr std::int32_t kSizedFontKind = 16;

  // Listens to the product selection and the map font, which both outlive
  // the cache.
  FontCache_t(tdb::ProductSelection_t& selection, MapFont_t& mapFont);
  explicit FontCache_t(tdb::ProductSelection_t& selection);
  ~FontCache_t() override;
  FontCache_t(const FontCache_t&) = delete;
  FontCache_t& operator=(const FontCache_t&) = delete;

  // A product change drops the sized fonts (their measures too).
  void OnProductSelectionChanged() override;
  // A map font change rebuilds everything.
  void OnFontChanged() override;

  // Valid until the next change. A kind beyond the table is glo::Assert_t.
  const LOGFONTW& GetFont(const FontKey_t& key);
  // The sum of the characters' widths and the largest height; characters
  // never measured in that font are measured once through the renderer.
  gdi::Size_t MeasureText(const std::wstring& text, const FontKey_t& key, gdi::RenderIntf_t& renderer);

 private:
  void Rebuild();

  tdb::ProductSelection_t& m_selection;
  MapFont_t& m_mapFont;
  std::map<std::int32_t, std::unique_ptr<LOGFONTW>> m_kindFonts;
  std::map<FontKey_t, std::unique_ptr<LOGFONTW>> m_sizedFonts;
  LOGFONTW m_baseFont{};
  std::map<const LOGFONTW*, std::map<wchar_t, gdi::Size_t>> m_extents;
};

}  // namespace map
