#pragma once
// Saving a database as a GPX 1.1 file.

#include <string>

namespace thr {
class CancelRequested_t;
}
namespace vdb {
class Database_t;
}

namespace gpxex {

// True when a waypoint of the database carries geocache data.
bool HasGeocacheData(const vdb::Database_t& database);

// Writes the whole database as GPX 1.1 to the file at path. The file is
// replaced only by a complete text: it is written to a temporary file in its
// folder and renamed over the target, so a failure (raised: a file or
// stylesheet failure, glo::FileError_t naming the target when it cannot be
// written) leaves an existing target as it was. With the stylesheet flag and
// geocache data in the database, the text passes through the stylesheet that
// gives geocache elements their namespace as default (temporary copies are
// removed on every way out).
void WriteGpxFile(const std::wstring& path, const vdb::Database_t& database, bool geocacheStylesheet);
// The same, stopping between records when cancellation is requested; a
// cancelled call writes nothing and answers false (the target untouched).
bool WriteGpxFile(const std::wstring& path, const vdb::Database_t& database, thr::CancelRequested_t& cancel,
                  bool geocacheStylesheet);

}  // namespace gpxex
