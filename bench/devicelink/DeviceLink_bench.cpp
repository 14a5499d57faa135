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
#include "dense/VD_PrivateFolder.h"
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
#include "iok/IOK_Channel.h"
#include "kdx/devices/KDX_Gps.h"
#include "vdb/database/VDB_Database.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Event.h"
#include "win/WIN_ResourceModule.h"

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

// The received file, in the benchmark's own folder.
std::filesystem::path ScratchFile() { return benchdense::ProcessFolder("devicelink") / "received.bin"; }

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
}

}  // namespace

// A document of 10,000 waypoints, 200 routes of 50 vias and 100 tracks
// (320 points each: one transfer carries at most 32,767 records, so 1,000
// points a track would be refused before the first record).
vdb::Database_t UserDocument() {
  vdb::Database_t database(vdb::Name_t(L""), 32);
  std::vector<vdb::WaypointId_t> keys;
  for (int i = 0; i < 10000; ++i) {
    vdb::WaypointId_t key(vdb::Name_t(L"W" + std::to_wstring(i)), vdb::WaypointType_t::kUserWaypoint, std::wstring(), 0,
                          0xFFFFFFFF, std::vector<std::uint8_t>(8, 0xFF), 0, 0xFFFFFFFF);
    database.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(1000 + i * 7, 2000 - i * 3)));
    keys.push_back(key);
  }
  for (int r = 0; r < 200; ++r) {
    vdb::Route_t route;
    for (int v = 0; v < 50; ++v) route.AppendVia(vdb::RoutePoint_t(keys[(r * 50 + v) % keys.size()]), vdb::Path_t());
    vdb::RouteId_t key{vdb::Name_t(L"R" + std::to_wstring(r))};
    database.InsertRoute(key, route);
  }
  for (int t = 0; t < 100; ++t) {
    vdb::Track_t track;
    for (int p = 0; p < 320; ++p) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(t * 1000 + p, p * 5)));
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"T" + std::to_wstring(t))), track);
  }
  return database;
}

// The user data of a send, over devsim's paced USB unit, against the least
// time its pacing allows for the same packets (least_s).
void UsbUserDataSendPaced(benchmark::State& state) {
  // The category names come from the string table.
  win::SetResourceModule(nullptr);
  const vdb::Database_t document = UserDocument();
  double seconds = 0, least = 0;
  std::size_t records = 0, bytes = 0;
  for (auto _ : state) {
    devsim::UsbOptions options;
    options.pacing = true;
    // Tracks go under A301 (the link sends none under A302).
    devsim::Profile profile = devsim::UsbUnitProfile();
    profile.capabilities = devsim::Capabilities("L001 A010 A100 D110 A201 D202 D110 D210 A301 D312 D302");
    ioutest::UsbRig_t rig(profile, options);
    iou::UsbLink_t& link = rig.Open();
    iok::Channel_t channel(link);
    const auto before = rig.device.PacedTime();
    thr::PhasedProgress_t<ioa::Phase_t> progress(0, ioa::Phase_t::kInitializing);
    const auto start = std::chrono::steady_clock::now();
    try {
      kdx::SendUserData(document, {1, 3, 4}, channel, progress, false);
    } catch (const std::exception&) {
      state.SkipWithError("the send failed");
      return;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    least += std::chrono::duration<double>(rig.device.PacedTime() - before).count();
    records = 0;
    bytes = 0;
    for (const devsim::LogEntry& e : rig.log.Select([](const devsim::LogEntry& entry) {
           return entry.layer == "packet" && entry.dir == devsim::Dir::FromHost && devsim::IsRecordPacket(entry.id);
         })) {
      ++records;
      bytes += e.data.size();
    }
  }
  state.counters["records_per_s"] = records * state.iterations() / seconds;
  state.counters["record_bytes_per_s"] = bytes * state.iterations() / seconds;
  state.counters["least_s"] = least / state.iterations();
  state.counters["time_of_least"] = least > 0 ? seconds / least : 0;
  state.counters["records"] = static_cast<double>(records);
}

BENCHMARK(UsbUploadPaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UsbFileReceivePaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SerialFileReceivePaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UsbUploadUnpaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UsbUserDataSendPaced)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
