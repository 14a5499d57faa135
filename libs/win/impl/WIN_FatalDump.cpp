#include "win/impl/WIN_FatalDump.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MiniDump.h"
#include "win/impl/WIN_DumpWriter.h"

namespace win::impl {
namespace {

// Two buffers: a refresh fills the one not in use and then publishes it, so a
// handler never reads a half-written path.
struct Texts_t {
  char path[4096];
  char version[64];
};
Texts_t g_texts[2];
std::atomic<const Texts_t*> g_current{nullptr};
std::atomic<bool> g_faulting{false};

void CopyText(char* to, std::size_t size, const std::string& from) {
  std::size_t n = from.size() < size - 1 ? from.size() : 0;  // a cut path would name another file
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

void Handler(int sig, siginfo_t* info, void* context) { FatalSignal(sig, info, context); }

// write(2) only: the handler may not allocate or take a lock.
void WriteError(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void RefreshFatalDumpPath() {
  std::string path, version;
  try {
    path = glo::ToUtf8(GetMiniDumpPath());
    version = glo::ToUtf8(GetAppMetaData().GetVersionText());
  } catch (...) {
    path.clear();  // no usable folder: faults then end without a dump
  }
  Texts_t* next = g_current.load() == &g_texts[0] ? &g_texts[1] : &g_texts[0];
  CopyText(next->path, sizeof next->path, path);
  CopyText(next->version, sizeof next->version, version);
  g_current.store(next);
}

void InstallFatalSignalHandlers() {
  if (!g_current.load()) RefreshFatalDumpPath();
  struct sigaction sa{};
  sa.sa_sigaction = &Handler;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL}) sigaction(sig, &sa, nullptr);
}

void FatalSignal(int sig, siginfo_t* info, void* context) {
  if (g_faulting.exchange(true)) {
    // Another thread is writing the dump and will end the process.
    for (;;) pause();
  }
  if (const Texts_t* texts = g_current.load()) {
    DumpRequest_t request;
    request.path = texts->path;
    request.programVersion = texts->version;
    request.reason = "Fatal signal";
    request.signal = sig;
    request.info = info;
    request.context = context;
    // Where the dump went, on the standard error: this handler takes the
    // place of any report a checker would print there, and a dump in a
    // temporary folder is otherwise found by no one.
    if (WriteDumpFile(request)) {
      static const char kLead[] = "Fatal signal; dump written to ";
      WriteError(kLead, sizeof kLead - 1);
      WriteError(texts->path, std::strlen(texts->path));
      WriteError("\n", 1);
    }
  }
  // End with the signal's own action, so the exit status tells what happened.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  if (!info || info->si_code <= 0) {
    raise(sig);  // sent by a process: delivered once the handler returns
  }
  // A fault repeats when the handler returns and then takes the default action.
}

}  // namespace win::impl
