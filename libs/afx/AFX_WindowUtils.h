#pragma once
// Small helpers of dialogs and context menus: the checked button of a radio
// group, a control that needs more room than its template gives it,
// separators between groups of menu entries, and menu texts made from user
// text.

#include <wx/gdicmn.h>

#include <string>

class wxMenu;
class wxDataViewCtrl;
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

// Templates are laid out in dialog units, and the theme may draw a text
// (button, label, check box, drop-down) wider than the template's width for
// it. Each such control widens to the width the toolkit asks for, together
// with the controls of its column (same left edge and width); what lies to
// the column's right moves right, and what reaches across its right edge
// widens, by as much. A label whose box holds more than a line wraps
// there, as the toolkit wraps it, and needs only its widest word across. The
// panels and the pages of book controls among the children are widened the
// same way first. Answers how much wider the host's client area must be;
// the host itself is not resized.
int WidenForTexts(wxWindow& host);
// The least size the toolkit lays the control out at without cutting its
// content (its mark, padding and text); below it GTK squeezes the content
// and says so on its log. The best size when the toolkit does not tell.
wxSize ToolkitMinimumSize(const wxWindow& control);
// Scrolls the list so that the row (one it has) shows, at once. wx's own
// EnsureVisible asks again at the next idle time for the row it was given,
// and when the list has emptied by then GTK is asked to scroll a list with
// no rows.
void ScrollRowIntoView(wxDataViewCtrl& list, unsigned row);
// The same for a dialog, whose client area then grows by as much; its check
// boxes, radio buttons and toggle buttons lower than the toolkit's least
// height for them (templates give them the row of a line of text, GTK draws a
// taller mark and padding) grow to it about the middle of their row, as far
// as their parent's client area lets them.
void WidenDialogForTexts(wxWindow& dialog);

// Appends a separator when the menu already has entries.
void AppendMenuSeparator(wxMenu& menu);

// User text as a menu entry shows it literally: every "&" is doubled (a
// lone one would mark a mnemonic) and every pair of double quotes becomes
// one.
std::wstring EscapeMenuText(const std::wstring& text);

}  // namespace afx
