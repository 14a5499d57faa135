#pragma once
// The serial ports of the machine, by their device names.

#include <filesystem>
#include <string>
#include <vector>

namespace spo {

// The serial devices the system has ("/dev/ttyS0", "/dev/ttyUSB0", ...),
// sorted without regard to case; names that compare equal appear once.
std::vector<std::wstring> EnumerateSerialPorts();

// The same over a tty class folder laid out like /sys/class/tty: an entry
// is a port when it has a "device" link (a real device rather than a
// console or pseudo terminal) and, when it has a "type" file (a UART), the
// type is not 0 (no UART found at that address). Names are devFolder
// followed by the entry's name. A folder that cannot be read gives what
// was read before the failure.
std::vector<std::wstring> EnumerateSerialPortsIn(const std::filesystem::path& ttyClassFolder,
                                                 const std::wstring& devFolder);

}  // namespace spo
