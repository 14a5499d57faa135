#pragma once
// The worker of every transfer with a receiver on the link protocol, over
// USB or a serial port. Started by the receiver's transfer dialog, it opens
// its own link and channel, keeps to the kinds the receiver can take (and
// says which it cannot), starts the progress thread, sends or receives, and
// closes the link before the done phase so the dialog's turn-off can open
// one of its own. The serial form raises the line rate for a map upload
// only and brings line and receiver back to 9600 baud afterwards. It never
// touches a window.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bin/BIN_istream.h"
#include "glo/GLO_Optional.h"
#include "iok/IOK_Channel.h"
#include "iol/IOL_Link.h"
#include "ios/IOS_SerialLink.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"

namespace kdx {

// What builds a send's map image (kdx::CreateMapImage's arguments).
using MapImageBuilder_t = std::function<void(
    tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, thr::CancelRequested_t& cancel,
    MapImagePhaseChangeIntf_t& phaseChange, const std::wstring& destination, const vdb::Database_t& database,
    const std::wstring& destinationName, const glo::Optional_t<std::uint64_t>& deviceMemory, bool includeElevation,
    bool fixedGeometry)>;

// What the dialog hands the worker: a serial port and rate, or a USB path.
struct GpsXferParams_t {
  std::optional<std::wstring> portName;
  std::optional<std::uint32_t> baudRate;
  std::optional<std::wstring> usbPath;
  DataKinds_t kinds;
  // Shared, so a worker that outlives its dialog's stop never reads freed
  // memory.
  std::shared_ptr<vdb::Database_t> database;
  std::int32_t direction = 0;
  // The file a send builds its map image in; gone when the send ends.
  std::wstring mapImagePath;
  // How long the worker waits for the completion page after the done phase
  // before it stops the progress thread.
  unsigned doneWait = 10000;
  // kdx::CreateMapImage unless set.
  MapImageBuilder_t buildImage;

  bool IsSerial() const { return portName.has_value(); }
};

class GpsXferThread_t {
 public:
  // The line rate every serial link starts and ends at.
  static constexpr std::uint32_t kSafeRate = 9600;
  static constexpr std::uint32_t kSendReplyTimeout = 15000;

  // The thread routine: builds this thread's interfaces on the access point,
  // the worker of the transport (glo::Assert_t unless exactly one is
  // described) and runs it; returns 0.
  static unsigned ThreadMain(const GpsXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                             const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory);

  GpsXferThread_t(const GpsXferParams_t& params, const dio::AccessPointIntf_t& accessPoint, TransferUiIntf_t& ui,
                  const TransferUiFactory_t& uiFactory);
  virtual ~GpsXferThread_t() = default;
  GpsXferThread_t(const GpsXferThread_t&) = delete;
  GpsXferThread_t& operator=(const GpsXferThread_t&) = delete;

  // The whole transfer; never lets an exception out.
  void Run(const win::Event_t& stopEvent);

  // The steps over an open link and channel (the tests call them directly).
  // The product name is the first description text, empty when the unit
  // sent none.
  virtual void Transfer(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                        const std::wstring& productName, Progress_t& progress);
  void Send(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
            const std::wstring& productName, Progress_t& progress);
  void Receive(iok::Channel_t& channel, const std::wstring& productName, Progress_t& progress);
  // The region information's checks; the region number when maps may go
  // on, else glo::ExitThread_t after the message (status 4 asks on a send
  // only).
  std::uint16_t CheckMapRegion(iok::Channel_t& channel, bool sending);

  // Sets the kinds to transfer: what the receiver's protocols allow of the
  // requested kinds (the others are listed to the user).
  void SelectKinds(const ioa::Protocols_t& protocols);
  const DataKinds_t& GetKindsToTransfer() const { return m_kinds; }

 protected:
  virtual std::unique_ptr<iol::Link_t> OpenLink(thr::CancelRequested_t& cancel);
  virtual void SendMapRegion(iok::Channel_t& channel, iol::Link_t& link, Progress_t& progress,
                             std::uint16_t regionId, bin::istream& stream, std::uint32_t size);
  virtual bool UsesFixedGeometry() const { return false; }

  const GpsXferParams_t& GetParams() const { return m_params; }
  TransferUiIntf_t& GetUi() const { return m_ui; }

 private:
  void Body(const win::Event_t& stopEvent);
  void SendMaps(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                const std::wstring& productName, Progress_t& progress);

  GpsXferParams_t m_params;
  const dio::AccessPointIntf_t& m_accessPoint;
  TransferUiIntf_t& m_ui;
  const TransferUiFactory_t& m_uiFactory;
  DataKinds_t m_kinds;
  std::optional<std::uint32_t> m_mapItemLimit;
  std::optional<std::uint32_t> m_mapMemorySize;
};

class SerialGpsXferThread_t : public GpsXferThread_t {
 public:
  // The serial wait for the receiver after a map upload.
  static constexpr unsigned kSettleTime = 800;
  static constexpr unsigned kPingSpacing = 200;
  static constexpr std::uint32_t kPingTimeout = 200;
  static constexpr unsigned kPingLimit = 10000;

  SerialGpsXferThread_t(const GpsXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                        TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory);

  void Transfer(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                const std::wstring& productName, Progress_t& progress) override;
  // "Serial port baud rate is <rate>" in line 5882.
  void ShowBaudRate(ios::SerialLink_t& link);
  // Back to 9600 without asking the receiver, 800 ms of quiet, then a link
  // check every 200 ms until one is answered; after 10000 ms the last
  // failure passes on. A cancel raises glo::Terminate_t.
  void RestoreBaudRate(ios::SerialLink_t& link);

 protected:
  std::unique_ptr<iol::Link_t> OpenLink(thr::CancelRequested_t& cancel) override;
  // At the chosen rate when the receiver can change it (A001).
  void SendMapRegion(iok::Channel_t& channel, iol::Link_t& link, Progress_t& progress, std::uint16_t regionId,
                     bin::istream& stream, std::uint32_t size) override;
  bool UsesFixedGeometry() const override { return true; }

 private:
  std::uint32_t m_rate;
};

// The requested kinds the receiver's protocols allow. The kinds it lacks
// (proximity waypoints never on a receive) are listed in one message
// (5733, the numbered lines 5734 to 5738, 5739 with the program's name).
DataKinds_t SelectTransferableKinds(const DataKinds_t& requested, const ioa::Protocols_t& protocols, bool receiving,
                                    tui::MessageBoxIntf_t& messageBox);

// The receivers' entries of the catch chain: the unit's error status (5788),
// a region it cannot program (5789), other aborts silently, a records send
// the unit may have taken a record of twice (5794), any other communication
// failure (5793), a send limit (its own text), an invalid received record
// (8427 to 8430).
bool GpsCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui);

// The command-58 link check with the time-out.
void PingLink(ios::SerialLink_t& link, std::uint32_t timeout);

// Turns the receiver of the parameters off (command 8) on a link of its
// own, at 9600 baud on a serial port; a unit that cannot be reached is
// passed over silently.
void TurnOffReceiver(const GpsXferParams_t& params);

}  // namespace kdx
