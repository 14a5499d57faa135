#include "win/WIN_StructuredException.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MiniDump.h"
#include "win/impl/WIN_DumpWriter.h"
#include "win/impl/WIN_FatalDump.h"

namespace win {
namespace {

const wchar_t* FixedText(std::uint32_t code) {
  switch (code) {
    case kExceptionGuardPage: return L"Guard page at ";
    case kExceptionDatatypeMisalignment: return L"Data type misalignment at ";
    case kExceptionBreakpoint: return L"Breakpoint at ";
    case kExceptionSingleStep: return L"Single step at ";
    case kExceptionInPageError: return L"In page error at ";
    case kExceptionInvalidHandle: return L"Invalid handle at ";
    case kExceptionIllegalInstruction: return L"Illegal instruction at ";
    case kExceptionNoncontinuable: return L"Non-continuable exception at ";
    case kExceptionInvalidDisposition: return L"Invalid disposition at ";
    case kExceptionArrayBoundsExceeded: return L"Array bounds exceeded at ";
    case kExceptionFltDenormalOperand: return L"Float denormal operand at ";
    case kExceptionFltDivideByZero: return L"Float divide by zero at ";
    case kExceptionFltInexactResult: return L"Float inexact result at ";
    case kExceptionFltInvalidOperation: return L"Float invalid operation at ";
    case kExceptionFltOverflow: return L"Float overflow at ";
    case kExceptionFltStackCheck: return L"Float stack check at ";
    case kExceptionFltUnderflow: return L"Float underflow at ";
    case kExceptionIntDivideByZero: return L"Integer divide by zero at ";
    case kExceptionIntOverflow: return L"Integer overflow at ";
    case kExceptionPrivInstruction: return L"Privileged instruction at ";
    case kExceptionStackOverflow: return L"Stack overflow at ";
    default: return nullptr;
  }
}

constexpr int kPointerDigits = static_cast<int>(2 * sizeof(void*));

// The translator is per thread: a fault on a thread that did not install it
// is fatal (dump and end), as an untranslated structured exception is.
__attribute__((tls_model("initial-exec"))) thread_local bool t_translate = false;

// The thread's alternate signal stack, released when the thread ends.
struct AltStack_t {
  void* memory = nullptr;
  std::size_t size = 0;
  ~AltStack_t() {
    if (!memory) return;
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      sigaltstack(&off, nullptr);
    }
    munmap(memory, size);
  }
};
thread_local AltStack_t t_altStack;

void EnsureAltStack() {
  if (t_altStack.memory) return;
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // one exists
  std::size_t size = std::max<std::size_t>(static_cast<std::size_t>(SIGSTKSZ) * 4, 64 * 1024);
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return;  // faults then use the thread's stack
  stack_t ss{};
  ss.ss_sp = memory;
  ss.ss_size = size;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(memory, size);
    return;
  }
  t_altStack.memory = memory;
  t_altStack.size = size;
}

std::uint32_t CodeOfFpe(int siCode) {
  switch (siCode) {
    case FPE_INTDIV: return kExceptionIntDivideByZero;
    case FPE_INTOVF: return kExceptionIntOverflow;
    case FPE_FLTDIV: return kExceptionFltDivideByZero;
    case FPE_FLTOVF: return kExceptionFltOverflow;
    case FPE_FLTUND: return kExceptionFltUnderflow;
    case FPE_FLTRES: return kExceptionFltInexactResult;
    case FPE_FLTSUB: return kExceptionArrayBoundsExceeded;
    default: return kExceptionFltInvalidOperation;
  }
}

void FpeHandler(int sig, siginfo_t* info, void* context) {
  if (!t_translate || info->si_code <= 0) {
    // Not a fault of translating code (or sent by another process).
    impl::FatalSignal(sig, info, context);
    return;
  }
  // A synchronous fault of our own code: the thread was interrupted at the
  // faulting instruction, not inside the C library, so building and throwing
  // the exception here is safe. The handler runs with SA_NODEFER, so leaving
  // it by the throw leaves the signal mask as it was.
  ExceptionRecord_t record;
  record.code = CodeOfFpe(info->si_code);
  record.address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  ExceptionPointers_t pointers;
  pointers.record = &record;
  pointers.context = context;
  pointers.signal = sig;
  pointers.signalInfo = info;
  TranslateStructuredException(record.code, &pointers);
}

void InstallProcessHandlers() {
  impl::WarmUpBacktrace();
  impl::InstallFatalSignalHandlers();
  struct sigaction fpe{};
  fpe.sa_sigaction = &FpeHandler;
  fpe.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&fpe.sa_mask);
  sigaction(SIGFPE, &fpe, nullptr);
  // A file-size limit (ulimit -f) must fail the write that passes it, so the
  // save reports it and removes its temporary file; the signal's default
  // would end the program with the document unsaved.
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

std::wstring DescribeStructuredException(std::uint32_t code, const ExceptionPointers_t* pointers) {
  const ExceptionRecord_t* record = pointers ? pointers->record : nullptr;
  std::uintptr_t address = record ? record->address : 0;
  std::wostringstream text;
  text << std::hex;
  if (code == kExceptionAccessViolation) {
    std::uintptr_t kind = record && record->numberParameters >= 1 ? record->parameters[0] : 0;
    std::uintptr_t data = record && record->numberParameters >= 2 ? record->parameters[1] : 0;
    text << (kind == 0 ? L"Read" : L"Write") << L" access violation at data address 0x" << data << L",\n";
  } else if (const wchar_t* fixed = FixedText(code)) {
    text << fixed;
  } else {
    text << L"Exception: 0x" << std::uppercase << code << std::nouppercase << L" at ";
  }
  text << L"program address 0x" << std::uppercase << std::setfill(L'0') << std::setw(kPointerDigits) << address
       << std::nouppercase << L".";
  std::ostringstream sub;
  sub << "0x" << std::hex << std::uppercase << std::setfill('0') << std::setw(kPointerDigits) << address;
  text << L"\nSubId: " << glo::ToWideString(sub.str(), GetAnsiCodePage());
  return text.str();
}

StructuredException_t::StructuredException_t(const char* sourceFile, unsigned line, std::uint32_t code,
                                             const ExceptionPointers_t* pointers)
    : glo::Exception_t(sourceFile, line, DescribeStructuredException(code, pointers)),
      m_code(code),
      m_pointers(pointers) {
  // From the fault's context, so that the stack starts at the faulting
  // instruction and not in this constructor; a description made without a
  // signal has only its own stack.
  if (pointers != nullptr && pointers->context != nullptr)
    CaptureCallStackFrom(pointers->context);
  else
    CaptureCallStack();
  AttachMiniDump(pointers);
}

StructuredException_t::~StructuredException_t() { m_pointers = nullptr; }

void TranslateStructuredException(std::uint32_t code, const ExceptionPointers_t* pointers) {
  throw StructuredException_t(__FILE__, __LINE__, code, pointers);
}

void InstallSeTranslator() {
  static std::once_flag once;
  std::call_once(once, InstallProcessHandlers);
  EnsureAltStack();
  t_translate = true;
}

}  // namespace win
