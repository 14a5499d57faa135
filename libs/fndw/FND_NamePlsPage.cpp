/*
 * Lets the user narrow a land survey section through four dependent lists and collects the areas
 * found for it. Choosing a row reads that entry's record, refills the list below and empties the
 * ones further down, so the chosen entries always form one parent-to-child chain. The Find button
 * is enabled only once a section is chosen, and its state is what Find checks before starting the
 * owner's search. MakeCriteria packs the chain into the criteria, the form in which the task takes
 * its search.
 */
#include "fndw/FND_NamePlsPage.h"

#include <wx/button.h>
#include <wx/choice.h>

#include "fnd/FND_PointResult.h"
#include "fndw/FND_ComboItems.h"
#include "fndw/FND_NamePageLocation.h"
#include "glo/GLO_Exception.h"

namespace fnd {

// --- the task

NamePlsTask_t::NamePlsTask_t(mpl::MapDirectory_t& directory, const mpl::PlsAreaCriteria_t& criteria,
                             std::uint16_t maximum, Results_t& results)
    : m_directory(directory), m_criteria(criteria), m_maximum(maximum), m_results(results) {}

void NamePlsTask_t::Run() {
  Begin(kTextFindingPlsAreas);
  for (const mpl::FoundPlsArea_t& found : m_directory.FindPlsAreas(m_criteria)) {
    // Tested before adding, so the results never grow past the maximum through this loop, and a
    // maximum of 0 adds nothing. Reaching it still goes on to Finish, whereas a stop request
    // returns without it.
    if (m_results.Size() >= m_maximum) break;
    // A cancel ends the search quietly: the dialog drops what was found.
    if (IsStopRequested()) return;
    m_results.PushBack(new AreaResult_t(found.area, found.productKey, found.mapId));
  }
  Finish();
}

// --- the page

namespace {

// Top of row n in dialog units, 16 apart: rows 0 to 3 start at 7, 23, 39 and 55. Labels sit 2
// lower and the buttons 1 higher than the lists beside them.
constexpr int PlsRow(int n) { return 7 + 16 * n; }

// Fills the list from a search range: each entry's description with its
// directory index; enabled when it holds one.
std::wstring Describe(const mpl::FoundPlsState_t& state, mpl::MapDirectory_t& directory) {
  // A state needs the directory to describe itself; this overload wins over the template below for
  // states, so FillList can treat the four levels alike.
  return state.GetDescription(directory);
}
template <class Found_t>
std::wstring Describe(const Found_t& found, mpl::MapDirectory_t&) {
  return found.GetDescription();
}

// Appends without clearing, so callers empty the box first. The index stored with each row is what
// TakeEntry later reads back to find the record.
template <class Range_t>
void FillList(wxChoice& box, mpl::MapDirectory_t& directory, const Range_t& range) {
  for (const auto& found : range) AddComboItem(box, Describe(found, directory), static_cast<long>(found.index));
  box.Enable(box.GetCount() > 0);
}

}  // namespace

NamePlsPage_t::NamePlsPage_t(NameDialog_t& owner, mpl::MapDirectory_t& directory, wxWindow* sheet)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner), m_directory(directory) {
  BuildPageControls(*this, kTemplateId, {0, 0, 272, 79},
                    {{'l', 0, "State:", {7, PlsRow(0) + 2, 60, 8}},
                     {'c', kIdState, "", {70, PlsRow(0), 140, 12}},
                     {'l', 0, "Township:", {7, PlsRow(1) + 2, 60, 8}},
                     {'c', kIdTownship, "", {70, PlsRow(1), 140, 12}},
                     {'l', 0, "Range:", {7, PlsRow(2) + 2, 60, 8}},
                     {'c', kIdRange, "", {70, PlsRow(2), 140, 12}},
                     {'l', 0, "Section:", {7, PlsRow(3) + 2, 60, 8}},
                     {'c', kIdSection, "", {70, PlsRow(3), 140, 12}},
                     {'b', kIdFind, "Find", {215, PlsRow(2) - 1, 50, 14}},
                     {'b', kIdReset, "Reset", {215, PlsRow(3) - 1, 50, 14}}});
  // The controls may come from a loaded template instead of the table above, so a missing one, or
  // one of another class, shows up as null and is caught by the assertion.
  m_states = dynamic_cast<wxChoice*>(FindWindow(kIdState));
  m_townships = dynamic_cast<wxChoice*>(FindWindow(kIdTownship));
  m_ranges = dynamic_cast<wxChoice*>(FindWindow(kIdRange));
  m_sections = dynamic_cast<wxChoice*>(FindWindow(kIdSection));
  glo::Assert(m_states != nullptr && m_townships != nullptr && m_ranges != nullptr && m_sections != nullptr &&
                  FindWindow(kIdFind) != nullptr && FindWindow(kIdReset) != nullptr,
              __FILE__, __LINE__);
  // Binds one list to its handler; the member pointer is captured by value because the event
  // arrives long after this local helper is gone.
  const auto choose = [this](wxChoice* box, void (NamePlsPage_t::*action)(int)) {
    box->Bind(wxEVT_CHOICE, [this, action](wxCommandEvent& event) {
      RunShowingSearchFailure([&] { (this->*action)(event.GetSelection()); });
    });
  };
  choose(m_states, &NamePlsPage_t::ChooseState);
  choose(m_townships, &NamePlsPage_t::ChooseTownship);
  choose(m_ranges, &NamePlsPage_t::ChooseRange);
  choose(m_sections, &NamePlsPage_t::ChooseSection);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunShowingSearchFailure([this] { Find(); }); }, kIdFind);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunShowingSearchFailure([this] { Reset(); }); }, kIdReset);
  // Comes last because filling uses the four list pointers and disables the Find button.
  RunShowingSearchFailure([this] { FillStates(); });
}

// Starts the cascade that resets the page: each Fill function ends by calling the next with 0,
// which empties that level and goes on down until FillSections disables Find.
void NamePlsPage_t::FillStates() {
  m_states->Clear();
  m_states->Disable();
  // Forgetting the chosen entry matters as much as emptying the list: TakeEntry ignores a row
  // whose index equals the chosen one, so a stale entry would make picking it again do nothing.
  m_state = {};
  if (m_directory.IsOpen()) FillList(*m_states, m_directory, m_directory.FindPlsStates());
  FillTownships(0);
}

void NamePlsPage_t::FillTownships(std::uint32_t state) {
  m_townships->Clear();
  m_townships->Disable();
  m_township = {};
  if (state != 0) FillList(*m_townships, m_directory, m_directory.FindPlsTownships({{state}}));
  // The new townships have no choice yet, so nothing below them can be valid. Choosing state 5,
  // for example, fills this list with its townships and leaves ranges and sections empty.
  FillRanges(0);
}

void NamePlsPage_t::FillRanges(std::uint32_t township) {
  m_ranges->Clear();
  m_ranges->Disable();
  m_range = {};
  if (township != 0) FillList(*m_ranges, m_directory, m_directory.FindPlsRanges({{township}}));
  FillSections(0);
}

void NamePlsPage_t::FillSections(std::uint32_t range) {
  m_sections->Clear();
  m_sections->Disable();
  m_section = {};
  if (range != 0) FillList(*m_sections, m_directory, m_directory.FindPlsSections({{range}}));
  // Any change at a higher level ends here, so Find cannot run with a section belonging to an
  // earlier choice.
  FindWindow(kIdFind)->Disable();
}

namespace {

// The entry of the row becomes the chosen one, its record read from the
// directory; false when it is the chosen one already (or no row).
template <class Found_t, class Record_t>
bool TakeEntry(wxChoice& box, int row, Found_t& chosen, const mpl::MapDirectory_t& directory,
               void (mpl::MapDirectory_t::*read)(std::uint32_t, Record_t&) const) {
  if (row < 0) return false;
  const auto index = static_cast<std::uint32_t>(GetComboItemCode(box, row));
  // Picking the same row again keeps the lists below and the choices made in them.
  if (index == chosen.index) return false;
  // Read into a local first: if the read throws, the earlier choice stays whole instead of being
  // half replaced.
  Found_t found;
  (directory.*read)(index, found.record);
  // The read fills only the record, so the index is set by hand for later comparisons and child
  // lookups.
  found.index = index;
  chosen = found;
  return true;
}

}  // namespace

void NamePlsPage_t::ChooseState(int row) {
  if (TakeEntry(*m_states, row, m_state, m_directory, &mpl::MapDirectory_t::ReadPlsState)) FillTownships(m_state.index);
}

void NamePlsPage_t::ChooseTownship(int row) {
  if (TakeEntry(*m_townships, row, m_township, m_directory, &mpl::MapDirectory_t::ReadPlsTownship))
    FillRanges(m_township.index);
}

void NamePlsPage_t::ChooseRange(int row) {
  if (TakeEntry(*m_ranges, row, m_range, m_directory, &mpl::MapDirectory_t::ReadPlsRange))
    FillSections(m_range.index);
}

void NamePlsPage_t::ChooseSection(int row) {
  if (row < 0) return;
  // The result is ignored on purpose: no list hangs below a section, and a section picked again is
  // still a valid choice for Find.
  TakeEntry(*m_sections, row, m_section, m_directory, &mpl::MapDirectory_t::ReadPlsSection);
  FindWindow(kIdFind)->Enable();
}

// Meaningful once a section is chosen; the three upper entries are then its own range, township
// and state, since changing one of them clears the levels below.
mpl::PlsAreaCriteria_t NamePlsPage_t::MakeCriteria() const {
  return mpl::PlsAreaCriteria_t(m_section.index, m_state, m_township, m_range, m_section);
}

void NamePlsPage_t::Find() {
  // Find can also be called without the button, so the button's state serves as the test that a
  // section is chosen.
  if (FindWindow(kIdFind)->IsEnabled()) m_owner.Search();
}

void NamePlsPage_t::Reset() {
  m_owner.ClearResults();
  // Queries the states afresh and, through the cascade, drops every choice and disables Find.
  FillStates();
}

}  // namespace fnd
