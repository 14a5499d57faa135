/*
 * Turns mouse, key and menu input into calls on m_points and shows the rows and selection that
 * come back through the view interface. Input arrives by two paths, wx events and GTK signals,
 * which meet in OnLeftButtonDown and OnKey. The selection is decided in m_points and painted by
 * ShowSelectedRows, so the control's own selection is just a copy. Edits pass through the system
 * clipboard here, while the change to the track is left to m_points. Initialize has to run before
 * input or rows can be handled.
 */
#include "pages/VD_TrackPointsListCtrl.h"

#include <wx/menu.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>

#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "dialogs/VD_DouglasFilterDlg.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Selection.h"
#include "frame/VD_SystemClipboard.h"
#include "afx/AFX_Clipboard.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_Exception.h"
#include "vdb/doc/VDB_Clipboard.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_Library.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kPointsListSource = "TrackPointsListCtrl";

// Folds the keypad keys onto the plain ones, so the rules see one key for both. Letters are
// matched in upper case, the form WxKeyOf also delivers; other codes become kKeyOther.
TrackPoints_t::Key_t KeyOf(int code) {
  switch (code) {
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return TrackPoints_t::kKeyPageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return TrackPoints_t::kKeyPageDown;
    case WXK_END:
    case WXK_NUMPAD_END: return TrackPoints_t::kKeyEnd;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return TrackPoints_t::kKeyHome;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return TrackPoints_t::kKeyLeft;
    case WXK_UP:
    case WXK_NUMPAD_UP: return TrackPoints_t::kKeyUp;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return TrackPoints_t::kKeyRight;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return TrackPoints_t::kKeyDown;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return TrackPoints_t::kKeyDelete;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return TrackPoints_t::kKeyInsert;
    case 'A': return TrackPoints_t::kKeyA;
    case 'C': return TrackPoints_t::kKeyC;
    case 'V': return TrackPoints_t::kKeyV;
    case 'X': return TrackPoints_t::kKeyX;
    default: return TrackPoints_t::kKeyOther;
  }
}

std::wstring PointsMenuText(unsigned id) { return win::ResourceString_t(id, kPointsListSource, __LINE__).Get(); }

// GTK's tree view selects rows on a press before wx hears of it (wx sends
// no mouse events of a data view's rows): the list takes presses and keys
// from GTK's signals itself and stops GTK's own handling of what it took.
// GTK is reached through the symbols wx brought into the process, as the
// list base does for its headings.
struct GtkInputCalls_t : win::SignalCalls_t {
  int (*getCoords)(const void* event, double* x, double* y) = nullptr;
  int (*getState)(const void* event, unsigned* state) = nullptr;
  int (*getButton)(const void* event, unsigned* button) = nullptr;
  int (*getKeyval)(const void* event, unsigned* keyval) = nullptr;
  int (*getEventType)(const void* event) = nullptr;
  void* (*getEventWindow)(const void* event) = nullptr;
  void* (*getBinWindow)(void* view) = nullptr;
  int (*pathAtPos)(void* view, int x, int y, void** path, void** column, int* cellX, int* cellY) = nullptr;
  int* (*pathIndices)(void* path) = nullptr;
  void (*freePath)(void* path) = nullptr;
  // All or nothing: the handlers call these pointers without testing them, so nothing may be
  // connected unless every one was found, connect and disconnect of the base included.
  bool IsComplete() const {
    return connect != nullptr && disconnect != nullptr && getCoords != nullptr && getState != nullptr &&
           getButton != nullptr && getKeyval != nullptr && getEventType != nullptr && getEventWindow != nullptr &&
           getBinWindow != nullptr && pathAtPos != nullptr && pathIndices != nullptr && freePath != nullptr;
  }
};

// The lookup runs once, at the first call, and its result is kept for the life of the process. A
// function that comes back null makes IsComplete false, and ConnectGtkInput then connects nothing.
const GtkInputCalls_t& GtkInputCalls() {
  static const GtkInputCalls_t calls = [] {
    GtkInputCalls_t c{win::FindLoadedSignalCalls()};
    c.getCoords = win::FindLoadedFunction<decltype(c.getCoords)>("gdk_event_get_coords");
    c.getState = win::FindLoadedFunction<decltype(c.getState)>("gdk_event_get_state");
    c.getButton = win::FindLoadedFunction<decltype(c.getButton)>("gdk_event_get_button");
    c.getKeyval = win::FindLoadedFunction<decltype(c.getKeyval)>("gdk_event_get_keyval");
    c.getEventType = win::FindLoadedFunction<decltype(c.getEventType)>("gdk_event_get_event_type");
    c.getEventWindow = win::FindLoadedFunction<decltype(c.getEventWindow)>("gdk_event_get_window");
    c.getBinWindow = win::FindLoadedFunction<decltype(c.getBinWindow)>("gtk_tree_view_get_bin_window");
    c.pathAtPos = win::FindLoadedFunction<decltype(c.pathAtPos)>("gtk_tree_view_get_path_at_pos");
    c.pathIndices = win::FindLoadedFunction<decltype(c.pathIndices)>("gtk_tree_path_get_indices");
    c.freePath = win::FindLoadedFunction<decltype(c.freePath)>("gtk_tree_path_free");
    return c;
  }();
  return calls;
}

// GDK's modifier bits, event types and key symbols the list knows.
constexpr unsigned kGdkShiftMask = 1u << 0;
constexpr unsigned kGdkControlMask = 1u << 2;
// The type of a single press. GDK reports a double click as two of these plus one event of another
// type.
constexpr int kGdkButtonPress = 4;

// Maps a GDK key symbol to the wx code KeyOf expects; each case pairs the main key with its keypad
// twin. Small letters are raised: 'c' is 99, and 99 - 97 + 65 gives 67, 'C'. WXK_NONE means the
// key is left to GTK.
int WxKeyOf(unsigned keyval) {
  switch (keyval) {
    case 0xFF55: case 0xFF9A: return WXK_PAGEUP;
    case 0xFF56: case 0xFF9B: return WXK_PAGEDOWN;
    case 0xFF57: case 0xFF9C: return WXK_END;
    case 0xFF50: case 0xFF95: return WXK_HOME;
    case 0xFF51: case 0xFF96: return WXK_LEFT;
    case 0xFF52: case 0xFF97: return WXK_UP;
    case 0xFF53: case 0xFF98: return WXK_RIGHT;
    case 0xFF54: case 0xFF99: return WXK_DOWN;
    case 0xFFFF: case 0xFF9F: return WXK_DELETE;
    case 0xFF63: case 0xFF9E: return WXK_INSERT;
    default: break;
  }
  if (keyval >= 'a' && keyval <= 'z') return static_cast<int>(keyval - 'a' + 'A');
  if (keyval >= 'A' && keyval <= 'Z') return static_cast<int>(keyval);
  return WXK_NONE;
}

}  // namespace

TrackPointsListCtrl_t::TrackPointsListCtrl_t(const win::RegKey_t& dialogKey)
    : m_header(dialogKey), m_points(Selection_t::Instance(), Document_t::GetDocument().GetDatabase()) {
  m_points.SetView(this);
}

// The view is taken back first, so m_points cannot call into a half-destroyed list. The GTK
// handlers carry this object's address as their data and have to go before it does.
TrackPointsListCtrl_t::~TrackPointsListCtrl_t() {
  m_points.SetView(nullptr);
  DisconnectGtkInput();
}

// Without the complete set of functions or without a tree view the list keeps just its wx
// bindings. The handler ids are stored because DisconnectGtkInput needs them.
void TrackPointsListCtrl_t::ConnectGtkInput() {
  const GtkInputCalls_t& gtk = GtkInputCalls();
  void* view = GtkGetTreeView();
  if (!gtk.IsComplete() || view == nullptr) return;
  using Handler_t = int (*)(void*, void*, void*);
  const Handler_t press = &TrackPointsListCtrl_t::OnGtkButtonPress;
  const Handler_t key = &TrackPointsListCtrl_t::OnGtkKeyPress;
  m_gtkHandlers.push_back(gtk.connect(view, "button-press-event", reinterpret_cast<void (*)()>(press), this, nullptr, 0));
  m_gtkHandlers.push_back(gtk.connect(view, "key-press-event", reinterpret_cast<void (*)()>(key), this, nullptr, 0));
}

// The tree view is asked for only when something was connected, and the ids are cleared at the
// end, so a second call does nothing.
void TrackPointsListCtrl_t::DisconnectGtkInput() {
  const GtkInputCalls_t& gtk = GtkInputCalls();
  void* view = m_gtkHandlers.empty() ? nullptr : GtkGetTreeView();
  if (gtk.IsComplete() && view != nullptr) {
    for (unsigned long id : m_gtkHandlers) gtk.disconnect(view, id);
  }
  m_gtkHandlers.clear();
}

// Returning 1 ends GTK's handling of the press, 0 lets it go on. Static because GTK calls it as a
// plain function; the list comes back through data.
int TrackPointsListCtrl_t::OnGtkButtonPress(void* view, void* event, void* data) {
  const GtkInputCalls_t& gtk = GtkInputCalls();
  auto* self = static_cast<TrackPointsListCtrl_t*>(data);
  // Presses on the headings stay GTK's.
  if (gtk.getEventWindow(event) != gtk.getBinWindow(view)) return 0;
  double x = 0.0;
  double y = 0.0;
  unsigned state = 0;
  unsigned button = 0;
  gtk.getCoords(event, &x, &y);
  gtk.getState(event, &state);
  gtk.getButton(event, &button);
  int row = -1;
  void* path = nullptr;
  // gtk_tree_view_get_path_at_pos expects coordinates of the bin window. The window test above
  // ensures the event's own coordinates are of that kind.
  if (gtk.pathAtPos(view, static_cast<int>(x), static_cast<int>(y), &path, nullptr, nullptr, nullptr) != 0 &&
      path != nullptr) {
    // The list is flat, so the first index of the path is the row. The indices belong to the path
    // and must be read before it is freed.
    const int* indices = gtk.pathIndices(path);
    if (indices != nullptr) row = indices[0];
    gtk.freePath(path);
  }
  if (row >= self->GetItemCount()) row = -1;
  // An exception must not travel through GTK's C code, so it is handed to wx here. The press then
  // still counts as taken.
  try {
    // The right button is the data view's own: it turns the press into a
    // context menu (ShowContextMenu), GTK's selection never sees it.
    if (button != 1) return 0;
    // The extra event of a double click is swallowed without touching the selection, which the
    // single presses before it have already set.
    if (gtk.getEventType(event) == kGdkButtonPress)
      self->OnLeftButtonDown(row, (state & kGdkShiftMask) != 0, (state & kGdkControlMask) != 0);
  } catch (...) {
    wxTheApp->OnUnhandledException();
  }
  return 1;
}

int TrackPointsListCtrl_t::OnGtkKeyPress(void* /*view*/, void* event, void* data) {
  const GtkInputCalls_t& gtk = GtkInputCalls();
  auto* self = static_cast<TrackPointsListCtrl_t*>(data);
  unsigned keyval = 0;
  unsigned state = 0;
  gtk.getKeyval(event, &keyval);
  gtk.getState(event, &state);
  const int code = WxKeyOf(keyval);
  // Keys unknown to WxKeyOf go on to GTK. Known ones go on too when OnKey answers false.
  if (code == WXK_NONE) return 0;
  try {
    return self->OnKey(code, (state & kGdkShiftMask) != 0, (state & kGdkControlMask) != 0) ? 1 : 0;
  } catch (...) {
    wxTheApp->OnUnhandledException();
    return 1;
  }
}

void TrackPointsListCtrl_t::Initialize(wxWindow* dialog, int controlId) {
  SetRowsMadeOnDemand(true);
  ListCtrlBase_t::Initialize(dialog, controlId, &m_header, afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
  // The list decides its selection itself: the control's own handling of
  // presses and keys never runs. Presses come as wx events where the
  // toolkit sends them and from GTK's signals where it does not.
  GetMainWindow()->Bind(wxEVT_LEFT_DOWN, &TrackPointsListCtrl_t::OnMouseDown, this);
  GetMainWindow()->Bind(wxEVT_LEFT_DCLICK, &TrackPointsListCtrl_t::OnMouseDown, this);
  GetMainWindow()->Bind(wxEVT_RIGHT_DOWN, &TrackPointsListCtrl_t::OnMouseDown, this);
  Bind(wxEVT_KEY_DOWN, &TrackPointsListCtrl_t::OnKeyDown, this);
  // With the list as its own main window, a second binding would run the handler twice for a key
  // that is skipped.
  if (GetMainWindow() != this) GetMainWindow()->Bind(wxEVT_KEY_DOWN, &TrackPointsListCtrl_t::OnKeyDown, this);
  ConnectGtkInput();
}

// ---- Rows on show ----

void TrackPointsListCtrl_t::MakeItem(int item, std::vector<std::wstring>& texts, int& /*image*/) const {
  // Sized before the early return, so a row without a track still yields ten texts, all empty.
  texts.resize(kPointColumnCount);
  // A row asked for after OK erased the track, while the dialog goes.
  if (!m_points.HasTrack() || item >= m_points.GetRowCount()) return;
  for (int column = 0; column < kPointColumnCount; ++column)
    texts[static_cast<std::size_t>(column)] = m_points.GetCellText(item, column);
}

// Locks nest: ResetRows called under an outer lock takes the count from 1 to 2 and back to 1, and
// repainting stays off until the outer lock ends. A release too many leaves the count at 0.
void TrackPointsListCtrl_t::LockRedraw(bool lock) {
  if (lock) {
    if (m_redrawLocks++ == 0) SetRedraw(false);
    return;
  }
  m_redrawLocks = std::max(0, m_redrawLocks - 1);
  if (m_redrawLocks == 0) SetRedraw(true);
}

// The rows go in with empty texts; MakeItem supplies the real ones when a row is shown.
void TrackPointsListCtrl_t::ResetRows(int count) {
  LockRedraw(true);
  DeleteAllItems();
  for (int row = 0; row < count; ++row) InsertItem(row, std::wstring());
  LockRedraw(false);
}

// Rows below first are left alone. With 5 rows, first 4 and count 6, row 4 is deleted and rows 4
// and 5 are inserted.
void TrackPointsListCtrl_t::ChangeRowsFrom(int first, int count) {
  // The rows from first on are made again when shown.
  LockRedraw(true);
  while (GetItemCount() > first) DeleteItem(GetItemCount() - 1);
  for (int row = first; row < count; ++row) InsertItem(row, std::wstring());
  LockRedraw(false);
  Refresh();
}

void TrackPointsListCtrl_t::ShowSelectedRows(const afx::Selection_t& selection) {
  if (GetMainWindow() == nullptr) return;
  const int count = GetItemCount();
  const int caret = selection.GetCaret();
  // The focus is set before the selection, so that DeselectAllItems clears any row the control may
  // select along with it.
  if (caret >= 0 && caret < count) SetFocusedItem(caret);
  DeselectAllItems();
  if (selection.IsValidRange()) {
    // The control may hold fewer rows than the selection spans, so the end is cut to its count. A
    // run over all rows takes one call instead of one per row.
    const int end = std::min(selection.GetEnd(), count);
    if (selection.GetFirst() == 0 && end == count) {
      SelectAllItems();
    } else {
      for (int row = selection.GetFirst(); row < end; ++row) SetItemSelected(row, true);
    }
  }
  // Scrolling comes last, once focus and selection stand.
  if (caret >= 0 && caret < count) EnsureItemVisible(caret);
}

// ---- Mouse and keys ----

int TrackPointsListCtrl_t::HitTestRow(const wxPoint& point) const {
  wxDataViewItem item;
  wxDataViewColumn* column = nullptr;
  HitTest(point, item, column);
  const int row = item.IsOk() ? GetItemIndex(item) : -1;
  return row < GetItemCount() ? row : -1;
}

// The event is not skipped in any branch, which keeps the control's own handling of the press from
// running.
void TrackPointsListCtrl_t::OnMouseDown(wxMouseEvent& event) {
  const int row = HitTestRow(event.GetPosition());
  if (event.GetEventType() == wxEVT_RIGHT_DOWN) {
    OnRightButtonDown(row);
  } else if (event.GetEventType() == wxEVT_LEFT_DCLICK) {
    // Nothing beyond the selection the first press made.
  } else {
    OnLeftButtonDown(row, event.ShiftDown(), event.ControlDown());
  }
}

void TrackPointsListCtrl_t::OnLeftButtonDown(int row, bool shift, bool ctrl) {
  // There is no Ctrl+click selection.
  if (ctrl) return;
  m_points.OnLeftButtonDown(row, shift);
  // The control does not see the press, so the list has to take the keyboard focus itself.
  if (!HasFocus()) SetFocus();
}

void TrackPointsListCtrl_t::OnRightButtonDown(int row) {
  m_points.OnRightButtonDown(row);
  if (!HasFocus()) SetFocus();
}

// Skipping passes the key on to the default handling, wanted just for keys the rules did not take.
void TrackPointsListCtrl_t::OnKeyDown(wxKeyEvent& event) {
  if (!OnKey(event.GetKeyCode(), event.ShiftDown(), event.ControlDown())) event.Skip();
}

bool TrackPointsListCtrl_t::OnKey(int keyCode, bool shift, bool ctrl) {
  const wxDataViewItem top = GetTopItem();
  // An empty list has no top item and counts from row 0. A page is at least one row, so paging has
  // a step even in a tiny window.
  const int topRow = top.IsOk() ? GetItemIndex(top) : 0;
  const int perPage = std::max(1, GetCountPerPage());
  switch (m_points.OnKeyDown(KeyOf(keyCode), shift, ctrl, std::max(0, topRow), perPage)) {
    case TrackPoints_t::kKeyDefault: return false;
    case TrackPoints_t::kKeyDone: return true;
    case TrackPoints_t::kKeyCopy: OnCopy(); return true;
    case TrackPoints_t::kKeyCut: OnCut(); return true;
    case TrackPoints_t::kKeyClear: OnClear(); return true;
    case TrackPoints_t::kKeyPaste:
      // The key rules do not look at the clipboard, so the check is made here. A refused paste
      // still uses up the key.
      if (CanPaste()) OnPaste();
      return true;
  }
  return true;
}

void TrackPointsListCtrl_t::OnContextMenu(const wxPoint& screenPoint) {
  // The right press that brought the menu, on the row under it.
  const wxPoint at = ScreenToClient(screenPoint);
  // A menu asked for at a point outside the client area leaves the selection as it is.
  if (GetClientRect().Contains(at)) OnRightButtonDown(HitTestRow(at));
  ShowContextMenu(screenPoint);
}

// The enabled states are worked out once, as the menu is built, after OnContextMenu has settled
// the selection. Command numbers are turned into window ids for the menu and back again for the
// choice; closing it without a choice does nothing.
void TrackPointsListCtrl_t::ShowContextMenu(const wxPoint& screenPoint) {
  wxMenu menu;
  const bool edit = CanEditSelection();
  const auto add = [&](unsigned command, unsigned text, bool enabled) {
    menu.Append(ToWindowId(command), wxString(PointsMenuText(text)));
    menu.Enable(ToWindowId(command), enabled);
  };
  add(kCut, 8957, edit);
  add(kCopy, 8958, edit);
  add(kDelete, 8960, edit);
  add(kPaste, 8959, CanPaste());
  menu.AppendSeparator();
  add(kSelectAll, 9125, true);
  const int chosen = TrackPopupMenu(*this, menu, ScreenToClient(screenPoint));
  if (chosen == wxID_NONE) return;
  switch (FromWindowId(chosen)) {
    case kDelete: OnClear(); break;
    case kSelectAll: m_points.SelectAll(); break;
    case kCopy: OnCopy(); break;
    case kCut: OnCut(); break;
    case kPaste: OnPaste(); break;
    default: throw glo::Assert_t(kPointsListSource, __LINE__);
  }
}

// ---- Edits ----

bool TrackPointsListCtrl_t::CanPaste() const {
  SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
  return m_points.CanPaste(vdb::ClipboardHasData(clipboard));
}

bool TrackPointsListCtrl_t::CopySelection() {
  vdb::Track_t points;
  std::wstring text;
  if (!m_points.CopySelection(points, text)) return false;
  // Opened for writing only after there is something to copy, so a failed copy leaves the
  // clipboard's contents alone. The run goes in twice, as track data for PasteTrack and as Unicode
  // text for other programs.
  SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kWrite);
  vdb::CopyTrack(clipboard, points);
  clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(text).TakeBlock());
  return true;
}

void TrackPointsListCtrl_t::OnCopy() {
  const wxBusyCursor wait;
  CopySelection();
}

void TrackPointsListCtrl_t::OnCut() {
  const wxBusyCursor wait;
  // The points are deleted only after the copy has succeeded; an exception from the clipboard
  // leaves the track untouched.
  if (CopySelection()) m_points.DeleteSelection();
}

void TrackPointsListCtrl_t::OnClear() {
  const wxBusyCursor wait;
  m_points.DeleteSelection();
}

// The clipboard is read into a local track inside the inner block, so the clipboard object is gone
// before the document changes. Exceptions from reading end in a message box; those from
// m_points.Paste go on to the caller.
void TrackPointsListCtrl_t::OnPaste() {
  const wxBusyCursor wait;
  vdb::Track_t pasted;
  try {
    SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
    if (!vdb::PasteTrack(clipboard, pasted)) return;
  } catch (const glo::Exception_t& e) {
    // Another program's bytes under our format's name.
    win::ShowMessageBox(e.GetMessage(), win::kMbOk | win::kMbIconError);
    return;
  }
  m_points.Paste(pasted);
}

// The dialog works directly on the track and the two iterators through pointers. OK maps to true,
// a finished run; any other result counts as an abort.
void TrackPointsListCtrl_t::RunMaximumPointsFilter(bool applyToSelection, unsigned maxPoints) {
  m_points.RunMaximumPointsFilter(
      applyToSelection, maxPoints,
      [](vdb::Track_t& track, vdb::Track_t::point_iterator& first, vdb::Track_t::point_iterator& last,
         unsigned maximum) {
        DouglasFilterDlg_t dialog(&track, &first, &last, maximum);
        return dialog.DoModal() == win::kIdOk;
      });
}

}  // namespace vd
