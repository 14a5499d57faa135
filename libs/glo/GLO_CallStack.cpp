#include "glo/GLO_CallStack.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>

namespace glo {

namespace {
std::atomic<bool> g_capture{false};
}  // namespace

void SetCallStackCapture(bool on) { g_capture = on; }

bool IsCallStackCaptureOn() { return g_capture; }

void CaptureCurrentStack(CallStack_t& stack) noexcept {
  stack.clear();
  void* frames[kMostCallStackAddresses + 1];
  const int count = ::backtrace(frames, static_cast<int>(kMostCallStackAddresses + 1));
  try {
    for (int i = 1; i < count && stack.size() < kMostCallStackAddresses; ++i) {
      Dl_info info{};
      const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
      // An address outside every module is kept as it is.
      const std::uintptr_t base =
          ::dladdr(frames[i], &info) != 0 ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;
      stack.push_back(static_cast<std::uint32_t>(address - base));
    }
  } catch (...) {
  }
}

}  // namespace glo
