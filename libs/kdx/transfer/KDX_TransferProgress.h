#pragma once
// The progress threads of the device transfers. A worker reports only by
// setting phases and positions on its phased progress; one loop turns that
// into the texts and the bar of its transfer dialog, about once a second and
// at every change of phase. What differs by device kind (which line carries
// the phase, the phases and their texts, the done phase, a phase with a text
// of its own on the bottom line) is a table.
//
// The loop touches no window: it reaches the dialog and the error report
// through the interfaces it is given (proxies on a worker).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "err/ERR_FatalDialog.h"
#include "kdx/core/KDX_Device.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Event.h"

namespace kdx {

// String numbers of the transfer texts.
enum : unsigned {
  kIdsTransferComplete = 5711,
  kIdsSent = 5712,
  kIdsReceived = 5713,
  kIdsInitializing = 5714,
  kIdsErasingMapSet = 5715,
  kIdsBuildingIndexFiles = 5716,
  kIdsBuildingMapSet = 5717,
  kIdsSendingMapSet = 5718,
  kIdsReceivingMapSet = 5719,
  kIdsSendingRoutes = 5720,
  kIdsReceivingRoutes = 5721,
  kIdsSendingTracks = 5722,
  kIdsReceivingTracks = 5723,
  kIdsSendingWaypoints = 5724,
  kIdsReceivingWaypoints = 5725,
  kIdsSendingProximity = 5726,
  kIdsReceivingProximity = 5727,
  kIdsMayTakeMinutes = 5730,
  kIdsPleaseHotSync = 5774,
  kIdsHotSyncRequired = 5775,
  kIdsSendingTo = 5731,
  kIdsReceivingFrom = 5732,
  kIdsTransferringMapSet = 5748,
  kIdsEraseComplete = 5758,
  kIdsErased = 5759,
  kIdsSendingCategories = 5778,
  kIdsReceivingCategories = 5779,
  kIdsSendingToDevice = 5781,
  kIdsReceivingFromDevice = 5782,
  kIdsFinalizing = 8424,
  kIdsBuildingTrafficFiles = 8431,
  kIdsTransferringUserData = 8434,
  kIdsDeviceNotReachable = 8435,
  kIdsTroubleCommunicating = 8436,
  kIdsAdapterPercent = 8442,
  kIdsAdapterPercentRemaining = 8443,
  kIdsTransferringPhotos = 8448,
  kIdsInvalidFileOnDevice = 8453,
  kIdsPercentComplete = 5888,
  kIdsPercentRemaining = 5889,
};

// The directions of a transfer as the progress shows them.
enum : std::int32_t { kDirectionSend = 0, kDirectionReceive = 1, kDirectionErase = 2 };

// One device kind's view of its phases.
struct ProgressTable_t {
  struct Texts_t {
    unsigned send = 0;
    unsigned receive = 0;  // the same as send where there is no receiving form
  };
  // The dialog line that carries the phase text.
  int phaseLine = tui::kIdcText1;
  unsigned donePhase = 15;
  // Every phase the kind knows except the done phase; any other is an
  // internal failure.
  std::map<unsigned, Texts_t> phases;
  // A phase whose bottom line is "(this may take a few minutes)".
  std::optional<unsigned> longPhase;
  // Whether direction 2 (erase) has completion texts.
  bool erases = true;
  // The Palm's ways: every phase after the first clears line 5882; the long
  // phase also hides the bar and disables Cancel, which completion enables
  // again; a send completes with a title and a bottom line of its own.
  bool clearsMiddleLine = false;
  bool longPhaseLocksCancel = false;
  std::optional<std::pair<unsigned, unsigned>> sendCompletion;
};

// The mass-storage phases: 0 initializing, 1 to 3 the map image's builders,
// 4 the map set, 5 the user data, 6 done.
const ProgressTable_t& GetMSTORProgressTable();
// The receivers on the link protocol (phase text in line 5881).
const ProgressTable_t& GetGpsProgressTable();
// Plain removable media (phase text in line 5882).
const ProgressTable_t& GetRemovableMediaProgressTable();
// The Palm handheld's: 0 initializing, 1 index files, 2 traffic files, 3 the
// map set, 4 sending it (long, Cancel disabled), 5 done; a send ends asking
// for a HotSync.
const ProgressTable_t& GetPalmProgressTable();

// A transfer text of the string table.
std::wstring TransferText(unsigned id);

// The completion texts of a direction; glo::Assert_t for a direction the
// table does not know.
void ShowCompletion(tui::ProgressDlgIntf_t& dialog, std::int32_t direction, bool erases);

class TransferProgressThread_t {
 public:
  // How long the loop waits for a change before it shows the position.
  static constexpr unsigned kTickMilliseconds = 1000;

  TransferProgressThread_t(const ProgressTable_t& table, Progress_t& progress, tui::ProgressDlgIntf_t& dialog,
                           err::FatalDialogIntf_t& fatal, std::int32_t direction);
  virtual ~TransferProgressThread_t() = default;

  // The loop with its catch chain: ends after the completion texts, at once
  // when the stop event is set (showing nothing more), or after a failure,
  // which is reported and never ends the transfer. tick: the wait between
  // position updates.
  void Run(const win::Event_t& stopEvent, unsigned tick = kTickMilliseconds);

  // The loop's steps.
  void ShowPhase();
  void ShowPosition();
  bool IsDone() const;
  void ShowDone();

 private:
  void Loop(const win::Event_t& stopEvent, unsigned tick);

  const ProgressTable_t& m_table;
  Progress_t& m_progress;
  tui::ProgressDlgIntf_t& m_dialog;
  err::FatalDialogIntf_t& m_fatal;
  std::int32_t m_direction;
  std::uint32_t m_updates = 0;
};

// The mass-storage progress thread (the frame's own).
class MSTORProgressThread_t : public TransferProgressThread_t {
 public:
  enum class Phase_t : unsigned {
    kInitializing = 0,
    kBuildingMapSet = 1,
    kBuildingIndexFiles = 2,
    kBuildingTrafficFiles = 3,
    kTransferringMapSet = 4,
    kTransferringUserData = 5,
    kDone = 6,
  };
  MSTORProgressThread_t(Progress_t& progress, tui::ProgressDlgIntf_t& dialog, err::FatalDialogIntf_t& fatal,
                        std::int32_t direction)
      : TransferProgressThread_t(GetMSTORProgressTable(), progress, dialog, fatal, direction) {}
};

class GpsProgressThread_t : public TransferProgressThread_t {
 public:
  GpsProgressThread_t(Progress_t& progress, tui::ProgressDlgIntf_t& dialog, err::FatalDialogIntf_t& fatal,
                      std::int32_t direction)
      : TransferProgressThread_t(GetGpsProgressTable(), progress, dialog, fatal, direction) {}
};

class RemovableMediaProgressThread_t : public TransferProgressThread_t {
 public:
  RemovableMediaProgressThread_t(Progress_t& progress, tui::ProgressDlgIntf_t& dialog,
                                 err::FatalDialogIntf_t& fatal, std::int32_t direction)
      : TransferProgressThread_t(GetRemovableMediaProgressTable(), progress, dialog, fatal, direction) {}
};

class PalmProgressThread_t : public TransferProgressThread_t {
 public:
  enum class Phase_t : unsigned {
    kInitializing = 0,
    kBuildingIndexFiles = 1,
    kBuildingTrafficFiles = 2,
    kBuildingMapSet = 3,
    kSendingMapSet = 4,
    kDone = 5,
  };
  PalmProgressThread_t(Progress_t& progress, tui::ProgressDlgIntf_t& dialog, err::FatalDialogIntf_t& fatal,
                       std::int32_t direction)
      : TransferProgressThread_t(GetPalmProgressTable(), progress, dialog, fatal, direction) {}
};

inline void SetPhase(Progress_t& progress, PalmProgressThread_t::Phase_t phase, unsigned total) {
  progress.SetPhase(static_cast<ioa::Phase_t>(phase), total);
}

// Sets a phase of a table's own numbering on the transfer's progress.
inline void SetPhase(Progress_t& progress, MSTORProgressThread_t::Phase_t phase, unsigned total) {
  progress.SetPhase(static_cast<ioa::Phase_t>(phase), total);
}

}  // namespace kdx
