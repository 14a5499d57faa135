#include "glo/GLO_Exception.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "glo/GLO_CallStack.h"
#include "glo/GLO_StringConv.h"

namespace glo {
namespace {

std::atomic<void (*)(const std::string&)> g_writeDebugLine{nullptr};
std::atomic<std::wstring (*)(const void*)> g_writeMiniDump{nullptr};

void LogLine(const std::string& sourceFile, unsigned line, const std::string& messageBytes) {
  auto sink = g_writeDebugLine.load();
  if (!sink) return;
  try {
    sink("Error: " + sourceFile + " " + std::to_string(line) + " " + messageBytes + "\n");
  } catch (...) {
    // The log is a diagnostic aid; it never stops an exception being built.
  }
}

}  // namespace

void SetExceptionSinks(const ExceptionSinks_t& sinks) {
  g_writeDebugLine = sinks.writeDebugLine;
  g_writeMiniDump = sinks.writeMiniDump;
}

std::string ShortSourceName(const char* sourceFile) {
  if (!sourceFile) return {};
  std::string s(sourceFile);
  auto slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  auto dot = s.rfind('.');
  if (dot != std::string::npos && dot > 0) s.erase(dot);
  return s;
}

void ExceptionBase_t::AttachMiniDump(const void* faultContext) {
  m_miniDumpPath.clear();
  auto writer = g_writeMiniDump.load();
  if (!writer) return;
  try {
    m_miniDumpPath = writer(faultContext);
  } catch (...) {
    m_miniDumpPath.clear();
  }
}

Exception_t::Exception_t(const char* sourceFile, unsigned line, const std::wstring& message,
                         const std::string& detail)
    : m_sourceFile(ShortSourceName(sourceFile)),
      m_line(static_cast<std::uint16_t>(line)),
      m_message(message),
      m_detail(detail) {
  if (g_writeDebugLine.load()) LogLine(m_sourceFile, m_line, ToUtf8(m_message));
}

Exception_t::Exception_t(const char* sourceFile, unsigned line, const std::string& narrowMessage,
                         const std::string& detail)
    : m_sourceFile(ShortSourceName(sourceFile)),
      m_line(static_cast<std::uint16_t>(line)),
      m_message(ToWideString(narrowMessage, GetExceptionCodePage())),
      m_detail(detail) {
  LogLine(m_sourceFile, m_line, narrowMessage);
}

const char* Exception_t::what() const noexcept {
  // Kept per thread: valid until the next call of what on the same thread.
  thread_local std::string narrow;
  try {
    narrow = ToNarrowString(m_message, GetExceptionCodePage());
  } catch (...) {
    narrow.clear();
  }
  return narrow.c_str();
}

void Exception_t::CaptureCallStack() {
  if (IsCallStackCaptureOn()) CaptureCurrentStack(m_callStack);
}

void Exception_t::CaptureCallStackFrom(const void* signalContext) {
  if (IsCallStackCaptureOn()) CaptureStackFromContext(signalContext, m_callStack);
}

Assert_t::Assert_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {
  CaptureCallStack();
  AttachMiniDump(nullptr);
}

InvalidInput_t::InvalidInput_t(const std::wstring& input, const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line), m_input(input) {}

namespace {
std::atomic<std::wstring (*)(unsigned)> g_loadResourceText{nullptr};
}  // namespace

void SetResourceTextLoader(std::wstring (*loader)(unsigned)) { g_loadResourceText = loader; }

InvalidInput_t::InvalidInput_t(unsigned resourceId, const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line), m_resourceId(resourceId) {
  if (auto loader = g_loadResourceText.load()) m_input = loader(resourceId);
}

const unsigned& GetExceptionCodePage() {
  static const unsigned codePage = 1252;
  return codePage;
}

const unsigned& GetExceptionLocale() {
  static const unsigned locale = 1033;
  return locale;
}

std::string ToString(int value) {
  std::ostringstream s;
  s << value;
  return s.str();
}

void NarrowToByte(std::int32_t value, std::uint8_t& result, const char* sourceFile, unsigned line) {
  if (static_cast<std::uint32_t>(value) > 255u) throw OutOfRange_t(sourceFile, line);
  result = static_cast<std::uint8_t>(value);
}

void NarrowToUShort(std::int32_t value, std::uint16_t& result, const char* sourceFile, unsigned line) {
  if (static_cast<std::uint32_t>(value) > 65535u) throw OutOfRange_t(sourceFile, line);
  result = static_cast<std::uint16_t>(value);
}

void NarrowToInt(std::int64_t value, std::int32_t& result, const char* sourceFile, unsigned line) {
  if ((static_cast<std::uint64_t>(value) >> 32) != 0) throw OutOfRange_t(sourceFile, line);
  result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t RoundToInt(double value) {
  return static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

void GetMemoryReport(std::wstring& report) {
  // From /proc/self/status: the resident set stands for the working set, the
  // mapped total and the heap for the Windows address-space and heap walks.
  std::wostringstream out;
  std::ifstream status("/proc/self/status");
  if (!status) {
    report.clear();
    return;
  }
  auto kb = [](const std::string& line) -> unsigned long long {
    std::istringstream s(line.substr(line.find(':') + 1));
    unsigned long long v = 0;
    s >> v;
    return v * 1024;
  };
  unsigned long long rss = 0, hwm = 0, vm = 0, data = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = kb(line);
    else if (line.rfind("VmHWM:", 0) == 0) hwm = kb(line);
    else if (line.rfind("VmSize:", 0) == 0) vm = kb(line);
    else if (line.rfind("VmData:", 0) == 0) data = kb(line);
  }
  bool any = false;
  if (rss || hwm) {
    out << L"\nWorking Set: " << rss << L"\nPeak Working Set: " << hwm;
    any = true;
  }
  if (vm) {
    out << L"\nMapped Memory: " << vm;
    any = true;
  }
  if (data) {
    out << L"\nTotal Heap: " << data;
    any = true;
  }
  if (any) out << L"\n";
  report = out.str();
}

}  // namespace glo
