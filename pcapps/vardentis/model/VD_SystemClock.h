#pragma once
// Setting the machine's clock (Set PC Clock) through a seam, so tests never
// set the real one. The answer is a Win32-style error code: 0 when the clock
// was set, 1314 (ERROR_PRIVILEGE_NOT_HELD) for a process without the right
// to set it (CAP_SYS_TIME), otherwise the code of the failure.

#include <functional>
#include <string>

#include "win/WIN_DateTime.h"

namespace vd {

inline constexpr unsigned kErrorPrivilegeNotHeld = 1314;

using SystemClockSetter_t = std::function<unsigned(const win::SystemTime_t& utc)>;

// Sets the clock to a UTC time through the installed setter.
unsigned SetSystemClock(const win::SystemTime_t& utc);
// Installs a setter (empty: the machine's own again); answers the previous.
SystemClockSetter_t SetSystemClockSetter(SystemClockSetter_t setter);

// The machine's own setter: without CAP_SYS_TIME in the process's effective
// set it answers 1314 without trying.
unsigned SetMachineClock(const win::SystemTime_t& utc);
// Whether the process may set the clock (CAP_SYS_TIME effective).
bool MaySetMachineClock();
// The same read from the text of /proc/self/status ("CapEff:" in hex).
bool StatusGrantsClock(const std::string& status);

}  // namespace vd
