// The map view's small dialogs under the X server: Go To Position reads its
// field in the user's grid and keeps the caller's position on any refusal;
// the projection angle dialog stores a changed choice on OK only.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "AFX_WindowHarness.h"
#include "dialogs/VD_GoToDialog.h"
#include "afx/AFX_WindowSystem.h"
#include "dialogs/VD_ProjectionAngleDialog.h"
#include "VD_PackFiles.h"
#include "VD_TestBoxes.h"
#include "WIN_TestSupport.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "tdb/TDB_Product.h"
#include "win/WIN_MessageBox.h"

namespace {

using vdapptest::Boxes;

// Swaps the program's message box for a recorder, so a refusal leaves an entry in Boxes() that a
// test can count and read instead of a box waiting for an answer. The recorder, its lists and the
// grid setting outlive one test, which is why they are reset around each.
class MapDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    Boxes().clear();
    vdapptest::BoxAnswers().clear();
    win::SetMessageBoxFunction(&vdapptest::RecordBox);
  }
  void TearDown() override {
    win::SetMessageBoxFunction(&afx::ShowWxMessageBox);
    // The tests switch the grid through the shared settings; without this, a later test would
    // format and parse positions in UTM or MGRS.
    geo::GetSettings().SetGrid(geo::kGridLatLonDegMins);
  }
};

std::wstring GoToField(wxDialog& dialog) {
  return vdwx::FindControl<wxTextCtrl>(dialog, vd::GoToDialog_t::kIdPosition).GetValue().ToStdWstring();
}

// ChangeValue sets the text without sending a text event, so the dialog meets the new text when OK
// is clicked.
void GoToType(wxDialog& dialog, const std::wstring& text) {
  vdwx::FindControl<wxTextCtrl>(dialog, vd::GoToDialog_t::kIdPosition).ChangeValue(wxString(text));
}

// 52.5 N 13.4 E in semicircles, with an altitude the dialog does not show.
const geo::Position_t kGoToStart(626349397, 159868573, 34.0);

// Formatting rounds, so the dialog's result is compared exactly with the shown text parsed again,
// and only loosely with the starting position.
TEST_F(MapDialogsTest, GoToOkAtOnceReadsBackTheShownPositionInTheCurrentGrid) {
  for (const geo::Grids_t grid : {geo::kGridLatLonDegMins, geo::kGridUtm, geo::kGridMgrs}) {
    SCOPED_TRACE(static_cast<int>(grid));
    geo::GetSettings().SetGrid(grid);
    std::wstring expected;
    geo::FormatPosition(expected, kGoToStart);
    std::wstring shown;
    vd::GoToDialog_t dialog(kGoToStart);
    // The callback has to be registered before DoModal, which does not return until a button
    // closes the dialog.
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      shown = GoToField(d);
      vdwx::ClickButton(d, wxID_OK);
    });
    ASSERT_EQ(dialog.DoModal(), wxID_OK);
    EXPECT_EQ(shown, expected);
    const geo::Position_t read = geo::ParsePosition(geo::PositionText_t(shown, geo::OptionalDouble_t(0.0)));
    EXPECT_EQ(dialog.GetPosition().GetLatitude(), read.GetLatitude());
    EXPECT_EQ(dialog.GetPosition().GetLongitude(), read.GetLongitude());
    // The text's precision, not more.
    EXPECT_NEAR(dialog.GetPosition().GetLatitude(), kGoToStart.GetLatitude(), 40000);
    // 40000 semicircles are 40000 * 180 / 2^31, about 0.0034 degrees or 0.2 minutes, which leaves
    // room for the rounding of all three grids.
    EXPECT_NEAR(dialog.GetPosition().GetLongitude(), kGoToStart.GetLongitude(), 40000);
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(MapDialogsTest, GoToRefusedTextsAreToldTheDialogStaysAndCancelKeepsTheCallersPosition) {
  // The grids' readers refuse every text with their own message (values
  // out of their ranges included), so the dialog's "Invalid position" for
  // glo::OutOfRange_t has no text to show it with.
  geo::GetSettings().SetGrid(geo::kGridUtm);
  // The expected message is taken from the parser itself, so the test holds that the dialog passes
  // it on, whatever its wording.
  std::wstring parserMessage;
  try {
    geo::ParsePosition(geo::PositionText_t(L"nowhere", geo::OptionalDouble_t(0.0)));
  } catch (const glo::InvalidInput_t& error) {
    parserMessage = error.GetInput();
  }
  // An empty message means "do not compare" in the cases below, so an empty one here would
  // silently drop the check for the first case.
  ASSERT_FALSE(parserMessage.empty());
  struct Case_t {
    const char* what;
    std::wstring text;
    std::wstring message;
  };
  const Case_t cases[] = {
      {"rejected by the grid", L"nowhere", parserMessage},
      {"empty", L"", std::wstring()},
      {"zone out of range", L"61 U 391393 5817855", L"The zone number must be from 1 to 60."},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Boxes().clear();
    vd::GoToDialog_t dialog(kGoToStart);
    // Starts false, so the check after DoModal also fails if the callback did not run.
    bool stayed = false;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      GoToType(d, c.text);
      vdwx::ClickButton(d, wxID_OK);
      // Read between the two clicks: still modal after OK means the refusal did not end the
      // dialog. The Cancel that follows is what lets DoModal return.
      stayed = d.IsModal();
      vdwx::ClickButton(d, wxID_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
    EXPECT_TRUE(stayed);
    // Must stop the test on a mismatch, because the lines below index the first box.
    ASSERT_EQ(Boxes().size(), 1u);
    if (!c.message.empty()) { EXPECT_EQ(Boxes()[0].text, c.message); }
    EXPECT_EQ(Boxes()[0].style, static_cast<unsigned>(win::kMbOk));
    EXPECT_EQ(dialog.GetPosition(), kGoToStart);
  }
}

TEST_F(MapDialogsTest, GoToAPositionTheGridCannotShowOpensAnEmptyField) {
  // UTM ends at 84 N.
  geo::GetSettings().SetGrid(geo::kGridUtm);
  const geo::Position_t pole(1063004405, 0);  // 89.1 N
  std::wstring ignored;
  // Establishes the premise: the formatter throws for this latitude, so the empty field below
  // comes from the dialog handling that error.
  ASSERT_THROW(geo::FormatPosition(ignored, pole), glo::OutOfRange_t);
  vd::GoToDialog_t dialog(pole);
  // A non-empty start value, so that an empty result proves the field was really read.
  std::wstring shown = L"x";
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    shown = GoToField(d);
    vdwx::ClickButton(d, wxID_CANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
  EXPECT_EQ(shown, L"");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(dialog.GetPosition(), pole);
}

// ---- The projection angle ----

tdb::Product_t MakeAngleProduct() {
  tdb::ProductRecord_t record;
  record.key = 0x7A11;
  record.name = L"Angle Topo";
  return tdb::Product_t(record);
}

using AngleDlg_t = vd::ProjectionAngleDialog_t;

wxRadioButton& AngleRadio(wxDialog& d, int id) { return vdwx::FindControl<wxRadioButton>(d, id); }
wxChoice& AngleList(wxDialog& d) { return vdwx::FindControl<wxChoice>(d, AngleDlg_t::kIdAngles); }

// The user clicks a radio button: it checks itself and tells the dialog.
void ClickAngleRadio(wxDialog& d, int id) {
  wxRadioButton& button = AngleRadio(d, id);
  // SetValue changes the button without sending an event, so the click event is built and sent by
  // hand; otherwise the dialog would not react to the choice.
  button.SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, id);
  click.SetEventObject(&button);
  button.GetEventHandler()->ProcessEvent(click);
}

// Each case stores a choice, opens the dialog, checks what it shows, acts as the user and compares
// what is stored afterwards. An unset optional stands for automatic.
TEST_F(MapDialogsTest, ProjectionAngleOpensOnTheStoredChoiceAndOkStoresOnlyAChange) {
  const tdb::Product_t product = MakeAngleProduct();
  struct Case_t {
    const char* what;
    glo::Optional_t<std::uint8_t> stored;
    bool customShown;
    wxString itemShown;
    std::function<void(wxDialog&)> user;
    int button;
    glo::Optional_t<std::uint8_t> after;
  };
  const auto none = [](wxDialog&) {};
  // Under automatic the disabled list rests on 35 degrees, so switching to custom and pressing OK
  // stores 35 without touching the list. Stored values outside 5 to 85 show the first item: 3 and
  // 87 both appear as "5 Degrees", yet OK leaves them as 3 and 87 because the user changed
  // nothing.
  const Case_t cases[] = {
      {"automatic, OK", {}, false, "35 Degrees", none, wxID_OK, {}},
      {"automatic, custom and OK", {}, false, "35 Degrees", [](wxDialog& d) { ClickAngleRadio(d, AngleDlg_t::kIdCustom); },
       wxID_OK, std::uint8_t(35)},
      {"automatic, custom, 60 and Cancel", {}, false, "35 Degrees",
       [](wxDialog& d) {
         // Custom comes first because the list is disabled while automatic is chosen.
         ClickAngleRadio(d, AngleDlg_t::kIdCustom);
         vdwx::ChooseListItem(d, AngleDlg_t::kIdAngles, "60 Degrees");
       },
       wxID_CANCEL, {}},
      {"stored 3", std::uint8_t(3), true, "5 Degrees", none, wxID_OK, std::uint8_t(3)},
      {"stored 87", std::uint8_t(87), true, "5 Degrees", none, wxID_OK, std::uint8_t(87)},
      {"stored 20, 70 and OK", std::uint8_t(20), true, "20 Degrees",
       [](wxDialog& d) { vdwx::ChooseListItem(d, AngleDlg_t::kIdAngles, "70 Degrees"); }, wxID_OK, std::uint8_t(70)},
      {"stored 20, automatic and OK", std::uint8_t(20), true, "20 Degrees",
       [](wxDialog& d) { ClickAngleRadio(d, AngleDlg_t::kIdAutomatic); }, wxID_OK, {}},
      {"stored 20, automatic and Cancel", std::uint8_t(20), true, "20 Degrees",
       [](wxDialog& d) { ClickAngleRadio(d, AngleDlg_t::kIdAutomatic); }, wxID_CANCEL, std::uint8_t(20)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Stored before the dialog is built, so that it opens on this case's choice and not on the
    // result of the case before.
    product.SetProjectionAngle(c.stored);
    AngleDlg_t dialog(product);
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      EXPECT_EQ(d.GetTitle(), "Projection Angle for Angle Topo");
      EXPECT_EQ(AngleRadio(d, AngleDlg_t::kIdCustom).GetValue(), c.customShown);
      EXPECT_EQ(AngleRadio(d, AngleDlg_t::kIdAutomatic).GetValue(), !c.customShown);
      EXPECT_EQ(AngleList(d).IsEnabled(), c.customShown);
      EXPECT_EQ(AngleList(d).GetStringSelection(), c.itemShown);
      c.user(d);
      vdwx::ClickButton(d, c.button);
    });
    EXPECT_EQ(dialog.DoModal(), c.button);
    const glo::Optional_t<std::uint8_t> after = product.GetProjectionAngle();
    // Both sides must agree on being set before the values are read; two unset choices already
    // match.
    ASSERT_EQ(after.IsSet(), c.after.IsSet());
    if (after.IsSet()) { EXPECT_EQ(after.Get(), c.after.Get()); }
  }
  // The last case cancels and so leaves 20 stored; this puts the product back to automatic.
  product.SetProjectionAngle({});
}

TEST_F(MapDialogsTest, ProjectionAngleListsEightyOneAnglesFromFiveToEightyFiveDegrees) {
  const tdb::Product_t product = MakeAngleProduct();
  product.SetProjectionAngle({});
  AngleDlg_t dialog(product);
  // Fills the controls without running the dialog modally, so no callback or button click is
  // needed.
  dialog.InitDialog();
  wxChoice& angles = AngleList(dialog);
  // One item per whole degree, both ends included: 85 - 5 + 1 = 81. Item i is therefore i + 5
  // degrees, which puts 35 at index 30.
  ASSERT_EQ(angles.GetCount(), 81u);
  EXPECT_EQ(angles.GetString(0), "5 Degrees");
  EXPECT_EQ(angles.GetString(30), "35 Degrees");
  EXPECT_EQ(angles.GetString(80), "85 Degrees");
}

// Builds a small language pack from the resource files and opens both dialogs from its templates,
// checking that the controls the code looks up by id are there and filled.
TEST_F(MapDialogsTest, ThePackTemplatesCarryBothDialogsControls) {
  const auto folder = vdtest::MakeTempDir("map-dialogs-pack");
  // The pack is a zip archive despite its .dll name, with the version text, the strings and one
  // template for each dialog.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/8706.xrc", vdapptest::ResourceFile("dialogs/8706.xrc")},
                     {"dialogs/228.xrc", vdapptest::ResourceFile("dialogs/228.xrc")}});
  // The pack has to be installed before the dialogs are created, since they take their templates
  // from it.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    geo::GetSettings().SetGrid(geo::kGridLatLonDegMins);
    // Each dialog lives in its own block, so it is destroyed before the pack is taken away at the
    // end.
    vd::GoToDialog_t dialog(kGoToStart);
    dialog.InitDialog();
    EXPECT_NE(dialog.FindWindow(vd::GoToDialog_t::kIdPosition)->GetParent(), &dialog);  // on the pack's panel
    std::wstring expected;
    EXPECT_EQ(GoToField(dialog), geo::FormatPosition(expected, kGoToStart));
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
  }
  {
    const tdb::Product_t product = MakeAngleProduct();
    product.SetProjectionAngle(std::uint8_t(40));
    AngleDlg_t dialog(product);
    dialog.InitDialog();
    EXPECT_TRUE(AngleRadio(dialog, AngleDlg_t::kIdCustom).GetValue());
    EXPECT_EQ(AngleList(dialog).GetStringSelection(), "40 Degrees");
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    product.SetProjectionAngle({});
  }
  // The resource module is shared by the whole program, so later tests would otherwise go on using
  // this temporary pack.
  win::SetResourceModule(nullptr);
}

}  // namespace
