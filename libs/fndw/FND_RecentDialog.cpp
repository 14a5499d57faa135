/*
 * Shows the stored recent finds in the frame shared with the other find dialogs. The constructor
 * makes the controls and attaches the list; OnInitDialog then prepares the frame, loads the places
 * and shows them. Refresh repeats the loading and showing on emptied results.
 */
#include "fndw/FND_RecentDialog.h"

#include <wx/button.h>
#include <wx/panel.h>

#include "afx/AFX_DialogTemplate.h"
#include "fnd/FND_Registry.h"

namespace fnd {

RecentDialog_t::RecentDialog_t(map::Window_t& window, const glo::Optional_t<geo::Position_t>& position,
                               const std::wstring& okText, const std::wstring& caption)
    : FindDialogBase_t(kTemplateId, window, L"Recent", "Recently Found Places", position, okText, caption, false) {
  BuildControls();
}

RecentDialog_t::~RecentDialog_t() = default;

void RecentDialog_t::BuildControls() {
  // The layout below serves only when no template is loaded; AttachList follows in both cases,
  // once the controls exist.
  if (afx::LoadPackTemplate(this, kTemplateId) == nullptr) {
    const auto at = [this](const afx::DlgRect_t& r) { return afx::DlgPos(*this, r); };
    const auto size = [this](const afx::DlgRect_t& r) { return afx::DlgSize(*this, r); };
    SetClientSize(size({0, 0, 274, 124}));
    const afx::DlgRect_t list{7, 7, 190, 110}, prefs{205, 7, 62, 14}, props{205, 24, 62, 14},
        make{205, 41, 62, 14}, route{205, 58, 62, 14}, ok{205, 86, 62, 14}, cancel{205, 103, 62, 14};
    // Only a placeholder: a ResultsListCtrl_t made with this id takes over its position, size and
    // tab order and destroys it.
    new wxPanel(this, kIdList, at(list), size(list));
    new wxButton(this, kIdPreferences, "Preferences...", at(prefs), size(prefs));
    new wxButton(this, kIdProperties, "Properties...", at(props), size(props));
    new wxButton(this, kIdMakeWaypoint, "Make Waypoint...", at(make), size(make));
    new wxButton(this, kIdRouteToIt, "Route To It", at(route), size(route));
    auto* ok_ = new wxButton(this, wxID_OK, "OK", at(ok), size(ok));
    ok_->SetDefault();
    new wxButton(this, wxID_CANCEL, "Cancel", at(cancel), size(cancel));
  }
  AttachList();
}

void RecentDialog_t::OnInitDialog() {
  afx::Dialog_t::OnInitDialog();
  InitializeFrame();
  LoadRecentResults(Registry_t::Instance().recentResults, GetResults());
  // Newest first, as stored.
  ShowResults();
  // The keyboard opens on the places, also when none is kept (GTK would
  // give it to the first button).
  SetFirstFocus(&GetList());
}

void RecentDialog_t::Refresh() {
  // Emptied first, because the load is handed the same results container again.
  ClearResults();
  LoadRecentResults(Registry_t::Instance().recentResults, GetResults());
  ShowResults();
}

}  // namespace fnd
