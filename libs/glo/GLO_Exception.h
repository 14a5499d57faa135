#pragma once
// The root of every failure class of the system, the generic failures of the
// core library, internal checks and checked numeric conversions.

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace glo {

class ExceptionBase_t : public std::exception {
 public:
  ExceptionBase_t() = default;
  ExceptionBase_t(const ExceptionBase_t&) = default;
  ExceptionBase_t& operator=(const ExceptionBase_t&) = default;

  // Writes a dump of the process (with the fault's context when given) and
  // keeps its path; a failure of the writer leaves the path empty.
  void AttachMiniDump(const void* faultContext);
  const std::wstring& GetMiniDumpPath() const { return m_miniDumpPath; }

 private:
  std::wstring m_miniDumpPath;
};

class Exception_t : public ExceptionBase_t {
 public:
  // The source file is kept as its short name (no folder, no extension), so
  // error reports carry "GLO_Optional" and never a build machine's paths.
  Exception_t(const char* sourceFile, unsigned line, const std::wstring& message = {},
              const std::string& detail = {});
  Exception_t(const char* sourceFile, unsigned line, const std::string& narrowMessage,
              const std::string& detail);

  const char* what() const noexcept override;

  void AppendMessage(const std::wstring& text) { m_message += text; }
  const std::wstring& GetMessage() const { return m_message; }
  std::string GetDetails() const { return m_detail; }
  const std::string& GetSourceFile() const { return m_sourceFile; }
  std::uint16_t GetLine() const { return m_line; }
  // The return addresses captured where it was raised (the updater's
  // internal-check failures and faults); empty otherwise.
  const std::vector<std::uint32_t>& GetCallStack() const { return m_callStack; }

 protected:
  void SetMessage(const std::wstring& message) { m_message = message; }
  void SetDetail(const std::string& detail) { m_detail = detail; }
  // Captures the stack when capturing is on (GLO_CallStack.h).
  void CaptureCallStack();
  // The same from inside a signal's handler: the stack of the code the
  // signal interrupted (signalContext is the handler's ucontext_t).
  void CaptureCallStackFrom(const void* signalContext);

 private:
  std::string m_sourceFile;
  std::uint16_t m_line = 0;
  std::wstring m_message;
  std::string m_detail;
  std::vector<std::uint32_t> m_callStack;
};

// A failed internal check; leaves a minidump whose path travels with it.
class Assert_t : public Exception_t {
 public:
  Assert_t(const char* sourceFile, unsigned line);
};

class OutOfRange_t : public Exception_t {
 public:
  OutOfRange_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

// The locale a map product needs cannot be made on this system; the message
// names it.
class LocaleDoesNotExist_t : public Exception_t {
 public:
  LocaleDoesNotExist_t(const char* sourceFile, unsigned line, const std::wstring& message)
      : Exception_t(sourceFile, line, message) {}
};

class InvalidInput_t : public Exception_t {
 public:
  InvalidInput_t(const std::wstring& input, const char* sourceFile, unsigned line);
  // The rejected text is the string resource's text.
  InvalidInput_t(unsigned resourceId, const char* sourceFile, unsigned line);
  const std::wstring& GetInput() const { return m_input; }
  unsigned GetResourceId() const { return m_resourceId; }

 private:
  std::wstring m_input;
  unsigned m_resourceId = 0;
};

class Terminate_t : public Exception_t {
 public:
  Terminate_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

class FileError_t : public Exception_t {
 public:
  FileError_t(const char* sourceFile, unsigned line, const std::wstring& fileName)
      : Exception_t(sourceFile, line), m_fileName(fileName) {}
  const std::wstring& GetFileName() const { return m_fileName; }

 private:
  std::wstring m_fileName;
};

class CommunicationsError_t : public Exception_t {
 public:
  CommunicationsError_t(const char* sourceFile, unsigned line, const std::wstring& message = {})
      : Exception_t(sourceFile, line, message) {}
};

class Timeout_t : public CommunicationsError_t {
 public:
  Timeout_t(const char* sourceFile, unsigned line) : CommunicationsError_t(sourceFile, line) {}
};

class WindowDoesNotExist_t : public Exception_t {
 public:
  WindowDoesNotExist_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

class BadNumberFormat_t : public Exception_t {
 public:
  BadNumberFormat_t(const char* sourceFile, unsigned line, const std::wstring& text)
      : Exception_t(sourceFile, line, text) {}
};

class BadMonthAbbreviation_t : public Exception_t {
 public:
  BadMonthAbbreviation_t(const char* sourceFile, unsigned line) : Exception_t(sourceFile, line) {}
};

class XsltException_t : public Exception_t {
 public:
  XsltException_t(const std::wstring& message, const char* sourceFile, unsigned line)
      : Exception_t(sourceFile, line, message) {}
};

// Not a failure: thrown by a worker's handler after it has reported a failure,
// so the stack unwinds to the thread's start routine without a second report.
class ExitThread_t {
 public:
  virtual ~ExitThread_t() = default;
};

inline void Assert(bool condition, const char* sourceFile, unsigned line) {
  if (!condition) throw Assert_t(sourceFile, line);
}

const unsigned& GetExceptionCodePage();
const unsigned& GetExceptionLocale();

std::string ToString(int value);

void NarrowToByte(std::int32_t value, std::uint8_t& result, const char* sourceFile, unsigned line);
void NarrowToUShort(std::int32_t value, std::uint16_t& result, const char* sourceFile, unsigned line);
void NarrowToInt(std::int64_t value, std::int32_t& result, const char* sourceFile, unsigned line);
std::int32_t RoundToInt(double value);

// Report of the process's memory use, for resource-exhaustion messages.
void GetMemoryReport(std::wstring& report);

// The short name of a source file: no folder, no extension.
std::string ShortSourceName(const char* sourceFile);

// Diagnostics that live in the win part of the core library and that exception
// construction calls into. Installed once by win::InstallDiagnostics; until
// then exceptions log nothing and write no dump.
struct ExceptionSinks_t {
  // One debug-log line, already formatted (ends with "\n"), as UTF-8 bytes.
  void (*writeDebugLine)(const std::string& line) = nullptr;
  // Writes a dump; returns its path or an empty string.
  std::wstring (*writeMiniDump)(const void* faultContext) = nullptr;
};
void SetExceptionSinks(const ExceptionSinks_t& sinks);
// Loads a string resource for InvalidInput_t(resource id); installed with the
// resource module (win part of the core library).
void SetResourceTextLoader(std::wstring (*loader)(unsigned));

}  // namespace glo
