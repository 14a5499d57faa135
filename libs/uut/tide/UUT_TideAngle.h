#pragma once
// Degree helpers of the tide routines.

// Into [0, 360).
float tide_norm_360(float x);
// Into [-180, 180).
float tide_norm_180(float x);
// frac(|x|) + (trunc(|x|) mod 360) for x >= 0, 360 minus that for x < 0: a
// negative whole turn gives 360, not 0.
double tide_norm_360_dbl(double x);
