#pragma once
// The unit choices of each kind of measure. Every value is held and stored
// in the registry as a signed 32-bit number, so the numbers are fixed.

#include <cstdint>

namespace mat {

enum MeasurementSystemType_t : std::int32_t {
  kStatuteSystem = 0,
  kMetricSystem = 1,
  kNauticalSystem = 2,
  kCustomSystem = 3,
};

// One choice covers long distances, short distances and speeds.
enum DistUnitsTypes_t : std::int32_t {
  kStatuteDistance = 0,          // miles, miles per hour, feet
  kMetricDistance = 1,           // kilometres, kilometres per hour, metres
  kNauticalFeetDistance = 2,     // nautical miles, knots, feet
  kNauticalMetresDistance = 3,   // nautical miles, knots, metres
};

enum ElevationUnits_t : std::int32_t {
  kFeetElevation = 0,
  kMetresElevation = 1,
};

enum DepthUnits_t : std::int32_t {
  kFeetDepth = 0,
  kMetresDepth = 1,
  kFathomsDepth = 2,
};

enum AreaUnits_t : std::int32_t {
  kSquareFeetArea = 0,    // square feet and square miles
  kSquareMetresArea = 1,  // square metres and square kilometres
  kAcresArea = 2,
  kHectaresArea = 3,
};

enum TemperatureUnits_t : std::int32_t {
  kCelsius = 0,
  kFahrenheit = 1,
};

enum WeightUnitsTypes_t : std::int32_t {
  kKilograms = 0,
  kPounds = 1,
};

enum LiquidVolumeUnits_t : std::int32_t {
  kUsGallons = 0,
  kLitres = 1,
  kUkGallons = 2,
};

// The greatest valid value of each choice (the least is 0).
constexpr std::int32_t kMaxMeasurementSystem = kCustomSystem;
constexpr std::int32_t kMaxDistUnitsType = kNauticalMetresDistance;
constexpr std::int32_t kMaxElevationUnits = kMetresElevation;
constexpr std::int32_t kMaxDepthUnits = kFathomsDepth;
constexpr std::int32_t kMaxAreaUnits = kHectaresArea;
constexpr std::int32_t kMaxTemperatureUnits = kFahrenheit;
constexpr std::int32_t kMaxWeightUnitsType = kPounds;
constexpr std::int32_t kMaxLiquidVolumeUnits = kUkGallons;

}  // namespace mat
