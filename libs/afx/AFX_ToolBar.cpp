/*
 * Builds tool bars for dialogs and the main window, and fits bars and child panels into the
 * rectangles of hidden placeholder controls. DialogToolBar_t::Create combines a bar's resource,
 * its picture strip and the command strings into tools, then realizes and places the bar.
 * EmbeddedDialog_t does the placing for a whole panel and lays its controls out again at each
 * resize. Placeholders are hidden rather than destroyed because their geometry is still read
 * later.
 */
#include "afx/AFX_ToolBar.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/image.h>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_Image.h"
#include "afx/impl/AFX_WxLayoutWindow.h"
#include "afx/AFX_Placement.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "vdres/ToolBars.h"
#include "win/WIN_ResourceString.h"

namespace afx {

glo::Optional_t<std::wstring> GetToolTipText(unsigned commandId) {
  if (commandId == 0) return {};
  glo::Optional_t<std::wstring> text;
  // A command without a string is an ordinary case here, so the exception becomes an empty result
  // instead of reaching the caller.
  try {
    text = win::ResourceString_t(commandId, __FILE__, __LINE__).Get();
  } catch (const glo::Exception_t&) {
    return {};  // no string for the command
  }
  return ToolTipFromCommandString(text);
}

ToolBarNoClose_t::ToolBarNoClose_t(wxWindow* parent, wxWindowID id)
    : wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER) {}

wxAuiPaneInfo ToolBarNoClose_t::MakePaneInfo(const wxString& name) {
  return wxAuiPaneInfo().Name(name).ToolbarPane().Top().CloseButton(false).Floatable(true).Gripper(true);
}

DialogToolBar_t::DialogToolBar_t(wxWindow* dialog, int placeholderId, long style)
    : wxToolBar(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, style), m_placeholderId(placeholderId) {
  wxWindow* placeholder = GetDlgItem(dialog, placeholderId);
  placeholder->Hide();
  // The bar has no tools yet and takes the placeholder's rectangle unchanged; Create places it
  // again once it is filled.
  Reposition();
}

namespace {

// The bar's strip of button pictures, a "TOOLBAR" resource of the program
// with the bar's id; not ok when the program has none.
wxImage DialogToolBarStrip(unsigned resourceId) {
  try {
    return ToWxImage(*gdi::LoadResourceImage(static_cast<int>(resourceId), L"TOOLBAR"));
  } catch (const gdi::ImageLoadFailed_t&) {
    return wxImage();
  }
}

// The picture of a button: its place in the bar's strip (buttons counted
// without separators), else the desktop theme's where the command is one the
// theme draws, else an empty square of the button's size.
wxBitmap DialogToolBarImage(const wxImage& strip, std::size_t button, unsigned command, const wxSize& size) {
  const int x = size.GetWidth() * static_cast<int>(button);
  // The whole cell must lie inside the strip: button 3 at 16 pixels starts at x = 48 and needs a
  // strip at least 64 wide. A strip that is too short or too low falls through to the theme,
  // button by button.
  if (strip.IsOk() && strip.GetHeight() >= size.GetHeight() && x + size.GetWidth() <= strip.GetWidth()) {
    return wxBitmap(strip.GetSubImage(wxRect(x, 0, size.GetWidth(), size.GetHeight())));
  }
  static const struct {
    unsigned command;
    const char* art;
  } kThemed[] = {{57635, wxART_CUT},    {57634, wxART_COPY},  {57637, wxART_PASTE},   {9190, wxART_DELETE},
                 {57643, wxART_UNDO},   {57644, wxART_REDO},  {9241, wxART_CUT},     {9240, wxART_COPY},
                 {9239, wxART_PASTE},   {9238, wxART_DELETE}, {9237, wxART_UNDO},    {9236, wxART_REDO},
                 {9242, wxART_GO_UP},   {9243, wxART_GO_DOWN}};
  for (const auto& themed : kThemed) {
    if (themed.command != command) continue;
    const wxBitmap art = wxArtProvider::GetBitmap(themed.art, wxART_TOOLBAR, size);
    // A theme may lack the picture, in which case the search goes on and ends at the blank square.
    if (art.IsOk()) return art;
  }
  wxImage blank(size);
  // A new wxImage is opaque black; an alpha of 0 throughout makes the square invisible while the
  // button keeps its size.
  blank.InitAlpha();
  for (int y = 0; y < size.GetHeight(); ++y)
    for (int x = 0; x < size.GetWidth(); ++x) blank.SetAlpha(x, y, 0);
  return wxBitmap(blank);
}

}  // namespace

DialogToolBar_t* DialogToolBar_t::Create(wxWindow* dialog, unsigned resourceId, int placeholderId, long style,
                                         const std::vector<unsigned>& checkCommands) {
  const vdres::ToolBarResource_t* resource = vdres::FindToolBar(resourceId);
  glo::Assert(resource != nullptr, __FILE__, __LINE__);
  // Plain new without a delete: as a child window the bar is destroyed by its dialog.
  auto* bar = new DialogToolBar_t(dialog, placeholderId, style);
  const wxSize size(resource->buttonWidth, resource->buttonHeight);
  // Set before any tool is added, so that the tools are laid out for this picture size.
  bar->SetToolBitmapSize(size);
  const wxImage strip = DialogToolBarStrip(resourceId);
  // Counts buttons but not separators, to match the strip: for commands {A, 0, B}, B takes picture
  // 1, not 2.
  std::size_t button = 0;
  for (std::size_t i = 0; i < resource->count; ++i) {
    const unsigned command = resource->commands[i];
    if (command == 0) {
      bar->AddSeparator();
      continue;
    }
    const glo::Optional_t<std::wstring> tip = afx::GetToolTipText(command);
    const bool check = std::find(checkCommands.begin(), checkCommands.end(), command) != checkCommands.end();
    bar->AddTool(static_cast<int>(command), wxString(), DialogToolBarImage(strip, button++, command, size),
                 tip.IsSet() ? wxString(tip.Get()) : wxString(), check ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  // The order matters: Realize lays out the added tools, and Reposition then needs the resulting
  // best size to decide whether the placeholder is long enough.
  bar->Realize();
  bar->Reposition();
  return bar;
}

void DialogToolBar_t::Reposition() {
  wxWindow* dialog = GetParent();
  glo::Assert(dialog != nullptr, __FILE__, __LINE__);
  wxRect rect = GetDlgItem(dialog, m_placeholderId)->GetRect();
  // A placeholder shorter along the bar than its buttons would put the last
  // of them in the bar's overflow menu, where they show as blank entries.
  if (GetToolsCount() > 0) {
    const wxSize best = GetBestSize();
    // Only the length along the bar may grow. A horizontal bar on a placeholder 100 wide with a
    // best width of 140 becomes 140 wide and keeps the placeholder's height.
    if (HasFlag(wxTB_VERTICAL))
      rect.height = std::max(rect.height, best.GetHeight());
    else
      rect.width = std::max(rect.width, best.GetWidth());
  }
  SetSize(rect);
}

void DialogToolBar_t::MakeSquareButtons(const wxSize& imageSize) {
  glo::Assert(imageSize.GetWidth() > 0 && imageSize.GetHeight() > 0, __FILE__, __LINE__);
  SetToolBitmapSize(imageSize);
  SetMargins(7, 7);
  // Lays the tools out again, as the new size and margins do not reach a bar that is already
  // realized by themselves.
  Realize();
}

ToolBarComboBox_t::ToolBarComboBox_t(wxWindow* parent, wxWindowID id)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN) {
  // The hook event comes before normal key handling, so an Escape consumed here does not reach the
  // dialog's own handling; skipped keys go on as usual.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
    if (!HandleKey(key)) key.Skip();
  });
}

void ToolBarComboBox_t::ShowDropDown(bool show) {
  if (show)
    Popup();
  else
    Dismiss();
}

bool ToolBarComboBox_t::HandleKey(const wxKeyEvent& key) {
  // Escape with Shift or Ctrl is left to others; Alt is not tested, so Alt+Escape counts as plain
  // Escape.
  if (key.GetKeyCode() != WXK_ESCAPE || key.ShiftDown() || key.ControlDown()) return false;
  Dismiss();
  return true;
}

// Defined in this file because the header only declares it. The unique_ptr member needs the
// complete type to delete it, so the destructor of EmbeddedDialog_t must stay below this point.
class EmbeddedDialog_t::Window_t : public impl::WxLayoutWindow_t {
 public:
  using impl::WxLayoutWindow_t::WxLayoutWindow_t;
};

EmbeddedDialog_t::EmbeddedDialog_t(wxWindow* host, unsigned templateId)
    : wxPanel(host, wxID_ANY), m_templateId(templateId), m_layoutWindow(std::make_unique<Window_t>(*this)) {
  SetLayoutWindow(m_layoutWindow.get());
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // Size events can arrive before the panel has controls, when there is nothing to lay out.
    if (!HasControls()) return;
    const wxSize s = wxPanel::GetClientSize();
    ResizableWndBase_t::Layout(Size_t{s.GetWidth(), s.GetHeight()});
  });
}

// Members are destroyed before base classes, so the base must let go of the layout window before
// m_layoutWindow frees it.
EmbeddedDialog_t::~EmbeddedDialog_t() { SetLayoutWindow(nullptr); }

void EmbeddedDialog_t::Embed(int placeholderId) {
  wxWindow* host = GetParent();
  glo::Assert(host != nullptr, __FILE__, __LINE__);
  wxWindow* placeholder = GetDlgItem(host, placeholderId);
  placeholder->Hide();
  const wxSize own = GetSize();
  const Embedding_t e = EmbedInPlaceholder(ToRect(placeholder->GetRect()), Size_t{own.GetWidth(), own.GetHeight()},
                                           ToRect(host->GetRect()));
  // The host grows before the panel is placed, so the panel's final rectangle already fits when it
  // is set.
  if (e.hostGrew) host->SetSize(e.host.right - e.host.left, e.host.bottom - e.host.top);
  // Without the flag wxWidgets reads a coordinate of -1 as "leave unchanged" rather than as a
  // position.
  SetSize(e.child.left, e.child.top, e.child.right - e.child.left, e.child.bottom - e.child.top,
          wxSIZE_ALLOW_MINUS_ONE);
  // Gives the panel the placeholder's turn in the tab order; a new child would otherwise come
  // last.
  MoveAfterInTabOrder(placeholder);
}

}  // namespace afx
