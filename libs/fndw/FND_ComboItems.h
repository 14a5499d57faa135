#pragma once
// Filling the find dialogs' drop-down lists: an entry with its code.

#include <string>

class wxItemContainer;

namespace fnd {

// Appends the text with the code as its data and returns its row; a list
// that refuses either is a failed check.
int AddComboItem(wxItemContainer& box, const std::wstring& text, long code);
// The code of a row added by AddComboItem.
long GetComboItemCode(const wxItemContainer& box, int row);

}  // namespace fnd
