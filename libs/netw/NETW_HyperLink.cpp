/*
 * Shows a static text as a link: it gets the link cursor when bound to its dialog item, and a left
 * click opens the stored URL and repaints the text as visited. The click handler holds a pointer
 * to the object, so the object has to live as long as the window can send clicks.
 */
#include "netw/NETW_HyperLink.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "net/NET_Exception.h"
#include "net/NET_Utilities.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_Error.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace net {

namespace {

// The program's link cursor; the desktop's hand where it is not there.
wxCursor LinkCursor() {
  try {
    const win::CustomResource_t resource = win::LoadCustomResource(HyperLink_t::kIdLinkCursor, L"CURSOR");
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(resource.data, resource.size);
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    // Data that does not decode as PNG raises nothing here; it falls out of the block to the same
    // hand cursor as a failed load.
    if (image.IsOk()) return wxCursor(image);
  } catch (const win::Error_t&) {
  }
  return wxCursor(wxCURSOR_HAND);
}

}  // namespace

void HyperLink_t::Initialize(wxWindow* parent, int controlId) {
  afx::Static_t::Initialize(parent, controlId);
  Get()->SetCursor(LinkCursor());
  Get()->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    OnClick();
  });
}

void HyperLink_t::OnClick() {
  try {
    ShellOpen(m_url);
  } catch (const URLOpenFailure_t& e) {
    static const win::ResourceString_t text(kIdsUnableToLaunchBrowser, __FILE__, __LINE__);
    win::ShowMessageBox(text.Format(e.GetUrl(), __FILE__, __LINE__), win::kMbIconWarning);
  }
  const wxColour visited(85, 26, 139);
  // A failed launch comes here too, so the link turns visited even after the warning. A link that
  // already has the look is not repainted.
  const bool changed = Get()->GetForegroundColour() != visited || Get()->GetFont().GetWeight() != wxFONTWEIGHT_NORMAL ||
                       !Get()->GetFont().GetUnderlined();
  if (!changed) return;
  SetTextColour(visited);
  SetBold(false);
  SetUnderline(true);
  Get()->Refresh(true);
}

}  // namespace net
