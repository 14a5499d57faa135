#pragma once
// Where a failure came from, as the updater's error reports carry it: the
// return addresses of the failing thread's stack, each as its offset in the
// module (program or library) that holds it, so that the program's symbols
// name them later. The main program writes dumps instead and captures
// nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glo {

using CallStack_t = std::vector<std::uint32_t>;
inline constexpr std::size_t kMostCallStackAddresses = 50;

// Internal-check failures and faults capture their stack while this is on.
void SetCallStackCapture(bool on);
bool IsCallStackCaptureOn();

// The caller's stack, innermost first, at most 50 addresses; the capture's
// own frame is left out. Never throws: a failure leaves fewer addresses.
void CaptureCurrentStack(CallStack_t& stack) noexcept;

// The stack of the code a signal interrupted, from inside its handler:
// signalContext is the handler's ucontext_t. The first address is the
// interrupted (for a fault, the faulting) instruction, then the return
// addresses of its callers, at most 50 in all; the handler's own frames
// are left out. Never throws; without a context the stack stays empty.
void CaptureStackFromContext(const void* signalContext, CallStack_t& stack) noexcept;

}  // namespace glo
