#pragma once
// Receivers on serial ports. The finder probes every port on a thread of its
// own from its construction on; Find waits for the probes, stops them and
// makes a serial receiver for each port whose device answered the product
// data and capability exchange.
//
// Each probe's record is shared by the finder and the probe's thread, so a
// thread that outlasts its stop (the sentence writes cannot be cancelled)
// still writes into live memory; once the finder has taken the results, a
// late probe changes nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_Protocols.h"
#include "iol/IOL_Link.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Thread.h"
#include "win/WIN_Event.h"

namespace kdx {

// What a probe needs of the ports; tests put their own in place of the
// serial ports.
struct SerialProbeBackEnd_t {
  // Writes the proprietary sentence at every rate of the sequence.
  std::function<void(const std::wstring& portName)> sendSentence;
  // The link for the exchange at 9600 baud with the given default time-out.
  std::function<std::unique_ptr<iol::Link_t>(thr::CancelRequested_t& cancel, const std::wstring& portName,
                                             std::uint32_t timeout)>
      openLink;
};
// The program's back end: spo and ios on the named port.
SerialProbeBackEnd_t GetDefaultSerialProbeBackEnd();
// Replaces the back end of the probes started from now on (empty members
// keep the program's) and returns the one it replaced.
SerialProbeBackEnd_t SetSerialProbeBackEnd(SerialProbeBackEnd_t backEnd);

// The rates of the sentence, in order, and the sentence itself.
inline constexpr std::uint32_t kSentenceRates[] = {4800, 9600, 2400, 19200, 1200, 38400, 600, 300};
inline constexpr char kProtocolSentence[] = "$PKRVO,,G\r\n";
// Writes it at each rate on the serial port; a rate that fails is skipped.
// written, when given, is called after each write while the port is still
// open at that rate.
void SendProtocolSentence(const std::wstring& portName,
                          const std::function<void(std::uint32_t rate)>& written = {});

// The waits of a search (milliseconds).
inline constexpr std::uint32_t kQuickLinkTimeout = 667;
inline constexpr std::uint32_t kQuickWait = 3000;
inline constexpr std::uint32_t kThoroughWait = 10000;
inline constexpr unsigned kProbeStopLimit = 3000;

// One port's probe.
struct SerialProbe_t {
  SerialProbe_t(const std::wstring& port, bool quick) : quickSearch(quick), portName(port) {}

  bool quickSearch;
  win::Event_t done{true, false};
  std::wstring portName;
  SerialProbeBackEnd_t backEnd;

  // Written by the probe and read by the finder under the lock; once the
  // finder has closed the record the probe writes nothing more.
  std::mutex lock;
  bool closed = false;
  bool found = false;
  std::wstring deviceName;
  ioa::Protocols_t capabilities;
  ioa::ProductData_t productData;
};

class SerialFinder_t : public Finder_t {
 public:
  // Probes the ports of spo::GetPortsToSearch.
  explicit SerialFinder_t(bool quickSearch);
  // Probes the ports given.
  SerialFinder_t(bool quickSearch, const std::vector<std::wstring>& ports);
  // Takes over the other finder's search, leaving it empty.
  SerialFinder_t(SerialFinder_t&& other) noexcept;
  ~SerialFinder_t() override;

  void Find(DeviceList_t& devices, tui::MessageBoxIntf_t& messages) override;
  void Find(DeviceList_t& devices);
  virtual Device_t* CreateDevice(const SerialFinderResult_t& result);
  bool IsQuick() const;

 private:
  struct Search_t {
    bool quickSearch = false;
    std::vector<std::shared_ptr<SerialProbe_t>> probes;
    std::vector<std::unique_ptr<thr::OsThread_t>> threads;
  };
  void Start(const std::vector<std::wstring>& ports);
  void Stop() noexcept;
  std::vector<SerialFinderResult_t> Collect();

  std::unique_ptr<Search_t> m_search;
};

}  // namespace kdx
