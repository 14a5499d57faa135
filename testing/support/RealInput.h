#pragma once
// Window tests drive the program as a user does: the pointer and the keys
// go through the X server (the toolkit's own simulator, XTEST underneath),
// so the toolkit sees them as it sees a hand's, with its grabs, its menu
// opening and its update pass; and what the test checks on the screen is
// read back from the X server, not from the window's back buffer.
//
// The header names no X or GTK type: its users are compiled in unity
// batches, where Xlib's short macros would rename their names.

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDataViewColumn;
class wxFrame;
class wxMenu;
class wxToolBar;
class wxWindow;
class wxUIActionSimulator;

namespace vdtest {

// Lets the toolkit deliver what is pending until the condition holds, for
// at most the time given; answers whether it held.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);
// Lets the toolkit run (events, idle handlers) for the time given.
void PumpFor(int milliseconds);

// What a menu item shows once its menu is open.
struct ShownItem_t {
  int id = 0;
  std::wstring label;  // with its mnemonic and accelerator, as set
  bool enabled = false;
  bool checkable = false;
  bool checked = false;
};

class RealInput_t {
 public:
  RealInput_t();
  ~RealInput_t();
  RealInput_t(const RealInput_t&) = delete;
  RealInput_t& operator=(const RealInput_t&) = delete;

  // False without a display or its XTEST extension.
  bool IsReady() const;

  // Input sent to the server without letting the toolkit run: the program
  // has not taken it yet when the call returns (for input that must arrive
  // while the program is busy). Keys are X key symbols (kShiftKey...).
  enum : unsigned long { kShiftKey = 0xFFE1, kControlKey = 0xFFE3, kDeleteKey = 0xFFFF };
  void PostMove(const wxPoint& screen);
  void PostClick(const wxPoint& screen, bool shift = false, int button = 1);
  void PostStroke(unsigned long keysym);
  // The key struck with the modifier key held (kControlKey...).
  void PostChord(unsigned long modifier, unsigned long keysym);
  void PostType(char letter) { PostStroke(static_cast<unsigned long>(letter)); }
  // Printable ASCII as typed, Shift held for the characters that need it.
  void PostText(const std::string& text);

  // Input that the toolkit has taken when the call returns.

  // The pointer moved to the screen point, once the server has it there.
  void MoveTo(const wxPoint& screen);
  // The same to a point of the window's client area.
  void MoveTo(wxWindow& window, const wxPoint& client);
  // Button 1 is the left one, 3 the right one.
  void Press(int button = 1);
  void Release(int button = 1);
  // A click where the pointer is, the button let go a little later as a
  // hand lets it go; the next click comes later than a double click.
  void Click(int button = 1);
  void Click(wxWindow& window, const wxPoint& client, int button = 1);
  // The same in the middle of the window's client area.
  void ClickMiddle(wxWindow& window, int button = 1);
  // A left click in the middle of the window that only hands it the
  // keyboard, for sweeps that click from field to field: it returns once the
  // toolkit has taken it. A click falling where the last such click fell
  // waits first until the two can no longer make a double click.
  void ClickToFocus(wxWindow& window);
  // Button 1 held from one client point to another through steps moves,
  // and let go there unless told to keep it held.
  void Drag(wxWindow& window, const wxPoint& from, const wxPoint& to, int steps = 8, bool release = true);
  // The wheel turned by notches where the pointer is, one notch at a time
  // as a hand turns it: away from the user (X button 4) for a positive
  // count, towards (button 5) for a negative one. The toolkit has taken
  // each notch when the call returns.
  void Wheel(int notches);
  // A key (the toolkit's code: a lower-case letter, WXK_ESCAPE) pressed
  // and released with the modifiers held (wxMOD_SHIFT, wxMOD_CONTROL).
  void Stroke(int key, int modifiers = 0);

  // Opens the menu of the frame's menu bar whose title is this (mnemonic
  // left out, so "Tools" opens "&Tools") by a click on its title, as a
  // user opens it; answers the menu once it shows, or null.
  wxMenu* OpenMenu(wxFrame& frame, const std::wstring& title);
  // The items of the open menu as it shows them (separators left out).
  static std::vector<ShownItem_t> ReadMenu(const wxMenu& menu);
  static ShownItem_t ReadItem(const wxMenu& menu, int id);
  // The screen rectangle of an item of the open menu; empty when it shows none.
  static wxRect GetItemRect(const wxMenu& menu, int id);
  // Clicks the item of the open menu, as a user chooses it.
  void ChooseItem(wxMenu& menu, int id);
  // Closes the open menu with Escape and waits until it has gone.
  void CloseMenu(wxMenu& menu);
  // Opens the menu, reads its items, closes it again.
  std::vector<ShownItem_t> ReadMenuOf(wxFrame& frame, const std::wstring& title);

  // The window's client area as the X server shows it now (the root
  // window's pixels over the client's screen rectangle); an empty image
  // when it cannot be read.
  wxImage GrabClient(wxWindow& window);
  // The size of a top-level window as the X server has it now (the toolkit
  // tells the size it asked for until the server has answered); the
  // default size when it cannot be read.
  wxSize GetShownSize(wxWindow& topLevel);
  // The screen rectangle of a list column's heading as GTK lays it out
  // (for a click on it); an empty one when it has none or the list shows
  // no heading strip.
  static wxRect GetHeadingRect(const wxDataViewColumn& column);
  // The sort arrow GTK shows on the heading: 0 none, 1 ascending, 2
  // descending; -1 without GTK.
  static int GetHeadingArrow(const wxDataViewColumn& column);
  // The width the heading's button asks of GTK to show its text (and sort
  // arrow) whole; -1 when it cannot be told.
  static int GetHeadingNeededWidth(const wxDataViewColumn& column);
  // The width a list column was last given (GTK shows it once it lays the
  // list out again; the column's own width is the one shown); -1 for a
  // column GTK sizes itself, or without GTK.
  static int GetColumnSetWidth(const wxDataViewColumn& column);

 private:
  struct State_t;
  std::unique_ptr<State_t> m_state;
  std::unique_ptr<wxUIActionSimulator> m_simulator;
  wxPoint m_lastFocusClick{-1000, -1000};
  long long m_lastFocusClickMs = 0;
};

// A window of another X client, in a corner of the screen, that takes the
// keyboard focus through the X server's own call (XSetInputFocus): the
// program loses the focus as to another application, with no window
// manager needed.
class OtherClient_t {
 public:
  OtherClient_t();
  ~OtherClient_t();
  OtherClient_t(const OtherClient_t&) = delete;
  OtherClient_t& operator=(const OtherClient_t&) = delete;
  // False without a display.
  bool IsReady() const;
  // The window is shown and given the focus; true once the server says it
  // has it.
  bool TakeFocus();
  // Gives the focus to the program's top-level window, as a window manager
  // does when a click on it comes (the click follows the focus).
  bool GiveFocusTo(wxWindow& window);

 private:
  struct State_t;
  std::unique_ptr<State_t> m_state;
};

// Where the bar shows the tool's button, in the bar's client area (the
// toolkit's item of the tool, which it keeps out of sight while the tool is
// in the overflow menu); empty when it shows none.
wxRect ShownToolRect(wxToolBar& bar, int id);

// The pixels at which two grabs of one size differ, and the rectangle
// around them (empty when none do).
std::size_t CountDifferentPixels(const wxImage& a, const wxImage& b);
wxRect GetDifferentArea(const wxImage& a, const wxImage& b);

// Counts the paints the window receives; the window keeps painting as
// before.
class PaintCounter_t {
 public:
  explicit PaintCounter_t(wxWindow& window);
  ~PaintCounter_t();
  PaintCounter_t(const PaintCounter_t&) = delete;
  PaintCounter_t& operator=(const PaintCounter_t&) = delete;
  int GetCount() const;

 private:
  struct Sink_t;
  wxWindow& m_window;
  std::unique_ptr<Sink_t> m_sink;
};

}  // namespace vdtest
