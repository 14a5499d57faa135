#pragma once
// Events: manual-reset (stays set until reset) and auto-reset (a wait that
// sees it set resets it, so exactly one waiter is released).

#include <utility>

#include "win/WIN_Handle.h"

namespace win {

// Named and inheritable events have no use in this program, so an event is
// made from its reset mode and initial state alone.
HANDLE CreateEvent(bool manualReset, bool initialState);
bool SetEvent(HANDLE event);
bool ResetEvent(HANDLE event);

class Event_t : public Handle_t {
 public:
  // win::Error_t when the event cannot be made (the holder stays invalid).
  Event_t(bool manualReset, bool initialState);
  // Takes ownership of a handle that refers to an event (for example a
  // duplicate handed out by its creator).
  explicit Event_t(Handle_t&& event) noexcept : Handle_t(std::move(event)) {}
  Event_t(const Event_t&) = default;
  Event_t& operator=(const Event_t&) = default;
  Event_t(Event_t&&) noexcept = default;
  Event_t& operator=(Event_t&&) noexcept = default;

  // True when the event was (or became) set within the time, false on time-out;
  // any other outcome throws win::Error_t.
  bool Wait(unsigned milliseconds) const;
  void Set() const;
  void Reset() const;
};

}  // namespace win
