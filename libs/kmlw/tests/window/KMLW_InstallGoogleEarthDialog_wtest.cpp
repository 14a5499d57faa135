/*
 * Checks the prompt's layout, its results and the address it opens, without starting a browser. A
 * recorder replaces the function that opens addresses, and a callback set before DoModal acts on
 * the dialog once it shows. The last test swaps in a language pack built on the spot and compares
 * its layout with the one built in code.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "kmlw/KMLW_InstallGoogleEarthDialog.h"
#include "net/NET_OpenUrl.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Dialog_t = kmlw::InstallGoogleEarthDialog_t;

// Records what the dialog opens instead of starting a browser.
class OpenedUrls_t {
 public:
  // The installed function captures this object, so the recorder has to outlive every dialog that
  // may call it. Returning true reports to the caller that the address was opened.
  OpenedUrls_t()
      : m_old(net::SetOpenUrlFunction([this](const std::wstring& url) {
          m_urls.push_back(url);
          return true;
        })) {}
  // Putting the earlier function back also drops the captured pointer before the object is gone.
  ~OpenedUrls_t() { net::SetOpenUrlFunction(m_old); }
  const std::vector<std::wstring>& Get() const { return m_urls; }

 private:
  // Declared before m_old, because initializing m_old installs the function that writes to this
  // vector.
  std::vector<std::wstring> m_urls;
  net::OpenUrlFunction_t m_old;
};

TEST(InstallGoogleEarthDialog, ShowsThePromptsTextsAndButtons) {
  Dialog_t dialog;
  EXPECT_EQ(dialog.GetTitle(), "Google Earth required");
  // The sizes are compared in pixels converted from dialog units, so the test doesn't depend on
  // the font or the screen's resolution.
  EXPECT_EQ(dialog.GetClientSize(), dialog.ConvertDialogToPixels(wxSize(263, 67)));
  std::vector<wxString> texts;
  // The children come in order of creation, so the expected texts also fix the order of the two
  // lines.
  for (wxWindow* child : dialog.GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabel());
  EXPECT_EQ(texts, (std::vector<wxString>{"This feature requires Google Earth to be installed.",
                                          "Please visit the Google Earth website to download and install it."}));
  auto* visit = dynamic_cast<wxButton*>(dialog.FindWindow(Dialog_t::kIdOk));
  auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(Dialog_t::kIdCancel));
  ASSERT_TRUE(visit && cancel);
  EXPECT_EQ(visit->GetLabel(), "Visit Google Earth website...");
  EXPECT_EQ(cancel->GetLabel(), "Cancel");
  EXPECT_EQ(visit->GetRect(), wxRect(dialog.ConvertDialogToPixels(wxPoint(41, 45)),
                                     dialog.ConvertDialogToPixels(wxSize(103, 14))));
  EXPECT_EQ(dialog.GetDefaultItem(), visit);
}

TEST(InstallGoogleEarthDialog, VisitingOpensTheSiteAndEndsWithOk) {
  win::RegKey_t(win::GetSettingsKey(), L"GoogleEarth").SetStringValue(L"WebSite", L"https://globe.example.org/");
  OpenedUrls_t opened;
  Dialog_t dialog;
  // Has to be set up before DoModal, which blocks until the dialog ends.
  vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, Dialog_t::kIdOk); });
  EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdOk);
  EXPECT_EQ(opened.Get(), std::vector<std::wstring>{L"https://globe.example.org/"});
}

TEST(InstallGoogleEarthDialog, CancelAndTheCloseBoxOpenNothing) {
  // A plain function pointer is enough, since the lambdas below capture nothing.
  struct Case_t {
    const char* what;
    void (*act)(wxDialog&);
  };
  for (const Case_t& c : {Case_t{"Cancel", [](wxDialog& d) { vdwx::ClickButton(d, Dialog_t::kIdCancel); }},
                          Case_t{"close box", [](wxDialog& d) { d.Close(); }}}) {
    SCOPED_TRACE(c.what);
    // A new recorder for each case, so that one case can't hide or cause a failure in the other.
    OpenedUrls_t opened;
    Dialog_t dialog;
    vdwx::WhenModalDialogShows(c.act);
    EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdCancel);
    EXPECT_TRUE(opened.Get().empty());
  }
}

TEST(InstallGoogleEarthDialog, ALanguagePacksTemplatePlacesTheControlsAsTheCodeDoes) {
  std::vector<wxRect> built;
  wxSize builtSize;
  {
    // Measured and destroyed before the pack is loaded, so these rectangles come from the layout
    // in code.
    Dialog_t dialog;
    builtSize = dialog.GetClientSize();
    for (int id : {Dialog_t::kIdOk, Dialog_t::kIdCancel}) built.push_back(dialog.FindWindow(id)->GetRect());
  }
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/11651.xrc", std::ios::binary);
  std::stringstream xrc;
  xrc << in.rdbuf();
  std::string translated = xrc.str();
  const std::string cancel = "<label>Cancel</label>";
  // If the template had no such label, find would return npos and replace would throw, so the test
  // can't pass with an untranslated button.
  translated.replace(translated.find(cancel), cancel.size(), "<label>Abbrechen</label>");
  const auto folder = vdtest::MakeTempDir("pack");
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "4000\tTag\n"},
                                       {"dialogs/11651.xrc", translated}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    Dialog_t dialog;
    EXPECT_EQ(dialog.GetClientSize(), builtSize);
    // Only the label was changed, so the rectangles must match those built in code exactly.
    EXPECT_EQ(dialog.FindWindow(Dialog_t::kIdOk)->GetRect(), built[0]);
    EXPECT_EQ(dialog.FindWindow(Dialog_t::kIdCancel)->GetRect(), built[1]);
    EXPECT_EQ(dialog.FindWindow(Dialog_t::kIdCancel)->GetLabel(), "Abbrechen");
    vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, Dialog_t::kIdCancel); });
    EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdCancel);
  }
  // Reached after the inner block has destroyed the dialog, so later tests get the built-in layout
  // again.
  win::SetResourceModule(nullptr);
}

}  // namespace
