#pragma once
// Processor faults as exceptions.
//
// SIGFPE on a thread that installed the translator becomes a
// win::StructuredException_t thrown at the faulting instruction. The program
// is compiled with -fnon-call-exceptions (set on vd::glo and so on every
// library that links it), so trapping instructions unwind through our own
// frames and run their destructors, as asynchronous exception handling does.
// That holds for gcc only: clang takes the option and ignores it, so in a
// clang build (the checkers' builds) a fault unwinds from the calls of its
// callers on, and the faulting function's own objects are not destroyed.
//
// SIGSEGV, SIGBUS and SIGILL are not turned into exceptions: after a wild
// memory access or a bad instruction the process's state cannot be trusted,
// so the handler (on an alternate stack, which also catches stack overflows)
// writes a dump file and ends the process with the signal.

#include <cstdint>
#include <string>

#include "glo/GLO_Exception.h"

namespace win {

// The codes of the structured exceptions our faults map to.
enum : std::uint32_t {
  kExceptionGuardPage = 0x80000001,
  kExceptionDatatypeMisalignment = 0x80000002,
  kExceptionBreakpoint = 0x80000003,
  kExceptionSingleStep = 0x80000004,
  kExceptionAccessViolation = 0xC0000005,
  kExceptionInPageError = 0xC0000006,
  kExceptionInvalidHandle = 0xC0000008,
  kExceptionIllegalInstruction = 0xC000001D,
  kExceptionNoncontinuable = 0xC0000025,
  kExceptionInvalidDisposition = 0xC0000026,
  kExceptionArrayBoundsExceeded = 0xC000008C,
  kExceptionFltDenormalOperand = 0xC000008D,
  kExceptionFltDivideByZero = 0xC000008E,
  kExceptionFltInexactResult = 0xC000008F,
  kExceptionFltInvalidOperation = 0xC0000090,
  kExceptionFltOverflow = 0xC0000091,
  kExceptionFltStackCheck = 0xC0000092,
  kExceptionFltUnderflow = 0xC0000093,
  kExceptionIntDivideByZero = 0xC0000094,
  kExceptionIntOverflow = 0xC0000095,
  kExceptionPrivInstruction = 0xC0000096,
  kExceptionStackOverflow = 0xC00000FD,
};

// What a fault leaves for its translation (our EXCEPTION_RECORD).
struct ExceptionRecord_t {
  std::uint32_t code = 0;
  std::uintptr_t address = 0;  // the faulting instruction
  std::uint32_t numberParameters = 0;
  // For an access violation: 0 read / 1 write, then the data address.
  std::uintptr_t parameters[2] = {0, 0};
};

// Our EXCEPTION_POINTERS: valid only while the translator runs.
struct ExceptionPointers_t {
  const ExceptionRecord_t* record = nullptr;
  const void* context = nullptr;     // ucontext_t* of the signal, or null
  int signal = 0;                    // 0 when not raised by a signal
  const void* signalInfo = nullptr;  // siginfo_t*, or null
};

class StructuredException_t : public glo::Exception_t {
 public:
  // Builds the readable description of the fault as the message and leaves a
  // dump whose path travels with the exception.
  StructuredException_t(const char* sourceFile, unsigned line, std::uint32_t code,
                        const ExceptionPointers_t* pointers);
  StructuredException_t(const StructuredException_t&) = default;
  ~StructuredException_t() override;

  std::uint32_t GetCode() const { return m_code; }

 private:
  std::uint32_t m_code;
  const ExceptionPointers_t* m_pointers;
};

// The description of a fault: "Integer divide by zero at program address
// 0x...\nSubId: 0x...". Addresses are written with all the digits of a
// pointer of this build.
std::wstring DescribeStructuredException(std::uint32_t code, const ExceptionPointers_t* pointers);

// Throws the StructuredException_t of a fault.
[[noreturn]] void TranslateStructuredException(std::uint32_t code, const ExceptionPointers_t* pointers);

// Installs, for the calling thread, the translation of SIGFPE into
// StructuredException_t and an alternate signal stack; installs the
// process's fault handlers once. Every thread routine calls it first.
void InstallSeTranslator();

}  // namespace win
