/*
 * Checks the dialog that sets the two endpoints of a profile's elevation scale: what it shows, how
 * it corrects typed values, and what OK, Cancel and a translated template do. A test builds the
 * dialog on the stack and either works on its controls after InitDialog(), or registers a callback
 * that DoModal() then runs. Typed text counts as entered once the field loses the focus, so the
 * entry helper sends that event itself.
 */
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

#include "AFX_WindowHarness.h"
#include "PLT_DialogInput.h"
#include "PLT_TestSupport.h"
#include "WIN_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "pltw/PLT_VerticalProfileScaleSettings.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Dialog_t = plt::VerticalProfileScaleSettings_t;

class ScaleSettings : public ::testing::Test {
 protected:
  // The dialogs get this converter as a plain pointer; as a member of the fixture it outlives the
  // dialogs that the test bodies create.
  std::unique_ptr<mat::UnitConverter_t> m_metric = plttest::MakeMetricConverter();

  // These helpers are static so that the modal callbacks, which capture nothing, can call them
  // with the dialog they are given.
  static wxTextCtrl& Edit(Dialog_t& d, int id) { return vdwx::FindControl<wxTextCtrl>(d, id); }
  static wxRadioButton& Radio(Dialog_t& d, int id) { return vdwx::FindControl<wxRadioButton>(d, id); }
  static void Enter(Dialog_t& d, int id, const wxString& text) { pltwtest::EnterText(d, id, text); }
  static void Choose(Dialog_t& d, int id) { pltwtest::ChooseRadio(d, id); }
};

TEST_F(ScaleSettings, ShowsTheEndpointsInTheUnitOfTheScale) {
  Dialog_t dialog(false, m_metric.get(), plt::kLargeUnit, 0.4, 12.5);
  dialog.InitDialog();
  EXPECT_EQ(dialog.GetTitle(), "Scale Settings");
  EXPECT_EQ(dialog.GetClientSize(), dialog.ConvertDialogToPixels(wxSize(186, 122)));
  // The large unit's default decimals (one below the decimal limit).
  EXPECT_EQ(Edit(dialog, Dialog_t::kIdMinimum).GetValue(), "0.4");
  EXPECT_EQ(Edit(dialog, Dialog_t::kIdMaximum).GetValue(), "12.5");
  EXPECT_EQ(vdwx::FindControl<wxStaticText>(dialog, Dialog_t::kIdMinimumUnit).GetLabel(), "km");
  EXPECT_EQ(vdwx::FindControl<wxStaticText>(dialog, Dialog_t::kIdMaximumUnit).GetLabel(), "km");
  EXPECT_TRUE(Radio(dialog, Dialog_t::kIdFixed).GetValue());
  EXPECT_EQ(Radio(dialog, Dialog_t::kIdAutoscale).GetLabel(), "Use autoscaled endpoints");
  EXPECT_EQ(Radio(dialog, Dialog_t::kIdFixed).GetLabel(), "Let me specify the endpoints");
  EXPECT_TRUE(Edit(dialog, Dialog_t::kIdMinimum).IsEnabled());

  // In the small unit 350.4 is shown as 350, without decimals, and starting with autoscale leaves
  // both fields disabled.
  Dialog_t metres(true, m_metric.get(), plt::kSmallUnit, 100, 350.4);
  metres.InitDialog();
  EXPECT_EQ(Edit(metres, Dialog_t::kIdMaximum).GetValue(), "350");
  EXPECT_EQ(vdwx::FindControl<wxStaticText>(metres, Dialog_t::kIdMaximumUnit).GetLabel(), "m");
  EXPECT_TRUE(Radio(metres, Dialog_t::kIdAutoscale).GetValue());
  EXPECT_FALSE(Edit(metres, Dialog_t::kIdMinimum).IsEnabled());
  EXPECT_FALSE(Edit(metres, Dialog_t::kIdMaximum).IsEnabled());
}

TEST_F(ScaleSettings, TheEndpointsStayTwentyUnitsApartAndBadInputIsPutRight) {
  // One entry typed into one field. Both endpoints are listed, so a case also shows that the
  // endpoint not typed into stays as it was.
  struct Case_t {
    const char* what;
    int field;
    const char* text;
    double minimum, maximum;  // afterwards
    const char* shown;
  };
  // The edited field gives way, not the other one: with 100 and 300, a minimum of 500 becomes 300
  // - 20 = 280 and a maximum of 50 becomes 100 + 20 = 120. Text without a leading number reads as
  // 0, which a minimum keeps, while a maximum is lifted to 120. The value is kept to one decimal
  // but shown with none: 123.56 is stored as 123.6 and appears as 124.
  const Case_t cases[] = {
      {"a minimum above the maximum", Dialog_t::kIdMinimum, "500", 280, 300, "280"},
      {"a minimum within 20 of it", Dialog_t::kIdMinimum, "290", 280, 300, "280"},
      {"a minimum in range", Dialog_t::kIdMinimum, "150", 150, 300, "150"},
      {"an empty minimum", Dialog_t::kIdMinimum, "", 0, 300, "0"},
      {"a minimum that is no number", Dialog_t::kIdMinimum, "low", 0, 300, "0"},
      {"a number with letters after it", Dialog_t::kIdMinimum, "12.34abc", 12.3, 300, "12"},
      {"one decimal is kept", Dialog_t::kIdMinimum, "123.56", 123.6, 300, "124"},
      {"a maximum below the minimum", Dialog_t::kIdMaximum, "50", 100, 120, "120"},
      {"a maximum that is no number", Dialog_t::kIdMaximum, "high", 100, 120, "120"},
      {"an empty maximum", Dialog_t::kIdMaximum, "", 100, 120, "120"},
      {"a maximum in range", Dialog_t::kIdMaximum, "1234.56", 100, 1234.6, "1235"},
      {"a hexadecimal maximum", Dialog_t::kIdMaximum, "0x200", 100, 512, "512"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog_t dialog(false, m_metric.get(), plt::kSmallUnit, 100, 300);
    dialog.InitDialog();
    Enter(dialog, c.field, c.text);
    EXPECT_DOUBLE_EQ(dialog.GetMinimum(), c.minimum);
    EXPECT_DOUBLE_EQ(dialog.GetMaximum(), c.maximum);
    EXPECT_EQ(Edit(dialog, c.field).GetValue(), c.shown);
  }
}

TEST_F(ScaleSettings, AutoscaleDisablesBothFieldsAndOkReportsIt) {
  Dialog_t dialog(false, m_metric.get(), plt::kSmallUnit, 100, 300);
  // The callback has to be registered first, because DoModal() does not return until the dialog is
  // closed.
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    auto& settings = dynamic_cast<Dialog_t&>(d);
    Enter(settings, Dialog_t::kIdMinimum, "150");
    Choose(settings, Dialog_t::kIdAutoscale);
    EXPECT_FALSE(Edit(settings, Dialog_t::kIdMinimum).IsEnabled());
    EXPECT_FALSE(Edit(settings, Dialog_t::kIdMaximum).IsEnabled());
    vdwx::ClickButton(d, Dialog_t::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdOk);
  EXPECT_TRUE(dialog.IsAutoscale());
  // Back to fixed endpoints the fields come back.
  Choose(dialog, Dialog_t::kIdFixed);
  EXPECT_FALSE(dialog.IsAutoscale());
  EXPECT_TRUE(Edit(dialog, Dialog_t::kIdMaximum).IsEnabled());
}

TEST_F(ScaleSettings, OkReadsTheFieldThatStillHasTheFocus) {
  Dialog_t dialog(false, m_metric.get(), plt::kSmallUnit, 100, 300);
  vdwx::WhenModalDialogShows([](wxDialog& d) {
    wxTextCtrl& maximum = vdwx::FindControl<wxTextCtrl>(d, Dialog_t::kIdMaximum);
    maximum.SetFocus();
    // ChangeValue() sends no text event, and the test sends no focus loss by hand as Enter() does,
    // so the 450 has to be picked up on the way through OK.
    maximum.ChangeValue("450");
    if (wxWindow::FindFocus() != &maximum) {
      // Without a window manager's focus the field cannot be tested here.
      ADD_FAILURE() << "the field did not take the focus";
    }
    vdwx::ClickButton(d, Dialog_t::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdOk);
  EXPECT_DOUBLE_EQ(dialog.GetMaximum(), 450);
}

TEST_F(ScaleSettings, CancelAndOtherUnitTypes) {
  Dialog_t dialog(true, m_metric.get(), plt::kSmallUnit, 100, 300);
  vdwx::WhenModalDialogShows([](wxDialog& d) { vdwx::ClickButton(d, Dialog_t::kIdCancel); });
  EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdCancel);
  // The unit type is checked in the constructor, so for these two types no dialog comes into
  // being.
  EXPECT_THROW(Dialog_t(true, m_metric.get(), plt::kNoConverterType, 0, 20), glo::Assert_t);
  EXPECT_THROW(Dialog_t(true, m_metric.get(), plt::ConverterType_t(3), 0, 20), glo::Assert_t);
}

TEST_F(ScaleSettings, ALanguagePacksTemplatePlacesTheControlsAsTheCodeDoes) {
  const int ids[] = {Dialog_t::kIdOk,      Dialog_t::kIdCancel,  Dialog_t::kIdAutoscale,     Dialog_t::kIdFixed,
                     Dialog_t::kIdMinimum, Dialog_t::kIdMaximum, Dialog_t::kIdMinimumUnit, Dialog_t::kIdMaximumUnit};
  std::vector<wxRect> built;
  wxSize builtSize;
  {
    Dialog_t dialog(true, m_metric.get(), plt::kSmallUnit, 100, 300);
    builtSize = dialog.GetClientSize();
    for (int id : ids) built.push_back(dialog.FindWindow(id)->GetRect());
  }
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/9298.xrc", std::ios::binary);
  std::stringstream xrc;
  xrc << in.rdbuf();
  std::string translated = xrc.str();
  const std::string cancel = "<label>Cancel</label>";
  // Without this check a missing label would pass npos to replace(), which throws
  // std::out_of_range.
  ASSERT_NE(translated.find(cancel), std::string::npos);
  translated.replace(translated.find(cancel), cancel.size(), "<label>Abbrechen</label>");
  const auto folder = vdtest::MakeTempDir("pack");
  // The pack is a zip archive under a .dll name. The changed label shows that the second dialog
  // was built from the pack's template and not from the built-in layout.
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "4000\tTag\n"},
                                       {"dialogs/9298.xrc", translated}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    Dialog_t dialog(false, m_metric.get(), plt::kSmallUnit, 100, 300);
    EXPECT_EQ(dialog.GetClientSize(), builtSize);
    for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(dialog.FindWindow(ids[i])->GetRect(), built[i]) << ids[i];
    EXPECT_EQ(dialog.FindWindow(Dialog_t::kIdCancel)->GetLabel(), "Abbrechen");
    dialog.InitDialog();
    // The corrections must also work on controls that came from a template: 500 again becomes 300
    // - 20 = 280.
    Enter(dialog, Dialog_t::kIdMinimum, "500");
    EXPECT_DOUBLE_EQ(dialog.GetMinimum(), 280);
  }
  // The module outlives this test, so it is reset for those that follow; the braces above end the
  // dialog's life while the pack is still set.
  win::SetResourceModule(nullptr);
}

}  // namespace
