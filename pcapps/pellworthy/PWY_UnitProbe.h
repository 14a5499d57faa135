#pragma once
// Before a serial unit is described the updater asks it, at every rate a
// unit may listen at, to speak the link protocol: "$PKRVO,,G" CR LF, each
// rate's port opened, written and closed again; a rate whose port cannot
// be opened or written is skipped.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace app {

inline constexpr std::array<std::uint32_t, 8> kProbeBaudRates = {4800, 9600, 2400, 19200, 1200, 38400, 600, 300};
inline constexpr const char kProtocolSwitch[] = "$PKRVO,,G\r\n";
inline constexpr std::uint32_t kProbeWriteTimeout = 1000;

// Writes the bytes at the rate (opening and closing the port); any failure
// is thrown.
using ProbeWriter_t = std::function<void(std::uint32_t rate, const std::string& bytes)>;
// Every rate in order; failures are ignored.
void SendProtocolSwitch(const ProbeWriter_t& write);
// The same on the serial port (8 data bits, no parity, one stop bit, XON
// 17 and XOFF 19).
void SendProtocolSwitch(const std::string& portName);

}  // namespace app
