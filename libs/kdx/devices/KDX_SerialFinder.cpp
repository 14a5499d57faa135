#include "kdx/devices/KDX_SerialFinder.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "ioa/IOA_Channel.h"
#include "ios/IOS_SerialLink.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "spo/SPO_SerialPort.h"
#include "win/WIN_StructuredException.h"
#include "win/WIN_TickTimer.h"

namespace kdx {

namespace {

constexpr std::uint32_t kSentenceWriteTimeout = 1000;

SerialProbeBackEnd_t& CurrentProbeBackEnd() {
  static SerialProbeBackEnd_t backEnd = GetDefaultSerialProbeBackEnd();
  return backEnd;
}

// One line of the link debug log, written at once so that the lines of
// probes on other threads never run into it.
void LogProbe(const char* what, const std::wstring& portName) {
  iol::GetLinkDebugLog() << std::string(what) + glo::ToUtf8(portName) + "\n";
}

bool IsSet(const win::Event_t& event) { return event.Wait(0); }

unsigned ProbeSerialPort(thr::ThreadContext_t& context) {
  SerialProbe_t& probe = *context.GetUserData<SerialProbe_t>();
  const win::Event_t stop = context.GetStopEvent();
  try {
    win::InstallSeTranslator();
    if (!probe.quickSearch) probe.backEnd.sendSentence(probe.portName);
    thr::AbortSignaledFunctor_t cancel(stop.Get());
    const std::uint32_t timeout = probe.quickSearch ? kQuickLinkTimeout : iol::Link_t::DefaultTimeout;
    std::unique_ptr<iol::Link_t> link = probe.backEnd.openLink(cancel, probe.portName, timeout);
    ioa::Channel_t channel(*link);
    const std::wstring name = channel.GetDescription(probe.portName);
    std::lock_guard<std::mutex> lock(probe.lock);
    if (!probe.closed && !IsSet(stop)) {
      probe.capabilities = channel.GetProtocols();
      probe.productData = channel.GetProductData();
      probe.deviceName = name;
      probe.found = true;
      probe.done.Set();
    }
  } catch (const glo::CommunicationsError_t&) {
    if (!IsSet(stop)) {
      LogProbe("Got comm error on port: ", probe.portName);
      probe.done.Set();
    }
  } catch (const glo::Terminate_t&) {
    if (!IsSet(stop)) LogProbe("Got terminate on port: ", probe.portName);
  } catch (...) {
    try {
      if (!IsSet(stop)) {
        LogProbe("Got unk error on port: ", probe.portName);
        probe.done.Set();
      }
    } catch (...) {
    }
  }
  return 0;
}

}  // namespace

void SendProtocolSentence(const std::wstring& portName, const std::function<void(std::uint32_t rate)>& written) {
  thr::CancelRequestedFunctor_t never;
  for (std::uint32_t rate : kSentenceRates) {
    try {
      spo::SerialPort_t port;
      port.Open(portName, rate);
      port.Write(kProtocolSentence, sizeof kProtocolSentence - 1, kSentenceWriteTimeout, never);
      if (written) written(rate);
    } catch (const glo::Exception_t&) {
      // A rate the port refuses is skipped; the next may work.
    }
  }
}

SerialProbeBackEnd_t GetDefaultSerialProbeBackEnd() {
  SerialProbeBackEnd_t backEnd;
  backEnd.sendSentence = [](const std::wstring& portName) { SendProtocolSentence(portName); };
  backEnd.openLink = [](thr::CancelRequested_t& cancel, const std::wstring& portName,
                        std::uint32_t timeout) -> std::unique_ptr<iol::Link_t> {
    auto link = std::make_unique<ios::SerialLink_t>(cancel, portName, SerialGps_t::kBaudRate);
    link->SetDefaultTimeout(timeout);
    return link;
  };
  return backEnd;
}

SerialProbeBackEnd_t SetSerialProbeBackEnd(SerialProbeBackEnd_t backEnd) {
  const SerialProbeBackEnd_t own = GetDefaultSerialProbeBackEnd();
  if (!backEnd.sendSentence) backEnd.sendSentence = own.sendSentence;
  if (!backEnd.openLink) backEnd.openLink = own.openLink;
  return std::exchange(CurrentProbeBackEnd(), std::move(backEnd));
}

SerialFinder_t::SerialFinder_t(bool quickSearch) : SerialFinder_t(quickSearch, spo::GetPortsToSearch()) {}

SerialFinder_t::SerialFinder_t(bool quickSearch, const std::vector<std::wstring>& ports)
    : m_search(std::make_unique<Search_t>()) {
  m_search->quickSearch = quickSearch;
  Start(ports);
}

SerialFinder_t::SerialFinder_t(SerialFinder_t&& other) noexcept : m_search(std::move(other.m_search)) {}

SerialFinder_t::~SerialFinder_t() { Stop(); }

bool SerialFinder_t::IsQuick() const {
  glo::Assert(m_search != nullptr, __FILE__, __LINE__);
  return m_search->quickSearch;
}

void SerialFinder_t::Start(const std::vector<std::wstring>& ports) {
  if (ports.empty()) return;
  m_search->probes.reserve(ports.size());
  m_search->threads.reserve(ports.size());
  for (const std::wstring& port : ports) {
    auto probe = std::make_shared<SerialProbe_t>(port, m_search->quickSearch);
    probe->backEnd = CurrentProbeBackEnd();
    m_search->probes.push_back(probe);
    auto thread = std::make_unique<thr::OsThread_t>(&ProbeSerialPort, probe);
    thread->SetStopLimit(kProbeStopLimit);
    m_search->threads.push_back(std::move(thread));
  }
}

void SerialFinder_t::Stop() noexcept {
  if (!m_search) return;
  try {
    // Every probe is told first, so the stops run out side by side.
    for (auto& thread : m_search->threads) thread->GetStopEvent().Set();
    for (auto& thread : m_search->threads) thread->Stop();
  } catch (...) {
  }
  m_search->threads.clear();
  for (auto& probe : m_search->probes) {
    std::lock_guard<std::mutex> lock(probe->lock);
    probe->closed = true;
  }
}

std::vector<SerialFinderResult_t> SerialFinder_t::Collect() {
  if (!m_search->probes.empty()) {
    // Waits on the events one after the other against one deadline, so any
    // number of ports is waited for.
    const std::uint32_t limit = m_search->quickSearch ? kQuickWait : kThoroughWait;
    win::TickTimer_t timer;
    for (const auto& probe : m_search->probes) {
      const std::uint32_t elapsed = timer.GetElapsed();
      if (!probe->done.Wait(elapsed >= limit ? 0 : limit - elapsed)) break;
    }
  }
  Stop();
  std::vector<SerialFinderResult_t> results;
  for (const auto& probe : m_search->probes) {
    std::lock_guard<std::mutex> lock(probe->lock);
    if (!probe->found) continue;
    results.push_back({probe->portName, probe->deviceName, probe->capabilities, probe->productData});
  }
  return results;
}

void SerialFinder_t::Find(DeviceList_t& devices, tui::MessageBoxIntf_t&) { Find(devices); }

void SerialFinder_t::Find(DeviceList_t& devices) {
  glo::Assert(m_search != nullptr, __FILE__, __LINE__);
  for (const SerialFinderResult_t& result : Collect()) {
    std::unique_ptr<Device_t> device;
    try {
      device.reset(CreateDevice(result));
    } catch (const glo::Exception_t&) {
      // One unit that cannot be made a device leaves the others listed.
      LogProbe("Got device error on port: ", result.portName);
      continue;
    }
    devices.push_back(device.get());
    device.release();
  }
}

Device_t* SerialFinder_t::CreateDevice(const SerialFinderResult_t& result) {
  return new SerialGps_t(result, GetCapabilitiesFinders());
}

}  // namespace kdx
