#pragma once
// What a user meets of a window's layout: every shown control wholly inside
// its parent's client area, no two sibling controls over each other, no
// control that shows text smaller than the toolkit needs for it, no list
// heading or cell text cut by its column and no empty heading strip, the
// buttons the window is to offer each shown where a click reaches it, and
// no other top-level window shown while it is open. Each fault is one line
// naming the window and the control; the pages of a book control are each
// brought up in turn, as a click on their tab brings them up. A symbol
// picker is also clicked open, as the X server shows it.

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/bookctrl.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/anybutton.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "afx/AFX_ImageSelector.h"
#include "support/RealInput.h"

namespace vdwx {

// Lets the toolkit lay out and paint what is pending.
inline void SettleLayout() {
  for (int i = 0; i < 10; ++i) wxTheApp->Yield(true);
}

inline std::string DescribeControl(const wxWindow& window) {
  std::string text = wxString(window.GetClassInfo()->GetClassName()).ToStdString();
  text += " " + std::to_string(window.GetId());
  const wxString label = window.GetLabel();
  if (!label.empty()) text += " \"" + label.ToStdString() + "\"";
  return text;
}

// The top-level windows shown now (popups included: they have no frame of
// their own but cover the screen all the same).
inline std::set<const wxWindow*> ShownTopLevels() {
  std::set<const wxWindow*> shown;
  std::vector<const wxWindow*> pending(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  while (!pending.empty()) {
    const wxWindow* window = pending.back();
    pending.pop_back();
    if (window->IsTopLevel() && window->IsShown()) shown.insert(window);
    for (const wxWindow* child : window->GetChildren()) pending.push_back(child);
  }
  return shown;
}

class LayoutCheck_t {
 public:
  // A page just brought up has its list's columns sized by GTK in a later
  // layout pass, which a loaded machine may not have run after the settle:
  // until then a column reads 0 wide, and a column widened to its texts
  // still reads the width it was shown at before. Waits for every shown
  // column to be shown at least as wide as it was last set (a column really
  // left too narrow is still found, after the wait).
  static void WaitUntilColumnsAreLaidOut(const wxDataViewCtrl& list) {
    const auto laidOut = [&list] {
      for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
        const wxDataViewColumn& column = *list.GetColumn(i);
        if (column.IsHidden()) continue;
        if (column.GetWidth() <= 0 || column.GetWidth() < vdtest::RealInput_t::GetColumnSetWidth(column)) return false;
      }
      return true;
    };
    const wxLongLong until = wxGetLocalTimeMillis() + 10000;
    while (!laidOut() && wxGetLocalTimeMillis() < until) {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
  }

  // `before`: the top-level windows shown before the window opened.
  LayoutCheck_t(const std::string& name, std::set<const wxWindow*> before)
      : m_name(name), m_before(std::move(before)) {}

  // Checks the window as it is now, at its minimum size and, when the user
  // may resize it, larger.
  void CheckAtDefaultAndMinimumSize(wxTopLevelWindow& window) {
    SettleLayout();
    CheckTopLevels(window);
    Check(window, "default size");
    const wxSize minimum = window.GetMinSize();
    if (minimum.IsFullySpecified() && minimum != window.GetSize()) {
      const wxSize before = window.GetSize();
      Resize(window, minimum, "minimum size");
      Check(window, "minimum size");
      Resize(window, before, "back from the minimum size");
    }
    // A window the user may resize keeps its controls apart when made
    // larger too (the anchors of its controls move them). The size grip
    // of a dialog is dragged by the window manager, which the tests' X
    // server lacks, so the size is set as a drag would leave it.
    if (window.HasFlag(wxRESIZE_BORDER)) {
      const wxSize before = window.GetSize();
      Resize(window, before + wxSize(160, 120), "larger size");
      Check(window, "larger size");
      Resize(window, before, "back from the larger size");
    }
  }

  // A window that brings up its book's pages itself (a wizard) has only
  // the page it shows looked at.
  void CheckShownPagesOnly() { m_shownPagesOnly = true; }

  void Check(wxWindow& window, const std::string& state) {
    m_state = state;
    CheckChildren(window);
  }

  void CheckTopLevels(const wxWindow& window) {
    for (const wxWindow* shown : ShownTopLevels())
      if (shown != &window && m_before.count(shown) == 0)
        Fail(*shown, "is a top-level window shown while the window is open");
  }

  // Each symbol picker shown, with a real click: its drop arrow shows whole
  // in its button, and a click on the button opens the grid on top of every
  // window and on the screen.
  void CheckSymbolPickers(wxWindow& window) {
    vdtest::RealInput_t input;
    if (!input.IsReady()) return;
    m_state = "symbol picker";
    // The window has the keyboard, as a window manager gives it to a new
    // dialog (without one the X server's keyboard follows the pointer).
    window.Raise();
    vdtest::PumpFor(100);
    std::vector<afx::ImageSelector_t*> pickers;
    FindSymbolPickers(window, pickers);
    for (afx::ImageSelector_t* picker : pickers) {
      afx::ImageSelectorDropDown_t* dropDown = picker->GetDropDown();
      if (dropDown == nullptr) continue;
      const wxSize size = picker->GetClientSize();
      const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, picker);
      const wxImage box = input.GrabClient(*picker);
      int right = -1;
      for (int y = 0; box.IsOk() && y < box.GetHeight(); ++y)
        for (int x = box.GetWidth() - bar; x < box.GetWidth(); ++x)
          if (box.GetRed(x, y) + box.GetGreen(x, y) + box.GetBlue(x, y) < 3 * 110) right = std::max(right, x);
      if (right < 0 || right > box.GetWidth() - 3) Fail(*picker, "shows its drop arrow cut off or not at all");
      const wxImage before = input.GrabClient(window);
      input.Click(*picker, wxPoint(size.x - 6, size.y / 2));
      if (!vdtest::PumpUntil([&] { return dropDown->IsOpen(); }, 2000)) {
        Fail(*picker, "does not open on a click on its drop button");
        continue;
      }
      vdtest::PumpFor(100);
      const wxRect grid = dropDown->GetPopup()->GetScreenRect();
      if (!wxDisplay(0u).GetGeometry().Contains(grid))
        Fail(*picker, "opens its grid off the screen (" + Text(grid) + ")");
      // Where the grid lies over the window, the screen shows it: most of
      // those pixels changed.
      const wxRect client(window.ClientToScreen(wxPoint(0, 0)), window.GetClientSize());
      wxRect over = wxRect(grid).Intersect(client);
      over.Offset(-client.GetPosition());
      const wxImage after = input.GrabClient(window);
      if (!over.IsEmpty() && before.IsOk() && after.IsOk() &&
          vdtest::CountDifferentPixels(before.GetSubImage(over), after.GetSubImage(over)) <
              static_cast<std::size_t>(over.GetWidth() * over.GetHeight() / 4))
        Fail(*picker, "opens its grid under another window");
      // Closing on a click outside is checked in the afx window tests: under
      // this check's modal run the clicks after the opening one do not
      // reach the program.
      dropDown->Hide();
      vdtest::PumpFor(50);
    }
  }

  // The buttons the window is to offer, by their labels as shown (without
  // mnemonics): each is there, shown (its page brought up first, as a
  // click on its tab does), wholly inside every window that holds it, and
  // the window a click on its middle lands on. Answers how many it found.
  int CheckButtons(wxWindow& window, const std::vector<std::string>& labels) {
    m_state = "buttons";
    int found = 0;
    for (const std::string& label : labels) {
      wxAnyButton* button = FindButton(window, label);
      if (button == nullptr) {
        m_faults.push_back(m_name + " (" + m_state + "): no button \"" + label + "\"");
        continue;
      }
      ++found;
      BringUpPageOf(*button, window);
      for (const std::string& fault : WhyAClickMisses(*button, window)) Fail(*button, fault);
    }
    return found;
  }

  // What keeps a click on the middle of the control, where a user aims it,
  // from reaching it: not shown, cut by a window that holds it (up to the
  // top one), off the screen, or covered by another window there. Empty
  // when the click reaches it.
  static std::vector<std::string> WhyAClickMisses(const wxWindow& control, const wxWindow& top) {
    if (!control.IsShownOnScreen()) return {"is not shown"};
    std::vector<std::string> faults;
    const wxRect rect = control.GetScreenRect();
    for (wxWindow* holder = control.GetParent(); holder != nullptr; holder = holder->GetParent()) {
      const wxRect client(holder->ClientToScreen(wxPoint(0, 0)), holder->GetClientSize());
      if (!client.Contains(rect))
        faults.push_back("is cut by " + DescribeControl(*holder) + " (" + Text(rect) + " in " + Text(client) + ")");
      if (holder == &top) break;
    }
    const wxPoint middle(rect.x + rect.width / 2, rect.y + rect.height / 2);
    if (!wxDisplay(0u).GetGeometry().Contains(middle)) {
      faults.push_back("lies off the screen (" + Text(rect) + ")");
      return faults;
    }
    wxWindow* hit = wxFindWindowAtPoint(middle);
    if (hit != &control && (hit == nullptr || !control.IsDescendant(hit)))
      faults.push_back("is covered by " + (hit != nullptr ? DescribeControl(*hit) : std::string("nothing of the program")));
    return faults;
  }

  // A list's headings alone, each as Check looks at it (a list looked at
  // again after the user sorted it by a click, its heading then showing the
  // sort arrow).
  void CheckHeadings(const wxDataViewCtrl& list, const std::string& state) {
    m_state = state;
    for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
      const wxDataViewColumn& column = *list.GetColumn(i);
      if (!column.IsHidden() && !vdtest::RealInput_t::GetHeadingRect(column).IsEmpty()) CheckHeading(list, column);
    }
  }

  const std::vector<std::string>& GetFaults() const { return m_faults; }
  // The pages of book controls the check brought up and looked at.
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }

 private:
  // Sets the size and lets the toolkit lay the window out at it. The new
  // size reaches GTK's allocation only once the X server has answered the
  // resize, and an answer to an earlier resize still on its way can come
  // after it: the window then tells a client size other than the one its
  // controls were laid out for, or is put back to the earlier size. Waits,
  // bounded, until the toolkit's size, its client size and the server's
  // size agree on the size set three times in a row, setting it again
  // while they do not. A window that never shows at the size is a fault: a
  // user's drag of its grip would not resize it either.
  void Resize(wxTopLevelWindow& window, const wxSize& asked, const std::string& state) {
    m_state = state;
    vdtest::RealInput_t input;
    const wxSize frame = window.GetSize() - window.GetClientSize();
    window.SetSize(asked);
    // The size the window took, within its own bounds.
    const wxSize size = window.GetSize();
    SettleLayout();
    wxSize shown = wxDefaultSize;
    const auto applied = [&] {
      shown = input.GetShownSize(window);
      return window.GetSize() == size && window.GetClientSize() + frame == size &&
             (shown == wxDefaultSize || shown == size);
    };
    const wxLongLong until = wxGetLocalTimeMillis() + 15000;
    wxLongLong again = wxGetLocalTimeMillis() + 250;
    int agreed = 0;
    while (agreed < 3 && wxGetLocalTimeMillis() < until) {
      agreed = applied() ? agreed + 1 : 0;
      if (agreed == 0 && wxGetLocalTimeMillis() >= again) {
        window.SetSize(asked);
        again = wxGetLocalTimeMillis() + 250;
      }
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    }
    if (agreed < 3)
      Fail(window, "is not shown at the size set (" + Text(size) + "; the toolkit tells " + Text(window.GetSize()) +
                       ", client " + Text(window.GetClientSize()) + ", the X server " + Text(shown) + ")");
    SettleLayout();
  }

  static bool ShowsText(const wxWindow& window) {
    if (window.GetLabel().empty() && dynamic_cast<const wxChoice*>(&window) == nullptr) return false;
    return dynamic_cast<const wxStaticText*>(&window) != nullptr || dynamic_cast<const wxButton*>(&window) != nullptr ||
           dynamic_cast<const wxCheckBox*>(&window) != nullptr ||
           dynamic_cast<const wxRadioButton*>(&window) != nullptr ||
           dynamic_cast<const wxToggleButton*>(&window) != nullptr || dynamic_cast<const wxChoice*>(&window) != nullptr;
  }
  // Windows whose children are laid out by the program (a control's own
  // parts are the toolkit's).
  static bool LaysOutChildren(const wxWindow& window) {
    return window.IsTopLevel() || dynamic_cast<const wxPanel*>(&window) != nullptr ||
           dynamic_cast<const wxBookCtrlBase*>(&window) != nullptr;
  }

  // The lines a label's text takes wrapped at the width, as GTK breaks
  // them (at spaces, and at its own line ends).
  static int WrappedLines(const wxWindow& label, int width, int& widestWord) {
    const wxString text = label.GetLabel();
    const int space = label.GetTextExtent(" ").GetWidth();
    int lines = 0;
    for (const wxString& paragraph : wxSplit(text, '\n', '\0')) {
      ++lines;
      int used = 0;
      for (const wxString& word : wxSplit(paragraph, ' ', '\0')) {
        if (word.empty()) continue;
        const int w = label.GetTextExtent(word).GetWidth();
        widestWord = std::max(widestWord, w);
        if (used > 0 && used + space + w > width) {
          ++lines;
          used = w;
        } else {
          used += (used > 0 ? space : 0) + w;
        }
      }
    }
    return std::max(lines, 1);
  }

  static wxAnyButton* FindButton(wxWindow& parent, const std::string& label) {
    for (wxWindow* child : parent.GetChildren()) {
      if (child->IsTopLevel()) continue;
      if (auto* button = dynamic_cast<wxAnyButton*>(child); button != nullptr && button->GetLabelText() == label)
        return button;
      if (wxAnyButton* below = FindButton(*child, label)) return below;
    }
    return nullptr;
  }
  static void BringUpPageOf(wxWindow& control, wxWindow& top) {
    for (wxWindow* window = &control; window != nullptr && window != &top; window = window->GetParent()) {
      auto* book = dynamic_cast<wxBookCtrlBase*>(window->GetParent());
      if (book == nullptr) continue;
      const int page = book->FindPage(window);
      if (page >= 0 && page != book->GetSelection()) {
        book->SetSelection(static_cast<std::size_t>(page));
        SettleLayout();
      }
    }
  }

  // A list's headings and cells as GTK lays them out: a heading whose
  // button is narrower than GTK asks for it shows its text cut, a cell text
  // wider than its column (with the text cell's padding and the row's
  // image) is cut; a heading strip whose headings are all empty shows
  // nothing but takes a row.
  static constexpr int kCellTextPadding = 2 * 2;
  static constexpr unsigned kCheckedRows = 200;
  void CheckList(wxDataViewCtrl& list) {
    WaitUntilColumnsAreLaidOut(list);
    bool anyHeading = false, strip = false;
    for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
      const wxDataViewColumn& column = *list.GetColumn(i);
      if (column.IsHidden()) continue;
      if (!column.GetTitle().empty()) anyHeading = true;
      if (vdtest::RealInput_t::GetHeadingRect(column).IsEmpty()) continue;
      strip = true;
      CheckHeading(list, column);
    }
    if (strip && !anyHeading) Fail(list, "shows an empty heading strip");
    // Report lists are list models (rows by number; a virtual list does
    // not hand out its children).
    auto* model = dynamic_cast<wxDataViewListModel*>(list.GetModel());
    if (model == nullptr) return;
    for (unsigned r = 0; r < model->GetCount() && r < kCheckedRows; ++r) {
      for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
        const wxDataViewColumn& column = *list.GetColumn(i);
        if (column.IsHidden()) continue;
        wxVariant value;
        model->GetValueByRow(value, r, column.GetModelColumn());
        wxString text;
        int image = 0;
        if (value.GetType() == "wxDataViewIconText") {
          wxDataViewIconText iconText;
          iconText << value;
          text = iconText.GetText();
          if (iconText.GetIcon().IsOk()) image = iconText.GetIcon().GetWidth() + kCellTextPadding;
        } else if (value.GetType() == "string") {
          text = value.GetString();
        } else if (auto* custom = dynamic_cast<wxDataViewCustomRenderer*>(column.GetRenderer())) {
          // A cell the program draws itself (an icon, then a name with its
          // matches highlighted) needs the width its renderer asks GTK for.
          custom->SetValue(value);
          const int needed = custom->GetSize().GetWidth() + kCellTextPadding;
          if (needed > column.GetWidth())
            Fail(list, "row " + std::to_string(r) + " is drawn cut in column \"" + column.GetTitle().ToStdString() +
                           "\" (" + std::to_string(column.GetWidth()) + " wide, needs " + std::to_string(needed) + ")");
          continue;
        }
        if (text.empty()) continue;
        const int needed = list.GetTextExtent(text).GetWidth() + kCellTextPadding + image;
        // A text longer than the list can show from its column's left ends
        // in its ellipsis in view when the column takes the rest of the list.
        const int rest = list.GetClientSize().GetWidth() - ColumnLeft(list, column);
        if (needed > rest && column.GetWidth() >= rest - 1 && column.GetWidth() <= rest) continue;
        if (needed > column.GetWidth())
          Fail(list, "row " + std::to_string(r) + " shows \"" + text.ToStdString() + "\" cut in column \"" +
                         column.GetTitle().ToStdString() + "\" (" + std::to_string(column.GetWidth()) +
                         " wide, needs " + std::to_string(needed) + ")");
      }
    }
  }

  // Where the column starts in the list, its shown columns before it in the
  // order the user sees them.
  static int ColumnLeft(const wxDataViewCtrl& list, const wxDataViewColumn& column) {
    const int position = list.GetColumnPosition(&column);
    int left = 0;
    for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
      const wxDataViewColumn& other = *list.GetColumn(i);
      if (!other.IsHidden() && list.GetColumnPosition(&other) < position) left += other.GetWidth();
    }
    return left;
  }

  void CheckHeading(const wxDataViewCtrl& list, const wxDataViewColumn& column) {
    const int needed = vdtest::RealInput_t::GetHeadingNeededWidth(column);
    if (!column.GetTitle().empty() && needed > column.GetWidth())
      Fail(list, "column \"" + column.GetTitle().ToStdString() + "\" shows its heading cut (" +
                     std::to_string(column.GetWidth()) + " wide, needs " + std::to_string(needed) + ")");
  }

  static void FindSymbolPickers(wxWindow& parent, std::vector<afx::ImageSelector_t*>& found) {
    for (wxWindow* child : parent.GetChildren()) {
      if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
      if (auto* picker = dynamic_cast<afx::ImageSelector_t*>(child)) found.push_back(picker);
      FindSymbolPickers(*child, found);
    }
  }

  void CheckChildren(wxWindow& parent) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(&parent); book != nullptr && m_shownPagesOnly) {
      if (wxWindow* page = book->GetCurrentPage()) {
        m_pages.insert(page);
        CheckChildren(*page);
      }
      return;
    }
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(&parent)) {
      const int chosen = book->GetSelection();
      for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
        book->SetSelection(i);
        SettleLayout();
        m_pages.insert(book->GetPage(i));
        CheckChildren(*book->GetPage(i));
      }
      if (chosen >= 0) book->SetSelection(static_cast<std::size_t>(chosen));
      SettleLayout();
      return;
    }
    const wxRect client(parent.GetClientAreaOrigin(), parent.GetClientSize());
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent.GetChildren())
      if (!child->IsTopLevel() && child->IsShown()) shown.push_back(child);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      wxWindow& child = *shown[i];
      // The client area's origin is where children's positions start.
      const wxRect rect(child.GetPosition() + parent.GetClientAreaOrigin(), child.GetSize());
      if (!client.Contains(rect))
        Fail(child, "lies outside its parent's client area (" + Text(rect) + " in " + Text(client) + ")");
      if (ShowsText(child)) {
        // Across, the text and the toolkit's padding must fit or the text
        // is cut; upwards the templates' rows are shorter than the theme's
        // padded controls, which shave their padding and still show a line
        // of text.
        const wxSize best = child.GetBestSize();
        const int line = child.GetTextExtent("Ag").GetHeight();
        if (dynamic_cast<const wxStaticText*>(&child) != nullptr) {
          // GTK wraps a label at its width: its words each fit across and
          // its lines all show, none cut off at its bottom edge.
          int widestWord = 0;
          const int lines = WrappedLines(child, rect.width, widestWord);
          if (widestWord > rect.width)
            Fail(child, "shows a word cut at its right edge (" + Text(rect.GetSize()) + ", the word " +
                            std::to_string(widestWord) + " wide)");
          else if (rect.height < lines * line)
            Fail(child, "shows its text cut at its bottom edge (" + Text(rect.GetSize()) + ", " +
                            std::to_string(lines) + " lines of " + std::to_string(line) + ")");
        } else if (rect.width < best.x || rect.height < line) {
          Fail(child, "is smaller than its text needs (" + Text(rect.GetSize()) + ", best " + Text(best) + ")");
        }
      }
      // A group box holds the controls drawn over it.
      if (dynamic_cast<wxStaticBox*>(&child) == nullptr)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
          if (dynamic_cast<wxStaticBox*>(shown[j]) != nullptr) continue;
          if (child.GetRect().Intersects(shown[j]->GetRect()))
            Fail(child, "overlaps " + DescribeControl(*shown[j]));
        }
      if (auto* list = dynamic_cast<wxDataViewCtrl*>(&child); list != nullptr && list->IsShownOnScreen()) CheckList(*list);
      if (LaysOutChildren(child)) CheckChildren(child);
    }
  }

  static std::string Text(const wxSize& s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }
  static std::string Text(const wxRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + Text(r.GetSize());
  }
  void Fail(const wxWindow& control, const std::string& what) {
    m_faults.push_back(m_name + " (" + m_state + "): " + DescribeControl(control) + " " + what);
  }

  std::string m_name;
  std::string m_state = "opening";
  std::set<const wxWindow*> m_before;
  std::vector<std::string> m_faults;
  std::set<const wxWindow*> m_pages;
  bool m_shownPagesOnly = false;
};

}  // namespace vdwx
