#pragma once
// A timer that a window offers to the objects it shows, and the receiver of
// its ticks. Ticks arrive on the window's thread through its message loop.

#include <cstdint>

namespace win {

class TimerEventIntf_t {
 public:
  virtual ~TimerEventIntf_t() = default;
  virtual void OnTimer() = 0;
};

class CallbackTimerIntf_t {
 public:
  virtual ~CallbackTimerIntf_t() = default;
  // The receiver of later ticks (null: none).
  virtual void SetReceiver(TimerEventIntf_t* receiver) = 0;
  // Kills a running timer and starts a one-shot one: one tick after
  // milliseconds.
  virtual void StartTimer(std::uint32_t milliseconds) = 0;
  // Keeps a running timer of that interval; otherwise starts a repeating
  // one (killing a running one of another interval).
  virtual void RestartTimer(std::uint32_t milliseconds) = 0;
  // Kills the timer and clears its one-shot mark.
  virtual void StopTimer() = 0;
};

}  // namespace win
