#pragma once
// The DOS date and time of zip headers: date = day + 32 x month + 512 x
// (year - 1980) in the high 16 bits, time = hour x 2048 + minute x 32 +
// second / 2 in the low 16 bits, in local time.

#include <cstdint>
#include <ctime>

namespace zip::impl {

// Packs local calendar fields (tm_year since 1900, tm_mon 0-11). Years before
// 1980 become 1980-01-01 00:00:00 and years after 2107 2107-12-31 23:59:58,
// the ends of what the format can hold (the original wrapped them into
// unrelated dates).
std::uint32_t PackDosTime(const std::tm& local);
// The DOS time of a file's last-write time (seconds since 1970, UTC).
std::uint32_t DosTimeOfFile(std::int64_t unixTime);
// The seconds since 1970 (UTC) of a DOS time read as local time.
std::int64_t UnixTimeOfDosTime(std::uint32_t dosTime);

}  // namespace zip::impl
