#pragma once
// A thread with a kernel handle that becomes signalled when the thread has
// ended, so it can be waited on like an event (with a time-out, or together
// with other handles).

#include <cstddef>
#include <cstdint>
#include <functional>

#include "win/WIN_Handle.h"

namespace win {

inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

class Thread_t : public Handle_t {
 public:
  using StartRoutine_t = unsigned (*)(void* argument);

  // Starts the thread (win::Error_t when it cannot). A thread created
  // suspended runs its routine only after Resume. Destroying the holder
  // closes the handle; the thread runs on.
  Thread_t(StartRoutine_t routine, void* argument, bool suspended = false);
  Thread_t(std::function<unsigned()> routine, bool suspended = false);
  Thread_t(const Thread_t&) = default;
  Thread_t& operator=(const Thread_t&) = default;
  Thread_t(Thread_t&&) noexcept = default;
  Thread_t& operator=(Thread_t&&) noexcept = default;

  std::uint32_t GetId() const { return m_id; }
  // Lets a suspended thread run; does nothing for a running one.
  void Resume() const;
  // Scheduling priority is a hint on this system: an unprivileged process may
  // not raise it, and that refusal is not a failure.
  void SetPriority(int priority) const;

 private:
  Handle_t m_resume;
  std::uint32_t m_id = 0;
};

}  // namespace win
