#pragma once
// Declared beside the one-parallel Lambert grid, which shares its helpers.
#include "geo/impl/GEO_LambertConical.h"
