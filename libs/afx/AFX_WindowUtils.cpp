#include "afx/AFX_WindowUtils.h"

#include <wx/menu.h>
#include <wx/radiobut.h>

#include "glo/GLO_Exception.h"

namespace afx {

int GetCheckedRadioButton(wxWindow* dialog, int firstId) {
  wxWindow* item = dialog != nullptr ? dialog->FindWindow(firstId) : nullptr;
  auto* first = dynamic_cast<wxRadioButton*>(item);
  glo::Assert(first != nullptr, __FILE__, __LINE__);
  if (first->GetValue()) return firstId;
  // The group is walked from the first button on, coming round from its
  // start, until the walk is back at the first button.
  wxRadioButton* button = first;
  for (;;) {
    wxRadioButton* next = button->GetNextInGroup();
    if (next == nullptr) next = button->GetFirstInGroup();
    glo::Assert(next != nullptr && next != first, __FILE__, __LINE__);
    if (next->GetValue()) return next->GetId();
    button = next;
  }
}

void AppendMenuSeparator(wxMenu& menu) {
  if (menu.GetMenuItemCount() > 0) menu.AppendSeparator();
}

std::wstring EscapeMenuText(const std::wstring& text) {
  std::wstring escaped;
  escaped.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&') {
      escaped += L"&&";
    } else if (text[i] == L'"' && i + 1 < text.size() && text[i + 1] == L'"') {
      escaped += L'"';
      ++i;
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

}  // namespace afx
