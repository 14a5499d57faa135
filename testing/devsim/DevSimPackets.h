#pragma once
// The application packets the receiver sends and reads, written from the
// byte layouts of the link protocol, from the receiver's side.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devsim/DevSimBytes.h"

namespace devsim {

// Application packet ids.
enum PacketId : std::uint16_t {
  kCommand = 10,
  kTransferComplete = 12,
  kTimeData = 14,
  kProximityRecord = 19,
  kRecords = 27,
  kDataRequest = 28,
  kRouteHeader = 29,
  kRouteWaypoint = 30,
  kTrackPoint = 34,
  kWaypointRecord = 35,
  kRegionData = 36,
  kUnitId = 38,
  kRegionComplete = 45,
  kRegionStatus = 74,
  kRegionStart = 75,
  kFileRequest = 89,
  kFileData = 90,
  kFileLimit = 91,
  kFileError = 92,
  kRegionInfo = 95,
  kRouteLink = 98,
  kTrackHeader = 99,
  kCategoryRecord = 152,
  kProductInventory = 247,
  kProtocolList = 253,
  kProductData = 255,
  kProductRequest = 254,
  kUnitName = 525,
  kUnitNameRequest = 526,
  kInitFixData = 1501,
  kDisconnectTimeout = 1523,
};

// Command values of packet 10.
enum Command : std::uint16_t {
  kAbortTransfer = 0,
  kTransferProximity = 3,
  kTransferRoutes = 4,
  kTransferTime = 5,
  kTransferTracks = 6,
  kTransferWaypoints = 7,
  kTurnOff = 8,
  kTransferUnitId = 14,
  kLinkCheck = 58,
  kTransferRegionInfo = 63,
  kTransferCategories = 121,
  kTransferInventory = 151,
  kTransferInitFix = 644,
  kTransferDisconnectTimeout = 685,
};

struct Capability {
  char tag = 'A';
  std::uint16_t number = 0;
  std::string Name() const;  // "A010"
  bool operator==(const Capability&) const = default;
};
// "A010" -> {'A', 10}; nothing for a malformed name.
std::optional<Capability> ParseCapability(const std::string& name);
Bytes EncodeCapabilities(const std::vector<Capability>& list);
// Entries until the data ends; a trailing part of fewer than 3 bytes is left.
std::vector<Capability> DecodeCapabilities(const Bytes& data);

Bytes EncodeProductData(std::uint16_t product, std::int16_t version, const std::vector<std::string>& descriptions);

struct TimeData {
  std::uint8_t month = 1, day = 1;
  std::uint16_t year = 2026, hour = 12;
  std::uint8_t minute = 0, second = 0;
};
Bytes EncodeTimeData(const TimeData& time);

struct RegionInfo {
  std::uint16_t mapRegion = 0;
  std::uint16_t itemLimit = 0;
  std::uint32_t memorySize = 0;
  int status = -1;  // -1: the byte is left out
};
Bytes EncodeRegionInfo(const RegionInfo& info);

struct InventoryEntry {
  std::uint8_t type = 0;
  std::uint16_t version = 0;
  std::uint32_t flags = 0;
  std::string partNumberA, partNumberB, description;
};
Bytes EncodeInventory(const std::vector<InventoryEntry>& entries);

// Segment replies 125 and 126: kind, large frame id, sequence.
struct SegmentReply {
  std::uint16_t kind = 0;
  std::uint16_t id = 0;
  std::uint8_t sequence = 0;
};
Bytes EncodeSegmentReply(const SegmentReply& reply);

// A file request (89); nothing when short or a value is outside its range.
struct FileRequest {
  std::uint16_t kind = 0;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::string name;
};
std::optional<FileRequest> DecodeFileRequest(const Bytes& data);
Bytes EncodeFileRequest(const FileRequest& request);
Bytes EncodeFileError(std::uint16_t code, const std::string& text);

// A 16-bit value packet (commands, counts, transfer complete, region ids).
Bytes Value16(std::uint16_t value);
Bytes Value32(std::uint32_t value);

}  // namespace devsim
