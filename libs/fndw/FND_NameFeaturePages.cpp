/*
 * Three search pages for places and cities share one pattern: a page builds its controls, fills
 * its fields from remembered settings and keeps those settings in step as the user types. The
 * feature page and the directory's city page write name, type and subtype to the settings and then
 * call the dialog's Search. The page over one map runs the lookup itself and puts the hits into
 * the dialog's results. On the feature page a new category is first just noted; the name field's
 * criteria follow when a list loses the focus or Find is pressed.
 */
#include "fndw/FND_NameFeaturePages.h"

#include <algorithm>
#include <memory>

#include <wx/choice.h>
#include <wx/utils.h>
#include <wx/textctrl.h>

#include "fnd/FND_PointResult.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_ComboItems.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_NameSearch.h"
#include "win/WIN_Locale.h"

namespace fnd {

namespace {

// Rows are 16 units apart from a top margin of 7, so row 2 starts at 7 + 32 = 39. The labels add 2
// to line up with the text in the fields.
constexpr int FeatureRow(int n) { return 7 + 16 * n; }
PageControl_t RowLabel(int row, const char* text) { return {'l', 0, text, {7, FeatureRow(row) + 2, 60, 8}}; }
PageControl_t RowField(int row, int id, char kind = 'e') { return {kind, id, "", {70, FeatureRow(row), 140, 12}}; }
PageControl_t RowButton(int row, int id, const char* text) {
  return {'b', id, text, {215, FeatureRow(row) - 1, 50, 14}};
}

// The categories 202 to 206 are always on offer; the others as the filter
// says.
bool Offered(const mpl::ItemFilterFunctorIntf_t& filter, mpl::Items_t code) {
  // The range test comes first, so the filter is not even asked about 202 to 206.
  return (code >= kCityPageType && code <= kFirstFeatureType) || filter(code);
}

// The fixed entries in order, then the others by name without regard to
// case, as far as they are offered.
mpl::ItemList_t OfferedEntries(mpl::ItemList_t fixed, mpl::ItemList_t sorted,
                               const mpl::ItemFilterFunctorIntf_t& filter) {
  // The locale is read once, so that one sort compares every pair by the same rules. Names that
  // differ in case alone compare equal, and the stable sort leaves them in the order they were
  // given.
  const unsigned locale = win::GetUserLocale();
  std::stable_sort(sorted.begin(), sorted.end(), [locale](const auto& a, const auto& b) {
    return glo::ToUpper(a.second, locale) < glo::ToUpper(b.second, locale);
  });
  mpl::ItemList_t entries;
  // The code is tested before the entry is moved out. Both lists are the function's own copies, so
  // emptying them does not touch the caller.
  for (auto& entry : fixed)
    if (Offered(filter, entry.first)) entries.push_back(std::move(entry));
  for (auto& entry : sorted)
    if (Offered(filter, entry.first)) entries.push_back(std::move(entry));
  return entries;
}

// Without a match the selection stays as it was; with duplicate codes the last one wins.
// SetSelection sends no choice event, so filling a list does not run ChooseCategory or
// ChooseSubcategory.
void SelectCode(wxChoice& box, std::int32_t code) {
  for (unsigned i = 0; i < box.GetCount(); ++i)
    if (GetComboItemCode(box, static_cast<int>(i)) == code) box.SetSelection(static_cast<int>(i));
}

}  // namespace

// --- the feature page

NameFeaturePage_t::NameFeaturePage_t(NameDialog_t& owner, wxWindow* sheet, const mpl::MdrSearchParameters_t& parameters)
    : NamePageLocation_t(owner, sheet, kTemplateId, false),
      m_parameters(parameters),
      m_filter(owner.GetDirectory().IsOpen() ? owner.GetDirectory().GetFamily() : 0, parameters),
      m_category(Registry_t::Instance().nameType.Get()),
      m_subcategory(Registry_t::Instance().nameSubtype.Get()) {
  // The controls must exist before the calls below, which look them up by id.
  BuildPageControls(*this, kTemplateId, {0, 0, 272, 111},
                    {RowLabel(0, "Place Category:"), RowField(0, kIdCategory, 'c'),
                     RowLabel(1, "Place Subcategory:"), RowField(1, kIdSubcategory, 'c'), RowLabel(2, "Name:"),
                     RowField(2, kIdFeatureName), RowLabel(3, "City:"), RowField(3, kIdCity),
                     RowLabel(4, "State/Province:"), RowField(4, kIdState), RowLabel(5, "Country:"),
                     RowField(5, kIdCountry), RowButton(4, kIdFind, "Find"), RowButton(5, kIdResetPage, "Reset")});
  InitializeLocation();
  m_categories = dynamic_cast<wxChoice*>(FindWindow(kIdCategory));
  m_subcategories = dynamic_cast<wxChoice*>(FindWindow(kIdSubcategory));
  glo::Assert(m_categories != nullptr && m_subcategories != nullptr, __FILE__, __LINE__);
  // A remembered kind of another page.
  if (m_category < kFirstFeatureType) {
    // A remembered 202 from the city page, for example, becomes 206 with subcategory 0. This has
    // to happen before FillLists and MakeCriteria, which both read the two members.
    m_category = kFirstFeatureType;
    m_subcategory = 0;
  }
  FillLists();
  m_name.Initialize(this, kIdFeatureName, this);
  // The criteria start with an empty text; they carry the category, the subcategory and the maps.
  m_name.SetFunctor(std::make_unique<FeatureSearchFunctor_t>(GetDirectory(), MakeCriteria(std::wstring())));
  win::RegValue_t<std::wstring>& remembered = Registry_t::Instance().featureName;
  LoadRemembered(m_name, remembered);
  m_categories->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { ChooseCategory(event.GetSelection()); });
  m_subcategories->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { ChooseSubcategory(event.GetSelection()); });
  for (wxChoice* box : {m_categories, m_subcategories})
    box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      // Skip lets the control's own focus handling go on; without it the native list would miss
      // the event.
      event.Skip();
      RunShowingSearchFailure([this] { OnCategoryListLeft(); });
    });
  BindAction(kIdFind, [this] { Find(); });
  BindAction(kIdResetPage, [this] { Reset(); });
  // With no map to search, both buttons stay disabled.
  if (GetMaps().empty()) {
    FindWindow(kIdFind)->Disable();
    FindWindow(kIdResetPage)->Disable();
  }
}

// The members are passed as they are now, so criteria made earlier do not follow a later choice.
// ApplyCategory has to replace them.
mpl::FeatureCriteria_t NameFeaturePage_t::MakeCriteria(const std::wstring& text) const {
  mpl::MapDirectory_t& directory = GetDirectory();
  return m_parameters.MakeCriteria(text, directory.GetLocale(), directory.GetCodePage(),
                                   static_cast<mpl::Items_t>(m_category), static_cast<mpl::Items_t>(m_subcategory),
                                   GetMaps(), kMatchFromText);
}

void NameFeaturePage_t::FillLists() {
  mpl::ItemList_t fixed, sorted;
  m_parameters.ListCategoriesForFind(fixed, sorted);
  const mpl::ItemList_t entries = OfferedEntries(std::move(fixed), std::move(sorted), m_filter);
  m_categories->Clear();
  for (const auto& [code, name] : entries) AddComboItem(*m_categories, name, static_cast<long>(code));
  // A filter that lets nothing through leaves an empty, disabled list.
  m_categories->Enable(!entries.empty());
  SelectCode(*m_categories, m_category);
  // The subcategories depend on m_category, so they are rebuilt with every refill of the
  // categories.
  FillSubcategories();
}

void NameFeaturePage_t::FillSubcategories() {
  mpl::ItemList_t fixed, sorted;
  m_parameters.ListSubcategoriesForFind(static_cast<mpl::Items_t>(m_category), fixed, sorted);
  const mpl::ItemList_t entries = OfferedEntries(std::move(fixed), std::move(sorted), m_filter);
  m_subcategories->Clear();
  // With two entries or fewer there is nothing to choose.
  if (entries.size() <= 2) {
    // The list stays empty and disabled, but m_subcategory keeps its value and still goes into the
    // criteria and the settings.
    m_subcategories->Disable();
    return;
  }
  for (const auto& [code, name] : entries) AddComboItem(*m_subcategories, name, static_cast<long>(code));
  m_subcategories->Enable();
  // Row 0 is the fallback shown when m_subcategory is not among the entries; otherwise SelectCode
  // moves the selection on.
  m_subcategories->SetSelection(0);
  SelectCode(*m_subcategories, m_subcategory);
}

void NameFeaturePage_t::ChooseCategory(int row) {
  // A negative row means that nothing is selected.
  if (row < 0) return;
  const auto code = static_cast<std::int32_t>(GetComboItemCode(*m_categories, row));
  // Choosing the current category again keeps the chosen subcategory and marks no change.
  if (code == m_category) return;
  m_category = code;
  // A subcategory of the old category has no meaning in the new one. The new value must be set
  // before FillSubcategories, which selects it.
  m_subcategory = static_cast<std::int32_t>(m_parameters.GetFirstSubcategory(static_cast<mpl::Items_t>(code)));
  FillSubcategories();
  // The choice is only noted here, so stepping through the list by keyboard does not confirm the
  // name again at every row.
  m_categoryChanged = true;
}

void NameFeaturePage_t::ChooseSubcategory(int row) {
  if (row < 0) return;
  const auto code = static_cast<std::int32_t>(GetComboItemCode(*m_subcategories, row));
  if (code == m_subcategory) return;
  m_subcategory = code;
  m_categoryChanged = true;
}

void NameFeaturePage_t::OnCategoryListLeft() {
  // Find calls this too, as it may run while a list still has the focus. The flag makes a second
  // call do nothing.
  if (m_categoryChanged) ApplyCategory();
}

void NameFeaturePage_t::ApplyCategory() {
  // Cleared first, so a failure in Confirm does not leave the change pending.
  m_categoryChanged = false;
  // The functor stays in place and its criteria are overwritten through the reference.
  m_name.GetFunctor().GetCriteria() = MakeCriteria(std::wstring());
  const std::wstring typed = m_name.Get()->GetValue().ToStdWstring();
  // With no typed name there is nothing to confirm, and the cached name stays as it is.
  if (typed.empty()) return;
  m_name.Confirm(typed);
  Registry_t::Instance().featureName.Cache(GetFieldText(m_name));
}

std::wstring NameFeaturePage_t::GetNameText() const { return Registry_t::Instance().featureName.Get(); }

int NameFeaturePage_t::OnDropDownEditChanged(int controlId) {
  // The city, state and country fields belong to the base page.
  if (controlId != kIdFeatureName) return NamePageLocation_t::OnDropDownEditChanged(controlId);
  StoreField(m_name, Registry_t::Instance().featureName);
  return 0;
}

void NameFeaturePage_t::Find() {
  Registry_t& settings = Registry_t::Instance();
  // A pending category is applied first, so that the name is confirmed against the new criteria
  // before it is stored.
  OnCategoryListLeft();
  StoreLocation();
  // Called directly to take over text that the field has not reported yet.
  OnDropDownEditChanged(kIdFeatureName);
  SaveLocation();
  settings.featureName.Store();
  // The settings are written before Search, so they already describe this page's query when the
  // dialog starts it.
  settings.nameType.Set(m_category);
  settings.nameSubtype.Set(m_subcategory);
  GetOwner().Search();
}

void NameFeaturePage_t::Reset() {
  Registry_t& settings = Registry_t::Instance();
  GetOwner().ClearResults();
  settings.featureName.Cache(std::wstring());
  m_name.ClearCurrent();
  // Get on an unset default would have no value to return, so both are checked before either is
  // used.
  glo::Assert(settings.nameType.GetDefault().IsSet() && settings.nameSubtype.GetDefault().IsSet(), __FILE__,
              __LINE__);
  settings.nameType.Cache(settings.nameType.GetDefault().Get());
  settings.nameSubtype.Cache(settings.nameSubtype.GetDefault().Get());
  m_category = settings.nameType.Get();
  m_subcategory = settings.nameSubtype.Get();
  // The name field was cleared above, so this mainly renews the criteria for the default category
  // and drops a pending change. It needs the two members set just before.
  ApplyCategory();
  // The lists follow the members, so they are refilled after the defaults are in.
  FillLists();
  ResetLocation();
}

// --- the city page over the directory

NameCityPage_t::NameCityPage_t(NameDialog_t& owner, wxWindow* sheet, const mpl::MdrSearchParameters_t& parameters)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner) {
  using Fields_t = LocationFields_t<FeatureSearchFunctor_t>;
  BuildPageControls(*this, kTemplateId, {0, 0, 272, 63},
                    {RowLabel(0, "City:"), RowField(0, Fields_t::kIdCity), RowLabel(1, "State/Province:"),
                     RowField(1, Fields_t::kIdState), RowLabel(2, "Country:"), RowField(2, Fields_t::kIdCountry),
                     RowButton(1, kIdFind, "Find"), RowButton(2, kIdResetPage, "Reset")});
  // The criteria are fixed here to category 202, subcategory 0 and the maps installed at this
  // moment; unlike the feature page, this one has no category to follow.
  mpl::MapDirectory_t& directory = owner.GetDirectory();
  // Every directory that offers this page can be asked for its cities.
  m_fields.Initialize(*this, *this, directory,
                      std::make_unique<FeatureSearchFunctor_t>(
                          directory, parameters.MakeCriteria(std::wstring(), directory.GetLocale(),
                                                             directory.GetCodePage(),
                                                             static_cast<mpl::Items_t>(kCityPageType),
                                                             static_cast<mpl::Items_t>(0), owner.GetInstalledMaps(),
                                                             kMatchFromText)),
                      true);
  BindAction(kIdFind, [this] { Find(); });
  BindAction(kIdResetPage, [this] { Reset(); });
}

std::wstring NameCityPage_t::GetNameText() const { return Registry_t::Instance().featureCityName.Get(); }

int NameCityPage_t::OnDropDownEditChanged(int controlId) {
  // The page has no field of its own, so every id goes to the shared location fields.
  m_fields.Store(controlId);
  return 0;
}

void NameCityPage_t::Find() {
  Registry_t& settings = Registry_t::Instance();
  // The fields' current texts are taken over before Save, and both come before Search.
  m_fields.StoreFields();
  m_fields.Save();
  settings.nameType.Set(kCityPageType);
  settings.nameSubtype.Set(0);
  m_owner.Search();
}

void NameCityPage_t::Reset() {
  m_owner.ClearResults();
  // The page's type is fixed, so the type and subtype settings need no reset here.
  m_fields.Reset();
}

// --- the city page over one map

bool HasMdbCities(mpl::Map_t& map) {
  // A closed map is turned away before its code page is asked for.
  if (!map.IsOpen()) return false;
  // An empty name to match from its start fits any city, so one hit is enough to answer.
  const mpl::MdbCityCriteria_t any(std::wstring(), win::GetUserLocale(), map.GetCodePage(), kMatchFromText);
  return !mpl::FindCities(map, any).IsEmpty();
}

NameMdbCityPage_t::NameMdbCityPage_t(NameDialog_t& owner, wxWindow* sheet, mpl::Map_t& map)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner), m_map(map) {
  BuildPageControls(*this, kTemplateId, {0, 0, 272, 47},
                    {RowLabel(0, "Name:"), RowField(0, kIdFeatureName), RowButton(1, kIdFind, "Find")});
  m_name.Initialize(this, kIdFeatureName, this);
  m_name.SetFunctor(std::make_unique<MdbCitySearchFunctor_t>(map, win::GetUserLocale()));
  LoadRemembered(m_name, Registry_t::Instance().featureCityName);
  BindAction(kIdFind, [this] { Find(); });
}

std::wstring NameMdbCityPage_t::GetNameText() const { return Registry_t::Instance().featureCityName.Get(); }

int NameMdbCityPage_t::OnDropDownEditChanged(int controlId) {
  // Other ids are ignored.
  if (controlId == kIdFeatureName) StoreField(m_name, Registry_t::Instance().featureCityName);
  return 0;
}

void NameMdbCityPage_t::Find() {
  const wxBusyCursor wait;
  Registry_t& settings = Registry_t::Instance();
  m_owner.ClearResults();
  // Typed text goes into the cached setting first, because the criteria below read the name back
  // through GetNameText.
  OnDropDownEditChanged(kIdFeatureName);
  const mpl::MdbCityCriteria_t criteria(GetNameText(), win::GetUserLocale(), m_map.GetCodePage(),
                                        mpl::MdbCityCriteria_t::kMatchingNamesOnly);
  const std::size_t maximum = settings.maxResults.Get();
  Results_t& results = m_owner.GetResults();
  for (const mpl::FoundMdbCity_t& city : mpl::FindCities(m_map, criteria)) {
    // Tested before the insertion: with a maximum of 2 the third city ends the loop, and with 0
    // nothing is added.
    if (results.Size() >= maximum) break;
    // The page keeps no pointer to the new result and does not delete it; it belongs with the list
    // from here on.
    results.PushBack(new MdbCityResult_t(m_map, city.city));
  }
  m_owner.ShowResults();
  // An empty name still searches but is not stored.
  if (!settings.featureCityName.Get().empty()) settings.featureCityName.Store();
  // The type is remembered even when no city was found.
  settings.nameType.Set(kPageType);
  settings.nameSubtype.Set(0);
}

}  // namespace fnd
