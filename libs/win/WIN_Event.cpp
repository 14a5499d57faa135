/*
 * Builds events on Linux eventfd counters: above zero is set, zero is not set. CreateEvent,
 * SetEvent and ResetEvent report failure through the last error, and Event_t turns that into
 * exceptions.
 */
#include "win/WIN_Event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "win/WIN_Error.h"
#include "win/impl/WIN_HandleTable.h"

namespace win {

HANDLE CreateEvent(bool manualReset, bool initialState) {
  // Non-blocking, so that resetting an event that is not set returns EAGAIN instead of hanging.
  int fd = ::eventfd(initialState ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // Both kinds use the same sort of descriptor; only the kind registered here tells them apart.
  impl::RegisterHandle(fd, manualReset ? impl::HandleKind_t::kManualEvent : impl::HandleKind_t::kAutoEvent);
  return fd;
}

bool SetEvent(HANDLE event) {
  const std::uint64_t one = 1;
  for (;;) {
    if (::write(event, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) return true;
    if (errno == EINTR) continue;
    // The counter is saturated: the event is set already.
    if (errno == EAGAIN) return true;
    SetLastErrorFromErrno(errno);
    return false;
  }
}

bool ResetEvent(HANDLE event) {
  std::uint64_t value = 0;
  for (;;) {
    // One read takes the whole counter: after three sets it returns 3 and leaves 0.
    if (::read(event, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) return true;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return true;  // not set
    SetLastErrorFromErrno(errno);
    return false;
  }
}

Event_t::Event_t(bool manualReset, bool initialState) {
  m_handle = CreateEvent(manualReset, initialState);
  if (m_handle == INVALID_HANDLE_VALUE) throw Error_t(__FILE__, __LINE__);
}

bool Event_t::Wait(unsigned milliseconds) const {
  unsigned r = WaitForSingleObject(m_handle, milliseconds);
  if (r == WAIT_OBJECT_0) return true;
  if (r == WAIT_TIMEOUT) return false;
  // Error_t reports the last error. WAIT_FAILED keeps the one already there; any other unexpected
  // result gets a code here.
  if (r != WAIT_FAILED) SetLastError(kErrorInvalidHandle);
  throw Error_t(__FILE__, __LINE__);
}

void Event_t::Set() const {
  if (!SetEvent(m_handle)) throw Error_t(__FILE__, __LINE__);
}

void Event_t::Reset() const {
  if (!ResetEvent(m_handle)) throw Error_t(__FILE__, __LINE__);
}

}  // namespace win
