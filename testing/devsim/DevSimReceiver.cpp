/*
 * Acts as the device at packet level: it takes the host's packets, dispatches them to handlers and
 * sends the answers through an attached sink. Handle looks up a command by its value and other
 * packets by id; record packets without a handler are gathered until a transfer complete stores
 * them. Region uploads pass through start, data and complete, and end up among the files that file
 * requests read. Delayed work waits in a timer list that runs only when the owner calls RunDue.
 * One recursive mutex guards the state, so handlers run under it and may call the public methods
 * again.
 */
#include "devsim/DevSimReceiver.h"

#include <algorithm>

#include "devsim/DevSimFitness.h"
#include "devsim/DevSimMapImage.h"
#include "devsim/DevSimPictures.h"
#include "devsim/DevSimUnitSoftware.h"

namespace devsim {

namespace {
// With the sequence byte in front, a full file packet carries 255 bytes.
constexpr std::size_t kFileChunk = 254;
// A region never grows past this, whatever offsets the host sends.
constexpr std::uint64_t kLargestRegion = 64ull << 20;

std::uint16_t CommandOf(const Packet& packet) {
  Reader reader(packet.data);
  return reader.U16();
}
}  // namespace

// Tells which packets count as upload records when no handler claims them.
bool IsRecordPacket(std::uint16_t id) {
  switch (id) {
    case kProximityRecord:
    case kRouteHeader:
    case kRouteWaypoint:
    case kTrackPoint:
    case kWaypointRecord:
    case kRouteLink:
    case kTrackHeader:
    case kCategoryRecord:
      return true;
    default:
      return IsFitnessRecord(id);
  }
}

// The unit name is copied from the member, since the parameter has been moved from by then. The
// copy lets the host rename the unit without changing the profile.
Receiver::Receiver(Profile profile, Log& log, FaultInjector& faults)
    : profile_(std::move(profile)), log_(log), faults_(faults), unitName_(profile_.unitName) {
  InstallDefaults();
}

// A later registration for the same id replaces the earlier one, so a caller can override a
// default.
void Receiver::OnPacket(std::uint16_t id, Handler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  packetHandlers_[id] = std::move(handler);
}

void Receiver::OnCommand(std::uint16_t command, Handler handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  commandHandlers_[command] = std::move(handler);
}

// Links a command with a store for both directions: the command sends the store's records, and a
// transfer complete naming the command fills it. OnCommand takes the lock a second time, which the
// recursive mutex allows.
void Receiver::RegisterTransfer(std::uint16_t command, const std::string& store) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  transferStores_[command] = store;
  OnCommand(command, [command](Receiver& r, const Packet&) { r.SendTransfer(command); });
}

void Receiver::Attach(PacketSink* sink) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  sink_ = sink;
}

// Checks the sink once more, because it may have been detached while a delayed packet waited.
void Receiver::Emit(const Packet& packet) {
  LogEntry entry;
  entry.dir = Dir::ToHost;
  entry.layer = "packet";
  entry.id = packet.id;
  entry.data = packet.data;
  log_.Add(entry);
  if (sink_) sink_->SendPacket(packet);
}

// Without a sink the packet is dropped and not logged. While the delay fault stands, each packet
// becomes a timer; packets with equal delays keep their order through the timer's order number.
void Receiver::Send(std::uint16_t id, Bytes data) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!sink_) return;
  if (auto late = faults_.Standing(FaultKind::AnswerAfter)) {
    log_.Fault(std::string(FaultName(late->kind)) + " " + std::to_string(late->param) + " ms", Dir::ToHost, id);
    Packet packet{id, std::move(data)};
    After(late->param, [this, packet] { Emit(packet); });
    return;
  }
  Emit(Packet{id, std::move(data)});
}

// A negative delay counts as 0. Even then the action waits for the next RunDue and does not run
// inside this call.
void Receiver::After(int ms, std::function<void()> action) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  timers_.push_back(Timer{std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0)),
                          timerOrder_++, std::move(action)});
}

// Gives -1 when no timer waits and 0 when one is overdue. Part milliseconds are cut off, so a
// caller may wake slightly early, find nothing due and ask again.
int Receiver::NextDueMs() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (timers_.empty()) return -1;
  auto next = std::min_element(timers_.begin(), timers_.end(),
                               [](const Timer& a, const Timer& b) { return a.due < b.due; })->due;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

void Receiver::RunDue() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Timers set by a timer wait for the next round, so this loop ends.
  auto now = std::chrono::steady_clock::now();
  std::vector<Timer> due;
  // Timers still waiting move to the front and the due ones to the back, where they can be cut off
  // in one piece.
  auto split = std::stable_partition(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(timers_.end()));
  // The due timers leave the list before any action runs, since an action may call After and
  // change the list.
  timers_.erase(split, timers_.end());
  // Two timers due at the same moment run in the order they were set.
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& timer : due) timer.action();
}

// Logs the packet first, so it shows even when nothing takes it. Handlers come before record
// gathering: one registered for a record id keeps those packets out of the upload.
void Receiver::Handle(const Packet& packet) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  LogEntry entry;
  entry.dir = Dir::FromHost;
  entry.layer = "packet";
  entry.id = packet.id;
  entry.data = packet.data;
  log_.Add(entry);
  if (packet.id == kCommand) {
    if (packet.data.size() < 2) {
      log_.Note("command packet without its value", Dir::FromHost, packet.id);
      return;
    }
    auto command = CommandOf(packet);
    auto found = commandHandlers_.find(command);
    if (found == commandHandlers_.end()) {
      log_.Note("no handler for command " + std::to_string(command), Dir::FromHost, packet.id);
      return;
    }
    // The handler is copied before the call, because it may register another one for the same
    // command and so replace the entry it runs from.
    auto handler = found->second;
    handler(*this, packet);
    return;
  }
  auto found = packetHandlers_.find(packet.id);
  if (found != packetHandlers_.end()) {
    auto handler = found->second;
    handler(*this, packet);
    return;
  }
  if (IsRecordPacket(packet.id)) {
    // Gathered whether or not a count was announced; the transfer complete decides if the records
    // are kept.
    upload_.push_back(packet);
    return;
  }
  log_.Note("no handler for packet " + std::to_string(packet.id), Dir::FromHost, packet.id);
}

// Runs from the constructor. Registrations made later win, both within this method and after it.
void Receiver::InstallDefaults() {
  OnPacket(kProductRequest, [](Receiver& r, const Packet&) {
    const auto& p = r.profile();
    r.Send(kProductData, EncodeProductData(p.productId, p.softwareVersion, p.descriptions));
    if (p.sendsList) r.Send(kProtocolList, EncodeCapabilities(p.capabilities));
  });
  // The empty handler keeps the packet from being logged as one that nobody handles; the same goes
  // for the two empty command handlers below.
  OnPacket(kDataRequest, [](Receiver&, const Packet&) {});
  OnPacket(kUnitNameRequest, [](Receiver& r, const Packet&) {
    Bytes name = r.UnitName();
    name.push_back('\0');
    r.Send(kUnitName, name);
  });
  OnPacket(kUnitName, [](Receiver& r, const Packet& packet) {
    Reader reader(packet.data);
    Bytes name = reader.Zstr();
    if (!reader.Ok()) {
      r.log().Note("unit name without its terminating zero", Dir::FromHost, packet.id);
      return;
    }
    std::lock_guard<std::recursive_mutex> lock(r.mutex_);
    r.unitName_ = name;
  });

  RegisterTransfer(kTransferProximity, "proximity");
  RegisterTransfer(kTransferRoutes, "routes");
  RegisterTransfer(kTransferTracks, "tracks");
  RegisterTransfer(kTransferWaypoints, "waypoints");
  RegisterTransfer(kTransferCategories, "categories");
  InstallFitness(*this);
  InstallPictures(*this);
  OnCommand(kAbortTransfer, [](Receiver& r, const Packet&) {
    // Stops an endless file at its next timer. A normal file has already been sent in full by its
    // handler, so only packets still pending in the sink can be held back.
    r.fileActive_ = false;
    if (r.sink()) r.sink()->DropPending(-1);
    r.log().Note("transfer aborted", Dir::FromHost, kCommand);
  });
  OnCommand(kTransferTime, [](Receiver& r, const Packet&) { r.Send(kTimeData, EncodeTimeData(r.profile().time)); });
  OnCommand(kTurnOff, [](Receiver&, const Packet&) {});
  OnCommand(kLinkCheck, [](Receiver&, const Packet&) {});
  OnCommand(kTransferUnitId, [](Receiver& r, const Packet&) { r.Send(kUnitId, Value32(r.profile().unitId)); });
  OnCommand(kTransferRegionInfo,
            [](Receiver& r, const Packet&) { r.Send(kRegionInfo, EncodeRegionInfo(r.profile().regionInfo)); });
  OnCommand(kTransferInventory, [](Receiver& r, const Packet&) {
    // Works on a copy, because the versions are overwritten with those of installed updates while
    // the profile keeps its own.
    std::vector<InventoryEntry> entries = r.profile().inventory;
    // The entry's type serves as region id. On the software unit, type 14 reports 250 until region
    // 14 is updated and 260 after that; a type without a region keeps the version listed.
    for (auto& entry : entries)
      if (auto version = r.RegionVersion(entry.type)) entry.version = *version;
    r.Send(kProductInventory, EncodeInventory(entries));
  });
  // Unit software.
  OnPacket(kRegionSizeRequest, [](Receiver& r, const Packet& packet) {
    Reader reader(packet.data);
    const std::uint8_t id = reader.U8();
    if (!reader.Ok()) {
      r.log().Note("region size request without its id", Dir::FromHost, packet.id);
      return;
    }
    const SoftwareRegion* region = r.FindSoftwareRegion(id);
    // An unknown region is answered with size 0, so the host is not left waiting.
    r.Send(kRegionSize, EncodeRegionSize(region ? region->size : 0, id));
  });
  OnPacket(kChecksumRequest, [](Receiver& r, const Packet& packet) { r.SendChecksum(packet); });
  OnCommand(kTransferInitFix, [](Receiver& r, const Packet&) { r.Send(kInitFixData, r.profile().initFixData); });
  OnCommand(kTransferDisconnectTimeout,
            [](Receiver& r, const Packet&) { r.Send(kDisconnectTimeout, Value32(r.profile().disconnectTimeout)); });

  // Records from the host.
  OnPacket(kRecords, [](Receiver& r, const Packet& packet) {
    Reader reader(packet.data);
    // A new announcement throws away records of an upload that was never completed.
    r.upload_.clear();
    r.uploadCount_ = reader.U16();
    // -1 means that no usable count was announced, which makes the transfer complete refuse the
    // records.
    if (!reader.Ok()) r.uploadCount_ = -1;
  });
  OnPacket(kTransferComplete, [](Receiver& r, const Packet& packet) {
    auto command = CommandOf(packet);
    auto store = r.transferStores_.find(command);
    if (store == r.transferStores_.end()) {
      r.log().Note("transfer complete for unknown command " + std::to_string(command), Dir::FromHost, packet.id);
      r.upload_.clear();
      return;
    }
    // A second end of one upload (its acknowledgement was lost) leaves the
    // records of the first alone.
    if (r.uploadCount_ < 0 && r.upload_.empty()) {
      r.log().Note("transfer complete without an upload", Dir::FromHost, packet.id);
      return;
    }
    // Only a whole upload replaces what the unit holds: a count that does
    // not match (or none announced) leaves the old records.
    if (r.uploadCount_ < 0 || static_cast<std::size_t>(r.uploadCount_) != r.upload_.size()) {
      r.log().Note("announced " + std::to_string(r.uploadCount_) + " records, received " +
                       std::to_string(r.upload_.size()) + ": kept the old " + store->second,
                   Dir::FromHost, packet.id);
      r.upload_.clear();
      r.uploadCount_ = -1;
      return;
    }
    r.log().Note("stored " + std::to_string(r.upload_.size()) + " records in " + store->second, Dir::FromHost,
                 packet.id);
    r.stores_[store->second] = std::move(r.upload_);
    // A moved-from vector has no promised content, so it is cleared. Together with the -1 this
    // lets a repeated transfer complete be recognised.
    r.upload_.clear();
    r.uploadCount_ = -1;
  });

  // File transfers.
  OnPacket(kFileRequest, [](Receiver& r, const Packet& packet) { r.SendFile(packet); });
  OnPacket(kFileError, [](Receiver& r, const Packet& packet) {
    r.fileActive_ = false;
    if (r.sink()) r.sink()->DropPending(kFileData);
    r.log().Note("host ended the file transfer", Dir::FromHost, packet.id);
  });

  // Map-region upload.
  OnPacket(kRegionStart, [](Receiver& r, const Packet& packet) {
    Reader reader(packet.data);
    auto id = static_cast<std::int16_t>(reader.U16());
    if (!reader.Ok()) {
      r.log().Note("region start without its id", Dir::FromHost, packet.id);
      return;
    }
    // A start resets all the upload state, even if the region before it was never completed.
    r.regionActive_ = true;
    r.regionId_ = id;
    r.regionNext_ = 0;
    r.regionBytes_.clear();
    auto status = r.profile().regionStatus;
    // A unit that does not get ready takes nothing of this region.
    r.regionStopped_ = status != 0;
    r.regionGap_ = false;
    r.regionGotData_ = false;
    ++r.regionStarts_;
    // Happens once per receiver: a second start of the same region gets the usual status.
    if (id == r.profile().reenumerateRegion && r.reenumerate_ && !r.reenumerated_) {
      // The unit restarts on the bus while it prepares the region and comes
      // back ready: no status follows.
      r.reenumerated_ = true;
      // Going away by timer lets this handler return first. With the default delay of 50 ms the
      // unit leaves after 20 ms and is back after 70.
      r.After(20, [&r] { r.reenumerate_(false); });
      r.After(20 + r.profile().regionReadyDelayMs, [&r] { r.reenumerate_(true); });
      return;
    }
    r.After(r.profile().regionReadyDelayMs, [&r, status] { r.Send(kRegionStatus, Value16(status)); });
  });
  OnPacket(kRegionData, [](Receiver& r, const Packet& packet) { r.RegionData(packet); });
  OnPacket(kRegionComplete, [](Receiver& r, const Packet& packet) {
    Reader reader(packet.data);
    auto id = static_cast<std::int16_t>(reader.U16());
    if (!reader.Ok()) {
      r.RegionProblem("region complete without its id");
      return;
    }
    if (!r.regionActive_) {
      r.RegionProblem("region complete without a region");
      return;
    }
    // A wrong id is only noted; the region that was started is the one being closed.
    if (id != r.regionId_) r.RegionProblem("region complete names region " + std::to_string(id));
    // A stop that the host has not taken any more is not sent again.
    if (r.sink()) r.sink()->DropPending(kRegionStatus);
    // Cleared before the checks below, so a refused region also needs a new start.
    r.regionActive_ = false;
    // A region the unit stopped, or one with bytes missing, is not taken:
    // the old one stays.
    const SoftwareRegion* software = r.FindSoftwareRegion(r.regionId_);
    // Only a software region with a set update size has to match it exactly. With 0, or for a
    // region not in the profile, the length does not matter here.
    const bool whole = !software || software->updateSize == 0 || r.regionBytes_.size() == software->updateSize;
    // A close without any data is a host that stopped before sending.
    if (r.regionStopped_ || r.regionGap_ || !r.regionGotData_ || !whole) {
      r.log().Note("region " + std::to_string(r.regionId_) + " incomplete: kept the old one", Dir::FromHost,
                   packet.id);
      return;
    }
    r.CloseRegion();
  });
}

// Called only for a region that passed the checks. It files the bytes as "region/14", say,
// remembers that name for RequestedFile and, for a software region, makes the update's version the
// installed one.
void Receiver::CloseRegion() {
  lastRegion_ = "region/" + std::to_string(regionId_);
  files_[lastRegion_] = regionBytes_;
  if (const SoftwareRegion* software = FindSoftwareRegion(regionId_))
    installedVersions_[software->id] = software->updateVersion;
  log_.Note("region " + std::to_string(regionId_) + " closed with " + std::to_string(regionBytes_.size()) + " bytes",
            Dir::FromHost, kRegionComplete);
}

// Takes an int because the region id of an upload is signed: a negative one matches nothing. The
// pointer leads into the profile and is not owned by the caller.
const SoftwareRegion* Receiver::FindSoftwareRegion(int id) const {
  for (const auto& region : profile_.softwareRegions)
    if (region.id == id) return &region;
  return nullptr;
}

void Receiver::SendChecksum(const Packet& packet) {
  const auto request = DecodeChecksumRequest(packet.data);
  if (!request) {
    log_.Note("checksum request too short", Dir::FromHost, packet.id);
    return;
  }
  const auto region = files_.find("region/" + std::to_string(request->regionId));
  // A region never stored is summed as no bytes. The named empty value lets the reference below
  // bind to either side without copying the region.
  const Bytes empty;
  const Bytes& bytes = region == files_.end() ? empty : region->second;
  // The unit reports its way through the region in quarters.
  for (int quarter = 1; quarter <= 4; ++quarter) Send(kChecksumProgress, EncodeChecksumProgress(request->length * quarter / 4));
  Send(kChecksumAnswer, EncodeChecksumAnswer(profile_.checksumStatus, request->regionId, request->length,
                                             RegionChecksum(bytes, request->length)));
}

void Receiver::SetReenumerate(std::function<void(bool plugged)> reenumerate) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  reenumerate_ = std::move(reenumerate);
}

// An installed update takes precedence over the profile's version. Nothing comes back for an id
// that is no software region.
std::optional<std::uint16_t> Receiver::RegionVersion(std::uint16_t id) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto installed = installedVersions_.find(id);
  if (installed != installedVersions_.end()) return installed->second;
  if (const SoftwareRegion* region = FindSoftwareRegion(id)) return region->version;
  return std::nullopt;
}

int Receiver::RegionStarts() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return regionStarts_;
}

// Keeps the text for RegionProblems and logs it. It does not end the upload; the caller decides
// that. It takes no lock, as its callers run inside a handler.
void Receiver::RegionProblem(const std::string& text) {
  regionProblems_.push_back(text);
  log_.Note(text, Dir::FromHost, kRegionData);
}

// Stores one piece of the region at its offset and notes breaches of order. Most breaches do not
// stop the bytes from being stored, so the upload can go on and the complete packet gives the
// verdict.
void Receiver::RegionData(const Packet& packet) {
  Reader reader(packet.data);
  std::uint32_t offset = reader.U32();
  if (!reader.Ok()) {
    RegionProblem("region data without its offset");
    return;
  }
  if (!regionActive_) {
    RegionProblem("region data outside a region");
    return;
  }
  Bytes data = reader.Rest();
  // A packet sent again after its acknowledgement was late or lost comes a
  // second time: the same bytes at an offset already stored.
  const bool repeated = offset < regionNext_ && static_cast<std::uint64_t>(offset) + data.size() <= regionBytes_.size() &&
                        regionBytes_.compare(offset, data.size(), data) == 0;
  if (repeated) {
    log_.Note("region data at " + std::to_string(offset) + " repeated", Dir::FromHost, kRegionData);
    return;
  }
  // Stays set until the next start, even if the missing bytes come later, so this upload can no
  // longer be installed.
  if (offset > regionNext_) regionGap_ = true;
  regionGotData_ = true;
  if (offset != regionNext_)
    RegionProblem("region data at " + std::to_string(offset) + ", expected " + std::to_string(regionNext_));
  // Compares the 64 KiB block of the first and the last byte: 100 bytes at 65500 end at 65599 and
  // cross, while 100 bytes at 65436 end at 65535 and do not. Empty data has no last byte and is
  // left out.
  if (!data.empty() && (offset >> 16) != ((offset + data.size() - 1) >> 16))
    RegionProblem("region data at " + std::to_string(offset) + " of " + std::to_string(data.size()) +
                  " bytes crosses 64 KiB");
  std::uint64_t end = static_cast<std::uint64_t>(offset) + data.size();
  // Must come before the resize, or a single packet with a huge offset would claim that much
  // memory.
  if (end > kLargestRegion) {
    RegionProblem("region data beyond the largest region");
    return;
  }
  // Bytes skipped by a gap are filled with zeros; the region never shrinks here.
  if (regionBytes_.size() < end) regionBytes_.resize(end, '\0');
  regionBytes_.replace(offset, data.size(), data);
  regionNext_ = static_cast<std::uint32_t>(end);
  // Sent once per region, and not at all if the start status was already a refusal. With a limit
  // of 1000 and packets of 300 bytes it goes out at 1200.
  if (profile_.regionStopAfter >= 0 && !regionStopped_ &&
      static_cast<std::int64_t>(regionBytes_.size()) >= profile_.regionStopAfter) {
    regionStopped_ = true;
    Send(kRegionStatus, Value16(profile_.regionStopStatus));
  }
}

// Answers a transfer command with the count, the records and a closing packet naming the command.
// An empty store gives a count of 0 and the closing packet.
void Receiver::SendTransfer(std::uint16_t command) {
  auto store = transferStores_[command];
  auto records = stores_[store];
  // The count field has 16 bits; without the cap 65536 records would be announced as 0.
  Send(kRecords, Value16(static_cast<std::uint16_t>(std::min<std::size_t>(records.size(), 0xFFFF))));
  for (const auto& record : records) Send(record.id, record.data);
  Send(kTransferComplete, Value16(command));
}

// Answers a file request with the limit packet followed by the data packets, or with an error. All
// packets of a normal file are sent before this returns.
void Receiver::SendFile(const Packet& packet) {
  auto request = DecodeFileRequest(packet.data);
  if (!request) {
    log_.Note("malformed file request", Dir::FromHost, packet.id);
    Send(kFileError, EncodeFileError(1, "Bad request"));
    return;
  }
  // Has to be set before the endless file starts, since PumpEndlessFile stops at once when it is
  // clear.
  fileActive_ = true;
  if (auto endless = faults_.Take(Dir::ToHost, kFileData, {FaultKind::EndlessFile})) {
    log_.Fault(FaultName(endless->kind), Dir::ToHost, kFileData);
    Send(kFileLimit, Value32(0xFFFFFFFF));
    PumpEndlessFile(0);
    return;
  }
  const std::optional<Bytes> file = RequestedFile(request->name);
  if (!file) {
    Send(kFileError, EncodeFileError(profile_.missingFileCode, "File not found"));
    fileActive_ = false;
    return;
  }
  const Bytes& bytes = *file;
  // A file whose size is a multiple of the chunk ends with an empty packet.
  std::size_t packets = bytes.size() / kFileChunk + 1;
  // A limit set in the profile replaces the real packet count in the announcement, but not the
  // number of packets sent.
  Send(kFileLimit, Value32(profile_.fileLimit ? profile_.fileLimit : static_cast<std::uint32_t>(packets)));
  for (std::size_t i = 0; i < packets; ++i) {
    Bytes data;
    // The sequence is one byte and starts again at 0 after 255.
    Append8(data, i & 0xFF);
    data += bytes.substr(std::min(bytes.size(), i * kFileChunk), kFileChunk);
    Send(kFileData, data);
  }
  fileActive_ = false;
}

std::optional<Bytes> Receiver::RequestedFile(const std::string& name) const {
  // Once a region has been closed, the map set directory is read out of the latest region's image.
  // Before that the name is looked up like any other file.
  if (name == kMapSetDirectoryName && !lastRegion_.empty()) {
    auto region = files_.find(lastRegion_);
    if (region == files_.end()) return std::nullopt;
    return ImageFile(region->second, kMapSetDirectoryName);
  }
  auto file = files_.find(name);
  if (file == files_.end()) return std::nullopt;
  return file->second;
}

// Feeds the endless file bit by bit. It ends only when fileActive_ is cleared, by an abort, by the
// host's file error or by a later file request that finishes.
void Receiver::PumpEndlessFile(std::uint8_t sequence) {
  if (!fileActive_) return;
  // Keep a few packets queued, never an unbounded number.
  while (sink_ && sink_->Pending() < 4) {
    Bytes data;
    Append8(data, sequence++);
    data.append(kFileChunk, '\x55');
    Send(kFileData, data);
  }
  // The timer carries the next sequence number, so the numbering goes on without a break when the
  // queue has room again.
  After(5, [this, sequence] { PumpEndlessFile(sequence); });
}

// Returns a copy, so the caller can look at it without the lock while uploads go on. An unknown
// store gives an empty list.
std::vector<Packet> Receiver::Records(const std::string& store) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = stores_.find(store);
  return found == stores_.end() ? std::vector<Packet>{} : found->second;
}

// Replaces the store directly, without the count check that an upload has to pass.
void Receiver::SetRecords(const std::string& store, std::vector<Packet> records) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  stores_[store] = std::move(records);
}

std::optional<Bytes> Receiver::File(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto found = files_.find(name);
  if (found == files_.end()) return std::nullopt;
  return found->second;
}

// Files share one set of names with closed regions and written pictures, so "region/14" set here
// is also what a checksum request reads.
void Receiver::SetFile(const std::string& name, Bytes bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  files_[name] = std::move(bytes);
}

std::string Receiver::UnitName() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return unitName_;
}

std::vector<std::string> Receiver::RegionProblems() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return regionProblems_;
}

}  // namespace devsim
