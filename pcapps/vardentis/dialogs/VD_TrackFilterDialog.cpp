/*
 * Shows the filter settings in a dialog, checks what the user enters and turns the accepted
 * settings into a filter object. The constructor takes the stored settings, OnInitDialog copies
 * them to the controls through DoDataExchange(false), and OK copies them back through
 * DoDataExchange(true), which closes the dialog only if every field passes. MakeFilter works from
 * the members, not the controls, so edits count only after an accepted OK. Distances are held in
 * the converter's base unit and shown in its small unit.
 */
#include "dialogs/VD_TrackFilterDialog.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cmath>
#include <cwctype>
#include <limits>
#include <utility>

#include "afx/AFX_Controls.h"
#include "afx/AFX_DialogTemplate.h"
#include "afx/AFX_WindowUtils.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_Units.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kFilterDialogSource = "TrackFilterDialog";
constexpr unsigned kMaximumSeconds = 3600;
constexpr double kMaximumDistanceMetres = 50000.0;
// The slider's labels put fewer points at the low end and more points at the high end.
constexpr int kLowestLevel = -2;
constexpr int kHighestLevel = 2;

using Fdlg = TrackFilterDialog_t;
// The method buttons in the order of their numbers.
constexpr int kMethodButtons[] = {Fdlg::kMethodNone, Fdlg::kMethodTime, Fdlg::kMethodDistance, Fdlg::kMethodAutomatic,
                                  Fdlg::kMethodMaximumPoints};

std::wstring FilterText(unsigned id, unsigned line) { return win::ResourceString_t(id, kFilterDialogSource, line).Get(); }

// A framework text with its "%1" and "%2" in place.
std::wstring WithArguments(std::wstring text, const std::wstring& first, const std::wstring& second) {
  // Replaces the first occurrence of each mark and leaves a text without the mark unchanged. With
  // 1 and 3600, "%1 to %2" becomes "1 to 3600".
  for (const auto& [mark, value] : {std::pair<const wchar_t*, const std::wstring*>{L"%1", &first}, {L"%2", &second}}) {
    if (const auto at = text.find(mark); at != std::wstring::npos) text.replace(at, 2, *value);
  }
  return text;
}

unsigned RoundedCount(double value) {
  // Written as a negated comparison so that NaN gives 0 too, along with zero and negative values.
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<unsigned>::max())) return std::numeric_limits<unsigned>::max();
  return static_cast<unsigned>(std::lround(value));
}

// The number of the method whose button is checked.
int CheckedMethod(wxWindow* dialog) {
  // The position in kMethodButtons is the method's number, which DoDataExchange casts to
  // FilterMethod_t when saving and uses as an index when loading. The table must therefore keep
  // the order of the filter enumeration, and the loop bound its length.
  const int checked = afx::GetCheckedRadioButton(dialog, Fdlg::kMethodNone);
  for (int i = 0; i < 5; ++i)
    if (kMethodButtons[i] == checked) return i;
  throw glo::Assert_t(kFilterDialogSource, __LINE__);
}

const mat::UnitConverterIntf_t& DistanceUnits() { return mat::GetUnitSettings().GetDistanceConverter(); }

}  // namespace

// A selection of fewer than two points starts on the entire track, the same limit at which
// OnInitDialog disables the Selected Trackpoints button. The null filter keeps m_filter non-null
// before the first MakeFilter.
TrackFilterDialog_t::TrackFilterDialog_t(FilterMethod_t method, double timeThreshold, double distanceThreshold,
                                         int level, unsigned maximumPoints, unsigned selectedCount, wxWindow* parent)
    : afx::NoRegDialog_t(kTemplateId, parent, "Track Filter"),
      m_selectedCount(selectedCount),
      m_applyToSelection(selectedCount > 1 ? 1 : 0),
      m_method(method),
      m_filter(std::make_unique<vdb::NullFilter_t>()),
      m_timeThreshold(timeThreshold),
      m_distanceThreshold(distanceThreshold),
      m_level(level),
      m_maximumPoints(maximumPoints) {
  BuildControls();
  SetAffirmativeId(kOk);
  SetEscapeId(kCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOk);
  // Cancel skips DoDataExchange, so the settings keep their values, but m_changed may already be
  // true from earlier edits; the return code tells the two endings apart.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(kCancel); }, kCancel);
  // Only user edits arrive here: DoDataExchange fills the fields with ChangeValue, which sends no
  // wxEVT_TEXT, so opening the dialog does not mark it changed.
  for (int id : {int(kSeconds), int(kDistance), int(kMaximumPoints)})
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_changed = true; }, id);
  Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { m_changed = true; }, kLevel);
  for (int id : kMethodButtons) Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFilterMethod(); }, id);
}

TrackFilterDialog_t::~TrackFilterDialog_t() = default;

// Uses the packed template if it loads, otherwise builds the controls in code. Both ways must
// provide the same ids, because the other methods find the controls by id.
void TrackFilterDialog_t::BuildControls() {
  if (afx::LoadPackTemplate(this, kTemplateId) != nullptr) {
    for (int id : {int(kOk), int(kCancel), int(kEntireTrack), int(kSelectedPoints), int(kSeconds), int(kDistance),
                   int(kDistanceUnit), int(kLevel), int(kMaximumPoints)})
      afx::GetDlgItem(this, id);
    for (int id : kMethodButtons) afx::GetDlgItem(this, id);
    // The fields take digits only.
    for (int id : {int(kSeconds), int(kDistance), int(kMaximumPoints)})
      afx::GetDlgItem(this, id)->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    return;
  }
  SetClientSize(afx::DlgSize(*this, {0, 0, 232, 166}));
  // Rectangles below are x, y, width and height in dialog units, converted to a pixel position and
  // size.
  const auto place = [this](const afx::DlgRect_t& r) { return std::make_pair(afx::DlgPos(*this, r), afx::DlgSize(*this, r)); };
  const auto box = [&](const char* text, const afx::DlgRect_t& r) {
    const auto [at, size] = place(r);
    new wxStaticBox(this, wxID_ANY, text, at, size);
  };
  const auto label = [&](int id, const char* text, const afx::DlgRect_t& r) {
    const auto [at, size] = place(r);
    new wxStaticText(this, id, text, at, size, wxST_NO_AUTORESIZE);
  };
  const auto radio = [&](int id, const char* text, const afx::DlgRect_t& r, long style = 0) {
    const auto [at, size] = place(r);
    new wxRadioButton(this, id, text, at, size, style);
  };
  const auto number = [&](int id, const afx::DlgRect_t& r) {
    const auto [at, size] = place(r);
    new wxTextCtrl(this, id, wxString(), at, size, 0, wxTextValidator(wxFILTER_DIGITS));
  };
  box("Apply Filter To:", {7, 7, 160, 38});
  radio(kEntireTrack, "Entire Track", {14, 18, 140, 10}, wxRB_GROUP);
  radio(kSelectedPoints, "Selected Trackpoints", {14, 30, 140, 10});
  box("Filter by:", {7, 50, 218, 110});
  // wxRB_GROUP starts a second group here. Without it the method buttons would join the Entire
  // Track pair, and choosing a method would clear that choice. Creation order matters for the same
  // reason.
  radio(kMethodNone, "None", {14, 62, 70, 10}, wxRB_GROUP);
  radio(kMethodTime, "Time", {14, 78, 70, 10});
  radio(kMethodDistance, "Distance", {14, 94, 70, 10});
  radio(kMethodAutomatic, "Automatic", {14, 116, 70, 10});
  radio(kMethodMaximumPoints, "Maximum Points", {14, 140, 70, 10});
  number(kSeconds, {90, 76, 50, 13});
  label(wxID_ANY, "seconds", {144, 78, 60, 10});
  number(kDistance, {90, 92, 50, 13});
  label(kDistanceUnit, "", {144, 94, 60, 10});
  {
    const auto [at, size] = place({90, 110, 100, 14});
    new wxSlider(this, kLevel, 0, kLowestLevel, kHighestLevel, at, size, wxSL_HORIZONTAL | wxSL_AUTOTICKS);
  }
  label(wxID_ANY, "Fewer points", {84, 126, 50, 8});
  label(wxID_ANY, "More points", {160, 126, 50, 8});
  number(kMaximumPoints, {90, 138, 50, 13});
  const auto [okAt, okSize] = place({175, 7, 50, 14});
  auto* ok = new wxButton(this, kOk, "OK", okAt, okSize);
  ok->SetDefault();
  const auto [cancelAt, cancelSize] = place({175, 24, 50, 14});
  new wxButton(this, kCancel, "Cancel", cancelAt, cancelSize);
}

void TrackFilterDialog_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  // A slider from the template gets its range here. This has to come before DoDataExchange sets
  // the level, since a wxSlider keeps its value within its current range.
  static_cast<wxSlider*>(afx::GetDlgItem(this, kLevel))->SetRange(kLowestLevel, kHighestLevel);
  afx::GetDlgItem(this, kDistanceUnit)->SetLabel(wxString(DistanceUnits().GetSmallUnitName()));
  if (m_selectedCount < 2) afx::GetDlgItem(this, kSelectedPoints)->Disable();
  DoDataExchange(false);
}

// The upper limit in the unit the user sees, rounded to a whole number: if the small unit is the
// foot, 50000 metres gives 164042.
unsigned TrackFilterDialog_t::MaximumDistance() const {
  return RoundedCount(DistanceUnits().BaseToSmall(kMaximumDistanceMetres));
}

// Returns false in every case, so a check can report and fail in one return statement. The focus
// goes to the offending control, and a text field is selected so that typing replaces the refused
// entry.
bool TrackFilterDialog_t::Refuse(int controlId, const std::wstring& message) {
  afx::MessageBox(message, win::kMbOk);
  if (wxWindow* control = FindWindow(controlId)) {
    control->SetFocus();
    if (auto* field = dynamic_cast<wxTextCtrl*>(control)) field->SelectAll();
  }
  return false;
}

// Accepts decimal digits with white space around them. Empty or blank text, signs, other
// characters and numbers too large for unsigned are refused with a message, and value is then left
// untouched.
bool TrackFilterDialog_t::ReadNumber(int controlId, unsigned& value) {
  std::wstring text = static_cast<wxTextCtrl*>(afx::GetDlgItem(this, controlId))->GetValue().ToStdWstring();
  std::size_t from = 0;
  while (from < text.size() && std::iswspace(text[from])) ++from;
  std::size_t to = text.size();
  while (to > from && std::iswspace(text[to - 1])) --to;
  unsigned long long number = 0;
  bool digits = from < to;
  for (std::size_t i = from; i < to && digits; ++i) {
    if (text[i] < L'0' || text[i] > L'9') {
      digits = false;
    } else {
      number = number * 10 + static_cast<unsigned>(text[i] - L'0');
      // Checking after each digit keeps the 64-bit total from overflowing however long the text
      // is: 4294967295 passes, 4294967296 stops the loop.
      if (number > std::numeric_limits<unsigned>::max()) digits = false;
    }
  }
  if (!digits) return Refuse(controlId, FilterText(61719, __LINE__));
  value = static_cast<unsigned>(number);
  return true;
}

// Both limits are allowed: with 1 to 3600, 3600 passes and 3601 is refused with both limits named
// in the message.
bool TrackFilterDialog_t::ReadInRange(int controlId, unsigned low, unsigned high, unsigned& value) {
  unsigned number = 0;
  if (!ReadNumber(controlId, number)) return false;
  if (number < low || number > high)
    return Refuse(controlId, WithArguments(FilterText(61714, __LINE__), std::to_wstring(low), std::to_wstring(high)));
  value = number;
  return true;
}

bool TrackFilterDialog_t::DoDataExchange(bool saving) {
  auto* slider = static_cast<wxSlider*>(afx::GetDlgItem(this, kLevel));
  const auto field = [this](int id) { return static_cast<wxTextCtrl*>(afx::GetDlgItem(this, id)); };
  // At least 1, so that the range starting at 1 is never empty.
  const unsigned maximumDistance = std::max(1u, MaximumDistance());
  if (!saving) {
    slider->SetValue(m_level);
    field(kSeconds)->ChangeValue(std::to_wstring(RoundedCount(m_timeThreshold)));
    // Clamped to the range that saving accepts, so the opening distance passes the check on OK. A
    // threshold that converts to 0.3 is shown as 1.
    const unsigned distance =
        std::min(std::max(1u, RoundedCount(DistanceUnits().BaseToSmall(m_distanceThreshold))), maximumDistance);
    field(kDistance)->ChangeValue(std::to_wstring(distance));
    field(kMaximumPoints)->ChangeValue(std::to_wstring(m_maximumPoints));
    // A method number outside the table selects Automatic, which keeps the index into
    // kMethodButtons valid.
    const int method = m_method >= vdb::TrackFilterIntf_t::kNone && m_method <= vdb::TrackFilterIntf_t::kMaximumPoints
                           ? static_cast<int>(m_method)
                           : static_cast<int>(vdb::TrackFilterIntf_t::kAutomatic);
    static_cast<wxRadioButton*>(afx::GetDlgItem(this, kMethodButtons[method]))->SetValue(true);
    static_cast<wxRadioButton*>(afx::GetDlgItem(this, m_applyToSelection == 1 ? kSelectedPoints : kEntireTrack))
        ->SetValue(true);
    return true;
  }
  // Every field is checked, including those the chosen method does not use, so a bad distance
  // blocks OK even when filtering by time.
  const int level = slider->GetValue();
  if (level < kLowestLevel || level > kHighestLevel) return Refuse(kLevel, FilterText(8937, __LINE__));
  unsigned seconds = 0;
  if (!ReadInRange(kSeconds, 1, kMaximumSeconds, seconds)) return false;
  unsigned distance = 0;
  if (!ReadInRange(kDistance, 1, maximumDistance, distance)) return false;
  unsigned maximumPoints = 0;
  if (!ReadNumber(kMaximumPoints, maximumPoints)) return false;
  if (maximumPoints < kLeastMaximumPoints) {
    // The message names the largest number refused.
    const std::wstring bound = std::to_wstring(kLeastMaximumPoints - 1);
    return Refuse(kMaximumPoints,
                  win::ResourceString_t(9147, kFilterDialogSource, __LINE__).Format(bound, kFilterDialogSource, __LINE__));
  }
  const int method = CheckedMethod(this);
  // Members are assigned only after the last check, so a refused entry leaves all the earlier
  // settings intact.
  m_level = level;
  m_timeThreshold = seconds;
  // The stored distance comes from the whole number in the field, so an opening threshold of 10.4
  // small units becomes 10 after OK even if nobody edited it.
  m_distanceThreshold = DistanceUnits().SmallToBase(distance);
  m_maximumPoints = maximumPoints;
  m_method = static_cast<FilterMethod_t>(method);
  m_applyToSelection = afx::GetCheckedRadioButton(this, kEntireTrack) == kSelectedPoints ? 1 : 0;
  return true;
}

void TrackFilterDialog_t::OnFilterMethod() {
  const int method = CheckedMethod(this);
  // m_method keeps its opening value until OK is accepted, so this compares with that. Going back
  // to the first method does not clear the flag.
  if (method != static_cast<int>(m_method)) m_changed = true;
}

void TrackFilterDialog_t::EndDialog(int result) {
  // EndModal is valid only while the dialog runs modally; otherwise the result is stored as the
  // return code and the window is just hidden.
  if (IsModal()) {
    EndModal(result);
  } else {
    SetReturnCode(result);
    Hide();
  }
}

void TrackFilterDialog_t::OnOK() {
  if (DoDataExchange(true)) EndDialog(kOk);
}

// Call this only for the none, time, distance or automatic method; any other value, maximum points
// included, throws. The dialog owns the filter, so the reference lasts until the next call or the
// dialog's destruction.
const vdb::TrackFilterIntf_t& TrackFilterDialog_t::MakeFilter() {
  switch (m_method) {
    case vdb::TrackFilterIntf_t::kNone: m_filter = std::make_unique<vdb::NullFilter_t>(); break;
    case vdb::TrackFilterIntf_t::kTime: m_filter = std::make_unique<vdb::TimeFilter_t>(m_timeThreshold); break;
    case vdb::TrackFilterIntf_t::kDistance:
      m_filter = std::make_unique<vdb::DistanceFilter_t>(m_distanceThreshold);
      break;
    case vdb::TrackFilterIntf_t::kAutomatic: m_filter = std::make_unique<vdb::AutoFilter_t>(m_level); break;
    default: throw glo::Assert_t(kFilterDialogSource, __LINE__);
  }
  return *m_filter;
}

}  // namespace vd
