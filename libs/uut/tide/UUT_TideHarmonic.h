#pragma once
// Harmonic heights and current components of a station's tables at an hour,
// blended across the seam of two table periods.

#include <cstdint>

#include "uut/tide/UUT_TideStation.h"

// The seamed routines return derivatives times 65536; the searches use only
// their sign.
inline constexpr float tide_derivative_scale = 65536.0f;

float tide_harmonic_sum(const tide_work_area& work, float hour, bool derivative, std::uint8_t set, bool* ok);
// Component 1 north, 0 east (rotary currents); reversing currents ignore it.
float current_harmonic_sum(const tide_work_area& work, float hour, bool derivative, std::uint8_t component,
                           std::uint8_t set, bool* ok);
float tide_value_seamed(const tide_work_area& work, float hour, bool derivative, bool* ok);
float current_value_seamed(const tide_work_area& work, float hour, bool derivative, std::uint8_t component,
                           bool* ok);

// Square-root mode: the signed root of sum + mean (both squares of the
// current), to thousandths.
float current_sqrt_value(float summed, float mean);
// Speed and direction (radians clockwise from north) of the components.
void current_speed_direction(float east, float north, float* speed, float* direction);

// The blending weights inside the half hour either side of a seam, for
// z = 2 (x - S) in [-1, 1]: E rises from 0 to 1; F = dE/dx per hour weighs
// the difference of the two sets in the blended derivative.
float tide_seam_weight(float z);
float tide_seam_weight_slope(float z);
