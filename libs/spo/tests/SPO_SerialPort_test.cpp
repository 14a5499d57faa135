#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimSerial.h"
#include "glo/GLO_Exception.h"
#include "spo/SPO_Exception.h"
#include "spo/SPO_SerialPort.h"
#include "spo/SPO_SerialPortSettings.h"
#include "spo/SPO_SerialPorts.h"
#include "support/TestEnv.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Error.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(CommError, LineErrorValuesGiveTheTextOfTheFirstBitInTableOrder) {
  const struct {
    std::uint32_t value;
    const wchar_t* text;
  } cases[] = {
      {0x000A, L"The hardware detected a framing error."},
      {0x0002, L"A character-buffer overrun has occurred. The next character is lost."},
      {0x8001, L"The requested mode is not supported, or the hFile parameter is invalid."},
      {0x0014, L"The hardware detected a break condition."},
      {0x0005, L"An input buffer overflow has occurred."},
      {0x0004, L"The hardware detected a parity error."},
      {0x0100, L"The application tried to transmit a character, but the output buffer was full."},
      {0x0600, L"An I/O error occurred during communications with the device."},
      // Nothing set: what a write that left bytes queued reports.
      {0, L"Unknown Communications Error: 0"},
      {0x20, L"Unknown Communications Error: 32"},
  };
  for (const auto& c : cases) {
    spo::CommError_t error(c.value, __FILE__, __LINE__);
    EXPECT_EQ(error.GetMessage(), c.text) << c.value;
    EXPECT_EQ(error.GetDetails(), std::to_string(c.value));
    EXPECT_EQ(error.GetLineErrors(), c.value);
  }
}

TEST(CommFileError, CarriesTheCodeOfTheLastErrorAndItsText) {
  win::SetLastErrorFromErrno(ENOENT);
  spo::CommFileError_t error(__FILE__, __LINE__);
  EXPECT_EQ(error.GetErrorCode(), 2u);
  EXPECT_EQ(error.GetDetails(), "2");
  EXPECT_EQ(error.GetMessage().rfind(L"Windows Error Code: 2\n", 0), 0u);
  EXPECT_NE(dynamic_cast<const glo::CommunicationsError_t*>(&error), nullptr);
}

struct PortRig_t {
  PortRig_t() : receiver(devsim::ClassicUnitProfile(), log, faults), device(receiver, log, faults) {}
  bool Start() {
    std::string error;
    if (!device.Start(&error)) {
      ADD_FAILURE() << error;
      return false;
    }
    path = std::wstring(device.SlavePath().begin(), device.SlavePath().end());
    return true;
  }
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::SerialDevice device;
  std::wstring path;
  thr::CancelRequestedFunctor_t cancel;
};

// The product request 254, framed by hand.
const std::string kProductRequest("\x10\xFE\x00\x02\x10\x03", 6);

TEST(SerialPort, OpensExclusivelyAndTalksToTheDevice) {
  PortRig_t rig;
  ASSERT_TRUE(rig.Start());
  spo::SerialPort_t port;
  port.Open(rig.path, 9600);
  spo::SerialPort_t second;
  EXPECT_THROW(second.Open(rig.path, 9600), spo::CommFileError_t);
  port.Write(kProductRequest.data(), static_cast<std::uint32_t>(kProductRequest.size()), 2000, rig.cancel);
  std::uint32_t n = port.Read(2000, rig.cancel);
  ASSERT_GE(n, 1u);
  EXPECT_LE(n, 256u);
  EXPECT_EQ(port.GetReadBuffer()[0], 0x10);
  // Once closed, the port can be opened again.
  port.Close();
  EXPECT_NO_THROW(second.Open(rig.path, 9600));
  spo::SerialPort_t missing;
  EXPECT_THROW(missing.Open(L"/dev/no-such-serial-port", 9600), spo::CommFileError_t);
}

TEST(SerialPort, RatesWithAndWithoutATermiosConstant) {
  PortRig_t rig;
  ASSERT_TRUE(rig.Start());
  spo::SerialPort_t port;
  port.Open(rig.path, 9600);
  for (std::uint32_t rate : {9600u, 14400u, 57600u, 115200u, 110u}) {
    port.SetBaudRate(rate);
    EXPECT_EQ(port.GetBaudRate(), rate);
  }
}

TEST(SerialPort, AQuietReadTimesOutAndACancelEndsABlockedReadAtOnce) {
  PortRig_t rig;
  ASSERT_TRUE(rig.Start());
  spo::SerialPort_t port;
  port.Open(rig.path, 9600);
  auto start = Clock::now();
  EXPECT_THROW(port.Read(100, rig.cancel), glo::Timeout_t);
  EXPECT_GE(MsSince(start), 100);
  EXPECT_LT(MsSince(start), 1000);

  Clock::time_point signalled;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    signalled = Clock::now();
    rig.cancel.Signal();
  });
  EXPECT_THROW(port.Read(0xFFFFFFFFu, rig.cancel), glo::Terminate_t);
  const auto late = MsSince(signalled);
  canceller.join();
  EXPECT_LT(late, 50);
  EXPECT_THROW(port.Write("x", 1, 1000, rig.cancel), glo::Terminate_t);
}

TEST(SerialPort, AClosedMasterEndsReadsAndWritesAtOnce) {
  PortRig_t rig;
  rig.faults.Add({devsim::Dir::FromHost, 254, 1, devsim::FaultKind::Disconnect});
  ASSERT_TRUE(rig.Start());
  spo::SerialPort_t port;
  port.Open(rig.path, 9600);
  // The unit hangs up as soon as it has the request, which may be while this
  // write still waits for its bytes to drain: then the write itself fails.
  try {
    port.Write(kProductRequest.data(), static_cast<std::uint32_t>(kProductRequest.size()), 2000, rig.cancel);
  } catch (const spo::CommFileError_t&) {
  }
  for (auto until = Clock::now() + std::chrono::seconds(3); !rig.device.Disconnected() && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(rig.device.Disconnected());
  auto start = Clock::now();
  EXPECT_THROW(port.Read(5000, rig.cancel), spo::CommFileError_t);
  EXPECT_LT(MsSince(start), 1000);
  start = Clock::now();
  EXPECT_THROW(port.Write(kProductRequest.data(), 6, 5000, rig.cancel), spo::CommFileError_t);
  EXPECT_LT(MsSince(start), 1000);
}

// A settings key of a store of its own.
struct SearchKey_t {
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  win::RegKey_t key;
  SearchKey_t() {
    const auto path = vdtest::MakeTempDir("spo-search") / "registry.sqlite";
    EXPECT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0u);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
    key = win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings");
  }
};

TEST(PortsToSearch, FollowTheSearchSettings) {
  const struct {
    bool doSerial, doAuto;
    bool all;
    bool none;
  } cases[] = {{false, true, false, true}, {false, false, false, true}, {true, true, true, false}, {true, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.doSerial) + std::to_string(c.doAuto));
    SearchKey_t key;
    spo::SerialPortSettings_t settings(key.key);
    settings.DoSerial().Set(c.doSerial);
    settings.DoAutoSerial().Set(c.doAuto);
    settings.SerialPort().Set(L"/dev/ttyUSB3");
    const auto ports = spo::GetPortsToSearch(settings);
    if (c.none) EXPECT_TRUE(ports.empty());
    else if (c.all) EXPECT_EQ(ports, spo::EnumerateSerialPorts());
    else EXPECT_EQ(ports, (std::vector<std::wstring>{L"/dev/ttyUSB3"}));
  }
}

}  // namespace
