/*
 * Treats file descriptors as Win32-style handles: a process-wide, locked table remembers the kind
 * of each registered descriptor, and the wait polls descriptors and consults that table to decide
 * whether a signal must also be read away. Duplicating a handle copies its entry and closing drops
 * it, so the table follows the descriptor's life. Handle_t builds single ownership on top of these
 * calls. The plain calls report failure through the last error, which Handle_t turns into an
 * exception when a copy fails.
 */
#include "win/WIN_Handle.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "win/WIN_Error.h"
#include "win/impl/WIN_HandleTable.h"

namespace win {
namespace impl {
namespace {

struct HandleTable_t {
  std::mutex lock;
  std::unordered_map<HANDLE, HandleKind_t> kinds;
};

// Never destroyed: handles may be closed by other statics at exit.
HandleTable_t& Table() {
  static auto* table = new HandleTable_t;
  return *table;
}

}  // namespace

void RegisterHandle(HANDLE handle, HandleKind_t kind) {
  auto& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.kinds[handle] = kind;
}

void UnregisterHandle(HANDLE handle) {
  auto& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.kinds.erase(handle);
}

// An unregistered descriptor gives kUnknown, which WaitAny reports as signalled without reading
// anything from it.
HandleKind_t GetHandleKind(HANDLE handle) {
  auto& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.kinds.find(handle);
  return it == t.kinds.end() ? HandleKind_t::kUnknown : it->second;
}

// Reading an eventfd takes its whole 8-byte counter and so resets it. False means there was
// nothing to take, as when another waiter emptied a non-blocking eventfd between the poll and this
// read.
bool ConsumeSignal(HANDLE handle) {
  std::uint64_t value = 0;
  for (;;) {
    ssize_t n = ::read(handle, &value, sizeof value);
    if (n == static_cast<ssize_t>(sizeof value)) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

unsigned WaitAny(const HANDLE* handles, std::size_t count, unsigned milliseconds, int wakeFd) {
  if (count == 0 && wakeFd < 0) {
    SetLastError(kErrorInvalidParameter);
    return WAIT_FAILED;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (handles[i] < 0) {
      SetLastError(kErrorInvalidHandle);
      return WAIT_FAILED;
    }
  }
  // The wake-up descriptor goes last, so its slot number equals count, which is also the result
  // that reports it.
  std::vector<pollfd> fds(count + (wakeFd >= 0 ? 1 : 0));
  for (std::size_t i = 0; i < count; ++i) fds[i] = {handles[i], POLLIN, 0};
  if (wakeFd >= 0) fds[count] = {wakeFd, POLLIN, 0};

  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so interrupted polls and lost signals do not lengthen the wait.
  // With INFINITE it is computed but not consulted.
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int timeout = -1;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left < 0) left = 0;
      timeout = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    for (auto& f : fds) f.revents = 0;
    int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      SetLastErrorFromErrno(errno);
      return WAIT_FAILED;
    }
    if (ready == 0) {
      // The remaining time is cut to whole milliseconds: with 0.4 ms left poll gets 0 and returns
      // early. Checking the clock again keeps the wait from ending before its deadline, and also
      // covers a timeout clamped to INT_MAX.
      if (milliseconds != INFINITE && Clock::now() >= deadline) return WAIT_TIMEOUT;
      continue;
    }
    // The lowest signalled index wins, as with the Win32 wait.
    for (std::size_t i = 0; i < count; ++i) {
      if (fds[i].revents & POLLNVAL) {
        SetLastError(kErrorInvalidHandle);
        return WAIT_FAILED;
      }
      if (!(fds[i].revents & POLLIN)) continue;
      // Only an auto-reset event is consumed; other kinds stay signalled for later waits.
      if (GetHandleKind(handles[i]) != HandleKind_t::kAutoEvent || ConsumeSignal(handles[i]))
        return WAIT_OBJECT_0 + static_cast<unsigned>(i);
      // Another waiter took the auto-reset signal; keep waiting.
    }
    if (wakeFd >= 0 && (fds[count].revents & POLLIN)) {
      ConsumeSignal(wakeFd);
      return WAIT_OBJECT_0 + static_cast<unsigned>(count);
    }
  }
}

}  // namespace impl

bool CloseHandle(HANDLE handle) {
  if (handle < 0) {
    SetLastError(kErrorInvalidHandle);
    return false;
  }
  // The entry must go before the descriptor is closed. Once closed, its number can be reused by
  // another thread, and a late erase would remove the kind of that new handle.
  impl::UnregisterHandle(handle);
  // Linux has released the descriptor even when close reports EINTR, so that counts as success and
  // close is not repeated.
  if (::close(handle) != 0 && errno != EINTR) {
    SetLastErrorFromErrno(errno);
    return false;
  }
  return true;
}

HANDLE DuplicateHandle(HANDLE source) {
  if (source < 0) {
    SetLastError(kErrorInvalidHandle);
    return INVALID_HANDLE_VALUE;
  }
  // Duplicates are private to this process: no descriptor leaks into a
  // program that we start.
  int fd = ::fcntl(source, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // The duplicate shares the underlying object, so it needs the same kind: otherwise a wait on the
  // duplicate of an auto-reset event would leave it signalled.
  impl::RegisterHandle(fd, impl::GetHandleKind(source));
  return fd;
}

unsigned WaitForMultipleObjects(const HANDLE* handles, std::size_t count, unsigned milliseconds) {
  return impl::WaitAny(handles, count, milliseconds, -1);
}

Handle_t::Handle_t(const Handle_t& other) { Duplicate(other); }

Handle_t& Handle_t::operator=(const Handle_t& other) {
  if (this != &other) Duplicate(other);
  return *this;
}

Handle_t::Handle_t(Handle_t&& other) noexcept : m_handle(other.Release()) {}

Handle_t& Handle_t::operator=(Handle_t&& other) noexcept {
  if (this != &other) {
    Close();
    m_handle = other.Release();
  }
  return *this;
}

Handle_t::~Handle_t() { Close(); }

void Handle_t::Close() noexcept {
  if (m_handle == INVALID_HANDLE_VALUE) return;
  try {
    CloseHandle(m_handle);
  } catch (...) {
  }
  m_handle = INVALID_HANDLE_VALUE;
}

void Handle_t::Duplicate(const Handle_t& source) { Duplicate(source.m_handle); }

// The copy is made before the old handle is closed, so a failure leaves this holder unchanged. An
// empty source has no handle to copy and throws as well.
void Handle_t::Duplicate(HANDLE source) {
  HANDLE copy = DuplicateHandle(source);
  if (copy == INVALID_HANDLE_VALUE) throw Error_t(__FILE__, __LINE__);
  Close();
  m_handle = copy;
}

HANDLE Handle_t::Release() noexcept {
  HANDLE h = m_handle;
  m_handle = INVALID_HANDLE_VALUE;
  return h;
}

}  // namespace win
