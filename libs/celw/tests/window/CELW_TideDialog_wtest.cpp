// The Tide Prediction dialog over a station of the dense product's marine
// chart: its title, the day's highs and lows, Day and Week at the end of
// the range, the station's standard time, Now and Notes.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <chrono>
#include <cmath>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "cel/CEL_Calendar.h"
#include "celw/CELW_TideDialog.h"
#include "celw/CELW_TideGraphCtrl.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/features/MAP_PropertiesDisplay.h"
#include "mapkit/MapKitDenseChart.h"
#include "mapkit/MapKitStations.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_TideStations.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_ResourceModule.h"

namespace {

// Global because the message function is a plain function pointer and cannot carry a fixture
// object; SetUp empties it for each test.
std::vector<std::wstring> g_messages;
void RecordMessage(wxWindow*, const std::wstring& text) { g_messages.push_back(text); }

// Records the paragraph display of the notes; the rest shows nothing.
class NotesDisplay_t : public map::PropertiesDisplayProviderIntf_t {
 public:
  void DisplayTideStationNotes(const std::wstring& n, std::int32_t, std::uint32_t id, map::PropertyMapIntf_t&,
                               const glo::Optional_t<std::wstring>& t) override {
    // Keeps the arguments of the last call, to be compared after the dialog has closed. An unset
    // title is stored as an empty string, so the two look alike to a test.
    name = n;
    textId = id;
    title = t.IsSet() ? t.Get() : L"";
  }
  void DisplayAddress(const std::wstring&, const map::AddressRecord_t&, const map::AddressRecord_t&,
                      map::PropertyMapIntf_t&) override {}
  void DisplayPoint(const std::wstring&, const map::PropertyPoint_t&, const map::ExtendedPointInfo_t&,
                    map::PropertyMapIntf_t&) override {}
  void DisplayExit(const std::wstring&, const geo::Position_t&, const map::ExtendedPointInfo_t&,
                   map::PropertyMapIntf_t&) override {}
  void DisplayRouteAttributes(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&) override {}
  void DisplayDepth(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&) override {}
  void DisplayObstruction(const std::wstring&, const geo::Position_t&, bool, std::uint16_t, std::uint8_t,
                          const map::MarineRecord_t&) override {}
  void DisplayServices(const std::wstring&, const geo::Position_t&, const map::ExtendedPointInfo_t&,
                       map::PropertyMapIntf_t&) override {}
  void DisplayLight(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                    map::PropertyMapIntf_t&) override {}
  void DisplayBuoy(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                   map::PropertyMapIntf_t&) override {}
  void DisplayTideStation(const std::wstring&, const geo::Position_t&, std::int32_t, map::PropertyMapIntf_t&) override {}
  void DisplayFacility(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&) override {}
  void DisplayParagraph(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                        map::PropertyMapIntf_t&) override {}
  void DisplayChart(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                    map::PropertyMapIntf_t&) override {}
  void DisplayOtherMarineAttributes(const std::wstring&, const geo::Position_t&, const map::MarineRecord_t&,
                                    map::PropertyMapIntf_t&) override {}
  void DisplayNavaid(const std::wstring&, const map::PropertyPoint_t&, map::PropertyMapIntf_t&) override {}
  void DisplayPlainPoint(const std::wstring&, const geo::Position_t&, std::uint16_t, std::uint8_t,
                         const std::wstring&) override {}
  void DisplayStreet(const std::wstring&, const map::AddressRecord_t&, const map::AddressRecord_t&) override {}
  void DisplayClearance(const std::wstring&, const mpl::Clearance_t&, const geo::Position_t&) override {}
  void DisplayError(const glo::Exception_t&) override {}

  std::wstring name, title;
  std::uint32_t textId = 0;
};

// Gives each test the same clock and units, a station of the dense chart and a way to run the
// modal dialog. The dialog's station time choice is static, so it is reset before and after each
// test.
class TideDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    // Messages of the graph control go to g_messages, where a test can count and read them.
    cel::TideGraphCtrl_t::SetMessageFunction(&RecordMessage);
    cel::TideDialog_t::SetUseStationTime(false);
    // Saved here and put back in TearDown, since the tests need the setting off.
    m_local = win::GetTimeSettings().UseLocalTime().Get();
    win::GetTimeSettings().UseLocalTime().Set(false);
    // With an offset of zero the expected time texts can be formatted with TimeSpan_t(0.0).
    win::GetTimeSettings().UserUtcOffset().Set(glo::TimeSpan_t(0.0));
    mat::GetUnitSettings().SetDepthUnits(mat::kMetresDepth);
    // Made after the settings are in place, from the first station of the chart.
    m_station = mpl::CreateTideStation(m_dense.Chart(), m_dense.Stations().at(0).id, L"North Harbour");
  }
  void TearDown() override {
    cel::TideGraphCtrl_t::SetMessageFunction(nullptr);
    cel::TideDialog_t::SetUseStationTime(false);
    win::GetTimeSettings().UseLocalTime().Set(m_local);
  }
  // Runs the dialog; the action sees it shown and then closes it.
  void Run(cel::TideDialog_t& dialog, const std::function<void(cel::TideDialog_t&)>& action) {
    // Has to be registered before DoModal, which does not return until the dialog is closed.
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      // The cast holds because the dialog shown is the one passed to Run. A failed ASSERT inside
      // an action returns from that lambda only, so the click below still ends the modal loop.
      action(static_cast<cel::TideDialog_t&>(d));
      vdwx::ClickButton(d, win::kIdOk);
    });
    dialog.DoModal();
  }

  // Declared before m_station, so the chart is destroyed after the station that was created from
  // it.
  mapkit::DenseChart_t m_dense;
  std::unique_ptr<mpl::TideCurrentStationIntf_t> m_station;
  bool m_local = true;
  const glo::Time_t kStart{2024, 6, 10, 12, 0, 0};
};

// The text expected in the height column, without its unit. The value is rounded to hundredths
// before printing: 1.234 becomes 123.4, then 123, and prints as "1.23".
std::wstring Height(double metres) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%.2f", std::round(metres * 100) / 100);
  return text;
}

// Compares each list row with a prediction made directly from the station, then pages the graph
// and checks that the dialog follows.
TEST_F(TideDialog, TitleColumnsAndTheDaysHighsAndLows) {
  cel::TideDialog_t dialog(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
  Run(dialog, [&](cel::TideDialog_t& d) {
    EXPECT_EQ(d.GetTitle(), "Tide Prediction");
    auto& title = vdwx::FindControl<wxStaticText>(d, cel::kIdcTideTitle);
    EXPECT_EQ(title.GetLabel(), "North Harbour");
    EXPECT_EQ(title.GetFont().GetNumericWeight(), 600);
    EXPECT_DOUBLE_EQ(title.GetFont().GetFractionalPointSize(), 5.0);
    afx::ListCtrl_t<int>& list = d.GetList();
    ASSERT_EQ(list.GetListColumnCount(), 3);
    // In the order of the columns: time, height and kind of event.
    const unsigned headings[] = {10318, 10319, 10320};
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(list.GetColumn(static_cast<unsigned>(c))->GetTitle().ToStdWstring(),
                win::ResourceString_t(headings[c], __FILE__, __LINE__).Get())
          << c;
    mpl::TideEvents_t events;
    mpl::TideSamples_t samples;
    // Same start and same single day as the dialog, so the rows must agree one for one and no
    // heights have to be written into the test.
    m_station->PredictTides(kStart, 1, 4, events, samples);
    // With no events the count would match an empty list and the loop would check nothing.
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(list.GetItemCount(), static_cast<int>(events.size()));
    // Follows the depth unit that SetUp selects, so the expected text is a number, a space and
    // this unit.
    const std::wstring unit = mat::GetUnitSettings().GetDepthConverter().GetSmallUnitName();
    for (std::size_t i = 0; i < events.size(); ++i) {
      const int row = static_cast<int>(i);
      EXPECT_EQ(list.GetItemText(row, 2), events[i].highWater ? L"High" : L"Low") << i;
      EXPECT_EQ(list.GetItemText(row, 1), Height(events[i].height) + L" " + unit) << i;
      EXPECT_EQ(list.GetItemText(row, 0),
                cel::FormatDateTime(false, events[i].time.GetTime(), glo::TimeSpan_t(0.0), false));
    }
    EXPECT_FALSE(afx::GetDlgItem(&d, cel::kIdcTideNotes)->IsEnabled()) << "a station without notes";
    EXPECT_TRUE(vdwx::FindControl<wxRadioButton>(d, cel::kIdcTideDay).GetValue());
    EXPECT_EQ(d.GetGraphCtrl().GetGraph().GetStats().GetDays(), 1);
    // A page right in the graph: its command 32777 moves the dialog's
    // start and list along.
    d.GetGraphCtrl().GetGraph().Shift(d.GetGraphCtrl().GetGraph().GetPageHours() * 3600.0);
    // The action runs without returning to the event loop, so events waiting from the shift are
    // delivered here, before the dialog is looked at.
    wxTheApp->ProcessPendingEvents();
    glo::Time_t next = kStart;
    // A page of the day view is one day: the start moves from 10 June 12:00 to 11 June 12:00.
    next += 86400.0;
    EXPECT_EQ(d.GetStart(), next);
    // Guards the call of front() below, which needs at least one event.
    ASSERT_GT(list.GetItemCount(), 0);
    EXPECT_FALSE(d.GetGraphCtrl().GetGraph().GetStats().GetEvents().front().time.GetTime() < next);
  });
  // Neither opening the dialog nor moving one day on may report a range problem.
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(TideDialog, AWheelTurnOverTheGraphMovesThePeriodByItsLines) {
  cel::TideDialog_t dialog(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
  Run(dialog, [&](cel::TideDialog_t& d) {
    cel::TideGraphCtrl_t& graph = d.GetGraphCtrl();
    const glo::Time_t before = graph.GetGraph().GetStats().GetStart();
    // One notch of the wheel: a rotation of -120 against a delta of 120, with three lines for each
    // notch.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetEventObject(&graph);
    // Hands the event straight to the graph's handlers, so the test depends on neither the mouse
    // position nor the focus.
    graph.ProcessWindowEvent(wheel);
    wxTheApp->ProcessPendingEvents();
    const double moved = graph.GetGraph().GetStats().GetStart().GetSeconds() - before.GetSeconds();
    const double line = graph.GetGraph().GetLineHours() * 3600.0;
    // A line of zero would make fmod return NaN and the last check meaningless.
    ASSERT_GT(line, 0);
    EXPECT_NE(moved, 0.0) << "the wheel scrolls the graph";
    // The move must be a whole number of lines. If a line were one hour, 10800 seconds would pass
    // and 5400 would leave a remainder of 1800.
    EXPECT_EQ(std::fmod(std::fabs(moved), line), 0.0) << moved;
  });
}

TEST_F(TideDialog, AWeekAtTheEndOfTheRangeMovesTheStartBack) {
  // Three days before the latest start of a day view.
  glo::Time_t start = cel::GetLatestStationStartTime(1, *m_station);
  // Valid for one day but not for seven: a week ends six days later than a day with the same
  // start, so this start is three days too late for it.
  start -= 3 * 86400.0;
  cel::TideDialog_t dialog(*m_station, start, 1, L"North Harbour", m_dense.Chart());
  Run(dialog, [&](cel::TideDialog_t& d) {
    // The day view opens without a message, so the one counted below comes from the change to a
    // week.
    EXPECT_TRUE(g_messages.empty());
    d.OnViewChanged(7);
    EXPECT_EQ(g_messages.size(), 1u) << "the range message";
    // The dialog takes the latest start that a week allows instead of refusing the view.
    EXPECT_EQ(d.GetStart(), cel::GetLatestStationStartTime(7, *m_station));
    EXPECT_EQ(d.GetGraphCtrl().GetGraph().GetStats().GetDays(), 7);
    // OnViewChanged is called directly here, so this also shows that the radio button is brought
    // into line.
    EXPECT_TRUE(vdwx::FindControl<wxRadioButton>(d, cel::kIdcTideWeek).GetValue());
  });
}

// Switching to the station's clock may change only how times are written, not the moment chosen.
// The choice must also outlive the dialog in which it was made.
TEST_F(TideDialog, StandardTimeKeepsTheInstantAndStaysForTheNextDialog) {
  const double offset = m_station->GetStandardTimeOffset();
  {
    // The inner block destroys this dialog before the next one is built, so the choice can reach
    // it only through the static state.
    cel::TideDialog_t dialog(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
    Run(dialog, [&](cel::TideDialog_t& d) {
      d.OnStationTime(true);
      EXPECT_EQ(d.GetStart(), kStart) << "the chosen moment";
      ASSERT_GT(d.GetList().GetItemCount(), 0);
      const mpl::TideEvent_t& first = d.GetGraphCtrl().GetGraph().GetStats().GetEvents().front();
      // The same event as in the graph, formatted with the station's offset instead of the user's.
      EXPECT_EQ(d.GetList().GetItemText(0, 0),
                cel::FormatDateTime(true, first.time.GetTime(), glo::TimeSpan_t(offset), false))
          << "in the station's clock";
      EXPECT_TRUE(vdwx::FindControl<wxCheckBox>(d, cel::kIdcTideStationTime).GetValue());
    });
  }
  // Still set after the first dialog is gone; TearDown clears it for the tests that follow.
  EXPECT_TRUE(cel::TideDialog_t::GetUseStationTime());
  cel::TideDialog_t next(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
  Run(next, [&](cel::TideDialog_t& d) {
    EXPECT_TRUE(vdwx::FindControl<wxCheckBox>(d, cel::kIdcTideStationTime).GetValue()) << "the run keeps it";
  });
}

TEST_F(TideDialog, ColumnWidthsStayForTheNextDialog) {
  // Filled inside the first dialog and compared after it has closed. If an ASSERT there fails,
  // height stays 0 and the check after the block fails as well.
  int widened = 0, height = 0, type = 0;
  {
    cel::TideDialog_t dialog(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
    Run(dialog, [&](cel::TideDialog_t& d) {
      afx::ListCtrl_t<int>& list = d.GetList();
      // The user widens the height column and then the dialog. GTK shows a
      // width set at its next frame, and the dialog keeps the widths shown
      // when its layout runs at the new size.
      widened = list.GetColumnWidth(1) + 37;
      list.SetColumnWidth(1, widened);
      // Handles events until the width is shown or the wait gives up; resizing earlier could make
      // the dialog keep the old width.
      ASSERT_TRUE(vdtest::PumpUntil([&] { return list.GetColumnWidth(1) == widened; })) << "the width never showed";
      const wxSize size = d.GetSize();
      const int listWidth = list.GetSize().GetWidth();
      d.SetSize(size.GetWidth() + 60, size.GetHeight());
      // The grown list is the sign that the layout has run at the new size, so the widths read
      // next are the ones the dialog keeps.
      ASSERT_TRUE(vdtest::PumpUntil([&] { return list.GetSize().GetWidth() > listWidth; }))
          << "the list never followed the dialog's edge";
      height = list.GetColumnWidth(1);
      type = list.GetColumnWidth(2);
    });
  }
  EXPECT_EQ(height, widened) << "the user's width through the dialog's layout";
  cel::TideDialog_t next(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
  Run(next, [&](cel::TideDialog_t& d) {
    afx::ListCtrl_t<int>& list = d.GetList();
    // The result is not checked, because the two comparisons below fail with the actual widths if
    // the wait ran out.
    vdtest::PumpUntil([&] { return list.GetColumnWidth(1) == height && list.GetColumnWidth(2) == type; });
    EXPECT_EQ(list.GetColumnWidth(1), height) << "the widened column";
    EXPECT_EQ(list.GetColumnWidth(2), type);
  });
}

TEST_F(TideDialog, NowAtTheCurrentStartChangesNothing) {
  // Started now: pressing Now within the same second changes nothing; one
  // second on it moves the start to the new now.
  // Each attempt starts as a second begins, so a slow build still has the
  // whole second.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A Time_t made without arguments holds the current second, so the loop below ends when the
    // clock moves on to the next one.
    const glo::Time_t started;
    while (glo::Time_t() == started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken just after the change of second, which leaves nearly a whole second for building and
    // showing the dialog.
    const glo::Time_t now;
    cel::TideDialog_t dialog(*m_station, now, 1, L"North Harbour", m_dense.Chart());
    bool same = false;
    Run(dialog, [&](cel::TideDialog_t& d) {
      const glo::Time_t before = d.GetStart();
      // The address is compared after OnNow together with the start, as a sign that the graph
      // still holds the same statistics.
      const cel::TideStats_t* stats = &d.GetGraphCtrl().GetGraph().GetStats();
      // When the second has already passed, Now would rightly move the start. Nothing is checked
      // then, same stays false and the loop tries again.
      if (glo::Time_t() == before) {
        d.OnNow();
        same = d.GetStart() == before && stats == &d.GetGraphCtrl().GetGraph().GetStats();
        EXPECT_TRUE(same) << "no new prediction";
      }
    });
    // One attempt that met the condition is enough.
    if (same) return;
  }
  // Under the sanitizers the dialog can take longer than a second to open:
  // what this checks needs a faster build.
  GTEST_SKIP() << "the dialog took more than a second to open in every attempt";
}

// The Notes button needs both a station with notes and a provider that can show them. The test
// takes the provider away first and then installs one that records the call.
TEST_F(TideDialog, NotesOpenTheParagraphDisplay) {
  mpl::ExtendedPointInfo_t record = m_dense.Chart().GetExtendedPointInfo(m_dense.Stations().at(0), 0x804);
  // This value has to come back as the text id that the display records.
  record.notesLabel = 21;
  const mpl::HarmonicTideStation_t noted(m_dense.Chart(), m_dense.Stations().at(0), record, L"Noted", 0);
  // The raw pointer is kept so that the recorded fields can be read once the provider has been
  // called.
  auto* display = new NotesDisplay_t;
  glo::SmartPtr_t<map::PropertiesDisplayProviderIntf_t>& provider = map::GetPropertiesDisplayProvider();
  // The provider is shared by the whole program, so the previous one is remembered and put back at
  // the end.
  const glo::SmartPtr_t<map::PropertiesDisplayProviderIntf_t> saved = provider;
  // An empty provider: the station has notes, yet the button must stay disabled.
  provider = glo::SmartPtr_t<map::PropertiesDisplayProviderIntf_t>();
  {
    cel::TideDialog_t without(noted, kStart, 1, L"Noted", m_dense.Chart());
    Run(without, [&](cel::TideDialog_t& d) {
      EXPECT_FALSE(afx::GetDlgItem(&d, cel::kIdcTideNotes)->IsEnabled()) << "no provider to show the notes";
    });
  }
  // Installed before the second dialog is built, so that this dialog finds a provider from the
  // start.
  provider = display;
  cel::TideDialog_t dialog(noted, kStart, 1, L"Noted", m_dense.Chart());
  Run(dialog, [&](cel::TideDialog_t& d) {
    EXPECT_TRUE(afx::GetDlgItem(&d, cel::kIdcTideNotes)->IsEnabled());
    d.OnNotes();
  });
  // The fields are read while the provider still holds the display; the old provider is restored
  // only afterwards.
  EXPECT_EQ(display->title, L"Tide Station Notes");
  EXPECT_EQ(display->textId, 21u);
  EXPECT_EQ(display->name, L"Noted");
  provider = saved;
}

TEST_F(TideDialog, ADayTheLibraryCannotPredictShowsAMessageAndEmptyViews) {
  // Built by a lambda called on the spot, so the altered record stays local and the station can be
  // const.
  const mpl::HarmonicTideStation_t failing = [&] {
    mpl::ExtendedPointInfo_t record = m_dense.Chart().GetExtendedPointInfo(m_dense.Stations().at(0), 0x804);
    // Points an otherwise normal station record at the example data whose prediction fails.
    record.station.info = static_cast<std::int32_t>(mapkit::ExampleStations().failingInfo);
    return mpl::HarmonicTideStation_t(m_dense.Chart(), m_dense.Stations().at(0), record, L"Failing", 0);
  }();
  cel::TideDialog_t dialog(failing, kStart, 1, L"Failing", m_dense.Chart());
  Run(dialog, [&](cel::TideDialog_t& d) {
    // List and graph must both be empty, so neither shows values when the prediction has failed.
    EXPECT_EQ(d.GetList().GetItemCount(), 0);
    EXPECT_FALSE(d.GetGraphCtrl().GetGraph().HasData());
  });
  // Guards back(), which needs at least one message.
  ASSERT_FALSE(g_messages.empty());
  // Only the last message is compared, so the test does not depend on how many were sent.
  EXPECT_EQ(g_messages.back(), L"The tides of this station cannot be predicted for the period shown.");
}

// Builds the dialog twice, first from the code's own layout and then from a language pack made
// here, and compares the rectangles control by control.
TEST_F(TideDialog, ALanguagePacksTemplatePlacesTheControlsAsTheCodeDoes) {
  const int ids[] = {cel::kIdcTideTitle, cel::kIdcTideList, cel::kIdcTideNow, cel::kIdcTideDate,
                     cel::kIdcTideTime, cel::kIdcTideViewBy, cel::kIdcTideDay, cel::kIdcTideWeek,
                     cel::kIdcTideStationTime, win::kIdOk, cel::kIdcTideNotes, cel::kIdcTideGraph};
  std::vector<wxRect> built;
  {
    cel::TideDialog_t dialog(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
    // The dialog is not shown in either case, so both sets of rectangles are taken in the same
    // state, right after construction.
    for (int id : ids) built.push_back(dialog.FindWindow(id)->GetRect());
  }
  // The pack uses the project's own template with one label changed, so differing positions point
  // at the template or the way it is loaded.
  std::string translated = vdtest::ReadFileBytes(vdtest::SourcePath(VD_DIALOGS_DIR "/10324.xrc"));
  const std::string close = "<label>Close</label>";
  // Without the label, replace would get npos as its position and throw.
  ASSERT_NE(translated.find(close), std::string::npos);
  translated.replace(translated.find(close), close.size(), "<label>Schliessen</label>");
  const auto folder = vdtest::MakeTempDir("tidepack");
  // The pack is a zip archive under a .dll name, holding a version text, the translated strings
  // and the template. String 10337 is the dialog title checked at the end.
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "10337\tGezeitenvorhersage\n"},
                                       {"dialogs/10324.xrc", translated}});
  // Has to be set before the dialog is constructed, since the constructor chooses between template
  // and built-in layout.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  // Resets the module however the test ends, also when an ASSERT returns early. Being declared
  // before the dialog, it runs after the dialog has been destroyed.
  struct Restore_t {
    ~Restore_t() { win::SetResourceModule(nullptr); }
  } restore;
  cel::TideDialog_t dialog(*m_station, kStart, 1, L"North Harbour", m_dense.Chart());
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    wxWindow* control = dialog.FindWindow(ids[i]);
    ASSERT_NE(control, nullptr) << ids[i];
    // GetRect is relative to the control's parent. For a control on the template's panel the
    // panel's position is added, which gives coordinates in the dialog as in the first run.
    wxRect r = control->GetRect();
    // The pack's controls lie on the template's panel at the dialog's origin.
    if (control->GetParent() != &dialog) r.Offset(control->GetParent()->GetPosition());
    EXPECT_EQ(r, built[i]) << ids[i];
  }
  EXPECT_NE(dynamic_cast<cel::TideGraphCtrl_t*>(dialog.FindWindow(cel::kIdcTideGraph)), nullptr)
      << "the graph in the place of the template's custom control";
  // The label comes from the template and the title below from the string table, so both parts of
  // the pack are seen to be in use.
  EXPECT_EQ(dialog.FindWindow(win::kIdOk)->GetLabel(), "Schliessen");
  EXPECT_EQ(dialog.GetTitle(), "Gezeitenvorhersage");
}

}  // namespace
