#pragma once
// Window tests wait for what goes through the X server: the pending events
// are delivered until the condition holds, for at most a few seconds.

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

namespace vdapptest {

inline void PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

}  // namespace vdapptest
