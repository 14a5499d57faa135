// The data-card programmer's transfers.
#include <memory>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "glo/GLO_Exception.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/devices/KDX_DcpMedia.h"
#include "kdx/devices/KDX_DcpXferThread.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "usb/USB_Exception.h"
#include "win/WIN_ResourceString.h"

namespace kdx {

void DataCardProgrammer_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                                       const std::shared_ptr<vdb::Database_t>& database) {
  DcpXferThread_t::Params_t params;
  params.programmerPath = m_deviceName;
  params.database = database;
  params.direction = direction;
  params.kinds = kinds;
  if (RunDcpTransferDialog(params, m_displayName) != kTransferDialogOk) {
    throw IncompleteTransfer_t(__FILE__, __LINE__);
  }
}

void DataCardProgrammer_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(kDirectionSend, kinds, SendCopyOf(database));
}

vdb::Database_t* DataCardProgrammer_t::Receive(const DataKinds_t& kinds) {
  // The last receive's database goes now.
  m_received.reset();
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  RunTransfer(kDirectionReceive, kinds, m_received);
  glo::Assert(m_received != nullptr, __FILE__, __LINE__);
  m_received->EndTransaction();
  return m_received.get();
}

void DataCardProgrammer_t::Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
                                Progress_t& progress, tui::MessageBoxIntf_t& messages) {
  if (!HasWaypoints(kinds) && !HasRoutes(kinds) && !HasTracks(kinds)) return;
  WriteCardUserData(m_deviceName, cancel, progress, database, kinds, messages);
}

void DataCardProgrammer_t::Receive(vdb::Database_t& database, const DataKinds_t& kinds,
                                   thr::CancelRequested_t& cancel, Progress_t& progress,
                                   tui::MessageBoxIntf_t& messages) {
  try {
    glo::SmartPtr_t<dsk::Media_t> media(new DcpMedia_t(m_deviceName, cancel, true));
    // Files of the image hold it by reference count.
    const glo::SmartPtr_t<dsk::Disk_t> image(new dsk::Disk_t(media, dsk::Disk_t::kReadOnly));
    ReadCardUserData(*image, progress, kinds, database, messages);
  } catch (const dsk::BadStream_t&) {
    messages.Show(win::ResourceString_t(kIdsCardHasNoData, __FILE__, __LINE__).Get(), kWorkerMessageFlags);
  }
}

glo::Optional_t<std::uint64_t> DataCardProgrammer_t::GetMapMemorySize() {
  thr::CancelRequestedFunctor_t never;
  try {
    const glo::SmartPtr_t<DcpMedia_t> media(new DcpMedia_t(m_deviceName, never, true));
    return glo::Optional_t<std::uint64_t>(media->GetSize());
  } catch (const usb::EzUsbDeviceError_t& e) {
    throw glo::CommunicationsError_t(__FILE__, __LINE__, e.GetMessage());
  }
}

}  // namespace kdx
