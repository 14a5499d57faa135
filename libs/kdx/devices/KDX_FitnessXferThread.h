#pragma once
// The two workers of the fitness transfer dialog: the transfer thread that
// receives runs, laps and tracks over the dialog's link, and the progress
// thread that keeps the dialog's texts and bar up to date from the phased
// progress. Both reach the dialog only through the interfaces they are
// given (proxies on their own access points).

#include <memory>
#include <string>
#include <vector>

#include "dio/DIO_AccessPoint.h"
#include "iol/IOL_Link.h"
#include "kdx/core/KDX_FitnessResults.h"
#include "kdx/transfer/KDX_FitnessTransfer.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Event.h"

namespace kdx {

enum : unsigned {
  kIddFitnessTransfer = 5884,
  kIdsFitnessDone = 5711,
  kIdsFitnessStarting = 5714,
  kIdsFitnessTracks = 5723,
  kIdsFitnessRegistry = 5787,
  kIdsFitnessCommunications = 5793,
  kIdsFitnessPercent = 5887,
  kIdsFitnessPercentWithTimeLeft = 5888,
  kIdsFitnessTitle = 8417,
  kIdsFitnessRuns = 8420,
  kIdsFitnessLaps = 8421,
  kIdsFitnessComplete = 8422,
};

class FitnessProgressThread_t {
 public:
  using Phase_t = FitnessPhase_t;
  static constexpr unsigned kTickMilliseconds = 1000;
  // Refreshes above 0 per cent before the status line tells the time left.
  static constexpr unsigned kRefreshesBeforeTimeLeft = 6;

  FitnessProgressThread_t(const FitnessProgress_t& progress, tui::ProgressDlgIntf_t& dialog)
      : m_progress(progress), m_dialog(dialog) {}

  // Until the phase is Done (then the finished state), glo::Terminate_t
  // when the stop event is set.
  void Loop(const win::Event_t& stopEvent, unsigned tick = kTickMilliseconds);
  // The phase's text on the second line; glo::Assert_t for a phase outside
  // the five.
  void ShowPhase();
  // Bar position and status line, counting the refreshes above 0 per cent.
  void Refresh();
  void ShowFinished();

 private:
  const FitnessProgress_t& m_progress;
  tui::ProgressDlgIntf_t& m_dialog;
  unsigned m_refreshes = 0;
};

// A status line: the text of the loaded table with each "%n$@" it holds
// filled in. The programs' tables differ in what these ids hold, so an
// argument the text does not use is left out rather than an error.
std::wstring FitnessStatusText(unsigned id, const std::vector<std::wstring>& args);

// The phase text of a phase; 0 for Done.
unsigned FitnessPhaseText(FitnessPhase_t phase);

struct FitnessXferParams_t {
  iol::Link_t* link = nullptr;
  FitnessRuns_t* runs = nullptr;
  FitnessLaps_t* laps = nullptr;
  FitnessTracks_t* tracks = nullptr;
};

class FitnessXferThread_t {
 public:
  FitnessXferThread_t(const FitnessXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                      TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
      : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

  // The transfer inside the catch chain: link failures and time-outs show
  // 5793, then the dialog closes.
  void Run(const win::Event_t& stopEvent);

  static unsigned ThreadMain(const FitnessXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
    return RunTransferWorker<FitnessXferThread_t>(params, accessPoint, stopEvent, uiFactory);
  }

 private:
  void Transfer(const win::Event_t& stopEvent);

  FitnessXferParams_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  TransferUiFactory_t m_uiFactory;
};

}  // namespace kdx
