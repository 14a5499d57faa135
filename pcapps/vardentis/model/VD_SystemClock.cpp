/*
 * Sets the machine's clock from a UTC time and reports failures as Win32-style codes.
 * SetSystemClock hands the time to the installed setter or, when that is empty, to
 * SetMachineClock, which checks the process's capabilities before it converts the time and calls
 * the kernel. The installed setter is a single static shared by the whole program.
 */
#include "VD_SystemClock.h"

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <stdexcept>
#include <utility>

#include "win/WIN_Error.h"

namespace vd {

namespace {

constexpr int kCapSysTime = 25;

SystemClockSetter_t& InstalledSetter() {
  static SystemClockSetter_t setter;
  return setter;
}

}  // namespace

bool StatusGrantsClock(const std::string& status) {
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("CapEff:", 0) != 0) continue;
    try {
      const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
      // Bit 25 is the mask 0x2000000: "0000000002000000" grants the clock, "0000000001ffffff" does
      // not.
      return ((caps >> kCapSysTime) & 1u) != 0;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

bool MaySetMachineClock() {
  std::ifstream file("/proc/self/status");
  std::ostringstream status;
  status << file.rdbuf();
  return StatusGrantsClock(status.str());
}

unsigned SetMachineClock(const win::SystemTime_t& utc) {
  if (!MaySetMachineClock()) return kErrorPrivilegeNotHeld;
  std::tm fields = win::SystemTimeToTm(utc);
  // timegm reads the fields as UTC; mktime would take them as local time.
  const time_t seconds = timegm(&fields);
  if (seconds == static_cast<time_t>(-1)) return win::ErrnoToWin32(EINVAL);
  timespec value{};
  value.tv_sec = seconds;
  value.tv_nsec = static_cast<long>(utc.milliseconds) * 1000000L;
  if (clock_settime(CLOCK_REALTIME, &value) == 0) return 0;
  // The kernel can still refuse after the capability check, for example in a user namespace of its
  // own.
  return errno == EPERM ? kErrorPrivilegeNotHeld : win::ErrnoToWin32(errno);
}

unsigned SetSystemClock(const win::SystemTime_t& utc) {
  const SystemClockSetter_t& setter = InstalledSetter();
  return setter ? setter(utc) : SetMachineClock(utc);
}

SystemClockSetter_t SetSystemClockSetter(SystemClockSetter_t setter) {
  return std::exchange(InstalledSetter(), std::move(setter));
}

}  // namespace vd
