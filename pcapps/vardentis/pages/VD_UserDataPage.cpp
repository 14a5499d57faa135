/*
 * Binds the edit commands shared by the list pages and runs their context menu. Copying is done by
 * the map window; Delete and Properties are passed on to it, while Cut deletes through the frame
 * once the copy has succeeded. Enabled states are worked out from the application selection, the
 * clipboard or the page's CanSelectAll whenever the toolkit asks for them. The context menu offers
 * a chosen command to the derived page first and forwards what the page declines.
 */
#include "pages/VD_UserDataPage.h"

#include <wx/dnd.h>

#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_EditCommands.h"
#include "frame/VD_MainFrame.h"
#include "frame/VD_PopupMenu.h"
#include "VD_Selection.h"
#include "mapview/VD_MapWindow.h"
#include "frame/VD_SystemClipboard.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Delete and Properties are the map window's; the context menu's Delete and
// Show On Map stand for the page's Delete and the frame's Display Selected
// Items.
constexpr unsigned kDelete = cmd::kEditDelete;
constexpr unsigned kProperties = cmd::kEditProperties;
constexpr unsigned kSelectAll = cmd::kEditSelectAll;
constexpr unsigned kDisplaySelected = 9191;
constexpr unsigned kContextDelete = 9229;
constexpr unsigned kContextShowOnMap = 9230;

// A page accepts no drop.
class NoDropTarget_t : public wxDropTarget {
 public:
  // The base class owns the data object passed to it; the results below refuse a drop whatever the
  // data is.
  NoDropTarget_t() : wxDropTarget(new wxTextDataObject) {}
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
  wxDragResult OnData(wxCoord, wxCoord, wxDragResult) override { return wxDragNone; }
};

// GetMapWindow throws when there is no map window, so the lookup sits inside the try and the
// command is then dropped without a message.
void SendToMapWindow(unsigned command) {
  try {
    SendCommand(GetMainFrame().GetMapWindow(), command);
  } catch (const glo::WindowDoesNotExist_t&) {
    // no map window to take it
  }
}

void SendToFrame(unsigned command) {
  if (Application_t* app = GetApplication(); app != nullptr && app->GetMainWnd() != nullptr) {
    SendCommand(*app->GetMainWnd(), command);
  }
}

void ApplyState(wxUpdateUIEvent& event, const CommandState_t& state) {
  event.Enable(state.enabled);
  event.SetText(wxString(state.text));
}

}  // namespace

UserDataPage_t::UserDataPage_t(wxWindow* parent, unsigned templateId) : PropertyPage_t(parent, templateId) {
  // The window takes ownership of the drop target and deletes it.
  SetDropTarget(new NoDropTarget_t);
  BindCommands();
}

void UserDataPage_t::AddContextMenuItems(wxMenu& /*menu*/) {}

bool UserDataPage_t::OnContextMenuCommand(unsigned /*command*/) { return false; }

void UserDataPage_t::BindCommands() {
  // Both helpers copy the handler into the bound closure, since the lambdas passed in are gone
  // when BindCommands returns.
  auto command = [this](unsigned id, auto handler) {
    Bind(wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, ToWindowId(id));
  };
  auto state = [this](unsigned id, auto update) {
    Bind(wxEVT_UPDATE_UI, [update](wxUpdateUIEvent& e) { update(e); }, ToWindowId(id));
  };
  command(cmd::kEditCut, [this] { OnCut(); });
  command(cmd::kEditCopy, [this] { CopySelection(); });
  command(cmd::kEditPaste, [this] { OnPaste(); });
  command(kDelete, [] { SendToMapWindow(kDelete); });
  command(kProperties, [] { SendToMapWindow(kProperties); });
  command(kSelectAll, [this] { SelectAll(); });

  auto selected = [](wxUpdateUIEvent& e) { e.Enable(!Selection_t::Instance().IsEmpty()); };
  state(cmd::kEditCut, selected);
  state(cmd::kEditCopy, selected);
  state(cmd::kEditPaste, [](wxUpdateUIEvent& e) {
    SystemClipboard_t clipboard(SystemClipboard_t::Mode_t::kRead);
    e.Enable(vdb::ClipboardHasDatabase(clipboard));
  });
  state(kSelectAll, [this](wxUpdateUIEvent& e) { e.Enable(CanSelectAll()); });
  state(kProperties, [](wxUpdateUIEvent& e) { ApplyState(e, GetPropertiesCommand(Selection_t::Instance())); });
  state(kContextDelete, [](wxUpdateUIEvent& e) { ApplyState(e, GetDeleteCommand(Selection_t::Instance())); });
  state(kContextShowOnMap, [](wxUpdateUIEvent& e) { ApplyState(e, GetShowOnMapCommand(Selection_t::Instance())); });
}

bool UserDataPage_t::CopySelection() {
  // One copy for the program: the map window's.
  try {
    return GetMainFrame().GetMapWindow().CopySelection();
  } catch (const glo::WindowDoesNotExist_t&) {
    return false;  // no map window: nothing is copied
  }
}

void UserDataPage_t::OnCut() {
  // A failed copy throws before anything is deleted.
  if (CopySelection()) SendToFrame(kDelete);
}

void UserDataPage_t::OnPaste() {
  if (Document_t::Exists()) Document_t::GetDocument().PasteFromClipboard();
}

void UserDataPage_t::ShowContextMenu(const wxPoint& screenPoint) {
  wxMenu menu;
  AddContextMenuItems(menu);
  auto text = [](unsigned id) { return wxString(win::ResourceString_t(id, "UserDataPage", __LINE__).Get()); };
  menu.Append(ToWindowId(cmd::kEditCut), text(8957));
  menu.Append(ToWindowId(cmd::kEditCopy), text(8958));
  menu.Append(ToWindowId(cmd::kEditPaste), text(8959));
  menu.Append(ToWindowId(kContextDelete), text(8960));
  menu.AppendSeparator();
  menu.Append(ToWindowId(kContextShowOnMap), text(8963));
  menu.Append(ToWindowId(kProperties), text(8964));
  const int chosen = TrackPopupMenu(*this, menu, ScreenToClient(screenPoint));
  if (chosen == wxID_NONE) return;
  // The menu works with window ids and the handlers with command numbers, so the choice is
  // converted back before it is compared.
  const unsigned command = FromWindowId(chosen);
  if (OnContextMenuCommand(command)) return;
  // The menu's Delete has a number of its own, and with it its own text and state. Here it becomes
  // the page's Delete, whose binding hands it to the map window.
  if (command == kContextDelete) {
    SendCommand(*this, kDelete);
  } else if (command == kContextShowOnMap) {
    SendToFrame(kDisplaySelected);
  } else {
    // Cut, Copy, Paste and Properties end here, and so does a page item that OnContextMenuCommand
    // answered with false.
    SendToFrame(command);
  }
}

}  // namespace vd
