#pragma once
// The common base of the list pages (maps, waypoints, routes, tracks): the
// edit commands Cut, Copy, Paste, Delete, Properties and Select All with
// their texts and states, which follow the application selection, the
// common part of the pages' context menu, and a drop target that takes
// nothing (a page is not where dropped files go).

#include <wx/menu.h>

#include <string>

#include "frame/VD_FormView.h"
#include "vdb/doc/VDB_Clipboard.h"

namespace vd {

class UserDataPage_t : public PropertyPage_t {
 public:
  UserDataPage_t(wxWindow* parent, unsigned templateId);

  // Appends the page's selected rows as text, after "\r\n" when the text is
  // not empty and there are rows.
  virtual void GetSelectionText(std::wstring& text) = 0;
  virtual void SelectAll() = 0;
  virtual bool CanSelectAll() const = 0;
  // The page's own items at the top of the context menu, and their
  // commands (true when the page took the command).
  virtual void AddContextMenuItems(wxMenu& menu);
  virtual bool OnContextMenuCommand(unsigned command);
  // The map window's copy of the selection (the "Database" entries, the
  // pages' rows as text and a selected track's points). False, touching
  // nothing, when nothing is selected.
  bool CopySelection();
  // The context menu at a point in screen coordinates.
  void ShowContextMenu(const wxPoint& screenPoint);

 protected:
  // The document's paste.
  virtual void OnPaste();

 private:
  void BindCommands();
  void OnCut();
};

}  // namespace vd
