#pragma once
// The data-card transfer worker: started by the programmer's transfer
// dialog, it sends a map set and user data to the card in the programmer or
// reads them back. A map set is built into a file on the PC first and
// programmed in one pass (erase all, write, verify); user data goes into the
// image on the card through the card medium. It never touches a window.
//
// Also the steps the programmer device and the card erase share with it:
// the questions before pre-programmed data is lost, the user data on the
// card, and the catch chain of the data-card messages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dsk/DSK_Disk.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// Strings of the data-card transfers.
enum : unsigned {
  kIdsLoseCaution = 5741,
  kIdsNoCard = 5751,
  kIdsUnknownCard = 5752,
  kIdsProgrammerNotFound = 5753,
  kIdsUsbProblem = 5754,
  kIdsCardUnreadable = 5755,
  kIdsNotVerified = 5757,
  kIdsCardFull = 5760,
  kIdsCardHasNoData = 5761,
  kIdsCardProblemReading = 5771,
  kIdsCardVersion = 5773,
  kIdsDataCardProgrammer = 8404,
};

// The flags of the questions: Yes and No, the exclamation icon, No the
// default.
inline constexpr unsigned kCardQuestionFlags = 0x134;
inline constexpr const char* kDcpDirectoryFileName = "VARDENTI.VDT";

class DcpXferThread_t {
 public:
  struct Params_t {
    std::wstring programmerPath;
    // Send: the document's; receive: the device's new database.
    std::shared_ptr<vdb::Database_t> database;
    std::int32_t direction = 0;
    DataKinds_t kinds;
    // How long the worker waits for the completion page after the done
    // phase before it stops the progress thread.
    unsigned doneWait = 10000;
  };

  static unsigned ThreadMain(const Params_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);

  DcpXferThread_t(const Params_t& params, const dio::AccessPointIntf_t& accessPoint, TransferUiIntf_t& ui,
                  const TransferUiFactory_t& uiFactory);
  // The whole transfer; never lets an exception out.
  void Run(const win::Event_t& stopEvent);
  void Send(thr::CancelRequested_t& cancel, Progress_t& progress);
  void Receive(thr::CancelRequested_t& cancel, Progress_t& progress);

 private:
  void Transfer(const win::Event_t& stopEvent);
  void SendMapSet(thr::CancelRequested_t& cancel, Progress_t& progress, std::uint64_t capacity);

  Params_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
};

// Opens the card read-only and, when its image holds pre-programmed map
// data, asks 5742 and then 5741; No to either ends the worker
// (glo::ExitThread_t). A card without a readable image counts as blank.
// Returns the card's capacity.
std::uint64_t ConfirmCardOverwrite(const std::wstring& programmerPath, thr::CancelRequested_t& cancel,
                                   tui::MessageBoxIntf_t& messageBox);

// Writes the user data of the kinds into the card's image (a new image sized
// for the card when it has none) and flushes it to the card. false after
// telling the user why nothing or not everything was written (no geometry
// for the card, a full user-data partition).
bool WriteCardUserData(const std::wstring& programmerPath, thr::CancelRequested_t& cancel, Progress_t& progress,
                       const vdb::Database_t& database, const DataKinds_t& kinds, tui::MessageBoxIntf_t& messageBox);

// Reads the user data of the kinds from the image; a damaged file (5771) or
// one of a newer version (5773) is told and the reading ends with what was
// read.
void ReadCardUserData(dsk::Disk_t& image, Progress_t& progress, const DataKinds_t& kinds,
                      vdb::Database_t& database, tui::MessageBoxIntf_t& messageBox);

// One data-card job on a worker's thread: the progress thread in the
// direction's mode, the work with the stop event as its cancel, then the
// done phase and a wait of at most doneWait for the completion page.
using DcpWork_t = std::function<void(thr::CancelRequested_t& cancel, Progress_t& progress)>;
void RunDcpJob(const std::wstring& programmerPath, std::int32_t direction, const dio::AccessPointIntf_t& accessPoint,
               const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory, unsigned doneWait,
               const DcpWork_t& work);

// The data-card worker's catch chain: the card and USB failures with their
// messages (995 and a cancel end quietly without closing the dialog), then
// the frame's own entries.
void RunInDcpCatchChain(const std::function<void()>& body, TransferUiIntf_t& ui, const win::Event_t* stopEvent);
bool DcpCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui);

}  // namespace kdx
