#pragma once
// The map font through the window system's font dialog: the Win32 font
// description the settings keep, turned into the toolkit's font and back.
// Heights are those of the 96 dpi screen the descriptions are made for.

#include <wx/font.h>

#include "gdi/pc/GDI_LogFont.h"

class wxWindow;

namespace vd {

wxFont ToWxFont(const LOGFONTW& font);
// The chosen font over the description it came from: face, height, weight
// and italic are taken; the rest (underline and strike-out too, which the
// dialog does not offer) stays as it was.
LOGFONTW FromWxFont(const wxFont& chosen, const LOGFONTW& base);

// Runs the font dialog modally, starting from the font; true after OK, with
// the chosen font in it. (The toolkit's dialog offers the fonts the system
// has; it has no choice of TrueType screen fonts to narrow it to.)
bool RunMapFontDialog(wxWindow* parent, LOGFONTW& font);

}  // namespace vd
