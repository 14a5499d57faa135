#pragma once
// The worker of the maximum-points filter: it reduces a run of points of its
// own copy of the track (Douglas-Peucker, vdb::Track_t::Simplify) and tells
// the progress dialog (VD_DouglasFilterDlg.h) its progress, its completion
// and its failures through proxies on the dialog's access point.
//
// The worker never touches the track the dialog was given: the dialog takes
// the copy over once the worker has declared it done. A worker that is left
// running after an abort changes only its copy, which it shares with the
// dialog's job and which goes with the last of them.

#include <cstddef>
#include <functional>

#include "afx/AFX_UiThread.h"
#include "dio/DIO_AccessPoint.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_Event.h"

namespace vd {

// The reduction the worker runs: vdb::Track_t::Simplify unless a test puts
// another in.
using DouglasFilterSimplify_t =
    std::function<void(vdb::Track_t& track, vdb::Track_t::point_iterator first, vdb::Track_t::point_iterator last,
                       unsigned maxPoints, thr::Progress_t* progress, const win::Event_t* stopEvent)>;

// What the dialog hands to the worker.
struct DouglasFilterArgs_t {
  // The worker's own copy of the track, and the range [first, last] as
  // point numbers of it.
  vdb::Track_t track;
  std::size_t first = 0;
  std::size_t last = 0;
  unsigned maxPoints = 0;
  DouglasFilterSimplify_t simplify;
  // Runs where the worker sets itself up; a test makes the set-up fail
  // with it.
  std::function<void()> beforeSetUp;
};

// Progress forwarded to the dialog in whole percents, never above 99 while
// the worker runs (the proxy sends a position only when it changes).
class DouglasFilterProgress_t : public thr::Progress_t {
 public:
  // The dialog is not owned.
  DouglasFilterProgress_t(unsigned total, unsigned position, tui::ProgressDlgIntf_t* dialog)
      : thr::Progress_t(total, position), m_dialog(dialog) {}
  ~DouglasFilterProgress_t() override = default;

 protected:
  void OnChanged() override;

 private:
  tui::ProgressDlgIntf_t* m_dialog;
};

// The worker's context: the thread's access point clone, the dialog's proxy
// and the parameters.
class DouglasFilterWorker_t {
 public:
  DouglasFilterWorker_t(dio::AccessPointIntf_t& accessPoint, tui::ProgressDlgIntf_t& dialog,
                        DouglasFilterArgs_t& args)
      : m_accessPoint(accessPoint), m_dialog(dialog), m_args(args) {}
  // Filters and reports; no exception leaves it. A stop (the user's abort)
  // ends it quietly, and so does a call to the dialog that failed because
  // the dialog ended on that abort.
  void Run(const win::Event_t& stopEvent);

 private:
  dio::AccessPointIntf_t& m_accessPoint;
  tui::ProgressDlgIntf_t& m_dialog;
  DouglasFilterArgs_t& m_args;
};

// The thread procedure the dialog starts through afx::UiThread_t, with a
// DouglasFilterArgs_t as the job's data. A failure while it sets itself up
// is reported and closes the dialog. Returns 0.
unsigned DouglasFilterThreadProc(afx::UiThreadContext_t& context);

}  // namespace vd
