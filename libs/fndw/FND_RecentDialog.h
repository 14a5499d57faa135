#pragma once
// "Recently Found Places" (template 6203): the places kept among the
// recent finds, newest first. It opens on the newest, with the map centred
// on it; OK stores the chosen place again (it becomes the newest), Cancel
// puts the map back. The program derives its dialog for Make Waypoint...
// and Preferences....

#include <string>

#include "afx/AFX_Dialog.h"
#include "fnd/FND_RecentResults.h"
#include "fndw/FND_FoundPlaceView.h"
#include "fndw/FND_ResultsListCtrl.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace map {
class Window_t;
}

namespace fnd {

class RecentDialog_t : public afx::Dialog_t, public ResultsListListenerIntf_t {
 public:
  static constexpr unsigned kTemplateId = 6203;
  static constexpr int kIdList = 6255, kIdPreferences = 6253, kIdProperties = 6254, kIdMakeWaypoint = 6264,
                       kIdRouteToIt = 6265;

  // Empty texts keep the template's OK caption and title.
  RecentDialog_t(map::Window_t& window, const glo::Optional_t<geo::Position_t>& position, const std::wstring& okText,
                 const std::wstring& caption);
  ~RecentDialog_t() override;
  void OnInitDialog() override;

  // The places read again (the number kept may have changed).
  void Refresh();

  const ResultVector_t& GetResults() const { return m_results; }
  ResultsListCtrl_t& GetList() const { return *m_list; }
  int GetSelectedIndex() const { return m_selected; }
  const ResultIntf_t& GetSelectedResult() const;

  void OnResultActivated() override;
  void OnSelectionCleared() override;
  void OnResultsSelected(const std::vector<DisplayItem_t>&, bool) override {}
  void OnResultSelected(int index, bool notify) override;

 protected:
  // Preferences...: the program shows its sheet, then Refresh.
  virtual void OnPreferences() { Refresh(); }
  virtual void MakeWaypoint() {}
  virtual void EnableButtons();
  virtual void DisableButtons();
  void RememberResult(const ResultIntf_t& result);
  map::Window_t& GetMapWindow() const { return m_window; }

 private:
  void BuildControls();
  void ShowResults();
  void OnOk();
  void OnCancel();

  map::Window_t& m_window;
  glo::Optional_t<geo::Position_t> m_position;
  std::wstring m_okText, m_caption;
  ResultVector_t m_results;
  ResultsListCtrl_t* m_list = nullptr;
  int m_selected = -1;
  FoundPlaceView_t m_view;
};

}  // namespace fnd
