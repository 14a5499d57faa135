/*
 * Clicks a link bound to a static text while recorders stand in for the URL opener and the message
 * box. One pass lets the opener succeed and one makes it fail; both expect the same URL and the
 * same visited look, and only the failing one a warning.
 */
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "net/NET_OpenUrl.h"
#include "netw/NETW_HyperLink.h"
#include "win/WIN_MessageBox.h"

namespace {

struct Box_t {
  std::wstring text;
  unsigned style;
};
// RecordBox has no captures, so it records into this shared list. The list outlives a pass, hence
// the Clear at the start of each.
std::vector<Box_t>& Boxes() {
  static std::vector<Box_t> boxes;
  return boxes;
}
int RecordBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned style) {
  Boxes().push_back({text, style});
  return win::kIdOk;
}

void Click(wxWindow* window) {
  wxMouseEvent down(wxEVT_LEFT_DOWN);
  down.SetEventObject(window);
  down.SetId(window->GetId());
  // ProcessEvent runs the handlers before it returns, so the results can be checked straight after
  // Click.
  window->GetEventHandler()->ProcessEvent(down);
}

TEST(HyperLink, AClickOpensTheAddressAndTheLinkLooksVisitedEvenWhenOpeningFails) {
  struct Case_t {
    bool opens;
    std::size_t boxes;
  };
  for (const Case_t c : {Case_t{true, 0}, Case_t{false, 1}}) {
    SCOPED_TRACE(c.opens);
    Boxes().clear();
    std::vector<std::wstring> opened;
    const auto previous = net::SetOpenUrlFunction([&](const std::wstring& url) {
      opened.push_back(url);
      return c.opens;
    });
    win::SetMessageBoxFunction(&RecordBox);
    wxDialog dialog(nullptr, wxID_ANY, "Notice");
    // The dialog owns its child windows and deletes them at the end of the pass.
    new wxStaticText(&dialog, 1501, "Map updates", wxPoint(10, 10));
    net::HyperLink_t link;
    link.Initialize(&dialog, 1501);
    link.SetUrl(L"https://maps.example.org/update");
    link.SetBold(true);
    link.SetTextColour(*wxBLUE);
    EXPECT_TRUE(link->GetCursor().IsOk());
    Click(link.Get());
    EXPECT_EQ(opened, std::vector<std::wstring>{L"https://maps.example.org/update"});
    // An assert, because Boxes()[0] below needs an entry to exist.
    ASSERT_EQ(Boxes().size(), c.boxes);
    if (c.boxes == 1) {
      EXPECT_EQ(Boxes()[0].text,
                L"Unable to launch web browser while trying to access the following URL:\nhttps://maps.example.org/update");
      // The mask keeps only the icon bits, so the choice of buttons does not matter.
      EXPECT_EQ(Boxes()[0].style & 0xF0u, static_cast<unsigned>(win::kMbIconWarning));
    }
    EXPECT_EQ(link->GetForegroundColour(), wxColour(85, 26, 139));
    EXPECT_TRUE(link->GetFont().GetUnderlined());
    EXPECT_EQ(link->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    win::SetMessageBoxFunction(nullptr);
    net::SetOpenUrlFunction(previous);
  }
}

}  // namespace
