/*
 * Checks that the progress dialog gives the same result whether it is built in code or from a
 * template in a language pack. Each test writes a small zip pack to a temporary folder, registers
 * it as the resource module through PackScope_t, and then constructs a Dialog_t, whose base class
 * picks up the template. The pack has to be in place before the dialog is constructed. Refusals
 * show up as exceptions from the dialog's constructor.
 */
#include <gtest/gtest.h>
#include <wx/button.h>

#include <fstream>
#include <sstream>
#include <string>

#include "WIN_TestSupport.h"
#include "afx/AFX_Dialog.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_ResourceModule.h"

namespace {

// A file that can't be opened gives an empty string and no error, so the tests that edit the text
// assert that their search string was found.
std::string ReadTemplate(unsigned id) {
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/" + std::to_string(id) + ".xrc", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Dialog_t : public tui::ProgressDlgBase_t {
 public:
  explicit Dialog_t(unsigned templateId) : tui::ProgressDlgBase_t(nullptr, false, templateId) {}
  void StopWorker() override {}
};

// Registers a pack holding the given dialog templates; the program's own
// module again when it goes.
class PackScope_t {
 public:
  explicit PackScope_t(const wintest::ZipEntries_t& dialogs) {
    const auto folder = vdtest::MakeTempDir("pack");
    wintest::ZipEntries_t entries{
        {"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
        {"strings.txt", "5887\tInitialisierung...\n"}};
    entries.insert(entries.end(), dialogs.begin(), dialogs.end());
    wintest::WriteZip(folder / "p.dll", entries);
    // EXPECT, because gtest's ASSERT macros can't be used in a constructor; if the pack is
    // refused, the failure is recorded and the test runs on.
    EXPECT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  }
  // Runs on an early return or an exception too. A dialog declared after the pack is destroyed
  // first, while the pack is still registered.
  ~PackScope_t() { win::SetResourceModule(nullptr); }
};

}  // namespace

TEST(ProgressTemplates, TheEnglishTemplatesCarryTheControlsAndSizesTheCodeBuilds) {
  for (unsigned id : {5884u, 5886u, 5890u}) {
    SCOPED_TRACE(id);
    wxSize built;
    {
      // Built before any pack is registered, and gone again before the second dialog is made; its
      // client size is the reference for the template.
      Dialog_t dialog(id);
      built = dialog.GetClientSize();
    }
    PackScope_t pack({{"dialogs/" + std::to_string(id) + ".xrc", ReadTemplate(id)}});
    Dialog_t dialog(id);
    EXPECT_EQ(dialog.GetClientSize(), built);
    for (int control : {tui::kIdcProgressBar, tui::kIdcIndefiniteBar, tui::kIdcText1, tui::kIdcText2, tui::kIdcText3}) {
      // GetDlgItem throws when the control is missing, so not throwing is the proof that it
      // exists.
      EXPECT_NO_THROW(afx::GetDlgItem(&dialog, control)) << control;
    }
    // Just one of the three templates has the abort button; in the other two it must be absent.
    EXPECT_EQ(dialog.FindWindow(tui::kIdcAbort) != nullptr, id == tui::kIddProgress);
  }
}

TEST(ProgressTemplates, ATranslatedTemplateFromThePackIsUsed) {
  std::string xrc = ReadTemplate(5884);
  const auto at = xrc.find("_Abort");
  ASSERT_NE(at, std::string::npos);
  // 6 is the length of "_Abort". XRC marks the mnemonic with an underscore and wxWidgets labels
  // use an ampersand, hence "&Abbrechen" below.
  xrc.replace(at, 6, "_Abbrechen");
  PackScope_t pack({{"dialogs/5884.xrc", xrc}});
  Dialog_t dialog(tui::kIddProgress);
  EXPECT_EQ(afx::GetDlgItem(&dialog, tui::kIdcAbort)->GetLabel(), "&Abbrechen");
}

TEST(ProgressTemplates, ATemplateWithoutABarIsRefusedNamingTheControl) {
  std::string xrc = ReadTemplate(5886);
  const auto at = xrc.find("name=\"5891\"");
  ASSERT_NE(at, std::string::npos);
  // Renames the control, 11 characters for 11, so the XML stays well formed and just the lookup of
  // 5891 fails.
  xrc.replace(at, 11, "name=\"5999\"");
  PackScope_t pack({{"dialogs/5886.xrc", xrc}});
  try {
    Dialog_t dialog(tui::kIddProgressNoButton);
    ADD_FAILURE() << "the template was accepted";
  } catch (const glo::Exception_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Resource Id: 5891");
  }
}

TEST(ProgressTemplates, HostileTemplatesAreRefusedBeforeTheToolkitReadsThem) {
  // The toolkit's reader frees its tree by recursion: a template nested
  // 100,000 deep overflowed the stack. A DOCTYPE has no place in a template.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  const std::string templates[] = {deep, "<!DOCTYPE r [<!ENTITY e \"x\">]><resource>&e;</resource>"};
  for (const std::string& xrc : templates) {
    PackScope_t pack({{"dialogs/5884.xrc", xrc}});
    try {
      Dialog_t dialog(tui::kIddProgress);
      ADD_FAILURE() << "the template was accepted";
    } catch (const glo::Exception_t& e) {
      // rfind with position 0 tests for a prefix: the message must begin with this text, and the
      // reason after it may differ between the two templates.
      EXPECT_EQ(e.GetMessage().rfind(L"Resource Id: 5884\nFatal Error: ", 0), 0u) << e.GetMessage();
    }
  }
}
