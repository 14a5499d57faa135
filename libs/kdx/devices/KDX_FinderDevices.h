#pragma once
// The three small devices that only the finders make: the map and aviation
// data-card programmers and the route planner's handheld as the planner last
// saw it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "kdx/core/KDX_Device.h"

namespace kdx {

// The map data-card programmer: sends and receives through its own modal
// transfer dialog, the user data alone for another transfer's worker, and
// the card's capacity.
class DataCardProgrammer_t : public Device_t {
 public:
  DataCardProgrammer_t(const std::wstring& displayName, const std::wstring& deviceName);
  ~DataCardProgrammer_t() override;

  const std::wstring& GetName() const override { return m_displayName; }
  const TransferKinds_t& GetSupportedTransfers() const override;
  std::vector<std::wstring> GetMapImages() override { return {m_deviceName}; }
  const std::wstring& GetDeviceName() const { return m_deviceName; }

  // kdx::IncompleteTransfer_t unless the dialog ends with OK.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds) override;
  // The new database stays the device's until the next receive; a
  // cancelled or failed receive keeps it too.
  vdb::Database_t* Receive(const DataKinds_t& kinds) override;
  // Worker side: the user data alone; failures are told through the
  // message box and the call returns normally.
  void Send(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
            Progress_t& progress, tui::MessageBoxIntf_t& messages) override;
  void Receive(vdb::Database_t& database, const DataKinds_t& kinds, thr::CancelRequested_t& cancel,
               Progress_t& progress, tui::MessageBoxIntf_t& messages) override;
  // The card's usable bytes; a USB failure is glo::CommunicationsError_t
  // with its text, the card's own failures pass on.
  glo::Optional_t<std::uint64_t> GetMapMemorySize() override;

  void RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                   const std::shared_ptr<vdb::Database_t>& database);
  const vdb::Database_t* GetReceived() const { return m_received.get(); }

 private:
  std::wstring m_displayName;
  std::wstring m_deviceName;
  std::shared_ptr<vdb::Database_t> m_received;
};

// Kinds 17 and 42, which no dialog asks for, and kind 9 while its card's
// unit id is known: the unit-id dialog lists a programmer holding a card.
class AvtnCardProgrammer_t : public Device_t {
 public:
  AvtnCardProgrammer_t(const std::wstring& displayName, const std::wstring& deviceName);

  const std::wstring& GetName() const override { return m_displayName; }
  const TransferKinds_t& GetSupportedTransfers() const override;
  const std::wstring& GetDeviceName() const { return m_deviceName; }
  // The unit id the finder read from the card; glo::CommunicationsError_t
  // when it read none.
  std::uint32_t GetUnitId() override;
  void SetCardUnitId(const glo::Optional_t<std::uint32_t>& unitId) { m_unitId = unitId; }

 private:
  std::wstring m_displayName;
  std::wstring m_deviceName;
  glo::Optional_t<std::uint32_t> m_unitId;
};

// The handheld the route planner is connected to, as its status document
// (the info file) last said: a name, the unit id and capability 9, no
// transfers. The file is read afresh for every query; a document that does
// not read is glo::CommunicationsError_t with the XML failure's text.
class DeviceProxy_t : public Device_t {
 public:
  // glo::Assert_t when no file is at the path.
  explicit DeviceProxy_t(const std::wstring& infoPath);

  // The DisplayName, else the product description cut before " Software".
  // The text is this proxy's own, replaced by its next call.
  const std::wstring& GetName() const override;
  const TransferKinds_t& GetSupportedTransfers() const override;
  std::uint32_t GetUnitId() override;
  const std::wstring& GetInfoPath() const { return m_infoPath; }

 private:
  std::wstring m_infoPath;
  mutable std::wstring m_name;
};

}  // namespace kdx
