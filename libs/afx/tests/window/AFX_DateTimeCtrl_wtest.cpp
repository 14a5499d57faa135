// The date-time control alone in a modal dialog that reads it as the
// program's dialogs do (Return in the time field, a changed date): texts
// typed and pasted by real keys into both fields, ended with Return, Tab,
// Shift+Tab or a click on the other field, in a dialog that has the focus
// and in one that never got it.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../AFX_FixedOffset.h"
#include "AFX_DateTimeTyping.h"
#include "AFX_WindowHarness.h"
#include "afx/AFX_DateTimeCtrl.h"
#include "glo/GLO_Exception.h"
#include "support/RealInput.h"

namespace {

enum : int { kIdDate = 3101, kIdTime = 3102, kIdNow = 3103, kIdClose = 3104 };

// A dialog of an owner window with the two fields, a button before and
// after them and the control over a fixed offset; its time is what the
// control last gave.
struct TidesLike_t {
  TidesLike_t(double offsetHours, long dateStyle) : offset(offsetHours) {
    owner->Show();
    new wxButton(&dialog, kIdNow, "Now", wxPoint(10, 10));
    new wxDatePickerCtrl(&dialog, kIdDate, wxDefaultDateTime, wxPoint(10, 50), wxSize(160, -1), dateStyle);
    new wxTextCtrl(&dialog, kIdTime, "", wxPoint(10, 90), wxSize(160, -1), wxTE_PROCESS_ENTER);
    auto* close = new wxButton(&dialog, kIdClose, "Close", wxPoint(200, 90));
    close->SetDefault();
    control.Initialize(&dialog, kIdDate, kIdTime, false, glo::Time_t(2000, 1, 1, 0, 0, 0),
                       glo::Time_t(2030, 1, 1, 0, 0, 0), time);
    // As the dialogs do: the control's time read, taken and shown again.
    auto read = [this] {
      try {
        time = control.GetTime();
        control.SetTime(false, time);
      } catch (const glo::Exception_t&) {
        ++failures;
      }
    };
    dialog.Bind(wxEVT_TEXT_ENTER, [read](wxCommandEvent&) { read(); }, kIdTime);
    dialog.Bind(wxEVT_DATE_CHANGED, [read](wxDateEvent&) { read(); }, kIdDate);
    dialog.Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { dialog.EndModal(kIdClose); }, kIdClose);
  }

  ~TidesLike_t() { owner->Destroy(); }

  // Runs the sweep in the shown dialog, the keyboard handed as told;
  // answers whether the dialog was still open at its end.
  bool Run(const std::function<void(vdtest::RealInput_t&, afxtest::DateTimeFields_t&)>& sweep,
           afxtest::Focus_t focus = afxtest::Focus_t::kWindowManager) {
    bool open = false;
    vdwx::WhenModalDialogShows([&](wxDialog& shown) {
      EXPECT_TRUE(afxtest::HandFocus(shown, *owner, focus));
      vdtest::RealInput_t input;
      afxtest::DateTimeFields_t fields;
      fields.dialog = &shown;
      fields.date = &vdwx::FindControl<wxDatePickerCtrl>(shown, kIdDate);
      fields.time = &vdwx::FindControl<wxTextCtrl>(shown, kIdTime);
      fields.taken = [this] { return time; };
      fields.offset = glo::TimeSpan_t(offset * 3600);
      fields.utcSuffix = offset == 0;
      fields.inactive = focus == afxtest::Focus_t::kOwner;
      fields.failures = [this] { return failures; };
      sweep(input, fields);
      open = shown.IsModal();
      if (open) shown.EndModal(kIdClose);
    });
    dialog.ShowModal();
    return open;
  }

  wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(200, 120));
  wxDialog dialog{owner, wxID_ANY, "Tides", wxPoint(240, 0), wxSize(320, 160)};
  double offset;
  afxtest::FixedOffset_t offsets{offset};
  afx::DateTimeCtrl_t control{&offsets};
  glo::Time_t time{2010, 7, 1, 10, 0, 0};
  int failures = 0;
};

const char* FocusName(afxtest::Focus_t focus) {
  return focus == afxtest::Focus_t::kWindowManager ? "the dialog has the focus" : "the owner keeps the focus";
}

TEST(DateTimeRealInput, EveryTypedTimeIsTakenOrKeptAndTheDialogGoesOn) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  struct Pass_t {
    double hours;
    afxtest::Focus_t focus;
    unsigned seed;
  };
  for (const Pass_t pass : {Pass_t{0, afxtest::Focus_t::kWindowManager, 239}, Pass_t{0, afxtest::Focus_t::kOwner, 241},
                            Pass_t{2, afxtest::Focus_t::kOwner, 242}}) {
    SCOPED_TRACE(std::to_string(pass.hours) + " h, " + FocusName(pass.focus));
    TidesLike_t f(pass.hours, wxDP_DROPDOWN);
    EXPECT_EQ(f.control.GetTimePicture(), pass.hours == 0 ? L"h:mm:ss tt 'UTC'" : L"h:mm:ss tt");
    afxtest::SweepFigures_t figures;
    EXPECT_TRUE(f.Run(
        [&](vdtest::RealInput_t& input, afxtest::DateTimeFields_t& fields) {
          figures = afxtest::DateTimeTyping_t(input, fields, pass.seed).SweepTimes();
        },
        pass.focus));
    std::printf("times at %+.0f h, %s: %s\n", pass.hours, FocusName(pass.focus), figures.Describe().c_str());
    EXPECT_EQ(figures.cases, static_cast<int>(afxtest::TypedTimes().size()) + afxtest::DateTimeTyping_t::kRandomTexts);
    EXPECT_EQ(figures.wrong, 0) << figures.Describe();
    EXPECT_EQ(f.failures, 0);
  }
}

TEST(DateTimeRealInput, EveryTypedDateIsTakenWholeOrKeptInBothKindsOfPicker) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  struct Pass_t {
    long style;
    afxtest::Focus_t focus;
    unsigned seed;
  };
  const long twoDigits = wxDP_DROPDOWN, fourDigits = wxDP_DEFAULT | wxDP_SHOWCENTURY;
  for (const Pass_t pass : {Pass_t{twoDigits, afxtest::Focus_t::kWindowManager, 240},
                            Pass_t{twoDigits, afxtest::Focus_t::kOwner, 243},
                            Pass_t{fourDigits, afxtest::Focus_t::kOwner, 244}}) {
    SCOPED_TRACE(std::string(pass.style == twoDigits ? "two-digit years, " : "four-digit years, ") +
                 FocusName(pass.focus));
    TidesLike_t f(0, pass.style);
    afxtest::SweepFigures_t figures;
    EXPECT_TRUE(f.Run(
        [&](vdtest::RealInput_t& input, afxtest::DateTimeFields_t& fields) {
          figures = afxtest::DateTimeTyping_t(input, fields, pass.seed).SweepDates();
        },
        pass.focus));
    std::printf("dates with %s years, %s: %s\n", pass.style == twoDigits ? "two-digit" : "four-digit",
                FocusName(pass.focus), figures.Describe().c_str());
    EXPECT_EQ(figures.cases, static_cast<int>(afxtest::TypedDates().size()) + afxtest::DateTimeTyping_t::kRandomTexts);
    EXPECT_EQ(figures.wrong, 0) << figures.Describe();
    EXPECT_EQ(f.failures, 0);
  }
}

// Opening the calendar takes the date typed before, and a day chosen in it
// is taken as it is: it is no typed text for the control to check.
TEST(DateTimeRealInput, ATypedDateThenADayOfTheCalendarAreEachTaken) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  TidesLike_t f(0, wxDP_DROPDOWN);
  EXPECT_TRUE(f.Run([&](vdtest::RealInput_t& input, afxtest::DateTimeFields_t& fields) {
    wxTextCtrl* text = afxtest::DatePickerText(*fields.date);
    ASSERT_NE(text, nullptr);
    input.ClickMiddle(*text);
    input.Stroke('a', wxMOD_CONTROL);
    input.PostText("7/4/12");
    ASSERT_TRUE(vdtest::PumpUntil([&] { return text->GetValue() == "7/4/12"; }));
    const wxSize size = fields.date->GetClientSize();
    input.Click(*fields.date, wxPoint(size.x - 8, size.y / 2));  // the drop button
    EXPECT_TRUE(vdtest::PumpUntil([&] { return f.time == glo::Time_t(2012, 7, 4, 10, 0, 0); }, 3000));
    EXPECT_EQ(text->GetValue(), "07/04/12");
    // Two days on in the calendar, and that day chosen.
    input.Stroke(WXK_RIGHT);
    input.Stroke(WXK_RIGHT);
    input.Stroke(' ');
    EXPECT_TRUE(vdtest::PumpUntil([&] { return f.time != glo::Time_t(2012, 7, 4, 10, 0, 0); }, 3000));
    const wxDateTime day = fields.date->GetValue();
    const std::tm taken = f.time.GetFields(glo::TimeSpan_t(0.0));
    EXPECT_EQ(taken.tm_year + 1900, day.GetYear());
    EXPECT_EQ(taken.tm_mon, static_cast<int>(day.GetMonth()));
    EXPECT_EQ(taken.tm_mday, day.GetDay());
    EXPECT_EQ(taken.tm_hour, 10);
    EXPECT_EQ(text->GetValue().ToStdWstring(), afxtest::DateText(taken, 2));
    input.Stroke(WXK_ESCAPE);
    vdtest::PumpFor(200);
  }));
  EXPECT_EQ(f.failures, 0);
}

}  // namespace
