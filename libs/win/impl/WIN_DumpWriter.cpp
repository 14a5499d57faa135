/*
 * Writes a crash report as plain text, straight to a file descriptor with no buffer in between.
 * WriteDumpFile creates the file and hands one Out_t to the helpers in turn; the first failed
 * write clears its flag, after which further output is skipped, and the flag decides at the end
 * whether the file is kept. WarmUpBacktrace has to run earlier, in normal program flow, for the
 * backtrace to be usable in a signal handler.
 */
#include "win/impl/WIN_DumpWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace win::impl {
namespace {

// Bounds the frame array on the stack, which may be the small alternate signal stack: 128 pointers
// of 8 bytes take 1024 bytes.
constexpr int kMaxFrames = 128;

// A small writer that remembers whether every write succeeded.
struct Out_t {
  int fd;
  bool ok = true;

  // A write may take only part of the data, so the loop advances by what was accepted; EINTR
  // repeats the same piece.
  void Bytes(const char* data, std::size_t size) {
    while (ok && size > 0) {
      ssize_t n = write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        return;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  // Null writes nothing, so a request without a version or reason leaves that value empty.
  void Text(const char* s) {
    if (s) Bytes(s, std::strlen(s));
  }
  // Fills the digits from the right, zero-padded: 0x1F with 4 digits becomes 0x001F. The buffer
  // has room for two digits per byte of the value, so a larger digit count would overrun it.
  void Hex(std::uintptr_t v, int digits = static_cast<int>(2 * sizeof(void*))) {
    char buf[2 + 2 * sizeof(std::uintptr_t)];
    buf[0] = '0';
    buf[1] = 'x';
    for (int i = digits - 1; i >= 0; --i) {
      buf[2 + i] = "0123456789ABCDEF"[v & 0xF];
      v >>= 4;
    }
    Bytes(buf, static_cast<std::size_t>(2 + digits));
  }
  // Digits are produced last first from the end of the buffer: -42 stores 2, then 4, then the
  // sign. Negating in unsigned arithmetic also covers the smallest long long, whose signed
  // negation would overflow, and the do loop makes 0 print one digit.
  void Dec(long long v) {
    char buf[24];
    int i = sizeof buf;
    bool neg = v < 0;
    unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
      buf[--i] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (neg) buf[--i] = '-';
    Bytes(buf + i, sizeof buf - static_cast<std::size_t>(i));
  }
};

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

void WriteRegisters(Out_t& out, const void* context) {
  if (!context) return;
  const auto* uc = static_cast<const ucontext_t*>(context);
  out.Text("Registers:\n");
#if defined(__x86_64__)
  static const struct {
    const char* name;
    int index;
  } kRegs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
               {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
               {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
               {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}};
  for (const auto& r : kRegs) {
    out.Text("  ");
    out.Text(r.name);
    out.Text(" ");
    out.Hex(static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[r.index]));
    out.Text("\n");
  }
#elif defined(__aarch64__)
  for (int i = 0; i < 31; ++i) {
    out.Text("  x");
    out.Dec(i);
    out.Text(" ");
    out.Hex(uc->uc_mcontext.regs[i]);
    out.Text("\n");
  }
  out.Text("  sp ");
  out.Hex(uc->uc_mcontext.sp);
  out.Text("\n  pc ");
  out.Hex(uc->uc_mcontext.pc);
  out.Text("\n");
#else
  (void)uc;
  out.Text("  (not recorded on this processor)\n");
#endif
}

// A file that cannot be opened adds nothing and does not mark the dump as failed.
void CopyFile(Out_t& out, const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[4096];
  // /proc/self/maps is finite; the bound only guards against a runaway read.
  for (int i = 0; i < 65536 && out.ok; ++i) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.Bytes(buf, static_cast<std::size_t>(n));
  }
  close(fd);
}

}  // namespace

void WarmUpBacktrace() {
  void* frames[2];
  backtrace(frames, 2);
}

bool WriteDumpFile(const DumpRequest_t& request) {
  if (!request.path || !*request.path) return false;
  // An old dump of the same name is replaced; the new file is created
  // exclusively, so a name planted meanwhile is never written through.
  unlink(request.path);
  int fd = open(request.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  Out_t out{fd};
  out.Text("Vardentis dump 1\n");
  out.Text("Version: ");
  out.Text(request.programVersion);
  out.Text("\nReason: ");
  out.Text(request.reason);
  out.Text("\nProcess: ");
  out.Dec(getpid());
  out.Text("\nThread: ");
  out.Dec(static_cast<long long>(syscall(SYS_gettid)));
  out.Text("\n");
  if (request.signal != 0) {
    out.Text("Signal: ");
    out.Dec(request.signal);
    out.Text(" (");
    out.Text(SignalName(request.signal));
    out.Text(")\n");
    if (request.info) {
      out.Text("Signal code: ");
      out.Dec(request.info->si_code);
      out.Text("\nFault address: ");
      out.Hex(reinterpret_cast<std::uintptr_t>(request.info->si_addr));
      out.Text("\n");
    }
  }
  WriteRegisters(out, request.context);
  out.Text("Backtrace:\n");
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  // Writes to the descriptor itself, past Out_t; the lines still land in order because Out_t holds
  // nothing back.
  if (out.ok && count > 0) backtrace_symbols_fd(frames, count, fd);
  out.Text("Memory map:\n");
  CopyFile(out, "/proc/self/maps");
  // fsync reports errors that surface only when the data reaches the disk, so a dump counts as
  // written only after it succeeds.
  bool written = out.ok && fsync(fd) == 0;
  close(fd);
  if (!written) unlink(request.path);
  return written;
}

}  // namespace win::impl
