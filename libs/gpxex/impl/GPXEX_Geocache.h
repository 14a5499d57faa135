#pragma once
// The geocache description of a waypoint, read from its cache element.

#include "gpxex/impl/GPXEX_Bindings.h"
#include "vdb/records/VDB_Waypoint.h"

namespace gpxex {

// Replaces the waypoint's geocache data by the element's. Texts are copied
// as written; a log position whose coordinates do not make a position (a
// latitude beyond 90 degrees, a value that is no finite number) is left out.
void ReadGeocache(vdb::Waypoint_t& waypoint, const gpxgc10::cache& cache);

// The number the leading characters of a text spell, as the C run-time's
// atof reads it but in every locale: blanks skipped, reading stops at the
// first character that cannot continue the number, 0 when there is none.
double LeadingNumber(const std::string& text);

}  // namespace gpxex
