#pragma once
// A serial port on termios: opened exclusively, raw, read and written under
// a time-out and a cancellation source.

#include <cstdint>
#include <string>
#include <vector>

#include "spo/SPO_SerialPortSettings.h"
#include "thr/THR_CancelRequested.h"

namespace spo {

// What the serial framing needs of a port, so that it also runs over bytes
// in memory.
class SerialPortIntf_t {
 public:
  virtual ~SerialPortIntf_t() = default;
  // Waits for bytes and returns how many (1 to 256) landed in the read
  // buffer. glo::Timeout_t when none came in time (at once for a time-out
  // of 0 and nothing there), glo::Terminate_t on a cancel request.
  virtual std::uint32_t Read(std::uint32_t timeout, thr::CancelRequested_t& cancel) = 0;
  virtual const std::uint8_t* GetReadBuffer() const = 0;
  // Writes every byte within the time-out.
  virtual void Write(const void* bytes, std::uint32_t count, std::uint32_t timeout, thr::CancelRequested_t& cancel) = 0;
  virtual std::uint32_t GetBaudRate() = 0;
  virtual void SetBaudRate(std::uint32_t rate) = 0;
};

enum Parity_t : std::uint8_t { kNoParity = 0, kOddParity = 1, kEvenParity = 2 };
enum StopBits_t : std::uint8_t { kOneStopBit = 0, kTwoStopBits = 2 };

// Owns the descriptor of one serial device (closed on destruction).
class CommFile_t {
 public:
  CommFile_t() = default;
  ~CommFile_t();
  CommFile_t(const CommFile_t&) = delete;
  CommFile_t& operator=(const CommFile_t&) = delete;

  // Opens the device path for reading and writing, shared with nobody.
  // CommFileError_t on failure.
  void Create(const std::wstring& name);
  void Close() noexcept;
  bool IsOpen() const { return m_fd >= 0; }
  int GetDescriptor() const { return m_fd; }

  std::uint32_t GetBaudRate();
  // A rate without a termios constant (14400) is set as it stands.
  void SetBaudRate(std::uint32_t rate);

 protected:
  // The driver's line errors since the last call, as the Win32 bits; a
  // driver without error counters (a pseudo-terminal) reports none.
  std::uint32_t TakeLineErrors();
  // Bytes written and not yet on the line (0 where the driver cannot tell).
  std::uint32_t OutputQueued();

 private:
  int m_fd = -1;
  bool m_haveCounters = false;
  std::uint32_t m_counters[5] = {};  // frame, overrun, parity, break, buffer overrun
};

class SerialPort_t : public CommFile_t, public SerialPortIntf_t {
 public:
  static constexpr std::uint32_t kReadBufferSize = 256;

  // Opens and configures the port: raw 8-bit bytes, the given parity and
  // stop bits, no echo or line editing; RTS/CTS and XON/XOFF only when
  // asked. DSR flow control and the driver queue sizes have no form on
  // Linux and are not applied.
  void Open(const std::wstring& name, std::uint32_t baudRate, Parity_t parity, std::uint8_t dataBits,
            StopBits_t stopBits, bool dsrFlow, bool ctsFlow, bool xonXoffFlow, std::uint32_t inputQueue,
            std::uint32_t outputQueue, char xonChar, char xoffChar, std::uint16_t xonLimit, std::uint16_t xoffLimit);
  // The settings of the serial link and the serial finder: 8N1, no flow
  // control.
  void Open(const std::wstring& name, std::uint32_t baudRate);

  std::uint32_t Read(std::uint32_t timeout, thr::CancelRequested_t& cancel) override;
  const std::uint8_t* GetReadBuffer() const override { return m_readBuffer; }
  void Write(const void* bytes, std::uint32_t count, std::uint32_t timeout, thr::CancelRequested_t& cancel) override;
  std::uint32_t GetBaudRate() override { return CommFile_t::GetBaudRate(); }
  void SetBaudRate(std::uint32_t rate) override { CommFile_t::SetBaudRate(rate); }

 private:
  std::uint8_t m_readBuffer[kReadBufferSize] = {};
};

// The ports the serial device finder probes: none when "DoSerial" is off,
// every port of the machine when "DoAutoSerial" is on, else "SerialPort".
std::vector<std::wstring> GetPortsToSearch();
std::vector<std::wstring> GetPortsToSearch(SerialPortSettings_t& settings);

}  // namespace spo
