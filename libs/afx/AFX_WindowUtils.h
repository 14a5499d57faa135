#pragma once
// Small helpers of dialogs and context menus: the checked button of a radio
// group, separators between groups of menu entries, and menu texts made
// from user text.

#include <string>

class wxMenu;
class wxWindow;

namespace afx {

// The id of the checked button of the radio group that starts with the
// button firstId. A missing first button, or a group without a checked
// button, is a failed check.
int GetCheckedRadioButton(wxWindow* dialog, int firstId);

// Appends a separator when the menu already has entries.
void AppendMenuSeparator(wxMenu& menu);

// User text as a menu entry shows it literally: every "&" is doubled (a
// lone one would mark a mnemonic) and every pair of double quotes becomes
// one.
std::wstring EscapeMenuText(const std::wstring& text);

}  // namespace afx
