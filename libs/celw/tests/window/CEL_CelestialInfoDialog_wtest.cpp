// The Celestial Information dialog under the window system: the rise and
// set times against PyEphem, the phase sentence, the pickers' range and
// what Now and the pickers recompute.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "CEL_EphemDay.h"
#include "CEL_TestSupport.h"
#include "WIN_TestSupport.h"
#include "cel/CEL_CelestialTime.h"
#include "cel/CEL_SkyView.h"
#include "celw/CEL_CelestialInfoDialog.h"
#include "celw/CEL_MoonPhasesCtrl.h"
#include "celw/CEL_SkyViewCtrl.h"
#include "gdi/GDI_DibSection.h"
#include "glo/GLO_StringConv.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Dialog_t = cel::CelestialInfoDialog_t;

// Counts the recomputations, with the current second held still.
class CountingDialog_t : public Dialog_t {
 public:
  using Dialog_t::Dialog_t;
  // The tests expect InitDialog, OnNow and OnDateTimeChange to come through this override when
  // they recompute, so updates tells a handler that did work from one that left the shown values
  // alone. The base constructor cannot reach it, as virtual calls there stay in the base.
  void UpdateInfo() override {
    ++updates;
    Dialog_t::UpdateInfo();
  }
  // OnNow takes its instant from here, so a test sets now before it calls OnNow or presses the
  // button; the result then does not hang on the machine's clock.
  glo::Time_t GetCurrentTime() const override { return now; }
  int updates = 0;
  glo::Time_t now;
};

std::wstring Text(Dialog_t& dialog, int id) {
  return vdwx::FindControl<wxStaticText>(dialog, id).GetLabel().ToStdWstring();
}

// A clock time as the dialog's time field writes it.
wxString Clock(const Dialog_t& dialog, int hour, int minute, int second) {
  // Zeroed first because only the time of day is filled in. The picture comes from the dialog's
  // own field, so the text follows whatever clock format that field uses, 12 or 24 hours.
  std::tm t{};
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return afx::FormatTimePicture(dialog.GetDateTimeCtrl().GetTimePicture(), t);
}

struct Place_t {
  const char* name;
  double latitude, longitude;
  const char* zone;
  int year, month, day;
};

// Goes through both hemispheres, a place near the equator, summer time and a half-hour zone, so
// that a wrong sign, offset or day boundary shows up in at least one row.
TEST(CelestialInfoDialog, TheFourTimesAreThoseOfEphemForTheLocalDay) {
  const Place_t places[] = {
      {"Frankfurt", 50, 8.7, "Europe/Berlin", 2010, 3, 20},
      {"Frankfurt in summer", 50, 8.7, "Europe/Berlin", 2012, 7, 4},
      {"Tokyo", 35.7, 139.7, "Asia/Tokyo", 2015, 11, 2},
      {"Cape Town", -33.9, 18.4, "Africa/Johannesburg", 2001, 6, 21},
      {"Quito", -0.2, -78.5, "America/Guayaquil", 1995, 1, 10},
      {"Buenos Aires", -34.6, -58.4, "America/Argentina/Buenos_Aires", 2030, 9, 23},
      {"Kolkata", 22.6, 88.4, "Asia/Kolkata", 2020, 12, 31},
  };
  int compared = 0;
  for (const Place_t& p : places) {
    SCOPED_TRACE(p.name);
    // Declared before the dialog, so the zone setting is in force while the dialog is built and is
    // undone only after the dialog is destroyed.
    celtest::TimeSetting_t zone(p.zone, true);
    Dialog_t dialog(celtest::At(p.latitude, p.longitude), glo::Time_t(p.year, p.month, p.day, 12, 0, 0));
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Celestial Information");
    compared += celwtest::ExpectShownTimesMatchEphem(dialog);
  }
  // Seven places with four times each give 28. Up to four may be "None", which the helper checks
  // but does not count; fewer than 24 compared means that the test proved too little.
  EXPECT_GE(compared, 24);
}

// The moon rises some 50 minutes later each day, so about once a lunar month a calendar day passes
// without a moonrise. The loop looks for such a day in one month instead of fixing a date.
TEST(CelestialInfoDialog, ADayWithoutMoonriseShowsNone) {
  celtest::TimeSetting_t zone("Asia/Tokyo", true);
  const geo::Position_t tokyo = celtest::At(35.7, 139.7);
  bool found = false;
  for (int day = 1; day <= 31 && !found; ++day) {
    // A fresh result for each day, so that a moonrise found for one day cannot be mistaken for the
    // next day's.
    cel::RiseAndSet_t r;
    const glo::Time_t time(2016, 3, day, 3, 0, 0);
    cel::ComputeRiseAndSet(tokyo, time, r);
    if (r.moonrise.IsSet()) continue;
    found = true;
    Dialog_t dialog(tokyo, time);
    dialog.InitDialog();
    EXPECT_EQ(Text(dialog, Dialog_t::kIdMoonrise), L"None");
    // Only the moonrise is missing: the other three statics must still hold a readable time.
    for (int id : {Dialog_t::kIdSunrise, Dialog_t::kIdSunset, Dialog_t::kIdMoonset}) {
      EXPECT_TRUE(celwtest::ShownMinutes(Text(dialog, id)).has_value()) << id;
    }
  }
  // Without this the test would pass with nothing checked if no day in the month lacked a
  // moonrise.
  EXPECT_TRUE(found);
}

TEST(CelestialInfoDialog, AFixedOffsetPutsTheZoneOnEveryTime) {
  const geo::Position_t frankfurt = celtest::At(50, 8.7);
  const glo::Time_t time(2012, 7, 4, 10, 0, 0);
  {
    celtest::TimeSetting_t setting("Europe/Berlin", false, 3);
    Dialog_t dialog(frankfurt, time);
    dialog.InitDialog();
    for (int id : {Dialog_t::kIdSunrise, Dialog_t::kIdSunset, Dialog_t::kIdMoonrise, Dialog_t::kIdMoonset}) {
      const std::wstring shown = Text(dialog, id);
      // "None" is no time and carries no zone, so there is no suffix to look for.
      if (shown == L"None") continue;
      EXPECT_NE(shown.find(L" (UTC+3)"), std::wstring::npos) << glo::ToUtf8(shown);
    }
    // Sunrise at about 03:20 UTC is 06:20 at +3.
    const std::optional<int> sunrise = celwtest::ShownMinutes(Text(dialog, Dialog_t::kIdSunrise));
    ASSERT_TRUE(sunrise.has_value());
    EXPECT_NEAR(*sunrise, 6 * 60 + 20, 15);
  }
  {
    // The offset of 3 is still given but must have no effect now that the computer's zone is
    // chosen.
    celtest::TimeSetting_t setting("Europe/Berlin", true, 3);
    Dialog_t dialog(frankfurt, time);
    dialog.InitDialog();
    for (int id : {Dialog_t::kIdSunrise, Dialog_t::kIdSunset}) {
      EXPECT_EQ(Text(dialog, id).find(L"(UTC"), std::wstring::npos);
    }
    const std::optional<int> sunrise = celwtest::ShownMinutes(Text(dialog, Dialog_t::kIdSunrise));
    ASSERT_TRUE(sunrise.has_value());
    // 5:20 is minute 320. Had the fixed +3 been used, the sunrise would read about 380, an hour
    // off and well outside the 15 minutes allowed.
    EXPECT_NEAR(*sunrise, 5 * 60 + 20, 15);  // summer time, +2
  }
}

TEST(CelestialInfoDialog, ThePickersStayWithinTheCalendarsRange) {
  celtest::TimeSetting_t setting("America/Bogota", false, -5);
  CountingDialog_t dialog(celtest::At(4.6, -74.1), glo::Time_t(1989, 6, 1, 0, 0, 0));
  // The constructor already moves a start time in 1989 up to the earliest instant, before
  // InitDialog fills any control.
  EXPECT_EQ(dialog.GetChosenTime(), cel::GetEarliestCalendarTime());
  dialog.InitDialog();
  auto& date = vdwx::FindControl<wxDatePickerCtrl>(dialog, Dialog_t::kIdDate);
  auto& time = vdwx::FindControl<wxTextCtrl>(dialog, Dialog_t::kIdTime);
  wxDateTime low, high;
  ASSERT_TRUE(date.GetRange(&low, &high));
  // The limits as the user's clock at -5 shows them.
  EXPECT_EQ(low.GetYear(), 1990);
  EXPECT_EQ(low.GetMonth(), wxDateTime::Jan);
  EXPECT_EQ(low.GetDay(), 1);
  EXPECT_EQ(high.GetYear(), 2037);
  EXPECT_EQ(high.GetMonth(), wxDateTime::Dec);
  EXPECT_EQ(high.GetDay(), 31);
  // 1990-01-01 00:00 at -5 is before the earliest instant: held there.
  date.SetValue(wxDateTime(1, wxDateTime::Jan, 1990));
  time.ChangeValue(Clock(dialog, 0, 0, 0));
  // Setting the controls from code sends no change event, so the handler is called by hand after
  // both hold their new values.
  dialog.OnDateTimeChange();
  EXPECT_EQ(dialog.GetChosenTime(), cel::GetEarliestCalendarTime());
  // 2037-12-31 23:30 at -5 is after the latest.
  date.SetValue(wxDateTime(31, wxDateTime::Dec, 2037));
  time.ChangeValue(Clock(dialog, 23, 30, 0));
  dialog.OnDateTimeChange();
  EXPECT_EQ(dialog.GetChosenTime(), cel::GetLatestCalendarTime());
  // 23:30 on the 31st at -5 is 04:30 UTC on 1 January 2038. The latest instant reads 19:00 at -5,
  // which is midnight UTC, so the date stays on the 31st and only the time is pulled back.
  EXPECT_EQ(date.GetValue().GetDay(), 31);
  EXPECT_EQ(time.GetValue(), Clock(dialog, 19, 0, 0));
}

TEST(CelestialInfoDialog, NowAndPickerEditsOnTheSameInstantRecomputeNothing) {
  celtest::TimeSetting_t setting("UTC", false, 0);
  const glo::Time_t start(2014, 5, 6, 10, 0, 0);
  CountingDialog_t dialog(celtest::At(50, 8.7), start);
  dialog.now = start;
  dialog.InitDialog();
  // Filling the dialog costs exactly one computation; the counts below build on this 1.
  EXPECT_EQ(dialog.updates, 1);
  const std::wstring phase = Text(dialog, Dialog_t::kIdPhaseText);
  EXPECT_EQ(phase, dialog.GetMoonPhases().GetPhaseText());
  EXPECT_NE(phase.find(L"moon"), std::wstring::npos);

  dialog.OnNow();  // the chosen time is the current second
  EXPECT_EQ(dialog.updates, 1);

  // The same instant written another way: nothing recomputed, both pickers
  // written back in their own form.
  auto& time = vdwx::FindControl<wxTextCtrl>(dialog, Dialog_t::kIdTime);
  const wxString shown = time.GetValue();
  // Blanks around the time must not matter to the parsing, and the field must lose them when it is
  // written back.
  time.ChangeValue("  " + Clock(dialog, 10, 0, 0) + " ");
  dialog.OnDateTimeChange();
  EXPECT_EQ(dialog.updates, 1);
  EXPECT_EQ(time.GetValue(), shown);
  // Text that is no time keeps the instant.
  time.ChangeValue("later");
  dialog.OnDateTimeChange();
  EXPECT_EQ(dialog.updates, 1);
  EXPECT_EQ(time.GetValue(), shown);
  EXPECT_EQ(dialog.GetChosenTime(), start);

  // Another instant recomputes.
  time.ChangeValue(Clock(dialog, 22, 15, 0));
  dialog.OnDateTimeChange();
  EXPECT_EQ(dialog.updates, 2);
  EXPECT_EQ(dialog.GetChosenTime(), glo::Time_t(2014, 5, 6, 22, 15, 0));
  // Only the date changes here; the 22:15 typed before must survive in the chosen time.
  vdwx::FindControl<wxDatePickerCtrl>(dialog, Dialog_t::kIdDate).SetValue(wxDateTime(20, wxDateTime::May, 2014));
  dialog.OnDateTimeChange();
  EXPECT_EQ(dialog.updates, 3);
  EXPECT_EQ(dialog.GetChosenTime(), glo::Time_t(2014, 5, 20, 22, 15, 0));
  // Two weeks are about half of the moon's 29.5-day cycle, so the sentence for the 20th cannot be
  // the one for the 6th.
  EXPECT_NE(Text(dialog, Dialog_t::kIdPhaseText), phase);

  // One second's difference is enough to count as another instant.
  dialog.now = glo::Time_t(2014, 5, 20, 22, 15, 1);
  dialog.OnNow();
  EXPECT_EQ(dialog.updates, 4);
  EXPECT_EQ(dialog.GetChosenTime(), dialog.now);
}

// N67 W68.3, 17 to 19 August 2030, by PyEphem: moonrise 00:02:23.9 and
// 23:59:53.5 on the 17th, 23:57:49.1 on the 18th, 23:56:39.8 on the 19th.
// The 17th's last-seconds rise had been the 18th's 12:00 AM, in place of
// its own; each day shows its own, at its nearest minute, and the next day
// shows its own too.
TEST(CelestialInfoDialog, AMoonriseInADaysLastMinutesIsThatDaysAndNotTheNexts) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  celtest::TimeSetting_t setting("UTC", true);
  CountingDialog_t dialog(celtest::At(67, -68.3), glo::Time_t(2030, 8, 18, 14, 0, 0));
  std::vector<std::optional<int>> shown;
  bool ran = false;
  // The hook runs inside DoModal, while the dialog's own event loop is active. It captures locals
  // by reference, which is sound because DoModal returns before they go out of scope.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // The click below is real pointer input and lands on whatever window is on top, so the dialog
    // is raised and given time to appear there.
    d.Raise();
    vdtest::PumpFor(200);
    vdtest::RealInput_t input;
    shown.push_back(celwtest::ShownMinutes(Text(dialog, Dialog_t::kIdMoonrise)));
    // Now, as the user presses it, on the days after and before.
    for (const glo::Time_t& day : {glo::Time_t(2030, 8, 19, 14, 0, 0), glo::Time_t(2030, 8, 17, 14, 0, 0)}) {
      dialog.now = day;
      // Taken before the click: the wait ends when the count passes this value, which shows that
      // the click reached OnNow and the statics are new.
      const int updates = dialog.updates;
      input.ClickMiddle(vdwx::FindControl<wxButton>(d, Dialog_t::kIdNow));
      EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.updates > updates; })) << "Now was not taken";
      shown.push_back(celwtest::ShownMinutes(Text(dialog, Dialog_t::kIdMoonrise)));
    }
    ran = true;
    vdwx::ClickButton(d, Dialog_t::kIdClose);
  });
  dialog.DoModal();
  ASSERT_TRUE(ran);
  // Checked before the indexing below; the order is the 18th as opened, then the 19th, then the
  // 17th.
  ASSERT_EQ(shown.size(), 3u);
  // 23:57:49.1 is nearest to 23:58, minute 1438, and 23:56:39.8 to 23:57, minute 1437. The 17th
  // has two rises and shows the one at 00:02:23.9, minute 2.
  EXPECT_EQ(shown[0], 23 * 60 + 58) << "18 August";
  EXPECT_EQ(shown[1], 23 * 60 + 57) << "19 August";
  EXPECT_EQ(shown[2], 2) << "17 August, its first";
}

TEST(CelestialInfoDialog, CloseEndsTheDialog) {
  Dialog_t dialog(celtest::At(50, 8.7), glo::Time_t(2014, 5, 6, 10, 0, 0));
  int shown = 0;
  vdwx::WhenModalDialogShows([&shown](wxDialog& d) {
    ++shown;
    vdwx::ClickButton(d, Dialog_t::kIdClose);
  });
  // The result of DoModal is the id of the button that ended it, and the hook must have seen one
  // dialog only.
  EXPECT_EQ(dialog.DoModal(), Dialog_t::kIdClose);
  EXPECT_EQ(shown, 1);
}

TEST(CelestialInfoDialog, ASkyViewWithoutPlaceAndTimeShowsTheBareDiagram) {
  wxFrame frame(nullptr, wxID_ANY, "sky");
  // The frame owns its child windows and destroys them, so neither view is deleted here.
  auto* view = new cel::SunMoonViewCtrl_t(&frame, 1, wxPoint(0, 0), wxSize(120, 100));
  const std::unique_ptr<gdi::DibSection_t> bare = view->Render(120, 100);
  gdi::DibSection_t grid(120, 100);
  cel::DrawPlainSkyGrid(grid, 0, 0, 120, 100);
  ASSERT_EQ(bare->GetWidth(), 120);
  for (int y = 0; y < 100; ++y) {
    // ASSERT rather than EXPECT, so a wrong picture stops at its first differing pixel instead of
    // reporting up to 12000 of them.
    for (int x = 0; x < 120; ++x) ASSERT_EQ(bare->GetPixel(x, y), grid.GetPixel(x, y)) << x << "," << y;
  }
  // Once both are set, the sun and moon picture.
  const glo::Time_t time(2014, 5, 6, 10, 0, 0);
  view->SetPositionAndTime(celtest::At(50, 8.7), time);
  const cel::SunMoonPicture_t expected(celtest::At(50, 8.7), time, 120, 100);
  const std::unique_ptr<gdi::DibSection_t> drawn = view->Render(120, 100);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 120; ++x) ASSERT_EQ(drawn->GetPixel(x, y), expected.GetPicture().GetPixel(x, y));
  }
  // A paint before anything is set draws, and fails no check.
  auto* other = new cel::SunMoonViewCtrl_t(&frame, 2, wxPoint(0, 0), wxSize(80, 80));
  frame.Show();
  // Update asks for the paint at once and wxYield handles what is still queued, so the paint
  // handler gets its chance to run before the frame goes away.
  other->Update();
  wxYield();
}

// Builds the dialog twice, first from code and then from a language pack's template, and expects
// the same client size and the same rectangle for each control.
TEST(CelestialInfoDialog, ALanguagePacksTemplatePlacesTheControlsAsTheCodeDoes) {
  const int ids[] = {Dialog_t::kIdClose,     Dialog_t::kIdNow,       Dialog_t::kIdMoonPhases, Dialog_t::kIdPhaseText,
                     Dialog_t::kIdDate,      Dialog_t::kIdTime,      Dialog_t::kIdSunrise,    Dialog_t::kIdSunset,
                     Dialog_t::kIdMoonrise,  Dialog_t::kIdMoonset,   Dialog_t::kIdSunMoonView};
  const glo::Time_t time(2014, 5, 6, 10, 0, 0);
  std::vector<wxRect> built;
  wxSize builtSize;
  {
    // This dialog must be gone before the pack is installed; its rectangles are kept in the order
    // of ids, which the comparison by index relies on.
    Dialog_t dialog(celtest::At(50, 8.7), time);
    builtSize = dialog.GetClientSize();
    for (int id : ids) built.push_back(dialog.FindWindow(id)->GetRect());
  }
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/10301.xrc", std::ios::binary);
  std::stringstream xrc;
  xrc << in.rdbuf();
  std::string translated = xrc.str();
  const std::string now = "<label>Now</label>";
  // Stops here if the label is missing, as replace would throw on npos.
  ASSERT_NE(translated.find(now), std::string::npos);
  translated.replace(translated.find(now), now.size(), "<label>Jetzt</label>");
  // The pack's strings replace the program's: the phase sentences come along.
  std::string strings = "10344\tKeiner\n";
  std::ifstream english(vdtest::SourcePath("resources/strings/en.txt").string());
  for (std::string line; std::getline(english, line);) {
    // atoi stops at the first character that is no digit, so it yields the leading id; a line
    // without one gives 0 and falls outside both ranges.
    const int id = std::atoi(line.c_str());
    if ((id >= 10307 && id <= 10312) || (id >= 10324 && id <= 10327)) strings += line + "\n";
  }
  const auto folder = vdtest::MakeTempDir("pack");
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", strings},
                                       {"dialogs/10301.xrc", translated}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    Dialog_t dialog(celtest::At(50, 8.7), time);
    EXPECT_EQ(dialog.GetClientSize(), builtSize);
    // "Jetzt" is longer than "Now", yet the button must keep its rectangle: the template places
    // it, not its label.
    for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(dialog.FindWindow(ids[i])->GetRect(), built[i]) << ids[i];
    EXPECT_EQ(dialog.FindWindow(Dialog_t::kIdNow)->GetLabel(), "Jetzt");
    // The template must create the program's own control classes, not plain windows under the same
    // ids.
    EXPECT_NE(dynamic_cast<cel::MoonPhasesCtrl_t*>(dialog.FindWindow(Dialog_t::kIdMoonPhases)), nullptr);
    EXPECT_NE(dynamic_cast<cel::SunMoonViewCtrl_t*>(dialog.FindWindow(Dialog_t::kIdSunMoonView)), nullptr);
    dialog.InitDialog();
    EXPECT_FALSE(Text(dialog, Dialog_t::kIdSunrise).empty());
  }
  // The resource module is shared by the whole process, so the pack is taken out again for the
  // tests that follow, after the dialog using it is destroyed.
  win::SetResourceModule(nullptr);
}

}  // namespace
