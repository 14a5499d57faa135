#pragma once
// The two vocabularies every device and every caller share: transfer kinds
// (what a device can do) and data kinds (what one transfer carries), each an
// ordered set of 32-bit integers.

#include <cstdint>
#include <set>
#include <string>

namespace kdx {

using TransferKind_t = std::int32_t;
using TransferKinds_t = std::set<TransferKind_t>;
using DataKind_t = std::int32_t;
using DataKinds_t = std::set<DataKind_t>;

namespace kind {
inline constexpr TransferKind_t kSendMaps = 0;
inline constexpr TransferKind_t kSendSecondCategoryMaps = 1;
inline constexpr TransferKind_t kSendWaypoints = 2;
inline constexpr TransferKind_t kSendRoutes = 3;
inline constexpr TransferKind_t kSendTracks = 4;
inline constexpr TransferKind_t kReceiveMaps = 5;
inline constexpr TransferKind_t kReceiveWaypoints = 6;
inline constexpr TransferKind_t kReceiveRoutes = 7;
inline constexpr TransferKind_t kReceiveTracks = 8;
inline constexpr TransferKind_t kReadUnitId = 9;
inline constexpr TransferKind_t kReadClock = 11;
inline constexpr TransferKind_t kRename = 14;
// Offered by the legacy aviation-database products and by A901.
inline constexpr TransferKind_t kKind16 = 16;
// Offered by every receiver on the link protocol.
inline constexpr TransferKind_t kLinkReceiver = 26;
}  // namespace kind

namespace data {
inline constexpr DataKind_t kMaps = 0;
inline constexpr DataKind_t kWaypoints = 1;
inline constexpr DataKind_t kProximityWaypoints = 2;
inline constexpr DataKind_t kRoutes = 3;
inline constexpr DataKind_t kTracks = 4;
}  // namespace data

// Whether a transfer's kinds hold maps, waypoints, routes or tracks; the
// proximity waypoints go with the waypoints and never start a transfer.
// The transfer kinds for which a handheld asks where the maps go.
inline bool ChoosesStorageLocation(TransferKind_t kind) { return kind == 0 || kind == 1 || kind == 5 || kind == 24; }
inline bool ChoosesStorageLocation(const TransferKinds_t& kinds) {
  for (const TransferKind_t kind : kinds)
    if (ChoosesStorageLocation(kind)) return true;
  return false;
}

inline bool HasMaps(const DataKinds_t& kinds) { return kinds.count(data::kMaps) != 0; }
inline bool HasWaypoints(const DataKinds_t& kinds) { return kinds.count(data::kWaypoints) != 0; }
inline bool HasRoutes(const DataKinds_t& kinds) { return kinds.count(data::kRoutes) != 0; }
inline bool HasTracks(const DataKinds_t& kinds) { return kinds.count(data::kTracks) != 0; }
// Waypoints, routes or tracks: what a user-data file carries.
inline bool HasUserData(const DataKinds_t& kinds) { return HasWaypoints(kinds) || HasRoutes(kinds) || HasTracks(kinds); }

// The kinds in both sets; the kinds of a that b lacks. A request is split so
// into what a device supports and what it does not.
std::set<std::int32_t> IntersectKinds(const std::set<std::int32_t>& a, const std::set<std::int32_t>& b);
std::set<std::int32_t> SubtractKinds(const std::set<std::int32_t>& a, const std::set<std::int32_t>& b);

// "The selected device has no ... on it." naming the requested maps,
// waypoints, routes and tracks in that order (strings 5762 to 5769);
// glo::Assert_t when the kinds name none of them.
std::wstring NoDataOnDeviceMessage(const DataKinds_t& kinds);

}  // namespace kdx
