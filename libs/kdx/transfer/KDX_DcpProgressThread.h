#pragma once
// The data card's progress thread: the phases of a send, a receive or an
// erase through the data-card programmer as texts in the dialog's middle
// line. After a stop it keeps aborting the programmer's pipes through a
// handle of its own until the worker has ended, so a worker waiting inside
// a bulk transfer that the programmer never answers ends too.

#include <cstdint>
#include <memory>
#include <string>

#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "usb/USB_DataCard.h"
#include "win/WIN_Event.h"

namespace kdx {

enum : unsigned {
  kIdsErasingCard = 5749,
  kIdsReadingMapSet = 5750,
  kIdsVerifyingMapSet = 5756,
};

// Phases 0 to 3 and 6 to 9 as in the other transfers, 5, 10, 11 and 13
// the card's own (usb::Phase_t), 15 done.
const ProgressTable_t& GetDcpProgressTable();

// A card operation's phased progress carried on the transfer's progress,
// phases by number.
class DcpCardProgress_t : public usb::CardProgress_t {
 public:
  explicit DcpCardProgress_t(kdx::Progress_t& target) : usb::CardProgress_t(0, usb::Phase_t::Erase), m_target(target) {}
  void SetPhase(usb::Phase_t phase, unsigned total) override {
    m_target.SetPhase(static_cast<ioa::Phase_t>(static_cast<int>(phase)), total);
  }
  usb::Phase_t GetPhase() const override { return static_cast<usb::Phase_t>(static_cast<int>(m_target.GetPhase())); }
  void SetPosition(unsigned position) override { m_target.SetPosition(position); }
  unsigned GetPosition() const override { return m_target.GetPosition(); }
  void SetTotal(unsigned total, bool notify) override { m_target.SetTotal(total, notify); }
  unsigned GetTotal() const override { return m_target.GetTotal(); }
  int GetPercent() const override { return m_target.GetPercent(); }
  void Advance(unsigned delta) override { m_target.Advance(delta); }
  double GetExactPercent() const override { return m_target.GetExactPercent(); }

 private:
  kdx::Progress_t& m_target;
};

class DcpProgressThread_t : public TransferProgressThread_t {
 public:
  // How often the pipes are aborted after a stop, and for how long at most.
  static constexpr unsigned kAbortInterval = 30;
  static constexpr unsigned kAbortLimit = 5000;

  // workerEnded: set by the worker as it leaves its transfer.
  DcpProgressThread_t(const std::wstring& programmerPath, Progress_t& progress, tui::ProgressDlgIntf_t& dialog,
                      err::FatalDialogIntf_t& fatal, std::int32_t direction,
                      std::shared_ptr<const win::Event_t> workerEnded);

  void Run(const win::Event_t& stopEvent, unsigned tick = kTickMilliseconds);

  // The thread on the worker's access point and stop event.
  static std::unique_ptr<ProgressThreadHolder_t> Start(const std::wstring& programmerPath,
                                                       std::shared_ptr<Progress_t> progress, std::int32_t direction,
                                                       std::shared_ptr<const win::Event_t> workerEnded,
                                                       const dio::AccessPointIntf_t& accessPoint,
                                                       const win::Event_t& stopEvent,
                                                       const TransferUiFactory_t& uiFactory);

 private:
  void AbortUntilTheWorkerEnds();

  std::wstring m_programmerPath;
  std::shared_ptr<const win::Event_t> m_workerEnded;
};

// Sets the worker's end event when the transfer's scope is left; made after
// the progress thread's holder, so the progress thread sees it before it is
// stopped.
class WorkerEndedSignal_t {
 public:
  explicit WorkerEndedSignal_t(const win::Event_t& event) : m_event(event) {}
  ~WorkerEndedSignal_t() {
    try {
      m_event.Set();
    } catch (...) {
    }
  }
  WorkerEndedSignal_t(const WorkerEndedSignal_t&) = delete;
  WorkerEndedSignal_t& operator=(const WorkerEndedSignal_t&) = delete;

 private:
  const win::Event_t& m_event;
};

}  // namespace kdx
