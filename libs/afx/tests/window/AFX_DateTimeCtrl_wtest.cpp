// The date-time control alone in a modal dialog that reads it as the
// program's dialogs do (Return in the time field, a changed date): texts
// typed and pasted by real keys into both fields, ended with Return or Tab.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

#include "../AFX_FixedOffset.h"
#include "AFX_DateTimeTyping.h"
#include "AFX_WindowHarness.h"
#include "afx/AFX_DateTimeCtrl.h"
#include "glo/GLO_Exception.h"
#include "support/RealInput.h"

namespace {

enum : int { kIdDate = 3101, kIdTime = 3102, kIdNow = 3103, kIdClose = 3104 };

// A dialog with the two fields, a button before and after them and the
// control over a fixed offset; its time is what the control last gave.
struct TidesLike_t {
  TidesLike_t(double offsetHours, long dateStyle) : offset(offsetHours) {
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

  // Runs the sweep in the shown dialog; answers whether the dialog was
  // still open at its end.
  bool Run(const std::function<void(vdtest::RealInput_t&, afxtest::DateTimeFields_t&)>& sweep) {
    bool open = false;
    vdwx::WhenModalDialogShows([&](wxDialog& shown) {
      shown.Raise();
      vdtest::PumpUntil([&] { return shown.IsActive(); }, 2000);
      vdtest::RealInput_t input;
      afxtest::DateTimeFields_t fields;
      fields.dialog = &shown;
      fields.date = &vdwx::FindControl<wxDatePickerCtrl>(shown, kIdDate);
      fields.time = &vdwx::FindControl<wxTextCtrl>(shown, kIdTime);
      fields.taken = [this] { return time; };
      fields.offset = glo::TimeSpan_t(offset * 3600);
      fields.utcSuffix = offset == 0;
      fields.failures = [this] { return failures; };
      sweep(input, fields);
      open = shown.IsModal();
      if (open) shown.EndModal(kIdClose);
    });
    dialog.ShowModal();
    return open;
  }

  wxDialog dialog{nullptr, wxID_ANY, "Tides", wxDefaultPosition, wxSize(320, 160)};
  double offset;
  afxtest::FixedOffset_t offsets{offset};
  afx::DateTimeCtrl_t control{&offsets};
  glo::Time_t time{2010, 7, 1, 10, 0, 0};
  int failures = 0;
};

TEST(DateTimeRealInput, EveryTypedTimeIsTakenOrKeptAndTheDialogGoesOn) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  for (const double hours : {0.0, 2.0}) {
    SCOPED_TRACE(hours);
    TidesLike_t f(hours, wxDP_DROPDOWN);
    EXPECT_EQ(f.control.GetTimePicture(), hours == 0 ? L"h:mm:ss tt 'UTC'" : L"h:mm:ss tt");
    afxtest::SweepFigures_t figures;
    EXPECT_TRUE(f.Run([&](vdtest::RealInput_t& input, afxtest::DateTimeFields_t& fields) {
      figures = afxtest::DateTimeTyping_t(input, fields, 239 + static_cast<unsigned>(hours)).SweepTimes();
    }));
    EXPECT_EQ(figures.cases, static_cast<int>(afxtest::TypedTimes().size()) + afxtest::DateTimeTyping_t::kRandomTexts);
    EXPECT_EQ(figures.wrong, 0) << figures.taken << " to take, " << figures.kept << " to keep";
    EXPECT_EQ(f.failures, 0);
  }
}

TEST(DateTimeRealInput, EveryTypedDateIsTakenWholeOrKeptInBothKindsOfPicker) {
  if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  for (const long style : {long(wxDP_DROPDOWN), long(wxDP_DEFAULT | wxDP_SHOWCENTURY)}) {
    SCOPED_TRACE(style);
    TidesLike_t f(0, style);
    afxtest::SweepFigures_t figures;
    EXPECT_TRUE(f.Run([&](vdtest::RealInput_t& input, afxtest::DateTimeFields_t& fields) {
      figures = afxtest::DateTimeTyping_t(input, fields, 240 + static_cast<unsigned>(style & 0xFF)).SweepDates();
    }));
    EXPECT_EQ(figures.cases, static_cast<int>(afxtest::TypedDates().size()) + afxtest::DateTimeTyping_t::kRandomTexts);
    EXPECT_EQ(figures.wrong, 0) << figures.taken << " to take, " << figures.kept << " to keep";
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
