#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "GEO_GridTestSupport.h"
#include "afx/AFX_PropertySheet.h"
#include "geo/GEO_DatumNames.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_LoranTDNames.h"
#include "geo/GEO_Settings.h"
#include "geow/GEOW_LoranTDDialog.h"
#include "geow/GEOW_PositionPreferencesPage.h"
#include "geow/GEOW_UserDatumDialog.h"
#include "geow/GEOW_UserGridDialog.h"

namespace {

using PageModel_t = geo::PositionPreferencesPage_t;

using Store_t = geotest::SettingsStore_t;

class GeoWindows : public ::testing::Test {
 protected:
  geotest::MessageBoxes_t m_boxes;  // boxes answer OK at once, their texts are kept
};

std::vector<std::wstring>& Boxes() { return geotest::MessageBoxes_t::Texts(); }

template <class T>
T& Control(wxWindow& dialog, int id) {
  return vdwx::FindControl<T>(dialog, id);
}

// The user picks an entry of a drop-down list.
void Choose(wxWindow& dialog, int id, const wxString& text) { vdwx::ChooseListItem(dialog, id, text); }

// The user replaces the text of an edit (a change notification follows).
void Type(wxWindow& dialog, int id, const wxString& text) { Control<wxTextCtrl>(dialog, id).SetValue(text); }

wxString Text(wxWindow& dialog, int id) {
  if (auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(id))) return choice->GetStringSelection();
  return Control<wxTextCtrl>(dialog, id).GetValue();
}

// The modal dialog shown last: a parameter dialog opened from the sheet is
// listed after the sheet.
wxDialog& Topmost() {
  wxDialog* topmost = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(w);
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) topmost = dialog;
  }
  if (topmost == nullptr) throw std::runtime_error("no modal dialog");
  return *topmost;
}

// The preferences sheet with the page over the settings; the action plays the
// user while the sheet is shown. Returns the sheet's result after the owner's
// OK handling (the active page's OnOK).
int RunPage(geo::Settings_t& settings, std::function<void(wxDialog&)> action) {
  afx::PropertySheet_t sheet(nullptr, "Preferences");
  new wxButton(&sheet, wxID_APPLY, "Apply");
  auto* page = new geow::PositionPreferencesPage_t(&sheet.GetBook(), settings);
  sheet.AddPage(page, "Position");
  vdwx::WhenModalDialogShows(std::move(action));
  const int result = sheet.DoModal();
  if (result == wxID_OK) sheet.OkActivePage();
  return result;
}

constexpr auto kChain28 = static_cast<geo::LoranChainType_t>(28);

}  // namespace

TEST_F(GeoWindows, BritishGridLocksTheDatumUntilUtmIsChosen) {
  const Store_t s(geo::kGridBritishNational, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  const int result = RunPage(settings, [](wxDialog& sheet) {
    EXPECT_EQ(Text(sheet, PageModel_t::kDatumBox), "Ord Srvy Grt Britn");
    EXPECT_FALSE(Control<wxChoice>(sheet, PageModel_t::kDatumBox).IsEnabled());
    EXPECT_FALSE(Control<wxWindow>(sheet, PageModel_t::kGridProperties).IsShown());
    EXPECT_FALSE(Control<wxWindow>(sheet, PageModel_t::kDatumProperties).IsShown());
    EXPECT_FALSE(Control<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    Choose(sheet, PageModel_t::kGridBox, wxString(geo::GetGridName(geo::kGridUtm)));
    EXPECT_TRUE(Control<wxWindow>(sheet, wxID_APPLY).IsEnabled());
    EXPECT_EQ(Text(sheet, PageModel_t::kDatumBox), "WGS 84");
    EXPECT_TRUE(Control<wxChoice>(sheet, PageModel_t::kDatumBox).IsEnabled());
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(geo::GetDefaultGrid().GetId(), geo::kGridUtm);
  EXPECT_EQ(geo::GetDefaultDatum().GetId(), geo::kDatumWgs84);
}

TEST_F(GeoWindows, PageOkWithoutAChangeWritesNothing) {
  const Store_t s(geo::kGridSwiss, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  const std::uint64_t writes = s.Writes();
  const int result = RunPage(settings, [](wxDialog& sheet) {
    // The Swiss grid brings its datum along, which is no change of the user's.
    EXPECT_EQ(Text(sheet, PageModel_t::kDatumBox), "CH-1903");
    EXPECT_EQ(Control<wxChoice>(sheet, PageModel_t::kGridBox).GetString(0), "User Defined Grid");
    EXPECT_EQ(Control<wxChoice>(sheet, PageModel_t::kDatumBox).GetString(0), "User Defined Datum");
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(s.Writes(), writes);
  EXPECT_EQ(geo::GetDefaultDatum().GetId(), geo::kDatumWgs84);
}

TEST_F(GeoWindows, PageRunsTheUserDatumDialogAndAppliesItsValues) {
  const Store_t s(geo::kGridLatLonDegMins, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  using D = geo::UserDatumDialog_t;
  const int result = RunPage(settings, [](wxDialog& sheet) {
    Choose(sheet, PageModel_t::kDatumBox, "User Defined Datum");
    EXPECT_TRUE(Control<wxWindow>(sheet, PageModel_t::kDatumProperties).IsShown());
    vdwx::WhenModalDialogShows([](wxDialog&) {
      wxDialog& dialog = Topmost();
      EXPECT_EQ(dialog.GetTitle(), "User Defined Datum Properties");
      EXPECT_EQ(Text(dialog, D::kDeltaF), "0");
      Type(dialog, D::kDeltaF, "1.5");
      Type(dialog, D::kDeltaX, " 100 ");
      vdwx::ClickButton(dialog, wxID_OK);
    });
    vdwx::ClickButton(sheet, PageModel_t::kDatumProperties);
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  const geo::Datum_t& datum = geo::GetDefaultDatum();
  EXPECT_EQ(datum.GetId(), geo::kDatumUser);
  EXPECT_EQ(datum.GetDx(), -100.0);
  EXPECT_EQ(datum.GetFlattening(), geo::GetWgs84Datum().GetFlattening() - 0.00015);
}

TEST_F(GeoWindows, PageRunsTheLoranDialogAndCancelKeepsTheGrid) {
  const Store_t s(geo::kGridLoranTD, geo::kDatumWgs84);
  geo::Settings_t settings(s.key);
  const std::uint64_t writes = s.Writes();
  const int result = RunPage(settings, [](wxDialog& sheet) {
    EXPECT_TRUE(Control<wxWindow>(sheet, PageModel_t::kGridProperties).IsShown());
    vdwx::WhenModalDialogShows([](wxDialog&) {
      wxDialog& dialog = Topmost();
      EXPECT_EQ(dialog.GetTitle(), "Loran TD Properties");
      Choose(dialog, geo::LoranTDDialog_t::kChain, "GRI_9960");
      dialog.Close();  // the close box cancels
    });
    vdwx::ClickButton(sheet, PageModel_t::kGridProperties);
    vdwx::ClickButton(sheet, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(settings.GetLoranTD().GetChain(), 22);
  EXPECT_EQ(s.Writes(), writes);
}

TEST_F(GeoWindows, LoranDialogFollowsTheChainAndRefusesABadOffset) {
  using D = geo::LoranTDDialog_t;
  D model(geo::LoranTD_t(geo::LoranTDSettings_t{}));
  geow::LoranTDDialog_t window(model, nullptr);
  vdwx::WhenModalDialogShows([](wxDialog& dialog) {
    EXPECT_EQ(Text(dialog, D::kStation1), "W");
    EXPECT_EQ(Text(dialog, D::kStation2), "Y");
    Type(dialog, D::kOffset1, "12.5");
    Choose(dialog, D::kChain, wxString(geo::GetLoranChainNames().at(kChain28)));
    EXPECT_EQ(Control<wxChoice>(dialog, D::kStation2).GetCount(), 2u);
    EXPECT_EQ(Text(dialog, D::kStation1), "W");
    EXPECT_EQ(Text(dialog, D::kStation2), "X");
    EXPECT_EQ(Text(dialog, D::kOffset1), "0");
    Type(dialog, D::kOffset2, "1000");
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());  // still open
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Offset should be a value between -999.9 and 999.9"}));
    Type(dialog, D::kOffset2, "999.9");
    vdwx::ClickButton(dialog, wxID_OK);
  });
  EXPECT_EQ(window.DoModal(), wxID_OK);
  EXPECT_TRUE(model.IsChanged());
  EXPECT_EQ(model.GetGrid().GetSettings(),
            (geo::LoranTDSettings_t{kChain28, geo::kLoranStationW, geo::kLoranStationX, 0, 999.9}));
}

TEST_F(GeoWindows, UserDatumDialogRefusesTextThatIsNoNumberAndCancelReportsNothing) {
  using D = geo::UserDatumDialog_t;
  D model(0, 0, 1, 2, 3);
  {
    geow::UserDatumDialog_t window(model, nullptr);
    vdwx::WhenModalDialogShows([](wxDialog& dialog) {
      EXPECT_EQ(Text(dialog, D::kDeltaY), "2");
      Type(dialog, D::kDeltaY, "ten");
      vdwx::ClickButton(dialog, wxID_OK);
      EXPECT_TRUE(dialog.IsModal());
      EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"Enter a number."}));
      Type(dialog, D::kDeltaY, "20");
      vdwx::ClickButton(dialog, wxID_OK);
    });
    EXPECT_EQ(window.DoModal(), wxID_OK);
  }
  EXPECT_TRUE(model.IsModified());
  EXPECT_EQ(model.GetDY(), 20.0);

  D cancelled(0, 0, 1, 2, 3);
  geow::UserDatumDialog_t window(cancelled, nullptr);
  vdwx::WhenModalDialogShows([](wxDialog& dialog) {
    Type(dialog, D::kDeltaX, "100");
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(window.DoModal(), wxID_CANCEL);
  EXPECT_FALSE(cancelled.IsModified());
  EXPECT_EQ(cancelled.GetDX(), 1.0);
}

TEST_F(GeoWindows, UserGridDialogTakesTheTypedFields) {
  using D = geo::UserGridDialog_t;
  D model(geo::UserGrid_t(geo::kGridUser, 0, 1, 0, 0));
  geow::UserGridDialog_t window(model, nullptr);
  vdwx::WhenModalDialogShows([](wxDialog& dialog) {
    EXPECT_EQ(Text(dialog, D::kLongitudeOrigin), "E0.0000");
    Type(dialog, D::kFalseEasting, "500000");
    Type(dialog, D::kLongitudeOrigin, "W3");
    vdwx::ClickButton(dialog, wxID_OK);
  });
  EXPECT_EQ(window.DoModal(), wxID_OK);
  EXPECT_TRUE(model.IsChanged());
  EXPECT_EQ(model.GetGrid().GetFalseEasting(), 500000.0);
  EXPECT_DOUBLE_EQ(model.GetGrid().GetCentralMeridianDegrees(), -3.0);
}
