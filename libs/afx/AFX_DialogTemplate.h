#pragma once
// Dialog templates. The program's own (English) layouts are built in code
// in dialog units; a registered language pack may carry a translated
// template (dialogs/<id>.xrc: a panel whose object names are the control
// ids, sizes in dialog units), which then replaces the built layout.

#include <wx/gdicmn.h>

class wxPanel;
class wxWindow;

namespace afx {

// A rectangle of a template, in dialog units.
struct DlgRect_t {
  int x, y, w, h;
};
wxPoint DlgPos(const wxWindow& dialog, const DlgRect_t& r);
wxSize DlgSize(const wxWindow& dialog, const DlgRect_t& r);

// Makes the registered pack's template of that id on a panel filling the
// dialog (whose client area takes the template's size) and returns the
// panel; null when no pack is registered or it has no such template. A pack
// is outside input: a template that does not parse throws glo::Exception_t
// "Resource Id: <id>". Callers check that the controls they need exist.
wxPanel* LoadPackTemplate(wxWindow* dialog, unsigned templateId);

}  // namespace afx
