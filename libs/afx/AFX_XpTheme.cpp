/*
 * Draws the backgrounds of edit fields and combo box buttons through wx's native renderer, and
 * supplies the drop-down arrow and the default GUI font. A theme object settles on one class when
 * it is built, and DrawBackground answers false for a part that does not belong to that class,
 * leaving the drawing to the caller. The arrow is built once per OemBitmap_t and is centred or
 * cropped by GetCenteredBlit each time it is drawn.
 */
#include "afx/AFX_XpTheme.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "gdi/GDI_Exception.h"
#include "glo/GLO_Exception.h"

namespace afx {

bool XpTheme_t::IsSupported() { return true; }

bool XpTheme_t::IsActive() { return IsSupported(); }

XpTheme_t::XpTheme_t(wxWindow* window, const std::wstring& classList) : m_window(window) {
  glo::Assert(IsActive(), __FILE__, __LINE__);
  // A class list names classes separated by ";"; the first one known wins.
  std::size_t start = 0;
  // For "Foo;Edit" the names are cut at 0 to 3 and 4 to 8, and a start of 9 would end the loop.
  // Names must match in case too; when none does, the class stays kNone and DrawBackground draws
  // nothing.
  while (start <= classList.size() && m_class == Class_t::kNone) {
    std::size_t end = classList.find(L';', start);
    if (end == std::wstring::npos) end = classList.size();
    const std::wstring name = classList.substr(start, end - start);
    if (name == L"Edit") m_class = Class_t::kEdit;
    if (name == L"Combobox") m_class = Class_t::kCombobox;
    start = end + 1;
  }
}

bool XpTheme_t::DrawBackground(wxDC& dc, int part, int state, const wxRect& rect) const {
  if (m_window == nullptr) return false;
  wxRendererNative& renderer = wxRendererNative::Get();
  int flags = 0;
  // The state is compared as a whole, not as bits; one that matches none of the three draws the
  // normal look.
  if (state == kStatePressed) flags |= wxCONTROL_PRESSED;
  if (state == kStateHot) flags |= wxCONTROL_CURRENT;
  if (state == kStateDisabled) flags |= wxCONTROL_DISABLED;
  if (m_class == Class_t::kEdit && part == kPartEdit) {
    renderer.DrawTextCtrl(m_window, dc, rect, flags);
    return true;
  }
  if (m_class == Class_t::kCombobox && part == kPartComboDropButton) {
    renderer.DrawComboBoxDropButton(m_window, dc, rect, flags);
    return true;
  }
  return false;
}

CenteredBlit_t GetCenteredBlit(const wxSize& bitmap, const wxRect& rect) {
  CenteredBlit_t blit;
  auto axis = [](int bitmapSize, int rectStart, int rectSize, int& source, int& size, int& target) {
    // Each axis is settled by itself. A bitmap 11 wide in a rectangle at 20 is cropped to 5 pixels
    // from source 3 when the rectangle is 5 wide, and is drawn whole at 25 when it is 21 wide.
    if (rectSize < bitmapSize) {
      source = (bitmapSize - rectSize) / 2;
      size = rectSize;
      target = rectStart;
    } else {
      source = 0;
      size = bitmapSize;
      target = rectStart + (rectSize - bitmapSize) / 2;
    }
  };
  axis(bitmap.GetWidth(), rect.GetX(), rect.GetWidth(), blit.source.x, blit.source.width, blit.target.x);
  axis(bitmap.GetHeight(), rect.GetY(), rect.GetHeight(), blit.source.y, blit.source.height, blit.target.y);
  return blit;
}

namespace {

// The drop-down arrow: a black triangle 7 pixels wide and 4 high on a
// transparent ground, in a bitmap of the classic glyph's size.
wxBitmap MakeComboArrow() {
  constexpr int kWidth = 11, kHeight = 6;
  wxImage image(kWidth, kHeight);
  image.InitAlpha();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      image.SetRGB(x, y, 0, 0, 0);
      // Every pixel starts transparent, and the loop below makes only the triangle opaque.
      image.SetAlpha(x, y, 0);
    }
  }
  for (int row = 0; row < 4; ++row) {
    for (int x = 2 + row; x <= 8 - row; ++x) image.SetAlpha(x, 1 + row, 255);
  }
  return wxBitmap(image);
}

}  // namespace

OemBitmap_t::OemBitmap_t(int id) {
  glo::Assert(id == kCombo, __FILE__, __LINE__);
  m_bitmap = MakeComboArrow();
}

void OemBitmap_t::Draw(wxDC& dc, const wxRect& rect) const {
  if (!m_bitmap.IsOk()) throw gdi::RenderFailed_t(__FILE__, __LINE__);
  const CenteredBlit_t blit = GetCenteredBlit(m_bitmap.GetSize(), rect);
  // An empty rectangle leaves nothing to show, and a sub-bitmap must not be empty.
  if (blit.source.width <= 0 || blit.source.height <= 0) return;
  dc.DrawBitmap(m_bitmap.GetSubBitmap(blit.source), blit.target, true);
}

wxFont GetDefaultGuiFont() {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // A font that is not valid is reported here, before a caller could draw with it.
  if (!font.IsOk()) throw gdi::RenderFailed_t(__FILE__, __LINE__);
  return font;
}

}  // namespace afx
