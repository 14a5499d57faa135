#include <gtest/gtest.h>

#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "glo/GLO_CallStack.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Diagnostics.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MiniDump.h"
#include "win/WIN_StructuredException.h"

namespace {

namespace fs = std::filesystem;

// The digits of an address as the descriptions write it (all digits of a pointer).
std::wstring Address(const std::wstring& digits) {
  return std::wstring(2 * sizeof(void*) - digits.size(), L'0') + digits;
}

TEST(StructuredException, DescriptionsFollowTheExceptionCode) {
  struct Case_t {
    std::uint32_t code;
    std::uintptr_t parameters[2];
    std::uint32_t numberParameters;
    std::wstring start;
  };
  const Case_t cases[] = {
      {win::kExceptionIntDivideByZero, {0, 0}, 0, L"Integer divide by zero at "},
      {win::kExceptionIntOverflow, {0, 0}, 0, L"Integer overflow at "},
      {win::kExceptionFltDivideByZero, {0, 0}, 0, L"Float divide by zero at "},
      {win::kExceptionStackOverflow, {0, 0}, 0, L"Stack overflow at "},
      {win::kExceptionGuardPage, {0, 0}, 0, L"Guard page at "},
      {win::kExceptionIllegalInstruction, {0, 0}, 0, L"Illegal instruction at "},
      {win::kExceptionAccessViolation, {0, 0}, 2, L"Read access violation at data address 0x0,\n"},
      {win::kExceptionAccessViolation, {1, 0xdeadbeef}, 2, L"Write access violation at data address 0xdeadbeef,\n"},
      {0xE06D7363, {0, 0}, 0, L"Exception: 0xE06D7363 at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    win::ExceptionRecord_t record;
    record.code = c.code;
    record.address = 0x4012ab;
    record.numberParameters = c.numberParameters;
    record.parameters[0] = c.parameters[0];
    record.parameters[1] = c.parameters[1];
    win::ExceptionPointers_t pointers;
    pointers.record = &record;
    win::StructuredException_t e("WIN_Fault", 7, c.code, &pointers);
    EXPECT_EQ(e.GetMessage(), c.start + L"program address 0x" + Address(L"4012AB") + L".\nSubId: 0x" +
                                  Address(L"4012AB"));
    EXPECT_EQ(e.GetCode(), c.code);
    EXPECT_EQ(e.GetDetails(), "");
    EXPECT_FALSE(e.GetMiniDumpPath().empty());
  }
}

struct Counted_t {
  int& destroyed;
  ~Counted_t() { ++destroyed; }
};

// The division happens under a frame with an object to destroy, so the test
// also shows that the fault unwinds through our frames. gcc's
// -fnon-call-exceptions makes the dividing instruction itself a point that
// may throw, so the guard lives in the frame that divides. clang accepts the
// option but gives trapping instructions no unwind edges: a function whose
// only fault is a trap is taken for one that never throws, its destructors
// are left out of the unwind and a caller's try block may not cover the
// call. There the division is a call the compiler cannot see through, and
// the guard sits in the frame that makes it.
volatile int g_quotient = 0;
#if defined(__clang__)
__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) void Divide(int a, volatile int* b) {
  g_quotient = a / *b;
}
void (*volatile g_divide)(int, volatile int*) = &Divide;

void DivideGuarded(int a, volatile int* b, int& destroyed) {
  Counted_t guard{destroyed};
  g_divide(a, b);
}
#else
__attribute__((noipa, no_sanitize("integer-divide-by-zero"))) void DivideGuarded(int a, volatile int* b,
                                                                               int& destroyed) {
  Counted_t guard{destroyed};
  g_quotient = a / *b;
}
#endif

TEST(StructuredException, IntegerDivisionByZeroInAWorkerArrivesAsStructuredException) {
  std::wstring message, dumpPath;
  std::uint32_t code = 0;
  int destroyed = 0;
  bool caught = false;
  std::thread worker([&] {
    win::InstallSeTranslator();  // first thing in every thread routine
    volatile int zero = 0;
    try {
      DivideGuarded(10, &zero, destroyed);
    } catch (const win::StructuredException_t& e) {
      caught = true;
      message = e.GetMessage();
      dumpPath = e.GetMiniDumpPath();
      code = e.GetCode();
    }
  });
  worker.join();
  ASSERT_TRUE(caught);
  EXPECT_EQ(code, win::kExceptionIntDivideByZero);
  EXPECT_EQ(destroyed, 1);
  const std::wstring start = L"Integer divide by zero at program address 0x";
  ASSERT_EQ(message.compare(0, start.size(), start), 0) << glo::ToUtf8(message);
  const std::size_t digits = 2 * sizeof(void*);
  std::wstring address = message.substr(start.size(), digits);
  EXPECT_EQ(address.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
  EXPECT_NE(address, std::wstring(digits, L'0'));
  EXPECT_EQ(message.substr(start.size() + digits), L".\nSubId: 0x" + address);

  EXPECT_EQ(dumpPath, win::GetMiniDumpPath());
  std::string dump = vdtest::ReadFileBytes(glo::ToUtf8(dumpPath));
  EXPECT_EQ(dump.rfind("Vardentis dump 1\n", 0), 0u);
  EXPECT_NE(dump.find("Reason: Structured exception 0xC0000094\n"), std::string::npos);
  EXPECT_NE(dump.find("Signal: 8 (SIGFPE)\n"), std::string::npos);
}

// A recursion that divides by zero at its deepest call.
#if defined(__clang__)
__attribute__((noinline)) int DivideDeep(int depth, volatile int* zero) {
  if (depth == 0) {
    g_divide(1, zero);
    return 0;
  }
  return DivideDeep(depth - 1, zero) + 1;
}
#else
__attribute__((noipa, no_sanitize("integer-divide-by-zero"))) int DivideDeep(int depth, volatile int* zero) {
  if (depth == 0) return 1 / *zero;
  return DivideDeep(depth - 1, zero) + 1;
}
#endif

TEST(StructuredException, ItsCallStackStartsAtTheFaultingInstruction) {
  std::vector<std::uint32_t> stack;
  std::wstring message;
  bool caught = false;
  glo::SetCallStackCapture(true);
  std::thread worker([&] {
    win::InstallSeTranslator();
    volatile int zero = 0;
    try {
      DivideDeep(100, &zero);
    } catch (const win::StructuredException_t& e) {
      caught = true;
      stack = e.GetCallStack();
      message = e.GetMessage();
    }
  });
  worker.join();
  glo::SetCallStackCapture(false);
  ASSERT_TRUE(caught);
  // The faulting instruction as the description names it (the signal's
  // own report of it), as its offset in the program.
  const std::wstring start = L"Integer divide by zero at program address 0x";
  ASSERT_EQ(message.compare(0, start.size(), start), 0) << glo::ToUtf8(message);
  const auto fault = static_cast<std::uintptr_t>(std::stoull(message.substr(start.size(), 2 * sizeof(void*)), nullptr, 16));
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(fault), &info), 0);
  const auto faultOffset = static_cast<std::uint32_t>(fault - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
  // Deeper than the most a stack holds: all 50, the fault first, then the
  // callers: the recursion's frames all return to its one call site.
  ASSERT_EQ(stack.size(), glo::kMostCallStackAddresses);
  EXPECT_EQ(stack[0], faultOffset);
  for (std::size_t n = 3; n < stack.size(); ++n) EXPECT_EQ(stack[n], stack[2]) << n;
  EXPECT_NE(stack[2], stack[0]);
}

TEST(StructuredException, TheTranslatorIsPerThreadAndStaysInstalled) {
  int destroyed = 0;
  int caught = 0;
  std::thread worker([&] {
    win::InstallSeTranslator();
    win::InstallSeTranslator();  // installing twice changes nothing
    volatile int zero = 0;
    for (int i = 0; i < 2; ++i) {
      try {
        DivideGuarded(1, &zero, destroyed);
      } catch (const win::StructuredException_t&) {
        ++caught;
      }
    }
  });
  worker.join();
  EXPECT_EQ(caught, 2);
  EXPECT_EQ(destroyed, 2);
}

// Runs in a child process with its own temporary folder.
void UsePrivateTempFolder(const fs::path& dir) {
  setenv("TMPDIR", dir.c_str(), 1);
  win::InstallDiagnostics();
}

fs::path AppTempFolderBelow(const fs::path& dir) {
  return dir / ("korvex-" + std::to_string(geteuid())) / vdres::kVardentisBuild.productName;
}

void ExpectPrivateFile(const fs::path& path) {
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
}

TEST(StructuredExceptionDeathTest, SegmentationFaultWritesADumpAndEndsTheProcess) {
  const fs::path dir = vdtest::MakeTempDir("segv");
  EXPECT_EXIT(
      {
        UsePrivateTempFolder(dir);
        // A page that may not be touched: a real fault, at an address the
        // sanitizers do not object to beforehand.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
      },
      ::testing::KilledBySignal(SIGSEGV), "Fatal signal; dump written to .*\\.dmp\n");
  const fs::path dump = AppTempFolderBelow(dir) / glo::ToUtf8(win::GetMiniDumpFileName(win::GetAppMetaData()));
  ExpectPrivateFile(dump);
  std::string text = vdtest::ReadFileBytes(dump);
  EXPECT_EQ(text.rfind("Vardentis dump 1\nVersion: " + glo::ToUtf8(win::GetAppMetaData().GetVersionText()) +
                           "\nReason: Fatal signal\n",
                       0),
            0u);
  for (const char* part : {"\nSignal: 11 (SIGSEGV)\n", "\nFault address: 0x", "\nBacktrace:\n", "\nMemory map:\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(StructuredExceptionDeathTest, DivisionOnAThreadWithoutTranslatorIsFatal) {
  const fs::path dir = vdtest::MakeTempDir("fpe");
  EXPECT_EXIT(
      {
        UsePrivateTempFolder(dir);
        int destroyed = 0;
        volatile int zero = 0;
        std::thread([&] { DivideGuarded(1, &zero, destroyed); }).join();
      },
      ::testing::KilledBySignal(SIGFPE), "");
  std::string text =
      vdtest::ReadFileBytes(AppTempFolderBelow(dir) / glo::ToUtf8(win::GetMiniDumpFileName(win::GetAppMetaData())));
  EXPECT_NE(text.find("\nSignal: 8 (SIGFPE)\n"), std::string::npos);
}

}  // namespace
