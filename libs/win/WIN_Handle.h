#pragma once
// Kernel handles. A handle is a file descriptor (an eventfd for events and
// thread ends), so every wait is a poll and handles can be waited on together
// with a thread's message queue or handed to a GLib main loop.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win {

using HANDLE = int;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

inline constexpr unsigned INFINITE = 0xFFFFFFFFu;
inline constexpr unsigned WAIT_OBJECT_0 = 0;
inline constexpr unsigned WAIT_ABANDONED_0 = 0x80;
inline constexpr unsigned WAIT_TIMEOUT = 258;
inline constexpr unsigned WAIT_FAILED = 0xFFFFFFFFu;

// Owner of one kernel handle. Holds INVALID_HANDLE_VALUE when it owns none.
// Copies duplicate the handle, so each copy owns (and closes) its own.
class Handle_t {
 public:
  Handle_t() = default;
  // Takes ownership of an existing handle.
  explicit Handle_t(HANDLE handle) noexcept : m_handle(handle) {}
  Handle_t(const Handle_t& other);
  Handle_t& operator=(const Handle_t& other);
  Handle_t(Handle_t&& other) noexcept;
  Handle_t& operator=(Handle_t&& other) noexcept;
  ~Handle_t();

  // Never throws; may be called any number of times.
  void Close() noexcept;
  // Closes what this holder owns and takes a duplicate of the source's
  // handle (win::Error_t on failure).
  void Duplicate(const Handle_t& source);
  void Duplicate(HANDLE source);

  HANDLE Get() const { return m_handle; }
  bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
  // Gives up ownership without closing.
  HANDLE Release() noexcept;

 protected:
  HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// The kernel calls behind the wrappers. Like their Win32 namesakes they report
// failure by their result and the thread's last error (win::GetLastError).
bool CloseHandle(HANDLE handle);
// A new handle to the same object, or INVALID_HANDLE_VALUE.
HANDLE DuplicateHandle(HANDLE source);
// WAIT_OBJECT_0 + index of the first signalled handle (an auto-reset event
// is reset by the wait that reports it), WAIT_TIMEOUT or WAIT_FAILED.
// Only "wait for any" exists; the system never waits for all.
unsigned WaitForMultipleObjects(const HANDLE* handles, std::size_t count, unsigned milliseconds);
inline unsigned WaitForMultipleObjects(const std::vector<HANDLE>& handles, unsigned milliseconds) {
  return WaitForMultipleObjects(handles.data(), handles.size(), milliseconds);
}
inline unsigned WaitForSingleObject(HANDLE handle, unsigned milliseconds) {
  return WaitForMultipleObjects(&handle, 1, milliseconds);
}

namespace impl {
// The wait of every wait function: the handles, then optionally one more
// descriptor (a message queue's wake-up) whose readiness gives result count.
// The wake-up descriptor is drained when it is reported.
unsigned WaitAny(const HANDLE* handles, std::size_t count, unsigned milliseconds, int wakeFd);
}  // namespace impl

}  // namespace win
