#pragma once
// What kind of kernel object each of our handles refers to. A wait needs to
// know whether it must consume the signal (auto-reset) or only observe it, and
// a descriptor does not tell; duplicates share the kind of their source.

#include "win/WIN_Handle.h"

namespace win::impl {

enum class HandleKind_t { kUnknown, kManualEvent, kAutoEvent };

void RegisterHandle(HANDLE handle, HandleKind_t kind);
void UnregisterHandle(HANDLE handle);
HandleKind_t GetHandleKind(HANDLE handle);

// An eventfd counter that is non-zero reads as signalled. Consumes the signal
// (auto-reset); false when another waiter took it first.
bool ConsumeSignal(HANDLE handle);

}  // namespace win::impl
