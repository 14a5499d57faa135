/*
 * Fits template layouts to what the toolkit needs and offers helpers for radio groups, lists and
 * menus. WidenDialogForTexts first raises controls that are too low, then lets WidenForTexts widen
 * the columns, and last grows the dialog by the answer. WidenForTexts works from the inside out:
 * it rearranges the children of panels and book pages first and treats the growth they report as
 * what the panel or book lacks in its own host. The GTK functions used are looked up at run time;
 * without them the size falls back to wx's best size and the list is not scrolled.
 */
#include "afx/AFX_WindowUtils.h"

#include <wx/arrstr.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_Library.h"

namespace afx {

// Each direction grows only by what is missing. A requested 100 x 20 at y 50 that needs 120 x 30
// moves the controls from y 70 on down by 10 and makes the host 20 wider and 10 higher.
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
    // Taken from the rectangle as requested, since the controls still lie where the template put
    // them.
    const int below = requested.y + requested.height;
    for (wxWindow* other : host.GetChildren()) {
      // Top-level children, such as dialogs owned by the host, are positioned on the screen and
      // not in the host, so they stay.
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
  // A null dialog, an unknown id and a control of another kind all end in this check.
  glo::Assert(first != nullptr, __FILE__, __LINE__);
  if (first->GetValue()) return firstId;
  // The group is walked from the first button on, coming round from its
  // start, until the walk is back at the first button.
  wxRadioButton* button = first;
  for (;;) {
    wxRadioButton* next = button->GetNextInGroup();
    if (next == nullptr) next = button->GetFirstInGroup();
    // Coming back to the first button means that none is checked; without this test the walk would
    // go round for ever. A group of one unchecked button fails here on its first step.
    glo::Assert(next != nullptr && next != first, __FILE__, __LINE__);
    if (next->GetValue()) return next->GetId();
    button = next;
  }
}

namespace {

bool ShowsText(const wxWindow& window) {
  // A drop-down is taken before the label test because its texts are its entries, not its label.
  if (dynamic_cast<const wxChoice*>(&window) != nullptr) return true;
  if (window.GetLabel().empty()) return false;
  return dynamic_cast<const wxStaticText*>(&window) != nullptr || dynamic_cast<const wxButton*>(&window) != nullptr ||
         dynamic_cast<const wxCheckBox*>(&window) != nullptr ||
         dynamic_cast<const wxRadioButton*>(&window) != nullptr ||
         dynamic_cast<const wxToggleButton*>(&window) != nullptr;
}

// GTK wraps a label at its width: one whose box is more than a line high
// lacks only what its widest word needs across, as long as the lines it
// wraps to all fit the box. Nothing for a label the box cannot wrap.
std::optional<int> WrappedLabelLack(const wxStaticText& label) {
  const wxSize size = label.GetSize();
  // The sample has a capital and a descender, so it measures a full line.
  const int line = label.GetTextExtent("Ag").GetHeight();
  if (line <= 0 || size.GetHeight() < 2 * line) return std::nullopt;
  const int space = label.GetTextExtent(" ").GetWidth();
  int lines = 0, widest = 0;
  // The '\0' switches off wxSplit's escape character; otherwise a backslash before a separator
  // would join two pieces. An empty paragraph still counts as a line.
  for (const wxString& paragraph : wxSplit(label.GetLabel(), '\n', '\0')) {
    ++lines;
    int used = 0;
    for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
      if (word.empty()) continue;
      const int width = label.GetTextExtent(word).GetWidth();
      widest = std::max(widest, width);
      // Words fill a line until the next does not fit; the first word of a line is taken whatever
      // its width. In a box 100 wide with a space of 5, the words 60, 30 and 40 reach 95, then 140
      // would be too much, so 40 starts a second line.
      if (used > 0 && used + space + width > size.GetWidth()) {
        ++lines;
        used = width;
      } else {
        used += (used > 0 ? space : 0) + width;
      }
    }
  }
  // With too many lines for the height, the caller falls back to the width of the unwrapped text.
  if (lines * line > size.GetHeight()) return std::nullopt;
  // Zero or negative when the widest word fits, which the caller takes as lacking nothing.
  return widest - size.GetWidth();
}

}  // namespace

int WidenForTexts(wxWindow& host) {
  std::vector<wxWindow*> children;
  for (wxWindow* child : host.GetChildren())
    if (!child->IsTopLevel()) children.push_back(child);
  // What each child lacks across: its text's width, or what its own
  // children need (a page's need is the book's).
  std::map<wxWindow*, int> lacking;
  for (wxWindow* child : children) {
    int lack = 0;
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
      int widest = 0, needed = 0;
      for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
        wxWindow* page = book->GetPage(i);
        const int width = page->GetSize().GetWidth();
        widest = std::max(widest, width);
        // Pages may differ in width, so the need is measured from the widest. With pages of 300
        // and 280, the second needing 40 more, the book needs 320 and lacks 20.
        needed = std::max(needed, width + WidenForTexts(*page));
      }
      lack = needed - widest;
    } else if (dynamic_cast<wxPanel*>(child) != nullptr) {
      lack = WidenForTexts(*child);
    } else if (ShowsText(*child)) {
      const auto* label = dynamic_cast<const wxStaticText*>(child);
      const std::optional<int> wrapped = label != nullptr ? WrappedLabelLack(*label) : std::nullopt;
      lack = wrapped ? *wrapped : child->GetBestSize().GetWidth() - child->GetSize().GetWidth();
    }
    // Only real lacks are kept, so a control with room to spare is not narrowed.
    if (lack > 0) lacking[child] = lack;
  }
  int grown = 0;
  // Left to right, so that a column moved by one to its left widens from
  // where it has come to lie.
  while (!lacking.empty()) {
    wxWindow* first = std::min_element(lacking.begin(), lacking.end(), [](const auto& a, const auto& b) {
                        return a.first->GetPosition().x < b.first->GetPosition().x;
                      })->first;
    // A copy from before any resizing: the members are recognised by this old edge and width.
    const wxRect column = first->GetRect();
    int growth = 0;
    std::vector<wxWindow*> members;
    for (wxWindow* child : children) {
      const wxRect r = child->GetRect();
      if (r.x != column.x || r.width != column.width) continue;
      members.push_back(child);
      if (const auto it = lacking.find(child); it != lacking.end()) {
        growth = std::max(growth, it->second);
        // The first control matches its own column, so every round removes at least one entry and
        // the loop ends.
        lacking.erase(it);
      }
    }
    // One past the last pixel. A column at x 10, 80 wide, ends at 90; if it grows by 15, a control
    // at 100 moves to 115, and one from 10 to 200 widens to end at 215.
    const int right = column.GetRight() + 1;
    for (wxWindow* child : children) {
      const wxRect r = child->GetRect();
      if (std::find(members.begin(), members.end(), child) != members.end()) {
        child->SetSize(r.x, r.y, r.width + growth, r.height);
      } else if (r.x < right && r.GetRight() + 1 > right) {
        child->SetSize(r.x, r.y, r.width + growth, r.height);
        // Widening along with the column may already meet this control's own need; only the rest
        // is left for a later round.
        if (const auto it = lacking.find(child); it != lacking.end() && (it->second -= growth) <= 0) lacking.erase(it);
      } else if (r.x >= right) {
        child->Move(r.x + growth, r.y);
      }
    }
    grown += growth;
  }
  return grown;
}

wxSize ToolkitMinimumSize(const wxWindow& control) {
  // The toolkit's functions come in with wxWidgets; the build has no
  // headers of them.
  using Preferred_t = void (*)(void*, int*, int*);
  // Looked up on the first call and kept for the rest of the run.
  static const auto width = win::FindLoadedFunction<Preferred_t>("gtk_widget_get_preferred_width");
  static const auto height = win::FindLoadedFunction<Preferred_t>("gtk_widget_get_preferred_height");
  void* widget = control.GetHandle();
  if (width == nullptr || height == nullptr || widget == nullptr) return control.GetBestSize();
  int minimumWidth = 0, minimumHeight = 0, natural = 0;
  width(widget, &minimumWidth, &natural);
  height(widget, &minimumHeight, &natural);
  return wxSize(minimumWidth, minimumHeight);
}

void ScrollRowIntoView(wxDataViewCtrl& list, unsigned row) {
  using PathFromString_t = void* (*)(const char*);
  using PathFree_t = void (*)(void*);
  using ScrollToCell_t = void (*)(void*, void*, void*, int, float, float);
  static const auto fromString = win::FindLoadedFunction<PathFromString_t>("gtk_tree_path_new_from_string");
  static const auto freePath = win::FindLoadedFunction<PathFree_t>("gtk_tree_path_free");
  static const auto scroll = win::FindLoadedFunction<ScrollToCell_t>("gtk_tree_view_scroll_to_cell");
  void* tree = list.GtkGetTreeView();
  if (fromString == nullptr || freePath == nullptr || scroll == nullptr || tree == nullptr) return;
  // A list's rows are the paths of one index each; GTK itself waits for
  // the list to be laid out and forgets a row that goes meanwhile.
  void* path = fromString(std::to_string(row).c_str());
  if (path == nullptr) return;
  // No column is named and alignment is switched off, so GTK ignores the two fractions and scrolls
  // no further than it must.
  scroll(tree, path, nullptr, 0, 0.0f, 0.0f);
  // The path was allocated for this call and belongs to it; the tree view does not take it over.
  freePath(path);
}

namespace {

void HeightenMarkedControls(wxWindow& host) {
  // Measured anew at each level, so a control is held inside its own page or panel, not the
  // dialog.
  const int clientHeight = host.GetClientSize().GetHeight();
  for (wxWindow* child : host.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
      for (std::size_t i = 0; i < book->GetPageCount(); ++i) HeightenMarkedControls(*book->GetPage(i));
      continue;
    }
    if (dynamic_cast<wxPanel*>(child) != nullptr) {
      HeightenMarkedControls(*child);
      continue;
    }
    if (dynamic_cast<wxCheckBox*>(child) == nullptr && dynamic_cast<wxRadioButton*>(child) == nullptr &&
        dynamic_cast<wxToggleButton*>(child) == nullptr)
      continue;
    const wxRect r = child->GetRect();
    const int needed = ToolkitMinimumSize(*child).GetHeight();
    if (needed <= r.height) continue;
    // Half of the extra height goes above: y 50 and height 14 with 20 needed gives a top of 47.
    int top = r.y - (needed - r.height) / 2;
    // The lower limit of 0 is applied last, so a control higher than its parent starts at the top
    // edge and is cut below.
    top = std::max(0, std::min(top, clientHeight - needed));
    child->SetSize(r.x, top, r.width, needed);
  }
}

}  // namespace

void WidenDialogForTexts(wxWindow& dialog) {
  HeightenMarkedControls(dialog);
  const int growth = WidenForTexts(dialog);
  if (growth > 0) {
    const wxSize client = dialog.GetClientSize();
    // The client size is set, not the outer size, so the frame takes nothing from the growth.
    dialog.SetClientSize(client.GetWidth() + growth, client.GetHeight());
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
      // Steps over the second quote of the pair. Three quotes in a row become two: one for the
      // pair and one for the single quote left.
      ++i;
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

}  // namespace afx
