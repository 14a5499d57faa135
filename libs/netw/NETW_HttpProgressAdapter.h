#pragma once
// The progress of an HTTP transfer turned into the texts of its progress
// dialog: the phase in line 2 whenever the phase changes, and for a binary
// transfer the bar and the percentage in line 3, at most once per update
// interval (every update is a blocking call to the user interface thread).
// A change held back by the interval is shown by the first refresh once the
// interval has passed, so a transfer that stalls after a burst does not
// leave a stale bar.

#include <cstdint>
#include <string>

#include "net/NET_HttpFile.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_TickTimer.h"

namespace net {

// String numbers of the transfer dialogs.
enum : unsigned {
  kIdsPercentComplete = 5888,
  kIdsPercentRemaining = 5889,
  kIdsDownloadComplete = 7703,
  kIdsDownloadSucceeded = 7704,
  kIdsDownloading = 7708,
  kIdsCommunicationError = 7709,
  kIdsTransferDone = 7711,
  kIdsCommunicating = 7712,
};

// The line-2 text of a phase; none for Done, an internal check for a value
// that is no phase.
std::wstring GetPhaseText(Phase_t phase);

class ProgressAdapterBase_t : public thr::PhasedProgress_t<Phase_t> {
 public:
  ProgressAdapterBase_t(tui::ProgressDlgIntf_t& dialog, unsigned interval, bool showsPercent);
  ~ProgressAdapterBase_t() override = default;

 protected:
  void OnChanged() override;
  void OnRefresh() override;
  // The time since the last update shown (milliseconds); tests replace it.
  virtual std::uint32_t GetSinceUpdate() const { return m_sinceUpdate.GetElapsed(); }
  virtual void ShowDoneDisplay() = 0;
  tui::ProgressDlgIntf_t& Dialog() const { return m_dialog; }

  // The adapters call this at the end of their construction (the first
  // display runs through their own done display).
  void Begin();

 private:
  void ShowPercent();
  tui::ProgressDlgIntf_t& m_dialog;
  unsigned m_interval;
  bool m_showsPercent;
  bool m_begun = false;
  bool m_heldBack = false;
  win::TickTimer_t m_sinceUpdate;
};

// The binary transfer's adapter: bar, percentage and remaining time.
class HttpProgressAdapter_t : public ProgressAdapterBase_t {
 public:
  HttpProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, unsigned interval);

 protected:
  void ShowDoneDisplay() override;
};

// The text transfer's adapter: the phases only (the bar runs indefinitely).
class TextHttpProgressAdapter_t : public ProgressAdapterBase_t {
 public:
  TextHttpProgressAdapter_t(tui::ProgressDlgIntf_t& dialog, unsigned interval);

 protected:
  void ShowDoneDisplay() override;
};

}  // namespace net
