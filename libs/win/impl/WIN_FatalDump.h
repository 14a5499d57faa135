#pragma once
// The fatal-signal path: SIGSEGV, SIGBUS and SIGILL (and SIGFPE on threads
// that do not translate it) write a dump and end the process with the signal.

#include <csignal>

namespace win::impl {

// Computes the dump path and version text that the handler writes with (it
// cannot build them itself: no allocation inside a fault).
void RefreshFatalDumpPath();

// Installs the handlers (on the alternate stack of the faulting thread).
void InstallFatalSignalHandlers();

// Writes the dump (first fault only) and ends the process with sig.
void FatalSignal(int sig, siginfo_t* info, void* context);

}  // namespace win::impl
