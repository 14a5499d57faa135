#pragma once
// The progress thread of a unit transfer's long step: it watches the step's
// phased progress and keeps the transfer dialog's bar, percentage line (with
// the time left) and phase line up to date. It never changes the progress;
// it only reads it, and reaches the dialog through the interface it is given
// (a proxy on its own access point).

#include "err/ERR_FatalDialog.h"
#include "ioa/IOA_FileSender.h"
#include "ioa/IOA_Phase.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Event.h"

namespace app {

using XferProgress_t = ioa::FileSender_t::Progress_t;

// The phases of a unit transfer. The region sender's own are 4 (the unit
// prepares a region) and 12 (its data goes out); the transfer adds the
// checksum check, the step's end and the wait after a region.
inline constexpr ioa::Phase_t kPhaseStart = ioa::Phase_t::kInitializing;
inline constexpr ioa::Phase_t kPhasePreparing = ioa::Phase_t::kPreparingRegion;
inline constexpr ioa::Phase_t kPhaseData = ioa::Phase_t::kMapData;
inline constexpr ioa::Phase_t kPhaseChecksum = static_cast<ioa::Phase_t>(10);
inline constexpr ioa::Phase_t kPhaseFinished = static_cast<ioa::Phase_t>(13);
inline constexpr ioa::Phase_t kPhaseWaiting = static_cast<ioa::Phase_t>(14);

// Texts of the progress lines.
enum : unsigned {
  kIdsPhaseStart = 145,
  kIdsPhaseBuildingMapSet = 146,
  kIdsPhaseWaypoints = 147,
  kIdsPhaseBuildingFiles = 148,
  kIdsPhasePreparing = 149,
  kIdsPhaseSending = 150,
  kIdsPhaseChecking = 151,
  kIdsPercentWaiting = 156,
  kIdsUnknownFailure = 142,
  kIdsPercentBelowOne = 5887,
  // The download dialog the wizard shares with the main program shows 5888
  // as a percentage alone, so the text with the time left is the shared
  // 5889 here.
  kIdsPercentWithTimeLeft = 5889,
};

class ProgressThread_t {
 public:
  // The longest the loop waits before it shows the position again.
  static constexpr unsigned kTickMilliseconds = 600;

  ProgressThread_t(XferProgress_t& progress, tui::ProgressDlgIntf_t& dialog, err::FatalDialogIntf_t& fatal)
      : m_progress(progress), m_dialog(dialog), m_fatal(fatal) {}

  // The loop inside its handler table: ends when the phase is 13, quietly
  // when the stop event is set, and after reporting the first failure (the
  // transfer goes on without progress display).
  void Run(const win::Event_t& stopEvent, unsigned tick = kTickMilliseconds);

  // The loop's steps.
  void ShowPhase();
  void ShowProgress();

 private:
  void Loop(const win::Event_t& stopEvent, unsigned tick);

  XferProgress_t& m_progress;
  tui::ProgressDlgIntf_t& m_dialog;
  err::FatalDialogIntf_t& m_fatal;
};

// The phase line's text of a phase; nothing for phase 13, glo::Assert_t for
// a phase without one.
unsigned PhaseText(ioa::Phase_t phase);

}  // namespace app
