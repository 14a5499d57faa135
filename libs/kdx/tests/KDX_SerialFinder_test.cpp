// The serial device finder against devsim on pseudo-terminals.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ioa/IOA_ProductData.h"
#include "ios/IOS_SerialLink.h"
#include "kdx/devices/KDX_SerialFinder.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "support/TestEnv.h"
#include "win/WIN_Folders.h"
#include "win/WIN_RegSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A receiver without a unit name: the finder names it by product and port.
struct Unit_t : kdxtest::SerialUnit_t {
  Unit_t() : kdxtest::SerialUnit_t(111, "P000 L001 A010 A100 D103") {}
  std::wstring Port() const { return Wide(device.SlavePath()); }
  std::wstring ExpectedName() const {
    return ioa::ProductData_t(111, 100, {L"Handheld Software Version 2.10"}).GetProductName() + L" (" + Port() + L")";
  }
  bool HostSent() const { return !FromHost().empty(); }
};

// A pty pair nobody answers on.
struct SilentPort_t {
  SilentPort_t() {
    char name[128] = {};
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = Wide(name);
  }
  ~SilentPort_t() {
    ::close(slave);
    ::close(master);
  }
  int master = -1, slave = -1;
  std::wstring path;
};

// Puts the program's probe back end back at the end of a test, and records
// the link time-outs the probes ask for.
struct ProbeScope_t {
  explicit ProbeScope_t(kdx::SerialProbeBackEnd_t backEnd = {}) {
    const kdx::SerialProbeBackEnd_t own = kdx::GetDefaultSerialProbeBackEnd();
    if (!backEnd.openLink) backEnd.openLink = own.openLink;
    auto inner = backEnd.openLink;
    backEnd.openLink = [this, inner](thr::CancelRequested_t& cancel, const std::wstring& port, std::uint32_t timeout) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        timeouts.push_back(timeout);
      }
      return inner(cancel, port, timeout);
    };
    previous = kdx::SetSerialProbeBackEnd(std::move(backEnd));
  }
  ~ProbeScope_t() { kdx::SetSerialProbeBackEnd(std::move(previous)); }
  std::vector<std::uint32_t> Timeouts() {
    std::lock_guard<std::mutex> lock(mutex);
    return timeouts;
  }
  kdx::SerialProbeBackEnd_t previous;
  std::mutex mutex;
  std::vector<std::uint32_t> timeouts;
};

struct OwnedDevices_t {
  ~OwnedDevices_t() {
    for (kdx::Device_t* device : list) delete device;
  }
  kdx::DeviceList_t list;
};

TEST(SerialFinder, AQuickSearchListsTheAnsweringPortsInOrderWithoutTheSentence) {
  ProbeScope_t scope;
  Unit_t first, second;
  const std::wstring missing = L"/dev/no-such-serial-port";
  const Clock::time_point start = Clock::now();
  kdx::SerialFinder_t finder(true, {second.Port(), missing, first.Port()});
  OwnedDevices_t devices;
  finder.Find(devices.list);
  // The port that failed at once does not hold the search to its wait.
  EXPECT_LT(MsSince(start), 2500);
  EXPECT_EQ(kdxtest::DeviceNames(devices.list), (std::vector<std::wstring>{second.ExpectedName(), first.ExpectedName()}));
  auto* gps = dynamic_cast<kdx::SerialGps_t*>(devices.list.at(0));
  ASSERT_NE(gps, nullptr);
  EXPECT_EQ(gps->GetPortName(), second.Port());
  EXPECT_TRUE(gps->GetSupportedTransfers().count(kdx::kind::kLinkReceiver));
  EXPECT_EQ(scope.Timeouts(), (std::vector<std::uint32_t>(3, kdx::kQuickLinkTimeout)));
  for (const Unit_t* unit : {&first, &second})
    for (const devsim::LogEntry& entry : unit->log.Of("bytes", devsim::Dir::FromHost))
      EXPECT_EQ(entry.data.find("$PKRVO"), std::string::npos);
  // A second Find reports the same ports again without waiting.
  OwnedDevices_t again;
  const Clock::time_point second_start = Clock::now();
  finder.Find(again.list);
  EXPECT_EQ(kdxtest::DeviceNames(again.list), kdxtest::DeviceNames(devices.list));
  EXPECT_LT(MsSince(second_start), 1000);
}

TEST(SerialFinder, AUnitWhoseListNamesAProtocolBareIsListedAndSoAreThePortsAfterIt) {
  ProbeScope_t scope;
  // Product 111 has no row in the built-in table: what the list can tell is kept.
  kdxtest::SerialUnit_t bare(111, "P000 L001 A010 A100 A300 D301");
  Unit_t after;
  kdx::SerialFinder_t finder(true, {Wide(bare.device.SlavePath()), after.Port()});
  OwnedDevices_t devices;
  ASSERT_NO_THROW(finder.Find(devices.list));
  ASSERT_EQ(devices.list.size(), 2u);
  EXPECT_EQ(devices.list.at(1)->GetName(), after.ExpectedName());
  const kdx::TransferKinds_t& kinds = devices.list.at(0)->GetSupportedTransfers();
  EXPECT_EQ(kinds.count(kdx::kind::kSendWaypoints), 0u);
  EXPECT_EQ(kinds.count(kdx::kind::kSendTracks), 1u);
}

// How many sentences devsim has read.
std::size_t SentencesRead(const devsim::Log& log) {
  std::string bytes;
  for (const devsim::LogEntry& entry : log.Of("bytes", devsim::Dir::FromHost)) bytes += entry.data;
  std::size_t count = 0;
  for (std::size_t at = bytes.find(kdx::kProtocolSentence); at != std::string::npos;
       at = bytes.find(kdx::kProtocolSentence, at + 1))
    ++count;
  return count;
}

TEST(SerialFinder, AThoroughSearchWritesTheSentenceAtEveryRateBeforeTheExchange) {
  Unit_t unit;
  // A pseudo-terminal has no line to drain: each write is held open until
  // devsim has read it, so devsim sees the rate it was written at.
  kdx::SerialProbeBackEnd_t paced;
  paced.sendSentence = [&unit](const std::wstring& port) {
    std::size_t written = 0;
    kdx::SendProtocolSentence(port, [&](std::uint32_t) {
      ++written;
      for (int i = 0; i < 200 && SentencesRead(unit.log) < written; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
  };
  ProbeScope_t scope(paced);
  kdx::SerialFinder_t finder(false, {unit.Port()});
  OwnedDevices_t devices;
  finder.Find(devices.list);
  EXPECT_EQ(kdxtest::DeviceNames(devices.list), std::vector<std::wstring>{unit.ExpectedName()});
  EXPECT_EQ(scope.Timeouts(), std::vector<std::uint32_t>{iol::Link_t::DefaultTimeout});
  // The sentences, each at its rate, all before the first frame.
  std::vector<std::uint32_t> rates;
  std::string bytes;
  for (const devsim::LogEntry& entry : unit.log.Of("bytes", devsim::Dir::FromHost)) {
    for (std::size_t at = entry.data.find(kdx::kProtocolSentence); at != std::string::npos;
         at = entry.data.find(kdx::kProtocolSentence, at + 1))
      rates.push_back(entry.baud);
    bytes += entry.data;
  }
  EXPECT_EQ(rates, (std::vector<std::uint32_t>{4800, 9600, 2400, 19200, 1200, 38400, 600, 300}));
  // Nothing but the sentences comes before the first frame.
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += kdx::kProtocolSentence;
  EXPECT_EQ(bytes.substr(0, eight.size()), eight);
  EXPECT_EQ(bytes.substr(eight.size(), 1), "\x10");
  EXPECT_TRUE(unit.HostSent());
}

TEST(SerialFinder, AQuickSearchWaitsAtMostItsTimeForAPortThatDoesNotAnswer) {
  ProbeScope_t scope;
  SilentPort_t silent;
  const Clock::time_point start = Clock::now();
  kdx::SerialFinder_t finder(true, {silent.path});
  OwnedDevices_t devices;
  finder.Find(devices.list);
  const long long took = MsSince(start);
  EXPECT_TRUE(devices.list.empty());
  // The wait and at most the stop of the probe, which the stop ends at once.
  EXPECT_LT(took, 3000 + 1500);
}

TEST(SerialFinder, AProbesFailureGoesToTheLinkDebugLog) {
  const std::wstring path = win::GetAppTempFolder() + L"IoLinkDebug.txt";
  win::GetTimeSettings().ShowDebug().Set(true);
  kdx::SerialFinder_t finder(true, {L"/dev/no-such-serial-port"});
  OwnedDevices_t devices;
  finder.Find(devices.list);
  win::GetTimeSettings().ShowDebug().Set(false);
  EXPECT_TRUE(devices.list.empty());
  EXPECT_NE(vdtest::ReadFileBytes(std::filesystem::path(path)).find("Got comm error on port: /dev/no-such-serial-port\n"),
            std::string::npos);
}

TEST(SerialFinder, MoreThanSixtyFourPortsAreAllWaitedFor) {
  ProbeScope_t scope;
  Unit_t unit;
  std::vector<std::wstring> ports;
  for (int i = 0; i < 70; ++i) ports.push_back(L"/dev/no-such-serial-port-" + std::to_wstring(i));
  ports.push_back(unit.Port());
  kdx::SerialFinder_t finder(true, ports);
  OwnedDevices_t devices;
  finder.Find(devices.list);
  EXPECT_EQ(kdxtest::DeviceNames(devices.list), std::vector<std::wstring>{unit.ExpectedName()});
  EXPECT_EQ(scope.Timeouts().size(), ports.size());
}

TEST(SerialFinder, NoPortReturnsAtOnce) {
  const Clock::time_point start = Clock::now();
  kdx::SerialFinder_t finder(false, {});
  OwnedDevices_t devices;
  finder.Find(devices.list);
  EXPECT_TRUE(devices.list.empty());
  EXPECT_LT(MsSince(start), 500);
}

TEST(SerialFinder, AnAnswerAfterTheWaitIsNotReported) {
  // The probe reaches its unit only after the quick wait has run out, and
  // does not notice the stop until then.
  kdx::SerialProbeBackEnd_t late;
  const auto own = kdx::GetDefaultSerialProbeBackEnd().openLink;
  late.openLink = [own](thr::CancelRequested_t& cancel, const std::wstring& port, std::uint32_t timeout) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kdx::kQuickWait + 300));
    return own(cancel, port, timeout);
  };
  ProbeScope_t scope(late);
  Unit_t unit;
  kdx::SerialFinder_t finder(true, {unit.Port()});
  OwnedDevices_t devices;
  finder.Find(devices.list);
  EXPECT_TRUE(devices.list.empty());
}

// The sentence writes cannot be cancelled: a probe held in them past the
// stop's limit runs on after its finder has gone, into a record that is
// still alive, and changes nothing once it gets through.
TEST(SerialFinderThread, AProbeThatOutlastsItsFinderWritesIntoLiveRecordsAndChangesNothing) {
  auto released = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  kdx::SerialProbeBackEnd_t stuck;
  stuck.sendSentence = [released](const std::wstring&) {
    while (!*released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  const auto own = kdx::GetDefaultSerialProbeBackEnd().openLink;
  stuck.openLink = [own, finished](thr::CancelRequested_t& cancel, const std::wstring& port, std::uint32_t timeout) {
    struct Flag_t {
      std::shared_ptr<std::atomic<bool>> flag;
      ~Flag_t() { *flag = true; }
    } flag{finished};
    return own(cancel, port, timeout);
  };
  ProbeScope_t scope(stuck);
  Unit_t unit;
  {
    // The finder's end stops the probe and gives up on it after the limit.
    kdx::SerialFinder_t finder(false, {unit.Port()});
  }
  *released = true;
  for (int i = 0; i < 400 && !*finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(*finished);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Stopped before it spoke: not one packet reached the unit.
  EXPECT_FALSE(unit.HostSent());
}

}  // namespace
