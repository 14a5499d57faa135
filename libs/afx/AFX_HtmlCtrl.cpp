/*
 * Puts an HTML view in the place of a dialog's placeholder and holds text back until the first,
 * empty page counts as loaded. SetHtml stores the text in m_pendingHtml, and whichever of SetHtml
 * and OnDocumentComplete comes second has WritePending show it. A clicked link passes through
 * OnBeforeNavigate, which turns it into a command for the parent, hands it to the desktop or drops
 * it.
 */
#include "afx/AFX_HtmlCtrl.h"

#include <cctype>

#include <wx/event.h>

#include "glo/GLO_StringConv.h"
#include "net/NET_OpenUrl.h"

namespace afx {

namespace {

std::optional<bool> g_browserRecent;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsWebAddress(const std::string& address) {
  std::string scheme = address.substr(0, address.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return address.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}

}  // namespace

HtmlCtrl_t::HtmlCtrl_t() = default;
HtmlCtrl_t::~HtmlCtrl_t() = default;

bool HtmlCtrl_t::CreateFromPlaceholder(int controlId, wxWindow* parent) {
  wxWindow* placeholder = parent != nullptr ? parent->FindWindow(controlId) : nullptr;
  if (placeholder == nullptr) return false;
  // The rectangle has to be read before Destroy, and the placeholder goes before Create so that
  // the view does not share its id.
  const wxRect rect = placeholder->GetRect();
  placeholder->Destroy();
  if (!Create(parent, controlId, rect.GetPosition(), rect.GetSize(), wxHW_DEFAULT_STYLE | wxBORDER_SUNKEN)) return false;
  Bind(wxEVT_RIGHT_DOWN, &HtmlCtrl_t::OnMouseRight, this);
  Bind(wxEVT_RIGHT_UP, &HtmlCtrl_t::OnMouseRight, this);
  Bind(wxEVT_RIGHT_DCLICK, &HtmlCtrl_t::OnMouseRight, this);
  Bind(wxEVT_CONTEXT_MENU, &HtmlCtrl_t::OnContextMenu, this);
  // The empty document is there at once; it counts as loaded when the
  // event loop runs, as a browser's "about:blank" would.
  SetPage(wxString());
  CallAfter([this] { OnDocumentComplete("about:blank"); });
  return true;
}

void HtmlCtrl_t::SetHtml(const std::string& text) {
  m_pendingHtml = text;
  if (m_documentReady) WritePending();
}

void HtmlCtrl_t::OnDocumentComplete(const std::string&) {
  m_documentReady = true;
  if (m_pendingHtml) WritePending();
}

void HtmlCtrl_t::WritePending() {
  const std::string text = std::move(*m_pendingHtml);
  // A moved-from optional still holds a value; without the reset a later OnDocumentComplete would
  // replace the page with what is left of the string.
  m_pendingHtml.reset();
  SetPage(wxString::FromUTF8(text));
}

void HtmlCtrl_t::OnAppCommand(const std::string& address) {
  const auto found = m_appCommands.find(address);
  if (found == m_appCommands.end() || GetParent() == nullptr) return;
  // wxQueueEvent takes ownership of the event, and the parent handles it once the click has been
  // dealt with.
  wxCommandEvent* command = new wxCommandEvent(wxEVT_MENU, found->second);
  command->SetInt(0);
  wxQueueEvent(GetParent(), command);
}

bool HtmlCtrl_t::OnBeforeNavigate(const std::string& address) {
  if (StartsWith(address, "app:")) {
    OnAppCommand(address);
  } else if (IsWebAddress(address)) {
    net::OpenUrl(glo::FromUtf8(address));
  }
  // Nothing from the server is loaded inside the program.
  return false;
}

void HtmlCtrl_t::OnLinkClicked(const wxHtmlLinkInfo& link) { OnBeforeNavigate(link.GetHref().utf8_string()); }

wxHtmlOpeningStatus HtmlCtrl_t::OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const {
  return wxHTML_BLOCK;
}

void HtmlCtrl_t::OnMouseRight(wxMouseEvent& event) {
  if (!m_suppressContextMenu) {
    event.Skip();
    return;
  }
  // Press and double click end here without Skip; the release alone makes an event, in the screen
  // coordinates wxContextMenuEvent expects.
  if (event.GetEventType() == wxEVT_RIGHT_UP && GetParent() != nullptr) {
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), ClientToScreen(event.GetPosition()));
    menu.SetEventObject(this);
    GetParent()->GetEventHandler()->ProcessEvent(menu);
  }
}

void HtmlCtrl_t::OnContextMenu(wxContextMenuEvent& event) {
  // Our own event for the parent is sent to the parent directly; the
  // view's own menu request ends here when suppressed.
  if (!m_suppressContextMenu) event.Skip();
}

bool IsBrowserControlRecent() { return g_browserRecent.value_or(true); }

std::optional<bool> SetBrowserControlRecentForTesting(std::optional<bool> answer) {
  std::optional<bool> previous = g_browserRecent;
  g_browserRecent = answer;
  return previous;
}

}  // namespace afx
