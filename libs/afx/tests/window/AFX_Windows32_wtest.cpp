/*
 * Tests a text viewer, a splash window, the folder browser, a combo box that edits its own list
 * and a pair of date and time controls on real wx windows. Modal dialogs are answered by an action
 * registered beforehand, the folder dialog is replaced by a function, and focus changes are events
 * made by hand, so no test waits for a user. Expected values are compared with what the controls
 * show and with what is read back from them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <fstream>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_FolderBrowser.h"
#include "afx/AFX_ListEditingComboBox.h"
#include "afx/AFX_SplashWindow.h"
#include "afx/AFX_TextWindow.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"
#include "support/TestEnv.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_CustomResource.h"

namespace {

// Returns the text the viewer shows for a path. The action has to be registered before DoModal,
// which does not return until the dialog ends; it copies the text while the control still exists
// and then presses Close, whose id DoModal returns.
std::wstring ShownText(const std::wstring& path) {
  afx::TextWindow_t window(path, nullptr);
  std::wstring shown;
  vdwx::WhenModalDialogShows([&shown](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "Notice");
    shown = static_cast<wxTextCtrl*>(d.FindWindow(afx::TextWindow_t::kIdText))->GetValue().ToStdWstring();
    vdwx::ClickButton(d, afx::TextWindow_t::kIdClose);
  });
  EXPECT_EQ(window.DoModal(), afx::TextWindow_t::kIdClose);
  return shown;
}

}  // namespace

TEST(TextWindow, ShowsTheFileAsAWindowsTextStreamReadsIt) {
  const auto folder = vdtest::MakeTempDir("text");
  // The byte E9 is read as a Windows code page character (e with an acute accent), not as UTF-8,
  // and the last line gets the line end it lacks.
  vdtest::WriteFileBytes(folder / "notes.txt", "caf\xE9\r\nb");
  EXPECT_EQ(ShownText((folder / "notes.txt").wstring()), L"caf\u00e9\r\nb\r\n");
  vdtest::WriteFileBytes(folder / "lf.txt", "one\ntwo\r\r\n");
  // A lone line feed becomes CR LF. In "two\r\r\n" only the last pair is the line end, so the
  // extra CR stays.
  EXPECT_EQ(ShownText((folder / "lf.txt").wstring()), L"one\r\ntwo\r\r\n");
}

TEST(TextWindow, AFileThatCannotBeReadShowsTheLinkText) {
  const auto folder = vdtest::MakeTempDir("text");
  vdtest::WriteFileBytes(folder / "secret.txt", "x");
  // Mode 0 takes away the read permission, which does not hold back root.
  chmod((folder / "secret.txt").c_str(), 0);
  const bool root = geteuid() == 0;
  for (const auto& path : {folder / "missing.txt", folder, folder / "secret.txt"}) {
    if (root && path.filename() == "secret.txt") continue;  // root reads it anyway
    EXPECT_EQ(ShownText(path.wstring()), L"The link, " + path.wstring() + L",  could not be opened.");
  }
}

namespace {

// A 30 x 20 blue picture registered as resource 7001 "PNG".
void RegisterSplashPicture() {
  // Static, because the entry points at the encoded bytes: both have to stay in place for as long
  // as the resource can be looked up.
  static std::vector<std::uint8_t> png;
  static win::CustomResourceEntry_t entry{7001, L"PNG", nullptr, 0};
  // A second call finds the bytes and returns, so the id is registered once.
  if (!png.empty()) return;
  gdi::DibSection_t picture(30, 20);
  for (int y = 0; y < 20; ++y) {
    // Opaque blue, with alpha in the top byte.
    for (int x = 0; x < 30; ++x) picture.SetPixel(x, y, 0xFF0000FF);
  }
  png = gdi::EncodeImage(picture, gdi::ContainerFormat_t::kPng);
  entry.data = png.data();
  entry.size = png.size();
  win::RegisterCustomResources(&entry, 1);
}

// Marks the top-left pixel red over the picture.
class MarkedSplash_t : public afx::SplashWindow_t {
 public:
  MarkedSplash_t() : afx::SplashWindow_t(7001, L"PNG", 0) {}

 protected:
  void PaintOverlay(wxDC& dc) override {
    dc.SetPen(*wxRED_PEN);
    dc.DrawPoint(0, 0);
  }
};

}  // namespace

TEST(SplashWindow, ShowsThePictureCentredDisabledWithTheOverlayOnTop) {
  RegisterSplashPicture();
  MarkedSplash_t splash;
  wxFrame* window = splash.GetWindow();
  EXPECT_FALSE(window->IsEnabled());
  EXPECT_EQ(window->GetPosition(), afx::CenterOnWorkArea(wxDisplay(0u).GetClientArea(), wxSize(30, 20)));
  wxBitmap target(30, 20, 24);
  {
    // The inner scope ends the DC and so releases the bitmap before it is converted to an image.
    wxMemoryDC dc(target);
    splash.Paint(dc);
  }
  const wxImage image = target.ConvertToImage();
  // The corner is red without blue, so the overlay replaced the picture there, while (10, 10)
  // still has the picture's blue.
  EXPECT_EQ(image.GetRed(0, 0), 255);
  EXPECT_EQ(image.GetBlue(0, 0), 0);
  EXPECT_EQ(image.GetBlue(10, 10), 255);
}

TEST(FolderBrowser, TakesAnInitialPathOfAnyLength) {
  // 301 characters, more than the 260 of a classic Windows path buffer.
  const std::wstring longPath = L"/" + std::wstring(300, L'a');
  std::wstring seenTitle, seenPath;
  afx::SetFolderDialog([&](wxWindow*, const std::wstring& title, const std::wstring& path) {
    seenTitle = title;
    seenPath = path;
    return std::wstring(L"/chosen");
  });
  EXPECT_EQ(afx::BrowseForFolder(nullptr, longPath, 4121), L"/chosen");
  EXPECT_EQ(seenPath, longPath);
  EXPECT_EQ(seenTitle, L"Select a folder from the list, then click OK.");
  // An empty answer from the dialog comes back as an empty path.
  afx::SetFolderDialog([](wxWindow*, const std::wstring&, const std::wstring&) { return std::wstring(); });
  EXPECT_EQ(afx::BrowseForFolder(nullptr, std::wstring(259, L'b'), 4121), L"");
  // Removes the replacement, so that later tests do not run into it.
  afx::SetFolderDialog(nullptr);
}

TEST(ListEditingComboWindow, EditsTheListAndPostsEachChange) {
  wxDialog dialog(nullptr, wxID_ANY, "Links");
  new wxComboBox(&dialog, 4108, "", wxDefaultPosition, wxSize(200, -1));
  int posts = 0;
  dialog.Bind(afx::EVT_LIST_EDITED, [&posts](wxCommandEvent& e) {
    EXPECT_EQ(e.GetInt(), 4108);
    ++posts;
  });
  afx::ListEditingComboBox_t combo(4140);
  combo.Initialize(&dialog, 4108);
  std::vector<std::wstring> links{L"a", L"b"};
  // An exchange made with false fills the control from the list; the one made with true further
  // down reads the list back.
  combo.Exchange(afx::DataExchange_t(&dialog, false), links);
  EXPECT_EQ(combo.GetText(), L"a");
  wxFocusEvent focus(wxEVT_SET_FOCUS, 4108);
  combo->ProcessWindowEvent(focus);
  // Gaining the focus adds the entry for a new link after a and b, at index 2.
  EXPECT_EQ(combo->GetString(2), "<Add New Link>");
  combo->SetValue("");
  // Clearing the text drops a, and the new text c joins the list, which leaves b and c once the
  // focus is lost.
  combo->SetValue("c");
  wxFocusEvent lost(wxEVT_KILL_FOCUS, 4108);
  combo->ProcessWindowEvent(lost);
  std::vector<std::wstring> saved;
  combo.Exchange(afx::DataExchange_t(&dialog, true), saved);
  EXPECT_EQ(saved, (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_TRUE(combo.HasText());
  // Posted events are delivered only when the event loop runs, so it is given several turns before
  // they are counted.
  for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  EXPECT_EQ(posts, 3);
}

#include <wx/datectrl.h>

#include "../AFX_FixedOffset.h"
#include "afx/AFX_DateTimeCtrl.h"


TEST(DateTimeWindow, ShowsTheTimeWithTheUsersOffsetAndReadsItBack) {
  const struct {
    double hours;
    bool utcSuffix;
  } cases[] = {{2, false}, {0, true}};
  for (const auto& c : cases) {
    wxDialog dialog(nullptr, wxID_ANY, "Tides");
    auto* date = new wxDatePickerCtrl(&dialog, 3101);
    auto* time = new wxTextCtrl(&dialog, 3102, "");
    afxtest::FixedOffset_t offset(c.hours);
    afx::DateTimeCtrl_t control(&offset);
    const glo::Time_t set(2010, 7, 1, 10, 0, 0);
    control.Initialize(&dialog, 3101, 3102, false, glo::Time_t(2000, 1, 1, 0, 0, 0), glo::Time_t(2030, 1, 1, 0, 0, 0),
                       set);
    // With either offset, 10:00 stays on the first of the month.
    EXPECT_EQ(date->GetValue().GetDay(), 1);
    const std::wstring shown = time->GetValue().ToStdWstring();
    // Two hours of offset show 10:00 as 12; no offset shows 10 with the suffix UTC.
    EXPECT_EQ(shown.find(c.hours == 2 ? L"12" : L"10") != std::wstring::npos, true) << glo::ToUtf8(shown);
    // The length test comes first, because compare throws when the start position lies beyond the
    // end of the string.
    EXPECT_EQ(shown.size() > 4 && shown.compare(shown.size() - 4, 4, L" UTC") == 0, c.utcSuffix) << glo::ToUtf8(shown);
    // The offset affects only the display: the time read back is the one set.
    EXPECT_EQ(control.GetTime(), set);
  }
}
