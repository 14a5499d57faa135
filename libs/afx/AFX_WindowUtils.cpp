#include "afx/AFX_WindowUtils.h"

#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#include "glo/GLO_Exception.h"

namespace afx {

wxRect MakeRoomInHost(wxWindow& host, const wxWindow* child, const wxRect& requested, const wxSize& needed) {
  wxRect rect = requested;
  wxSize hostSize = host.GetSize();
  bool grew = false;
  if (rect.width < needed.GetWidth()) {
    hostSize.x += needed.GetWidth() - rect.width;
    rect.width = needed.GetWidth();
    grew = true;
  }
  if (rect.height < needed.GetHeight()) {
    const int growth = needed.GetHeight() - rect.height;
    const int below = requested.y + requested.height;
    for (wxWindow* other : host.GetChildren()) {
      if (other != child && !other->IsTopLevel() && other->GetPosition().y >= below)
        other->Move(other->GetPosition() + wxPoint(0, growth));
    }
    hostSize.y += growth;
    rect.height = needed.GetHeight();
    grew = true;
  }
  if (grew) host.SetSize(hostSize);
  return rect;
}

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
