#pragma once
// The names of the heading kinds: GetHeadingKind and
// GetHeadingDisplayNames, declared with the headings.
#include "geo/GEO_Heading.h"
