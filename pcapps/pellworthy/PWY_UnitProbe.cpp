#include "PWY_UnitProbe.h"

#include <termios.h>

#include <exception>

#include "glo/GLO_StringConv.h"
#include "spo/SPO_SerialPort.h"
#include "thr/THR_CancelRequested.h"

namespace app {

void SendProtocolSwitch(const ProbeWriter_t& write) {
  const std::string bytes(kProtocolSwitch);
  for (std::uint32_t rate : kProbeBaudRates) {
    try {
      write(rate, bytes);
    } catch (const std::exception&) {
      // A unit that does not listen at this rate: the next one.
    }
  }
}

void SendProtocolSwitch(const std::string& portName) {
  const std::wstring name = glo::FromUtf8(portName);
  SendProtocolSwitch([&name](std::uint32_t rate, const std::string& bytes) {
    spo::SerialPort_t port;
    port.Open(name, rate, spo::kNoParity, 8, spo::kOneStopBit, false, false, true, 16384, 4096, 17, 19, 256, 256);
    thr::CancelRequestedFunctor_t cancel;
    port.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), kProbeWriteTimeout, cancel);
    // On the line before the port closes: the next rate's open flushes
    // whatever is still queued.
    ::tcdrain(port.GetDescriptor());
    port.Close();
  });
}

}  // namespace app
