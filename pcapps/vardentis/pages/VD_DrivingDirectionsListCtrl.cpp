/*
 * Shows the driving directions table and answers its keys, context menu and clipboard copying.
 * Keys and menu commands end in the same Copy and SelectAllRows, while the map command runs a
 * callback supplied by the page. The dialog must be set before the menu opens and the callback
 * before its map command is chosen, as both are asserted. At teardown the column layout is read
 * either on the destroy event or in the destructor, with m_released telling the two apart.
 */
#include "pages/VD_DrivingDirectionsListCtrl.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include "VD_CommandIds.h"
#include "frame/VD_PopupMenu.h"
#include "dialogs/VD_RouteDialog.h"
#include "frame/VD_SystemClipboard.h"
#include "afx/AFX_Clipboard.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ClipData.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kDirectionsListSource = "DrivingDirectionsListCtrl";

// The menu's texts, loaded once for the run.
const std::wstring& DirectionsMenuText(unsigned id) {
  static const std::wstring copy = win::ResourceString_t(8958, kDirectionsListSource, __LINE__).Get();
  static const std::wstring selectAll = win::ResourceString_t(9125, kDirectionsListSource, __LINE__).Get();
  static const std::wstring showOnMap = win::ResourceString_t(8963, kDirectionsListSource, __LINE__).Get();
  // Any id other than the first two gets the map text, so a further menu item needs its own branch
  // here.
  return id == 8958 ? copy : id == 9125 ? selectAll : showOnMap;
}

}  // namespace

DrivingDirectionsListCtrl_t::DrivingDirectionsListCtrl_t(const win::RegKey_t& key) : m_header(key) {
  SetColumnMenu(true);
}

DrivingDirectionsListCtrl_t::~DrivingDirectionsListCtrl_t() {
  // An exception leaving a destructor would end the program, so a failure to read the layout is
  // swallowed.
  try {
    // Deleted without its destroy event first: the layout is read while the
    // columns still exist.
    if (!m_released && GetListColumnCount() > 0) m_header.ReadLayout(*this);
  } catch (...) {
    // the list goes in any case
  }
}

void DrivingDirectionsListCtrl_t::Initialize(wxWindow* dialog) {
  ListCtrlBase_t::Initialize(dialog, kControlId, &m_header, afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
  Bind(wxEVT_KEY_DOWN, &DrivingDirectionsListCtrl_t::OnKeyDown, this);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    // A menu opened from the keyboard carries no position and appears at the client area's corner;
    // otherwise the event gives screen coordinates, while ShowContextMenu expects client ones.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(event.GetPosition());
    ShowContextMenu(at);
  });
}

void DrivingDirectionsListCtrl_t::OnDestroying() {
  // The layout is read before the base class handles the destruction, and the flag then keeps the
  // destructor from reading it again.
  if (GetListColumnCount() > 0) m_header.ReadLayout(*this);
  m_released = true;
  afx::ListCtrl_t<vdb::WaypointId_t>::OnDestroying();
}

const afx::Header_t::ColumnSettings_t& DrivingDirectionsListCtrl_t::GetColumnSettings(int index) const {
  glo::Assert(index >= 0 && index < m_header.GetColumnCount(), kDirectionsListSource, 211);
  return m_header.GetColumn(index);
}

int DrivingDirectionsListCtrl_t::Copy() {
  wxBusyCursor wait;
  // Tested before the clipboard is opened, so an empty selection does not disturb its contents.
  if (GetSelectedItems().empty()) return 0;
  SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kWrite);
  clipboard.SetData(afx::kCfUnicodeText, win::OWClipText_t(GetSelectionText()).TakeBlock());
  return 0;
}

int DrivingDirectionsListCtrl_t::SelectAllRows() {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) SetItemSelected(i, true);
  // The focus ends on the last row; an empty list skips this, as the index would be -1.
  if (count > 0) SetFocusedItem(count - 1);
  return count;
}

// The result tells whether the key was taken, not whether anything was copied: Ctrl+C without a
// selection still returns true.
bool DrivingDirectionsListCtrl_t::OnKey(int key, bool control, bool shift) {
  if (!control || shift) return false;
  if (key == 'C' || key == WXK_INSERT) {
    Copy();
    return true;
  }
  if (key == 'A') {
    SelectAllRows();
    return true;
  }
  return false;
}

void DrivingDirectionsListCtrl_t::OnKeyDown(wxKeyEvent& event) {
  // Keys not taken here, such as the arrows, go on to the default handling.
  if (!OnKey(event.GetKeyCode(), event.ControlDown(), event.ShiftDown())) event.Skip();
}

bool DrivingDirectionsListCtrl_t::IsShowOnMapEnabled() const {
  glo::Assert(m_dialog != nullptr, kDirectionsListSource, 137);
  // With the centre box ticked, the page already moves the map on selection changes. An empty
  // selection leaves the command enabled.
  return !m_dialog->IsCentreChecked() && GetSelectedItems().size() <= 1;
}

void DrivingDirectionsListCtrl_t::ShowContextMenu(const wxPoint& point) {
  struct Item_t {
    unsigned command;
    unsigned text;
  };
  // 0: a separator.
  constexpr Item_t kItems[] = {{kCopy, 8958}, {0, 0}, {kSelectAll, 9125}, {0, 0}, {kShowOnMap, 8963}};
  const bool showOnMap = IsShowOnMapEnabled();
  wxMenu menu;
  for (const Item_t& item : kItems) {
    if (item.command == 0) {
      menu.AppendSeparator();
      continue;
    }
    const int id = ToWindowId(item.command);
    menu.Append(id, wxString(DirectionsMenuText(item.text)));
    if (item.command == kShowOnMap) menu.Enable(id, showOnMap);
  }
  const int chosen = TrackPopupMenu(*this, menu, point);
  if (chosen == wxID_NONE) return;
  // Commands were turned into window ids when appended, so the choice is turned back before it is
  // compared with them.
  switch (FromWindowId(chosen)) {
    case kShowOnMap:
      glo::Assert(static_cast<bool>(m_showOnMap), kDirectionsListSource, 123);
      m_showOnMap();
      break;
    case kSelectAll: SelectAllRows(); break;
    case kCopy: Copy(); break;
    default: glo::Assert(false, kDirectionsListSource, 198);
  }
}

}  // namespace vd
