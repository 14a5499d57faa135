#pragma once
// Small helpers of dialogs and context menus: the checked button of a radio
// group, a control that needs more room than its template gives it,
// separators between groups of menu entries, and menu texts made from user
// text.

#include <wx/gdicmn.h>

#include <string>

class wxMenu;
class wxWindow;

namespace afx {

// The id of the checked button of the radio group that starts with the
// button firstId. A missing first button, or a group without a checked
// button, is a failed check.
int GetCheckedRadioButton(wxWindow* dialog, int firstId);

// Gives the child of the host the room it needs where the template placed
// it in too small a rectangle (host client coordinates): the host grows by
// what is missing, and its controls below the rectangle move down by the
// height missing, so nothing comes to lie under the child. Answers the
// child's rectangle; the child itself is not moved.
wxRect MakeRoomInHost(wxWindow& host, const wxWindow* child, const wxRect& requested, const wxSize& needed);

// Appends a separator when the menu already has entries.
void AppendMenuSeparator(wxMenu& menu);

// User text as a menu entry shows it literally: every "&" is doubled (a
// lone one would mark a mnemonic) and every pair of double quotes becomes
// one.
std::wstring EscapeMenuText(const std::wstring& text);

}  // namespace afx
