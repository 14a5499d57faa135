#pragma once
// The frame of the find dialogs whose places come from a finished search
// (Find Places, Recently Found Places): the list of places with Distance
// and Bearing from a reference position when there is one, sorting by a
// column, and the map window following the selection: a selected place
// centres it (on the place's product) and marks it there, OK keeps the
// place among the recent finds, Cancel puts the map back.
//
// The program derives its dialogs for Preferences..., Make Waypoint... and
// the properties of found waypoints.

#include <string>

#include <wx/string.h>

#include "afx/AFX_Dialog.h"
#include "fnd/FND_RecentResults.h"
#include "fndw/FND_FoundPlaceView.h"
#include "fndw/FND_ResultsListCtrl.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"
#include "map/render/MAP_ImageListener.h"
#include "mpl/MPL_Exception.h"

namespace map {
class Window_t;
}

namespace fnd {

// The failure as a message box; the dialog stays open.
void ShowSearchFailure(const glo::Exception_t& error);

// Runs an action of a find dialog; a failure of the map search layer (a
// damaged index, a map that cannot be read) is told as a message instead of
// reaching the main loop, whose failure table would end the program. False
// when it failed.
template <class Action_t>
bool RunShowingSearchFailure(Action_t action) {
  try {
    action();
    return true;
  } catch (const mpl::Exception_t& error) {
    ShowSearchFailure(error);
    return false;
  }
}

class FindDialogBase_t : public afx::Dialog_t, public ResultsListListenerIntf_t, public map::ImageListener_t {
 public:
  static constexpr int kIdList = 6255, kIdPreferences = 6253, kIdProperties = 6254, kIdMakeWaypoint = 6264,
                       kIdRouteToIt = 6265;

  const ResultVector_t& GetResults() const { return m_results; }
  ResultVector_t& GetResults() { return m_results; }
  ResultsListCtrl_t& GetList() const { return *m_list; }
  const glo::Optional_t<geo::Position_t>& GetReferencePosition() const { return m_reference; }
  int GetSelectedIndex() const { return m_selected; }
  // The selected result; a failed check without one.
  const ResultIntf_t& GetSelectedResult() const;

  // Empties the list and the results; no row selected.
  void ClearResults();
  // Fills the list from the results and selects the first row; without
  // results one row "No items found".
  void ShowResults();
  // The distance and bearing texts again (the units may have changed).
  void UpdateDistanceTexts() { m_list->UpdateDistanceTexts(); }
  // Selects the row of the result index.
  void SelectItem(int index);
  // Centres the map window on a place that is not in the list and marks it.
  void ShowOnMap(const ResultIntf_t& result) { m_view.Show(result); }

  void OnResultActivated() override;
  void OnSelectionCleared() override;
  void OnResultsSelected(const std::vector<DisplayItem_t>&, bool) override {}
  void OnResultSelected(int index, bool notify) override;
  // The shared icons were rebuilt: the found marker and the list's icons
  // are drawn again from the new ones.
  void OnImagesChanged() override;

 protected:
  // Empty texts keep the template's OK caption and title. Unsortable: a
  // click on a heading of the list leaves the order as the dialog made it.
  FindDialogBase_t(unsigned templateId, map::Window_t& window, const wchar_t* subKey, const wxString& title,
                   const glo::Optional_t<geo::Position_t>& reference, const std::wstring& okText,
                   const std::wstring& caption, bool sortable);
  ~FindDialogBase_t() override;

  // After the derived dialog made its controls: the list takes the place
  // of control 6255; Make Waypoint... and Route To It start hidden.
  void AttachList();
  // In OnInitDialog: the OK text and caption, the resizing rules, the
  // placement; from then on the name column fills what the list's other
  // columns leave.
  void InitializeFrame();

  // Preferences...: the program shows its sheet first.
  virtual void OnPreferences() = 0;
  virtual void MakeWaypoint() {}
  // Route To It: only a dialog that shows the button offers it.
  virtual void RouteToIt();
  virtual void EnableButtons();
  virtual void DisableButtons();
  // Keeps the result among the recent finds.
  void RememberResult(const ResultIntf_t& result);
  map::Window_t& GetMapWindow() const { return m_window; }
  // OK keeps the selected place among the recent finds; Cancel puts the
  // map back.
  virtual void OnOk();
  virtual void OnCancel();

 private:
  map::Window_t& m_window;
  glo::Optional_t<geo::Position_t> m_reference;
  std::wstring m_okText, m_caption;
  bool m_sortable;
  ResultVector_t m_results;
  ResultsListCtrl_t* m_list = nullptr;
  int m_selected = -1;
  bool m_initialised = false;
  FoundPlaceView_t m_view;
};

}  // namespace fnd
