/*
 * Keeps one chosen instant, m_time, and redraws everything the dialog shows from it. The
 * constructor creates the controls and connects the events, and OnInitDialog later binds the
 * member wrappers to those controls and fills them for the first time. After that OnNow and
 * OnDateTimeChange replace m_time, write it back to the pickers and call UpdateInfo, which reads
 * it. The instant is clamped to the calendar's range before it is stored, so the rest of the code
 * needs no range check.
 */
#include "celw/CEL_CelestialInfoDialog.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "afx/AFX_DialogTemplate.h"
#include "celw/CEL_MoonPhasesCtrl.h"
#include "celw/CEL_SkyViewCtrl.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_ResourceString.h"

namespace cel {

namespace {

// Shown in place of a rise or set time that has no value.
constexpr unsigned kTextNone = 10344;

// The setting is read at each call, so a change to it counts the next time the pickers are filled.
bool UseComputerTimeZone() { return win::GetTimeSettings().UseLocalTime().Get(); }

// A custom control in place of the template's placeholder: the toolkit
// makes an "unknown" object a panel named "<id>_container".
template <class Control>
void ReplacePlaceholder(wxWindow* dialog, int id) {
  // For id 10302 this looks for a window named "10302_container"; when there is none, the control
  // that carries the id itself is taken.
  wxWindow* placeholder = dialog->FindWindow(wxString::Format("%d_container", id));
  if (placeholder == nullptr) placeholder = afx::GetDlgItem(dialog, id);
  // A control that already has the wanted type stays as it is, so a second call does nothing.
  if (dynamic_cast<Control*>(placeholder) != nullptr) return;
  wxWindow* parent = placeholder->GetParent();
  // Parent and rectangle are taken before Destroy, after which the placeholder must not be
  // touched.
  const wxRect rect = placeholder->GetRect();
  placeholder->Destroy();
  // The parent owns the new control, and the reused id lets OnInitDialog find it like any other.
  new Control(parent, id, rect.GetPosition(), rect.GetSize());
}

}  // namespace

// m_dateTime keeps a pointer to m_utcOffset, so m_utcOffset has to stay declared before it in the
// class.
CelestialInfoDialog_t::CelestialInfoDialog_t(const geo::Position_t& position, const glo::Time_t& time,
                                             wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Celestial Information", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_position(position),
      m_time(ClampToCalendarRange(time)),
      m_dateTime(&m_utcOffset) {
  BuildControls();
  // Escape acts as Close, and with no affirmative id no button is handled as an OK.
  SetEscapeId(kIdClose);
  SetAffirmativeId(wxID_NONE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNow(); }, kIdNow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdClose); }, kIdClose);
  // EndModal is valid only while the modal loop runs, hence the test.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (IsModal()) EndModal(kIdClose);
  });
  Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { OnDateTimeChange(); }, kIdDate);
  Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnDateTimeChange(); }, kIdTime);
}

// wxWidgets destroys the child windows in the base class's destructor, when the members
// OnDateTimeChange works with are already gone. Unbind needs the same event, method and object
// that OnInitDialog passed to Bind.
CelestialInfoDialog_t::~CelestialInfoDialog_t() {
  // The field loses the focus while the dialog goes: nothing is left to update.
  if (wxWindow* time = FindWindow(kIdTime); time != nullptr) {
    time->Unbind(wxEVT_KILL_FOCUS, &CelestialInfoDialog_t::OnTimeKillFocus, this);
  }
}

void CelestialInfoDialog_t::OnTimeKillFocus(wxFocusEvent& event) {
  // Skip lets the native text control do its own work on losing the focus.
  event.Skip();
  OnDateTimeChange();
}

// A language pack's template when it has one, else the English layout, in
// dialog units.
void CelestialInfoDialog_t::BuildControls() {
  // With a pack the template supplies the layout, and the code below for the built-in one is not
  // reached.
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    // The template names the two pictures as placeholders.
    ReplacePlaceholder<MoonPhasesCtrl_t>(this, kIdMoonPhases);
    ReplacePlaceholder<SunMoonViewCtrl_t>(this, kIdSunMoonView);
    for (int id : {kIdClose, kIdNow, kIdPhaseText, kIdDate, kIdTime, kIdSunrise, kIdSunset, kIdMoonrise, kIdMoonset})
      afx::GetDlgItem(this, id);
    return;
  }
  auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
  auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
  SetClientSize(size({0, 0, 250, 167}));
  // The parent window owns its children, so the results of new are not kept.
  auto box = [&](const char* text, const afx::DlgRect_t& r) { new wxStaticBox(this, wxID_ANY, text, at(r), size(r)); };
  auto label = [&](int id, const char* text, const afx::DlgRect_t& r, long style = 0) {
    new wxStaticText(this, id, text, at(r), size(r), wxST_NO_AUTORESIZE | style);
  };
  box("Sun:", {2, 3, 150, 27});
  label(wxID_ANY, "Rise:", {7, 11, 68, 8});
  label(wxID_ANY, "Set:", {79, 11, 68, 8});
  // The "Static" texts are replaced by UpdateInfo at the end of OnInitDialog.
  label(kIdSunrise, "Static", {7, 19, 68, 8});
  label(kIdSunset, "Static", {79, 19, 68, 8});
  box("Moon:", {2, 30, 150, 27});
  label(wxID_ANY, "Rise:", {7, 38, 68, 8});
  label(wxID_ANY, "Set:", {79, 38, 68, 8});
  label(kIdMoonrise, "Static", {7, 46, 68, 8});
  label(kIdMoonset, "Static", {79, 46, 68, 8});
  const afx::DlgRect_t view{33, 60, 88, 82}, moon{167, 12, 67, 62};
  new SunMoonViewCtrl_t(this, kIdSunMoonView, at(view), size(view));
  box("Moon Phase", {154, 3, 94, 88});
  new MoonPhasesCtrl_t(this, kIdMoonPhases, at(moon), size(moon));
  label(kIdPhaseText, "Static", {162, 77, 79, 10}, wxALIGN_CENTRE_HORIZONTAL);
  const afx::DlgRect_t date{162, 99, 79, 15}, time{162, 117, 79, 15};
  new wxDatePickerCtrl(this, kIdDate, wxDefaultDateTime, at(date), size(date), wxDP_DEFAULT | wxDP_SHOWCENTURY);
  // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and Enter would not apply
  // the typed time.
  new wxTextCtrl(this, kIdTime, "", at(time), size(time), wxTE_PROCESS_ENTER | wxTE_RIGHT);
  // Two buttons of 50 units with a gap of 2, centred in the width of 250: 74 units are free left
  // of Now, and 126 + 50 = 176 leaves 74 right of Close.
  const afx::DlgRect_t now{74, 150, 50, 14}, close{126, 150, 50, 14};
  new wxButton(this, kIdNow, "Now", at(now), size(now));
  auto* closeButton = new wxButton(this, kIdClose, "Close", at(close), size(close));
  closeButton->SetDefault();
}

void CelestialInfoDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  // The event comes again when the same dialog is shown again; then the controls are already
  // bound, and only the pickers are set to m_time. This also keeps the focus handler from being
  // bound twice.
  if (!m_moonPhases.IsBound()) {
    m_moonPhases.Initialize(this, kIdMoonPhases);
    m_dateTime.Initialize(this, kIdDate, kIdTime, UseComputerTimeZone(), GetEarliestCalendarTime(),
                          GetLatestCalendarTime(), m_time);
    m_sunMoonView.Initialize(this, kIdSunMoonView);
    m_phaseText.Initialize(this, kIdPhaseText);
    m_sunriseText.Initialize(this, kIdSunrise);
    m_sunsetText.Initialize(this, kIdSunset);
    m_moonriseText.Initialize(this, kIdMoonrise);
    m_moonsetText.Initialize(this, kIdMoonset);
    // The time field's edit counts when it is left, as a picker's would.
    afx::GetDlgItem(this, kIdTime)->Bind(wxEVT_KILL_FOCUS, &CelestialInfoDialog_t::OnTimeKillFocus, this);
  } else {
    m_dateTime.SetTime(UseComputerTimeZone(), m_time);
  }
  // Has to come last, because UpdateInfo uses every bound control.
  UpdateInfo();
}

// Usable only after OnInitDialog has bound the control; the same holds for GetSunMoonView.
MoonPhasesCtrl_t& CelestialInfoDialog_t::GetMoonPhases() const {
  glo::Assert(m_moonPhases.IsBound(), __FILE__, __LINE__);
  return *m_moonPhases.Get();
}

SunMoonViewCtrl_t& CelestialInfoDialog_t::GetSunMoonView() const {
  glo::Assert(m_sunMoonView.IsBound(), __FILE__, __LINE__);
  return *m_sunMoonView.Get();
}

void CelestialInfoDialog_t::OnNow() {
  const glo::Time_t now = ClampToCalendarRange(GetCurrentTime());
  // Pressing Now at the instant already shown costs no new computation.
  if (!TimesDiffer(now, m_time)) return;
  m_time = now;
  m_dateTime.SetTime(UseComputerTimeZone(), m_time);
  UpdateInfo();
}

void CelestialInfoDialog_t::OnDateTimeChange() {
  // A change event that arrives before OnInitDialog has no bound controls to work with.
  if (!m_moonPhases.IsBound()) return;
  const glo::Time_t old = m_time;
  // A time field that holds no time keeps the chosen instant.
  std::tm clock{};
  // The parsed clock is only a test of the text; the instant itself comes from m_dateTime. If the
  // date is changed while the time text does not parse, m_time stays and the next step sets the
  // date back too.
  const auto* timeField = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdTime));
  if (timeField != nullptr &&
      afx::ParseTimePicture(m_dateTime.GetTimePicture(), timeField->GetValue().ToStdWstring(), clock)) {
    m_time = ClampToCalendarRange(m_dateTime.GetTime());
  }
  // Done even when nothing changed, so a clamped or rejected entry does not stay in the pickers.
  m_dateTime.SetTime(UseComputerTimeZone(), m_time);
  // Leaving the time field also ends up here, often without an edit, so the recomputation depends
  // on a real difference.
  if (TimesDiffer(m_time, old)) UpdateInfo();
}

void CelestialInfoDialog_t::UpdateInfo() {
  ComputeRiseAndSet(m_position, m_time, m_riseAndSet);
  m_moonPhases->SetPositionAndTime(m_position, m_time);
  m_sunMoonView->SetPositionAndTime(m_position, m_time);
  // The sentence comes from the moon control's model, so that control must have been given the new
  // time first.
  m_phaseText->SetLabelText(m_moonPhases->GetPhaseText());
  const std::wstring none = win::ResourceString_t(kTextNone, __FILE__, __LINE__).Get();
  const std::pair<const glo::Optional_t<glo::Time_t>*, wxStaticText*> texts[] = {
      {&m_riseAndSet.sunrise, m_sunriseText.Get()},
      {&m_riseAndSet.sunset, m_sunsetText.Get()},
      {&m_riseAndSet.moonrise, m_moonriseText.Get()},
      {&m_riseAndSet.moonset, m_moonsetText.Get()},
  };
  for (const auto& [result, text] : texts) {
    // A result can be unset, as on a day when the moon does not rise.
    text->SetLabelText(result->IsSet() ? FormatUserTimeOfDay(result->Get()) : none);
  }
}

}  // namespace cel
