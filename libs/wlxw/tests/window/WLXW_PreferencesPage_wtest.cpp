// The Web Links page on a folder of the test, shown as the user sees it:
// its list, and what OK and Cancel make of the additions and removals the
// user made by real clicks on its rows and buttons.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AFX_ListColumnMove.h"
#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "WLX_TestLinks.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceModule.h"
#include "wlx/WLX_WebLinkManager.h"
#include "wlxw/WLXW_PreferencesPage.h"

namespace {

namespace fs = std::filesystem;
using wlxtest::Link_t;

std::deque<int> g_answers;
std::vector<std::wstring> g_boxTexts;

int AnswerBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  g_boxTexts.push_back(text);
  if (g_answers.empty()) return win::kIdOk;
  const int answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

std::string NamedLink(const std::string& name, const std::string& version = "1") {
  Link_t link;
  link.displayName = "<token xsi:type=\"Literal_t\" content=\"" + name + "\"/>";
  link.version = version;
  link.languages = "ENU DEU";
  return link.Text();
}

// The folder holds the two built-in links and "harbour.wlx"; the files the
// user picks come from another folder.
class WebLinksPage : public testing::Test {
 protected:
  void SetUp() override {
    win::GetSettingsKey().DeleteKeyTree(L"Web Links");
    m_folder = vdtest::MakeTempDir("links");
    m_source = vdtest::MakeTempDir("picked");
    vdtest::WriteFileBytes(m_folder / "harbour.wlx", NamedLink("Harbour"));
    m_manager = std::make_unique<wlx::WebLinkManager_t>(m_folder.wstring() + L"/", L"ENU");
    win::SetMessageBoxFunction(&AnswerBox);
    g_answers.clear();
    g_boxTexts.clear();
    Open();
  }
  void TearDown() override {
    m_page = nullptr;
    m_dialog.reset();
    win::SetMessageBoxFunction(nullptr);
  }
  void Open() {
    m_page = nullptr;
    m_dialog.reset();
    m_dialog = std::make_unique<wxDialog>(nullptr, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(700, 500));
    m_page = new wlx::PreferencesPage_t(m_dialog.get(), *m_manager, [this](wxWindow&) -> glo::Optional_t<std::wstring> {
      if (m_picks.empty()) return {};
      const std::wstring pick = m_picks.front();
      m_picks.pop_front();
      return pick;
    });
    m_page->OnSetActive();  // the sheet shows it
    m_dialog->Show();
    m_dialog->Raise();
    vdtest::PumpUntil([this] { return m_dialog->IsShownOnScreen() && m_dialog->IsActive(); }, 2000);
    vdtest::PumpFor(100);
  }
  // A real click in the middle of the page's button.
  void Press(int id) { m_input.ClickMiddle(*m_dialog->FindWindow(id)); }
  // The user picks a file made with these bytes and presses Add.
  void Add(const std::string& name, const std::string& bytes) {
    vdtest::WriteFileBytes(m_source / name, bytes);
    m_picks.push_back((m_source / name).wstring());
    Press(wlx::PreferencesPage_t::kAddId);
  }
  // The rows of those files chosen as a user chooses them: a click on the
  // first, Ctrl held for a click on each further one; with none wanted,
  // Ctrl held for a click on each selected row, which lets it go.
  void Select(const std::vector<std::string>& names) {
    wlx::ListCtrl_t& list = m_page->GetList();
    const auto click = [&](int row, bool control) {
      const wxRect rect = list.GetItemRect(list.GetItemAt(row));
      m_input.MoveTo(list, wxPoint(rect.GetLeft() + 20, rect.GetTop() + rect.GetHeight() / 2));
      wxUIActionSimulator keys;
      if (control) keys.KeyDown(WXK_CONTROL);
      m_input.Click();
      if (control) keys.KeyUp(WXK_CONTROL);
    };
    const std::vector<int> selected = list.GetSelectedItems();
    bool first = true;
    for (int row = 0; row < list.GetItemCount(); ++row) {
      const std::string name = fs::path(list.GetItemKey(row)).filename().string();
      const bool wanted = std::find(names.begin(), names.end(), name) != names.end();
      if (names.empty() && std::find(selected.begin(), selected.end(), row) != selected.end()) click(row, true);
      if (!wanted) continue;
      click(row, !first);
      first = false;
    }
    vdtest::PumpFor(100);
  }
  void Remove(const std::vector<std::string>& names) {
    Select(names);
    Press(wlx::PreferencesPage_t::kRemoveId);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    const wlx::ListCtrl_t& list = m_page->GetList();
    for (int row = 0; row < list.GetItemCount(); ++row) rows.push_back(wxString(list.GetItemText(row, 0)).ToStdString());
    return rows;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Read(const std::string& name) const { return vdtest::ReadFileBytes(m_folder / name); }
  bool RemoveEnabled() const { return m_dialog->FindWindow(wlx::PreferencesPage_t::kRemoveId)->IsEnabled(); }

  fs::path m_folder, m_source;
  std::unique_ptr<wlx::WebLinkManager_t> m_manager;
  std::unique_ptr<wxDialog> m_dialog;
  wlx::PreferencesPage_t* m_page = nullptr;
  std::deque<std::wstring> m_picks;
  vdtest::RealInput_t m_input;
};

TEST_F(WebLinksPage, ListsTheLoadedLinksInThreeColumnsAndRemovesOnlyWithASelection) {
  const wlx::ListCtrl_t& list = m_page->GetList();
  ASSERT_EQ(list.GetListColumnCount(), 3);
  const struct {
    const char* title;
    int width;
  } columns[] = {{"Web Link File", 108}, {"Name(s)", 244}, {"Available Languages", 116}};
  // The layout's widths, widened until every heading and text shows whole.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list.GetColumn(static_cast<unsigned>(c))->GetTitle(), columns[c].title);
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(list.GetColumnWidth(c), std::max({columns[c].width, list.MeasureHeadingWidth(c), list.MeasureContentsWidth(c)}));
  // The built-in links speak more languages than the list shows in any
  // width: their column takes the rest of the list, so the cells end in
  // their ellipsis in view, not past the list's edge.
  const int rest = list.GetClientSize().GetWidth() - list.GetColumnWidth(0) - list.GetColumnWidth(1);
  EXPECT_GT(list.MeasureContentsWidth(2), rest);
  EXPECT_EQ(list.GetColumnWidth(2), std::max({columns[2].width, list.MeasureHeadingWidth(2), rest}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"geocaching.wlx", "googlemaps.wlx", "harbour.wlx"}));
  EXPECT_EQ(list.GetItemText(2, 1), L"Harbour");
  EXPECT_EQ(list.GetItemText(2, 2), L"English, German");
  EXPECT_EQ(list.GetItemKey(2), m_folder.wstring() + L"/harbour.wlx");
  EXPECT_EQ(list.GetItemText(1, 1), L"View Satellite Imagery on maps.google.com");

  // Nothing selected: there is nothing a click could remove.
  EXPECT_FALSE(RemoveEnabled());
  EXPECT_EQ(Files().size(), 3u);
  Select({"harbour.wlx"});
  EXPECT_TRUE(RemoveEnabled());
  Remove({"harbour.wlx"});
  // No other link is taken for the removed one.
  EXPECT_TRUE(m_page->GetList().GetSelectedItems().empty());
  EXPECT_FALSE(RemoveEnabled());
  Select({"geocaching.wlx", "googlemaps.wlx"});
  EXPECT_TRUE(RemoveEnabled());
  Select({});
  EXPECT_FALSE(RemoveEnabled());
}

TEST_F(WebLinksPage, CancelTakesANewFileAwayAgainAndBringsAReplacedOneBack) {
  Add("pier.wlx", NamedLink("Pier"));
  EXPECT_TRUE(m_page->IsModified());
  EXPECT_EQ(Rows().back(), "pier.wlx");
  g_answers = {win::kIdYes};
  Add("harbour.wlx", NamedLink("Harbour moorings", "2"));
  ASSERT_EQ(g_boxTexts.size(), 1u);  // the replace question
  EXPECT_EQ(Rows().size(), 4u);      // the row of the name is updated
  EXPECT_EQ(m_page->GetList().GetItemText(2, 1), L"Harbour moorings");
  m_page->OnCancel();
  EXPECT_EQ(Files(), (std::vector<std::string>{"geocaching.wlx", "googlemaps.wlx", "harbour.wlx"}));
  EXPECT_EQ(Read("harbour.wlx"), NamedLink("Harbour"));
}

TEST_F(WebLinksPage, ARemovalIsUndoneByCancelAndKeptByOkWhichReloadsTheManager) {
  Remove({"harbour.wlx"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"geocaching.wlx", "googlemaps.wlx"}));
  EXPECT_EQ(Files().size(), 2u);
  m_page->OnCancel();
  EXPECT_EQ(Read("harbour.wlx"), NamedLink("Harbour"));

  Open();
  Remove({"harbour.wlx"});
  EXPECT_EQ(m_manager->GetEntries().size(), 3u);  // not reloaded before OK
  m_page->OnOK();
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_EQ(m_manager->GetEntries().size(), 2u);
}

TEST_F(WebLinksPage, OkWithoutAChangeDoesNotReloadTheManager) {
  vdtest::WriteFileBytes(m_folder / "later.wlx", NamedLink("Later"));
  m_page->OnOK();
  EXPECT_EQ(m_manager->GetEntries().size(), 3u);
}

TEST_F(WebLinksPage, SequencesOfAdditionsAndRemovalsAreUndoneByCancel) {
  // A and B added, A removed: neither stays.
  Add("a.wlx", NamedLink("A"));
  Add("b.wlx", NamedLink("B"));
  Remove({"a.wlx"});
  m_page->OnCancel();
  EXPECT_EQ(Files(), (std::vector<std::string>{"geocaching.wlx", "googlemaps.wlx", "harbour.wlx"}));

  // A file removed, then one of its name added: the earlier one comes back.
  Open();
  Remove({"harbour.wlx"});
  Add("harbour.wlx", NamedLink("Another harbour"));
  EXPECT_EQ(Rows().back(), "harbour.wlx");
  m_page->OnCancel();
  EXPECT_EQ(Read("harbour.wlx"), NamedLink("Harbour"));
}

TEST_F(WebLinksPage, SeveralSelectedRowsAreRemovedFromTheLastUp) {
  Remove({"geocaching.wlx", "harbour.wlx"});
  EXPECT_EQ(Rows(), std::vector<std::string>{"googlemaps.wlx"});
  EXPECT_EQ(Files(), std::vector<std::string>{"googlemaps.wlx"});
  EXPECT_EQ(m_page->GetList().GetItemKey(0), m_folder.wstring() + L"/googlemaps.wlx");
}

TEST_F(WebLinksPage, ARefusedOrInvalidFileChangesNothing) {
  Add("bad.wlx", "<weblink/>");
  ASSERT_EQ(g_boxTexts.size(), 1u);
  EXPECT_FALSE(m_page->IsModified());
  g_answers = {win::kIdNo};
  Add("harbour.wlx", NamedLink("Harbour", "9"));
  EXPECT_EQ(Read("harbour.wlx"), NamedLink("Harbour"));
  EXPECT_FALSE(m_page->IsModified());
  m_page->OnCancel();
  EXPECT_EQ(Files().size(), 3u);
}

TEST_F(WebLinksPage, TheColumnsComeBackAsTheUserLeftThemAfterOkOrCancel) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    wlx::ListCtrl_t& list = m_page->GetList();
    vdwx::MoveColumnAfter(list, 0, 2);  // the file name to the right end
    list.SetColumnWidth(1, ok ? 300 : 200);
    vdtest::PumpFor(100);  // shown as it lays the list out again
    if (ok)
      m_page->OnOK();
    else
      m_page->OnCancel();
    Open();
    EXPECT_EQ(m_page->GetList().GetColumnOrder(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(m_page->GetList().GetColumnWidth(1), ok ? 300 : 200);
    // Back to the defaults for the next round.
    m_page = nullptr;
    m_dialog.reset();
    win::GetSettingsKey().DeleteKeyTree(L"Web Links");
    Open();
  }
}

TEST_F(WebLinksPage, ALanguagePacksTemplateAndTextsPlaceTheControlsAsTheCodeDoes) {
  const int ids[] = {wlx::PreferencesPage_t::kListId, wlx::PreferencesPage_t::kAddId,
                     wlx::PreferencesPage_t::kRemoveId};
  std::vector<wxRect> built;
  for (int id : ids) built.push_back(m_dialog->FindWindow(id)->GetRect());
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/10841.xrc", std::ios::binary);
  std::stringstream xrc;
  xrc << in.rdbuf();
  std::string translated = xrc.str();
  const std::string add = "<label>Add Web Link...</label>";
  translated.replace(translated.find(add), add.size(), "<label>Web-Link hinzuf\xC3\xBCgen...</label>");
  const auto folder = vdtest::MakeTempDir("pack");
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "10810\tDatei\n10811\tName(n)\n10812\tSprachen\n"},
                                       {"dialogs/10841.xrc", translated}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  Open();
  for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(m_dialog->FindWindow(ids[i])->GetRect(), built[i]) << ids[i];
  EXPECT_EQ(m_dialog->FindWindow(wlx::PreferencesPage_t::kAddId)->GetLabel(), wxString::FromUTF8("Web-Link hinzuf\xC3\xBCgen..."));
  EXPECT_EQ(m_page->GetList().GetColumn(2)->GetTitle(), "Sprachen");
  EXPECT_EQ(Rows().size(), 3u);
  Remove({"harbour.wlx"});  // the buttons of the template act as the page's own
  EXPECT_EQ(Files().size(), 2u);
  m_page = nullptr;
  m_dialog.reset();
  win::SetResourceModule(nullptr);
}

}  // namespace
