#pragma once
// A stand-in user interface thread without a display: a thread that runs a
// GLib main loop with the message-queue source, as the program's user
// interface thread does inside the toolkit. Tests create their windows,
// servers and dialog stand-ins on it through Run.

#include <cstdint>
#include <functional>
#include <memory>

namespace dio {

class UiLoopThread_t {
 public:
  UiLoopThread_t();
  // Quits the loop and waits for the thread to end.
  ~UiLoopThread_t();
  UiLoopThread_t(const UiLoopThread_t&) = delete;
  UiLoopThread_t& operator=(const UiLoopThread_t&) = delete;

  // Runs the function on the loop's thread and returns when it has run; an
  // exception it throws is thrown here.
  void Run(const std::function<void()>& function);
  std::uint32_t GetThreadId() const;

 private:
  struct State_t;
  std::shared_ptr<State_t> m_state;
};

}  // namespace dio
