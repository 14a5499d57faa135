#pragma once
// Tool bars inside dialogs, their combo box, their tool tips, and dialogs
// embedded in the place of a placeholder control.

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/AFX_ResizableWndBase.h"
#include "glo/GLO_Optional.h"

namespace afx {

// The tool tip of a command: the part of its string resource after the first
// line feed, at most 79 characters; nothing for id 0 or a missing string.
glo::Optional_t<std::wstring> GetToolTipText(unsigned commandId);

// A dockable tool bar of the main window whose floating frame has no close
// box (the bars are shown and hidden from the View menu only).
class ToolBarNoClose_t : public wxAuiToolBar {
 public:
  ToolBarNoClose_t(wxWindow* parent, wxWindowID id);
  // The pane description for wxAuiManager: a tool-bar pane without close box.
  static wxAuiPaneInfo MakePaneInfo(const wxString& name);
};

// A tool bar on a dialog, in the place of a (hidden) placeholder control.
class DialogToolBar_t : public wxToolBar {
 public:
  // An empty bar on the placeholder.
  DialogToolBar_t(wxWindow* dialog, int placeholderId, long style = wxTB_HORIZONTAL | wxTB_FLAT);
  // A bar holding the buttons of the tool-bar resource (its commands in
  // order, separators where it has 0, each with the tool tip of its
  // command's string), owned by the dialog. The pictures are the program's
  // strip of the bar ("TOOLBAR" resource of the bar's id, one button after
  // the other without separators), else the desktop theme's. A resource id
  // the program does not have is an internal error, as is a missing
  // placeholder. The commands in checkCommands are buttons that show
  // pressed while their command's update checks them.
  static DialogToolBar_t* Create(wxWindow* dialog, unsigned resourceId, int placeholderId,
                                 long style = wxTB_HORIZONTAL | wxTB_FLAT, const std::vector<unsigned>& checkCommands = {});
  // Moves the bar onto the placeholder's rectangle, made as long as the
  // bar's buttons need where it is shorter.
  void Reposition();
  // Buttons as wide as they are high: the bitmap plus 7 pixels each way.
  void MakeSquareButtons(const wxSize& imageSize);

 private:
  int m_placeholderId;
};

// The combo box of tool bars: Escape only closes its list and is always
// consumed, so it never closes the dialog or frame.
class ToolBarComboBox_t : public wxComboBox {
 public:
  ToolBarComboBox_t(wxWindow* parent, wxWindowID id);
  // Returns true when it consumed the key.
  bool HandleKey(const wxKeyEvent& key);
  // Opens (true) or closes (false) the list. GTK pops the list up from the
  // key or click being handled (its grab needs one), so the list is opened
  // while handling the user's input; it may be closed at any time.
  void ShowDropDown(bool show);
};

// A child dialog (a panel) in the place of a placeholder control of its host;
// a placeholder smaller than the panel grows the host by the difference.
class EmbeddedDialog_t : public wxPanel, public ResizableWndBase_t {
 public:
  EmbeddedDialog_t(wxWindow* host, unsigned templateId);
  ~EmbeddedDialog_t() override;
  void Embed(int placeholderId);
  unsigned GetTemplateId() const { return m_templateId; }

 private:
  class Window_t;
  unsigned m_templateId;
  std::unique_ptr<Window_t> m_layoutWindow;
};

}  // namespace afx
