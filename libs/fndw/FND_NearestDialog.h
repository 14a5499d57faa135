#pragma once
// "Find Nearest Places" (template 6202): the places of a category nearest
// to a centre, nearest first, kept current while the user changes the
// category, the subcategory or the "Containing:" text. The searches run on
// the dialog's worker (FND_NearestThread), which reports each place as it
// is found; selecting a row centres the map window on the place and marks
// it; OK keeps the place among the recent finds, Cancel puts the map back.
//
// The program derives its dialog from this one for Make Waypoint..., the
// waypoint properties and Preferences....

#include <cstdint>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "afx/AFX_Dialog.h"
#include "err/ERR_FatalDialog.h"
#include "errlog/ERR_ProxyFatalDialog.h"
#include "fnd/FND_NearestSearch.h"
#include "fnd/FND_PropertiesListener.h"
#include "fnd/FND_RecentResults.h"
#include "fnd/FND_ResultIntf.h"
#include "fndw/FND_FoundPlaceView.h"
#include "fndw/FND_NearestThread.h"
#include "fndw/FND_ResultsListCtrl.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Observer.h"

class wxChoice;
class wxStaticText;
class wxTextCtrl;
class wxActivityIndicator;

namespace afx {
class UiThread_t;
}

namespace map {
class Window_t;
}

namespace mpl {
class MdbSearchParameters_t;
}

namespace fnd {

class NearestDialog_t : public afx::Dialog_t,
                        public ResultsListListenerIntf_t,
                        public NearestListenerIntf_t,
                        public PropertiesListenerIntf_t,
                        public vdb::StdObserver_t {
 public:
  static constexpr unsigned kTemplateId = 6202;
  static constexpr int kIdCategory = 6250, kIdSubcategory = 6251, kIdContaining = 6258, kIdList = 6255,
                       kIdProperties = 6254, kIdMakeWaypoint = 6264, kIdBusy = 6295, kIdSearching = 6296;
  static constexpr unsigned kTextSearching = 7218;
  static constexpr int kWaitTimerMs = 400;

  // Empty texts keep the template's OK caption and title.
  NearestDialog_t(map::Window_t& window, vdb::Database_t& database, const glo::Optional_t<geo::Position_t>& centre,
                  const std::wstring& okText, const std::wstring& caption);
  ~NearestDialog_t() override;

  void OnInitDialog() override;

  // ---- the worker's calls (on this thread)
  void OnSearchStarted() override;
  void OnAreaFound(const NearestAreaHit_t& hit) override;
  void OnWaypointFound(const NearestWaypointHit_t& hit) override;
  void OnPointFound(const NearestPointHit_t& hit) override;
  void OnSearchRadius(std::uint32_t radius) override;
  void OnSearchFinished() override;
  std::uint16_t GetMaxResults() override { return m_rows; }

  // ---- the list's
  void OnResultActivated() override;
  void OnSelectionCleared() override;
  void OnResultsSelected(const std::vector<DisplayItem_t>& items, bool notify) override;
  void OnResultSelected(int index, bool notify) override;

  // ---- the waypoint properties'
  void OnPropertiesChanged() override { StartSearch(); }
  void RememberId(std::uint32_t id) override { m_rememberedId = static_cast<std::int32_t>(id); }
  void OnWaypointKeyChanged(const std::wstring& name) override;

  // A waypoint inserted (while Make Waypoint... runs) may bring the
  // "Waypoints" category back.
  void OnWaypointInserted(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;

  // The choices and what the dialog shows (the tests look).
  std::int32_t GetCategory() const { return m_category; }
  std::int32_t GetSubcategory() const { return m_subcategory; }
  const ResultVector_t& GetResults() const { return m_results; }
  ResultsListCtrl_t& GetList() const { return *m_list; }
  int GetSelectedIndex() const { return m_selected; }
  std::int32_t GetRememberedId() const { return m_rememberedId; }
  bool IsSearching() const { return m_searching; }
  bool IsBusyShown() const;
  const glo::Optional_t<std::uint32_t>& GetRadius() const { return m_radius; }
  afx::UiThread_t* GetWorker() const { return m_worker.get(); }
  // How many requests the dialog posted.
  std::size_t GetRequestCount() const { return m_requests; }
  std::uint16_t GetRows() const { return m_rows; }
  // The user's choices, as the combo boxes and the edit tell them.
  void ChooseCategory(int row);
  void ChooseSubcategory(int row);
  // A new search: the map forgets its found places, the list sorts by
  // distance, and a request for the current choices is posted.
  void NewSearch();
  // Posts a request for the current choices.
  virtual void StartSearch();
  // The wait timer's expiry (run by its timer).
  void OnWaitTimer();
  // Stops the worker (the stop event, then at most its stop limit) and ends
  // the way of its calls; the dialog stays usable for nothing more.
  void StopWorker();
  // The results of the new size of the list.
  void OnListResized();

 protected:
  // The application's parts.
  virtual PropertiesIntf_t* GetWaypointProperties() { return nullptr; }
  // Makes a waypoint of the result; true when one was made.
  virtual bool CreateWaypoint(const ResultIntf_t& /*result*/) { return false; }
  // Preferences...: the radius is worked out again in the current unit and
  // the rows' texts are rewritten (the program shows its sheet first).
  virtual void OnPreferences();
  virtual void EnableButtons();
  virtual void DisableButtons();
  virtual void OnCategoryChanged() {}
  // Make Waypoint...: observes the document while CreateWaypoint runs and
  // keeps the place among the recent finds when a waypoint was made.
  void MakeWaypoint();
  void RememberResult(const ResultIntf_t& result);
  const ResultIntf_t& GetSelectedResult() const;
  map::Window_t& GetMapWindow() const { return m_window; }
  vdb::Database_t& GetDatabase() const { return m_database; }

 private:
  void BuildControls();
  void FillCombos();
  void FillSubcategories();
  void AddResultRow(ResultIntf_t* result, std::uint32_t distance);
  void OnOk();
  void OnCancel();
  void StartWorker();
  bool HasUserWaypoints() const;

  map::Window_t& m_window;
  vdb::Database_t& m_database;
  glo::Optional_t<geo::Position_t> m_centre;
  std::wstring m_okText, m_caption;
  std::unique_ptr<mpl::MdbSearchParameters_t> m_params;
  std::int32_t m_category = 0, m_subcategory = 0;
  glo::Optional_t<std::uint32_t> m_radius;
  wxTimer m_waitTimer;
  err::FatalDialog_t m_fatalDialog;
  err::FatalDialogRef_t m_fatalDialogRef;
  NearestListenerRef_t m_listenerRef;
  tui::AccessPointTarget_t m_target;
  std::shared_ptr<NearestSharedSearch_t> m_shared;
  std::unique_ptr<afx::UiThread_t> m_worker;
  std::int32_t m_rememberedId = -1;
  bool m_rememberedState = false;
  std::uint16_t m_rows = 10;
  bool m_initialised = false;
  bool m_searching = false;
  std::size_t m_requests = 0;

  ResultVector_t m_results;
  int m_selected = -1;
  FoundPlaceView_t m_view;

  wxChoice* m_categoryBox = nullptr;
  wxChoice* m_subcategoryBox = nullptr;
  wxTextCtrl* m_containing = nullptr;
  ResultsListCtrl_t* m_list = nullptr;
  wxActivityIndicator* m_busy = nullptr;
  wxStaticText* m_searchingText = nullptr;
};

}  // namespace fnd
