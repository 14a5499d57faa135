// The DXF options dialog on the screen: zone buttons, clicks through the X
// server, and OK refused while a scale is out of range.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "dialogs/VD_ExportDxfDialog.h"
#include "VD_Pump.h"
#include "geo/GEO_Datum.h"

namespace {

using vdapptest::PumpUntil;

// Clicks the middle of the control's left part, where its box or label is.
void ClickOn(wxWindow& control) {
  // The simulator moves the real pointer in screen coordinates, so the client rectangle would not
  // do. A control at left 100, top 50 and height 20 is clicked at (106, 60).
  const wxRect r = control.GetScreenRect();
  wxUIActionSimulator mouse;
  mouse.MouseMove(r.GetLeft() + 6, r.GetTop() + r.GetHeight() / 2);
  mouse.MouseClick();
}

// The logic is handed the settings and a callback that appends to the warnings. It is declared
// last so that it is destroyed first, while both still exist.
class ExportDxfWindow : public testing::Test {
 protected:
  // Call this before building the dialog, which takes the logic by reference. A setting that the
  // dialog should start with is set before this call.
  void Make(const geo::Box_t& box) {
    m_logic = std::make_unique<vd::ExportDxfLogic_t>(box, geo::GetWgs84Datum(), m_settings,
                                                     [this](const std::wstring& text) { m_warnings.push_back(text); });
  }
  vd::DxfSettings_t m_settings;
  std::vector<std::wstring> m_warnings;
  std::unique_ptr<vd::ExportDxfLogic_t> m_logic;
};

template <class Control>
Control& Item(wxDialog& dialog, int id) {
  auto* control = dynamic_cast<Control*>(dialog.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return *control;
}

TEST_F(ExportDxfWindow, ABoxOverThreeZonesOffersTheirButtonsAndTheSecondTakesItsZone) {
  m_settings.coordFormat = 1;
  // Near the pole seven zones hold the data; the middle three are offered.
  Make(geo::Box_t(geo::LatitudeFromDegrees(83.9), geo::LatitudeFromDegrees(83.0), geo::LongitudeFromDegrees(40.5),
                  geo::LongitudeFromDegrees(1.5)));
  vd::ExportDxfDialog_t dialog(*m_logic, nullptr);
  // The action is registered ahead of DoModal, which does not return until the dialog closes; the
  // checks run inside that call.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    EXPECT_EQ(d.GetTitle(), "DXF Export Customization");
    EXPECT_TRUE(Item<wxStaticText>(d, vd::kDxfUseZone).IsShown());
    const char* captions[] = {"33", "34", "35"};
    // Six-degree zones put 1.5 degrees east in zone 31 and 40.5 in zone 37. The middle three of 31
    // to 37 are 33, 34 and 35, and the first of them starts out chosen.
    for (std::size_t i = 0; i < 3; ++i) {
      auto& button = Item<wxRadioButton>(d, vd::kDxfZoneButtons[i]);
      EXPECT_TRUE(button.IsShown());
      EXPECT_EQ(button.GetLabel(), captions[i]);
      EXPECT_EQ(button.GetValue(), i == 0);
    }
    EXPECT_TRUE(Item<wxRadioButton>(d, vd::kDxfUtm).GetValue());
    EXPECT_EQ(Item<wxStaticText>(d, vd::kDxfXyLabel).GetLabel(), "XY Scale (UTM to drawing units)");
    // A simulated click lands on whatever window is under the pointer, so the dialog has to be in
    // front and active first.
    d.Raise();
    PumpUntil([&] { return d.IsActive(); });
    auto& second = Item<wxRadioButton>(d, vd::kDxfZone2);
    ClickOn(second);
    // The click comes back through the X server as a later event, so events are pumped until the
    // logic has the new zone.
    PumpUntil([&] { return m_logic->GetChosenZone() == 34; });
    EXPECT_TRUE(second.GetValue());
    vdwx::ClickButton(d, wxID_OK);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_OK);
  EXPECT_EQ(m_logic->GetChosenZone(), 34);
  EXPECT_EQ(m_logic->MakeOptions().zone, 34);
  EXPECT_EQ(m_settings.coordFormat, 1);
  EXPECT_TRUE(m_warnings.empty());
}

TEST_F(ExportDxfWindow, ControlsFollowTheTicksAndOkWaitsForScalesInRange) {
  // No altitudes: the elevation controls stay disabled.
  Make(geo::Box_t(geo::LatitudeFromDegrees(48.0), geo::LatitudeFromDegrees(47.0), geo::LongitudeFromDegrees(8.5),
                  geo::LongitudeFromDegrees(7.5)));
  vd::ExportDxfDialog_t dialog(*m_logic, nullptr);
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // 7.5 and 8.5 degrees east both lie in zone 32, so there is no zone to choose.
    EXPECT_FALSE(Item<wxStaticText>(d, vd::kDxfUseZone).IsShown());
    EXPECT_FALSE(Item<wxTextCtrl>(d, vd::kDxfZScale).IsEnabled());
    EXPECT_FALSE(Item<wxCheckBox>(d, vd::kDxfIncludeElevation).IsEnabled());
    EXPECT_TRUE(Item<wxCheckBox>(d, vd::kDxfWesternPositive).IsEnabled());
    EXPECT_EQ(Item<wxTextCtrl>(d, vd::kDxfXyScale).GetValue(), "1");
    d.Raise();
    PumpUntil([&] { return d.IsActive(); });
    auto& symbols = Item<wxCheckBox>(d, vd::kDxfSymbols);
    ASSERT_TRUE(symbols.GetValue());
    ClickOn(symbols);
    PumpUntil([&] { return !Item<wxTextCtrl>(d, vd::kDxfProximityScale).IsEnabled(); });
    EXPECT_FALSE(symbols.GetValue());
    EXPECT_FALSE(Item<wxTextCtrl>(d, vd::kDxfTextHeight).IsEnabled());
    EXPECT_FALSE(Item<wxStaticText>(d, vd::kDxfProximityLabel).IsEnabled());

    auto& scale = Item<wxTextCtrl>(d, vd::kDxfXyScale);
    // ChangeValue sends no text event, so the range check seen here is the one made on OK. The
    // value is just above the upper limit of 1000.
    scale.ChangeValue("1000.1");
    vdwx::ClickButton(d, wxID_OK);
    EXPECT_TRUE(d.IsModal());
    EXPECT_EQ(m_warnings, std::vector<std::wstring>{L"Please enter a number between 0.001 and 1000."});
    // The lower limit itself is accepted, and this second OK closes the dialog.
    scale.ChangeValue("0.001");
    vdwx::ClickButton(d, wxID_OK);
  });
  EXPECT_EQ(dialog.DoModal(), wxID_OK);
  EXPECT_EQ(m_settings.xyScale, 0.001);
  EXPECT_FALSE(m_settings.symbols);
}

}  // namespace
