#pragma once
// The release-notes view: an HTML control that takes the place of a
// placeholder control of a dialog, shows HTML text handed to it once its
// document is ready, turns "app:" links into commands for its parent and
// can keep its context menu to itself. The HTML comes from the update
// server, so the view loads nothing (no pictures, frames or style sheets,
// from the network or from files) and never navigates: web links go to the
// desktop's browser, every other link goes nowhere.

#include <map>
#include <optional>
#include <string>

#include <wx/html/htmlwin.h>

namespace afx {

class HtmlCtrl_t : public wxHtmlWindow {
 public:
  HtmlCtrl_t();
  ~HtmlCtrl_t() override;

  // Replaces the parent's control of that id by the view, in its
  // rectangle and with its id; false when there is no such control. The
  // document becomes ready when the event loop next runs.
  bool CreateFromPlaceholder(int controlId, wxWindow* parent);

  // Shows the text now when the document is ready, else when it becomes
  // ready (a later text replaces one still waiting).
  void SetHtml(const std::string& text);
  // The document is ready: the waiting text is shown.
  void OnDocumentComplete(const std::string& address);
  bool IsDocumentReady() const { return m_documentReady; }

  // An "app:" address mapped to a command id: a click posts wxEVT_MENU
  // with that id to the parent.
  void AddAppCommand(const std::string& address, int commandId) { m_appCommands[address] = commandId; }
  virtual void OnAppCommand(const std::string& address);
  // Whether the navigation to the address goes on (never: "app:" links
  // become commands, http and https links open in the browser).
  bool OnBeforeNavigate(const std::string& address);

  // With suppression a right click shows no menu of the view; the parent
  // gets one context-menu event, on the button's release.
  void SetContextMenuSuppressed(bool suppressed) { m_suppressContextMenu = suppressed; }
  bool IsContextMenuSuppressed() const { return m_suppressContextMenu; }

  // wxHtmlWindow's hooks.
  void OnLinkClicked(const wxHtmlLinkInfo& link) override;
  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;

 private:
  void WritePending();
  void OnMouseRight(wxMouseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  std::map<std::string, int> m_appCommands;
  bool m_suppressContextMenu = false;
  std::optional<std::string> m_pendingHtml;
  bool m_documentReady = false;
};

// Whether the program's HTML view may show the update server's pages; the
// wizard makes its server session only then. Always true here: the view
// runs no scripts and loads nothing. Tests make it false.
bool IsBrowserControlRecent();
// Replaces the answer (nothing: the real one again); returns the previous.
std::optional<bool> SetBrowserControlRecentForTesting(std::optional<bool> answer);

}  // namespace afx
