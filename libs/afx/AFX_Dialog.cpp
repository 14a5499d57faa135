#include "afx/AFX_Dialog.h"
#include "afx/AFX_WindowSystem.h"

#include <wx/button.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "afx/AFX_Controls.h"
#include "afx/AFX_Placement.h"
#include "afx/AFX_WindowUtils.h"
#include "afx/impl/AFX_WxLayoutWindow.h"
#include "win/WIN_Library.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_System.h"

namespace afx {

wxWindow* GetDlgItem(wxWindow* parent, int controlId) {
  wxWindow* item = parent ? parent->FindWindow(controlId) : nullptr;
  if (item == nullptr || item == parent) {
    throw glo::Exception_t("libs/afx/AFX_GetDlgItem", 31, L"Resource Id: " + std::to_wstring(controlId));
  }
  return item;
}

Rect_t ToRect(const wxRect& r) { return {r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight()}; }

Rect_t GetWindowRect(const wxWindow& window) { return ToRect(window.GetRect()); }

namespace {

// GTK is reached through the symbols wx brought into the process (its
// headers are not part of the build).
struct GtkKeyboardCalls_t : win::SignalCalls_t {
  void* (*windowFocus)(void* window) = nullptr;
  int (*isSensitive)(void* widget) = nullptr;
  int (*isMapped)(void* widget) = nullptr;
  int (*isAncestor)(void* widget, void* ancestor) = nullptr;
  void* (*currentGrab)() = nullptr;
  bool IsComplete() const {
    return connect != nullptr && disconnect != nullptr && windowFocus != nullptr && isSensitive != nullptr &&
           isMapped != nullptr && isAncestor != nullptr && currentGrab != nullptr;
  }
};

const GtkKeyboardCalls_t& GtkKeyboardCalls() {
  static const GtkKeyboardCalls_t calls = [] {
    GtkKeyboardCalls_t c{win::FindLoadedSignalCalls()};
    c.windowFocus = win::FindLoadedFunction<decltype(c.windowFocus)>("gtk_window_get_focus");
    c.isSensitive = win::FindLoadedFunction<decltype(c.isSensitive)>("gtk_widget_is_sensitive");
    c.isMapped = win::FindLoadedFunction<decltype(c.isMapped)>("gtk_widget_get_mapped");
    c.isAncestor = win::FindLoadedFunction<decltype(c.isAncestor)>("gtk_widget_is_ancestor");
    c.currentGrab = win::FindLoadedFunction<decltype(c.currentGrab)>("gtk_grab_get_current");
    return c;
  }();
  return calls;
}

bool Holds(const GtkKeyboardCalls_t& gtk, wxWindow& control, void* widget) {
  void* handle = control.GetHandle();
  return handle != nullptr && (widget == handle || gtk.isAncestor(widget, handle) != 0);
}

// The control of the window, inside its panels, that holds the widget.
wxWindow* HolderOf(const GtkKeyboardCalls_t& gtk, wxWindow& parent, void* widget) {
  for (wxWindow* child : parent.GetChildren()) {
    if (child->IsTopLevel()) continue;
    if (wxWindow* inner = HolderOf(gtk, *child, widget)) return inner;
    if (Holds(gtk, *child, widget)) return child;
  }
  return nullptr;
}

// The control of the dialog that gets its keys, null when none can take
// them. GTK keeps a control that was disabled or hidden as the window's
// focus, and wx still names it (or a control of the owner, in a dialog
// never active); the keys then reach no control.
wxWindow* KeyboardControl(wxDialog& dialog) {
  const GtkKeyboardCalls_t& gtk = GtkKeyboardCalls();
  wxWindow* focus = wxWindow::FindFocus();
  if (focus == &dialog) focus = nullptr;
  if (!gtk.IsComplete() || dialog.GetHandle() == nullptr) return focus;
  void* widget = gtk.windowFocus(dialog.GetHandle());
  if (widget == nullptr || gtk.isSensitive(widget) == 0 || gtk.isMapped(widget) == 0) return nullptr;
  // In the active window wx follows the focus itself.
  if (dialog.IsActive()) return focus;
  if (focus != nullptr && Holds(gtk, *focus, widget)) return focus;
  return HolderOf(gtk, dialog, widget);
}

}  // namespace

class NoRegDialog_t::Window_t : public impl::WxLayoutWindow_t {
 public:
  using impl::WxLayoutWindow_t::WxLayoutWindow_t;
};

NoRegDialog_t::NoRegDialog_t(unsigned templateId, wxWindow* parent, const wxString& title, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style),
      m_templateId(templateId),
      m_layoutWindow(std::make_unique<Window_t>(*this)) {
  SetLayoutWindow(m_layoutWindow.get());
  Bind(wxEVT_INIT_DIALOG, &NoRegDialog_t::OnInit, this);
  Bind(wxEVT_SIZE, &NoRegDialog_t::OnSize, this);
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    KeepKeyboardOnAControl();
  });
  // Bound first, so it runs after the derived dialogs' own key handlers
  // (and after the controls', which see the key before their dialog).
  BindDialogKeys(*this);
}

NoRegDialog_t::~NoRegDialog_t() {
  if (m_keyWatch != 0) GtkKeyboardCalls().disconnect(GetHandle(), m_keyWatch);
  SetLayoutWindow(nullptr);
}

int NoRegDialog_t::DoModal() {
  m_minimumSize.Reset();
  SetMinSize(wxDefaultSize);
  RemoveAllControls();
  return ShowModal();
}

bool NoRegDialog_t::Show(bool show) {
  const bool opening = show && !IsShown();
  // Before the derived dialog anchors its controls where they will stay,
  // which it does once the dialog shows.
  if (opening) WidenDialogForTexts(*this);
  const bool changed = wxDialog::Show(show);
  // After GTK has given the new window its own first focus, which it does
  // not when the controls came in after the window was made (a template
  // panel's, the ones OnInitDialog creates).
  if (opening) WatchToolkitKeys();
  if (opening) {
    CallAfter([this] {
      if (m_firstFocus != nullptr && m_firstFocus->IsShownOnScreen() && m_firstFocus->IsEnabled())
        m_firstFocus->SetFocus();
      KeepKeyboardOnAControl();
    });
  }
  return changed;
}

namespace {

// The first control in tab order that can take the keyboard, looked for
// inside the panels that hold controls rather than on the panel itself.
wxWindow* FirstFocusableControl(wxWindow& parent) {
  for (wxWindow* child : parent.GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
    if (!child->GetChildren().empty()) {
      if (wxWindow* inner = FirstFocusableControl(*child)) return inner;
      continue;
    }
    if (child->CanAcceptFocusFromKeyboard()) return child;
  }
  return nullptr;
}

bool IsEnter(const wxKeyEvent& key) { return key.GetKeyCode() == WXK_RETURN || key.GetKeyCode() == WXK_NUMPAD_ENTER; }

// A control that takes Return itself: a multi-line edit, a field that
// asked for it (its Enter event), a window that wants every key.
bool KeepsReturn(const wxWindow& focus) {
  if (focus.HasFlag(wxWANTS_CHARS)) return true;
  // A date picker's field takes the typed date on Return.
  if (dynamic_cast<const wxComboCtrl*>(focus.GetParent()) != nullptr) return true;
  if (dynamic_cast<const wxTextCtrl*>(&focus) == nullptr && dynamic_cast<const wxComboBox*>(&focus) == nullptr)
    return false;
  return focus.HasFlag(wxTE_MULTILINE) || focus.HasFlag(wxTE_PROCESS_ENTER);
}

void TakeDialogKey(wxDialog& dialog, wxKeyEvent& key) {
  if (key.ControlDown() || key.ShiftDown() || key.AltDown()) {
    key.Skip();
    return;
  }
  wxWindow* focus = KeyboardControl(dialog);
  if (IsEnter(key) && (focus == nullptr || !KeepsReturn(*focus))) {
    // GTK would give Return to the focused list (a row's activation), drop-
    // down (it opens) or page tab instead of the dialog's default button.
    auto* button = dynamic_cast<wxWindow*>(dialog.GetDefaultItem());
    const bool usable = button != nullptr && button->IsShownOnScreen() && button->IsEnabled();
    // Of the dialog's controls only a push button takes Return itself; from
    // a check box it is the default button's too (Space ticks the box, and
    // a box whose click acts at once would act on Return). A disabled
    // default button is not pressed, and nothing else is.
    const bool pushButton = dynamic_cast<wxButton*>(focus) != nullptr;
    ClickDefaultOnEnter(key, pushButton ? focus : &dialog, usable ? button : nullptr);
    return;
  }
  if (key.GetKeyCode() == WXK_ESCAPE) {
    // wx cancels by a click on the escape button; a dialog without one
    // (its only button is Close, which keeps what was typed) is cancelled
    // all the same.
    const int escape = dialog.GetEscapeId();
    const bool missing = escape == wxID_ANY
                             ? dialog.FindWindow(wxID_CANCEL) == nullptr && dialog.FindWindow(dialog.GetAffirmativeId()) == nullptr
                             : escape != wxID_NONE && dialog.FindWindow(escape) == nullptr;
    if (missing) {
      wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
      cancel.SetEventObject(&dialog);
      dialog.ProcessWindowEvent(cancel);
      return;
    }
  }
  key.Skip();
}

}  // namespace

void BindDialogKeys(wxDialog& dialog) {
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& key) { TakeDialogKey(dialog, key); });
}

bool NoRegDialog_t::GetsTheKeys() {
  if (IsActive()) return true;
  // Without a window manager a modal dialog never becomes the active
  // window: the X server keeps the keyboard on its owner, and the
  // toolkit's grab brings the keys to the dialog all the same.
  const GtkKeyboardCalls_t& gtk = GtkKeyboardCalls();
  return gtk.IsComplete() && IsModal() && GetHandle() != nullptr && gtk.currentGrab() == GetHandle();
}

void NoRegDialog_t::KeepKeyboardOnAControl() {
  if (!IsShown() || !GetsTheKeys()) return;
  // GTK sends the keys of a window whose focus is on none of its controls
  // nowhere, so neither Escape nor Return would reach the dialog. It
  // leaves it so when the focused control is disabled (a device search
  // disables its button and list while it runs) and when the controls came
  // after the window.
  wxWindow* focus = KeyboardControl(*this);
  auto* preferred = dynamic_cast<wxWindow*>(GetDefaultItem());
  const bool preferredUsable = preferred != nullptr && preferred->IsShownOnScreen() && preferred->IsEnabled() &&
                               preferred->CanAcceptFocusFromKeyboard();
  // A control given the keyboard only while the default button was disabled
  // hands it on once the button can take it, as long as the user has not
  // moved it: Return then takes the default button.
  if (focus != nullptr && (focus != m_standIn || !preferredUsable)) return;
  m_standIn = nullptr;
  if (preferredUsable) {
    preferred->SetFocus();
    return;
  }
  m_standIn = FirstFocusableControl(*this);
  if (m_standIn != nullptr) m_standIn->SetFocus();
}

// A key that comes while no control can take it (a search has just
// disabled the one that had the keyboard, and the idle time that hands it
// on has not come yet) would reach nothing. The window hears of each of its
// events before its controls (and before wx's own handling of its keys,
// which ends the key's way there), so the keyboard is handed on first and
// GTK then takes the key to the control that now has it.
int NoRegDialog_t::OnToolkitEvent(void*, void* event, void* dialog) {
  // GdkEvent starts with its type; GDK_KEY_PRESS is 8.
  constexpr int kKeyPress = 8;
  if (event != nullptr && *static_cast<const int*>(event) == kKeyPress)
    static_cast<NoRegDialog_t*>(dialog)->KeepKeyboardOnAControl();
  return 0;
}

void NoRegDialog_t::WatchToolkitKeys() {
  const GtkKeyboardCalls_t& gtk = GtkKeyboardCalls();
  if (m_keyWatch != 0 || !gtk.IsComplete() || GetHandle() == nullptr) return;
  m_keyWatch = gtk.connect(GetHandle(), "event", reinterpret_cast<void (*)()>(&OnToolkitEvent), this, nullptr, 0);
}

void NoRegDialog_t::OnInit(wxInitDialogEvent& event) {
  event.Skip();
  OnInitDialog();
}

void NoRegDialog_t::OnInitDialog() {
  wxWindow* main = GetLiveMainWindow();
  if (main != nullptr && IsDialogResizable()) {
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(main)) SetIcons(frame->GetIcons());
  }
}

void NoRegDialog_t::SaveInitialSize() {
  const wxSize s = GetSize();
  m_minimumSize = Size_t{s.GetWidth(), s.GetHeight()};
  SetMinSize(s);
}

void NoRegDialog_t::OnSize(wxSizeEvent& event) {
  // Without anchored controls wx lays the dialog out (a sole child fills it);
  // with them the anchors alone decide.
  if (!HasControls()) {
    event.Skip();
    return;
  }
  const wxSize s = GetClientSize();
  ResizableWndBase_t::Layout(Size_t{s.GetWidth(), s.GetHeight()});
}

Dialog_t::Dialog_t(unsigned templateId, const win::RegKey_t& parentKey, const std::wstring& subKeyName,
                   wxWindow* parent, const wxString& title, long style)
    : NoRegDialog_t(templateId, parent, title, style),
      m_key(parentKey, subKeyName),
      m_position(m_key, L"Position") {}

void Dialog_t::RestorePlacement() {
  const win::RECT screen = win::GetVirtualScreenRect();
  bool restored = false;
  if (m_position.IsSet()) {
    const win::Rect_t stored = m_position.Get();
    const bool touches = stored.left <= screen.right && stored.top <= screen.bottom &&
                         stored.right >= screen.left && stored.bottom >= screen.top;
    if (stored.right != stored.left && touches) {
      // 64-bit arithmetic: stored values are outside input.
      long long width = static_cast<long long>(stored.right) - stored.left;
      long long height = static_cast<long long>(stored.bottom) - stored.top;
      const auto& minimum = GetMinimumSize();
      if (minimum.IsSet()) {
        if (width < minimum.Get().cx) width = minimum.Get().cx;
        if (height < minimum.Get().cy) height = minimum.Get().cy;
      } else if (!IsDialogResizable()) {
        width = GetSize().GetWidth();
        height = GetSize().GetHeight();
      }
      if (width > 0 && height > 0 && width <= 0x7fff && height <= 0x7fff) {
        // Stored on a larger screen, the dialog may lie mostly past this one's
        // edges with its buttons out of reach.
        const Rect_t placed = FitOnScreen(stored.left, stored.top, width, height,
                                          Rect_t{screen.left, screen.top, screen.right, screen.bottom});
        SetSize(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                wxSIZE_ALLOW_MINUS_ONE);
        restored = true;
      }
    }
  }
  if (!restored) m_position.Set(GetWindowRect(*this));
  m_placementTracked = true;
}

void Dialog_t::SavePlacement() {
  if (m_placementTracked) m_position.Set(GetWindowRect(*this));
}

}  // namespace afx
