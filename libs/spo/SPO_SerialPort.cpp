/*
 * Opens a terminal device for exclusive use, sets it to raw mode and moves bytes through a
 * non-blocking descriptor. Read and Write wait in poll for short slices and look at the cancel
 * request and the time-out between them. Failed system calls pass through ThrowErrno and become
 * CommFileError_t. Line errors are found by comparing the driver's running counters with the
 * values kept from the previous look, so opening has to take a first reading before errors can be
 * reported.
 */
#include "spo/SPO_SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "spo/SPO_Exception.h"
#include "spo/SPO_SerialPorts.h"
#include "spo/SPO_Termios2.h"
#include "win/WIN_Error.h"
#include "win/WIN_TickTimer.h"

namespace spo {
namespace {

// As a time-out this means no limit; Expired and SliceLeft test for it before they compare times.
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
// Waits are cut into slices this long so a cancel request ends them soon
// whatever kind of cancellation source the caller gave.
constexpr unsigned kSliceMs = 10;

struct RateCode_t {
  std::uint32_t rate;
  speed_t code;
};

const RateCode_t kRateCodes[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},     {150, B150},       {200, B200},
    {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200}, {230400, B230400},
    {460800, B460800}, {921600, B921600},
};

bool RateToCode(std::uint32_t rate, speed_t& code) {
  for (const RateCode_t& entry : kRateCodes)
    if (entry.rate == rate) {
      code = entry.code;
      return true;
    }
  return false;
}

// Stores the errno value as the last error first, because the CommFileError_t constructor used
// here reads its code from there.
[[noreturn]] void ThrowErrno(int err, const char* sourceFile, unsigned line) {
  win::SetLastErrorFromErrno(err);
  throw CommFileError_t(sourceFile, line);
}

bool Expired(const win::TickTimer_t& timer, std::uint32_t timeout) {
  return timeout != kInfinite && timer.GetElapsed() > timeout;
}

// The next wait: a slice, or what is left of the time-out when less.
int SliceLeft(const win::TickTimer_t& timer, std::uint32_t timeout) {
  if (timeout == kInfinite) return static_cast<int>(kSliceMs);
  const std::uint32_t elapsed = timer.GetElapsed();
  if (elapsed >= timeout) return 0;
  // With a time-out of 25 ms and full waits, the slices are 10, 10 and 5 ms.
  return static_cast<int>(std::min<std::uint32_t>(kSliceMs, timeout - elapsed));
}

void CheckCancel(thr::CancelRequested_t& cancel) {
  if (cancel.IsRequested()) throw glo::Terminate_t(__FILE__, __LINE__);
}

}  // namespace

CommFile_t::~CommFile_t() { Close(); }

void CommFile_t::Create(const std::wstring& name) {
  Close();
  const std::string path = glo::ToUtf8(name);
  // O_NONBLOCK keeps open from waiting for a carrier and makes a write to a full driver return
  // EAGAIN, which Write relies on. O_NOCTTY keeps the device from becoming the controlling
  // terminal.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, __FILE__, __LINE__);
  // Nobody else may talk to the device while we do: other openers are
  // refused by the terminal and other programs that lock it by the lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      // Another holder of the lock is reported as access denied rather than by the errno of flock.
      win::SetLastError(win::kErrorAccessDenied);
      throw CommFileError_t(__FILE__, __LINE__);
    }
    ThrowErrno(err, __FILE__, __LINE__);
  }
  if (::ioctl(fd, TIOCEXCL) != 0) {
    const int err = errno;
    ::close(fd);
    ThrowErrno(err, __FILE__, __LINE__);
  }
  // Stored only once the lock and the exclusive mode are in place, so a failed Create leaves the
  // object closed.
  m_fd = fd;
  // Makes the next TakeLineErrors only record the counters; errors counted before this opening are
  // not reported.
  m_haveCounters = false;
  TakeLineErrors();
}

void CommFile_t::Close() noexcept {
  if (m_fd < 0) return;
  // The terminal keeps the exclusive mode while others hold it open.
  ::ioctl(m_fd, TIOCNXCL);
  ::close(m_fd);
  m_fd = -1;
}

std::uint32_t CommFile_t::GetBaudRate() {
  termios tio;
  if (::tcgetattr(m_fd, &tio) != 0) ThrowErrno(errno, __FILE__, __LINE__);
  const speed_t code = ::cfgetospeed(&tio);
  for (const RateCode_t& entry : kRateCodes)
    if (entry.code == code) return entry.rate;
  // The speed code has no table entry, so the rate is asked for as a plain number.
  std::uint32_t rate = 0;
  if (!detail::GetOtherRate(m_fd, rate)) ThrowErrno(errno, __FILE__, __LINE__);
  return rate;
}

void CommFile_t::SetBaudRate(std::uint32_t rate) {
  speed_t code;
  if (!RateToCode(rate, code)) {
    if (!detail::SetOtherRate(m_fd, rate)) ThrowErrno(errno, __FILE__, __LINE__);
    return;
  }
  termios tio;
  // The current settings are read and written back with only the speed changed, which keeps
  // parity, data bits and flow control.
  if (::tcgetattr(m_fd, &tio) != 0) ThrowErrno(errno, __FILE__, __LINE__);
  if (::cfsetispeed(&tio, code) != 0 || ::cfsetospeed(&tio, code) != 0) ThrowErrno(errno, __FILE__, __LINE__);
  if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) ThrowErrno(errno, __FILE__, __LINE__);
}

std::uint32_t CommFile_t::TakeLineErrors() {
  serial_icounter_struct counts{};
  if (::ioctl(m_fd, TIOCGICOUNT, &counts) != 0) return 0;
  const std::uint32_t now[5] = {static_cast<std::uint32_t>(counts.frame), static_cast<std::uint32_t>(counts.overrun),
                                static_cast<std::uint32_t>(counts.parity), static_cast<std::uint32_t>(counts.brk),
                                static_cast<std::uint32_t>(counts.buf_overrun)};
  // Framing, overrun, parity, break and input buffer overflow.
  const std::uint32_t bits[5] = {0x0008, 0x0002, 0x0004, 0x0010, 0x0001};
  std::uint32_t result = 0;
  for (int i = 0; i < 5; ++i) {
    // Only a change counts, not its size: a framing counter going from 3 to 5 sets 0x0008 once.
    // Since each call stores the new values, an error is returned by one call and not by the next.
    if (m_haveCounters && now[i] != m_counters[i]) result |= bits[i];
    m_counters[i] = now[i];
  }
  m_haveCounters = true;
  return result;
}

std::uint32_t CommFile_t::OutputQueued() {
  int queued = 0;
  if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::uint32_t>(queued);
}

void SerialPort_t::Open(const std::wstring& name, std::uint32_t baudRate, Parity_t parity, std::uint8_t dataBits,
                        StopBits_t stopBits, bool /*dsrFlow*/, bool ctsFlow, bool xonXoffFlow,
                        std::uint32_t /*inputQueue*/, std::uint32_t /*outputQueue*/, char xonChar, char xoffChar,
                        std::uint16_t /*xonLimit*/, std::uint16_t /*xoffLimit*/) {
  Create(name);
  try {
    const int fd = GetDescriptor();
    termios tio;
    if (::tcgetattr(fd, &tio) != 0) ThrowErrno(errno, __FILE__, __LINE__);
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (dataBits) {
      case 5: tio.c_cflag |= CS5; break;
      case 6: tio.c_cflag |= CS6; break;
      case 7: tio.c_cflag |= CS7; break;
      // Any value other than 5, 6 or 7 selects 8 data bits.
      default: tio.c_cflag |= CS8; break;
    }
    if (parity == kOddParity) tio.c_cflag |= PARENB | PARODD;
    if (parity == kEvenParity) tio.c_cflag |= PARENB;
    if (stopBits == kTwoStopBits) tio.c_cflag |= CSTOPB;
    if (ctsFlow) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    if (xonXoffFlow) tio.c_iflag |= IXON | IXOFF;
    tio.c_cc[VSTART] = static_cast<cc_t>(xonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(xoffChar);
    // With both at zero, read does not wait for bytes; the waiting is left to poll in Read.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) ThrowErrno(errno, __FILE__, __LINE__);
    // Must follow tcsetattr: SetBaudRate starts from the settings the device has now, and applying
    // tio afterwards would bring the old speed back.
    SetBaudRate(baudRate);
    ::tcflush(fd, TCIOFLUSH);
    // The result is dropped so that errors from before or during the setup do not make the first
    // Read fail.
    TakeLineErrors();
  } catch (...) {
    Close();
    throw;
  }
}

void SerialPort_t::Open(const std::wstring& name, std::uint32_t baudRate) {
  // The three false values turn off DSR, CTS and XON/XOFF flow control. The queue sizes and limits
  // are not used by the overload called here.
  Open(name, baudRate, kNoParity, 8, kOneStopBit, false, false, false, 16384, 4096, 17, 19, 256, 256);
}

std::uint32_t SerialPort_t::Read(std::uint32_t timeout, thr::CancelRequested_t& cancel) {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  win::TickTimer_t timer;
  for (;;) {
    // Checked before reading, so a line error is thrown even when bytes are waiting; those bytes
    // stay in the driver for a later call.
    if (const std::uint32_t bits = TakeLineErrors()) throw CommError_t(bits, __FILE__, __LINE__);
    CheckCancel(cancel);
    pollfd wait{GetDescriptor(), POLLIN, 0};
    const int ready = ::poll(&wait, 1, SliceLeft(timer, timeout));
    if (ready < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, __FILE__, __LINE__);
    }
    // Input is tested before hang-up, so bytes that arrived before the line went away are still
    // delivered.
    if (ready > 0 && (wait.revents & POLLIN)) {
      const ssize_t n = ::read(GetDescriptor(), m_readBuffer, kReadBufferSize);
      if (n > 0) return static_cast<std::uint32_t>(n);
      // End of input on a terminal is a hang-up.
      if (n == 0) ThrowErrno(EIO, __FILE__, __LINE__);
      // EAGAIN and EINTR mean nothing was read this time; the loop goes on to the time-out check
      // and polls again.
      if (errno != EAGAIN && errno != EINTR) ThrowErrno(errno, __FILE__, __LINE__);
    } else if (ready > 0) {
      // Hang-up or error without bytes: the line is gone, and waiting would
      // only spin until the time-out.
      ThrowErrno(EIO, __FILE__, __LINE__);
    }
    // No time at all: only the bytes that are there already.
    if (timeout == 0 || Expired(timer, timeout)) throw glo::Timeout_t(__FILE__, __LINE__);
  }
}

void SerialPort_t::Write(const void* bytes, std::uint32_t count, std::uint32_t timeout, thr::CancelRequested_t& cancel) {
  glo::Assert(IsOpen(), __FILE__, __LINE__);
  // Runs from the first byte to the last and is not restarted by progress, so the time-out covers
  // the whole hand-over to the driver.
  win::TickTimer_t timer;
  const auto* at = static_cast<const std::uint8_t*>(bytes);
  std::uint32_t left = count;
  while (left > 0) {
    CheckCancel(cancel);
    // May take only part of the bytes. It is tried before the time-out is looked at, so even a
    // time-out of 0 hands over what the driver accepts at once.
    const ssize_t n = ::write(GetDescriptor(), at, left);
    if (n > 0) {
      at += n;
      left -= static_cast<std::uint32_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) ThrowErrno(errno, __FILE__, __LINE__);
    if (Expired(timer, timeout)) throw glo::Timeout_t(__FILE__, __LINE__);
    pollfd wait{GetDescriptor(), POLLOUT, 0};
    const int ready = ::poll(&wait, 1, SliceLeft(timer, timeout));
    if (ready < 0 && errno != EINTR) ThrowErrno(errno, __FILE__, __LINE__);
    if (ready > 0 && !(wait.revents & POLLOUT)) ThrowErrno(EIO, __FILE__, __LINE__);
  }
  // Let the bytes leave the driver, for at most the time-out and never
  // longer than twice their time on the line and a second.
  const std::uint32_t rate = std::max<std::uint32_t>(GetBaudRate(), 1);
  // Counts ten bits on the line per byte: 960 bytes at 9600 baud take 1000 ms, which allows 3000
  // ms of draining unless the time-out is shorter. The 64-bit product keeps large counts from
  // overflowing, and the minimum rate of 1 avoids a division by zero.
  const std::uint64_t lineMs = static_cast<std::uint64_t>(count) * 10 * 1000 / rate;
  const std::uint64_t drainMs = std::min<std::uint64_t>(2 * lineMs + 1000, timeout == kInfinite ? ~0ull : timeout);
  // A fresh timer, so draining comes on top of the time already spent in the loop above.
  win::TickTimer_t drain;
  while (OutputQueued() > 0 && drain.GetElapsed() < drainMs) {
    CheckCancel(cancel);
    ::poll(nullptr, 0, 1);
  }
  const std::uint32_t bits = TakeLineErrors();
  // Bytes still queued raise the error even without a line error; its value is then 0.
  if (bits != 0 || OutputQueued() > 0) throw CommError_t(bits, __FILE__, __LINE__);
}

std::vector<std::wstring> GetPortsToSearch(SerialPortSettings_t& settings) {
  if (!settings.DoSerial().Get()) return {};
  if (settings.DoAutoSerial().Get()) return EnumerateSerialPorts();
  // The stored name is returned as it stands, without checking that such a port exists.
  return {settings.SerialPort().Get()};
}

std::vector<std::wstring> GetPortsToSearch() { return GetPortsToSearch(GetSerialPortSettings()); }

}  // namespace spo
