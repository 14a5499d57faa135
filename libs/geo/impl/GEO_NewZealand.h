#pragma once
// Declared with the other grids of projections of their own.
#include "geo/impl/GEO_SkewGrids.h"
