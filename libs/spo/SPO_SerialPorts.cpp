#include "spo/SPO_SerialPorts.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "glo/GLO_NoCase.h"

namespace spo {

namespace {

// A UART entry whose type is 0 is a port address where nothing answered;
// the kernel lists such ttyS entries whether or not a chip is there.
bool SpoHasNoUart(const std::filesystem::path& entry) {
  std::ifstream type(entry / "type");
  if (!type) return false;
  int value = -1;
  type >> value;
  return type && value == 0;
}

}  // namespace

std::vector<std::wstring> EnumerateSerialPortsIn(const std::filesystem::path& ttyClassFolder,
                                                 const std::wstring& devFolder) {
  namespace fs = std::filesystem;
  std::vector<std::wstring> ports;
  std::error_code error;
  fs::directory_iterator it(ttyClassFolder, error);
  // The folder lists every terminal of the machine; bounded by the system.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path entry = it->path();
    std::error_code linkError;
    if (!fs::exists(entry / "device", linkError) || SpoHasNoUart(entry)) continue;
    ports.push_back(devFolder + entry.filename().wstring());
  }
  const glo::NoCaseLess_t less;
  std::sort(ports.begin(), ports.end(), less);
  ports.erase(std::unique(ports.begin(), ports.end(),
                          [&less](const std::wstring& a, const std::wstring& b) { return !less(a, b) && !less(b, a); }),
              ports.end());
  return ports;
}

std::vector<std::wstring> EnumerateSerialPorts() { return EnumerateSerialPortsIn("/sys/class/tty", L"/dev/"); }

}  // namespace spo
