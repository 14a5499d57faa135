#pragma once
// The progress dialog of the maximum-points filter ("Maximum Points
// Filter", template 5884): it starts the worker (VD_DouglasFilterThread.h)
// on a copy of the track and ends with IDOK once the worker has reduced it,
// or with IDCANCEL when the user aborted or the worker failed. Only IDOK
// gives the track the reduced points; on IDCANCEL it is as it was.

#include <memory>

#include "dialogs/VD_DouglasFilterThread.h"
#include "afx/AFX_UiThread.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Track.h"

namespace vd {

class DouglasFilterDlg_t : public tui::ProgressDlg_t {
 public:
  // [first, last] of the track, both kept; the track and the iterators stay
  // the caller's.
  DouglasFilterDlg_t(vdb::Track_t* track, vdb::Track_t::point_iterator* first, vdb::Track_t::point_iterator* last,
                     unsigned maxPoints);
  ~DouglasFilterDlg_t() override;

  // Runs the dialog; on IDOK the track holds the reduced points.
  int DoModal();
  void OnInitDialog() override;
  // Completion: the worker waits in this call, so its copy is complete.
  void ShowDone() override;
  void StopWorker() override;

  // Tests: another reduction, and a hook where the worker sets itself up.
  void SetSimplify(DouglasFilterSimplify_t simplify) { m_args->simplify = std::move(simplify); }
  void SetBeforeSetUp(std::function<void()> hook) { m_args->beforeSetUp = std::move(hook); }
  // How long a stop waits for the worker (3000 milliseconds unless changed).
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }
  bool IsWorkerRunning() const { return m_worker != nullptr; }

 private:
  std::unique_ptr<afx::UiThread_t> m_worker;
  vdb::Track_t* m_track;
  vdb::Track_t::point_iterator* m_first;
  vdb::Track_t::point_iterator* m_last;
  unsigned m_maxPoints;
  // Shared with the worker's job: a worker left running after an abort
  // keeps it alive.
  std::shared_ptr<DouglasFilterArgs_t> m_args;
  // The worker's track, handed over on completion.
  std::unique_ptr<vdb::Track_t> m_result;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
};

}  // namespace vd
