// The release-notes view in a dialog: text waiting for the document, links
// as commands or the browser's, nothing loaded, and the context menu kept
// from the view.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/html/htmlcell.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "afx/AFX_HtmlCtrl.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_OpenUrl.h"

namespace {

// Runs pending events for about the given time, at least once, since the view becomes ready and
// posts its commands through the event loop.
void PumpEvents(long ms) {
  wxStopWatch watch;
  do {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  } while (watch.Time() < ms);
}

// A dialog with placeholder 1061 and a record of the commands and context
// menus it gets.
struct HtmlFixture_t {
  wxDialog dialog{nullptr, wxID_ANY, "Notes", wxDefaultPosition, wxSize(500, 400)};
  // Made without a parent; CreateFromPlaceholder later creates the window inside the dialog.
  afx::HtmlCtrl_t* view = new afx::HtmlCtrl_t();
  std::vector<int> commands;
  int contextMenus = 0;
  std::vector<std::wstring> opened;
  net::OpenUrlFunction_t previousOpener;

  HtmlFixture_t() {
    new wxStaticText(&dialog, 1061, "", wxPoint(10, 10), wxSize(300, 200));
    dialog.Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    dialog.Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) { ++contextMenus; });
    // The opener is shared by the whole program. This one records the address and reports success,
    // so no browser starts during the tests.
    previousOpener = net::SetOpenUrlFunction([this](const std::wstring& url) {
      opened.push_back(url);
      return true;
    });
  }
  // Puts the former opener back, because the one set above holds a pointer to this fixture.
  ~HtmlFixture_t() { net::SetOpenUrlFunction(previousOpener); }
  // Trims both ends, so line breaks the view puts around a paragraph do not count.
  std::string Shown() const { return view->ToText().Trim(false).Trim(true).utf8_string(); }
  // Calls the link handler directly, so the link need not stand in the shown text.
  void Click(const std::string& href) { view->OnLinkClicked(wxHtmlLinkInfo(wxString::FromUTF8(href))); }
};

TEST(HtmlCtrl, TextSetBeforeTheDocumentIsReadyShowsWhenItIsAndALaterTextReplacesIt) {
  HtmlFixture_t f;
  ASSERT_TRUE(f.view->CreateFromPlaceholder(1061, &f.dialog));
  // The view takes over the placeholder's id as well as its place and size.
  EXPECT_EQ(f.dialog.FindWindow(1061), f.view);
  EXPECT_EQ(f.view->GetRect(), wxRect(10, 10, 300, 200));
  EXPECT_FALSE(f.view->IsDocumentReady());
  f.view->SetHtml("<p>first</p>");
  // Two texts set before the document is ready: the later one wins, and nothing shows until events
  // have run.
  f.view->SetHtml("<p>second</p>");
  EXPECT_EQ(f.Shown(), "");
  PumpEvents(50);
  EXPECT_TRUE(f.view->IsDocumentReady());
  EXPECT_EQ(f.Shown(), "second");
  // Once the document is ready a new text shows at once, with no pumping in between. The two
  // escaped bytes are one accented letter in UTF-8.
  f.view->SetHtml("<p>third \xC3\xA9</p>");
  EXPECT_EQ(f.Shown(), "third \xC3\xA9");
  afx::HtmlCtrl_t missing;
  EXPECT_FALSE(missing.CreateFromPlaceholder(4444, &f.dialog));
}

TEST(HtmlCtrl, AppLinksPostTheirCommandOrNothingAndWebLinksGoToTheBrowser) {
  HtmlFixture_t f;
  ASSERT_TRUE(f.view->CreateFromPlaceholder(1061, &f.dialog));
  f.view->SetHtml("<a href=\"app:next\">next</a>");
  PumpEvents(30);
  f.Click("app:next");
  PumpEvents(30);
  EXPECT_TRUE(f.commands.empty());  // no commands registered
  f.view->AddAppCommand("app:next", 9001);
  f.Click("app:next");
  f.Click("app:other");
  f.Click("APP:next");
  PumpEvents(30);
  // Three clicks give one command: app:other has none registered, and APP:next does not match
  // because case counts in these names.
  EXPECT_EQ(f.commands, std::vector<int>{9001});
  f.Click("http://127.0.0.1/notes.html");
  f.Click("HTTPS://127.0.0.1/b");
  f.Click("file:///etc/passwd");
  f.Click("ftp://127.0.0.1/x");
  f.Click("javascript:alert(1)");
  f.Click("notes.html");
  // Of the six addresses just the http and https ones are passed on, unchanged and whatever the
  // case of the scheme. The file, ftp, script and relative links are dropped.
  EXPECT_EQ(f.opened, (std::vector<std::wstring>{L"http://127.0.0.1/notes.html", L"HTTPS://127.0.0.1/b"}));
  EXPECT_EQ(f.Shown(), "next");  // never navigated
}

TEST(HtmlCtrl, NothingTheDocumentNamesIsLoaded) {
  HtmlFixture_t f;
  ASSERT_TRUE(f.view->CreateFromPlaceholder(1061, &f.dialog));
  for (wxHtmlURLType type : {wxHTML_URL_PAGE, wxHTML_URL_IMAGE, wxHTML_URL_OTHER}) {
    // wxHTML_BLOCK tells the HTML window not to open the address; pages, images and other
    // resources are all refused, from the web and from disk alike.
    EXPECT_EQ(f.view->OnOpeningURL(type, "http://127.0.0.1/x.png", nullptr), wxHTML_BLOCK);
    EXPECT_EQ(f.view->OnOpeningURL(type, "file:///etc/passwd", nullptr), wxHTML_BLOCK);
  }
}

TEST(HtmlCtrl, WithSuppressionTheParentGetsOneContextMenuOnRelease) {
  HtmlFixture_t f;
  ASSERT_TRUE(f.view->CreateFromPlaceholder(1061, &f.dialog));
  const auto send = [&f](wxEventType type) {
    wxMouseEvent mouse(type);
    mouse.SetEventObject(f.view);
    mouse.SetPosition(wxPoint(5, 5));
    f.view->GetEventHandler()->ProcessEvent(mouse);
    if (type == wxEVT_RIGHT_UP) {
      // A mouse event made by hand brings no context menu request with it, so the one that follows
      // a real release is sent here.
      wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, f.view->GetId());
      menu.SetEventObject(f.view);
      f.view->GetEventHandler()->ProcessEvent(menu);
    }
  };
  f.view->SetContextMenuSuppressed(true);
  send(wxEVT_RIGHT_DOWN);
  send(wxEVT_RIGHT_UP);
  send(wxEVT_RIGHT_DCLICK);
  // The press, the release with its menu request and the double click add up to one menu at the
  // parent, not two.
  EXPECT_EQ(f.contextMenus, 1);
  // Without suppression the view's own request goes on to the parent.
  f.view->SetContextMenuSuppressed(false);
  send(wxEVT_RIGHT_UP);
  EXPECT_EQ(f.contextMenus, 2);
}

TEST(HtmlCtrl, TheBrowserCheckIsRecentUnlessATestSaysOtherwise) {
  EXPECT_TRUE(afx::IsBrowserControlRecent());
  // The setter returns the setting it replaces. Handing that back afterwards keeps the override
  // from reaching later tests.
  const std::optional<bool> previous = afx::SetBrowserControlRecentForTesting(false);
  EXPECT_FALSE(afx::IsBrowserControlRecent());
  afx::SetBrowserControlRecentForTesting(previous);
  EXPECT_TRUE(afx::IsBrowserControlRecent());
}

}  // namespace
