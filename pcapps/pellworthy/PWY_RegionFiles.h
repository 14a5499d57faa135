#pragma once
// The unit software update files (".rgn") as a transfer reads them: the
// check before any of a file is used, the data size of one region, and the
// data of one region copied into a file of its own (for units that take
// their update as a file on their drive).

#include <cstdint>
#include <functional>
#include <string>

#include "bin/BIN_istream.h"
#include "kdx/mapset/KDX_RegionFile.h"

namespace app {

// Ends a transfer after it has told the user why.
class InternalExit_t {};

// Shows a message of the updater's string table with message-box flags.
using Tell_t = std::function<void(unsigned message, unsigned flags)>;

inline constexpr unsigned kRegionNotFoundMessage = 133;
inline constexpr unsigned kNotARegionFileMessage = 135;
inline constexpr unsigned kMbOk = 0;
inline constexpr unsigned kMbIconInformation = 0x40;

// Whether the name ends in ".rgn", letter case aside.
bool IsRegionFileName(const std::string& path);

// Checks the header, then that every record and region lies inside the file:
// a file of another kind or one that runs past its end tells 135 and ends
// the transfer (InternalExit_t) before any of it is used; the other header
// faults raise glo::Exception_t. The stream is left after the header's
// first record.
void CheckUnitUpdateFile(bin::istream& in, const Tell_t& tell);

// The data size of the first region of that id; 133 and InternalExit_t when
// there is none.
std::uint32_t GetRegionDataSize(std::uint16_t region, const std::string& path, const Tell_t& tell);

// Reads on to the next region whose id is not `skipped`: its header read,
// the stream at its data. False when the records end first; a region
// header that does not read raises glo::Exception_t.
bool ReadNextRegion(bin::istream& in, std::uint16_t skipped, kdx::RegionRecord_t& record);

// Writes the data of the first region whose id is not 12 into the
// destination (through a temporary file beside it, renamed when whole).
// Without such a region no destination is made and the answer is false.
bool ExtractRegion(const std::string& source, const std::string& destination, const Tell_t& tell);

}  // namespace app
