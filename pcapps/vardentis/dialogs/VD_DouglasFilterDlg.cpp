/*
 * Runs the track filter on a worker thread behind a progress dialog. OnInitDialog fills the shared
 * arguments and starts the worker, ShowDone takes over the finished track, and DoModal moves it
 * into the caller's track after the dialog has ended. Until that last step the caller's track
 * keeps its points.
 */
#include "dialogs/VD_DouglasFilterDlg.h"

#include <utility>

#include "dio/DIO_AccessPoint.h"
#include "err/ERR_FatalDialog.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {
constexpr const char* kDouglasDlgSource = "DouglasFilterDlg";
}  // namespace

DouglasFilterDlg_t::DouglasFilterDlg_t(vdb::Track_t* track, vdb::Track_t::point_iterator* first,
                                       vdb::Track_t::point_iterator* last, unsigned maxPoints)
    : tui::ProgressDlg_t(nullptr, 0, false, tui::kIddProgress, std::make_unique<err::FatalDialog_t>()),
      m_track(track),
      m_first(first),
      m_last(last),
      m_maxPoints(maxPoints),
      m_args(std::make_shared<DouglasFilterArgs_t>()) {
  glo::Assert(track != nullptr && first != nullptr && last != nullptr, kDouglasDlgSource, __LINE__);
}

DouglasFilterDlg_t::~DouglasFilterDlg_t() {
  // No call of a worker still running reaches the dialog from here on.
  EndTarget();
  // Called here because the base destructor could no longer reach this override or m_worker.
  StopWorker();
}

void DouglasFilterDlg_t::OnInitDialog() {
  tui::ProgressDlg_t::OnInitDialog();
  SetTitle(win::ResourceString_t(9148, kDouglasDlgSource, __LINE__).Get());
  SetItemText(tui::kIdcText2, win::ResourceString_t(9149, kDouglasDlgSource, __LINE__).Get());
  // The worker gets a copy that shares the points until it changes them.
  m_args->track = *m_track;
  // Positions are passed as ordinals, since the caller's iterators belong to the caller's track
  // and the worker needs its own into the copy.
  m_args->first = m_track->OrdinalOf(*m_first);
  m_args->last = m_track->OrdinalOf(*m_last);
  m_args->maxPoints = m_maxPoints;
  m_worker = std::make_unique<afx::UiThread_t>();
  m_worker->SetStopLimit(m_stopLimit);
  m_worker->Start(&DouglasFilterThreadProc, GetAccessPointWindow(), dio::WM_ACCESS_POINT, m_args, false);
}

void DouglasFilterDlg_t::ShowDone() {
  m_result = std::make_unique<vdb::Track_t>(std::move(m_args->track));
  tui::ProgressDlg_t::ShowDone();
}

void DouglasFilterDlg_t::StopWorker() { StopAndReleaseWorker(m_worker); }

int DouglasFilterDlg_t::DoModal() {
  const int result = tui::ProgressDlg_t::DoModal();
  // OK alone is not enough: m_result exists only once ShowDone has run, so an unfinished reduction
  // counts as cancelled.
  if (result != win::kIdOk || !m_result) return win::kIdCancel;
  *m_track = std::move(*m_result);
  m_result.reset();
  return win::kIdOk;
}

}  // namespace vd
