// The track filters under the X server: the Track Filter dialog's choices
// and checks, the maximum-points progress dialog with its worker (progress,
// completion, abort, failures), and the Filter button of the track dialog
// with the dialog's own undo, up to the end-to-end run from the Tracks page.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/VD_DouglasFilterDlg.h"
#include "frame/VD_FormView.h"
#include "VD_FrameTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_PackFiles.h"
#include "VD_Registry.h"
#include "VD_Selection.h"
#include "VD_TestBoxes.h"
#include "dialogs/VD_TrackDialog.h"
#include "dialogs/VD_TrackFilterDialog.h"
#include "pages/VD_TrackPointsListCtrl.h"
#include "VD_TrackRows.h"
#include "pages/VD_TracksPage.h"
#include "err/ERR_RecordingReporter.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackFilter.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_ResourceModule.h"
#include "WIN_TestSupport.h"
#include "support/TestEnv.h"

namespace {

using Filter_t = vd::TrackFilterDialog_t;
using vdapptest::Boxes;
using vdapptest::SettleFrame;

vdb::TrackId_t FilterTrackKey(const std::wstring& name) { return vdb::TrackId_t(vdb::Name_t(name)); }

// A track of points 1000 semicircles apart northwards with a zigzag east
// and west, 10 s apart.
vdb::Track_t ZigzagTrack(int points) {
  // The seed is fixed, so each call builds the same zigzag and the counts and positions that tests
  // expect stay repeatable. The multiplication overflows on purpose: unsigned arithmetic wraps
  // modulo 2^32.
  vdb::Track_t track;
  std::uint32_t state = 12345;
  for (int i = 0; i < points; ++i) {
    state = state * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    // The remainder 0 to 3999 becomes -2000 to 1999 east or west. The cast must come before the
    // subtraction: 1500 - 2000 is -500 as a signed value, but a number above four billion as an
    // unsigned one.
    vdb::Trackpoint_t point(geo::Position_t(1000 * i, static_cast<std::int32_t>((state >> 16) % 4000) - 2000));
    // The 10 s step is what the time filter tests count with: point 5 lies 50 s after the first,
    // at 07:08:59.
    point.time = glo::Time_t(2020, 5, 6, 7, 8, 9) + glo::TimeSpan_t(10.0 * i);
    track.AppendTrackpoint(point);
  }
  return track;
}

// The modal top-level window of the type, after letting the loop run.
template <class Dialog_t>
Dialog_t* FindModalFilterWindow() {
  // The sleeps alone add up to 0.8 s, after which the search gives up with null. Callers have to
  // check for that, and one test uses the null as proof that a dialog has closed.
  for (int i = 0; i < 400; ++i) {
    for (wxWindow* window : wxTopLevelWindows) {
      // A dialog that is constructed but not yet in its modal loop is passed over, because a
      // button pressed on it then could not end that loop.
      if (auto* d = dynamic_cast<Dialog_t*>(window); d != nullptr && d->IsModal()) return d;
    }
    // With true, a yield inside another yield returns quietly instead of raising an assertion.
    // This search is called from queued callbacks, where an outer yield may still be active.
    wxTheApp->Yield(true);
    wxMilliSleep(2);
  }
  return nullptr;
}

// Runs the function on the loop once the condition holds, or after the
// tries (a timer: the loop keeps serving the worker's calls meanwhile).
class WhenReady_t : public wxTimer {
 public:
  // The timer repeats every 5 ms, so the default 4000 tries give the condition about 20 s.
  WhenReady_t(std::function<bool()> ready, std::function<void()> then, int tries = 4000)
      : m_ready(std::move(ready)), m_then(std::move(then)), m_tries(tries) {
    Start(5);
  }
  // The functions usually capture locals of the test by reference, so no tick may come once the
  // object's scope ends.
  ~WhenReady_t() override { Stop(); }
  void Notify() override {
    // Only ticks that find the condition unmet use up a try. When the tries run out the function
    // runs all the same, so it cannot assume that the condition holds.
    if (!m_ready() && --m_tries > 0) return;
    // Stopping comes first because the function may run an event loop of its own, in which a live
    // timer would tick again and call it a second time.
    Stop();
    m_then();
  }

 private:
  std::function<bool()> m_ready;
  std::function<void()> m_then;
  int m_tries;
};

// Notes every maximum-points dialog that starts, however briefly it is shown.
class DouglasDialogsSeen_t : public wxEventFilter {
 public:
  // The filter list is global and holds plain pointers, so the destructor has to take this object
  // out again.
  DouglasDialogsSeen_t() { wxEvtHandler::AddFilter(this); }
  ~DouglasDialogsSeen_t() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    // Counting the initialisation event catches a dialog that closes within milliseconds, which a
    // search through the top-level windows could miss. The skip result lets the event go on to its
    // normal handlers.
    if (event.GetEventType() == wxEVT_INIT_DIALOG && dynamic_cast<vd::DouglasFilterDlg_t*>(event.GetEventObject()))
      ++count;
    return Event_Skip;
  }
  int count = 0;
};

// The maximum-points dialog with every position it was sent, and whether
// the worker still ran then.
class RecordingDouglasDlg_t : public vd::DouglasFilterDlg_t {
 public:
  using vd::DouglasFilterDlg_t::DouglasFilterDlg_t;
  // Repeated values are recorded too, so comparing the whole list also proves that no extra call
  // came.
  void SetPosition(int position) override {
    positions.push_back(position);
    vd::DouglasFilterDlg_t::SetPosition(position);
  }
  std::vector<int> positions;
};

// Tests call Start first and Finish last. In between, the helpers reach the database and the
// selection through the running application and drive dialogs with hand-made events instead of a
// mouse.
class TrackFilterTest : public vdapptest::FrameTest_t {
 protected:
  // The selection is a process-wide instance, so a track key left in it would carry over into the
  // next test. It is cleared while the application is still up.
  void Finish() {
    vd::Selection_t::Instance().Clear();
    Stop();
  }
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // A copy is handed to the database, so the caller's points stay as they are. The transaction is
  // ended here to keep the insertion apart from the edits the test makes afterwards.
  void AddTrack(const std::wstring& name, const vdb::Track_t& points) {
    vdb::Track_t track = points;
    Database().InsertTrack(FilterTrackKey(name), track);
    Database().EndTransaction();
  }
  // Call this before constructing a track dialog, which then works on the track named here.
  void Activate(const std::wstring& name) {
    vd::Selection_t& selection = vd::Selection_t::Instance();
    selection.Clear();
    selection.SetActiveTrack(FilterTrackKey(name));
  }
  // The track is looked up anew on each call, so no pointer is held across an edit. A missing
  // track counts as 0 points, the same as an empty one.
  std::size_t StoredPoints(const std::wstring& name) {
    const vdb::Track_t* track = Database().FindTrack(FilterTrackKey(name));
    return track == nullptr ? 0 : track->GetPointCount();
  }
  // The cast is unchecked: the id must belong to a text control that exists in the dialog.
  static wxTextCtrl& Field(wxWindow& dialog, int id) { return *static_cast<wxTextCtrl*>(dialog.FindWindow(id)); }
  static bool Checked(wxWindow& dialog, int id) { return static_cast<wxRadioButton*>(dialog.FindWindow(id))->GetValue(); }
  // Setting a radio button from code sends no event, so the click is built and sent by hand.
  // Without it the dialog's handler would not learn of the choice.
  static void Choose(wxWindow& dialog, int id) {
    static_cast<wxRadioButton*>(dialog.FindWindow(id))->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  // The event is processed synchronously. If the handler opens a modal dialog, this call returns
  // only after that dialog has closed, so whatever is to operate it must be queued beforehand.
  static void Press(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  // A dialog on the settings' defaults with the selected count.
  static std::unique_ptr<Filter_t> MakeFilterDialog(unsigned selected, double distance = 100.0) {
    // The dialog starts with the automatic method, 30 s, 100 m unless told otherwise, and at most
    // 100 points. It is initialised but never run modally, so tests call OnOK directly and read
    // the return code.
    auto dialog = std::make_unique<Filter_t>(vdb::TrackFilterIntf_t::kAutomatic, 30.0, distance, 0, 100, selected);
    dialog->InitDialog();
    return dialog;
  }
  // Runs the maximum-points dialog on the loop, with an Abort pressed
  // after 20 s at the latest (a hung worker fails instead of hanging).
  static int RunDouglas(vd::DouglasFilterDlg_t& dialog) {
    bool ended = false;
    // The guard is declared after the flag and so is destroyed before it. Its function also runs
    // when the condition simply comes true, hence the second look at the flag, which limits the
    // press to a run that is still going.
    const WhenReady_t guard([&] { return ended; }, [&] {
      if (!ended) Press(dialog, tui::kIdcAbort);
    });
    const int result = dialog.DoModal();
    ended = true;
    // Calls still queued when the modal loop ended are served here, so callers check the final
    // state.
    SettleFrame();
    return result;
  }
};

// ---- The filter dialog ----

TEST_F(TrackFilterTest, OneSelectedPointOffersOnlyTheEntireTrackAndTwoOrMoreChooseTheSelection) {
  Start();
  const struct {
    unsigned selected;
    bool offered;
  } cases[] = {{0, false}, {1, false}, {2, true}, {40, true}};
  for (const auto& c : cases) {
    auto dialog = MakeFilterDialog(c.selected);
    EXPECT_EQ(dialog->GetTitle(), "Track Filter");
    // Offering and preselecting go together: with 0 or 1 point selected the choice is disabled and
    // the entire track is set, and from 2 points on the selection is both enabled and set.
    EXPECT_EQ(dialog->FindWindow(Filter_t::kSelectedPoints)->IsEnabled(), c.offered) << c.selected;
    EXPECT_EQ(Checked(*dialog, Filter_t::kSelectedPoints), c.offered) << c.selected;
    EXPECT_EQ(Checked(*dialog, Filter_t::kEntireTrack), !c.offered) << c.selected;
    EXPECT_TRUE(Checked(*dialog, Filter_t::kMethodAutomatic));
    dialog->OnOK();
    EXPECT_EQ(dialog->GetReturnCode(), Filter_t::kOk);
    EXPECT_EQ(dialog->IsApplyToSelection(), c.offered);
  }
  Finish();
}

TEST_F(TrackFilterTest, SecondsDistancesAndMaximumsOutsideTheirRangesAreRefusedWithTheFrameworksMessages) {
  Start();
  mat::Units_t& units = mat::GetUnitSettings();
  // The distance unit is a process-wide setting, so it is remembered here and put back at the end.
  // The distance limits in the table are whole metres and hold only while metric units are set.
  const mat::DistUnitsTypes_t before = units.GetDistanceUnitsType();
  units.SetDistanceUnitsType(mat::kMetricDistance);
  // Each range is tried at its ends and just outside them. Empty text already fails as a number
  // and therefore gets another message than 0, which is a number but out of range.
  const struct {
    int field;
    const wchar_t* text;
    const wchar_t* message;  // null: taken
  } cases[] = {
      {Filter_t::kSeconds, L"0", L"Enter an integer between 1 and 3600."},
      {Filter_t::kSeconds, L"3601", L"Enter an integer between 1 and 3600."},
      {Filter_t::kSeconds, L"", L"Enter a positive integer."},
      {Filter_t::kSeconds, L"1", nullptr},
      {Filter_t::kSeconds, L"3600", nullptr},
      {Filter_t::kDistance, L"0", L"Enter an integer between 1 and 50000."},
      {Filter_t::kDistance, L"50001", L"Enter an integer between 1 and 50000."},
      {Filter_t::kDistance, L"1", nullptr},
      {Filter_t::kDistance, L"50000", nullptr},
      {Filter_t::kMaximumPoints, L"1", L"Please enter an integer greater than 1."},
      {Filter_t::kMaximumPoints, L"0", L"Please enter an integer greater than 1."},
      {Filter_t::kMaximumPoints, L"2", nullptr},
  };
  for (const auto& c : cases) {
    // A new dialog for each case keeps a refused text from influencing the next one. The list of
    // message boxes is shared and has to be emptied as well.
    auto dialog = MakeFilterDialog(0);
    Boxes().clear();
    Field(*dialog, c.field).ChangeValue(c.text);
    // The method is still the automatic one, so these cases also show that OK checks the seconds,
    // distance and maximum fields when their own methods are not chosen.
    dialog->OnOK();
    if (c.message == nullptr) {
      EXPECT_TRUE(Boxes().empty()) << c.text;
      EXPECT_EQ(dialog->GetReturnCode(), Filter_t::kOk) << c.text;
      const unsigned value = static_cast<unsigned>(std::stoul(c.text));
      // Whichever getter is picked, the result is compared as a double; the unsigned maximum is
      // converted by the conditional expression.
      const double taken = c.field == Filter_t::kSeconds    ? dialog->GetTimeThreshold()
                           : c.field == Filter_t::kDistance ? dialog->GetDistanceThreshold()
                                                            : dialog->GetMaximumPoints();
      EXPECT_DOUBLE_EQ(taken, value) << c.text;
    } else {
      ASSERT_EQ(Boxes().size(), 1u) << c.text;
      EXPECT_EQ(Boxes()[0].text, c.message);
      EXPECT_NE(dialog->GetReturnCode(), Filter_t::kOk) << c.text;
      // The settings the dialog came with are kept.
      EXPECT_EQ(dialog->GetTimeThreshold(), 30.0);
      EXPECT_EQ(dialog->GetMaximumPoints(), 100u);
    }
  }
  // Stored distances the field cannot show come in at its ends; in feet the
  // end is 50,000 m rounded.
  EXPECT_EQ(Field(*MakeFilterDialog(0, 0.3), Filter_t::kDistance).GetValue(), "1");
  // One million metres is cut to the upper end, 50000, while 0.3 m above would round to 0 and is
  // raised to 1.
  EXPECT_EQ(Field(*MakeFilterDialog(0, 1.0e6), Filter_t::kDistance).GetValue(), "50000");
  EXPECT_EQ(Field(*MakeFilterDialog(0, 30.0), Filter_t::kDistance).GetValue(), "30");
  units.SetDistanceUnitsType(mat::kStatuteDistance);
  {
    auto feet = MakeFilterDialog(0, 1.0e6);
    // 50,000 m divided by 0.3048 is 164,041.99 ft, which rounds to 164042. That makes 164043 the
    // first refused value further down.
    EXPECT_EQ(Field(*feet, Filter_t::kDistance).GetValue(), "164042");
    EXPECT_EQ(feet->FindWindow(Filter_t::kDistanceUnit)->GetLabel().ToStdWstring(),
              units.GetDistanceConverter().GetSmallUnitName());
    EXPECT_EQ(Field(*feet, Filter_t::kSeconds).GetValue(), "30");
    // 30.48 m is exactly 100 ft, so the field shows a whole number, and typing 100 must give 30.48
    // m back within rounding error.
    EXPECT_EQ(Field(*MakeFilterDialog(0, 30.48), Filter_t::kDistance).GetValue(), "100");
    Boxes().clear();
    Field(*feet, Filter_t::kDistance).ChangeValue("164043");
    feet->OnOK();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, L"Enter an integer between 1 and 164042.");
    Boxes().clear();
    // The same dialog is used again after the refusal, which shows that a refused OK leaves it
    // open to a corrected entry.
    Field(*feet, Filter_t::kDistance).ChangeValue("100");
    feet->OnOK();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_NEAR(feet->GetDistanceThreshold(), 30.48, 1e-9);
  }
  units.SetDistanceUnitsType(before);
  Finish();
}

TEST_F(TrackFilterTest, TheSliderHasFiveStepsAndTheSliderAFieldOrAnotherMethodMarkTheDialogChanged) {
  Start();
  {
    auto dialog = MakeFilterDialog(3);
    auto* slider = static_cast<wxSlider*>(dialog->FindWindow(Filter_t::kLevel));
    EXPECT_EQ(slider->GetMin(), -2);
    EXPECT_EQ(slider->GetMax(), 2);
    // Choosing the method already chosen, and OK, change nothing.
    Choose(*dialog, Filter_t::kMethodAutomatic);
    // OK reads all the fields back, which must not count as a change: the caller stores the
    // settings only when the dialog reports one.
    dialog->OnOK();
    EXPECT_EQ(dialog->GetReturnCode(), Filter_t::kOk);
    EXPECT_FALSE(dialog->IsChanged());
  }
  // The text fields are set with SetValue, which sends a text event, where ChangeValue would send
  // none and the dialog would notice nothing. Each new value differs from the starting one: 31
  // from 30, 101 from 100, 99 from 100.
  const std::vector<std::function<void(Filter_t&)>> touches = {
      [](Filter_t& d) {
        auto* slider = static_cast<wxSlider*>(d.FindWindow(Filter_t::kLevel));
        slider->SetValue(-2);
        // A slider moved from code sends no event either, so the one a user's drag would cause is
        // made here.
        wxCommandEvent moved(wxEVT_SLIDER, Filter_t::kLevel);
        moved.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(moved);
      },
      [](Filter_t& d) { Field(d, Filter_t::kSeconds).SetValue("31"); },
      [](Filter_t& d) { Field(d, Filter_t::kDistance).SetValue("101"); },
      [](Filter_t& d) { Field(d, Filter_t::kMaximumPoints).SetValue("99"); },
      [](Filter_t& d) { Choose(d, Filter_t::kMethodTime); },
  };
  // Each touch gets its own dialog, because a change mark left by an earlier touch would hide one
  // that fails to set it.
  for (std::size_t i = 0; i < touches.size(); ++i) {
    auto dialog = MakeFilterDialog(3);
    touches[i](*dialog);
    EXPECT_TRUE(dialog->IsChanged()) << i;
  }
  // The method buttons give their numbers, and the filters of the first
  // four are made; maximum points is run elsewhere.
  auto dialog = MakeFilterDialog(3);
  // The order matters: maximum points comes last, so the dialog stands on that method when
  // MakeFilter is called after the loop and has to throw.
  const struct {
    int button;
    vdb::TrackFilterIntf_t::FilterMethod_t method;
  } methods[] = {{Filter_t::kMethodNone, vdb::TrackFilterIntf_t::kNone},
                 {Filter_t::kMethodTime, vdb::TrackFilterIntf_t::kTime},
                 {Filter_t::kMethodDistance, vdb::TrackFilterIntf_t::kDistance},
                 {Filter_t::kMethodAutomatic, vdb::TrackFilterIntf_t::kAutomatic},
                 {Filter_t::kMethodMaximumPoints, vdb::TrackFilterIntf_t::kMaximumPoints}};
  for (const auto& m : methods) {
    Choose(*dialog, m.button);
    dialog->OnOK();
    EXPECT_EQ(dialog->GetMethod(), m.method);
  }
  EXPECT_THROW(dialog->MakeFilter(), glo::Assert_t);
  // From here on each method is confirmed with OK before its filter is asked for, and the type is
  // checked through a pointer cast, which gives null on a mismatch.
  Choose(*dialog, Filter_t::kMethodNone);
  dialog->OnOK();
  EXPECT_NE(dynamic_cast<const vdb::NullFilter_t*>(&dialog->MakeFilter()), nullptr);
  Choose(*dialog, Filter_t::kMethodTime);
  dialog->OnOK();
  EXPECT_NE(dynamic_cast<const vdb::TimeFilter_t*>(&dialog->MakeFilter()), nullptr);
  Choose(*dialog, Filter_t::kMethodDistance);
  dialog->OnOK();
  EXPECT_NE(dynamic_cast<const vdb::DistanceFilter_t*>(&dialog->MakeFilter()), nullptr);
  Choose(*dialog, Filter_t::kMethodAutomatic);
  dialog->OnOK();
  EXPECT_NE(dynamic_cast<const vdb::AutoFilter_t*>(&dialog->MakeFilter()), nullptr);
  Finish();
}

TEST_F(TrackFilterTest, ThePackTemplateCarriesTheControls) {
  Start();
  const auto folder = vdtest::MakeTempDir("track-filter-pack");
  // The pack is a zip archive under a library's name. It holds the version text, the strings and
  // the dialog's template, and the dialog made below is built while this pack is the active
  // resource module.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/8739.xrc", vdapptest::ResourceFile("dialogs/8739.xrc")}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    auto dialog = MakeFilterDialog(4);
    // With the template the field sits inside another window rather than directly in the dialog.
    // Lookups by id still work because FindWindow searches all descendants.
    EXPECT_NE(dialog->FindWindow(Filter_t::kSeconds)->GetParent(), dialog.get());
    EXPECT_EQ(Field(*dialog, Filter_t::kSeconds).GetValue(), "30");
    EXPECT_TRUE(Checked(*dialog, Filter_t::kSelectedPoints));
    EXPECT_TRUE(Checked(*dialog, Filter_t::kMethodAutomatic));
    auto* slider = static_cast<wxSlider*>(dialog->FindWindow(Filter_t::kLevel));
    EXPECT_EQ(slider->GetMin(), -2);
    EXPECT_EQ(slider->GetMax(), 2);
    Field(*dialog, Filter_t::kMaximumPoints).SetValue("7");
    EXPECT_TRUE(dialog->IsChanged());
    Choose(*dialog, Filter_t::kMethodDistance);
    dialog->OnOK();
    EXPECT_EQ(dialog->GetReturnCode(), Filter_t::kOk);
    EXPECT_EQ(dialog->GetMethod(), vdb::TrackFilterIntf_t::kDistance);
    // The distance method was chosen, yet the changed maximum is taken over too: OK reads every
    // field, not just the one for the active method.
    EXPECT_EQ(dialog->GetMaximumPoints(), 7u);
  }
  // The resource module is process-wide, so it is reset for later tests, after the dialog built
  // from it has been destroyed.
  win::SetResourceModule(nullptr);
  Finish();
}

// ---- The maximum-points progress dialog ----

TEST_F(TrackFilterTest, MaximumTwoKeepsTheEndsWithTheBarAtZeroAndBelowTwoKeepsEveryPointBothEndingWithOk) {
  Start();
  err::RecordingReporter_t reports;
  // A maximum of 2 leaves just the two ends. For 1 and 0 nothing is removed and all 50 points
  // stay, but the run still counts as completed.
  const struct {
    unsigned maximum;
    std::size_t left;
  } cases[] = {{2, 2}, {1, 50}, {0, 50}};
  for (const auto& c : cases) {
    vdb::Track_t track = ZigzagTrack(50);
    auto first = track.BeginPoints();
    // The range is given by its first and last point, both included, so the second iterator points
    // at index 49 and not past the end.
    auto last = track.IteratorAt(49);
    RecordingDouglasDlg_t dialog(&track, &first, &last, c.maximum);
    // Nobody presses a button here: a completed run closes the dialog by itself. The press that
    // the guard makes on a hung worker would end with Cancel and fail this check.
    EXPECT_EQ(RunDouglas(dialog), win::kIdOk) << c.maximum;
    EXPECT_EQ(track.GetPointCount(), c.left) << c.maximum;
    EXPECT_EQ(dialog.positions, (std::vector<int>{0})) << c.maximum;
    EXPECT_EQ(dialog.GetBarPosition(), 0);
    EXPECT_TRUE(dialog.IsDone());
    EXPECT_EQ(dialog.GetTitle(), "Maximum Points Filter");
    EXPECT_EQ(dialog.FindWindow(tui::kIdcText2)->GetLabel(), "Filtering...");
    // The Abort button is relabelled once the work is done, so the label tells a completed run
    // from an aborted one.
    EXPECT_EQ(dialog.FindWindow(tui::kIdcAbort)->GetLabel(), "OK");
  }
  EXPECT_TRUE(reports.GetReports().empty());
  Finish();
}

TEST_F(TrackFilterTest, ALongRunClimbsInWholePercentsBelowAHundredWithAtMostAHundredCalls) {
  Start();
  vdb::Track_t track = ZigzagTrack(100000);
  auto first = track.BeginPoints();
  auto last = track.IteratorAt(track.GetPointCount() - 1);
  // The end points are copied before the run, because the reduction changes the track and the
  // iterators can no longer be relied on for the comparison.
  const vdb::Trackpoint_t begin = *first;
  const vdb::Trackpoint_t end = *last;
  RecordingDouglasDlg_t dialog(&track, &first, &last, 1000);
  EXPECT_EQ(RunDouglas(dialog), win::kIdOk);
  // The maximum is an upper limit and not a target, so fewer than 1000 points may remain.
  EXPECT_LE(track.GetPointCount(), 1000u);
  EXPECT_TRUE(track.BeginPoints()->IsSamePoint(begin));
  EXPECT_TRUE(track.IteratorAt(track.GetPointCount() - 1)->IsSamePoint(end));
  ASSERT_FALSE(dialog.positions.empty());
  // Positions start at 0, rise strictly and end at 99 or below, so there can be no more than 100
  // of them. A call for every point would flood the event loop with 100,000.
  EXPECT_LE(dialog.positions.size(), 100u);
  EXPECT_EQ(dialog.positions.front(), 0);
  for (std::size_t i = 1; i < dialog.positions.size(); ++i) EXPECT_GT(dialog.positions[i], dialog.positions[i - 1]);
  EXPECT_LE(dialog.positions.back(), 99);
  // A run of this length has to show some movement; a bar that stayed at 0 would pass the other
  // checks.
  EXPECT_GT(dialog.positions.back(), 0);
  Finish();
}

TEST_F(TrackFilterTest, AnAbortEndsWithCancelAndLeavesTheTrackAsItWasWithoutOkAFurtherCallOrAReport) {
  Start();
  err::RecordingReporter_t reports;
  vdb::Track_t track = ZigzagTrack(50);
  const vdb::Track_t original = track;
  auto first = track.BeginPoints();
  auto last = track.IteratorAt(49);
  // Both flags are written by the worker and read by the test's thread, so they are atomic.
  std::atomic<bool> stopped{false};
  std::atomic<bool> finished{false};
  // This watches the reduction without keeping it alive: it expires when the last copy of the
  // function holding the sentinel is gone.
  std::weak_ptr<int> released;
  {
    RecordingDouglasDlg_t dialog(&track, &first, &last, 10);
    // The stop wait is cut short, so the worker outlives the dialog and
    // then still changes the points it has.
    dialog.SetStopLimit(0);
    // The sentinel is captured by value while everything else is captured by reference. The local
    // pointer here is a further owner, so expiry is possible only after this block has ended.
    auto sentinel = std::make_shared<int>(0);
    released = sentinel;
    dialog.SetSimplify([&, sentinel](vdb::Track_t& points, vdb::Track_t::point_iterator from, vdb::Track_t::point_iterator,
                           unsigned, thr::Progress_t* progress, const win::Event_t* stop) {
      progress->Advance(10);
      // The worker stays in its run until the stop event is set, for 10 s at most. The event must
      // remain set after this wait, since the next line reads it a second time.
      for (int i = 0; i < 5000 && !stop->Wait(2); ++i) {
      }
      stopped = stop->Wait(0);
      // The pause gives the dialog time to return from its modal loop, so the erasing below
      // happens after the abort has already been answered.
      wxMilliSleep(100);
      points.EraseTrackpoints(++from, points.IteratorAt(40));
      finished = true;
      // The dialog is gone: this call fails, and a failure the user's abort
      // caused is no error to report.
      progress->Advance(10);
    });
    std::size_t seen = 0;
    // The abort waits for the second position, which proves that the worker has started and
    // reported progress. The count is noted before the press, so later arrivals would show as a
    // difference.
    const WhenReady_t abort([&] { return dialog.positions.size() >= 2; }, [&] {
      seen = dialog.positions.size();
      Press(dialog, tui::kIdcAbort);
    });
    EXPECT_EQ(dialog.DoModal(), win::kIdCancel);
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(dialog.positions, (std::vector<int>{0, 26}));
    EXPECT_FALSE(dialog.IsDone());
    EXPECT_NE(dialog.FindWindow(tui::kIdcAbort)->GetLabel(), "OK");
    // The worker gets up to 4 s to finish its edit. The loop is then run once more, so that a late
    // position would be delivered and counted before the check for exactly two.
    for (int i = 0; i < 2000 && !finished; ++i) wxMilliSleep(2);
    SettleFrame();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(finished);
    EXPECT_EQ(dialog.positions.size(), 2u);
  }
  // The worker's job, and with it the reduction, goes when the worker ends.
  for (int i = 0; i < 2000 && !released.expired(); ++i) wxMilliSleep(2);
  EXPECT_TRUE(released.expired());
  // The worker erased points from the track it was handed, so equality here shows that it was
  // working on its own points and that nothing is taken over after an abort.
  EXPECT_TRUE(track == original);
  EXPECT_EQ(track.GetPointCount(), 50u);
  // The reports are checked only after the reduction has been released, because the worker's
  // failing last call comes after the finished flag.
  EXPECT_TRUE(reports.GetReports().empty());
  Finish();
}

TEST_F(TrackFilterTest, AFailureOfTheFilterOrOfTheWorkersSetUpIsReportedOnceAndEndsWithCancel) {
  Start();
  // The source depends on what is thrown: the program's own exception keeps the source it carries,
  // while a standard exception or a bare integer is filed under the thread's name. The integer has
  // no text, so a general message stands in.
  const struct {
    const char* name;
    std::function<void()> fail;
    bool inSetUp;
    std::string source;
    std::wstring message;
  } cases[] = {
      {"standard", [] { throw std::runtime_error("Disk on fire"); }, false, "DouglasFilterThread", L"Disk on fire"},
      {"own", [] { throw glo::Exception_t("VDB_Track", 77, L"Broken track"); }, false, "VDB_Track", L"Broken track"},
      {"unknown", [] { throw 5; }, false, "DouglasFilterThread", L"Unknown error."},
      {"set-up", [] { throw glo::Exception_t("AFX_UIThread", 144, L"No stop event"); }, true, "AFX_UIThread",
       L"No stop event"},
  };
  for (const auto& c : cases) {
    // Each case has its own reporter, so the count starts at zero and a report from the case
    // before cannot satisfy it.
    err::RecordingReporter_t reports;
    vdb::Track_t track = ZigzagTrack(50);
    auto first = track.BeginPoints();
    auto last = track.IteratorAt(49);
    RecordingDouglasDlg_t dialog(&track, &first, &last, 10);
    // A set-up failure is thrown through a hook before the reduction begins; the others come from
    // inside the reduction. Both ways must end alike for the user.
    if (c.inSetUp) {
      dialog.SetBeforeSetUp(c.fail);
    } else {
      dialog.SetSimplify([&](vdb::Track_t&, vdb::Track_t::point_iterator, vdb::Track_t::point_iterator, unsigned,
                             thr::Progress_t*, const win::Event_t*) { c.fail(); });
    }
    EXPECT_EQ(RunDouglas(dialog), win::kIdCancel) << c.name;
    // The report may arrive after the dialog has closed, so it is waited for. Settling afterwards
    // gives an unwanted second report the chance to show up in the count.
    ASSERT_TRUE(reports.WaitForCount(1)) << c.name;
    SettleFrame();
    const std::vector<err::Report_t> made = reports.GetReports();
    ASSERT_EQ(made.size(), 1u) << c.name;
    EXPECT_EQ(made[0].sourceFile, c.source) << c.name;
    EXPECT_EQ(made[0].message, c.message) << c.name;
    EXPECT_EQ(track.GetPointCount(), 50u) << c.name;
    EXPECT_FALSE(dialog.IsDone()) << c.name;
  }
  Finish();
}

// ---- The Filter button ----

TEST_F(TrackFilterTest, TheFilterButtonPassesTheSelectedRowsStoresOnlyChangedSettingsAndItsRunIsOneUndoStep) {
  Start();
  AddTrack(L"T", ZigzagTrack(12));
  Activate(L"T");
  vd::Registry_t& settings = vd::Registry_t::Instance();
  // The method and threshold are set before the filter dialog opens, as it takes its starting
  // values from these settings.
  settings.FilterMethod().Set(vdb::TrackFilterIntf_t::kTime);
  settings.TimeFilterThreshold().Set(25.0);
  const win::RegKey_t key = win::GetSettingsKey();
  {
    vd::TrackDialog_t dialog(false);
    dialog.InitDialog();
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    EXPECT_TRUE(dialog.FindWindow(vd::TrackDialog_t::kFilter)->IsEnabled());
    // Rows 2 to 8 selected; OK without a change: no setting is written,
    // the time filter of 25 s runs on the run.
    list.OnLeftButtonDown(2, false, false);
    // The second click extends the selection from row 2 to row 8, which makes seven points, 20 s
    // to 80 s into the track.
    list.OnLeftButtonDown(8, true, false);
    // With the stored value removed, its presence after the run can only mean that the run wrote
    // it.
    key.DeleteValue(L"TimeFilterThreshold");
    bool offered = false;
    bool chosen = false;
    // The callback is queued before OnFilter, which blocks in the filter dialog's modal loop; that
    // loop is what runs the callback. The same pattern is used for the later runs.
    wxTheApp->CallAfter([&] {
      Filter_t* filter = FindModalFilterWindow<Filter_t>();
      if (filter == nullptr) return;
      offered = filter->FindWindow(Filter_t::kSelectedPoints)->IsEnabled();
      chosen = Checked(*filter, Filter_t::kSelectedPoints) && Checked(*filter, Filter_t::kMethodTime);
      Press(*filter, Filter_t::kOk);
    });
    dialog.OnFilter();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(key.HasValue(L"TimeFilterThreshold"));
    // With 25 s as the minimum gap, the points at 20, 50 and 80 s stay and those at 30, 40, 60 and
    // 70 s go, so 12 points become 8.
    EXPECT_EQ(StoredPoints(L"T"), 8u);
    // The selection shrinks with its points: the three kept ones fill rows 2 to 4, and 5 is the
    // row after the last.
    EXPECT_EQ(list.GetPoints().GetSelection().GetState(), (afx::Selection_t::State_t{2, 5, 2, 2}));
    EXPECT_EQ(dialog.GetValueText(vd::TrackDialog_t::kPointsValue), L"3");
    EXPECT_EQ(dialog.GetSelectedCount(), 3u);
    // Nothing selected: the whole track, "Selected Trackpoints" not offered;
    // a changed field stores all five settings.
    list.GetPoints().ClearSelection();
    EXPECT_EQ(dialog.GetSelectedCount(), 0u);
    wxTheApp->CallAfter([&] {
      Filter_t* filter = FindModalFilterWindow<Filter_t>();
      if (filter == nullptr) return;
      offered = filter->FindWindow(Filter_t::kSelectedPoints)->IsEnabled();
      // Typing through SetValue marks the dialog as changed, and that is what causes the settings
      // to be written this time.
      Field(*filter, Filter_t::kSeconds).SetValue("1000");
      Press(*filter, Filter_t::kOk);
    });
    dialog.OnFilter();
    EXPECT_FALSE(offered);
    EXPECT_TRUE(key.HasValue(L"TimeFilterThreshold"));
    EXPECT_EQ(settings.TimeFilterThreshold().Get(), 1000.0);
    // The whole track spans only 110 s, less than the 1000 s gap, so just its two ends remain.
    EXPECT_EQ(StoredPoints(L"T"), 2u);
    EXPECT_FALSE(list.GetPoints().GetSelection().IsValidRange());
    // The dialog's undo takes each run back in one step, the whole-track
    // one with nothing selected too.
    dialog.StepPointEdits(true);
    EXPECT_EQ(StoredPoints(L"T"), 8u);
    dialog.StepPointEdits(true);
    EXPECT_EQ(StoredPoints(L"T"), 12u);
    // Undo brings back the selection as well as the points: rows 2 to 8 with 9 as the row after,
    // started at 2 and extended to 8.
    EXPECT_EQ(list.GetPoints().GetSelection().GetState(), (afx::Selection_t::State_t{2, 9, 2, 8}));
    dialog.StepPointEdits(false);
    EXPECT_EQ(StoredPoints(L"T"), 8u);
    // Cancel of the filter dialog runs nothing.
    wxTheApp->CallAfter([&] {
      if (Filter_t* filter = FindModalFilterWindow<Filter_t>()) Press(*filter, Filter_t::kCancel);
    });
    dialog.OnFilter();
    EXPECT_EQ(StoredPoints(L"T"), 8u);
    // Cancelling drops every point edit made in this dialog, including the redone run that has
    // already reached the database, so 12 points are stored again.
    dialog.OnCancel();
  }
  EXPECT_EQ(StoredPoints(L"T"), 12u);
  // The settings outlive the dialog, so the defaults are put back for other tests.
  settings.FilterMethod().Set(vdb::TrackFilterIntf_t::kAutomatic);
  settings.TimeFilterThreshold().Set(30.0);
  Finish();
}

TEST_F(TrackFilterTest, EndToEndMaximumPointsTwoFromTheTracksPageThenCtrlZAndCancelLeaveTheDocumentAsItWas) {
  vd::MainFrame_t& frame = Start();
  AddTrack(L"Walk", ZigzagTrack(300));
  vd::Registry_t& settings = vd::Registry_t::Instance();
  // The journal's size is taken after the track was added, so it can show at the end that the
  // whole session left no step behind.
  const std::size_t steps = m_app->GetDocument().GetUndoJournal().GetSize();
  auto* tracks = dynamic_cast<vd::TracksPage_t*>(&frame.GetFormView().GetSheet().GetPage(vd::ListPage_t::kTracks));
  ASSERT_NE(tracks, nullptr);
  // The track was put straight into the database, so the page is refreshed before its row can be
  // counted and activated.
  tracks->RefreshPage();
  auto& rows = tracks->GetList();
  ASSERT_EQ(rows.GetItemCount(), 1);
  vd::Selection_t::Instance().SelectTrack(FilterTrackKey(L"Walk"));
  std::vector<std::wstring> shown;
  DouglasDialogsSeen_t progress;
  bool progressGone = false;
  std::size_t afterFilter = 0;
  int listedAfterUndo = 0;
  // Three modal loops nest here. Activating the row blocks in the track dialog, whose loop runs
  // this callback; pressing Filter blocks in the filter dialog, whose loop runs the inner one.
  // Each callback must be queued before the call that blocks.
  wxTheApp->CallAfter([&] {
    vd::TrackDialog_t* dialog = FindModalFilterWindow<vd::TrackDialog_t>();
    if (dialog == nullptr) return;
    // Settling comes before the inner callback is queued. The other way round, that callback could
    // be served here and search for a filter dialog that is not open yet.
    SettleFrame();
    wxTheApp->CallAfter([&] {
      Filter_t* filter = FindModalFilterWindow<Filter_t>();
      if (filter == nullptr) return;
      Choose(*filter, Filter_t::kMethodMaximumPoints);
      Field(*filter, Filter_t::kMaximumPoints).SetValue("2");
      Press(*filter, Filter_t::kOk);
    });
    Press(*dialog, vd::TrackDialog_t::kFilter);
    // The press returns only after the filter and the progress dialog have both ended, so this
    // search is expected to use up its whole wait and find nothing.
    progressGone = FindModalFilterWindow<vd::DouglasFilterDlg_t>() == nullptr;
    vd::TrackPointsListCtrl_t& list = dialog->GetList();
    // The list shows one row more than there are points, the end row: 2 points give 3 rows, and
    // 300 points give the 301 expected after the undo.
    for (int row = 0; row < list.GetItemCount(); ++row) shown.push_back(list.GetItemText(row, vd::kPointIndex));
    afterFilter = StoredPoints(L"Walk");
    // Ctrl+Z on the list.
    list.SetFocus();
    // The X server grants the focus asynchronously, so it is polled for about 1 s. Either the list
    // or its inner window may receive it, and the dialog decides by the focus whose undo Ctrl+Z
    // means.
    for (int i = 0; i < 200 && wxWindow::FindFocus() != &list && wxWindow::FindFocus() != list.GetMainWindow(); ++i) {
      wxYield();
      wxMilliSleep(5);
    }
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = 'Z';
    hook.SetControlDown(true);
    hook.SetEventObject(&list);
    dialog->GetEventHandler()->ProcessEvent(hook);
    listedAfterUndo = list.GetItemCount();
    // Cancel ends the track dialog's loop, which lets the activation event below return.
    Press(*dialog, vd::TrackDialog_t::kCancel);
  });
  wxDataViewEvent activate(wxEVT_DATAVIEW_ITEM_ACTIVATED, &rows, rows.GetItemAt(0));
  rows.ProcessWindowEvent(activate);
  SettleFrame();
  // The progress dialog may be gone before any search could see it, so the event filter's count is
  // the proof that it ran exactly once.
  EXPECT_EQ(progress.count, 1);
  EXPECT_TRUE(progressGone);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1", L"2", L"<end>"}));
  EXPECT_EQ(afterFilter, 2u);
  EXPECT_EQ(listedAfterUndo, 301);
  EXPECT_EQ(StoredPoints(L"Walk"), 300u);
  EXPECT_EQ(m_app->GetDocument().GetUndoJournal().GetSize(), steps);
  // The filter settings were stored when the filter dialog was confirmed, so cancelling the track
  // dialog takes back the points but not these.
  EXPECT_EQ(settings.FilterMethod().Get(), vdb::TrackFilterIntf_t::kMaximumPoints);
  EXPECT_EQ(settings.DouglasFilterThreshold().Get(), 2u);
  settings.FilterMethod().Set(vdb::TrackFilterIntf_t::kAutomatic);
  settings.DouglasFilterThreshold().Set(100u);
  Finish();
}

// ---- The dialog's own undo by the focus ----

// Ctrl and a letter as the dialog's key hook gets it from a window; true
// when the dialog passed it on.
bool ControlKeyPassedOn(vd::TrackDialog_t& dialog, wxWindow& from, int letter) {
  wxKeyEvent hook(wxEVT_CHAR_HOOK);
  hook.m_keyCode = letter;
  hook.SetControlDown(true);
  hook.SetEventObject(&from);
  dialog.GetEventHandler()->ProcessEvent(hook);
  // A handler marks an event as skipped when it wants others to have it, so false means that the
  // dialog used the key itself.
  return hook.GetSkipped();
}

// The result is read from the actual focus after up to about 1 s of polling, so callers can assert
// it instead of assuming that the request was granted.
bool FocusOn(wxWindow& window) {
  window.SetFocus();
  for (int i = 0; i < 200 && wxWindow::FindFocus() != &window; ++i) {
    wxYield();
    wxMilliSleep(5);
  }
  return wxWindow::FindFocus() == &window;
}

TEST_F(TrackFilterTest, CtrlZInTheNameFieldUndoesOnlyItsTypingAndCtrlZAndCtrlYLeaveARecordedTrackAlone) {
  Start();
  AddTrack(L"T", ZigzagTrack(6));
  Activate(L"T");
  {
    vd::TrackDialog_t dialog(false);
    dialog.InitDialog();
    // The dialog is shown without a modal loop, because only visible windows can take the focus
    // and the test has to go on driving it.
    dialog.Show();
    SettleFrame();
    vd::TrackPointsListCtrl_t& list = dialog.GetList();
    list.OnLeftButtonDown(1, false, false);
    // Deleting one row gives the list an undoable edit of its own, so the test can tell whether a
    // key acted on the field or on the list.
    list.OnClear();
    ASSERT_EQ(StoredPoints(L"T"), 5u);
    ASSERT_TRUE(dialog.CanUndoPointEdits());
    auto& name = Field(dialog, vd::TrackDialog_t::kName);
    ASSERT_TRUE(FocusOn(name));
    name.SetInsertionPointEnd();
    name.WriteText("rip");
    EXPECT_EQ(name.GetValue(), "Trip");
    // Enabled states are normally refreshed in idle time; this does it at once, so the command
    // checks see the current state.
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(dialog.IsCommandEnabled(vd::TrackDialog_t::kUndoCommand));
    EXPECT_FALSE(dialog.IsCommandEnabled(vd::TrackDialog_t::kRedoCommand));
    // One Ctrl+Z takes back the whole of the typed text, from Trip to T. The list's deletion stays
    // undoable because the focus was in the field.
    EXPECT_FALSE(ControlKeyPassedOn(dialog, name, 'Z'));
    EXPECT_EQ(name.GetValue(), "T");
    EXPECT_EQ(StoredPoints(L"T"), 5u);
    EXPECT_TRUE(dialog.CanUndoPointEdits());
    // Ctrl+Y in the field redoes nothing of the list's.
    EXPECT_FALSE(ControlKeyPassedOn(dialog, name, 'Y'));
    EXPECT_EQ(StoredPoints(L"T"), 5u);

    // While the track is being recorded both keys pass on untouched, from
    // the list too.
    ASSERT_TRUE(FocusOn(list) || FocusOn(*list.GetMainWindow()));
    // This is the database's active track, the one being recorded, and not the selection's active
    // track set by Activate. While it is set the dialog leaves the points alone but keeps its undo
    // step for later.
    Database().SetActiveTrack(FilterTrackKey(L"T"));
    EXPECT_TRUE(ControlKeyPassedOn(dialog, list, 'Z'));
    EXPECT_TRUE(ControlKeyPassedOn(dialog, list, 'Y'));
    EXPECT_EQ(StoredPoints(L"T"), 5u);
    EXPECT_TRUE(dialog.CanUndoPointEdits());
    EXPECT_FALSE(dialog.IsCommandEnabled(vd::TrackDialog_t::kUndoCommand));
    Database().SetActiveTrack({});
    // Not recorded any more: Ctrl+Z on the list takes the deletion back.
    EXPECT_FALSE(ControlKeyPassedOn(dialog, list, 'Z'));
    EXPECT_EQ(StoredPoints(L"T"), 6u);
    // Redo deletes the row again, so 5 points are stored when the dialog is cancelled, and the 6
    // found afterwards come from the cancel and not from the undo.
    EXPECT_FALSE(ControlKeyPassedOn(dialog, list, 'Y'));
    EXPECT_EQ(StoredPoints(L"T"), 5u);
    dialog.OnCancel();
    dialog.Hide();
  }
  EXPECT_EQ(StoredPoints(L"T"), 6u);
  Finish();
}

}  // namespace
