// Throughput of the device links against devsim, one run each: rates are
// given against the raw rate of devsim's pacing (bytes_per_raw, 1 = the
// line's whole capacity), with the calling thread's CPU time per megabyte
// (with pacing on, devsim's bus time is waited out on that thread too).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bin/BIN_memstream.h"
#include "devsim/DevSimFaults.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimReceiver.h"
#include "devsim/DevSimSerial.h"
#include "devsim/DevSimUsb.h"
#include "ioa/IOA_Channel.h"
#include "ioa/IOA_FileSender.h"
#include "ioa/IOA_Phase.h"
#include "ios/IOS_SerialLink.h"
#include "iou/IOU_UsbLink.h"
#include "iou/tests/IOU_UsbRig.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Event.h"

namespace {

// devsim's full-speed bulk pacing: 19 bus packets of 64 bytes a millisecond.
constexpr double kUsbRawRate = 19 * 64 * 1000.0;
// 115200 baud, 10 bits a byte.
constexpr double kSerialRawRate = 11520.0;

// The calling thread's CPU time: the link's own work, without devsim's
// threads (the link's two readers are not counted either).
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

std::vector<std::uint8_t> Bytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 4099);
  return bytes;
}

// Runs the body once per iteration, timing it by hand, and reports the
// rate against the raw rate and the CPU time per megabyte.
template <class Body_t>
void Measure(benchmark::State& state, std::size_t bytes, double rawRate, Body_t body) {
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!body()) {
      state.SkipWithError("the transfer failed");
      return;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    cpu += ThreadCpuSeconds() - cpuStart;
  }
  const double rate = static_cast<double>(bytes) * state.iterations() / seconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["rate_of_raw"] = rawRate > 0 ? rate / rawRate : 0;
  state.counters["cpu_ms_per_MB"] = cpu * 1000 / (static_cast<double>(bytes) * state.iterations() / 1e6);
}

bool UploadOverUsb(bool paced, std::size_t size) {
  devsim::UsbOptions options;
  options.pacing = paced;
  ioutest::UsbRig_t rig(devsim::UsbUnitProfile(), options);
  const auto bytes = Bytes(size);
  try {
    iou::UsbLink_t& link = rig.Open();
    bin::imemstream in(bytes.data(), bytes.size());
    thr::PhasedProgress_t<ioa::Phase_t> progress(0, ioa::Phase_t::kInitializing);
    ioa::FileSender_t(link).SendRegion(1, static_cast<std::uint32_t>(size), in, progress);
  } catch (const std::exception&) {
    return false;
  }
  // The region counts once devsim has all of it.
  for (int i = 0; i < 2000; ++i) {
    if (auto stored = rig.receiver.File("region/1"); stored && stored->size() == size) return true;
    usleep(1000);
  }
  return false;
}

std::filesystem::path ScratchFile() {
  char folder[] = "/tmp/devicelink-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  return std::filesystem::path(folder) / "received.bin";
}

void UsbUploadPaced(benchmark::State& state) {
  const std::size_t size = 10 << 20;
  Measure(state, size, kUsbRawRate, [&] { return UploadOverUsb(true, size); });
}

void UsbUploadUnpaced(benchmark::State& state) {
  const std::size_t size = 10 << 20;
  Measure(state, size, 0, [&] { return UploadOverUsb(false, size); });
}

void UsbFileReceivePaced(benchmark::State& state) {
  const std::size_t size = 10 << 20;
  const auto bytes = Bytes(size);
  const auto path = ScratchFile();
  Measure(state, size, kUsbRawRate, [&] {
    devsim::UsbOptions options;
    options.pacing = true;
    ioutest::UsbRig_t rig(devsim::UsbUnitProfile(), options);
    rig.receiver.SetFile("BIG.BIN", devsim::Bytes(bytes.begin(), bytes.end()));
    try {
      ioa::Channel_t channel(rig.Open());
      channel.GetFile({0, 10, L"BIG.BIN"}, path.wstring());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the file transfer failed: %s\n", e.what());
      return false;
    }
    return std::filesystem::file_size(path) == size;
  });
  std::filesystem::remove_all(path.parent_path());
}

void SerialFileReceivePaced(benchmark::State& state) {
  const std::size_t size = 256 << 10;
  const auto bytes = Bytes(size);
  const auto path = ScratchFile();
  Measure(state, size, kSerialRawRate, [&] {
    devsim::Log log;
    devsim::FaultInjector faults;
    devsim::Receiver receiver(devsim::NewerUnitProfile(), log, faults);
    devsim::SerialOptions options;
    options.pacingRate = 115200;
    devsim::SerialDevice device(receiver, log, faults, options);
    if (!device.Start()) return false;
    receiver.SetFile("BIG.BIN", devsim::Bytes(bytes.begin(), bytes.end()));
    win::Event_t cancelEvent(true, false);
    thr::AbortSignaledFunctor_t cancel(cancelEvent.Get());
    bool ok = false;
    try {
      ios::SerialLink_t link(cancel, std::wstring(device.SlavePath().begin(), device.SlavePath().end()), 115200);
      ioa::Channel_t channel(link);
      // Only the transfer is timed against the line; the handshake is short.
      channel.GetFile({0, 10, L"BIG.BIN"}, path.wstring());
      ok = std::filesystem::file_size(path) == size;
    } catch (const std::exception&) {
      ok = false;
    }
    device.Stop();
    return ok;
  });
  std::filesystem::remove_all(path.parent_path());
}

}  // namespace

BENCHMARK(UsbUploadPaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UsbFileReceivePaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SerialFileReceivePaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UsbUploadUnpaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
