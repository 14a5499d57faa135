#include "kdx/devices/KDX_GpsXferThread.h"

#include <limits>
#include <thread>
#include <utility>

#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_KmapRgnInfo.h"
#include "ioa/IOA_Phase.h"
#include "iok/IOK_Exception.h"
#include "iol/IOL_Exception.h"
#include "iou/IOU_UsbLink.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/devices/KDX_Gps.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TickTimer.h"

namespace kdx {

namespace {

enum : unsigned {
  kIdsCannotTransfer = 5733,
  kIdsMissingMaps = 5734,
  kIdsMissingWaypoints = 5735,
  kIdsMissingProximity = 5736,
  kIdsMissingRoutes = 5737,
  kIdsMissingTracks = 5738,
  kIdsUpgrade = 5739,
  kIdsBaudRate = 5740,
  kIdsNegotiating = 5745,
  kIdsNothingOnDevice = 5762,  // to 5765, by the number of kinds
  kIdsMapsWord = 5766,
  kIdsWaypointsWord = 5767,
  kIdsRoutesWord = 5768,
  kIdsTracksWord = 5769,
  kIdsTooManyMaps = 5780,
  kIdsUnitErrorStatus = 5788,
  kIdsRegionRefused = 5789,
  kIdsCommunicationError = 5793,
  kIdsRecordsInDoubt = 5794,
  kIdsInvalidRecord = 8427,  // to 8430, by the kind of record
};

constexpr std::uint16_t kTurnOffCommand = 8;

std::wstring Res(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

void ShowWarning(TransferUiIntf_t& ui, const std::wstring& text) { ui.GetMessageBox().Show(text, kWorkerMessageFlags); }

// Puts the link's reply time-out back when the send ends in any way.
class ReplyTimeoutRestorer_t {
 public:
  ReplyTimeoutRestorer_t(iol::Link_t& link, std::uint32_t timeout) : m_link(link), m_saved(link.GetDefaultTimeout()) {
    m_link.SetDefaultTimeout(timeout);
  }
  ~ReplyTimeoutRestorer_t() {
    try {
      m_link.SetDefaultTimeout(m_saved);
    } catch (...) {
    }
  }
  ReplyTimeoutRestorer_t(const ReplyTimeoutRestorer_t&) = delete;
  ReplyTimeoutRestorer_t& operator=(const ReplyTimeoutRestorer_t&) = delete;

 private:
  iol::Link_t& m_link;
  std::uint32_t m_saved;
};

// Deletes the send's map image however the send ends.
class ImageFileRemover_t {
 public:
  explicit ImageFileRemover_t(std::wstring path) : m_path(std::move(path)) {}
  ~ImageFileRemover_t() {
    if (!m_path.empty()) win::DeleteFile(m_path);
  }
  ImageFileRemover_t(const ImageFileRemover_t&) = delete;
  ImageFileRemover_t& operator=(const ImageFileRemover_t&) = delete;

 private:
  std::wstring m_path;
};

std::unique_ptr<iol::Link_t> OpenTransportLink(const GpsXferParams_t& params, thr::CancelRequested_t& cancel) {
  if (params.IsSerial())
    return std::make_unique<ios::SerialLink_t>(cancel, *params.portName, GpsXferThread_t::kSafeRate);
  return std::make_unique<iou::UsbLink_t>(cancel, *params.usbPath);
}

bool TransportIsValid(const GpsXferParams_t& params) {
  const bool serial = params.portName.has_value() && params.baudRate.has_value() && !params.usbPath.has_value();
  const bool usb = !params.portName.has_value() && !params.baudRate.has_value() && params.usbPath.has_value();
  return serial || usb;
}

}  // namespace

DataKinds_t SelectTransferableKinds(const DataKinds_t& requested, const ioa::Protocols_t& protocols, bool receiving,
                                    tui::MessageBoxIntf_t& messageBox) {
  // Asked in this order, so a malformed entry raises where the receiver's
  // own search would.
  DataKinds_t supported;
  if (CanTransferTracks(protocols)) supported.insert(data::kTracks);
  if (CanTransferRoutes(protocols)) supported.insert(data::kRoutes);
  if (CanTransferProximity(protocols)) supported.insert(data::kProximityWaypoints);
  if (CanTransferWaypoints(protocols)) supported.insert(data::kWaypoints);
  if (CanTransferMaps(protocols)) supported.insert(data::kMaps);
  const DataKinds_t result = IntersectKinds(requested, supported);
  DataKinds_t missing = SubtractKinds(requested, supported);
  if (receiving) missing.erase(data::kProximityWaypoints);
  if (missing.empty()) return result;
  static constexpr struct {
    DataKind_t kind;
    unsigned line;
  } kLines[] = {{data::kMaps, kIdsMissingMaps},
                {data::kWaypoints, kIdsMissingWaypoints},
                {data::kProximityWaypoints, kIdsMissingProximity},
                {data::kRoutes, kIdsMissingRoutes},
                {data::kTracks, kIdsMissingTracks}};
  std::wstring text = Res(kIdsCannotTransfer);
  int number = 0;
  for (const auto& line : kLines)
    if (missing.count(line.kind)) text += std::to_wstring(++number) + Res(line.line);
  text += win::ResourceString_t(kIdsUpgrade, __FILE__, __LINE__)
              .Format(win::GetAppMetaData().GetProductName(), __FILE__, __LINE__);
  messageBox.Show(text, kWorkerMessageFlags);
  return result;
}

bool GpsCatchEntries(const std::exception_ptr& failure, TransferUiIntf_t& ui) {
  try {
    std::rethrow_exception(failure);
  } catch (const iol::Abort_t& e) {
    if (e.GetReason() == 1) ShowWarning(ui, Res(kIdsUnitErrorStatus));
    if (e.GetReason() == 2) ShowWarning(ui, Res(kIdsRegionRefused));
  } catch (const iok::RecordsInDoubt_t&) {
    // The unit answered; what it holds is in question, not the line.
    ShowWarning(ui, Res(kIdsRecordsInDoubt));
  } catch (const glo::CommunicationsError_t&) {
    ShowWarning(ui, Res(kIdsCommunicationError));
  } catch (const iok::SendLimitExceeded_t& e) {
    ShowWarning(ui, e.GetLimitMessage());
  } catch (const iok::InvalidUserData_t& e) {
    const std::int32_t kind = e.GetKind();
    // Any other kind is an internal failure, reported as one.
    if (kind < 0 || kind > 3) return false;
    const win::ResourceString_t text(kIdsInvalidRecord + static_cast<unsigned>(kind), __FILE__, __LINE__);
    ShowWarning(ui, kind == 3 ? text.Get()
                              : text.Format(glo::ToWideString(e.GetItemName(), win::GetAnsiCodePage()), __FILE__,
                                            __LINE__));
  } catch (...) {
    return false;
  }
  return true;
}

void PingLink(ios::SerialLink_t& link, std::uint32_t timeout) { link.SendLinkCheck(timeout); }

void TurnOffReceiver(const GpsXferParams_t& params) {
  // Nothing cancels the turn-off: it is one command.
  thr::CancelRequestedFunctor_t cancel;
  try {
    const std::unique_ptr<iol::Link_t> link = OpenTransportLink(params, cancel);
    iok::Channel_t channel(*link);
    channel.SendCommand(kTurnOffCommand);
  } catch (const glo::CommunicationsError_t&) {
    // A unit gone or switched off already needs no turning off.
  }
}

// ------------------------------------------------------------------ worker

unsigned GpsXferThread_t::ThreadMain(const GpsXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                                     const win::Event_t& stopEvent, const TransferUiFactory_t& uiFactory) {
  glo::Assert(params.database != nullptr, __FILE__, __LINE__);
  glo::Assert(TransportIsValid(params), __FILE__, __LINE__);
  glo::AutoPtr_t<dio::AccessPointIntf_t> ownAccessPoint = accessPoint.Clone();
  std::unique_ptr<TransferUiIntf_t> ui = uiFactory(*ownAccessPoint);
  glo::Assert(ui != nullptr, __FILE__, __LINE__);
  std::unique_ptr<GpsXferThread_t> worker;
  if (params.IsSerial())
    worker = std::make_unique<SerialGpsXferThread_t>(params, *ownAccessPoint, *ui, uiFactory);
  else
    worker = std::make_unique<GpsXferThread_t>(params, *ownAccessPoint, *ui, uiFactory);
  worker->Run(stopEvent);
  return 0;
}

GpsXferThread_t::GpsXferThread_t(const GpsXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                                 TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : m_params(params), m_accessPoint(accessPoint), m_ui(ui), m_uiFactory(uiFactory) {}

void GpsXferThread_t::Run(const win::Event_t& stopEvent) {
  RunInTransferCatchChain([&] { Body(stopEvent); }, m_ui, GpsCatchEntries, &stopEvent);
}

std::unique_ptr<iol::Link_t> GpsXferThread_t::OpenLink(thr::CancelRequested_t& cancel) {
  return OpenTransportLink(m_params, cancel);
}

void GpsXferThread_t::Body(const win::Event_t& stopEvent) {
  thr::AbortSignaledFunctor_t cancel(stopEvent.Get());
  std::unique_ptr<iol::Link_t> link = OpenLink(cancel);
  glo::Assert(link != nullptr, __FILE__, __LINE__);
  auto channel = std::make_unique<iok::Channel_t>(*link);
  SelectKinds(channel->GetProtocols());
  if (m_kinds.empty()) {
    // The dialog is not done, so it ends without success.
    m_ui.GetProgressDlg().Close();
    return;
  }
  auto progress = std::make_shared<Progress_t>(0, ioa::Phase_t::kInitializing);
  // Made before the transfer so it goes after it: a failure stops the
  // progress thread before the catch chain reports it.
  ProgressThreadHolder_t progressThread(GetGpsProgressTable(), progress, m_params.direction, m_accessPoint,
                                        stopEvent, m_uiFactory);
  std::this_thread::yield();
  // A unit that sends no description text is named by nothing; the
  // transfer does not depend on it.
  const std::vector<std::wstring>& descriptions = channel->GetProductData().GetDescriptions();
  const std::wstring productName = descriptions.empty() ? std::wstring() : descriptions.front();
  Transfer(cancel, *channel, *link, productName, *progress);
  // The link is closed before the done phase: the dialog's turn-off, which
  // the completion allows, opens a link of its own.
  channel.reset();
  link.reset();
  progress->SetPhase(static_cast<ioa::Phase_t>(GetGpsProgressTable().donePhase), 0);
  progressThread.WaitForEnd(m_params.doneWait);
}

void GpsXferThread_t::SelectKinds(const ioa::Protocols_t& protocols) {
  m_kinds = SelectTransferableKinds(m_params.kinds, protocols, m_params.direction != 0, m_ui.GetMessageBox());
}

void GpsXferThread_t::Transfer(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                               const std::wstring& productName, Progress_t& progress) {
  if (m_params.direction == 0)
    Send(cancel, channel, link, productName, progress);
  else
    Receive(channel, productName, progress);
}

std::uint16_t GpsXferThread_t::CheckMapRegion(iok::Channel_t& channel, bool sending) {
  glo::Assert(m_kinds.count(data::kMaps) != 0, __FILE__, __LINE__);
  ioa::KmapRgnInfo_t info;
  channel.GetRegionInfo(info);
  m_mapMemorySize = info.GetMemorySize();
  m_mapItemLimit = info.GetMapItemLimit();
  if (!CheckRegionInfo(info, !sending, m_ui.GetMessageBox())) throw glo::ExitThread_t();
  return info.GetMapRegion();
}

void GpsXferThread_t::Send(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                           const std::wstring& productName, Progress_t& progress) {
  m_ui.GetProgressDlg().SetTitle(win::ResourceString_t(kIdsSendingToDevice, __FILE__, __LINE__)
                                     .Format(productName, __FILE__, __LINE__));
  const ReplyTimeoutRestorer_t timeout(link, kSendReplyTimeout);
  const bool maps = m_kinds.count(data::kMaps) != 0;
  if (maps) SendMaps(cancel, channel, link, productName, progress);
  SendUserData(*m_params.database, m_kinds, channel, progress, maps);
}

void GpsXferThread_t::SendMaps(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                               const std::wstring& productName, Progress_t& progress) {
  const vdb::Database_t& database = *m_params.database;
  const std::uint16_t regionId = CheckMapRegion(channel, true);
  const std::size_t tiles = database.GetMaps().size();
  if (m_mapItemLimit && tiles > *m_mapItemLimit) {
    ShowWarning(m_ui, win::ResourceString_t(kIdsTooManyMaps, __FILE__, __LINE__)
                          .Format(std::to_wstring(tiles - *m_mapItemLimit), __FILE__, __LINE__));
    throw glo::ExitThread_t();
  }
  glo::Assert(m_mapMemorySize.has_value(), __FILE__, __LINE__);
  const ImageFileRemover_t remover(m_params.mapImagePath);
  PhaseChange_t phases(progress);
  const MapImageBuilder_t build = m_params.buildImage ? m_params.buildImage : MapImageBuilder_t(&CreateMapImage);
  build(m_ui.GetMessageBox(), progress, cancel, phases, m_params.mapImagePath, database, productName,
        glo::Optional_t<std::uint64_t>(std::uint64_t{*m_mapMemorySize}), HasProtocolA914(channel.GetProtocols()),
        UsesFixedGeometry());
  const std::uint64_t size = win::GetFileSize(m_params.mapImagePath);
  if (size > std::numeric_limits<std::uint32_t>::max()) throw glo::OutOfRange_t(__FILE__, __LINE__);
  bin::ifstream stream(m_params.mapImagePath);
  if (!stream.is_open()) throw glo::Exception_t(__FILE__, __LINE__);
  SendMapRegion(channel, link, progress, regionId, stream, static_cast<std::uint32_t>(size));
}

void GpsXferThread_t::SendMapRegion(iok::Channel_t& channel, iol::Link_t&, Progress_t& progress,
                                    std::uint16_t regionId, bin::istream& stream, std::uint32_t size) {
  channel.SendRegion(static_cast<std::int16_t>(regionId), size, stream, progress);
}

void GpsXferThread_t::Receive(iok::Channel_t& channel, const std::wstring& productName, Progress_t& progress) {
  m_ui.GetProgressDlg().SetTitle(win::ResourceString_t(kIdsReceivingFromDevice, __FILE__, __LINE__)
                                     .Format(productName, __FILE__, __LINE__));
  vdb::Database_t& database = *m_params.database;
  TransferDelay_t delay(channel, false);
  if (m_kinds.count(data::kMaps)) {
    CheckMapRegion(channel, false);
    delay.Wait();
    ReceiveMapSetDirectory(database, channel, progress);
  }
  ReceiveUserData(database, m_kinds, channel, progress, delay);
  if (!database.IsEmpty()) return;
  static constexpr struct {
    DataKind_t kind;
    unsigned word;
  } kWords[] = {{data::kMaps, kIdsMapsWord},
                {data::kWaypoints, kIdsWaypointsWord},
                {data::kRoutes, kIdsRoutesWord},
                {data::kTracks, kIdsTracksWord}};
  std::vector<std::wstring> words;
  for (const auto& word : kWords)
    if (m_kinds.count(word.kind)) words.push_back(Res(word.word));
  glo::Assert(!words.empty() && words.size() <= 4, __FILE__, __LINE__);
  ShowWarning(m_ui, win::ResourceString_t(kIdsNothingOnDevice + static_cast<unsigned>(words.size()) - 1, __FILE__,
                                          __LINE__)
                        .FormatArgs(words, __FILE__, __LINE__));
  throw glo::ExitThread_t();
}

// ------------------------------------------------------------ serial worker

SerialGpsXferThread_t::SerialGpsXferThread_t(const GpsXferParams_t& params, const dio::AccessPointIntf_t& accessPoint,
                                             TransferUiIntf_t& ui, const TransferUiFactory_t& uiFactory)
    : GpsXferThread_t(params, accessPoint, ui, uiFactory), m_rate(params.baudRate.value_or(0)) {
  glo::Assert(params.baudRate.has_value(), __FILE__, __LINE__);
}

std::unique_ptr<iol::Link_t> SerialGpsXferThread_t::OpenLink(thr::CancelRequested_t& cancel) {
  return GpsXferThread_t::OpenLink(cancel);
}

void SerialGpsXferThread_t::Transfer(thr::CancelRequested_t& cancel, iok::Channel_t& channel, iol::Link_t& link,
                                     const std::wstring& productName, Progress_t& progress) {
  ShowBaudRate(dynamic_cast<ios::SerialLink_t&>(link));
  GpsXferThread_t::Transfer(cancel, channel, link, productName, progress);
}

void SerialGpsXferThread_t::ShowBaudRate(ios::SerialLink_t& link) {
  GetUi().GetProgressDlg().SetItemText(tui::kIdcText2, win::ResourceString_t(kIdsBaudRate, __FILE__, __LINE__)
                                                           .Format(std::to_wstring(link.GetBaudRate()), __FILE__,
                                                                   __LINE__));
}

void SerialGpsXferThread_t::SendMapRegion(iok::Channel_t& channel, iol::Link_t& link, Progress_t& progress,
                                          std::uint16_t regionId, bin::istream& stream, std::uint32_t size) {
  auto& serial = dynamic_cast<ios::SerialLink_t&>(link);
  if (HasProtocolA001(channel.GetProtocols()) && serial.GetBaudRate() != m_rate) {
    GetUi().GetProgressDlg().SetItemText(tui::kIdcText2, Res(kIdsNegotiating));
    // Falls back to 9600 by itself when the receiver does not follow.
    serial.ChangeBaudRate(m_rate);
    ShowBaudRate(serial);
  }
  try {
    GpsXferThread_t::SendMapRegion(channel, link, progress, regionId, stream, size);
  } catch (const glo::ExitThread_t&) {
    RestoreBaudRate(serial);
    throw;
  }
  RestoreBaudRate(serial);
}

void SerialGpsXferThread_t::RestoreBaudRate(ios::SerialLink_t& link) {
  if (link.GetBaudRate() != kSafeRate) {
    link.SetBaudRate(kSafeRate);
    ShowBaudRate(link);
  }
  thr::CancelRequested_t& cancel = link.GetCancel();
  thr::Delay(kSettleTime, cancel);
  const win::TickTimer_t timer;
  for (;;) {
    thr::Delay(kPingSpacing, cancel);
    try {
      PingLink(link, kPingTimeout);
      return;
    } catch (const glo::CommunicationsError_t&) {
      if (timer.GetElapsed() > kPingLimit) throw;
    }
  }
}

}  // namespace kdx
