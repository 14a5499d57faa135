#pragma once
// A mobile phone that runs the maker's phone navigation application, reached
// only through the phone connectivity layer by its serial number. It
// describes itself with a device description on its memory card
// ("\\E:\Korvex\KorvexDevice.xml"), copied to the PC once, when the device is
// made. Map sets and user data go through the shared mass-storage transfer
// dialog and worker over the phone's strategy (kdx::SymbianTransfer_t); the
// device's own worker-side operations exchange the user data alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "kdx/transfer/KDX_SymbianTransfer.h"

namespace kdx {

class SymbianDevice_t : public Device_t {
 public:
  // Copies the phone's description to a temporary file and reads it: the
  // layer's sym::Exception_t and the factory's kdx::InvalidKorvexDeviceFile_t
  // leave the constructor (the finder then skips the phone).
  explicit SymbianDevice_t(const std::wstring& serialNumber,
                           const KorvexDeviceFileFactoryIntf_t& factory = KorvexDeviceFileFactory_t());
  ~SymbianDevice_t() override;

  // The name made when the device was made (by the search that found the
  // phone): the same text on every thread, never rewritten.
  const std::wstring& GetName() const override { return m_name; }
  // The description's display name, then " - " and the phone's friendly name
  // when it has one; empty without a display name, whatever the friendly
  // name.
  std::wstring MakeName() const;
  const TransferKinds_t& GetSupportedTransfers() const override;
  bool HasTransferOptions(const TransferKinds_t&) const override { return false; }
  bool HasTransferOptions(TransferKind_t) const override { return false; }
  void UpdateOptionsDialog(const DataKinds_t&, wxWindow*) override {}
  bool OptionsDialogIsEmpty() const override { return false; }
  std::uint32_t GetUnitId() override;
  ioa::ProductInventory_t GetProductInventory() override;
  // The memory card's free space plus the size of the map set there, which a
  // new one replaces; glo::CommunicationsError_t (empty message) without a
  // map location or when the free space cannot be read.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;

  // Dialog side: the mass-storage transfer dialog over the phone's strategy;
  // kdx::IncompleteTransfer_t unless it ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // The new database stays the device's until its next receive.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;

  // Worker side: the user data as one file in the format the description
  // names for "GPSData" (GPX before "REZ 1.1 Default"). Every failure is
  // shown (5747, 8435, 8436) and ends the worker with glo::ExitThread_t after
  // closing the dialog; a cancel ends it without a message.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
            tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;
  // A new database with the phone's user-data file; nothing received of what
  // was asked shows 5762 to 5765 and ends the worker.
  glo::SmartPtr_t<vdb::Database_t> Receive(const DataKinds_t& kinds, tui::ProgressDlgIntf_t& progressDialog,
                                           tui::MessageBoxIntf_t& messages, thr::CancelRequested_t& cancel) override;

  // Runs the dialog modally (direction 0 send, else receive).
  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds, const std::shared_ptr<vdb::Database_t>& database);

  const std::wstring& GetSerialNumber() const { return m_serialNumber; }
  KorvexDeviceFileIntf_t& GetDescription() const { return *m_reader; }

 private:
  std::wstring m_serialNumber;
  // Shared with a transfer's worker, which may outlive its dialog's stop.
  std::shared_ptr<KorvexDeviceFileIntf_t> m_reader;
  std::shared_ptr<vdb::Database_t> m_received;
  std::wstring m_name;
};

}  // namespace kdx
