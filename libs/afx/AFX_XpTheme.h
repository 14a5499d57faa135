#pragma once
// Themed drawing: GTK always draws its controls with the desktop's theme,
// so visual styles are in effect; themed parts are drawn through wx's native
// renderer. Beside it the system bitmaps the toolkit draws (our own combo
// box arrow) and the GUI font.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <string>

#include "glo/GLO_NonCopyable.h"

class wxDC;
class wxWindow;

namespace afx {

class XpTheme_t : private glo::NonCopyable_t {
 public:
  // Parts and states of the classes the toolkit draws.
  enum : int { kPartEdit = 1, kPartComboDropButton = 1 };
  enum : int { kStateNormal = 1, kStateHot = 2, kStatePressed = 3, kStateDisabled = 4 };

  // Always true on GTK (the theme is the desktop's).
  static bool IsSupported();
  static bool IsActive();

  // The theme of the class list ("Edit", "Combobox") for the window; a
  // failed check when visual styles are off. A class this renderer has no
  // parts for leaves the theme closed, and callers then draw classically.
  XpTheme_t(wxWindow* window, const std::wstring& classList);
  virtual ~XpTheme_t() = default;

  bool IsOpen() const { return m_class != Class_t::kNone; }
  // Draws the part in the state over the rectangle; false when the theme
  // is closed or has no such part.
  bool DrawBackground(wxDC& dc, int part, int state, const wxRect& rect) const;

 private:
  enum class Class_t { kNone, kEdit, kCombobox };
  wxWindow* m_window;
  Class_t m_class = Class_t::kNone;
};

// Where a bitmap of size `bitmap` goes in `rect`: centred where the
// rectangle is larger, and its middle part where the bitmap is larger (never
// scaled). `source` is the part of the bitmap copied, `target` its place.
struct CenteredBlit_t {
  wxRect source;
  wxPoint target;
};
CenteredBlit_t GetCenteredBlit(const wxSize& bitmap, const wxRect& rect);

class OemBitmap_t {
 public:
  // The combo box's drop-down arrow (OBM_COMBO).
  static constexpr int kCombo = 32738;
  // One of the system bitmaps above; another id is a failed check.
  explicit OemBitmap_t(int id);
  const wxBitmap& GetBitmap() const { return m_bitmap; }
  // Centred in the rectangle, or cropped from its middle where larger.
  void Draw(wxDC& dc, const wxRect& rect) const;

 private:
  wxBitmap m_bitmap;
};

// The desktop's GUI font; a font that cannot be had throws
// gdi::RenderFailed_t.
wxFont GetDefaultGuiFont();

}  // namespace afx
