#pragma once
// Writes our dump file: a text file with the reason, the fault (signal,
// code, addresses, registers), a symbolised backtrace and the memory map.
//
// Everything here is async-signal-safe (open, write, read, backtrace after it
// has been warmed up, no allocation), because the fatal-signal handler uses it
// on the alternate stack, where the heap may be in any state.

#include <csignal>

namespace win::impl {

struct DumpRequest_t {
  const char* path = nullptr;          // the dump file (replaced when it exists)
  const char* reason = nullptr;        // one line, e.g. "Internal check"
  const char* programVersion = nullptr;
  int signal = 0;                      // 0 when the dump is not for a signal
  const siginfo_t* info = nullptr;
  const void* context = nullptr;       // ucontext_t* of the signal
};

// Creates the file with mode 0600 (O_EXCL|O_NOFOLLOW after removing an old
// dump of the same name) and writes the dump. Answers true when written; a
// file that could not be written completely is removed.
bool WriteDumpFile(const DumpRequest_t& request);

// Loads what backtrace() needs, so that the first use is not inside a handler.
void WarmUpBacktrace();

}  // namespace win::impl
