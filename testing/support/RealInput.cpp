/*
 * Gives a test real pointer and keyboard input through the X server and reads back what GTK and
 * the server show. The Post methods send events over the test's own connection and return without
 * running the event loop, which suits callers inside a modal loop. The other input methods mostly
 * go through wxUIActionSimulator and then pump events, so that the program has had time to react
 * when they return. Menu, heading and tool rectangles come from GTK's widgets, and images and
 * window sizes from the server. IsReady must hold before input is sent, since the Post methods
 * call the XTEST functions unchecked.
 */
#include "support/RealInput.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "win/WIN_Library.h"

namespace vdtest {

namespace {

// GTK's functions are reached through the process's own symbols: the build
// has the toolkit's library but not GTK's headers.
struct Gtk_t {
  // Matches GtkAllocation, four ints in this order, since GTK writes straight into it.
  struct Allocation_t {
    int x, y, width, height;
  };
  using GetWindow_t = void* (*)(void*);
  using GetOrigin_t = int (*)(void*, int*, int*);
  using GetAllocation_t = void (*)(void*, Allocation_t*);
  using IsMapped_t = int (*)(void*);
  // Each pointer is null when the process has no such function. IsReady covers just the first
  // four; the methods that use the column functions test those themselves.
  GetWindow_t getWindow = win::FindLoadedFunction<GetWindow_t>("gtk_widget_get_window");
  GetOrigin_t getOrigin = win::FindLoadedFunction<GetOrigin_t>("gdk_window_get_origin");
  GetAllocation_t getAllocation = win::FindLoadedFunction<GetAllocation_t>("gtk_widget_get_allocation");
  IsMapped_t isMapped = win::FindLoadedFunction<IsMapped_t>("gtk_widget_get_mapped");
  // The pointer types are shared by signature: GetWindow_t serves for a function from one pointer
  // to another, IsMapped_t for one that returns an int or an enum.
  GetWindow_t getColumnButton = win::FindLoadedFunction<GetWindow_t>("gtk_tree_view_column_get_button");
  IsMapped_t getSortIndicator = win::FindLoadedFunction<IsMapped_t>("gtk_tree_view_column_get_sort_indicator");
  IsMapped_t getSortOrder = win::FindLoadedFunction<IsMapped_t>("gtk_tree_view_column_get_sort_order");
  IsMapped_t getColumnSizing = win::FindLoadedFunction<IsMapped_t>("gtk_tree_view_column_get_sizing");
  IsMapped_t getFixedWidth = win::FindLoadedFunction<IsMapped_t>("gtk_tree_view_column_get_fixed_width");
  using PreferredWidth_t = void (*)(void*, int*, int*);
  PreferredWidth_t preferredWidth = win::FindLoadedFunction<PreferredWidth_t>("gtk_widget_get_preferred_width");
  bool IsReady() const {
    return getWindow != nullptr && getOrigin != nullptr && getAllocation != nullptr && isMapped != nullptr;
  }
  // The widget's screen rectangle; an empty one when it has no window.
  wxRect ScreenRectOf(void* widget) const {
    if (!IsReady() || widget == nullptr) return {};
    void* window = getWindow(widget);
    if (window == nullptr) return {};
    int x = 0;
    int y = 0;
    getOrigin(window, &x, &y);
    Allocation_t a{0, 0, 0, 0};
    getAllocation(widget, &a);
    // The allocation is relative to the GDK window, so the window's screen origin is added.
    return wxRect(x + a.x, y + a.y, a.width, a.height);
  }
  bool IsShown(const wxMenu& menu) const { return IsReady() && menu.m_menu != nullptr && isMapped(menu.m_menu) != 0; }
};

const Gtk_t& Gtk() {
  static const Gtk_t gtk;
  return gtk;
}

// The X window of a window the toolkit has shown; 0 when it has none.
Window XWindowOf(const wxWindow& window) {
  using XId_t = unsigned long (*)(void*);
  static const auto xid = win::FindLoadedFunction<XId_t>("gdk_x11_window_get_xid");
  const Gtk_t& gtk = Gtk();
  // Without the X11 backend's function, or before the widget has a handle, there is no X window to
  // name.
  if (xid == nullptr || gtk.getWindow == nullptr || window.GetHandle() == nullptr) return 0;
  void* gdkWindow = gtk.getWindow(window.GetHandle());
  return gdkWindow != nullptr ? xid(gdkWindow) : 0;
}

// A title as the menu bar shows it: without its mnemonic mark.
std::wstring PlainTitle(const wxString& title) { return wxStripMenuCodes(title).ToStdWstring(); }

// The position of the mask's lowest set bit: 0xFF00 gives 8. An empty mask gives 0 and does not
// enter the loop.
int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1UL) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Tested before the clock, so a condition that already holds costs no event handling, and one
    // that comes true during the last round still counts. With 0 milliseconds it is tested once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // The yield ends with an idle pass of its own.
    wxTheApp->Yield(true);
    // Keeps the wait from using a whole processor.
    wxMilliSleep(5);
  }
}

void PumpFor(int milliseconds) {
  // The condition never holds, so events are handled for the full time.
  PumpUntil([] { return false; }, milliseconds);
}

// The test's own connection to the server; XTEST's library is opened at
// run time, its headers not being part of the build.
struct RealInput_t::State_t {
  using Button_t = int (*)(Display*, unsigned, Bool, unsigned long);
  using Motion_t = int (*)(Display*, int, int, int, unsigned long);
  using Key_t = int (*)(Display*, unsigned, Bool, unsigned long);
  Display* display = XOpenDisplay(nullptr);
  // Has to stay declared before the three functions: members are initialised in declaration order,
  // and each lookup uses this handle.
  void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  Button_t button = library != nullptr ? reinterpret_cast<Button_t>(dlsym(library, "XTestFakeButtonEvent")) : nullptr;
  Motion_t motion = library != nullptr ? reinterpret_cast<Motion_t>(dlsym(library, "XTestFakeMotionEvent")) : nullptr;
  Key_t key = library != nullptr ? reinterpret_cast<Key_t>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
  ~State_t() {
    // The display closes first because libXtst hooks the closing of a display it was used on; with
    // the library unloaded, Xlib would call into code that is gone.
    if (display != nullptr) XCloseDisplay(display);
    if (library != nullptr) dlclose(library);
  }
  bool IsReady() const { return display != nullptr && button != nullptr && motion != nullptr && key != nullptr; }
  void Key(unsigned long keysym, bool down) {
    key(display, XKeysymToKeycode(display, keysym), down ? True : False, 0);
    // Waits until the server has processed the event, so the events of successive calls keep their
    // order and none stays in the connection's buffer.
    XSync(display, False);
  }
};

RealInput_t::RealInput_t() : m_state(std::make_unique<State_t>()), m_simulator(std::make_unique<wxUIActionSimulator>()) {}

RealInput_t::~RealInput_t() = default;

bool RealInput_t::IsReady() const { return m_state->IsReady() && Gtk().IsReady(); }

void RealInput_t::PostMove(const wxPoint& screen) {
  // The -1 stands for the screen the pointer is on; the last argument asks for no delay.
  m_state->motion(m_state->display, -1, screen.x, screen.y, 0);
  XSync(m_state->display, False);
}

void RealInput_t::PostClick(const wxPoint& screen, bool shift, int button) {
  // Shift goes down before the button and comes up after it, so that both the press and the
  // release carry the modifier.
  if (shift) m_state->Key(kShiftKey, true);
  PostMove(screen);
  m_state->button(m_state->display, unsigned(button), True, 0);
  XSync(m_state->display, False);
  // The release comes a little later, as a hand's does: the server stamps
  // the events with its own clock.
  wxMilliSleep(20);
  m_state->button(m_state->display, unsigned(button), False, 0);
  XSync(m_state->display, False);
  if (shift) m_state->Key(kShiftKey, false);
}

void RealInput_t::PostStroke(unsigned long keysym) {
  m_state->Key(keysym, true);
  m_state->Key(keysym, false);
}

void RealInput_t::PostChord(unsigned long modifier, unsigned long keysym) {
  // The modifier encloses the whole stroke; released earlier, the key would arrive plain.
  m_state->Key(modifier, true);
  PostStroke(keysym);
  m_state->Key(modifier, false);
}

void RealInput_t::PostText(const std::string& text) {
  for (const char c : text) {
    // For printable ASCII the keysym equals the character's code. The cast through unsigned char
    // keeps a byte above 127 from turning into a huge value by sign extension.
    const auto keysym = static_cast<unsigned long>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(m_state->display, keysym);
    // A character that is not the key's own (its level 0) is the shifted one.
    const bool shift = code != 0 && XkbKeycodeToKeysym(m_state->display, code, 0, 0) != keysym;
    // For 'A' the key's level 0 is 'a', which differs, so Shift is held; for 'a' it is the same
    // and the key is struck alone.
    if (shift) m_state->Key(kShiftKey, true);
    PostStroke(keysym);
    if (shift) m_state->Key(kShiftKey, false);
  }
}

void RealInput_t::MoveTo(const wxPoint& screen) {
  // The toolkit's simulator scales the point by the scale factor of its
  // first shown top-level window and asks GTK for it with none shown (a
  // test's set-up, between one main window and the next), which prints a
  // critical warning. With no window of the program's to enter, the move
  // needs none of what the simulator adds.
  const bool shown = std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), [](const wxWindow* window) {
    return window->GetHandle() != nullptr && Gtk().IsReady() && Gtk().getWindow(window->GetHandle()) != nullptr;
  });
  if (shown) {
    m_simulator->MouseMove(screen);
  } else {
    PostMove(screen);
  }
  // The pointer's move is asynchronous. A move that does not arrive within a second ends the wait
  // without a report.
  PumpUntil([&] { return wxGetMousePosition() == screen; }, 1000);
  // The motion is delivered to the window under the pointer.
  PumpFor(20);
}

void RealInput_t::MoveTo(wxWindow& window, const wxPoint& client) { MoveTo(window.ClientToScreen(client)); }

namespace {
// Translates X's button numbers, where 1 is left, 2 middle and 3 right; other numbers count as
// left.
int ButtonOf(int button) {
  return button == 3 ? wxMOUSE_BTN_RIGHT : button == 2 ? wxMOUSE_BTN_MIDDLE : wxMOUSE_BTN_LEFT;
}
}  // namespace

void RealInput_t::Press(int button) {
  m_simulator->MouseDown(ButtonOf(button));
  // Lets the handlers of the press run before the caller goes on, so that a drag or a check can
  // follow at once.
  PumpFor(30);
}

void RealInput_t::Release(int button) {
  m_simulator->MouseUp(ButtonOf(button));
  PumpFor(30);
}

void RealInput_t::Click(int button) {
  Press(button);
  Release(button);
  // Past the double-click time, so that two clicks stay two.
  PumpFor(600);
}

void RealInput_t::Click(wxWindow& window, const wxPoint& client, int button) {
  MoveTo(window, client);
  Click(button);
}

void RealInput_t::ClickMiddle(wxWindow& window, int button) {
  // Taken from the client size at the time of the call, so a window resized in between is still
  // hit in its middle.
  const wxSize size = window.GetClientSize();
  Click(window, wxPoint(size.GetWidth() / 2, size.GetHeight() / 2), button);
}

void RealInput_t::ClickToFocus(wxWindow& window) {
  const wxSize size = window.GetClientSize();
  const wxPoint client(size.GetWidth() / 2, size.GetHeight() / 2);
  const wxPoint screen = window.ClientToScreen(client);
  // Longer than GTK's default double-click time (400 ms) and farther than
  // its distance (5 px).
  constexpr long long kDoubleClickMs = 600;
  constexpr int kDoubleClickDistance = 8;
  const auto nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // Only a click near the previous one could pair with it into a double click, so clicks on
  // distant windows do not wait.
  if (std::abs(screen.x - m_lastFocusClick.x) <= kDoubleClickDistance &&
      std::abs(screen.y - m_lastFocusClick.y) <= kDoubleClickDistance) {
    const long long waited = nowMs() - m_lastFocusClickMs;
    // Waits just for the rest: when the last click was 200 ms ago, 400 ms are pumped.
    if (waited < kDoubleClickMs) PumpFor(static_cast<int>(kDoubleClickMs - waited));
  }
  MoveTo(window, client);
  Press(1);
  Release(1);
  m_lastFocusClick = screen;
  // Taken after the release, so the time is counted from the end of this click.
  m_lastFocusClickMs = nowMs();
}

void RealInput_t::Drag(wxWindow& window, const wxPoint& from, const wxPoint& to, int steps, bool release) {
  MoveTo(window, from);
  Press(1);
  // At least one step, which also keeps the division below from being by zero.
  const int n = std::max(steps, 1);
  for (int i = 1; i <= n; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20 in
    // three steps the pointer goes to 13, 16 and 20.
    MoveTo(window, wxPoint(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n));
  }
  // Without the release the button stays down, so a test can look at the drag's state; it then
  // calls Release itself.
  if (release) Release(1);
}

void RealInput_t::Wheel(int notches) {
  // X reports the wheel as buttons: 4 for a notch up, 5 for a notch down. Zero notches send
  // nothing, as the loop does not run.
  const unsigned button = notches > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(notches); ++i) {
    m_state->button(m_state->display, button, True, 0);
    m_state->button(m_state->display, button, False, 0);
    XSync(m_state->display, False);
    PumpFor(50);
  }
}

void RealInput_t::Stroke(int key, int modifiers) {
  // The simulator takes wxWidgets key codes and modifier flags, whereas PostStroke takes X
  // keysyms.
  m_simulator->Char(key, modifiers);
  PumpFor(30);
}

wxMenu* RealInput_t::OpenMenu(wxFrame& frame, const std::wstring& title) {
  wxMenuBar* bar = frame.GetMenuBar();
  if (bar == nullptr) return nullptr;
  for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
    wxMenu* menu = bar->GetMenu(i);
    if (PlainTitle(bar->GetMenuLabel(i)) != title) continue;
    // The owner is the GTK item in the menu bar that the menu hangs from, so its rectangle is that
    // of the title.
    const wxRect titleRect = Gtk().ScreenRectOf(menu->m_owner);
    if (titleRect.IsEmpty()) return nullptr;
    MoveTo(wxPoint(titleRect.x + titleRect.width / 2, titleRect.y + titleRect.height / 2));
    Press(1);
    Release(1);
    // A menu counts as open once GTK has mapped it; one that does not show within three seconds
    // gives null.
    if (!PumpUntil([&] { return Gtk().IsShown(*menu); }, 3000)) return nullptr;
    PumpFor(50);
    return menu;
  }
  return nullptr;
}

std::vector<ShownItem_t> RealInput_t::ReadMenu(const wxMenu& menu) {
  std::vector<ShownItem_t> items;
  // Covers the menu's own items only; an item with a submenu is listed, but what is inside it is
  // not.
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    ShownItem_t shown;
    shown.id = item->GetId();
    shown.label = item->GetItemLabel().ToStdWstring();
    shown.enabled = item->IsEnabled();
    shown.checkable = item->IsCheckable();
    // IsChecked is asked only of checkable items, as wxWidgets asserts on others.
    shown.checked = item->IsCheckable() && item->IsChecked();
    items.push_back(shown);
  }
  return items;
}

ShownItem_t RealInput_t::ReadItem(const wxMenu& menu, int id) {
  for (const ShownItem_t& item : ReadMenu(menu)) {
    if (item.id == id) return item;
  }
  // An id that is not in the menu gives a default ShownItem_t, so a caller that must tell the two
  // apart compares the id.
  return {};
}

wxRect RealInput_t::GetItemRect(const wxMenu& menu, int id) {
  // Finds direct children only, not the items of submenus.
  const wxMenuItem* item = menu.FindChildItem(id);
  if (item == nullptr) return {};
  return Gtk().ScreenRectOf(item->GetMenuItem());
}

void RealInput_t::ChooseItem(wxMenu& menu, int id) {
  const wxRect rect = GetItemRect(menu, id);
  // An item that is missing or not on the screen is not clicked, and the menu stays as it is.
  if (rect.IsEmpty()) return;
  MoveTo(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
  Press(1);
  Release(1);
  // Choosing an item closes the menu; the short pump after it gives the item's command time to
  // run.
  PumpUntil([&] { return !Gtk().IsShown(menu); }, 3000);
  PumpFor(50);
}

void RealInput_t::CloseMenu(wxMenu& menu) {
  // Escape goes to whatever has the keyboard, so the menu must be the one that is open.
  m_simulator->Char(WXK_ESCAPE);
  PumpUntil([&] { return !Gtk().IsShown(menu); }, 3000);
  PumpFor(50);
}

std::vector<ShownItem_t> RealInput_t::ReadMenuOf(wxFrame& frame, const std::wstring& title) {
  wxMenu* menu = OpenMenu(frame, title);
  if (menu == nullptr) return {};
  // Read while the menu is open, so that states the program sets on opening are seen, and copied
  // out before it closes.
  std::vector<ShownItem_t> items = ReadMenu(*menu);
  CloseMenu(*menu);
  return items;
}

wxRect RealInput_t::GetHeadingRect(const wxDataViewColumn& column) {
  const Gtk_t& gtk = Gtk();
  if (!gtk.IsReady() || gtk.getColumnButton == nullptr || column.GetGtkHandle() == nullptr) return {};
  void* button = gtk.getColumnButton(column.GetGtkHandle());
  // A list without its heading strip keeps the buttons, unmapped.
  if (button == nullptr || gtk.isMapped(button) == 0) return {};
  return gtk.ScreenRectOf(button);
}

int RealInput_t::GetHeadingNeededWidth(const wxDataViewColumn& column) {
  const Gtk_t& gtk = Gtk();
  if (gtk.getColumnButton == nullptr || gtk.preferredWidth == nullptr || column.GetGtkHandle() == nullptr) return -1;
  // GTK allocates the heading's text its whole width and clips it to the
  // button: the button's own answer is what shows the text whole.
  void* button = gtk.getColumnButton(column.GetGtkHandle());
  // The answer -1 means that the width could not be asked for.
  if (button == nullptr) return -1;
  int minimum = 0, natural = 0;
  gtk.preferredWidth(button, &minimum, &natural);
  // The natural width is what the button would take with enough room; the minimum may be less.
  return natural;
}

int RealInput_t::GetColumnSetWidth(const wxDataViewColumn& column) {
  const Gtk_t& gtk = Gtk();
  if (gtk.getColumnSizing == nullptr || gtk.getFixedWidth == nullptr || column.GetGtkHandle() == nullptr) return -1;
  constexpr int kFixedSizing = 2;  // GTK_TREE_VIEW_COLUMN_FIXED
  // GTK keeps a set width only for columns of fixed sizing; the others answer -1, the same as when
  // the functions are missing.
  if (gtk.getColumnSizing(column.GetGtkHandle()) != kFixedSizing) return -1;
  return gtk.getFixedWidth(column.GetGtkHandle());
}

int RealInput_t::GetHeadingArrow(const wxDataViewColumn& column) {
  const Gtk_t& gtk = Gtk();
  if (gtk.getSortIndicator == nullptr || gtk.getSortOrder == nullptr || column.GetGtkHandle() == nullptr) return -1;
  // The results are 0 for no arrow, 1 for ascending, 2 for descending and -1 when GTK cannot be
  // asked.
  if (gtk.getSortIndicator(column.GetGtkHandle()) == 0) return 0;
  return gtk.getSortOrder(column.GetGtkHandle()) == 0 ? 1 : 2;  // GTK_SORT_ASCENDING is 0
}

wxImage RealInput_t::GrabClient(wxWindow& window) {
  if (m_state->display == nullptr) return {};
  // What the toolkit has drawn reaches the server first.
  window.Update();
  XSync(m_state->display, False);
  const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
  const wxSize size = window.GetClientSize();
  if (size.GetWidth() <= 0 || size.GetHeight() <= 0) return {};
  Display* display = m_state->display;
  // Reading the root window gives the screen as a user sees it, including whatever lies over the
  // client area.
  const Window root = DefaultRootWindow(display);
  XWindowAttributes rootAttributes;
  XGetWindowAttributes(display, root, &rootAttributes);
  // Only the part of the client on the screen can be read.
  const wxRect screen(0, 0, rootAttributes.width, rootAttributes.height);
  const wxRect wanted(origin, size);
  // A client area partly off the screen gives an empty image: XGetImage would raise an X error for
  // it, and Xlib's default handler ends the process.
  if (!screen.Contains(wanted)) return {};
  XImage* image =
      XGetImage(display, root, wanted.x, wanted.y, unsigned(wanted.width), unsigned(wanted.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  wxImage out(wanted.width, wanted.height, false);
  // Shift and shifted mask turn a channel into 0 to its maximum. A red mask of 0xF800 gives shift
  // 11 and maximum 31.
  const int rs = ShiftOf(image->red_mask), gs = ShiftOf(image->green_mask), bs = ShiftOf(image->blue_mask);
  const unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
  auto scale = [](unsigned long v, unsigned long max) {
    // Spreads the channel over 0 to 255: with a maximum of 31, 31 becomes 255 and 15 becomes 123.
    // An absent channel gives 0.
    return static_cast<unsigned char>(max == 0 ? 0 : v * 255 / max);
  };
  for (int y = 0; y < wanted.height; ++y) {
    for (int x = 0; x < wanted.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      out.SetRGB(x, y, scale((p >> rs) & rm, rm), scale((p >> gs) & gm, gm), scale((p >> bs) & bm, bm));
    }
  }
  // Frees the pixel data together with the image.
  XDestroyImage(image);
  return out;
}

wxSize RealInput_t::GetShownSize(wxWindow& topLevel) {
  const Window window = XWindowOf(topLevel);
  if (m_state->display == nullptr || window == 0) return wxDefaultSize;
  XWindowAttributes attributes;
  // Asked of the server, so the answer is the size the window really has there, not the one the
  // toolkit remembers.
  if (XGetWindowAttributes(m_state->display, window, &attributes) == 0) return wxDefaultSize;
  return {attributes.width, attributes.height};
}

struct OtherClient_t::State_t {
  Display* display = XOpenDisplay(nullptr);
  Window window = 0;
  ~State_t() {
    if (display == nullptr) return;
    // The window goes while its connection is still open; 0 means it was never made.
    if (window != 0) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
};

// A connection of its own makes this window another client's in the server's eyes, although it
// lives in the same process. It is created unmapped and shows up only in TakeFocus.
OtherClient_t::OtherClient_t() : m_state(std::make_unique<State_t>()) {
  Display* display = m_state->display;
  if (display == nullptr) return;
  const int screen = DefaultScreen(display);
  m_state->window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 40, 40, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
}

OtherClient_t::~OtherClient_t() = default;

bool OtherClient_t::IsReady() const { return m_state->display != nullptr && m_state->window != 0; }

bool OtherClient_t::TakeFocus() {
  if (!IsReady()) return false;
  Display* display = m_state->display;
  XMapRaised(display, m_state->window);
  XSync(display, False);
  // Focus can go only to a window that is shown.
  for (int i = 0; i < 200; ++i) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, m_state->window, &attributes);
    // Setting the focus to a window that is not viewable is an X error, so mapping is polled for
    // up to 200 times 5 ms, one second.
    if (attributes.map_state == IsViewable) break;
    wxMilliSleep(5);
  }
  XSetInputFocus(display, m_state->window, RevertToParent, CurrentTime);
  XSync(display, False);
  Window focus = 0;
  int revert = 0;
  // The server is asked who holds the focus, since XSetInputFocus itself reports no result.
  XGetInputFocus(display, &focus, &revert);
  return focus == m_state->window;
}

bool OtherClient_t::GiveFocusTo(wxWindow& window) {
  const Window target = XWindowOf(window);
  if (!IsReady() || target == 0) return false;
  Display* display = m_state->display;
  XSetInputFocus(display, target, RevertToParent, CurrentTime);
  // Only the server's side is settled here; the program learns of its focus when its events are
  // next pumped.
  XSync(display, False);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == target;
}

wxRect ShownToolRect(wxToolBar& bar, int id) {
  struct Allocation_t {
    int x, y, width, height;
  };
  using NthItem_t = void* (*)(void*, int);
  using Visible_t = int (*)(void*);
  using Allocate_t = void (*)(void*, Allocation_t*);
  using Child_t = void* (*)(void*);
  auto nth = win::FindLoadedFunction<NthItem_t>("gtk_toolbar_get_nth_item");
  auto visible = win::FindLoadedFunction<Visible_t>("gtk_widget_get_child_visible");
  auto allocation = win::FindLoadedFunction<Allocate_t>("gtk_widget_get_allocation");
  auto child = win::FindLoadedFunction<Child_t>("gtk_bin_get_child");
  if (nth == nullptr || visible == nullptr || allocation == nullptr || child == nullptr) return wxRect();
  // The bar's window is a box holding the toolkit's bar.
  void* item = nth(child(bar.GetHandle()), bar.GetToolPos(id));
  // GTK turns child visibility off for items that do not fit on the bar, so these count as not
  // shown.
  if (item == nullptr || visible(item) == 0) return wxRect();
  Allocation_t a{};
  allocation(item, &a);
  // Taken from the allocation alone, so unlike the menu and heading rectangles it is not in screen
  // coordinates.
  return wxRect(a.x, a.y, a.width, a.height);
}

std::size_t CountDifferentPixels(const wxImage& a, const wxImage& b) {
  // The largest value marks images that cannot be compared, so a failed grab is not mistaken for
  // "no difference".
  if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return std::size_t(-1);
  const unsigned char* p = a.GetData();
  const unsigned char* q = b.GetData();
  std::size_t count = 0;
  const std::size_t n = std::size_t(a.GetWidth()) * std::size_t(a.GetHeight());
  for (std::size_t i = 0; i < n; ++i) {
    // Three bytes make a pixel; one that differs in several channels still counts once.
    if (p[3 * i] != q[3 * i] || p[3 * i + 1] != q[3 * i + 1] || p[3 * i + 2] != q[3 * i + 2]) ++count;
  }
  return count;
}

wxRect GetDifferentArea(const wxImage& a, const wxImage& b) {
  // Empty here too, as for equal images; CountDifferentPixels tells the two cases apart.
  if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return {};
  wxRect area;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) && a.GetBlue(x, y) == b.GetBlue(x, y))
        continue;
      // Grows a bounding box: pixels differing at (2, 3) and (5, 4) give the area at (2, 3), 4
      // wide and 2 high.
      area = area.IsEmpty() ? wxRect(x, y, 1, 1) : area.Union(wxRect(x, y, 1, 1));
    }
  }
  return area;
}

struct PaintCounter_t::Sink_t : wxEvtHandler {
  int count = 0;
  void OnPaint(wxPaintEvent& event) {
    ++count;
    // Passes the event on, so the window's own paint handler still runs.
    event.Skip();
  }
};

PaintCounter_t::PaintCounter_t(wxWindow& window) : m_window(window), m_sink(std::make_unique<Sink_t>()) {
  m_window.Bind(wxEVT_PAINT, &Sink_t::OnPaint, m_sink.get());
}

// Uses the window by reference, so the window must outlive the counter.
PaintCounter_t::~PaintCounter_t() { m_window.Unbind(wxEVT_PAINT, &Sink_t::OnPaint, m_sink.get()); }

int PaintCounter_t::GetCount() const { return m_sink->count; }

}  // namespace vdtest
