#include "glo/GLO_CallStack.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <ucontext.h>

#include <atomic>

namespace glo {

namespace {
std::atomic<bool> g_capture{false};
}  // namespace

void SetCallStackCapture(bool on) { g_capture = on; }

bool IsCallStackCaptureOn() { return g_capture; }

namespace {

// An address as its offset in the module that holds it; one outside every
// module is kept as it is.
std::uint32_t ModuleOffset(void* address) {
  Dl_info info{};
  const std::uintptr_t base = ::dladdr(address, &info) != 0 ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

// Frames of the handler above the interrupted code: the capture, the
// exception's construction, the handler and the signal's own frame.
constexpr int kMostHandlerFrames = 32;

}  // namespace

void CaptureCurrentStack(CallStack_t& stack) noexcept {
  stack.clear();
  void* frames[kMostCallStackAddresses + 1];
  const int count = ::backtrace(frames, static_cast<int>(kMostCallStackAddresses + 1));
  try {
    for (int i = 1; i < count && stack.size() < kMostCallStackAddresses; ++i) stack.push_back(ModuleOffset(frames[i]));
  } catch (...) {
  }
}

void CaptureStackFromContext(const void* signalContext, CallStack_t& stack) noexcept {
  stack.clear();
  if (signalContext == nullptr) return;
  const auto& machine = static_cast<const ucontext_t*>(signalContext)->uc_mcontext;
#if defined(__x86_64__)
  void* const interrupted = reinterpret_cast<void*>(machine.gregs[REG_RIP]);
#elif defined(__aarch64__)
  void* const interrupted = reinterpret_cast<void*>(machine.pc);
#else
  (void)machine;
  return;
#endif
  // The unwinder steps through the signal's frame into the interrupted one
  // and gives that frame at the interrupted instruction itself (not at a
  // return address): the frames from there on are the interrupted code's.
  void* frames[kMostHandlerFrames + kMostCallStackAddresses];
  const int count = ::backtrace(frames, static_cast<int>(kMostHandlerFrames + kMostCallStackAddresses));
  int first = 0;
  while (first < count && frames[first] != interrupted) ++first;
  try {
    stack.push_back(ModuleOffset(interrupted));
    // When the unwinder lost the way, the instruction alone is still known.
    for (int i = first + 1; i < count && stack.size() < kMostCallStackAddresses; ++i)
      stack.push_back(ModuleOffset(frames[i]));
  } catch (...) {
  }
}

}  // namespace glo
