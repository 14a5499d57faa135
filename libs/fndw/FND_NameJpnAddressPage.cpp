/*
 * Three fields narrow a Japanese address step by step, and the record number chosen in one becomes
 * the parent that the next one searches in. A choice, or leaving one of the upper two fields,
 * passes the parents on through FollowChoices; a reported change also clears the fields below and
 * opens or closes them. Find then asks the map directly with the three numbers, using 0 for a
 * field that is closed or has no choice.
 */
#include "fndw/FND_NameJpnAddressPage.h"

#include <memory>

#include <wx/textctrl.h>
#include <wx/utils.h>

#include "fnd/FND_Registry.h"
#include "fnd/FND_StreetResult.h"
#include "fndw/FND_NamePageLocation.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_NameSearch.h"
#include "win/WIN_Locale.h"

namespace fnd {

namespace {
constexpr int JpnRow(int n) { return 7 + 16 * n; }

// Field text cleared with its entry; the field opens only when asked.
template <class F>
void ClearField(JpnDropDownEditCtrl_t<F>& field, bool enable) {
  // The text and the entry go together, so an old record number cannot outlive the name it
  // belonged to.
  field.ClearCurrent();
  field.Get()->Enable(enable);
}

template <class F>
bool HasEntry(const JpnDropDownEditCtrl_t<F>& field) {
  // Both are needed: typed text without a chosen place has the number 0 and does not open the next
  // field.
  return !field.Get()->GetValue().empty() && field.GetChosenId() != 0;
}
}  // namespace

bool HasMdbJpnAddresses(mpl::Map_t& map) {
  if (!map.IsOpen()) return false;
  // An empty text stands for any prefecture; one hit is enough.
  const mpl::MdbJpnPrefectureCriteria_t any(std::wstring(), win::GetUserLocale(), map.GetCodePage(), kMatchFromText);
  try {
    return !mpl::FindJpnPrefectures(map, any).IsEmpty();
  } catch (const mpl::Exception_t&) {
    // Tables that do not read offer no page.
    return false;
  }
}

NameMdbJpnAddressPage_t::NameMdbJpnAddressPage_t(NameDialog_t& owner, mpl::Map_t& map, wxWindow* sheet)
    : NamePageIntf_t(sheet, kTemplateId), m_owner(owner), m_map(map) {
  BuildPageControls(*this, kTemplateId, {0, 0, 272, 55},
                    {{'l', 0, "Prefecture:", {7, JpnRow(0) + 2, 60, 8}},
                     {'e', kIdPrefecture, "", {70, JpnRow(0), 140, 12}},
                     {'l', 0, "City:", {7, JpnRow(1) + 2, 60, 8}},
                     {'e', kIdCity, "", {70, JpnRow(1), 140, 12}},
                     {'l', 0, "Housing Area/Neighborhood:", {7, JpnRow(2) + 2, 60, 16}},
                     {'e', kIdHousingArea, "", {70, JpnRow(2), 140, 12}},
                     {'b', kIdFind, "Find", {215, JpnRow(0) - 1, 50, 14}}});
  const unsigned locale = win::GetUserLocale();
  m_city.Initialize(this, kIdCity, this);
  m_city.SetFunctor(std::make_unique<MdbJpnCitySearchFunctor_t>(map, locale));
  m_city.Get()->Disable();
  // No listener is passed, as no field depends on this one. That is why OnDropDownEditChanged
  // treats its id as an error.
  m_housingArea.Initialize(this, kIdHousingArea);
  m_housingArea.SetFunctor(std::make_unique<MdbJpnHousingAreaSearchFunctor_t>(map, locale));
  m_housingArea.Get()->Disable();
  m_prefecture.Initialize(this, kIdPrefecture, this);
  m_prefecture.SetFunctor(std::make_unique<MdbJpnPrefectureSearchFunctor_t>(map, locale));
  for (wxWindow* field : {m_prefecture.Get(), m_city.Get()})
    field->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      event.Skip();
      FollowChoices();
    });
  BindAction(kIdFind, [this] { Find(); });
}

void NameMdbJpnAddressPage_t::FollowChoices() {
  // Without a choice the functor keeps the parent it had; a 0 is not passed on.
  if (m_prefecture.GetChosenId() != 0) m_city.GetFunctor().SetParent(m_prefecture.GetChosenId());
  if (m_city.GetChosenId() != 0) m_housingArea.GetFunctor().SetParent(m_city.GetChosenId());
}

int NameMdbJpnAddressPage_t::OnDropDownEditChanged(int controlId) {
  if (controlId == kIdPrefecture) {
    // The parents are set before the lower fields are cleared and opened, so the city field
    // searches in the new prefecture from its first use.
    FollowChoices();
    ClearField(m_city, HasEntry(m_prefecture));
    // The housing area closes in either case, since the city above it has just lost its entry.
    ClearField(m_housingArea, false);
  } else if (controlId == kIdCity) {
    FollowChoices();
    ClearField(m_housingArea, HasEntry(m_city));
  } else {
    glo::Assert(false, __FILE__, __LINE__);
  }
  return 0;
}

void NameMdbJpnAddressPage_t::Find() {
  const wxBusyCursor wait;
  Registry_t& settings = Registry_t::Instance();
  m_owner.ClearResults();
  // An entry counts only while its field is open: a closed field's old
  // entry names no place of the one above.
  const auto chosen = [](const auto& field) { return field.Get()->IsEnabled() ? field.GetChosenId() : 0u; };
  const std::size_t maximum = settings.maxResults.Get();
  Results_t& results = m_owner.GetResults();
  // With just prefecture 13 chosen, the call gets 13, 0, 0.
  for (const mpl::JpnAddress_t& found :
       m_map.FindJpnAddresses(chosen(m_prefecture), chosen(m_city), chosen(m_housingArea))) {
    // The limit is tested before the insertion, so a maximum of 0 lists nothing.
    if (results.Size() >= maximum) break;
    results.PushBack(new JpnAddressResult_t(m_map, JpnAddressRef_t{found.prefecture, found.city, found.area}));
  }
  m_owner.ShowResults();
  // The page type is remembered whether or not anything was found.
  settings.nameType.Set(kPageType);
  settings.nameSubtype.Set(0);
}

}  // namespace fnd
