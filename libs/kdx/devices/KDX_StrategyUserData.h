#pragma once
// The worker-side user-data exchange of the devices whose files a transfer
// strategy reaches (phones, Windows Mobile handhelds): one file in the
// format the description names for "GPSData" (GPX before "REZ 1.1
// Default"). Every failure is shown (5747, 8435, 8436) and ends the worker
// with glo::ExitThread_t after closing the dialog; a cancel ends it without
// a message.

#include <string>

#include "glo/GLO_SmartPtr.h"
#include "kdx/core/KDX_Kinds.h"

namespace thr {
class CancelRequested_t;
}
namespace tui {
class MessageBoxIntf_t;
class ProgressDlgIntf_t;
}  // namespace tui
namespace vdb {
class Database_t;
}

namespace kdx {

class KorvexDeviceFileIntf_t;
class MSTORTransferIntf_t;

// Opens the strategy's transfer scope (its begin and end hooks) around the
// send.
void SendUserDataThroughStrategy(MSTORTransferIntf_t& strategy, KorvexDeviceFileIntf_t& description,
                                 const std::wstring& deviceName, vdb::Database_t& database, const DataKinds_t& kinds,
                                 tui::ProgressDlgIntf_t& progressDialog, tui::MessageBoxIntf_t& messages,
                                 thr::CancelRequested_t& cancel);

// A new database with the device's user-data file; with waitForFile the
// strategy waits until the handheld program has written it. Nothing
// received of what was asked shows 5762 to 5765 and ends the worker.
glo::SmartPtr_t<vdb::Database_t> ReceiveUserDataThroughStrategy(MSTORTransferIntf_t& strategy,
                                                                KorvexDeviceFileIntf_t& description,
                                                                const std::wstring& deviceName,
                                                                const DataKinds_t& kinds, bool waitForFile,
                                                                tui::ProgressDlgIntf_t& progressDialog,
                                                                tui::MessageBoxIntf_t& messages,
                                                                thr::CancelRequested_t& cancel);

}  // namespace kdx
