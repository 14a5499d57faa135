#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/devices/KDX_Gps.h"

#include <string>

#include "bin/BIN_ifstream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_SmartPtr.h"
#include "ioa/IOA_Phase.h"
#include "ioa/IOA_TimeData.h"
#include "ioa/IOA_UnitAVDInfo.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/mapset/KDX_MapSetDirectory.h"
#include "kdx/mapset/KDX_RegionFile.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "net/NET_Utilities.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace kdx {

namespace {

constexpr unsigned kEraseWarning = 5742;
constexpr unsigned kNoMapTransfer = 5743;
constexpr unsigned kNoMapMemory = 5744;

void Log(win::DebugServer_t* log, const char* text) {
  if (log) *log << text;
}

}  // namespace

void Gps_t::Init(const ioa::Protocols_t& protocols, const ioa::ProductData_t& productData,
                 const CapabilitiesFinderList_t& finders, win::DebugServer_t* debugLog) {
  Log(debugLog, "\nkdx::Gps_t: Inside Init start Find Capabilities");
  FindCapabilities(finders, protocols, m_supported);
  Log(debugLog, "\nkdx::Gps_t: Inside Init done Find Capabilities");
  m_productData = productData;
  Log(debugLog, "\nkdx::Gps_t: Inside Init start Legacy Avd Products");
  if (ioa::GetLegacyAvdProducts().count(m_productData.GetProductId()) != 0) m_supported.insert(kind::kKind16);
  Log(debugLog, "\nkdx::Gps_t: Inside Init done Legacy Avd Products Start bio::Screens test");
  m_supported.insert(kind::kLinkReceiver);
  Log(debugLog, "\nkdx::Gps_t: done Init");
}

void Gps_t::RunTransfer(std::int32_t direction, const DataKinds_t& kinds,
                        const std::shared_ptr<vdb::Database_t>& database) {
  const win::SmartTempFile_t image(L"tmp", 0);
  GpsXferParams_t params;
  DescribeTransport(params);
  params.kinds = kinds;
  params.database = database;
  params.direction = direction;
  params.mapImagePath = image.GetPath();
  if (RunGpsTransferDialog(params) != kTransferDialogOk) throw IncompleteTransfer_t(__FILE__, __LINE__);
}

void Gps_t::Send(vdb::Database_t& database, const DataKinds_t& kinds) {
  RunTransfer(0, kinds, SendCopyOf(database));
}

vdb::Database_t* Gps_t::Receive(const DataKinds_t& kinds) {
  m_received.reset();
  m_received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  RunTransfer(1, kinds, m_received);
  m_received->EndTransaction();
  return m_received.get();
}

std::unique_ptr<iol::Link_t> Gps_t::OpenLink(thr::CancelRequested_t& cancel) {
  std::unique_ptr<iol::Link_t> link = CreateLink(cancel);
  if (!link) throw glo::Assert_t(__FILE__, __LINE__);
  return link;
}

template <class Request_t>
auto Gps_t::Query(Request_t request) {
  // Nothing cancels a query: it is short and the user waits for it.
  thr::CancelRequestedFunctor_t cancel;
  win::CriticalSectionLock_t lock(m_lock);
  const std::unique_ptr<iol::Link_t> link = OpenLink(cancel);
  ioa::Channel_t channel(*link);
  return request(channel);
}

void Gps_t::SetName(const std::wstring& name) {
  Query([&name](ioa::Channel_t& channel) { channel.SetUnitName(name); });
}

glo::Optional_t<std::uint64_t> Gps_t::GetMapMemorySize() {
  return Query([](ioa::Channel_t& channel) {
    ioa::KmapRgnInfo_t info;
    channel.GetRegionInfo(info);
    return glo::Optional_t<std::uint64_t>(std::uint64_t{info.GetMemorySize()});
  });
}

ioa::ProductInventory_t Gps_t::GetProductInventory() {
  return Query([](ioa::Channel_t& channel) {
    ioa::ProductInventory_t inventory;
    channel.GetProductInventory(inventory);
    return inventory;
  });
}

glo::Time_t Gps_t::GetTime() {
  thr::CancelRequestedFunctor_t cancel;
  const std::unique_ptr<iol::Link_t> link = OpenLink(cancel);
  ioa::Channel_t channel(*link);
  const ioa::TimeData_t time = channel.GetTime();
  return glo::Time_t(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
                     time.GetSecond());
}

std::uint32_t Gps_t::GetDisconnectTimeout() {
  return Query([](ioa::Channel_t& channel) { return channel.GetDisconnectTimeout(); });
}

ioa::InitFixData_t Gps_t::GetInitFixData() {
  return Query([](ioa::Channel_t& channel) {
    ioa::InitFixData_t data;
    try {
      channel.GetInitFixData(data);
    } catch (const glo::CommunicationsError_t&) {
      // Receivers that do not know the command stay silent.
      return ioa::InitFixData_t();
    }
    return data;
  });
}

void TransferDelay_t::Wait() {
  if (m_armed) m_channel->Delay();
  m_armed = true;
}

void Gps_t::SendRegion(TransferContext_t*, iok::Channel_t& channel, Progress_t& progress, bin::istream& stream,
                       std::uint32_t size, std::uint16_t regionId) {
  channel.SendRegion(static_cast<std::int16_t>(regionId), size, stream, progress);
}

void SendUserData(const vdb::Database_t& database, const DataKinds_t& kinds, iok::Channel_t& channel,
                  Progress_t& progress, bool delayFirst) {
  TransferDelay_t delay(channel, delayFirst);
  if (kinds.count(data::kWaypoints)) {
    delay.Wait();
    channel.SendWaypoints(database, progress);
  }
  if (kinds.count(data::kRoutes)) {
    delay.Wait();
    channel.SendRoutes(database, progress);
  }
  if (kinds.count(data::kTracks)) {
    delay.Wait();
    channel.SendTracks(database, progress);
  }
}

void ReceiveMapSetDirectory(vdb::Database_t& database, iok::Channel_t& channel, Progress_t& progress) {
  // The holder deletes the file when the step ends, also on a failure.
  const glo::SmartPtr_t<win::SmartTempFile_t> directory(new win::SmartTempFile_t(L"tmp", 0));
  progress.SetPhase(ioa::Phase_t::kMapData, 2);
  channel.ReceiveMapSetDirectory(directory->GetPath(), progress);
  progress.Advance(1);
  if (!ReadVdtFile(directory->GetPath(), database)) throw glo::Exception_t(__FILE__, __LINE__);
  progress.Advance(1);
}

void ReceiveUserData(vdb::Database_t& database, const DataKinds_t& kinds, iok::Channel_t& channel,
                     Progress_t& progress, TransferDelay_t& delay) {
  if (kinds.count(data::kWaypoints)) {
    delay.Wait();
    channel.ReceiveWaypoints(database, progress);
  }
  if (kinds.count(data::kRoutes)) {
    delay.Wait();
    channel.ReceiveRoutes(database, progress);
  }
  if (kinds.count(data::kTracks)) {
    delay.Wait();
    channel.ReceiveTracks(database, progress);
  }
}

void Gps_t::SendData(const vdb::Database_t& database, const DataKinds_t& kinds, TransferContext_t*,
                     iok::Channel_t& channel, Progress_t& progress, bool delayFirst) {
  SendUserData(database, kinds, channel, progress, delayFirst);
}

void Gps_t::ReceiveData(vdb::Database_t& database, const DataKinds_t& kinds, TransferContext_t*,
                        iok::Channel_t& channel, Progress_t& progress, tui::MessageBoxIntf_t& messageBox,
                        bool delayFirst) {
  TransferDelay_t delay(channel, delayFirst);
  if (kinds.count(data::kMaps)) {
    delay.Wait();
    ioa::KmapRgnInfo_t info;
    channel.GetRegionInfo(info);
    if (CheckRegionInfo(info, true, messageBox)) ReceiveMapSetDirectory(database, channel, progress);
  }
  ReceiveUserData(database, kinds, channel, progress, delay);
}

bool CheckRegionInfo(const ioa::KmapRgnInfo_t& info, bool eraseConfirmed, tui::MessageBoxIntf_t& messageBox) {
  switch (info.GetStatus()) {
    case 0:
      return true;
    case 1:
    case 2:
      messageBox.Show(win::ResourceString_t(kNoMapTransfer, __FILE__, __LINE__).Get(), kWarningOk);
      return false;
    case 3:
      messageBox.Show(win::ResourceString_t(kNoMapMemory, __FILE__, __LINE__).Get(), kWarningOk);
      return false;
    default:
      break;
  }
  if (eraseConfirmed) return true;
  return messageBox.Show(PreprogrammedDataWarning(), kWarningYesNoDefaultNo) != kAnswerNo;
}

std::wstring PreprogrammedDataWarning() {
  return win::ResourceString_t(kEraseWarning, __FILE__, __LINE__).Format(net::GetDefaultServerHost(), __FILE__, __LINE__);
}

void Gps_t::SendRegionFiles(const std::vector<std::wstring>& files, TransferContext_t* context,
                            Progress_t& progress) {
  const glo::NoCaseEqual_t equal;
  for (const std::wstring& path : files) {
    if (!equal(win::SplitPath_t(path).GetExtension(), L".rgn")) continue;
    bin::ifstream stream(path);
    if (!stream.good()) throw BadRegionFile_t(__FILE__, __LINE__);
    CheckRegionFileHeader(stream);
    SendRegions(stream, progress, context);
    stream.close();
  }
}

void Gps_t::SendRegions(bin::istream& stream, Progress_t& progress, TransferContext_t* context) {
  win::DebugServer_t& log = win::GetDebugServer();
  log << "\nkdx::Gps_t: Start Send Regions";
  // Every pass takes at least a record's header from the file, so the walk
  // ends with the file.
  for (;;) {
    RegionRecord_t record;
    const bool read = ReadRecordHeader(stream, record);
    log << "\nkdx::Gps_t: Read a Record: " << record.length << "\t"
        << std::string(1, static_cast<char>(record.type));
    // A record cut short by the end of the file ends the walk as the end does.
    if (!read || (record.IsRegion() && !ReadRegionHeader(stream, record))) {
      progress.SetPhase(ioa::Phase_t::kRegionFileEnd, 0);
      return;
    }
    if (!record.IsRegion()) {
      SkipRecord(stream, record);
      continue;
    }
    log << "\nkdx::Gps_t: Read a Region: " << record.regionId << "\tDelay Value:" << record.delay
        << "\tRegion Size: " << record.size;
    if (record.regionId == 0) {
      SkipRecord(stream, record);
    } else {
      log << "\nkdx::Gps_t: Found a Region to Start Sending: " << record.regionId;
      const bool sent = TransferRegion(context, stream, record.regionId, record.size, progress);
      log << "\nkdx::Gps_t: Region Sent: " << record.regionId;
      if (!sent) throw RegionTranferFailure_t(__FILE__, __LINE__);
    }
    if (record.delay != 0) {
      log << "\nkdx::Gps_t: Enforcing a Delay for " << record.delay;
      progress.SetPhase(ioa::Phase_t::kRegionRecordDelay, 0);
    }
  }
}

bool Gps_t::TransferRegion(TransferContext_t* context, bin::istream& stream, std::uint16_t regionId,
                           std::uint32_t size, Progress_t& progress) {
  thr::CancelRequestedFunctor_t cancel;
  win::CriticalSectionLock_t lock(m_lock);
  const std::unique_ptr<iol::Link_t> link = OpenLink(cancel);
  iok::Channel_t channel(*link);
  SendRegion(context, channel, progress, stream, size, regionId);
  return true;
}

}  // namespace kdx
