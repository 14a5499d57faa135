// Every date and time field the program shows, typed into by real keys: the
// Tide Prediction dialog's (opened from a station of the dense product's
// marine chart by a real right click) and Celestial Information's (from the
// Utilities menu). Each text of the control's typing table, in random
// order, ended with Return, Tab, Shift+Tab or a click on the other field,
// leaves the dialog with the date or clock it says or the one it had, shown
// in the field; the dialog stays open, no error is reported and the program
// goes on. The keyboard is where the X server has it without a window
// manager (on the main window: the dialog gets the keys through the
// toolkit's grab and is never active), and, for one pass, in the dialog as
// a window manager gives it.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AFX_DateTimeTyping.h"
#include "AFX_WindowHarness.h"
#include "CEL_TestSupport.h"
#include "VD_FrameTest.h"
#include "VD_MapViewTest.h"
#include "VD_TideStationTest.h"
#include "cel/CEL_Calendar.h"
#include "celw/CELW_TideDialog.h"
#include "celw/CEL_CelestialInfoDialog.h"
#include "mapview/VD_MapWindow.h"
#include "model/VD_CommandIds.h"
#include "support/RealInput.h"

namespace {

// Station 0 of the kit's stations keeps the standard time 5 h west.
constexpr double kKitStationZoneHours = -5;

// The standard-time choice of the run, put back at the end.
class StationTimeChoice_t {
 public:
  StationTimeChoice_t() : m_before(cel::TideDialog_t::GetUseStationTime()) { cel::TideDialog_t::SetUseStationTime(false); }
  ~StationTimeChoice_t() { cel::TideDialog_t::SetUseStationTime(m_before); }
  StationTimeChoice_t(const StationTimeChoice_t&) = delete;
  StationTimeChoice_t& operator=(const StationTimeChoice_t&) = delete;

 private:
  bool m_before;
};

class DateTimeTyping : public vdapptest::FrameTest_t {
 protected:
  // The fields of the shown dialog, its time read by `taken`.
  static afxtest::DateTimeFields_t Fields(wxDialog& d, int dateId, int timeId, std::function<glo::Time_t()> taken,
                                          double offsetHours) {
    afxtest::DateTimeFields_t fields;
    fields.dialog = &d;
    fields.date = &vdwx::FindControl<wxDatePickerCtrl>(d, dateId);
    fields.time = &vdwx::FindControl<wxTextCtrl>(d, timeId);
    fields.taken = std::move(taken);
    fields.offset = glo::TimeSpan_t(offsetHours * 3600);
    fields.utcSuffix = offsetHours == 0;
    fields.failures = [] { return static_cast<int>(vdapptest::ErrorReports().size()); };
    return fields;
  }
  // The table's texts and those written at random.
  static void ExpectNone(const afxtest::SweepFigures_t& figures, std::size_t tableCases, const std::string& what) {
    std::printf("%s: %s\n", what.c_str(), figures.Describe().c_str());
    EXPECT_EQ(figures.cases, static_cast<int>(tableCases) + afxtest::DateTimeTyping_t::kRandomTexts)
        << what << ": the sweep stopped where the dialog ended";
    EXPECT_EQ(figures.wrong, 0) << what << ": " << figures.Describe();
  }
};

TEST_F(DateTimeTyping, TheTideDialogsDateAndTimeTakeWhatTheySayOrKeepTheirs) {
  // The user's offset 0: the time field ends with " UTC".
  celtest::TimeSetting_t setting("UTC", false, 0);
  StationTimeChoice_t choice;
  vdapptest::ShowMarineChartAtTideStation();
  vd::MainFrame_t& frame = Start();
  vd::MapWindow_t& window = frame.GetMapWindow();
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseMarineProductKey);
  auto counting = std::make_unique<vdapptest::PaintCounter_t>(window);
  ASSERT_TRUE(vdapptest::WaitForCompleteView(window, *counting, -1));
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());

  bool shown = false;
  afxtest::SweepFigures_t utcTimes, dates, stationTimes;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto* dialog = dynamic_cast<cel::TideDialog_t*>(&d);
    if (dialog == nullptr) return;
    shown = true;
    EXPECT_TRUE(afxtest::HandFocus(d, frame, afxtest::Focus_t::kOwner));
    auto start = [dialog] { return dialog->GetStart(); };
    afxtest::DateTimeFields_t fields = Fields(d, cel::kIdcTideDate, cel::kIdcTideTime, start, 0);
    fields.inactive = true;
    utcTimes = afxtest::DateTimeTyping_t(input, fields, 2391).SweepTimes();
    if (d.IsModal()) dates = afxtest::DateTimeTyping_t(input, fields, 2392).SweepDates();
    // The station's standard time: its offset, no suffix.
    if (d.IsModal()) {
      input.ClickMiddle(vdwx::FindControl<wxCheckBox>(d, cel::kIdcTideStationTime));
      EXPECT_TRUE(vdtest::PumpUntil([] { return cel::TideDialog_t::GetUseStationTime(); }));
      fields = Fields(d, cel::kIdcTideDate, cel::kIdcTideTime, start, kKitStationZoneHours);
      fields.inactive = true;
      stationTimes = afxtest::DateTimeTyping_t(input, fields, 2393).SweepTimes();
    }
    if (d.IsModal()) input.ClickMiddle(vdwx::FindControl<wxWindow>(d, win::kIdOk));
    if (d.IsModal()) d.EndModal(win::kIdOk);
  });
  vdapptest::RightClickTideStation(frame, input);
  vdtest::PumpUntil([&] { return shown; }, 3000);
  vdwx::WhenModalDialogShows({});
  ASSERT_TRUE(shown) << "the Tide Prediction dialog";
  ExpectNone(utcTimes, afxtest::TypedTimes().size(), "Tide Prediction, times in UTC");
  ExpectNone(dates, afxtest::TypedDates().size(), "Tide Prediction, dates");
  ExpectNone(stationTimes, afxtest::TypedTimes().size(), "Tide Prediction, times at the station");
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  EXPECT_EQ(vdapptest::CountMainFrames(), 1) << "the program goes on";
  window.SetMenuPresenter(nullptr);
  counting.reset();
  Stop();
}

TEST_F(DateTimeTyping, CelestialInformationsDateAndTimeTakeWhatTheySayOrKeepTheirs) {
  struct Pass_t {
    double offsetHours;
    afxtest::Focus_t focus;
    unsigned seed;
  };
  // The suffix UTC at offset 0; none at +3.
  for (const Pass_t pass : {Pass_t{0, afxtest::Focus_t::kWindowManager, 2394}, Pass_t{3, afxtest::Focus_t::kOwner, 2395}}) {
    SCOPED_TRACE(pass.offsetHours);
    celtest::TimeSetting_t setting("UTC", false, pass.offsetHours);
    vd::MainFrame_t& frame = Start();
    vdtest::RealInput_t input;
    ASSERT_TRUE(input.IsReady());
    bool shown = false;
    afxtest::SweepFigures_t times, dates;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto* dialog = dynamic_cast<cel::CelestialInfoDialog_t*>(&d);
      if (dialog == nullptr) return;
      shown = true;
      EXPECT_TRUE(afxtest::HandFocus(d, frame, pass.focus));
      using Dialog_t = cel::CelestialInfoDialog_t;
      afxtest::DateTimeFields_t fields = Fields(
          d, Dialog_t::kIdDate, Dialog_t::kIdTime, [dialog] { return dialog->GetChosenTime(); }, pass.offsetHours);
      fields.inactive = pass.focus == afxtest::Focus_t::kOwner;
      times = afxtest::DateTimeTyping_t(input, fields, pass.seed).SweepTimes();
      if (d.IsModal()) dates = afxtest::DateTimeTyping_t(input, fields, pass.seed + 10).SweepDates();
      if (d.IsModal()) input.ClickMiddle(vdwx::FindControl<wxWindow>(d, Dialog_t::kIdClose));
      if (d.IsModal()) d.EndModal(Dialog_t::kIdClose);
    });
    frame.Raise();
    wxMenu* menu = input.OpenMenu(frame, L"Utilities");
    ASSERT_NE(menu, nullptr);
    input.ChooseItem(*menu, vd::ToWindowId(vd::cmd::kCelestialInformation));
    vdtest::PumpUntil([&] { return shown; }, 3000);
    vdwx::WhenModalDialogShows({});
    ASSERT_TRUE(shown) << "Celestial Information";
    const std::string name = "Celestial Information at " + std::to_string(static_cast<int>(pass.offsetHours)) + " h, " +
                              (pass.focus == afxtest::Focus_t::kOwner ? "the main window keeps the focus" : "the dialog has it");
    ExpectNone(times, afxtest::TypedTimes().size(), name + ", times");
    ExpectNone(dates, afxtest::TypedDates().size(), name + ", dates");
    EXPECT_TRUE(vdapptest::ErrorReports().empty());
    EXPECT_EQ(vdapptest::CountMainFrames(), 1) << "the program goes on";
    Stop();
  }
}

}  // namespace
