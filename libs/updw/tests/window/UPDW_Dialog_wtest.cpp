// Dialog 9802 on its own: a language pack's template places the controls as
// the built layout does, and a larger dialog stretches the change
// description while the buttons and the grip keep to the bottom.

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "UPD_TestSupport.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "updw/UPDW_SoftwareUpdatesDialog.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Streams.h"

namespace {

std::unique_ptr<upd::UpdateAvailability_t> Offer() {
  const auto& v = win::GetAppMetaData().GetVersion();
  const std::string partNumber = glo::ToUtf8(win::GetAppMetaData().GetPartNumber());
  const std::string text = updtest::Responses(updtest::ResponseXml(
      partNumber, "<Update>" + updtest::VersionXml(std::to_string(v.major + 1) + ".0.0.0", "Release") +
                      "<ChangeDescriptionFile>x</ChangeDescriptionFile><UpdateFile><Location>https://127.0.0.1/s.exe"
                      "</Location><Size>1</Size></UpdateFile></Update>"));
  xml::IStringStream_t stream(text, upd::GetSchemaMap());
  xml::WildcardPtr_t root;
  root.Read(stream);
  return upd::SelectUpdateAvailability(dynamic_cast<const updpc2::Responses_t&>(*root.Get()),
                                       upd::GetCandidatePartNumbers(win::GetAppMetaData().GetPartNumber()),
                                       win::GetAppMetaData());
}

// The order matters: the resize test reads its rectangles by position, with 0 the information, 1
// the label, 2 the change description, 3 the question, 4 "Yes" and 5 "No".
const int kIds[] = {upd::kIdcUpdateInformation, upd::kIdcChangesLabel, upd::kIdcChangeDescription,
                    upd::kIdcUpdateQuestion, win::kIdOk, win::kIdCancel};

TEST(SoftwareUpdatesDialog, ALanguagePacksTemplatePlacesTheControlsAsTheCodeDoes) {
  const auto outcome = Offer();
  ASSERT_NE(outcome, nullptr);
  std::vector<wxRect> built;
  wxSize builtSize;
  {
    // The controls can be measured straight after construction, so neither dialog of this test has
    // to be shown.
    upd::SoftwareUpdatesDialog_t dialog(*outcome, {});
    builtSize = dialog.GetClientSize();
    for (int id : kIds) built.push_back(dialog.FindWindow(id)->GetRect());
    EXPECT_EQ(dialog.FindWindow(win::kIdOk)->GetLabel(), "Yes");
  }
  // The pack gets the project's own template with one button text changed, so a rectangle that
  // differs comes from the way templates are read and not from other numbers in the template.
  std::string translated = vdtest::ReadFileBytes(vdtest::SourcePath(VD_DIALOGS_DIR "/9802.xrc"));
  const std::string no = "<label>No</label>";
  ASSERT_NE(translated.find(no), std::string::npos);
  translated.replace(translated.find(no), no.size(), "<label>Nein</label>");
  const auto folder = vdtest::MakeTempDir("pack");
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "9802\tSoftware-Update\n9820\tÄnderungen:\n"},
                                       {"dialogs/9802.xrc", translated}});
  // The pack stays in force for every dialog made after this call, until another module is set.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  // Takes the pack out again even when the test leaves early. The second dialog lives in an inner
  // block and is gone by then.
  struct Restore_t {
    ~Restore_t() { win::SetResourceModule(nullptr); }
  } restore;
  {
    upd::SoftwareUpdatesDialog_t dialog(*outcome, {});
    EXPECT_EQ(dialog.GetClientSize(), builtSize);
    for (std::size_t i = 0; i < std::size(kIds); ++i) EXPECT_EQ(dialog.FindWindow(kIds[i])->GetRect(), built[i]) << kIds[i];
    // "Nein" stands in the template alone and not in the pack's strings, so it proves that the
    // template was really used; the title below is the pack's string 9802.
    EXPECT_EQ(dialog.FindWindow(win::kIdCancel)->GetLabel(), "Nein");
    EXPECT_EQ(dialog.GetTitle(), "Software-Update");
  }
}

TEST(SoftwareUpdatesDialog, ALargerDialogStretchesTheChangesAndKeepsButtonsAndGripAtTheBottom) {
  const auto outcome = Offer();
  ASSERT_NE(outcome, nullptr);
  upd::SoftwareUpdatesDialog_t dialog(*outcome, {});
  wxRect before[std::size(kIds)], after[std::size(kIds)];
  wxSize client, oldClient;
  wxRect grip;
  // Registered before DoModal, which does not return until the dialog closes. The callback does
  // all the measuring and then cancels; the variables it captures by reference outlive the call.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    oldClient = d.GetClientSize();
    for (std::size_t i = 0; i < std::size(kIds); ++i) before[i] = d.FindWindow(kIds[i])->GetRect();
    const wxSize size = d.GetSize();
    d.SetSize(size.GetWidth() + 100, size.GetHeight() + 60);
    client = d.GetClientSize();
    for (std::size_t i = 0; i < std::size(kIds); ++i) after[i] = d.FindWindow(kIds[i])->GetRect();
    // The grip is not in the list of ids, so it is found by its type.
    for (wxWindow* child : d.GetChildren())
      if (dynamic_cast<afx::SizeGrip_t*>(child) != nullptr) grip = child->GetRect();
    vdwx::ClickButton(d, win::kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
  // The growth is taken from the change description, which stretches both ways, and the other
  // controls are compared with it. That way the test does not depend on the window getting exactly
  // the 100 and 60 pixels asked for.
  const int dw = after[2].GetWidth() - before[2].GetWidth();
  const int dh = after[2].GetHeight() - before[2].GetHeight();
  EXPECT_GT(dw, 0);
  EXPECT_GT(dh, 0);
  // The information text and the label stretch in width at the top.
  EXPECT_EQ(after[0].GetTop(), before[0].GetTop());
  EXPECT_EQ(after[0].GetWidth() - before[0].GetWidth(), dw);
  // The question and the buttons keep their distance to the bottom; the
  // buttons stay centred.
  EXPECT_EQ(after[3].GetTop() - before[3].GetTop(), dh);
  EXPECT_EQ(after[4].GetTop() - before[4].GetTop(), dh);
  EXPECT_EQ(after[4].GetWidth(), before[4].GetWidth());
  // Compares the left edge's distance from the middle of the client area. If the width grows by
  // 101, the middle moves by 50.5 but the button only by whole pixels, 50 or 51, hence the
  // tolerance of one pixel.
  EXPECT_NEAR(after[4].GetLeft() - client.GetWidth() / 2.0, before[4].GetLeft() - oldClient.GetWidth() / 2.0, 1.0);
  EXPECT_NEAR(after[5].GetLeft() - client.GetWidth() / 2.0, before[5].GetLeft() - oldClient.GetWidth() / 2.0, 1.0);
  // The grip sits in the new corner.
  EXPECT_EQ(grip.GetRight() + 1, client.GetWidth());
  EXPECT_EQ(grip.GetBottom() + 1, client.GetHeight());
}

// Not "Yes" alone: the dialog lists exactly one build.
TEST(SoftwareUpdatesDialog, AnOutcomeWithoutABuildFailsTheInternalCheck) {
  const std::string partNumber = glo::ToUtf8(win::GetAppMetaData().GetPartNumber());
  xml::IStringStream_t stream(updtest::Responses(updtest::ResponseXml(partNumber)), upd::GetSchemaMap());
  xml::WildcardPtr_t root;
  root.Read(stream);
  // Made directly from the single response, which carries no update, so the test does not depend
  // on what the selection makes of such a reply.
  const upd::UpdateAvailability_t empty(dynamic_cast<const updpc2::Responses_t&>(*root.Get()).response[0], 
                                        win::GetAppMetaData().GetPartNumber(), win::GetAppMetaData());
  EXPECT_THROW(upd::SoftwareUpdatesDialog_t(empty, {}), glo::Assert_t);
}

}  // namespace
