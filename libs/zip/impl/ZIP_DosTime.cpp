/*
 * Converts between Unix times and packed DOS times by way of local calendar fields, so the results
 * depend on the time zone of the process.
 */
#include "zip/impl/ZIP_DosTime.h"

namespace zip::impl {

std::uint32_t PackDosTime(const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < 1980) return (1u + 32u * 1u) << 16;
  if (year > 2107) return ((31u + 32u * 12u + 512u * 127u) << 16) | (23u * 2048u + 59u * 32u + 29u);
  const std::uint32_t date = static_cast<std::uint32_t>(local.tm_mday) + 32u * static_cast<std::uint32_t>(local.tm_mon + 1) +
                             512u * static_cast<std::uint32_t>(year - 1980);
  const std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour) * 2048u +
                             static_cast<std::uint32_t>(local.tm_min) * 32u + static_cast<std::uint32_t>(local.tm_sec) / 2u;
  return (date << 16) | time;
}

std::uint32_t DosTimeOfFile(std::int64_t unixTime) {
  std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm local{};
  // A zeroed tm means the year 1900, which PackDosTime turns into 1980-01-01.
  if (!localtime_r(&t, &local)) return PackDosTime(std::tm{});
  return PackDosTime(local);
}

std::int64_t UnixTimeOfDosTime(std::uint32_t dosTime) {
  std::tm local{};
  const std::uint32_t date = dosTime >> 16, time = dosTime & 0xFFFFu;
  local.tm_mday = static_cast<int>(date & 31u);
  // A month or day of 0 is not refused: mktime normalizes it, so a date field of 0 becomes
  // 1979-11-30.
  local.tm_mon = static_cast<int>((date >> 5) & 15u) - 1;
  local.tm_year = static_cast<int>(date >> 9) + 80;
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 63u);
  local.tm_sec = static_cast<int>(time & 31u) * 2;
  // Lets mktime find out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

}  // namespace zip::impl
