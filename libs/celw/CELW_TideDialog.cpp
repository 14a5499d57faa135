/*
 * Runs the tide dialog around one period, kept as a start time and a length of 1 or 7 days. The
 * controls come from a template or a fixed layout, and the handlers for date, view and clock
 * change that state, clamp the start to the station's range, update the pickers and predict again.
 * The graph does the predicting and the list is filled from the graph's events, so the two agree.
 * These handlers need OnInitDialog to have run. The standard-time choice and the column widths are
 * shared by the dialogs of a run.
 */
#include "celw/CELW_TideDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dateevt.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_SizeGrip.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_TideStats.h"
#include "celw/CELW_TideGraphCtrl.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureProperties.h"
#include "map/features/MAP_PropertiesDisplay.h"
#include "map/features/MAP_PropertyRecords.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_TideStations.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_ResourceString.h"

namespace cel {

namespace {

constexpr unsigned kIdsDateHeading = 10318, kIdsHeightHeading = 10319, kIdsTypeHeading = 10320, kIdsHigh = 10321,
                   kIdsLow = 10322, kIdsNotesTitle = 10323, kIdsCannotPredict = 10336;
constexpr char kSource[] = "CEL_TideDialog";

// The standard-time choice of the run, not stored.
bool g_useStationTime = false;

std::wstring Text(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// The cast checks the control's class at run time: a control of another class under this id gives
// null and fails the assert instead of being used as a T.
template <class T>
T& Item(wxWindow* dialog, int id) {
  wxWindow* w = afx::GetDlgItem(dialog, id);
  T* item = dynamic_cast<T*>(w);
  glo::Assert(item != nullptr, kSource, __LINE__);
  return *item;
}

}  // namespace

// Both functions touch the run's flag alone. A dialog already open keeps its checkbox and offset
// policy as they were; OnStationTime changes those together with the flag.
bool TideDialog_t::GetUseStationTime() { return g_useStationTime; }
void TideDialog_t::SetUseStationTime(bool on) { g_useStationTime = on; }

// The class declares m_utcPolicy before m_dateTime, so the policy exists when its raw pointer is
// passed on and is destroyed after m_dateTime. Keep that order.
TideDialog_t::TideDialog_t(const mpl::TideCurrentStationIntf_t& station, const glo::Time_t& start, int days,
                           const std::wstring& name, mpl::Map_t& map, wxWindow* parent)
    : afx::Dialog_t(kIddTideDialog, win::GetSettingsKey(), L"TideDialog", parent, wxString(Text(kIdsTideDialogCaption)),
                    wxCAPTION | wxRESIZE_BORDER),
      m_station(station), m_start(start), m_days(days), m_name(name), m_map(map),
      m_utcPolicy(std::make_unique<TideUserUtcOffset_t>(station, g_useStationTime)),
      m_dateTime(std::make_unique<afx::DateTimeCtrl_t>(m_utcPolicy.get())) {
  BuildControls();
  // Escape does what Close does. No button is the affirmative one, as the dialog has nothing to
  // accept or cancel.
  SetEscapeId(win::kIdOk);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SavePlacement();
    EndModal(win::kIdOk);
  }, win::kIdOk);
  // EndModal may be called only while the dialog runs modally, hence the check.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (IsModal()) EndModal(win::kIdOk);
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNow(); }, kIdcTideNow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNotes(); }, kIdcTideNotes);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnViewChanged(1); }, kIdcTideDay);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnViewChanged(7); }, kIdcTideWeek);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { OnStationTime(e.IsChecked()); }, kIdcTideStationTime);
  Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { OnDateTimeChanged(true); }, kIdcTideDate);
  Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnDateTimeChanged(false); }, kIdcTideTime);
  // The graph posts this command after it has moved the period itself, so the handler reads the
  // period from the graph.
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPeriodChanged(); }, kTideGraphPeriodCommand);
  // Bound after the base's handler, so it runs first: the anchors, a new
  // prediction for the graph's width, the columns and the grip.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // Before OnInitDialog there is no list to lay out, so the event goes on to the base's handler.
    // Later the event is not skipped, and Layout calls the base's layout itself.
    if (!m_initialized) {
      event.Skip();
      return;
    }
    const wxSize client = GetClientSize();
    Layout(afx::Size_t{client.GetWidth(), client.GetHeight()});
  });
}

TideDialog_t::~TideDialog_t() = default;

// A language pack's template when it has one, else the English layout, in
// dialog units. The graph is the template's custom control: it takes the
// place of the template's item.
void TideDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kIddTideDialog) != nullptr) {
    // A template without one of the controls fails here, naming it.
    for (int id : {int(kIdcTideTitle), int(kIdcTideList), int(kIdcTideNow), int(kIdcTideDate), int(kIdcTideTime),
                   int(kIdcTideViewBy), int(kIdcTideDay), int(kIdcTideWeek), int(kIdcTideStationTime),
                   int(win::kIdOk), int(kIdcTideNotes)})
      afx::GetDlgItem(this, id);
    // The toolkit makes a custom control of a template a container named
    // after the item.
    wxWindow* item = wxWindow::FindWindowByName(wxString::Format("%d_container", int(kIdcTideGraph)), this);
    glo::Assert(item != nullptr, kSource, __LINE__);
    // The parent and the place are read before Destroy, since the item cannot be used after it.
    wxWindow* parent = item->GetParent();
    const wxRect place = item->GetRect();
    item->Destroy();
    m_graph = new TideGraphCtrl_t(parent, kIdcTideGraph, place.GetPosition(), place.GetSize());
    return;
  }
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 418, 262}));
  // Each rectangle is x, y, width and height in dialog units. The graph ends at 6 + 406 = 412 of
  // 418 across and at 76 + 177 = 253 of 262 down, which leaves margins of 6 and 9.
  const afx::DlgRect_t title{6, 2, 211, 10}, list{6, 13, 211, 58}, now{222, 13, 82, 15}, date{222, 33, 82, 15},
      time{222, 55, 82, 15}, viewBy{311, 13, 43, 37}, day{318, 23, 34, 11}, week{318, 35, 34, 10},
      station{311, 54, 75, 16}, close{362, 7, 50, 14}, notes{362, 25, 50, 14}, graph{6, 76, 406, 177};
  // OnInitDialog replaces this text with the station's name. The style keeps the label at its
  // laid-out size when the text changes.
  new wxStaticText(this, kIdcTideTitle, "@ph@", at(title), size(title), wxST_NO_AUTORESIZE);
  // A plain window that holds the place and the id; OnInitDialog passes the id to the list's
  // Initialize.
  new wxWindow(this, kIdcTideList, at(list), size(list));
  new wxButton(this, kIdcTideNow, "&Now", at(now), size(now));
  new wxDatePickerCtrl(this, kIdcTideDate, wxDefaultDateTime, at(date), size(date), wxDP_DROPDOWN);
  // Without wxTE_PROCESS_ENTER the field sends no wxEVT_TEXT_ENTER, and a typed time would not
  // reach OnDateTimeChanged.
  new wxTextCtrl(this, kIdcTideTime, wxString(), at(time), size(time), wxTE_PROCESS_ENTER);
  new wxStaticBox(this, kIdcTideViewBy, "View by", at(viewBy), size(viewBy));
  // wxRB_GROUP starts a group that the Week button, made next, joins, so choosing one clears the
  // other.
  new wxRadioButton(this, kIdcTideDay, "&Day", at(day), size(day), wxRB_GROUP);
  new wxRadioButton(this, kIdcTideWeek, "&Week", at(week), size(week));
  new wxCheckBox(this, kIdcTideStationTime, "Use &Standard Time at Station", at(station), size(station));
  auto* closeButton = new wxButton(this, win::kIdOk, "Close", at(close), size(close));
  new wxButton(this, kIdcTideNotes, "Notes...", at(notes), size(notes));
  m_graph = new TideGraphCtrl_t(this, kIdcTideGraph, at(graph), size(graph));
  closeButton->SetDefault();
}

// Station time wins over the user's setting: with it on, the result is false even when the
// settings ask for local time.
bool TideDialog_t::PickersUseLocalTime() const {
  return !g_useStationTime && win::GetTimeSettings().UseLocalTime().Get();
}

glo::Time_t TideDialog_t::Earliest() const { return GetEarliestStationTime(m_station); }
// The latest start depends on m_days, so a change of view needs a new clamp and a new picker
// range.
glo::Time_t TideDialog_t::Latest() const { return GetLatestStationStartTime(m_days, m_station); }

void TideDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  // Set before the first Recompute below, which asserts it. From here on, size events lead to a
  // full layout as well.
  m_initialized = true;
  m_list = new afx::ListCtrl_t<int>();
  m_list->Initialize(this, kIdcTideList, nullptr, afx::kListExFullRowSelect);
  m_dateTime->Initialize(this, kIdcTideDate, kIdcTideTime, PickersUseLocalTime(), Earliest(), Latest(), m_start);
  if (m_grip == nullptr) {
    m_grip = new afx::SizeGrip_t;
    m_grip->Create(this);
  }
  AddControl(kIdcTideList, 2, 0);
  for (int id : {int(win::kIdOk), int(kIdcTideNow), int(kIdcTideDay), int(kIdcTideWeek), int(kIdcTideViewBy),
                 int(kIdcTideDate), int(kIdcTideTime), int(kIdcTideStationTime), int(kIdcTideNotes)})
    AddControl(id, 1, 0);
  AddControl(kIdcTideTitle, 0, 0);
  AddControl(kIdcTideGraph, 2, 2);
  Item<wxCheckBox>(this, kIdcTideStationTime).SetValue(g_useStationTime);
  SaveInitialSize();
  static const unsigned headings[3] = {kIdsDateHeading, kIdsHeightHeading, kIdsTypeHeading};
  // The width of 60 is provisional; SizeColumns sets the real widths at the end, once there are
  // rows to measure.
  for (int c = 0; c < 3; ++c) m_list->AppendListColumn(c, Text(headings[c]), afx::kColumnLeft, 60, 0);
  RestorePlacement();
  // The caller's start may lie outside the station's range, so it is clamped before the pickers
  // and the first prediction use it.
  ClampStart();
  SetPickerTime();
  glo::Assert(m_days == 1 || m_days == 7, kSource, 376);
  // Setting the value from code sends no radio button event, so OnViewChanged does not run here.
  Item<wxRadioButton>(this, m_days == 1 ? kIdcTideDay : kIdcTideWeek).SetValue(true);
  wxStaticText& title = Item<wxStaticText>(this, kIdcTideTitle);
  wxFont font = title.GetFont();
  font.SetFractionalPointSize(kTitlePoints);
  font.SetNumericWeight(kTitleWeight);
  title.SetFont(font);
  // SetLabelText shows an ampersand in a station's name as it is, where SetLabel would take it as
  // a mnemonic mark.
  title.SetLabelText(wxString(m_name));
  // Notes show through the properties display: without one, or without a
  // notes label, the button is no use.
  afx::GetDlgItem(this, kIdcTideNotes)
      ->Enable(m_station.GetNotesLabel().IsSet() && !map::GetPropertiesDisplayProvider().IsNull());
  // The order matters: SizeColumns measures the contents of the rows that Recompute puts in the
  // list.
  Recompute();
  SizeColumns();
  m_graph->SetFocus();
}

// Both limits are allowed starts, so a start equal to one of them passes without a message.
// Outside, the graph is given the limits before it shows the range message, and the start moves to
// the nearer limit. The pickers and the prediction are left to the caller.
void TideDialog_t::ClampStart() {
  const glo::Time_t earliest = Earliest(), latest = Latest();
  if (!(m_start < earliest) && !(latest < m_start)) return;
  m_graph->GetGraph().SetRange(earliest, latest, m_utcPolicy->GetUtcOffset(m_start), g_useStationTime);
  m_graph->GetGraph().ShowRangeMessage();
  m_start = latest < m_start ? latest : earliest;
}

void TideDialog_t::SetPickerTime() { m_dateTime->SetTime(PickersUseLocalTime(), m_start); }

void TideDialog_t::SetPickerRange() { m_dateTime->SetRange(PickersUseLocalTime(), Earliest(), Latest()); }

// Gives the period to the graph and then fills the list from it. The graph gets a single UTC
// offset, the one in force at the start. Clamp m_start before calling this.
void TideDialog_t::Recompute() {
  glo::Assert(m_initialized, kSource, 507);
  try {
    m_graph->SetData(&m_station, m_start, Earliest(), Latest(), m_days, m_utcPolicy->GetUtcOffset(m_start),
                     g_useStationTime);
  } catch (const mpl::StationError_t&) {
    // A day the library cannot predict: the graph and the list stay empty.
    m_list->DeleteAllItems();
    m_graph->ShowMessage(Text(kIdsCannotPredict));
    return;
  }
  FillList();
}

void TideDialog_t::FillList() {
  glo::Assert(m_initialized, kSource, 221);
  m_list->DeleteAllItems();
  if (!m_graph->GetGraph().HasData()) return;
  const mat::UnitConverterIntf_t& depth = mat::GetUnitSettings().GetDepthConverter();
  const std::wstring unit = depth.GetSmallUnitName();
  for (const mpl::TideEvent_t& e : m_graph->GetGraph().GetStats().GetEvents()) {
    // Each row asks for the offset at its own event, so when the offset changes within a week, the
    // rows after the change show the new one.
    const glo::Time_t t = e.time.GetTime();
    const int row = m_list->InsertItem(m_list->GetItemCount(),
                                       FormatDateTime(g_useStationTime, t, m_utcPolicy->GetUtcOffset(t), false),
                                       m_list->GetItemCount());
    wchar_t height[64];
    // Rounding first sends halves away from zero: 0.125 becomes 12.5, then 13, then 0.13, where
    // the format alone could print 0.12.
    std::swprintf(height, 64, L"%.2f", std::round(depth.BaseToSmall(e.height) * 100.0) / 100.0);
    m_list->SetItemText(row, 1, std::wstring(height) + L" " + unit);
    m_list->SetItemText(row, 2, Text(e.highWater ? kIdsHigh : kIdsLow));
  }
}

int* TideDialog_t::ColumnWidths() {
  // One table for the run: the first dialog measures the columns, and the
  // widths the user drags stay for the dialogs after it.
  static int widths[3] = {-1, -1, -1};
  return widths;
}

// A width of -1 has not been measured in this run, so it is taken from the heading or the
// contents, whichever is wider, plus 20. A later dialog finds widths in the table and applies them
// on its first call; it must not read the list yet, whose columns still have the provisional 60.
// After that, the list's widths are read back to keep what the user dragged.
void TideDialog_t::SizeColumns() {
  if (!m_initialized || m_list == nullptr) return;
  int* widths = ColumnWidths();
  m_list->SetRedraw(false);
  for (int c = 0; c < 3; ++c) {
    if (widths[c] == -1) {
      widths[c] = std::max(m_list->MeasureHeadingWidth(c) + 20, m_list->MeasureContentsWidth(c) + 20);
      m_list->SetColumnWidth(c, widths[c]);
    } else if (m_columnsShown) {
      widths[c] = m_list->GetColumnWidth(c);
    }
  }
  m_columnsShown = true;
  // The first column takes what the other two leave, but not less than its heading plus 20. With
  // 300 across and widths of 70 and 60 it gets 170; with 180 across only 50 is left, and a heading
  // of 50 makes it 70.
  const int rest = m_list->GetClientSize().GetWidth() - widths[1] - widths[2];
  widths[0] = std::max(rest, m_list->MeasureHeadingWidth(0) + 20);
  for (int c = 0; c < 3; ++c) m_list->SetColumnWidth(c, widths[c]);
  m_list->SetRedraw(true);
}

// The base moves the controls first, so that Recompute finds the graph at its new size and
// SizeColumns the list at its new width.
void TideDialog_t::Layout(const afx::Size_t& newClientSize) {
  if (!m_initialized) return;
  afx::ResizableWndBase_t::Layout(newClientSize);
  Recompute();
  SizeColumns();
  if (m_grip != nullptr) m_grip->Reposition();
  Update();
}

void TideDialog_t::OnDateTimeChanged(bool typedDate) {
  glo::Assert(m_initialized, kSource, 272);
  const glo::Time_t before = m_start;
  m_start = m_dateTime->GetTime();
  const glo::Time_t shown = m_start;
  ClampStart();
  // The date field reports each keystroke that leaves a date it can read:
  // written again under the typing, its caret went to the front and the
  // rest of the date landed there ("4/24/2" read as 2002 became "04/24/02",
  // and the 7 after it "704/24/02"). It shows what was typed already; only a
  // start moved into the range is written back.
  if (!typedDate || TimesDiffer(shown, m_start)) SetPickerTime();
  // The comparison is with the start before the edit, so an edit that ends at the same time costs
  // no new prediction.
  if (TimesDiffer(before, m_start)) Recompute();
}

void TideDialog_t::OnPeriodChanged() {
  glo::Assert(m_initialized, kSource, 286);
  if (!m_graph->GetGraph().HasData()) return;
  m_start = m_graph->GetGraph().GetStats().GetStart();
  // Taken after the assignment above on purpose: it is the graph's start, not the dialog's former
  // one. The graph already shows that period, so a new prediction is needed only when the clamp
  // moves it.
  const glo::Time_t before = m_start;
  ClampStart();
  if (TimesDiffer(before, m_start)) Recompute();
  SetPickerTime();
  FillList();
}

void TideDialog_t::OnViewChanged(int days) {
  glo::Assert(days == 1 || days == 7, kSource, 470);
  if (days != m_days) {
    // Set before the clamp and the picker range, since both use Latest, which reads m_days.
    m_days = days;
    Item<wxRadioButton>(this, days == 1 ? kIdcTideDay : kIdcTideWeek).SetValue(true);
    ClampStart();
    SetPickerTime();
    Recompute();
    SetPickerRange();
  }
  SizeColumns();
}

void TideDialog_t::OnNow() {
  glo::Assert(m_initialized, kSource, 426);
  // A default-constructed time serves as the current moment. If it lies outside the station's
  // range, the clamp moves the start to a limit.
  const glo::Time_t now;
  if (!TimesDiffer(now, m_start)) return;
  m_start = now;
  ClampStart();
  SetPickerTime();
  Recompute();
}

void TideDialog_t::OnStationTime(bool on) {
  if (on == g_useStationTime) return;
  // The moment the pickers show, read with the old clock.
  m_start = m_dateTime->GetTime();
  // The flag and the policy must change together: the flag decides how the pickers read and write,
  // the policy gives the offsets for the graph and the list.
  g_useStationTime = on;
  m_utcPolicy->SetUseStationTime(on);
  Item<wxCheckBox>(this, kIdcTideStationTime).SetValue(on);
  ClampStart();
  m_dateTime->SetTimeFormat(m_start);
  SetPickerRange();
  SetPickerTime();
  Recompute();
}

void TideDialog_t::OnNotes() {
  glo::Assert(m_station.GetNotesLabel().IsSet(), kSource, 490);
  const std::wstring title = Text(kIdsNotesTitle);
  // Looked up on each click, because the provider may have changed since OnInitDialog enabled the
  // button.
  glo::SmartPtr_t<map::PropertiesDisplayProviderIntf_t>& provider = map::GetPropertiesDisplayProvider();
  // Without a provider the button is no use.
  if (!provider) {
    afx::GetDlgItem(this, kIdcTideNotes)->Enable(false);
    return;
  }
  map::MapPropertyReads_t reads(m_map);
  provider->DisplayTideStationNotes(m_name, -1, m_station.GetNotesLabel().Get(), reads,
                                    glo::Optional_t<std::wstring>(title));
}

}  // namespace cel
