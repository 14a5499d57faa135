#pragma once
// The Loran-C chains the program knows: each chain's group repetition
// interval (GRI), its master transmitter and up to five secondaries (V, W,
// X, Y, Z) with their emission delays, and the names shown for chains and
// stations. Fixed data, complete before the first Loran grid exists.

#include <cstdint>
#include <map>
#include <string>

#include "geo/GEO_RadianPosition.h"
#include "glo/GLO_Exception.h"

namespace geo {

// A chain: a row of the chain table, 0 to 29 in ascending GRI.
enum LoranChainType_t : std::int32_t {
  kLoranChainFirst = 0,
  kLoranChainLast = 29,
};

// A secondary-station slot.
enum LoranStationType_t : std::int32_t {
  kLoranStationV = 0,
  kLoranStationW = 1,
  kLoranStationX = 2,
  kLoranStationY = 3,
  kLoranStationZ = 4,
};

inline constexpr int kLoranChainCount = 30;
inline constexpr int kLoranStationCount = 5;

// Microseconds of propagation per radian of arc, and its inverse.
inline constexpr double kLoranMicrosecondsPerRadian = 21282.339;
inline constexpr double kLoranRadiansPerMicrosecond = 4.698731657267558e-05;
// What an empty secondary slot holds in all three of its values.
inline constexpr double kLoranNoStation = 4294967295.0;

// A chain without a GRI or name; no message.
class ChainNumberNotFound_t : public glo::OutOfRange_t {
 public:
  ChainNumberNotFound_t(const char* sourceFile, unsigned line) : glo::OutOfRange_t(sourceFile, line) {}
};

// A station slot without a name; no message.
class StationNameNotFound_t : public glo::OutOfRange_t {
 public:
  StationNameNotFound_t(const char* sourceFile, unsigned line) : glo::OutOfRange_t(sourceFile, line) {}
};

// Chain number to GRI.
const std::map<LoranChainType_t, std::int32_t>& GetLoranChainGris();
// Chain number to display name ("GRI_5543" ... "GRI_9990").
const std::map<LoranChainType_t, std::wstring>& GetLoranChainNames();
// Slot to display name ("V" ... "Z").
const std::map<LoranStationType_t, std::wstring>& GetLoranStationNames();

// A secondary-table entry: latitude and longitude in radians and the
// emission delay as an angle (microseconds x kLoranRadiansPerMicrosecond);
// all three kLoranNoStation when the chain has no station in the slot.
struct LoranSecondary_t {
  double latitude;
  double longitude;
  double delay;
};

// The master of a chain (no height). The chain must be 0 to 29
// (glo::Assert_t otherwise).
const RadianPosition_t& GetLoranMaster(LoranChainType_t chain);
// The secondary-table entry chain x 5 + slot; chain 0 to 29 and slot 0 to 4
// (glo::Assert_t otherwise).
const LoranSecondary_t& GetLoranSecondary(LoranChainType_t chain, LoranStationType_t slot);

inline bool IsLoranChain(std::int32_t chain) { return chain >= kLoranChainFirst && chain <= kLoranChainLast; }
inline bool IsLoranStation(std::int32_t slot) { return slot >= kLoranStationV && slot <= kLoranStationZ; }

}  // namespace geo
