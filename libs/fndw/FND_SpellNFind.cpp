/*
 * Runs a modal dialog that turns typed text into one chosen list row. Each text change restarts a
 * one-shot timer, and its tick, a changed count or the down arrow leads to RefreshList, which has
 * the derived dialog's FillList add names through AddItem. List rows and m_values run in parallel,
 * so a row number finds the value stored with its name. OK passes the selected row to
 * TakeSelection and ends the dialog only if that succeeds. The street dialog fills the list from
 * the map directory, with the street's index as the value.
 */
#include "fndw/FND_SpellNFind.h"
#include "mpl/MDB_pub_mdr.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include "afx/AFX_DialogTemplate.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_MdrFunctors.h"
#include "fndw/FND_NameCompletion.h"
#include "fndw/FND_NameDialog.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_String.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

// Keeps the count within 1 to kMaxCount: 0 gives 1, 7000 gives 5000 and 20 stays 20. The limit is
// applied before the cast, so a large unsigned long cannot wrap to a small count.
unsigned ClampCount(unsigned long count) {
  if (count == 0) return 1;
  return count > SpellNFindBase_t::kMaxCount ? SpellNFindBase_t::kMaxCount : static_cast<unsigned>(count);
}

std::wstring SpellText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

}  // namespace

SpellNFindBase_t::SpellNFindBase_t(wxWindow* parent, const std::wstring& text, unsigned templateId)
    : afx::NoRegDialog_t(templateId, parent, "Select Street"),
      m_text(text),
      m_maxMatches(ClampCount(Registry_t::Instance().findMaxNameMatches.Get())),
      m_timer(this, kTimerId) {
  // Must come before the Bind calls below, which use the control pointers it sets.
  BuildControls();
  Bind(wxEVT_TIMER, &SpellNFindBase_t::OnTimer, this);
  m_textBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
  // The key is swallowed only when the focus has moved to the list; every other key is skipped on,
  // or the field would take no typing.
  m_textBox->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_DOWN && OnDownArrow()) return;
    event.Skip();
  });
  // The field needs its own focus handling as well, so the event is skipped before the count is
  // read.
  m_countBox->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    OnCountLeft();
  });
  m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateOkButton(); });
  m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON,
       [this](wxCommandEvent&) {
         StopTimer();
         EndModal(wxID_CANCEL);
       },
       wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    StopTimer();
    event.Skip();
  });
}

SpellNFindBase_t::~SpellNFindBase_t() { m_timer.Stop(); }

void SpellNFindBase_t::BuildControls() {
  // The controls below are made only when the template gives none; their rectangles are in dialog
  // units, which DlgPos and DlgSize convert.
  if (afx::LoadPackTemplate(this, GetTemplateId()) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 206, 167}));
    const afx::DlgRect_t hint{7, 8, 191, 10}, text{7, 21, 191, 14}, list{7, 37, 191, 84};
    const afx::DlgRect_t first{44, 127, 36, 8}, count{82, 125, 37, 12}, matches{122, 127, 40, 8};
    const afx::DlgRect_t ok{7, 142, 59, 14}, cancel{70, 142, 59, 14};
    new wxStaticText(this, wxID_STATIC, "Type \"Main\" instead of \"N Main St\":", at(hint), size(hint));
    new wxTextCtrl(this, kIdText, wxString(), at(text), size(text));
    new wxListBox(this, kIdList, at(list), size(list), 0, nullptr, wxLB_SINGLE);
    new wxStaticText(this, wxID_STATIC, "Show first", at(first), size(first));
    new wxTextCtrl(this, kIdCount, wxString(), at(count), size(count), 0, wxTextValidator(wxFILTER_DIGITS));
    new wxStaticText(this, wxID_STATIC, "matches.", at(matches), size(matches));
    auto* select = new wxButton(this, wxID_OK, "&Select Street", at(ok), size(ok));
    new wxButton(this, wxID_CANCEL, "&Cancel", at(cancel), size(cancel));
    select->SetDefault();
  }
  // Both ways of building must give these ids. A missing control, or one of another class, comes
  // out of the cast as null and fails the assertion here rather than at its first use.
  m_textBox = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdText));
  m_countBox = dynamic_cast<wxTextCtrl*>(afx::GetDlgItem(this, kIdCount));
  m_list = dynamic_cast<wxListBox*>(afx::GetDlgItem(this, kIdList));
  glo::Assert(m_textBox != nullptr && m_countBox != nullptr && m_list != nullptr, __FILE__, __LINE__);
}

void SpellNFindBase_t::OnInitDialog() {
  afx::NoRegDialog_t::OnInitDialog();
  // ChangeValue sends no text event, unlike the SetValue below, which is meant to start the timer.
  m_countBox->ChangeValue(std::to_wstring(m_maxMatches));
  // The ids come from pure virtual methods, so they are asked for here and not in the base
  // constructor, where the derived part does not exist yet. An unset id keeps the text the control
  // already has.
  if (const auto title = GetTitleId(); title.IsSet()) SetTitle(wxString(SpellText(title.Get())));
  if (const auto ok = GetOkTextId(); ok.IsSet()) afx::GetDlgItem(this, wxID_OK)->SetLabel(wxString(SpellText(ok.Get())));
  // Counts as typing: the list is filled once the pause has passed.
  m_textBox->SetValue(wxString(m_text));
  UpdateOkButton();
}

// Each change starts the full delay again: with keys at 0, 200 and 400 ms the list is filled once,
// at about 750 ms.
void SpellNFindBase_t::OnTextChanged() {
  StopTimer();
  m_timer.StartOnce(kRefreshDelayMs);
  m_pending = true;
}

// A tick with nothing pending is ignored, so a refresh that has already run by another way is not
// repeated.
void SpellNFindBase_t::OnTimer(wxTimerEvent& event) {
  if (event.GetId() != kTimerId || !m_pending) return;
  RunShowingSearchFailure([this] { RefreshList(); });
}

void SpellNFindBase_t::StopTimer() {
  m_timer.Stop();
  m_pending = false;
}

void SpellNFindBase_t::RefreshList() {
  // Clears the pending state before the search, so a search that fails is not tried again by the
  // timer.
  StopTimer();
  const wxBusyCursor wait;
  m_list->Freeze();
  m_list->Clear();
  // Has to go together with the list's rows, or AddItem's check of row against value count would
  // fail.
  m_values.clear();
  std::wstring text = m_textBox->GetValue().ToStdWstring();
  glo::TrimRight(text, win::GetUserLocale());
  try {
    FillList(text);
  } catch (const glo::OutOfRange_t&) {
    win::ShowMessageBox(SpellText(GetInvalidInputMessageId()), win::kMbOk);
  } catch (...) {
    m_list->Thaw();
    UpdateOkButton();
    throw;
  }
  // SetSelection sends no event, so the OK button is updated by hand below.
  if (m_list->GetCount() > 0) m_list->SetSelection(0);
  m_list->Thaw();
  UpdateOkButton();
}

void SpellNFindBase_t::AddItem(const std::wstring& name, std::int32_t value) {
  const int row = m_list->Append(wxString(name));
  // Holds only while Append puts the name last; a sorting list box would break the pairing of rows
  // and values.
  glo::Assert(row >= 0 && static_cast<std::size_t>(row) == m_values.size(), __FILE__, __LINE__);
  m_values.push_back(value);
}

std::int32_t SpellNFindBase_t::GetItemValue(int row) const {
  glo::Assert(row >= 0 && static_cast<std::size_t>(row) < m_values.size(), __FILE__, __LINE__);
  return m_values[static_cast<std::size_t>(row)];
}

void SpellNFindBase_t::OnCountLeft() {
  unsigned long typed = 0;
  const wxString box = m_countBox->GetValue();
  // Text that is not a number, such as an emptied field, counts as 0 and so becomes 1.
  if (!box.ToULong(&typed)) typed = 0;
  const unsigned count = ClampCount(typed);
  // Compares the text and not the number, so "007" is also rewritten, as "7".
  if (box != wxString(std::to_wstring(count))) m_countBox->ChangeValue(std::to_wstring(count));
  const unsigned before = m_maxMatches;
  // Set before the refresh, because FillList reads the limit through GetMaxMatches.
  m_maxMatches = count;
  SaveMaxMatches(count);
  if (count != before) RunShowingSearchFailure([this] { RefreshList(); });
}

void SpellNFindBase_t::SaveMaxMatches(unsigned count) { Registry_t::Instance().findMaxNameMatches.Set(count); }

bool SpellNFindBase_t::OnDownArrow() {
  if (m_pending) RunShowingSearchFailure([this] { RefreshList(); });
  if (m_list->GetCount() == 0) return false;
  m_list->SetFocus();
  return true;
}

void SpellNFindBase_t::AskForSelection() {
  win::ShowMessageBox(SpellText(kTextSelectItem), win::kMbOk);
  m_list->SetFocus();
}

void SpellNFindBase_t::TakeSelection(int row) { m_text = m_list->GetString(row).ToStdWstring(); }

void SpellNFindBase_t::OnOk() {
  const int row = m_list->GetSelection();
  if (row == wxNOT_FOUND) {
    AskForSelection();
    return;
  }
  // Taking the selection may read the directory; if that fails, the dialog stays open with its
  // list.
  if (!RunShowingSearchFailure([&] { TakeSelection(row); })) return;
  StopTimer();
  EndModal(wxID_OK);
}

void SpellNFindBase_t::UpdateOkButton() {
  afx::GetDlgItem(this, wxID_OK)->Enable(m_list->GetSelection() != wxNOT_FOUND);
}

// --- streets

std::wstring GetStreetName(const mpl::MapDirectory_t& directory, std::uint32_t street, std::uint32_t nameForm) {
  // Reads the entry first and then takes the wanted form of the name from it, so one read serves
  // either form.
  MDB_mdr_street_type entry{};
  directory.ReadNameEntry(street, 0, false, nullptr, entry);
  return directory.GetNameOfEntry(entry, nameForm);
}

// Keeps references to the directory and the map set, so both must outlive the dialog.
SpellNFindStreetDialog_t::SpellNFindStreetDialog_t(wxWindow* parent, mpl::MapDirectory_t& directory,
                                                   const std::set<std::uint32_t>& maps, const std::wstring& text)
    : SpellNFindBase_t(parent, text, kTemplateId), m_directory(directory), m_maps(maps) {
  glo::Assert(directory.IsOpen(), __FILE__, __LINE__);
  // Replaces what the base constructor stored, the text and the count of the general name search,
  // before OnInitDialog shows them.
  SetText(MixedCaseText(text, directory.GetLocale()));
  SetMaxMatches(ClampCount(Registry_t::Instance().findMaxAddressMatches.Get()));
}

void SpellNFindStreetDialog_t::SaveMaxMatches(unsigned count) {
  Registry_t::Instance().findMaxAddressMatches.Set(count);
}

void SpellNFindStreetDialog_t::FillList(const std::wstring& text) {
  const mpl::StreetCriteria_t criteria(text, m_directory.GetLocale(), m_directory.GetCodePage(), kMatchFromText,
                                       m_maps);
  const mpl::SortOrderEqual_t equal = m_directory.GetEqual();
  std::wstring last;
  unsigned added = 0;
  for (const mpl::FoundStreet_t& street : m_directory.FindStreets(criteria)) {
    // Only added names count towards the limit. With a limit of 2, Main, Main, Oak, Pine gives
    // Main and Oak.
    if (added >= GetMaxMatches()) break;
    const std::wstring name = m_directory.GetNameOfEntry(street.entry, kStreetFullName);
    // The same street in several cities comes one after the other: once.
    if (added > 0 && name.size() == last.size() && equal(name, last)) continue;
    // The value is the index of the first street in a run of equal names. The comparison keeps the
    // directory's own spelling in last, not the mixed-case text shown.
    AddItem(MixedCaseText(name, m_directory.GetLocale()), static_cast<std::int32_t>(street.index));
    last = name;
    ++added;
  }
}

// The row's text was recased for display, so the name is read again by index. The read comes
// before both assignments; if it throws, the old text and index remain.
void SpellNFindStreetDialog_t::TakeSelection(int row) {
  const std::int32_t street = GetItemValue(row);
  SetText(GetStreetName(m_directory, static_cast<std::uint32_t>(street), kStreetFullName));
  m_street = street;
}

}  // namespace fnd
